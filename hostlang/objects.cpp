// Objects, classes and members (see objects.h and interpreter.h).
#include "objects.h"

#include <cctype>

#include "interpreter.h"
#include "operators.h"
#include "source.h"

#ifdef CODEWREN_HOSTLANG_HTTP
#include "http_request.h"
#endif

namespace hostlang
{

namespace
{

std::string Proper(const std::string &upper)
{
    std::string s = upper;
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(s[i]))
                                        : std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

} // namespace

bool BaseClassNamed(const std::string &upperName, BaseClass *base)
{
    static const struct {
        const char *name;
        BaseClass base;
    } names[] = {{"CUSTOM", BaseClass::Custom},
                 {"TIMER", BaseClass::Timer},
                 {"COLLECTION", BaseClass::Collection},
                 {"EMPTY", BaseClass::Empty},
                 {"EXCEPTION", BaseClass::Exception},
                 {"MSXML2.SERVERXMLHTTP", BaseClass::Http},
                 {"MSXML2.SERVERXMLHTTP.6.0", BaseClass::Http},
                 {"MSXML2.SERVERXMLHTTP.3.0", BaseClass::Http}};
    for (const auto &n : names)
        if (upperName == n.name) {
            *base = n.base;
            return true;
        }
    return false;
}

const char *BaseClassName(BaseClass base)
{
    switch (base) {
    case BaseClass::Custom: return "Custom";
    case BaseClass::Timer: return "Timer";
    case BaseClass::Collection: return "Collection";
    case BaseClass::Empty: return "Empty";
    case BaseClass::Exception: return "Exception";
    case BaseClass::Screen: return "Form";
    case BaseClass::Application: return "Application";
    case BaseClass::Http: return "IXMLHTTPRequest";
    }
    return "";
}

Object::Object(BaseClass b, Interpreter *interp) : base(b), interpreter(interp)
{
    const std::string baseName = BaseClassName(b);
    auto nativeText = [this](const char *name, const std::string &v) { Add(name, Value::Text(v), true); };
    switch (b) {
    case BaseClass::Custom:
    case BaseClass::Timer:
    case BaseClass::Collection:
        nativeText("BASECLASS", baseName);
        nativeText("CLASS", baseName);
        nativeText("NAME", baseName);
        nativeText("COMMENT", "");
        nativeText("TAG", "");
        if (b == BaseClass::Timer) {
            Add("INTERVAL", Value::Num(0), true);
            Add("ENABLED", Value::Bool(true), true);
        }
        if (b == BaseClass::Collection)
            Add("KEYSORT", Value::Num(0), true);
        break;
    case BaseClass::Exception:
        nativeText("BASECLASS", baseName);
        nativeText("CLASS", baseName);
        nativeText("NAME", baseName);
        Add("ERRORNO", Value::Num(0), true);
        nativeText("MESSAGE", "");
        nativeText("DETAILS", "");
        Add("LINENO", Value::Num(0), true);
        nativeText("LINECONTENTS", "");
        nativeText("PROCEDURE", "");
        Add("STACKLEVEL", Value::Num(0), true);
        Add("USERVALUE", Value::Text(""), true);
        break;
    case BaseClass::Screen:
        nativeText("BASECLASS", "Form");
        nativeText("CLASS", "Form");
        nativeText("NAME", "Screen");
        nativeText("CAPTION", "Microsoft Visual FoxPro");
        break;
    case BaseClass::Application:
        nativeText("BASECLASS", "Application");
        nativeText("CLASS", "Application");
        nativeText("NAME", "Microsoft Visual FoxPro");
        nativeText("CAPTION", "Microsoft Visual FoxPro");
        nativeText("VERSION", std::string(kHostVersion));
        break;
    case BaseClass::Empty:
    case BaseClass::Http: break;
    }
    if (interpreter != nullptr)
        interpreter->ObjectCreated(this);
}

Object::~Object()
{
    if (interpreter == nullptr)
        return;
    if (base == BaseClass::Timer)
        interpreter->ForgetTimer(this);
    interpreter->ObjectGone(this);
}

namespace
{

// The last reference to an object created by CREATEOBJECT went. Its Destroy
// event runs with a new reference that owns the object, so that a Destroy
// that keeps This (in a PUBLIC, a property) keeps a live object; that one is
// freed when its own last reference goes, without a second Destroy.
void ReleaseObject(Object *object)
{
    if (object->interpreter == nullptr || !object->initialized) {
        delete object;
        return;
    }
    object->initialized = false;
    const ObjectRef self(object, [](Object *o) { delete o; });
    object->interpreter->DestroyObject(self);
}

} // namespace

Property *Object::Find(const std::string &upperName)
{
    for (Property &p : properties)
        if (p.name == upperName)
            return &p;
    return nullptr;
}

Property &Object::Add(const std::string &upperName, Value value, bool native)
{
    if (Property *p = Find(upperName))
        return *p;
    Property p;
    p.name = upperName;
    p.cell = std::make_shared<Var>();
    p.cell->value = std::move(value);
    p.native = native;
    properties.push_back(std::move(p));
    return properties.back();
}

const Routine *Object::FindMethod(const std::string &upperName, std::size_t from,
                                  std::size_t *definedAt) const
{
    for (std::size_t i = from; i < classes.size(); ++i) {
        const auto it = classes[i]->methods.find(upperName);
        if (it != classes[i]->methods.end()) {
            *definedAt = i;
            return &it->second;
        }
    }
    return nullptr;
}

std::string Object::ClassName() const
{
    return classes.empty() ? BaseClassName(base) : Proper(classes.front()->name);
}

// Interpreter: classes and members ----------------------------------------

const ClassDef *Interpreter::FindClass(const std::string &upperName) const
{
    const Program *current = nullptr;
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr) {
            current = (*f)->program;
            break;
        }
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
    for (const Program *p : procedures_)
        if (const ClassDef *k = look(p))
            return k;
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if ((*f)->program != nullptr)
            if (const ClassDef *k = look((*f)->program))
                return k;
    return nullptr;
}

