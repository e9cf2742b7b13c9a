// Objects: instances of the base classes (Custom, Timer, Collection, Empty,
// Exception, the _SCREEN and _VFP objects, the HTTP request object) and of
// classes a program defines on them with DEFINE CLASS.
#ifndef HOSTLANG_OBJECTS_H
#define HOSTLANG_OBJECTS_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ast.h"
#include "scopes.h"
#include "value.h"

namespace hostlang
{

class HttpRequest;
class Object;

enum class BaseClass { Custom, Timer, Collection, Empty, Exception, Screen, Application, Http };

// The base class of that upper-case name (CUSTOM, TIMER, COLLECTION, EMPTY,
// EXCEPTION, MSXML2.SERVERXMLHTTP[.6.0|.3.0]), or false.
bool BaseClassNamed(const std::string &upperName, BaseClass *base);
const char *BaseClassName(BaseClass base);

// A class name as the host shows it: Mynode for MYNODE.
std::string ShownClassName(const std::string &upperName);

// What the interpreter an object belongs to does for it.
class ObjectOwner
{
  public:
    // Runs the object's Destroy event, as its last reference goes (or at the
    // end of the session); `self` owns it while the event runs.
    virtual void DestroyObject(const ObjectRef &self) = 0;
    // A Timer object went: the next due time is computed again.
    virtual void TimerGone() = 0;

  protected:
    ~ObjectOwner() = default;
};

// The objects of one interpreter, known from their creation to their end.
class ObjectRegistry
{
  public:
    explicit ObjectRegistry(ObjectOwner &owner) : owner_(owner) {}
    ObjectRegistry(const ObjectRegistry &) = delete;
    ObjectRegistry &operator=(const ObjectRegistry &) = delete;

    ObjectOwner &Owner() const
    {
        return owner_;
    }
    void Created(Object *object);
    void Gone(Object *object);
    // The end of a session: every object still alive is released (those
    // that refer to each other, or are held from outside, among them),
    // each Destroy not yet run running once, in the order of creation.
    void ReleaseRemaining();

  private:
    ObjectOwner &owner_;
    std::map<std::uint64_t, Object *> live_; // by creation order
    std::uint64_t serial_ = 0;
};

struct Property {
    std::string name; // upper case
    VarRef cell;
    bool native = false; // a base-class property
    bool isProtected = false;
    bool added = false; // added to the instance at run time (REMOVEPROPERTY may remove it)
};

// An object knows its shared owner (weak_from_this), so that the end of a
// session can hold every object still alive while it releases them.
class Object : public std::enable_shared_from_this<Object>
{
  public:
    Object(BaseClass base, ObjectRegistry *registry);
    ~Object();
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    BaseClass base;
    // The class chain from the object's own class to the one right above the
    // base class; empty for a base-class instance.
    std::vector<const ClassDef *> classes;
    std::vector<Property> properties;

    // Collection items, with their keys when the collection is keyed.
    std::vector<Value> items;
    std::vector<std::string> keys;

    // Timer countdown on the simulated clock.
    double timerStart = 0;
    double timerInterval = -1;
    bool timerEnabled = false;

#ifdef CODEWREN_HOSTLANG_HTTP
    std::unique_ptr<HttpRequest> http; // MSXML2.ServerXMLHTTP's request
#endif
    ObjectRegistry *registry = nullptr; // null: it belongs to no interpreter (any longer)
    bool initialized = false;           // Init ran and kept the object: Destroy will run
    std::uint64_t serial = 0;           // its place in the interpreter's creation order

    Property *Find(const std::string &upperName);
    // Adds a property (or finds the existing one).
    Property &Add(const std::string &upperName, Value value, bool native = false);
    // The method of that name in the class chain from `from` (an index into
    // classes) on, with the class that defines it; null when none.
    const Routine *FindMethod(const std::string &upperName, std::size_t from, std::size_t *definedAt) const;
    std::string ClassName() const;
};

// An object as CREATEOBJECT makes one: when its last reference goes, its
// Destroy event runs (once Init kept it) and it is freed, one object after
// another however long a chain of objects goes with it.
ObjectRef MakeObject(BaseClass base, ObjectRegistry &registry);

} // namespace hostlang

#endif
