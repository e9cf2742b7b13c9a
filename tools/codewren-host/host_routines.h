// Host routines by the names scenario scripts use for them (the kit's names,
// e.g. _EdGetLineNum), for forcing answers and raising failures.
#ifndef CODEWREN_HOST_HOST_ROUTINES_H
#define CODEWREN_HOST_HOST_ROUTINES_H

#include <cstdint>
#include <string>

namespace codewren_host
{

struct RoutineId {
    const char *name;
    std::int32_t routine;
    std::int32_t op; // the operation of routine 96; -1 for every other routine
};

// The routine of that name (case-insensitive), or null.
const RoutineId *FindRoutine(const std::string &name);
// All names, comma-separated, for messages and help.
std::string RoutineNames();

} // namespace codewren_host

#endif
