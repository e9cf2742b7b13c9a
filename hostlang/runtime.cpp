// The Runtime (see runtime.h): its start and end, a run of a file or a
// line, its output, its limits, the errors it locates and hands to ON ERROR,
// and what it does for the events.
#include "runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "dates.h"
#include "parser.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace hostlang
{

namespace fs = std::filesystem;

namespace
{

// The C++ stack nesting may take below the frame that entered the
// interpreter: most of the thread's stack, leaving room for the parser and
// the unwinding of an error.
std::size_t StackBudget()
{
#ifdef _WIN32
    return 1536u << 10; // the 2 MiB a program's main thread reserves
#else
    constexpr std::size_t kMost = 6u << 20;
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return std::min<std::size_t>(kMost, static_cast<std::size_t>(limit.rlim_cur) / 4 * 3);
    return kMost;
#endif
}

} // namespace

Runtime::Runtime(InterpreterOptions options)
    : options_(std::move(options)), host_(options_.host), stackBudget_(StackBudget()),
      firstDay_(BuiltinEnv::Today())
{
    auto base = std::make_unique<Frame>();
    base->commandLevel = true;
    base->module = "";
    frames_.push_back(std::move(base));
    screen_ = std::make_shared<Object>(BaseClass::Screen, &objects_);
    application_ = std::make_shared<Object>(BaseClass::Application, &objects_);
}

Runtime::~Runtime()
{
    Shutdown();
    gone_ = true;
}

void Runtime::Shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    const StackEntry entry(*this);
    try {
        while (frames_.size() > 1)
            PopFrame();
        frames_.back()->locals.clear();
        frames_.back()->result = Value();
        scopes_.Clear();
        screen_.reset();
        application_.reset();
        lastError_ = ErrorInfo{};
        // Objects that refer to each other, before the libraries their
        // Destroy events may call go.
        objects_.ReleaseRemaining();
        libraries_.ReleaseAll();
    } catch (...) {
        // Destroy events at the end of the session have nobody to report to.
    }
    EndOutput();
}

std::string Runtime::ResolvePath(std::string_view name) const
{
    const fs::path p(name);
    if (p.is_absolute() || p.has_root_directory()) // /x is rooted on Windows too
        return p.string();
    return (fs::path(programs_.Folder()) / p).string();
}

double Runtime::Today() const
{
    // The day the run began, and the days the simulated clock ran on since.
    return firstDay_ + std::floor(events_.Now() / (kSecondsPerDay * 1000));
}

void Runtime::RunFile(const std::string &path, const std::vector<std::string> &args)
{
    if (frames_.size() == 1)
        programs_.FirstRun(path);
    std::vector<Arg> values;
    for (const std::string &a : args) {
        Arg arg;
        arg.value = Value::Text(a);
        values.push_back(std::move(arg));
    }
    const StackEntry entry(*this);
    BeginRun();
    try {
        const Program *p = programs_.Load(path);
        CallRoutine(p->main, std::move(values), true);
    } catch (const QuitSignal &) {
    } catch (const Raised &r) {
        EndOutput();
        throw ProgramStop(r.info.file, r.info.line, r.info.number, r.info.message);
    } catch (const LangError &e) {
        // Before any line ran (the file itself is missing).
        EndOutput();
        throw ProgramStop(path, 0, e.number, e.message);
    } catch (...) {
        EndOutput();
        throw;
    }
    EndOutput();
}

void Runtime::RunLine(const std::string &line)
{
    const StackEntry entry(*this);
    BeginRun();
    const Program *p = programs_.CommandLine(line);
    Frame &base = *frames_.front();
    base.program = p;
    try {
        Exec(p->main.body);
    } catch (const QuitSignal &) {
    } catch (const Raised &r) {
        throw ProgramStop(r.info.file, r.info.line, r.info.number, r.info.message);
    }
    if (options_.out != nullptr)
        options_.out->flush();
}

void Runtime::EndOutput()
{
    if (options_.out == nullptr)
        return;
    if (lineOpen_)
        *options_.out << "\n";
    lineOpen_ = false;
    options_.out->flush();
}

// Output --------------------------------------------------------------------

void Runtime::Output(const std::string &text, bool newLine)
{
    if (options_.out == nullptr)
        return;
    // ? ends the line before (never an empty line first) and opens its own.
    if (newLine) {
        if (lineOpen_)
            *options_.out << "\n";
        lineOpen_ = true;
    }
    *options_.out << text;
    if (!text.empty())
        lineOpen_ = true;
}

// Limits ------------------------------------------------------------------

namespace
{

std::string SecondsText(long long ms)
{
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0')
            fraction.pop_back();
        text += "." + fraction;
    }
    return text;
}

} // namespace

