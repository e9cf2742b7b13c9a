// Heap accounting for the proof program. The plain build replaces malloc and
// its relatives in this executable: while library code runs, every request
// is counted and refused (the library must not need the heap; the C++
// runtime then takes a thrown exception from its fixed emergency pool), and
// the requests that come from __cxa_allocate_exception are told apart by
// their caller. Under AddressSanitizer, which owns malloc, its allocation
// hook counts requests without refusing them.
#include "heap_counter.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "host.h"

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

void ResetHeapCount()
{
    exceptionObjects = 0;
    other = 0;
}

HeapCount CurrentHeapCount()
{
    return HeapCount{exceptionObjects.load(), other.load()};
}

#if defined(PROOF_ASAN)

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
