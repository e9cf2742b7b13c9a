// The language's words (see words.h).
#include "words.h"

#include <cctype>

namespace hostlang
{

std::string Upper(std::string s)
{
    // toupper is undefined for a negative char other than EOF, hence the cast.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Abbreviates(std::string_view word, std::string_view keyword, std::size_t least)
{
    if (word.size() > keyword.size())
        return false;
    // With least 4, SUB fails for SUBSTR (3 < 4, 3 != 6), while STR passes for STR because the
    // lengths match.
    if (word.size() < least && word.size() != keyword.size())
        return false;
    return keyword.compare(0, word.size(), word) == 0;
}

} // namespace hostlang
