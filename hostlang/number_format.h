// How values are shown as text: by ? and by TRANSFORM() without a format,
// and the decimal text of a number that STR() and TRANSFORM() build on.
#pragma once

#include "hostlang/settings.h"
#include "hostlang/value.h"

#include <string>

namespace hostlang
{

// A value as ? shows it: numbers right-aligned in 10 columns for the integer
// part (then the point and decimals), logicals .T./.F., .NULL., (Object),
// dates as SET DATE shows them, Varbinary as 0h and its hex digits.
std::string ShowForPrint(const Value &v, const Settings &settings);
// TRANSFORM(e) without a format; text merge shows values this way too.
std::string ShowTransform(const Value &v, const Settings &settings);
// The same under the default settings.
std::string ShowTransform(const Value &v);

// `n` with exactly `decimals` places, rounded half away from zero on its 15
// significant digits (2.675 -> "2.68"), "-" before a nonzero negative, no
// padding. `n` must be finite.
std::string FixedText(double n, int decimals);
// `n` as d.dddE+nn with `mantissaDecimals` places, the exponent at least two
// digits (the same on every C library).
std::string ScientificText(double n, int mantissaDecimals);
// `text` with its decimal point shown as SET POINT says.
std::string WithPoint(std::string text, const std::string &point);
// The overflow value (x/0) and numbers too wide for their room show as this.
std::string Asterisks(std::size_t width);

} // namespace hostlang
