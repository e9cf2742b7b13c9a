// Objects: the base classes, an object's members, and its release (see
// objects.h).
#include "hostlang/objects.h"

#include <cctype>

#include "hostlang/builtins.h"

#ifdef CODEWREN_HOSTLANG_HTTP
#include "hostlang/http_request.h"
#endif

namespace hostlang
{

std::string ShownClassName(const std::string &upper)
{
    std::string s = upper;
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(s[i]))
                                        : std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

// The match is exact, so the name must already be in upper case. False leaves *base unset and
// tells CreateObject to go on to a program's class. Screen and Application are not in the table,
// so CreateObject cannot use them as a base.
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

Object::Object(BaseClass b, ObjectRegistry *owner) : base(b), registry(owner)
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
    if (registry != nullptr)
        registry->Created(this);
}

Object::~Object()
{
    if (registry != nullptr)
        registry->Gone(this);
}

namespace
{

// The objects whose last reference went while an object was being freed, in
// that order; null when no object is being freed. Freeing an object drops
// what its properties and items hold: an object freed inside the freeing of
// the one that held it would nest one C++ frame chain per link of a chain of
// objects, so they wait here and are released after it.
thread_local std::vector<Object *> *heldByFreed = nullptr;

// While it lives, objects whose last reference goes are gathered in `into`
// (released at once when it is null).
class Gathering
{
  public:
    explicit Gathering(std::vector<Object *> *into) : saved_(heldByFreed)
    {
        heldByFreed = into;
    }
    ~Gathering()
    {
        heldByFreed = saved_;
    }
    Gathering(const Gathering &) = delete;
    Gathering &operator=(const Gathering &) = delete;

  private:
    std::vector<Object *> *saved_;
};

// Frees an object; what lost its last reference with it is gathered in
// `*gone`, not released inside the freeing.
void Free(Object *object, std::vector<Object *> *gone)
{
    const Gathering gathering(gone);
    delete object;
}

// Releases one object: its Destroy event, when one is to run, then the
// object itself unless the event kept it. The event runs as any code does:
// an object it releases goes at once.
void ReleaseOne(Object *object, std::vector<Object *> *gone)
{
    if (object->registry == nullptr || !object->initialized) {
        Free(object, gone);
        return;
    }
    object->initialized = false;
    // A new reference owns the object while Destroy runs, so that a Destroy
    // that keeps This (in a PUBLIC, a property) keeps a live object; that
    // one is freed when its own last reference goes, without a second
    // Destroy.
    ObjectRef self(object, [](Object *o) { Free(o, heldByFreed); });
    {
        const Gathering atOnce(nullptr);
        object->registry->Owner().DestroyObject(self);
    }
    const Gathering gathering(gone);
    self.reset();
}

// The last reference to an object created by CREATEOBJECT went. While an
// object is being freed the release waits for it; otherwise the object is
// released, and then what it held, each object's own before the next of
// its holder's: the order of a release inside a release, without nesting.
void ReleaseObject(Object *object)
{
    if (heldByFreed != nullptr) {
        heldByFreed->push_back(object);
        return;
    }
    std::vector<Object *> next{object}; // the last is released first
    std::vector<Object *> gone;
    while (!next.empty()) {
        Object *o = next.back();
        next.pop_back();
        ReleaseOne(o, &gone);
        next.insert(next.end(), gone.rbegin(), gone.rend());
        gone.clear();
    }
}

} // namespace

ObjectRef MakeObject(BaseClass base, ObjectRegistry &registry)
{
    return ObjectRef(new Object(base, &registry), ReleaseObject);
}

void ObjectRegistry::Created(Object *o)
{
    o->serial = ++serial_;
    live_.emplace(o->serial, o);
}

void ObjectRegistry::Gone(Object *o)
{
    live_.erase(o->serial);
    if (o->base == BaseClass::Timer)
        owner_.TimerGone();
}

// The end of a session: objects that no variable holds any longer but that
// refer to each other (or to themselves) are still alive. As at the end of a
// host session, each Destroy not yet run runs once, in the order the objects
// were created, while all of them are whole (a Destroy may use the others);
// then their properties and items are cleared, which frees them all. Objects
// a Destroy creates are released in a further round, a few rounds at most.
void ObjectRegistry::ReleaseRemaining()
{
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds && !live_.empty(); ++round) {
        std::vector<ObjectRef> held;
        for (const auto &entry : live_)
            if (ObjectRef o = entry.second->weak_from_this().lock())
                held.push_back(std::move(o));
        for (const ObjectRef &o : held)
            if (o->initialized) {
                o->initialized = false;
                owner_.DestroyObject(o);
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
    for (const auto &entry : live_) {
        entry.second->initialized = false;
        entry.second->registry = nullptr;
    }
    live_.clear();
}

Property *Object::Find(const std::string &upperName)
{
    for (Property &p : properties)
        if (p.name == upperName)
            return &p;
    return nullptr;
}

// If the name exists, that property is returned unchanged and both value and native are ignored.
// Callers that must set a value therefore assign to the returned cell.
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

// classes runs from the object's own class towards the base, so the first hit is the nearest
// override. Starting at a later index skips overrides, which is how DoDefault reaches the
// inherited method. *definedAt is written only on a hit.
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
    return classes.empty() ? BaseClassName(base) : ShownClassName(classes.front()->name);
}

} // namespace hostlang
