// The editor's windows: one document (document.h) per file, each in an
// editor window of the host's; which one is in front; opening, switching and
// closing; and whether a document has changes not saved.
#ifndef CODEWREN_EDIT_DOCUMENTS_H
#define CODEWREN_EDIT_DOCUMENTS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/host.h"
#include "tools/codewren-host/edit/careful_read.h"
#include "tools/codewren-host/edit/document.h"
#include "tools/codewren-host/edit/layout.h"
#include "tools/codewren-host/edit/library_calls.h"
#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/suggestion_driver.h"

namespace codewren_edit
{

class Documents
{
  public:
    // The first window, `window`, holding `path` as saved (`saved` is its
    // bytes on disk, "" for a new file).
    // Every file is read in the code page `page`. `driver` is told when
    // another window comes to the front; the library's calls go through
    // `library`, and what opening, switching and closing say goes on
    // `messages`.
    Documents(hostsim::Host &host, SuggestionDriver &driver, Library &library, MessageLine &messages,
              std::int32_t window, const std::string &path, std::string saved, const FileStamp &stamp,
              CodePage page);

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
    // ends (its form's); tidies what interrupted saves left beside it and gives the words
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
    CodePage page_;
    std::vector<std::unique_ptr<Document>> docs_; // in the order opened
    Document *front_ = nullptr;
    std::int32_t bound_ = 0; // the window CODEWREN_SETWINDOW opened last
    bool switched_ = false;
    std::uint64_t opened_ = 0;
    std::string firstNotice_;
};

} // namespace codewren_edit

#endif
