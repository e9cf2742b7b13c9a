// Windows and documents: opening, switching, closing, unsaved state.
#include "documents.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace codewren_edit
{

// A path without a slash is returned whole; one ending in a slash gives an empty name.
std::string BaseName(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Documents::Documents(hostsim::Host &host, SuggestionDriver &driver, std::int32_t window,
                     const std::string &path, std::string saved)
    : host_(host), driver_(driver)
{
    docs_.push_back(std::make_unique<Document>(window, path, host.EditorOf(window).text, std::move(saved)));
    // The pointer outlasts growth of docs_: the vector moves its unique_ptrs, not the documents
    // they own.
    front_ = docs_.front().get();
    front_->serial = ++opened_;
}

std::size_t Documents::FrontIndex() const
{
    std::size_t i = 0;
    // The loop has no other end than finding front_, so front_ must be one of docs_; CloseFront
    // points it at a remaining document after erasing one.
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
    std::string text = editor.text;
    const auto start = static_cast<std::size_t>(shown->start);
    const auto end = static_cast<std::size_t>(shown->end);
    // A range that does not fit the text cannot be taken out, so the text is given as it stands. A
    // negative start or end becomes a huge number in the cast and is caught here too.
    if (start > end || end > text.size())
        return {editor.text, editor.cursor};
    // With "foobar" shown from 3 to 6 and an empty original this leaves "foo"; with "baz" as the
    // original, "foobaz". The cursor is 3 both times.
    text.replace(start, end - start, shown->original);
    return {std::move(text), shown->start};
}

bool Documents::Unsaved(const Document &doc) const
{
    // Without a suggestion here the editor's text is compared where it is, with no Snapshot made.
    if (!ShownIn(driver_, doc.handle))
        return host_.EditorOf(doc.handle).text != doc.saved;
    return UserText(doc).text != doc.saved;
}

void Documents::SwitchTo(Document *doc)
{
    // Already in front: the request under way is still good and is not cancelled.
    if (doc == front_)
        return;
    host_.BringToFront(doc->handle);
    front_ = doc;
    // A request or an answer on its way was for the window left behind.
    driver_.On({DriverEvent::Kind::Cancel});
    switched_ = true;
}

void Documents::Open(const std::string &name)
{
    for (auto &doc : docs_) {
        if (doc->path == name) {
            SwitchTo(doc.get());
            driver_.Say(doc->name + " is open already: brought to the front");
            return;
        }
    }
    std::int32_t handle = 0;
    std::string saved;
    if (driver_.Calls().Logical("CODEWREN_SETWINDOW", {name})) {
        handle = host_.Front();
        // CloseFront uses CODEWREN_CLOSEWIN only for the window remembered here.
        bound_ = handle;
        // What the host has just loaded counts as saved, so the document starts without unsaved
        // changes.
        saved = host_.EditorOf(handle).text;
    } else {
        struct stat info {
        };
        // Only ENOENT lets a new, empty document open. A file that is there but did not open must
        // not look empty, or a save could replace its contents.
        if (stat(name.c_str(), &info) == 0 || errno != ENOENT) {
            driver_.Say("Cannot open " + name);
            return;
        }
        handle = host_.OpenEditor("", false, name);
    }
    docs_.push_back(std::make_unique<Document>(handle, name, host_.EditorOf(handle).text, saved));
    Document *doc = docs_.back().get();
    doc->serial = ++opened_;
    front_ = doc; // the host put it in front already
    driver_.On({DriverEvent::Kind::Cancel});
    switched_ = true;
    // The new document is last in docs_, so the count is also its number.
    driver_.Say("Opened " + doc->name + " in window " + std::to_string(docs_.size()) + " of " +
                std::to_string(docs_.size()) + (bound_ == handle ? "" : " (a new file)"));
}

void Documents::Step(int step)
{
    if (docs_.size() < 2) {
        driver_.Say("Only one window: Ctrl-O opens another file");
        return;
    }
    const std::size_t i = FrontIndex();
    const std::size_t n = docs_.size();
    // Going back adds n - 1 instead of subtracting 1, which keeps the unsigned sum from wrapping.
    // With three windows, back from 0 is (0 + 3 + 2) % 3 = 2, and on from 2 is (2 + 3 + 1) % 3 =
    // 0.
    const std::size_t next = (i + n + (step > 0 ? 1 : n - 1)) % n;
    SwitchTo(docs_[next].get());
    std::string message =
        "Window " + std::to_string(next + 1) + " of " + std::to_string(n) + ": " + front_->name;
    if (ShownIn(driver_, front_->handle))
        message += " (its suggestion is still shown)";
    driver_.Say(message);
}

bool Documents::CloseFront()
{
    // Copied now, for the Document is gone by the time the message is made.
    const std::string name = front_->name;
    if (front_->handle == bound_) {
        // The library withdraws a suggestion shown there and forgets the window.
        ResplitAfter([this] { driver_.Calls().Logical("CODEWREN_CLOSEWIN"); });
        driver_.On({DriverEvent::Kind::Refresh});
        bound_ = 0;
    } else if (ShownIn(driver_, front_->handle)) {
        ResplitAfter([this] { driver_.On({DriverEvent::Kind::Withdraw}); });
    }
    // The last document stays in docs_ and in front, its suggestion already withdrawn, so a caller
    // can still look at it.
    if (docs_.size() == 1)
        return false;
    host_.CloseWindow(front_->handle);
    driver_.On({DriverEvent::Kind::Cancel});
    // This destroys the Document front_ points to; its handle had to be used before, and front_ is
    // cleared right after.
    docs_.erase(
        std::find_if(docs_.begin(), docs_.end(), [this](const auto &d) { return d.get() == front_; }));
    front_ = nullptr;
    for (auto &doc : docs_)
        if (doc->handle == host_.Front())
            front_ = doc.get();
    // The host's front window is none of the documents: the first one is brought forward so that
    // host and front_ agree.
    if (front_ == nullptr) {
        front_ = docs_.front().get();
        host_.BringToFront(front_->handle);
    }
    switched_ = true;
    driver_.Say("Closed " + name + "; " + front_->name + " in front");
    return true;
}

// The library changes the text only by putting a suggestion in at the cursor,
// selected, or by taking one out, the cursor where it was; the layout follows
// from the length and the selection. An edit that does not fit the text makes
// the layout split it afresh.
void Documents::FollowLibrary(const TextBefore &before)
{
    hostsim::Editor &editor = FrontEditor();
    TextLayout &layout = front_->layout;
    // With the same length and the same selection no branch below applies, and the layout is left
    // alone.
    const std::int32_t grown = editor.Length() - before.length;
    if (editor.HasSelection() &&
        (grown != 0 || editor.selStart != before.selStart || editor.selEnd != before.selEnd)) {
        // What was put in is the selection; what it replaced is that less the growth. If 10 bytes
        // became 14 with 3 to 9 selected, 6 went in and 2 were replaced. A negative result fits no
        // such edit.
        const std::int32_t inserted = editor.selEnd - editor.selStart;
        if (inserted - grown >= 0)
            layout.Replace(editor.text, editor.selStart, inserted - grown, inserted);
        else
            layout.Reset(editor.text);
    } else if (grown < 0) {
        layout.Replace(editor.text, editor.cursor, -grown, 0);
    } else if (grown > 0) {
        // Text put in without a selection ends at the cursor: 3 bytes more and the cursor at 8
        // mean it began at 5.
        layout.Replace(editor.text, editor.cursor - grown, 0, grown);
    }
}

} // namespace codewren_edit
