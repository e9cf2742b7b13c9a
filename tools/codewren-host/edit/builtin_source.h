// The suggestion source that needs nothing installed: it completes the line
// the cursor stands on from what the text before the cursor already holds
// and from a small table of the host language's common statement shapes.
#ifndef CODEWREN_EDIT_BUILTIN_SOURCE_H
#define CODEWREN_EDIT_BUILTIN_SOURCE_H

#include <string>
#include <string_view>
#include <vector>

namespace codewren_edit
{

struct Candidate {
    std::string text; // to insert at the cursor; no line end, no trailing blank
    // For a block's closer: the opener's indentation, which the closer's line
    // takes once accepted when `realign` says the cursor's line differs.
    std::string indent;
    bool realign = false;
};

// `context` is the text before the cursor, as CODEWREN_CONTEXT gives it; its
// last line is the part of the cursor's line typed so far. The candidates
// that fit, best first, none twice; empty when nothing fits.
std::vector<Candidate> BuiltinCandidates(std::string_view context);

// The first candidate's text, or "".
std::string BuiltinSuggestion(std::string_view context);

// The built-in rewrite of a selection: its lines commented out, or back in
// when all of them are comments already. "" when it holds nothing to change.
std::string BuiltinRewrite(std::string_view selection);

} // namespace codewren_edit

#endif
