// What a name means where it is used: the one place that says, and applies,
// the order in which the interpreter looks a name up (see runtime.h). The
// first place that knows the name takes it.
//
// A call, name(args) (CallExpr):
//   1. a variable of that name visible here: an array gives its element, a
//      Collection its Item();
//   2. an interpreter function of that exact name (functions.cpp);
//   3. a value built-in of that exact name (builtins/);
//   4. a routine (FindRoutine, below);
//   5. a function of the library SET LIBRARY loaded (library.cpp);
//   6. with four letters or more, the first interpreter function, then the
//      first value built-in, whose name begins with them (SUBS for SUBSTR);
//      an abbreviation is kept, so that the next call goes straight to it;
//   7. a program file of that name (FindProgramFile's order), its main code
//      called with the arguments as its parameters;
//   else error 1, "File 'name.prg' does not exist.".
// A variable, name (ReadName): a LOCAL of the running routine, then the
//   PRIVATE or PUBLIC variable visible under the PRIVATE ALL in force
//   (scopes.h), then THIS in a method, _SCREEN, _VFP and _CLIPTEXT; else 12.
// A routine (FindRoutine): in the running program file, then in the SET
//   PROCEDURE files in order, then in the program files up the call stack.
// DO name (RoutineToDo): DO name IN file, that file's routine; a name with
//   an extension or a folder, that program file's main code; else a routine
//   (FindRoutine), then a program file of that name; else error 1.
// A program file (FindProgramFile, programs.cpp): a full path as it is, else
//   beside the running program, in the first program's folder, then in the
//   folders of SET PATH in order.
// A class (ClassNamed): a base class name (Custom, Timer, Collection,
//   Empty, Exception, MSXML2.ServerXMLHTTP) is always the base class; else
//   the class library NEWOBJECT names while it makes the object, the running
//   program file, the SET PROCEDURE files, then the program files up the call
//   stack; else 1733.
// A method, o.name(args) (CallMethod): the object's class and the classes
//   above it, nearest first; then the base class's own methods (members.cpp);
//   else 1734.
// A library, SET LIBRARY TO name (library.cpp): in the running program's
//   folder, in the first program's folder, then, for the library's own name,
//   where codewren-host finds it; else error 1.
#include <algorithm>
#include <filesystem>

#include "host.h"
#include "runtime.h"
#include "words.h"

