// Commands and the forms of their lines, as programs write them: what a
// line the host refuses raises, the rarer forms of declarations, loops and
// calls, WAIT and TEXT, and the #directives.
#include "hostlang/tests/program_runner.h"
#include "hostlang/tests/program_table.h"

namespace hostlang::testing
{
namespace
{

// Lines the host refuses: the error and the line it names.
const ProgramCase kSyntax[] = {
    {"for_without_equals", "FOR i 1 TO 3\nENDFOR\n", "", 10, 1},
    {"for_without_to", "FOR i = 1\nENDFOR\n", "", 10, 1},
    {"for_each_without_in", "DIMENSION a[1]\nFOR EACH x a\nENDFOR\n", "", 10, 2},
    {"declare_a_number", "LOCAL 5\n", "", 10, 1},
    {"three_subscripts", "DIMENSION a[1,2,3]\n", "", 31, 1},
    {"release_library_without_a_name", "RELEASE LIBRARY\n", "", 10, 1},
    {"store_without_to", "STORE 1\n", "", 10, 1},
    {"store_to_without_to", "STORE 1 x\n", "", 10, 1},
    {"a_character_no_operator_has", "? 1\nx = 1 ~ 2\n", "         1\n", 10, 2},
    {"a_member_alone_is_no_command", "o = CREATEOBJECT('Custom')\no.Name\n", "", 16, 2},
    {"a_member_and_more", "o = CREATEOBJECT('Custom')\no.Name 5\n", "", 36, 2},
    {"a_number_is_no_target", "1 = 2\n", "", 10, 1},
    {"read_without_events", "READ\n", "", 36, 1},
    {"clear_what", "CLEAR ALL\n", "", 36, 1},
    {"modify_what", "MODIFY x\n", "", 36, 1},
    {"on_key_without_label", "ON KEY F5 x = 1\n", "", 36, 1},
    {"on_key_label_without_a_key", "ON KEY LABEL\n", "", 10, 1},
    {"on_what", "ON ESCAPE x = 1\n", "", 36, 1},
    {"wait_two_texts", "WAIT 'a' 'b'\n", "", 36, 1},
    {"text_unknown_clause", "TEXT BADCLAUSE\nx\nENDTEXT\n", "", 36, 1},
    {"closer_without_an_opener", "? 1\nENDIF\n", "         1\n", 96, 2},
    {"enddo_without_do", "ENDDO\n", "", 96, 1},
    {"unclosed_do_case", "DO CASE\nCASE .T.\n", "", 96, 1},
    {"unclosed_do_while", "DO WHILE .F.\n", "", 96, 1},
    {"unclosed_for", "FOR i = 1 TO 2\n", "", 96, 1},
    {"unclosed_try", "TRY\n? 1\n", "", 96, 1},
    {"unclosed_with", "WITH _SCREEN\n", "", 96, 1},
    // The host's form is PROCEDURE P(a, b); the file is refused before it runs.
    {"procedure_parameters_without_parentheses", "DO P\nPROCEDURE P a, b\n", "", 36, 2},
    {"class_without_as", "o = CREATEOBJECT('K')\nDEFINE CLASS K\nENDDEFINE\n", "", 10, 2},
    {"class_body_missing_operand", "o = CREATEOBJECT('K')\nDEFINE CLASS K AS Custom\nx = \nENDDEFINE\n", "",
     1231, 3},
    {"class_body_statement", "o = CREATEOBJECT('K')\nDEFINE CLASS K AS Custom\n? 1\nENDDEFINE\n", "", 1927,
     3},
    {"evaluate_with_words_left", "? EVALUATE('1 2')\n", "", 10, 1},
    {"macro_expanding_to_a_block", "c = 'IF .T.'\n&c\n", "", 10, 2},
    {"dimension_without_subscripts", "DIMENSION a\n", "", 10, 1},
    {"hex_literal_without_digits", "? 0x\n", "", 10, 1},
    {"unterminated_string", "? 1\nx = 'abc\n", "         1\n", 10, 2},
    {"bare_throw_outside_a_catch", "THROW\n", "", 10, 1},
    {"two_subscripts_on_one_dimension", "DIMENSION a[2]\n? a[1, 1]\n", "", 31, 2},
    {"no_subscript_at_all", "DIMENSION a[2]\n? a[]\n", "", 31, 2},
    {"a_skipped_subscript", "DIMENSION a[2,2]\n? a[,1]\n", "", 31, 2},
    {"continuation_at_the_end_of_the_file", "x = 1 + ;\n", "", 1231, 1},
};
INSTANTIATE_TEST_SUITE_P(Syntax, ProgramTable, ::testing::ValuesIn(kSyntax), CaseName);

// Forms of declarations, loops, calls and classes beside the plain ones.
const ProgramCase kForms[] = {
    {"unary_plus_and_negative_powers", "? +5, 2 ^ -1, 2 ** 3\n", "         5          0.50          8.00\n"},
    {"null_without_periods", "? NULL, ISNULL(NULL)\n", ".NULL. .T.\n"},
    {"by_reference_with_m_dot", "x = 5\n=F(@m.x)\n? x\nFUNCTION F(n)\nn = 6\n", "         6\n"},
    {"endf_ends_a_loop_or_a_function",
     "FOR i = 1 TO 2\n?? TRANSFORM(i)\nENDF\n? F()\nFUNCTION F\nRETURN 'f'\nENDF\n", "12\nf\n"},
    // DIMENSION o.name[n] makes or resizes an array property.
    {"dimension_forms",
     "DIMENSION m.a[2]\n? TRANSFORM(ALEN(a))\no = CREATEOBJECT('Custom')\nDIMENSION o.aItems[3]\n? "
     "TRANSFORM(ALEN(o.aItems))\nDIMENSION o.aItems[5]\no.aItems[5] = 'last'\n? TRANSFORM(ALEN(o.aItems)), "
     "o.aItems[5]\n",
     "2\n3\n5 last\n"},
    // AS type [OF library] is read and left: the values keep their own types.
    {"declarations_with_types",
     "LOCAL x AS String, o AS Custom OF lib.prg\n? VARTYPE(x), VARTYPE(o)\nDO P WITH 1\n? F(1, 2)\nPROCEDURE "
     "P\nPARAMETERS m.a AS Number\n? TRANSFORM(a)\nFUNCTION F(a AS Number OF x.prg, b) AS Number\nRETURN a + "
     "b\n",
     "L L\n1\n         3\n"},
    {"parameters_alone", "PARAMETERS\n? TRANSFORM(PCOUNT())\n", "0\n"},
    {"private_all_except", "a = 1\nb = 2\nDO P\nPROCEDURE P\nPRIVATE ALL EXCEPT a\n? TRANSFORM(a)\n? b\n",
     "1\n", 12, 7},
    {"do_a_name_expression", "DO ('P')\nDO ('P') WITH 'x'\nPROCEDURE P(v)\n? 'p', v\n", "p .F.\np x\n"},
    {"do_with_an_explicit_reference", "y = 1\nDO P WITH @y\n? TRANSFORM(y)\nPROCEDURE P(v)\nv = 2\n", "2\n"},
    {"for_each_with_m_dot_and_as",
     "DIMENSION a[2]\na[1] = 'p'\na[2] = 'q'\nFOR EACH m.x IN a\n?? x\nENDFOR\nFOR EACH y AS String IN a\n?? "
     "y\nENDFOR\n",
     "pqpq\n"},
    {"for_with_m_dot", "FOR m.i = 1 TO 2\n?? TRANSFORM(i)\nENDFOR\n", "12\n"},
    {"catch_to_m_dot", "TRY\nx = nope\nCATCH TO m.e\n? TRANSFORM(e.ErrorNo)\nENDTRY\n", "12\n"},
    {"class_of_a_library_olepublic",
     "o = CREATEOBJECT('K')\n? o.Name\nDEFINE CLASS K AS Custom OF lib.vcx OLEPUBLIC\nENDDEFINE\n", "K\n"},
    // A class without its ENDDEFINE is a nesting error, not a class that
    // ends where the next one starts.
    {"class_without_enddefine_before_the_next",
     "o = CREATEOBJECT('B')\n? o.Name, o.ParentClass\nDEFINE CLASS A AS Custom\nDEFINE CLASS B AS "
     "Custom\nENDDEFINE\n",
     "", 96, 3},
    {"crlf_line_ends", "x = 1\r\ny = 2\r\n? x + y\r\n", "         3\n"},
    {"nodefault_is_a_statement",
     "o = CREATEOBJECT('K')\n? o.Go()\nDEFINE CLASS K AS Custom\nPROCEDURE Go\nNODEFAULT\nRETURN "
     "'went'\nENDDEFINE\n",
     "went\n"},
    {"quit_ends_the_run", "? 'before'\nQUIT\n? 'after'\n", "before\n"},
    {"cancel_ends_the_run", "DO P\n? 'after'\nPROCEDURE P\n? 'in'\nCANCEL\n", "in\n"},
    {"exponent_in_a_literal", "? TRANSFORM(1E3), TRANSFORM(2e+2 + 1)\n", "1000 201\n"},
    {"m_arrow_is_m_dot", "x = 1\n? m->x\n", "         1\n"},
    {"do_a_quoted_name", "DO 'P'\nPROCEDURE P\n? 'p'\n", "p\n"},
    {"lparameters_with_a_class_of_a_library",
     "DO P WITH 1\nPROCEDURE P\nLPARAMETERS a AS Custom OF lib.prg\n? TRANSFORM(a)\n", "1\n"},
    {"dimension_of_a_property_of_a_property",
     "o = CREATEOBJECT('Custom')\n=ADDPROPERTY(o, 'oIn', CREATEOBJECT('Custom'))\nDIMENSION "
     "o.oIn.aDeep[2]\n? TRANSFORM(ALEN(o.oIn.aDeep))\n",
     "2\n"},
    {"macro_line_with_a_double_ampersand_in_a_string", "c = 'x'\n? '&c' + ' && b'\n", "x && b\n"},
    {"comment_continued_at_the_end", "? 1\n* a comment that ends in ;", "         1\n"},
};
INSTANTIATE_TEST_SUITE_P(Forms, ProgramTable, ::testing::ValuesIn(kForms), CaseName);

// WAIT and TEXT with their clauses.
const ProgramCase kOutput[] = {
    // WAIT shows its text, waits for a key and takes it (TO v holds it as text).
    {"wait_takes_a_key_from_the_buffer",
     "KEYBOARD 'y'\nWAIT 'Continue?' TO k\n? k, TRANSFORM(LASTKEY())\nKEYBOARD '{ENTER}'\nWAIT\n? "
     "TRANSFORM(LASTKEY())\n",
     "Continue?\ny 121\nPress any key to continue...\n13\n"},
    {"wait_timeout_and_window_forms",
     "t = SECONDS()\nWAIT WINDOW 'gone' TIMEOUT 0.5 TO k\n? '[' + k + ']', TRANSFORM(ROUND(SECONDS() - t, "
     "1))\nWAIT CLEAR\nWAIT WINDOW AT 1, 2 'at' NOWAIT NOCLEAR\n? 'on'\n",
     "gone\n[] 0.5\nat\non\n"},
    {"wait_with_nothing_to_end_it", "WAIT 'x'\n", "x\n", -1, 1},
    {"wait_text_too_long", "WAIT REPLICATE('x', 255)\n", "", 1903, 1},
    // ADDITIVE appends; PRETEXT 7 drops leading blanks, tabs and empty lines;
    // a PRETEXT text starts each line; NOSHOW shows nothing.
    {"text_additive_pretext_and_flags",
     "x = 'old'\nTEXT TO x ADDITIVE NOSHOW\n new\nENDTEXT\n? x\nTEXT TO y NOSHOW PRETEXT 7\n   a\n\t\tb\n\n "
     "c\nENDTEXT\n? y == 'a' + CHR(13) + CHR(10) + 'b' + CHR(13) + CHR(10) + 'c'\nTEXT TO z NOSHOW PRETEXT "
     "'> '\none\ntwo\nENDTEXT\n? z == '> one' + CHR(13) + CHR(10) + '> two'\nTEXT NOSHOW FLAGS "
     "1\nhidden\nENDTEXT\n",
     "old new\n.T.\n.T.\n"},
    {"text_to_an_array_sets_every_element",
     "DIMENSION a[2]\nTEXT TO a ADDITIVE NOSHOW\nq\nENDTEXT\n? a[1], a[2]\n", "q q\n"},
    {"wait_timeout_before_its_text", "WAIT TIMEOUT 0.1 'hi'\n? 'after'\n", "hi\nafter\n"},
};
INSTANTIATE_TEST_SUITE_P(Output, ProgramTable, ::testing::ValuesIn(kOutput), CaseName);

// Calls and declarations: DO forms, SET and RELEASE PROCEDURE, parameters,
// PUBLIC and PRIVATE, RELEASE.
const ProgramCase kRoutines[] = {
    {"do_a_missing_program_file", "? 1\nDO nowhere.prg\n", "         1\n", 1, 2},
    {"release_procedure",
     "=STRTOFILE('PROCEDURE Hello' + CHR(13) + CHR(10) + '? [hello]', 'lib.prg')\nSET PROCEDURE TO 'lib'\nDO "
     "Hello\n? JUSTFNAME(SET('PROCEDURE'))\nRELEASE PROCEDURE lib\n? '[' + SET('PROCEDURE') + ']'\nDO "
     "Hello\n",
     "hello\nLIB.PRG\n[]\n", 1, 7},
    {"do_in_a_file_without_that_routine",
     "=STRTOFILE('PROCEDURE Other' + CHR(13) + CHR(10) + '? 1', 'other.prg')\nDO Other IN other\nDO Missing "
     "IN other\n",
     "         1\n", 1, 3},
    {"do_with_a_missing_variable", "DO P WITH nope\nPROCEDURE P(a)\n", "", 12, 1},
    {"reference_to_a_missing_variable", "=F(@nope)\nFUNCTION F(a)\n", "", 12, 1},
    {"lparameters_twice", "DO P WITH 1, 2\nPROCEDURE P\nLPARAMETERS a, a\n", "", 1960, 1},
    {"public_over_a_private_of_the_routine", "DO P\nPROCEDURE P\nx = 1\nPUBLIC x\n", "", 1960, 4},
    {"public_declared_again_elsewhere", "PUBLIC g\ng = 5\nDO P\nPROCEDURE P\nPUBLIC g\n? TRANSFORM(g)\n",
     "5\n"},
    {"private_array_and_private_twice",
     "DO P\nPROCEDURE P\nPRIVATE a[3], b\nPRIVATE b\nb = 1\n? TRANSFORM(ALEN(a)), TRANSFORM(b)\n", "3 1\n"},
    {"release_a_local", "LOCAL l\nl = 1\nRELEASE l\n? TYPE('l')\n", "U\n"},
    // ? stands for one letter, * for any run, tried again after each failed match.
    {"wildcards_of_release_all_like",
     "abc = 1\nabd = 2\nxbc = 3\nab = 4\nRELEASE ALL LIKE a?c*\n? TYPE('abc'), TYPE('abd'), TYPE('xbc'), "
     "TYPE('ab')\nRELEASE ALL LIKE *b*\n? TYPE('abd'), TYPE('xbc'), TYPE('ab')\n",
     "U N N N\nU U U\n"},
    {"release_of_what_is_not_there",
     "abc = 1\nab = 2\nRELEASE ALL LIKE ab\n? TYPE('abc'), TYPE('ab')\nRELEASE nothing\n? 'harmless'\n",
     "N U\nharmless\n"},
};
INSTANTIATE_TEST_SUITE_P(Routines, ProgramTable, ::testing::ValuesIn(kRoutines), CaseName);

// The errors statements raise as they run: ERROR and THROW, loops, arrays,
// settings and system variables given the wrong kind of value.
const ProgramCase kRuntimeErrors[] = {
    {"error_of_a_logical", "ERROR .T.\n", "", 11, 1},
    // The outer CATCH sees error 2071 whose UserValue is the inner exception.
    {"bare_throw_in_a_catch_passes_the_exception_on",
     "TRY\nTRY\nx = nope\nCATCH\nTHROW\nENDTRY\nCATCH TO e\n? TRANSFORM(e.ErrorNo), "
     "TRANSFORM(e.UserValue.ErrorNo), e.UserValue.Message\nENDTRY\n",
     "2071 12 Variable 'NOPE' is not found.\n"},
    {"throw_with_on_error", "ON ERROR ? 'handled', TRANSFORM(ERROR())\nTHROW 'x'\n? 'after'\n",
     "handled 2071\nafter\n"},
    {"dimension_of_nothing", "DIMENSION a[0]\n", "", 1234, 1},
    {"dimension_too_large", "DIMENSION a[300, 300]\n", "", 1234, 1},
    {"for_of_a_text", "FOR i = 'a' TO 3\nENDFOR\n", "", 9, 1},
    {"for_counter_made_a_text", "FOR i = 1 TO 3\ni = 'x'\nENDFOR\n", "", 107, 1},
    {"for_counter_made_null", "FOR i = 1 TO 3\ni = .NULL.\nENDFOR\n", "", 9, 1},
    {"set_decimals_to_a_text", "SET DECIMALS TO 'x'\n", "", 9, 1},
    {"set_procedure_to_a_number", "SET PROCEDURE TO (5)\n", "", 9, 1},
    {"cliptext_takes_only_text", "_CLIPTEXT = 5\n", "", 9, 1},
    {"assigning_an_element_of_nothing", "nope[1] = 2\n", "", 12, 1},
    {"assigning_an_element_of_a_scalar", "x = 1\nx[1] = 2\n", "", 232, 2},
    {"reading_an_element_of_nothing", "? nope[1]\n", "", 12, 1},
    {"an_array_element_with_parentheses", "DIMENSION a(2)\na(2) = 'x'\n? a(2), a(1)\n", "x .F.\n"},
    {"row_past_the_last", "DIMENSION a[2,2]\n? a[3, 1]\n", "", 1234, 2},
    {"exception_stack_level",
     "TRY\nDO P\nCATCH TO e\n? TRANSFORM(e.StackLevel)\nENDTRY\nTRY\nx = nope\nCATCH TO e\n? "
     "TRANSFORM(e.StackLevel)\nENDTRY\nPROCEDURE P\nx = nope\n",
     "2\n1\n"},
};
INSTANTIATE_TEST_SUITE_P(RuntimeErrors, ProgramTable, ::testing::ValuesIn(kRuntimeErrors), CaseName);

// #IF, #IFDEF, #IFNDEF, #ELIF, #ELSE, #ENDIF and #DEFINE's faults.
const ProgramCase kDirectives[] = {
    {"ifdef_ifndef_elif",
     "#DEFINE A 1\n#IFDEF A\n? 'a'\n#ENDIF\n#IFNDEF A\n? 'not a'\n#ELSE\n? 'else'\n#ENDIF\n#IF 0\n? 0\n#ELIF "
     "2\n? 'elif'\n#ELSE\n? 'no'\n#ENDIF\n#IF .T.\n? 't'\n#ENDIF\n#DEFINE N 2\n#IF N\n? 'n'\n#ENDIF\n",
     "a\nelse\nelif\nt\nn\n"},
    {"endif_without_if", "? 1\n#ENDIF\n", "         1\n", 10, 2},
    {"else_without_if", "#ELSE\n", "", 10, 1},
    {"define_without_a_name", "#DEFINE\n", "", 10, 1},
    {"unknown_directive", "#FOO\n", "", 10, 1},
    {"directive_if_of_an_unknown_word", "#IF xyz\n? 'taken'\n#ELSE\n? 'not taken'\n#ENDIF\n", "not taken\n"},
    {"directives_spaced_and_in_a_branch_not_taken",
     "# DEFINE SPACED 'sp'\n? SPACED\n#IF .F.\n#DEFINE HIDDEN 1\n#UNDEF SPACED\n#ENDIF\n? TYPE('HIDDEN'), "
     "SPACED\n",
     "sp\nU sp\n"},
    // A #DEFINE name after `..` (a macro's period, then the member's) is replaced;
    // after a single period it is a member's name and is left.
    {"define_after_a_macros_two_periods", "#DEFINE PROP Name\ncObj = '_SCREEN'\n? &cObj..PROP\n", "Screen\n"},
};
INSTANTIATE_TEST_SUITE_P(Directives, ProgramTable, ::testing::ValuesIn(kDirectives), CaseName);

// #INCLUDE reads a file beside the program, its name bare or quoted; a
// missing one is error 1 naming it, at its line.
TEST(Directives, IncludeReadsAFileBesideTheProgram)
{
    const auto folder = ScratchFolder("include");
    WriteFile(folder / "inc.h", "#DEFINE FROM_INC 'included'\nx = 'inc'\n");
    WriteFile(folder / "once.h", "y = 'once'\n");
    WriteFile(folder / "main.prg",
              "#INCLUDE inc.h\n#INCLUDE 'once.h'\n? FROM_INC, x, y\n#INCLUDE nowhere.h\n");
    const ProgramRun run = RunProgramFile((folder / "main.prg").string());
    EXPECT_EQ(run.out, "included inc once\n");
    EXPECT_EQ(run.error, 1);
    EXPECT_EQ(run.line, 4);
    EXPECT_EQ(run.message, "File 'nowhere.h' does not exist.");
    // A file that includes itself stops at the eighth level, at the line of
    // the first #INCLUDE.
    WriteFile(folder / "self.h", "#INCLUDE self.h\n");
    WriteFile(folder / "self.prg", "? 1\n#INCLUDE self.h\n");
    const ProgramRun self = RunProgramFile((folder / "self.prg").string());
    EXPECT_EQ(self.out, "         1\n");
    EXPECT_EQ(self.error, 1);
    EXPECT_EQ(self.line, 2);
}

} // namespace
} // namespace hostlang::testing
