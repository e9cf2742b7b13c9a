// The parser's commands: a line that is not part of a block's structure
// read into one statement (parse_commands.cpp).
#ifndef HOSTLANG_COMMANDS_H
#define HOSTLANG_COMMANDS_H

#include <string>
#include <vector>

#include "ast.h"
#include "cursor.h"

namespace hostlang::parse
{

// A statement that is not a block command. Raises LangError for a line it
// cannot read. A line holding a macro is kept as text to expand when it runs,
// unless it was expanded already (`macros` false): one pass only.
Stmt ParseCommand(const std::string &text, int line, bool macros = true);

// The names of a LOCAL, PRIVATE, PUBLIC or DIMENSION line, with their
// dimensions; `allowObject`: DIMENSION o.name[n] makes an array property.
std::vector<Declaration> Declarations(Cursor &c, bool allowObject);
// A list of names (PARAMETERS, RELEASE, PROTECTED), each perhaps AS a type.
std::vector<std::string> NameList(Cursor &c);

} // namespace hostlang::parse

#endif
