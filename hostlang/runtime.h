// The interpreter's working state (internal to hostlang/; interpreter.h is
// the public face): it runs parsed programs on the simulated host. Its own
// files each do one part of the work (runtime.cpp the run, its limits and
// errors; statements.cpp, expressions.cpp, names.cpp the order of lookup,
// calls.cpp, members.cpp the objects' members, functions.cpp the functions
// that need it); the parts of its state that stand alone have rooms of
// their own: the objects (objects.h), the events on the simulated clock
// (events.h), the SET options (settings.h, set_options.h), the program files
// (programs.h), the libraries (library.h) and the variables' scopes
// (scopes.h).
#ifndef HOSTLANG_RUNTIME_H
#define HOSTLANG_RUNTIME_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"
#include "builtins.h"
#include "errors.h"
#include "events.h"
#include "interpreter.h"
#include "library.h"
#include "objects.h"
#include "programs.h"
#include "scopes.h"
#include "settings.h"

namespace hostsim
{
class Host;
}

namespace hostlang
{

class HttpTransfers;

class Runtime : public BuiltinEnv, private ObjectOwner, private EventRunner
{
  public:
    explicit Runtime(InterpreterOptions options);
    ~Runtime() override;
    Runtime(const Runtime &) = delete;
    Runtime &operator=(const Runtime &) = delete;

    // What the Interpreter asks (see interpreter.h).
    void RunFile(const std::string &path, const std::vector<std::string> &args);
    void RunLine(const std::string &line);
    void Wait(double ms);
    void UserKey(const std::string &label);
    void SetPointer(int row, int column)
    {
        events_.SetPointer(row, column);
    }
    void UserClick(int row, int column);
    void EndOutput();
    void Shutdown();
    double ClockMs() const
    {
        return events_.Now();
    }
    HttpTransfers *Transfers() const
    {
        return events_.Transfers().get();
    }

    // BuiltinEnv.
    const Settings &settings() const override
    {
        return settings_;
    }
    double SecondsSinceMidnight() const override
    {
        return events_.Now() / 1000.0;
    }
    double Today() const override;
    std::string ResolvePath(std::string_view name) const override;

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

  private:
    struct QuitSignal {
    };

    // The run (runtime.cpp): its output, limits and errors. Limits of one
    // run: statements, time, and the C++ stack that nesting (blocks,
    // expressions, calls, evaluations) may take.
    void Output(const std::string &text, bool newLine);
    void BeginRun();
    void CheckStack() const;
    // Marks the frame that entered the interpreter from outside (a run, a
    // line, a wait, a key, the end of the session).
    class StackEntry
    {
      public:
        explicit StackEntry(Runtime &interpreter);
        ~StackEntry();
        StackEntry(const StackEntry &) = delete;
        StackEntry &operator=(const StackEntry &) = delete;

      private:
        Runtime &interpreter_;
        bool outermost_;
    };
    // An error raised at a statement, located: its line, file and routine.
    ErrorInfo Locate(const LangError &e, const Stmt &s) const;
    // Runs ON ERROR's command for the error, when one is set and may run.
    bool HandleWithOnError(const ErrorInfo &info);
    // A command held as text (ON ERROR's, a key trap's), run at the line
    // running.
    void RunCommandText(const std::string &text);
    void UserInput(const std::function<void()> &input);
    // EventRunner.
    void RunTimer(const ObjectRef &timer) override;
    void RunTrapCommand(const std::string &command) override;
    void CheckLimits() override;
    [[noreturn]] void Stop(const std::string &why) override;

    // Statements (statements.cpp).
    Flow Exec(const Block &block);
    Flow ExecOne(const Stmt &s);
    Flow Run(const Stmt &s);
    void LoopPass();
    Flow LoopBody(const Stmt &s);
    Flow RunDeclare(const Stmt &s);
    Flow RunFor(const Stmt &s);
    Flow RunForEach(const Stmt &s);
    Flow RunTry(const Stmt &s);
    Flow RunDo(const Stmt &s);
    Flow RunSet(const Stmt &s);
    Flow RunText(const Stmt &s);
    Flow RunWait(const Stmt &s);
    Flow RunMacro(const Stmt &s);
    void Print(const Stmt &s);
    [[noreturn]] void RaiseError(const Stmt &s);
    std::int32_t OpenEditorOf(const std::string &path);

    // Expressions (expressions.cpp).
    Value Eval(const Expr &e);
    bool Condition(const Expr &e);
    double EvalNumber(const Expr &e);
    std::string EvalText(const Expr &e);
    ObjectRef EvalObject(const Expr &e);
    std::vector<Arg> EvalArgs(const std::vector<ExprPtr> &args, bool byReferenceNames);
    std::vector<Value> ArgValues(const std::vector<ExprPtr> &args);
    std::vector<double> Subscripts(const std::vector<ExprPtr> &args);
    Value Element(Var &var, const std::vector<ExprPtr> &args);
    // The array variable of that name; raises 12 for none, 232 for a variable
    // that is not an array.
    VarRef ArrayNamed(const std::string &name);
    void Assign(const Expr &target, Value value);
    void AssignStatement(const Expr &target, const Expr &value);
    void AssignVar(Var &var, Value value);
    Value CheckedText(Value v) const;
    // The line with its macros (&name) expanded.
    std::string Expand(const std::string &line);
    // A header expression holding a macro, expanded and read; null for any other.
    ExprPtr Expanded(const Expr &e);
    Value DateLiteral(const std::string &text) const;

