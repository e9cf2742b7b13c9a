// Saving a document through the careful save, and what the document keeps
// of it: the text saved, the file's new stamp and identity.
#include "tools/codewren-host/edit/saving.h"

#include <cstdio>

#include "tools/codewren-host/edit/careful_save.h"
#include "tools/codewren-host/edit/file_names.h"
#include "tools/codewren-host/edit/recovery.h"

namespace codewren_edit
{

namespace
{

SaveAttempt Save(Documents &documents, Document &doc, SuggestionDriver &driver, MessageLine &messages,
                 const std::string &path, const FileStamp &known, SaveConsent consent)
{
    // An offered suggestion is not the user's text until accepted.
    if (ShownIn(driver, doc.handle) && &doc == &documents.Front())
        driver.On({DriverEvent::Kind::Withdraw}, doc.form);
    const std::string text = documents.UserText(doc).text;
    SaveRequest request;
    request.path = path;
    request.text = text;
    request.known = known;
    request.overwriteReadOnly = consent.readOnly;
    request.overwriteChanged = consent.changed;
    const SaveResult result = SaveCarefully(request);
    const std::string name = NameOf(path);
    SaveAttempt attempt;
    switch (result.outcome) {
    case SaveResult::Outcome::ReadOnly:
        attempt.answer = SaveAttempt::Answer::AskReadOnly;
        attempt.matter = name + " is " + result.message.substr(std::string("it is ").size());
        attempt.canForce = result.canForce;
        return attempt;
    case SaveResult::Outcome::ChangedOnDisk:
        attempt.answer = SaveAttempt::Answer::AskChanged;
        attempt.matter = known.exists ? name + " was changed on disk since it was read"
                                      : name + " is there on disk already";
        return attempt;
    case SaveResult::Outcome::Failed:
        attempt.answer = SaveAttempt::Answer::Failed;
        // A save that wrote the file in place and failed changed its stamp
        // itself: no other program did.
        if (result.touched && path == doc.path)
            doc.stamp = result.stamp;
        messages.Say("Cannot save " + name + ": " + result.message + "; F12 saves it under another name");
        return attempt;
    case SaveResult::Outcome::Saved: break;
    }
    doc.saved = text;
    doc.stamp = result.stamp;
    ++doc.saves;
    if (path != doc.path) {
        doc.path = path;
        doc.name = name;
    }
    doc.key = KeyOf(doc.path);
    hostsim::Editor &editor = documents.EditorOf(doc);
    editor.dirty = false;
    editor.savedFile = true;
    editor.path = doc.path;
    // The recovery text taken in is saved now.
    if (!doc.recovery.empty()) {
        std::remove(doc.recovery.c_str());
        doc.recovery.clear();
    }
    messages.Say("Saved " + name + " (" + std::to_string(text.size()) + " bytes" +
                 (result.inPlace ? ", written in place" : "") + ")");
    attempt.answer = SaveAttempt::Answer::Saved;
    return attempt;
}

} // namespace

SaveAttempt SaveDocument(Documents &documents, Document &doc, SuggestionDriver &driver, MessageLine &messages,
                         SaveConsent consent)
{
    return Save(documents, doc, driver, messages, doc.path, doc.stamp, consent);
}

SaveAttempt SaveDocumentAs(Documents &documents, Document &doc, SuggestionDriver &driver,
                           MessageLine &messages, const std::string &path, SaveConsent consent)
{
    const FileKey key = KeyOf(path);
    if (key == doc.key)
        return SaveDocument(documents, doc, driver, messages, consent);
    if (Document *other = documents.Holding(key)) {
        messages.Say("Not saved: " + other->name + " is open in another window");
        return {};
    }
    // A file there already is asked about, as if it had been made since.
    return Save(documents, doc, driver, messages, path, FileStamp{}, consent);
}

} // namespace codewren_edit
