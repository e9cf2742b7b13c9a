// DispatchAPI, the library's one export: keeps the host entry of each thread,
// hands out the registration table and runs registered routines so that no
// exception ever crosses into the host.
#include "src/host/entry.h"
#include "src/host/kit.h"

extern FoxTable _FoxTable;

namespace
{

thread_local HostEntry threadHost = nullptr;

bool InTable(FoxRoutine routine)
{
    for (int16_t i = 0; i < _FoxTable.count; ++i)
        if (_FoxTable.records[i].routine == routine)
            return true;
    return false;
}

HostWord RunRoutine(FoxRoutine routine, ParamBlk *params)
{
    if (threadHost == nullptr || params == nullptr || routine == nullptr || !InTable(routine))
        return KIT_CALL_REFUSED;
    try {
        routine(params);
        return KIT_CALL_RAN;
    } catch (const HostFailure &) {
        return KIT_CALL_RAISED;
    } catch (...) {
        return KIT_CALL_RAISED;
    }
}

} // namespace

HostEntry CurrentHostEntry()
{
    return threadHost;
}

extern "C" {

#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    HostWord KIT_CALLCONV DispatchAPI(KitRequest *request)
{
    if (request == nullptr)
        return -1;
    switch (request->kind) {
    case KIT_LOAD:
        if (request->host == nullptr)
            return 0;
        threadHost = request->host;
        return PointerWord(&_FoxTable);
    case KIT_CALL: return RunRoutine(request->routine, request->params);
    case KIT_UNLOAD: threadHost = nullptr; return 0;
    default: return -1;
    }
}
}
