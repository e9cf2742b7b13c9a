// Windows and documents: opening, switching, closing, unsaved state.
#include "tools/codewren-host/edit/documents.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "tools/codewren-host/edit/crash_rescue.h"
#include "tools/codewren-host/edit/file_names.h"

namespace codewren_edit
{

// Keeps one Document per host window and tracks which of them is in front. Opening, stepping and
// closing all change front_, then send the driver WindowChanged with the new front document's form
// and set switched_, which TakeSwitched hands out once. The constructor sends no such event.
// Documents are held by unique_ptr, so front_ stays valid while docs_ grows; only erasing its
// document invalidates it. Whether a document is unsaved is judged on the user's own text, with a
// shown suggestion taken out.
Documents::Documents(hostsim::Host &host, SuggestionDriver &driver, Library &library, MessageLine &messages,
                     std::int32_t window, const std::string &path, std::string saved, const FileStamp &stamp,
                     CodePage page)
    : host_(host), driver_(driver), library_(library), messages_(messages), page_(page)
{
    docs_.push_back(
        std::make_unique<Document>(window, path, host.EditorOf(window).text, std::move(saved), page_));
    front_ = docs_.front().get();
    front_->serial = ++opened_;
    firstNotice_ = NoteRead(*front_, stamp);
}

Document *Documents::Holding(const FileKey &key)
{
    for (auto &doc : docs_)
        if (doc->key == key)
            return doc.get();
    return nullptr;
}

// Needs the text in the host's window already, because the line end is detected from the editor
// and not from the file. It fills doc.form, so it runs before the form is handed to the driver.
std::string Documents::NoteRead(Document &doc, const FileStamp &stamp)
{
    doc.stamp = stamp;
    doc.key = KeyOf(doc.path);
    doc.form.lineEnd = DetectLineEnd(host_.EditorOf(doc.handle).text.str());
    const Leftovers left = TidyLeftovers(doc.path);
    std::string said;
    for (const std::string &path : left.removed)
        said += (said.empty() ? "" : "; ") + std::string("removed ") + NameOf(path) +
                ", left by an interrupted save";
    for (const std::string &path : left.kept)
        said += (said.empty() ? "" : "; ") + NameOf(path) + " beside it was left by an interrupted save";
    return said.empty() ? said : doc.name + ": " + said;
}

// The loop has no end check: front_ must point into docs_, which CloseFront breaks only briefly
// while it picks a successor.
std::size_t Documents::FrontIndex() const
{
    std::size_t i = 0;
    while (docs_[i].get() != front_)
        ++i;
    return i;
}

Snapshot Documents::UserText(const Document &doc) const
{
    const hostsim::Editor &editor = host_.EditorOf(doc.handle);
    const ShownSuggestion *shown = driver_.Suggestion();
    if (shown == nullptr || shown->window != doc.handle)
        return {editor.text, editor.cursor};
    // Works on a copy, so the editor keeps showing the suggestion. With "abXYcd", a suggestion
    // over 2 to 4 and original "q", the result is "abqcd" with the cursor at 2.
    std::string text = editor.text;
    const auto start = static_cast<std::size_t>(shown->start);
    const auto end = static_cast<std::size_t>(shown->end);
    // A negative offset turns huge in the cast to size_t, so this one test catches it along with
    // reversed or overlong ranges; the text is then returned as it stands.
    if (start > end || end > text.size())
        return {editor.text, editor.cursor};
    text.replace(start, end - start, shown->original);
    return {std::move(text), shown->start};
}

bool Documents::Unsaved(const Document &doc) const
{
    // With no suggestion shown here the editor's text is compared in place, sparing the copy
    // UserText makes.
    if (!ShownIn(driver_, doc.handle))
        return host_.EditorOf(doc.handle).text != doc.saved;
    return UserText(doc).text != doc.saved;
}

void Documents::SwitchTo(Document *doc)
{
    if (doc == front_)
        return;
    host_.BringToFront(doc->handle);
    front_ = doc;
    // A request or an answer on its way was for the window left behind.
    driver_.On({DriverEvent::Kind::WindowChanged}, front_->form);
    switched_ = true;
}

bool Documents::Open(const std::string &name)
{
    const ReadFile read = ReadDocument(name);
    if (read.outcome == ReadFile::Outcome::Refused) {
        messages_.Say("Cannot open " + name + ": " + read.reason);
        return false;
    }
    // An answer that came while the name was asked for is shown here: it is
    // withdrawn before another window comes to the front, as Ctrl-O itself
    // withdraws one.
    if (ShownIn(driver_, front_->handle))
        driver_.On({DriverEvent::Kind::Withdraw}, front_->form);
    if (Document *doc = Holding(KeyOf(name))) {
        SwitchTo(doc);
        messages_.Say(doc->name + " is open already: brought to the front");
        return false;
    }
    std::int32_t handle = 0;
    std::string saved;
    // The library is called only for a file that was read; one not there yet falls through to the
    // last branch, where saved stays empty.
    if (read.outcome == ReadFile::Outcome::Read && library_.Logical("CODEWREN_SETWINDOW", {name})) {
        handle = host_.Front();
        bound_ = handle;
        // Taken from the editor, not from the bytes read, so the document starts out equal to its
        // saved text.
        saved = host_.EditorOf(handle).text;
    } else if (read.outcome == ReadFile::Outcome::Read) {
        messages_.Say("Cannot open " + name + ": the host did not open it");
        return false;
    } else {
        handle = host_.OpenEditor("", false, name);
    }
    docs_.push_back(std::make_unique<Document>(handle, name, host_.EditorOf(handle).text, saved, page_));
    Document *doc = docs_.back().get();
    doc->serial = ++opened_;
    front_ = doc; // the host put it in front already
    const std::string notice = NoteRead(*doc, read.stamp);
    driver_.On({DriverEvent::Kind::WindowChanged}, doc->form);
    switched_ = true;
    // The new document is last in docs_, so its number equals the count. Only the library's branch
    // sets bound_ to this handle, which is how a new file is told apart.
    messages_.Say("Opened " + doc->name + " in window " + std::to_string(docs_.size()) + " of " +
                  std::to_string(docs_.size()) + (bound_ == handle ? "" : " (a new file)") +
                  (notice.empty() ? "" : "; " + notice));
    return true;
}

void Documents::Step(int step)
{
    if (docs_.size() < 2) {
        messages_.Say("Only one window: Ctrl-O opens another file");
        return;
    }
    const std::size_t i = FrontIndex();
    const std::size_t n = docs_.size();
    // Adding n - 1 steps back without going below zero: with three windows, back from index 0
    // gives (0 + 3 + 2) % 3 = 2, and forward from 2 gives 0.
    const std::size_t next = (i + n + (step > 0 ? 1 : n - 1)) % n;
    SwitchTo(docs_[next].get());
    std::string message =
        "Window " + std::to_string(next + 1) + " of " + std::to_string(n) + ": " + front_->name;
    if (ShownIn(driver_, front_->handle))
        message += " (its suggestion is still shown)";
    messages_.Say(message);
}

bool Documents::CloseFront()
{
    // Copied, because the document that owns the name is destroyed before the message is put
    // together.
    const std::string name = front_->name;
    if (front_->handle == bound_) {
        // The library withdraws a suggestion shown there and forgets the window.
        library_.Logical("CODEWREN_CLOSEWIN");
        driver_.On({DriverEvent::Kind::Refresh}, front_->form);
        bound_ = 0;
    } else if (ShownIn(driver_, front_->handle)) {
        driver_.On({DriverEvent::Kind::Withdraw}, front_->form);
    }
    // By now a suggestion shown in the last window has been withdrawn, although the window itself
    // stays.
    if (docs_.size() == 1)
        return false;
    // The crash handler lets go of the texts before one of them goes; the
    // loop sets them out again after the key.
    RescueBegin();
    host_.CloseWindow(front_->handle);
    docs_.erase(
        std::find_if(docs_.begin(), docs_.end(), [this](const auto &d) { return d.get() == front_; }));
    // The erase destroyed the document front_ pointed to. Null also marks that no remaining
    // document matches the window the host now has in front; the first in the list is then brought
    // forward.
    front_ = nullptr;
    for (auto &doc : docs_)
        if (doc->handle == host_.Front())
            front_ = doc.get();
    if (front_ == nullptr) {
        front_ = docs_.front().get();
        host_.BringToFront(front_->handle);
    }
    driver_.On({DriverEvent::Kind::WindowChanged}, front_->form);
    switched_ = true;
    messages_.Say("Closed " + name + "; " + front_->name + " in front");
    return true;
}

} // namespace codewren_edit
