// What the simulated host needs of its operating system: loading a library
// by path and finding its export.
#ifndef HOSTSIM_PLATFORM_H
#define HOSTSIM_PLATFORM_H

#include <string>

namespace hostsim::platform
{

void *OpenLibrary(const std::string &path, std::string *error);
void *FindExport(void *library, const char *name);
void CloseLibrary(void *library);

} // namespace hostsim::platform

#endif
