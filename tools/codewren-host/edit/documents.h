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

#include "code_page.h"
#include "document_file.h"
#include "host.h"
#include "keyboard_selection.h"
#include "layout.h"
#include "library_calls.h"
#include "line_ends.h"
#include "message_line.h"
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
    TextLayout layout; // follows the editor's text; read it through Documents::LayoutOf
    UndoHistory undo;
    SelectionEnds ends;
    int goalColumn = -1;
    std::uint64_t recorded; // the text's version when the history last saw it
    // The history last saw the editor's own text, no suggestion in it: what
    // the text says unchanged since then need not be compared again.
    bool recordedPlain = true;
    std::uint64_t saves = 0;  // counted, so that a view knows to compare again
    std::uint64_t serial = 0; // which document this is, never reused in a session
    FileStamp stamp;          // the file as read or last saved, to tell a change made by another program
    FileKey key;              // which file this is, however its path was written
    LineEnd lineEnd = LineEnd::CrLf; // the file's own, given to what goes into it
    std::string recovery;            // a recovery file whose text was taken in, removed once saved
    Document(std::int32_t h, std::string p, const hostsim::Text &text, std::string savedText)
        : handle(h), path(std::move(p)), name(BaseName(path)), saved(std::move(savedText)), layout(text),
          undo({text.str(), 0}), recorded(text.Version())
    {
    }
};

class Documents
{
  public:
    // The first window, `window`, holding `path` as saved (`saved` is its
    // bytes on disk, "" for a new file).
    // `driver` is told when another window comes to the front; the
    // library's calls go through `library`, and what opening, switching and
    // closing say goes on `messages`.
    Documents(hostsim::Host &host, SuggestionDriver &driver, Library &library, MessageLine &messages,
              std::int32_t window, const std::string &path, std::string saved, const FileStamp &stamp);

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
    // The document's lines as its editor's text has them now.
    TextLayout &LayoutOf(Document &doc)
    {
        doc.layout.Follow(EditorOf(doc).text);
        return doc.layout;
    }
    TextLayout &FrontLayout()
    {
        return LayoutOf(*front_);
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
    // written on the first save. A file open already (by any spelling of its
    // path) comes to the front; what is not a regular file is refused with
    // the reason. True when a new window opened.
    bool Open(const std::string &name);
    // The window holding `key`'s file, if one does.
    Document *Holding(const FileKey &key);
    // Notes a document's file as read: its stamp, its identity, its line
    // ends; tidies what interrupted saves left beside it and gives the words
    // that say so ("" when nothing was there).
    std::string NoteRead(Document &doc, const FileStamp &stamp);
    // What opening the first window found beside its file, once.
    std::string TakeFirstNotice()
    {
        return std::exchange(firstNotice_, std::string());
    }
    void SwitchTo(Document *doc);
    // F6 and Shift-F6: the next or the previous window in the order opened.
    void Step(int step);
    // Closes the window in front, without asking; false when it was the
    // last one, which stays (the editor ends then).
    bool CloseFront();

  private:
    hostsim::Host &host_;
    SuggestionDriver &driver_;
    Library &library_;
    MessageLine &messages_;
    std::vector<std::unique_ptr<Document>> docs_; // in the order opened
    Document *front_ = nullptr;
    std::int32_t bound_ = 0; // the window CODEWREN_SETWINDOW opened last
    bool switched_ = false;
    std::uint64_t opened_ = 0;
    std::string firstNotice_;
};

} // namespace codewren_edit

#endif