Value Interpreter::CreateObject(const std::string &className, std::vector<Arg> args)
{
    const NestingGuard guard(*this);
    const std::string upper = Upper(className);
    BaseClass base;
    std::vector<const ClassDef *> chain;
    std::string name = upper;
    for (int depth = 0; !BaseClassNamed(name, &base); ++depth) {
        const ClassDef *k = FindClass(name);
        if (k == nullptr || depth > 64)
            Raise(err::ClassNotFound, name);
        chain.push_back(k);
        name = k->parent;
    }
    if (base == BaseClass::Empty && !chain.empty())
        Raise(err::ClassNotFound, upper); // Empty cannot be subclassed
#ifndef CODEWREN_HOSTLANG_HTTP
    if (base == BaseClass::Http)
        Raise(err::ClassNotFound, upper);
#endif
    ObjectRef o(new Object(base, this), ReleaseObject);
    o->classes = chain;
#ifdef CODEWREN_HOSTLANG_HTTP
    if (base == BaseClass::Http)
        o->http = std::make_unique<HttpRequest>(
            name == "MSXML2.SERVERXMLHTTP.6.0" ? "msxml6.dll" : "msxml3.dll", transfers_);
#endif
    if (!chain.empty()) {
        const std::string proper = o->ClassName();
        for (const char *shown : {"CLASS", "NAME"})
            if (Property *p = o->Find(shown))
                p->cell->value = Value::Text(proper);
        if (base != BaseClass::Exception)
            o->Add("PARENTCLASS",
                   Value::Text(chain.size() > 1 ? Proper(chain[1]->name) : std::string(BaseClassName(base))),
                   true);
    }
    // Property defaults from the class nearest the base to the object's own.
    for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
        for (const auto &[prop, expr] : (*k)->properties) {
            Value v = Eval(*expr);
            Property &p = o->Add(prop, Value());
            AssignVar(*p.cell, std::move(v));
        }
        for (const Declaration &d : (*k)->arrays) {
            const int rows = static_cast<int>(EvalNumber(*d.dims[0]));
            const int cols = d.dims.size() > 1 ? static_cast<int>(EvalNumber(*d.dims[1])) : 0;
            Property &p = o->Add(d.name, Value());
            p.cell->array = std::make_shared<Array>();
            p.cell->array->Dimension(rows, cols);
        }
        for (const std::string &h : (*k)->hidden)
            if (Property *p = o->Find(h))
                p->isProtected = true;
    }
    if (base == BaseClass::Timer) {
        o->timerStart = clockMs_;
        timers_.push_back(o);
        timersDirty_ = true;
    }
    std::size_t at = 0;
    if (o->FindMethod("INIT", 0, &at) != nullptr) {
        const Value kept = CallMethod(o, "INIT", std::move(args), 0);
        if (kept.IsBool() && !kept.boolean())
            return Value::Null();
    } else if (!args.empty() && base != BaseClass::Exception) {
        Raise(err::NoParameterStatement);
    }
    o->initialized = true;
    return Value::Obj(o);
}

