// Running a host-language program for `codewren-host do`.
#include "tools/codewren-host/program.h"

#include <filesystem>

#include "hostlang/interpreter.h"
#include "hostsim/host.h"
#include "tools/codewren-host/session.h"

namespace codewren_host
{

// Runs one program file through an interpreter on a fresh simulated host, and returns kBadInput
// for a missing file, 1 when the run or the shutdown fails, and 0 otherwise.
int RunProgram(const ProgramOptions &options, std::ostream &out, std::ostream &errors)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(options.program, ec)) {
        errors << "codewren-host: no program file " << options.program << "\n";
        return kBadInput;
    }
    hostsim::Host host;
    if (options.trace)
        host.OnTrace([&out, &errors](const std::string &line) {
            // Flushing `out` first keeps trace lines in step with the program's own output when
            // both streams end up in one place.
            out.flush();
            errors << line << "\n";
        });
    hostlang::InterpreterOptions o;
    o.host = &host;
    o.fallbackLibrary =
        options.library.empty() ? "" : fs::absolute(options.library).lexically_normal().string();
    o.out = &out;
    int status = 0;
    {
        hostlang::Interpreter interpreter(o);
        try {
            interpreter.RunFile(options.program, options.args);
        } catch (const hostlang::ProgramStop &stop) {
            out.flush();
            errors << stop.what() << "\n";
            status = 1;
        }
        // Shutdown runs even after a ProgramStop; an exception from it is reported and turns the
        // status to 1 too.
        try {
            interpreter.Shutdown();
        } catch (const std::exception &e) {
            errors << "codewren-host: " << e.what() << "\n";
            status = 1;
        }
    }
    out.flush();
    return status;
}

} // namespace codewren_host
