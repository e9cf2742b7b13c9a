// The interpreter: runs parsed programs on the simulated host. It keeps the
// call stack and its scopes, the objects' classes, the SET options, the
// host's events (timers, key traps, the type-ahead buffer) on the simulated
// clock, and the libraries loaded with SET LIBRARY.
#ifndef HOSTLANG_INTERPRETER_H
#define HOSTLANG_INTERPRETER_H

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ast.h"
#include "builtins.h"
#include "errors.h"
#include "objects.h"
#include "scopes.h"
#include "settings.h"

namespace hostsim
{
class Host;
}

namespace hostlang
{

class HttpTransfers;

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
    // codewren-host do: a wait state or DOEVENTS with an HTTP request in
    // flight waits for it in real time, and what send, waitForResponse and
    // such waits take in real time passes on the simulated clock too. Off in
    // the editor, whose own wait drives the requests and whose clock the
    // host's follows.
    bool waitOnNetwork = true;
};

// An error no handler took: the program stops. what() is the report,
// "FILE:LINE: Error N: MESSAGE".
class ProgramStop : public std::exception
{
  public:
    ProgramStop(std::string file, int line, int number, std::string message);
    const char *what() const noexcept override
    {
        return report_.c_str();
    }
    std::string file;
    int line;
    int number; // 0 for a limit of the interpreter's own
    std::string message;

  private:
    std::string report_;
};

class Interpreter : public BuiltinEnv
{
  public:
    explicit Interpreter(InterpreterOptions options);
    ~Interpreter() override;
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
    void SetPointer(int row, int column)
    {
        pointerRow_ = row;
        pointerColumn_ = column;
    }
    void UserClick(int row, int column);
    // Ends the output's last line, if one is open.
    void EndOutput();
    // Ends the session: releases every variable (running Destroy events) and
    // the libraries.
    void Shutdown();

    // BuiltinEnv.
    const Settings &settings() const override
    {
        return settings_;
    }
    double SecondsSinceMidnight() const override
    {
        return clockMs_ / 1000.0;
    }
    double Today() const override;
    std::string ResolvePath(std::string_view name) const override;

    // The simulated clock, in milliseconds since midnight.
    double ClockMs() const
    {
        return clockMs_;
    }

    // Runs an object's Destroy event, when its last reference has gone;
    // `self` owns it while the event runs.
    void DestroyObject(const ObjectRef &self);
    // Called when a Timer's properties change, so the next due time is recomputed.
    void TimersChanged()
    {
        timersDirty_ = true;
    }
    void ForgetTimer(Object *timer);
    // The host's HTTP requests in flight, for a wait outside the interpreter
    // (the editor's); null where the HTTP object is not built.
    HttpTransfers *Transfers() const
    {
        return transfers_.get();
    }
    // Every object of this interpreter is known from its creation to its end.
    void ObjectCreated(Object *object);
    void ObjectGone(Object *object);

  private:
    enum class Flow { Next, Loop, Exit, Return };

    struct Arg {
        Value value;
        VarRef ref; // set: passed by reference
        bool skipped = false;
    };

    struct Frame {
        const Routine *routine = nullptr;
        const Program *program = nullptr;
        std::string module; // as PROGRAM() and ASTACKINFO show it
        NameMap<VarRef> locals;
        std::vector<std::string> privates;
        ObjectRef self;
        std::size_t classIndex = 0; // the method's class in self->classes
        std::string method;
        std::vector<Arg> args;
        int pcount = 0;
        bool paramsBound = false;
        int line = 0;
        const Stmt *stmt = nullptr;
        std::vector<ObjectRef> with;
        Value result = Value::Bool(true);
        bool commandLevel = false; // variables made here are public
        int loops = 0;             // loops running in this routine (a macro's EXIT needs one)
    };

    // A loop running in a frame, for as long as it runs.
    class LoopScope
    {
      public:
        explicit LoopScope(Frame &frame) : frame_(frame)
        {
            ++frame_.loops;
        }
        ~LoopScope()
        {
            --frame_.loops;
        }
        LoopScope(const LoopScope &) = delete;
        LoopScope &operator=(const LoopScope &) = delete;

      private:
        Frame &frame_;
    };

