// Functions that read the running system: SECONDS (the host's clock), GETENV
// and VERSION.
#include "hostlang/builtins/args.h"
#include "hostlang/builtins/value_builtins.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hostlang::builtins
{

Value Seconds(BuiltinEnv &env, Args)
{
    // Milliseconds resolution, three decimals.
    return Value::Num(std::round(env.SecondsSinceMidnight() * 1000.0) / 1000.0, 3);
}

Value Getenv(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    const char *value = std::getenv(TextArg(args, 0).c_str());
    return Value::Text(value == nullptr ? "" : value);
}

// VERSION(): the host's name and version. Its numbered forms (VERSION(1) to
// VERSION(5)) are not built.
Value Version(BuiltinEnv &, Args args)
{
    if (Given(args, 0))
        BadArgument();
    return Value::Text(std::string(kHostVersion));
}

} // namespace hostlang::builtins

namespace hostlang::builtins
{

// TIME([n]): "hh:mm:ss" of the host's clock; with an argument, hundredths too.
Value Time(BuiltinEnv &env, Args args)
{
    auto hundredths = static_cast<long long>(std::floor(env.SecondsSinceMidnight() * 100.0));
    long long seconds = hundredths / 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    std::string out = buf;
    if (Given(args, 0)) {
        std::snprintf(buf, sizeof buf, ".%02lld", hundredths % 100);
        out += buf;
    }
    return Value::Text(std::move(out));
}

// The host's code page: Windows-1252.
Value Cpcurrent(BuiltinEnv &, Args)
{
    return Int(1252);
}

} // namespace hostlang::builtins
