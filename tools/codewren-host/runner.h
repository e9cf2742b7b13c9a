// Running a scenario script against the simulated host: user actions, host
// controls, library calls and the checks of `expect` lines.
#ifndef CODEWREN_HOST_RUNNER_H
#define CODEWREN_HOST_RUNNER_H

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "host.h"
#include "script.h"

namespace codewren_host
{

struct RunOutcome {
    int expectations = 0;
    int failed = 0;
};

class Runner
{
  public:
    // With `transcript` every step is shown as it runs; otherwise only what
    // the script prints, and failed expectations (on `errors`).
    Runner(hostsim::Host &host, std::ostream &out, std::ostream &errors, bool transcript);

    // Runs every command; a failed expectation is reported and the run goes
    // on. Throws ScriptError for a step that cannot be carried out.
    RunOutcome Run(const Script &script);

  private:
    void Step(const Command &c);
    void Expect(const Command &c);
    void Fail(const Command &c, const std::string &message);
    [[noreturn]] void Error(const Command &c, const std::string &message) const;

    std::int32_t Resolve(const Command &c, const WindowRef &ref) const;
    hostsim::Window &WindowFor(const Command &c, const WindowRef &ref) const;
    hostsim::Editor &EditorFor(const Command &c, const WindowRef &ref) const;
    std::int32_t Offset(const Command &c, const hostsim::Editor &ed, const Position &pos) const;
    const hostsim::CallResult &Last(const Command &c) const;
    void Opened(const Command &c, std::int32_t handle, const std::string &what);
    void User(const std::string &what);
    void Control(const Command &c);

    hostsim::Host &host_;
    std::ostream &out_;
    std::ostream &errors_;
    bool transcript_;
    const Script *script_ = nullptr;
    std::map<std::string, std::int32_t> names_;
    std::optional<hostsim::CallResult> last_;
    std::string lastName_;
    RunOutcome outcome_;
};

} // namespace codewren_host

#endif
