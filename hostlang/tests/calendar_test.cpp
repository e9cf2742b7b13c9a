// The calendar under the date values: every day of years 1 to 9999 and back,
// the days of the week, and text that names no date.
#include "hostlang/calendar.h"

#include <gtest/gtest.h>

namespace hostlang
{
namespace
{

TEST(CalendarTest, EveryDayOfTheHostsRangeRoundTrips)
{
    double expected = DayNumber(1, 1, 1);
    int weekDay = WeekDay(expected);
    for (int year = 1; year <= 9999; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                const double number = DayNumber(year, month, day);
                if (number == 0)
                    continue;
                // Consecutive dates are consecutive days, a week of seven.
                ASSERT_EQ(number, expected) << year << "-" << month << "-" << day;
                const CivilDate back = CivilOf(number);
                ASSERT_EQ(back.year * 10000 + back.month * 100 + back.day, year * 10000 + month * 100 + day);
                ASSERT_EQ(WeekDay(number), weekDay);
                expected += 1;
                weekDay = weekDay % 7 + 1;
            }
    EXPECT_EQ(DayNumber(2000, 1, 1), 2451545);
    EXPECT_EQ(WeekDay(DayNumber(2000, 1, 1)), 7); // a Saturday
    EXPECT_EQ(DayNumber(2016, 2, 29) - DayNumber(2016, 2, 28), 1);
    for (const CivilDate &none : {CivilDate{2015, 2, 29}, CivilDate{1900, 2, 29}, CivilDate{2016, 4, 31},
                                  CivilDate{2016, 13, 1}, CivilDate{0, 1, 1}, CivilDate{10000, 1, 1}})
        EXPECT_EQ(DayNumber(none.year, none.month, none.day), 0) << none.year << "-" << none.month;
    EXPECT_EQ(DayNumber(2000, 2, 29) - DayNumber(2000, 2, 28), 1);
    EXPECT_EQ(CivilOf(0).year, 0);
}

TEST(CalendarTest, TextThatNamesNoDate)
{
    const Settings settings;
    for (const char *text : {"", "x", "1/2", "1/2/", "1//2016", "2/30/2016", "13/1/2016", "99999/1/1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadDate(text, settings, false).num(), 0);
        EXPECT_EQ(ReadDate(text, settings, true).num(), 0);
    }
    // A time that is none leaves CTOT nothing; CTOD reads the date alone.
    for (const char *text : {"1/2/2016 25:00", "1/2/2016 10:61", "1/2/2016 x", "1/2/2016 13 PM"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadDate(text, settings, false).num(), DayNumber(2016, 1, 2));
        EXPECT_EQ(ReadDate(text, settings, true).num(), 0);
    }
    bool invalid = false;
    EXPECT_FALSE(StrictDateLiteral("01/02/16", &invalid).has_value());
    EXPECT_EQ(StrictDateLiteral("^2016-02-30", &invalid)->num(), 0);
    EXPECT_TRUE(invalid);
    EXPECT_EQ(StrictDateLiteral("^2016-01-02 24:00", &invalid)->num(), 0);
    EXPECT_TRUE(invalid);
    EXPECT_EQ(StrictDateLiteral("^2016-01-02 23:59:59", &invalid)->num(),
              DayNumber(2016, 1, 2) * kSecondsPerDay + 86399);
    EXPECT_FALSE(invalid);
}

} // namespace
} // namespace hostlang
