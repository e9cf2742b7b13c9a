// The interpreter's speed on plain loops, for docs/performance.md beside the
// same loops in Python (bench/write_loop_figures.py runs both): reading a
// text one character at a time with SUBSTR, building a text one character at
// a time, and a million additions. Each loop is a program run from start to
// end on a fresh interpreter; its time is the wall clock of RunFile, the
// best of --runs runs, and what it printed is checked.
//
//   hostlang_loops [--runs N] [--quick] [CASE...]
//
// prints one JSON object a line: {"loop": ..., "size": ..., "seconds": ...}.
// --quick runs every loop on small sizes once (the suite's smoke test);
// CASE names limit the run to those loops ("one_char", "append", "add").
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostlang/interpreter.h"
#include "hostsim/host.h"

namespace
{

struct Loop {
    const char *name;
    long size;
    std::string source;
    std::string expected; // what the program prints
};

// Every loop's text and size; the sizes --quick takes are small.
std::vector<Loop> Loops(bool quick)
{
    std::vector<Loop> loops;
    const std::vector<long> texts =
        quick ? std::vector<long>{1000} : std::vector<long>{100'000, 1'000'000, 4'000'000};
    for (long n : texts)
        loops.push_back({"one_char", n,
                         "s = REPLICATE('abcdefghij', " + std::to_string(n / 10) +
                             ")\nFOR i = 1 TO LEN(s)\n  c = SUBSTR(s, i, 1)\nENDFOR\n?? c\n",
                         "j"});
    const std::vector<long> appends =
        quick ? std::vector<long>{1000} : std::vector<long>{1'000'000, 16'777'184};
    for (long n : appends)
        loops.push_back(
            {"append", n,
             "x = ''\nFOR i = 1 TO " + std::to_string(n) + "\n  x = x + 'a'\nENDFOR\n?? TRANSFORM(LEN(x))\n",
             std::to_string(n)});
    const long additions = quick ? 1000 : 1'000'000;
    loops.push_back(
        {"add", additions,
         "x = 0\nFOR i = 1 TO " + std::to_string(additions) + "\n  x = x + i\nENDFOR\n?? TRANSFORM(x)\n",
         std::to_string(additions * (additions + 1) / 2)});
    return loops;
}

// One run of a loop's program: seconds, or a negative number when it did not
// print what it should.
double RunOnce(const Loop &loop, const std::filesystem::path &file)
{
    hostsim::Host host;
    std::ostringstream out;
    hostlang::InterpreterOptions options;
    options.host = &host;
    options.out = &out;
    options.statementLimit = 1'000'000'000'000;
    hostlang::Interpreter interpreter(options);
    const auto start = std::chrono::steady_clock::now();
    try {
        interpreter.RunFile(file.string(), {});
    } catch (const hostlang::ProgramStop &stop) {
        std::fprintf(stderr, "hostlang_loops: %s %ld: %s\n", loop.name, loop.size, stop.what());
        return -1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    interpreter.Shutdown();
    if (out.str() != loop.expected + "\n") {
        std::fprintf(stderr, "hostlang_loops: %s %ld printed \"%s\", not \"%s\"\n", loop.name, loop.size,
                     out.str().c_str(), loop.expected.c_str());
        return -1;
    }
    return took.count();
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 3;
    bool quick = false;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            only.emplace_back(argv[i]);
    }
    if (quick)
        runs = 1;
    std::error_code ec;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto folder = std::filesystem::temp_directory_path() / ("hostlang_loops_" + std::to_string(stamp));
    std::filesystem::create_directories(folder, ec);
    int status = 0;
    for (const Loop &loop : Loops(quick)) {
        if (!only.empty() && std::find(only.begin(), only.end(), loop.name) == only.end())
            continue;
        const auto file = folder / (std::string(loop.name) + "_" + std::to_string(loop.size) + ".prg");
        std::ofstream(file, std::ios::binary) << loop.source;
        double best = -1;
        for (int r = 0; r < runs; ++r) {
            const double seconds = RunOnce(loop, file);
            if (seconds < 0) {
                status = 1;
                best = -1;
                break;
            }
            best = best < 0 ? seconds : std::min(best, seconds);
        }
        if (best >= 0)
            std::printf("{\"loop\": \"%s\", \"size\": %ld, \"seconds\": %.6f}\n", loop.name, loop.size, best);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder, ec);
    return status;
}
