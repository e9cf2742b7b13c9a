// Saving: a document's text as the user has it (a suggestion not accepted is
// withdrawn first), written through a temporary file beside the file.
#ifndef CODEWREN_EDIT_SAVING_H
#define CODEWREN_EDIT_SAVING_H

#include <string>

#include "documents.h"
#include "suggestion_driver.h"

namespace codewren_edit
{

// Writes a temporary file of its own beside the file, flushes it to the disk
// and renames it over the file, keeping the file's mode. False, with the
// reason in `error`, when the file could not be written; it is as it was.
bool SaveFile(const std::string &path, const std::string &text, std::string *error);

// Ctrl-S, and a yes to saving on closing or quitting; says how it went.
bool SaveDocument(Documents &documents, Document &doc, SuggestionDriver &driver);

} // namespace codewren_edit

#endif
