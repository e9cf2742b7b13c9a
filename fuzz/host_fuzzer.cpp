// The hostile-host fuzzer. The input builds a few windows, then drives a
// sequence of library calls with arbitrary parameters; in a hostile call
// every host routine's answer or raised failure comes from the input too.
// Whatever happens, the library must stay within the buffers it hands the
// host, give at most one result, unlock its parameter handles, take no heap,
// trace well-formed lines and keep LibraryState consistent. Any breach
// aborts, and AddressSanitizer and UndefinedBehaviorSanitizer catch the rest.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "fuzz/input.h"
#include "hostsim/host.h"
#include "hostsim/status_text.h"

namespace abi = hostsim::abi;
using hostsim::CallResult;
using hostsim::Host;
using hostsim::HostCall;
using hostsim::Word;

extern "C" {
// AddressSanitizer's own queries: the first poisoned byte of a region (0 when
// the whole region may be used), and its allocation hook.
void *__asan_region_is_poisoned(void *begin, std::size_t size);
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void *, std::size_t),
                                              void (*onFree)(const volatile void *));
}

namespace
{

long libraryAllocations = 0;

void OnMalloc(const volatile void *, std::size_t)
{
    if (hostsim::LibraryCodeRunning())
        ++libraryAllocations;
}

void OnFree(const volatile void *) {}

[[noreturn]] void Finding(const std::string &what)
{
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

// The largest text the library ever asks the host to copy: a context or a
// selection of 4095 characters.
constexpr std::int64_t kLargestRead = 4095;

void CheckRegion(Word address, std::int64_t size, const char *what)
{
    if (size <= 0)
        return;
    if (address == 0)
        Finding(std::string(what) + ": null buffer for " + std::to_string(size) + " bytes");
    void *bad = __asan_region_is_poisoned(reinterpret_cast<void *>(address), static_cast<std::size_t>(size));
    if (bad != nullptr)
        Finding(std::string(what) + ": buffer smaller than the " + std::to_string(size) + " bytes claimed");
}

// A NUL-terminated text the host is to read: within addressable memory.
void CheckString(Word address, std::size_t limit, const char *what)
{
    if (address == 0)
        Finding(std::string(what) + ": null text");
    const char *s = reinterpret_cast<const char *>(address);
    std::size_t n = 0;
    while (true) {
        CheckRegion(address + static_cast<Word>(n), 1, what);
        if (s[n] == '\0')
            break;
        if (++n > limit)
            Finding(std::string(what) + ": text longer than " + std::to_string(limit));
    }
}

// Checks every buffer the library hands over, before anyone touches it.
void CheckBuffers(const HostCall &call)
{
    const auto &a = call.args;
    switch (call.routine) {
    case abi::kEdGetStr:
        if (a.size() == 4 && call.Int(2) >= call.Int(1)) {
            const std::int64_t n = static_cast<std::int64_t>(call.Int(2)) - call.Int(1) + 1;
            if (n > kLargestRead)
                Finding("_EdGetStr asked for " + std::to_string(n) + " bytes, above every cap");
            CheckRegion(a[3], n, "_EdGetStr");
        }
        break;
    case abi::kEdInsert:
        if (a.size() == 3) {
            const std::int32_t n = call.Int(2);
            if (n < 0)
                Finding("_EdInsert with a negative length");
            CheckRegion(a[1], static_cast<std::int64_t>(n) + 1, "_EdInsert");
            const char *text = reinterpret_cast<const char *>(a[1]);
            if (std::memchr(text, 0, static_cast<std::size_t>(n)) != nullptr || text[n] != '\0')
                Finding("_EdInsert length " + std::to_string(n) + " is not its NUL-terminated text's");
        }
        break;
    case abi::kEdGetEnv:
        if (a.size() == 3)
            CheckRegion(a[1], static_cast<std::int64_t>(sizeof(abi::EdEnv)), "_EdGetEnv");
        break;
    case abi::kRetChar: CheckString(a.at(0), 1u << 20, "_RetChar"); break;
    case abi::kEdOpenFile: CheckString(a.at(0), 1u << 20, "_EdOpenFile"); break;
    case abi::kDebugOutput: {
        CheckString(a.at(0), 511, "trace line");
        const std::string line = reinterpret_cast<const char *>(a[0]);
        if (line.rfind("Codewren: ", 0) != 0 || line.back() != '\n')
            Finding("malformed trace line");
        break;
    }
    default: break;
    }
}

// Decides one host routine's answer from the input: the reference answer,
// a raised failure, or a value of the input's choosing.
bool Hostile(fuzz::Input &in, const HostCall &call, Word *answer, bool *raise)
{
    const std::uint8_t mode = in.Byte() % 8;
    if (mode < 4)
        return false;
    if (mode == 4) {
        *raise = true;
        return true;
    }
    std::int32_t value = 0;
    switch (mode) {
    case 5: value = static_cast<std::int32_t>(in.Byte()) - 8; break;
    case 6: value = in.Int(); break;
    default: {
        static const std::int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -2,   -1,       0,
                                                1,         4095,          4096, INT32_MAX};
        value = extremes[in.Byte() % (sizeof extremes / sizeof extremes[0])];
    }
    }
    switch (call.routine) {
    case abi::kHandToPtr:
    case abi::kHLock:
    case abi::kHUnLock:
        // A host that hands out a wrong address for a parameter cannot be
        // defended against; it may only refuse.
        return false;
    case abi::kSetHandSize: *answer = value > 0 ? 1 : 0; return *answer != 0 ? false : true;
    case abi::kEdGetStr: {
        const std::int64_t n = static_cast<std::int64_t>(call.Int(2)) - call.Int(1) + 1;
        char *buffer = reinterpret_cast<char *>(call.args[3]);
        for (std::int64_t i = 0; i < n; ++i)
            buffer[i] = static_cast<char>(in.Byte());
        *answer = 0;
        return true;
    }
    case abi::kEdGetEnv: {
        auto *env = reinterpret_cast<abi::EdEnv *>(call.args[1]);
        env->length = in.Int();
        env->selStart = value;
        env->selEnd = in.Int();
        env->dirty = static_cast<std::int16_t>(in.U16());
        // Mostly the statuses a host gives (0, 1, 2), sometimes any other.
        const std::uint8_t status = in.Byte();
        *answer = status < 192 ? status % 3 : static_cast<std::int8_t>(status);
        return true;
    }
    case abi::kRetLogical:
    case abi::kRetInt:
    case abi::kRetChar:
    case abi::kError:
    case abi::kDebugOutput:
        // Output routines answer nothing the library reads.
        return false;
    default: *answer = value; return true;
    }
}

std::string LibraryFile()
{
    return hostsim::LibraryPath(CODEWREN_LIBRARY_FILE);
}

// Keeps the library mapped between inputs, so that each input's host loads
// it cheaply; each input resets LibraryState itself.
Host *keeper = nullptr;

void CheckCall(const hostsim::Entry &entry, const CallResult &r)
{
    int raised = 0;
    bool unlockRefused = false;
    for (const HostCall &c : r.calls) {
        raised += c.raised ? 1 : 0;
        unlockRefused = unlockRefused || (c.raised && c.routine == abi::kHUnLock);
    }
    if (r.dispatchAnswer != 0 && r.dispatchAnswer != 1)
        Finding(entry.name + ": DispatchAPI answered " + std::to_string(r.dispatchAnswer));
    if (r.dispatchAnswer == 1 && raised == 0)
        Finding(entry.name + ": failure left the call with no host failure raised");
    const bool hook = entry.paramCount < 0;
    if (hook && !r.results.empty())
        Finding(entry.name + ": the hook gave a result");
    if (!hook && r.dispatchAnswer == 0 && !r.error && r.results.size() != 1)
        Finding(entry.name + ": " + std::to_string(r.results.size()) + " results");
    if (r.results.size() > 1)
        Finding(entry.name + ": more than one result");
    if (r.error && (*r.error != 182 || !r.results.empty()))
        Finding(entry.name + ": host error " + std::to_string(*r.error) + " with a result");
    for (const auto &p : r.params)
        if (p.lockCount > (unlockRefused ? 1 : 0))
            Finding(entry.name + ": parameter handle left locked");
}

void CheckState(Host &host)
{
    host.ClearControls();
    const CallResult r = host.Call("CODEWREN_STATUS");
    const auto status = r.results.size() == 1 ? hostsim::ParseStatusText(r.results[0].text) : std::nullopt;
    if (!status)
        Finding("CODEWREN_STATUS unreadable");
    if (status->state < 0 || status->state > 2 || (status->state == 0) != !status->initialized)
        Finding("state " + std::to_string(status->state) + " with initialized " +
                (status->initialized ? "Yes" : "No"));
}

// A step byte from here up makes a raw kit request instead of calling an
// entry by name.
constexpr std::uint8_t kRawRequest = 0xF0;

void ForeignRoutine(abi::ParamBlk *) {}

// Requests a host may send that DispatchAPI must turn down without running
// anything: no request, a kind it does not know, a load with no entry, a call
// with no parameter block, no routine, a routine not in the table, or from a
// thread it holds no entry for.
void RawRequest(Host &host, fuzz::Input &in)
{
    const std::uint8_t what = in.Byte() % 7;
    const abi::Routine tableRoutine = host.Entries()[in.Byte() % host.Entries().size()].routine;
    abi::ParamBlk params{};
    Word answer = 0, expected = 2;
    switch (what) {
    case 0:
        answer = host.Dispatch(nullptr);
        expected = -1;
        break;
    case 1: {
        std::int32_t kind = in.Int();
        if (kind >= abi::kLoad && kind <= abi::kUnload)
            kind = 0;
        abi::Request request{kind, nullptr, tableRoutine, &params};
        answer = host.Dispatch(&request);
        expected = -1;
        break;
    }
    case 2: {
        abi::Request load{abi::kLoad, nullptr, nullptr, nullptr};
        answer = host.Dispatch(&load);
        expected = 0;
        break;
    }
    case 3: {
        abi::Request call{abi::kCall, nullptr, tableRoutine, nullptr};
        answer = host.Dispatch(&call);
        break;
    }
    case 4: {
        abi::Request call{abi::kCall, nullptr, nullptr, &params};
        answer = host.Dispatch(&call);
        break;
    }
    case 5: {
        const CallResult r = host.CallRoutine(ForeignRoutine, &params);
        if (!r.calls.empty())
            Finding("a routine not in the table reached the host");
        answer = r.dispatchAnswer;
        break;
    }
    default: {
        std::thread other([&] {
            abi::Request call{abi::kCall, nullptr, tableRoutine, &params};
            answer = host.Dispatch(&call);
        });
        other.join();
    }
    }
    if (answer != expected)
        Finding("raw request " + std::to_string(what) + " answered " + std::to_string(answer) + ", not " +
                std::to_string(expected));
}

// The buffer checks rest on AddressSanitizer seeing the red zone behind a
// stack buffer; make sure it does before trusting them.
void SelfTest()
{
    char probe[32];
    std::memset(probe, 0, sizeof probe);
    if (__asan_region_is_poisoned(probe, sizeof probe) != nullptr ||
        __asan_region_is_poisoned(probe, sizeof probe + 1) == nullptr)
        Finding("AddressSanitizer does not see a stack buffer's end; the buffer checks would be blind");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SelfTest();
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    keeper = new Host();
    keeper->Load(LibraryFile());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // CODEWREN_FUZZ_VERBOSE=1 prints every call's host routines, for reading
    // a finding.
    static const bool verbose = std::getenv("CODEWREN_FUZZ_VERBOSE") != nullptr;
    fuzz::Input in(data, size);
    Host host;
    host.Load(LibraryFile());
    host.Call("CODEWREN_SHUTDOWN");
    host.Call("CODEWREN_CLEARSTATE");

    // Windows, the last one in front.
    const int windows = in.Byte() % 4;
    for (int i = 0; i < windows; ++i) {
        const std::uint8_t kind = in.Byte();
        if (kind & 1) {
            host.OpenPlainWindow("Form");
            continue;
        }
        const std::int32_t w = host.OpenEditor(in.Text(6000), (kind & 2) != 0, (kind & 2) ? "saved.prg" : "");
        // The editor itself stays as a real host keeps it (cursor and
        // selection inside the text); hostility comes from the answers.
        hostsim::Editor &e = host.EditorOf(w);
        e.cursor = e.Clamp(in.U16());
        const std::int32_t a = e.Clamp(in.U16()), b = e.Clamp(in.U16());
        e.selStart = std::min(a, b);
        e.selEnd = (kind & 4) ? std::max(a, b) : e.selStart;
        e.dirty = (kind & 8) != 0;
    }
    if (in.Byte() & 1)
        host.Call("CODEWREN_INIT");

    const auto &entries = host.Entries();
    for (int step = 0; step < 24 && !in.Empty(); ++step) {
        const std::uint8_t pick = in.Byte();
        if (pick >= kRawRequest) {
            host.ClearControls();
            RawRequest(host, in);
            CheckState(host);
            continue;
        }
        const hostsim::Entry &entry = entries[pick % entries.size()];
        const std::uint8_t flags = in.Byte();
        std::vector<hostsim::Arg> args;
        if (entry.paramTypes == "C")
            args.emplace_back(in.Text(6000));
        else if (entry.paramTypes == "I")
            args.emplace_back(in.Int());
        std::optional<std::int16_t> pCount;
        if (flags & 4) {
            pCount = static_cast<std::int16_t>(static_cast<std::int8_t>(in.Byte()) % 3);
            if (*pCount > 1 && args.size() == 1)
                args.emplace_back(in.Int());
        }
        host.ReleaseAllKeys();
        const std::uint8_t keys = (flags & 8) ? in.Byte() : 0;
        if (keys & 1)
            host.PressKey(9);
        if (keys & 2)
            host.PressKey(13);
        if (keys & 4)
            host.PressKey(27);
        host.FailSetHandSize((flags & 2) != 0);
        const bool hostile = (flags & 1) != 0;
        host.SetInterceptor([&in, hostile](const HostCall &call, int, Word *answer, bool *raise) {
            CheckBuffers(call);
            if (call.routine == abi::kEdOpenFile && !hostile) {
                // Never read a file the input names from this machine's disk.
                *answer = 0;
                return true;
            }
            if (!hostile)
                return false;
            const bool decided = Hostile(in, call, answer, raise);
            if (call.routine == abi::kEdOpenFile && !decided) {
                *answer = 0;
                return true;
            }
            return decided;
        });
        libraryAllocations = 0;
        CallResult r;
        if ((flags & 16) && entry.paramTypes == "C") {
            // A host that claims a character parameter of INT32_MAX bytes or
            // more: its handle cannot be asked to grow by one.
            abi::ParamBlk params{};
            params.pCount = pCount.value_or(1);
            params.p[0].ev_type = 'C';
            params.p[0].ev_length = static_cast<std::uint32_t>(INT32_MAX) + in.Byte();
            params.p[0].ev_handle = 0x7777;
            r = host.CallRoutine(entry.routine, &params);
            for (const HostCall &c : r.calls)
                if (c.routine == abi::kSetHandSize)
                    Finding(entry.name + ": asked _SetHandSize for a size past 32 bits");
        } else {
            r = host.Call(entry.name, args, pCount);
        }
        const long allocations = libraryAllocations;
        host.ClearControls();
        if (verbose) {
            std::fprintf(stderr, "%s: dispatch %ld, %ld allocations\n", entry.name.c_str(),
                         static_cast<long>(r.dispatchAnswer), allocations);
            for (const HostCall &c : r.calls)
                std::fprintf(stderr, "  %s\n", c.ToString().c_str());
            for (const std::string &t : r.trace)
                std::fprintf(stderr, "  > %s", t.c_str());
        }
        CheckCall(entry, r);
        int raised = 0;
        for (const HostCall &c : r.calls)
            raised += c.raised ? 1 : 0;
        if (allocations != raised)
            Finding(entry.name + ": " + std::to_string(allocations) + " heap allocations in library code, " +
                    std::to_string(raised) + " exception objects expected");
        CheckState(host);
    }
    return 0;
}
