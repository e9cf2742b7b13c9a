// Objects: instances of the base classes (Custom, Timer, Collection, Empty,
// Exception, the _SCREEN and _VFP objects, the HTTP request object) and of
// classes a program defines on them with DEFINE CLASS.
#ifndef HOSTLANG_OBJECTS_H
#define HOSTLANG_OBJECTS_H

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
class Interpreter;

enum class BaseClass { Custom, Timer, Collection, Empty, Exception, Screen, Application, Http };

// The base class of that upper-case name (CUSTOM, TIMER, COLLECTION, EMPTY,
// EXCEPTION, MSXML2.SERVERXMLHTTP[.6.0|.3.0]), or false.
bool BaseClassNamed(const std::string &upperName, BaseClass *base);
const char *BaseClassName(BaseClass base);

struct Property {
    std::string name; // upper case
    VarRef cell;
    bool native = false; // a base-class property
    bool isProtected = false;
};

class Object
{
  public:
    Object(BaseClass base, Interpreter *interpreter);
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
    Interpreter *interpreter = nullptr;
    bool initialized = false; // Init ran and kept the object: Destroy will run

    Property *Find(const std::string &upperName);
    // Adds a property (or finds the existing one).
    Property &Add(const std::string &upperName, Value value, bool native = false);
    // The method of that name in the class chain from `from` (an index into
    // classes) on, with the class that defines it; null when none.
    const Routine *FindMethod(const std::string &upperName, std::size_t from, std::size_t *definedAt) const;
    std::string ClassName() const;
};

} // namespace hostlang

#endif
