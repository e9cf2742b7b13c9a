#include "hostlang/builtins/text_case.h"

namespace hostlang::builtins
{

unsigned char ToUpper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) // à-þ except ÷
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A; // š Š
    case 0x9C: return 0x8C; // œ Œ
    case 0x9E: return 0x8E; // ž Ž
    case 0xFF: return 0x9F; // ÿ Ÿ
    default: return c;
    }
}

unsigned char ToLower1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // À-Þ except ×
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

bool IsUpper1252(unsigned char c)
{
    return ToLower1252(c) != c;
}

bool IsLower1252(unsigned char c)
{
    // ß has no capital in the code page but is a lower-case letter.
    return ToUpper1252(c) != c || c == 0xDF;
}

bool IsAlpha1252(unsigned char c)
{
    // ª µ º are letters without case.
    return IsUpper1252(c) || IsLower1252(c) || c == 0xAA || c == 0xB5 || c == 0xBA;
}

std::string Upper1252(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(ToUpper1252(static_cast<unsigned char>(c)));
    return out;
}

std::string Lower1252(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(ToLower1252(static_cast<unsigned char>(c)));
    return out;
}

} // namespace hostlang::builtins
