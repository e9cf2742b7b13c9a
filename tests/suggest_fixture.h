// A fixture for the suggestion tests: an initialized library, helpers that
// read the library state through CODEWREN_STATUS, and the host's call log
// reduced to what a test compares.
#ifndef CODEWREN_TESTS_SUGGEST_FIXTURE_H
#define CODEWREN_TESTS_SUGGEST_FIXTURE_H

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"

namespace codewren_test
{

namespace abi = hostsim::abi;

inline std::string ValidEditor(std::int32_t handle)
{
    return "Valid editor window found: " + std::to_string(handle);
}

// The routines a call ran, in order, routine 96 shown with its operation.
inline std::vector<std::string> Routines(const CallResult &r)
{
    std::vector<std::string> out;
    for (const hostsim::HostCall &c : r.calls)
        out.push_back(c.routine == abi::kEdPos ? "96/" + std::to_string(c.Int(2))
                                               : std::to_string(c.routine));
    return out;
}

// A file name of its own in the temporary folder, so that suites running at
// the same time never share a file.
inline std::filesystem::path TempPath(const std::string &stem)
{
    std::random_device random;
    return std::filesystem::temp_directory_path() /
           (stem + "_" + std::to_string(random()) + "_" + std::to_string(random()) + ".prg");
}

inline bool CallsRoutine(const CallResult &r, std::int32_t routine)
{
    return r.CountCalls(routine) > 0;
}

class SuggestTest : public LibraryTest
{
  protected:
    // The library's `state` as CODEWREN_STATUS reports it.
    int State()
    {
        const std::string s = Call("CODEWREN_STATUS").Value().text;
        return s.rfind("State: ", 0) == 0 ? s[7] - '0' : -1;
    }

    // An editor in front holding `text` with the cursor at `cursor`.
    std::int32_t OpenAt(const std::string &text, std::int32_t cursor)
    {
        const std::int32_t h = host.OpenEditor(text);
        host.EditorOf(h).SetPos(cursor);
        return h;
    }

    // CODEWREN_SUGGEST, checked to succeed.
    void Show(const std::string &text)
    {
        CallResult r = Call("CODEWREN_SUGGEST", {text});
        ASSERT_EQ(r.Value(), T()) << ::testing::PrintToString(r.trace);
        host.ClearTrace();
    }
};

} // namespace codewren_test

#endif
