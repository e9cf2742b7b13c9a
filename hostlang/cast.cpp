// CAST (see cast.h). The host documents the types, widths and decimals; how
// each kind converts to each other is this interpreter's reading of it: text
// reads as VAL() and CTOD() read it, numbers and dates show as TRANSFORM()
// shows them, logicals are 1/0 and "T"/"F".
#include "hostlang/cast.h"

#include "hostlang/calendar.h"
#include "hostlang/errors.h"
#include "hostlang/number_format.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace hostlang
{

namespace
{

// One spelling of a type and the letter that Cast switches on; several spellings share a letter.
struct TypeName {
    std::string_view name;
    char code;
};

constexpr std::array kTypes{
    TypeName{"C", 'C'},         TypeName{"CHAR", 'C'},    TypeName{"CHARACTER", 'C'}, TypeName{"N", 'N'},
    TypeName{"NUM", 'N'},       TypeName{"NUMERIC", 'N'}, TypeName{"I", 'I'},         TypeName{"INT", 'I'},
    TypeName{"INTEGER", 'I'},   TypeName{"L", 'L'},       TypeName{"LOGICAL", 'L'},   TypeName{"D", 'D'},
    TypeName{"DATE", 'D'},      TypeName{"T", 'T'},       TypeName{"DATETIME", 'T'},  TypeName{"Y", 'Y'},
    TypeName{"CURRENCY", 'Y'},  TypeName{"B", 'B'},       TypeName{"DOUBLE", 'B'},    TypeName{"F", 'F'},
    TypeName{"FLOAT", 'F'},     TypeName{"V", 'V'},       TypeName{"VARCHAR", 'V'},   TypeName{"Q", 'Q'},
    TypeName{"VARBINARY", 'Q'}, TypeName{"M", 'M'},       TypeName{"MEMO", 'M'},      TypeName{"G", 'G'},
    TypeName{"GENERAL", 'G'},   TypeName{"W", 'W'},       TypeName{"BLOB", 'W'},
};

// A code of 0 marks a spec that could not be read, whatever the other fields hold.
struct Spec {
    char code = 0;
    int width = -1;    // -1: none given
    int decimals = -1; // -1: none given
};

// Reads a name, then an optional width and decimals in parentheses, with blanks allowed around
// them. "N(10,2)" gives code N, width 10, decimals 2; "Character" gives C and -1 for both numbers.
Spec ReadSpec(const std::string &text)
{
    Spec spec;
    std::string name;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Upper case to match the table, so "d" and "D" are the same type.
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    for (const TypeName &t : kTypes)
        if (name == t.name)
            spec.code = t.code;
    if (spec.code == 0)
        return spec;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == '(') {
        char *end = nullptr;
        // strtol skips blanks before a number but not after it, so "N( 10, 2)" is read while "N(10
        // ,2)" fails the check for the closing parenthesis.
        spec.width = static_cast<int>(std::strtol(text.c_str() + i + 1, &end, 10));
        i = static_cast<std::size_t>(end - text.c_str());
        if (i < text.size() && text[i] == ',') {
            spec.decimals = static_cast<int>(std::strtol(text.c_str() + i + 1, &end, 10));
            i = static_cast<std::size_t>(end - text.c_str());
        }
        // The width must lie in 0 to 254 and the decimals must not pass 18; otherwise the whole
        // spec counts as unknown.
        if (i >= text.size() || text[i] != ')' || spec.width < 0 || spec.width > 254 || spec.decimals > 18)
            spec.code = 0;
        ++i;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Anything left after the type makes the spec invalid, as in "N(10,2) x".
    if (i != text.size())
        spec.code = 0;
    return spec;
}

// Being noreturn, it can end a switch case that has no value to return.
[[noreturn]] void Mismatch()
{
    Raise(err::DataTypeMismatch);
}

// A value's text for the character types.
std::string TextOf(const Value &v, const Settings &settings)
{
    switch (v.Type()) {
    case 'C':
    case 'Q': return v.text();
    case 'N':
        // Infinity and NaN have no digits to show, so they are refused before formatting.
        if (!std::isfinite(v.num()))
            Mismatch();
        return WithPoint(ShowTransform(v, settings), settings.point);
    case 'L': return v.boolean() ? "T" : "F";
    case 'D':
    case 'T': return ShowTransform(v, settings);
    default: Mismatch();
    }
}

// Dates, binary values and .NULL. have no number here and raise a mismatch; Cast has already
// returned .NULL. by then.
double NumberOf(const Value &v, const Settings &settings)
{
    switch (v.Type()) {
    case 'N': return v.num();
    case 'L': return v.boolean() ? 1 : 0;
    case 'C': {
        // As VAL() reads it: the leading number, the point as SET POINT says.
        std::string text = v.text();
        // strtod is given a period, so the first SET POINT text is replaced by one: with a comma
        // set, "3,5" reads as 3.5.
        if (settings.point != ".") {
            const std::size_t at = text.find(settings.point);
            if (at != std::string::npos)
                text.replace(at, settings.point.size(), ".");
        }
        // Text without a leading number gives 0 instead of an error, and "12abc" gives 12.
        return std::strtod(text.c_str(), nullptr);
    }
    default: Mismatch();
    }
}

// Rounded half away from zero to `decimals` places, on the 15 digits the
// host keeps (12.345 is 12.35).
double Rounded(double n, int decimals)
{
    if (!std::isfinite(n))
        return n;
    // Going through the decimal text gives the double nearest to the rounded figure, without the
    // error that scaling by a power of ten would add.
    return std::strtod(FixedText(n, decimals).c_str(), nullptr);
}

} // namespace

bool IsCastType(const std::string &spec)
{
    return ReadSpec(spec).code != 0;
}

Value Cast(const Value &v, const std::string &specText, const Settings &settings)
{
    const Spec spec = ReadSpec(specText);
    // Checked before .NULL., so an unknown type raises even when the value is .NULL.
    if (spec.code == 0)
        Raise(err::InvalidArgument);
    if (v.IsNull())
        return v;
    if (v.IsObj())
        Mismatch();
    switch (spec.code) {
    case 'C':
    case 'V':
    case 'M': {
        std::string text = TextOf(v, settings);
        // Memo ignores a width, and the other two without one keep the text at its own length.
        if (spec.width < 0 || spec.code == 'M')
            return Value::Text(std::move(text));
        const std::size_t width = static_cast<std::size_t>(spec.width);
        // A number too wide for its room shows as asterisks, as STR() does.
        if (text.size() > width && v.IsNum())
            return Value::Text(Asterisks(width));
        // C fills up to its width and V does not: "ab" becomes "ab" and three blanks as C(5), but
        // stays "ab" as V(5). Both cut longer text.
        if (text.size() > width)
            text.resize(width);
        else if (spec.code == 'C')
            text.append(width - text.size(), ' ');
        return Value::Text(std::move(text));
    }
    case 'Q':
    case 'W': {
        if (!v.IsText() && !v.IsBinary())
            Mismatch();
        std::string bytes = v.text();
        // Q is cut to its width but not padded; W ignores a width.
        if (spec.code == 'Q' && spec.width >= 0 && bytes.size() > static_cast<std::size_t>(spec.width))
            bytes.resize(static_cast<std::size_t>(spec.width));
        return Value::Binary(std::move(bytes));
    }
    case 'N':
    case 'F': {
        // Without decimals N and F round to whole numbers, so 12.5 becomes 13. The width is
        // checked by ReadSpec but does not limit the number here.
        const int decimals = spec.decimals < 0 ? 0 : spec.decimals;
        return Value::Num(Rounded(NumberOf(v, settings), decimals), decimals);
    }
    case 'B': {
        // The number itself is not rounded; the decimals, from SET DECIMALS when none are given,
        // only go along with it.
        const int decimals = spec.decimals < 0 ? settings.decimals : spec.decimals;
        return Value::Num(NumberOf(v, settings), decimals);
    }
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case 'I': return Value::Num(std::round(NumberOf(v, settings)));
    case 'Y': return Value::Num(Rounded(NumberOf(v, settings), 4), 4);
    case 'L':
        if (v.IsBool())
            return v;
        if (v.IsNum())
            return Value::Bool(v.num() != 0);
        Mismatch();
    case 'D':
        if (v.IsDate())
            return v;
        // A datetime counts seconds and a date counts days, so dividing and flooring drops the
        // time of day.
        if (v.IsDateTime())
            return Value::Date(v.num() == 0 ? 0 : std::floor(v.num() / kSecondsPerDay));
        if (v.IsText())
            return ReadDate(v.text(), settings, false);
        Mismatch();
    case 'T':
        if (v.IsDateTime())
            return v;
        // The date becomes midnight of the same day, counted in seconds.
        if (v.IsDate())
            return Value::DateTime(std::floor(v.num()) * kSecondsPerDay);
        if (v.IsText())
            return ReadDate(v.text(), settings, true);
        Mismatch();
    default: Mismatch(); // General fields hold OLE objects, which values cannot
    }
}

} // namespace hostlang