    // Names (names.cpp): the order in which each kind is looked up.
    Value CallExpr(const Expr &e);
    Value CallBuiltin(const Builtin &b, const std::vector<ExprPtr> &args);
    Value CallMethod(const ObjectRef &o, const std::string &name, std::vector<Arg> args, std::size_t from);
    // The visible variable of that name, or null; valid until the scopes
    // change (copy it to keep it).
    const VarRef &FindVar(const std::string &name);
    VarRef VarForAssign(const std::string &name);
    Value ReadName(const std::string &name);
    // The program file the running code is in (null at the command level
    // before any ran), and the file a name names from there.
    const Program *RunningProgram() const;
    std::string FindProgramFile(const std::string &name) const
    {
        return programs_.Find(name, RunningProgram());
    }
    const Routine *FindRoutine(const std::string &name) const;
    const Routine &RoutineToDo(const std::string &name, const std::string &inFile);
    // The class of that name, or null for a base class (then `*base`);
    // raises 1733 for none.
    const ClassDef *ClassNamed(const std::string &upperName, BaseClass *base) const;

    // Calls (calls.cpp).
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

    // Objects (members.cpp).
    Value CreateObject(const std::string &className, std::vector<Arg> args);
    Value GetMember(const ObjectRef &o, const std::string &name);
    void SetMember(const ObjectRef &o, const std::string &name, Value value);
    Value CallMember(const ObjectRef &o, const std::string &name, const std::vector<ExprPtr> &args,
                     bool brackets);
    Value NativeMethod(const ObjectRef &o, const std::string &name, std::vector<Arg> &args, bool *found);
    Value AddProperty(const ObjectRef &o, const std::string &spec, const Value *value);
    Value DoDefault(const std::vector<ExprPtr> &args);
    bool IsVisible(const Object &o, const Property &p) const;
    ObjectRef MakeException(const ErrorInfo &info);
    // ObjectOwner.
    void DestroyObject(const ObjectRef &self) override;
    void TimerGone() override;

    // Interpreter functions (functions.cpp).
    using CoreFn = Value (Runtime::*)(const Expr &call);
    struct CoreFunction {
        std::string_view name;
        CoreFn fn;
    };
    // Sorted by name.
    static std::span<const CoreFunction> CoreFunctions();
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
    // The parts of its state that have rooms of their own. The objects come
    // first, so that they outlive everything that may hold one; the events
    // next, as the Timers among them may tell of their end.
    ObjectRegistry objects_{*this};
    Events events_{*this, options_};
    Settings settings_;
    Libraries libraries_{options_.host, options_.fallbackLibrary};
    ProgramFiles programs_;                 // they outlive the frames that run them
    const Program *classLibrary_ = nullptr; // NEWOBJECT's program file while it makes the object

    // The call stack and the variables (calls.cpp, names.cpp, scopes.h).
    std::vector<std::unique_ptr<Frame>> frames_;
    Scopes scopes_;
    std::vector<Scopes::Hiding> hidings_; // PRIVATE ALL of the routines running
    ObjectRef screen_;                    // _SCREEN
    ObjectRef application_;               // _VFP

    // Errors being handled (statements.cpp, runtime.cpp): the last one, as
    // ERROR(), MESSAGE() and AERROR() see it, ON ERROR's command, the TRY
    // blocks open.
    ErrorInfo lastError_;
    std::string onError_;
    int tryDepth_ = 0;
    bool inOnError_ = false;
    const Raised *catching_ = nullptr; // the error a CATCH block handles

    bool lineOpen_ = false; // a line of ? output is open

    // The run's limits (runtime.cpp).
    long long statements_ = 0;
    std::chrono::steady_clock::time_point runStarted_ = std::chrono::steady_clock::now();
    const char *stackBase_ = nullptr; // set while the interpreter runs
    std::size_t stackBudget_;
    // Counts nested calls; raises 1556 past kMaxNesting.
    class NestingGuard
    {
      public:
        explicit NestingGuard(Runtime &interpreter);
        ~NestingGuard();
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;

      private:
        Runtime &interpreter_;
    };
    static constexpr int kMaxNesting = 256;
    int nesting_ = 0;

    double firstDay_; // the system's date as the interpreter began
    bool shutDown_ = false;
    bool gone_ = false; // the interpreter is being destroyed: no Destroy event runs
};

} // namespace hostlang

#endif
