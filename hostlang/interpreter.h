// The host language's interpreter, as its users see it: it runs program
// files and lines on the simulated host, waits and takes keys as the host
// does, and ends a session. Everything it keeps lives in the Runtime
// (runtime.h), the files of hostlang/ each a part of it.
#ifndef HOSTLANG_INTERPRETER_H
#define HOSTLANG_INTERPRETER_H

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hostlang/errors.h"

namespace hostsim
{
class Host;
}

namespace hostlang
{

class HttpTransfers;
class Runtime;

struct InterpreterOptions {
    hostsim::Host *host = nullptr; // the simulated host; required
    // The library SET LIBRARY loads when the program's folder has none of
    // that name (codewren-host's --library, $CODEWREN_LIBRARY, or beside it).
    std::string fallbackLibrary;
    std::ostream *out = nullptr;           // ?, ??, WAIT WINDOW and TEXT output
    long long statementLimit = 20'000'000; // statements one run may take
    long long timeLimitMs = 60'000;        // and the time it may take
    int depthLimit = 128;                  // nested routine calls
    std::size_t stringLimit = 16'777'184;  // bytes in one character value
    // Where a key that no trap takes goes, when the host's editor window is
    // a program of its own (the terminal editor): the key's label and code,
    // instead of the simulated host's editor. A click (MOUSE CLICK, or the
    // user's own one no trap takes) goes to `deliverClick` with the screen's
    // row and column.
    std::function<void(const std::string &label, int code)> deliverKey;
    std::function<void(int row, int column)> deliverClick;
    // A WAIT's text (WAIT WINDOW, with or without NOWAIT), as the host shows
    // it: at once, while the program runs on, beside the output it also goes
    // to. The terminal editor puts it on its status line there and then.
    std::function<void(const std::string &text)> showMessage;
    // codewren-host do: a wait state or DOEVENTS with an HTTP request in
    // flight waits for it in real time, and what send, waitForResponse and
    // such waits take in real time passes on the simulated clock too. Off in
    // the editor, whose own wait drives the requests and whose clock the
    // host's follows.
    bool waitOnNetwork = true;
};

class Interpreter
{
  public:
    explicit Interpreter(InterpreterOptions options);
    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    // Runs a program file's main code with character arguments. Throws
    // ProgramStop for an uncaught error; QUIT and the end return normally.
    void RunFile(const std::string &path, const std::vector<std::string> &args);
    // Runs one line as the host's command window does (variables it creates
    // are public).
    void RunLine(const std::string &line);
    // A wait state of `ms` on the simulated clock: due timers fire, keys in
    // the type-ahead buffer are handled.
    void Wait(double ms);
    // The user presses a key (an ON KEY LABEL name: "TAB", "ESC", "A"); it is
    // handled at once, as in a wait state.
    void UserKey(const std::string &label);
    // The mouse pointer is at the screen's row and column (MROW(), MCOL());
    // the user clicks the left button there: LEFTMOUSE, handled at once.
    void SetPointer(int row, int column);
    void UserClick(int row, int column);
    // Ends the output's last line, if one is open.
    void EndOutput();

    // The host's state read as the command window sees it, without a
    // statement: nothing is printed, and a read that calls no code takes no
    // time and runs no event (code it calls runs as any code does). The
    // value of an expression; the command an ON KEY LABEL trap runs for a
    // key's label, "" for none, as ON("KEY", label) gives it; a SET option's
    // setting, as SET(name) gives it. An error the expression raises, or an
    // option the host has not, throws ProgramStop.
    Value Evaluate(const std::string &expression);
    std::string TrapOn(const std::string &label) const;
    Value Setting(const std::string &name);
    // Ends the session: releases every variable (running Destroy events) and
    // the libraries.
    void Shutdown();

    // The simulated clock, in milliseconds since midnight.
    double ClockMs() const;
    // The host's HTTP requests in flight, for a wait outside the interpreter
    // (the editor's); null where the HTTP object is not built.
    HttpTransfers *Transfers() const;

  private:
    std::unique_ptr<Runtime> runtime_;
};

} // namespace hostlang

#endif