  public:
    // Everything known about an error being handled.
    struct ErrorInfo {
        int number = 0;
        std::string message;
        std::string details;
        int line = 0;
        std::string file;
        std::string procedure;
        std::string source;
        Value userValue;
        int stackLevel = 0;
    };
    struct Raised : std::exception {
        ErrorInfo info;
        const char *what() const noexcept override
        {
            return info.message.c_str();
        }
    };

  private:
    struct QuitSignal {
    };

    // Programs.
    const Program *Load(const std::string &path);
    const Program *LoadProgramText(const std::string &text, const std::string &path);
    std::string FindProgramFile(const std::string &name) const;
    // The folders SET PATH names, in order.
    std::vector<std::string> SearchPath() const;
    // The program file a call of that (upper-case) name runs, or null.
    const Program *ProgramFileFunction(const std::string &upperName);

    // Statements (interpreter.cpp).
    Flow Exec(const Block &block);
    Flow ExecOne(const Stmt &s);
    Flow Run(const Stmt &s);
    Flow RunDeclare(const Stmt &s);
    Flow LoopBody(const Stmt &s);
    std::int32_t OpenEditorOf(const std::string &path);
    Flow RunFor(const Stmt &s);
    Flow RunForEach(const Stmt &s);
    Flow RunTry(const Stmt &s);
    Flow RunDo(const Stmt &s);
    Flow RunSet(const Stmt &s);
    Flow RunText(const Stmt &s);
    Flow RunWait(const Stmt &s);
    Flow RunMacro(const Stmt &s);
    // A header expression holding a macro, expanded and read; null for any other.
    ExprPtr Expanded(const Expr &e);
    Value DateLiteral(const std::string &text) const;
    void Print(const Stmt &s);
    void Output(const std::string &text, bool newLine);
    [[noreturn]] void RaiseError(const Stmt &s);
    ErrorInfo Locate(const LangError &e, const Stmt &s) const;
    bool HandleWithOnError(const ErrorInfo &info);
    ObjectRef MakeException(const ErrorInfo &info);
    std::string Expand(const std::string &line);

    // Limits of one run: statements, time, and the C++ stack that nesting
    // (blocks, expressions, calls, evaluations) may take.
    void BeginRun();
    void CheckLimits();
    void CheckStack() const;
    // Marks the frame that entered the interpreter from outside (a run, a
    // line, a wait, a key, the end of the session).
    class StackEntry
    {
      public:
        explicit StackEntry(Interpreter &interpreter);
        ~StackEntry();
        StackEntry(const StackEntry &) = delete;
        StackEntry &operator=(const StackEntry &) = delete;

      private:
        Interpreter &interpreter_;
        bool outermost_;
    };
    void LoopPass();

    // Expressions.
    Value Eval(const Expr &e);
    bool Condition(const Expr &e);
    double EvalNumber(const Expr &e);
    std::string EvalText(const Expr &e);
    ObjectRef EvalObject(const Expr &e);
    Value ReadName(const std::string &name);
    // The visible variable of that name, or null; valid until the scopes
    // change (copy it to keep it).
    const VarRef &FindVar(const std::string &name);
    VarRef VarForAssign(const std::string &name);
    void Assign(const Expr &target, Value value);
    void AssignStatement(const Expr &target, const Expr &value);
    void AssignVar(Var &var, Value value);
    Value CheckedText(Value v) const;
    std::vector<double> Subscripts(const std::vector<ExprPtr> &args);
    Value Element(Var &var, const std::vector<ExprPtr> &args);
    Value CallExpr(const Expr &e);
    std::vector<Arg> EvalArgs(const std::vector<ExprPtr> &args, bool byReferenceNames);
    std::vector<Value> ArgValues(const std::vector<ExprPtr> &args);
    Value CallBuiltin(const Builtin &b, const std::vector<ExprPtr> &args);

    // Routines.
    const Routine *FindRoutine(const std::string &name) const;
    Value CallRoutine(const Routine &r, std::vector<Arg> args, bool viaDo, ObjectRef self = nullptr,
                      std::size_t classIndex = 0, const std::string &method = {});
    void BindParameters(Frame &f, const std::vector<std::string> &names, bool local, bool viaDo);
    Frame &Top()
    {
        return *frames_.back();
    }
    int Depth() const
    {
        return static_cast<int>(frames_.size()) - 1;
    }
    void PushFrame(std::unique_ptr<Frame> f);
    void PopFrame();

