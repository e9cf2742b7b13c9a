// The suggestion source that needs nothing installed: it completes the line
// the cursor stands on from what the text before the cursor already holds
// and from a small table of the host language's common statement shapes.
#ifndef CODEWREN_EDIT_BUILTIN_SOURCE_H
#define CODEWREN_EDIT_BUILTIN_SOURCE_H

#include <string>
#include <string_view>

namespace codewren_edit
{

// `context` is the text before the cursor, as CODEWREN_CONTEXT gives it; its
// last line is the part of the cursor's line typed so far. Returns the text
// to insert at the cursor, never holding a line end, or "" when nothing fits.
std::string BuiltinSuggestion(std::string_view context);

} // namespace codewren_edit

#endif
