// Loading the library with dlopen. The library reaches the trace and key
// operations through the host's routines 200 and 201, so there is nothing to
// watch and no system key state to set.
#include <dlfcn.h>

#include "hostsim/platform.h"

namespace hostsim::platform
{

void *OpenLibrary(const std::string &path, std::string *error)
{
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char *why = dlerror();
        *error = why != nullptr ? why : "unknown error";
    }
    return library;
}

void *FindExport(void *library, const char *name)
{
    return dlsym(library, name);
}

void CloseLibrary(void *library)
{
    dlclose(library);
}

bool LibraryCallsSystem()
{
    return false;
}

int RelayImports(void *, const void *, void *)
{
    return 0;
}

Watch::Watch(PlatformSink sink) : sink_(std::move(sink)), outer_(nullptr) {}

Watch::~Watch() = default;

bool SetSystemKey(int, bool)
{
    return true;
}

} // namespace hostsim::platform
