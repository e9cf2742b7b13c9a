// The signals that end the editor (SIGTERM, SIGHUP, SIGINT) and the resize
// signal, blocked everywhere but in the editor's one wait: the wait passes
// WaitMask to ppoll, so a signal that arrives while a pass of the loop runs
// is taken the moment the wait begins and ends it at once; none is lost.
#ifndef CODEWREN_EDIT_STOP_SIGNALS_H
#define CODEWREN_EDIT_STOP_SIGNALS_H

#include <csignal>

namespace codewren_edit
{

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
    sigset_t blocked_;
    sigset_t before_;
    sigset_t waitMask_;
    struct sigaction oldTerm_ {
    };
    struct sigaction oldHup_ {
    };
    struct sigaction oldInt_ {
    };
};

} // namespace codewren_edit

#endif
