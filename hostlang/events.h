// The host's events on the simulated clock: the clock itself, Timer objects,
// the type-ahead buffer of KEYBOARD and the user's keys and clicks with the
// ON KEY LABEL traps, the mouse pointer, and the wait states (READ EVENTS,
// INKEY(), DOEVENTS, WAIT) that let them run, with the real time of the HTTP
// requests in flight. With _VFP.AutoYield .T. events
// run between two statements; with .F. only at DOEVENTS and in wait states.
#ifndef HOSTLANG_EVENTS_H
#define HOSTLANG_EVENTS_H

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interpreter.h"
#include "objects.h"

namespace hostsim
{
class Host;
}

namespace hostlang
{

class HttpTransfers;

// What the events ask of the interpreter that runs them.
class EventRunner
{
  public:
    // A Timer's Timer event.
    virtual void RunTimer(const ObjectRef &timer) = 0;
    // An ON KEY LABEL trap's command, at the line running.
    virtual void RunTrapCommand(const std::string &command) = 0;
    // A turn of a wait counts against the run's limits.
    virtual void CheckLimits() = 0;
    // Ends the run at the line running: "Stopped: `why`".
    [[noreturn]] virtual void Stop(const std::string &why) = 0;

  protected:
    ~EventRunner() = default;
};

class Events
{
  public:
    // The host, the wait on the network and where keys and clicks no trap
    // takes go come from the interpreter's options.
    Events(EventRunner &runner, const InterpreterOptions &options);
    Events(const Events &) = delete;
    Events &operator=(const Events &) = delete;

    // The simulated clock, in milliseconds since midnight.
    double Now() const
    {
        return clockMs_;
    }
    // A statement's microsecond on the clock, and the events due after it.
    void Step()
    {
        clockMs_ += 0.001;
        if (!inEvent_ && Due())
            Run(false);
    }
    // Runs what is due: trapped keys (in a wait state every key: the others
    // reach the window in front), then due timers (in a wait state, or
    // between statements while AutoYield is .T.).
    void Run(bool waitState);

    // _VFP.AutoYield.
    bool AutoYield() const
    {
        return autoYield_;
    }
    void SetAutoYield(bool on)
    {
        autoYield_ = on;
    }

    // Timers: a new Timer object counts down from now; so does one whose
    // Interval or Enabled changed, or that was Reset.
    void AddTimer(const ObjectRef &timer);
    void RestartTimer(Object &timer);
    // A Timer went: the next due time is computed again.
    void TimerGone()
    {
        timersDirty_ = true;
    }

    // Keys. KEYBOARD's text into the type-ahead buffer ({TAB}, {F4}...);
    // PLAIN keys pass the traps set before them.
    void PushKeys(const std::string &text, bool plain);
    // A key the user presses (an ON KEY LABEL name), handled at once.
    void UserKey(const std::string &label);
    // The mouse pointer (MROW(), MCOL()), and the user's left click there:
    // LEFTMOUSE, handled at once. MOUSE CLICK's click waits in the buffer,
    // as a key put there does.
    void SetPointer(int row, int column)
    {
        pointerRow_ = row;
        pointerColumn_ = column;
    }
    int PointerRow() const
    {
        return pointerRow_;
    }
    int PointerColumn() const
    {
        return pointerColumn_;
    }
    void UserClick(int row, int column);
    void PushClick(int row, int column);
    void ClearTypeahead()
    {
        typeahead_.clear();
    }
    // ON KEY LABEL label command ("" clears it), and the command set.
    void SetTrap(const std::string &label, const std::string &command);
    std::string TrapOf(const std::string &label) const;
    // INKEY([seconds]): the first key no trap takes (trapped ones run on
    // the way), waiting for one when `wait`; 0 for none.
    int Inkey(double seconds, bool wait);
    // WAIT: a wait state until a key comes or `timeoutMs` passes; the key
    // taken, 0 for none.
    int WaitForKey(double timeoutMs);
    int LastKey() const
    {
        return lastKey_;
    }

    // A wait state until `done` or `maxMs` passed (1e300: no end); stops
    // the run when nothing is left that could end it. `what` names it.
    void WaitState(const std::function<bool()> &done, double maxMs, const char *what);
    // READ EVENTS, until CLEAR EVENTS.
    void ReadEvents();
    void ClearEvents()
    {
        clearEvents_ = true;
    }
    // DOEVENTS [FORCE].
    void DoEvents(bool force);

    // The HTTP requests in flight; null where the HTTP object is not built.
    const std::shared_ptr<HttpTransfers> &Transfers() const
    {
        return transfers_;
    }
    // Around a call that waits for the network in real time: the time it
    // took passes on the simulated clock (with waitOnNetwork).
    class RealTime
    {
      public:
        explicit RealTime(Events &events);
        ~RealTime();
        RealTime(const RealTime &) = delete;
        RealTime &operator=(const RealTime &) = delete;

      private:
        Events &events_;
        std::chrono::steady_clock::time_point start_;
    };

  private:
    struct Key {
        std::string label; // upper case ON KEY LABEL name
        int code = 0;
        bool plain = false;
        long trapsAt = 0; // PLAIN: the traps set up to here do not take it
        int row = 0;      // LEFTMOUSE: where it was clicked
        int column = 0;
    };
    struct Trap {
        std::string command;
        long setAt = 0; // trapCount_ when it was set
    };

    // Whether anything is to run between two statements: a trapped key in
    // the type-ahead buffer (ON KEY LABEL is checked between lines whatever
    // AutoYield says), and a due timer while AutoYield is .T.
    bool Due() const
    {
        if (!typeahead_.empty() && !keyTraps_.empty())
            return true;
        if (!autoYield_)
            return false;
        if (timersDirty_)
            return !timers_.empty();
        return nextDue_ <= clockMs_;
    }
    double NextTimerDue();
    void RunDueTimers();
    void FireTimer(const ObjectRef &timer);
    void HandleKeys(bool waitState);
    // Whether a trap takes `key` as it is read.
    bool Trapped(const Key &key) const;
    bool RunTrap(const std::string &label);
    void DeliverToWindow(const Key &key);
    // With an HTTP request in flight (and waitOnNetwork): waits in real time
    // for its next event, at most `maxMs`, which passes on the clock; false
    // when there was nothing to wait for.
    bool WaitOnNetwork(double maxMs);

    EventRunner &runner_;
    hostsim::Host *host_;
    bool waitOnNetwork_;
    std::function<void(const std::string &label, int code)> deliverKey_;
    std::function<void(int row, int column)> deliverClick_;
    double clockMs_ = 9 * 3600 * 1000.0;
    bool autoYield_ = true;
    std::shared_ptr<HttpTransfers> transfers_;
    std::vector<std::weak_ptr<Object>> timers_;
    bool timersDirty_ = true;
    double nextDue_ = 0;
    std::deque<Key> typeahead_;
    std::map<std::string, Trap> keyTraps_; // by label
    long trapCount_ = 0;
    int lastKey_ = 0;
    long eventsRun_ = 0; // timers fired and keys handled, for DOEVENTS FORCE
    int pointerRow_ = 0;
    int pointerColumn_ = 0;
    bool inEvent_ = false; // events are running: no others start between their statements
    bool clearEvents_ = false;
};

} // namespace hostlang

#endif
