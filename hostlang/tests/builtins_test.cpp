// The value built-ins called by name with values, as tables of cases: each
// row is a call and the result it shows (type letter and TRANSFORM text) or
// the error it raises.
#include "hostlang/tests/value_test_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace hostlang
{
namespace
{

using namespace testing;

// In the arguments a second number to N is the count of decimals the value carries, which the
// expected text then shows: ABS of N(-2.5, 2) is N:2.50.
struct Row {
    const char *name;
    std::vector<Value> args;
    std::string shown; // "C:text", "N:1.50", "L:.T.", "X:.NULL."
};

// Runs the rows in order on one environment. It is taken by value, so a test can pass the same one
// to several tables without one table's calls changing the next one's settings.
void RunRows(std::initializer_list<Row> rows, TestEnv env = {})
{
    for (const Row &r : rows) {
        // The label is the call written out with its values, such as LEFT(abc,2), since the line
        // of the check is the same for each row.
        std::string call = r.name + std::string("(");
        for (std::size_t i = 0; i < r.args.size(); ++i)
            call += (i ? "," : "") + ShowTransform(r.args[i]);
        call += ")";
        try {
            // A LangError is caught row by row, so a call that raises fails its own row and the
            // rows after it still run.
            EXPECT_EQ(Shown(Call(env, r.name, r.args)), r.shown) << call;
        } catch (const LangError &e) {
            ADD_FAILURE() << call << " raised " << e.number << " " << e.message;
        }
    }
}

// Only the number of the error is compared; the one message checked word for word is that of
// FILETOSTR on a missing file.
struct ErrorRow {
    const char *name;
    std::vector<Value> args;
    int error;
};

void RunErrorRows(std::initializer_list<ErrorRow> rows)
{
    TestEnv env;
    // The label is just the name, so when a function has several rows the expected number helps to
    // find the one that failed.
    for (const ErrorRow &r : rows)
        EXPECT_EQ(ErrorOf([&] { Call(env, r.name, r.args); }), r.error) << r.name;
}

// Checks the table itself instead of its functions: upper-case names, a smallest argument count no
// larger than the largest, and names in rising order.
TEST(BuiltinTableTest, SortedUpperCaseNamesWithSaneCounts)
{
    auto table = ValueBuiltins();
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Builtin &b = table[i];
        // Testing for the absence of lower-case letters, not for upper-case ones, lets names with
        // digits through, such as LOG10 and ATN2.
        EXPECT_TRUE(std::all_of(b.name.begin(), b.name.end(), [](char c) { return !std::islower(c); }))
            << b.name;
        EXPECT_LE(b.minArgs, b.maxArgs) << b.name;
        if (i > 0) {
            // Strictly less, so this rejects a name entered twice as well as one out of order. A
            // new built-in has to go in at its place in the order.
            EXPECT_LT(table[i - 1].name, b.name);
        }
        // Addresses are compared: the lookup has to give back the table's own entry, not an equal
        // one.
        EXPECT_EQ(FindValueBuiltin(b.name), &b);
    }
    EXPECT_EQ(FindValueBuiltin("NOSUCH"), nullptr);
    EXPECT_EQ(FindValueBuiltin("SUBS"), nullptr) << "abbreviations are the interpreter's to resolve";
    for (const char *mine :
         {"LEN", "STRTRAN", "TRANSFORM", "STRCONV", "BINTOC", "SECONDS", "GETENV", "FILETOSTR"})
        EXPECT_NE(FindValueBuiltin(mine), nullptr) << mine;
}

// Positions count from 1, and a search that finds nothing gives 0. Lengths that are too large are
// cut to what is there, while zero or negative ones for LEFT give an empty text.
TEST(BuiltinStringTest, CutAndSearch)
{
    // In interpreter the sixth letter is p, so three from there are pre. Starting one past the
    // end, 4 in abc, still gives an empty text; starting at 0 is an error, tested further down.
    // RAT counts from the right: the a's of banana stand at 2, 4 and 6, so the third is at 2.
    RunRows({
        {"LEN", {S("ab  ")}, "N:4"},
        {"LEN", {NUL}, "X:.NULL."},
        {"LEFT", {S("abc"), N(2)}, "C:ab"},
        {"LEFT", {S("abc"), N(5)}, "C:abc"},
        {"LEFT", {S("abc"), N(0)}, "C:"},
        {"LEFT", {S("abc"), N(-1)}, "C:"},
        {"RIGHT", {S("ab  "), N(3)}, "C:b  "},
        {"RIGHT", {S("abc"), N(9)}, "C:abc"},
        {"SUBSTR", {S("interpreter"), N(6), N(3)}, "C:pre"},
        {"SUBSTR", {S("interpreter"), N(6)}, "C:preter"},
        {"SUBSTR", {S("abc"), N(4)}, "C:"},
        {"SUBSTR", {S("abc"), N(2), N(0)}, "C:"},
        {"SUBSTR", {S("abc"), N(2), N(99)}, "C:bc"},
        {"SUBSTR", {NUL, N(1)}, "X:.NULL."},
        {"AT", {S("a"), S("banana")}, "N:2"},
        {"AT", {S("a"), S("banana"), N(2)}, "N:4"},
        {"AT", {S("a"), S("banana"), N(4)}, "N:0"},
        {"AT", {S("A"), S("banana")}, "N:0"},
        {"AT", {S(""), S("abc")}, "N:0"},
        {"AT", {S("ana"), S("banana"), N(2)}, "N:0"}, // occurrences do not overlap
        {"ATC", {S("A"), S("banana")}, "N:2"},
        {"ATC", {S("\xC9"), S("caf\xE9")}, "N:4"}, // É finds é
        {"RAT", {S("a"), S("banana")}, "N:6"},
        {"RAT", {S("a"), S("banana"), N(3)}, "N:2"},
        {"RAT", {S("x"), S("banana")}, "N:0"},
        {"RAT", {S("abc"), S("ab")}, "N:0"},
        {"OCCURS", {S("a"), S("banana")}, "N:3"},
        {"OCCURS", {S("aa"), S("aaaa")}, "N:2"},
        {"OCCURS", {S(""), S("abc")}, "N:0"},
    });
}

// The fourth and fifth arguments of STRTRAN are the first occurrence to replace and how many, with
// -1 for not given. In the last one, 1 ignores case and 3 also copies the case of what was found:
// Cat, cat, CAT become Dog, dog, DOG.
TEST(BuiltinStringTest, ReplaceAndPad)
{
    // CHRTRAN pairs letters by position and drops those without a partner: with an to x, each a of
    // banana turns into x and each n goes, leaving bxxx. PADC puts the odd blank on the right:
    // three stars around ab are one before and two after. A text too long for its width keeps its
    // left part, for PADL too.
    RunRows({
        {"STRTRAN", {S("Cat cat CAT"), S("cat"), S("dog")}, "C:Cat dog CAT"},
        {"STRTRAN", {S("Cat cat CAT"), S("cat"), S("dog"), N(-1), N(-1), N(1)}, "C:dog dog dog"},
        {"STRTRAN", {S("Cat cat CAT"), S("cat"), S("dog"), N(-1), N(-1), N(3)}, "C:Dog dog DOG"},
        {"STRTRAN", {S("x-x-x-x-x"), S("x"), S("o"), N(2), N(2)}, "C:x-o-o-x-x"},
        {"STRTRAN", {S("x-x-x"), S("x"), S("o"), N(2)}, "C:x-o-o"},
        {"STRTRAN", {S("a-b-c"), S("-")}, "C:abc"},
        {"STRTRAN", {S("abc"), S(""), S("x")}, "C:abc"},
        {"STRTRAN", {S("aaa"), S("a"), S("aa")}, "C:aaaaaa"}, // replacements are not searched again
        {"STRTRAN", {S("abc"), S("b"), NUL}, "X:.NULL."},
        {"STRTRAN", {S("a1a"), S("1"), S("X"), N(-1), N(-1), N(3)}, "C:aXa"}, // no case to copy
        {"CHRTRAN", {S("banana"), S("an"), S("xy")}, "C:bxyxyx"},
        {"CHRTRAN", {S("banana"), S("an"), S("")}, "C:b"},
        {"CHRTRAN", {S("banana"), S("an"), S("x")}, "C:bxxx"},
        {"CHRTRAN", {S("abc"), S("a"), S("xyz")}, "C:xbc"},
        {"STUFF", {S("abcdef"), N(3), N(2), S("XY")}, "C:abXYef"},
        {"STUFF", {S("abc"), N(2), N(0), S("-")}, "C:a-bc"},
        {"STUFF", {S("abc"), N(2), N(5), S("")}, "C:a"},
        {"STUFF", {S("abc"), N(10), N(1), S("Z")}, "C:abcZ"},
        {"STUFF", {S("abc"), N(1), N(1), S("x")}, "C:xbc"},
        {"PADL", {S("ab"), N(5)}, "C:   ab"},
        {"PADR", {S("ab"), N(5), S("*")}, "C:ab***"},
        {"PADC", {S("ab"), N(5), S("*")}, "C:*ab**"},
        {"PADC", {S("ab"), N(6), S("-")}, "C:--ab--"},
        {"PADL", {S("abcdefg"), N(3)}, "C:abc"},
        {"PADR", {S("abcdefg"), N(3)}, "C:abc"},
        {"PADL", {N(5), N(4), S("0")}, "C:0005"},
        {"PADL", {N(2.5, 2), N(6)}, "C:  2.50"},
        {"PADL", {NUL, N(3)}, "X:.NULL."},
        {"REPLICATE", {S("ab"), N(3)}, "C:ababab"},
        {"REPLICATE", {S("ab"), N(0)}, "C:"},
        {"REPLICATE", {S("ab"), N(-2)}, "C:"},
        {"SPACE", {N(3)}, "C:   "},
        {"SPACE", {N(0)}, "C:"},
        {"SPACE", {NUL}, "X:.NULL."},
    });
}

// Texts are bytes of code page 1252, so \xE9 is one letter. The case pairs outside ASCII are
// checked in both directions, including those whose two halves lie far apart, such as \xFF and
// \x9F.
TEST(BuiltinStringTest, TrimCaseAndCharacters)
{
    // For ALLTRIM the second argument 1 ignores case and 0 does not, and the texts after it are
    // what is trimmed in place of blanks. With both - and a blank given, the two are taken off in
    // turn until neither is left. The IS functions judge the first character and give .F. for an
    // empty text and for .NULL. alike.
    RunRows({
        {"ALLTRIM", {S("  a b  ")}, "C:a b"},
        {"ALLTRIM", {S("\ta ")}, "C:\ta"}, // blanks only
        {"LTRIM", {S("  a  ")}, "C:a  "},
        {"RTRIM", {S("  a  ")}, "C:  a"},
        {"TRIM", {S("  a  ")}, "C:  a"},
        {"ALLTRIM", {S("xxaxx"), N(0), S("x")}, "C:a"},
        {"ALLTRIM", {S("XxaX"), N(1), S("x")}, "C:a"},
        {"ALLTRIM", {S("XxaX"), N(0), S("x")}, "C:XxaX"},
        {"ALLTRIM", {S(" -a- "), N(0), S("-"), S(" ")}, "C:a"},
        {"ALLTRIM", {S("\r\nline\r\n"), N(0), S("\r\n")}, "C:line"},
        {"ALLTRIM", {NUL}, "X:.NULL."},
        {"UPPER", {S("abc\xE9\xFF\x9A")}, "C:ABC\xC9\x9F\x8A"},
        {"LOWER", {S("ABC\xC9\x8A\xD7")}, "C:abc\xE9\x9A\xD7"}, // × has no case
        {"UPPER", {S("\x9C\x9E")}, "C:\x8C\x8E"},               // œ ž
        {"LOWER", {S("\x8C\x8E\x9F")}, "C:\x9C\x9E\xFF"},       // Œ Ž Ÿ
        {"PROPER", {S("hELLO wORLD")}, "C:Hello World"},
        {"PROPER", {S("\xE9t\xE9")}, "C:\xC9t\xE9"},
        {"CHR", {N(65)}, "C:A"},
        {"CHR", {N(0)}, std::string("C:") + '\0'},
        {"ASC", {S("A")}, "N:65"},
        {"ASC", {S("\xE9")}, "N:233"},
        {"ASC", {S("")}, "N:0"},
        {"ISDIGIT", {S("7up")}, "L:.T."},
        {"ISDIGIT", {S("up7")}, "L:.F."},
        {"ISDIGIT", {S("")}, "L:.F."},
        {"ISDIGIT", {NUL}, "L:.F."},
        {"ISALPHA", {S("\xE9t\xE9")}, "L:.T."},
        {"ISALPHA", {S("1a")}, "L:.F."},
        {"ISUPPER", {S("Ab")}, "L:.T."},
        {"ISUPPER", {S("aB")}, "L:.F."},
        {"ISLOWER", {S("a")}, "L:.T."},
        {"ISLOWER", {S("\xDF")}, "L:.T."},
        {"ISLOWER", {NUL}, "L:.F."},
    });
}

// Each character of a delimiter list separates words, and a run of them counts once: a, b and c
// with comma and blank has four words. With the comma alone the second word keeps its leading
// blank.
TEST(BuiltinStringTest, WordsAndExtracts)
{
    // The last argument of STREXTRACT adds up bits: 1 ignores case, 2 accepts a missing end
    // delimiter, 4 keeps the delimiters. In k=v;x=y no semicolon follows the second =, so that
    // occurrence gives nothing without bit 2 and y with it.
    RunRows({
        {"GETWORDCOUNT", {S("a, b and c"), S(", ")}, "N:4"},
        {"GETWORDCOUNT", {S("  one\ttwo\nthree  ")}, "N:3"},
        {"GETWORDCOUNT", {S("")}, "N:0"},
        {"GETWORDCOUNT", {S("a,b"), S(";")}, "N:1"}, // the given list replaces the default blanks
        {"GETWORDNUM", {S("a, b and c"), N(2), S(",")}, "C: b and c"},
        {"GETWORDNUM", {S("one two"), N(2)}, "C:two"},
        {"GETWORDNUM", {S("one two"), N(3)}, "C:"},
        {"GETWORDNUM", {S("one two"), N(0)}, "C:"},
        {"STREXTRACT", {S("k=v;x=y"), S("="), S(";")}, "C:v"},
        {"STREXTRACT", {S("k=v;x=y"), S("="), S(";"), N(2)}, "C:"},
        {"STREXTRACT", {S("k=v;x=y"), S("="), S(";"), N(2), N(2)}, "C:y"},
        {"STREXTRACT", {S("k=v;x=y"), S("="), S(";"), N(1), N(4)}, "C:=v;"},
        {"STREXTRACT", {S("<A>b</a>"), S("<a>"), S("</A>"), N(1), N(1)}, "C:b"},
        {"STREXTRACT", {S("<A>b</a>"), S("<a>"), S("</A>")}, "C:"},
        {"STREXTRACT", {S("abc"), S(""), S("c")}, "C:ab"},
        {"STREXTRACT", {S("abc"), S("a")}, "C:bc"},
        {"STREXTRACT", {S("abc"), S("z"), S("c")}, "C:"},
    });
}

// Error 11 covers wrong types and values out of range; 1903 stands for a result that would be too
// long. REPLICATE of two characters 9000000 times would make 18000000.
TEST(BuiltinStringTest, WrongArgumentsRaise)
{
    // SPACE and REPLICATE differ on a negative count: SPACE raises, while REPLICATE gives an empty
    // text, as the table above shows. The .NULL. position for SUBSTR raises too, although a .NULL.
    // text there just gives .NULL.
    RunErrorRows({
        {"LEN", {N(5)}, 11},
        {"LEFT", {S("abc"), S("2")}, 11},
        {"SUBSTR", {S("abc"), N(0)}, 11},
        {"SUBSTR", {S("abc"), N(2), N(-1)}, 11},
        {"SUBSTR", {S("Hello"), NUL, N(5)}, 11}, // a position of .NULL.
        {"AT", {S("a"), S("abc"), N(0)}, 11},
        {"CHR", {N(256)}, 11},
        {"CHR", {N(-1)}, 11},
        {"SPACE", {N(-1)}, 11},
        {"STUFF", {S("abc"), N(0), N(1), S("x")}, 11},
        {"UPPER", {L(true)}, 11},
        {"ISDIGIT", {N(7)}, 11},
        {"PADL", {L(true), N(3)}, 11},
        {"STRTRAN", {S("a"), S("a"), S("b"), N(1), N(1), N(9)}, 11},
        {"REPLICATE", {S("ab"), N(9000000)}, 1903},
        {"SPACE", {N(17000000)}, 1903},
        {"PADR", {S("a"), N(17000000)}, 1903},
    });
}

// Several rows pin down how .NULL. spreads: it wins only where the other values leave the answer
// open. INLIST finds 1 behind a .NULL. and says .T.; without a match the .NULL. makes the answer
// unknown.
TEST(BuiltinConversionTest, TestsOfValues)
{
    // One object is made and used in several rows, since INLIST of an object with itself needs the
    // very same one on both sides.
    Value obj = AnObject();
    // BETWEEN of 5 with .NULL. and 4 is .F., as 5 is above 4 whatever the lower bound is; with 10
    // as the upper bound it stays .NULL. Text is compared up to the length of the right side, so
    // ABC equals AB but AB does not equal ABC.
    RunRows({
        {"INLIST", {N(2), N(1), N(2)}, "L:.T."},
        {"INLIST", {N(3), N(1), N(2)}, "L:.F."},
        {"INLIST", {S("ABC"), S("AB")}, "L:.T."}, // compared with =, EXACT OFF
        {"INLIST", {S("AB"), S("ABC")}, "L:.F."},
        {"INLIST", {S("a"), S("A")}, "L:.F."},
        {"INLIST", {NUL, N(1)}, "X:.NULL."},
        {"INLIST", {N(3), N(1), NUL}, "X:.NULL."},
        {"INLIST", {N(1), NUL, N(1)}, "L:.T."},
        {"INLIST", {obj, obj}, "L:.T."},
        {"BETWEEN", {N(5), N(1), N(10)}, "L:.T."},
        {"BETWEEN", {N(1), N(1), N(10)}, "L:.T."},
        {"BETWEEN", {N(11), N(1), N(10)}, "L:.F."},
        {"BETWEEN", {S("b"), S("a"), S("c")}, "L:.T."},
        {"BETWEEN", {NUL, N(1), N(2)}, "X:.NULL."},
        {"BETWEEN", {N(5), NUL, N(4)}, "L:.F."},
        {"BETWEEN", {N(0), N(1), NUL}, "L:.F."},
        {"BETWEEN", {N(5), NUL, N(10)}, "X:.NULL."},
        {"EMPTY", {S(" \t\r\n")}, "L:.T."},
        {"EMPTY", {S("")}, "L:.T."},
        {"EMPTY", {S(" a")}, "L:.F."},
        {"EMPTY", {N(0, 2)}, "L:.T."},
        {"EMPTY", {N(0.01, 2)}, "L:.F."},
        {"EMPTY", {L(false)}, "L:.T."},
        {"EMPTY", {NUL}, "L:.F."},
        {"ISNULL", {NUL}, "L:.T."},
        {"ISNULL", {S("")}, "L:.F."},
        {"NVL", {NUL, N(3)}, "N:3"},
        {"NVL", {N(1), N(3)}, "N:1"},
        {"NVL", {NUL, NUL}, "X:.NULL."},
        {"EVL", {S("  "), N(5)}, "N:5"},
        {"EVL", {NUL, N(5)}, "N:5"},
        {"EVL", {N(2), N(5)}, "N:2"},
        {"EVL", {obj, N(5)}, "O:(Object)"},
    });
    // EVL accepts an object as its first value, but EMPTY of an object raises. Mixing a number
    // with text bounds in BETWEEN has an error of its own, 107.
    RunErrorRows({
        {"EMPTY", {AnObject()}, 11},
        {"BETWEEN", {N(1), S("a"), S("b")}, 107},
    });
}

// The width is 10 with no decimals unless given, and halves round away from zero. When the width
// is short, decimals go first: 987.66 in 5 places with 2 decimals becomes 987.7, in 3 places 988.
TEST(BuiltinConversionTest, StrRoundsAndOverflows)
{
    // 12345678901 has eleven digits, one more than the default width, so it turns to an exponent
    // form that just fills ten places; the minus sign costs the negative one a decimal. 2.675 is
    // stored slightly below its written value, so the row with 2.68 checks that rounding follows
    // the decimal digits. -0.4 shows as 0 without a sign.
    RunRows({
        {"STR", {N(5)}, "C:         5"},
        {"STR", {N(2.5, 1)}, "C:         3"},
        {"STR", {N(-2.5, 1)}, "C:        -3"},
        {"STR", {N(987.66, 2), N(3)}, "C:988"},
        {"STR", {N(987.66, 2), N(5), N(2)}, "C:987.7"},
        {"STR", {N(987.66, 2), N(6), N(2)}, "C:987.66"},
        {"STR", {N(987.66, 2), N(8), N(3)}, "C: 987.660"},
        {"STR", {N(2.675, 3), N(5), N(2)}, "C: 2.68"},
        {"STR", {N(-0.4, 1), N(3)}, "C:  0"},
        {"STR", {N(123456), N(3)}, "C:***"},
        {"STR", {N(12345678901.0)}, "C:1.2346E+10"},
        {"STR", {N(-12345678901.0)}, "C:-1.235E+10"},
        {"STR", {N(12345678901.0), N(5)}, "C:*****"},
        {"STR", {N(-12345678901.0), N(7)}, "C: -1E+10"}, // no room for a decimal
        {"STR", {N(-12345678901.0), N(6)}, "C:******"},  // nor for the sign
        {"STR", {N(INFINITY, 2)}, "C:**********"},
        {"STR", {NUL}, "X:.NULL."},
    });
    RunErrorRows({{"STR", {S("5")}, 11}, {"STR", {N(5), N(0)}, 11}, {"STR", {N(5), N(5), N(-1)}, 11}});
}

// VAL reads as far as the text makes sense as a number and gives 0 when nothing does. The decimals
// shown depend on the form: two by default, none for hexadecimal, four after a dollar sign.
TEST(BuiltinConversionTest, ValReadsTheLeadingNumber)
{
    // An exponent without digits is ignored, so 1.5e reads as 1.50. The comma in 7,5 ends the
    // number here, because the decimal point is a full stop in the default settings.
    RunRows({
        {"VAL", {S("42xyz")}, "N:42.00"},
        {"VAL", {S("7,5")}, "N:7.00"},
        {"VAL", {S("  -3.5E2 ")}, "N:-350.00"},
        {"VAL", {S("1E3")}, "N:1000.00"},
        {"VAL", {S("2.5e-1")}, "N:0.25"},
        {"VAL", {S("1.5e")}, "N:1.50"},
        {"VAL", {S("+.5")}, "N:0.50"},
        {"VAL", {S("abc")}, "N:0.00"},
        {"VAL", {S("")}, "N:0.00"},
        {"VAL", {S("0x1F")}, "N:31"},
        {"VAL", {S("0XfF")}, "N:255"},
        {"VAL", {S("0x")}, "N:0"},
        {"VAL", {S("$19.99")}, "N:19.9900"},
        {"VAL", {NUL}, "X:.NULL."},
    });
    // With a comma as the decimal point the same 7,5 is read whole and shown with three decimals.
    TestEnv point;
    point.set.point = ",";
    point.set.decimals = 3;
    // A picture such as 99.99 is still written with a full stop, and the result shows the comma in
    // its place. Hexadecimal output is not affected.
    RunRows({{"VAL", {S("7,5")}, "N:7.500"},
             {"STR", {N(2.5, 1), N(5), N(1)}, "C:  2,5"},
             {"TRANSFORM", {N(2.5, 1)}, "C:2,5"},
             {"TRANSFORM", {N(2.5, 1), S("99.99")}, "C: 2,50"},
             {"TRANSFORM", {N(255), S("@0")}, "C:0x000000FF"}},
            point);
    RunErrorRows({{"VAL", {N(5)}, 11}});
}

// A picture holds function codes after an @, a mask of places, or both with a blank between them.
// Numbers fill the mask from the right and give stars when it is too small.
TEST(BuiltinConversionTest, TransformFormatCodes)
{
    // A negative number with @0 shows its 32-bit pattern, so -1 is eight F digits. With @R the
    // signs of the mask are added between the characters of the text; without it, as in !!XX, each
    // place handles one character. @T trims the result, so -5 in the mask 999 loses its leading
    // blank.
    RunRows({
        {"TRANSFORM", {N(0.125, 3)}, "C:0.125"},
        {"TRANSFORM", {N(5)}, "C:5"},
        {"TRANSFORM", {L(true)}, "C:.T."},
        {"TRANSFORM", {NUL}, "C:.NULL."},
        {"TRANSFORM", {S("as is")}, "C:as is"},
        {"TRANSFORM", {N(255), S("@0")}, "C:0x000000FF"},
        {"TRANSFORM", {N(-1), S("@0")}, "C:0xFFFFFFFF"},
        {"TRANSFORM", {S("abc\xE9"), S("@!")}, "C:ABC\xC9"},
        {"TRANSFORM", {S("  a  "), S("@T")}, "C:a"},
        {"TRANSFORM", {S("1234567890"), S("@R (999) 999-9999")}, "C:(123) 456-7890"},
        {"TRANSFORM", {S("abcd"), S("!!XX")}, "C:ABcd"},
        {"TRANSFORM", {N(1234.5, 1), S("9,999.99")}, "C:1,234.50"},
        {"TRANSFORM", {N(34.5, 1), S("9,999.99")}, "C:   34.50"},
        {"TRANSFORM", {N(5), S("999")}, "C:  5"},
        {"TRANSFORM", {N(-5), S("999")}, "C: -5"},
        {"TRANSFORM", {N(12345), S("999")}, "C:***"},
        {"TRANSFORM", {N(5), S("@L 999")}, "C:005"},
        {"TRANSFORM", {N(5), S("@L")}, "C:0000000005"},
        {"TRANSFORM", {N(2.5, 1), S("@L")}, "C:0000000002.5"}, // ten places, the point and the decimals
        {"TRANSFORM", {N(0.5, 1), S(".99")}, "C:.50"},         // no place for the zero
        {"TRANSFORM", {N(0), S("@Z 999")}, "C:   "},
        {"TRANSFORM", {N(-5), S("@(")}, "C:(5)"},
        {"TRANSFORM", {N(5), S("@(")}, "C:5"},
        {"TRANSFORM", {N(5), S("@$")}, "C:$5"},
        {"TRANSFORM", {N(5), S("@C")}, "C:5 CR"},
        {"TRANSFORM", {N(-5), S("@X")}, "C:-5 DB"},
        {"TRANSFORM", {N(5), S("@B 999")}, "C:5  "},
        {"TRANSFORM", {N(1234.5, 1), S("@^")}, "C:1.2345E+03"},
        {"TRANSFORM", {L(true), S("Y")}, "C:Y"},
        {"TRANSFORM", {L(true), S("@T")}, "C:.T."},
        {"TRANSFORM", {L(false), S("@T")}, "C:.F."},
        {"TRANSFORM", {L(true), S("L")}, "C:T"},
        {"TRANSFORM", {L(false), S("L")}, "C:F"},
        {"TRANSFORM", {N(-5), S("@T 999")}, "C:-5"},
        {"TRANSFORM", {S("   "), S("@T")}, "C:"},
        {"TRANSFORM", {N(-1234.5, 1), S("@( 9,999.99")}, "C:(1,234.50)"},
        {"TRANSFORM", {N(12345678901234568.0), S("@0")}, "C:0x002BDC545D6B4B88"}, // past 32 bits: 16 digits
    });
    // An unknown code letter and a picture that is not text raise. So do numbers with no whole
    // 64-bit form for @0, namely 1e30 and NaN.
    RunErrorRows({
        {"TRANSFORM", {N(5), S("@Q")}, 11},
        {"TRANSFORM", {N(5), N(1)}, 11},
        {"TRANSFORM", {N(1e30), S("@0")}, 11},
        {"TRANSFORM", {N(NAN), S("@0")}, 11},
    });
}

// By default BINTOC writes the highest byte first and flips the sign bit, so that the bytes sort
// as the numbers do. S leaves the sign bit as it is and R puts the lowest byte first.
TEST(BuiltinConversionTest, BinaryStringsOfNumbers)
{
    TestEnv env;
    auto bintoc = [&](std::vector<Value> args) { return Call(env, "BINTOC", args).text(); };
    auto ctobin = [&](std::vector<Value> args) { return ShowTransform(Call(env, "CTOBIN", args)); };
    using namespace std::string_literals;
    // -128 is the lowest value of one byte, so with its sign bit flipped it becomes 0, and 127
    // becomes FF.
    EXPECT_EQ(bintoc({N(-128), N(1)}), "\0"s);
    EXPECT_EQ(bintoc({N(127), N(1)}), "\xFF"s);
    EXPECT_EQ(bintoc({N(1)}), "\x80\0\0\x01"s);
    EXPECT_EQ(bintoc({N(1), S("RS")}), "\x01\0\0\0"s);
    EXPECT_EQ(bintoc({N(1), S("rs")}), "\x01\0\0\0"s);
    EXPECT_EQ(bintoc({N(-2), S("2S")}), "\xFF\xFE"s);
    // 258 is 01 02 in hexadecimal; flipping the sign bit turns the first byte into 81.
    EXPECT_EQ(bintoc({N(258), N(2)}), "\x81\x02"s);
    // A flags text naming the size; N takes the size from the text's length;
    // Y reads eight bytes as a currency amount.
    EXPECT_EQ(bintoc({N(5), S("1")}), "\x85"s);
    EXPECT_EQ(ctobin({S("\x85"), S("1")}), "5");
    EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(2.5, 1), S("8")}), S("8")}), "2.50");
    EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(2.5, 1), S("B")}), S("N")}), "2.50");
    EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(1.5, 1), S("F")}), S("N")}), "1.50");
    // Lowest byte first, these bytes make 123450000, and a currency amount counts ten-thousandths,
    // which gives 12345.0000.
    EXPECT_EQ(ctobin({S("\x90\xB2\x5B\x07\0\0\0\0"s), S("YRS")}), "12345.0000");
    // Each z is 7A; the four of them less the flipped sign bit, 2054847098 - 2147483648, make
    // -92636550.
    EXPECT_EQ(ctobin({S("zzzz")}), "-92636550");
    EXPECT_EQ(ctobin({S("\x80\0\0\x01"s)}), "1");
    EXPECT_EQ(ctobin({S("\x01\0\0\0"s), S("4RS")}), "1");
    // The two ends of the 32-bit range are included, as a slip in the sign bit would show there
    // first.
    for (double n : {-2147483648.0, -5.0, 0.0, 1000.0, 2147483647.0})
        EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(n)})}), FixedText(n, 0));
    for (double n : {-32768.0, 1000.0, 32767.0})
        EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(n), N(2)})}), FixedText(n, 0));
    EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(2.5, 1), S("B")}), S("B")}), "2.50");
    EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(-2.5, 1), N(8)})}), "-2.50");
    EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(1.5, 1), S("F")}), S("F")}), "1.50");
    EXPECT_EQ(ctobin({Call(env, "BINTOC", {N(-0.75, 2), S("FRS")}), S("FRS")}), "-0.75");
    // The default forms sort bytewise as the numbers do.
    for (const char *form : {"4", "2", "B", "F"}) {
        std::vector<std::string> keys;
        // The integer forms cannot hold the half in 2.5, but is_sorted accepts equal neighbours,
        // so one list serves the four forms. Digits are passed as a number and letters as text.
        for (double n : {-300.0, -2.5, -1.0, 0.0, 1.0, 2.5, 300.0})
            keys.push_back(
                bintoc({N(n, 1), form[0] == 'B' || form[0] == 'F' ? S(form) : N(std::atoi(form))}));
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), [](const std::string &a, const std::string &b) {
            // Compared as unsigned bytes: where char is signed, 80 and above would otherwise sort
            // before 7F and the check would fail on correct keys.
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
        })) << form;
    }
    // 200 does not fit a signed byte and 40000 does not fit two. CTOBIN needs a length that
    // matches the form: three bytes belong to none, and two are not the four that the flag asks
    // for.
    RunErrorRows({
        {"BINTOC", {N(200), N(1)}, 11},
        {"BINTOC", {N(40000), N(2)}, 11},
        {"BINTOC", {N(5), N(3)}, 11},
        {"BINTOC", {N(1), S("Y")}, 11}, // no currency form to write
        {"CTOBIN", {S("ab"), S("N")}, 11},
        {"BINTOC", {N(1e300), S("F")}, 11},
        {"BINTOC", {N(NAN), N(4)}, 11},
        {"BINTOC", {S("5")}, 11},
        {"CTOBIN", {S("abc")}, 11},
        {"CTOBIN", {S("ab"), S("4")}, 11},
        {"CTOBIN", {S("abcd"), N(4)}, 11},
    });
}

