// The shared test fixture: loads the built Codewren.fll into a fresh
// simulated host for every test, as the real host would load it, and holds
// the helpers every suite uses: values, trace lines, editor openers,
// temporary paths and the library state read through CODEWREN_STATUS.
#ifndef CODEWREN_TESTS_FIXTURE_H
#define CODEWREN_TESTS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hostsim/host.h"
#include "hostsim/platform.h"
#include "hostsim/status_text.h"
#include "testsupport/values.h"

namespace codewren_test
{

namespace abi = hostsim::abi;

using hostsim::Arg;
using hostsim::CallResult;
using hostsim::HostValue;

// The library under test: $CODEWREN_LIBRARY, or the file this build made.
inline std::string LibraryPath()
{
    return hostsim::LibraryPath(CODEWREN_LIBRARY_FILE);
}

// True where the library writes trace lines with OutputDebugStringA and reads
// keys with GetAsyncKeyState itself (Windows): the host sees those calls but
// cannot make them raise a failure.
inline bool TracesThroughSystem()
{
    return hostsim::platform::LibraryCallsSystem();
}

// Whether the host can make a routine raise a failure inside the library. On
// Windows the trace line (200) and the key query (201) are the system's
// OutputDebugStringA and GetAsyncKeyState, which cannot raise one: cases that
// raise there run on the other platforms only.
inline bool CanRaise(std::int32_t routine)
{
    return !TracesThroughSystem() || (routine != abi::kDebugOutput && routine != abi::kKeyState);
}

inline bool CanRaise(const hostsim::HostCall &call)
{
    return !call.system;
}

// A logical result is given as exactly 0 or 1, and an integer result with
// width 10, whatever the function.
inline void ExpectResultsInTheirForm(const CallResult &r, const std::string &what)
{
    for (const hostsim::HostCall &c : r.calls) {
        if (c.routine == abi::kRetLogical && !c.args.empty() && c.args[0] != 0 && c.args[0] != 1)
            ADD_FAILURE() << what << " gave the logical result " << static_cast<std::int64_t>(c.args[0])
                          << ", not 0 or 1";
        if (c.routine == abi::kRetInt && c.args.size() >= 2 && c.args[1] != 10)
            ADD_FAILURE() << what << " gave an integer result with width "
                          << static_cast<std::int64_t>(c.args[1]) << ", not 10";
    }
}

// The simulated host as every test uses it: each call's results are checked
// for their form (ExpectResultsInTheirForm) before the test sees it.
class Host : public hostsim::Host
{
  public:
    CallResult Call(const std::string &name, const std::vector<Arg> &args = {},
                    std::optional<std::int16_t> pCount = std::nullopt)
    {
        CallResult r = hostsim::Host::Call(name, args, pCount);
        ExpectResultsInTheirForm(r, name);
        return r;
    }
    CallResult CallRoutine(hostsim::abi::Routine routine, hostsim::abi::ParamBlk *params)
    {
        CallResult r = hostsim::Host::CallRoutine(routine, params);
        ExpectResultsInTheirForm(r, "a routine called directly");
        return r;
    }
};

using testsupport::C;
using testsupport::F;
using testsupport::I;
using testsupport::Line;
using testsupport::Lines;
using testsupport::T;
using testsupport::ValidEditor;

// The routines a call ran, in order, routine 96 shown with its operation.
inline std::vector<std::string> Routines(const CallResult &r)
{
    std::vector<std::string> out;
    for (const hostsim::HostCall &c : r.calls)
        out.push_back(c.routine == abi::kEdPos ? "96/" + std::to_string(c.Int(2))
                                               : std::to_string(c.routine));
    return out;
}

inline bool CallsRoutine(const CallResult &r, std::int32_t routine)
{
    return r.CountCalls(routine) > 0;
}

// A file name of its own in the temporary folder, so that suites running at
// the same time never share a file.
inline std::filesystem::path TempPath(const std::string &stem)
{
    std::random_device random;
    return std::filesystem::temp_directory_path() /
           (stem + "_" + std::to_string(random()) + "_" + std::to_string(random()) + ".prg");
}

// Opens an editor in front holding `text`, the cursor set at `cursor` as the
// host's own _EdSetPos sets it; answers its handle.
inline std::int32_t OpenAt(hostsim::Host &host, const std::string &text, std::int32_t cursor)
{
    const std::int32_t h = host.OpenEditor(text);
    host.EditorOf(h).SetPos(cursor);
    return h;
}

// Loads the library into `host`, starts it, and opens an editor in front
// holding `text` with the cursor at `cursor`; answers the editor's handle.
// For table cases that each want a host of their own.
inline std::int32_t StartWithEditor(Host &host, const std::string &text, std::int32_t cursor)
{
    host.Load(LibraryPath());
    host.Call("CODEWREN_INIT");
    const std::int32_t handle = host.OpenEditor(text);
    host.EditorOf(handle).cursor = cursor;
    return handle;
}

// CODEWREN_STATUS read back into its fields; nothing when it is unreadable.
inline std::optional<hostsim::StatusText> Status(Host &host)
{
    const HostValue v = host.Call("CODEWREN_STATUS").Value();
    if (v.type != HostValue::Type::Character)
        return std::nullopt;
    return hostsim::ParseStatusText(v.text);
}

class LibraryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host.Load(LibraryPath());
    }

    CallResult Call(const std::string &name, const std::vector<Arg> &args = {})
    {
        return host.Call(name, args);
    }

    // CODEWREN_INIT, checked, with the host's controls and trace cleared.
    void Init()
    {
        ASSERT_EQ(Call("CODEWREN_INIT").Value(), T());
        host.ClearTrace();
    }

    // An editor in front holding `text` with the cursor at `cursor`.
    std::int32_t OpenAt(const std::string &text, std::int32_t cursor)
    {
        return codewren_test::OpenAt(host, text, cursor);
    }

    // The library's `state` as CODEWREN_STATUS reports it; -1 when the text
    // cannot be read.
    int State()
    {
        const auto s = Status(host);
        return s ? s->state : -1;
    }

    Host host;
};

} // namespace codewren_test

#endif
