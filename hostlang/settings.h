// The SET options that change how values compare, compute and show.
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
};

} // namespace hostlang
