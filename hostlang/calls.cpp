// Routines called (see runtime.h): a frame pushed for each call, its
// parameters bound, its body run, and the frame popped with its variables.
#include "runtime.h"

namespace hostlang
{

Value Runtime::CallRoutine(const Routine &r, std::vector<Arg> args, bool viaDo, ObjectRef self,
                           std::size_t classIndex, const std::string &method)
{
    // CallRoutine builds the frame completely before pushing it. Exec and the functions that look
    // at the call stack read routine, self, module and pcount from the top frame.
    auto frame = std::make_unique<Frame>();
    frame->routine = &r;
    frame->program = r.program;
    frame->self = std::move(self);
    frame->classIndex = classIndex;
    frame->method = method;
    // A method shows as "Class.Routine" after the class that defines it, which classIndex picks
    // from the object's classes; an index past their end falls back to the bare name.
    if (frame->self != nullptr && classIndex < frame->self->classes.size())
        frame->module = frame->self->classes[classIndex]->displayName + "." + r.name;
    else
        frame->module = r.name;
    // Counted before the arguments are moved away on the next line; PCOUNT() reads this number.
    frame->pcount = static_cast<int>(args.size());
    frame->args = std::move(args);
    // Outside the try on purpose: if PushFrame raises, no frame was added and the handler below
    // must not pop one.
    PushFrame(std::move(frame));
    Value result;
    try {
        Frame &f = Top();
        if (r.headerParams) {
            BindParameters(f, r.params, true, viaDo);
        } else if (!r.body.empty() && r.body.front().kind == StmtKind::Parameters) {
            // Set before binding, so a mismatch is raised with the frame standing on its
            // PARAMETERS line.
            f.line = r.body.front().line;
            const ParametersStmt &p = r.body.front().Get<ParametersStmt>();
            BindParameters(f, p.names, p.local, viaDo);
        } else if (!f.args.empty()) {
            Raise(err::NoParameterStatement);
        }
        Exec(r.body);
        // Moved out while the frame still exists; PopFrame destroys it.
        result = std::move(Top().result);
    } catch (...) {
        // A parameter mismatch is a LangError the calling statement reports.
        PopFrame();
        throw;
    }
    PopFrame();
    return result;
}

void Runtime::BindParameters(Frame &f, const std::vector<std::string> &names, bool local, bool viaDo)
{
    f.paramsBound = true;
    // Fewer arguments than names is allowed: the rest get fresh variables with a default value.
    if (f.args.size() > names.size())
        Raise(viaDo ? err::MissingParameters : err::TooManyArguments);
    for (std::size_t i = 0; i < names.size(); ++i) {
        VarRef cell;
        // An argument with a ref shares the caller's variable, so assignments in the routine reach
        // the caller.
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
            // Recorded in f.privates too, which PopFrame hands to Release with the same depth.
            scopes_.BindPrivate(names[i], Depth(), std::move(cell), &f.privates);
        }
    }
}

void Runtime::PushFrame(std::unique_ptr<Frame> f)
{
    if (static_cast<int>(frames_.size()) > options_.depthLimit)
        RaiseText(1556, "DO nesting level exceeded.");
    frames_.push_back(std::move(f));
}

void Runtime::PopFrame()
{
    std::unique_ptr<Frame> f = std::move(frames_.back());
    // Read before the pop, so it is the index of the frame that leaves.
    const int depth = static_cast<int>(frames_.size()) - 1;
    // The frame leaves the stack before its variables go: a Destroy event
    // they run must not see them.
    frames_.pop_back();
    while (!hidings_.empty() && hidings_.back().depth >= depth)
        hidings_.pop_back();
    scopes_.Release(f->privates, depth);
    f.reset();
}

} // namespace hostlang
