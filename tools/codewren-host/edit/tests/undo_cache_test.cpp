// The undo history's steps and the suggestion cache's answers.
#include <gtest/gtest.h>

#include <random>

#include "tools/codewren-host/edit/suggestion_cache.h"
#include "tools/codewren-host/edit/undo.h"

namespace
{

using codewren_edit::DocumentView;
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

// The history as whole copies of every document: what the steps of changed
// bytes must give back exactly.
class WholeCopies
{
  public:
    explicit WholeCopies(Snapshot initial) : base_(std::move(initial)) {}
    void Record(Snapshot now, EditKind kind)
    {
        if (now.text == base_.text) {
            base_.cursor = now.cursor;
            return;
        }
        if (!(kind == EditKind::Typing && typing_)) {
            undo_.push_back(std::move(base_));
        }
        redo_.clear();
        base_ = std::move(now);
        typing_ = kind == EditKind::Typing;
    }
    void Moved(std::int32_t cursor)
    {
        base_.cursor = cursor;
    }
    void Break()
    {
        typing_ = false;
    }
    std::optional<Snapshot> Undo()
    {
        return Take(undo_, redo_);
    }
    std::optional<Snapshot> Redo()
    {
        return Take(redo_, undo_);
    }
    const Snapshot &Now() const
    {
        return base_;
    }
    std::size_t UndoSteps() const
    {
        return undo_.size();
    }
    std::size_t RedoSteps() const
    {
        return redo_.size();
    }

  private:
    std::optional<Snapshot> Take(std::vector<Snapshot> &from, std::vector<Snapshot> &to)
    {
        if (from.empty())
            return std::nullopt;
        to.push_back(std::move(base_));
        base_ = std::move(from.back());
        from.pop_back();
        typing_ = false;
        return base_;
    }

    Snapshot base_;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    bool typing_ = false;
};

// A random change of a few bytes: an insertion, a removal or a replacement
// at a random place, from a small alphabet so that changes often repeat the
// bytes around them.
std::string Changed(const std::string &text, std::mt19937 &random)
{
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
    const std::size_t at = pick(text.size());
    const std::size_t removed = std::min(pick(3), text.size() - at);
    std::string inserted;
    for (std::size_t n = pick(3); n > 0; --n)
        inserted += "ab\n"[pick(2)];
    std::string out = text;
    out.replace(at, removed, inserted);
    return out;
}

TEST(Undo, RandomEditsGiveBackEveryDocumentAsWholeCopiesDo)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n)(random); };
        const Snapshot first{"ab\nba\n" + std::string(static_cast<std::size_t>(pick(40)), 'a'), 0};
        UndoHistory history(DocumentView{first.text, first.cursor});
        WholeCopies model(first);
        std::string text = first.text;
        for (int i = 0; i < 600; ++i) {
            const int what = pick(9);
            const std::int32_t cursor = pick(static_cast<int>(text.size()));
            if (what <= 4) {
                // An edit, half of them typing; now and then the same text.
                if (what != 4)
                    text = Changed(text, random);
                const EditKind kind = what % 2 == 0 ? EditKind::Typing : EditKind::Other;
                // Now and then the caller says how much of the start and
                // the end it knows unchanged, at most what truly is.
                const std::string &was = model.Now().text;
                const std::size_t n = std::min(was.size(), text.size());
                std::size_t head = 0;
                while (head < n && was[head] == text[head])
                    ++head;
                std::size_t tail = 0;
                while (tail < n && was[was.size() - 1 - tail] == text[text.size() - 1 - tail])
                    ++tail;
                const bool told = pick(1) == 1;
                history.Record({text, cursor}, kind,
                               told ? head - static_cast<std::size_t>(pick(static_cast<int>(head))) : 0,
                               told ? tail - static_cast<std::size_t>(pick(static_cast<int>(tail))) : 0);
                model.Record({text, cursor}, kind);
            } else if (what == 5) {
                history.Moved(cursor);
                model.Moved(cursor);
            } else if (what == 6) {
                history.Break();
                model.Break();
            } else {
                const bool redo = what == 7;
                const std::optional<Snapshot> got = redo ? history.Redo() : history.Undo();
                const std::optional<Snapshot> want = redo ? model.Redo() : model.Undo();
                ASSERT_EQ(got.has_value(), want.has_value()) << "seed " << seed << " step " << i;
                if (got) {
                    ASSERT_EQ(got->text, want->text) << "seed " << seed << " step " << i;
                    ASSERT_EQ(got->cursor, want->cursor) << "seed " << seed << " step " << i;
                }
                text = model.Now().text;
            }
            ASSERT_EQ(history.UndoSteps(), model.UndoSteps()) << "seed " << seed << " step " << i;
            ASSERT_EQ(history.RedoSteps(), model.RedoSteps()) << "seed " << seed << " step " << i;
        }
        // All the way back to the first document, and forward again.
        for (const bool redo : {false, true}) {
            for (;;) {
                const std::optional<Snapshot> got = redo ? history.Redo() : history.Undo();
                const std::optional<Snapshot> want = redo ? model.Redo() : model.Undo();
                ASSERT_EQ(got.has_value(), want.has_value()) << "seed " << seed;
                if (!got)
                    break;
                ASSERT_EQ(got->text, want->text) << "seed " << seed;
                ASSERT_EQ(got->cursor, want->cursor) << "seed " << seed;
            }
        }
    }
}

