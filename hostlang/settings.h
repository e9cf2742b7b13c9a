// The settings of the SET options (set_options.h has the options): how
// values compare, compute and show, TEXTMERGE, and the switches the
// interpreter only keeps for SET().
#pragma once

#include <string>

namespace hostlang
{

struct Settings {
    bool exact = false;      // SET EXACT
    int decimals = 2;        // SET DECIMALS (0-18)
    bool fixed = false;      // SET FIXED
    bool space = true;       // SET SPACE: one blank between the values of ?
    std::string point = "."; // SET POINT: the decimal point shown and read by VAL
    // Dates.
    std::string dateFormat = "AMERICAN"; // SET DATE
    std::string mark;                    // SET MARK; empty: the format's own separator
    bool century = false;                // SET CENTURY ON/OFF: four-digit years shown
    int centuryOf = 19;                  // SET CENTURY TO n: the century of two-digit years
    int rollover = 0;                    // ... ROLLOVER y: years below y go to the next century
    int hours = 12;                      // SET HOURS TO 12/24
    bool seconds = true;                 // SET SECONDS
    int strictDate = 1;                  // SET STRICTDATE (1 in the development environment)
    int firstDay = 1;                    // SET FDOW: Sunday
    bool textMerge = false;              // SET TEXTMERGE: TEXT merges <<expressions>>
    // Kept for SET() only.
    bool talk = true;
    bool safety = true;
    bool notify = true;
    bool escape = true;
    bool compatible = false; // only OFF is modelled
};

} // namespace hostlang