// Halves round away from zero, and a negative place rounds left of the point: 1234.5 to -2 is
// 1200. The number of places asked for also sets the decimals shown, so ROUND(1, 3) is 1.000.
TEST(BuiltinNumberTest, RoundingAndRemainders)
{
    TestEnv env;
    // The clock is set by hand, which makes SECONDS predictable: 3723.4567 is shown rounded to
    // three decimals.
    env.clock = 3723.4567;
    // MOD takes the sign of the divisor, unlike the % of C++: -5 by 3 is 1, and 5 by -3 is -1. INT
    // cuts towards zero, while FLOOR and CEILING of -2.5 go to -3 and -2.
    RunRows(
        {
            {"INT", {N(-3.7, 1)}, "N:-3"},
            {"INT", {N(3.7, 1)}, "N:3"},
            {"ROUND", {N(2.5, 1), N(0)}, "N:3"},
            {"ROUND", {N(-2.5, 1), N(0)}, "N:-3"},
            {"ROUND", {N(1234.5, 1), N(-2)}, "N:1200"},
            {"ROUND", {N(2.675, 3), N(2)}, "N:2.68"},
            {"ROUND", {N(1), N(3)}, "N:1.000"},
            {"ROUND", {NUL, N(3)}, "X:.NULL."},
            {"MOD", {N(-5), N(3)}, "N:1"},
            {"MOD", {N(-5), N(-3)}, "N:-2"},
            {"MOD", {N(5), N(-3)}, "N:-1"},
            {"MOD", {N(7.125, 3), N(2)}, "N:1.125"},
            {"ABS", {N(-2.5, 2)}, "N:2.50"},
            {"ABS", {NUL}, "X:.NULL."},
            {"SIGN", {N(-3.5, 1)}, "N:-1"},
            {"SIGN", {N(0)}, "N:0"},
            {"CEILING", {N(-2.5, 1)}, "N:-2"},
            {"CEILING", {N(2.1, 1)}, "N:3"},
            {"FLOOR", {N(-2.5, 1)}, "N:-3"},
            {"FLOOR", {NUL}, "X:.NULL."},
            {"SQRT", {N(16)}, "N:4.00"},
            {"SQRT", {N(2)}, "N:1.41"},
            {"EXP", {N(0)}, "N:1.00"},
            {"LOG", {N(1)}, "N:0.00"},
            {"LOG10", {N(1000)}, "N:3.00"},
            {"PI", {}, "N:3.14"},
            {"ATN2", {N(1), N(1)}, "N:0.79"},
            {"MAX", {N(1), N(5), N(3)}, "N:5"},
            {"MAX", {S("b"), S("abc")}, "C:b"},
            {"MIN", {N(2.5, 1), N(-1)}, "N:-1"},
            {"MIN", {S("b"), S("a")}, "C:a"},
            {"MAX", {N(1), NUL}, "X:.NULL."},
            {"SECONDS", {}, "N:3723.457"},
        },
        env);
    // Division by zero in MOD has its own number, 1307. MAX wants values of one type that can be
    // put in order, so a number with a text and two objects are both refused.
    RunErrorRows({
        {"MOD", {N(5), N(0)}, 1307},
        {"MOD", {S("5"), N(2)}, 11},
        {"INT", {S("3")}, 11},
        {"SQRT", {N(-1)}, 11},
        {"LOG", {N(0)}, 11},
        {"MAX", {N(1), S("a")}, 11},
        {"MAX", {AnObject(), AnObject()}, 11},
        {"ROUND", {N(1), N(30)}, 11},
    });
}

