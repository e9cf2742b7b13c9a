// A loadable library whose DispatchAPI refuses KIT_LOAD, for the host's
// handling of a refused load. Any later request it were still sent would
// answer 7, an answer no kit request has.
#include <cstdint>

#include "hostsim/kit_abi.h"

extern "C" {

#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    hostsim::abi::Word DispatchAPI(hostsim::abi::Request *request)
{
    return request != nullptr && request->kind == hostsim::abi::kLoad ? 0 : 7;
}
}
