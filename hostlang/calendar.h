// Dates and datetimes: the calendar (Julian day numbers, proleptic
// Gregorian), how they show under SET DATE, MARK, CENTURY, HOURS and SECONDS,
// and reading them from text (strict literals {^yyyy-mm-dd}, CTOD/CTOT).
#pragma once

#include "hostlang/settings.h"
#include "hostlang/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace hostlang
{

constexpr double kSecondsPerDay = 86400;

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The Julian day number of a date of years 1-9999, or 0 when there is no
// such date (February 30, month 13).
double DayNumber(int year, int month, int day);
// The date of a Julian day number (its fraction dropped); 0/0/0 for the
// empty date (day 0).
CivilDate CivilOf(double day);
// Sunday 1 ... Saturday 7.
int WeekDay(double day);

// The SET DATE formats, by name (AMERICAN, ANSI, ... YMD); false for an
// unknown one.
bool IsDateFormat(const std::string &upperName);
// The separator dates show under the settings (SET MARK, else the format's).
std::string DateMark(const Settings &settings);

// As ? and DTOC show them: a date ("01/02/16"), a datetime's date and time
// ("01/02/16 10:20:30 AM"), a time of day alone (TTOC(t, 2)).
std::string DateText(double day, const Settings &settings);
std::string DateTimeText(double seconds, const Settings &settings);
std::string TimeText(double seconds, const Settings &settings);
// DTOS / DTOC(d, 1): "yyyymmdd"; eight blanks for the empty date.
std::string DateKey(double day);
// TTOC(t, 1): "yyyymmddhhmmss"; TTOC(t, 3): "yyyy-mm-ddThh:mm:ss".
std::string DateTimeKey(double seconds);
std::string DateTimeXml(double seconds);

// A date literal's text between the braces. Empty ({}, { / / }, {:}) and
// strict ({^2016-01-02}, {^2016-01-02 10:20:30}) literals are read
// whatever the settings; `invalid` is set for a strict one naming no date.
// Returns no value for a non-strict literal ({01/02/16}).
std::optional<Value> StrictDateLiteral(std::string_view text, bool *invalid);
// CTOD / CTOT and a non-strict literal: a date (and a time) read in the SET
// DATE order, two-digit years placed by SET CENTURY TO ... ROLLOVER; the
// empty date or datetime for text naming none. CTOT also reads the XML form
// "yyyy-mm-ddThh:mm:ss".
Value ReadDate(std::string_view text, const Settings &settings, bool withTime);

} // namespace hostlang
