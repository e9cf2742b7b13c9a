// The signals that end the editor in order, rescuing its unsaved text, and
// the resize signal, blocked everywhere but in the editor's one wait: the
// wait passes WaitMask to ppoll, so a signal that arrives while a pass of the
// loop runs is taken the moment the wait begins and ends it at once; none is
// lost. They are every signal whose default would end the process, but for
// the ones that mean the editor itself failed (crash_rescue.h), which are
// taken at once, and SIGPIPE and SIGXFSZ, which the editor ignores: a
// provider that stops reading and a save past a size limit fail with a
// reason instead.
#ifndef CODEWREN_EDIT_STOP_SIGNALS_H
#define CODEWREN_EDIT_STOP_SIGNALS_H

#include <csignal>
#include <vector>

namespace codewren_edit
{

// SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals.
std::vector<int> EndingSignals();

class StopSignals
{
  public:
    // Installs the handlers and blocks the signals; the destructor restores
    // the mask and handlers as they were.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // The mask to wait with: the signals let through.
    const sigset_t *WaitMask() const
    {
        return &waitMask_;
    }
    // The first stop signal taken, 0 while none was.
    int Received() const;

  private:
    struct Kept {
        int signal;
        struct sigaction action;
    };
    sigset_t blocked_;
    sigset_t before_;
    sigset_t waitMask_;
    std::vector<Kept> old_;
};

} // namespace codewren_edit

#endif
