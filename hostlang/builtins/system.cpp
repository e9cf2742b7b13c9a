// Functions that read the running system: SECONDS (the host's clock) and GETENV.
#include "args.h"
#include "functions.h"

#include <cmath>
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

} // namespace hostlang::builtins
