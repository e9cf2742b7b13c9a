// Dates and datetimes: DATE, DATETIME, CTOD, CTOT, DTOC, DTOS, TTOC, TTOD,
// DTOT, YEAR, MONTH, DAY, HOUR, MINUTE, SEC, DOW, GOMONTH.
#include "hostlang/builtins/args.h"
#include "hostlang/builtins/value_builtins.h"

#include "hostlang/calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace hostlang
{

double BuiltinEnv::Today() const
{
    // Both branches below fill the caller's own struct instead of the shared one localtime uses;
    // they take their arguments in opposite order.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // struct tm counts years from 1900 and months from 0, so both are adjusted before the day
    // number is made.
    return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace hostlang

namespace hostlang::builtins
{

namespace
{

// A date argument's day: a Date's, or a DateTime's date.
double DayArg(Args args, std::size_t i)
{
    if (args[i].IsDate())
        return std::floor(args[i].num());
    // The seconds are divided down to a whole day, dropping the time. Zero is the empty datetime
    // and gives the empty date.
    if (args[i].IsDateTime())
        return args[i].num() == 0 ? 0 : std::floor(args[i].num() / kSecondsPerDay);
    BadArgument();
}

// A datetime argument's seconds: a DateTime's, or a Date's midnight.
double SecondsArg(Args args, std::size_t i)
{
    if (args[i].IsDateTime())
        return args[i].num();
    // An empty date is 0 and stays 0 after the multiplication, so it becomes the empty datetime.
    if (args[i].IsDate())
        return std::floor(args[i].num()) * kSecondsPerDay;
    BadArgument();
}

// Gives the time of day as 0 to 86399. Whole days are subtracted after rounding to a full second:
// 90061 less 86400 leaves 3661, which Hour, Minute and Sec read as 1:01:01.
int SecondOfDay(double seconds)
{
    const double whole = std::round(seconds);
    return static_cast<int>(whole - std::floor(whole / kSecondsPerDay) * kSecondsPerDay);
}

// Clamps before narrowing, so that a huge argument cannot wrap round into a plausible year, month
// or day.
int WholeArg(Args args, std::size_t i)
{
    return static_cast<int>(std::clamp<std::int64_t>(IntArg(args, i), -1000000, 1000000));
}

// CTOD and CTOT cannot be trusted under SET STRICTDATE TO 2.
void CheckStrict(BuiltinEnv &env)
{
    // Callers check the argument first, so .NULL. still passes through and a wrong type raises 11,
    // not 2033, whatever the setting.
    if (env.settings().strictDate >= 2)
        Raise(2033);
}

} // namespace

Value Date(BuiltinEnv &env, Args args)
{
    if (args.empty())
        return Value::Date(env.Today());
    // Between them the two tests allow no arguments or exactly three; one or two are refused here.
    if (args.size() != 3)
        BadArgument();
    if (AnyNull(args))
        return Value::Null();
    // A day that does not exist is the empty date.
    return Value::Date(DayNumber(WholeArg(args, 0), WholeArg(args, 1), WholeArg(args, 2)));
}

Value Datetime(BuiltinEnv &env, Args args)
{
    if (args.empty()) {
        // The simulated clock may have run past midnight, so its value is wrapped into one day,
        // and the fraction of a second is dropped.
        const double seconds = std::floor(std::fmod(env.SecondsSinceMidnight(), kSecondsPerDay));
        return Value::DateTime(env.Today() * kSecondsPerDay + seconds);
    }
    if (args.size() < 3)
        BadArgument();
    if (AnyNull(args))
        return Value::Null();
    const double day = DayNumber(WholeArg(args, 0), WholeArg(args, 1), WholeArg(args, 2));
    const int h = Given(args, 3) ? WholeArg(args, 3) : 0;
    const int m = Given(args, 4) ? WholeArg(args, 4) : 0;
    const int s = Given(args, 5) ? WholeArg(args, 5) : 0;
    // Out-of-range parts are not carried over: hour 24 gives the empty datetime, not midnight of
    // the next day. The day test keeps a time from being attached to the empty date.
    if (day == 0 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return Value::DateTime(0);
    return Value::DateTime(day * kSecondsPerDay + h * 3600 + m * 60 + s);
}

Value Ctod(BuiltinEnv &env, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    const std::string &text = TextArg(args, 0);
    CheckStrict(env);
    // The last argument is what separates CTOD from CTOT: false here, true there.
    return ReadDate(text, env.settings(), false);
}

Value Ctot(BuiltinEnv &env, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    const std::string &text = TextArg(args, 0);
    CheckStrict(env);
    return ReadDate(text, env.settings(), true);
}

Value Dtoc(BuiltinEnv &env, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    // DayArg also takes a datetime, so DTOC() of one shows its date part.
    const double day = DayArg(args, 0);
    // Any second argument asks for the sortable form.
    if (Given(args, 1))
        return Value::Text(DateKey(day));
    return Value::Text(DateText(day, env.settings()));
}

Value Dtos(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    // Same result as DTOC() with a second argument; no setting is consulted.
    return Value::Text(DateKey(DayArg(args, 0)));
}

Value Ttoc(BuiltinEnv &env, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    const double seconds = SecondsArg(args, 0);
    // Forms 0 and 2 are given the settings and so can follow them; 1 and 3 get the seconds alone.
    // A Date is accepted too and is treated as its midnight.
    switch (Given(args, 1) ? IntArg(args, 1) : 0) {
    case 0: return Value::Text(DateTimeText(seconds, env.settings()));
    case 1: return Value::Text(DateTimeKey(seconds));
    case 2: return Value::Text(TimeText(seconds, env.settings()));
    case 3: return Value::Text(DateTimeXml(seconds));
    default: BadArgument();
    }
}

Value Ttod(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    // A Date argument is accepted as well and comes back without any time part.
    return Value::Date(DayArg(args, 0));
}

Value Dtot(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    return Value::DateTime(SecondsArg(args, 0));
}

Value Year(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    // Year, Month and Day all reduce the argument to a day number first, so they accept a Date or
    // a DateTime.
    return Int(CivilOf(DayArg(args, 0)).year);
}

Value Month(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    return Int(CivilOf(DayArg(args, 0)).month);
}

Value Day(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    return Int(CivilOf(DayArg(args, 0)).day);
}

Value Hour(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    // Hour, Minute and Sec insist on a DateTime; a plain Date raises instead of counting as
    // midnight.
    if (!args[0].IsDateTime())
        BadArgument();
    return Int(SecondOfDay(args[0].num()) / 3600);
}

Value Minute(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    if (!args[0].IsDateTime())
        BadArgument();
    // Integer division first drops the seconds, then the remainder drops the hours: 3661 / 60 is
    // 61, and 61 % 60 is 1.
    return Int(SecondOfDay(args[0].num()) / 60 % 60);
}

Value Sec(BuiltinEnv &, Args args)
{
    if (args[0].IsNull())
        return Value::Null();
    if (!args[0].IsDateTime())
        BadArgument();
    return Int(SecondOfDay(args[0].num()) % 60);
}

// DOW(d [, nFirstDay]): Sunday 1 ... Saturday 7 unless another first day is
// given (0: SET FDOW's).
Value Dow(BuiltinEnv &env, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const double day = DayArg(args, 0);
    int first = Given(args, 1) ? WholeArg(args, 1) : 1;
    // The setting is read before the range test, so it must pass the same check as an explicit
    // first day.
    if (first == 0)
        first = env.settings().firstDay;
    if (first < 1 || first > 7)
        BadArgument();
    // Year 0 marks the empty date, which has no weekday and answers 0.
    if (CivilOf(day).year == 0)
        return Int(0);
    // Adding 7 keeps the left side of % from going negative. With Monday first (2), Sunday is (1 -
    // 2 + 7) % 7 + 1 = 7 and Monday is (2 - 2 + 7) % 7 + 1 = 1.
    return Int((WeekDay(day) - first + 7) % 7 + 1);
}

// GOMONTH(d, n): the date n months on, its day kept or the month's last;
// before 1753 the empty date.
Value Gomonth(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const CivilDate c = CivilOf(DayArg(args, 0));
    const std::int64_t n = IntArg(args, 1);
    // The offset is bounded here, so the month count below stays small enough for the cast to int.
    if (c.year == 0 || std::llabs(n) > 12 * 10000)
        return Value::Date(0);
    // Counts months from year 0 with January as 0, so one division yields both parts. November
    // 2023 plus 3 is 2023 * 12 + 10 + 3 = 24289, which is year 2024, remainder 1: February.
    const std::int64_t months = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + n;
    const int year = static_cast<int>(months / 12);
    const int month = static_cast<int>(months % 12) + 1;
    if (year < 1753 || year > 9999)
        return Value::Date(0);
    // Steps back from the wanted day until one exists; 28 exists in every month, so the loop need
    // go no lower. January 31, 2023 plus one month tries 31, 30 and 29, then settles on February
    // 28.
    for (int day = c.day; day > 27; --day)
        if (const double number = DayNumber(year, month, day); number != 0)
            return Value::Date(number);
    // Days up to 27 skip the loop, since every month has them.
    return Value::Date(DayNumber(year, month, c.day));
}

} // namespace hostlang::builtins
