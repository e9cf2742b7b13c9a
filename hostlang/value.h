// A value of the host language: Character, Numeric, Logical, Date,
// DateTime, Varbinary, .NULL. or an object reference. Numbers remember how
// many decimals they show.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace hostlang
{

class Object; // defined in objects.h

// The longest string the host holds; longer results raise 1903.
constexpr std::size_t kMaxStringLength = 16777184;
// The most decimals a number can show (SET DECIMALS TO 18).
constexpr int kMaxDecimals = 18;
using ObjectRef = std::shared_ptr<Object>;

class Value
{
  public:
    Value(); // .F.
    static Value Text(std::string s);
    static Value Num(double v, int decimals = 0); // decimals: places the number shows (literal 2.50 -> 2)
    static Value Bool(bool b);
    static Value Null();
    static Value Obj(ObjectRef o);
    // A Date: its Julian day number (a fraction kept, hidden); 0 the empty date.
    static Value Date(double day);
    // A DateTime: seconds since the start of Julian day 0; 0 the empty one.
    static Value DateTime(double seconds);
    // Varbinary bytes (0h41FF).
    static Value Binary(std::string bytes);

    char Type() const
    {
        return type_;
    } // 'C','N','L','D','T','Q','X','O' as VARTYPE() gives
    bool IsText() const
    {
        return type_ == 'C';
    }
    bool IsNum() const
    {
        return type_ == 'N';
    }
    bool IsBool() const
    {
        return type_ == 'L';
    }
    bool IsNull() const
    {
        return type_ == 'X';
    }
    bool IsObj() const
    {
        return type_ == 'O';
    }
    bool IsDate() const
    {
        return type_ == 'D';
    }
    bool IsDateTime() const
    {
        return type_ == 'T';
    }
    bool IsBinary() const
    {
        return type_ == 'Q';
    }

    // Accessors of the payload; each is only meaningful for its own type
    // (text() of a non-text value is "", num() of a non-number 0). A Date's
    // day and a DateTime's seconds are num(); Varbinary bytes are text().
    const std::string &text() const
    {
        return text_ != nullptr ? *text_ : EmptyText();
    }
    double num() const
    {
        return num_;
    }
    int decimals() const
    {
        return decimals_;
    }
    bool boolean() const
    {
        return num_ != 0;
    }
    const ObjectRef &obj() const
    {
        return obj_;
    }

    // Whether both are texts holding the very same characters in memory (a
    // copy of one value, never changed since).
    bool SharesText(const Value &other) const
    {
        return text_ != nullptr && text_ == other.text_;
    }
    // Appends to a text value: in place when this value is the only holder of
    // its characters, so that a text built up piece by piece is linear;
    // otherwise into characters of its own. The caller checks the length.
    void AppendText(std::string_view tail);

  private:
    static const std::string &EmptyText();

    // A flat record rather than a variant: copying a number or a logical
    // never allocates, and copying a text shares its characters (they are
    // never changed while shared; an empty text holds none).
    char type_ = 'L';
    int decimals_ = 0;
    double num_ = 0; // the number, 1/0 for a logical, a date's day, a datetime's seconds
    std::shared_ptr<std::string> text_;
    ObjectRef obj_;
};

} // namespace hostlang
