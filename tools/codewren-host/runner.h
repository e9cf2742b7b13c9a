// Running a scenario script against the simulated host: user actions, host
// controls, library calls and the checks of `expect` lines.
#ifndef CODEWREN_HOST_RUNNER_H
#define CODEWREN_HOST_RUNNER_H

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "hostlang/interpreter.h"
#include "hostsim/host.h"
#include "tools/codewren-host/script.h"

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
    ~Runner();
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    // Runs every command; a failed expectation is reported and the run goes
    // on. Throws ScriptError for a step that cannot be carried out.
    RunOutcome Run(const Script &script);

  private:
    void Step(const Command &c);
    // One overload per command.
    void Do(const Command &c, const cmd::Echo &a);
    void Do(const Command &c, const cmd::Open &a);
    void Do(const Command &c, const cmd::New &a);
    void Do(const Command &c, const cmd::Window &a);
    void Do(const Command &c, const cmd::Front &a);
    void Do(const Command &c, const cmd::Close &a);
    void Do(const Command &c, const cmd::Cursor &a);
    void Do(const Command &c, const cmd::Select &a);
    void Do(const Command &c, const cmd::Type &a);
    void Do(const Command &c, const cmd::Backspace &a);
    void Do(const Command &c, const cmd::Delete &a);
    void Do(const Command &c, const cmd::Press &a);
    void Do(const Command &c, const cmd::Release &a);
    void Do(const Command &c, const cmd::ReleaseAll &a);
    void Do(const Command &c, const cmd::Call &a);
    void Do(const Command &c, const cmd::Print &a);
    void Do(const Command &c, const cmd::Show &a);
    void Do(const Command &c, const cmd::Lang &a);
    void Do(const Command &c, const cmd::Force &a);
    void Do(const Command &c, const cmd::ForceEnv &a);
    void Do(const Command &c, const cmd::Raise &a);
    void Do(const Command &c, const cmd::RaiseAt &a);
    void Do(const Command &c, const cmd::FailSetHandSize &a);
    void Do(const Command &c, const cmd::Reset &a);
    void Do(const Command &c, const cmd::ExpectResult &a);
    void Do(const Command &c, const cmd::ExpectError &a);
    void Do(const Command &c, const cmd::ExpectDispatch &a);
    void Do(const Command &c, const cmd::ExpectTrace &a);
    void Do(const Command &c, const cmd::ExpectTraceHas &a);
    void Do(const Command &c, const cmd::ExpectUnlocked &a);
    void Do(const Command &c, const cmd::ExpectText &a);
    void Do(const Command &c, const cmd::ExpectLine &a);
    void Do(const Command &c, const cmd::ExpectCursor &a);
    void Do(const Command &c, const cmd::ExpectSelection &a);
    void Do(const Command &c, const cmd::ExpectSelected &a);
    void Do(const Command &c, const cmd::ExpectDirty &a);
    void Do(const Command &c, const cmd::ExpectFront &a);
    void Do(const Command &c, const cmd::ExpectClipboard &a);
    void Do(const Command &c, const cmd::ExpectOutput &a);
    void Fail(const Command &c, const std::string &message);
    [[noreturn]] void Error(const Command &c, const std::string &message) const;

    std::int32_t Resolve(const Command &c, const WindowRef &ref) const;
    hostsim::Window &WindowFor(const Command &c, const WindowRef &ref) const;
    hostsim::Editor &EditorFor(const Command &c, const WindowRef &ref) const;
    std::int32_t Offset(const Command &c, const hostsim::Editor &ed, const Position &pos) const;
    const hostsim::CallResult &Last(const Command &c) const;
    void Opened(const std::string &alias, std::int32_t handle, const std::string &what);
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
    // The host-language interpreter, made at the first `lang` command, and
    // what its code printed since the last `expect output`.
    std::ostringstream langOut_;
    std::string langPrinted_;
    std::unique_ptr<hostlang::Interpreter> lang_;
};

} // namespace codewren_host

#endif
