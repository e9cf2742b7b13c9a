// STRCONV(c, n): the host's code page (Windows-1252), UTF-8 and UTF-16LE,
// case, base64 and hexBinary.
#include "hostlang/builtins/args.h"
#include "hostlang/builtins/text_case.h"
#include "hostlang/builtins/value_builtins.h"

#include "hostlang/code_page.h"
#include "hostlang/words.h"

#include <array>
#include <cstdint>

namespace hostlang::builtins
{

namespace
{

void PutUtf16(std::string &out, char32_t u)
{
    auto unit = [&out](std::uint32_t w) {
        out.push_back(static_cast<char>(w & 0xFF));
        out.push_back(static_cast<char>(w >> 8));
    };
    if (u < 0x10000) {
        unit(u);
    } else {
        u -= 0x10000;
        unit(0xD800 + (u >> 10));
        unit(0xDC00 + (u & 0x3FF));
    }
}

// Reads one character of UTF-8 at `i`; a malformed sequence (bad lead or
// continuation, overlong, surrogate, past U+10FFFF) reads as one U+FFFD byte.
char32_t NextUtf8(std::string_view s, std::size_t &i)
{
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80)
        return b;
    int more = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (more < 0 || b > 0xF4)
        return kReplacement;
    char32_t u = b & (0x3F >> more);
    std::size_t start = i;
    for (int k = 0; k < more; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            i = start;
            return kReplacement;
        }
        u = (u << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    bool overlong = (more == 2 && u < 0x800) || (more == 3 && u < 0x10000);
    if (overlong || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        i = start;
        return kReplacement;
    }
    return u;
}

// Reads one character of UTF-16LE; a lone surrogate reads as U+FFFD and an
// odd last byte is dropped.
char32_t NextUtf16(std::string_view s, std::size_t &i)
{
    auto unit = [&s](std::size_t at) {
        return static_cast<char32_t>(static_cast<unsigned char>(s[at]) |
                                     (static_cast<unsigned char>(s[at + 1]) << 8));
    };
    char32_t w = unit(i);
    i += 2;
    if (w >= 0xD800 && w <= 0xDBFF && i + 1 < s.size()) {
        char32_t low = unit(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            i += 2;
            return 0x10000 + ((w - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    if (w >= 0xD800 && w <= 0xDFFF)
        return kReplacement;
    return w;
}

enum class Encoding { CodePage, Utf8, Utf16 };

std::string Convert(std::string_view s, Encoding from, Encoding to)
{
    std::string out;
    out.reserve(s.size() * 2);
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t u;
        if (from == Encoding::CodePage) {
            u = FromWindows1252(static_cast<unsigned char>(s[i++]), UndefinedBytes::C1Controls);
        } else if (from == Encoding::Utf8) {
            u = NextUtf8(s, i);
        } else {
            if (i + 1 >= s.size())
                break;
            u = NextUtf16(s, i);
        }
        switch (to) {
        case Encoding::CodePage:
            out.push_back(static_cast<char>(ToWindows1252(u, UndefinedBytes::C1Controls).value_or('?')));
            break;
        case Encoding::Utf8: out += Utf8Of(u); break;
        case Encoding::Utf16: PutUtf16(out, u); break;
        }
    }
    return out;
}

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::string_view s)
{
    std::string out;
    out.reserve((s.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < s.size(); i += 3) {
        std::uint32_t n = static_cast<unsigned char>(s[i]) << 16;
        if (i + 1 < s.size())
            n |= static_cast<unsigned char>(s[i + 1]) << 8;
        if (i + 2 < s.size())
            n |= static_cast<unsigned char>(s[i + 2]);
        out.push_back(kBase64[(n >> 18) & 63]);
        out.push_back(kBase64[(n >> 12) & 63]);
        out.push_back(i + 1 < s.size() ? kBase64[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < s.size() ? kBase64[n & 63] : '=');
    }
    return out;
}

// Characters outside the alphabet (line breaks, blanks) are skipped; the
// text ends at the first '='.
std::string Base64Decode(std::string_view s)
{
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : s) {
        if (c == '=')
            break;
        std::size_t v = kBase64.find(c);
        if (v == std::string_view::npos)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

std::string HexEncode(std::string_view s)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 2);
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// A digit pair at a time; decoding stops at the first character that is no
// hexadecimal digit.
std::string HexDecode(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = HexDigit(s[i]);
        int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

} // namespace

Value Strconv(BuiltinEnv &, Args args)
{
    if (AnyNull(args))
        return Value::Null();
    const std::string &s = TextArg(args, 0);
    std::int64_t setting = IntArg(args, 1);
    // nLocale names a locale (nType 0, the default) or, with nType 1, a code
    // page. Only the host's own code page is modelled: another one is refused
    // rather than converted as if it were Windows-1252.
    double locale = Given(args, 2) ? NumArg(args, 2) : 0;
    std::int64_t type = IntArgOr(args, 3, 0);
    if (type < 0 || type > 2 || (type == 1 && locale != 0 && locale != 1252))
        BadArgument();
    std::string out;
    switch (setting) {
    case 5: out = Convert(s, Encoding::CodePage, Encoding::Utf16); break;
    case 6: out = Convert(s, Encoding::Utf16, Encoding::CodePage); break;
    case 7: out = Lower1252(s); break;
    case 8: out = Upper1252(s); break;
    case 9: out = Convert(s, Encoding::CodePage, Encoding::Utf8); break;
    case 10: out = Convert(s, Encoding::Utf16, Encoding::Utf8); break;
    case 11: out = Convert(s, Encoding::Utf8, Encoding::CodePage); break;
    case 12: out = Convert(s, Encoding::Utf8, Encoding::Utf16); break;
    case 13: out = Base64Encode(s); break;
    case 14: out = Base64Decode(s); break;
    case 15: out = HexEncode(s); break;
    case 16: out = HexDecode(s); break;
    default: BadArgument(); // 1-4: double-byte conversions, not in a single-byte code page
    }
    ResultLength(static_cast<std::int64_t>(out.size()));
    return Value::Text(std::move(out));
}

} // namespace hostlang::builtins

namespace hostlang
{

std::string CodePageToUtf8(std::string_view text)
{
    return builtins::Convert(text, builtins::Encoding::CodePage, builtins::Encoding::Utf8);
}

std::string Utf8ToCodePage(std::string_view text)
{
    return builtins::Convert(text, builtins::Encoding::Utf8, builtins::Encoding::CodePage);
}

} // namespace hostlang
