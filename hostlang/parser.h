// The parser: logical lines into the tree of ast.h, in three parts, as the
// language has them: expressions (parse_expressions.cpp, over the line's
// tokens in cursor.h), commands (parse_commands.cpp) and the block structure
// of a file's lines, routines and classes (parse_blocks.cpp). Command words
// may be abbreviated (Abbreviates in words.h). A line it cannot read becomes
// a Fault statement that raises the host's error when it runs, as the host
// compiles a whole file and fails at the bad line.
#ifndef HOSTLANG_PARSER_H
#define HOSTLANG_PARSER_H

#include <memory>
#include <string>

#include "ast.h"
#include "source.h"

namespace hostlang
{

// Blocks (IF, DO WHILE, FOR, DO CASE, TRY, WITH) nest this deep in one
// routine; a block deeper than that is a syntax error at its line.
constexpr int kMaxBlockNesting = 100;

// Parses a whole program file.
std::unique_ptr<Program> ParseProgram(const SourceFile &file);

// Parses one line as a single statement (a macro line after expansion, an ON
// KEY LABEL or ON ERROR command, expanded already): block commands are not
// allowed there.
Stmt ParseLine(const std::string &text, int line);

// Parses an expression (EVALUATE, TYPE); raises 10 when text is not one.
ExprPtr ParseExpression(const std::string &text);

// The statements of a program (its routines and methods too) that raise
// because they could not be read, in the order of their lines.
std::vector<const Stmt *> FaultsIn(const Program &program);

// True when the line holds a macro: `&` followed by a name.
bool HasMacro(const std::string &line);

} // namespace hostlang

#endif
