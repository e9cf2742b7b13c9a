// The language's words: letters compared without case, a hexadecimal
// digit's value, and the one rule by which a command, a clause, a SET option
// or a function may be written shorter than its name. The ASCII case and
// digits here are the tree's own: the command-line host's scripts and the
// editor use them too.
#ifndef HOSTLANG_WORDS_H
#define HOSTLANG_WORDS_H

#include <cstddef>
#include <string>
#include <string_view>

namespace hostlang
{

// Upper-cases ASCII letters.
std::string Upper(std::string s);
// Lower-cases ASCII letters.
std::string Lower(std::string s);
// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
int HexDigit(char c);

// Whether `word` names `keyword` (both upper case): the whole keyword, or
// at least its first `least` letters. Four letters name most words (SUBS
// for SUBSTR, PROC for PROCEDURE), a few take more (LOCA is not LOCAL); a
// word of four letters or fewer is only ever written whole.
bool Abbreviates(std::string_view word, std::string_view keyword, std::size_t least = 4);

} // namespace hostlang

#endif
