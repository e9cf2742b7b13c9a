// The interpreter on the add-in's idle work: one Timer event of the timer
// pattern (examples/addin/suggest.prg) with nothing to do, its
// CODEWREN_GETPOS call included, and one that shows a suggestion.
//
// Without arguments: Google Benchmark's wall-clock figures. With --count
// (under callgrind, --collect-atstart=no): each event once with collection
// switched on around it, dumped as "hostlang|idle" and "hostlang|suggest".
// With --count-library the program leaves collection to valgrind's
// --toggle-collect options (the library's part: inside DispatchAPI, less the
// host's routines) and only zeroes and dumps around each event.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#ifdef CODEWREN_HAVE_CALLGRIND
#include <valgrind/callgrind.h>
#endif

#include "bench/hostlang_json.h"
#include "bench/hostlang_timer.h"

namespace
{

using bench::AddinJson;
using bench::AddinTimer;

void IdleTimerEvent(benchmark::State &state)
{
    AddinTimer timer;
    timer.MakeIdle();
    for (auto _ : state)
        timer.Tick();
    AddinTimer::Expect(!timer.IsShown(), "the idle ticks showed nothing");
}
BENCHMARK(IdleTimerEvent);

void SuggestingTimerEvent(benchmark::State &state)
{
    AddinTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        timer.MakeReadyToSuggest();
        state.ResumeTiming();
        timer.Tick();
    }
    AddinTimer::Expect(timer.IsShown(), "the last tick showed a suggestion");
}
BENCHMARK(SuggestingTimerEvent);

// The add-in's JSON reader on an answer of state.range(0) bytes: the time
// per byte stays the same as the answer grows.
void ReadingAnAnswer(benchmark::State &state)
{
    AddinJson json(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        json.Read();
    AddinJson::Expect(json.ReadAll(), "the reader gave the three choices");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.Bytes()));
}
BENCHMARK(ReadingAnAnswer)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

#ifdef CODEWREN_HAVE_CALLGRIND
void Measured(AddinTimer &timer, bool toggle, const char *label)
{
    CALLGRIND_ZERO_STATS;
    if (toggle)
        CALLGRIND_TOGGLE_COLLECT;
    timer.Tick();
    if (toggle)
        CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(label);
}
#endif

int Count(bool toggle)
{
#ifdef CODEWREN_HAVE_CALLGRIND
    {
        AddinTimer timer;
        timer.MakeIdle();
        timer.Tick(); // warm: the first run of a line resolves its names
        Measured(timer, toggle, "hostlang|idle");
        AddinTimer::Expect(!timer.IsShown(), "the idle tick showed nothing");
    }
    {
        AddinTimer timer;
        timer.MakeReadyToSuggest();
        timer.Tick();
        timer.MakeReadyToSuggest();
        Measured(timer, toggle, "hostlang|suggest");
        AddinTimer::Expect(timer.IsShown(), "the tick showed a suggestion");
    }
    return 0;
#else
    (void)toggle;
    std::fputs("hostlang_bench: built without valgrind/callgrind.h, no --count\n", stderr);
    return 2;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0)
        return Count(true);
    if (argc > 1 && std::strcmp(argv[1], "--count-library") == 0)
        return Count(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
