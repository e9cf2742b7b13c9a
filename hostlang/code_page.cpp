// Windows-1252's 32 bytes from 0x80 to 0x9F as the code page defines them;
// below them it is ASCII, and from 0xA0 up Latin-1, which is Unicode's first
// 256 characters.
#include "hostlang/code_page.h"

namespace hostlang
{

namespace
{

// 0 for the five bytes the code page leaves undefined.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

char32_t FromWindows1252(unsigned char byte, UndefinedBytes undefined)
{
    if (byte < 0x80 || byte >= 0xA0)
        return byte;
    const char32_t c = kHigh[byte - 0x80];
    if (c != 0)
        return c;
    return undefined == UndefinedBytes::C1Controls ? byte : kReplacement;
}

std::optional<unsigned char> ToWindows1252(char32_t c, UndefinedBytes undefined)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    if (c < 0xA0 && kHigh[c - 0x80] == 0 && undefined == UndefinedBytes::C1Controls)
        return static_cast<unsigned char>(c);
    for (unsigned i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string Utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace hostlang
