// Every user action the editor builds from several of the library's
// registered functions: accepting part of a shown suggestion, showing another
// alternative in its place, showing a rewrite of the selection and taking it
// back, the clipboard, typing over a selection, realigning an accepted
// closer's line, and F3's report. Each step is one call by name, as
// host-language code on the real host has to make them.
#ifndef CODEWREN_EDIT_COMPOSITIONS_H
#define CODEWREN_EDIT_COMPOSITIONS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostsim/editor.h"
#include "tools/codewren-host/edit/layout.h"
#include "tools/codewren-host/edit/library_calls.h"

namespace codewren_edit
{

// How much of `text` its next word is: the blanks before it, then a line end
// (CR LF as one), a run of word characters or a run of other marks.
std::size_t NextWordLength(std::string_view text);
// Up to and including the first line end; all of `text` when it has none.
std::size_t FirstLineLength(std::string_view text);

enum class PartOutcome {
    Rest,   // the part is the user's text, the rest is shown
    Whole,  // the part was all of it: accepted as Tab accepts
    Failed, // nothing changed, or (told by the library's trace) part of it
};

// Ctrl-Right and Shift-Tab: keeps the first `length` characters of the shown suggestion `shown`:
// CODEWREN_HIDE, CODEWREN_INSERT of the part, CODEWREN_SUGGEST of the rest.
// All of it is CODEWREN_ACCEPT, so the end is the same as Tab's.
PartOutcome AcceptLeadingPart(Library &library, const std::string &shown, std::size_t length);

// Ctrl-N and Ctrl-P: CODEWREN_HIDE, then CODEWREN_SUGGEST of `next`: never two shown at once.
bool ShowInstead(Library &library, const std::string &next);

// Ctrl-K: the selection, `original`, goes (CODEWREN_REPLACESEL with nothing) and
// `rewritten` is shown where it stood (CODEWREN_SUGGEST). When the suggestion
// cannot be shown the original is put back (CODEWREN_INSERT).
bool ShowRewrite(Library &library, const std::string &original, const std::string &rewritten);

// Esc on a rewrite: CODEWREN_HIDE, then CODEWREN_INSERT of the original,
// byte for byte where it stood.
bool WithdrawRewrite(Library &library, const std::string &original);

// Ctrl-C, Ctrl-X, Ctrl-V.
enum class ClipOutcome { Done, NoSelection, TooLong, Failed };

// CODEWREN_HASSELECTION, then CODEWREN_GETSELECTED into `clipboard`.
ClipOutcome CopySelection(Library &library, std::string *clipboard);
// The copy, then CODEWREN_REPLACESEL with nothing.
ClipOutcome CutSelection(Library &library, std::string *clipboard);
// CODEWREN_REPLACESEL over a selection, CODEWREN_INSERT at a bare cursor.
bool Paste(Library &library, const std::string &clipboard);
// Typing, Enter, Backspace or Delete over a selection: CODEWREN_REPLACESEL.
bool ReplaceSelection(Library &library, const std::string &text);

// An accepted closer's line takes its opener's indentation: the line's
// leading blanks are selected and replaced (CODEWREN_REPLACESEL), and the
// cursor goes back to where it stood from the line's end. `layout` follows
// the editor's text.
void RealignLine(hostsim::Editor &editor, Library &library, TextLayout &layout, const std::string &indent);

// F3: the library's own account of the window in front, one line each,
// marked with the call that gave it.
std::vector<std::string> DiagnosisLines(Library &library);

} // namespace codewren_edit

#endif
