// The interpreter's statements and expressions (see interpreter.h).
#include "interpreter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cast.h"
#include "dates.h"
#include "host.h"
#include "number_format.h"
#include "operators.h"
#include "parser.h"
#include "source.h"

#ifdef CODEWREN_HOSTLANG_HTTP
#include "http_transfers.h"
#endif
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace hostlang
{

namespace fs = std::filesystem;

namespace
{

std::string ReportOf(const std::string &file, int line, int number, const std::string &message)
{
    if (number == 0)
        return file + ":" + std::to_string(line) + ": " + message;
    return file + ":" + std::to_string(line) + ": Error " + std::to_string(number) + ": " + message;
}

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

ProgramStop::ProgramStop(std::string f, int l, int n, std::string m)
    : file(std::move(f)), line(l), number(n), message(std::move(m)),
      report_(ReportOf(file, line, number, message))
{
}

Interpreter::Interpreter(InterpreterOptions options)
    : options_(std::move(options)), host_(options_.host), stackBudget_(StackBudget()),
      firstDay_(BuiltinEnv::Today())
{
    auto base = std::make_unique<Frame>();
    base->commandLevel = true;
    base->module = "";
    frames_.push_back(std::move(base));
    screen_ = std::make_shared<Object>(BaseClass::Screen, this);
    application_ = std::make_shared<Object>(BaseClass::Application, this);
    folder_ = fs::current_path().string();
#ifdef CODEWREN_HOSTLANG_HTTP
    transfers_ = std::make_shared<HttpTransfers>();
#endif
}

Interpreter::~Interpreter()
{
    Shutdown();
    gone_ = true;
}

void Interpreter::Shutdown()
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
        ReleaseRemainingObjects();
        if (host_ != nullptr && !libraries_.empty())
            host_->Unload();
        libraries_.clear();
    } catch (...) {
        // Destroy events at the end of the session have nobody to report to.
    }
    EndOutput();
}

std::string Interpreter::ResolvePath(std::string_view name) const
{
    const fs::path p(name);
    if (p.is_absolute() || p.has_root_directory()) // /x is rooted on Windows too
        return p.string();
    return (fs::path(folder_) / p).string();
}

// Programs ---------------------------------------------------------------

const Program *Interpreter::LoadProgramText(const std::string &text, const std::string &path)
{
    programs_.push_back(ParseProgram(ReadSource(text, path)));
    return programs_.back().get();
}

const Program *Interpreter::Load(const std::string &path)
{
    const std::string absolute = fs::absolute(path).lexically_normal().string();
    for (const auto &p : programs_)
        if (fs::absolute(p->path).lexically_normal().string() == absolute)
            return p.get();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string stem = fs::path(path).stem().string();
        Raise(err::FileNotFound, Lower(stem));
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return LoadProgramText(buffer.str(), path);
}

namespace
{

// The file of that name in `folder`, its case ignored as the host's file
// names are; "" when there is none.
std::string FileIn(const fs::path &folder, const fs::path &name)
{
    std::error_code ec;
    const fs::path candidate = folder / name;
    if (fs::is_regular_file(candidate, ec))
        return candidate.string();
    const fs::path where = candidate.parent_path().empty() ? fs::path(".") : candidate.parent_path();
    const std::string wanted = Upper(candidate.filename().string());
    for (const auto &entry : fs::directory_iterator(where, ec))
        if (Upper(entry.path().filename().string()) == wanted && entry.is_regular_file(ec))
            return entry.path().string();
    return "";
}

} // namespace

std::string Interpreter::FindProgramFile(const std::string &name) const
{
    fs::path p(name);
    if (!p.has_extension())
        p += ".prg";
    if (p.is_absolute() || p.has_root_directory())
        return p.string();
    // The folder of the running program first, then the first program's
    // (the current folder), then the folders of SET PATH.
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr) {
            const std::string found = FileIn(fs::path((*f)->program->path).parent_path(), p);
            if (!found.empty())
                return found;
            break;
        }
    if (std::string found = FileIn(folder_, p); !found.empty())
        return found;
    for (const std::string &folder : SearchPath()) {
        const fs::path dir(folder);
        const std::string found = FileIn(dir.is_absolute() ? dir : fs::path(folder_) / dir, p);
        if (!found.empty())
            return found;
    }
    return (fs::path(folder_) / p).string();
}

std::vector<std::string> Interpreter::SearchPath() const
{
    std::vector<std::string> folders;
    std::string folder;
    for (const char c : path_ + ";") {
        if (c != ';' && c != ',') {
            folder += c;
            continue;
        }
        const std::size_t a = folder.find_first_not_of(' ');
        if (a != std::string::npos)
            folders.push_back(folder.substr(a, folder.find_last_not_of(' ') - a + 1));
        folder.clear();
    }
    return folders;
}

const Program *Interpreter::ProgramFileFunction(const std::string &upperName)
{
    // Looked for once from each calling program; a file not found yet may
    // be written later.
    std::string key = upperName;
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr) {
            key += "|" + (*f)->program->path;
            break;
        }
    if (const auto it = programFunctions_.find(key); it != programFunctions_.end())
        return it->second;
    const std::string file = FindProgramFile(Lower(upperName));
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return nullptr;
    const Program *p = Load(file);
    programFunctions_[key] = p;
    return p;
}

