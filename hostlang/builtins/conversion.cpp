// Tests and conversions: INLIST, BETWEEN, EMPTY, NVL, EVL, STR, VAL, BINTOC, CTOBIN.
#include "hostlang/builtins/args.h"
#include "hostlang/builtins/value_builtins.h"

#include "hostlang/number_format.h"
#include "hostlang/operators.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace hostlang::builtins
{

namespace
{

// Decides emptiness by the value's own type, for EMPTY() and EVL() alike. Falling into the default
// raises instead of answering, so a caller that must accept objects has to test for them first, as
// Evl does.
bool IsEmptyValue(const Value &v)
{
    switch (v.Type()) {
    // Text made only of spaces, tabs and line ends counts as empty, as does zero-length text,
    // since the search then finds nothing.
    case 'C': return v.text().find_first_not_of(" \t\r\n") == std::string::npos;
    case 'N': return v.num() == 0;
    case 'L': return !v.boolean();
    case 'D':
    case 'T': return v.num() == 0;
    // Blanks are not skipped here as they are for 'C': a single space byte already makes the value
    // non-empty.
    case 'Q': return v.text().empty();
    case 'X': return false;
    default: BadArgument(); // an object reference is neither empty nor not
    }
}

// STR() of a number too wide for `width` (7 or more) with 10 or more
// integer digits: d.dddE+nn filling the width.
std::string Scientific(double n, std::size_t width)
{
    // The six characters set aside are the leading digit, the point and a four-character exponent;
    // a minus sign takes one more. With width 10, 1e12 gets 4 decimals and fills the field as
    // 1.0000E+12.
    int mantissaDecimals = static_cast<int>(width) - 6 - (n < 0 ? 1 : 0);
    std::string s = ScientificText(n, mantissaDecimals);
    // A longer exponent can still overrun the field, and then asterisks fill it rather than a
    // cut-off number.
    if (s.size() > width)
        return Asterisks(width);
    return std::string(width - s.size(), ' ') + s;
}

} // namespace

Value Inlist(BuiltinEnv &env, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    // A .NULL. in the list only makes the answer unknown if nothing matches. INLIST(2, .NULL., 2)
    // is true, while INLIST(2, .NULL., 3) is .NULL., so the loop must go on past a null.
    bool sawNull = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].IsNull())
            sawNull = true;
        else if (Equal(args[0], args[i], env.settings()))
            return Value::Bool(true);
    }
    return sawNull ? Value::Null() : Value::Bool(false);
}

Value Between(BuiltinEnv &env, Args args)
{
    const Value &e = args[0];
    const Value &lo = args[1];
    const Value &hi = args[2];
    if (e.IsNull())
        return Value::Null();
    const Settings &s = env.settings();
    // A known bound the value lies outside decides even when the other is .NULL.
    if (!lo.IsNull() && !Binary(BinaryOp::Ge, e, lo, s).boolean())
        return Value::Bool(false);
    if (!hi.IsNull() && !Binary(BinaryOp::Le, e, hi, s).boolean())
        return Value::Bool(false);
    // Reached only when no known bound has ruled the value out. BETWEEN(5, .NULL., 3) was already
    // false above, but BETWEEN(5, .NULL., 9) hangs on the unknown bound and gives .NULL.
    if (lo.IsNull() || hi.IsNull())
        return Value::Null();
    return Value::Bool(true);
}

Value Empty(BuiltinEnv &, Args args)
{
    return Value::Bool(IsEmptyValue(args[0]));
}

Value Isnull(BuiltinEnv &, Args args)
{
    return Value::Bool(args[0].IsNull());
}

Value Nvl(BuiltinEnv &, Args args)
{
    // The second argument is returned as it is, so the result is still .NULL. when both are.
    return args[0].IsNull() ? args[1] : args[0];
}

Value Evl(BuiltinEnv &, Args args)
{
    const Value &v = args[0];
    // The object test must come before IsEmptyValue, which raises for objects; an object is
    // returned unchanged.
    if (v.IsNull() || (!v.IsObj() && IsEmptyValue(v)))
        return args[1];
    return v;
}

Value Str(BuiltinEnv &env, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    double n = NumArg(args, 0);
    std::int64_t length = IntArgOr(args, 1, 10);
    std::int64_t decimals = IntArgOr(args, 2, 0);
    // Checked before the cast to an unsigned width, which would turn a negative length into a huge
    // one.
    if (length < 1 || length > 255 || decimals < 0)
        BadArgument();
    std::size_t width = static_cast<std::size_t>(length);
    // Infinity and NaN have no digits to lay out, so they fill the field with asterisks.
    if (!std::isfinite(n))
        return Value::Text(Asterisks(width));
    // The integer part first; the decimals get what room is left.
    for (int places = static_cast<int>(std::min<std::int64_t>(decimals, 18)); places >= 0; --places) {
        // Each pass formats the original number afresh with one decimal fewer, so rounding is
        // never applied twice. STR(3.14159, 4, 3) first yields the five characters 3.142, then
        // 3.14, which fits.
        std::string text = WithPoint(FixedText(n, places), env.settings().point);
        if (text.size() <= width)
            return Value::Text(std::string(width - text.size(), ' ') + text);
    }
    // Reached when even the integer part is too wide. Smaller numbers, or fields under 7
    // characters, get asterisks instead of an exponent: STR(1234, 3) gives three of them.
    if (std::fabs(n) >= 1e9 && width >= 7)
        return Value::Text(Scientific(n, width));
    return Value::Text(Asterisks(width));
}

