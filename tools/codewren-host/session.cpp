// Running one scenario script from start to end, with every failure turned
// into a message and an exit code.
#include "tools/codewren-host/session.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "hostsim/host.h"
#include "tools/codewren-host/runner.h"
#include "tools/codewren-host/script.h"

namespace codewren_host
{

namespace
{

namespace fs = std::filesystem;

// Keeps the working folder at the script's own while it runs, so that the
// script's file names and the library's own file requests agree.
class WorkingFolder
{
  public:
    explicit WorkingFolder(const fs::path &folder) : saved_(fs::current_path())
    {
        if (!folder.empty())
            fs::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ec;
        fs::current_path(saved_, ec);
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

  private:
    fs::path saved_;
};

} // namespace

int RunSession(const SessionOptions &options, std::ostream &out, std::ostream &errors)
{
    try {
        const Script script = LoadScript(options.script);
        // The library is loaded by absolute path: dlopen would search the
        // system's folders for a bare file name.
        const std::string library = fs::absolute(options.library).lexically_normal().string();
        hostsim::Host host;
        host.Load(library);
        if (options.demo)
            out << "Codewren demo: " << script.file << " with " << library << "\n\n";
        RunOutcome outcome;
        {
            const WorkingFolder folder(fs::path(options.script).parent_path());
            Runner runner(host, out, errors, options.transcript);
            outcome = runner.Run(script);
        }
        out.flush();
        // A script without a check passes whatever the library does; it
        // still runs (a demo may only show), but says so.
        if (std::none_of(script.commands.begin(), script.commands.end(),
                         [](const Command &c) { return IsCheck(c.action); }))
            errors << "codewren-host: note: " << script.file << " has no expect line, so it checks nothing\n";
        if (outcome.failed != 0) {
            errors << "FAIL " << script.file << ": " << outcome.failed << " of " << outcome.expectations
                   << " checks failed\n";
            return kChecksFailed;
        }
        out << (options.demo ? "\nDemo finished: " : "PASS " + script.file + ": ") << outcome.expectations
            << " checks passed\n";
        return kPassed;
    } catch (const ScriptError &e) {
        out.flush();
        errors << e.what() << "\n";
    } catch (const hostsim::LoadError &e) {
        errors << "codewren-host: " << e.what() << "\n";
    } catch (const std::exception &e) {
        out.flush();
        errors << "codewren-host: " << e.what() << "\n";
    }
    return kBadInput;
}

} // namespace codewren_host
