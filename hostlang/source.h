// Source reading: a program file's physical lines turned into logical lines,
// with comments dropped, `;` continuations joined and the preprocessor's
// #DEFINE / #UNDEF / #IF / #IFDEF / #INCLUDE applied. TEXT ... ENDTEXT
// blocks come through raw, as one logical line holding every line of them.
#ifndef HOSTLANG_SOURCE_H
#define HOSTLANG_SOURCE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hostlang
{

struct SourceLine {
    int number = 0;                 // the first physical line, from 1
    std::string text;               // the logical line without its comment
    std::vector<std::string> block; // the raw lines of a TEXT block, ENDTEXT excluded
    int fault = 0;                  // an error number the line raises when it runs (a bad directive)
    std::string faultMessage;       // its message when not the number's own text
};

struct SourceFile {
    std::string path; // as opened
    std::string name; // the file name alone, for messages
    std::vector<SourceLine> lines;
};

// #DEFINE constants of one file, upper-case name to replacement text.
using Defines = std::map<std::string, std::string>;

// Reads text as a program file. A preprocessor mistake becomes a line whose
// `fault` is raised when it runs (1725 for a second #DEFINE of a name, 10
// for a directive it cannot read, 1 naming an #INCLUDE file that is not
// there), as the host compiles a file and fails at the bad line.
SourceFile ReadSource(const std::string &text, const std::string &path);

// Replaces #DEFINE names in one logical line outside '...' and "..." strings.
std::string ApplyDefines(const std::string &line, const Defines &defines);

} // namespace hostlang

#endif
