// The interpreter as a user meets it: small programs and what they print, or
// the error (number and line) that stops them, area by area.
#include <gtest/gtest.h>

#include "hostlang/tests/program_table.h"

namespace hostlang::testing
{
namespace
{

// This is the test body for the whole ProgramTable suite. GoogleTest joins it by suite name with
// the INSTANTIATE_TEST_SUITE_P lines, including those of the objects tables, which have no body of
// their own, so both sources belong in one test binary. Each row runs as its own test, named from
// the instantiation's prefix and the row's name. Prefixes must therefore differ across both
// sources, and row names must be unique within a table and hold only letters, digits and
// underscores. A second TEST_P on this suite would run all the rows again.
TEST_P(ProgramTable, PrintsAndStopsAsTheHostDoes)
{
    ExpectProgram(GetParam());
}

// Values, operators and how ? shows them.
const ProgramCase kValues[] = {
    {"print_spacing", "? 'a', 'b'\n?? 'c'\n? 5\n", "a bc\n         5\n"},
    {"no_empty_first_line", "?? 'x'\n? 'y'\n", "x\ny\n"},
    {"literal_decimals", "? 2.50, 1/4, 9/4\n", "         2.50          0.25          2.25\n"},
    {"string_minus", "? '[' + ('ab  ' - 'cd') + ']'\n", "[abcd  ]\n"},
    {"exact_off_on",
     "? 'fox' = 'fo', 'fo' = 'fox'\nSET EXACT ON\n? 'fox' = 'fo', 'fo' = 'fo  ', 'fo' == 'fo  '\n",
     ".T. .F.\n.F. .T. .F.\n"},
    {"contains", "? 'ox' $ 'fox', 'OX' $ 'fox'\n", ".T. .F.\n"},
    {"null_propagates", "x = .NULL.\n? x + 1, ISNULL(x = x), .F. AND x, .T. OR x, .T. AND x\n",
     ".NULL. .T. .F. .T. .NULL.\n"},
    {"short_circuit", "? .F. AND Boom(), .T. OR Boom()\nFUNCTION Boom\nERROR 'boom'\n", ".F. .T.\n"},
    {"precedence", "? TRANSFORM(2 + 3 * 4 ^ 2 % 5), NOT .F. AND .F. OR .T.\n", "5.00 .T.\n"},
    {"hex_literal", "? TRANSFORM(0xFF + 1)\n", "256\n"},
    {"mixed_types", "x = 1 + 'a'\n", "", 107, 1},
    {"null_condition_is_false", "IF .NULL.\n? 'then'\nELSE\n? 'else'\nENDIF\n", "else\n"},
    {"non_logical_condition", "IF 1\n? 'x'\nENDIF\n", "", 9, 1},
    {"mod_by_zero", "? 1\nx = 5 % 0\n", "         1\n", 1307, 2},
    {"continuation_and_comments",
     "* comment ;\nx = 'swallowed'\nNOTE also a comment\nx = 1 + ; && first part\n  2\n? TRANSFORM(x) && the "
     "sum\n",
     "3\n"},
    {"bracket_string_after_a_blank",
     "WAIT WINDOW [a && b] NOWAIT\nDIMENSION q[2]\nq[2] = [x]\n? q[2] + [y]\n", "a && b\nxy\n"},
    {"three_delimiters", "? \"a'b\" + 'c\"d' + [e'f\"g]\n", "a'bc\"de'f\"g\n"},
    {"defines",
     "#DEFINE GREETING 'hi'\n#DEFINE TWICE(x) x\n? GREETING, 'GREETING'\n#UNDEF GREETING\n? "
     "TYPE('GREETING')\n",
     "hi GREETING\nU\n"},
    {"define_twice", "#DEFINE A 1\n#DEFINE A 2\n? A\n", "", 1725, 2},
    {"if_directive", "#DEFINE DEBUG .F.\n#IF DEBUG\n? 'debug'\n#ELSE\n? 'release'\n#ENDIF\n", "release\n"},
    {"abbreviated_block_words",
     "TRY\nERRO 12\nCATC TO e\n?? 'caught'\nENDT\nWITH _SCREEN\n?? .Name\nENDW\nDO P\nPROC P\n?? 'p'\nENDP\n",
     "caughtScreenp\n"},
    {"abbreviations",
     "LOCAL lcText\nlcText = SUBS('interpreter', 6, 3)\n? lcText, ALLT('  x  ')\nSTOR 3 TO n\n? TRANS(n)\n",
     "pre x\n3\n"},
    // After a subscript's `]` and a comma or an operator, `[` opens a string
    // again, and an `&&` inside it is no comment.
    {"bracket_string_after_a_subscript", "DIMENSION a[2]\na[1] = 'p'\n? a[1],[x && y]\nx = a[1]+[q]\n? x\n",
     "p x && y\npq\n"},
    // 16,777,184 bytes is the longest character value; one more is error 1903.
    {"string_at_the_limit", "x = REPLICATE('a', 16777184)\n? LEN(x)\ny = x + ''\n? LEN(y)\ny = x + 'b'\n",
     "  16777184\n  16777184\n", 1903, 5},
};
// In the precedence row ^ binds tightest, then * and % from left to right: 4 ^ 2 is 16, 3 * 16 is
// 48, 48 % 5 is 3, and 2 + 3 shows as 5.00 because the power brings two decimals. String minus
// moves the left text's trailing blanks to the end, so 'ab  ' - 'cd' is 'abcd  '. With EXACT off,
// = compares up to the right text's length, so 'fox' = 'fo' holds and the reverse does not; with
// it on, the shorter text counts as padded with blanks. A null operand leaves AND and OR decided
// where the other side settles them.
INSTANTIATE_TEST_SUITE_P(Values, ProgramTable, ::testing::ValuesIn(kValues), CaseName);

// Texts shared between variables and added to: a copy never changes with
// the original, and `x = x + ...` is the sum however the text was built.
const ProgramCase kTexts[] = {
    {"append_leaves_copies_alone", "x = 'ab'\ny = x\nx = x + 'c'\nz = x\nx = x + 'd'\n? x, y, z\n",
     "abcd ab abc\n"},
    {"append_in_a_loop",
     "x = ''\nFOR i = 1 TO 12\nx = x + TRANSFORM(i % 10)\nENDFOR\n? x, TRANSFORM(LEN(x))\n",
     "123456789012 12\n"},
    {"append_to_itself", "x = 'ab'\nx = x + x\nx = x + x\n? x\n", "abababab\n"},
    // The left operand is read before the right one runs, as in any sum.
    {"append_when_the_right_operand_assigns",
     "x = 'a'\nx = x + Other()\n? x\nx = x + Same()\n? x\nFUNCTION Other\nx = 'zzz'\nRETURN 'b'\nFUNCTION "
     "Same\nx = x\nRETURN 'c'\n",
     "ab\nabc\n"},
    {"append_to_a_property",
     "o = CREATEOBJECT('Empty')\n=ADDPROPERTY(o, 'cText', 'a')\nkeep = o.cText\nFOR i = 1 TO 3\no.cText = "
     "o.cText + 'b'\nENDFOR\nWITH o\n.cText = .cText + 'c'\nENDWITH\n? o.cText, keep\n",
     "abbbc a\n"},
    {"append_to_a_parameter_by_reference",
     "x = 'a'\ny = x\nDO Grow WITH x\n? x, y\nPROCEDURE Grow(tc)\ntc = tc + 'b'\nENDPROC\n", "ab a\n"},
    {"sums_that_are_not_appends",
     "x = 1\nx = x + 2\ny = 'a'\ny = y + .NULL.\nDIMENSION a[2]\na[1] = 'p'\na[1] = a[1] + 'q'\na = a + 'r'\n"
     "? TRANSFORM(x), ISNULL(y), a[1], a[2]\nz = 'a'\nz = z + 1\n",
     "3 .T. pqr pqr\n", 107, 11},
    {"append_up_to_the_longest_text",
     "x = REPLICATE('a', 16777183)\nx = x + 'b'\n? TRANSFORM(LEN(x)), RIGHT(x, 1)\nTRY\nx = x + 'c'\nCATCH "
     "TO "
     "e\n? TRANSFORM(e.ErrorNo), TRANSFORM(LEN(x))\nENDTRY\nx = x + ''\nx = x + 'd'\n",
     "16777184 b\n1903 16777184\n", 1903, 10},
    {"append_to_a_property_past_the_longest_text",
     "o = CREATEOBJECT('Empty')\n=ADDPROPERTY(o, 'c', REPLICATE('a', 16777184))\no.c = o.c + 'b'\n", "", 1903,
     3},
};
INSTANTIATE_TEST_SUITE_P(Texts, ProgramTable, ::testing::ValuesIn(kTexts), CaseName);

// Scopes and parameters.
const ProgramCase kScopes[] = {
    {"private_visible_in_callee", "x = 1\nDO Show\nPROCEDURE Show\n? TRANSFORM(x)\n", "1\n"},
    {"local_not_visible_in_callee", "LOCAL x\nx = 1\nDO Show\nPROCEDURE Show\n? x\n", "", 12, 5},
    {"private_hides_caller",
     "a = 1\nb = 2\nDO Callee\n? TRANSFORM(a), TRANSFORM(b)\nPROCEDURE Callee\nPRIVATE a\na = 9\nb = 8\n",
     "1 8\n"},
    {"private_all_hides", "x = 1\nDO Callee\nPROCEDURE Callee\nPRIVATE ALL\n? x\n", "", 12, 5},
    {"private_all_like",
     "ab = 1\nxy = 2\nDO Callee\nPROCEDURE Callee\nPRIVATE ALL LIKE a*\n? TRANSFORM(xy)\n? ab\n", "2\n", 12,
     7},
    {"public_lives_on", "DO Make\n? g\nPROCEDURE Make\nPUBLIC g\ng = 'kept'\n", "kept\n"},
    {"private_released_on_return", "DO Make\n? v\nPROCEDURE Make\nv = 1\n", "", 12, 2},
    {"local_redefined", "LOCAL a\nLOCAL a\n", "", 1960, 2},
    {"by_value_and_reference",
     "x = 1\ny = 1\n=Bump(x)\n=Bump(@y)\nDO Bump WITH x\n? TRANSFORM(x), TRANSFORM(y)\nFUNCTION Bump(n)\nn = "
     "n + 1\n",
     "2 2\n"},
    {"pcount_and_skipped",
     "? TRANSFORM(Count(1,,3)), TRANSFORM(Count())\nFUNCTION Count(a, b, c)\nRETURN PCOUNT()\n", "3 0\n"},
    {"missing_are_false", "? Show(1)\nFUNCTION Show(a, b)\nRETURN VARTYPE(b) + TRANSFORM(b)\n", "L.F.\n"},
    {"too_many_for_do", "DO Two WITH 1, 2, 3\nPROCEDURE Two\nPARAMETERS a, b\n", "", 94, 1},
    {"no_parameter_statement", "DO None WITH 1\nPROCEDURE None\n? 'x'\n", "", 1238, 1},
    {"return_default_true", "? Nothing()\nFUNCTION Nothing\n", ".T.\n"},
    {"unknown_routine", "? 1\nDO Missing\n", "         1\n", 1, 2},
    {"unknown_function", "x = NoSuchThing(1)\n", "", 1, 1},
    {"m_dot_and_store", "STORE 5 TO m.a, b\n? TRANSFORM(m.a + b)\nSTORE 1 TO ('c')\n? TRANSFORM(c)\n",
     "10\n1\n"},
    {"release", "x = 1\nRELEASE x\n? x\n", "", 12, 3},
    {"lparameters_are_local", "=F(1)\nFUNCTION F\nLPARAMETERS p\nDO G\nPROCEDURE G\n? p\n", "", 12, 6},
    {"routine_ends_at_next", "? A() + B()\nFUNCTION A\nRETURN 'a'\nFUNCTION B\nRETURN 'b'\n", "ab\n"},
    {"code_after_routines", "? 1\nPROCEDURE P\nENDPROC\n? 2\n", "", 1931, 4},
    // RELEASE ALL [EXCEPT skel] in a routine releases the routine's own
    // variables, never its caller's.
    {"release_all_and_except",
     "x = 1\nDO p\n? TYPE('x'), TYPE('q')\nPROCEDURE p\nLOCAL l\nl = 1\nq = 2\nr = 3\nRELEASE ALL EXCEPT "
     "q\n? "
     "TYPE('l'), TYPE('q'), TYPE('r'), TYPE('x')\nRELEASE ALL\n? TYPE('q'), TYPE('x')\n",
     "U N U N\nU N\nN U\n"},
    {"release_all_like",
     "ab = 1\nac = 2\nbc = 3\nRELEASE ALL LIKE a*\n? TYPE('ab'), TYPE('ac'), TYPE('bc')\n", "U U N\n"},
    // A PUBLIC survives RELEASE ALL in a program; RELEASE ALL EXTENDED
    // releases it (with EXCEPT, all but the names it keeps).
    {"release_all_extended",
     "PUBLIC g, h\ng = 1\nh = 2\nDO p\n? TYPE('g'), TYPE('h')\nPROCEDURE p\nRELEASE ALL\n? TYPE('g')\nm1 = "
     "1\nRELEASE ALL EXTENDED EXCEPT h\n? TYPE('g'), TYPE('h'), TYPE('m1')\n",
     "N\nU N U\nU N\n"},
};
// Arguments in a function call go by value unless marked with @, while DO ... WITH passes a
// variable by reference: =Bump(x) leaves x at 1, and DO Bump WITH x then makes it 2. PCOUNT()
// includes a skipped argument, so Count(1,,3) gives 3. In release_all_and_except the first RELEASE
// removes l and r, keeps q and leaves the caller's x, hence U N U N; the second removes q too, and
// back in the main program x is still N. PRIVATE hides only the names it lists: the callee's a = 9
// is undone on return, its b = 8 is not.
INSTANTIATE_TEST_SUITE_P(Scopes, ProgramTable, ::testing::ValuesIn(kScopes), CaseName);

// Control flow and errors.
const ProgramCase kFlow[] = {
    {"do_while_loop_exit",
     "i = 0\nDO WHILE .T.\ni = i + 1\nIF i < 3\nLOOP\nENDIF\nEXIT\nENDDO\n? TRANSFORM(i)\n", "3\n"},
    {"for_step_and_after", "FOR i = 10 TO 1 STEP -4\n?? TRANSFORM(i) + ' '\nNEXT\n? TRANSFORM(i)\n",
     "10 6 2 \n-2\n"},
    {"for_zero_times", "FOR i = 5 TO 1\n? 'x'\nENDFOR\n? TRANSFORM(i)\n", "5\n"},
    {"for_each_array", "DIMENSION a[3]\na[1] = 'x'\na[2] = 'y'\na[3] = 'z'\nFOR EACH v IN a\n?? v\nENDFOR\n",
     "xyz\n"},
    {"case_first_true_only", "DO CASE\nCASE 1 = 1\n? 'first'\nCASE 2 = 2\n? 'second'\nENDCASE\n", "first\n"},
    {"try_catch_finally",
     "TRY\n? 'in'\nx = 1 + 'a'\n? 'not here'\nCATCH TO e\n? TRANSFORM(e.ErrorNo), TRANSFORM(e.LineNo), "
     "e.LineContents\nFINALLY\n? 'finally'\nENDTRY\n",
     "in\n107 3 x = 1 + 'a'\nfinally\n"},
    {"catch_when",
     "TRY\nERROR 1307\nCATCH TO e WHEN e.ErrorNo = 12\n? 'twelve'\nCATCH TO e\n? e.Message\nENDTRY\n",
     "Cannot divide by 0.\n"},
    {"throw_value", "TRY\nTHROW 'mine'\nCATCH TO e\n? TRANSFORM(e.ErrorNo), e.UserValue\nENDTRY\n",
     "2071 mine\n"},
    {"error_in_callee_caught",
     "TRY\nDO Bad\nCATCH TO e\n? TRANSFORM(e.LineNo), e.Procedure\nENDTRY\nPROCEDURE Bad\nx = y\n",
     "7 BAD\n"},
    {"uncaught_after_finally", "TRY\nx = y\nFINALLY\n? 'cleanup'\nENDTRY\n", "cleanup\n", 12, 2},
    {"error_command", "ERROR 12, 'abc'\n", "", 12, 1},
    {"error_text", "TRY\nERROR 'custom'\nCATCH TO e\n? TRANSFORM(e.ErrorNo), e.Message\nENDTRY\n",
     "1098 custom\n"},
    {"error_invalid_number", "ERROR 99999\n", "", 1941, 1},
    {"on_error_resumes",
     "ON ERROR DO Handler WITH ERROR(), LINENO()\nx = y\n? 'resumed'\nON ERROR\nPROCEDURE Handler(n, l)\n? "
     "TRANSFORM(n), TRANSFORM(l), MESSAGE()\n",
     "12 2 Variable 'Y' is not found.\nresumed\n"},
    {"on_error_sees_uncaught_try_as_2059",
     "ON ERROR ? TRANSFORM(ERROR()), MESSAGE()\nTRY\nx = y\nCATCH TO e WHEN .F.\nENDTRY\n? 'after'\n",
     "2059 Variable 'Y' is not found.\nafter\n"},
    {"unknown_command", "? 1\nFROBNICATE now\n", "         1\n", 16, 2},
    {"unknown_clause", "SET EXACT ON\nSET BELL ON\n", "", 36, 2},
    {"extra_words", "x = 1 2\n", "", 36, 1},
    {"unclosed_if", "IF .T.\n? 1\n", "", 96, 1},
    {"with_block",
     "o = CREATEOBJECT('Empty')\n=ADDPROPERTY(o, 'n', 1)\nWITH o\n.n = .n + 1\n? TRANSFORM(.n)\nENDWITH\n",
     "2\n"},
    {"macro", "c = 'x'\n&c = 5\nv = 'TRANSFORM(x * 2)'\n? &v\nn = 'Fox'\n? '&n.Pro'\ncmd = '? 1 + 1'\n&cmd\n",
     "10\nFoxPro\n         2\n"},
    {"macro_members",
     "o = CREATEOBJECT('Collection')\ncProp = 'Count'\ncObj = 'o'\ncMeth = 'Add'\n&cObj..&cMeth('x')\n? "
     "TRANSFORM(o.&cProp)\n",
     "1\n"},
    {"macro_of_nothing", "&nothing\n", "", 12, 1},
    {"files_beside_the_program", "? STRTOFILE('abc', 'f.txt'), FILETOSTR('f.txt'), FILE('f.txt')\n",
     "         3 abc .T.\n"},
    {"evaluate_and_type",
     "x = 3\n? TRANSFORM(EVALUATE('x + 1')), TYPE('x'), TYPE('nope'), TYPE('1 +'), VARTYPE(nope)\n",
     "4 N U U U\n"},
    {"iif_only_chosen", "? IIF(.T., 'yes', Boom())\nFUNCTION Boom\nERROR 'boom'\n", "yes\n"},
    {"recursion_limit", "=Deep(1)\nFUNCTION Deep(n)\nRETURN Deep(n + 1)\n", "", 1556, 3},
    {"evaluate_nesting_limit", "x = 'EVALUATE(x)'\n? EVALUATE(x)\n", "", 1556, 2},
    {"string_limit", "z = 'x'\nFOR i = 1 TO 30\nz = z + z\nENDFOR\n", "", 1903, 3},
    {"runaway_loop_limit", "DO WHILE .T.\nENDDO\n", "", -1, 1},
    {"expression_depth_limit", "x = EVALUATE(REPLICATE('(', 300) + '1' + REPLICATE(')', 300))\n", "", 10, 1},
    {"program_and_stack",
     "DO Inner\nPROCEDURE Inner\n? PROGRAM(), TRANSFORM(ASTACKINFO(a)), a[2, 3], TRANSFORM(a[2, 5])\n",
     "INNER 2 INNER 3\n"},
    {"text_merge",
     "n = 2\nTEXT TO x NOSHOW TEXTMERGE\nn is <<n>>\nand <<n + 1>>\nENDTEXT\n? x == 'n is 2' + CHR(13) + "
     "CHR(10) + 'and 3'\n",
     ".T.\n"},
    {"text_shows", "TEXT\nraw <<1>> && kept\nENDTEXT\n", "raw <<1>> && kept\n"},
    {"set_function",
     "SET DECIMALS TO 4\nSET EXACT ON\n? SET('EXACT'), TRANSFORM(SET('DECIMALS')), TRANSFORM(2/3)\n",
     "ON 4 0.6667\n"},
    {"text_shows_every_line", "TEXT\nfirst\n  second\n\nfourth\nENDTEXT\n? 'after'\n",
     "first\n  second\n\nfourth\nafter\n"},
    // SET TEXTMERGE ON merges a TEXT block without its own TEXTMERGE clause.
    {"set_textmerge_on",
     "x = 5\nSET TEXTMERGE ON\nTEXT\nx is <<x>>\nENDTEXT\n? SET('TEXTMERGE')\nSET TEXTMERGE OFF\nTEXT\nx is "
     "<<x>>\nENDTEXT\n",
     "x is 5\nON\nx is <<x>>\n"},
    {"set_decimals_to_18", "SET DECIMALS TO 18\n? SET('DECIMALS'), 1/4\nSET DECIMALS TO 19\n",
     "        18          0.250000000000000000\n", 11, 3},
    // AERROR: one row of seven columns for the error last handled (number,
    // message, its name or .NULL., then .NULL.s); 0 before any.
    {"aerror_after_a_caught_error",
     "? TRANSFORM(AERROR(b))\nTRY\nx = nope\nCATCH\nENDTRY\n? TRANSFORM(AERROR(a)), TRANSFORM(ALEN(a, 1)), "
     "TRANSFORM(ALEN(a, 2)), TRANSFORM(a[1]), a[2], a[3], a[4], a[7]\nTRY\nERROR 'mine'\nCATCH\nENDTRY\n="
     "AERROR(a)\n? TRANSFORM(a[1]), a[2], a[3]\n",
     "0\n1 1 7 12 Variable 'NOPE' is not found. NOPE .NULL. .NULL.\n1098 mine .NULL.\n"},
    // SYS(2018): the name in the last error; SYS(2015): a new name each call,
    // an underscore and nine letters or digits.
    {"sys_2018_and_2015",
     "TRY\nx = nope\nCATCH\nENDTRY\n? SYS(2018)\nTRY\nDO nosuch\nCATCH\nENDTRY\n? SYS(2018)\nc = "
     "SYS(2015)\n? "
     "TRANSFORM(LEN(c)), LEFT(c, 1), c == SYS(2015), CHRTRAN(SUBSTR(c, 2), "
     "'0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', '') == ''\n? SYS(9999)\n",
     "NOPE\nNOSUCH.PRG\n10 _ .F. .T.\n", 11, 13},
    // SYS(16): the program file running with its full path, "PROCEDURE NAME
    // FILE" in a routine, level 1 the first program's, "" past the levels;
    // SYS(2023): the folder for temporary files; VERSION(): the host's name
    // and version, its numbered forms not built.
    {"sys_16_2023_and_version",
     "? JUSTFNAME(SYS(16)), EMPTY(JUSTPATH(SYS(16))), SYS(16, 1) == SYS(16)\nDO r\n? '[' + SYS(16, 5) + "
     "']', DIRECTORY(SYS(2023)), VERSION()\n? VERSION(1)\nPROCEDURE r\n? LEFT(SYS(16), 12), "
     "JUSTFNAME(SYS(16)), SYS(16, 1) == SUBSTR(SYS(16), 13)\nENDPROC\n",
     "main.prg .F. .T.\nPROCEDURE R  main.prg .T.\n[] .T. Visual FoxPro 09.00.0000.7423 for Windows\n", 11,
     4},
};
// A FOR variable ends one step past its limit: 10, 6, 2, then -2. In a macro the first period ends
// the name, so '&n.Pro' gives FoxPro and &cObj..&cMeth needs a second period to reach the member.
// In string_limit one character doubles until the 24th doubling would give 16777216, over the
// longest text of 16777184, so 1903 comes well before the 30 turns are done. FINALLY runs before
// an uncaught error goes on, and that error keeps its own line. Under ON ERROR the arguments are
// worked out at the failing statement, which is why LINENO() gives 2.
INSTANTIATE_TEST_SUITE_P(Flow, ProgramTable, ::testing::ValuesIn(kFlow), CaseName);

// Arrays.
const ProgramCase kArrays[] = {
    {"two_dimensions",
     "DIMENSION a(2, 3)\na[2, 1] = 'x'\n? a[4], TRANSFORM(ALEN(a)), TRANSFORM(ALEN(a, 1)), TRANSFORM(ALEN(a, "
     "2))\n",
     "x 6 2 3\n"},
    {"redimension_keeps", "DIMENSION a[2]\na[1] = 1\na[2] = 2\nDIMENSION a[3]\n? TRANSFORM(a[2]), a[3]\n",
     "2 .F.\n"},
    {"outside_range", "DIMENSION a[2]\n? a[3]\n", "", 1234, 2},
    {"not_an_array", "x = 1\n? x[1]\n", "", 232, 2},
    {"ascan_table",
     "DIMENSION a[4, 2]\nFOR i = 1 TO 8\na[i] = 10 + i\nENDFOR\n? TRANSFORM(ASCAN(a, 14)), "
     "TRANSFORM(ASCAN(a, 12, 3)), TRANSFORM(ASCAN(a, 15, 2, 4)), TRANSFORM(ASCAN(a, 16, -1, -1, 2)), "
     "TRANSFORM(ASCAN(a, 16, -1, -1, 2, 8))\n",
     "4 0 5 6 3\n"},
    {"ascan_exact_off", "DIMENSION a[2]\na[1] = 'ABC'\na[2] = 'AB'\n? TRANSFORM(ASCAN(a, 'AB'))\n", "1\n"},
    {"asort_and_ains_adel",
     "DIMENSION a[4]\na[1] = 'c'\na[2] = 'a'\na[3] = 'd'\na[4] = 'b'\n=ASORT(a)\n? a[1] + a[2] + a[3] + "
     "a[4]\n=ASORT(a, 1, -1, 1)\n? a[1] + a[4]\n=AINS(a, 2)\n? a[2], a[4]\n=ADEL(a, 1)\n? a[1], a[4]\n",
     "abcd\nda\n.F. b\n.F. .F.\n"},
    {"alines", "n = ALINES(a, 'one' + CHR(13) + CHR(10) + 'two' + CHR(10) + 'three')\n? TRANSFORM(n), a[3]\n",
     "3 three\n"},
    {"acopy_creates",
     "DIMENSION s[3]\ns = 7\n? TRANSFORM(ACOPY(s, d)), TRANSFORM(d[3]), TRANSFORM(ALEN(d))\n", "3 7 3\n"},
    {"array_by_reference", "DIMENSION a[2]\n=Fill(@a)\n? a[2]\nFUNCTION Fill(t)\nt[2] = 'filled'\n",
     "filled\n"},
    {"local_array", "LOCAL ARRAY la[2]\nla[1] = 'q'\n? la[1], TYPE('la', 1)\n", "q A\n"},
    // A destination larger than the source keeps its size and the elements
    // past the copy; one too small takes what fits, then raises 1234.
    {"acopy_into_a_larger_array",
     "DIMENSION s[3]\ns = 7\nDIMENSION d[5]\nd = 'x'\n? TRANSFORM(ACOPY(s, d)), TRANSFORM(ALEN(d)), "
     "TRANSFORM(d[3]), d[4]\n? TRANSFORM(ACOPY(s, d, 2, 2, 4)), TRANSFORM(d[3]), TRANSFORM(d[4]), "
     "TRANSFORM(d[5])\nd = "
     "'x'\n? TRANSFORM(ACOPY(s, d, 1, 1, 5)), TRANSFORM(d[5]), d[4]\n",
     "3 5 7 x\n2 7 7 7\n1 7 x\n"},
    {"acopy_into_a_smaller_array",
     "DIMENSION s[3]\ns = 7\nDIMENSION e[2]\ne = 'y'\nTRY\n=ACOPY(s, e)\nCATCH TO x\n? TRANSFORM(x.ErrorNo), "
     "TRANSFORM(e[1]), TRANSFORM(e[2]), TRANSFORM(ALEN(e))\nENDTRY\n",
     "1234 7 7 2\n"},
    // ASTACKINFO's six columns: level, file, module, its file, line, source.
    {"astackinfo_columns",
     "DO Inner\nPROCEDURE Inner\nn = ASTACKINFO(a)\nFOR r = 1 TO n\n? TRANSFORM(a[r,1]), JUSTFNAME(a[r,2]), "
     "a[r,3], JUSTFNAME(a[r,4]), TRANSFORM(a[r,5]), a[r,6]\nENDFOR\n? TRANSFORM(ALEN(a, 2))\n",
     "1 main.prg MAIN main.prg 1 DO Inner\n2 main.prg INNER main.prg 3 n = ASTACKINFO(a)\n6\n"},
};
// Elements are numbered row by row, so a[2, 1] of a 2 by 3 array is element (2 - 1) * 3 + 1 = 4.
// In ascan_table element i holds 10 + i: 16 is element 6, in row 3 and column 2, so searching
// column 2 gives 6, and the flag 8 turns the answer into the row, 3. A start of 3 skips the 12 at
// element 2 and gives 0. AINS and ADEL shift elements without changing the size: d c b a becomes d
// .F. c b, losing the a, and deleting the first leaves .F. c b .F.
INSTANTIATE_TEST_SUITE_P(Arrays, ProgramTable, ::testing::ValuesIn(kArrays), CaseName);

// Objects.
const ProgramCase kObjects[] = {
    {"defaults_init_methods",
     "o = CREATEOBJECT('Counter', 5)\n=o.Add(2)\n? TRANSFORM(o.nValue), o.cLabel, o.Class, o.BaseClass\n"
     "DEFINE CLASS Counter AS Custom\nnValue = 0\ncLabel = 'n' + 'x'\nPROCEDURE Init(tn)\nThis.nValue = "
     "tn\nENDPROC\nPROCEDURE Add(tn)\nThis.nValue = This.nValue + tn\nENDPROC\nENDDEFINE\n",
     "7 nx Counter Custom\n"},
    {"init_false_gives_null",
     "o = CREATEOBJECT('No')\n? ISNULL(o)\nDEFINE CLASS No AS Custom\nPROCEDURE Init\nRETURN "
     ".F.\nENDDEFINE\n",
     ".T.\n"},
    {"destroy_on_release",
     "o = CREATEOBJECT('Noisy')\n? 'before'\no = .NULL.\n? 'after'\nDEFINE CLASS Noisy AS Custom\nPROCEDURE "
     "Destroy\n? 'destroyed'\nENDPROC\nENDDEFINE\n",
     "before\ndestroyed\nafter\n"},
    // A Destroy that keeps This leaves a live object behind, destroyed once.
    {"destroy_keeping_this",
     "PUBLIC goKept\no = CREATEOBJECT('Keeper')\no = .NULL.\n? goKept.cName\ngoKept = .NULL.\n? 'gone'\n"
     "DEFINE CLASS Keeper AS Custom\ncName = 'kept'\nPROCEDURE Destroy\n? 'destroyed'\ngoKept = This\n"
     "ENDPROC\nENDDEFINE\n",
     "destroyed\nkept\ngone\n"},
    {"dodefault",
     "o = CREATEOBJECT('Child')\n? o.Hello()\nDEFINE CLASS Base AS Custom\nFUNCTION Hello\nRETURN "
     "'base'\nENDDEFINE\n"
     "DEFINE CLASS Child AS Base\nFUNCTION Hello\nRETURN 'child+' + DODEFAULT()\nENDDEFINE\n",
     "child+base\n"},
    {"unknown_class", "o = CREATEOBJECT('Nowhere')\n", "", 1733, 1},
    {"unknown_property", "o = CREATEOBJECT('Custom')\n? o.nothing\n", "", 1734, 2},
    {"protected_hidden_outside",
     "o = CREATEOBJECT('Safe')\n? o.Peek()\n? o.cSecret\nDEFINE CLASS Safe AS Custom\nPROTECTED "
     "cSecret\ncSecret = 's'\nFUNCTION Peek\nRETURN This.cSecret\nENDDEFINE\n",
     "s\n", 1734, 3},
    {"addproperty_pemstatus_amembers",
     "o = CREATEOBJECT('Empty')\n=ADDPROPERTY(o, 'cName', 'x')\n=ADDPROPERTY(o, 'aList(2)', 0)\n? "
     "PEMSTATUS(o, 'cName', 5), PEMSTATUS(o, 'other', 5), TRANSFORM(AMEMBERS(m, o)), m[1], "
     "TRANSFORM(o.aList(2))\n",
     ".T. .F. 2 ALIST 0\n"},
    {"screen_addproperty", "_SCREEN.AddProperty('oKeep', 5)\n? TRANSFORM(_SCREEN.oKeep)\n", "5\n"},
    {"collection",
     "c = CREATEOBJECT('Collection')\nc.Add('first', 'k1')\nc.Add('second', 'k2')\n? TRANSFORM(c.Count), "
     "c.Item(2), c('k1'), c.GetKey(1), TRANSFORM(c.GetKey('k2'))\nc.Remove(1)\nFOR EACH x IN c\n? "
     "x\nENDFOR\n",
     "2 second first k1 2\nsecond\n"},
    {"object_reference_shared",
     "a = CREATEOBJECT('Empty')\n=ADDPROPERTY(a, 'n', 1)\nb = a\nb.n = 2\n? TRANSFORM(a.n), a = b\n",
     "2 .T.\n"},
    {"exception_object",
     "e = CREATEOBJECT('Exception')\ne.Message = 'set'\n? e.Message, TRANSFORM(e.ErrorNo)\n", "set 0\n"},
    {"this_outside_method", "? This.Name\n", "", 12, 1},
    {"vfp_autoyield", "? _VFP.AutoYield\n_VFP.AutoYield = .F.\n? _VFP.AutoYield\n", ".T.\n.F.\n"},
    {"protected_method_from_its_own_class",
     "o = CREATEOBJECT('Safe')\n? o.Open()\n? o.Secret()\nDEFINE CLASS Safe AS Custom\nPROTECTED PROCEDURE "
     "Secret\nRETURN 'hidden'\nENDPROC\nPROCEDURE Open\nRETURN 'via ' + This.Secret()\nENDPROC\nENDDEFINE\n",
     "via hidden\n", 1734, 3},
    // PROCEDURE o.Foo in a class body defines the method Foo (the name
    // after the last period).
    {"dotted_method_name_in_a_class",
     "o = CREATEOBJECT('Two')\n? o.Foo(), o.Bar()\nDEFINE CLASS Two AS Custom\nPROCEDURE o.Foo\nRETURN "
     "'foo'\nENDPROC\nFUNCTION Bar\nRETURN 'bar'\nENDDEFINE\n",
     "foo bar\n"},
    {"array_properties_in_a_class_body",
     "o = CREATEOBJECT('Arr')\n? TRANSFORM(ALEN(o.aX)), TYPE('o.aX[1]'), TRANSFORM(ALEN(o.aY, 2))\no.aX[2] = "
     "'two'\n? o.aX(2)\nDEFINE CLASS Arr AS Custom\nDECLARE aX[3]\nDIMENSION aY(2,2)\nENDDEFINE\n",
     "3 L 2\ntwo\n"},
    {"addproperty_array_forms",
     "o = CREATEOBJECT('Custom')\no.AddProperty('aX[2,3]')\no.AddProperty('aY[1]', 'one')\n? "
     "TRANSFORM(ALEN(o.aX)), TRANSFORM(ALEN(o.aX, 1)), TRANSFORM(ALEN(o.aX, 2)), o.aX[2,3], "
     "TRANSFORM(ALEN(o.aY)), o.aY[1]\n",
     "6 2 3 .F. 1 one\n"},
    // Add(@x) stores x's value: the item keeps it when x changes.
    {"collection_add_by_reference",
     "lo = CREATEOBJECT('Collection')\nx = 'kept'\nlo.Add(@x)\nx = 'changed'\n? lo.Item(1), "
     "TRANSFORM(lo.Count)\n",
     "kept 1\n"},
    // Type 1 lists events and methods beside properties.
    {"amembers_events_and_methods",
     "=Show('Timer')\n=Show('Collection')\nFUNCTION Show(c)\nn = AMEMBERS(a, CREATEOBJECT(c), 1)\nline = c + "
     "':'\nFOR i = 1 TO n\nIF a[i, 2] # 'Property'\nline = line + ' ' + a[i, 1] + '=' + a[i, "
     "2]\nENDIF\nENDFOR\n? line\n",
     "Timer: ADDPROPERTY=Method DESTROY=Event INIT=Event RESET=Method TIMER=Event\nCollection: ADD=Method "
     "ADDPROPERTY=Method DESTROY=Event GETKEY=Method INIT=Event ITEM=Method REMOVE=Method\n"},
    // "U" keeps user-defined members; protected ones are listed only from
    // the object's own methods.
    {"amembers_user_defined_and_protected",
     "o = CREATEOBJECT('Thing')\n? TRANSFORM(AMEMBERS(a, o, 0, 'U')), a[1]\n? TRANSFORM(AMEMBERS(a, o, 1, "
     "'U'))\no.Show()\nDEFINE CLASS Thing AS Custom\nnCount = 0\nPROTECTED cSecret\ncSecret = 'x'\nPROTECTED "
     "PROCEDURE Hide\nENDPROC\nPROCEDURE Show\nn = AMEMBERS(m, This, 1, 'U')\n?\nFOR i = 1 TO n\n?? m[i,1] + "
     "' ' + "
     "m[i,2] + '; '\nENDFOR\nENDPROC\nENDDEFINE\n",
     "1 NCOUNT\n2\nCSECRET Property; HIDE Method; NCOUNT Property; SHOW Method; \n"},
};
// Destroy runs as the last reference goes, inside the assignment itself, so 'destroyed' comes
// between 'before' and 'after'. An Init that returns .F. makes CREATEOBJECT give .NULL. rather
// than an error. A protected member used from outside raises 1734, the same number as an unknown
// one, while the class's own methods reach it through This. In amembers_user_defined_and_protected
// the caller outside sees NCOUNT alone, then NCOUNT and SHOW once methods are listed; called from
// Show, the same request also finds CSECRET and HIDE, with the names in alphabetical order.
INSTANTIATE_TEST_SUITE_P(Objects, ProgramTable, ::testing::ValuesIn(kObjects), CaseName);

// The end of a run releases what is left: the variables (a PUBLIC object
// after the main program's own), then objects that refer to each other,
// whose Destroy events run in the order the objects were created, each
// while all of them are whole.
#define NODE_CLASS                                                                                           \
    "DEFINE CLASS Node AS Custom\ncName = ''\noOther = .NULL.\nPROCEDURE Init(tc)\nThis.cName = "            \
    "tc\nENDPROC\nPROCEDURE Destroy\n? 'destroy ' + This.cName\nENDPROC\nENDDEFINE\n"
// NODE_CLASS is a macro because joining neighbouring string literals works on literals and not on
// variables. It goes at the end of a program, since statements after routine or class definitions
// are not run as main code. Rows that derive from Node put their class before it, so a parent may
// be defined later in the text than its child. Each Destroy prints the node's cName, which turns
// the order of destruction into plain output that a row can compare. The names passed to Init are
// what tells the objects apart.
const ProgramCase kEndOfRun[] = {
    {"public_object_destroyed_at_the_end",
     "PUBLIC goApp\ngoApp = CREATEOBJECT('Node', 'public')\nlo = CREATEOBJECT('Node', 'private')\n? 'end of "
     "main'\n" NODE_CLASS,
     "end of main\ndestroy private\ndestroy public\n"},
    {"pair_released_at_the_end",
     "a = CREATEOBJECT('Node', 'a')\nb = CREATEOBJECT('Node', 'b')\na.oOther = b\nb.oOther = a\nRELEASE a, "
     "b\n? "
     "'released'\n" NODE_CLASS,
     "released\ndestroy a\ndestroy b\n"},
    {"pair_made_in_a_routine",
     "DO MakePair\n? 'back'\nPROCEDURE MakePair\nLOCAL a, b\nb = CREATEOBJECT('Node', 'b')\na = "
     "CREATEOBJECT('Node', 'a')\na.oOther = b\nb.oOther = a\nENDPROC\n" NODE_CLASS,
     "back\ndestroy b\ndestroy a\n"},
    {"destroy_uses_the_other",
     "a = CREATEOBJECT('Pair', 'a')\nb = CREATEOBJECT('Pair', 'b')\na.oOther = b\nb.oOther = a\n"
     "DEFINE CLASS Pair AS Node\nPROCEDURE Destroy\n? 'destroy ' + This.cName + ', other ' + "
     "This.oOther.cName\nENDPROC\nENDDEFINE\n" NODE_CLASS,
     "destroy a, other b\ndestroy b, other a\n"},
    {"destroy_breaks_the_cycle",
     "a = CREATEOBJECT('Breaker', 'a')\nb = CREATEOBJECT('Breaker', 'b')\na.oOther = b\nb.oOther = a\n"
     "DEFINE CLASS Breaker AS Node\nPROCEDURE Destroy\nDODEFAULT()\nThis.oOther = "
     ".NULL.\nENDPROC\nENDDEFINE\n"
     "" NODE_CLASS,
     "destroy a\ndestroy b\n"},
    {"self_reference", "o = CREATEOBJECT('Node', 'self')\no.oOther = o\no = .NULL.\n? 'dropped'\n" NODE_CLASS,
     "dropped\ndestroy self\n"},
    {"collection_holding_its_owner",
     "loList = CREATEOBJECT('Collection')\nlo = CREATEOBJECT('Node', 'item')\nlo.oOther = "
     "loList\nloList.Add(lo)\n"
     "RELEASE lo, loList\n? 'released'\n" NODE_CLASS,
     "released\ndestroy item\n"},
    {"object_held_by_a_cycle",
     "a = CREATEOBJECT('Node', 'a')\nb = CREATEOBJECT('Node', 'b')\na.oOther = b\nb.oOther = "
     "a\n=ADDPROPERTY(a, "
     "'oChild', CREATEOBJECT('Node', 'child'))\n" NODE_CLASS,
     "destroy a\ndestroy b\ndestroy child\n"},
    {"destroy_error_does_not_stop_the_others",
     "a = CREATEOBJECT('Failing', 'a')\nb = CREATEOBJECT('Failing', 'b')\na.oOther = b\nb.oOther = a\n"
     "DEFINE CLASS Failing AS Node\nPROCEDURE Destroy\nDODEFAULT()\nERROR "
     "'boom'\nENDPROC\nENDDEFINE\n" NODE_CLASS,
     "destroy a\ndestroy b\n"},
    {"destroy_at_the_end_makes_an_object",
     "o = CREATEOBJECT('Maker', 'maker')\no.oOther = o\nDEFINE CLASS Maker AS Node\nPROCEDURE "
     "Destroy\nDODEFAULT()\nPUBLIC goLate\ngoLate = CREATEOBJECT('Node', 'late')\ngoLate.oOther = "
     "goLate\nENDPROC\nENDDEFINE\n" NODE_CLASS,
     "destroy maker\ndestroy late\n"},
    {"exception_referring_to_itself",
     "TRY\nERROR 'kept'\nCATCH TO e\ne.UserValue = e\nENDTRY\n? e.UserValue.Message\n", "kept\n"},
};
#undef NODE_CLASS
// Objects in a cycle outlive their variables: in pair_made_in_a_routine the routine returns and
// 'back' prints before either Destroy. The order there is b, a because b was created first,
// whatever the order of the variables or links. An object made by a Destroy during this final
// release gets its own Destroy as well, as 'destroy late' shows. An ERROR raised in Destroy at
// this stage neither keeps the other object from its turn nor counts as the run's error, since
// that row gives no number. Clearing oOther inside Destroy must not make a node print twice.
INSTANTIATE_TEST_SUITE_P(EndOfRun, ProgramTable, ::testing::ValuesIn(kEndOfRun), CaseName);

// Events on the simulated clock.
const ProgramCase kEvents[] = {
    {"timer_ticks_in_read_events",
     "PUBLIC o\no = CREATEOBJECT('Ticker')\nREAD EVENTS\n? 'done', TRANSFORM(o.nTicks)\n"
     "DEFINE CLASS Ticker AS Timer\nInterval = 100\nnTicks = 0\nPROCEDURE Timer\nThis.nTicks = This.nTicks + "
     "1\nIF This.nTicks = 3\nCLEAR EVENTS\nENDIF\nENDDEFINE\n",
     "done 3\n"},
    {"timer_clock_advances",
     "o = CREATEOBJECT('Once')\nt = SECONDS()\nREAD EVENTS\n? TRANSFORM(ROUND(SECONDS() - t, 1))\n"
     "DEFINE CLASS Once AS Timer\nInterval = 400\nPROCEDURE Timer\nCLEAR EVENTS\nENDDEFINE\n",
     "0.4\n"},
    {"timer_kept_on_screen",
     "_SCREEN.AddProperty('oTimer')\n_SCREEN.oTimer = CREATEOBJECT('Twice')\nREAD EVENTS\n? "
     "TRANSFORM(_SCREEN.oTimer.n)\n"
     "DEFINE CLASS Twice AS Timer\nInterval = 10\nn = 0\nPROCEDURE Timer\nThis.n = This.n + 1\nIF This.n = "
     "2\nThis.Enabled = .F.\nCLEAR EVENTS\nENDIF\nENDDEFINE\n",
     "2\n"},
    {"timer_reset_restarts_the_countdown",
     "PUBLIC o\no = CREATEOBJECT('Late')\n=INKEY(0.3)\no.Reset()\n=INKEY(0.3)\n? "
     "TRANSFORM(o.n)\n=INKEY(0.2)\n? TRANSFORM(o.n)\n"
     "DEFINE CLASS Late AS Timer\nInterval = 500\nn = 0\nPROCEDURE Timer\nThis.n = This.n + 1\nENDDEFINE\n",
     "0\n1\n"},
    {"read_events_with_nothing_to_end_it", "READ EVENTS\n", "", -1, 1},
    {"on_key_label_trap",
     "ON KEY LABEL TAB DO Trapped\nKEYBOARD '{TAB}'\n? 'next'\nPROCEDURE Trapped\n? 'trapped', "
     "TRANSFORM(LASTKEY())\n",
     "trapped 9\nnext\n"},
    {"keyboard_plain_bypasses_trap",
     "ON KEY LABEL TAB ? 'trapped'\nKEYBOARD '{TAB}' PLAIN\n? TRANSFORM(INKEY())\n", "9\n"},
    {"keyboard_plain_then_a_new_trap_takes_it",
     "KEYBOARD '{TAB}' PLAIN\nON KEY LABEL TAB ? 'trapped its own key'\n? TRANSFORM(INKEY())\n",
     "trapped its own key\n0\n"},
    {"inkey_reads_buffer", "KEYBOARD 'ab'\n? TRANSFORM(INKEY()), TRANSFORM(INKEY()), TRANSFORM(INKEY())\n",
     "97 98 0\n"},
    {"autoyield_off_waits_for_doevents",
     "_VFP.AutoYield = .F.\nPUBLIC o\no = CREATEOBJECT('Flag')\nx = INKEY(0.2)\n? 'waited', TRANSFORM(o.n)\n"
     "DEFINE CLASS Flag AS Timer\nInterval = 50\nn = 0\nPROCEDURE Timer\nThis.n = This.n + 1\nThis.Enabled = "
     ".F.\nENDDEFINE\n",
     "waited 1\n"},
    {"autoyield_on_runs_timers_between_statements",
     "PUBLIC o\no = CREATEOBJECT('Flag')\nFOR i = 1 TO 3000\nENDFOR\n? o.n > 0\n"
     "DEFINE CLASS Flag AS Timer\nInterval = 1\nn = 0\nPROCEDURE Timer\nThis.n = This.n + 1\nENDDEFINE\n",
     ".T.\n"},
    {"autoyield_off_runs_them_at_doevents",
     "_VFP.AutoYield = .F.\nPUBLIC o\no = CREATEOBJECT('Flag')\nFOR i = 1 TO 3000\nENDFOR\n? "
     "TRANSFORM(o.n)\nDOEVENTS\n? TRANSFORM(o.n)\n"
     "DEFINE CLASS Flag AS Timer\nInterval = 1\nn = 0\nPROCEDURE Timer\nThis.n = This.n + 1\nENDDEFINE\n",
     "0\n1\n"},
    {"key_traps_between_statements_without_autoyield",
     "_VFP.AutoYield = .F.\nON KEY LABEL F5 n = 5\nn = 0\nKEYBOARD '{F5}'\n? TRANSFORM(n)\n", "5\n"},
    {"cliptext", "_CLIPTEXT = 'copied'\n? _CLIPTEXT, VARTYPE(_CLIPTEXT)\n", "copied C\n"},
    {"wait_window_nowait", "WAIT WINDOW 'working' NOWAIT\n? 'on'\n", "working\non\n"},
    {"modify_command_and_wontop", "MODIFY COMMAND scratch NOWAIT\n? WONTOP(), WONTOP('scratch')\n",
     "SCRATCH.PRG .T.\n"},
    // A file already open comes to the front in its own window, with what was
    // typed into it, not in a second one read from disk.
    {"modify_command_of_an_open_file",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n=CODEWREN_INIT()\nMODIFY COMMAND first NOWAIT\nKEYBOARD 'ab' "
     "PLAIN\nDOEVENTS\nMODIFY COMMAND second NOWAIT\nMODIFY COMMAND ./first.prg NOWAIT\n? WONTOP(), "
     "CODEWREN_GETLINE()\n",
     "FIRST.PRG ab\n"},
    {"typed_key_reaches_editor",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n=CODEWREN_INIT()\nMODIFY COMMAND typed NOWAIT\nKEYBOARD "
     "'ab{TAB}' PLAIN\n? CODEWREN_GETLINE() == ''\nDOEVENTS\n? CODEWREN_GETLINE() == 'ab' + CHR(9)\n",
     ".T.\n.T.\n"},
    {"trapped_key_does_not_reach_editor",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n=CODEWREN_INIT()\nMODIFY COMMAND trapped NOWAIT\nON KEY LABEL "
     "TAB x = 1\nKEYBOARD '{TAB}'\nDOEVENTS\n? LEN(CODEWREN_GETLINE()), TRANSFORM(x)\n",
     "         0 1\n"},
    // DOEVENTS takes FORCE (or its first four letters) and nothing else.
    {"doevents_for_is_no_clause", "? 1\nDOEVENTS FOR\n", "         1\n", 36, 2},
    {"doevents_now_is_no_clause", "DOEVENTS NOW\n", "", 36, 1},
    {"keyboard_function_key",
     "KEYBOARD '{F4}'\n? TRANSFORM(INKEY())\nON KEY LABEL F4 ? 'F4 trapped', TRANSFORM(LASTKEY())\nKEYBOARD "
     "'{F4}'\n? 'next'\n",
     "-3\nF4 trapped -3\nnext\n"},
    // A trap whose routine raises inside TRYs of its own, and again from its
    // CATCH: the program's TRY takes that, and the next trap still runs.
    {"trap_raises_inside_nested_trys",
     "ON KEY LABEL F5 DO Boom\nON KEY LABEL F6 ? 'second trap', TRANSFORM(LASTKEY())\nTRY\nKEYBOARD "
     "'{F5}'\nx = 1\nCATCH TO e\n? 'caught', e.Message, e.Procedure\nENDTRY\nKEYBOARD '{F6}'\n? "
     "'end'\nPROCEDURE "
     "Boom\nTRY\nTRY\nERROR 'inner'\nFINALLY\n? 'finally'\nENDTRY\nCATCH TO e\n? 'in trap', e.Message\nERROR "
     "'again'\nENDTRY\n",
     "finally\nin trap inner\ncaught again BOOM\nsecond trap -5\nend\n"},
    // DOEVENTS FORCE waits for an event (a timer, a key); with none to come
    // the run stops there.
    {"doevents_force_waits_for_an_event",
     "PUBLIC o\no = CREATEOBJECT('Late')\nt = SECONDS()\nDOEVENTS FORCE\n? TRANSFORM(o.n), "
     "TRANSFORM(ROUND(SECONDS() - t, 1))\nKEYBOARD 'a'\nDOEVENTS FORC\n? TRANSFORM(o.n), "
     "TRANSFORM(INKEY())\no.Enabled = .F.\nDOEVENTS FORCE\nDEFINE CLASS Late AS Timer\nInterval = 500\nn = "
     "0\nPROCEDURE Timer\nThis.n = This.n + 1\nENDDEFINE\n",
     "1 0.5\n1 0\n", -1, 10},
    // A click: a LEFTMOUSE trap takes it and MROW()/MCOL() say where; with
    // the trap cleared it reaches the window (its second line, third cell),
    // and MOUSE without CLICK only moves the pointer.
    {"click_trapped_then_in_the_window",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n=CODEWREN_INIT()\nMODIFY COMMAND clicked NOWAIT\nKEYBOARD "
     "'abc{ENTER}defg' PLAIN\nDOEVENTS\nON KEY LABEL LEFTMOUSE ? 'trap', MROW(''), MCOL('')\nMOUSE CLICK AT "
     "1, "
     "2\nDOEVENTS\nON KEY LABEL LEFTMOUSE\n? CODEWREN_GETPOS()\nMOUSE CLICK AT 1, 2\nDOEVENTS\n"
     "? CODEWREN_GETPOS()\nMOUSE AT 0, 9\nDOEVENTS\n? CODEWREN_GETPOS(), MROW(), MCOL()\n",
     "trap          1          2\n         9\n         7\n         7          0          9\n"},
    {"mouse_needs_at", "MOUSE CLICK\n", "", 36, 1},
};
// Waiting advances the simulated clock. In timer_reset_restarts_the_countdown the interval is 500:
// 0.3 seconds pass, Reset starts again, another 0.3 leaves n at 0, and 0.2 more completes the 500
// and gives 1. With AutoYield off timers hold back during the loop and run at DOEVENTS, yet key
// traps still run between statements, and INKEY with a wait still lets a timer tick. In the click
// row the second line starts at position 5, so its third cell is 7 and the end of 'defg' is 9;
// moving the pointer leaves the position at 7.
INSTANTIATE_TEST_SUITE_P(Events, ProgramTable, ::testing::ValuesIn(kEvents), CaseName);

// The library through SET LIBRARY, against the built Codewren.fll.
const ProgramCase kLibrary[] = {
    {"set_library_and_call",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n? CODEWREN_VERSION(), CODEWREN_ISACTIVE(), CODEWREN_INIT(), "
     "CODEWREN_ISACTIVE()\n? CODEWREN_STATUS()\n",
     "1.0.0 .F. .T. .T.\nState: 1, Window: 0, Initialized: Yes\n"},
    {"integer_results_are_numbers",
     "SET LIBRARY TO Codewren ADDITIVE\n=CODEWREN_INIT()\n? VARTYPE(CODEWREN_GETPOS()), "
     "TRANSFORM(CODEWREN_GETPOS())\n",
     "N -1\n"},
    {"library_edits_the_front_editor",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n=CODEWREN_INIT()\nMODIFY COMMAND work NOWAIT\n? "
     "CODEWREN_INSERT('x = 1'), CODEWREN_GETLINE(), TRANSFORM(CODEWREN_GETCOL())\n? CODEWREN_SUGGEST(' && "
     "set'), CODEWREN_HASSELECTION(), CODEWREN_GETSELECTED()\n? CODEWREN_ACCEPT(), CODEWREN_GETLINE()\n",
     ".T. x = 1 6\n.T. .T.  && set\n.T. x = 1 && set\n"},
    {"functions_need_set_library", "? CODEWREN_VERSION()\n", "", 1, 1},
    {"missing_library", "SET LIBRARY TO Nowhere.fll ADDITIVE\n", "", 1, 1},
    {"release_library",
     "SET LIBRARY TO Codewren.fll ADDITIVE\nRELEASE LIBRARY Codewren.fll\n? CODEWREN_VERSION()\n", "", 1, 3},
    {"release_unloaded_library", "RELEASE LIBRARY Codewren.fll\n", "", 1726, 1},
    {"wrong_parameter_type", "SET LIBRARY TO Codewren.fll ADDITIVE\n? CODEWREN_SUGGEST(5)\n", "", 11, 2},
    {"set_function_library",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n? 'CODEWREN.FLL' $ UPPER(SET('LIBRARY'))\n", ".T.\n"},
};
// These rows need the library to have been built, and a function of it exists for a program only
// while the library is set: before SET LIBRARY and after RELEASE LIBRARY, CODEWREN_VERSION() is an
// unknown function, error 1. With no editor open CODEWREN_GETPOS() gives -1. In
// library_edits_the_front_editor, inserting the five characters of 'x = 1' leaves the caret at
// column 6; the suggestion then goes in as the selection, and accepting it keeps the text on the
// line. The extension may be left out, as integer_results_are_numbers does.
INSTANTIATE_TEST_SUITE_P(Library, ProgramTable, ::testing::ValuesIn(kLibrary), CaseName);

// Lines run one at a time as the host's command window runs them (a
// scenario's `lang "LINE"`): what they create is public, and RELEASE ALL
// there releases it.
TEST(CommandLine, VariablesArePublicAndReleaseAllReleasesThem)
{
    // The options carry just the addresses of the host and the stream, so both are declared before
    // the interpreter: locals are destroyed in reverse order, and these two then outlive it.
    hostsim::Host host;
    std::ostringstream out;
    InterpreterOptions options;
    options.host = &host;
    options.out = &out;
    Interpreter interpreter(options);
    // One interpreter takes all the lines, because the variables have to survive from one RunLine
    // call to the next. With a new interpreter for each line, x and keep would already be gone and
    // the RELEASE lines would prove nothing.
    interpreter.RunLine("x = 1");
    interpreter.RunLine("keep = 2");
    // The skeleton k* matches keep and not x, so x alone is released here. The next line shows
    // this as U for x, which no longer exists, and N for the number in keep.
    interpreter.RunLine("RELEASE ALL EXCEPT k*");
    interpreter.RunLine("? TYPE('x'), TYPE('keep')");
    // Without EXCEPT even keep goes. Inside a program a PUBLIC variable survives this same
    // command, as the row release_all_extended shows; the command window is the place where plain
    // RELEASE ALL reaches public variables.
    interpreter.RunLine("RELEASE ALL");
    interpreter.RunLine("? TYPE('keep')");
    // The output is ended before it is read: the expected text includes the line end after the
    // last U, although no further line is printed.
    interpreter.EndOutput();
    EXPECT_EQ(out.str(), "U N\nU\n");
    // A line that fails leaves RunLine by a ProgramStop exception. The failure recorded after the
    // call is needed because a normal return would skip the checks in the handler and let the test
    // pass without having seen an error.
    try {
        interpreter.RunLine("? nothing");
        ADD_FAILURE() << "no error";
    } catch (const ProgramStop &stop) {
        EXPECT_EQ(stop.number, 12);
        // The text of what() is place, line, number and message. A typed line has no file, so the
        // place reads (command) and its line is 1, and the variable's name appears in upper case
        // although it was typed in lower case. EXPECT_STREQ compares the characters; EXPECT_EQ on
        // two C strings would compare addresses.
        EXPECT_STREQ(stop.what(), "(command):1: Error 12: Variable 'NOTHING' is not found.");
    }
}

// The library is copied under another name so that finding it depends on the search of the
// program's folder. Under its usual name a fallback could supply it, and the test would pass even
// if that folder were not searched.
TEST(LibrarySearch, TheProgramsFolderComesFirst)
{
    // A library beside the program is loaded by its own name; no fallback
    // is needed for it.
    const auto folder = ScratchFolder("library_beside");
    // With its default options copy_file reports an error, here by an exception, when the target
    // already exists. The scratch folder must therefore not hold a Beside.fll from an earlier run.
    std::filesystem::copy_file(BuiltLibrary(), folder / "Beside.fll");
    // The program names Beside without an extension, so the search has to add .fll. JUSTFNAME
    // drops the folder from the SET('LIBRARY') result, which keeps the expected text independent
    // of where the scratch folder lies.
    WriteFile(folder / "main.prg",
              "SET LIBRARY TO Beside ADDITIVE\n? CODEWREN_VERSION(), JUSTFNAME(SET('LIBRARY'))\n");
    hostsim::Host host;
    InterpreterOptions options;
    const ProgramRun run = RunProgramFile((folder / "main.prg").string(), {}, &host, options);
    // The report is streamed into the assertion so that a failure shows why the program stopped;
    // it is printed only when the error number is not 0.
    EXPECT_EQ(run.error, 0) << run.report;
    // The version comes from the copied library, which shows that it was loaded and called. The
    // file name keeps the case it has on disk and in the program.
    EXPECT_EQ(run.out, "1.0.0 Beside.fll\n");
}

// The interpreter first runs a program file and then a typed line. The folder of that first
// program is the link between the two steps: nothing else tells the typed DO where helper.prg is.
TEST(ProgramSearch, TheCommandWindowFindsTheFirstProgramsFolderIgnoringCase)
{
    // DO name typed in the command window, after a program ran: the first
    // program's folder is searched as the host searches, whatever the case
    // of the name (the parser gives it in upper case).
    const auto folder = ScratchFolder("command_window_do");
    WriteFile(folder / "main.prg", "? 'started'\n");
    // The file name is in lower case while the parser hands over HELPER, so on a file system that
    // minds case an exact match would fail. The LPARAMETERS line is needed as well: a routine
    // without a parameter statement refuses arguments with error 1238.
    WriteFile(folder / "helper.prg", "LPARAMETERS tcWhat\n? 'helped', tcWhat\n");
    hostsim::Host host;
    std::ostringstream out;
    InterpreterOptions options;
    options.host = &host;
    options.fallbackLibrary = BuiltLibrary();
    options.out = &out;
    Interpreter interpreter(options);
    // This must come before the typed line and on the same interpreter, since it is what sets the
    // first program's folder. The argument list is empty because main.prg takes no parameters.
    interpreter.RunFile((folder / "main.prg").string(), {});
    interpreter.RunLine("DO helper WITH 'stop'");
    interpreter.EndOutput();
    // Both parts go to one stream: 'started' proves that the main program ran, and the comma in
    // the helper's ? puts one blank between 'helped' and the argument 'stop'.
    EXPECT_EQ(out.str(), "started\nhelped stop\n");
}

// Here the search must fail. If a fallback were used for whatever name was asked, a program would
// get the wrong library under the name Other.fll instead of learning that its own is absent.
TEST(LibrarySearch, TheFallbackServesOnlyItsOwnName)
{
    // Where codewren-host finds its library stands in for Codewren.fll (and
    // a library of the fallback's own name), never for another one.
    const auto folder = ScratchFolder("library_fallback");
    // The folder holds nothing but this program, so Other.fll cannot be found beside it, and the
    // name differs from that of the fallback.
    WriteFile(folder / "main.prg", "SET LIBRARY TO Other.fll ADDITIVE\n");
    const ProgramRun run = RunProgramFile((folder / "main.prg").string());
    EXPECT_EQ(run.error, 1);
    // The message gives the file name in lower case although the program writes Other.fll. An
    // exact comparison like this one fixes that detail along with the wording.
    EXPECT_EQ(run.message, "File 'other.fll' does not exist.");
}

TEST(LibrarySearch, AFallbackThatIsNotThereIsNoLibrary)
{
    // codewren-host pointed at a library that is not there: Codewren.fll is
    // then nowhere, as on a host with none beside the program or on its path.
    const auto folder = ScratchFolder("library_fallback_missing");
    WriteFile(folder / "main.prg", "SET LIBRARY TO Codewren.fll ADDITIVE\n");
    InterpreterOptions options;
    // The fallback's file name is the one the program asks for, so the name rule would let it
    // serve. The subfolder nowhere is not created, which leaves the absent file as the reason for
    // the refusal.
    options.fallbackLibrary = (folder / "nowhere" / "Codewren.fll").string();
    hostsim::Host host;
    // The result is declared outside the inner block because the block ends the interpreter and
    // its stream before the checks are made. The host is outside too, as it is asked afterwards
    // whether it loaded anything.
    ProgramRun run;
    {
        std::ostringstream out;
        options.host = &host;
        // This address is good only until the inner block ends. Code added after the block must
        // give the options another stream before it starts a new interpreter with them.
        options.out = &out;
        Interpreter interpreter(options);
        try {
            interpreter.RunFile((folder / "main.prg").string(), {});
        } catch (const ProgramStop &stop) {
            // RunFile reports the stop by throwing, so the handler copies the number and message
            // into the result; the exception object itself is gone once the handler ends.
            run.error = stop.number;
            run.message = stop.message;
        }
    }
    EXPECT_EQ(run.error, 1);
    EXPECT_EQ(run.message, "File 'codewren.fll' does not exist.");
    // The error alone could also come from a load that went wrong halfway. This check adds that
    // the host holds no library after the failed SET LIBRARY.
    EXPECT_FALSE(host.Loaded());
}

TEST(LibraryErrors, AHostErrorIsTheLanguagesError)
{
    // The host cannot grow a text parameter's memory: the library raises
    // host error 182, which the program catches like any other.
    const auto folder = ScratchFolder("host_error_182");
    WriteFile(folder / "main.prg",
              "SET LIBRARY TO Codewren.fll ADDITIVE\n=CODEWREN_INIT()\nMODIFY COMMAND work NOWAIT\n"
              "TRY\nx = CODEWREN_SUGGEST('abc')\nCATCH TO e\n? TRANSFORM(e.ErrorNo), TRANSFORM(e.LineNo), "
              "VARTYPE(x)\nENDTRY\n"
              "x = CODEWREN_SUGGEST('abc')\n");
    hostsim::Host host;
    // The switch is set on the host before the run starts, and the same host is then passed to
    // RunProgramFile; without that argument the program would not meet this failure. It stays on,
    // so the second call fails like the first.
    host.FailSetHandSize(true);
    const ProgramRun run = RunProgramFile((folder / "main.prg").string(), {}, &host);
    EXPECT_EQ(run.out, "182 5 U\n");
    EXPECT_EQ(run.error, 182);
    EXPECT_EQ(run.line, 9);
    EXPECT_EQ(run.message, "Not enough memory.");
}

} // namespace
} // namespace hostlang::testing
