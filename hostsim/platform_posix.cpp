// Loading the library with dlopen.
#include <dlfcn.h>

#include "platform.h"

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

} // namespace hostsim::platform
