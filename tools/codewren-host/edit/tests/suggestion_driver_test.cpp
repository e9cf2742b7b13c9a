// A second suggestion driver beside the built-in cycle: the smallest one that
// shows a fixed text after a pause and answers Tab and Esc through the
// library, the way a host-language add-in would. The editor's actions and
// documents drive it through the interface alone, and the views of the host's
// text (the layout, the undo history) follow what its calls did.
#include <gtest/gtest.h>

#include <string>

#include "tools/codewren-host/edit/documents.h"
#include "tools/codewren-host/edit/edit_actions.h"
#include "tools/codewren-host/edit/held_keys.h"
#include "tools/codewren-host/edit/layout.h"
#include "tools/codewren-host/edit/suggestion_driver.h"
#include "tools/codewren-host/edit/tests/library_fixture.h"

namespace
{

using codewren_edit::Clock;
using codewren_edit::DriverEvent;

// An edit marks a suggestion as due, the next Tick asks the library to put the fixed text into the
// editor, and later events make the driver accept it, hide it or notice that it has gone. The
// driver keeps only flags and a copy of the selection; the text itself lives in the host's editor.
// The test sends keys through EditActions and calls Tick by hand, then compares the editor's text,
// the layout and the undo steps after them.
class FixedDriver final : public codewren_edit::SuggestionDriver
{
  public:
    FixedDriver(hostsim::Host &host, codewren_edit::Library &library, std::string text)
        : host_(host), library_(library), text_(std::move(text))
    {
    }

    bool Start() override
    {
        return library_.Logical("CODEWREN_INIT");
    }
    void Stop() override
    {
        library_.Logical("CODEWREN_SHUTDOWN");
    }
    void On(const DriverEvent &event, const codewren_edit::TextForm &) override
    {
        switch (event.kind) {
        // An edit made while a suggestion shows asks for nothing and also drops a request still
        // waiting.
        case DriverEvent::Kind::Edited: pending_ = !shown_; break;
        case DriverEvent::Kind::Trapped: {
            // The event does not name the key, so the library is asked. shown_ falls only when the
            // library's call returns true; a refused accept or hide leaves the suggestion reported
            // as shown.
            const std::string key = library_.Text("CODEWREN_CHECKKEYS");
            if (key == "TAB" && library_.Logical("CODEWREN_ACCEPT"))
                shown_ = false;
            else if (key == "ESC" && library_.Logical("CODEWREN_HIDE"))
                shown_ = false;
            break;
        }
        case DriverEvent::Kind::Withdraw:
            if (shown_ && library_.Logical("CODEWREN_HIDE"))
                shown_ = false;
            break;
        case DriverEvent::Kind::Moved:
            // A move is not itself a withdrawal. If the library says the suggestion is no longer
            // selected, only the flag is dropped and no hide is sent.
            if (shown_ && !library_.Logical("CODEWREN_ISSELECTED"))
                shown_ = false;
            break;
        default: break;
        }
    }
    void Tick(Clock::time_point, const codewren_edit::TextForm &) override
    {
        if (!pending_)
            return;
        // Cleared before the library is asked, so a refusal is not tried again on each tick; it
        // takes another edit.
        pending_ = false;
        if (!library_.Logical("CODEWREN_SUGGEST", {text_}))
            return;
        shown_ = true;
        // Read after CODEWREN_SUGGEST has returned, so at_ holds the selection as it is with the
        // suggestion in the text. A front editor must exist here.
        const hostsim::Editor &editor = *host_.FrontEditor();
        at_ = {host_.Front(), editor.selStart, editor.selEnd, false, ""};
    }
    Clock::time_point NextDeadline() const override
    {
        // The earliest time is already past, so a waiting request is due at once; the latest means
        // there is nothing to wait for.
        return pending_ ? Clock::time_point::min() : Clock::time_point::max();
    }
    void Watch(std::vector<pollfd> *) const override {}
    const codewren_edit::ShownSuggestion *Suggestion() const override
    {
        // Points at a member that the next successful Tick overwrites, so a caller should not hold
        // it across ticks.
        return shown_ ? &at_ : nullptr;
    }
    codewren_edit::DriverFollowUp TakeFollowUp() override
    {
        return {};
    }
    void Report(codewren_edit::DriverStatus *) const override {}

