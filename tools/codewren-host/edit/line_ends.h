// A document's line-end style, found when it is read, and text put into it
// (a suggestion, a rewrite, a paste) brought to that style so that a file
// never ends up with mixed line ends.
#ifndef CODEWREN_EDIT_LINE_ENDS_H
#define CODEWREN_EDIT_LINE_ENDS_H

#include <string>
#include <string_view>

namespace codewren_edit
{

enum class LineEnd { Lf, CrLf, Cr };

// The style most of the text's line ends have (the first one found breaks a
// tie); `fallback` when it has none.
LineEnd DetectLineEnd(std::string_view text, LineEnd fallback = LineEnd::CrLf);

// The bytes of one line end in `style`.
std::string_view LineEndBytes(LineEnd style);

// "CR LF", "LF" or "CR", for the status line.
const char *LineEndName(LineEnd style);

// `text` with every line end in it (CR LF, a lone LF or a lone CR) written
// in `style`.
std::string WithLineEnds(std::string_view text, LineEnd style);

} // namespace codewren_edit

#endif