// Numbers are treated as 32-bit patterns and results come back signed, so a 1 shifted left by 31
// is the lowest negative number. Bits count from 0: setting bit 4 of 0 gives 16.
TEST(BuiltinNumberTest, BitsOfThirtyTwoBitIntegers)
{
    // The right shift fills with zeros and does not keep the sign: -8 is FFFFFFF8, and shifted by
    // one it is 7FFFFFFC, or 2147483644.
    RunRows({
        {"BITAND", {N(12), N(10)}, "N:8"},
        {"BITAND", {N(7), N(6), N(3)}, "N:2"},
        {"BITOR", {N(12), N(10)}, "N:14"},
        {"BITXOR", {N(12), N(10)}, "N:6"},
        {"BITNOT", {N(0)}, "N:-1"},
        {"BITAND", {N(4294967295.0), N(-1)}, "N:-1"}, // the unsigned range reads as its bit pattern
        {"BITLSHIFT", {N(1), N(31)}, "N:-2147483648"},
        {"BITRSHIFT", {N(-8), N(1)}, "N:2147483644"},
        {"BITTEST", {N(5), N(2)}, "L:.T."},
        {"BITTEST", {N(5), N(1)}, "L:.F."},
        {"BITSET", {N(0), N(4)}, "N:16"},
        {"BITCLEAR", {N(15), N(0)}, "N:14"},
        {"BITAND", {NUL, N(1)}, "X:.NULL."},
    });
    // A shift by the full 32 bits raises instead of giving 0, and so does a number past the
    // unsigned range such as 2 to the power of 40.
    RunErrorRows({
        {"BITLSHIFT", {N(1), N(32)}, 11},
        {"BITAND", {N(1099511627776.0), N(1)}, 11},
        {"BITOR", {S("1"), N(1)}, 11},
    });
}

