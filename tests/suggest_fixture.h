// A fixture for the suggestion tests: an initialized library and a
// suggestion shown through CODEWREN_SUGGEST.
#ifndef CODEWREN_TESTS_SUGGEST_FIXTURE_H
#define CODEWREN_TESTS_SUGGEST_FIXTURE_H

#include <string>

#include "tests/fixture.h"

namespace codewren_test
{

class SuggestTest : public LibraryTest
{
  protected:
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
