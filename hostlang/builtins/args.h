// Reading the arguments of a built-in: each reader checks the type and
// raises 11 (the host's "Function argument value, type, or count is
// invalid.") for a wrong one, so the functions themselves stay short.
#pragma once

#include "hostlang/builtins.h"
#include "hostlang/errors.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

namespace hostlang::builtins
{

using Args = std::span<const Value>;

[[noreturn]] inline void BadArgument()
{
    Raise(err::InvalidArgument);
}

inline bool Given(Args args, std::size_t i)
{
    return i < args.size();
}

inline bool AnyNull(Args args)
{
    for (const Value &v : args)
        if (v.IsNull())
            return true;
    return false;
}

// Character text, or Varbinary bytes (string functions read them byte by byte).
inline const std::string &TextArg(Args args, std::size_t i)
{
    if (!args[i].IsText() && !args[i].IsBinary())
        BadArgument();
    return args[i].text();
}

inline double NumArg(Args args, std::size_t i)
{
    if (!args[i].IsNum())
        BadArgument();
    return args[i].num();
}

// A count or position: the number truncated toward zero, clamped to a range
// no string can exceed so that huge arguments cannot overflow.
inline std::int64_t IntArg(Args args, std::size_t i)
{
    double n = NumArg(args, i);
    if (std::isnan(n))
        BadArgument();
    constexpr double kLimit = 4e15;
    return static_cast<std::int64_t>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, n))));
}

// An optional count or position with a default.
inline std::int64_t IntArgOr(Args args, std::size_t i, std::int64_t fallback)
{
    return Given(args, i) ? IntArg(args, i) : fallback;
}

// A length a result may take; longer raises 1903 before memory is spent.
inline std::size_t ResultLength(std::int64_t n)
{
    if (n < 0)
        return 0;
    if (static_cast<std::uint64_t>(n) > kMaxStringLength)
        Raise(err::StringTooLong);
    return static_cast<std::size_t>(n);
}

// Whole numbers as built-ins return them: 0 decimals.
inline Value Int(std::int64_t n)
{
    return Value::Num(static_cast<double>(n));
}

} // namespace hostlang::builtins