void Interpreter::RunFile(const std::string &path, const std::vector<std::string> &args)
{
    if (frames_.size() == 1 && programs_.empty())
        folder_ = fs::absolute(path).parent_path().string();
    std::vector<Arg> values;
    for (const std::string &a : args) {
        Arg arg;
        arg.value = Value::Text(a);
        values.push_back(std::move(arg));
    }
    const StackEntry entry(*this);
    BeginRun();
    try {
        const Program *p = Load(path);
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

void Interpreter::EndOutput()
{
    if (options_.out == nullptr)
        return;
    if (lineOpen_)
        *options_.out << "\n";
    lineOpen_ = false;
    options_.out->flush();
}

void Interpreter::RunLine(const std::string &line)
{
    const StackEntry entry(*this);
    BeginRun();
    // A line run again is parsed once.
    auto &cached = commandLines_[line];
    if (cached == nullptr)
        cached = ParseProgram(ReadSource(line, "(command)"));
    const Program *p = cached.get();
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

// Limits -----------------------------------------------------------------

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

Interpreter::StackEntry::StackEntry(Interpreter &interpreter)
    : interpreter_(interpreter), outermost_(interpreter.stackBase_ == nullptr)
{
    if (outermost_)
        interpreter_.stackBase_ = static_cast<const char *>(__builtin_frame_address(0));
}

Interpreter::StackEntry::~StackEntry()
{
    if (outermost_)
        interpreter_.stackBase_ = nullptr;
}

void Interpreter::CheckStack() const
{
    const auto *here = static_cast<const char *>(__builtin_frame_address(0));
    if (stackBase_ != nullptr && stackBase_ > here &&
        static_cast<std::size_t>(stackBase_ - here) > stackBudget_)
        RaiseText(1556, "DO nesting level exceeded.");
}

void Interpreter::BeginRun()
{
    statements_ = 0;
    runStarted_ = std::chrono::steady_clock::now();
}

void Interpreter::CheckLimits()
{
    const auto stop = [this](const std::string &why) {
        const Frame &f = Top();
        throw ProgramStop(f.program != nullptr ? f.program->path : "", f.line, 0,
                          "Stopped: more than " + why + " ran (the interpreter's limit for one run).");
    };
    if (++statements_ > options_.statementLimit)
        stop(std::to_string(options_.statementLimit) + " statements");
    // Statements differ in cost (one that raises an error costs dozens of
    // plain ones): time is limited too, looked at every 256 statements.
    if ((statements_ & 255) == 0 &&
        std::chrono::steady_clock::now() - runStarted_ > std::chrono::milliseconds(options_.timeLimitMs))
        stop(SecondsText(options_.timeLimitMs) + " seconds");
}

// Statements -------------------------------------------------------------

void Interpreter::LoopPass()
{
    // Going round a loop is a line of code too: it takes time, and events
    // may run there.
    CheckLimits();
    clockMs_ += 0.001;
    if (!inEvent_ && EventsDue())
        RunEvents(false);
}

Interpreter::Flow Interpreter::Exec(const Block &block)
{
    for (const Stmt &s : block) {
        const Flow f = ExecOne(s);
        if (f != Flow::Next)
            return f;
    }
    return Flow::Next;
}

Interpreter::Flow Interpreter::ExecOne(const Stmt &s)
{
    Frame &f = Top();
    f.line = s.line;
    f.stmt = &s;
    CheckLimits();
    // Code takes time on the simulated clock: a microsecond a statement.
    clockMs_ += 0.001;
    if (!inEvent_ && EventsDue())
        RunEvents(false);
    try {
        CheckStack();
        return Run(s);
    } catch (const LangError &e) {
        ErrorInfo info = Locate(e, s);
        if (HandleWithOnError(info))
            return Flow::Next;
        Raised r;
        r.info = std::move(info);
        throw r;
    }
}

Interpreter::ErrorInfo Interpreter::Locate(const LangError &e, const Stmt &s) const
{
    ErrorInfo info;
    info.number = e.number;
    info.message = e.message;
    info.details = e.details;
    info.line = e.line != 0 ? e.line : s.line;
    info.source = e.line != 0 ? e.source : s.source;
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr) {
            info.file = (*f)->program->path;
            break;
        }
    info.procedure = frames_.back()->module;
    info.stackLevel = static_cast<int>(frames_.size()) - 1;
    return info;
}

bool Interpreter::HandleWithOnError(const ErrorInfo &info)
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

[[noreturn]] void Interpreter::RaiseError(const Stmt &s)
{
    // ERROR n [, cInfo] / ERROR cMessage
    const Value first = Eval(*s.e[0]);
    if (first.IsText())
        RaiseText(err::UserMessage, first.text());
    if (!first.IsNum())
        Raise(err::InvalidArgument);
    const int n = static_cast<int>(first.num());
    if (!IsKnownError(n))
        Raise(err::InvalidErrorCode);
    if (s.e.size() > 1)
        Raise(n, EvalText(*s.e[1]));
    Raise(n);
}

std::string Interpreter::Expand(const std::string &line)
{
    std::string out;
    char quote = 0; // the closing delimiter of the string the text is in
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (quote == 0 && c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
            out += line.substr(i);
            break;
        }
        if (c != '&' || i + 1 >= line.size() ||
            !(std::isalpha(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '_')) {
            if (quote != 0 && c == quote)
                quote = 0;
            else if (quote == 0 && (c == '"' || c == '\''))
                quote = c;
            else if (quote == 0 && c == '[' &&
                     !(i > 0 && (std::isalnum(static_cast<unsigned char>(line[i - 1])) ||
                                 line[i - 1] == '_' || line[i - 1] == ')' || line[i - 1] == ']')))
                quote = ']';
            out += line[i++];
            continue;
        }
        std::size_t j = i + 1;
        while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_'))
            ++j;
        const std::string name = Upper(line.substr(i + 1, j - i - 1));
        VarRef var = FindVar(name);
        // A name that is no variable stays as written inside a string;
        // outside one the line cannot be read without it.
        if (var == nullptr && quote == 0)
            Raise(err::VariableNotFound, name);
        if (var == nullptr || var->array != nullptr || !var->value.IsText()) {
            out += line.substr(i, j - i);
            i = j;
            continue;
        }
        out += var->value.text();
        if (j < line.size() && line[j] == '.')
            ++j; // the period ends the name and is consumed
        i = j;
    }
    return out;
}

Interpreter::Flow Interpreter::RunMacro(const Stmt &s)
{
    Stmt line = ParseLine(Expand(s.text), s.line);
    line.source = s.source;
    // The expanded line is read alone: EXIT and LOOP need a loop running.
    if ((line.kind == StmtKind::Exit || line.kind == StmtKind::Loop) && Top().loops == 0)
        Raise(err::NestingError);
    return Run(line);
}

// A date literal that is not read until it runs: a non-strict one (SET
// DATE's order) or a strict one naming no date.
Value Interpreter::DateLiteral(const std::string &text) const
{
    bool invalid = false;
    if (std::optional<Value> strict = StrictDateLiteral(text, &invalid)) {
        if (settings_.strictDate >= 1)
            Raise(2034); // "Date/DateTime evaluated to an invalid value."
        return *strict;  // the empty date or datetime
    }
    if (settings_.strictDate >= 1)
        Raise(2032); // "Ambiguous Date/DateTime constant."
    return ReadDate(text, settings_, text.find(':') != std::string::npos);
}

double Interpreter::Today() const
{
    // The day the run began, and the days the simulated clock ran on since.
    return firstDay_ + std::floor(clockMs_ / (kSecondsPerDay * 1000));
}

ExprPtr Interpreter::Expanded(const Expr &e)
{
    if (e.kind != ExprKind::Macro)
        return nullptr;
    return ParseExpression(Expand(e.name));
}

void Interpreter::RunCommandText(const std::string &text)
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

Interpreter::Flow Interpreter::Run(const Stmt &s)
{
    switch (s.kind) {
    case StmtKind::Fault: {
        LangError e;
        e.number = s.number;
        e.message = s.text;
        e.details = s.names.empty() ? "" : s.names[0];
        throw e;
    }
    case StmtKind::Assign: AssignStatement(*s.e[0], *s.e[1]); return Flow::Next;
    case StmtKind::Eval: Eval(*s.e[0]); return Flow::Next;
    case StmtKind::Print: Print(s); return Flow::Next;
    case StmtKind::If: return Exec(s.blocks[Condition(*s.e[0]) ? 0 : 1]);
    case StmtKind::Case:
        for (std::size_t i = 0; i < s.e.size(); ++i) {
            bool taken;
            try {
                taken = Condition(*s.e[i]);
            } catch (LangError &e) {
                // The CASE line's error, not DO CASE's.
                e.line = s.caseLines[i].line;
                e.source = s.caseLines[i].source;
                throw;
            }
            if (taken)
                return Exec(s.blocks[i]);
        }
        if (s.flag)
            return Exec(s.blocks.back());
        return Flow::Next;
    case StmtKind::While: {
        // A macro in the condition is expanded once, as the loop is entered.
        const ExprPtr expanded = Expanded(*s.e[0]);
        const Expr &condition = expanded != nullptr ? *expanded : *s.e[0];
        const LoopScope loop(Top());
        while (Condition(condition))
            if (const Flow f = LoopBody(s); f != Flow::Next)
                return f == Flow::Return ? f : Flow::Next;
        return Flow::Next;
    }
    case StmtKind::For: return RunFor(s);
    case StmtKind::ForEach: return RunForEach(s);
    case StmtKind::Loop: return Flow::Loop;
    case StmtKind::Exit: return Flow::Exit;
    case StmtKind::Return:
        Top().result = s.e.empty() ? Value::Bool(true) : Eval(*s.e[0]);
        return Flow::Return;
    case StmtKind::Try: return RunTry(s);
    case StmtKind::Throw: {
        Raised r;
        LangError e;
        e.number = err::UserThrown;
        e.message = ErrorText(err::UserThrown, "");
        r.info = Locate(e, s);
        if (!s.e.empty())
            r.info.userValue = Eval(*s.e[0]);
        else if (catching_ != nullptr)
            r.info.userValue = Value::Obj(MakeException(catching_->info));
        else
            Raise(err::Syntax);
        if (HandleWithOnError(r.info))
            return Flow::Next;
        throw r;
    }
    case StmtKind::Error: RaiseError(s);
    case StmtKind::OnError: onError_ = s.text; return Flow::Next;
    case StmtKind::OnKey:
        if (s.text.empty())
            keyTraps_.erase(s.names[0]);
        else
            keyTraps_[s.names[0]] = Trap{s.text, ++trapCount_};
        return Flow::Next;
    case StmtKind::Declare: return RunDeclare(s);
    case StmtKind::PrivateAll: {
        Scopes::Hiding h;
        h.depth = Depth();
        h.skeleton = s.text;
        h.except = s.flag;
        if (s.text.find_first_not_of(" \t") == std::string::npos)
            h.skeleton.clear();
        hidings_.push_back(std::move(h));
        return Flow::Next;
    }
    case StmtKind::Parameters: {
        Frame &f = Top();
        if (!f.paramsBound)
            BindParameters(f, s.names, s.flag, false);
        return Flow::Next;
    }
    case StmtKind::Store: {
        const Value v = Eval(*s.e[0]);
        for (std::size_t i = 1; i < s.e.size(); ++i) {
            const Expr &t = *s.e[i];
            if (t.kind == ExprKind::Ref && !t.args.empty()) {
                const std::string name = Upper(EvalText(*t.args[0]));
                AssignVar(*VarForAssign(name), v);
            } else {
                Assign(t, v);
            }
        }
        return Flow::Next;
    }
    case StmtKind::Release: {
        Frame &f = Top();
        if (s.flag) {
            // RELEASE ALL: the routine's own variables, and publics with
            // EXTENDED or at the command level.
            const bool except = !s.text.empty() && s.text[0] == '!';
            const std::string skeleton = except ? s.text.substr(1) : s.text;
            auto covered = [&](const std::string &n) {
                return skeleton.empty() || NameMatches(n, skeleton) != except;
            };
            for (auto it = f.locals.begin(); it != f.locals.end();)
                it = covered(it->first) ? f.locals.erase(it) : std::next(it);
            for (const std::string &n : f.privates)
                if (covered(n) && scopes_.HasPrivateAt(n, Depth()))
                    scopes_.ReleaseName(n, Depth());
            if (s.number != 0 || f.commandLevel)
                for (const std::string &n : scopes_.Names())
                    if (covered(n))
                        scopes_.ReleaseName(n, -1); // a public no private hides
            return Flow::Next;
        }
        for (const std::string &n : s.names) {
            const auto it = f.locals.find(n);
            if (it != f.locals.end()) {
                VarRef dropped = std::move(it->second);
                f.locals.erase(it);
                dropped.reset();
                continue;
            }
            scopes_.ReleaseName(n, Depth());
        }
        return Flow::Next;
    }
    case StmtKind::ReleaseLibrary: ReleaseLibrary(EvalText(*s.e[0])); return Flow::Next;
    case StmtKind::ReleaseProcedure: {
        const std::string name = Upper(fs::path(EvalText(*s.e[0])).stem().string());
        procedures_.erase(std::remove_if(procedures_.begin(), procedures_.end(),
                                         [&](const Program *p) { return p->stem == name; }),
                          procedures_.end());
        return Flow::Next;
    }
    case StmtKind::Do: return RunDo(s);
    case StmtKind::Set: return RunSet(s);
    case StmtKind::With: {
        ObjectRef o = EvalObject(*s.e[0]);
        Top().with.push_back(o);
        Flow f;
        try {
            f = Exec(s.blocks[0]);
        } catch (...) {
            Top().with.pop_back();
            throw;
        }
        Top().with.pop_back();
        return f;
    }
    case StmtKind::Keyboard: {
        if (s.number != 0)
            typeahead_.clear();
        PushKeys(EvalText(*s.e[0]), s.flag);
        return Flow::Next;
    }
    case StmtKind::DoEvents:
        if (s.flag) {
            // FORCE waits until an event has run.
            const long before = eventsRun_;
            WaitState([this, before] { return eventsRun_ != before; }, 1e300, "DOEVENTS FORCE");
        } else {
            // An HTTP request in flight is the event to come: it is waited
            // for, up to the next due timer (see WaitOnNetwork).
            WaitOnNetwork(typeahead_.empty() ? std::max(0.0, NextTimerDue() - clockMs_) : 0.0);
        }
        RunEvents(true);
        return Flow::Next;
    case StmtKind::ReadEvents: {
        ++readEventsDepth_;
        clearEvents_ = false;
        try {
            WaitState([this] { return clearEvents_; }, 1e300, "READ EVENTS");
        } catch (...) {
            --readEventsDepth_;
            throw;
        }
        --readEventsDepth_;
        clearEvents_ = false;
        return Flow::Next;
    }
    case StmtKind::ClearEvents: clearEvents_ = true; return Flow::Next;
    case StmtKind::ClearTypeahead: typeahead_.clear(); return Flow::Next;
    case StmtKind::Wait: return RunWait(s);
    case StmtKind::ModifyCommand: {
        std::string name = s.e.empty() ? "Prog1.prg" : EvalText(*s.e[0]);
        if (!fs::path(name).has_extension())
            name += ".prg";
        const std::string path = ResolvePath(name);
        std::int32_t handle = OpenEditorOf(path);
        std::error_code ec;
        if (handle != 0)
            host_->BringToFront(handle); // a file already open: its window, not a second one
        else if (fs::is_regular_file(path, ec))
            handle = host_->OpenFile(path);
        else
            handle = host_->OpenEditor("", false, path);
        if (!s.flag) {
            // Without NOWAIT the program waits until the window is closed.
            WaitState([this, handle] { return host_->FindWindow(handle) == nullptr; }, 1e300,
                      "MODIFY COMMAND without NOWAIT");
        }
        return Flow::Next;
    }
    case StmtKind::Mouse: {
        const int row = static_cast<int>(EvalNumber(*s.e[0]));
        const int column = static_cast<int>(EvalNumber(*s.e[1]));
        SetPointer(row, column);
        if (s.flag) {
            // Acted on when the host next reads input, as a key put in the
            // buffer is; a LEFTMOUSE trap set then takes it.
            Key click;
            click.label = "LEFTMOUSE";
            click.trapsAt = trapCount_;
            click.row = row;
            click.column = column;
            typeahead_.push_back(click);
        }
        return Flow::Next;
    }
    case StmtKind::Text: return RunText(s);
    case StmtKind::Macro: return RunMacro(s);
    case StmtKind::NoDefault:
    case StmtKind::External: return Flow::Next;
    case StmtKind::Quit: throw QuitSignal{};
    }
    return Flow::Next;
}

// The editor window that shows `path` already, however the path is written;
// 0 when none does.
std::int32_t Interpreter::OpenEditorOf(const std::string &path)
{
    std::error_code ec;
    const fs::path wanted = fs::absolute(path, ec).lexically_normal();
    for (const std::int32_t handle : host_->Order()) {
        const hostsim::Window *w = host_->FindWindow(handle);
        if (w == nullptr || !w->isEditor || w->editor.path.empty())
            continue;
        const fs::path shown = fs::absolute(w->editor.path, ec).lexically_normal();
        if (shown == wanted || fs::equivalent(shown, wanted, ec))
            return handle;
    }
    return 0;
}

Interpreter::Flow Interpreter::RunDeclare(const Stmt &s)
{
    Frame &f = Top();
    for (const Declaration &d : s.decls) {
        int rows = 0, cols = 0;
        if (!d.dims.empty()) {
            rows = static_cast<int>(EvalNumber(*d.dims[0]));
            cols = d.dims.size() > 1 ? static_cast<int>(EvalNumber(*d.dims[1])) : 0;
            if (rows < 1 || (d.dims.size() > 1 && cols < 1))
                Raise(err::SubscriptOutOfRange);
            if (static_cast<double>(rows) * std::max(cols, 1) > 65000)
                Raise(err::SubscriptOutOfRange);
        }
        auto makeArray = [&](Var &var) {
            if (var.array == nullptr) {
                var.array = std::make_shared<Array>();
                var.array->Dimension(rows, cols);
                var.value = Value();
            } else {
                var.array->Dimension(rows, cols);
            }
        };
        if (d.object != nullptr) {
            ObjectRef o = EvalObject(*d.object);
            Property *p = o->Find(d.name);
            if (p == nullptr) {
                p = &o->Add(d.name, Value());
                p->added = true;
            }
            makeArray(*p->cell);
            continue;
        }
        switch (s.scope) {
        case DeclScope::Local: {
            if (f.locals.count(d.name) != 0)
                Raise(err::IllegalRedefinition, d.name);
            auto var = std::make_shared<Var>();
            if (rows > 0)
                makeArray(*var);
            f.locals.emplace(d.name, std::move(var));
            break;
        }
        case DeclScope::Public: {
            if (f.locals.count(d.name) != 0 || (scopes_.HasPrivateAt(d.name, Depth()) && !f.commandLevel))
                Raise(err::IllegalRedefinition, d.name);
            VarRef var = scopes_.DeclarePublic(d.name);
            if (rows > 0)
                makeArray(*var);
            break;
        }
        case DeclScope::Private:
            scopes_.DeclarePrivate(d.name, Depth(), &f.privates);
            if (rows > 0)
                makeArray(*scopes_.CreatePrivate(d.name, Depth(), &f.privates));
            break;
        case DeclScope::Dimension: {
            VarRef var = FindVar(d.name);
            if (var == nullptr)
                var = VarForAssign(d.name);
            makeArray(*var);
            break;
        }
        }
    }
    return Flow::Next;
}

Interpreter::Flow Interpreter::RunFor(const Stmt &s)
{
    const std::string &name = s.names[0];
    const Value start = Eval(*s.e[0]);
    const Value end = Eval(*s.e[1]);
    const Value step = s.e.size() > 2 ? Eval(*s.e[2]) : Value::Num(1);
    if (!start.IsNum() || !end.IsNum() || !step.IsNum())
        Raise(err::DataTypeMismatch);
    VarRef var = FindVar(name);
    if (var == nullptr)
        var = VarForAssign(name);
    AssignVar(*var, start);
    const double to = end.num(), by = step.num();
    const LoopScope loop(Top());
    for (;;) {
        if (!var->value.IsNum())
            Raise(err::DataTypeMismatch);
        const double v = var->value.num();
        if (by >= 0 ? v > to : v < to)
            break;
        if (const Flow f = LoopBody(s); f != Flow::Next)
            return f == Flow::Return ? f : Flow::Next;
        AssignVar(*var, Binary(BinaryOp::Add, var->value, step, settings_));
    }
    return Flow::Next;
}

Interpreter::Flow Interpreter::RunForEach(const Stmt &s)
{
    const std::string &name = s.names[0];
    VarRef var = FindVar(name);
    if (var == nullptr)
        var = VarForAssign(name);
    // A macro in the header is expanded once, as the loop is entered.
    const ExprPtr expanded = Expanded(*s.e[0]);
    const Expr &source = expanded != nullptr ? *expanded : *s.e[0];
    std::shared_ptr<Array> array;
    ObjectRef collection;
    if (source.kind == ExprKind::Name) {
        VarRef src = FindVar(source.name);
        if (src != nullptr && src->array != nullptr)
            array = src->array;
    } else if (source.kind == ExprKind::Member) {
        ObjectRef o = EvalObject(*source.object);
        Property *p = o->Find(source.name);
        if (p != nullptr && p->cell->array != nullptr)
            array = p->cell->array;
    }
    if (array == nullptr) {
        const Value v = Eval(source);
        if (!v.IsObj() || v.obj()->base != BaseClass::Collection)
            Raise(err::DataTypeMismatch);
        collection = v.obj();
    }
    const LoopScope loop(Top());
    for (std::size_t i = 0;; ++i) {
        if (array != nullptr) {
            if (i >= array->items.size())
                break;
            AssignVar(*var, array->items[i]);
        } else {
            if (i >= collection->items.size())
                break;
            AssignVar(*var, collection->items[i]);
        }
        if (const Flow f = LoopBody(s); f != Flow::Next)
            return f == Flow::Return ? f : Flow::Next;
    }
    return Flow::Next;
}

// One pass of a loop's body (DO WHILE, FOR, FOR EACH): Exit when EXIT
// leaves the loop, Return when RETURN leaves the routine, else Next (LOOP
// included), the loop's own line current again for its next test.
Interpreter::Flow Interpreter::LoopBody(const Stmt &s)
{
    const Flow f = Exec(s.blocks[0]);
    if (f == Flow::Exit || f == Flow::Return)
        return f;
    Top().line = s.line;
    LoopPass();
    return Flow::Next;
}

Interpreter::Flow Interpreter::RunTry(const Stmt &s)
{
    Flow flow = Flow::Next;
    std::exception_ptr pending;
    const std::size_t withDepth = Top().with.size();
    ++tryDepth_;
    try {
        flow = Exec(s.blocks[0]);
        --tryDepth_;
    } catch (const Raised &r) {
        --tryDepth_;
        Top().with.resize(withDepth);
        lastError_ = r.info;
        bool caught = false;
        for (const Catch &k : s.catches) {
            ObjectRef exception = MakeException(r.info);
            if (!k.var.empty())
                AssignVar(*(FindVar(k.var) != nullptr ? FindVar(k.var) : VarForAssign(k.var)),
                          Value::Obj(exception));
            bool when = true;
            try {
                when = k.when == nullptr || Condition(*k.when);
            } catch (LangError &e) {
                e.line = k.at.line;
                e.source = k.at.source;
                throw;
            }
            if (!when)
                continue;
            caught = true;
            const Raised *saved = catching_;
            catching_ = &r;
            try {
                flow = Exec(k.body);
            } catch (...) {
                catching_ = saved;
                pending = std::current_exception();
            }
            catching_ = saved;
            break;
        }
        if (!caught)
            pending = std::current_exception();
    } catch (...) {
        --tryDepth_;
        pending = std::current_exception();
    }
    if (s.flag) {
        const Flow f = Exec(s.blocks[1]);
        if (f != Flow::Next && pending == nullptr)
            flow = f;
    }
    if (pending != nullptr) {
        // An error no CATCH took, with no TRY around: ON ERROR sees it as
        // error 2059, its message the original's, and the program goes on
        // after ENDTRY.
        if (tryDepth_ == 0 && !onError_.empty() && !inOnError_) {
            try {
                std::rethrow_exception(pending);
            } catch (const Raised &r) {
                ErrorInfo info = r.info;
                info.number = err::UnhandledException;
                if (HandleWithOnError(info))
                    return Flow::Next;
                throw;
            }
        }
        std::rethrow_exception(pending);
    }
    return flow;
}

Interpreter::Flow Interpreter::RunDo(const Stmt &s)
{
    std::string name = EvalText(*s.e[0]);
    std::size_t first = 1;
    std::string inFile;
    if (s.flag) {
        inFile = EvalText(*s.e[1]);
        first = 2;
    }
    std::vector<Arg> args;
    for (std::size_t i = first; i < s.e.size(); ++i) {
        const Expr &a = *s.e[i];
        Arg arg;
        if (a.kind == ExprKind::Ref) {
            arg.ref = FindVar(a.name);
            if (arg.ref == nullptr)
                Raise(err::VariableNotFound, a.name);
            if (arg.ref->array == nullptr)
                arg.value = arg.ref->value;
        } else {
            arg.value = Eval(a);
        }
        args.push_back(std::move(arg));
    }
    const std::string upper = Upper(name);
    const fs::path asPath(name);
    if (!inFile.empty()) {
        const Program *p = Load(FindProgramFile(inFile));
        const auto it = p->routines.find(upper);
        if (it == p->routines.end())
            Raise(err::FileNotFound, Lower(name));
        CallRoutine(it->second, std::move(args), true);
        return Flow::Next;
    }
    if (asPath.has_extension() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        const Program *p = Load(FindProgramFile(name));
        CallRoutine(p->main, std::move(args), true);
        return Flow::Next;
    }
    if (const Routine *r = FindRoutine(upper)) {
        CallRoutine(*r, std::move(args), true);
        return Flow::Next;
    }
    const std::string file = FindProgramFile(name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        Raise(err::FileNotFound, Lower(name));
    CallRoutine(Load(file)->main, std::move(args), true);
    return Flow::Next;
}

Interpreter::Flow Interpreter::RunSet(const Stmt &s)
{
    const std::string &option = s.names[0];
    const bool on = s.text == "ON";
    if (option == "EXACT" || option == "FIXED" || option == "SPACE" || option == "TEXTMERGE" ||
        option == "TALK" || option == "SAFETY" || option == "NOTIFY" || option == "ESCAPE" ||
        option == "COMPATIBLE" || option == "SECONDS" || (option == "CENTURY" && s.text != "TO")) {
        if (s.text == "TO")
            Raise(err::Syntax);
        if (option == "EXACT")
            settings_.exact = on;
        else if (option == "FIXED")
            settings_.fixed = on;
        else if (option == "SPACE")
            settings_.space = on;
        else if (option == "SECONDS")
            settings_.seconds = on;
        else if (option == "CENTURY")
            settings_.century = on;
        else if (option == "TEXTMERGE")
            textMerge_ = on;
        else if (option == "COMPATIBLE" && on)
            Raise(err::UnrecognizedPhrase); // only the default, OFF, is modelled
        onOff_[option] = on ? "ON" : "OFF";
        return Flow::Next;
    }
    if (s.text != "TO")
        Raise(err::Syntax);
    if (option == "DECIMALS") {
        const int n = s.e.empty() ? 2 : static_cast<int>(EvalNumber(*s.e[0]));
        if (n < 0 || n > 18)
            Raise(err::InvalidArgument);
        settings_.decimals = n;
    } else if (option == "POINT") {
        settings_.point = s.e.empty() ? "." : EvalText(*s.e[0]).substr(0, 1);
    } else if (option == "DATE") {
        // Each format brings its own separator back.
        settings_.dateFormat = s.names.size() > 1 ? s.names[1] : "AMERICAN";
        settings_.mark.clear();
    } else if (option == "MARK") {
        settings_.mark = s.e.empty() ? "" : EvalText(*s.e[0]).substr(0, 1);
    } else if (option == "CENTURY") {
        // SET CENTURY TO alone: this century, rolling over 50 years on.
        const int year = CivilOf(Today()).year;
        const int century = s.e.empty() ? year / 100 : static_cast<int>(EvalNumber(*s.e[0]));
        const int rollover = s.e.size() > 1 ? static_cast<int>(EvalNumber(*s.e[1]))
                             : s.e.empty()  ? (year % 100 + 50) % 100
                                            : 0;
        if (century < 1 || century > 99 || rollover < 0 || rollover > 99)
            Raise(err::InvalidArgument);
        settings_.centuryOf = century;
        settings_.rollover = rollover;
    } else if (option == "HOURS") {
        const int hours = s.e.empty() ? 12 : static_cast<int>(EvalNumber(*s.e[0]));
        if (hours != 12 && hours != 24)
            Raise(err::InvalidArgument);
        settings_.hours = hours;
    } else if (option == "STRICTDATE") {
        const int level = s.e.empty() ? 1 : static_cast<int>(EvalNumber(*s.e[0]));
        if (level < 0 || level > 2)
            Raise(err::InvalidArgument);
        settings_.strictDate = level;
    } else if (option == "FDOW") {
        const int day = s.e.empty() ? 1 : static_cast<int>(EvalNumber(*s.e[0]));
        if (day < 1 || day > 7)
            Raise(err::InvalidArgument);
        settings_.firstDay = day;
    } else if (option == "LIBRARY") {
        std::vector<std::string> names;
        for (const ExprPtr &e : s.e)
            names.push_back(EvalText(*e));
        SetLibrary(names, s.flag);
    } else if (option == "PATH") {
        std::string path;
        for (const ExprPtr &e : s.e)
            path += (path.empty() ? "" : ";") + EvalText(*e);
        path_ = s.flag && !path_.empty() && !path.empty() ? path_ + ";" + path : path;
        programFunctions_.clear();
    } else if (option == "PROCEDURE") {
        std::vector<const Program *> loaded;
        for (const ExprPtr &e : s.e)
            loaded.push_back(Load(FindProgramFile(EvalText(*e))));
        if (!s.flag)
            procedures_.clear();
        for (const Program *p : loaded)
            if (std::find(procedures_.begin(), procedures_.end(), p) == procedures_.end())
                procedures_.push_back(p);
    }
    return Flow::Next;
}

Interpreter::Flow Interpreter::RunText(const Stmt &s)
{
    int pretext = 0;
    std::string prefix;
    if (!s.e.empty()) {
        const Value p = Eval(*s.e[0]);
        if (p.IsNum())
            pretext = static_cast<int>(p.num());
        else if (p.IsText())
            prefix = p.text();
    }
    std::string text;
    bool first = true;
    for (std::string line : s.lines) {
        if (pretext & 1)
            line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : 0);
        if (pretext & 3) {
            std::size_t k = 0;
            while (k < line.size() &&
                   (((pretext & 1) && line[k] == ' ') || ((pretext & 2) && line[k] == '\t')))
                ++k;
            line.erase(0, k);
        }
        if ((pretext & 4) && line.empty())
            continue;
        if ((s.number & 2) || textMerge_)
            line = Merge(line, "<<", ">>");
        if (!first)
            text += "\r\n";
        first = false;
        text += prefix + line;
    }
    if (!s.text.empty()) {
        VarRef var = FindVar(s.text);
        if (var == nullptr)
            var = VarForAssign(s.text);
        if ((s.number & 1) && var->array == nullptr && var->value.IsText())
            AssignVar(*var, Value::Text(var->value.text() + text));
        else
            AssignVar(*var, Value::Text(text));
    }
    if (!(s.number & 4)) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find("\r\n", start);
            Output(text.substr(start, end == std::string::npos ? std::string::npos : end - start), true);
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
    }
    return Flow::Next;
}

Interpreter::Flow Interpreter::RunWait(const Stmt &s)
{
    if (s.number & 4)
        return Flow::Next; // WAIT CLEAR
    std::string text = "Press any key to continue...";
    if (!s.e.empty() && s.e[0] != nullptr)
        text = EvalText(*s.e[0]);
    if (text.size() > 254)
        Raise(err::StringTooLong);
    Output(text, true);
    const bool nowait = (s.number & 2) != 0;
    double timeout = 1e300;
    if (s.e.size() > 1 && s.e[1] != nullptr)
        timeout = EvalNumber(*s.e[1]) * 1000.0;
    int key = 0;
    if (!nowait) {
        // Waits for a key (or the timeout); the key is taken.
        WaitState([this] { return !typeahead_.empty(); }, timeout <= 0 ? 1e300 : timeout, "WAIT");
        if (!typeahead_.empty()) {
            key = typeahead_.front().code;
            lastKey_ = key;
            typeahead_.pop_front();
        }
    }
    if (!s.names.empty()) {
        VarRef var = FindVar(s.names[0]);
        if (var == nullptr)
            var = VarForAssign(s.names[0]);
        AssignVar(*var, Value::Text(key > 0 && key < 256 ? std::string(1, static_cast<char>(key)) : ""));
    }
    return Flow::Next;
}

void Interpreter::Output(const std::string &text, bool newLine)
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

void Interpreter::Print(const Stmt &s)
{
    std::string line;
    for (std::size_t i = 0; i < s.e.size(); ++i) {
        if (i > 0 && settings_.space)
            line += " ";
        line += ShowForPrint(Eval(*s.e[i]), settings_);
    }
    Output(line, !s.flag);
}

// Expressions ------------------------------------------------------------

bool Interpreter::Condition(const Expr &e)
{
    return IsTrue(Eval(e));
}

double Interpreter::EvalNumber(const Expr &e)
{
    const Value v = Eval(e);
    if (!v.IsNum())
        Raise(err::DataTypeMismatch);
    return v.num();
}

std::string Interpreter::EvalText(const Expr &e)
{
    const Value v = Eval(e);
    if (!v.IsText())
        Raise(err::DataTypeMismatch);
    return v.text();
}

ObjectRef Interpreter::EvalObject(const Expr &e)
{
    if (e.kind == ExprKind::WithBase) {
        if (Top().with.empty())
            Raise(err::Syntax);
        return Top().with.back();
    }
    const Value v = Eval(e);
    if (!v.IsObj() || v.obj() == nullptr) {
        Raise(err::NotAnObject, e.kind == ExprKind::Name || e.kind == ExprKind::Member ? e.name : "");
    }
    return v.obj();
}

const VarRef &Interpreter::FindVar(const std::string &name)
{
    Frame &f = Top();
    if (!f.locals.empty()) {
        const auto it = f.locals.find(name);
        if (it != f.locals.end())
            return it->second;
    }
    return scopes_.Find(name, Depth(), hidings_);
}

VarRef Interpreter::VarForAssign(const std::string &name)
{
    if (VarRef v = FindVar(name))
        return v;
    Frame &f = Top();
    if (f.commandLevel)
        return scopes_.DeclarePublic(name);
    return scopes_.CreatePrivate(name, Depth(), &f.privates);
}

Value Interpreter::CheckedText(Value v) const
{
    if (v.IsText() && v.text().size() > options_.stringLimit)
        Raise(err::StringTooLong);
    return v;
}

void Interpreter::AssignVar(Var &var, Value value)
{
    if (value.IsText() && value.text().size() > options_.stringLimit)
        Raise(err::StringTooLong);
    if (var.array != nullptr) {
        // The bare name of an array sets every element.
        for (Value &item : var.array->items)
            item = value;
        return;
    }
    var.value = std::move(value);
}

Value Interpreter::ReadName(const std::string &name)
{
    if (const VarRef &v = FindVar(name)) {
        if (v->array != nullptr)
            return v->array->items.empty() ? Value() : v->array->items[0];
        return v->value;
    }
    if (name == "THIS") {
        if (Top().self != nullptr)
            return Value::Obj(Top().self);
    } else if (!name.empty() && name[0] == '_') {
        if (name == "_SCREEN")
            return Value::Obj(screen_);
        if (name == "_VFP")
            return Value::Obj(application_);
        if (name == "_CLIPTEXT")
            return Value::Text(host_->Clipboard());
    }
    Raise(err::VariableNotFound, name);
}

std::vector<double> Interpreter::Subscripts(const std::vector<ExprPtr> &args)
{
    std::vector<double> subs;
    for (const ExprPtr &a : args) {
        if (a->kind == ExprKind::Skip)
            Raise(err::InvalidSubscript);
        subs.push_back(EvalNumber(*a));
    }
    return subs;
}

Value Interpreter::Element(Var &var, const std::vector<ExprPtr> &args)
{
    const std::vector<double> subs = Subscripts(args);
    return var.array->items[var.array->Element(subs)];
}

void Interpreter::Assign(const Expr &target, Value value)
{
    switch (target.kind) {
    case ExprKind::Name: {
        if (target.name[0] == '_' && target.name == "_CLIPTEXT" && FindVar(target.name) == nullptr) {
            if (!value.IsText())
                Raise(err::DataTypeMismatch);
            host_->SetClipboard(value.text());
            return;
        }
        AssignVar(*VarForAssign(target.name), std::move(value));
        return;
    }
    case ExprKind::Call:
    case ExprKind::Index: {
        VarRef var = FindVar(target.name);
        if (var == nullptr)
            Raise(err::VariableNotFound, target.name);
        if (var->array == nullptr)
            Raise(err::NotAnArray, target.name);
        const std::vector<double> subs = Subscripts(target.args);
        CheckedText(value);
        var->array->items[var->array->Element(subs)] = std::move(value);
        return;
    }
    case ExprKind::Member: SetMember(EvalObject(*target.object), target.name, std::move(value)); return;
    case ExprKind::MemberCall: {
        ObjectRef o = EvalObject(*target.object);
        Property *p = o->Find(target.name);
        if (p == nullptr || !IsVisible(*o, *p))
            Raise(err::PropertyNotFound, target.name);
        if (p->cell->array == nullptr)
            Raise(err::NotAnArray, target.name);
        const std::vector<double> subs = Subscripts(target.args);
        CheckedText(value);
        p->cell->array->items[p->cell->array->Element(subs)] = std::move(value);
        return;
    }
    default: Raise(err::Syntax);
    }
}

namespace
{

// Whether `operand` names the same variable or property as `target`, so
// that reading it twice gives the same cell: x and x, o.p and o.p, .p and .p.
bool SameTarget(const Expr &target, const Expr &operand)
{
    if (target.kind != operand.kind || target.name != operand.name)
        return false;
    if (target.kind == ExprKind::Name)
        return true;
    if (target.kind != ExprKind::Member)
        return false;
    const Expr &a = *target.object;
    const Expr &b = *operand.object;
    return a.kind == b.kind &&
           (a.kind == ExprKind::WithBase || (a.kind == ExprKind::Name && a.name == b.name));
}

} // namespace

void Interpreter::AssignStatement(const Expr &target, const Expr &value)
{
    if (value.kind != ExprKind::Binary || value.op != BinaryOp::Add || !SameTarget(target, *value.args[0])) {
        Assign(target, Eval(value));
        return;
    }
    // x = x + text: the text is appended in place when x holds the only
    // reference to its characters, so that a text built up in a loop takes
    // linear time. The operands are evaluated as for any sum, first to last.
    // A variable x is looked up once for the read and the assignment when
    // the right operand cannot change it (a constant or a variable).
    const Expr &right = *value.args[1];
    VarRef cell;
    if (target.kind == ExprKind::Name && (right.kind == ExprKind::Const || right.kind == ExprKind::Name))
        cell = FindVar(target.name);
    Value a = cell != nullptr && cell->array == nullptr ? cell->value : Eval(*value.args[0]);
    const Value b = Eval(right);
    // Whether the cell still holds the very text read as the left operand
    // (the right one may have changed it): then appending to it is the sum.
    auto appended = [&](Var &into) {
        if (!a.IsText() || !b.IsText() || into.array != nullptr || !into.value.SharesText(a))
            return false;
        const std::size_t length = a.text().size() + b.text().size();
        if (length > kMaxStringLength || length > options_.stringLimit)
            Raise(err::StringTooLong);
        a = Value();
        into.value.AppendText(b.text());
        return true;
    };
    if (target.kind == ExprKind::Name) {
        // The variable found is the one Assign would set.
        if (cell == nullptr)
            cell = FindVar(target.name);
        if (cell != nullptr && cell->array == nullptr) {
            if (!appended(*cell))
                AssignVar(*cell, CheckedText(Binary(BinaryOp::Add, a, b, settings_)));
            return;
        }
    } else if (a.IsText() && b.IsText()) {
        const ObjectRef o = EvalObject(*target.object);
        if (Property *p = o->Find(target.name); p != nullptr && IsVisible(*o, *p)) {
            cell = p->cell;
            if (appended(*cell))
                return;
        }
    }
    Assign(target, CheckedText(Binary(BinaryOp::Add, a, b, settings_)));
}

Value Interpreter::Eval(const Expr &e)
{
    CheckStack();
    switch (e.kind) {
    case ExprKind::Const: return e.constant;
    case ExprKind::Name: return ReadName(e.name);
    case ExprKind::Call: return CallExpr(e);
    case ExprKind::Index: {
        VarRef var = FindVar(e.name);
        if (var == nullptr)
            Raise(err::VariableNotFound, e.name);
        if (var->array == nullptr)
            Raise(err::NotAnArray, e.name);
        return Element(*var, e.args);
    }
    case ExprKind::Member: return GetMember(EvalObject(*e.object), e.name);
    case ExprKind::MemberCall: return CallMember(EvalObject(*e.object), e.name, e.args, e.brackets);
    case ExprKind::WithBase: return Value::Obj(EvalObject(e));
    case ExprKind::Negate: return Negate(Eval(*e.args[0]));
    case ExprKind::Not: return Not(Eval(*e.args[0]));
    case ExprKind::Binary: {
        const Value a = Eval(*e.args[0]);
        const Value b = Eval(*e.args[1]);
        Value sum = Binary(e.op, a, b, settings_);
        if (sum.IsText() && sum.text().size() > options_.stringLimit)
            Raise(err::StringTooLong);
        return sum;
    }
    case ExprKind::And: {
        const Value a = Eval(*e.args[0]);
        if (a.IsBool() && !a.boolean())
            return a;
        return And(a, Eval(*e.args[1]));
    }
    case ExprKind::Or: {
        const Value a = Eval(*e.args[0]);
        if (a.IsBool() && a.boolean())
            return a;
        return Or(a, Eval(*e.args[1]));
    }
    case ExprKind::Ref: return ReadName(e.name);
    case ExprKind::Skip: return Value();
    case ExprKind::Macro: return Eval(*Expanded(e));
    case ExprKind::DateLiteral: return DateLiteral(e.name);
    case ExprKind::Cast: {
        const Value v = Eval(*e.args[0]);
        return Cast(v, e.args.size() > 1 ? EvalText(*e.args[1]) : e.name, settings_);
    }
    }
    return Value();
}

std::vector<Interpreter::Arg> Interpreter::EvalArgs(const std::vector<ExprPtr> &args, bool byReferenceNames)
{
    std::vector<Arg> out;
    out.reserve(args.size());
    for (const ExprPtr &a : args) {
        Arg arg;
        if (a->kind == ExprKind::Skip) {
            arg.skipped = true;
        } else if (a->kind == ExprKind::Ref || (byReferenceNames && a->kind == ExprKind::Name)) {
            arg.ref = FindVar(a->name);
            if (arg.ref == nullptr)
                Raise(err::VariableNotFound, a->name);
            if (arg.ref->array == nullptr)
                arg.value = arg.ref->value;
            else
                arg.value = arg.ref->array->items.empty() ? Value() : arg.ref->array->items[0];
        } else {
            arg.value = Eval(*a);
        }
        out.push_back(std::move(arg));
    }
    return out;
}

std::vector<Value> Interpreter::ArgValues(const std::vector<ExprPtr> &args)
{
    std::vector<Value> out;
    out.reserve(args.size());
    for (const ExprPtr &a : args)
        out.push_back(a->kind == ExprKind::Skip ? Value() : Eval(*a));
    return out;
}

Value Interpreter::CallBuiltin(const Builtin &b, const std::vector<ExprPtr> &args)
{
    if (static_cast<int>(args.size()) > b.maxArgs)
        Raise(err::TooManyArguments);
    if (static_cast<int>(args.size()) < b.minArgs)
        Raise(err::InvalidArgument);
    // Most calls take a few arguments: those are evaluated into the stack.
    constexpr std::size_t kFew = 4;
    if (args.size() <= kFew) {
        Value few[kFew];
        for (std::size_t i = 0; i < args.size(); ++i)
            if (args[i]->kind != ExprKind::Skip)
                few[i] = Eval(*args[i]);
        return CheckedText(b.fn(*this, std::span<const Value>(few, args.size())));
    }
    const std::vector<Value> values = ArgValues(args);
    return CheckedText(b.fn(*this, std::span<const Value>(values)));
}

Interpreter::NestingGuard::NestingGuard(Interpreter &interpreter) : interpreter_(interpreter)
{
    // Calls nested without a routine between them (EVALUATE of EVALUATE, a
    // property default that creates its own class) would otherwise grow
    // the C++ stack without bound.
    if (++interpreter_.nesting_ > kMaxNesting) {
        --interpreter_.nesting_;
        RaiseText(1556, "DO nesting level exceeded.");
    }
}

Interpreter::NestingGuard::~NestingGuard()
{
    --interpreter_.nesting_;
}

Value Interpreter::CallExpr(const Expr &e)
{
    const NestingGuard guard(*this);
    // An array visible by that name makes name(...) an element; a variable
    // holding a collection makes it the collection's Item().
    if (const VarRef &found = FindVar(e.name)) {
        // Copies: the subscripts and arguments may release or change the name.
        if (found->array != nullptr) {
            const VarRef var = found;
            return Element(*var, e.args);
        }
        if (found->value.IsObj() && found->value.obj()->base == BaseClass::Collection) {
            const ObjectRef collection = found->value.obj();
            return CallMember(collection, "ITEM", e.args, false);
        }
    }
    if (e.core == -2)
        e.core = FindCore(e.name, false);
    if (e.core >= 0)
        return (this->*CoreFunctions()[static_cast<std::size_t>(e.core)].fn)(e);
    if (e.builtin == nullptr)
        e.builtin = FindValueBuiltin(e.name);
    if (e.builtin != nullptr)
        return CallBuiltin(*e.builtin, e.args);
    if (const Routine *r = FindRoutine(e.name))
        return CallRoutine(*r, EvalArgs(e.args, false), false);
    {
        Value result;
        std::vector<Value> values;
        if (host_ != nullptr && !libraries_.empty() && host_->Find(e.name) != nullptr) {
            values = ArgValues(e.args);
            if (CallLibrary(e.name, values, &result))
                return result;
        }
    }
    // Four or more letters name a built-in function by its first letters.
    if (e.name.size() >= 4) {
        const int core = FindCore(e.name, true);
        if (core >= 0) {
            e.core = core;
            return (this->*CoreFunctions()[static_cast<std::size_t>(core)].fn)(e);
        }
        for (const Builtin &b : ValueBuiltins())
            if (b.name.size() > e.name.size() && b.name.compare(0, e.name.size(), e.name) == 0) {
                e.builtin = &b;
                return CallBuiltin(b, e.args);
            }
    }
    // Last, a program file of that name: its main code is the function, its
    // arguments passed by value.
    if (const Program *p = ProgramFileFunction(e.name))
        return CallRoutine(p->main, EvalArgs(e.args, false), false);
    Raise(err::FileNotFound, Lower(e.name));
}

// Routines ---------------------------------------------------------------

const Routine *Interpreter::FindRoutine(const std::string &name) const
{
    // The file containing the call, SET PROCEDURE files, then the programs up
    // the chain.
    const Program *current = nullptr;
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr) {
            current = (*f)->program;
            break;
        }
    if (current != nullptr) {
        const auto it = current->routines.find(name);
        if (it != current->routines.end())
            return &it->second;
    }
    for (const Program *p : procedures_) {
        const auto it = p->routines.find(name);
        if (it != p->routines.end())
            return &it->second;
    }
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr && (*f)->program != current) {
            const auto it = (*f)->program->routines.find(name);
            if (it != (*f)->program->routines.end())
                return &it->second;
        }
    return nullptr;
}

