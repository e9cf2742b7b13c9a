// Statements as they run (see runtime.h): one statement after another, the
// limits and events between them, and what each kind of statement does.
#include <algorithm>
#include <filesystem>

#include "hostlang/calendar.h"
#include "hostlang/number_format.h"
#include "hostlang/operators.h"
#include "hostlang/parser.h"
#include "hostlang/runtime.h"
#include "hostlang/set_options.h"
#include "hostlang/words.h"
#include "hostsim/host.h"

namespace hostlang
{

namespace fs = std::filesystem;

// Runs statements in order and stops at the first whose Flow is not Next, handing that Flow up
// unchanged. So an EXIT inside an IF inside a loop travels through both Exec calls until LoopBody
// sees it. An empty block gives Next.
Runtime::Flow Runtime::Exec(const Block &block)
{
    for (const Stmt &s : block) {
        const Flow f = ExecOne(s);
        if (f != Flow::Next)
            return f;
    }
    return Flow::Next;
}

// Runs one statement with its bookkeeping: the frame learns where it is, limits and events get
// their turn, then Run does the work. A LangError is given its place here, offered to ON ERROR,
// and otherwise goes on as a Raised, the type a TRY catches.
Runtime::Flow Runtime::ExecOne(const Stmt &s)
{
    Frame &f = Top();
    // Line and statement are recorded before CheckLimits and Step, so whatever those two run or
    // report already finds the frame on this statement.
    f.line = s.line;
    f.stmt = &s;
    // CheckLimits and Step stand outside the try, so an error they throw is not located or offered
    // to ON ERROR at this level.
    CheckLimits();
    // Code takes time on the simulated clock: a microsecond a statement.
    events_.Step();
    try {
        CheckStack();
        return Run(s);
    } catch (const LangError &e) {
        ErrorInfo info = Locate(e, s);
        // When ON ERROR took the error, the failed statement counts as done and the block goes on
        // with the one after it.
        if (HandleWithOnError(info))
            return Flow::Next;
        // The info is moved only here, after HandleWithOnError has had its look at it.
        Raised r;
        r.info = std::move(info);
        throw r;
    }
}

// LoopBody calls this once after a pass that neither EXIT nor RETURN ended. A loop with an empty
// body runs no statement through ExecOne, so without this call it would meet no limit check and
// its clock would stand still.
void Runtime::LoopPass()
{
    // Going round a loop is a line of code too: it takes time, and events
    // may run there.
    CheckLimits();
    events_.Step();
}

// Carries out one statement by its kind and tells the caller how to go on: Next, Loop, Exit or
// Return. Errors are thrown as LangError and get their line in ExecOne, so code added here need
// not locate its own.
Runtime::Flow Runtime::Run(const Stmt &s)
{
    switch (s.kind) {
    // The statement carries a ready-made error that is thrown only when the program reaches it, so
    // the statements before it still run.
    case StmtKind::Fault: {
        LangError e;
        e.number = s.number;
        e.message = s.text;
        e.details = s.details;
        throw e;
    }
    case StmtKind::Assign: AssignStatement(*s.e[0], *s.e[1]); return Flow::Next;
    case StmtKind::Eval: Eval(*s.e[0]); return Flow::Next;
    case StmtKind::Print: Print(s); return Flow::Next;
    // A false condition takes blocks[1], so an IF must carry two blocks even when its ELSE part is
    // empty.
    case StmtKind::If: return Exec(s.blocks[Condition(*s.e[0]) ? 0 : 1]);
    // Conditions, case lines and blocks run in parallel: index i means the same CASE in each of
    // them. Conditions are tested in order and the first true one ends the search, so later ones
    // are not evaluated. The OTHERWISE body is the last block.
    case StmtKind::Case: {
        const CaseStmt &cases = s.Get<CaseStmt>();
        for (std::size_t i = 0; i < s.e.size(); ++i) {
            bool taken;
            try {
                taken = Condition(*s.e[i]);
            } catch (LangError &e) {
                // The CASE line's error, not DO CASE's.
                e.line = cases.caseLines[i].line;
                // The error is caught by reference and rethrown with a bare throw, so the line and
                // source set here travel on in the same object to ExecOne.
                e.source = cases.caseLines[i].source;
                throw;
            }
            if (taken)
                return Exec(s.blocks[i]);
        }
        if (cases.otherwise)
            return Exec(s.blocks.back());
        return Flow::Next;
    }
    case StmtKind::While: {
        // A macro in the condition is expanded once, as the loop is entered.
        const ExprPtr expanded = Expanded(*s.e[0]);
        // The condition may refer into the expanded expression, so that pointer has to live as
        // long as the loop does.
        const Expr &condition = expanded != nullptr ? *expanded : *s.e[0];
        const LoopScope loop(Top());
        // EXIT ends the loop alone and so becomes Next here, while RETURN has to go on up to the
        // routine. LOOP does not show at this point, because LoopBody has already turned it into
        // Next.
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
        // RETURN without an expression leaves .T. as the routine's result.
        Top().result = s.e.empty() ? Value::Bool(true) : Eval(*s.e[0]);
        return Flow::Return;
    case StmtKind::Try: return RunTry(s);
    // The thrown value is the expression's. Without one, THROW passes on the exception whose CATCH
    // body is running, and outside such a body it is a syntax error.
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
        // The statement throws a Raised itself, so the ON ERROR check that ExecOne makes for a
        // LangError is made here instead.
        if (HandleWithOnError(r.info))
            return Flow::Next;
        throw r;
    }
    // No return is needed: RaiseError is [[noreturn]], so control cannot fall into the ON ERROR
    // case below.
    case StmtKind::Error: RaiseError(s);
    case StmtKind::OnError: onError_ = s.Get<OnErrorStmt>().command; return Flow::Next;
    case StmtKind::OnKey: {
        const OnKeyStmt &k = s.Get<OnKeyStmt>();
        events_.SetTrap(k.label, k.command);
        return Flow::Next;
    }
    case StmtKind::Declare: return RunDeclare(s);
    case StmtKind::PrivateAll: {
        const PrivateAllStmt &p = s.Get<PrivateAllStmt>();
        Scopes::Hiding h;
        h.depth = Depth();
        h.skeleton = p.skeleton;
        h.except = p.except;
        // A skeleton of nothing but blanks and tabs is stored as empty, the same as one not given.
        if (p.skeleton.find_first_not_of(" \t") == std::string::npos)
            h.skeleton.clear();
        hidings_.push_back(std::move(h));
        return Flow::Next;
    }
    // Skipped when the frame's parameters are bound already, so meeting the statement twice in one
    // call does not bind them again.
    case StmtKind::Parameters: {
        Frame &f = Top();
        if (!f.paramsBound) {
            const ParametersStmt &p = s.Get<ParametersStmt>();
            BindParameters(f, p.names, p.local, false);
        }
        return Flow::Next;
    }
    // The first expression is the value, evaluated once; the rest are its targets, filled from
    // left to right.
    case StmtKind::Store: {
        const Value v = Eval(*s.e[0]);
        for (std::size_t i = 1; i < s.e.size(); ++i) {
            const Expr &t = *s.e[i];
            // A Ref with arguments names its target by an expression: the text of the first
            // argument, put in upper case, is the variable's name. Other targets go through
            // Assign.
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
        const ReleaseStmt &r = s.Get<ReleaseStmt>();
        if (r.all) {
            // RELEASE ALL: the routine's own variables, and publics with
            // EXTENDED or at the command level.
            auto covered = [&](const std::string &n) {
                // No skeleton covers every name. Otherwise the match is compared with the EXCEPT
                // flag: for skeleton A* with EXCEPT, AB matches and is kept, while BC does not
                // match and is released.
                return r.skeleton.empty() || NameMatches(n, r.skeleton) != r.except;
            };
            for (auto it = f.locals.begin(); it != f.locals.end();)
                it = covered(it->first) ? f.locals.erase(it) : std::next(it);
            // The HasPrivateAt test limits the release to names that have a private at this very
            // depth, so a caller's private of the same name is left alone.
            for (const std::string &n : f.privates)
                if (covered(n) && scopes_.HasPrivateAt(n, Depth()))
                    scopes_.ReleaseName(n, Depth());
            if (r.extended || f.commandLevel)
                for (const std::string &n : scopes_.Names())
                    if (covered(n))
                        scopes_.ReleaseName(n, -1); // a public no private hides
            return Flow::Next;
        }
        for (const std::string &n : r.names) {
            const auto it = f.locals.find(n);
            if (it != f.locals.end()) {
                // The reference is moved out and its entry erased before the value is let go. If
                // this was the last reference, whatever runs as the value goes away finds the name
                // already missing from the locals.
                VarRef dropped = std::move(it->second);
                f.locals.erase(it);
                dropped.reset();
                continue;
            }
            scopes_.ReleaseName(n, Depth());
        }
        return Flow::Next;
    }
    case StmtKind::ReleaseLibrary: libraries_.Release(EvalText(*s.e[0])); return Flow::Next;
    case StmtKind::ReleaseProcedure: {
        // Folder and extension are dropped and the rest put in upper case, so lib/tools.prg
        // releases TOOLS.
        const std::string name = Upper(fs::path(EvalText(*s.e[0])).stem().string());
        programs_.ReleaseProcedure(name);
        return Flow::Next;
    }
    case StmtKind::Do: return RunDo(s);
    case StmtKind::Set: return RunSet(s);
    // The object is evaluated before it is pushed, so an error in the WITH expression leaves the
    // stack of WITH objects as it was.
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
        const KeyboardStmt &k = s.Get<KeyboardStmt>();
        // Clearing comes before the new keys are pushed; the other way round it would take them
        // away too.
        if (k.clear)
            events_.ClearTypeahead();
        events_.PushKeys(EvalText(*s.e[0]), k.plain);
        return Flow::Next;
    }
    case StmtKind::DoEvents: events_.DoEvents(s.Get<DoEventsStmt>().force); return Flow::Next;
    case StmtKind::ReadEvents: events_.ReadEvents(); return Flow::Next;
    case StmtKind::ClearEvents: events_.ClearEvents(); return Flow::Next;
    case StmtKind::ClearTypeahead: events_.ClearTypeahead(); return Flow::Next;
    case StmtKind::Wait: return RunWait(s);
    case StmtKind::ModifyCommand: {
        std::string name = s.e.empty() ? "Prog1.prg" : EvalText(*s.e[0]);
        // A name without an extension gets .prg, so notes opens notes.prg, while notes.txt is kept
        // as written.
        if (!fs::path(name).has_extension())
            name += ".prg";
        const std::string path = ResolvePath(name);
        std::int32_t handle = OpenEditorOf(path);
        // With an error_code, a path that cannot be examined counts as not being a regular file
        // instead of throwing, and an editor for that path is opened.
        std::error_code ec;
        if (handle != 0)
            host_->BringToFront(handle); // a file already open: its window, not a second one
        else if (fs::is_regular_file(path, ec))
            handle = host_->OpenFile(path);
        else
            handle = host_->OpenEditor("", false, path);
        if (!s.Get<ModifyCommandStmt>().nowait) {
            // Without NOWAIT the program waits until the window is closed.
            events_.WaitState([this, handle] { return host_->FindWindow(handle) == nullptr; }, 1e300,
                              "MODIFY COMMAND without NOWAIT");
        }
        return Flow::Next;
    }
    case StmtKind::Mouse: {
        const int row = static_cast<int>(EvalNumber(*s.e[0]));
        const int column = static_cast<int>(EvalNumber(*s.e[1]));
        events_.SetPointer(row, column);
        // A click is acted on when the host next reads input, as a key put
        // in the buffer is; a LEFTMOUSE trap set then takes it.
        if (s.Get<MouseStmt>().click)
            events_.PushClick(row, column);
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

// Expands the macros in the source line, parses the result as a statement and runs it. It calls
// Run and not ExecOne, so the line costs one step of the clock, and the frame keeps pointing to
// the stored statement instead of to this temporary one.
Runtime::Flow Runtime::RunMacro(const Stmt &s)
{
    Stmt line = ParseLine(Expand(s.source), s.line);
    line.source = s.source;
    // The expanded line is read alone: EXIT and LOOP need a loop running.
    if ((line.kind == StmtKind::Exit || line.kind == StmtKind::Loop) && Top().loops == 0)
        Raise(err::NestingError);
    return Run(line);
}

// A text becomes a user message; a number must be one that IsKnownError accepts, with an optional
// second value as its text. A fraction is cut off first, so 11.7 raises error 11.
[[noreturn]] void Runtime::RaiseError(const Stmt &s)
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

// The editor window that shows `path` already, however the path is written;
// 0 when none does.
std::int32_t Runtime::OpenEditorOf(const std::string &path)
{
    std::error_code ec;
    // Both paths are made absolute and normalised, so that a/../b.prg and b.prg compare equal
    // without asking the disk.
    const fs::path wanted = fs::absolute(path, ec).lexically_normal();
    for (const std::int32_t handle : host_->Order()) {
        const hostsim::Window *w = host_->FindWindow(handle);
        // Editors without a path are passed over, since an unnamed text belongs to no file.
        if (w == nullptr || !w->isEditor || w->editor.path.empty())
            continue;
        const fs::path shown = fs::absolute(w->editor.path, ec).lexically_normal();
        // The comparison of names comes first because it also works for a file not saved yet. The
        // equivalent call needs existing files, and with the error_code it gives false for missing
        // ones; it finds one file reached by two names, such as a link.
        if (shown == wanted || fs::equivalent(shown, wanted, ec))
            return handle;
    }
    return 0;
}

// Handles each declared item alone: its dimensions first, then its property or its variable in the
// scope named. Items before a failing one stay declared.
Runtime::Flow Runtime::RunDeclare(const Stmt &s)
{
    Frame &f = Top();
    const DeclareStmt &declare = s.Get<DeclareStmt>();
    for (const Declaration &d : declare.decls) {
        int rows = 0, cols = 0;
        if (!d.dims.empty()) {
            rows = static_cast<int>(EvalNumber(*d.dims[0]));
            cols = d.dims.size() > 1 ? static_cast<int>(EvalNumber(*d.dims[1])) : 0;
            // Zero columns stand for one dimension, so a second dimension actually written must be
            // at least 1: (5) passes with cols 0, while (5,0) raises.
            if (rows < 1 || (d.dims.size() > 1 && cols < 1))
                Raise(err::SubscriptOutOfRange);
            // The product is taken as a double so that two large sizes cannot overflow an int. A
            // single dimension counts as one column: 65000 rows pass, 300 by 300 makes 90000 and
            // raises.
            if (static_cast<double>(rows) * std::max(cols, 1) > 65000)
                Raise(err::SubscriptOutOfRange);
        }
        // An existing array is resized in place, so whoever shares it sees the new size. A plain
        // variable gets a new array and loses its single value.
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
            // A property has no scope, so the switch below is skipped.
            continue;
        }
        switch (declare.scope) {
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
            // At the command level a private of the same name does not stand in the way, but a
            // local of that name still does.
            if (f.locals.count(d.name) != 0 || (scopes_.HasPrivateAt(d.name, Depth()) && !f.commandLevel))
                Raise(err::IllegalRedefinition, d.name);
            VarRef var = scopes_.DeclarePublic(d.name);
            if (rows > 0)
                makeArray(*var);
            break;
        }
        // Without dimensions this records the declaration and no more; CreatePrivate is called
        // just to have a variable that can hold the array.
        case DeclScope::Private:
            scopes_.DeclarePrivate(d.name, Depth(), &f.privates);
            if (rows > 0)
                makeArray(*scopes_.CreatePrivate(d.name, Depth(), &f.privates));
            break;
        // DIMENSION takes the variable already visible under the name, if there is one, and makes
        // a new one otherwise.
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

// Start, end and step are evaluated once, before the variable is touched, so changing their
// sources in the body does not alter the run. The variable is looked up once too, and the loop
// works on that same one to the end.
Runtime::Flow Runtime::RunFor(const Stmt &s)
{
    const std::string &name = s.Get<ForStmt>().var;
    const Value start = Eval(*s.e[0]);
    const Value end = Eval(*s.e[1]);
    const Value step = s.e.size() > 2 ? Eval(*s.e[2]) : Value::Num(1);
    if (!start.IsNum() || !end.IsNum() || !step.IsNum())
        Raise(err::DataTypeMismatch);
    VarRef var = FindVar(name);
    if (var == nullptr)
        var = VarForAssign(name);
    // Assigned before the first test, so a loop that makes no pass still leaves the start value in
    // the variable.
    AssignVar(*var, start);
    const double to = end.num(), by = step.num();
    const LoopScope loop(Top());
    for (;;) {
        // The body may have stored something else in the variable, so its type is checked again
        // before each test.
        if (!var->value.IsNum())
            Raise(err::DataTypeMismatch);
        const double v = var->value.num();
        // The sign of the step picks the direction. 1 TO 3 runs with 1, 2, 3 and ends at 4; 10 TO
        // 1 STEP -3 runs with 10, 7, 4, 1 and ends at -2. A step of 0 counts as upward.
        if (by >= 0 ? v > to : v < to)
            break;
        if (const Flow f = LoopBody(s); f != Flow::Next)
            return f == Flow::Return ? f : Flow::Next;
        // The step is added to what the variable holds now, so an assignment in the body shifts
        // the count. EXIT leaves before this line and keeps the value of the last pass.
        AssignVar(*var, Binary(BinaryOp::Add, var->value, step, settings_));
    }
    return Flow::Next;
}

// Walks an array or a Collection object. An array is looked for first, as a variable or as a
// property; whatever else the header holds is evaluated and must give a collection.
Runtime::Flow Runtime::RunForEach(const Stmt &s)
{
    const std::string &name = s.Get<ForStmt>().var;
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
    // The size is read again on each pass, so items the body appends are visited as well, and a
    // shrinking list ends the loop early.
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
Runtime::Flow Runtime::LoopBody(const Stmt &s)
{
    const Flow f = Exec(s.blocks[0]);
    if (f == Flow::Exit || f == Flow::Return)
        return f;
    // The body has left the frame on its own last line. The loop's line is put back before
    // LoopPass, so limits, events and the next test are reported there.
    Top().line = s.line;
    LoopPass();
    return Flow::Next;
}

// An error from the body, from a CATCH body or passed over by all CATCHes is kept in pending while
// FINALLY runs, and goes on only afterwards.
Runtime::Flow Runtime::RunTry(const Stmt &s)
{
    Flow flow = Flow::Next;
    std::exception_ptr pending;
    // The depth of the WITH stack is noted so that a CATCH starts with the WITH objects the TRY
    // itself had.
    const std::size_t withDepth = Top().with.size();
    ++tryDepth_;
    try {
        flow = Exec(s.blocks[0]);
        --tryDepth_;
    } catch (const Raised &r) {
        // Lowered before the CATCH clauses run: this TRY no longer protects them, and the test of
        // tryDepth_ further down must see only the TRYs around it.
        --tryDepth_;
        Top().with.resize(withDepth);
        lastError_ = r.info;
        bool caught = false;
        for (const Catch &k : s.Get<TryStmt>().catches) {
            ObjectRef exception = MakeException(r.info);
            // The variable is set before WHEN is tested, so the condition can read the exception.
            // It keeps that value even when WHEN turns the clause down.
            if (!k.var.empty())
                AssignVar(*(FindVar(k.var) != nullptr ? FindVar(k.var) : VarForAssign(k.var)),
                          Value::Obj(exception));
            bool when = true;
            try {
                // A CATCH without WHEN takes the error. Clauses are tried in order and the first
                // that takes it ends the search.
                when = k.when == nullptr || Condition(*k.when);
            } catch (LangError &e) {
                e.line = k.at.line;
                e.source = k.at.source;
                throw;
            }
            if (!when)
                continue;
            caught = true;
            // THROW without a value reads catching_, which points to an exception that lives only
            // as long as this handler. The outer value is therefore put back on both ways out,
            // which also keeps nested CATCH bodies right.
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
        // Whatever is not a Raised, such as the signal of QUIT, passes the CATCH clauses by but
        // still waits for FINALLY.
        --tryDepth_;
        pending = std::current_exception();
    }
    if (s.Get<TryStmt>().finally) {
        const Flow f = Exec(s.blocks[1]);
        // A RETURN, EXIT or LOOP in FINALLY replaces the body's own flow, but it does not cancel a
        // pending error.
        if (f != Flow::Next && pending == nullptr)
            flow = f;
    }
    if (pending != nullptr) {
        // An error no CATCH took, with no TRY around: ON ERROR sees it as
        // error 2059, its message the original's, and the program goes on
        // after ENDTRY.
        if (tryDepth_ == 0 && !onError_.empty() && !inOnError_) {
            try {
                // Rethrowing is how the type comes back out of the exception_ptr: a Raised is
                // offered to ON ERROR, while another kind leaves through this inner try untouched.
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

// Evaluates the name, the IN file and the arguments from left to right, then looks up the routine
// and calls it. DO has no use for a result, so the program goes on with the next statement.
Runtime::Flow Runtime::RunDo(const Stmt &s)
{
    std::string name = EvalText(*s.e[0]);
    const DoStmt &d = s.Get<DoStmt>();
    const std::string inFile = d.inFile != nullptr ? EvalText(*d.inFile) : "";
    std::vector<Arg> args;
    for (std::size_t i = 1; i < s.e.size(); ++i) {
        const Expr &a = *s.e[i];
        Arg arg;
        // An argument by reference passes the variable itself and must exist already. Its value
        // goes along too unless it is an array, which is reached through the reference.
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
    CallRoutine(RoutineToDo(name, inFile), std::move(args), true);
    return Flow::Next;
}

Runtime::Flow Runtime::RunSet(const Stmt &s)
{
    const SetStmt &set = s.Get<SetStmt>();
    const SetOption &option = *set.option;
    if (IsSwitch(option) && set.form != SetForm::To) {
        SetSwitch(settings_, option, set.form == SetForm::On);
        return Flow::Next;
    }
    // What is left must be the TO form of an option that takes a value; ON or OFF for another
    // option, and TO for a pure switch, are syntax errors.
    if (set.form != SetForm::To || option.kind == SetKind::Switch || option.kind == SetKind::OffSwitch)
        Raise(err::Syntax);
    switch (option.kind) {
    case SetKind::Number:
    case SetKind::Character:
    case SetKind::DateMark: {
        const Value value = s.e.empty() ? Value() : Eval(*s.e[0]);
        // Without an expression a null pointer is passed, which SetValueOf can tell apart from a
        // value that was given.
        SetValueOf(settings_, option, s.e.empty() ? nullptr : &value);
        break;
    }
    case SetKind::DateFormat:
        // Each format brings its own separator back.
        settings_.dateFormat = !set.format.empty() ? set.format : "AMERICAN";
        settings_.mark.clear();
        break;
    // In 1975, TO alone gives century 19 and rollover (75 + 50) % 100 = 25. A century without a
    // rollover gets 0. Both are checked before either is stored, so a bad value changes neither.
    case SetKind::Century: {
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
        break;
    }
    case SetKind::Library: {
        std::vector<std::string> names;
        for (const ExprPtr &e : s.e)
            names.push_back(EvalText(*e));
        // The running program's folder first, then the first program's.
        std::vector<std::string> folders;
        // Frames are walked from the innermost outwards, passing over those typed as commands,
        // which have no file and so no folder.
        for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
            if ((*f)->program != nullptr && (*f)->program->path != "(command)") {
                folders.push_back(fs::absolute((*f)->program->path).parent_path().string());
                break;
            }
        folders.push_back(programs_.Folder());
        libraries_.Set(names, set.additive, folders);
        break;
    }
    case SetKind::Path: {
        std::string path;
        for (const ExprPtr &e : s.e)
            path += (path.empty() ? "" : ";") + EvalText(*e);
        programs_.SetPath(path, set.additive);
        break;
    }
    case SetKind::Procedure: {
        // The files are loaded before the list is touched, so an error in one of them leaves the
        // present procedures in place.
        std::vector<const Program *> loaded;
        for (const ExprPtr &e : s.e)
            loaded.push_back(programs_.Load(FindProgramFile(EvalText(*e))));
        programs_.SetProcedures(loaded, set.additive);
        break;
    }
    // The checks above have dealt with both kinds already; the cases are here to make the switch
    // complete.
    case SetKind::Switch:
    case SetKind::OffSwitch: break;
    }
    return Flow::Next;
}

// PRETEXT is either a number read as bits or a text put before each line. The lines are trimmed,
// merged and joined first; the result then goes to the variable, to the output or to both.
Runtime::Flow Runtime::RunText(const Stmt &s)
{
    const TextStmt &t = s.Get<TextStmt>();
    int pretext = 0;
    std::string prefix;
    if (t.pretext != nullptr) {
        const Value p = Eval(*t.pretext);
        if (p.IsNum())
            pretext = static_cast<int>(p.num());
        else if (p.IsText())
            prefix = p.text();
    }
    std::string text;
    bool first = true;
    for (std::string line : t.lines) {
        if (pretext & 1)
            line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : 0);
        // Bit 1 strips leading spaces and bit 2 leading tabs. For a line of a tab, two spaces and
        // x, 3 leaves x, while 2 leaves the two spaces and x.
        if (pretext & 3) {
            std::size_t k = 0;
            while (k < line.size() &&
                   (((pretext & 1) && line[k] == ' ') || ((pretext & 2) && line[k] == '\t')))
                ++k;
            line.erase(0, k);
        }
        // Tested after the trimming and before the merge: a line of spaces goes when bits 1 and 4
        // are both set, but a line whose merge gives nothing stays as an empty one.
        if ((pretext & 4) && line.empty())
            continue;
        if (t.merge || settings_.textMerge)
            line = Merge(line, "<<", ">>");
        // Line ends stand between lines, with none after the last. A flag is used because the
        // first line may itself be empty, and a test for empty text would then lose its line end.
        if (!first)
            text += "\r\n";
        first = false;
        text += prefix + line;
    }
    if (!t.var.empty()) {
        VarRef var = FindVar(t.var);
        if (var == nullptr)
            var = VarForAssign(t.var);
        // ADDITIVE appends only to a plain variable that holds text; an array or another type is
        // assigned the new text alone.
        if (t.additive && var->array == nullptr && var->value.IsText())
            AssignVar(*var, Value::Text(var->value.text() + text));
        else
            AssignVar(*var, Value::Text(text));
    }
    if (!t.noshow) {
        std::size_t start = 0;
        for (;;) {
            // The finished text is cut at its line ends again, so line ends brought in by a merge
            // also start new output lines. An empty text still puts out one empty line.
            const std::size_t end = text.find("\r\n", start);
            Output(text.substr(start, end == std::string::npos ? std::string::npos : end - start), true);
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
    }
    return Flow::Next;
}

// Shows the message, waits for a key unless NOWAIT is set, and stores that key. The length is
// checked before anything is shown.
Runtime::Flow Runtime::RunWait(const Stmt &s)
{
    const WaitStmt &w = s.Get<WaitStmt>();
    if (w.clear)
        return Flow::Next; // WAIT CLEAR
    std::string text = "Press any key to continue...";
    if (w.message != nullptr)
        text = EvalText(*w.message);
    if (text.size() > 254)
        Raise(err::StringTooLong);
    Output(text, true);
    if (options_.showMessage)
        options_.showMessage(text);
    const bool nowait = w.nowait;
    double timeout = 1e300;
    if (w.timeout != nullptr)
        timeout = EvalNumber(*w.timeout) * 1000.0;
    int key = 0;
    if (!nowait) // waits for a key (or the timeout); the key is taken
        key = events_.WaitForKey(timeout <= 0 ? 1e300 : timeout);
    if (!w.var.empty()) {
        VarRef var = FindVar(w.var);
        if (var == nullptr)
            var = VarForAssign(w.var);
        // Keys 1 to 255 become one character. No key, as with NOWAIT, and codes from 256 up give
        // an empty text, so the variable is set in each case.
        AssignVar(*var, Value::Text(key > 0 && key < 256 ? std::string(1, static_cast<char>(key)) : ""));
    }
    return Flow::Next;
}

// The values are evaluated and joined before anything is put out, so an error in a later one
// leaves no half line behind.
void Runtime::Print(const Stmt &s)
{
    std::string line;
    for (std::size_t i = 0; i < s.e.size(); ++i) {
        if (i > 0 && settings_.space)
            line += " ";
        line += ShowForPrint(Eval(*s.e[i]), settings_);
    }
    Output(line, !s.Get<PrintStmt>().sameLine);
}

} // namespace hostlang
