// Line-end styles found and applied, and the Windows-1252 / UTF-8 mapping the
// editor draws and types with.
#include <gtest/gtest.h>

#include <clocale>

#include "tools/codewren-host/edit/line_ends.h"
#include "tools/codewren-host/edit/text_encoding.h"

namespace
{

using namespace codewren_edit;

// The style with the most line ends wins, a CR LF pair counting as one. In the two ties, one LF
// before one CR LF and one CR before one CR LF, the style that comes first in the text is
// expected. Text without line ends gives CR LF unless the caller passes another fallback.
TEST(LineEnds, DetectedByMost)
{
    const struct {
        const char *text;
        LineEnd style;
    } cases[] = {
        {"a\r\nb\r\n", LineEnd::CrLf},    {"a\nb\n", LineEnd::Lf},      {"a\rb\r", LineEnd::Cr},
        {"a\nb\r\nc\r\n", LineEnd::CrLf}, {"a\r\nb\nc\n", LineEnd::Lf}, {"a\nb\r\n", LineEnd::Lf},
        {"no line end", LineEnd::CrLf},   {"", LineEnd::CrLf},          {"\r\r\n", LineEnd::Cr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetectLineEnd(c.text), c.style) << c.text;
    EXPECT_EQ(DetectLineEnd("plain", LineEnd::Lf), LineEnd::Lf);
}

// A CR LF already there is taken as one line end: it is not doubled when CR LF is asked for, and
// two pairs become two CRs, not four. Mixed styles in one text all come out alike.
TEST(LineEnds, AppliedToInsertedText)
{
    const struct {
        const char *text;
        LineEnd style;
        const char *out;
    } cases[] = {
        {"a\nb\n", LineEnd::CrLf, "a\r\nb\r\n"},
        {"a\r\nb", LineEnd::CrLf, "a\r\nb"},
        {"a\r\nb\rc\nd", LineEnd::Lf, "a\nb\nc\nd"},
        {"a\r\n\r\nb", LineEnd::Cr, "a\r\rb"},
        {"\n\n", LineEnd::CrLf, "\r\n\r\n"},
        {"no ends", LineEnd::Lf, "no ends"},
        {"\r", LineEnd::CrLf, "\r\n"},
        {"x\r\n", LineEnd::CrLf, "x\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithLineEnds(c.text, c.style), c.out) << c.text;
    EXPECT_STREQ(LineEndName(LineEnd::CrLf), "CR LF");
}

TEST(CodePage, Windows1252BothWays)
{
    const struct {
        unsigned char byte;
        char32_t c;
    } cases[] = {
        {'A', U'A'}, {0xE9, U'é'}, {0x80, U'€'}, {0x9F, U'Ÿ'}, {0x93, U'“'}, {0xA0, 0xA0}, {0xFF, U'ÿ'},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FromWindows1252(c.byte), c.c) << int(c.byte);
        EXPECT_EQ(ToWindows1252(c.c), c.byte) << int(c.byte);
    }
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(FromWindows1252(static_cast<unsigned char>(undefined)), kReplacement);
        // Nor is their C1 control typed as the byte.
        EXPECT_FALSE(ToWindows1252(static_cast<char32_t>(undefined))) << undefined;
    }
    EXPECT_FALSE(ToWindows1252(U'中'));
    EXPECT_FALSE(ToWindows1252(kReplacement));
    // Every byte maps back to itself, so the file's bytes come back unchanged.
    for (int b = 0; b < 256; ++b) {
        if (FromWindows1252(static_cast<unsigned char>(b)) != kReplacement) {
            EXPECT_EQ(ToWindows1252(FromWindows1252(static_cast<unsigned char>(b))), b);
        }
    }
}

TEST(CodePage, GlyphsOfADocument)
{
    const std::string latin = "caf\xE9";
    // Positions and lengths are in bytes: 0xE9 is a whole character in Windows-1252, but in UTF-8
    // it opens a sequence of three, and here the text ends after it.
    EXPECT_EQ(GlyphAt(latin, 3, CodePage::Windows1252).c, U'é');
    EXPECT_EQ(GlyphAt(latin, 3, CodePage::Windows1252).bytes, 1);
    // In UTF-8 the same byte alone is no character.
    EXPECT_EQ(GlyphAt(latin, 3, CodePage::Utf8).c, kReplacement);
    const std::string utf8 = "caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80";
    EXPECT_EQ(GlyphAt(utf8, 3, CodePage::Utf8).c, U'é');
    EXPECT_EQ(GlyphAt(utf8, 3, CodePage::Utf8).bytes, 2);
    // The two bytes of é fill 3 and 4 and the space is 5, so the next character starts at 6 and,
    // being three bytes long, puts the last one at 9.
    EXPECT_EQ(GlyphAt(utf8, 6, CodePage::Utf8).c, U'中');
    EXPECT_EQ(GlyphAt(utf8, 6, CodePage::Utf8).bytes, 3);
    EXPECT_EQ(GlyphAt(utf8, 9, CodePage::Utf8).bytes, 4);
    // Cut or overlong sequences are one replacement per byte.
    EXPECT_EQ(GlyphAt(std::string("\xC3"), 0, CodePage::Utf8).bytes, 1);
    EXPECT_EQ(GlyphAt(std::string("\xC0\x80"), 0, CodePage::Utf8).c, kReplacement);
    // These bytes have the right shape for three, but they spell the surrogate U+D800, which UTF-8
    // does not allow.
    EXPECT_EQ(GlyphAt(std::string("\xED\xA0\x80"), 0, CodePage::Utf8).c, kReplacement);
}

// Backspace, Delete and the arrows go by these bounds: a byte that is no
// part of a whole UTF-8 character is one of its own, never glued to the
// character before or after it.
TEST(CodePage, CharacterBounds)
{
    const struct {
        const char *text;
        std::size_t pos;
        std::size_t before; // CharStartBefore
        std::size_t after;  // CharEndAfter
        std::size_t at;     // CharStartAt
    } cases[] = {
        {"caf\xc3\xa9", 5, 3, 5, 5},
        {"caf\xc3\xa9\xa9", 6, 5, 6, 6}, // a stray byte after a character
        {"caf\xc3\xa9\xa9", 4, 3, 5, 3}, // inside the character
        {"a\xa9\xc3\xa9"
         "b",
         1, 0, 2, 1}, // a stray byte before one
        {"a\xa9\xc3\xa9"
         "b",
         2, 1, 4, 2},
        {"a\xa9\xc3\xa9"
         "b",
         4, 2, 5, 4},
        {"\xe2\x82\xac!", 3, 0, 4, 3},    // three bytes, then one
        {"\xf0\x9f\x98\x80", 2, 1, 3, 0}, // inside four bytes
        {"\xc3\xc3\xa9", 3, 1, 3, 3},     // a broken start, then a character
        {"\xc3\xc3\xa9", 1, 0, 3, 1},
        {"x", 0, 0, 1, 0},
    };
    for (const auto &c : cases) {
        const std::string_view text = c.text;
        EXPECT_EQ(CharStartBefore(text, c.pos, CodePage::Utf8), c.before) << c.pos << " in " << c.text;
        EXPECT_EQ(CharEndAfter(text, c.pos, CodePage::Utf8), c.after) << c.pos << " in " << c.text;
        EXPECT_EQ(CharStartAt(text, c.pos, CodePage::Utf8), c.at) << c.pos << " in " << c.text;
    }
    // Windows-1252: a character per byte.
    EXPECT_EQ(CharStartBefore("caf\xc3\xa9", 5, CodePage::Windows1252), 4u);
    EXPECT_EQ(CharStartAt("caf\xc3\xa9", 4, CodePage::Windows1252), 4u);
}

TEST(CodePage, TypedKeysIntoTheDocument)
{
    Utf8Keys keys;
    // The first byte of a sequence gives no character yet and is kept in keys, so the calls depend
    // on their order: 0xA9 completes é only because 0xC3 came before it.
    EXPECT_FALSE(keys.Add(0xC3));
    EXPECT_TRUE(keys.Pending());
    EXPECT_EQ(keys.Add(0xA9), U'é');
    EXPECT_EQ(BytesFor(U'é', CodePage::Windows1252), "\xE9");
    EXPECT_EQ(BytesFor(U'é', CodePage::Utf8), "\xC3\xA9");
    EXPECT_EQ(BytesFor(U'€', CodePage::Windows1252), "\x80");
    EXPECT_EQ(BytesFor(U'中', CodePage::Windows1252), "?");
    EXPECT_EQ(keys.Add('a'), U'a');
    // 0xFF occurs nowhere in UTF-8, so it is answered at once and not held as the start of a
    // sequence.
    EXPECT_EQ(keys.Add(0xFF), kReplacement);
    EXPECT_EQ(CodePageNamed("UTF-8"), CodePage::Utf8);
    EXPECT_EQ(CodePageNamed("windows-1252"), CodePage::Windows1252);
    EXPECT_FALSE(CodePageNamed("latin9"));
    // Widths as the terminal library counts them, in a UTF-8 locale as the editor runs.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(ColumnsOf(U'中'), 2);
    EXPECT_EQ(ColumnsOf(U'é'), 1);
}

} // namespace
