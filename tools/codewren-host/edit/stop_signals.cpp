// One process-wide flag: the handler only records the signal's number.
#include "tools/codewren-host/edit/stop_signals.h"

namespace codewren_edit
{

namespace
{

// Written by the handler while ordinary code may be reading it, which is what this type is for.
volatile std::sig_atomic_t received = 0;

void Record(int signal)
{
    // The first signal is kept; later ones do not replace it.
    if (received == 0)
        received = signal;
}

} // namespace

std::vector<int> EndingSignals()
{
    std::vector<int> signals = {SIGHUP,    SIGINT,  SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

StopSignals::StopSignals()
{
    // Cleared before the handlers go in, so a signal taken under an earlier object is not reported
    // again.
    received = 0;
    struct sigaction action {
    };
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the wait must end
    sigemptyset(&blocked_);
    sigaddset(&blocked_, SIGWINCH);
    for (const int signal : EndingSignals()) {
        Kept kept{signal, {}};
        sigaction(signal, &action, &kept.action);
        old_.push_back(kept);
        sigaddset(&blocked_, signal);
    }
    sigprocmask(SIG_BLOCK, &blocked_, &before_);
    // Built from the earlier mask with these signals removed, so the wait lets them through even
    // if the process began with some blocked.
    waitMask_ = before_;
    sigdelset(&waitMask_, SIGWINCH);
    for (const Kept &kept : old_)
        sigdelset(&waitMask_, kept.signal);
}

StopSignals::~StopSignals()
{
    // The mask goes back while Record is still installed: a pending signal this unblocks is
    // recorded instead of meeting its old action, which could end the process.
    sigprocmask(SIG_SETMASK, &before_, nullptr);
    for (const Kept &kept : old_)
        sigaction(kept.signal, &kept.action, nullptr);
}

int StopSignals::Received() const
{
    return received;
}

} // namespace codewren_edit