// In LIKE a ? stands for exactly one character and a * for none or more, and case counts. ISBLANK
// accepts blanks or nothing, so a tab is not blank to it, although EMPTY takes one as empty.
TEST(BuiltinStringTest, WildcardsBlanksAndDoubleByteNames)
{
    RunRows({
        {"LIKE", {S("a*c"), S("abbc")}, "L:.T."},
        {"LIKE", {S("a?c"), S("abc")}, "L:.T."},
        {"LIKE", {S("a?c"), S("abbc")}, "L:.F."},
        {"LIKE", {S("*b*"), S("abc")}, "L:.T."},
        {"LIKE", {S("*"), S("")}, "L:.T."},
        {"LIKE", {S("A*"), S("abc")}, "L:.F."},
        {"ISBLANK", {S("  ")}, "L:.T."},
        {"ISBLANK", {S("")}, "L:.T."},
        {"ISBLANK", {S("\t")}, "L:.F."},
        {"ISBLANK", {N(0)}, "L:.F."},
        {"ISBLANK", {NUL}, "L:.F."},
        // In the single-byte code page the double-byte forms are the same functions.
        {"LEFTC", {S("abc"), N(2)}, "C:ab"},
        {"LENC", {S("abc")}, "N:3"},
        {"SUBSTRC", {S("abc"), N(2)}, "C:bc"},
        {"CPCURRENT", {}, "N:1252"},
    });
}

