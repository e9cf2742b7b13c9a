// The built-in functions that need the interpreter: those that look at
// names, the call stack, objects, settings, events and arrays, or evaluate
// only some of their arguments.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "hostlang/number_format.h"
#include "hostlang/operators.h"
#include "hostlang/parser.h"
#include "hostlang/runtime.h"
#include "hostlang/set_options.h"
#include "hostlang/words.h"
#include "hostsim/host.h"

namespace hostlang
{

namespace
{

std::string UpperText(std::string s)
{
    return Upper(std::move(s));
}

} // namespace

// The interpreter's functions, sorted by name (names.cpp finds them).
std::span<const Runtime::CoreFunction> Runtime::CoreFunctions()
{
    // Static, because the returned span points into the table after the call ends. PARAMETERS and
    // PCOUNT share one function.
    static constexpr CoreFunction kTable[] = {
        {"ACOPY", &Runtime::FnAcopy},
        {"ADDPROPERTY", &Runtime::FnAddproperty},
        {"ADEL", &Runtime::FnAdel},
        {"AERROR", &Runtime::FnAerror},
        {"AINS", &Runtime::FnAins},
        {"ALEN", &Runtime::FnAlen},
        {"ALINES", &Runtime::FnAlines},
        {"AMEMBERS", &Runtime::FnAmembers},
        {"ASCAN", &Runtime::FnAscan},
        {"ASORT", &Runtime::FnAsort},
        {"ASTACKINFO", &Runtime::FnAstackinfo},
        {"CREATEOBJECT", &Runtime::FnCreateobject},
        {"DODEFAULT", &Runtime::FnDodefault},
        {"ERROR", &Runtime::FnError},
        {"EVALUATE", &Runtime::FnEvaluate},
        {"ICASE", &Runtime::FnIcase},
        {"IIF", &Runtime::FnIif},
        {"INKEY", &Runtime::FnInkey},
        {"LASTKEY", &Runtime::FnLastkey},
        {"LINENO", &Runtime::FnLineno},
        {"MCOL", &Runtime::FnMcol},
        {"MESSAGE", &Runtime::FnMessage},
        {"MROW", &Runtime::FnMrow},
        {"NEWOBJECT", &Runtime::FnNewobject},
        {"ON", &Runtime::FnOn},
        {"PARAMETERS", &Runtime::FnPcount},
        {"PCOUNT", &Runtime::FnPcount},
        {"PEMSTATUS", &Runtime::FnPemstatus},
        {"PROGRAM", &Runtime::FnProgram},
        {"REMOVEPROPERTY", &Runtime::FnRemoveproperty},
        {"SET", &Runtime::FnSet},
        {"SYS", &Runtime::FnSys},
        {"TEXTMERGE", &Runtime::FnTextmerge},
        {"TYPE", &Runtime::FnType},
        {"VARTYPE", &Runtime::FnVartype},
        {"WONTOP", &Runtime::FnWontop},
    };
    // An entry added out of order stops the build, since the lookup by name relies on the sorting.
    static_assert(
        std::is_sorted(std::begin(kTable), std::end(kTable),
                       [](const CoreFunction &a, const CoreFunction &b) { return a.name < b.name; }));
    return kTable;
}

namespace
{

// The functions call this before evaluating an argument, so a wrong count raises without side
// effects. Too many and too few raise different errors.
void ArgCount(const Expr &c, std::size_t min, std::size_t max)
{
    if (c.args.size() > max)
        Raise(err::TooManyArguments);
    if (c.args.size() < min)
        Raise(err::InvalidArgument);
}

} // namespace

// Parses the text and evaluates it to learn its type, so function calls in the expression do run.
// Errors from parsing or evaluating become "U" and do not reach the caller.
std::string Runtime::TypeOf(const std::string &text, bool arrayTest)
{
    try {
        ExprPtr e = ParseExpression(text);
        if (arrayTest) {
            // A variable or a property: an array, a Collection, or neither.
            const Var *v = nullptr;
            // Declared out here so that the variable is still held when v is read after the
            // branches.
            VarRef var;
            if (e->kind == ExprKind::Name) {
                var = FindVar(e->name);
                v = var.get();
            } else if (e->kind == ExprKind::Member) {
                const ObjectRef o = EvalObject(*e->object);
                const Property *p = o->Find(e->name);
                // A property the running code may not see is treated like a missing one and ends
                // as "U".
                if (p != nullptr && IsVisible(*o, *p))
                    v = p->cell.get();
            }
            if (v != nullptr && v->array != nullptr)
                return "A";
            // The array test has three answers: "A" for an array, "C" for a Collection object and
            // "U" for anything else, including an ordinary variable with a value.
            if (v != nullptr && v->value.IsObj() && v->value.obj()->base == BaseClass::Collection)
                return "C";
            return "U";
        }
        const Value value = Eval(*e);
        if (value.IsNull())
            return "L";
        return std::string(1, value.Type());
    } catch (const LangError &) {
        return "U";
    } catch (const Raised &) {
        return "U";
    }
}

Value Runtime::FnType(const Expr &c)
{
    ArgCount(c, 1, 2);
    const std::string text = EvalText(*c.args[0]);
    // Only the number 1 asks for the array test; another number leaves the normal type test.
    const bool arrayTest = c.args.size() > 1 && EvalNumber(*c.args[1]) == 1;
    return Value::Text(TypeOf(text, arrayTest));
}

Value Runtime::FnVartype(const Expr &c)
{
    ArgCount(c, 1, 2);
    const Expr &a = *c.args[0];
    // An unknown variable gives "U" here instead of the error Eval would raise. The four names
    // listed are let through to Eval although no variable has them. Other expressions are
    // evaluated as they are, so unlike in TYPE() their errors reach the caller.
    if (a.kind == ExprKind::Name && FindVar(a.name) == nullptr && a.name != "THIS" && a.name != "_SCREEN" &&
        a.name != "_VFP" && a.name != "_CLIPTEXT")
        return Value::Text("U");
    const Value v = Eval(a);
    // With lNullDataType .T., a .NULL. shows its type: logical, as TYPE() says.
    if (v.IsNull() && c.args.size() > 1 && Condition(*c.args[1]))
        return Value::Text("L");
    return Value::Text(std::string(1, v.Type()));
}

Value Runtime::FnEvaluate(const Expr &c)
{
    ArgCount(c, 1, 1);
    const std::string text = EvalText(*c.args[0]);
    // Macros are expanded first, because the parser needs the final text of the expression.
    ExprPtr e = ParseExpression(HasMacro(text) ? Expand(text) : text);
    return Eval(*e);
}

Value Runtime::FnIif(const Expr &c)
{
    ArgCount(c, 3, 3);
    // The condition picks which argument is evaluated; the other one is not run, so it may be an
    // expression that would fail.
    return Eval(Condition(*c.args[0]) ? *c.args[1] : *c.args[2]);
}

// ICASE(l1, e1 [, l2, e2 ...] [, eOtherwise]): the result of the first true
// condition, only that one evaluated; .NULL. counts as false.
Value Runtime::FnIcase(const Expr &c)
{
    // At most 100 pairs and one closing value, which makes 201.
    ArgCount(c, 2, 201);
    std::size_t i = 0;
    // Steps over condition and result pairs. With five arguments the pairs start at 0 and 2 and
    // the loop ends at i = 4, the closing value; with four it ends at 4 with nothing left, and the
    // result is .NULL.
    for (; i + 1 < c.args.size(); i += 2)
        if (Condition(*c.args[i]))
            return Eval(*c.args[i + 1]);
    if (i < c.args.size())
        return Eval(*c.args[i]);
    return Value::Null();
}

Value Runtime::FnPcount(const Expr &c)
{
    ArgCount(c, 0, 0);
    // The count taken when the frame was built, so it tells how many arguments were passed and not
    // how many parameters the routine declares.
    return Value::Num(Top().pcount);
}

Value Runtime::FnProgram(const Expr &c)
{
    ArgCount(c, 0, 1);
    // Without an argument this is the running routine. With a number, -1 gives the depth, 0 and 1
    // both give the first level, and a level outside the stack gives an empty text.
    if (c.args.empty())
        return Value::Text(UpperText(Top().module));
    const int n = static_cast<int>(EvalNumber(*c.args[0]));
    if (n == -1)
        return Value::Num(Depth());
    const int level = n == 0 ? 1 : n;
    if (level < 1 || level > Depth())
        return Value::Text("");
    // Level 1 is frames_[1]; the entry at index 0 is not counted as a level.
    return Value::Text(UpperText(frames_[static_cast<std::size_t>(level)]->module));
}

Value Runtime::FnLineno(const Expr &c)
{
    ArgCount(c, 0, 1);
    if (!c.args.empty()) {
        const Frame &f = Top();
        return Value::Num(f.routine != nullptr ? f.line - f.routine->line + (f.routine->line > 1 ? 0 : 1)
                                               : f.line);
    }
    return Value::Num(Top().line);
}

Value Runtime::FnError(const Expr &c)
{
    ArgCount(c, 0, 0);
    // The error functions read lastError_, which holds the latest error; 0 means there has been
    // none, as AERROR() also takes it.
    return Value::Num(lastError_.number);
}

Value Runtime::FnMessage(const Expr &c)
{
    ArgCount(c, 0, 1);
    // The mere presence of an argument asks for the source text of the failing line; its value is
    // not evaluated.
    if (!c.args.empty())
        return Value::Text(lastError_.source);
    return Value::Text(lastError_.message);
}

Value Runtime::FnSys(const Expr &c)
{
    ArgCount(c, 1, 3);
    // The number picks the function. Those not handled below raise the error at the end, so a new
    // one needs its own branch before that.
    const int n = static_cast<int>(EvalNumber(*c.args[0]));
    if (n == 2018)
        return Value::Text(lastError_.details);
    if (n == 2001) {
        // SYS(2001, cSetting) is SET(cSetting).
        if (c.args.size() < 2)
            Raise(err::InvalidArgument);
        return SetValue(Upper(EvalText(*c.args[1])));
    }
    if (n == 16) {
        // SYS(16 [, level]): the program file running at that level (PROGRAM()'s
        // levels; the current one when none is given), with its full path; in
        // a routine "PROCEDURE NAME FILE", as the host shows it.
        int level = Depth();
        if (c.args.size() > 1) {
            // Level 0 is taken as 1, as PROGRAM() does.
            level = static_cast<int>(EvalNumber(*c.args[1]));
            if (level == 0)
                level = 1;
        }
        if (level < 1 || level > Depth())
            return Value::Text("");
        const Frame &f = *frames_[static_cast<std::size_t>(level)];
        // Code without a program, or with the path "(command)", has no file to name.
        if (f.program == nullptr || f.program->path == "(command)")
            return Value::Text("");
        const std::string path = std::filesystem::absolute(f.program->path).lexically_normal().string();
        // The program's main code shows the path alone; only its other routines get the prefix.
        if (f.routine != nullptr && f.routine != &f.program->main)
            return Value::Text("PROCEDURE " + UpperText(f.module) + " " + path);
        return Value::Text(path);
    }
    if (n == 2023) {
        // SYS(2023): the folder for temporary files, without a closing separator.
        std::error_code ec;
        // With the error code overload a failure gives an empty path instead of an exception, and
        // the function then returns an empty text.
        std::string folder = std::filesystem::temp_directory_path(ec).string();
        // Stops at one character so that a root folder "/" is kept.
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
            folder.pop_back();
        return Value::Text(folder);
    }
    if (n == 2015) {
        // Shared by the whole process. It fills the last two decimal digits of the number, so up
        // to 100 calls within one millisecond get different names.
        static long counter = 0;
        std::string id;
        // 64 bits: a day's milliseconds times 100 passes a 32-bit long (Windows).
        long long v = static_cast<long long>(events_.Now()) * 100 + (++counter % 100);
        const char *digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // Takes base-36 digits from the low end and puts each in front. Nine are written whatever
        // the size of the number, so small ones get leading zeros: 37 would give "000000011". With
        // the underscore the name has ten characters.
        for (int i = 0; i < 9; ++i, v /= 36)
            id.insert(id.begin(), digits[v % 36]);
        return Value::Text("_" + id);
    }
    Raise(err::InvalidArgument);
}

Value Runtime::FnAerror(const Expr &c)
{
    ArgCount(c, 1, 1);
    // Done before the error is looked at, so a name that is not yet an array becomes one even when
    // there is no error. An existing array then keeps its contents.
    std::shared_ptr<Array> a = ArrayArg(*c.args[0], true);
    if (lastError_.number == 0) {
        return Value::Num(0);
    }
    a->Dimension(1, 7);
    a->items[0] = Value::Num(lastError_.number);
    a->items[1] = Value::Text(lastError_.message);
    // Missing details show as .NULL., which a program can tell from an empty text.
    a->items[2] = lastError_.details.empty() ? Value::Null() : Value::Text(lastError_.details);
    // Columns 4 to 7 start as .NULL.; an OLE error then fills the fourth and the seventh.
    for (std::size_t i = 3; i < 7; ++i)
        a->items[i] = Value::Null();
    if (lastError_.number == err::OleException) {
        a->items[3] = Value::Text("msxml3.dll");
        a->items[6] = Value::Num(0);
    }
    return Value::Num(1);
}

Value Runtime::FnAstackinfo(const Expr &c)
{
    ArgCount(c, 1, 1);
    std::shared_ptr<Array> a = ArrayArg(*c.args[0], true);
    const int rows = Depth();
    // At least one row is made even with no level to show, while the returned count is still 0.
    a->Dimension(std::max(rows, 1), 6);
    for (int level = 1; level <= rows; ++level) {
        const Frame &f = *frames_[static_cast<std::size_t>(level)];
        // Items lie row after row with six columns each, so level 1 fills items 0 to 5 and level 2
        // starts at item 6.
        const std::size_t base = static_cast<std::size_t>(level - 1) * 6;
        const std::string file = f.program != nullptr ? f.program->path : "";
        a->items[base] = Value::Num(level);
        a->items[base + 1] = Value::Text(file);
        a->items[base + 2] = Value::Text(UpperText(f.module));
        a->items[base + 3] = Value::Text(file);
        a->items[base + 4] = Value::Num(f.line);
        // A frame that has not reached a statement has no source line to show.
        a->items[base + 5] = Value::Text(f.stmt != nullptr ? f.stmt->source : "");
    }
    return Value::Num(rows);
}

namespace
{

// A flat record of one member, made for AMEMBERS() and PEMSTATUS(), so that both work from the
// same list.
struct Member {
    std::string name;
    std::string type; // Property, Method, Event
    bool user = false;
    bool isProtected = false;
};

// Collects the object's properties first, then the methods of its classes, then the built-in
// members of its base class. The order matters because addMethod keeps the first entry of a name.
std::vector<Member> MembersOf(const Object &o)
{
    std::vector<Member> out;
    for (const Property &p : o.properties)
        out.push_back({p.name, "Property", !p.native, p.isProtected});
    // A name already listed is skipped. A class that defines INIT is therefore listed once, as
    // user-defined, and the built-in INIT added later is dropped.
    auto addMethod = [&](const std::string &name, bool user, bool prot) {
        for (const Member &m : out)
            if (m.name == name)
                return;
        // TIMER is an event only on a Timer object; on others a method of that name is an ordinary
        // method.
        const bool event = name == "INIT" || name == "DESTROY" || name == "ERROR" ||
                           (name == "TIMER" && o.base == BaseClass::Timer);
        out.push_back({name, event ? "Event" : "Method", user, prot});
    };
    for (const ClassDef *k : o.classes)
        for (const auto &[name, m] : k->methods)
            addMethod(name, true, m.isProtected);
    switch (o.base) {
    case BaseClass::Custom:
    case BaseClass::Timer:
    case BaseClass::Collection:
    case BaseClass::Exception:
        addMethod("ADDPROPERTY", false, false);
        addMethod("INIT", false, false);
        addMethod("DESTROY", false, false);
        if (o.base == BaseClass::Timer) {
            addMethod("RESET", false, false);
            addMethod("TIMER", false, false);
        }
        if (o.base == BaseClass::Collection) {
            addMethod("ADD", false, false);
            addMethod("ITEM", false, false);
            addMethod("REMOVE", false, false);
            addMethod("GETKEY", false, false);
            out.push_back({"COUNT", "Property", false, false});
        }
        break;
    case BaseClass::Http:
        for (const char *m : {"ABORT", "GETALLRESPONSEHEADERS", "GETRESPONSEHEADER", "OPEN", "SEND",
                              "SETREQUESTHEADER", "SETTIMEOUTS", "WAITFORRESPONSE"})
            addMethod(m, false, false);
        for (const char *p : {"READYSTATE", "RESPONSETEXT", "STATUS", "STATUSTEXT"})
            out.push_back({p, "Property", false, false});
        break;
    // Other base classes add nothing of their own, so they show what the object and its classes
    // hold.
    default: break;
    }
    // Sorted by name, so that the array AMEMBERS() fills comes out in a fixed order.
    std::sort(out.begin(), out.end(), [](const Member &a, const Member &b) { return a.name < b.name; });
    return out;
}

} // namespace

// AMEMBERS' and PEMSTATUS' object: the one given, or for a class name an
// instance made to read its members.
ObjectRef Runtime::ObjectOrClass(const Value &target)
{
    if (target.IsObj())
        return target.obj();
    if (!target.IsText())
        Raise(err::InvalidArgument);
    // The instance is made without arguments and lives as long as the caller keeps the returned
    // reference.
    const Value made = CreateObject(target.text(), {});
    if (!made.IsObj())
        Raise(err::ClassNotFound, Upper(target.text()));
    return made.obj();
}

Value Runtime::FnAmembers(const Expr &c)
{
    ArgCount(c, 2, 4);
    const ObjectRef o = ObjectOrClass(Eval(*c.args[1]));
    // A skipped or missing third argument means 0, which lists property names only.
    const int type =
        c.args.size() > 2 && c.args[2]->kind != ExprKind::Skip ? static_cast<int>(EvalNumber(*c.args[2])) : 0;
    // cFlags: the members any flag matches (every flag, with "+"): G public,
    // P and H protected or hidden (one kind here), N native, U user-defined.
    // Flags of what the interpreter does not keep (changed, inherited, base,
    // read-only, the flags column) raise 11.
    const std::string flags = c.args.size() > 3 ? Upper(EvalText(*c.args[3])) : "";
    // Any other letter raises an error, so a program does not get a list filtered differently from
    // what it asked for.
    if (flags.find_first_not_of("GPHNU+ ") != std::string::npos)
        Raise(err::InvalidArgument);
    const bool every = flags.find('+') != std::string::npos;
    // Tests one member against the flags. "GU" takes a member that is public or user-defined;
    // "GU+" takes it only if it is both. Without a letter to test, as with an empty text or "+"
    // alone, the member passes.
    auto matches = [&](const Member &m) {
        bool any = false, all = true, tested = false;
        for (const char f : flags) {
            if (f == '+' || f == ' ')
                continue;
            // The last case stands for both P and H, the only letters left after the check above.
            const bool hit = f == 'G'   ? !m.isProtected
                             : f == 'N' ? !m.user
                             : f == 'U' ? m.user
                                        : m.isProtected;
            tested = true;
            any = any || hit;
            all = all && hit;
        }
        return !tested || (every ? all : any);
    };
    std::vector<Member> members;
    for (const Member &m : MembersOf(*o)) {
        if (type == 0 && m.type != "Property")
            continue;
        if (type == 2)
            continue; // no member objects here
        // Protected members are listed only when the running method belongs to this very object.
        if (m.isProtected && Top().self != o)
            continue;
        if (matches(m))
            members.push_back(m);
    }
    // No members: 0, and the array is neither made nor changed.
    if (members.empty())
        return Value::Num(0);
    std::shared_ptr<Array> a = ArrayArg(*c.args[0], true);
    const int n = static_cast<int>(members.size());
    if (type == 0) {
        // Zero columns makes a one-dimensional array of names.
        a->Dimension(n, 0);
        for (int i = 0; i < n; ++i)
            a->items[static_cast<std::size_t>(i)] = Value::Text(members[static_cast<std::size_t>(i)].name);
    } else {
        // Type 3 has four columns, of which the last two stay empty texts; other types get the
        // name and the kind.
        const int cols = type == 3 ? 4 : 2;
        a->Dimension(n, cols);
        for (int i = 0; i < n; ++i) {
            const std::size_t at = static_cast<std::size_t>(i * cols);
            a->items[at] = Value::Text(members[static_cast<std::size_t>(i)].name);
            a->items[at + 1] = Value::Text(members[static_cast<std::size_t>(i)].type);
            if (cols == 4) {
                a->items[at + 2] = Value::Text("");
                a->items[at + 3] = Value::Text("");
            }
        }
    }
    return Value::Num(n);
}

Value Runtime::FnPemstatus(const Expr &c)
{
    ArgCount(c, 3, 3);
    const ObjectRef o = ObjectOrClass(Eval(*c.args[0]));
    const std::string name = Upper(EvalText(*c.args[1]));
    const int attr = static_cast<int>(EvalNumber(*c.args[2]));
    // Points into the vector below, which is not changed afterwards, so the pointer holds until
    // the function returns.
    const Member *found = nullptr;
    const std::vector<Member> members = MembersOf(*o);
    for (const Member &m : members)
        if (m.name == name)
            found = &m;
    // A protected member counts as visible only to code running in the same object; attribute 5
    // answers with this.
    const bool visible = found != nullptr && (!found->isProtected || Top().self == o);
    switch (attr) {
    case 0: return Value::Bool(false);
    // Of the built-in members, those of the HTTP object answer .T. and those of other objects .F.
    case 1: return Value::Bool(found != nullptr && !found->user && o->base == BaseClass::Http);
    case 2: return Value::Bool(found != nullptr && found->isProtected);
    // The one attribute that answers with a text: the kind of member, or an empty text when the
    // name is unknown.
    case 3: return Value::Text(found != nullptr ? found->type : "");
    case 4: return Value::Bool(found != nullptr && found->user);
    case 5: return Value::Bool(visible);
    // Inherited means that the object's own class, the first in its list, does not define the
    // name. An object without classes has only its built-in members to count as inherited.
    case 6: {
        if (found == nullptr || o->classes.empty())
            return Value::Bool(found != nullptr && !found->user);
        const ClassDef *own = o->classes.front();
        for (const auto &[p, e] : own->properties)
            if (p == name)
                return Value::Bool(false);
        return Value::Bool(own->methods.count(name) == 0);
    }
    default: Raise(err::InvalidArgument);
    }
}

Value Runtime::FnCreateobject(const Expr &c)
{
    // ArgCount is not used here because the number of arguments for the class has no upper limit.
    if (c.args.empty())
        Raise(err::InvalidArgument);
    const std::string name = EvalText(*c.args[0]);
    std::vector<Arg> args;
    for (std::size_t i = 1; i < c.args.size(); ++i) {
        Arg a;
        // A skipped argument is passed as a default value, which keeps the later ones in their
        // places. Only the value is set, so the new object does not share the caller's variables.
        a.value = c.args[i]->kind == ExprKind::Skip ? Value() : Eval(*c.args[i]);
        args.push_back(std::move(a));
    }
    return CreateObject(name, std::move(args));
}

// NEWOBJECT(cClass [, cLibrary [, cApp [, args...]]]): CREATEOBJECT with the
// program file that defines the class named; class libraries (.vcx) and
// applications are not modelled.
Value Runtime::FnNewobject(const Expr &c)
{
    if (c.args.empty())
        Raise(err::InvalidArgument);
    const std::string name = EvalText(*c.args[0]);
    // Tells an argument that was written from one left out between commas, so that NEWOBJECT("x",
    // , , 5) can skip library and application.
    auto given = [&](std::size_t i) { return c.args.size() > i && c.args[i]->kind != ExprKind::Skip; };
    const std::string library = given(1) ? EvalText(*c.args[1]) : "";
    const std::string app = given(2) ? EvalText(*c.args[2]) : "";
    const Program *from = nullptr;
    if (!library.empty()) {
        // Only a .PRG library is accepted, in upper or lower case, and no application may be
        // named. Other requests raise the error for a class not found.
        if (Upper(std::filesystem::path(library).extension().string()) != ".PRG" || !app.empty())
            Raise(err::ClassNotFound, name);
        from = programs_.Load(FindProgramFile(library));
    }
    std::vector<Arg> args;
    // Arguments for the class start at the fourth. They are evaluated while classLibrary_ is still
    // unchanged, so objects they create are looked up as usual.
    for (std::size_t i = 3; i < c.args.size(); ++i) {
        Arg a;
        a.value = c.args[i]->kind == ExprKind::Skip ? Value() : Eval(*c.args[i]);
        args.push_back(std::move(a));
    }
    if (from == nullptr)
        return CreateObject(name, std::move(args));
    // The library's classes are looked at first while the object is made.
    const Program *saved = classLibrary_;
    // Stays in force for the whole creation, including objects made on the way. The earlier value
    // is put back on success and on error, so calls inside one another each get their own library
    // back.
    classLibrary_ = from;
    try {
        Value made = CreateObject(name, std::move(args));
        classLibrary_ = saved;
        return made;
    } catch (...) {
        classLibrary_ = saved;
        throw;
    }
}

// REMOVEPROPERTY(o, cName): .T. when a public property added to the
// instance at run time is removed; class and base-class members stay.
Value Runtime::FnRemoveproperty(const Expr &c)
{
    ArgCount(c, 2, 2);
    const ObjectRef o = EvalObject(*c.args[0]);
    std::string name = Upper(EvalText(*c.args[1]));
    // Trailing blanks are dropped, since a name taken from padded text would otherwise match no
    // property.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (auto p = o->properties.begin(); p != o->properties.end(); ++p)
        if (p->name == name) {
            // Properties that were not added at run time stay, and so do protected ones; the
            // answer is then .F., not an error.
            if (!p->added || p->isProtected)
                return Value::Bool(false);
            // The cell leaves the object before it is dropped: a Destroy its
            // value runs must not find it.
            VarRef cell = std::move(p->cell);
            // Erasing makes the iterator invalid, which does no harm because the function returns
            // without continuing the loop.
            o->properties.erase(p);
            cell.reset();
            return Value::Bool(true);
        }
    return Value::Bool(false);
}

Value Runtime::FnAddproperty(const Expr &c)
{
    ArgCount(c, 2, 3);
    ObjectRef o = EvalObject(*c.args[0]);
    const std::string spec = EvalText(*c.args[1]);
    if (c.args.size() > 2) {
        // A pointer tells AddProperty that a value was given; the null pointer below means none
        // was, which differs from passing a default value.
        const Value v = Eval(*c.args[2]);
        return AddProperty(o, spec, &v);
    }
    return AddProperty(o, spec, nullptr);
}

Value Runtime::FnSet(const Expr &c)
{
    ArgCount(c, 1, 2);
    const std::string which = Upper(EvalText(*c.args[0]));
    const SetOption *option = SetOptionNamed(which);
    // SET("CENTURY", 1) is the century of two-digit years, 2 the rollover.
    if (c.args.size() > 1 && option != nullptr && option->kind == SetKind::Century) {
        const Value detail = Eval(*c.args[1]);
        if (detail.IsNum() && detail.num() == 1)
            return Value::Num(settings_.centuryOf);
        if (detail.IsNum() && detail.num() == 2)
            return Value::Num(settings_.rollover);
    }
    return SetValue(which);
}

// Libraries, path and procedure files are held by their own parts of the interpreter and are read
// from there; the other options come from settings_. SET() and SYS(2001) both end here.
Value Runtime::SetValue(const std::string &which)
{
    const SetOption *option = SetOptionNamed(which);
    if (option == nullptr)
        Raise(err::InvalidArgument);
    switch (option->kind) {
    case SetKind::Library: return Value::Text(libraries_.List());
    case SetKind::Path: return Value::Text(programs_.Path());
    case SetKind::Procedure: {
        std::string out;
        // Full paths in upper case, joined by commas; without procedure files the text is empty.
        for (const Program *p : programs_.Procedures())
            out += (out.empty() ? "" : ",") + Upper(std::filesystem::absolute(p->path).string());
        return Value::Text(out);
    }
    default: return ShownSetting(settings_, *option);
    }
}

Value Runtime::FnOn(const Expr &c)
{
    ArgCount(c, 1, 2);
    const std::string which = Upper(EvalText(*c.args[0]));
    if (which == "ERROR")
        return Value::Text(onError_);
    // A key trap needs the key's label as second argument; ON("KEY") alone falls through to the
    // error.
    if (which == "KEY" && c.args.size() == 2) {
        return Value::Text(events_.TrapOf(Upper(EvalText(*c.args[1]))));
    }
    Raise(err::InvalidArgument);
}

Value Runtime::FnWontop(const Expr &c)
{
    ArgCount(c, 0, 1);
    std::string front;
    // Without a host or a front window the name stays empty, and WONTOP() then answers with an
    // empty text. Only the last part of the title is kept, so a title with a full path shows as
    // its file name.
    if (host_ != nullptr && host_->Front() != 0)
        if (const hostsim::Window *w = host_->FindWindow(host_->Front()))
            front = Upper(std::filesystem::path(w->title).filename().string());
    if (c.args.empty())
        return Value::Text(front);
    // The name may be given with or without its extension: for a front window TEST.PRG both
    // "test.prg" and "test" match. With no front window the answer is .F., even for an empty name.
    const std::string wanted = Upper(EvalText(*c.args[0]));
    return Value::Bool(!front.empty() &&
                       (wanted == front || wanted == Upper(std::filesystem::path(front).stem().string())));
}

// MROW() and MCOL(): the pointer's row and column in the host's window, as
// the last click (the user's or MOUSE's) left it. A window name or 0 and a
// scale may be given; the simulated host has one window to count in.
Value Runtime::FnMrow(const Expr &c)
{
    ArgCount(c, 0, 2);
    // The results are not used, but evaluating keeps the arguments' side effects and raises their
    // errors.
    for (const ExprPtr &a : c.args)
        Eval(*a);
    return Value::Num(events_.PointerRow());
}

Value Runtime::FnMcol(const Expr &c)
{
    ArgCount(c, 0, 2);
    for (const ExprPtr &a : c.args)
        Eval(*a);
    return Value::Num(events_.PointerColumn());
}

Value Runtime::FnInkey(const Expr &c)
{
    ArgCount(c, 0, 2);
    // The flag is separate from the seconds because INKEY(0) and INKEY() both have 0 seconds, yet
    // only the first asks to wait.
    bool wait = false;
    double seconds = 0;
    if (!c.args.empty() && c.args[0]->kind != ExprKind::Skip) {
        const Value v = Eval(*c.args[0]);
        if (v.IsNum()) {
            wait = true;
            seconds = v.num();
        } else if (!v.IsText()) {
            // A text is accepted as first argument and changes nothing here; other types raise an
            // error.
            Raise(err::InvalidArgument);
        }
    }
    return Value::Num(events_.Inkey(seconds, wait));
}

Value Runtime::FnLastkey(const Expr &c)
{
    ArgCount(c, 0, 0);
    return Value::Num(events_.LastKey());
}

Value Runtime::FnDodefault(const Expr &c)
{
    // The arguments are passed on as expressions, not yet evaluated; DoDefault deals with them.
    return DoDefault(c.args);
}

// Replaces each delimited expression by its value in a single pass from left to right. Results are
// not scanned again here; FnTextmerge repeats the pass when asked to.
std::string Runtime::Merge(const std::string &text, const std::string &left, const std::string &right)
{
    std::string out;
    std::size_t i = 0;
    for (;;) {
        const std::size_t open = text.find(left, i);
        if (open == std::string::npos)
            break;
        // The first closing delimiter after the opening one ends the expression, even inside a
        // quoted text. An opening one without a close ends the loop, and the rest is copied as it
        // stands.
        const std::size_t close = text.find(right, open + left.size());
        if (close == std::string::npos)
            break;
        out += text.substr(i, open - i);
        // In "Hi <<n>>!" open is 3 and close is 6, so one character from 5 is taken, "n", and the
        // scan goes on at 8 with the "!".
        const std::string expr = text.substr(open + left.size(), close - open - left.size());
        ExprPtr e = ParseExpression(expr);
        out += ShowTransform(Eval(*e), settings_);
        i = close + right.size();
    }
    out += text.substr(i);
    return out;
}

Value Runtime::FnTextmerge(const Expr &c)
{
    ArgCount(c, 1, 4);
    std::string text = EvalText(*c.args[0]);
    const bool recursive = c.args.size() > 1 && c.args[1]->kind != ExprKind::Skip && Condition(*c.args[1]);
    std::string left = "<<", right = ">>";
    if (c.args.size() > 2 && c.args[2]->kind != ExprKind::Skip)
        left = EvalText(*c.args[2]);
    if (c.args.size() > 3 && c.args[3]->kind != ExprKind::Skip)
        right = EvalText(*c.args[3]);
    // One or two characters each. An empty pair would also be found at the same place again and
    // again in Merge, whose loop would then not end.
    if (left.empty() || left.size() > 2 || right.empty() || right.size() > 2)
        Raise(err::InvalidArgument);
    // Limited to 64 passes, since a variable whose text contains its own delimited name could go
    // on producing expressions forever. A pass that changes nothing, or leaves no opening
    // delimiter, ends it earlier.
    for (int pass = 0; pass < 64; ++pass) {
        const std::string merged = Merge(text, left, right);
        const bool changed = merged != text;
        text = merged;
        if (!recursive || !changed || text.find(left) == std::string::npos)
            break;
    }
    return Value::Text(text);
}

// Arrays -------------------------------------------------------------------

std::shared_ptr<Array> Runtime::ArrayArg(const Expr &arg, bool create)
{
    // Gives the array behind a variable or a property. With `create` false a missing name and a
    // name that is no array raise different errors; with true both are turned into an array of one
    // element. The shared pointer keeps the array alive for the caller even if the variable goes
    // away.
    if (arg.kind == ExprKind::Name || arg.kind == ExprKind::Ref) {
        VarRef var = FindVar(arg.name);
        if (var != nullptr && var->array != nullptr)
            return var->array;
        if (!create) {
            if (var == nullptr)
                Raise(err::VariableNotFound, arg.name);
            Raise(err::NotAnArray, arg.name);
        }
        if (var == nullptr)
            var = VarForAssign(arg.name);
        // The variable's former value is dropped, so a caller must read what it still needs from
        // the variable before asking for the array.
        var->array = std::make_shared<Array>();
        var->array->Dimension(1, 0);
        var->value = Value();
        return var->array;
    }
    if (arg.kind == ExprKind::Member) {
        ObjectRef o = EvalObject(*arg.object);
        Property *p = o->Find(arg.name);
        if (p == nullptr) {
            if (!create)
                Raise(err::PropertyNotFound, arg.name);
            p = &o->Add(arg.name, Value());
        }
        // Reached for a property just added as well, which has no array yet and gets one here.
        if (p->cell->array == nullptr) {
            if (!create)
                Raise(err::NotAnArray, arg.name);
            p->cell->array = std::make_shared<Array>();
            p->cell->array->Dimension(1, 0);
        }
        return p->cell->array;
    }
    Raise(err::InvalidArgument);
}

Value Runtime::FnAlen(const Expr &c)
{
    ArgCount(c, 1, 2);
    std::shared_ptr<Array> a = ArrayArg(*c.args[0], false);
    const int n = c.args.size() > 1 ? static_cast<int>(EvalNumber(*c.args[1])) : 0;
    // 0 counts the elements, 1 the rows and 2 the columns. A one-dimensional array keeps 0
    // columns, so ALEN(a, 2) gives 0 for it.
    switch (n) {
    case 0: return Value::Num(static_cast<double>(a->items.size()));
    case 1: return Value::Num(a->rows);
    case 2: return Value::Num(a->cols);
    default: Raise(err::InvalidArgument);
    }
}

namespace
{

// Lets a skipped argument, which arrives as a default value, take the fallback.
double OptionalNumber(const Value &v, double fallback)
{
    return v.IsNum() ? v.num() : fallback;
}

} // namespace

Value Runtime::FnAscan(const Expr &c)
{
    ArgCount(c, 2, 6);
    std::shared_ptr<Array> a = ArrayArg(*c.args[0], false);
    const Value wanted = Eval(*c.args[1]);
    // Holds start, count, column and flags in that order. Filling up to four lets them be read
    // below without checking how many were written.
    std::vector<Value> opt;
    for (std::size_t i = 2; i < c.args.size(); ++i)
        opt.push_back(c.args[i]->kind == ExprKind::Skip ? Value() : Eval(*c.args[i]));
    opt.resize(4);
    const long total = static_cast<long>(a->items.size());
    // Start and count are in elements, not rows, and -1 in either asks for the default: the first
    // element, and as many as remain.
    long start = static_cast<long>(OptionalNumber(opt[0], 1));
    if (start == -1)
        start = 1;
    long count = static_cast<long>(OptionalNumber(opt[1], -1));
    if (count == -1)
        count = total - start + 1;
    const long col = static_cast<long>(OptionalNumber(opt[2], -1));
    const int flags = static_cast<int>(OptionalNumber(opt[3], 0));
    if (start < 1 || start > total || count < 0)
        Raise(err::InvalidArgument);
    // A copy, so that the comparison rule can be changed for this search without touching the
    // program's SET EXACT.
    Settings s = settings_;
    // Flag 4 lets flag 2 decide whether the comparison is exact. Without flag 4, giving the flags
    // argument turns exact off, and leaving it out keeps the program's setting.
    if (flags & 4)
        s.exact = (flags & 2) != 0;
    else if (c.args.size() > 5)
        s.exact = false;
    const bool noCase = (flags & 1) != 0;
    const int cols = a->cols == 0 ? 1 : a->cols;
    // A count that reaches past the end is cut at the last element.
    for (long i = start - 1; i < std::min(total, start - 1 + count); ++i) {
        // Elements in other columns are passed over but still use up the count, which is measured
        // in elements.
        if (col > 0 && (i % cols) + 1 != col)
            continue;
        const Value &item = a->items[static_cast<std::size_t>(i)];
        bool equal;
        if (noCase && item.IsText() && wanted.IsText())
            equal = Equal(Value::Text(Upper(item.text())), Value::Text(Upper(wanted.text())), s);
        else
            equal = Equal(item, wanted, s);
        // Flag 8 asks for the row of a two-dimensional array. With three columns a match at i = 4
        // gives element 5, or row 2 with the flag.
        if (equal)
            return Value::Num((flags & 8) && a->cols > 0 ? static_cast<double>(i / cols + 1)
                                                         : static_cast<double>(i + 1));
    }
    return Value::Num(0);
}

Value Runtime::FnAcopy(const Expr &c)
{
    ArgCount(c, 2, 5);
    std::shared_ptr<Array> src = ArrayArg(*c.args[0], false);
    // A destination that is no array yet (a variable or a property) takes
    // the source's shape; an array keeps its own.
    const Expr &d = *c.args[1];
    // Found out before ArrayArg is called with `create`, which would turn the destination into an
    // array and hide that it was none.
    bool exists = false;
    if (d.kind == ExprKind::Name || d.kind == ExprKind::Ref) {
        const VarRef var = FindVar(d.name);
        exists = var != nullptr && var->array != nullptr;
    } else if (d.kind == ExprKind::Member) {
        const Property *p = EvalObject(*d.object)->Find(d.name);
        exists = p != nullptr && p->cell->array != nullptr;
    }
    std::shared_ptr<Array> dst = ArrayArg(d, true);
    if (!exists)
        dst->Dimension(src->rows, src->cols);
    const long total = static_cast<long>(src->items.size());
    long start = c.args.size() > 2 ? static_cast<long>(EvalNumber(*c.args[2])) : 1;
    long count = c.args.size() > 3 ? static_cast<long>(EvalNumber(*c.args[3])) : -1;
    long at = c.args.size() > 4 ? static_cast<long>(EvalNumber(*c.args[4])) : 1;
    // The source start must exist and the destination start must be at least 1; whether the
    // destination has room is tested in the loop.
    if (start < 1 || start > total || at < 1)
        Raise(err::InvalidArgument);
    if (count == -1)
        count = total - start + 1;
    long copied = 0;
    // Stops quietly at the end of the source. Running past the end of the destination raises an
    // error, and the elements copied up to then remain changed.
    for (long i = 0; i < count && start - 1 + i < total; ++i) {
        if (at - 1 + i >= static_cast<long>(dst->items.size()))
            Raise(err::SubscriptOutOfRange);
        dst->items[static_cast<std::size_t>(at - 1 + i)] =
            src->items[static_cast<std::size_t>(start - 1 + i)];
        ++copied;
    }
    return Value::Num(static_cast<double>(copied));
}

Value Runtime::FnAins(const Expr &c)
{
    return ShiftItems(c, true);
}

Value Runtime::FnAdel(const Expr &c)
{
    return ShiftItems(c, false);
}

// AINS and ADEL: a row (or, with 2, a column) made empty at n, the ones after
// it moved on by one (AINS, the last falling off) or back by one (ADEL, the
// last left empty). The array keeps its size.
Value Runtime::ShiftItems(const Expr &c, bool insert)
{
    ArgCount(c, 2, 3);
    std::shared_ptr<Array> a = ArrayArg(*c.args[0], false);
    const long n = static_cast<long>(EvalNumber(*c.args[1]));
    // Only the number 2 chooses columns; other values work on rows.
    const bool column = c.args.size() > 2 && EvalNumber(*c.args[2]) == 2;
    const long cols = a->cols == 0 ? 1 : a->cols;
    auto &items = a->items;
    auto at = [&items](long k) -> Value & { return items[static_cast<std::size_t>(k)]; };
    if (column) {
        // A one-dimensional array has no columns to move, so the request raises an error even for
        // column 1.
        if (a->cols == 0 || n < 1 || n > cols)
            Raise(err::SubscriptOutOfRange);
        for (long r = 0; r < a->rows; ++r) {
            const long row = r * cols;
            if (insert) {
                // Goes from right to left so that each value is read before it is overwritten.
                // With four columns and n = 2, index 3 takes 2 and index 2 takes 1; then index 1
                // is emptied.
                for (long k = cols - 1; k >= n; --k)
                    at(row + k) = at(row + k - 1);
                at(row + n - 1) = Value();
            } else {
                // Deleting goes from left to right for the same reason, which leaves the last
                // column free to be emptied.
                for (long k = n - 1; k < cols - 1; ++k)
                    at(row + k) = at(row + k + 1);
                at(row + cols - 1) = Value();
            }
        }
    } else {
        if (n < 1 || n > a->rows)
            Raise(err::SubscriptOutOfRange);
        const long size = static_cast<long>(items.size());
        if (insert) {
            // Moves whole rows by stepping back `cols` elements, from the end upwards. With three
            // rows of two and n = 1, items 5 to 2 take items 3 to 0, and items 0 and 1 are
            // emptied.
            for (long k = size - 1; k >= n * cols; --k)
                at(k) = at(k - cols);
            for (long k = 0; k < cols; ++k)
                at((n - 1) * cols + k) = Value();
        } else {
            // With three rows of two and n = 2, items 2 and 3 take items 4 and 5, and the last two
            // items are emptied.
            for (long k = (n - 1) * cols; k + cols < size; ++k)
                at(k) = at(k + cols);
            for (long k = 0; k < cols; ++k)
                at(size - 1 - k) = Value();
        }
    }
    return Value::Num(1);
}

Value Runtime::FnAsort(const Expr &c)
{
    ArgCount(c, 1, 5);
    std::shared_ptr<Array> a = ArrayArg(*c.args[0], false);
    auto opt = [&](std::size_t i, long fallback) {
        return c.args.size() > i && c.args[i]->kind != ExprKind::Skip
                   ? static_cast<long>(EvalNumber(*c.args[i]))
                   : fallback;
    };
    long start = opt(1, 1);
    long count = opt(2, -1);
    const long order = opt(3, 0);
    const long flags = opt(4, 0);
    const long cols = a->cols == 0 ? 1 : a->cols;
    const long rows = static_cast<long>(a->items.size()) / cols;
    // Zero and negative starts, such as -1, mean the first element.
    if (start <= 0)
        start = 1;
    if (start > static_cast<long>(a->items.size()))
        Raise(err::InvalidArgument);
    // The start element sets two things: the first row to sort and the column to sort by. With
    // three columns, start 5 sorts from the second row on by the second column.
    const long firstRow = (start - 1) / cols;
    const long keyCol = (start - 1) % cols;
    // The count is in rows; none given, or more than there are, means the rest of the array.
    if (count <= 0 || firstRow + count > rows)
        count = rows - firstRow;
    // Whole rows are copied out, so that the cells of a row stay together whichever column is the
    // key.
    std::vector<std::vector<Value>> table;
    for (long r = firstRow; r < firstRow + count; ++r)
        table.emplace_back(a->items.begin() + r * cols, a->items.begin() + (r + 1) * cols);
    // Values of different types are ordered by their type letter, which gives mixed columns a
    // consistent order. Types without a rule below, such as objects, count as equal and keep their
    // order.
    auto less = [&](const std::vector<Value> &x, const std::vector<Value> &y) {
        const Value &p = x[static_cast<std::size_t>(keyCol)];
        const Value &q = y[static_cast<std::size_t>(keyCol)];
        if (p.Type() != q.Type())
            return p.Type() < q.Type();
        bool lt = false;
        if (p.IsNum() || p.IsDate() || p.IsDateTime())
            lt = p.num() < q.num();
        else if (p.IsText())
            lt = (flags & 1) ? Upper(p.text()) < Upper(q.text()) : p.text() < q.text();
        else if (p.IsBool())
            lt = !p.boolean() && q.boolean();
        return lt;
    };
    // Descending order swaps the operands instead of negating the result, since negation would
    // make equal rows compare as less than each other. Rows with equal keys keep their order both
    // ways.
    std::stable_sort(table.begin(), table.end(),
                     [&](const auto &x, const auto &y) { return order > 0 ? less(y, x) : less(x, y); });
    for (long r = 0; r < count; ++r)
        std::copy(table[static_cast<std::size_t>(r)].begin(), table[static_cast<std::size_t>(r)].end(),
                  a->items.begin() + (firstRow + r) * cols);
    return Value::Num(1);
}

Value Runtime::FnAlines(const Expr &c)
{
    if (c.args.size() < 2)
        Raise(err::InvalidArgument);
    // The array, the source, the flags and up to 23 separators.
    if (c.args.size() > 26)
        Raise(err::TooManyArguments);
    const Value source = Eval(*c.args[1]);
    std::string text;
    // Only text is split. .NULL. is taken as an empty text and gives one empty line; other types
    // raise an error.
    if (source.IsText())
        text = source.text();
    else if (!source.IsNull())
        Raise(err::InvalidArgument);
    long flags = 0;
    if (c.args.size() > 2 && c.args[2]->kind != ExprKind::Skip) {
        const Value f = Eval(*c.args[2]);
        // A logical .T. means flag 1, trimming; a value that is neither logical nor number sets no
        // flags.
        flags = f.IsBool() ? (f.boolean() ? 1 : 0) : f.IsNum() ? static_cast<long>(f.num()) : 0;
    }
    std::vector<std::string> parse;
    for (std::size_t i = 3; i < c.args.size(); ++i)
        parse.push_back(EvalText(*c.args[i]));
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A carriage return followed by a line feed is one break of two characters; either of
            // them alone is also a break. These breaks apply even when separators are given.
            const std::size_t len = (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            lines.push_back(current);
            current.clear();
            i += len;
            continue;
        }
        bool matched = false;
        // Separators are tried in the order given and the first that fits wins, so a longer one
        // must come before a shorter one that begins it.
        for (const std::string &p : parse) {
            // An empty separator would match everywhere without moving i on, and one longer than
            // the remaining text cannot match.
            if (p.empty() || text.size() - i < p.size())
                continue;
            const std::string piece = text.substr(i, p.size());
            if (piece == p || ((flags & 8) && Upper(piece) == Upper(p))) {
                // Flag 16 keeps the separator at the end of its line, spelled as in the source
                // even when flag 8 matched it without regard to case.
                if (flags & 16)
                    current += piece;
                lines.push_back(current);
                current.clear();
                i += p.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            current += text[i++];
    }
    // Text ending in a break gives no empty last line unless flag 2 is set: "a" and a line feed
    // give one line, or two with the flag. Empty text still gives one.
    if (!current.empty() || (flags & 2) || lines.empty())
        lines.push_back(current);
    if (flags & 1)
        for (std::string &l : lines) {
            // Trims blanks only, not tabs. It comes before flag 4 so that a line of blanks is
            // empty by the time empty lines are removed.
            const std::size_t a = l.find_first_not_of(' ');
            const std::size_t b = l.find_last_not_of(' ');
            l = a == std::string::npos ? "" : l.substr(a, b - a + 1);
        }
    if (flags & 4) {
        lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
        // The result keeps at least one line, so the array below gets at least one element.
        if (lines.empty())
            lines.push_back("");
    }
    // Asked for only after the source has been read, because ArrayArg clears a plain variable it
    // turns into an array; source and destination may thus be the same variable.
    std::shared_ptr<Array> a = ArrayArg(*c.args[0], true);
    a->Dimension(static_cast<int>(lines.size()), 0);
    for (std::size_t i = 0; i < lines.size(); ++i)
        a->items[i] = Value::Text(lines[i]);
    return Value::Num(static_cast<double>(lines.size()));
}

} // namespace hostlang
