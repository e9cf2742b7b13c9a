// Dates, datetimes, Varbinary values, CAST and EXTERNAL ARRAY as the
// language reference describes them: literals, arithmetic, comparison, the
// date functions, and how they show under SET DATE, MARK, CENTURY, HOURS,
// SECONDS and STRICTDATE.
#include <gtest/gtest.h>

#include "program_table.h"

namespace hostlang::testing
{
namespace
{

class DateTable : public ::testing::TestWithParam<ProgramCase>
{
};

// Each row becomes a test of its own. The expected texts assume that a program starts from default
// settings (American order, two-digit years, 12 hours with seconds, STRICTDATE 1), so a SET made
// in one row must not reach another.
TEST_P(DateTable, RunsAsOnTheHost)
{
    ExpectProgram(GetParam());
}

const ProgramCase kLiterals[] = {
    {"strict_date_literal", "? {^2016-01-02}, VARTYPE({^2016-01-02}), TYPE('{^2016-01-02}'), {^2016/1/2}\n",
     "01/02/16 D D 01/02/16\n"},
    {"strict_datetime_literals",
     "? {^2016-01-02 10:20:30}\n? {^2016-01-02,14:05}, VARTYPE({^2016-01-02,14:05})\n? {^2016.01.02 14:}, "
     "{^2016-01-02,3p}, {^2016-01-02 11:30 am}\n",
     "01/02/16 10:20:30 AM\n01/02/16 02:05:00 PM T\n01/02/16 02:00:00 PM 01/02/16 03:00:00 PM 01/02/16 "
     "11:30:00 "
     "AM\n"},
    {"empty_literals",
     "? EMPTY({}), EMPTY({ / / }), EMPTY({//}), VARTYPE({}), VARTYPE({:}), VARTYPE({ / / : : }), "
     "EMPTY({^2016-01-02})\n? '[' + TRANSFORM({}) + ']'\n",
     ".T. .T. .T. D T T .F.\n[  /  /  ]\n"},
    {"date_literal_in_evaluate", "? EVALUATE('{^2016-01-02} + 1'), TYPE('{^2016-01-02 10:00}')\n",
     "01/03/16 T\n"},
    {"strict_literal_needs_four_digits", "? 1\nx = {^16-01-02}\n", "         1\n", 10, 2},
    {"hour_needs_a_colon_or_a_comma", "x = {^2016-01-02 10}\n", "", 10, 1},
    {"unclosed_date_literal", "x = {^2016-01-02\n", "", 10, 1},
    // SET STRICTDATE: 1 (the default in the development environment) refuses
    // what SET DATE would have to read, and dates that do not exist.
    {"strictdate_refuses_ambiguous_literal", "? TRANSFORM(SET('STRICTDATE'))\nx = {01/02/16}\n", "1\n", 2032,
     2},
    {"strictdate_refuses_impossible_date", "x = {^2016-02-29}\ny = {^2015-02-29}\n", "", 2034, 2},
    {"strictdate_zero_reads_by_set_date",
     "SET STRICTDATE TO 0\nSET CENTURY ON\n? {01/02/16}, {1/2/2016}, EMPTY({02/30/2016}), "
     "EMPTY({^2015-02-29}), "
     "{01/02/16 10:20}\nSET DATE BRITISH\n? {01/02/2016}\n",
     "01/02/1916 01/02/2016 .T. .T. 01/02/1916 10:20:00 AM\n01/02/2016\n"},
    {"strictdate_two_refuses_ctod",
     "? CTOD('01/02/2016')\nSET STRICTDATE TO 2\n? TRANSFORM(SET('STRICTDATE'))\n? CTOT('01/02/2016')\n",
     "01/02/16\n2\n", 2033, 4},
    {"strictdate_out_of_range", "SET STRICTDATE TO 3\n", "", 11, 1},
};
// Rows run only through this instantiation, so a new table needs one too, with a prefix not yet
// used for DateTable. Names produced by CaseName must be unique within a table, as googletest
// requires.
INSTANTIATE_TEST_SUITE_P(Literals, DateTable, ::testing::ValuesIn(kLiterals), CaseName);

// Dates count in days and datetimes in seconds: 23:59:30 plus 45 passes midnight to 12:00:15 AM,
// and less that day's midnight it gives 23*3600 + 59*60 + 30 = 86370. The difference of 29 comes
// from February in a leap year. An empty date absorbs arithmetic: adding to it leaves it empty,
// and subtracting it gives 0. A date beside a datetime is a type mismatch, error 107, even for a
// plain "=". Numbers go through TRANSFORM because "?" pads them to ten columns.
const ProgramCase kArithmetic[] = {
    {"date_arithmetic",
     "d = {^2016-01-30}\n? d + 3, d - 30, 3 + d, TRANSFORM({^2016-03-01} - {^2016-02-01}), VARTYPE(d - d), "
     "VARTYPE(d + 1)\n",
     "02/02/16 12/31/15 02/02/16 29 N D\n"},
    {"datetime_arithmetic",
     "t = {^2016-01-02 23:59:30}\n? t + 45, TRANSFORM(t - {^2016-01-02 00:00:00}), t - 30, VARTYPE(t + 1)\n",
     "01/03/16 12:00:15 AM 86370 01/02/16 11:59:00 PM T\n"},
    {"date_comparison",
     "? {^2016-01-02} < {^2016-01-03}, {^2016-01-02} = DATE(2016, 1, 2), MAX({^2016-01-02}, {^2015-05-05}), "
     "BETWEEN({^2016-01-02}, {^2016-01-01}, {^2016-12-31}), INLIST({^2016-01-02}, {^2016-01-02})\n",
     ".T. .T. 01/02/16 .T. .T.\n"},
    // A fraction added to a date stays hidden: shown, not equal.
    {"hidden_fraction_of_a_day",
     "d = DATE(2016, 1, 2) + 0.25\n? d, d = DATE(2016, 1, 2), d > DATE(2016, 1, 2)\n", "01/02/16 .F. .T.\n"},
    {"empty_date_arithmetic", "? EMPTY({} + 1), TRANSFORM({^2016-01-02} - {}), EMPTY({:} + 60)\n",
     ".T. 0 .T.\n"},
    {"date_plus_date", "x = {^2016-01-02} + {^2016-01-03}\n", "", 107, 1},
    {"date_beside_datetime", "? 1\nx = {^2016-01-02} = {^2016-01-02 00:00}\n", "         1\n", 107, 2},
    {"date_plus_text", "x = {^2016-01-02} + 'a'\n", "", 107, 1},
    {"dates_sort",
     "DIMENSION a[3]\na[1] = {^2016-03-01}\na[2] = {^2015-01-01}\na[3] = {^2016-01-01}\n=ASORT(a)\n? "
     "a[1], a[2], a[3]\n",
     "01/01/15 01/01/16 03/01/16\n"},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, DateTable, ::testing::ValuesIn(kArithmetic), CaseName);

// GOMONTH clamps to the last day of a shorter month (January 31, 2016 plus 1 gives February 29),
// drops the time of a datetime, and gives an empty date when the result falls before 1753. DOW
// counts from Sunday unless told otherwise, and a second argument of 0 means the FDOW setting:
// Sunday is 1, but 7 once weeks start on Monday. With CENTURY 19 ROLLOVER 50, year 16 is below 50
// and becomes 2016, while 60 stays in 1960. SET CENTURY TO 20 alone clears the rollover; were 50
// kept, 16 would read as 2116.
const ProgramCase kFunctions[] = {
    {"date_and_datetime_of_parts",
     "? DATE(2016, 1, 2), EMPTY(DATE(2016, 2, 30)), DATETIME(2016, 1, 2, 13, 4, 5), DATETIME(2016, 1, 2)\n",
     "01/02/16 .T. 01/02/16 01:04:05 PM 01/02/16 12:00:00 AM\n"},
    {"today_and_now",
     "SET HOURS TO 24\n? VARTYPE(DATE()), VARTYPE(DATETIME()), DATE() = TTOD(DATETIME()), YEAR(DATE()) >= "
     "2024, "
     "TTOC(DATETIME(), 2) == TIME()\n",
     "D T .T. .T. .T.\n"},
    {"dtoc_and_dtos",
     "d = {^2016-01-02}\n? DTOC(d), DTOC(d, 1), DTOS(d), DTOC({^2016-01-02 10:00}), '[' + DTOS({}) + ']', "
     "ISNULL(DTOC(.NULL.))\n",
     "01/02/16 20160102 20160102 01/02/16 [        ] .T.\n"},
    {"ttoc_forms",
     "t = {^2016-01-02 13:04:05}\n? TTOC(t)\n? TTOC(t, 1), TTOC(t, 2), TTOC(t, 3)\n? TTOC({^2016-01-02})\n",
     "01/02/16 01:04:05 PM\n20160102130405 01:04:05 PM 2016-01-02T13:04:05\n01/02/16 12:00:00 AM\n"},
    {"ttod_and_dtot",
     "t = {^2016-01-02 13:04:05}\n? TTOD(t), DTOT({^2016-01-02}), VARTYPE(TTOD(t)), "
     "VARTYPE(DTOT({^2016-01-02}))\n",
     "01/02/16 01/02/16 12:00:00 AM D T\n"},
    {"parts_of_dates",
     "t = {^2016-01-02 13:04:05}\nd = {^2016-11-30}\n? TRANSFORM(YEAR(t)), TRANSFORM(MONTH(d)), "
     "TRANSFORM(DAY(d)), "
     "TRANSFORM(HOUR(t)), TRANSFORM(MINUTE(t)), TRANSFORM(SEC(t)), TRANSFORM(MINU(t)), TRANSFORM(YEAR({}))\n",
     "2016 11 30 13 4 5 4 0\n"},
    {"hour_of_a_date", "? HOUR({^2016-01-02})\n", "", 11, 1},
    {"day_of_week",
     "? TRANSFORM(DOW({^1982-04-11})), TRANSFORM(DOW({^1982-04-11}, 2)), TRANSFORM(DOW({^2016-01-02}))\nSET "
     "FDOW "
     "TO 2\n? TRANSFORM(DOW({^1982-04-11}, 0)), TRANSFORM(SET('FDOW'))\n",
     "1 7 7\n7 2\n"},
    {"gomonth",
     "? GOMONTH({^1998-12-31}, 2), GOMONTH({^1998-12-31}, -2), GOMONTH({^2016-01-31}, 1), "
     "GOMONTH({^2016-01-02 "
     "10:00}, 12), EMPTY(GOMONTH({^1753-02-01}, -2))\n",
     "02/28/99 10/31/98 02/29/16 01/02/17 .T.\n"},
    {"ctod_and_ctot",
     "? CTOD('1/2/2016'), CTOD('01-02-16'), EMPTY(CTOD('13/45/2016')), EMPTY(CTOD('')), VARTYPE(CTOD(''))\n? "
     "CTOT('7/4/1976 12'), CTOT('2016-01-02T10:20:30'), CTOT('1.2.2016 3:04 pm')\n",
     "01/02/16 01/02/16 .T. .T. D\n07/04/76 12:00:00 PM 01/02/16 10:20:30 AM 01/02/16 03:04:00 PM\n"},
    {"century_and_rollover",
     "SET CENTURY ON\n? CTOD('1/2/16'), TRANSFORM(SET('CENTURY', 1)), TRANSFORM(SET('CENTURY', 2))\nSET "
     "CENTURY "
     "TO 19 ROLLOVER 50\n? CTOD('1/2/16'), CTOD('1/2/60'), TRANSFORM(SET('CENTURY', 2)), SET('CENTURY')\nSET "
     "CENTURY TO 20\n? CTOD('1/2/16')\n",
     "01/02/1916 19 0\n01/02/2016 01/02/1960 50 ON\n01/02/2016\n"},
    // SET() names CENTURY as SET does, by four letters or more.
    {"century_abbreviated",
     "SET CENTURY TO 19 ROLLOVER 50\n? TRANSFORM(SET('CENT', 1)), TRANSFORM(SET('CENTU', 2)), "
     "SET('CENTUR')\n",
     "19 50 OFF\n"},
};
// The clock row compares calls with each other, since no fixed text could match. It needs SET
// HOURS TO 24 because TTOC form 2 follows that setting, while forms 1 and 3 are always in 24
// hours.
INSTANTIATE_TEST_SUITE_P(Functions, DateTable, ::testing::ValuesIn(kFunctions), CaseName);

// Settings accumulate down a program, so the order of statements matters. SET DATE brings its own
// mark and drops one set by SET MARK: after "-" is chosen, SET DATE AMERICAN returns to "/", while
// CENTURY ON stays. An empty date keeps its marks around blanks, four of them for the year under
// CENTURY ON. On a 12-hour clock midnight and noon both show as 12:00, told apart by AM and PM.
const ProgramCase kDisplay[] = {
    {"set_date_formats",
     "d = {^2016-01-02}\nSET DATE BRITISH\n? d\nSET DATE TO GERMAN\n? d\nSET DATE ANSI\n? d\nSET DATE "
     "ITALIAN\n? "
     "d\nSET DATE JAPAN\n? d\nSET DATE USA\n? d\nSET DATE DMY\n? d\nSET DATE YMD\n? d\nSET CENTURY ON\n? "
     "d\nSET "
     "MARK TO '-'\n? d, SET('MARK')\nSET DATE AMERICAN\n? d, SET('DATE'), SET('MARK')\n",
     "02/01/16\n02.01.16\n16.01.02\n02-01-16\n16/01/02\n01-02-16\n02/01/16\n16/01/02\n2016/01/02\n2016-01-02 "
     "-\n01/02/2016 AMERICAN /\n"},
    {"empty_dates_shown",
     "? '[' + DTOC({}) + ']'\nSET CENTURY ON\n? '[' + DTOC({}) + ']'\nSET DATE GERMAN\n? '[' + TRANSFORM({}) "
     "+ "
     "']'\n",
     "[  /  /  ]\n[  /  /    ]\n[  .  .    ]\n"},
    {"hours_and_seconds",
     "t = {^2016-01-02 13:04:05}\nSET HOURS TO 24\n? t\nSET SECONDS OFF\n? t\nSET HOURS TO 12\n? t, "
     "TRANSFORM(SET('HOURS')), SET('SECONDS')\n? {^2016-01-02 00:00:00}, {^2016-01-02 12:00:00}\n",
     "01/02/16 13:04:05\n01/02/16 13:04\n01/02/16 01:04 PM 12 OFF\n01/02/16 12:00 AM 01/02/16 12:00 PM\n"},
    {"dates_in_text",
     "d = {^2016-01-02}\n? TRANSFORM(d), TRANSFORM(d, '@E'), TRANSFORM(d, '@D'), PADL(d, 10), TEXTMERGE('on "
     "<<d>>')\n",
     "01/02/16 02/01/16 01/02/16   01/02/16 on 01/02/16\n"},
    {"date_format_not_modelled", "SET DATE LONG\n", "", 36, 1},
    {"hours_out_of_range", "SET HOURS TO 13\n", "", 11, 1},
};
INSTANTIATE_TEST_SUITE_P(Display, DateTable, ::testing::ValuesIn(kDisplay), CaseName);

// Varbinary: 0h literals.
const ProgramCase kBinary[] = {
    {"binary_literal",
     "x = 0h41FF\n? VARTYPE(x), TYPE('x'), TRANSFORM(LEN(x)), x, 0h6ABCDEF, TRANSFORM(LEN(0h)), EMPTY(0h)\n",
     "Q Q 2 0h41FF 0h06ABCDEF 0 .T.\n"},
    {"binary_joins_as_the_first_operand",
     "? VARTYPE(0h41 + 0h42), 0h41 + 0h42, VARTYPE('A' + 0h42), 'A' + 0h42, 0h41 + 'B'\n",
     "Q 0h4142 C AB 0h4142\n"},
    {"binary_compares_bytes", "? 0h41 = 'A', 0h41 == 0h41, 0h41 < 0h42, 0h4142 = 0h41\n",
     ".T. .T. .T. .F.\n"},
    {"binary_not_hex", "x = 0h4G\n", "", 10, 1},
};
// An odd count of hex digits is filled with a leading zero, so 0h6ABCDEF is 0h06ABCDEF. The left
// operand decides the type of a join: 'A' + 0h42 is the text AB, 0h41 + 'B' is binary 0h4142.
// Equality needs the same length; a matching prefix is not enough.
INSTANTIATE_TEST_SUITE_P(Binary, DateTable, ::testing::ValuesIn(kBinary), CaseName);

const ProgramCase kCast[] = {
    {"cast_to_numbers",
     "? TRANSFORM(CAST(12.345 AS N(6,2))), TRANSFORM(CAST('42' AS I)), TRANSFORM(CAST(.T. AS Integer)), "
     "TRANSFORM(CAST(2.5 AS I)), TRANSFORM(CAST(1.23456 AS Y)), TRANSFORM(CAST(1 AS B)), TRANSFORM(CAST(2 AS "
     "Double(8,3)))\n",
     "12.35 42 1 3 1.2346 1.00 2.000\n"},
    {"cast_to_text",
     "? '[' + CAST(5 AS C(3)) + ']', '[' + CAST('abcdef' AS C(3)) + ']', '[' + CAST('ab' AS V(5)) + ']', "
     "CAST(12345 AS C(3)), CAST({^2016-01-02} AS C(8)), CAST(.T. AS C(1)), VARTYPE(CAST(5 AS M))\n",
     "[5  ] [abc] [ab] *** 01/02/16 T C\n"},
    {"cast_to_dates_and_logical",
     "? CAST('01/02/2016' AS D), CAST({^2016-01-02} AS T), CAST({^2016-01-02 10:00} AS Date), CAST(3 AS L), "
     "CAST(0 AS Logical)\n",
     "01/02/16 01/02/16 12:00:00 AM 01/02/16 .T. .F.\n"},
    {"cast_binary",
     "? CAST('AB' AS Q(2)), CAST(0h4142 AS C(2)), CAST('ABC' AS Q(2)), VARTYPE(CAST('A' AS W))\n",
     "0h4142 AB 0h4142 Q\n"},
    {"cast_type_expression_and_null",
     "c = 'N(5,1)'\n? TRANSFORM(CAST(2.26 AS (c))), ISNULL(CAST(.NULL. AS N(3))), CAST(5 AS C(1) NULL), "
     "CAST(5 "
     "AS C(1) NOT NULL)\n",
     "2.3 .T. 5 5\n"},
    {"cast_object", "o = CREATEOBJECT('Empty')\n? CAST(o AS C(5))\n", "", 9, 2},
    {"cast_text_to_logical", "? CAST('x' AS L)\n", "", 9, 1},
    {"cast_unknown_type", "? CAST(1 AS Z)\n", "", 10, 1},
    {"cast_unknown_type_expression", "c = 'Z'\n? CAST(1 AS (c))\n", "", 11, 2},
    {"cast_without_as", "? CAST(1)\n", "", 10, 1},
};
INSTANTIATE_TEST_SUITE_P(Cast, DateTable, ::testing::ValuesIn(kCast), CaseName);

// EXTERNAL prints nothing and does not require the names it lists to exist in the program. After
// EXTERNAL ARRAY, taItems(1) must still read the element of the array passed with @, not call a
// function.
const ProgramCase kExternal[] = {
    {"external_array_parameter",
     "DIMENSION a[2]\na[1] = 'x'\n=Show(@a)\nFUNCTION Show(taItems)\nEXTERNAL ARRAY taItems\n? taItems(1), "
     "TRANSFORM(ALEN(taItems))\n",
     "x 2\n"},
    {"external_other_kinds", "EXTERNAL PROCEDURE Helper, Other\nEXTERNAL FILE data.txt\n? 'ok'\n", "ok\n"},
    {"external_without_names", "EXTERNAL ARRAY\n", "", 10, 1},
    {"external_unknown_kind", "EXTERNAL THING x\n", "", 36, 1},
};
INSTANTIATE_TEST_SUITE_P(External, DateTable, ::testing::ValuesIn(kExternal), CaseName);

} // namespace
} // namespace hostlang::testing
