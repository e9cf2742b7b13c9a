// The built-in functions computed from values alone (strings, conversion,
// numbers, files): a table of short functions, looked up by name.
#pragma once

#include "hostlang/settings.h"
#include "hostlang/value.h"

#include <span>
#include <string>
#include <string_view>

namespace hostlang
{

// What a built-in may ask of the running interpreter.
class BuiltinEnv
{
  public:
    virtual ~BuiltinEnv() = default;
    virtual const Settings &settings() const = 0;
    virtual double SecondsSinceMidnight() const = 0;                  // the simulated host's clock
    virtual double Today() const;                                     // its date: the system's, unless told
    virtual std::string ResolvePath(std::string_view name) const = 0; // relative to the program's folder
};

using BuiltinFn = Value (*)(BuiltinEnv &, std::span<const Value> args);

struct Builtin {
    std::string_view name; // upper case
    int minArgs;
    int maxArgs;
    BuiltinFn fn;
};

// The host's name and version, as VERSION() and _VFP.Version give it.
inline constexpr std::string_view kHostVersion = "Visual FoxPro 09.00.0000.7423 for Windows";

// Sorted by name, for binary search.
std::span<const Builtin> ValueBuiltins();
// The entry of that exact (upper-case) name, or nullptr.
const Builtin *FindValueBuiltin(std::string_view upperName);

} // namespace hostlang
