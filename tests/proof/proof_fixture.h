// Helpers shared by the proof tests: a fresh host per run with a row's
// set-up, and the checks every run must pass whatever it did.
#ifndef CODEWREN_PROOF_FIXTURE_H
#define CODEWREN_PROOF_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixture.h"
#include "tests/proof/heap_counter.h"
#include "testsupport/cases.h"

namespace proof
{

// A host with the library loaded, or null when the row needs a function the
// library does not register (yet).
inline std::unique_ptr<codewren_test::Host> Prepared(const Case &c, std::string *why)
{
    auto host = std::make_unique<codewren_test::Host>();
    host->Load(codewren_test::LibraryPath());
    if (host->Find(c.function) == nullptr) {
        *why = c.function + " is not registered";
        return nullptr;
    }
    try {
        c.setup(*host);
    } catch (const std::invalid_argument &e) {
        *why = std::string("set-up needs a function that is not registered: ") + e.what();
        return nullptr;
    }
    host->ClearTrace();
    return host;
}

// Watches the buffers the library hands to the host: _EdInsert's length must
// be the length of the NUL-terminated text it passes.
inline void WatchBuffers(Host &host, std::vector<std::string> *violations)
{
    host.SetInterceptor([violations](const HostCall &call, int, hostsim::Word *, bool *) {
        if (call.routine == hostsim::abi::kEdInsert && call.args.size() == 3) {
            const char *text = reinterpret_cast<const char *>(call.args[1]);
            const std::int32_t n = call.Int(2);
            if (n < 0 || text == nullptr || std::memchr(text, 0, static_cast<std::size_t>(n)) != nullptr ||
                text[n] != '\0')
                violations->push_back("_EdInsert length " + std::to_string(n) +
                                      " is not the length of its NUL-terminated text");
        }
        return false;
    });
}

inline int RaisedCalls(const CallResult &r)
{
    int n = 0;
    for (const HostCall &c : r.calls)
        n += c.raised ? 1 : 0;
    return n;
}

// No heap block taken by library code: under the plain build every request
// is refused and only the runtime's exception objects may have asked, one
// per raised host call; under AddressSanitizer the requests are only
// counted, and must be exactly those exception objects. On Windows they are
// counted too; there the C++ runtime also takes one block for its
// per-thread exception record (emulated thread-local storage) the first time
// the loaded library throws on a thread.
inline void ExpectNoHeap(const HeapCount &heap, int raised)
{
    if (HeapRefusedInLibrary()) {
        EXPECT_EQ(heap.other, 0) << "heap requests by library code";
        EXPECT_EQ(heap.exceptionObjects, raised) << "exception objects";
    } else if (codewren_test::TracesThroughSystem() && raised > 0) {
        EXPECT_GE(heap.Total(), raised) << "the counter missed the exception objects";
        EXPECT_LE(heap.Total(), raised + 1) << "heap requests beyond the runtime's exception blocks";
    } else {
        EXPECT_EQ(heap.Total(), raised) << "heap requests beyond one exception object per raised call";
    }
}

inline std::string Tokens(const CallResult &r)
{
    std::string out;
    for (const HostCall &c : r.calls)
        out += (out.empty() ? "" : " ") + RoutineToken(c);
    return out;
}

inline std::string Describe(const CallResult &r)
{
    std::string out = "dispatch " + std::to_string(r.dispatchAnswer) + ", results [";
    for (std::size_t i = 0; i < r.results.size(); ++i)
        out += (i ? ", " : "") + r.results[i].ToString();
    out += "], calls:";
    for (const HostCall &c : r.calls)
        out += "\n  " + c.ToString();
    out += "\ntrace:";
    for (const std::string &t : r.trace)
        out += "\n  " + t.substr(0, t.size() - (t.empty() ? 0 : 1));
    return out;
}

// initialized is 0 exactly when state is 0, as CODEWREN_STATUS shows them.
inline Status ExpectStateInvariant(Host &host)
{
    const Status s = ReadStatus(host);
    EXPECT_TRUE(s.parsed) << "CODEWREN_STATUS unreadable";
    EXPECT_EQ(s.state == 0, !s.initialized) << "state " << s.state;
    EXPECT_GE(s.state, 0);
    EXPECT_LE(s.state, 2);
    return s;
}

} // namespace proof

#endif
