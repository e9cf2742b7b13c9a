// The selection functions while a suggestion is shown: they read or write the
// editor and leave the suggestion state and its recorded range as they were.
#include "tests/selection_support.h"

namespace codewren_test
{
namespace
{

const std::string kText = Sample(40);
const std::string kShown = "abc"; // shown at 10, so recorded as [10, 13)

struct DuringCase {
    const char *function;
    std::vector<Arg> args;
    HostValue value;
    std::string text; // the editor's text after the call
};

const DuringCase kCases[] = {
    {"CODEWREN_HASSELECTION", {}, T(), kText.substr(0, 10) + kShown + kText.substr(10)},
    {"CODEWREN_GETSELECTED", {}, C(kShown), kText.substr(0, 10) + kShown + kText.substr(10)},
    // The shown text is the selection, so it is what gets replaced.
    {"CODEWREN_REPLACESEL", {"XY"}, T(), kText.substr(0, 10) + "XY" + kText.substr(10)},
    {"CODEWREN_INSERT", {"XY"}, T(), kText.substr(0, 10) + "XY" + kShown + kText.substr(10)},
    {"CODEWREN_INSERT", {"XY", 0}, T(), "XY" + kText.substr(0, 10) + kShown + kText.substr(10)},
};

using SelectionDuringSuggestionTest = LibraryTest;

TEST_F(SelectionDuringSuggestionTest, StateAndRecordStay)
{
    Init();
    for (Path path : {Path::Saved, Path::New}) {
        for (const DuringCase &c : kCases) {
            SCOPED_TRACE(std::string(PathName(path)) + ", " + c.function);
            const std::int32_t h = OpenWithSelection(host, path, kText, 10, 10);
            ASSERT_EQ(Call("CODEWREN_SUGGEST", {kShown}).Value(), T());

            CallResult r = Call(c.function, c.args);
            EXPECT_EQ(r.Value(), c.value);
            EXPECT_EQ(host.EditorOf(h).text, c.text);
            EXPECT_EQ(Call("CODEWREN_STATUS").Value(), C("State: 2, Window: 0, Initialized: Yes"));

            if (c.text == kText.substr(0, 10) + kShown + kText.substr(10)) {
                // Untouched: withdrawing removes exactly the recorded range.
                EXPECT_EQ(Call("CODEWREN_HIDE").Value(), T());
                EXPECT_EQ(StateOf(host.EditorOf(h)), (EditorState{kText, 10, 10, 10}));
            } else {
                // Accepting puts the cursor at the recorded end, whatever the
                // text there has become.
                EXPECT_EQ(Call("CODEWREN_ACCEPT").Value(), T());
                EXPECT_EQ(host.EditorOf(h).cursor, 13);
            }
            EXPECT_EQ(Call("CODEWREN_STATUS").Value(), C("State: 1, Window: 0, Initialized: Yes"));
        }
    }
}

} // namespace
} // namespace codewren_test
