/*
 * Each factory starts from the default value, a logical false, and sets only the fields its type
 * needs.
 */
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
    // Out-of-range counts move to the nearer bound: -1 gives 0, 20 gives 18.
    v.decimals_ = std::clamp(decimals, 0, kMaxDecimals);
    return v;
}

Value Value::Bool(bool b)
{
    Value v;
    // The tag is already 'L' by default.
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
    // Set even for an empty reference, so IsObj() does not promise a non-null obj().
    v.type_ = 'O';
    v.obj_ = std::move(o);
    return v;
}

} // namespace hostlang
