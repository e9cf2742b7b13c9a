/*
 * Each factory starts from the default value, a logical .F., and sets the type letter and payload
 * it needs. Character and Varbinary bytes sit behind a shared pointer, so copies share them until
 * AppendText changes one. An empty text holds no string at all, and text() then answers with
 * EmptyText().
 */
#include "hostlang/value.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hostlang
{

Value::Value() = default;

namespace
{

// One shared text of each single character: a program that walks a text one
// character at a time (SUBSTR(s, i, 1)) makes one of these per step.
const std::shared_ptr<std::string> &OneCharacter(char c)
{
    static const auto table = [] {
        std::array<std::shared_ptr<std::string>, 256> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = std::make_shared<std::string>(1, static_cast<char>(i));
        return t;
    }();
    // Where char is signed, byte 0xE9 would be a negative index; the cast makes it 233.
    return table[static_cast<unsigned char>(c)];
}

} // namespace

Value Value::Text(std::string s)
{
    Value v;
    v.type_ = 'C';
    if (s.size() == 1)
        v.text_ = OneCharacter(s[0]);
    else if (!s.empty())
        v.text_ = std::make_shared<std::string>(std::move(s));
    return v;
}

const std::string &Value::EmptyText()
{
    static const std::string empty;
    return empty;
}

void Value::AppendText(std::string_view tail)
{
    if (tail.empty())
        return;
    // The table also holds each one-character text, so its count is at least 2 here and the append
    // builds a copy, leaving the shared entry as it was.
    if (text_ != nullptr && text_.use_count() == 1) {
        text_->append(tail);
        return;
    }
    auto own = std::make_shared<std::string>();
    own->reserve(text().size() + tail.size());
    own->append(text()).append(tail);
    text_ = std::move(own);
}

Value Value::Num(double n, int decimals)
{
    Value v;
    v.type_ = 'N';
    v.num_ = n;
    // 25 becomes 18, and -1 becomes 0.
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
