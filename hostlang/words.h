// The language's words: letters compared without case, and the one rule by
// which a command, a clause, a SET option or a function may be written
// shorter than its name.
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

// Whether `word` names `keyword` (both upper case): the whole keyword, or
// at least its first `least` letters. Four letters name most words (SUBS
// for SUBSTR, PROC for PROCEDURE), a few take more (LOCA is not LOCAL); a
// word of four letters or fewer is only ever written whole.
bool Abbreviates(std::string_view word, std::string_view keyword, std::size_t least = 4);

} // namespace hostlang

#endif
