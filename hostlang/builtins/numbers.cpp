// Numeric functions: INT, ROUND, MOD, ABS, MAX, MIN, CEILING, FLOOR, SQRT and the like.
#include "hostlang/builtins/args.h"
#include "hostlang/builtins/value_builtins.h"

#include "hostlang/number_format.h"
#include "hostlang/operators.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace hostlang::builtins
{

namespace
{

// f(n) with the result's decimals chosen from the argument's; .NULL. passes.
template <typename F> Value Map(Args args, F f)
{
    if (args[0].IsNull())
        return Value::Null();
    // Called only for its type check, which raises before the value is read.
    NumArg(args, 0);
    return f(args[0].num(), args[0].decimals());
}

// Results of the host's "scientific" functions show at least SET DECIMALS.
int AtLeastSetting(BuiltinEnv &env, int decimals)
{
    return std::max(decimals, env.settings().decimals);
}

// The function is a template parameter and the domain test an ordinary argument; nullptr means
// that every number is accepted. The test runs before the function, so an argument outside the
// domain raises 11 instead of giving NaN or infinity.
template <double (*kFn)(double)> Value Scientific(BuiltinEnv &env, Args args, bool (*inDomain)(double))
{
    return Map(args, [&](double n, int d) {
        if (inDomain != nullptr && !inDomain(n))
            BadArgument();
        return Value::Num(kFn(n), AtLeastSetting(env, d));
    });
}

// These wrappers each have a single double(double) signature. The std functions are overloaded, so
// their names alone are no dependable template argument.
double Sqrt(double n)
{
    return std::sqrt(n);
}
double Exp(double n)
{
    return std::exp(n);
}
double Log(double n)
{
    return std::log(n);
}
double Log10(double n)
{
    return std::log10(n);
}
double Sin(double n)
{
    return std::sin(n);
}
double Cos(double n)
{
    return std::cos(n);
}
double Tan(double n)
{
    return std::tan(n);
}
double Asin(double n)
{
    return std::asin(n);
}
double Acos(double n)
{
    return std::acos(n);
}
double Atan(double n)
{
    return std::atan(n);
}
// NaN fails this comparison and those in the two tests below, so it is refused wherever one of
// them is used.
bool NotNegative(double n)
{
    return n >= 0;
}
// Zero is excluded because its logarithm is minus infinity.
bool Positive(double n)
{
    return n > 0;
}
bool UnitRange(double n)
{
    return n >= -1 && n <= 1;
}

// MAX/MIN: values of one comparable kind; any .NULL. gives .NULL.
Value Extreme(BuiltinEnv &env, Args args, BinaryOp better)
{
    if (AnyNull(args))
        return Value::Null();
    std::size_t best = 0;
    // Starts at 0 so that the first argument is also checked for being an object, though it is
    // compared with nothing.
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Types must be identical to the first one's, so a Date and a DateTime cannot be mixed.
        if (args[i].IsObj() || args[i].Type() != args[0].Type())
            BadArgument();
        // Callers pass a strict comparison, so among equal values the first is kept and returned
        // with its own decimals.
        if (i > 0 && Binary(better, args[i], args[best], env.settings()).boolean())
            best = i;
    }
    return args[best];
}

} // namespace

Value IntFn(BuiltinEnv &, Args args)
{
    // Cuts toward zero, so -2.7 gives -2 where Floor gives -3.
    return Map(args, [](double n, int) { return Value::Num(std::trunc(n)); });
}

Value Round(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    double n = NumArg(args, 0);
    std::int64_t places = IntArg(args, 1);
    if (places > 18 || places < -18)
        BadArgument();
    // Infinity and NaN have no digits to round and are returned unchanged.
    if (!std::isfinite(n))
        return args[0];
    // Rounding is done by formatting to the wanted places and reading the text back, so it follows
    // FixedText, as STR() does. The places also become the result's decimals.
    if (places >= 0)
        return Value::Num(std::strtod(FixedText(n, static_cast<int>(places)).c_str(), nullptr),
                          static_cast<int>(places));
    // Negative places round to the left of the point by scaling down and up again: ROUND(1234, -2)
    // formats 12.34 as 12 and multiplies by 100 to get 1200.
    double scale = std::pow(10.0, static_cast<double>(-places));
    double rounded = std::strtod(FixedText(n / scale, 0).c_str(), nullptr) * scale;
    return Value::Num(rounded);
}

Value Mod(BuiltinEnv &env, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    // The two calls only check types, so a wrong argument raises the built-in's error before the
    // operator is applied.
    NumArg(args, 0);
    NumArg(args, 1);
    // Hands over to the operator, so that MOD() and the operator agree on negative operands and a
    // zero divisor.
    return Binary(BinaryOp::Mod, args[0], args[1], env.settings());
}

Value Abs(BuiltinEnv &, Args args)
{
    // Keeps the argument's decimals, unlike INT, CEILING and FLOOR, which return whole numbers.
    return Map(args, [](double n, int d) { return Value::Num(std::fabs(n), d); });
}

Value Sign(BuiltinEnv &, Args args)
{
    return Map(args, [](double n, int) { return Value::Num(n > 0 ? 1 : n < 0 ? -1 : 0); });
}

Value Ceiling(BuiltinEnv &, Args args)
{
    return Map(args, [](double n, int) { return Value::Num(std::ceil(n)); });
}

Value Floor(BuiltinEnv &, Args args)
{
    return Map(args, [](double n, int) { return Value::Num(std::floor(n)); });
}

Value SqrtFn(BuiltinEnv &env, Args args)
{
    return Scientific<Sqrt>(env, args, NotNegative);
}

Value ExpFn(BuiltinEnv &env, Args args)
{
    return Scientific<Exp>(env, args, nullptr);
}

