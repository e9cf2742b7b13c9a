// Benchmarks: one call of each function from the proof table's set-ups, and
// CODEWREN_CONTEXT by the length of text it reads. Each iteration's time is
// the time spent inside DispatchAPI; the host's share of it (time inside the
// simulated host's routines) and the library's own share are reported
// beside it as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/keeper.h"
#include "testsupport/cases.h"

namespace
{

using proof::Case;
using proof::Host;

using bench::Keeper;
using bench::LibraryFile;

std::unique_ptr<Host> Fresh(const Case &c)
{
    auto host = std::make_unique<Host>();
    host->Load(LibraryFile());
    c.setup(*host);
    return host;
}

// A call that edits the document, or whose second call takes another path,
// gets a fresh set-up before every iteration.
bool NeedsFreshSetup(const Case &c)
{
    auto host = Fresh(c);
    const proof::CallResult first = host->Call(c.function, c.args);
    const proof::CallResult second = host->Call(c.function, c.args);
    if (first.calls.size() != second.calls.size() || !(first.Value() == second.Value()))
        return true;
    for (std::size_t i = 0; i < first.calls.size(); ++i) {
        const auto r = first.calls[i].routine;
        if (r != second.calls[i].routine || r == hostsim::abi::kEdInsert ||
            r == hostsim::abi::kEdRemoveSelection)
            return true;
    }
    return false;
}

// The cost of one clock read. Each host call adds about one to the time
// counted as the library's (the trampoline reads the clock around the
// host's answer), so the net figure takes it off again.
double clockReadNs = 0;

void CalibrateClock()
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t sink = 0;
        for (int i = 0; i < 200000; ++i)
            sink += std::chrono::steady_clock::now().time_since_epoch().count() & 1;
        benchmark::DoNotOptimize(sink);
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / 200000);
    }
    clockReadNs = best;
}

struct Totals {
    double dispatchNs = 0, hostNs = 0, hostCalls = 0, calls = 0;
};

void Report(benchmark::State &state, const Totals &t)
{
    if (t.calls == 0)
        return;
    state.counters["host_ns"] = t.hostNs / t.calls;
    state.counters["library_ns"] = (t.dispatchNs - t.hostNs) / t.calls;
    state.counters["library_net_ns"] =
        std::max(0.0, (t.dispatchNs - t.hostNs - t.hostCalls * clockReadNs) / t.calls);
    state.counters["library_share"] = t.dispatchNs > 0 ? (t.dispatchNs - t.hostNs) / t.dispatchNs : 0;
    state.counters["host_calls"] = t.hostCalls / t.calls;
}

void TimedCall(benchmark::State &state, Host &host, const Case &c, Totals &t)
{
    host.MeasureTime(true);
    benchmark::DoNotOptimize(host.Call(c.function, c.args));
    const Host::Timing timing = host.Timed();
    host.MeasureTime(false);
    // The session's trace would otherwise grow with every iteration.
    host.ClearTrace();
    state.SetIterationTime(static_cast<double>(timing.dispatchNs) * 1e-9);
    t.dispatchNs += static_cast<double>(timing.dispatchNs);
    t.hostNs += static_cast<double>(timing.hostNs);
    t.hostCalls += static_cast<double>(timing.hostCalls);
    t.calls += 1;
}

void OneCall(benchmark::State &state, const Case &c, bool freshEach)
{
    Keeper();
    Totals t;
    std::unique_ptr<Host> host = Fresh(c);
    for (auto _ : state) {
        if (freshEach) {
            // The old host first: its unload forgets this thread's entry.
            host.reset();
            host = Fresh(c);
        }
        TimedCall(state, *host, c, t);
    }
    Report(state, t);
}

// CODEWREN_CONTEXT reaching back over lines of 62 characters and a CR LF,
// with the cursor `length` characters after the start of the text.
void Context(benchmark::State &state)
{
    Keeper();
    const auto length = static_cast<std::size_t>(state.range(0));
    std::string text;
    const std::string line = "    lnTotal = lnTotal + laItems[lnIndex] * lnFactor  && sum\r\n";
    while (text.size() < length + line.size())
        text += line;
    Host host;
    host.Load(LibraryFile());
    host.Call("CODEWREN_INIT");
    const std::int32_t w = host.OpenEditor(text);
    host.EditorOf(w).cursor = static_cast<std::int32_t>(length);
    Case c;
    c.function = "CODEWREN_CONTEXT";
    c.args = {100000};
    Totals t;
    for (auto _ : state)
        TimedCall(state, host, c, t);
    Report(state, t);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::min<std::size_t>(length, 4095)));
}

BENCHMARK(Context)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(2048)->Arg(4095)->Arg(8192)->UseManualTime();

// Registered from main, after every file's statics (the table's texts) exist.
void RegisterCalls()
{
    {
        Host &keeper = Keeper();
        for (const Case &c : proof::Cases()) {
            if (keeper.Find(c.function) == nullptr)
                continue;
            std::string name = c.function.substr(c.function.rfind('_') + 1) + "/" + c.variant;
            for (char &ch : name)
                if (ch == ' ' || ch == ',')
                    ch = '_';
            const bool fresh = NeedsFreshSetup(c);
            auto *b = benchmark::RegisterBenchmark(name.c_str(), [&c, fresh](benchmark::State &state) {
                          OneCall(state, c, fresh);
                      })->UseManualTime();
            if (fresh)
                b->Iterations(4000);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    CalibrateClock();
    std::fprintf(stderr, "clock read: %.1f ns\n", clockReadNs);
    RegisterCalls();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
