// Letters and case in the host's code page, Windows-1252: ASCII plus the
// accented letters of 0xC0-0xFF and the few letters of 0x80-0x9F.
#pragma once

#include <string>
#include <string_view>

namespace hostlang::builtins
{

unsigned char ToUpper1252(unsigned char c);
unsigned char ToLower1252(unsigned char c);
bool IsAlpha1252(unsigned char c);
bool IsUpper1252(unsigned char c);
bool IsLower1252(unsigned char c);
std::string Upper1252(std::string_view s);
std::string Lower1252(std::string_view s);

} // namespace hostlang::builtins
