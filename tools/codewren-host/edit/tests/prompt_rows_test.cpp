// Prompts broken into rows that show every word of them.
#include <gtest/gtest.h>

#include "tools/codewren-host/edit/prompt_rows.h"

namespace
{

using codewren_edit::PromptRows;

TEST(PromptRows, EveryWordShown)
{
    const std::string question =
        "Save changes to ux-a.prg before closing? y saves, Ctrl-D discards, Esc cancels";
    for (int columns : {80, 40, 20, 12}) {
        const std::vector<std::string> rows = PromptRows(question, columns);
        std::string joined;
        for (const std::string &row : rows) {
            EXPECT_LE(row.size(), static_cast<std::size_t>(columns)) << row;
            // A break takes the place of one space, so joining rows with a space restores the
            // question. This holds because its longest word, "discards,", has 9 characters and
            // fits even 12 columns; a word cut across rows would gain a space.
            joined += (joined.empty() ? "" : " ") + row;
        }
        EXPECT_EQ(joined, question) << columns;
    }
    EXPECT_EQ(PromptRows(question, 80).size(), 1u);
    // The first row is exactly 40 characters, so a row may fill the full width.
    EXPECT_EQ(PromptRows(question, 40), (std::vector<std::string>{"Save changes to ux-a.prg before closing?",
                                                                  "y saves, Ctrl-D discards, Esc cancels"}));
    // The trailing space is kept.
    EXPECT_EQ(PromptRows("Open file: ", 40), std::vector<std::string>{"Open file: "});
    // A word wider than the row is cut at the width.
    EXPECT_EQ(PromptRows("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(PromptRows("", 10), std::vector<std::string>{""});
}

} // namespace
