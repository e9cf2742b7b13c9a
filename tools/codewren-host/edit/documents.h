// The editor's windows: one document per file, each in an editor window of
// the host's, with the layout, the undo history and the keyboard selection
// the editor keeps for it; which one is in front; opening, switching and
// closing; and whether a document has changes not saved.
#ifndef CODEWREN_EDIT_DOCUMENTS_H
#define CODEWREN_EDIT_DOCUMENTS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "keyboard_selection.h"
#include "layout.h"
#include "suggestion_driver.h"
#include "undo.h"

namespace codewren_edit
{

// The last part of a path.
std::string BaseName(const std::string &path);

// One window: a file in an editor of the host's, with what the editor keeps
// for it.
struct Document {
    std::int32_t handle = 0;
    std::string path;
    std::string name;
    std::string saved;
    TextLayout layout;
    UndoHistory undo;
    SelectionEnds ends;
    int goalColumn = -1;
    std::uint64_t recorded; // the layout's version when the history last saw the text
    // The history last saw the editor's own text, no suggestion in it: what
    // the layout knows untouched since then need not be compared again.
    bool recordedPlain = true;
    std::uint64_t saves = 0;  // counted, so that a view knows to compare again
    std::uint64_t serial = 0; // which document this is, never reused in a session
    Document(std::int32_t h, std::string p, const std::string &text, std::string savedText)
        : handle(h), path(std::move(p)), name(BaseName(path)), saved(std::move(savedText)), layout(text),
          undo({text, 0}), recorded(layout.Version())
    {
        layout.MarkUntouched();
    }
};

class Documents
{
  public:
    // The first window, `window`, holding `path` as saved (`saved` is its
    // bytes on disk, "" for a new file).
    Documents(hostsim::Host &host, SuggestionDriver &driver, std::int32_t window, const std::string &path,
              std::string saved);

    Document &Front()
    {
        return *front_;
    }
    hostsim::Editor &FrontEditor()
    {
        return host_.EditorOf(front_->handle);
    }
    hostsim::Editor &EditorOf(const Document &doc)
    {
        return host_.EditorOf(doc.handle);
    }
    const std::vector<std::unique_ptr<Document>> &All() const
    {
        return docs_;
    }
    // The front window's place in the order opened, from 0.
    std::size_t FrontIndex() const;
    // Another window came to the front since last asked (the screen draws all again).
    bool TakeSwitched()
    {
        return std::exchange(switched_, false);
    }

    // The document as the user has it: a shown suggestion taken out, a
    // rewrite's original put back in.
    Snapshot UserText(const Document &doc) const;
    bool Unsaved(const Document &doc) const;

    // Ctrl-O: the host opens the file in a window of its own
    // (CODEWREN_SETWINDOW); a file that is not there yet opens empty,
    // written on the first save. A file open already comes to the front.
    void Open(const std::string &name);
    void SwitchTo(Document *doc);
    // F6 and Shift-F6: the next or the previous window in the order opened.
    void Step(int step);
    // Closes the window in front, without asking; false when it was the
    // last one, which stays (the editor ends then).
    bool CloseFront();

    // Library calls that may change the front window's text: the layout
    // follows what they did, from the length and the selection.
    template <typename Call> void FollowAfter(Call call)
    {
        Document *doc = front_;
        const TextBefore before = Before();
        call();
        if (doc == front_)
            FollowLibrary(before);
    }
    // A composition of several calls: the front layout is split afresh after it.
    template <typename Call> void ResplitAfter(Call call)
    {
        call();
        front_->layout.Reset(FrontEditor().text);
    }

  private:
    // The editor's text and selection before a change, to tell the layout
    // what changed.
    struct TextBefore {
        std::int32_t length;
        std::int32_t selStart;
        std::int32_t selEnd;
    };
    TextBefore Before()
    {
        const hostsim::Editor &e = FrontEditor();
        return {e.Length(), e.selStart, e.selEnd};
    }
    void FollowLibrary(const TextBefore &before);

    hostsim::Host &host_;
    SuggestionDriver &driver_;
    std::vector<std::unique_ptr<Document>> docs_; // in the order opened
    Document *front_ = nullptr;
    std::int32_t bound_ = 0; // the window CODEWREN_SETWINDOW opened last
    bool switched_ = false;
    std::uint64_t opened_ = 0;
};

} // namespace codewren_edit

#endif
