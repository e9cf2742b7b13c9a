// The host's code page on a UTF-8 terminal: a document's bytes are kept as
// they are and only drawn as the characters they stand for. Windows-1252 (the
// host's own files) by default; UTF-8 for files written in it. Keys typed on
// the terminal arrive as UTF-8 and go into the document in its code page.
#ifndef CODEWREN_EDIT_TEXT_ENCODING_H
#define CODEWREN_EDIT_TEXT_ENCODING_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hostlang/code_page.h"

namespace codewren_edit
{

enum class CodePage { Windows1252, Utf8 };

// "windows-1252" or "utf-8": the names --encoding takes and CODEWREN_ENCODING gives.
const char *CodePageName(CodePage page);
std::optional<CodePage> CodePageNamed(std::string_view name);

using hostlang::kReplacement;
using hostlang::Utf8Of;

// The character a Windows-1252 byte stands for; kReplacement for the five
// bytes the code page leaves undefined, which are no character of a document.
inline char32_t FromWindows1252(unsigned char byte)
{
    return hostlang::FromWindows1252(byte, hostlang::UndefinedBytes::NoCharacter);
}
// The Windows-1252 byte for a character; nothing when the code page has none.
inline std::optional<unsigned char> ToWindows1252(char32_t c)
{
    return hostlang::ToWindows1252(c, hostlang::UndefinedBytes::NoCharacter);
}

// One character of a document: what it stands for and how many bytes it
// takes. Bytes that do not form a character (broken UTF-8, an undefined
// Windows-1252 byte) are one replacement character per byte.
struct Glyph {
    char32_t c;
    int bytes;
};
Glyph GlyphAt(std::string_view text, std::size_t pos, CodePage page);

// Character bounds in a document: a UTF-8 character's bytes go together, and
// a byte that is no part of a whole character (a stray continuation byte, a
// broken sequence) is a character of its own, never glued to the one before.
// Windows-1252 has a character per byte.
// Where the character that ends at `pos` begins (`pos` itself at 0).
std::size_t CharStartBefore(std::string_view text, std::size_t pos, CodePage page);
// Where the character at `pos` ends (`pos` itself at the end).
std::size_t CharEndAfter(std::string_view text, std::size_t pos, CodePage page);
// The start of the character `pos` stands inside; `pos` itself when it
// stands between two.
std::size_t CharStartAt(std::string_view text, std::size_t pos, CodePage page);

// Columns a character takes on the terminal: 2 for the wide East Asian ones,
// 0 for combining marks, else 1.
int ColumnsOf(char32_t c);

// The screen columns the bytes [0, upto) of a line take, tabs every
// `tabWidth` columns.
int ColumnsBefore(std::string_view line, std::size_t upto, CodePage page, int tabWidth);

// The document's bytes for a character typed on the terminal; "?" when the
// code page cannot hold it.
std::string BytesFor(char32_t c, CodePage page);

// Gathers the bytes of the terminal's UTF-8 keys into characters.
class Utf8Keys
{
  public:
    // A byte in: a character when it completes one; kReplacement for a byte
    // that cannot be part of one (the sequence is dropped); nothing while
    // one is incomplete.
    std::optional<char32_t> Add(unsigned char byte);
    bool Pending() const
    {
        return need_ > 0;
    }

  private:
    char32_t c_ = 0;
    int need_ = 0;
    char32_t min_ = 0;
};

} // namespace codewren_edit

#endif
