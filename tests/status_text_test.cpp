// The reader of CODEWREN_STATUS's text that the tests, the proof and the
// fuzzer share: the three fields of a well-formed text, nothing for any other.
#include <cstdint>
#include <optional>

#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

TEST(StatusTextTest, ReadsTheThreeFieldsOrNothing)
{
    using hostsim::StatusText;
    struct Case {
        const char *text;
        std::optional<StatusText> want;
    } cases[] = {
        {"State: 0, Window: 0, Initialized: No", StatusText{0, 0, false}},
        {"State: 1, Window: 0, Initialized: Yes", StatusText{1, 0, true}},
        {"State: 2, Window: 17, Initialized: Yes", StatusText{2, 17, true}},
        {"State: -1, Window: -2147483648, Initialized: No", StatusText{-1, INT32_MIN, false}},
        {"State: 12, Window: 2147483647, Initialized: Yes", StatusText{12, INT32_MAX, true}},
        {"", std::nullopt},
        {"State: 1, Window: 0, Initialized: yes", std::nullopt},
        {"State: 1, Window: 0, Initialized: Yes ", std::nullopt},
        {"State: 1, Window: 0, Initialized: Yess", std::nullopt},
        {"State: 1, Window: 0, Initialized: ", std::nullopt},
        {" State: 1, Window: 0, Initialized: Yes", std::nullopt},
        {"State: +1, Window: 0, Initialized: Yes", std::nullopt},
        {"State:  1, Window: 0, Initialized: Yes", std::nullopt},
        {"State: x, Window: 0, Initialized: Yes", std::nullopt},
        {"State: 1, Window: 2147483648, Initialized: Yes", std::nullopt},
        {"State: 1,Window: 0, Initialized: Yes", std::nullopt},
        {"Current window: 0, Is valid: No, State: 1", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hostsim::ParseStatusText(c.text), c.want);
    }
}

// What the library gives is always readable, and says what the calls did.
TEST_F(LibraryTest, StatusTextOfTheLibraryIsReadable)
{
    EXPECT_EQ(Status(host), (hostsim::StatusText{0, 0, false}));
    Init();
    EXPECT_EQ(Status(host), (hostsim::StatusText{1, 0, true}));
    OpenAt("abc", 3);
    ASSERT_EQ(Call("CODEWREN_SUGGEST", {"XY"}).Value(), T());
    EXPECT_EQ(Status(host), (hostsim::StatusText{2, 0, true}));
    EXPECT_EQ(State(), 2);
}

} // namespace
} // namespace codewren_test
