#include "hostlang/number_format.h"

#include "hostlang/calendar.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hostlang
{

namespace
{

// Columns ? gives the integer part of a number, as STR() does by default.
constexpr std::size_t kPrintIntegerWidth = 10;

} // namespace

std::string WithPoint(std::string text, const std::string &point)
{
    if (point != ".") {
        auto at = text.find('.');
        if (at != std::string::npos)
            text.replace(at, 1, point);
    }
    return text;
}

std::string Asterisks(std::size_t width)
{
    return std::string(width, '*');
}

std::string FixedText(double n, int decimals)
{
    // The 15 significant digits the host keeps, rounded there once, then the
    // decimal digits rounded half away from zero to the places asked for.
    char buf[40];
    // One digit before the point and 14 after it make 15 digits. Working on the magnitude makes
    // rounding symmetric, and the sign is put back at the end.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(n));
    std::string digits;
    digits.reserve(16);
    const char *p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits.push_back(*p);
    // p stands on the 'e', so p + 1 reads the signed exponent, such as "-03".
    int exponent = std::atoi(p + 1);
    if (n == 0)
        exponent = 0;
    // value = 0.DIGITS * 10^(intLen)
    int intLen = exponent + 1;
    // For 2.675 with 2 decimals, intLen is 1 and keep is 3. The digit at index 3 is '5', so 267
    // becomes 268 and the result is "2.68".
    int keep = intLen + decimals; // digits that survive the rounding
    if (keep < 0) {
        // The first digit lies too far right to round up: 0.001 with 1 decimal gives keep -1 and
        // "0.0".
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                auto &d = digits[static_cast<std::size_t>(i)];
                if (d == '9') {
                    d = '0';
                } else {
                    ++d;
                    break;
                }
            }
            // The carry ran through every kept digit, or none was kept. 9.99 with 1 decimal goes
            // from "99" to "00" to "100", and intLen grows to 2, giving "10.0".
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++intLen;
            }
        }
    }
    // digits now holds the leading digits of the result; place the point.
    std::string intPart;
    std::string fracPart;
    // Places beyond the digits held are filled with '0', so 1e20 gets 15 digits from the buffer
    // and six zeros.
    for (int i = 0; i < intLen; ++i)
        intPart.push_back(i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0');
    for (int i = 0; i < decimals; ++i) {
        int at = intLen + i;
        fracPart.push_back(
            at >= 0 && at < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(at)] : '0');
    }
    if (intPart.empty())
        intPart = "0";
    // Tested after rounding, so -0.001 with 2 decimals shows as "0.00" without a sign.
    bool nonzero = intPart.find_first_not_of('0') != std::string::npos ||
                   fracPart.find_first_not_of('0') != std::string::npos;
    std::string out = n < 0 && nonzero ? "-" : "";
    out += intPart;
    if (decimals > 0)
        out.append(".").append(fracPart);
    return out;
}

std::string ScientificText(double n, int mantissaDecimals)
{
    // Zero is handled apart because log10(0) is minus infinity.
    int exponent = n == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(n))));
    std::string mantissa = FixedText(n / std::pow(10.0, exponent), mantissaDecimals);
    // Rounding may carry the mantissa to 10.0: one more in the exponent.
    if (mantissa.find("10") == (mantissa[0] == '-' ? 1u : 0u)) {
        // 9.996 with 2 decimals first gives "10.00". Dividing by 10 instead gives "1.00", and the
        // result is "1.00E+01".
        ++exponent;
        mantissa = FixedText(n / std::pow(10.0, exponent), mantissaDecimals);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return mantissa + exp;
}

std::string ShowForPrint(const Value &v, const Settings &settings)
{
    if (!v.IsNum())
        return ShowTransform(v, settings);
    int decimals = settings.fixed ? settings.decimals : v.decimals();
    std::size_t width = kPrintIntegerWidth + (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0);
    if (!std::isfinite(v.num()))
        return Asterisks(width);
    std::string text = WithPoint(FixedText(v.num(), decimals), settings.point);
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::string ShowTransform(const Value &v)
{
    return ShowTransform(v, Settings{});
}

std::string ShowTransform(const Value &v, const Settings &settings)
{
    switch (v.Type()) {
    case 'C': return v.text();
    case 'N':
        if (!std::isfinite(v.num()))
            return Asterisks(kPrintIntegerWidth +
                             (v.decimals() > 0 ? static_cast<std::size_t>(v.decimals()) + 1 : 0));
        return FixedText(v.num(), v.decimals());
    case 'L': return v.boolean() ? ".T." : ".F.";
    case 'D': return DateText(v.num(), settings);
    case 'T': return DateTimeText(v.num(), settings);
    case 'Q': {
        static const char hex[] = "0123456789ABCDEF";
        std::string out = "0h";
        for (const char c : v.text()) {
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[static_cast<unsigned char>(c) & 15];
        }
        return out;
    }
    case 'X': return ".NULL.";
    default: return "(Object)";
    }
}

} // namespace hostlang
