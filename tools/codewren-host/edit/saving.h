// Saving: a document's text as the user has it (a suggestion not accepted is
// withdrawn first), written carefully (careful_save.h). A read-only file, a
// file another program changed since it was read and, for a save under a
// new name, a file already there are written only once the user confirms.
#ifndef CODEWREN_EDIT_SAVING_H
#define CODEWREN_EDIT_SAVING_H

#include <string>

#include "tools/codewren-host/edit/documents.h"
#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/suggestion_driver.h"

namespace codewren_edit
{

// What the user confirmed for this save.
struct SaveConsent {
    bool readOnly = false;
    bool changed = false;
};

struct SaveAttempt {
    enum class Answer { Saved, AskReadOnly, AskChanged, Failed } answer = Answer::Failed;
    // For AskReadOnly and AskChanged: what is the matter, for the question;
    // for AskReadOnly, whether a confirmation can write it.
    std::string matter;
    bool canForce = false;
};

// Ctrl-S, and a yes to saving on closing or quitting; says how it went on
// `messages`. A suggestion shown in it is withdrawn first, through `driver`.
SaveAttempt SaveDocument(Documents &documents, Document &doc, SuggestionDriver &driver, MessageLine &messages,
                         SaveConsent consent = {});

// The save-as key: the document saved under `path`, which it then goes by.
// A file open in another window is refused.
SaveAttempt SaveDocumentAs(Documents &documents, Document &doc, SuggestionDriver &driver,
                           MessageLine &messages, const std::string &path, SaveConsent consent = {});

} // namespace codewren_edit

#endif
