// The host's code page (Windows-1252) and UTF-8: the conversions STRCONV 9
// and 11 make, for other parts of the interpreter (the HTTP object's
// strings) to use as well.
#pragma once

#include <string>
#include <string_view>

namespace hostlang
{

std::string CodePageToUtf8(std::string_view text);
// Characters the code page cannot hold, and malformed UTF-8, become "?".
std::string Utf8ToCodePage(std::string_view text);

} // namespace hostlang
