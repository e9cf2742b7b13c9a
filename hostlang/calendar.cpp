// Dates and datetimes (see calendar.h).
#include "hostlang/calendar.h"

#include "hostlang/errors.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace hostlang
{

namespace
{

// Converts between calendar dates, day numbers and text. A date is held as a Julian day number and
// a datetime as that number times 86400 plus the second of the day; 0 stands for the empty value
// in both. Showing goes from the number through Split and CivilOf to padded fields, which the
// settings put in order. Reading goes the other way: digits are scanned into fields and DayNumber
// checks them, with 0 as its sign for no such date. Nothing is kept between calls.
struct DateForm {
    const char *name;
    char order; // M: month day year, D: day month year, Y: year month day
    const char *mark;
};

constexpr std::array kForms{
    DateForm{"AMERICAN", 'M', "/"}, DateForm{"ANSI", 'Y', "."},   DateForm{"BRITISH", 'D', "/"},
    DateForm{"FRENCH", 'D', "/"},   DateForm{"GERMAN", 'D', "."}, DateForm{"ITALIAN", 'D', "-"},
    DateForm{"JAPAN", 'Y', "/"},    DateForm{"TAIWAN", 'Y', "/"}, DateForm{"USA", 'M', "-"},
    DateForm{"MDY", 'M', "/"},      DateForm{"DMY", 'D', "/"},    DateForm{"YMD", 'Y', "/"},
};

// Names must match exactly, in upper case; an unknown one falls back to AMERICAN.
const DateForm &FormOf(const Settings &settings)
{
    for (const DateForm &f : kForms)
        if (settings.dateFormat == f.name)
            return f;
    return kForms[0];
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table. DayNumber tests it before calling.
int DaysIn(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// The first and last days the host's dates span: 01/01/0001 to 12/31/9999.
constexpr double kFirstDay = 1721426;
constexpr double kLastDay = 5373484;

// The upper bound lets a fraction within the last day pass. The empty date 0 lies outside, and so
// does NaN, for which both comparisons fail.
bool InRange(double day)
{
    return day >= kFirstDay && day < kLastDay + 1;
}

// Keeps the last two digits, which also shortens a year: 2016 gives "16".
std::string Two(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n % 100);
    return buf;
}

std::string Four(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

// The three fields of a date in the format's order, joined by its mark.
std::string Ordered(const Settings &settings, const std::string &y, const std::string &m,
                    const std::string &d)
{
    const std::string mark = DateMark(settings);
    switch (FormOf(settings).order) {
    case 'D': return d + mark + m + mark + y;
    case 'Y': return y + mark + m + mark + d;
    default: return m + mark + d + mark + y;
    }
}

// Blank fields as wide as the real ones, so empty and filled dates line up in a column.
std::string EmptyDate(const Settings &settings)
{
    return Ordered(settings, settings.century ? "    " : "  ", "  ", "  ");
}

// A datetime's day and its second of that day, rounded to whole seconds.
void Split(double seconds, double *day, int *second)
{
    // Rounding must come before the split. 86399.7 becomes 86400, which is second 0 of the next
    // day, not a second 86400 of the old one.
    double whole = std::round(seconds);
    *day = std::floor(whole / kSecondsPerDay);
    *second = static_cast<int>(whole - *day * kSecondsPerDay);
}

// Reads digits at `i`; returns how many (at most `most`).
int Digits(std::string_view s, std::size_t *i, int *value, int most = 9)
{
    // The count returned tells a missing number from a zero. Nine digits at most keep the value
    // within an int.
    int n = 0;
    *value = 0;
    while (*i < s.size() && n < most && std::isdigit(static_cast<unsigned char>(s[*i]))) {
        *value = *value * 10 + (s[*i] - '0');
        ++*i;
        ++n;
    }
    return n;
}

void SkipBlanks(std::string_view s, std::size_t *i)
{
    while (*i < s.size() && s[*i] == ' ')
        ++*i;
}

// hh[:mm[:ss]] [A|AM|P|PM] from `i` to the end; false when the text is not
// a time. `colonAfterHour` says whether the hour was followed by a colon.
bool ReadTime(std::string_view s, std::size_t i, int *second, bool *colonAfterHour)
{
    // The caller must set `colonAfterHour` to false beforehand, since a text without an hour
    // returns before it is written. Once written, it holds even when the time then fails. Missing
    // minutes or seconds count as 0, so "10:" is ten o'clock.
    int h = 0, m = 0, sec = 0;
    SkipBlanks(s, &i);
    if (Digits(s, &i, &h, 2) == 0)
        return false;
    *colonAfterHour = i < s.size() && s[i] == ':';
    if (*colonAfterHour) {
        ++i;
        if (Digits(s, &i, &m, 2) > 0 && i < s.size() && s[i] == ':') {
            ++i;
            Digits(s, &i, &sec, 2);
        }
    }
    SkipBlanks(s, &i);
    if (i < s.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        if (c != 'A' && c != 'P')
            return false;
        ++i;
        if (i < s.size() && std::toupper(static_cast<unsigned char>(s[i])) == 'M')
            ++i;
        SkipBlanks(s, &i);
        if (i < s.size() || h < 1 || h > 12)
            return false;
        // The remainder turns hour 12 into 0 before the afternoon's 12 is added: 12 AM is 0, 12 PM
        // is 12 and 10 PM is 22.
        h = h % 12 + (c == 'P' ? 12 : 0);
    }
    if (h > 23 || m > 59 || sec > 59)
        return false;
    *second = h * 3600 + m * 60 + sec;
    return true;
}

std::string_view Trimmed(std::string_view s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

// The month is tested before the day because DaysIn relies on it.
double DayNumber(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month))
        return 0;
    // Years are counted from March, so that a leap day falls at the end of its year; January and
    // February become months 10 and 11 of the year before. For 2016-01-02, a is 1, y is 6815 and m
    // is 10, and the sum is 2457390.
    const int a = (14 - month) / 12;
    const long long y = year + 4800 - a;
    const long long m = month + 12 * a - 3;
    return static_cast<double>(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

CivilDate CivilOf(double day)
{
    if (!InRange(day))
        return {};
    // Undoes DayNumber by peeling off centuries, years and March-based months in turn. 2457390
    // gives b 68, d 15, e 307 and m 10, which is 2016-01-02.
    const long long a = static_cast<long long>(std::floor(day)) + 32044;
    const long long b = (4 * a + 3) / 146097;
    const long long c = a - 146097 * b / 4;
    const long long d = (4 * c + 3) / 1461;
    const long long e = c - 1461 * d / 4;
    const long long m = (5 * e + 2) / 153;
    CivilDate out;
    out.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    out.month = static_cast<int>(m + 3 - 12 * (m / 10));
    out.year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return out;
}

int WeekDay(double day)
{
    // 2457390 plus 1 leaves 6 when divided by 7, so 2016-01-02 gives 7, a Saturday.
    return static_cast<int>(static_cast<long long>(std::floor(day) + 1) % 7) + 1;
}

bool IsDateFormat(const std::string &upperName)
{
    for (const DateForm &f : kForms)
        if (upperName == f.name)
            return true;
    return false;
}

std::string DateMark(const Settings &settings)
{
    return settings.mark.empty() ? FormOf(settings).mark : settings.mark;
}

std::string DateText(double day, const Settings &settings)
{
    if (!InRange(day))
        return EmptyDate(settings);
    const CivilDate c = CivilOf(day);
    return Ordered(settings, settings.century ? Four(c.year) : Two(c.year), Two(c.month), Two(c.day));
}

std::string TimeText(double seconds, const Settings &settings)
{
    double day = 0;
    int s = 0;
    Split(seconds, &day, &s);
    const int h = s / 3600;
    // On the 12-hour clock, hours 0 and 12 both show as 12; the AM or PM added below tells them
    // apart.
    std::string text = Two(settings.hours == 24 ? h : (h % 12 == 0 ? 12 : h % 12)) + ":" + Two(s / 60 % 60);
    if (settings.seconds)
        text += ":" + Two(s % 60);
    if (settings.hours != 24)
        text += h < 12 ? " AM" : " PM";
    return text;
}

std::string DateTimeText(double seconds, const Settings &settings)
{
    double day = 0;
    int s = 0;
    Split(seconds, &day, &s);
    // An empty datetime shows as an empty date with no time part.
    if (seconds == 0 || !InRange(day))
        return EmptyDate(settings);
    return DateText(day, settings) + " " + TimeText(seconds, settings);
}

// Ignores the settings. With fixed widths and the year first, keys sort as text in date order, and
// the blanks of an empty date come before the digits.
std::string DateKey(double day)
{
    if (!InRange(day))
        return std::string(8, ' ');
    const CivilDate c = CivilOf(day);
    return Four(c.year) + Two(c.month) + Two(c.day);
}

std::string DateTimeKey(double seconds)
{
    double day = 0;
    int s = 0;
    Split(seconds, &day, &s);
    if (seconds == 0 || !InRange(day))
        return std::string(14, ' ');
    return DateKey(day) + Two(s / 3600) + Two(s / 60 % 60) + Two(s % 60);
}

std::string DateTimeXml(double seconds)
{
    double day = 0;
    int s = 0;
    Split(seconds, &day, &s);
    if (seconds == 0 || !InRange(day))
        return std::string(19, ' ');
    const CivilDate c = CivilOf(day);
    return Four(c.year) + "-" + Two(c.month) + "-" + Two(c.day) + "T" + Two(s / 3600) + ":" +
           Two(s / 60 % 60) + ":" + Two(s % 60);
}

std::optional<Value> StrictDateLiteral(std::string_view text, bool *invalid)
{
    *invalid = false;
    // Trimming lets the first character decide the kind of literal. The test for empty literals
    // that follows also ensures there is a character to look at.
    text = Trimmed(text);
    // {}, { / / }, {:} and { / / : : }: the empty date or datetime.
    if (text.find_first_not_of(" /-.,:") == std::string_view::npos)
        return text.find(':') == std::string_view::npos ? Value::Date(0) : Value::DateTime(0);
    if (text[0] != '^')
        return std::nullopt;
    std::size_t i = 1;
    int year = 0, month = 0, day = 0;
    auto separator = [&] {
        if (i >= text.size() || (text[i] != '-' && text[i] != '/' && text[i] != '.'))
            Raise(err::Syntax);
        ++i;
    };
    // No limit of four is passed, so a longer run of digits is seen and refused instead of being
    // cut short.
    if (Digits(text, &i, &year) != 4)
        Raise(err::Syntax);
    separator();
    if (Digits(text, &i, &month, 2) == 0)
        Raise(err::Syntax);
    separator();
    if (Digits(text, &i, &day, 2) == 0)
        Raise(err::Syntax);
    // A well-formed date that does not exist, such as 2016-02-30, is reported through `invalid`;
    // malformed text raises a syntax error instead.
    const double number = DayNumber(year, month, day);
    *invalid = number == 0;
    std::size_t rest = i;
    SkipBlanks(text, &rest);
    if (rest == text.size())
        return Value::Date(number);
    // The time: after a comma, or an hour followed by a colon.
    const bool comma = text[rest] == ',';
    if (comma)
        ++rest;
    int second = 0;
    bool colon = false;
    if (!ReadTime(text, rest, &second, &colon)) {
        // A time of the right shape out of range (25:00) is no time.
        if (colon || comma) {
            *invalid = true;
            return Value::DateTime(0);
        }
        Raise(err::Syntax);
    }
    // A bare number after the date is not taken as an hour: "^2016-01-02 10" is a syntax error,
    // while "^2016-01-02,10" and "^2016-01-02 10:" are accepted.
    if (!comma && !colon)
        Raise(err::Syntax);
    // The test for 0 keeps a time attached to an impossible date from becoming a few seconds after
    // day 0.
    return Value::DateTime(number == 0 ? 0 : number * kSecondsPerDay + second);
}

// Text that cannot be read gives the empty value and raises no error here, unlike a strict
// literal.
Value ReadDate(std::string_view text, const Settings &settings, bool withTime)
{
    const auto none = [withTime] { return withTime ? Value::DateTime(0) : Value::Date(0); };
    text = Trimmed(text);
    std::size_t i = 0;
    int fields[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    for (int f = 0; f < 3; ++f) {
        if (f > 0) {
            if (i >= text.size() || (text[i] != '/' && text[i] != '-' && text[i] != '.'))
                return none();
            ++i;
        }
        widths[f] = Digits(text, &i, &fields[f], 4);
        if (widths[f] == 0)
            return none();
    }
    // "2016-01-02T10:20:30": the XML form, whatever SET DATE says.
    const bool xml = widths[0] == 4 && i < text.size() && text[i] == 'T';
    int year, month, day, yearWidth;
    switch (xml ? 'Y' : FormOf(settings).order) {
    case 'D': day = fields[0], month = fields[1], year = fields[2], yearWidth = widths[2]; break;
    case 'Y': year = fields[0], month = fields[1], day = fields[2], yearWidth = widths[0]; break;
    default: month = fields[0], day = fields[1], year = fields[2], yearWidth = widths[2]; break;
    }
    // The digits typed decide, not the value, so "0016" stays the year 16. With century 19 and
    // rollover 50, "16" becomes 2016 and "75" becomes 1975.
    if (yearWidth <= 2)
        year += (year < settings.rollover ? settings.centuryOf + 1 : settings.centuryOf) * 100;
    const double number = DayNumber(year, month, day);
    if (number == 0)
        return none();
    // For a plain date, whatever follows the third field is not looked at.
    if (!withTime)
        return Value::Date(number);
    if (xml)
        ++i;
    else if (i < text.size() && text[i] == ',')
        ++i;
    int second = 0;
    bool colon = false;
    // A date with no time after it means midnight. This has to be settled before ReadTime, which
    // fails on empty text.
    if (Trimmed(text.substr(i)).empty())
        return Value::DateTime(number * kSecondsPerDay);
    // A bad time makes the whole result empty; the date is not kept on its own.
    if (!ReadTime(text, i, &second, &colon))
        return none();
    return Value::DateTime(number * kSecondsPerDay + second);
}

} // namespace hostlang