TEST(Undo, StepsHoldTheEditsNotTheDocument)
{
    // The same edits near the start of a document of a thousand lines and of
    // thirty thousand: the steps hold the same bytes, a few for each edit.
    const auto stepBytes = [](std::size_t lines, int edits) {
        std::string text;
        for (std::size_t i = 0; i < lines; ++i)
            text += "    lnTotal = lnTotal + laItems[lnI] * 2 && line " + std::to_string(i % 10) + " of it\n";
        UndoHistory history(DocumentView{text, 0});
        for (int i = 0; i < edits; ++i) {
            if (i % 10 == 0) {
                text.erase(static_cast<std::size_t>(i), 5);
                history.Record({text, i}, EditKind::Other);
            } else {
                text.insert(static_cast<std::size_t>(i), "x");
                history.Record({text, i + 1}, EditKind::Typing);
            }
        }
        return history.StepBytes();
    };
    const std::size_t small = stepBytes(1000, 200);
    const std::size_t large = stepBytes(30000, 200);
    EXPECT_EQ(small, large);
    EXPECT_LT(large, 200u * 128u);
    EXPECT_GT(stepBytes(30000, 400), large); // more edits, more bytes
    EXPECT_GT(large, 0u);
}

// Far more than a thousand steps are kept; only past the bound on their
// bytes do the oldest go, and the history counts them.
TEST(Undo, KeepsStepsWithinTheirBytes)
{
    UndoHistory all(DocumentView{"", 0});
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += static_cast<char>('a' + i % 26);
        all.Record({text, i + 1}, EditKind::Other);
    }
    EXPECT_EQ(all.UndoSteps(), 5000u);
    std::optional<Snapshot> last;
    while (std::optional<Snapshot> step = all.Undo())
        last = step;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, "");
    EXPECT_EQ(all.LetGo(), 0u);

    // Steps of 100 bytes each, within 1,000 bytes: ten are kept.
    UndoHistory bounded(DocumentView{"", 0}, 1000);
    text.clear();
    for (int i = 0; i < 25; ++i) {
        text += std::string(100, static_cast<char>('a' + i));
        bounded.Record({text, 0}, EditKind::Other);
    }
    EXPECT_EQ(bounded.UndoSteps(), 10u);
    EXPECT_EQ(bounded.LetGo(), 15u);
    for (int i = 0; i < 10; ++i)
        last = bounded.Undo();
    EXPECT_EQ(last->text, text.substr(0, 1500));
    EXPECT_FALSE(bounded.Undo());
    // Redone and undone again, the same ten.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(bounded.Redo());
    EXPECT_EQ(bounded.UndoSteps(), 10u);
    // A step larger than the bound alone is kept.
    text += std::string(5000, 'z');
    bounded.Record({text, 0}, EditKind::Other);
    EXPECT_EQ(bounded.UndoSteps(), 1u);
    EXPECT_EQ(TextOf(bounded.Undo()), text.substr(0, 2500));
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
