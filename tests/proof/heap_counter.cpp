// Heap accounting for the proof program. The plain build replaces malloc and
// its relatives in this executable: while library code runs, every request
// is counted and refused (the library must not need the heap; the C++
// runtime then takes a thrown exception from its fixed emergency pool), and
// the requests that come from __cxa_allocate_exception are told apart by
// their caller. Under AddressSanitizer, which owns malloc, its allocation
// hook counts requests without refusing them. On Windows the library carries
// its own C++ runtime and takes memory from msvcrt.dll through its import
// table, which no malloc of this program reaches: before each count the
// loaded library's imports of msvcrt's allocation functions are pointed at
// counting relays, and requests are counted without refusing them.
#include "tests/proof/heap_counter.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "hostsim/host.h"

#if defined(__SANITIZE_ADDRESS__)
#define PROOF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROOF_ASAN 1
#endif
#endif

#if defined(PROOF_ASAN)
// The sanitizer runtime's allocation hooks (not every toolchain ships the
// header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void *, size_t),
                                                         void (*onFree)(const volatile void *));
#elif defined(_WIN32)
#include <windows.h>

#include <filesystem>

#include "hostsim/platform.h"
#include "tests/fixture.h"
#else
#include <dlfcn.h>
#include <errno.h>
#endif

namespace
{

std::atomic<long> exceptionObjects{0};
std::atomic<long> other{0};

} // namespace

namespace proof
{

#if defined(_WIN32) && !defined(PROOF_ASAN)
void RelayLibraryAllocations();
#endif

void ResetHeapCount()
{
#if defined(_WIN32) && !defined(PROOF_ASAN)
    RelayLibraryAllocations();
#endif
    exceptionObjects = 0;
    other = 0;
}

HeapCount CurrentHeapCount()
{
    return HeapCount{exceptionObjects.load(), other.load()};
}

#if defined(PROOF_ASAN) || defined(_WIN32)

bool HeapRefusedInLibrary()
{
    return false;
}

#else

bool HeapRefusedInLibrary()
{
    return true;
}

#endif

} // namespace proof

#if defined(PROOF_ASAN)

namespace
{

void OnMalloc(const volatile void *, size_t)
{
    if (hostsim::LibraryCodeRunning())
        ++other;
}

void OnFree(const volatile void *) {}

struct InstallHooks {
    InstallHooks()
    {
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    }
} installHooks;

} // namespace

#elif defined(_WIN32)

namespace
{

using Malloc = void *(__cdecl *)(size_t);
using Calloc = void *(__cdecl *)(size_t, size_t);
using Realloc = void *(__cdecl *)(void *, size_t);

HMODULE Crt()
{
    return GetModuleHandleA("msvcrt.dll");
}

template <typename F> F CrtFunction(const char *name)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(Crt(), name)));
}

const Malloc crtMalloc = CrtFunction<Malloc>("malloc");
const Calloc crtCalloc = CrtFunction<Calloc>("calloc");
const Realloc crtRealloc = CrtFunction<Realloc>("realloc");

void Count()
{
    if (hostsim::LibraryCodeRunning())
        ++other;
}

void *__cdecl CountedMalloc(size_t size)
{
    Count();
    return crtMalloc(size);
}

void *__cdecl CountedCalloc(size_t count, size_t size)
{
    Count();
    return crtCalloc(count, size);
}

void *__cdecl CountedRealloc(void *p, size_t size)
{
    Count();
    return crtRealloc(p, size);
}

} // namespace

namespace proof
{

// The library as this program loads it; its relays go in again after every
// fresh load (a reloaded library has its import table filled anew).
void RelayLibraryAllocations()
{
    const std::string name = std::filesystem::path(codewren_test::LibraryPath()).filename().string();
    HMODULE library = GetModuleHandleA(name.c_str());
    if (library == nullptr)
        return;
    hostsim::platform::RelayImports(library, reinterpret_cast<const void *>(crtMalloc),
                                    reinterpret_cast<void *>(&CountedMalloc));
    hostsim::platform::RelayImports(library, reinterpret_cast<const void *>(crtCalloc),
                                    reinterpret_cast<void *>(&CountedCalloc));
    hostsim::platform::RelayImports(library, reinterpret_cast<const void *>(crtRealloc),
                                    reinterpret_cast<void *>(&CountedRealloc));
}

} // namespace proof

#else

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *p);
}

namespace
{

// Counts a request made while library code runs; true when it is refused.
bool Refuse(void *caller)
{
    if (!hostsim::LibraryCodeRunning())
        return false;
    Dl_info info{};
    if (dladdr(caller, &info) != 0 && info.dli_sname != nullptr &&
        std::strcmp(info.dli_sname, "__cxa_allocate_exception") == 0)
        ++exceptionObjects;
    else
        ++other;
    return true;
}

} // namespace

extern "C" {

void *malloc(size_t size)
{
    if (Refuse(__builtin_return_address(0)))
        return nullptr;
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    if (Refuse(__builtin_return_address(0)))
        return nullptr;
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t size)
{
    if (Refuse(__builtin_return_address(0)))
        return nullptr;
    return __libc_realloc(p, size);
}

void *memalign(size_t alignment, size_t size)
{
    if (Refuse(__builtin_return_address(0)))
        return nullptr;
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    if (Refuse(__builtin_return_address(0)))
        return nullptr;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    if (Refuse(__builtin_return_address(0)))
        return ENOMEM;
    void *p = __libc_memalign(alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

void free(void *p)
{
    __libc_free(p);
}
}

#endif
