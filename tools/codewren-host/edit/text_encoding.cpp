// A document's characters in its code page: Windows-1252 by the host's own
// table (hostlang/code_page.h), or UTF-8.
#include "tools/codewren-host/edit/text_encoding.h"

#include <algorithm>
#include <cwchar>

namespace codewren_edit
{

// Turns document bytes into characters, byte bounds and screen columns, and typed characters back
// into bytes. GlyphAt is the shared decoder: the bounds functions use it for UTF-8 and
// ColumnsBefore for both code pages, so they agree on what one character is. It runs a new
// Utf8Keys for each multi-byte character, which leaves the rules for valid UTF-8 in Utf8Keys::Add
// alone.
const char *CodePageName(CodePage page)
{
    return page == CodePage::Utf8 ? "utf-8" : "windows-1252";
}

std::optional<CodePage> CodePageNamed(std::string_view name)
{
    // ASCII case, - and _ are ignored, so "UTF-8" and "utf_8" both compare as "utf8".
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

Glyph GlyphAt(std::string_view text, std::size_t pos, CodePage page)
{
    // pos must be below text.size(); CharEndAfter tests this before it calls.
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (page == CodePage::Windows1252 || byte < 0x80)
        return {page == CodePage::Windows1252 ? FromWindows1252(byte) : byte, 1};
    Utf8Keys reader;
    for (std::size_t i = pos; i < text.size() && i < pos + 4; ++i) {
        const std::optional<char32_t> c = reader.Add(static_cast<unsigned char>(text[i]));
        // A failed sequence takes one byte however many were read, so the next call can find a
        // good character right after it.
        if (c)
            return *c == kReplacement ? Glyph{kReplacement, 1} : Glyph{*c, static_cast<int>(i - pos + 1)};
    }
    return {kReplacement, 1};
}

std::size_t CharStartBefore(std::string_view text, std::size_t pos, CodePage page)
{
    if (pos == 0)
        return 0;
    // Longest first, and a character counts only if it ends exactly at pos. In 61 C3 A9 with pos
    // 3, k = 3 finds a one-byte character and is refused; k = 2 finds two bytes and gives 1.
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
    // At most three bytes follow a lead byte, so three steps back suffice; a length above k means
    // the character reaches past pos.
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
    // wcwidth answers -1 for what it cannot print; that still takes one column here.
    const int width = wcwidth(static_cast<wchar_t>(c));
    return width < 0 ? 1 : width;
}

int ColumnsBefore(std::string_view line, std::size_t upto, CodePage page, int tabWidth)
{
    int column = 0;
    for (std::size_t at = 0; at < upto && at < line.size();) {
        if (line[at] == '\t') {
            // With tabs of 4, column 5 goes to 8, and so does column 4: a tab always moves on.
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
        // Tested once the sequence is whole: C0 80 gives 0, below its min_ of 0x80, and is refused
        // as overlong. Surrogates and values past 0x10FFFF go the same way.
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