Value Val(BuiltinEnv &env, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    // Parsing takes the longest numeric prefix and ignores the rest, so "12.5abc" gives 12.5 and
    // text without a leading number gives 0.
    const std::string &s = TextArg(args, 0);
    const Settings &settings = env.settings();
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos)
        return Value::Num(0, settings.decimals);
    // 0x text is hexadecimal, as the 0x literal is.
    if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
        // Digits accumulate in a double, so a long run of them loses low-order precision instead
        // of wrapping round. "0x1F" goes 1, then 1 * 16 + 15 = 31.
        double n = 0;
        for (i += 2; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i)
            n = n * 16 + std::stoi(std::string(1, s[i]), nullptr, 16);
        return Value::Num(n);
    }
    int places = settings.decimals;
    if (s[i] == '$') {
        ++i;
        places = 4; // a currency amount shows four places
    }
    // Copy the leading numeric part in C syntax, then let strtod read it.
    std::string number;
    // The sign is looked for after the currency mark, so "$-5" reads as -5.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number.push_back(s[i++]);
    // Set by a digit on either side of the point, so ".5" counts as a number while a lone sign or
    // point does not.
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        number.push_back(s[i++]);
        digits = true;
    }
    // The point is the configured one and may be longer than one character; the copy gets '.' in
    // its place. An empty setting is excluded because it would match at every position.
    if (!settings.point.empty() && s.compare(i, settings.point.size(), settings.point) == 0) {
        i += settings.point.size();
        number.push_back('.');
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            number.push_back(s[i++]);
            digits = true;
        }
    }
    // The exponent is copied only if a digit follows the letter and its optional sign. "12E3"
    // gives 12000, while "12E" and "12E+" stop at 12.
    if (digits && i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            number.append(s, i, j - i);
            for (i = j; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
                number.push_back(s[i]);
        }
    }
    // Without a digit the buffer may hold just a sign or a point, so zero is returned without
    // asking strtod.
    return Value::Num(digits ? std::strtod(number.c_str(), nullptr) : 0.0, places);
}

namespace
{

// BINTOC/CTOBIN's layout: a size and whether the bytes are reversed
// (little-endian) and the sign bit is left alone.
struct BinaryForm {
    // The default is a 4-byte integer, which BINTOC uses when it gets no second argument.
    int size = 4;
    bool floating = false; // F (4 bytes) or B/8 (8 bytes)
    bool currency = false; // CTOBIN's Y
    bool reverse = false;
    bool keepSign = false;
};

// Turns the second argument into a layout. Text flags are read letter by letter in either case and
// add up; where two of them set the size, the later one wins.
BinaryForm ReadForm(const Value &flags, bool fromText)
{
    BinaryForm form;
    if (flags.IsNum()) {
        double size = flags.num();
        // Compared as a double, so a fraction such as 2.5 is refused instead of being cut to 2.
        if (size != 1 && size != 2 && size != 4 && size != 8)
            BadArgument();
        int n = static_cast<int>(size);
        form.size = n;
        form.floating = n == 8;
        return form;
    }
    if (!flags.IsText())
        BadArgument();
    for (char c : flags.text()) {
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case '1': form.size = 1; break;
        case '2': form.size = 2; break;
        case '4': form.size = 4; break;
        case '8':
            form.size = 8;
            form.floating = true;
            break;
        case 'F':
            form.size = 4;
            form.floating = true;
            break;
        case 'B':
            form.size = 8;
            form.floating = true;
            break;
        case 'N': form.floating = true; break; // size from the text's length
        case 'Y':
            form.size = 8;
            form.currency = true;
            break;
        case 'R': form.reverse = true; break;
        case 'S': form.keepSign = true; break;
        default: BadArgument();
        }
    }
    (void)fromText;
    return form;
}

