// Runs a host-language program on a fresh simulated host, as `codewren-host
// do` does, and keeps what it printed and the error that stopped it.
#ifndef HOSTLANG_TESTS_PROGRAM_RUNNER_H
#define HOSTLANG_TESTS_PROGRAM_RUNNER_H

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "hostlang/interpreter.h"
#include "hostsim/host.h"

namespace hostlang::testing
{

struct ProgramRun {
    std::string out;
    int error = 0; // 0: ran to its end
    int line = 0;
    std::string message;
    std::string report;
};

// The built library, or $CODEWREN_LIBRARY when set.
inline std::string BuiltLibrary()
{
    return std::filesystem::absolute(hostsim::LibraryPath(CODEWREN_LIBRARY_FILE)).lexically_normal().string();
}

// A folder of its own for one test's files, in the temporary folder, named
// for the test and a random number (suites of two builds may run at once),
// and removed with everything in it when the test ends, passed or failed.
class ScratchFolder
{
  public:
    explicit ScratchFolder(const std::string &name)
        : path_(std::filesystem::temp_directory_path() /
                ("hostlang_tests_" + name + "_" + std::to_string(std::random_device()())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    std::filesystem::path operator/(const std::string &name) const
    {
        return path_ / name;
    }
    const std::filesystem::path &path() const
    {
        return path_;
    }

  private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs `path` with `args` on `host` (a fresh one when null).
inline ProgramRun RunProgramFile(const std::string &path, const std::vector<std::string> &args = {},
                                 hostsim::Host *host = nullptr, InterpreterOptions options = {})
{
    hostsim::Host own;
    std::ostringstream out;
    options.host = host != nullptr ? host : &own;
    options.fallbackLibrary = BuiltLibrary();
    options.out = &out;
    ProgramRun run;
    {
        Interpreter interpreter(options);
        try {
            interpreter.RunFile(path, args);
        } catch (const ProgramStop &stop) {
            run.error = stop.number;
            run.line = stop.line;
            run.message = stop.message;
            run.report = stop.what();
            if (stop.number == 0)
                run.error = -1;
        }
        interpreter.Shutdown();
    }
    run.out = out.str();
    return run;
}

inline ProgramRun RunProgramText(const std::string &name, const std::string &source,
                                 const std::vector<std::string> &args = {}, InterpreterOptions options = {})
{
    // A runaway loop is stopped sooner than the default allows.
    if (options.statementLimit == InterpreterOptions{}.statementLimit)
        options.statementLimit = 2'000'000;
    const auto folder = ScratchFolder(name);
    const auto path = folder / "main.prg";
    WriteFile(path, source);
    return RunProgramFile(path.string(), args, nullptr, options);
}

} // namespace hostlang::testing

#endif
