// Compositions over the library's registered functions that the editor
// offers beyond the plain cycle: accepting part of a shown suggestion,
// showing another suggestion in place of the shown one, and showing a
// rewrite of the selection in its place. Each step is one call by name, as
// host-language code on the real host has to make them.
#ifndef CODEWREN_EDIT_COMPOSER_H
#define CODEWREN_EDIT_COMPOSER_H

#include <cstddef>
#include <string>
#include <string_view>

#include "cycle.h"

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

// Keeps the first `length` characters of the shown suggestion `shown`:
// CODEWREN_HIDE, CODEWREN_INSERT of the part, CODEWREN_SUGGEST of the rest.
// All of it is CODEWREN_ACCEPT, so the end is the same as Tab's.
PartOutcome AcceptPart(Library &library, const std::string &shown, std::size_t length);

// CODEWREN_HIDE, then CODEWREN_SUGGEST of `next`: never two shown at once.
bool ShowInstead(Library &library, const std::string &next);

// The selection, `original`, goes (CODEWREN_REPLACESEL with nothing) and
// `rewritten` is shown where it stood (CODEWREN_SUGGEST). When the suggestion
// cannot be shown the original is put back (CODEWREN_INSERT).
bool ShowRewrite(Library &library, const std::string &original, const std::string &rewritten);

// Esc on a rewrite: CODEWREN_HIDE, then CODEWREN_INSERT of the original,
// byte for byte where it stood.
bool WithdrawRewrite(Library &library, const std::string &original);

} // namespace codewren_edit

#endif