namespace hostlang
{

namespace fs = std::filesystem;

namespace
{

// The entry of `table` (sorted by name) that `name` names: that exact name,
// or, `abbreviated`, the first whose name begins with it.
template <typename Entry>
const Entry *Named(std::span<const Entry> table, std::string_view name, bool abbreviated)
{
    const auto it = std::lower_bound(table.begin(), table.end(), name,
                                     [](const Entry &entry, std::string_view n) { return entry.name < n; });
    if (it == table.end())
        return nullptr;
    if (it->name == name || (abbreviated && Abbreviates(name, it->name)))
        return &*it;
    return nullptr;
}

} // namespace

// Calls -------------------------------------------------------------------

Value Runtime::CallExpr(const Expr &e)
{
    const NestingGuard guard(*this);
    // 1. A variable: an array's element, a Collection's Item().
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
    // 2 and 3. A built-in function of that exact name, looked up once.
    if (e.core == -2) {
        const CoreFunction *core = Named(CoreFunctions(), e.name, false);
        e.core = core != nullptr ? static_cast<int>(core - CoreFunctions().data()) : -1;
        if (core == nullptr && e.builtin == nullptr)
            e.builtin = Named(ValueBuiltins(), e.name, false);
    }
    if (e.core >= 0)
        return (this->*CoreFunctions()[static_cast<std::size_t>(e.core)].fn)(e);
    if (e.builtin != nullptr)
        return CallBuiltin(*e.builtin, e.args);
    // 4. A routine.
    if (const Routine *r = FindRoutine(e.name))
        return CallRoutine(*r, EvalArgs(e.args, false), false);
    // 5. A library's function.
    if (libraries_.Has(e.name)) {
        Value result;
        if (libraries_.Call(e.name, ArgValues(e.args), &result))
            return result;
    }
    // 6. A built-in function by its first letters, kept for the next call.
    if (e.name.size() >= 4) {
        if (const CoreFunction *core = Named(CoreFunctions(), e.name, true)) {
            e.core = static_cast<int>(core - CoreFunctions().data());
            return (this->*core->fn)(e);
        }
        if (const Builtin *b = Named(ValueBuiltins(), e.name, true)) {
            e.builtin = b;
            return CallBuiltin(*b, e.args);
        }
    }
    // 7. A program file: its main code is the function, its arguments passed
    // by value.
    if (const Program *p = programs_.AsFunction(e.name, RunningProgram()))
        return CallRoutine(p->main, EvalArgs(e.args, false), false);
    Raise(err::FileNotFound, Lower(e.name));
}

Value Runtime::CallBuiltin(const Builtin &b, const std::vector<ExprPtr> &args)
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

Value Runtime::CallMethod(const ObjectRef &o, const std::string &name, std::vector<Arg> args,
                          std::size_t from)
{
    std::size_t at = 0;
    if (const Routine *m = o->FindMethod(name, from, &at)) {
        if (m->isProtected && Top().self != o)
            Raise(err::PropertyNotFound, name);
        return CallRoutine(*m, std::move(args), false, o, at, name);
    }
    bool found = false;
    Value v = NativeMethod(o, name, args, &found);
    if (!found)
        Raise(err::PropertyNotFound, name);
    return v;
}

// Variables ---------------------------------------------------------------

const VarRef &Runtime::FindVar(const std::string &name)
{
    Frame &f = Top();
    if (!f.locals.empty()) {
        const auto it = f.locals.find(name);
        if (it != f.locals.end())
            return it->second;
    }
    return scopes_.Find(name, Depth(), hidings_);
}

VarRef Runtime::VarForAssign(const std::string &name)
{
    if (VarRef v = FindVar(name))
        return v;
    Frame &f = Top();
    if (f.commandLevel)
        return scopes_.DeclarePublic(name);
    return scopes_.CreatePrivate(name, Depth(), &f.privates);
}

Value Runtime::ReadName(const std::string &name)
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

// Routines, program files and classes --------------------------------------

const Program *Runtime::RunningProgram() const
{
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr)
            return (*f)->program;
    return nullptr;
}

const Routine *Runtime::FindRoutine(const std::string &name) const
{
    const Program *current = RunningProgram();
    if (current != nullptr) {
        const auto it = current->routines.find(name);
        if (it != current->routines.end())
            return &it->second;
    }
    for (const Program *p : programs_.Procedures()) {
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

const Routine &Runtime::RoutineToDo(const std::string &name, const std::string &inFile)
{
    const std::string upper = Upper(name);
    if (!inFile.empty()) {
        const Program *p = programs_.Load(FindProgramFile(inFile));
        const auto it = p->routines.find(upper);
        if (it == p->routines.end())
            Raise(err::FileNotFound, Lower(name));
        return it->second;
    }
    if (fs::path(name).has_extension() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return programs_.Load(FindProgramFile(name))->main;
    if (const Routine *r = FindRoutine(upper))
        return *r;
    const std::string file = FindProgramFile(name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        Raise(err::FileNotFound, Lower(name));
    return programs_.Load(file)->main;
}

const ClassDef *Runtime::ClassNamed(const std::string &upperName, BaseClass *base) const
{
    if (BaseClassNamed(upperName, base))
        return nullptr;
    const Program *current = RunningProgram();
    auto look = [&](const Program *p) -> const ClassDef * {
        const auto it = p->classes.find(upperName);
        return it != p->classes.end() ? &it->second : nullptr;
    };
    if (classLibrary_ != nullptr)
        if (const ClassDef *k = look(classLibrary_))
            return k;
    if (current != nullptr)
        if (const ClassDef *k = look(current))
            return k;
    for (const Program *p : programs_.Procedures())
        if (const ClassDef *k = look(p))
            return k;
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr)
            if (const ClassDef *k = look((*f)->program))
                return k;
    Raise(err::ClassNotFound, upperName);
}

} // namespace hostlang
