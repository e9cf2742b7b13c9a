// Runs a suggestion provider: a shell command that reads the context on its
// standard input and prints the suggestion on its standard output. The run
// never blocks: the caller polls it from its event loop, and a run that goes
// past its time limit is ended with its whole process group, as is, once the
// shell has exited, whatever it left running in the background. The group
// also ends with the caller, however the caller ends: its first process, a
// guard around the shell, gets a signal from the kernel when the caller is
// gone and ends the group. The caller
// waits on the descriptors Watch adds (its pipes and, where the kernel has
// them, a descriptor that becomes readable when the process ends) and until
// Deadline; the time always comes from the caller. The caller
// ignores SIGPIPE, so that a provider that stops reading ends no more than
// the writing of its input.
#ifndef CODEWREN_EDIT_PROVIDER_H
#define CODEWREN_EDIT_PROVIDER_H

#include <chrono>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tools/codewren-host/edit/text_encoding.h"

namespace codewren_edit
{

class ProviderRun
{
  public:
    enum class Outcome { Running, Suggestion, Failed, TimedOut, Empty };

    // Starts `command` under /bin/sh with CODEWREN_MODE=`mode` in its
    // environment ("complete": the input is the context before the cursor;
    // "rewrite": the input is the selection to rewrite) and CODEWREN_ENCODING
    // the document's code page, which the input comes in and the answer is
    // to be given in. When it cannot even start, Poll answers Failed at once
    // with the reason in Message.
    ProviderRun(const std::string &command, const std::string &input, std::chrono::milliseconds timeout,
                std::chrono::steady_clock::time_point now, const std::string &mode = "complete",
                CodePage page = CodePage::Windows1252);
    ~ProviderRun();
    ProviderRun(const ProviderRun &) = delete;
    ProviderRun &operator=(const ProviderRun &) = delete;

    // Moves the run on without waiting; Running until it has an outcome.
    Outcome Poll(std::chrono::steady_clock::time_point now);
    // Adds what the run waits on while Running: the pipes it still reads or
    // writes and the process's end.
    void Watch(std::vector<pollfd> *fds) const;
    // When the run must be looked at even if nothing arrives: its time limit
    // or, where the process's end cannot be waited on, a short recheck.
    std::chrono::steady_clock::time_point Deadline() const;
    // The suggestion, once Poll answered Suggestion: the first alternative.
    const std::string &Text() const
    {
        return texts_.front();
    }
    // Every alternative, in the order printed: a NUL byte, which no
    // suggestion holds, separates them; blank ones are left out.
    const std::vector<std::string> &Texts() const
    {
        return texts_;
    }
    // One line for the status line, once Poll answered anything but Running
    // or Suggestion.
    const std::string &Message() const
    {
        return message_;
    }

  private:
    [[noreturn]] static void RunGuard(pid_t editor, const char *command, char *const *envp, const int in[2],
                                      const int out[2], const int err[2]);
    void Finish(int status);
    void Kill();
    void CloseAll();
    void Pump();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    int exited_ = -1; // readable once the process has ended; -1 without pidfd
    std::string input_;
    std::size_t written_ = 0;
    std::string stdout_;
    std::string stderr_;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::steady_clock::time_point lastPoll_;
    std::chrono::milliseconds timeout_;
    Outcome outcome_ = Outcome::Running;
    std::vector<std::string> texts_;
    std::string message_;
};

} // namespace codewren_edit

#endif