// The time of day comes from the environment's clock in seconds: 3723 is one hour, two minutes and
// three seconds.
TEST(BuiltinSystemTest, TimeOfTheHostsClock)
{
    TestEnv env;
    env.clock = 3723.4567;
    // The hundredths are cut, not rounded: .4567 shows as .45.
    RunRows({{"TIME", {}, "C:01:02:03"}, {"TIME", {N(1)}, "C:01:02:03.45"}}, env);
    // A millisecond before midnight, rounding up would show a 24th hour, so TIME has to cut the
    // fraction while SECONDS still reports it.
    env.clock = 86399.999;
    RunRows({{"TIME", {}, "C:23:59:59"}, {"SECONDS", {}, "N:86399.999"}}, env);
}

TEST(BuiltinSystemTest, GetenvReadsTheEnvironment)
{
#if defined(_WIN32)
    _putenv_s("HOSTLANG_TEST_VALUE", "from the environment");
    // On Windows an empty value removes the variable, which matches the unsetenv in the other
    // branch. Both ways the name is missing, even if the machine running the test had it set.
    _putenv_s("HOSTLANG_TEST_MISSING", "");
#else
    setenv("HOSTLANG_TEST_VALUE", "from the environment", 1);
    unsetenv("HOSTLANG_TEST_MISSING");
#endif
    RunRows({
        {"GETENV", {S("HOSTLANG_TEST_VALUE")}, "C:from the environment"},
        {"GETENV", {S("HOSTLANG_TEST_MISSING")}, "C:"},
    });
    RunErrorRows({{"GETENV", {N(1)}, 11}});
}

