// Windows-1252's 32 bytes from 0x80 to 0x9F as the code page defines them;
// from 0xA0 up it is Latin-1, which is Unicode's first 256 characters.
#include "tools/codewren-host/edit/text_encoding.h"

#include <algorithm>
#include <cwchar>

namespace codewren_edit
{

namespace
{

constexpr char32_t kHigh[32] = {
    0x20AC,       kReplacement, 0x201A, 0x0192, 0x201E, 0x2026,       0x2020, 0x2021,
    0x02C6,       0x2030,       0x0160, 0x2039, 0x0152, kReplacement, 0x017D, kReplacement,
    kReplacement, 0x2018,       0x2019, 0x201C, 0x201D, 0x2022,       0x2013, 0x2014,
    0x02DC,       0x2122,       0x0161, 0x203A, 0x0153, kReplacement, 0x017E, 0x0178,
};

} // namespace

const char *CodePageName(CodePage page)
{
    return page == CodePage::Utf8 ? "utf-8" : "windows-1252";
}

std::optional<CodePage> CodePageNamed(std::string_view name)
{
    std::string lower;
    for (char c : name)
        if (c != '-' && c != '_')
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "utf8")
        return CodePage::Utf8;
    if (lower == "windows1252" || lower == "cp1252")
        return CodePage::Windows1252;
    return std::nullopt;
}

char32_t FromWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

std::optional<unsigned char> ToWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    if (c == kReplacement)
        return std::nullopt;
    for (int i = 0; i < 32; ++i)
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

Glyph GlyphAt(std::string_view text, std::size_t pos, CodePage page)
{
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (page == CodePage::Windows1252 || byte < 0x80)
        return {page == CodePage::Windows1252 ? FromWindows1252(byte) : byte, 1};
    Utf8Keys reader;
    for (std::size_t i = pos; i < text.size() && i < pos + 4; ++i) {
        const std::optional<char32_t> c = reader.Add(static_cast<unsigned char>(text[i]));
        if (c)
            return *c == kReplacement ? Glyph{kReplacement, 1} : Glyph{*c, static_cast<int>(i - pos + 1)};
    }
    return {kReplacement, 1};
}

std::size_t CharStartBefore(std::string_view text, std::size_t pos, CodePage page)
{
    if (pos == 0)
        return 0;
    if (page == CodePage::Utf8)
        for (std::size_t k = std::min<std::size_t>(4, pos); k >= 2; --k) {
            const Glyph g = GlyphAt(text, pos - k, page);
            if (g.c != kReplacement && static_cast<std::size_t>(g.bytes) == k)
                return pos - k;
        }
    return pos - 1;
}

std::size_t CharEndAfter(std::string_view text, std::size_t pos, CodePage page)
{
    if (pos >= text.size())
        return text.size();
    return pos + static_cast<std::size_t>(GlyphAt(text, pos, page).bytes);
}

std::size_t CharStartAt(std::string_view text, std::size_t pos, CodePage page)
{
    if (page != CodePage::Utf8)
        return pos;
    for (std::size_t k = 1; k <= 3 && k <= pos; ++k) {
        const Glyph g = GlyphAt(text, pos - k, page);
        if (g.c != kReplacement && static_cast<std::size_t>(g.bytes) > k)
            return pos - k;
    }
    return pos;
}

int ColumnsOf(char32_t c)
{
    if (c < 0x300)
        return 1;
    const int width = wcwidth(static_cast<wchar_t>(c));
    return width < 0 ? 1 : width;
}

int ColumnsBefore(std::string_view line, std::size_t upto, CodePage page, int tabWidth)
{
    int column = 0;
    for (std::size_t at = 0; at < upto && at < line.size();) {
        if (line[at] == '\t') {
            column = (column / tabWidth + 1) * tabWidth;
            ++at;
            continue;
        }
        const Glyph glyph = GlyphAt(line, at, page);
        column += ColumnsOf(glyph.c);
        at += static_cast<std::size_t>(glyph.bytes);
    }
    return column;
}

std::string BytesFor(char32_t c, CodePage page)
{
    if (page == CodePage::Utf8)
        return c == kReplacement ? std::string("?") : Utf8Of(c);
    const std::optional<unsigned char> byte = ToWindows1252(c);
    return byte ? std::string(1, static_cast<char>(*byte)) : std::string("?");
}

std::optional<char32_t> Utf8Keys::Add(unsigned char byte)
{
    if (need_ > 0) {
        if ((byte & 0xC0) != 0x80) {
            need_ = 0;
            return kReplacement;
        }
        c_ = (c_ << 6) | (byte & 0x3F);
        if (--need_ > 0)
            return std::nullopt;
        if (c_ < min_ || c_ > 0x10FFFF || (c_ >= 0xD800 && c_ <= 0xDFFF))
            return kReplacement;
        return c_;
    }
    if (byte < 0x80)
        return byte;
    if ((byte & 0xE0) == 0xC0) {
        c_ = byte & 0x1F;
        need_ = 1;
        min_ = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
        c_ = byte & 0x0F;
        need_ = 2;
        min_ = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
        c_ = byte & 0x07;
        need_ = 3;
        min_ = 0x10000;
    } else {
        return kReplacement;
    }
    return std::nullopt;
}

} // namespace codewren_edit