void Interpreter::DestroyObject(const ObjectRef &self)
{
    std::size_t at = 0;
    const Routine *m = self->FindMethod("DESTROY", 0, &at);
    if (m == nullptr || frames_.empty() || gone_)
        return;
    try {
        const bool saved = inEvent_;
        CallRoutine(*m, {}, false, self, at, "DESTROY");
        inEvent_ = saved;
    } catch (...) {
        // An error in Destroy cannot stop the release that ran it.
    }
}

void Interpreter::ForgetTimer(Object *)
{
    timersDirty_ = true;
}

void Interpreter::ObjectCreated(Object *o)
{
    o->serial = ++objectSerial_;
    liveObjects_.emplace(o->serial, o);
}

void Interpreter::ObjectGone(Object *o)
{
    liveObjects_.erase(o->serial);
}

// The end of a session: objects that no variable holds any longer but that
// refer to each other (or to themselves) are still alive. As at the end of a
// host session, each Destroy not yet run runs once, in the order the objects
// were created, while all of them are whole (a Destroy may use the others);
// then their properties and items are cleared, which frees them all. Objects
// a Destroy creates are released in a further round, a few rounds at most.
void Interpreter::ReleaseRemainingObjects()
{
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds && !liveObjects_.empty(); ++round) {
        std::vector<ObjectRef> held;
        for (const auto &entry : liveObjects_)
            if (ObjectRef o = entry.second->weak_from_this().lock())
                held.push_back(std::move(o));
        for (const ObjectRef &o : held)
            if (o->initialized) {
                o->initialized = false;
                DestroyObject(o);
            }
        std::vector<Property> properties;
        std::vector<Value> items;
        for (const ObjectRef &o : held) {
            std::move(o->properties.begin(), o->properties.end(), std::back_inserter(properties));
            o->properties.clear();
            std::move(o->items.begin(), o->items.end(), std::back_inserter(items));
            o->items.clear();
            o->keys.clear();
        }
        // What the properties referred to goes first (the objects are held
        // still), then the objects themselves.
        properties.clear();
        items.clear();
        held.clear();
    }
    // Whatever is left is held from outside the interpreter: it no longer
    // belongs to it.
    for (const auto &entry : liveObjects_) {
        entry.second->initialized = false;
        entry.second->interpreter = nullptr;
    }
    liveObjects_.clear();
}

bool Interpreter::IsVisible(const Object &o, const Property &p) const
{
    return !p.isProtected || frames_.back()->self.get() == &o;
}

