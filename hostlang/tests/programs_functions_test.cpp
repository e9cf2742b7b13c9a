// The interpreter's own functions as programs use them: what they tell of
// names, the call stack, settings, traps and objects, text merge, the array
// functions, and the errors their arguments raise.
#include "hostlang/tests/program_table.h"

namespace hostlang::testing
{
namespace
{

// TYPE(), VARTYPE(), EVALUATE(), PROGRAM(), LINENO(), MESSAGE() and the
// argument counts of the interpreter's functions.
const ProgramCase kIntrospection[] = {
    // PROGRAM(n): the routine at level n (0 and 1 the main program), "" past
    // the depth; PROGRAM(-1) the depth itself.
    {"program_levels",
     "DO A\nPROCEDURE A\nDO B\nPROCEDURE B\n? PROGRAM(), PROGRAM(0), PROGRAM(1), PROGRAM(2), PROGRAM(3), "
     "TRANSFORM(PROGRAM(-1)), '[' + PROGRAM(9) + ']'\n",
     "B MAIN MAIN A B 3 []\n"},
    // LINENO(1) counts from the routine's first line of code (the reference
    // leaves the base open: here the PROCEDURE line is line 0).
    {"lineno_in_a_routine",
     "? TRANSFORM(LINENO()), TRANSFORM(LINENO(1))\nDO P\nPROCEDURE P\nx = 1\n? TRANSFORM(LINENO()), "
     "TRANSFORM(LINENO(1))\n",
     "1 1\n5 2\n"},
    {"message_and_its_line", "TRY\nx = nope\nCATCH\nENDTRY\n? MESSAGE(), '|', MESSAGE(1)\n",
     "Variable 'NOPE' is not found. | x = nope\n"},
    // TYPE(c, 1): "A" for an array, "C" for a collection, "U" for anything
    // else; a .NULL. is "L"; an expression that raises is "U".
    {"type_forms",
     "DIMENSION a[2]\nc = CREATEOBJECT('Collection')\ns = 1\nn = .NULL.\n? TYPE('a', 1), TYPE('c', 1), "
     "TYPE('s', "
     "1), TYPE('u', 1), TYPE('n'), TYPE('Fails()'), TYPE('c.Count')\nFUNCTION Fails\nx = nope\n",
     "A C U U L U N\n"},
    {"vartype_of_system_objects_and_null",
     "? VARTYPE(_SCREEN), VARTYPE(_VFP), VARTYPE(_CLIPTEXT), VARTYPE(.NULL.), VARTYPE(.NULL., .T.), "
     "VARTYPE(5, .T.)\n? VARTYPE(This)\n",
     "O O C X L N\n", 12, 2},
    {"evaluate_expands_macros", "v = 'x'\nx = 5\n? EVALUATE('&v + 1'), EVAL('x * 2')\n",
     "         6         10\n"},
    // A built-in given @name takes the value.
    {"reference_to_a_builtin", "x = 'abc'\n? LEN(@x)\n", "         3\n"},
    {"too_few_arguments", "? TYPE()\n", "", 11, 1},
    {"too_many_arguments", "? PCOUNT(1)\n", "", 1230, 1},
    {"builtin_too_many_arguments", "? LEN('a', 'b')\n", "", 1230, 1},
    {"builtin_too_few_arguments", "? SUBSTR('a')\n", "", 11, 1},
    {"createobject_without_a_class", "o = CREATEOBJECT()\n", "", 11, 1},
    // A function named by its first four or more letters.
    {"abbreviated_interpreter_functions",
     "DIMENSION a[3]\n? TRANSFORM(ALEN(a)), VART(a), TRANSFORM(PCOU())\n", "3 L 0\n"},
    {"sys_without_a_known_number", "? SYS(1)\n", "", 11, 1},
    {"type_array_test_of_an_expression", "? TYPE('1+1', 1), TYPE('_SCREEN', 1)\n", "U U\n"},
    {"lineno_in_a_routine_on_line_two", "DO P\nPROCEDURE P\n? TRANSFORM(LINENO(1)), TRANSFORM(LINENO())\n",
     "1 3\n"},
    {"evaluate_takes_one_argument", "? EVALUATE('1', 2)\n", "", 1230, 1},
    // A built-in given more arguments than it takes raises 1230 (BITXOR takes up
    // to 26).
    {"builtins_refuse_an_argument_more",
     "TRY\n? ISNULL(1, 2)\nCATCH TO e\n?? TRANSFORM(e.ErrorNo) + ' '\nENDTRY\nTRY\n? ABS(1, 2)\nCATCH TO "
     "e\n?? TRANSFORM(e.ErrorNo) + ' '\nENDTRY\nTRY\n? STRTOFILE('a', 'f.txt', 1, 2)\nCATCH TO e\n?? "
     "TRANSFORM(e.ErrorNo) + ' '\nENDTRY\nTRY\n? "
     "BITXOR(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27)\nCATCH TO e\n?? "
     "TRANSFORM(e.ErrorNo)\nENDTRY\n? "
     "TRANSFORM(BITXOR(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26))\n",
     "1230 1230 1230 1230\n27\n"},
};
INSTANTIATE_TEST_SUITE_P(Introspection, ProgramTable, ::testing::ValuesIn(kIntrospection), CaseName);

// SET(), ON() and the SET commands they read back.
const ProgramCase kSettings[] = {
    {"set_options_read_back",
     "SET FIXED ON\nSET SPACE OFF\n? SET('FIXED'), SET('SPACE'), SET('POINT'), SET('TALK'), "
     "SET('COMPATIBLE'), "
     "SET('EXAC')\nSET TALK OFF\n? SET('TALK'), SET('SAFETY'), SET('NOTIFY'), SET('ESCAPE')\n",
     "ONOFF.ONOFFOFF\nOFFONONON\n"},
    // FIXED shows every number with SET DECIMALS places; SPACE OFF drops
    // the blank between values; POINT sets the decimal point.
    {"fixed_space_and_point",
     "SET FIXED ON\nSET SPACE OFF\n? 1, 2\nSET SPACE ON\nSET POINT TO ','\n? 2.5, SET('POINT')\nSET POINT "
     "TO\n? "
     "2.5\nSET FIXED OFF\n? 2.5\n",
     "         1.00         2.00\n         2,50 ,\n         2.50\n         2.5\n"},
    {"set_decimals_to_alone_is_two", "SET DECIMALS TO 5\nSET DECIMALS TO\n? 2/3, SET('DECIMALS')\n",
     "         0.67          2\n"},
    {"set_unknown_option", "? SET('NOSUCH')\n", "", 11, 1},
    {"set_compatible_on_is_not_modelled", "SET COMPATIBLE OFF\nSET COMPATIBLE ON\n", "", 36, 2},
    {"set_on_off_option_with_to", "SET EXACT TO ON\n", "", 10, 1},
    {"set_to_option_with_on", "SET DECIMALS ON\n", "", 10, 1},
    {"set_unknown_command_option", "SET NOSUCH ON\n", "", 36, 1},
    {"set_without_a_value", "SET EXACT\n", "", 10, 1},
    // ON(): the command set for ERROR or for a key; "" for a key with none.
    {"on_reads_the_commands",
     "ON ERROR ? 'handled'\n? ON('ERROR')\nON KEY LABEL F5 ? 'five'\n? ON('KEY', 'F5'), '[' + ON('KEY', "
     "'F6') + "
     "']'\n? ON('ESCAPE')\n",
     "? 'handled'\n? 'five' []\nhandled\n"},
};
INSTANTIATE_TEST_SUITE_P(Settings, ProgramTable, ::testing::ValuesIn(kSettings), CaseName);

// TEXTMERGE(): one pass or until no delimiter is left, with delimiters of
// the call's own.
const ProgramCase kTextMerge[] = {
    {"textmerge_function",
     "? TEXTMERGE('a <<1+1>> b'), TEXTMERGE('a <<b')\nx = '<<y>>'\ny = 'z'\n? TEXTMERGE('<<x>>'), "
     "TEXTMERGE('<<x>>', .T.), TEXTMERGE('[1+2]', .F., '[', ']'), TEXTMERGE('{1+1>>', .F., '{')\n",
     "a 2 b a <<b\n<<y>> z 3 2\n"},
    {"textmerge_delimiter_too_long", "? TEXTMERGE('x', .F., '<<<')\n", "", 11, 1},
    {"textmerge_empty_delimiter", "? TEXTMERGE('x', .F., '<<', '')\n", "", 11, 1},
    {"textmerge_shows_any_type", "? TEXTMERGE('<<.T.>> <<2.50>> <<.NULL.>>')\n", ".T. 2.50 .NULL.\n"},
};
INSTANTIATE_TEST_SUITE_P(TextMerge, ProgramTable, ::testing::ValuesIn(kTextMerge), CaseName);

// PEMSTATUS() and AMEMBERS() over classes and their members.
const ProgramCase kMembers[] = {
    // 0 changed (nothing here is), 1 read-only, 2 protected, 3 the kind, 4
    // user-defined, 5 visible here, 6 inherited.
    {"pemstatus_attributes",
     "o = CREATEOBJECT('Child')\n? PEMSTATUS(o, 'nCount', 0), PEMSTATUS(o, 'nCount', 1), PEMSTATUS(o, "
     "'cSecret', 2), PEMSTATUS(o, 'nCount', 2)\n? PEMSTATUS(o, 'nCount', 3), PEMSTATUS(o, 'Show', 3), "
     "PEMSTATUS(o, 'Init', 3), '[' + PEMSTATUS(o, 'nope', 3) + ']'\n? PEMSTATUS(o, 'nCount', 4), "
     "PEMSTATUS(o, "
     "'Name', 4), PEMSTATUS(o, 'cSecret', 5), PEMSTATUS(o, 'nope', 4)\n? PEMSTATUS(o, 'nCount', 6), "
     "PEMSTATUS(o, 'nOwn', 6), PEMSTATUS(o, 'Name', 6), PEMSTATUS(o, 'Show', 6), PEMSTATUS(o, 'Own', 6), "
     "PEMSTATUS(o, 'nope', 6)\n? PEMSTATUS('Timer', 'Interval', 5), PEMSTATUS(CREATEOBJECT('Custom'), "
     "'Name', "
     "6)\n? PEMSTATUS(o, 'x', 7)\nDEFINE CLASS Thing AS Custom\nnCount = 0\nPROTECTED cSecret\ncSecret = "
     "1\nPROCEDURE Show\nENDDEFINE\nDEFINE CLASS Child AS Thing\nnOwn = 1\nPROCEDURE Own\nENDDEFINE\n",
     ".F. .F. .T. .F.\nProperty Method Event []\n.T. .F. .F. .F.\n.T. .F. .T. .T. .F. .F.\n.T. .T.\n", 11, 7},
    // A class name: its members as an instance has them. Type 2 lists
    // member objects (none here), type 3 adds two empty columns; "N" keeps
    // the native members.
    {"amembers_types_and_class_names",
     "n = AMEMBERS(a, 'Timer', 1)\n? TRANSFORM(n), a[1,1], a[1,2]\n? TRANSFORM(AMEMBERS(b, "
     "CREATEOBJECT('Custom'), 2))\nn = AMEMBERS(c, 'Custom', 3)\n? TRANSFORM(n), TRANSFORM(ALEN(c, 2)), "
     "c[1,1], "
     "c[1,2], '[' + c[1,3] + c[1,4] + ']'\n? TRANSFORM(AMEMBERS(d, CREATEOBJECT('Custom'), 1, 'N'))\n? "
     "AMEMBERS(e, 'Nowhere')\n",
     "12 ADDPROPERTY Method\n0\n8 4 ADDPROPERTY Method []\n8\n", 1733, 7},
    {"amembers_of_a_number", "? AMEMBERS(e, 5)\n", "", 11, 1},
    // "P" keeps protected members: inside the object's methods only.
    {"amembers_protected_flag",
     "o = CREATEOBJECT('P')\no.Show()\n? TRANSFORM(AMEMBERS(m, o, 0, 'P'))\nDEFINE CLASS P AS "
     "Custom\nPROTECTED "
     "a\na = 1\nb = 2\nPROCEDURE Show\n? TRANSFORM(AMEMBERS(m, This, 0, 'P')), m[1]\nENDDEFINE\n",
     "1 A\n0\n"},
    // An event the class defines is listed once; "N" leaves out what the class adds.
    {"amembers_of_a_class_with_its_own_init",
     "o = CREATEOBJECT('K')\nn = AMEMBERS(a, o, 1)\nk = 0\nFOR i = 1 TO n\nIF a[i,1] == 'INIT'\nk = k + "
     "1\n?? a[i,2] + ' '\nENDIF\nENDFOR\n? TRANSFORM(k), TRANSFORM(AMEMBERS(b, o, 0, 'N')), "
     "TRANSFORM(ASCAN(b, 'NUSER'))\nDEFINE CLASS K AS Custom\nnUser = 1\nPROCEDURE Init\nENDDEFINE\n",
     "Event \n1 6 0\n"},
};
INSTANTIATE_TEST_SUITE_P(Members, ProgramTable, ::testing::ValuesIn(kMembers), CaseName);

// The array functions' rarer arguments: columns, ranges, flags, and what is
// no array.
const ProgramCase kArrayFunctions[] = {
    {"alen_of_what_is_no_array",
     "x = 1\no = CREATEOBJECT('Custom')\nTRY\n? ALEN(nope)\nCATCH TO e\n?? TRANSFORM(e.ErrorNo) + ' "
     "'\nENDTRY\nTRY\n? ALEN(x)\nCATCH TO e\n?? TRANSFORM(e.ErrorNo) + ' '\nENDTRY\nTRY\n? "
     "ALEN(o.nope)\nCATCH TO e\n?? TRANSFORM(e.ErrorNo) + ' '\nENDTRY\nTRY\n? ALEN(o.Name)\nCATCH TO e\n?? "
     "TRANSFORM(e.ErrorNo) + ' '\nENDTRY\nTRY\n? ALEN(5)\nCATCH TO e\n?? TRANSFORM(e.ErrorNo)\nENDTRY\n",
     "12 232 1734 232 11\n"},
    {"alen_of_a_third_dimension", "DIMENSION a[2,3]\n? ALEN(a, 3)\n", "", 11, 2},
    // Flag 1 ignores case; 4 takes EXACT from flag 2 (ON with 2, OFF without).
    {"ascan_case_ranges_and_exact_flags",
     "DIMENSION a[3]\na[1]='b'\na[2]='A'\na[3]='c'\n? ASCAN(a, 'a', -1, -1, -1, 1), ASCAN(a, 'a'), ASCAN(a, "
     "'c', 2, 2), ASCAN(a, 'b', 2, 2)\nDIMENSION b[2]\nb[1]='AB'\nb[2]='ABC'\n? ASCAN(b, 'A', 1, 2, 0, 0), "
     "ASCAN(b, 'A', 1, 2, 0, 6), ASCAN(b, 'ABC', 1, 2, 0, 4)\n",
     "         2          0          3          0\n         1          0          2\n"},
    {"ascan_start_past_the_end", "DIMENSION a[3]\n? ASCAN(a, 1, 4)\n", "", 11, 2},
    {"ascan_start_zero", "DIMENSION a[3]\n? ASCAN(a, 1, 0)\n", "", 11, 2},
    // The third argument 2 inserts or deletes a column; the last one is lost,
    // or comes in empty.
    {"ains_and_adel_columns",
     "DIMENSION a[2,3]\nFOR i = 1 TO 6\na[i] = i\nENDFOR\n=AINS(a, 2, 2)\n? TRANSFORM(a[1,1]) + "
     "TRANSFORM(a[1,2]) + TRANSFORM(a[1,3]) + TRANSFORM(a[2,1]) + TRANSFORM(a[2,2]) + "
     "TRANSFORM(a[2,3])\n=ADEL(a, 1, 2)\n? TRANSFORM(a[1,1]) + TRANSFORM(a[1,2]) + TRANSFORM(a[1,3]) + "
     "TRANSFORM(a[2,1]) + TRANSFORM(a[2,2]) + TRANSFORM(a[2,3])\n",
     "1.F.24.F.5\n.F.2.F..F.5.F.\n"},
    {"ains_and_adel_rows",
     "DIMENSION a[3,2]\nFOR i = 1 TO 6\na[i] = i\nENDFOR\n=AINS(a, 2)\n? TRANSFORM(a[1,1]) + "
     "TRANSFORM(a[2,1]) + TRANSFORM(a[3,1]) + TRANSFORM(a[3,2])\n=ADEL(a, 1)\n? TRANSFORM(a[1,1]) + "
     "TRANSFORM(a[2,1]) + TRANSFORM(a[3,1])\n",
     "1.F.34\n.F.3.F.\n"},
    {"ains_past_the_last_row", "DIMENSION a[2]\n=AINS(a, 3)\n", "", 1234, 2},
    {"ains_a_column_of_a_one_dimensional_array", "DIMENSION a[2]\n=AINS(a, 1, 2)\n", "", 1234, 2},
    {"adel_row_zero", "DIMENSION a[2]\n=ADEL(a, 0)\n", "", 1234, 2},
    {"adel_a_column_of_a_one_dimensional_array", "DIMENSION a[2]\n=ADEL(a, 1, 2)\n", "", 1234, 2},
    {"ains_of_no_array", "? AINS(a, 1)\n", "", 12, 1},
    // The start element's column is the key; a count sorts that many rows from
    // its row; a positive order is descending.
    {"asort_rows_by_a_column",
     "DIMENSION a[3,2]\na[1,1]=3\na[1,2]='c'\na[2,1]=1\na[2,2]='a'\na[3,1]=2\na[3,2]='b'\n=ASORT(a)\n? "
     "a[1,2], a[2,2], a[3,2]\n=ASORT(a, 2, -1, 1)\n? a[1,2], a[3,2]\n=ASORT(a, 3, 2)\n? TRANSFORM(a[1,1]) + "
     "TRANSFORM(a[2,1]) + TRANSFORM(a[3,1])\n",
     "a b c\nc a\n312\n"},
    {"asort_without_case_and_of_logicals",
     "DIMENSION a[4]\na[1]='b'\na[2]='B'\na[3]='a'\na[4]='A'\n=ASORT(a, 0, 0, 0, 1)\n? a[1], a[2], a[3], "
     "a[4]\nDIMENSION l[2]\nl[1]=.T.\nl[2]=.F.\n=ASORT(l)\n? l[1], l[2]\n",
     "a A b B\n.F. .T.\n"},
    {"asort_start_past_the_end", "DIMENSION a[2]\n=ASORT(a, 5)\n", "", 11, 2},
    // Flags: 1 trims, 2 keeps a last empty line, 4 drops empty ones, 8 ignores the
    // parse strings' case, 16 keeps them; .T. is the old form of 1.
    {"alines_flags_and_parse_strings",
     "n = ALINES(a, ' x ;y;;z', 1 + 2 + 4, ';')\n? TRANSFORM(n), '[' + a[1] + ']', a[2], a[3]\nn = ALINES(b, "
     "'aXbxc', 8 + 16, 'x')\n? TRANSFORM(n), b[1], b[2], b[3]\nn = ALINES(c, .NULL.)\n? TRANSFORM(n), '[' + "
     "c[1] + ']'\n? ALINES(d, 'a' + CHR(13)), ALINES(e, 'a' + CHR(13), 2), ALINES(f, '', 4), ALINES(g, 'p' + "
     "CHR(10) + 'q', .T.)\n",
     "3 [x] y z\n3 aX bx c\n1 []\n         1          2          1          2\n"},
    {"alines_into_a_property", "o = CREATEOBJECT('Custom')\n? ALINES(o.aL, 'a' + CHR(10) + 'b'), o.aL[2]\n",
     "         2 b\n"},
    {"alines_without_text", "? ALINES(a)\n", "", 11, 1},
    {"alines_of_a_number", "? ALINES(a, 5)\n", "", 11, 1},
    {"acopy_argument_ranges",
     "DIMENSION s[3]\nTRY\n? ACOPY(s, d, 0)\nCATCH TO e\n?? TRANSFORM(e.ErrorNo) + ' '\nENDTRY\nTRY\n? "
     "ACOPY(s, d, 1, -1, 0)\nCATCH TO e\n?? TRANSFORM(e.ErrorNo)\nENDTRY\n",
     "11 11\n"},
    // A destination that is no array yet takes the source's shape, even for a
    // part of it; an array keeps its own.
    {"acopy_into_a_scalar_or_a_new_property",
     "DIMENSION s[2,2]\ns = 4\n? ACOPY(s, d, 2), ALEN(d, 1), ALEN(d, 2)\nx = 'scalar'\n? ACOPY(s, x), "
     "ALEN(x), x[2]\no = CREATEOBJECT('Custom')\n? ACOPY(s, o.aNew), ALEN(o.aNew, 2)\n=ADDPROPERTY(o, "
     "'aDst[5]', 'x')\n? ACOPY(s, o.aDst), ALEN(o.aDst), o.aDst[5]\n",
     "         3          2          2\n         4          4          4\n         4          2\n         4  "
     "        5 x\n"},
    {"acopy_of_no_array", "x = 1\n? ACOPY(x, d)\n", "", 232, 2},
    // Values of different types sort by type, character before logical before
    // numeric (the reference is silent).
    {"asort_of_mixed_types",
     "DIMENSION a[4]\na[1] = 'b'\na[2] = 2\na[3] = .T.\na[4] = 'a'\n=ASORT(a)\n? a[1], a[2], a[3], a[4]\n",
     "a b .T.          2\n"},
    // An empty parse string ends nothing; ALINES takes at most 23 parse strings.
    {"alines_empty_parse_string_and_too_many",
     "? ALINES(a, 'a,b', 0, '', ',')\n? ALINES(a, 'x', 0, "
     "'1','2','3','4','5','6','7','8','9','10','11','12','13','14','15','16','17','18','19','20','21','22','"
     "23','24')\n",
     "         2\n", 1230, 2},
    {"acopy_a_count_from_a_start",
     "DIMENSION s[3]\ns[1] = 1\ns[2] = 2\ns[3] = 3\nDIMENSION d[3]\nd = 0\n? TRANSFORM(ACOPY(s, d, 2, 1)), "
     "TRANSFORM(d[1]), TRANSFORM(d[2])\n",
     "1 2 0\n"},
    {"ains_the_first_column",
     "DIMENSION a[2,2]\nFOR i = 1 TO 4\na[i] = i\nENDFOR\n=AINS(a, 1, 2)\n? a[1,1], TRANSFORM(a[1,2]), "
     "TRANSFORM(a[2,2])\n",
     ".F. 1 3\n"},
};
INSTANTIATE_TEST_SUITE_P(ArrayFunctions, ProgramTable, ::testing::ValuesIn(kArrayFunctions), CaseName);

} // namespace
} // namespace hostlang::testing
