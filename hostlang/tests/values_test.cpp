// Operators on values and how numbers show: the rules of the host language
// as tables of cases.
#include "hostlang/operators.h"
#include "hostlang/tests/value_test_support.h"

#include <cmath>

namespace hostlang
{
namespace
{

using namespace testing;

// The expected results below count on these settings meaning EXACT off and two decimals: 2/3
// computed under them shows as 0.67.
Settings Defaults()
{
    return {};
}

// Differs from Defaults() in the one flag, so a result that changes between the two can only come
// from EXACT.
Settings Exact()
{
    Settings s;
    s.exact = true;
    return s;
}

// One row of the comparison table. The operand order matters, because with EXACT off the right
// operand decides how much of the left one is compared.
struct CompareCase {
    const char *left;
    const char *right;
    // eqOff and eqOn are the results of = under each setting. There is a single exactEq because ==
    // must give the same answer under both.
    bool eqOff, eqOn, exactEq;
};

// The comparison table of the reference, "_" standing for a blank.
const CompareCase kCompareTable[] = {
    {"fox", "fox", true, true, true},  {"fo", "fox", false, false, false},
    {"fox", "fo", true, false, false}, {"fox", "fo_", false, false, false},
    {"fo", "fo_", false, true, false}, {"fo_", "fo", true, true, false},
    {"", "fo", false, false, false},   {"fo", "", true, false, false},
    {"__", "", true, true, false},     {"", "___", false, true, false},
};

// Turns the visible marks of the table into real blanks, so "fo_" becomes "fo" and one blank. Each
// underscore is replaced, so a row cannot test a literal underscore.
std::string Blanks(const char *s)
{
    std::string out(s);
    for (char &c : out)
        if (c == '_')
            c = ' ';
    return out;
}

// With EXACT off, = is true when the left text begins with the right one: "fox" = "fo" holds, "fo"
// = "fox" does not, and an empty right operand matches any row's left one. With EXACT on, trailing
// blanks do not count, so "fo" equals "fo_" in either order. The == operator wants the same
// characters and the same length, which is why "fo_" == "fo" is false.
TEST(ValueCompareTest, StringEqualityUnderExactOffOnAndDoubleEquals)
{
    for (const auto &c : kCompareTable) {
        Value a = S(Blanks(c.left));
        Value b = S(Blanks(c.right));
        // The trace shows the row as written, with underscores, since trailing blanks would be
        // hard to see in a failure message.
        SCOPED_TRACE(std::string("'") + c.left + "' vs '" + c.right + "'");
        EXPECT_EQ(Binary(BinaryOp::Eq, a, b, Defaults()).boolean(), c.eqOff);
        EXPECT_EQ(Binary(BinaryOp::Eq, a, b, Exact()).boolean(), c.eqOn);
        EXPECT_EQ(Binary(BinaryOp::ExactEq, a, b, Defaults()).boolean(), c.exactEq);
        EXPECT_EQ(Binary(BinaryOp::ExactEq, a, b, Exact()).boolean(), c.exactEq);
        // <> is the negation of = under either setting.
        EXPECT_EQ(Binary(BinaryOp::Ne, a, b, Defaults()).boolean(), !c.eqOff);
        EXPECT_EQ(Binary(BinaryOp::Ne, a, b, Exact()).boolean(), !c.eqOn);
        // Equal() gives a plain bool instead of a Value and has to agree with the = operator under
        // the same settings.
        EXPECT_EQ(Equal(a, b, Defaults()), c.eqOff);
        EXPECT_EQ(Equal(a, b, Exact()), c.eqOn);
    }
}

// An ordering has to fit what = says under the same setting. With EXACT off "abc" equals "ab", so
// > is false while >= is true; with EXACT on the two differ and both are true.
TEST(ValueCompareTest, OrderingOfStringsNumbersAndLogicals)
{
    struct Case {
        Value a, b;
        BinaryOp op;
        // The expected result with EXACT off and with EXACT on. Only strings can make the two
        // differ.
        bool off, on;
    };
    const Case cases[] = {
        {S("abc"), S("abd"), BinaryOp::Lt, true, true},
        {S("ab"), S("abc"), BinaryOp::Lt, true, true},  // a shorter left operand sorts first
        {S("abc"), S("ab"), BinaryOp::Gt, false, true}, // EXACT OFF: "abc" = "ab"
        {S("abc"), S("ab"), BinaryOp::Ge, true, true},
        {S("ab "), S("ab"), BinaryOp::Le, true, true},
        {S("\xE9"), S("z"), BinaryOp::Gt, true, true}, // bytes compare unsigned
        {N(2), N(10), BinaryOp::Lt, true, true},
        {N(0.1, 1), N(0.3, 1), BinaryOp::Lt, true, true},
        {L(false), L(true), BinaryOp::Lt, true, true},
        {L(true), L(true), BinaryOp::Ne, false, false},
        {L(true), L(false), BinaryOp::Ne, true, true}, // # on logicals is XOR
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ShowTransform(c.a) + " vs " + ShowTransform(c.b));
        EXPECT_EQ(Binary(c.op, c.a, c.b, Defaults()).boolean(), c.off);
        EXPECT_EQ(Binary(c.op, c.a, c.b, Exact()).boolean(), c.on);
    }
}

// In binary, 0.1 + 0.2 comes out as 0.30000000000000004, which differs from 0.3 only in the 17th
// digit and must count as equal. The difference between 1.0000001 and 1 is in the eighth digit and
// must still be seen, so a loose tolerance would fail here.
TEST(ValueCompareTest, NumbersEqualToFifteenDigits)
{
    Value sum = Binary(BinaryOp::Add, N(0.1, 1), N(0.2, 1), Defaults());
    EXPECT_TRUE(Binary(BinaryOp::Eq, sum, N(0.3, 1), Defaults()).boolean());
    EXPECT_FALSE(Binary(BinaryOp::Eq, N(1.0000001, 7), N(1, 0), Defaults()).boolean());
}

// A copied value refers to the same object and is equal to its source. The two objects are alive
// at the same time, so their addresses are sure to differ. References have equality but no order,
// hence error 107 for <.
TEST(ValueCompareTest, ObjectsCompareByReference)
{
    Value o1 = AnObject();
    Value o2 = AnObject();
    Value same = o1;
    EXPECT_TRUE(Binary(BinaryOp::Eq, o1, same, Defaults()).boolean());
    EXPECT_TRUE(Binary(BinaryOp::ExactEq, o1, same, Defaults()).boolean());
    EXPECT_FALSE(Binary(BinaryOp::Eq, o1, o2, Defaults()).boolean());
    EXPECT_TRUE(Binary(BinaryOp::Ne, o1, o2, Defaults()).boolean());
    EXPECT_EQ(ErrorOf([&] { Binary(BinaryOp::Lt, o1, o2, Defaults()); }), 107);
}

// A null stands for an unknown logical, so the result is known only where the other operand
// settles it: .F. AND .NULL. is .F., .T. OR .NULL. is .T., and the other pairings with a null stay
// null. Both operand orders are listed, because neither side may be favoured.
TEST(ValueNullTest, TruthTablesOfAndOrNot)
{
    struct Case {
        Value a, b;
        // The text from Shown() starts with the type letter, X for a null and L for a logical, so
        // a null cannot pass for .F. here.
        std::string andShown, orShown;
    };
    const Case cases[] = {
        {L(true), NUL, "X:.NULL.", "L:.T."},  {L(false), NUL, "L:.F.", "X:.NULL."},
        {NUL, NUL, "X:.NULL.", "X:.NULL."},   {NUL, L(true), "X:.NULL.", "L:.T."},
        {NUL, L(false), "L:.F.", "X:.NULL."}, {L(true), L(false), "L:.F.", "L:.T."},
        {L(true), L(true), "L:.T.", "L:.T."}, {L(false), L(false), "L:.F.", "L:.F."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ShowTransform(c.a) + " with " + ShowTransform(c.b));
        EXPECT_EQ(Shown(And(c.a, c.b)), c.andShown);
        EXPECT_EQ(Shown(Or(c.a, c.b)), c.orShown);
    }
    EXPECT_EQ(Shown(Not(NUL)), "X:.NULL.");
    EXPECT_EQ(Shown(Not(L(false))), "L:.T.");
    // The left operands .T. for AND and .F. for OR do not settle the result, so the right operand
    // has to be looked at and its wrong type must raise 107.
    EXPECT_EQ(ErrorOf([] { And(L(true), N(1)); }), 107);
    EXPECT_EQ(ErrorOf([] { Or(S("x"), L(true)); }), 107);
    EXPECT_EQ(ErrorOf([] { Or(L(false), N(1)); }), 107);
    EXPECT_EQ(ErrorOf([] { And(L(true), S("x")); }), 107);
    EXPECT_EQ(ErrorOf([] { Not(N(0)); }), 107);
}

// The null check has to come before the type check: 'a' * .NULL. is null, although 'a' * 2 raises
// error 107.
TEST(ValueNullTest, NullPropagatesThroughEveryOperator)
{
    for (BinaryOp op :
         {BinaryOp::Add, BinaryOp::Sub, BinaryOp::Mul, BinaryOp::Div, BinaryOp::Mod, BinaryOp::Pow,
          BinaryOp::Eq, BinaryOp::ExactEq, BinaryOp::Ne, BinaryOp::Lt, BinaryOp::Ge, BinaryOp::Contains}) {
        EXPECT_TRUE(Binary(op, NUL, N(1), Defaults()).IsNull());
        EXPECT_TRUE(Binary(op, S("a"), NUL, Defaults()).IsNull());
    }
    // Two nulls are not equal to each other; the comparison is itself null, which a condition then
    // takes as false.
    EXPECT_TRUE(Binary(BinaryOp::Eq, NUL, NUL, Defaults()).IsNull());
    EXPECT_TRUE(Negate(NUL).IsNull());
}

// A condition of the wrong type raises 9, not the 107 that operators raise. The text ".T." is not
// converted to a logical.
TEST(ValueNullTest, ConditionsTreatNullAsFalseAndRefuseOtherTypes)
{
    EXPECT_TRUE(IsTrue(L(true)));
    EXPECT_FALSE(IsTrue(L(false)));
    EXPECT_FALSE(IsTrue(NUL));
    EXPECT_EQ(ErrorOf([] { IsTrue(N(1)); }), 9);
    EXPECT_EQ(ErrorOf([] { IsTrue(S(".T.")); }), 9);
}

TEST(ValueArithmeticTest, ResultsAndTheDecimalsTheyShow)
{
    Settings s;
    // The quotient keeps its full precision behind the two decimals shown. Working from the shown
    // 0.67 would give 1.34 and 2.01 in the next rows instead of 1.33 and 2.00.
    Value third = Binary(BinaryOp::Div, N(2), N(3), s); // x = 2/3
    struct Case {
        const char *what;
        Value result;
        const char *shown;
    };
    // The result of % takes the sign of the divisor, since the quotient is rounded down: -5 % 3 is
    // -5 - 3 * (-2) = 1, and 5 % -3 is 5 - (-3) * (-2) = -1.
    const Case cases[] = {
        {"2/3", third, "N:0.67"},
        {"x*2", Binary(BinaryOp::Mul, third, N(2), s), "N:1.33"},
        {"x*3", Binary(BinaryOp::Mul, third, N(3), s), "N:2.00"},
        {"9/4", Binary(BinaryOp::Div, N(9), N(4), s), "N:2.25"},
        {"10/2", Binary(BinaryOp::Div, N(10), N(2), s), "N:5.00"},
        {"3*4", Binary(BinaryOp::Mul, N(3), N(4), s), "N:12"},
        {"1.5*1.5", Binary(BinaryOp::Mul, N(1.5, 1), N(1.5, 1), s), "N:2.25"},
        {"1.25*1.25", Binary(BinaryOp::Mul, N(1.25, 2), N(1.25, 2), s), "N:1.5625"},
        {"2.50+1", Binary(BinaryOp::Add, N(2.5, 2), N(1), s), "N:3.50"},
        {"1-2.5", Binary(BinaryOp::Sub, N(1), N(2.5, 1), s), "N:-1.5"},
        {"2^10", Binary(BinaryOp::Pow, N(2), N(10), s), "N:1024.00"},
        {"7.125 % 2", Binary(BinaryOp::Mod, N(7.125, 3), N(2), s), "N:1.125"},
        {"-5 % 3", Binary(BinaryOp::Mod, N(-5), N(3), s), "N:1"},
        {"-5 % -3", Binary(BinaryOp::Mod, N(-5), N(-3), s), "N:-2"},
        {"5 % -3", Binary(BinaryOp::Mod, N(5), N(-3), s), "N:-1"},
        {"5 % 3", Binary(BinaryOp::Mod, N(5), N(3), s), "N:2"},
        {"8 % 2.5", Binary(BinaryOp::Mod, N(8), N(2.5, 1), s), "N:0.5"},
        {"-(2.50)", Negate(N(2.5, 2)), "N:-2.50"},
        {"1/0", Binary(BinaryOp::Div, N(1), N(0), s), "N:*************"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.result), c.shown) << c.what;
}

// The count of decimals is stored in the value when it is computed, so a later change of the
// setting affects new results and not x.
TEST(ValueArithmeticTest, AValueKeepsTheDecimalsOfWhenItWasComputed)
{
    Settings two;
    Value x = Binary(BinaryOp::Div, N(2), N(3), two);
    Settings five;
    five.decimals = 5;
    EXPECT_EQ(ShowForPrint(x, five), "         0.67") << "x computed under SET DECIMALS TO 2";
    EXPECT_EQ(ShowForPrint(Binary(BinaryOp::Div, N(2), N(3), five), five), "         0.66667");
    // FIXED overrides the stored count when a number is printed. Showing x as 0.667 works only
    // because x still holds all the digits of 2/3.
    Settings fixed;
    fixed.fixed = true;
    fixed.decimals = 3;
    EXPECT_EQ(ShowForPrint(N(5), fixed), "         5.000");
    EXPECT_EQ(ShowForPrint(x, fixed), "         0.667");
}

// Comparing different types with = is an error, not .F. A zero divisor is refused by % with 1307,
// though division accepts it, and a negative base with a fractional exponent has no real result
// and raises 78.
TEST(ValueArithmeticTest, ErrorsOfArithmetic)
{
    Settings s;
    struct Case {
        const char *what;
        Value a, b;
        BinaryOp op;
        int error;
    };
    const Case cases[] = {
        {"1 + 'a'", N(1), S("a"), BinaryOp::Add, 107},
        {".T. + .T.", L(true), L(true), BinaryOp::Add, 107},
        {"1 + .T.", N(1), L(true), BinaryOp::Add, 107},
        {"'a' * 2", S("a"), N(2), BinaryOp::Mul, 107},
        {"'a' - 1", S("a"), N(1), BinaryOp::Sub, 107},
        {"1 = '1'", N(1), S("1"), BinaryOp::Eq, 107},
        {".T. = 1", L(true), N(1), BinaryOp::Eq, 107},
        {"1 $ 'a1'", N(1), S("a1"), BinaryOp::Contains, 107},
        {"5 % 0", N(5), N(0), BinaryOp::Mod, 1307},
        {"(-8)^0.5", N(-8), N(0.5, 1), BinaryOp::Pow, 78},
        {"obj + 1", AnObject(), N(1), BinaryOp::Add, 107},
        {"obj = 1", AnObject(), N(1), BinaryOp::Eq, 107},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf([&] { Binary(c.op, c.a, c.b, s); }), c.error) << c.what;
    EXPECT_EQ(ErrorOf([] { Negate(S("a")); }), 107);
    EXPECT_EQ(ErrorOf([&] { Binary(BinaryOp::Div, N(1), N(0), s); }), 0) << "x/0 is no error";
}

// The - operator on strings moves the trailing blanks of the left operand to the end of the
// result, so the total length is kept: two blanks after "ab" end up after "abcd". A left operand
// of blanks alone moves whole. An empty string is not contained in a text, unlike in many other
// languages.
TEST(ValueStringOperatorTest, ConcatenationAndContains)
{
    Settings s;
    EXPECT_EQ(Shown(Binary(BinaryOp::Add, S("ab "), S("cd"), s)), "C:ab cd");
    EXPECT_EQ(Shown(Binary(BinaryOp::Sub, S("ab  "), S("cd"), s)), "C:abcd  ");
    EXPECT_EQ(Shown(Binary(BinaryOp::Sub, S("   "), S("x"), s)), "C:x   ");
    EXPECT_TRUE(Binary(BinaryOp::Contains, S("ox"), S("fox"), s).boolean());
    EXPECT_FALSE(Binary(BinaryOp::Contains, S("OX"), S("fox"), s).boolean()) << "case-sensitive";
    EXPECT_FALSE(Binary(BinaryOp::Contains, S(""), S("abc"), s).boolean());
    // The left operand already has the greatest length allowed, so one more character is enough to
    // raise 1903.
    EXPECT_EQ(ErrorOf([&] { Binary(BinaryOp::Add, S(std::string(kMaxStringLength, 'a')), S("b"), s); }),
              1903);
}

// Copying a value shares its characters, so an append to a shared text must first give the value
// characters of its own. Without that step the append would also change the copy.
TEST(ValueTextTest, CopiesShareTheCharactersAndAnAppendLeavesThemAlone)
{
    Value a = S("ab");
    const Value copy = a;
    EXPECT_TRUE(a.SharesText(copy));
    a.AppendText("c");
    EXPECT_EQ(a.text(), "abc");
    EXPECT_EQ(copy.text(), "ab");
    EXPECT_FALSE(a.SharesText(copy));
    // Single characters, and the empty text, are texts like any other.
    Value one = S("x");
    const Value other = S("x");
    one.AppendText("y");
    EXPECT_EQ(one.text(), "xy");
    EXPECT_EQ(other.text(), "x");
    Value empty = S("");
    // Two empty texts built separately do not count as shared, so SharesText() is no test of
    // equality.
    EXPECT_FALSE(empty.SharesText(S("")));
    empty.AppendText("z");
    EXPECT_EQ(empty.text(), "z");
}

TEST(ValueTextTest, AnAppendToTheOnlyHolderIsInPlace)
{
    // Appending a character at a time moves the text only when its buffer
    // grows (a few times), not at every append: building a text is linear.
    Value v = S("start");
    // Counts how often the address of the characters changes. The old address is only compared,
    // never read through, as it may no longer be valid after an append.
    int moves = 0;
    const char *at = v.text().data();
    for (int i = 0; i < 100000; ++i) {
        v.AppendText("a");
        if (v.text().data() != at) {
            ++moves;
            at = v.text().data();
        }
    }
    EXPECT_EQ(v.text().size(), 100005u);
    // Doubling the buffer from 5 to 100005 characters takes about 15 moves and growing it by half
    // about 25, so 40 leaves room for either. Growth by a small fixed step would go far beyond it.
    EXPECT_LT(moves, 40);
}

// The whole part is right-aligned in ten columns and the decimals follow it, so the decimal points
// of printed numbers line up. A whole part wider than ten columns, like the 13-digit one here, is
// printed in full without leading blanks.
TEST(ValueShowTest, PrintRightAlignsNumbersAndNamesOtherTypes)
{
    Settings s;
    struct Case {
        Value v;
        const char *shown;
    };
    const Case cases[] = {
        {N(5), "         5"},
        {N(-5), "        -5"},
        {N(2.5, 2), "         2.50"},
        {N(0.125, 3), "         0.125"},
        {N(1234567890123.0), "1234567890123"},
        {N(-0.001, 2), "         0.00"}, // rounds to zero: no minus sign
        {N(2.675, 2), "         2.68"},  // half away from zero on 15 digits
        {N(INFINITY, 2), "*************"},
        {L(true), ".T."},
        {L(false), ".F."},
        {NUL, ".NULL."},
        {S("as is "), "as is "},
        {AnObject(), "(Object)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShowForPrint(c.v, s), c.shown);
    // The point setting changes the separator alone; the alignment stays the same.
    Settings comma;
    comma.point = ",";
    EXPECT_EQ(ShowForPrint(N(2.5, 2), comma), "         2,50");
}

// TRANSFORM() shows the decimals a value carries, like printing, but without the leading blanks.
// 1e15 has sixteen digits and is still written out in full.
TEST(ValueShowTest, TransformWithoutFormatKeepsDecimalsWithoutPadding)
{
    EXPECT_EQ(ShowTransform(N(0.125, 3)), "0.125");
    EXPECT_EQ(ShowTransform(N(5)), "5");
    EXPECT_EQ(ShowTransform(N(-12.5, 1)), "-12.5");
    EXPECT_EQ(ShowTransform(N(1e15)), "1000000000000000");
    EXPECT_EQ(FixedText(0.5, 0), "1");
    EXPECT_EQ(FixedText(-0.5, 0), "-1");
    // In binary 9.995 is stored slightly below its written value, so rounding it directly would
    // give 9.99. Rounding on 15 digits sees 9.995, and the carry then runs into a new leading
    // digit.
    EXPECT_EQ(FixedText(9.995, 2), "10.00");
    EXPECT_EQ(FixedText(0.000123, 5), "0.00012");
    EXPECT_EQ(FixedText(0.0004, 2), "0.00"); // no digit survives the rounding
    EXPECT_EQ(FixedText(-0.0004, 2), "0.00");
}

// The second argument is the number of decimals of the mantissa. 99999.6 is 9.99996E+04; at three
// decimals that rounds to 10.000, so it has to become 1.000E+05.
TEST(ValueShowTest, ScientificFormHasATwoDigitExponentAndCarries)
{
    EXPECT_EQ(ScientificText(12345678901.0, 4), "1.2346E+10");
    EXPECT_EQ(ScientificText(-0.00012345, 3), "-1.235E-04"); // half away from zero
    EXPECT_EQ(ScientificText(99999.6, 3), "1.000E+05");      // the mantissa's carry moves the exponent
    EXPECT_EQ(ScientificText(-99999.6, 3), "-1.000E+05");    // and after a sign
    // Zero has no leading digit to scale by, so its exponent is simply 00.
    EXPECT_EQ(ScientificText(0, 2), "0.00E+00");
    // Two digits are the least an exponent shows; a larger one takes the three it needs.
    EXPECT_EQ(ScientificText(1e100, 1), "1.0E+100");
}

// Where a text has room for a name, the detail is put in upper case, except for error 1, which
// lowers it and adds the .prg extension. Error 1098 returns the detail unchanged as the whole
// text.
TEST(ErrorTableTest, TextsWithTheirNames)
{
    struct Case {
        int number;
        const char *detail;
        const char *text;
    };
    const Case cases[] = {
        {12, "lcField", "Variable 'LCFIELD' is not found."},
        {1, "XyZ", "File 'xyz.prg' does not exist."},
        {11, "", "Function argument value, type, or count is invalid."},
        {107, "", "Operator/operand type mismatch."},
        {1733, "myClass", "Class definition MYCLASS is not found."},
        {1734, "nope", "Property NOPE is not found."},
        {1925, "Frob", "Unknown member FROB."},
        {1098, "my own words", "my own words"},
        {16, "", "Unrecognized command verb."},
        {10, "", "Syntax error."},
        {1230, "", "Too many arguments."},
        {2071, "", "User Thrown Error."},
        // The texts of the reference's appendix, byte for byte.
        {9, "", "Data type mismatch."},
        {31, "", "Invalid subscript reference."},
        {36, "", "Command contains unrecognized phrase/keyword."},
        {78, "", "** or ^ domain error."},
        {94, "", "Must specify additional parameters."},
        {232, "aList", "ALIST is not an array."},
        {1231, "", "Missing operand."},
        {1234, "", "Subscript is outside defined range."},
        {1238, "", "No PARAMETER statement is found."},
        {1307, "", "Cannot divide by 0."},
        {1725, "", "Constant is already created with #DEFINE."},
        {1726, "", "API library is not found."},
        {1903, "", "String too long to fit."},
        {1927, "", "Statement is not valid in a class definition."},
        {1931, "", "Statement is not in a procedure."},
        {1941, "", "Error code is not valid."},
        {1960, "x", "Illegal redefinition of variable X."},
        {2032, "", "Ambiguous Date/DateTime constant."},
        {2044, "", "Textmerge is recursive."},
        {2059, "", "Unhandled Structured Exception."},
        {2061, "", "Collection index is invalid."},
        {2062, "", "Collection key is already in use."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorText(c.number, c.detail), c.text) << c.number;
    // An unknown number gives an empty text instead of raising an error of its own.
    EXPECT_EQ(ErrorText(4242, "x"), "");
    for (int n : {1,    9,    10,   11,   12,   16,   31,   78,   94,   107,  232,  1230, 1234,
                  1238, 1307, 1429, 1725, 1726, 1733, 1734, 1903, 1925, 1927, 1931, 1941, 1960,
                  2032, 2033, 2034, 2044, 2059, 2061, 2062, 2071, 1423, 1426, 1428, 1098})
        EXPECT_TRUE(IsKnownError(n)) << n;
    // Zero must stay free of meaning as an error, because ErrorOf() returns it when nothing was
    // raised.
    EXPECT_FALSE(IsKnownError(0));
    EXPECT_FALSE(IsKnownError(4242));
}

// Raise() does not return; it throws a LangError whose message is built from the number and the
// detail. The details member holds the name in upper case, and for error 1 it includes the
// extension, so "xyz" becomes XYZ.PRG there while the message shows it in lower case.
TEST(ErrorTableTest, RaiseCarriesNumberMessageAndDetails)
{
    try {
        Raise(12, "lcField");
        FAIL() << "Raise returned";
    } catch (const LangError &e) {
        EXPECT_EQ(e.number, 12);
        EXPECT_STREQ(e.what(), "Variable 'LCFIELD' is not found.");
        EXPECT_EQ(e.details, "LCFIELD");
    }
    try {
        Raise(1, "xyz");
    } catch (const LangError &e) {
        EXPECT_EQ(e.details, "XYZ.PRG");
    }
    try {
        // RaiseText() takes the finished message from its caller and passes it on unchanged, which
        // suits errors whose wording comes from elsewhere.
        RaiseText(1429, "OLE IDispatch exception code 0 from msxml3.dll: The operation timed out");
    } catch (const LangError &e) {
        EXPECT_EQ(e.number, 1429);
        EXPECT_EQ(e.message, "OLE IDispatch exception code 0 from msxml3.dll: The operation timed out");
    }
}

} // namespace
} // namespace hostlang