Value Interpreter::GetMember(const ObjectRef &o, const std::string &name)
{
    switch (o->base) {
    case BaseClass::Collection:
        if (name == "COUNT")
            return Value::Num(static_cast<double>(o->items.size()));
        break;
    case BaseClass::Application:
        if (name == "AUTOYIELD")
            return Value::Bool(autoYield_);
        break;
    case BaseClass::Http:
#ifdef CODEWREN_HOSTLANG_HTTP
        if (name == "STATUS")
            return Value::Num(o->http->Status());
        if (name == "STATUSTEXT")
            return Value::Text(o->http->StatusText());
        if (name == "READYSTATE")
            return Value::Num(o->http->ReadyState());
        if (name == "RESPONSETEXT")
            return Value::Text(o->http->ResponseText());
#endif
        RaiseText(err::UnknownMember, "Unknown member " + name + ".", name);
    default: break;
    }
    Property *p = o->Find(name);
    if (p == nullptr || !IsVisible(*o, *p))
        Raise(err::PropertyNotFound, name);
    if (p->cell->array != nullptr)
        return p->cell->array->items.empty() ? Value() : p->cell->array->items[0];
    return p->cell->value;
}

void Interpreter::SetMember(const ObjectRef &o, const std::string &name, Value value)
{
    if (o->base == BaseClass::Application && name == "AUTOYIELD") {
        if (!value.IsBool())
            Raise(err::DataTypeMismatch);
        autoYield_ = value.boolean();
        return;
    }
    if (o->base == BaseClass::Http)
        RaiseText(err::UnknownMember, "Unknown member " + name + ".", name);
    if (o->base == BaseClass::Collection && name == "COUNT")
        Raise(err::PropertyNotFound, name);
    Property *p = o->Find(name);
    if (p == nullptr || !IsVisible(*o, *p))
        Raise(err::PropertyNotFound, name);
    if (o->base == BaseClass::Timer && (name == "INTERVAL" || name == "ENABLED")) {
        if (name == "INTERVAL" && !value.IsNum())
            Raise(err::DataTypeMismatch);
        if (name == "ENABLED" && !value.IsBool())
            Raise(err::DataTypeMismatch);
        o->timerStart = clockMs_;
        timersDirty_ = true;
    }
    AssignVar(*p->cell, std::move(value));
}

Value Interpreter::CallMember(const ObjectRef &o, const std::string &name, const std::vector<ExprPtr> &args,
                              bool brackets)
{
    const NestingGuard guard(*this);
    if (Property *p = o->Find(name); p != nullptr && p->cell->array != nullptr && IsVisible(*o, *p))
        return Element(*p->cell, args);
    if (brackets)
        Raise(err::NotAnArray, name);
    return CallMethod(o, name, EvalArgs(args, false), 0);
}

