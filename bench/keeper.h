// What both measuring programs load: the library under measurement, and one
// host that keeps it mapped between measurements, so that the fresh host each
// set-up gets finds its symbols bound and loads it warm.
#ifndef CODEWREN_BENCH_KEEPER_H
#define CODEWREN_BENCH_KEEPER_H

#include <string>

#include "testsupport/cases.h"

namespace bench
{

inline std::string LibraryFile()
{
    return hostsim::LibraryPath(CODEWREN_LIBRARY_FILE);
}

inline proof::Host &Keeper()
{
    static proof::Host keeper;
    if (!keeper.Loaded())
        keeper.Load(LibraryFile());
    return keeper;
}

} // namespace bench

#endif