  private:
    // Held by reference, as is the library: both must outlive the driver.
    hostsim::Host &host_;
    codewren_edit::Library &library_;
    std::string text_;
    bool pending_ = false;
    bool shown_ = false;
    // Means something only while shown_ is true; it is not cleared when the suggestion goes.
    codewren_edit::ShownSuggestion at_;
};

// The layout's lines are those of a fresh split of the editor's text.
void ExpectLinesOf(codewren_edit::Documents &docs, const std::string &what)
{
    const std::vector<codewren_edit::LineSpan> want = codewren_edit::SplitLines(docs.FrontEditor().text);
    const std::vector<codewren_edit::LineSpan> &got = docs.FrontLayout().Lines();
    // Stops here on a mismatch, since the loop would index got past its end. It leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].start, want[i].start) << what << " line " << i;
        EXPECT_EQ(got[i].next, want[i].next) << what << " line " << i;
    }
}

TEST(SuggestionDriver, AnotherDriverPlugsIntoTheEditorsActions)
{
    hostsim::Host host;
    host.Load(codewren_edit_test::LibraryPath());
    const std::int32_t window = host.OpenEditor("IF x\n", true, "t.prg");
    // Offset 5 is just past "IF x\n", so the typed E starts the second line and the driver's
    // "NDIF" completes it.
    host.EditorOf(window).SetPos(5);
    codewren_edit::Library library(host);
    codewren_edit::MessageLine messages;
    FixedDriver driver(host, library, "NDIF\nDO y\n");
    codewren_edit::Documents docs(host, driver, library, messages, window, "t.prg", "IF x\n", {},
                                  codewren_edit::CodePage::Windows1252);
    codewren_edit::HeldKeys held(host);
    codewren_edit::EditActions actions(docs, driver, library, messages, held);
    ASSERT_TRUE(driver.Start());
    const Clock::time_point t0 = Clock::now();
    // Every action below runs between the same calls, with RecordKey last, after the follow-up has
    // had its turn. The driver is not ticked here.
    const auto key = [&](auto act) {
        actions.BeginKey();
        act();
        actions.FollowUp(t0);
        actions.RecordKey();
    };

    key([&] { actions.Edit("E", nullptr, t0); });
    driver.Tick(t0, docs.Front().form);
    ASSERT_NE(driver.Suggestion(), nullptr);
    EXPECT_EQ(docs.FrontEditor().text, "IF x\nENDIF\nDO y\n");
    ExpectLinesOf(docs, "suggestion shown");
    // Unsaved counts the user's text only, the suggestion taken out.
    EXPECT_EQ(docs.UserText(docs.Front()).text, "IF x\nE");
    EXPECT_TRUE(docs.Unsaved(docs.Front()));

    key([&] { actions.Tab(t0); });
    EXPECT_EQ(driver.Suggestion(), nullptr);
    EXPECT_EQ(docs.FrontEditor().text, "IF x\nENDIF\nDO y\n");
    // The accepted text leaves the cursor at its end: 5 for the first line, 1 for the E and 10 for
    // the suggestion make 16.
    EXPECT_EQ(docs.FrontEditor().cursor, 16);
    ExpectLinesOf(docs, "accepted");

    // The accepted suggestion is one step of its own, the typing another.
    key([&] { actions.UndoRedo(false); });
    EXPECT_EQ(docs.FrontEditor().text, "IF x\nE");
    ExpectLinesOf(docs, "undone");
    key([&] { actions.UndoRedo(false); });
    EXPECT_EQ(docs.FrontEditor().text, "IF x\n");
    // Both steps are undone, so the text equals the one the document was opened with.
    EXPECT_FALSE(docs.Unsaved(docs.Front()));
    key([&] { actions.UndoRedo(true); });
    key([&] { actions.UndoRedo(true); });
    EXPECT_EQ(docs.FrontEditor().text, "IF x\nENDIF\nDO y\n");
    ExpectLinesOf(docs, "redone");

    // Shown again and withdrawn with Esc: nothing of it stays, nothing to undo.
    key([&] { actions.Edit("\n", nullptr, t0); });
    // The accepted Tab cleared shown_, so the newline just typed could mark a new request for this
    // tick.
    driver.Tick(t0, docs.Front().form);
    ASSERT_NE(driver.Suggestion(), nullptr);
    ExpectLinesOf(docs, "shown again");
    key([&] { actions.Esc(t0); });
    EXPECT_EQ(driver.Suggestion(), nullptr);
    EXPECT_EQ(docs.FrontEditor().text, "IF x\nENDIF\nDO y\n\n");
    ExpectLinesOf(docs, "withdrawn");
    // One undo takes away the typed newline, which shows that the withdrawn suggestion left no
    // step above it.
    key([&] { actions.UndoRedo(false); });
    EXPECT_EQ(docs.FrontEditor().text, "IF x\nENDIF\nDO y\n");
    driver.Stop();
}

} // namespace
