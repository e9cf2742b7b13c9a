// Shorthands for the value tests: building values, calling a value
// built-in by name, and showing the result as TRANSFORM() does.
#pragma once

#include "hostlang/builtins.h"
#include "hostlang/errors.h"
#include "hostlang/number_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace hostlang::testing
{

inline Value S(std::string s)
{
    return Value::Text(std::move(s));
}
inline Value N(double n, int decimals = 0)
{
    return Value::Num(n, decimals);
}
inline Value L(bool b)
{
    return Value::Bool(b);
}
inline const Value NUL = Value::Null();

// Distinct object references. The values only compare their pointers, so a
// reference that aliases an int stands in for an object here.
inline Value AnObject()
{
    auto owner = std::make_shared<int>(0);
    return Value::Obj(ObjectRef(owner, reinterpret_cast<Object *>(owner.get())));
}

// How a result is shown in the tables: its type letter and its TRANSFORM text.
inline std::string Shown(const Value &v)
{
    return std::string(1, v.Type()) + ":" + ShowTransform(v);
}

class TestEnv : public BuiltinEnv
{
  public:
    Settings set;
    double clock = 0;
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    const Settings &settings() const override
    {
        return set;
    }
    double SecondsSinceMidnight() const override
    {
        return clock;
    }
    std::string ResolvePath(std::string_view name) const override
    {
        return (folder / std::string(name)).string();
    }
};

// Calls a built-in by its name, checking the argument counts its table
// entry allows as the interpreter does.
inline Value Call(BuiltinEnv &env, std::string_view name, const std::vector<Value> &args)
{
    const Builtin *b = FindValueBuiltin(name);
    if (b == nullptr) {
        ADD_FAILURE() << "no built-in " << name;
        return {};
    }
    EXPECT_GE(static_cast<int>(args.size()), b->minArgs) << name;
    EXPECT_LE(static_cast<int>(args.size()), b->maxArgs) << name;
    return b->fn(env, args);
}

// The number of the error a call raises, 0 when it raises none.
template <typename F> int ErrorOf(F f)
{
    try {
        f();
    } catch (const LangError &e) {
        return e.number;
    }
    return 0;
}

} // namespace hostlang::testing
