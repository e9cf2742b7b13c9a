/*
 * Evaluates the operators on values, with Binary as the entry point for two operands. It answers
 * numeric sums at once, then lets .NULL. through, and only then picks text, byte, date or numeric
 * rules from the operand kinds. The comparison operators share one three-way Compare, whose sign
 * Binary turns into a logical value; Equal uses the same routine but screens out unlike kinds
 * first. No state is kept between calls: SET EXACT and SET DECIMALS arrive in the settings
 * argument, and errors leave through Raise.
 */
#include "hostlang/operators.h"

#include "hostlang/errors.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace hostlang
{

namespace
{

[[noreturn]] void Mismatch()
{
    Raise(err::TypeMismatch);
}

std::string Concat(std::string_view a, std::string_view b)
{
    // The length is checked before the buffer is reserved, so an oversized join raises without
    // allocating its result.
    if (a.size() + b.size() > kMaxStringLength)
        Raise(err::StringTooLong);
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
}

// a - b: a's trailing blanks move to the end of the result.
std::string ConcatMovingBlanks(std::string_view a, std::string_view b)
{
    // "ab  " - "cd" keeps 2 characters, joins them to "abcd", then appends the 2 blanks held back.
    // A left operand of blanks alone finds no last character, so kept is 0 and its blanks all
    // follow b.
    std::size_t kept = a.find_last_not_of(' ');
    kept = kept == std::string_view::npos ? 0 : kept + 1;
    std::string out = Concat(a.substr(0, kept), b);
    out.append(a.size() - kept, ' ');
    return out;
}

std::string_view TrimRight(std::string_view s)
{
    std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// Bytewise, unsigned. SET EXACT OFF: a left operand that starts with the right
// one compares equal to it. SET EXACT ON: the shorter is padded with blanks.
int CompareText(std::string_view a, std::string_view b, bool exact)
{
    if (exact) {
        a = TrimRight(a);
        b = TrimRight(b);
    }
    // Only the common length is compared here; if it matches, the lengths decide. With EXACT OFF
    // "abc" against "ab" gives 0 but "ab" against "abc" gives -1, so operand order matters, and an
    // empty right operand equals any left one.
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size() || (!exact && a.size() > b.size()))
        return 0;
    // Under EXACT ON, a longer operand after trimming differs by a non-blank.
    return a.size() < b.size() ? -1 : 1;
}

// Numbers equal to 15 significant digits, the precision the host keeps:
// 0.1 + 0.2 = 0.3 holds as it does there.
int CompareNum(double a, double b)
{
    if (a == b)
        return 0;
    double scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance grows with the larger operand: 0.1 + 0.2 is about 5.6e-17 away from 0.3,
    // within the allowed 3e-16. An infinite scale is excluded because its tolerance would also be
    // infinite and would make infinity equal to any finite number.
    if (std::isfinite(scale) && std::fabs(a - b) <= scale * 1e-15)
        return 0;
    return a < b ? -1 : 1;
}

// Varbinary beside Character or Varbinary: the bytes, exactly.
bool Bytewise(const Value &a, const Value &b)
{
    return (a.IsBinary() && (b.IsBinary() || b.IsText())) || (b.IsBinary() && a.IsText());
}

int CompareBytes(std::string_view a, std::string_view b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// -1/0/1 for ordered kinds; raises 107 for kinds that do not compare.
int Compare(BinaryOp op, const Value &a, const Value &b, const Settings &settings)
{
    // This must come before the type check, which would otherwise refuse a binary operand beside a
    // character one.
    if (Bytewise(a, b))
        return CompareBytes(a.text(), b.text());
    if (a.Type() != b.Type())
        Mismatch();
    switch (a.Type()) {
    case 'C':
        // The exact form ignores SET EXACT and trailing blanks get no leniency. Its 1 means only
        // "different", not "greater", which is enough because Binary tests this operator against
        // 0.
        if (op == BinaryOp::ExactEq)
            return a.text() == b.text() ? 0 : 1;
        return CompareText(a.text(), b.text(), settings.exact);
    case 'N': return CompareNum(a.num(), b.num());
    case 'D':
    case 'T': return a.num() == b.num() ? 0 : a.num() < b.num() ? -1 : 1;
    case 'L': return static_cast<int>(a.boolean()) - static_cast<int>(b.boolean());
    case 'O':
        // Objects have identity but no order, so <, <=, > and >= raise while the equality
        // operators compare the references.
        if (op != BinaryOp::Eq && op != BinaryOp::ExactEq && op != BinaryOp::Ne)
            Mismatch();
        return a.obj() == b.obj() ? 0 : 1;
    default: Mismatch();
    }
}

int MaxDecimals(const Value &a, const Value &b)
{
    return std::max(a.decimals(), b.decimals());
}

Value Arithmetic(BinaryOp op, const Value &a, const Value &b, const Settings &settings)
{
    if (!a.IsNum() || !b.IsNum())
        Mismatch();
    double x = a.num();
    double y = b.num();
    switch (op) {
    case BinaryOp::Add: return Value::Num(x + y, MaxDecimals(a, b));
    case BinaryOp::Sub: return Value::Num(x - y, MaxDecimals(a, b));
    case BinaryOp::Mul: {
        // Whole numbers multiply to a whole number; otherwise the decimals of
        // both operands, at least SET DECIMALS.
        int places = a.decimals() + b.decimals();
        // With SET DECIMALS at 2, 1.5 * 2.25 has 1 + 2 = 3 places, while 1.5 * 2 has 1 and is
        // raised to 2.
        return Value::Num(x * y, places == 0 ? 0 : std::max(places, settings.decimals));
    }
    case BinaryOp::Div:
        // Division by 0 is no error: the result is the overflow value, shown
        // as asterisks.
        return Value::Num(x / y, std::max(settings.decimals, MaxDecimals(a, b)));
    case BinaryOp::Mod:
        if (y == 0)
            Raise(err::DivideByZero);
        // Flooring the quotient gives the result the divisor's sign: -7 % 3 is -7 - 3 * -3 = 2,
        // and 7 % -3 is 7 - (-3 * -3) = -2.
        return Value::Num(x - y * std::floor(x / y), MaxDecimals(a, b));
    case BinaryOp::Pow: {
        double r = std::pow(x, y);
        // A NaN that the operands did not bring in themselves means a domain error, such as a
        // negative base with a fractional exponent.
        if (std::isnan(r) && !std::isnan(x) && !std::isnan(y))
            Raise(err::PowerDomain);
        return Value::Num(r, std::max(settings.decimals, MaxDecimals(a, b)));
    }
    default: Mismatch();
    }
}

// Date ± days, datetime ± seconds, and the difference of two of a kind; an
// empty date or datetime stays empty, and is 0 apart from any other.
Value DateArithmetic(BinaryOp op, const Value &a, const Value &b)
{
    const bool dateA = a.IsDate() || a.IsDateTime();
    const bool dateB = b.IsDate() || b.IsDateTime();
    auto make = [](const Value &like, double n) {
        return like.IsDate() ? Value::Date(n) : Value::DateTime(n);
    };
    // The numeric value 0 stands for an empty date or datetime, so it is tested before adding;
    // otherwise an empty date plus 5 would become a real one.
    if (op == BinaryOp::Add && dateA && b.IsNum())
        return make(a, a.num() == 0 ? 0 : a.num() + b.num());
    if (op == BinaryOp::Add && a.IsNum() && dateB)
        return make(b, b.num() == 0 ? 0 : b.num() + a.num());
    if (op == BinaryOp::Sub && dateA && b.IsNum())
        return make(a, a.num() == 0 ? 0 : a.num() - b.num());
    // Both operands must be of the same kind: a date minus a datetime falls through to the
    // mismatch, as does a number minus a date.
    if (op == BinaryOp::Sub && dateA && a.Type() == b.Type())
        return Value::Num(a.num() == 0 || b.num() == 0 ? 0 : a.num() - b.num());
    Mismatch();
}

bool IsDateKind(const Value &v)
{
    return v.IsDate() || v.IsDateTime();
}

} // namespace

Value Binary(BinaryOp op, const Value &a, const Value &b, const Settings &settings)
{
    if (op == BinaryOp::Add && a.IsNum() && b.IsNum()) // the commonest sum, first
        return Value::Num(a.num() + b.num(), MaxDecimals(a, b));
    // Testing for .NULL. ahead of the kinds means .NULL. beside an operand of an unsuitable kind
    // gives .NULL. instead of raising.
    if (a.IsNull() || b.IsNull())
        return Value::Null();
    switch (op) {
    case BinaryOp::Add:
        if (a.IsText() && b.IsText())
            return Value::Text(Concat(a.text(), b.text()));
        // Varbinary and Character join as the first operand's kind.
        if (Bytewise(a, b))
            return a.IsBinary() ? Value::Binary(Concat(a.text(), b.text()))
                                : Value::Text(Concat(a.text(), b.text()));
        if (IsDateKind(a) || IsDateKind(b))
            return DateArithmetic(op, a, b);
        return Arithmetic(op, a, b, settings);
    case BinaryOp::Sub:
        if (a.IsText() && b.IsText())
            return Value::Text(ConcatMovingBlanks(a.text(), b.text()));
        if (IsDateKind(a) || IsDateKind(b))
            return DateArithmetic(op, a, b);
        return Arithmetic(op, a, b, settings);
    case BinaryOp::Mul:
    case BinaryOp::Div:
    case BinaryOp::Mod:
    case BinaryOp::Pow: return Arithmetic(op, a, b, settings);
    case BinaryOp::Contains:
        if (!a.IsText() || !b.IsText())
            Mismatch();
        // The left operand is the text sought and the right one is searched. An empty left operand
        // gives false, although find alone would report it at position 0.
        return Value::Bool(!a.text().empty() && b.text().find(a.text()) != std::string::npos);
    case BinaryOp::Eq:
    case BinaryOp::ExactEq: return Value::Bool(Compare(op, a, b, settings) == 0);
    case BinaryOp::Ne: return Value::Bool(Compare(op, a, b, settings) != 0);
    case BinaryOp::Lt: return Value::Bool(Compare(op, a, b, settings) < 0);
    case BinaryOp::Le: return Value::Bool(Compare(op, a, b, settings) <= 0);
    case BinaryOp::Gt: return Value::Bool(Compare(op, a, b, settings) > 0);
    case BinaryOp::Ge: return Value::Bool(Compare(op, a, b, settings) >= 0);
    }
    Mismatch();
}

Value Negate(const Value &v)
{
    if (v.IsNull())
        return v;
    if (!v.IsNum())
        Mismatch();
    return Value::Num(-v.num(), v.decimals());
}

Value Not(const Value &v)
{
    if (v.IsNull())
        return v;
    if (!v.IsBool())
        Mismatch();
    return Value::Bool(!v.boolean());
}

namespace
{
void CheckLogical(const Value &v)
{
    if (!v.IsBool() && !v.IsNull())
        Mismatch();
}
} // namespace

Value And(const Value &a, const Value &b)
{
    // Both kinds are checked before either value is used, so a false first operand does not hide a
    // second one that is not logical.
    CheckLogical(a);
    CheckLogical(b);
    // A false operand settles the result even beside .NULL.; only .NULL. with true or with .NULL.
    // stays unknown.
    if ((a.IsBool() && !a.boolean()) || (b.IsBool() && !b.boolean()))
        return Value::Bool(false);
    if (a.IsNull() || b.IsNull())
        return Value::Null();
    return Value::Bool(true);
}

Value Or(const Value &a, const Value &b)
{
    CheckLogical(a);
    CheckLogical(b);
    // The mirror of And: one true operand outweighs .NULL., while false with .NULL. gives .NULL.
    if ((a.IsBool() && a.boolean()) || (b.IsBool() && b.boolean()))
        return Value::Bool(true);
    if (a.IsNull() || b.IsNull())
        return Value::Null();
    return Value::Bool(false);
}

bool IsTrue(const Value &v)
{
    if (v.IsBool())
        return v.boolean();
    if (v.IsNull())
        return false;
    // The error raised here is DataTypeMismatch, not the TypeMismatch the operators raise through
    // Mismatch.
    Raise(err::DataTypeMismatch);
}

bool Equal(const Value &a, const Value &b, const Settings &settings)
{
    // Unlike kinds are answered here because Compare would raise for most such pairs, and a search
    // through mixed values has to go on past them.
    if (a.IsNull() || b.IsNull() || a.Type() != b.Type())
        return false;
    return Compare(BinaryOp::Eq, a, b, settings) == 0;
}

} // namespace hostlang