Value Interpreter::CallMethod(const ObjectRef &o, const std::string &name, std::vector<Arg> args,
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

Value Interpreter::AddProperty(const ObjectRef &o, const std::string &spec, const Value *value)
{
    std::string name = spec;
    int rows = 0, cols = 0;
    const std::size_t open = spec.find_first_of("([");
    if (open != std::string::npos) {
        name = spec.substr(0, open);
        const std::string dims = spec.substr(open + 1, spec.find_first_of(")]") - open - 1);
        const std::size_t comma = dims.find(',');
        try {
            rows = std::stoi(dims.substr(0, comma));
            cols = comma == std::string::npos ? 0 : std::stoi(dims.substr(comma + 1));
        } catch (...) {
            Raise(err::InvalidArgument);
        }
        if (rows < 1 || (comma != std::string::npos && cols < 1))
            Raise(err::InvalidArgument);
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    name = Upper(name);
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        Raise(err::InvalidArgument);
    Property *p = o->Find(name);
    const bool existed = p != nullptr;
    if (p == nullptr) {
        p = &o->Add(name, Value());
        p->added = true;
    }
    if (rows > 0) {
        if (p->cell->array == nullptr)
            p->cell->array = std::make_shared<Array>();
        p->cell->array->Dimension(rows, cols);
        for (Value &item : p->cell->array->items)
            item = value != nullptr ? *value : Value();
    } else if (value != nullptr) {
        AssignVar(*p->cell, *value);
    } else if (!existed) {
        p->cell->value = Value();
    }
    return Value::Bool(true);
}

Value Interpreter::NativeMethod(const ObjectRef &o, const std::string &name, std::vector<Arg> &args,
                                bool *found)
{
    *found = true;
    auto argText = [&](std::size_t i) -> std::string {
        if (i >= args.size() || !args[i].value.IsText())
            Raise(err::InvalidArgument);
        return args[i].value.text();
    };
    auto argNumber = [&](std::size_t i) -> double {
        if (i >= args.size() || !args[i].value.IsNum())
            Raise(err::InvalidArgument);
        return args[i].value.num();
    };
    if (name == "INIT" || name == "DESTROY" || (name == "TIMER" && o->base == BaseClass::Timer))
        return Value::Bool(true);
    if (name == "ADDPROPERTY" && o->base != BaseClass::Empty && o->base != BaseClass::Http &&
        o->base != BaseClass::Application) {
        if (args.empty() || args.size() > 3)
            Raise(args.empty() ? err::InvalidArgument : err::TooManyArguments);
        const std::string spec = argText(0);
        return AddProperty(o, spec, args.size() > 1 && !args[1].skipped ? &args[1].value : nullptr);
    }
    switch (o->base) {
    case BaseClass::Timer:
        if (name == "RESET") {
            o->timerStart = clockMs_;
            timersDirty_ = true;
            return Value::Bool(true);
        }
        break;
    case BaseClass::Collection: {
        auto indexOf = [&](const Value &key) -> std::size_t {
            if (key.IsNum()) {
                const double n = key.num();
                if (n < 1 || n > static_cast<double>(o->items.size()))
                    Raise(2061, "");
                return static_cast<std::size_t>(n) - 1;
            }
            if (key.IsText()) {
                for (std::size_t i = 0; i < o->keys.size(); ++i)
                    if (o->keys[i] == key.text())
                        return i;
                Raise(2061, "");
            }
            Raise(err::InvalidArgument);
        };
        if (name == "ADD") {
            if (args.empty() || args.size() > 4)
                Raise(err::InvalidArgument);
            std::string key;
            const bool keyed = args.size() > 1 && !args[1].skipped;
            if (keyed) {
                key = argText(1);
                if (key.empty())
                    Raise(err::InvalidArgument);
                for (const std::string &k : o->keys)
                    if (k == key)
                        Raise(2062, "");
            }
            if (!o->items.empty() && keyed != !o->keys.empty())
                Raise(err::InvalidArgument); // all keyed or none
            std::size_t at = o->items.size();
            if (args.size() > 2 && !args[2].skipped)
                at = indexOf(args[2].value);
            else if (args.size() > 3 && !args[3].skipped)
                at = indexOf(args[3].value) + 1;
            o->items.insert(o->items.begin() + static_cast<long>(at), args[0].value);
            if (keyed)
                o->keys.insert(o->keys.begin() + static_cast<long>(at), key);
            return Value::Bool(true);
        }
        if (name == "ITEM") {
            if (args.size() != 1)
                Raise(err::InvalidArgument);
            return o->items[indexOf(args[0].value)];
        }
        if (name == "REMOVE") {
            if (args.size() != 1)
                Raise(err::InvalidArgument);
            if (args[0].value.IsNum() && args[0].value.num() == -1) {
                o->items.clear();
                o->keys.clear();
                return Value::Bool(true);
            }
            const std::size_t at = indexOf(args[0].value);
            o->items.erase(o->items.begin() + static_cast<long>(at));
            if (!o->keys.empty())
                o->keys.erase(o->keys.begin() + static_cast<long>(at));
            return Value::Bool(true);
        }
        if (name == "GETKEY") {
            if (args.size() != 1)
                Raise(err::InvalidArgument);
            if (args[0].value.IsNum()) {
                const double n = args[0].value.num();
                if (o->keys.empty() || n < 1 || n > static_cast<double>(o->keys.size()))
                    return Value::Text("");
                return Value::Text(o->keys[static_cast<std::size_t>(n) - 1]);
            }
            const std::string key = argText(0);
            for (std::size_t i = 0; i < o->keys.size(); ++i)
                if (o->keys[i] == key)
                    return Value::Num(static_cast<double>(i + 1));
            return Value::Num(0);
        }
        break;
    }
    case BaseClass::Http: {
#ifdef CODEWREN_HOSTLANG_HTTP
        // The object's methods return nothing, which the host shows as .NULL.
        // (waitForResponse excepted). What send and waitForResponse wait for
        // is real time, which passes on the simulated clock too (RealTime).
        HttpRequest &http = *o->http;
        if (name == "OPEN") {
            if (args.size() < 2 || args.size() > 5)
                Raise(err::InvalidArgument);
            const bool async = args.size() > 2 && args[2].value.IsBool() && args[2].value.boolean();
            http.Open(argText(0), argText(1), async);
            return Value::Null();
        }
        if (name == "SETREQUESTHEADER") {
            if (args.size() != 2)
                Raise(err::InvalidArgument);
            http.SetRequestHeader(argText(0), argText(1));
            return Value::Null();
        }
        if (name == "SETTIMEOUTS") {
            if (args.size() != 4)
                Raise(err::InvalidArgument);
            http.SetTimeouts(static_cast<long>(argNumber(0)), static_cast<long>(argNumber(1)),
                             static_cast<long>(argNumber(2)), static_cast<long>(argNumber(3)));
            return Value::Null();
        }
        if (name == "SEND") {
            if (args.size() > 1)
                Raise(err::InvalidArgument);
            const RealTime waited(*this);
            http.Send(args.empty() || args[0].skipped ? std::string() : argText(0));
            return Value::Null();
        }
        if (name == "WAITFORRESPONSE") {
            if (args.size() > 1)
                Raise(err::InvalidArgument);
            const double seconds = args.empty() || args[0].skipped ? -1 : argNumber(0);
            const RealTime waited(*this);
            return Value::Bool(http.WaitForResponse(seconds));
        }
        if (name == "ABORT") {
            if (!args.empty())
                Raise(err::InvalidArgument);
            http.Abort();
            return Value::Null();
        }
        if (name == "GETRESPONSEHEADER") {
            if (args.size() != 1)
                Raise(err::InvalidArgument);
            return Value::Text(http.GetResponseHeader(argText(0)));
        }
        if (name == "GETALLRESPONSEHEADERS") {
            if (!args.empty())
                Raise(err::InvalidArgument);
            return Value::Text(http.GetAllResponseHeaders());
        }
#endif
        (void)argNumber;
        RaiseText(err::UnknownMember, "Unknown member " + name + ".", name);
    }
    default: break;
    }
    *found = false;
    return Value();
}

Value Interpreter::DoDefault(const std::vector<ExprPtr> &args)
{
    Frame &f = Top();
    if (f.self == nullptr || f.method.empty())
        Raise(err::Syntax);
    ObjectRef self = f.self;
    const std::string method = f.method;
    std::size_t at = 0;
    std::vector<Arg> values = EvalArgs(args, false);
    if (const Routine *m = self->FindMethod(method, f.classIndex + 1, &at))
        return CallRoutine(*m, std::move(values), false, self, at, method);
    bool found = false;
    Value v = NativeMethod(self, method, values, &found);
    return found ? v : Value::Bool(true);
}

ObjectRef Interpreter::MakeException(const ErrorInfo &info)
{
    auto o = std::make_shared<Object>(BaseClass::Exception, this);
    o->Find("ERRORNO")->cell->value = Value::Num(info.number);
    o->Find("MESSAGE")->cell->value = Value::Text(info.message);
    o->Find("DETAILS")->cell->value = Value::Text(info.details);
    o->Find("LINENO")->cell->value = Value::Num(info.line);
    o->Find("LINECONTENTS")->cell->value = Value::Text(info.source);
    o->Find("PROCEDURE")->cell->value = Value::Text(info.procedure);
    o->Find("STACKLEVEL")->cell->value = Value::Num(info.stackLevel);
    o->Find("USERVALUE")->cell->value = info.number == err::UserThrown ? info.userValue : Value::Text("");
    return o;
}

} // namespace hostlang
