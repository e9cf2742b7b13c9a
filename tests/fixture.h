// A test fixture that loads the built Codewren.fll into a fresh simulated
// host for every test, as the real host would load it.
#ifndef CODEWREN_TESTS_FIXTURE_H
#define CODEWREN_TESTS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host.h"
#include "platform.h"

namespace codewren_test
{

using hostsim::Arg;
using hostsim::CallResult;
using hostsim::HostValue;

// The library under test: $CODEWREN_LIBRARY, or the file this build made.
inline std::string LibraryPath()
{
    const char *env = std::getenv("CODEWREN_LIBRARY");
    return env != nullptr && *env != '\0' ? env : CODEWREN_LIBRARY_FILE;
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
    return !TracesThroughSystem() ||
           (routine != hostsim::abi::kDebugOutput && routine != hostsim::abi::kKeyState);
}

inline bool CanRaise(const hostsim::HostCall &call)
{
    return !call.system;
}

inline HostValue T()
{
    return HostValue::Logical(true);
}
inline HostValue F()
{
    return HostValue::Logical(false);
}
inline HostValue I(std::int32_t v)
{
    return HostValue::Integer(v);
}
inline HostValue C(std::string s)
{
    return HostValue::Character(std::move(s));
}

// "Codewren: <message>\n", as every trace line reads.
inline std::string Line(const std::string &message)
{
    return "Codewren: " + message + "\n";
}

inline std::vector<std::string> Lines(const std::vector<std::string> &messages)
{
    std::vector<std::string> out;
    for (const std::string &m : messages)
        out.push_back(Line(m));
    return out;
}

// Loads the library into `host`, starts it, and opens an editor in front
// holding `text` with the cursor at `cursor`; answers the editor's handle.
// For table cases that each want a host of their own.
inline std::int32_t StartWithEditor(hostsim::Host &host, const std::string &text, std::int32_t cursor)
{
    host.Load(LibraryPath());
    host.Call("CODEWREN_INIT");
    const std::int32_t handle = host.OpenEditor(text);
    host.EditorOf(handle).cursor = cursor;
    return handle;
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

    hostsim::Host host;
};

} // namespace codewren_test

#endif
