// The questions the status line asks: a file name to open (Ctrl-O), whether
// to save a window before closing it (Ctrl-W) and, on quitting (Ctrl-Q),
// whether to save each window with unsaved changes in turn. While one is
// asked every key answers it.
#ifndef CODEWREN_EDIT_PROMPTS_H
#define CODEWREN_EDIT_PROMPTS_H

#include <string>
#include <vector>

#include "documents.h"
#include "suggestion_driver.h"

namespace codewren_edit
{

class Prompts
{
  public:
    Prompts(Documents &documents, SuggestionDriver &driver) : documents_(documents), driver_(driver) {}

    bool Asking() const
    {
        return asking_ != Asked::Nothing;
    }
    // The question and the answer typed so far; "" while none is asked.
    const std::string &Text() const
    {
        return text_;
    }
    // True once the editor is to end.
    bool Done() const
    {
        return done_;
    }

    void AskFileName();
    // Ctrl-W: asks first when the window has unsaved changes.
    void Close();
    // Ctrl-Q: asks about each window with unsaved changes, then quits.
    void Quit();
    // A key while a question is asked.
    void Answer(int key);

  private:
    enum class Asked { Nothing, SaveOnQuit, SaveOnClose, FileName };
    void AskNextOnQuit();
    void CloseFront();
    void Clear()
    {
        asking_ = Asked::Nothing;
        text_.clear();
    }

    Documents &documents_;
    SuggestionDriver &driver_;
    Asked asking_ = Asked::Nothing;
    std::string text_;
    std::string answer_;            // the file name typed so far
    std::vector<Document *> toAsk_; // windows still to ask about on quitting
    bool done_ = false;
};

} // namespace codewren_edit

#endif
