// The full-screen terminal view: the editor's text with its cursor and its
// selection in reverse video, the status line, and the trace pane.
#ifndef CODEWREN_EDIT_SCREEN_H
#define CODEWREN_EDIT_SCREEN_H

#include <string>

#include "editor.h"
#include "trace_pane.h"

namespace codewren_edit
{

struct Status {
    std::string file;
    bool modified = false;
    int row = -1; // as the library reports them; -1 when it cannot
    int column = -1;
    std::string library; // the library's state, in words
    std::string message;
    std::string prompt; // a question replaces the message while it is asked
};

class Screen
{
  public:
    Screen();
    ~Screen();
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    // The next key, waiting at most `timeoutMs`; -1 when none came.
    int ReadKey(int timeoutMs);
    // Rows the text has on screen now.
    int TextRows() const;
    // Draws the editor, the status line and, when it is open, the trace pane.
    void Draw(const hostsim::Editor &editor, const Status &status, const TraceLog &trace);
    void ToggleTrace()
    {
        tracePane_ = !tracePane_;
    }

  private:
    int PaneRows() const;

    bool tracePane_ = false;
    int top_ = 0;
    int left_ = 0;
};

} // namespace codewren_edit

#endif