Runtime::StackEntry::StackEntry(Runtime &interpreter)
    : interpreter_(interpreter), outermost_(interpreter.stackBase_ == nullptr)
{
    if (outermost_)
        interpreter_.stackBase_ = static_cast<const char *>(__builtin_frame_address(0));
}

Runtime::StackEntry::~StackEntry()
{
    if (outermost_)
        interpreter_.stackBase_ = nullptr;
}

void Runtime::CheckStack() const
{
    const auto *here = static_cast<const char *>(__builtin_frame_address(0));
    if (stackBase_ != nullptr && stackBase_ > here &&
        static_cast<std::size_t>(stackBase_ - here) > stackBudget_)
        RaiseText(1556, "DO nesting level exceeded.");
}

void Runtime::BeginRun()
{
    statements_ = 0;
    runStarted_ = std::chrono::steady_clock::now();
}

void Runtime::CheckLimits()
{
    const auto stop = [this](const std::string &what) {
        Stop("more than " + what + " ran (the interpreter's limit for one run).");
    };
    if (++statements_ > options_.statementLimit)
        stop(std::to_string(options_.statementLimit) + " statements");
    // Statements differ in cost (one that raises an error costs dozens of
    // plain ones): time is limited too, looked at every 256 statements.
    if ((statements_ & 255) == 0 &&
        std::chrono::steady_clock::now() - runStarted_ > std::chrono::milliseconds(options_.timeLimitMs))
        stop(SecondsText(options_.timeLimitMs) + " seconds");
}

void Runtime::Stop(const std::string &why)
{
    const Frame &f = Top();
    throw ProgramStop(f.program != nullptr ? f.program->path : "", f.line, 0, "Stopped: " + why);
}

Runtime::NestingGuard::NestingGuard(Runtime &interpreter) : interpreter_(interpreter)
{
    // Calls nested without a routine between them (EVALUATE of EVALUATE, a
    // property default that creates its own class) would otherwise grow
    // the C++ stack without bound.
    if (++interpreter_.nesting_ > kMaxNesting) {
        --interpreter_.nesting_;
        RaiseText(1556, "DO nesting level exceeded.");
    }
}

Runtime::NestingGuard::~NestingGuard()
{
    --interpreter_.nesting_;
}

// Errors ------------------------------------------------------------------

ErrorInfo Runtime::Locate(const LangError &e, const Stmt &s) const
{
    ErrorInfo info;
    info.number = e.number;
    info.message = e.message;
    info.details = e.details;
    info.line = e.line != 0 ? e.line : s.line;
    info.source = e.line != 0 ? e.source : s.source;
    if (const Program *running = RunningProgram())
        info.file = running->path;
    info.procedure = frames_.back()->module;
    info.stackLevel = static_cast<int>(frames_.size()) - 1;
    return info;
}

bool Runtime::HandleWithOnError(const ErrorInfo &info)
{
    if (onError_.empty() || tryDepth_ > 0 || inOnError_)
        return false;
    lastError_ = info;
    inOnError_ = true;
    try {
        RunCommandText(onError_);
    } catch (...) {
        inOnError_ = false;
        throw;
    }
    inOnError_ = false;
    return true;
}

void Runtime::RunCommandText(const std::string &text)
{
    // The command (ON ERROR's, a key trap's) runs at the program's line: an
    // error in it is reported there.
    Stmt s;
    s.line = Top().line;
    s.source = text;
    try {
        s = ParseLine(HasMacro(text) ? Expand(text) : text, Top().line);
        s.source = text;
        const Flow f = Run(s);
        (void)f;
    } catch (const LangError &e) {
        Raised r;
        r.info = Locate(e, s);
        throw r;
    }
}

// Events ------------------------------------------------------------------

void Runtime::RunTimer(const ObjectRef &timer)
{
    CallMethod(timer, "TIMER", {}, 0);
}

void Runtime::RunTrapCommand(const std::string &command)
{
    RunCommandText(command);
}

void Runtime::Wait(double ms)
{
    const StackEntry entry(*this);
    BeginRun();
    try {
        events_.WaitState([] { return false; }, ms, "a wait");
    } catch (const Raised &r) {
        throw ProgramStop(r.info.file, r.info.line, r.info.number, r.info.message);
    }
    if (options_.out != nullptr)
        options_.out->flush();
}

void Runtime::UserKey(const std::string &label)
{
    UserInput([&] { events_.UserKey(label); });
}

void Runtime::UserClick(int row, int column)
{
    UserInput([&] { events_.UserClick(row, column); });
}

// The user's key or click, handled at once as in a wait state.
void Runtime::UserInput(const std::function<void()> &input)
{
    const StackEntry entry(*this);
    BeginRun();
    try {
        input();
    } catch (const Raised &r) {
        throw ProgramStop(r.info.file, r.info.line, r.info.number, r.info.message);
    }
    if (options_.out != nullptr)
        options_.out->flush();
}

} // namespace hostlang