Value LogFn(BuiltinEnv &env, Args args)
{
    return Scientific<Log>(env, args, Positive);
}

Value Log10Fn(BuiltinEnv &env, Args args)
{
    return Scientific<Log10>(env, args, Positive);
}

Value SinFn(BuiltinEnv &env, Args args)
{
    return Scientific<Sin>(env, args, nullptr);
}

Value CosFn(BuiltinEnv &env, Args args)
{
    return Scientific<Cos>(env, args, nullptr);
}

Value TanFn(BuiltinEnv &env, Args args)
{
    return Scientific<Tan>(env, args, nullptr);
}

Value AsinFn(BuiltinEnv &env, Args args)
{
    return Scientific<Asin>(env, args, UnitRange);
}

Value AcosFn(BuiltinEnv &env, Args args)
{
    return Scientific<Acos>(env, args, UnitRange);
}

Value AtanFn(BuiltinEnv &env, Args args)
{
    return Scientific<Atan>(env, args, nullptr);
}

Value Atn2(BuiltinEnv &env, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    double y = NumArg(args, 0);
    double x = NumArg(args, 1);
    // Using both signs places the angle in the right quadrant: y = 1, x = -1 gives three quarters
    // of pi, where the quotient alone would give minus one quarter.
    return Value::Num(std::atan2(y, x),
                      AtLeastSetting(env, std::max(args[0].decimals(), args[1].decimals())));
}

Value Pi(BuiltinEnv &env, Args)
{
    // With no argument to take decimals from, the setting alone decides how many are shown.
    return Value::Num(std::numbers::pi, AtLeastSetting(env, 0));
}

Value Max(BuiltinEnv &env, Args args)
{
    return Extreme(env, args, BinaryOp::Gt);
}

Value Min(BuiltinEnv &env, Args args)
{
    return Extreme(env, args, BinaryOp::Lt);
}

} // namespace hostlang::builtins

// The BIT functions work on 32-bit integers: arguments are whole numbers
// from -2^31 to 2^32-1 (the unsigned range reads as its signed pattern),
// results are signed.
namespace hostlang::builtins
{

namespace
{

// Maps a number to its 32-bit pattern; -1 and 4294967295 both give FFFFFFFF.
std::uint32_t Bits(Args args, std::size_t i)
{
    double n = std::trunc(NumArg(args, i));
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(n >= -2147483648.0 && n <= 4294967295.0))
        BadArgument();
    // A negative number goes through the signed type first, because converting a negative double
    // straight to an unsigned type is undefined.
    return n < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(n)) : static_cast<std::uint32_t>(n);
}

// Reads the pattern as signed, so any result with bit 31 set is negative: 80000000 gives
// -2147483648.
Value FromBits(std::uint32_t bits)
{
    return Int(static_cast<std::int32_t>(bits));
}

// Bits count from 0 at the low end. The limit also protects the shifts, since shifting a 32-bit
// value by 32 or more is undefined.
int BitNumber(Args args, std::size_t i)
{
    std::int64_t n = IntArg(args, i);
    if (n < 0 || n > 31)
        BadArgument();
    return static_cast<int>(n);
}

// Combines the arguments from left to right. Nulls are looked for first, so a single .NULL. gives
// .NULL. even if another argument has the wrong type.
template <typename F> Value Fold(Args args, F f)
{
    if (AnyNull(args))
        return Value::Null();
    std::uint32_t acc = Bits(args, 0);
    for (std::size_t i = 1; i < args.size(); ++i)
        acc = f(acc, Bits(args, i));
    return FromBits(acc);
}

} // namespace

Value Bitand(BuiltinEnv &, Args args)
{
    // For example, 12 and 10 (1100 and 1010) give 8.
    return Fold(args, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}

Value Bitor(BuiltinEnv &, Args args)
{
    return Fold(args, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}

Value Bitxor(BuiltinEnv &, Args args)
{
    return Fold(args, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

Value Bitnot(BuiltinEnv &, Args args)
{
    // Works on all 32 bits, so BITNOT(0) is -1.
    return args[0].IsNull() ? Value::Null() : FromBits(~Bits(args, 0));
}

Value Bitlshift(BuiltinEnv &, Args args)
{
    // Bits pushed past the top are lost, and one landing in bit 31 makes the result negative: 1
    // shifted by 31 is -2147483648.
    return AnyNull(args) ? Value::Null() : FromBits(Bits(args, 0) << BitNumber(args, 1));
}

// Zeros come in from the left, as for an unsigned number.
Value Bitrshift(BuiltinEnv &, Args args)
{
    // A negative number can therefore turn positive: -1 shifted by 28 gives 15.
    return AnyNull(args) ? Value::Null() : FromBits(Bits(args, 0) >> BitNumber(args, 1));
}

Value Bittest(BuiltinEnv &, Args args)
{
    // Moves the wanted bit down to position 0 and masks off the rest: for 5 and bit 2, 5 >> 2 is
    // 1, so true.
    return AnyNull(args) ? Value::Null() : Value::Bool(((Bits(args, 0) >> BitNumber(args, 1)) & 1u) != 0);
}

Value Bitset(BuiltinEnv &, Args args)
{
    // The 1 is unsigned so that bit 31 can be set without overflowing a signed int.
    return AnyNull(args) ? Value::Null() : FromBits(Bits(args, 0) | (1u << BitNumber(args, 1)));
}

Value Bitclear(BuiltinEnv &, Args args)
{
    // Inverting the one-bit mask keeps every other bit: 7 with bit 1 cleared is 7 & ~2 = 5.
    return AnyNull(args) ? Value::Null() : FromBits(Bits(args, 0) & ~(1u << BitNumber(args, 1)));
}

} // namespace hostlang::builtins