    // Objects (objects.cpp).
    const ClassDef *FindClass(const std::string &upperName) const;
    Value CreateObject(const std::string &className, std::vector<Arg> args);
    Value GetMember(const ObjectRef &o, const std::string &name);
    void SetMember(const ObjectRef &o, const std::string &name, Value value);
    Value CallMember(const ObjectRef &o, const std::string &name, const std::vector<ExprPtr> &args,
                     bool brackets);
    Value CallMethod(const ObjectRef &o, const std::string &name, std::vector<Arg> args, std::size_t from);
    Value NativeMethod(const ObjectRef &o, const std::string &name, std::vector<Arg> &args, bool *found);
    Value AddProperty(const ObjectRef &o, const std::string &spec, const Value *value);
    Value DoDefault(const std::vector<ExprPtr> &args);
    bool IsVisible(const Object &o, const Property &p) const;
    void ReleaseRemainingObjects();

    // Host events (events.cpp).
    bool EventsDue() const;
    void RunEvents(bool waitState);
    void RunDueTimers();
    double NextTimerDue();
    void FireTimer(const ObjectRef &timer);
    void HandleKeys(bool waitState);
    bool RunTrap(const std::string &label);
    struct Key;
    void DeliverToWindow(const Key &key);
    // The user's key or click, handled at once as in a wait state.
    void UserInput(const Key &key);
    void WaitState(const std::function<bool()> &done, double maxMs, const char *what);
    // With an HTTP request in flight (and options_.waitOnNetwork): waits in
    // real time for its next event, at most `maxMs`, which passes on the
    // clock; false when there was nothing to wait for.
    bool WaitOnNetwork(double maxMs);
    // Around a call that waits for the network in real time: the time it
    // took passes on the simulated clock (options_.waitOnNetwork).
    class RealTime
    {
      public:
        explicit RealTime(Interpreter &interpreter);
        ~RealTime();
        RealTime(const RealTime &) = delete;
        RealTime &operator=(const RealTime &) = delete;

      private:
        Interpreter &interpreter_;
        std::chrono::steady_clock::time_point start_;
    };
    void PushKeys(const std::string &text, bool plain);
    void RunCommandText(const std::string &text);
    Value Inkey(double seconds, bool wait);

    // Libraries (library.cpp).
    void SetLibrary(const std::vector<std::string> &names, bool additive);
    void ReleaseLibrary(const std::string &name);
    bool CallLibrary(const std::string &name, const std::vector<Value> &args, Value *result);
    std::string LibraryList() const;

    // Interpreter functions (functions.cpp).
    using CoreFn = Value (Interpreter::*)(const Expr &call);
    struct CoreFunction {
        const char *name;
        CoreFn fn;
    };
    static const std::vector<CoreFunction> &CoreFunctions();
    int FindCore(const std::string &name, bool abbreviated) const;
    Value FnType(const Expr &c);
    Value FnVartype(const Expr &c);
    Value FnEvaluate(const Expr &c);
    Value FnIif(const Expr &c);
    Value FnIcase(const Expr &c);
    Value FnNewobject(const Expr &c);
    Value FnRemoveproperty(const Expr &c);
    Value FnPcount(const Expr &c);
    Value FnProgram(const Expr &c);
    Value FnLineno(const Expr &c);
    Value FnError(const Expr &c);
    Value FnMessage(const Expr &c);
    Value FnSys(const Expr &c);
    Value FnAerror(const Expr &c);
    Value FnAstackinfo(const Expr &c);
    ObjectRef ObjectOrClass(const Value &target);
    Value FnAmembers(const Expr &c);
    Value FnPemstatus(const Expr &c);
    Value FnCreateobject(const Expr &c);
    Value FnAddproperty(const Expr &c);
    Value FnSet(const Expr &c);
    Value SetValue(const std::string &upperName); // SET(name), SYS(2001, name)
    Value FnOn(const Expr &c);
    Value FnWontop(const Expr &c);
    Value FnMrow(const Expr &c);
    Value FnMcol(const Expr &c);
    Value FnInkey(const Expr &c);
    Value FnLastkey(const Expr &c);
    Value FnDodefault(const Expr &c);
    Value FnTextmerge(const Expr &c);
    Value FnAlen(const Expr &c);
    Value FnAscan(const Expr &c);
    Value FnAcopy(const Expr &c);
    Value FnAins(const Expr &c);
    Value FnAdel(const Expr &c);
    Value FnAsort(const Expr &c);
    Value FnAlines(const Expr &c);
    // The array an array function names in `arg`; `create` makes a new
    // private one when none exists.
    std::shared_ptr<Array> ArrayArg(const Expr &arg, bool create);
    std::string Merge(const std::string &text, const std::string &left, const std::string &right);
    std::string TypeOf(const std::string &expr, bool arrayTest);