// Big-endian bytes of the bit pattern, sign bit flipped unless S, reversed
// with R. Floating values flip every bit when negative so that the default
// form sorts as the numbers do.
std::string Encode(std::uint64_t bits, const BinaryForm &form)
{
    int bitsUsed = form.size * 8;
    std::uint64_t sign = std::uint64_t{1} << (bitsUsed - 1);
    // Shifting a 64-bit value by 64 is undefined, so the full-width mask is written out
    // separately.
    std::uint64_t mask = bitsUsed == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bitsUsed) - 1;
    bits &= mask;
    // Flipping the sign bit puts negatives below positives in byte order. As 4-byte integers, 1
    // becomes 80 00 00 01 and -1 becomes 7F FF FF FF. A negative float has all its bits flipped,
    // because its magnitude bits grow as the number falls.
    if (!form.keepSign) {
        if (form.floating && (bits & sign) != 0)
            bits = ~bits & mask;
        else
            bits ^= sign;
    }
    std::string out(static_cast<std::size_t>(form.size), '\0');
    for (int i = 0; i < form.size; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * (form.size - 1 - i))) & 0xFF);
    if (form.reverse)
        std::reverse(out.begin(), out.end());
    return out;
}

// Undoes Encode step by step in the opposite order: bytes are put back in big-endian order before
// the sign is restored. The caller must pass exactly form.size bytes.
std::uint64_t Decode(std::string bytes, const BinaryForm &form)
{
    if (form.reverse)
        std::reverse(bytes.begin(), bytes.end());
    std::uint64_t bits = 0;
    for (char c : bytes)
        bits = (bits << 8) | static_cast<unsigned char>(c);
    int bitsUsed = form.size * 8;
    std::uint64_t sign = std::uint64_t{1} << (bitsUsed - 1);
    std::uint64_t mask = bitsUsed == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bitsUsed) - 1;
    if (!form.keepSign) {
        // The test is the reverse of Encode's: flipping left stored negatives with a clear top
        // bit, so a clear bit here means every bit must be flipped back.
        if (form.floating && (bits & sign) == 0)
            bits = ~bits & mask;
        else
            bits ^= sign;
    }
    return bits;
}

// Moves the value's sign bit up to bit 63, then shifts back arithmetically to copy it down. For
// size 2, FFFE is shifted by 48 each way and becomes -2; for size 8 the shift is 0.
std::int64_t SignExtend(std::uint64_t bits, int size)
{
    int shift = 64 - size * 8;
    return static_cast<std::int64_t>(bits << shift) >> shift;
}

} // namespace

Value Bintoc(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    double n = NumArg(args, 0);
    BinaryForm form = Given(args, 1) ? ReadForm(args[1], false) : BinaryForm{};
    if (form.currency)
        BadArgument();
    if (form.floating) {
        if (form.size == 4) {
            // A finite number beyond the 4-byte float's range has no such form.
            if (std::isfinite(n) && std::fabs(n) > std::numeric_limits<float>::max())
                BadArgument();
            return Value::Text(Encode(std::bit_cast<std::uint32_t>(static_cast<float>(n)), form));
        }
        return Value::Text(Encode(std::bit_cast<std::uint64_t>(n), form));
    }
    // Integers are rounded, halves away from zero, before the range test, so 2.5 is stored as 3.
    double whole = std::round(n);
    double limit = std::ldexp(1.0, form.size * 8 - 1);
    // The upper end is exclusive: two bytes hold -32768 to 32767. Writing the test as a negation
    // also refuses NaN, for which both comparisons are false.
    if (!(whole >= -limit && whole < limit))
        BadArgument();
    return Value::Text(Encode(static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)), form));
}

Value Ctobin(BuiltinEnv &env, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &bytes = TextArg(args, 0);
    BinaryForm form;
    bool sized = false;
    if (Given(args, 1)) {
        if (!args[1].IsText())
            BadArgument();
        form = ReadForm(args[1], true);
        // N, R and S describe the bytes without fixing how many there are; with only those flags
        // the length of the data decides.
        sized = args[1].text().find_first_of("1248FfBbYy") != std::string::npos;
    }
    if (!sized) {
        if (bytes.size() != 1 && bytes.size() != 2 && bytes.size() != 4 && bytes.size() != 8)
            BadArgument();
        form.size = static_cast<int>(bytes.size());
        // N reads a float or a double: four or eight bytes.
        if (form.floating && form.size < 4)
            BadArgument();
        // Eight bytes with no size flag are read as a double, just as size 8 means a double in
        // ReadForm.
        form.floating = form.floating || form.size == 8;
    }
    // An explicit size must match the data exactly. Decode and the casts below rely on this.
    if (bytes.size() != static_cast<std::size_t>(form.size))
        BadArgument();
    std::uint64_t bits = Decode(bytes, form);
    // Currency is a 64-bit integer counting ten-thousandths, so a stored 12345 reads as 1.2345.
    if (form.currency)
        return Value::Num(static_cast<double>(SignExtend(bits, 8)) / 10000.0, 4);
    if (form.floating) {
        double n = form.size == 4
                       ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))
                       : std::bit_cast<double>(bits);
        return Value::Num(n, env.settings().decimals);
    }
    return Int(SignExtend(bits, form.size));
}

} // namespace hostlang::builtins
