// Objects as the running program meets them (see runtime.h): instances
// made, their members read, set and called, the base classes' own methods,
// and Destroy events. Classes and methods are found in names.cpp.
#include <cctype>

#include "runtime.h"
#include "words.h"

#ifdef CODEWREN_HOSTLANG_HTTP
#include "http_request.h"
#endif

namespace hostlang
{

// Creates objects of built-in and program-defined classes, and reads, sets and calls their
// members. CreateObject finds the chain of classes, fills in the defaults from the base outwards
// and then runs INIT. Member access first handles what a base class computes or forbids and then
// turns to the stored properties, where a protected one is visible only to the object's own
// running code. DoDefault climbs the same chain of classes and ends at NativeMethod, which holds
// the methods of the base classes. Timers, waits and the clock are left to events_.
Value Runtime::CreateObject(const std::string &className, std::vector<Arg> args)
{
    const NestingGuard guard(*this);
    const std::string upper = Upper(className);
    BaseClass base;
    std::vector<const ClassDef *> chain;
    std::string name = upper;
    for (int depth = 0;; ++depth) {
        // The chain runs from the object's own class to the one nearest the base, and the walk
        // stops at a name without a definition, with base telling the built-in class. The depth
        // limit ends a circle of parents: 65 classes pass and a 66th raises.
        const ClassDef *k = ClassNamed(name, &base);
        if (k == nullptr)
            break;
        if (depth > 64)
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
    ObjectRef o = MakeObject(base, objects_);
    o->classes = chain;
#ifdef CODEWREN_HOSTLANG_HTTP
    // The walk left name at the built-in class it ended on, so a subclass gets the same library
    // name as a direct object of that class.
    if (base == BaseClass::Http)
        o->http = std::make_unique<HttpRequest>(
            name == "MSXML2.SERVERXMLHTTP.6.0" ? "msxml6.dll" : "msxml3.dll", events_.Transfers());
#endif
    if (!chain.empty()) {
        const std::string proper = o->ClassName();
        for (const char *shown : {"CLASS", "NAME"})
            if (Property *p = o->Find(shown))
                p->cell->value = Value::Text(proper);
        // The parent is the next class in the chain, or the built-in class when there is only one:
        // a class made directly from Timer shows the name of Timer.
        if (base != BaseClass::Exception)
            o->Add("PARENTCLASS",
                   Value::Text(chain.size() > 1 ? ShownClassName(chain[1]->name)
                                                : std::string(BaseClassName(base))),
                   true);
    }
    // Property defaults from the class nearest the base to the object's own.
    for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
        // The default expressions are evaluated anew for each object, not once for the class.
        // Because the class nearest the base goes first, a default of a derived class is assigned
        // later and wins.
        for (const auto &[prop, expr] : (*k)->properties) {
            Value v = Eval(*expr);
            Property &p = o->Add(prop, Value());
            AssignVar(*p.cell, std::move(v));
        }
        for (const Declaration &d : (*k)->arrays) {
            const int rows = static_cast<int>(EvalNumber(*d.dims[0]));
            // Zero columns stands for an array declared with one dimension.
            const int cols = d.dims.size() > 1 ? static_cast<int>(EvalNumber(*d.dims[1])) : 0;
            Property &p = o->Add(d.name, Value());
            p.cell->array = std::make_shared<Array>();
            p.cell->array->Dimension(rows, cols);
        }
        // Done after this class's properties and arrays are added, so that their names can be
        // found. A name that matches no property is passed over.
        for (const std::string &h : (*k)->hidden)
            if (Property *p = o->Find(h))
                p->isProtected = true;
    }
    // The timer is registered once its defaults are in place and before INIT runs.
    if (base == BaseClass::Timer) {
        events_.AddTimer(o);
    }
    std::size_t at = 0;
    if (o->FindMethod("INIT", 0, &at) != nullptr) {
        const Value kept = CallMethod(o, "INIT", std::move(args), 0);
        // Only a logical .F. from INIT refuses the object, and the caller then gets .NULL. in its
        // place. A number or text that INIT returns does not.
        if (kept.IsBool() && !kept.boolean())
            return Value::Null();
    } else if (!args.empty() && base != BaseClass::Exception) {
        // Arguments without an INIT to take them are an error, except for an Exception object.
        Raise(err::NoParameterStatement);
    }
    o->initialized = true;
    return Value::Obj(o);
}

void Runtime::DestroyObject(const ObjectRef &self)
{
    std::size_t at = 0;
    const Routine *m = self->FindMethod("DESTROY", 0, &at);
    // DESTROY is program code and is run only while there is a frame on the stack; with none, or
    // once gone_ is set, the object goes without it.
    if (gone_ || m == nullptr || frames_.empty())
        return;
    try {
        CallRoutine(*m, {}, false, self, at, "DESTROY");
    } catch (...) {
        // An error in Destroy cannot stop the release that ran it.
    }
}

void Runtime::TimerGone()
{
    events_.TimerGone();
}

bool Runtime::IsVisible(const Object &o, const Property &p) const
{
    // The test is for the very object, not its class: a method cannot reach a protected member of
    // another object of the same class. For a protected member there must be a running frame.
    return !p.isProtected || frames_.back()->self.get() == &o;
}

Value Runtime::GetMember(const ObjectRef &o, const std::string &name)
{
    // Computed members are answered before the stored properties. An Http object has no stored
    // ones to fall back on here, so any other name raises at once.
    switch (o->base) {
    case BaseClass::Collection:
        if (name == "COUNT")
            return Value::Num(static_cast<double>(o->items.size()));
        break;
    case BaseClass::Application:
        if (name == "AUTOYIELD")
            return Value::Bool(events_.AutoYield());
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
    // A protected property raises the same error as a missing one, so a program cannot tell them
    // apart.
    if (p == nullptr || !IsVisible(*o, *p))
        Raise(err::PropertyNotFound, name);
    // An array read without a subscript gives its first element.
    if (p->cell->array != nullptr)
        return p->cell->array->items.empty() ? Value() : p->cell->array->items[0];
    return p->cell->value;
}

void Runtime::SetMember(const ObjectRef &o, const std::string &name, Value value)
{
    // AUTOYIELD belongs to events_, not to the object, so it must be handled before the property
    // lookup.
    if (o->base == BaseClass::Application && name == "AUTOYIELD") {
        if (!value.IsBool())
            Raise(err::DataTypeMismatch);
        events_.SetAutoYield(value.boolean());
        return;
    }
    // No member of an Http object can be set this way, not even one that GetMember can read.
    if (o->base == BaseClass::Http)
        RaiseText(err::UnknownMember, "Unknown member " + name + ".", name);
    if (o->base == BaseClass::Collection && name == "COUNT")
        Raise(err::PropertyNotFound, name);
    Property *p = o->Find(name);
    if (p == nullptr || !IsVisible(*o, *p))
        Raise(err::PropertyNotFound, name);
    if (o->base == BaseClass::Timer && (name == "INTERVAL" || name == "ENABLED")) {
        // The type is checked before the timer is restarted, so a refused value leaves the timer's
        // count as it was.
        if (name == "INTERVAL" && !value.IsNum())
            Raise(err::DataTypeMismatch);
        if (name == "ENABLED" && !value.IsBool())
            Raise(err::DataTypeMismatch);
        events_.RestartTimer(*o);
    }
    AssignVar(*p->cell, std::move(value));
}

Value Runtime::CallMember(const ObjectRef &o, const std::string &name, const std::vector<ExprPtr> &args,
                          bool brackets)
{
    const NestingGuard guard(*this);
    // Parentheses can mean a subscript or a call, and a visible array property wins over a method
    // of the same name. Square brackets can only be a subscript, so without such an array they
    // raise.
    if (Property *p = o->Find(name); p != nullptr && p->cell->array != nullptr && IsVisible(*o, *p))
        return Element(*p->cell, args);
    if (brackets)
        Raise(err::NotAnArray, name);
    return CallMethod(o, name, EvalArgs(args, false), 0);
}

Value Runtime::AddProperty(const ObjectRef &o, const std::string &spec, const Value *value)
{
    std::string name = spec;
    int rows = 0, cols = 0;
    // The specification may carry dimensions: list[3,2] gives the name list with 3 rows and 2
    // columns, and list(5) gives 5 rows and 0 columns, meaning one dimension.
    const std::size_t open = spec.find_first_of("([");
    if (open != std::string::npos) {
        name = spec.substr(0, open);
        const std::string dims = spec.substr(open + 1, spec.find_first_of(")]") - open - 1);
        const std::size_t comma = dims.find(',');
        try {
            // stoi throws for text that does not start with a number or is too large for an int;
            // both become an invalid argument.
            rows = std::stoi(dims.substr(0, comma));
            cols = comma == std::string::npos ? 0 : std::stoi(dims.substr(comma + 1));
        } catch (...) {
            Raise(err::InvalidArgument);
        }
        if (rows < 1 || (comma != std::string::npos && cols < 1))
            Raise(err::InvalidArgument);
    }
    // Blanks can be left between the name and its bracket, as in "list [3]".
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    name = Upper(name);
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        Raise(err::InvalidArgument);
    Property *p = o->Find(name);
    // Adding a property that exists is no error: a value given replaces the old one, and without a
    // value or dimensions the old one stays.
    const bool existed = p != nullptr;
    if (p == nullptr) {
        p = &o->Add(name, Value());
        p->added = true;
    }
    if (rows > 0) {
        if (p->cell->array == nullptr)
            p->cell->array = std::make_shared<Array>();
        p->cell->array->Dimension(rows, cols);
        // Each element is set, so an array that existed before loses its contents as well.
        for (Value &item : p->cell->array->items)
            item = value != nullptr ? *value : Value();
    } else if (value != nullptr) {
        AssignVar(*p->cell, *value);
    } else if (!existed) {
        p->cell->value = Value();
    }
    return Value::Bool(true);
}

// Runs the method a base class has built in. The found flag starts as true and is cleared only at
// the end, which lets the caller tell an unknown name from a method that returned an empty value.
Value Runtime::NativeMethod(const ObjectRef &o, const std::string &name, std::vector<Arg> &args, bool *found)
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
    // These events do nothing by themselves but count as found, so DODEFAULT() in an INIT with no
    // parent method still works.
    if (name == "INIT" || name == "DESTROY" || (name == "TIMER" && o->base == BaseClass::Timer))
        return Value::Bool(true);
    if (name == "ADDPROPERTY" && o->base != BaseClass::Empty && o->base != BaseClass::Http &&
        o->base != BaseClass::Application) {
        // No argument and too many arguments raise different errors.
        if (args.empty() || args.size() > 3)
            Raise(args.empty() ? err::InvalidArgument : err::TooManyArguments);
        const std::string spec = argText(0);
        return AddProperty(o, spec, args.size() > 1 && !args[1].skipped ? &args[1].value : nullptr);
    }
    switch (o->base) {
    case BaseClass::Timer:
        if (name == "RESET") {
            events_.RestartTimer(*o);
            return Value::Bool(true);
        }
        break;
    case BaseClass::Collection: {
        // Turns a position or a key into an index from zero. Positions count from 1 and lose their
        // fraction, so 2.7 means the second item, at index 1. Keys must match exactly, case
        // included. What is not there raises 2061.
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
            // The keys are either empty or as many as the items, in the same order, and the other
            // methods rely on that. An empty collection takes either kind; after that, a keyed one
            // refuses an item without a key, and the reverse.
            if (!o->items.empty() && keyed != !o->keys.empty())
                Raise(err::InvalidArgument); // all keyed or none
            std::size_t at = o->items.size();
            // The third argument names the item to insert before, the fourth the item to insert
            // after, and the third wins. With three items, before 2 gives index 1 and after 2
            // gives index 2.
            if (args.size() > 2 && !args[2].skipped)
                at = indexOf(args[2].value);
            else if (args.size() > 3 && !args[3].skipped)
                at = indexOf(args[3].value) + 1;
            o->items.insert(o->items.begin() + static_cast<long>(at), args[0].value);
            // The key goes in at the same index as its item, which keeps the two lists in step.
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
            // The position -1 empties the whole collection; it has to be caught before indexOf,
            // which would raise for it.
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
            // Works in both directions: a position gives the key and a key gives the position.
            // Unlike ITEM, a miss does not raise but gives an empty text or 0.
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
            // Only a logical .T. as the third argument makes the request asynchronous; left out or
            // of another type, it is synchronous.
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
            // Not used by name, but its lifetime must span the Send below: that is how the time
            // spent there is measured for the simulated clock.
            const Events::RealTime waited(events_);
            http.Send(args.empty() || args[0].skipped ? std::string() : argText(0));
            return Value::Null();
        }
        if (name == "WAITFORRESPONSE") {
            if (args.size() > 1)
                Raise(err::InvalidArgument);
            // Without an argument, -1 is passed on in place of a number of seconds.
            const double seconds = args.empty() || args[0].skipped ? -1 : argNumber(0);
            const Events::RealTime waited(events_);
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
        // An unknown method raises here and is not reported as not found, so DoDefault's answer of
        // .T. is not reached for an Http object.
        RaiseText(err::UnknownMember, "Unknown member " + name + ".", name);
    }
    default: break;
    }
    *found = false;
    return Value();
}

Value Runtime::DoDefault(const std::vector<ExprPtr> &args)
{
    Frame &f = Top();
    // Valid only inside a method, since the object and the method's name come from the running
    // frame.
    if (f.self == nullptr || f.method.empty())
        Raise(err::Syntax);
    ObjectRef self = f.self;
    const std::string method = f.method;
    std::size_t at = 0;
    std::vector<Arg> values = EvalArgs(args, false);
    // The search starts one class beyond the one whose method is running: from index 0, the
    // object's own class, it looks at 1 and up. The index found goes along with the call, so a
    // DODEFAULT() in that method climbs further from there.
    if (const Routine *m = self->FindMethod(method, f.classIndex + 1, &at))
        return CallRoutine(*m, std::move(values), false, self, at, method);
    bool found = false;
    Value v = NativeMethod(self, method, values, &found);
    // With neither a parent method nor a built-in one, the call quietly gives .T.
    return found ? v : Value::Bool(true);
}

ObjectRef Runtime::MakeException(const ErrorInfo &info)
{
    // Built directly and not through CreateObject, so no INIT runs. The lookups below are not
    // checked: they rely on a new Exception object having all these properties.
    auto o = std::make_shared<Object>(BaseClass::Exception, &objects_);
    o->Find("ERRORNO")->cell->value = Value::Num(info.number);
    o->Find("MESSAGE")->cell->value = Value::Text(info.message);
    o->Find("DETAILS")->cell->value = Value::Text(info.details);
    o->Find("LINENO")->cell->value = Value::Num(info.line);
    o->Find("LINECONTENTS")->cell->value = Value::Text(info.source);
    o->Find("PROCEDURE")->cell->value = Value::Text(info.procedure);
    o->Find("STACKLEVEL")->cell->value = Value::Num(info.stackLevel);
    // Only an error the program threw itself carries a user value; the others get an empty text.
    o->Find("USERVALUE")->cell->value = info.number == err::UserThrown ? info.userValue : Value::Text("");
    return o;
}

} // namespace hostlang
