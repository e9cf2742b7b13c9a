// The status line: what it shows (the file, the cursor's row and column from
// the library, the library's state, the last message or the question asked,
// the session's counts), gathered on each pass of the loop, and its text.
#ifndef CODEWREN_EDIT_STATUS_LINE_H
#define CODEWREN_EDIT_STATUS_LINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/codewren-host/edit/documents.h"
#include "tools/codewren-host/edit/library_calls.h"
#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/suggestion_driver.h"

namespace codewren_edit
{

struct Status {
    std::string file;
    bool modified = false;
    int row = -1; // as the library reports them; -1 when it cannot
    int column = -1;
    int screenColumn = -1; // the cursor's column on the screen, tabs expanded, from 1
    std::string library;   // the library's state, in words
    std::string message;
    std::string prompt;            // a question replaces the message while it is asked
    std::string counts;            // the session's suggestions, at the right end when there is room
    std::vector<std::string> help; // shown in the pane, over the trace, while not empty
    std::string hint;              // the keys for a shown suggestion, on the row above the status line
    std::int32_t cursor = -1;      // where the cursor shows, when not at the editor's own
    std::int32_t shownStart = -1;  // a suggestion shown in the front window, not yet the user's
    std::int32_t shownEnd = -1;
    CodePage codePage = CodePage::Windows1252; // the front document's, which its text is drawn in
};

// The status line's text, `width` columns wide.
std::string StatusText(const Status &status, int width);

// Gathers the status line. The row and column are asked of the library only
// when the cursor or the text moved, and the unsaved state is compared only
// after an edit or a save: each call traces, and a comparison reads the
// whole text.
class StatusLine
{
  public:
    const Status &Gather(Documents &documents, SuggestionDriver &driver, Library &library,
                         const MessageLine &messages, const std::string &prompt, bool helpShown);
    // What the last Gather gathered.
    const Status &Last() const
    {
        return status_;
    }
    // The driver has started: the library is asked from the next Gather on.
    // Before, the screen drawn while the driver starts has the editor's own
    // row and no library state: nothing has initialized the library yet.
    void Started()
    {
        started_ = true;
        doc_ = 0; // the figures asked again
    }

  private:
    Status status_;
    bool started_ = false;
    std::uint64_t doc_ = 0; // the document the figures are of (its serial)
    std::int32_t cursor_ = -1;
    std::uint64_t version_ = 0;
    std::uint64_t saves_ = 0;
};

} // namespace codewren_edit

#endif
