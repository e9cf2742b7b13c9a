// One process-wide flag: the handler only records the signal's number.
#include "stop_signals.h"

#include <initializer_list>

namespace codewren_edit
{

namespace
{

// A volatile sig_atomic_t is a type a signal handler may portably write while other code reads it.
volatile std::sig_atomic_t received = 0;

void Record(int signal)
{
    // The first signal stays: SIGTERM followed by SIGINT still reports SIGTERM.
    if (received == 0)
        received = signal;
}

} // namespace

StopSignals::StopSignals()
{
    received = 0;
    struct sigaction action {
    };
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the wait must end
    sigaction(SIGTERM, &action, &oldTerm_);
    sigaction(SIGHUP, &action, &oldHup_);
    sigaction(SIGINT, &action, &oldInt_);
    sigemptyset(&blocked_);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGWINCH})
        sigaddset(&blocked_, signal);
    sigprocmask(SIG_BLOCK, &blocked_, &before_);
    // Starting from the earlier mask keeps other signals blocked during the wait if they were
    // before.
    waitMask_ = before_;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGWINCH})
        sigdelset(&waitMask_, signal);
}

StopSignals::~StopSignals()
{
    // The mask goes back while Record is still installed, so a pending stop signal this unblocks
    // goes to Record and not to the earlier handler.
    sigprocmask(SIG_SETMASK, &before_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGHUP, &oldHup_, nullptr);
    sigaction(SIGINT, &oldInt_, nullptr);
}

int StopSignals::Received() const
{
    return received;
}

} // namespace codewren_edit