// The second argument picks the conversion: 9 and 11 go between the code page and UTF-8, 5 and 6
// between the code page and UTF-16, 12 and 10 between UTF-8 and UTF-16, 13 and 14 to and from
// base64, 15 and 16 to and from hexadecimal.
TEST(BuiltinStrconvTest, CodePageUtf8AndUtf16)
{
    using namespace std::string_literals;
    // Some literals are split because a hexadecimal escape swallows following letters such as b or
    // A, and those with zero bytes need the s suffix to keep their length. What cannot be
    // converted to the code page becomes a question mark, one for each malformed byte; a lone
    // surrogate turned into UTF-8 becomes U+FFFD instead.
    RunRows({
        {"STRCONV", {S("caf\xE9"), N(9)}, "C:caf\xC3\xA9"},
        {"STRCONV", {S("\x80"), N(9)}, "C:\xE2\x82\xAC"},         // €
        {"STRCONV", {S("\x9F\x8A"), N(9)}, "C:\xC5\xB8\xC5\xA0"}, // Ÿ Š
        // The five bytes the code page leaves undefined are the C1 controls
        // of their numbers, both ways: every byte comes back.
        {"STRCONV", {S("\x81\x8D\x8F\x90\x9D"), N(9)}, "C:\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"STRCONV", {S("\xC2\x81\xC2\x9D\xC2\x80"), N(11)}, "C:\x81\x9D?"}, // U+0080 is no byte of it
        {"STRCONV", {S("\xEF\xBF\xBD"), N(11)}, "C:?"},                     // nor is U+FFFD
        {"STRCONV", {S("caf\xC3\xA9"), N(11)}, "C:caf\xE9"},
        {"STRCONV", {S("\xE2\x82\xAC 5"), N(11)}, "C:\x80 5"},
        {"STRCONV", {S("\xE2\x98\x83"), N(11)}, "C:?"}, // ☃ is not in the code page
        {"STRCONV", {S("\xF0\x9F\x98\x80!"), N(11)}, "C:?!"},
        {"STRCONV",
         {S("a\xFF"
            "b"),
          N(11)},
         "C:a?b"},                                   // malformed UTF-8
        {"STRCONV", {S("\xC3"), N(11)}, "C:?"},      // cut short
        {"STRCONV", {S("\xC0\xAF"), N(11)}, "C:??"}, // overlong
        {"STRCONV",
         {S("\xE2\x82"
            "A"),
          N(11)},
         "C:??A"},                                        // cut short by a plain byte: each byte one ?
        {"STRCONV", {S("\xED\xA0\x80"), N(11)}, "C:???"}, // a surrogate's code
        {"STRCONV", {S("\xF0\x9F\x98\x80"), N(12)}, "C:\x3D\xD8\x00\xDE"s},
        {"STRCONV", {S("A\0B"s), N(6)}, "C:A"},                             // an odd last byte of UTF-16
        {"STRCONV", {S("4g"), N(16)}, "C:"},                                // not hex
        {"STRCONV", {S("SGVs"), N(14)}, "C:Hel"},                           // the last group without =
        {"STRCONV", {S("\xF0\x90\x80\x80"), N(12)}, "C:\x00\xD8\x00\xDC"s}, // the first past 16 bits
        {"STRCONV", {S("\xFF\xDB\xFF\xDF"), N(10)}, "C:\xF4\x8F\xBF\xBF"},  // the last code point
        {"STRCONV", {S("\x00\xD8\x00\xDC"s), N(10)}, "C:\xF0\x90\x80\x80"}, // and back to four bytes
        {"STRCONV",
         {S("\x00\xD8"
            "A\x00"s),
          N(10)},
         "C:\xEF\xBF\xBD"
         "A"}, // the first high surrogate, alone
        {"STRCONV", {S("\xC3\xA9"), N(12)}, "C:\xE9\x00"s},
        {"STRCONV", {S("\xAC\x20"), N(10)}, "C:\xE2\x82\xAC"},
        {"STRCONV", {S("\x3D\xD8\x00\xDE"s), N(10)}, "C:\xF0\x9F\x98\x80"}, // a surrogate pair
        {"STRCONV",
         {S("\x3D\xD8"
            "A\x00"s),
          N(10)},
         "C:\xEF\xBF\xBD"
         "A"}, // a lone surrogate
        {"STRCONV", {S("\xE9\x80"), N(5)}, "C:\xE9\x00\xAC\x20"s},
        {"STRCONV", {S("\xE9\x00\xAC\x20\x03\x26"s), N(6)}, "C:\xE9\x80?"},
        {"STRCONV", {S("a\xE9"), N(8)}, "C:A\xC9"},
        {"STRCONV", {S("A\xC9"), N(7)}, "C:a\xE9"},
        {"STRCONV", {S("Hello"), N(13)}, "C:SGVsbG8="},
        {"STRCONV", {S("Hi"), N(13)}, "C:SGk="},
        {"STRCONV", {S(""), N(13)}, "C:"},
        {"STRCONV", {S("SGVsbG8="), N(14)}, "C:Hello"},
        {"STRCONV", {S("SGVs\r\nbG8="), N(14)}, "C:Hello"},
        {"STRCONV", {S("Hi\xFF"), N(15)}, "C:4869FF"},
        {"STRCONV", {S("\0"s), N(9)}, "C:\0"s},
        {"STRCONV", {S("\xAB"), N(9)}, "C:\xC2\xAB"}, // «
        {"STRCONV", {S("\0"s), N(15)}, "C:00"},
        {"STRCONV", {S("\xAB"), N(15)}, "C:AB"},
        {"STRCONV", {S("4869ff"), N(16)}, "C:Hi\xFF"},
        {"STRCONV", {NUL, N(9)}, "X:.NULL."},
        {"STRCONV", {S("\xE9"), N(9), N(1252), N(1)}, "C:\xC3\xA9"}, // the code page named
        {"STRCONV", {S("\xE9"), N(9), N(1033)}, "C:\xC3\xA9"},       // a locale
    });
    // Conversions 3 and 17 do not exist. The fourth argument tells how to read the third: with 1
    // it is a code page, so 1252 passes in the table above while 1251 is refused here.
    RunErrorRows({{"STRCONV", {S("a"), N(3)}, 11},
                  {"STRCONV", {S("a"), N(17)}, 11},
                  {"STRCONV", {N(1), N(9)}, 11},
                  {"STRCONV", {S("a"), N(9), N(1251), N(1)}, 11},
                  {"STRCONV", {S("a"), N(9), N(0), N(5)}, 11},
                  {"STRCONV", {S("a"), N(9), N(0), N(3)}, 11}});
}

// All 256 byte values go through in one text, zero byte included, so a conversion that stopped at
// a zero or lost an undefined byte would show up at once.
TEST(BuiltinStrconvTest, EveryCodePageByteSurvivesBothRoundTrips)
{
    TestEnv env;
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    Value utf8 = Call(env, "STRCONV", {S(all), N(9)});
    EXPECT_EQ(Call(env, "STRCONV", {utf8, N(11)}).text(), all);
    Value utf16 = Call(env, "STRCONV", {S(all), N(5)});
    // Each byte of the code page becomes one 16-bit unit, so 256 bytes make 512.
    EXPECT_EQ(utf16.text().size(), 512u);
    EXPECT_EQ(Call(env, "STRCONV", {utf16, N(6)}).text(), all);
    // This pair starts from the UTF-8 text, so the result is compared with that text and not with
    // the original bytes.
    EXPECT_EQ(Call(env, "STRCONV", {Call(env, "STRCONV", {utf8, N(12)}), N(10)}).text(), utf8.text());
    EXPECT_EQ(Call(env, "STRCONV", {Call(env, "STRCONV", {S(all), N(13)}), N(14)}).text(), all);
    EXPECT_EQ(Call(env, "STRCONV", {Call(env, "STRCONV", {S(all), N(15)}), N(16)}).text(), all);
}

class BuiltinFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The clock reading and the test's name together keep tests that run at the same moment in
        // different processes out of each other's folder.
        env.folder =
            std::filesystem::temp_directory_path() /
            ("hostlang_files_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(env.folder);
    }
    void TearDown() override
    {
        // Removes the folder with whatever the test left in it, so a test need not clean up its
        // own files.
        std::filesystem::remove_all(env.folder);
    }
    // Reads the file without FILETOSTR, so a check on what STRTOFILE wrote does not depend on a
    // second built-in. Binary mode keeps line ends as they are on disk.
    std::string Bytes(const char *name)
    {
        std::ifstream in(env.folder / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TestEnv env;
};

// STRTOFILE returns the number of bytes written. The first text has seven: three letters, the two
// of the line end, a zero byte and an accented letter.
TEST_F(BuiltinFileTest, WritesAppendsAndReadsBytesUnchanged)
{
    using namespace std::string_literals;
    EXPECT_EQ(Shown(Call(env, "STRTOFILE", {S("abc\r\n\0\xE9"s), S("f.txt")})), "N:7");
    EXPECT_EQ(Call(env, "FILETOSTR", {S("f.txt")}).text(), "abc\r\n\0\xE9"s);
    // The third argument may be a logical or a number: .T. and 1 both append, so the file then
    // ends in de.
    EXPECT_EQ(Shown(Call(env, "STRTOFILE", {S("d"), S("f.txt"), L(true)})), "N:1");
    EXPECT_EQ(Shown(Call(env, "STRTOFILE", {S("e"), S("f.txt"), N(1)})), "N:1");
    EXPECT_EQ(Bytes("f.txt"), "abc\r\n\0\xE9"
                              "de"s);
    EXPECT_EQ(Shown(Call(env, "STRTOFILE", {S("new"), S("f.txt"), L(false)})), "N:3");
    EXPECT_EQ(Bytes("f.txt"), "new");
    // 2 and 4 start the file with a byte order mark, which counts in the result: two bytes more
    // for UTF-16, three for UTF-8. The text itself is written unchanged, not converted.
    EXPECT_EQ(Shown(Call(env, "STRTOFILE", {S("ab"), S("u16.txt"), N(2)})), "N:4");
    EXPECT_EQ(Bytes("u16.txt"), "\xFF\xFE"
                                "ab");
    EXPECT_EQ(Shown(Call(env, "STRTOFILE", {S("ab"), S("u8.txt"), N(4)})), "N:5");
    EXPECT_EQ(Bytes("u8.txt"), "\xEF\xBB\xBF"
                               "ab");
    EXPECT_EQ(Shown(Call(env, "FILE", {S("f.txt")})), "L:.T.");
    EXPECT_EQ(Shown(Call(env, "FILE", {S("nope.txt")})), "L:.F.");
    std::filesystem::create_directory(env.folder / "sub");
    EXPECT_EQ(Shown(Call(env, "FILE", {S("sub")})), "L:.F.") << "a folder is no file";
    EXPECT_EQ(Shown(Call(env, "DIRECTORY", {S("sub")})), "L:.T.");
    EXPECT_EQ(Shown(Call(env, "DIRECTORY", {S("f.txt")})), "L:.F.");
    // A file that cannot be opened gives 0 and raises nothing, so a program has to look at the
    // result.
    EXPECT_EQ(Shown(Call(env, "STRTOFILE", {S("x"), S("no/such/folder/f.txt")})), "N:0");
#ifndef _WIN32
    // Opened, but the bytes cannot be written.
    EXPECT_EQ(Shown(Call(env, "STRTOFILE", {S("x"), S("/dev/full")})), "N:0");
#endif
}

TEST_F(BuiltinFileTest, MissingFileAndBadFlagsRaise)
{
    // Written out instead of using ErrorOf because the message is checked too, with the name as
    // the program gave it.
    try {
        Call(env, "FILETOSTR", {S("missing.txt")});
        FAIL() << "no error";
    } catch (const LangError &e) {
        EXPECT_EQ(e.number, 1);
        EXPECT_EQ(e.message, "File 'missing.txt' does not exist.");
    }
    EXPECT_EQ(ErrorOf([&] { Call(env, "STRTOFILE", {S("x"), S("f.txt"), N(3)}); }), 11);
    // A file longer than a character value may be is refused before it is read.
    std::ofstream(env.folder / "huge.txt").close();
    // One byte past the limit is the smallest size that must be refused, and growing the file this
    // way spares writing that much data.
    std::filesystem::resize_file(env.folder / "huge.txt", kMaxStringLength + 1); // sparse: nothing written
    EXPECT_EQ(ErrorOf([&] { Call(env, "FILETOSTR", {S("huge.txt")}); }), 1903);
    EXPECT_EQ(ErrorOf([&] { Call(env, "STRTOFILE", {N(1), S("f.txt")}); }), 11);
    EXPECT_EQ(ErrorOf([&] { Call(env, "FILETOSTR", {N(1)}); }), 11);
}

// Both separators are understood on either platform, and the one already in the name is used when
// one has to be added: /tmp gets a slash, c:\a a backslash. An empty name gets none, as that would
// turn it into the root.
TEST(BuiltinFileNameTest, PartsOfNames)
{
    // A dot in a folder's name starts no extension: c:\a.d\b has none. JUSTSTEM takes off the last
    // extension alone, so b.tar.gz leaves b.tar. FORCEPATH does not double a separator that the
    // new path already ends with.
    RunRows({
        {"JUSTFNAME", {S("c:\\a\\b.txt")}, "C:b.txt"},
        {"JUSTFNAME", {S("/tmp/x.prg")}, "C:x.prg"},
        {"JUSTFNAME", {S("plain")}, "C:plain"},
        {"JUSTPATH", {S("c:\\a\\b.txt")}, "C:c:\\a"},
        {"JUSTPATH", {S("plain")}, "C:"},
        {"JUSTPATH", {S("/x")}, "C:/"}, // the root keeps its separator
        {"JUSTEXT", {S("c:\\a.d\\b.txt")}, "C:txt"},
        {"JUSTEXT", {S("c:\\a.d\\b")}, "C:"},
        {"JUSTSTEM", {S("c:\\a\\b.tar.gz")}, "C:b.tar"},
        {"FORCEEXT", {S("a.txt"), S("prg")}, "C:a.prg"},
        {"FORCEEXT", {S("dir.d\\a"), S(".prg")}, "C:dir.d\\a.prg"},
        {"ADDBS", {S("c:\\a")}, "C:c:\\a\\"},
        {"ADDBS", {S("c:\\a\\")}, "C:c:\\a\\"},
        {"ADDBS", {S("/tmp")}, "C:/tmp/"},
        {"ADDBS", {S("")}, "C:"},
        {"FORCEPATH", {S("c:\\x\\a.txt"), S("d:\\y")}, "C:d:\\y\\a.txt"},
        {"FORCEPATH", {S("a.txt"), S("/tmp/")}, "C:/tmp/a.txt"},
    });
}

// Every built-in, with every combination of awkward arguments (empty and
// accented text, zero, negative, fractional, huge, NaN and infinite numbers,
// logicals, .NULL., objects, dates, Varbinary): each call returns a value or raises a
// LangError; nothing else escapes and nothing reads out of bounds.
TEST(BuiltinTableTest, EveryBuiltinSurvivesHostileArguments)
{
    TestEnv env;
    env.folder =
        std::filesystem::temp_directory_path() /
        ("hostlang_hostile_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(env.folder);
    // Nineteen values, so three arguments already make 6859 combinations for one built-in. A value
    // added here raises that number by the third power.
    const std::vector<Value> pool{
        S(""),
        S("ab\xE9 c"),
        S(" "),
        S("0x1F"),
        N(0),
        N(-1),
        N(2.5, 1),
        N(1e300),
        N(NAN),
        N(INFINITY),
        N(-INFINITY),
        N(40000),
        L(true),
        NUL,
        AnObject(),
        Value::Date(2457390),
        Value::Date(0),
        Value::DateTime(2457390 * 86400.0 + 3661),
        Value::Binary("\x41"),
    };
    // A fixed seed gives the same calls on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short while, so they are dropped before
        // the remainder is taken.
        return seed >> 8;
    };
    for (const Builtin &b : ValueBuiltins()) {
        auto call = [&](const std::vector<Value> &args) {
            try {
                b.fn(env, args);
            } catch (const LangError &) {
            } catch (const std::exception &e) {
                ADD_FAILURE() << b.name << " let " << e.what() << " escape";
            }
        };
        // Up to three arguments are tried in full; longer calls would be too many and are sampled
        // below. For a count of 0 there is one combination, the call without arguments.
        for (int count = b.minArgs; count <= std::min(b.maxArgs, 3); ++count) {
            std::size_t combos = 1;
            for (int i = 0; i < count; ++i)
                combos *= pool.size();
            for (std::size_t k = 0; k < combos; ++k) {
                std::vector<Value> args;
                // Reads k as a number in base 19, one digit for each argument: k = 20 is 1 and 1,
                // so both arguments are the second value of the pool.
                for (std::size_t rest = k, i = 0; i < static_cast<std::size_t>(count);
                     ++i, rest /= pool.size())
                    args.push_back(pool[rest % pool.size()]);
                call(args);
            }
        }
        // Built-ins that take more than three arguments also get 2000 random calls with four to
        // six of them, held to their own maximum.
        for (int round = 0; b.maxArgs > 3 && round < 2000; ++round) {
            std::vector<Value> args;
            int count = std::min(b.maxArgs, 4 + static_cast<int>(next() % 3));
            for (int i = 0; i < count; ++i)
                args.push_back(pool[next() % pool.size()]);
            call(args);
        }
    }
    // One folder serves the whole run, so files written by one call can be met by later ones; they
    // go together at the end.
    std::filesystem::remove_all(env.folder);
}

} // namespace
} // namespace hostlang
