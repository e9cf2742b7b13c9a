// The undo history's steps and the suggestion cache's answers.
#include <gtest/gtest.h>

#include "suggestion_cache.h"
#include "undo.h"

namespace
{

using codewren_edit::EditKind;
using codewren_edit::Snapshot;
using codewren_edit::SuggestionCache;
using codewren_edit::UndoHistory;

std::vector<codewren_edit::Candidate> Plain(const std::vector<std::string> &texts)
{
    std::vector<codewren_edit::Candidate> out;
    for (const std::string &t : texts)
        out.push_back({t, "", false});
    return out;
}

std::vector<std::string> Texts(const std::vector<codewren_edit::Candidate> &found)
{
    std::vector<std::string> out;
    for (const codewren_edit::Candidate &c : found)
        out.push_back(c.text);
    return out;
}

std::string TextOf(const std::optional<Snapshot> &s)
{
    return s ? s->text : "<none>";
}

TEST(Undo, TypingIsOneStepOtherEditsOneEach)
{
    UndoHistory h({"", 0});
    h.Record({"a", 1}, EditKind::Typing);
    h.Record({"ab", 2}, EditKind::Typing);
    h.Record({"ab", 1}, EditKind::Other); // the cursor alone: no step
    h.Break();
    h.Record({"abc", 3}, EditKind::Typing);
    h.Record({"abc ACCEPTED", 12}, EditKind::Other);
    h.Record({"abc ACCEPTED!", 13}, EditKind::Typing);
    EXPECT_EQ(h.UndoSteps(), 4u);
    const std::optional<Snapshot> first = h.Undo();
    EXPECT_EQ(TextOf(first), "abc ACCEPTED");
    EXPECT_EQ(first->cursor, 12);
    EXPECT_EQ(TextOf(h.Undo()), "abc");
    const std::optional<Snapshot> typed = h.Undo();
    EXPECT_EQ(TextOf(typed), "ab");
    EXPECT_EQ(typed->cursor, 1); // where the cursor was when the step began
    EXPECT_EQ(TextOf(h.Undo()), "");
    EXPECT_FALSE(h.Undo());
    EXPECT_EQ(TextOf(h.Redo()), "ab");
    EXPECT_EQ(TextOf(h.Redo()), "abc");
    // A new edit after undoing drops what could be redone.
    h.Record({"abX", 3}, EditKind::Typing);
    EXPECT_FALSE(h.Redo());
    EXPECT_EQ(TextOf(h.Undo()), "abc");
    // Typing right after an undo is a step of its own.
    h.Record({"abcd", 4}, EditKind::Typing);
    EXPECT_EQ(TextOf(h.Undo()), "abc");
}

TEST(SuggestionCache, ExactContinuedAndMissed)
{
    SuggestionCache cache;
    cache.Put("x = lnT", Plain({"otal", "ype + 1"}));
    cache.Put("IF a\n  EN", {{"DIF", "", true}});
    const struct {
        const char *context;
        std::vector<std::string> found;
    } cases[] = {
        {"x = lnT", {"otal", "ype + 1"}},
        {"x = lnTo", {"tal"}},
        {"x = lnTyp", {"e + 1"}},
        {"x = lnTotal", {}}, // typed all of it: nothing left to show
        {"x = lnTx", {}},    // typed something else
        {"x = ln", {}},      // before the place
        {"IF a\n  END", {"IF"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Texts(cache.Find(c.context)), c.found) << c.context;
    // What a closer carries goes with its rest.
    ASSERT_EQ(cache.Find("IF a\n  END").size(), 1u);
    EXPECT_TRUE(cache.Find("IF a\n  END")[0].realign);
    // The latest answer for a context replaces the earlier one.
    cache.Put("x = lnT", Plain({"est"}));
    EXPECT_EQ(Texts(cache.Find("x = lnT")), std::vector<std::string>{"est"});
    EXPECT_EQ(cache.Size(), 2u);
    cache.Put("nothing", Plain({}));
    EXPECT_EQ(cache.Size(), 2u);
}

TEST(SuggestionCache, KeepsTheLatestSixtyFour)
{
    SuggestionCache cache;
    for (int i = 0; i < 70; ++i)
        cache.Put("ctx" + std::to_string(i), Plain({"s" + std::to_string(i)}));
    EXPECT_EQ(cache.Size(), 64u);
    EXPECT_TRUE(cache.Find("ctx5").empty());
    EXPECT_EQ(Texts(cache.Find("ctx6")), std::vector<std::string>{"s6"});
    EXPECT_EQ(Texts(cache.Find("ctx69")), std::vector<std::string>{"s69"});
}

} // namespace
