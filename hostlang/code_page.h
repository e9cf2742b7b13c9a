// The host's code page, Windows-1252, and UTF-8: the character a byte stands
// for and the byte of a character, by one table; one character in UTF-8; and
// the conversions STRCONV 9 and 11 make (builtins/strconv.cpp), for other
// parts of the interpreter (the HTTP object's strings) to use as well. The
// terminal editor draws and types its documents by the same table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hostlang
{

// U+FFFD, the character that stands for one that cannot be read or shown.
constexpr char32_t kReplacement = U'\uFFFD';

// What the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90
// and 0x9D) stand for.
enum class UndefinedBytes {
    // The C1 controls of the same numbers, as Windows' own conversion has
    // them, so that every byte survives a round trip (STRCONV).
    C1Controls,
    // No character: kReplacement, and no character has them as its byte (the
    // editor shows them as bytes of their own and never types them).
    NoCharacter,
};

// The character a Windows-1252 byte stands for.
char32_t FromWindows1252(unsigned char byte, UndefinedBytes undefined);
// The Windows-1252 byte for a character; nothing when the code page has none.
std::optional<unsigned char> ToWindows1252(char32_t c, UndefinedBytes undefined);
// A character written in UTF-8.
std::string Utf8Of(char32_t c);

std::string CodePageToUtf8(std::string_view text);
// Characters the code page cannot hold, and malformed UTF-8, become "?".
std::string Utf8ToCodePage(std::string_view text);

} // namespace hostlang