    InterpreterOptions options_;
    hostsim::Host *host_;
    // The objects alive, by creation order; declared before everything that
    // may hold one, so that it outlives them.
    std::map<std::uint64_t, Object *> liveObjects_;
    std::uint64_t objectSerial_ = 0;
    Settings settings_;
    std::map<std::string, std::string> onOff_; // SET TALK and the other options kept only for SET()
    bool textMerge_ = false;

    std::vector<std::unique_ptr<Program>> programs_;
    std::vector<const Program *> procedures_; // SET PROCEDURE
    const Program *classLibrary_ = nullptr;   // NEWOBJECT's program file while it makes the object
    std::string path_;                        // SET PATH, as given
    // Program files found as functions, by upper-case name: looked for once.
    std::unordered_map<std::string, const Program *> programFunctions_;
    std::vector<std::unique_ptr<Frame>> frames_;
    Scopes scopes_;
    std::vector<Scopes::Hiding> hidings_; // PRIVATE ALL of the routines running
    std::string folder_;                  // the first program's folder

    // Errors.
    ErrorInfo lastError_;
    std::string onError_;
    int tryDepth_ = 0;
    bool inOnError_ = false;
    const Raised *catching_ = nullptr; // the error a CATCH block handles

    // Output.
    bool lineOpen_ = false;

    // Objects.
    ObjectRef screen_;
    ObjectRef application_;
    bool autoYield_ = true;

    // Events.
    double clockMs_ = 9 * 3600 * 1000.0;
    std::shared_ptr<HttpTransfers> transfers_; // the HTTP requests in flight
    std::vector<std::weak_ptr<Object>> timers_;
    bool timersDirty_ = true;
    double nextDue_ = 0;
    struct Key {
        std::string label; // upper case ON KEY LABEL name
        int code = 0;
        bool plain = false;
        long trapsAt = 0; // PLAIN: the traps set up to here do not take it
        int row = 0;      // LEFTMOUSE: where it was clicked
        int column = 0;
    };
    // Whether a trap takes `key` as it is read.
    bool Trapped(const Key &key) const;
    std::deque<Key> typeahead_;
    struct Trap {
        std::string command;
        long setAt = 0; // trapCount_ when it was set
    };
    std::map<std::string, Trap> keyTraps_; // by label
    long trapCount_ = 0;
    int lastKey_ = 0;
    long eventsRun_ = 0; // timers fired and keys handled, for DOEVENTS FORCE
    int pointerRow_ = 0;
    int pointerColumn_ = 0;
    bool inEvent_ = false;
    bool clearEvents_ = false;
    int readEventsDepth_ = 0;

    // Libraries loaded with SET LIBRARY, as named (for SET("LIBRARY")) and
    // as loaded.
    struct Library {
        std::string name;
        std::string path;
    };
    std::vector<Library> libraries_;

    long long statements_ = 0;
    std::chrono::steady_clock::time_point runStarted_ = std::chrono::steady_clock::now();
    const char *stackBase_ = nullptr; // set while the interpreter runs
    std::size_t stackBudget_;
    double firstDay_; // the system's date as the interpreter began
    bool shutDown_ = false;
    bool gone_ = false; // the interpreter is being destroyed: no Destroy event runs
    std::unordered_map<std::string, std::unique_ptr<Program>> commandLines_;

    // Counts nested calls; raises 1556 past kMaxNesting.
    class NestingGuard
    {
      public:
        explicit NestingGuard(Interpreter &interpreter);
        ~NestingGuard();
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;

      private:
        Interpreter &interpreter_;
    };
    static constexpr int kMaxNesting = 256;
    int nesting_ = 0;
};

} // namespace hostlang

#endif
