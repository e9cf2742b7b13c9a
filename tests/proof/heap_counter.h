// Counts the heap allocations asked for while the library's own code runs
// (hostsim::LibraryCodeRunning), apart from those the host's routines make.
#ifndef CODEWREN_PROOF_HEAP_COUNTER_H
#define CODEWREN_PROOF_HEAP_COUNTER_H

namespace proof
{

struct HeapCount {
    // Asked for by the C++ runtime's exception allocator
    // (__cxa_allocate_exception), one per exception thrown.
    long exceptionObjects = 0;
    // Every other allocation asked for while library code ran.
    long other = 0;
    long Total() const
    {
        return exceptionObjects + other;
    }
};

void ResetHeapCount();
HeapCount CurrentHeapCount();
// True when this build tells the runtime's exception allocations apart from
// the rest and refuses every allocation asked for while library code runs
// (the plain build); false under AddressSanitizer, which owns malloc and
// only lets the count be read.
bool HeapRefusedInLibrary();

} // namespace proof

#endif