void Interpreter::PushFrame(std::unique_ptr<Frame> f)
{
    if (static_cast<int>(frames_.size()) > options_.depthLimit)
        RaiseText(1556, "DO nesting level exceeded.");
    frames_.push_back(std::move(f));
}

void Interpreter::PopFrame()
{
    std::unique_ptr<Frame> f = std::move(frames_.back());
    const int depth = static_cast<int>(frames_.size()) - 1;
    // The frame leaves the stack before its variables go: a Destroy event
    // they run must not see them.
    frames_.pop_back();
    while (!hidings_.empty() && hidings_.back().depth >= depth)
        hidings_.pop_back();
    scopes_.Release(f->privates, depth);
    f.reset();
}

void Interpreter::BindParameters(Frame &f, const std::vector<std::string> &names, bool local, bool viaDo)
{
    f.paramsBound = true;
    if (f.args.size() > names.size())
        Raise(viaDo ? err::MissingParameters : err::TooManyArguments);
    for (std::size_t i = 0; i < names.size(); ++i) {
        VarRef cell;
        if (i < f.args.size() && f.args[i].ref != nullptr) {
            cell = f.args[i].ref;
        } else {
            cell = std::make_shared<Var>();
            if (i < f.args.size())
                cell->value = f.args[i].value;
        }
        if (local) {
            if (f.locals.count(names[i]) != 0)
                Raise(err::IllegalRedefinition, names[i]);
            f.locals[names[i]] = std::move(cell);
        } else {
            scopes_.BindPrivate(names[i], Depth(), std::move(cell), &f.privates);
        }
    }
}

