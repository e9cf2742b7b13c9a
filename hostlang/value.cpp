#include "value.h"

#include <algorithm>
#include <utility>

namespace hostlang
{

Value::Value() = default;

Value Value::Text(std::string s)
{
    Value v;
    v.type_ = 'C';
    v.text_ = std::move(s);
    return v;
}

Value Value::Num(double n, int decimals)
{
    Value v;
    v.type_ = 'N';
    v.num_ = n;
    v.decimals_ = std::clamp(decimals, 0, kMaxDecimals);
    return v;
}

Value Value::Bool(bool b)
{
    Value v;
    v.num_ = b ? 1 : 0;
    return v;
}

Value Value::Null()
{
    Value v;
    v.type_ = 'X';
    return v;
}

Value Value::Obj(ObjectRef o)
{
    Value v;
    v.type_ = 'O';
    v.obj_ = std::move(o);
    return v;
}

Value Value::Date(double day)
{
    Value v;
    v.type_ = 'D';
    v.num_ = day;
    return v;
}

Value Value::DateTime(double seconds)
{
    Value v;
    v.type_ = 'T';
    v.num_ = seconds;
    return v;
}

Value Value::Binary(std::string bytes)
{
    Value v = Text(std::move(bytes));
    v.type_ = 'Q';
    return v;
}

} // namespace hostlang
