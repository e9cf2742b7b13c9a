// Host-language code as it is written outside this project runs unchanged:
// program files called as functions, NOT (e), PRIVATE ALL, arrays as
// properties, macros in conditions, and a JSON-style reader and writer built
// from those, walking text one character at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hostlang/tests/program_table.h"

namespace hostlang::testing
{
namespace
{

class RealCodeTable : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(RealCodeTable, RunsAsOnTheHost)
{
    ExpectProgram(GetParam());
}

// A stand-alone program file is a function: its main code runs with the
// arguments as its parameters, by value, and its RETURN value comes back.
const ProgramCase kProgramFiles[] = {
    {"program_file_as_function",
     "=STRTOFILE('LPARAMETERS n' + CHR(13) + CHR(10) + 'RETURN n * 2', 'dbl.prg')\nx = dbl(21)\n? "
     "TRANSFORM(x), TRANSFORM(Dbl(1) + DBL(2))\n",
     "42 6\n"},
    {"program_file_by_value_and_default_result",
     "=STRTOFILE('PARAMETERS a, b' + CHR(10) + 'a = a + 1' + CHR(10) + '? PROGRAM(), TRANSFORM(PCOUNT())', "
     "'bump.prg')\ny = 1\n? bump(y)\n? TRANSFORM(y)\nDO bump WITH y\n? TRANSFORM(y)\n",
     "BUMP 1\n.T.\n1\nBUMP 1\n2\n"},
    {"program_file_with_its_own_routines",
     "=STRTOFILE('LPARAMETERS c' + CHR(10) + 'RETURN Twice(c)' + CHR(10) + 'FUNCTION Twice(t)' + CHR(10) + "
     "'RETURN t + t', 'wrap.prg')\n? wrap('ab')\n",
     "abab\n"},
    {"program_file_error_inside_it",
     "=STRTOFILE('x = 1' + CHR(10) + 'y = nosuch', 'bad.prg')\nTRY\n=bad()\nCATCH TO e\n? "
     "TRANSFORM(e.ErrorNo), TRANSFORM(e.LineNo), e.Procedure\nENDTRY\n",
     "12 2 BAD\n"},
    {"program_file_too_many_arguments",
     "=STRTOFILE('LPARAMETERS a' + CHR(10) + 'RETURN a', 'one.prg')\n? one(1, 2)\n", "", 1230, 2},
    {"builtin_comes_before_a_program_file", "=STRTOFILE('RETURN \"mine\"', 'upper.prg')\n? UPPER('x')\n",
     "X\n"},
};
INSTANTIATE_TEST_SUITE_P(ProgramFiles, RealCodeTable, ::testing::ValuesIn(kProgramFiles), CaseName);

TEST(ProgramFiles, OnTheSetPath)
{
    // A program file in a folder SET PATH names, found when the calling
    // program's folder has none of that name.
    const auto folder = ScratchFolder("program_on_path");
    std::filesystem::create_directories(folder / "lib");
    WriteFile(folder / "lib" / "half.prg", "LPARAMETERS n\nRETURN n / 2\n");
    WriteFile(folder / "lib" / "beside.prg", "RETURN 'lib'\n");
    WriteFile(folder / "beside.prg", "RETURN 'own'\n");
    WriteFile(folder / "main.prg", "TRY\n? half(1)\nCATCH TO e\n? TRANSFORM(e.ErrorNo), e.Message\nENDTRY\n"
                                   "SET PATH TO lib\n? TRANSFORM(half(3)), beside(), SET('PATH')\n");
    const ProgramRun run = RunProgramFile((folder / "main.prg").string());
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "1 File 'half.prg' does not exist.\n1.50 own lib\n");
}

// NOT (e) is the operator, whatever the blanks.
const ProgramCase kNot[] = {
    {"not_parenthesised",
     "x = 3\n? NOT (x = 2), NOT(x > 2), !(x = 3), NOT (x = 2) AND x = 3, .NOT.(.F.)\nIF NOT (x < 1)\n? "
     "'yes'\nENDIF\n",
     ".T. .F. .F. .T. .T.\nyes\n"},
};
INSTANTIATE_TEST_SUITE_P(Not, RealCodeTable, ::testing::ValuesIn(kNot), CaseName);

// PRIVATE ALL hides the callers' names from the routine and every routine
// it calls, as PRIVATE name does.
const ProgramCase kPrivateAll[] = {
    {"private_all_and_callees",
     "x = 1\ny = 2\nDO Outer\n? TRANSFORM(x), TRANSFORM(y)\nPROCEDURE Outer\nPRIVATE ALL\nx = 10\nDO "
     "Inner\n? TRANSFORM(x)\nPROCEDURE Inner\n? TRANSFORM(x)\nx = 20\n",
     "10\n20\n1 2\n"},
    // A callee's assignment makes its own variable: the hidden one is untouched.
    {"private_all_callee_assigns",
     "i = 1\nDO Outer\n? TRANSFORM(i)\nPROCEDURE Outer\nPRIVATE ALL\nDO Helper\nPROCEDURE Helper\ni = 5\n",
     "1\n"},
    {"private_all_callee_reads_before_assignment",
     "n = 1\nDO Outer\nPROCEDURE Outer\nPRIVATE ALL\nDO Inner\nPROCEDURE Inner\n? n\n", "", 12, 7},
    {"private_all_except",
     "keep = 'k'\nlose = 'l'\nDO Outer\nPROCEDURE Outer\nPRIVATE ALL EXCEPT k*\nDO Inner\nPROCEDURE Inner\n? "
     "keep\n? lose\n",
     "k\n", 12, 9},
    {"private_all_like_in_callee",
     "ab = 1\nxy = 2\nDO Outer\nPROCEDURE Outer\nPRIVATE ALL LIKE a*\nDO Inner\nPROCEDURE Inner\n? "
     "TRANSFORM(xy)\n? ab\n",
     "2\n", 12, 9},
    // Each PRIVATE ALL LIKE adds to the names hidden.
    {"private_all_twice",
     "ab = 1\nxy = 2\nDO Outer\nPROCEDURE Outer\nPRIVATE ALL LIKE a*\nPRIVATE ALL LIKE x*\n? TYPE('ab'), "
     "TYPE('xy')\n",
     "U U\n"},
    // The caller's values come back when the routine ends; a routine that
    // runs after it sees them again.
    {"private_all_ends_with_the_routine",
     "v = 'outer'\nDO Hide\nDO Show\nPROCEDURE Hide\nPRIVATE ALL\nv = 'inner'\nDO Show\nPROCEDURE Show\n? "
     "v\n",
     "inner\nouter\n"},
};
INSTANTIATE_TEST_SUITE_P(PrivateAll, RealCodeTable, ::testing::ValuesIn(kPrivateAll), CaseName);

// Arrays as properties are arrays to TYPE(, 1) as plain arrays are.
const ProgramCase kArrayProperties[] = {
    {"type_of_an_array_property",
     "o = CREATEOBJECT('Empty')\n=ADDPROPERTY(o, 'aItems[2]', 'x')\n=ADDPROPERTY(o, 'cName', 'n')\n"
     "=ADDPROPERTY(o, 'oList', CREATEOBJECT('Collection'))\n? TYPE('o.aItems', 1), TYPE('o.aItems'), "
     "TYPE('o.cName', 1), TYPE('o.oList', 1), TYPE('o.nosuch', 1), TYPE('nosuch.x', 1)\n",
     "A C U C U U\n"},
    {"type_of_a_class_array_property",
     "o = CREATEOBJECT('Holder')\n? TYPE('o.aRows', 1), TYPE('o.aRows[2]'), TYPE('o.Inner.aRows', 1)\n"
     "DEFINE CLASS Holder AS Custom\nDIMENSION aRows[3]\nInner = .NULL.\nPROCEDURE Init\nThis.Inner = "
     "CREATEOBJECT('Empty')\n=ADDPROPERTY(This.Inner, 'aRows[1]')\nENDPROC\nENDDEFINE\n",
     "A L A\n"},
    {"amembers_of_an_object_with_no_properties",
     "o = CREATEOBJECT('Empty')\n? TRANSFORM(AMEMBERS(la, o)), TYPE('la'), TYPE('la', 1)\nDIMENSION "
     "lb[2]\nlb[1] "
     "= 'kept'\n? TRANSFORM(AMEMBERS(lb, o)), TRANSFORM(ALEN(lb)), lb[1]\n",
     "0 U U\n0 2 kept\n"},
};
INSTANTIATE_TEST_SUITE_P(ArrayProperties, RealCodeTable, ::testing::ValuesIn(kArrayProperties), CaseName);

// A macro in a block's header: expanded each time IF and CASE run, once as a
// loop is entered.
const ProgramCase kMacroHeaders[] = {
    {"macro_in_if_and_case",
     "c = 'x > 1'\nx = 5\nIF &c\n? 'if'\nENDIF\nIF &c THEN\n? 'then'\nENDIF\nDO CASE\nCASE &c.\n? "
     "'case'\nENDCASE\nc = 'x > 9'\nIF &c\n? 'no'\nELSE\n? 'again'\nENDIF\n",
     "if\nthen\ncase\nagain\n"},
    {"macro_in_a_string_in_conditions",
     "n = 'abc'\nIF '&n' == 'abc'\n? 'if'\nENDIF\nDO CASE\nCASE \"&n.d\" == 'abcd'\n? 'case'\nENDCASE\ni = "
     "0\nDO WHILE '&n' == 'abc' AND i < 2\ni = i + 1\nENDDO\n? TRANSFORM(i)\n",
     "if\ncase\n2\n"},
    {"macro_in_do_while_expanded_once",
     "c = 'i < 3'\ni = 0\nDO WHILE &c\ni = i + 1\nc = '.F.'\nENDDO\n? TRANSFORM(i)\n", "3\n"},
    {"macro_in_for",
     "n = '3'\nlo = '2'\nst = '2'\nFOR i = 1 TO &n\n?? TRANSFORM(i)\nENDFOR\nFOR i = &lo TO &n.+3 STEP "
     "&st\n?? TRANSFORM(i)\nENDFOR\n",
     "123246\n"},
    {"macro_in_for_each_and_with",
     "DIMENSION laX[2]\nlaX[1] = 'a'\nlaX[2] = 'b'\ncArr = 'laX'\nFOR EACH v IN &cArr\n?? v\nENDFOR\no = "
     "CREATEOBJECT('Empty')\n=ADDPROPERTY(o, 'n', 7)\ncObj = 'o'\nWITH &cObj\n? TRANSFORM(.n)\nENDWITH\n",
     "ab\n7\n"},
    {"macro_in_catch_when",
     "c = 'e.ErrorNo = 12'\nTRY\nx = nosuch\nCATCH TO e WHEN &c\n? 'caught 12'\nENDTRY\n", "caught 12\n"},
    {"macro_in_if_of_no_variable", "? 1\nIF &nosuch\nENDIF\n", "         1\n", 12, 2},
    {"macro_in_case_line_error_at_the_case_line", "c = '1 1'\nDO CASE\nCASE .F.\nCASE &c\nENDCASE\n", "", 10,
     4},
};
INSTANTIATE_TEST_SUITE_P(MacroHeaders, RealCodeTable, ::testing::ValuesIn(kMacroHeaders), CaseName);

// Built-ins real code uses.
const ProgramCase kBuiltins[] = {
    {"icase",
     "x = 2\n? ICASE(x = 1, 'one', x = 2, 'two', 'other'), ICASE(x = 5, 'five', 'other'), ISNULL(ICASE(.F., "
     "1)), ICASE(.NULL., 'n', .T., 't')\n? ICASE(.T., 'lazy', Boom(), 'never')\nFUNCTION Boom\nERROR "
     "'boom'\n",
     "two other .T. t\nlazy\n"},
    {"icase_wrong_arguments", "? 1\n? ICASE(.T.)\n", "         1\n", 11, 2},
    {"icase_condition_not_logical", "? ICASE(1, 'a', 'b')\n", "", 9, 1},
    {"removeproperty",
     "o = CREATEOBJECT('Empty')\n=ADDPROPERTY(o, 'cName', 'x')\n=ADDPROPERTY(o, 'aList[2]')\n? "
     "REMOVEPROPERTY(o, 'cName'), PEMSTATUS(o, 'cName', 5), REMOVEPROPERTY(o, 'aList'), REMOVEPROPERTY(o, "
     "'nosuch')\nc = CREATEOBJECT('Kept')\n=c.AddProperty('cAdded', 1)\n? REMOVEPROPERTY(c, 'nValue'), "
     "REMOVEPROPERTY(c, 'Name'), REMOVEPROPERTY(c, 'cAdded'), TRANSFORM(c.nValue)\nDEFINE CLASS Kept AS "
     "Custom\nnValue = 3\nENDDEFINE\n",
     ".T. .F. .T. .F.\n.F. .F. .T. 3\n"},
    {"removeproperty_then_gone",
     "o = CREATEOBJECT('Empty')\n=ADDPROPERTY(o, 'n', 1)\n=REMOVEPROPERTY(o, 'n')\n? o.n\n", "", 1734, 4},
    {"newobject_from_a_program_file",
     "=STRTOFILE('DEFINE CLASS Greeter AS Custom' + CHR(10) + 'cWho = \"\"' + CHR(10) + 'PROCEDURE Init(c)' "
     "+ "
     "CHR(10) + 'This.cWho = c' + CHR(10) + 'ENDPROC' + CHR(10) + 'ENDDEFINE', 'greet.prg')\no = "
     "NEWOBJECT('Greeter', 'greet.prg', '', 'you')\n? o.cWho, o.Class\np = NEWOBJECT('Custom')\n? p.Class\n",
     "you Greeter\nCustom\n"},
    {"newobject_class_not_in_the_file",
     "=STRTOFILE('x = 1', 'none.prg')\no = NEWOBJECT('Nowhere', 'none.prg')\n", "", 1733, 2},
    {"amembers_flags",
     "o = CREATEOBJECT('Thing')\n? TRANSFORM(AMEMBERS(la, o, 0, 'U')), la[1], TRANSFORM(AMEMBERS(lb, o, 0, "
     "'UN')) "
     "== TRANSFORM(AMEMBERS(lc, o)), TRANSFORM(AMEMBERS(ld, o, 0, 'G+U')), TRANSFORM(AMEMBERS(le, o, 0, "
     "'P'))\n? "
     "AMEMBERS(lf, o, 0, 'C')\nDEFINE CLASS Thing AS Custom\ncX = 1\nENDDEFINE\n",
     "1 CX .T. 1 0\n", 11, 3},
    {"sys_2001_is_set", "SET EXACT ON\n? SYS(2001, 'EXACT'), TRANSFORM(SYS(2001, 'DECIMALS'))\n", "ON 2\n"},
};
INSTANTIATE_TEST_SUITE_P(Builtins, RealCodeTable, ::testing::ValuesIn(kBuiltins), CaseName);

// A JSON reader and writer in the style of public host-language code: the
// reader walks the text one character at a time with SUBSTR() under PRIVATE
// ALL LIKE, builds Empty objects with ADDPROPERTY() and arrays as properties,
// tests words with a macro in an IF; the writer walks AMEMBERS() and TYPE(,
// 1) under PRIVATE ALL and passes arrays to an EXTERNAL ARRAY parameter. The
// sample program calls both as program files beside it.
TEST(RealCode, JsonReaderAndWriter)
{
    const auto folder =
        std::filesystem::path(CODEWREN_SOURCE_DIR) / "hostlang" / "tests" / "programs" / "json";
    std::ifstream expected(folder / "json.txt", std::ios::binary);
    std::stringstream text;
    text << expected.rdbuf();
    const ProgramRun run = RunProgramFile((folder / "json.prg").string());
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, text.str());
}

} // namespace
} // namespace hostlang::testing