Value Interpreter::CallRoutine(const Routine &r, std::vector<Arg> args, bool viaDo, ObjectRef self,
                               std::size_t classIndex, const std::string &method)
{
    auto frame = std::make_unique<Frame>();
    frame->routine = &r;
    frame->program = r.program;
    frame->self = std::move(self);
    frame->classIndex = classIndex;
    frame->method = method;
    if (frame->self != nullptr && classIndex < frame->self->classes.size())
        frame->module = frame->self->classes[classIndex]->displayName + "." + r.name;
    else
        frame->module = r.name;
    frame->pcount = static_cast<int>(args.size());
    frame->args = std::move(args);
    PushFrame(std::move(frame));
    Value result;
    try {
        Frame &f = Top();
        if (r.headerParams) {
            BindParameters(f, r.params, true, viaDo);
        } else if (!r.body.empty() && r.body.front().kind == StmtKind::Parameters) {
            f.line = r.body.front().line;
            BindParameters(f, r.body.front().names, r.body.front().flag, viaDo);
        } else if (!f.args.empty()) {
            Raise(err::NoParameterStatement);
        }
        Exec(r.body);
        result = std::move(Top().result);
    } catch (...) {
        // A parameter mismatch is a LangError the calling statement reports.
        PopFrame();
        throw;
    }
    PopFrame();
    return result;
}

} // namespace hostlang
