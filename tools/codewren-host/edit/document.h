// One window's document: a file in an editor window of the host's, with what
// the editor keeps for it (its layout, undo history and keyboard selection,
// the file's stamp and identity) and how its text is written (its form: the
// line ends found when it is read, the code page it is read in). The
// document is the one owner of its form; whatever puts text into it (a
// suggestion, a rewrite, a paste, Enter, a typed character) is handed the
// form and writes it so.
#ifndef CODEWREN_EDIT_DOCUMENT_H
#define CODEWREN_EDIT_DOCUMENT_H

#include <cstdint>
#include <string>
#include <utility>

#include "hostsim/host.h"
#include "tools/codewren-host/edit/careful_read.h"
#include "tools/codewren-host/edit/file_names.h"
#include "tools/codewren-host/edit/keyboard_selection.h"
#include "tools/codewren-host/edit/layout.h"
#include "tools/codewren-host/edit/line_ends.h"
#include "tools/codewren-host/edit/text_encoding.h"
#include "tools/codewren-host/edit/undo.h"

namespace codewren_edit
{

// How a document's text is written.
struct TextForm {
    LineEnd lineEnd = LineEnd::CrLf; // the host's own, for a text with none yet
    CodePage codePage = CodePage::Windows1252;
};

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
    TextForm form;            // the file's own, given to what goes into it
    std::string recovery;     // a recovery file whose text was taken in, removed once saved
    Document(std::int32_t h, std::string p, const hostsim::Text &text, std::string savedText, CodePage page)
        : handle(h), path(std::move(p)), name(NameOf(path)), saved(std::move(savedText)), layout(text),
          undo({text.str(), 0}), recorded(text.Version()), form{LineEnd::CrLf, page}
    {
    }
};

} // namespace codewren_edit

#endif
