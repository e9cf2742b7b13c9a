// The built-in source's choices on a table of contexts: the block closer,
// earlier lines, statement shapes and earlier words, and where it offers
// nothing.
#include <gtest/gtest.h>

#include "tools/codewren-host/edit/builtin_source.h"

namespace
{

// One row is the text up to the cursor and the completion expected there. The expected string
// holds only what is still to be typed, so "x = 1\nloc" expects "al", and an empty one means
// nothing may be offered.
struct Case {
    const char *name;
    const char *context;
    const char *expected;
};

// The table feeds three tests: a row added here is also run through the line-end and
// trailing-blank checks further down. Order within the table carries no meaning, because each row
// is a context of its own.
const Case kCases[] = {
    // The innermost open block's closer, in the user's case.
    {"closes the open IF", "IF x > 1\n  y = 2\nEN", "DIF"},
    {"lower case stays lower", "if x\n  y = 2\n  en", "dif"},
    {"inner block already closed", "DO WHILE .T.\n  IF a\n  ENDIF\nEND", "DO"},
    {"FOR closed by NEXT", "SCAN\n  FOR i = 1 TO 3\n  NEXT\nENDS", "CAN"},
    {"no opener inside TEXT", "TEXT TO x\nIF\nENDT", "EXT"},
    {"routine ends at the next one", "FUNCTION A\nx = 1\nFUNCTION B\nENDF", "UNC"},
    {"CR LF line ends", "IF a\r\n  b\r\nEND", "IF"},
    // An earlier line that begins as the current one does, nearest first.
    {"rest of an earlier line", "lcName = ALLTRIM(lcInput)\nx = 1\nlcName =", " ALLTRIM(lcInput)"},
    {"nearest earlier line", "? \"one\"\n? \"two\"\n? \"", "two\""},
    {"indented lines compare without indentation", "  lcA = 1\n  lcA ", "= 1"},
    // Statement shapes of the host language.
    {"shape for a keyword, no trailing blank", "LOC", "AL"},
    {"RETURN without its blank", "RETU", "RN"},
    {"shape in lower case", "x = 1\nloc", "al"},
    {"shape of two words", "DO W", "HILE .T."},
    {"earlier shape wins", "DO", " WHILE .T."},
    {"loading the library", "set lib", "rary to codewren.fll additive"},
    // The last partial word, from the nearest earlier word.
    {"word after an operator", "lnTotal = 0\nx = lnT", "otal"},
    {"nearest of two words", "lnTotalA = 1\nlnTotalB = 2\n? lnTo", "talB"},
    {"same case before any case", "LNCOUNTER = 1\nlnCount = 2\n? lnCou", "nt"},
    {"any case when none match exactly", "LOCAL lnCount\n? lncou", "nt"},
    {"single word that is no shape", "lcCustomer = 1\nlcCu", "stomer"},
    // Nothing to offer.
    {"empty context", "", ""},
    {"one character typed", "lcName = 1\nl", ""},
    {"blank line", "x = 1\n    ", ""},
    {"nothing matches", "alpha = 1\nzz", ""},
    {"closer already typed whole", "IF a\nENDIF", ""},
    {"digits are not a word to complete", "x = 12345\ny = 12", ""},
};

// The fixture holds no state. TEST_P needs a class derived from TestWithParam to hand it the row
// through GetParam.
class BuiltinSource : public ::testing::TestWithParam<Case>
{
};

TEST_P(BuiltinSource, Suggests)
{
    const Case &c = GetParam();
    // The row's name goes into the message in its readable form, since the test's own name has
    // underscores in place of blanks and punctuation.
    EXPECT_EQ(codewren_edit::BuiltinSuggestion(c.context), c.expected) << c.name;
}

// Makes one test per row, named for instance Table/BuiltinSource.Suggests/closes_the_open_IF.
// GoogleTest requires parameter names to be unique, so two rows whose names differ only in
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Table, BuiltinSource, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &param) {
                             std::string name = param.param.name;
                             // The cast to unsigned char is needed because std::isalnum is
                             // undefined for a negative char value other than EOF.
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(BuiltinSourceLimits, NeverOffersALineEnd)
{
    for (const Case &c : kCases) {
        const std::string s = codewren_edit::BuiltinSuggestion(c.context);
        EXPECT_EQ(s.find_first_of("\r\n"), std::string::npos) << c.name;
    }
}

// Goes through the whole candidate list, not just the best one, so it also covers alternatives the
// table does not spell out.
TEST(BuiltinSourceLimits, NeverEndsInABlank)
{
    for (const Case &c : kCases) {
        for (const codewren_edit::Candidate &k : codewren_edit::BuiltinCandidates(c.context)) {
            // Has to be an ASSERT: back() on an empty string is undefined, so the test must stop
            // before the two checks that follow.
            ASSERT_FALSE(k.text.empty()) << c.name;
            EXPECT_NE(k.text.back(), ' ') << c.name;
            EXPECT_NE(k.text.back(), '\t') << c.name;
        }
    }
}

// Keeps the order and drops the indentation fields, so that one vector comparison checks order,
// number and duplicates together.
std::vector<std::string> Texts(const char *context)
{
    std::vector<std::string> out;
    for (const codewren_edit::Candidate &c : codewren_edit::BuiltinCandidates(context))
        out.push_back(c.text);
    return out;
}

// Every candidate in order, best first, none twice.
TEST(BuiltinCandidates, InOrder)
{
    // In the row ending in "lcA", the earlier word lcAb gives "b", then the nearest line gives "b
    // = 2", then the older line " = 1". In the quoted rows "one" stands on two earlier lines but
    // is offered once.
    const struct {
        const char *context;
        std::vector<std::string> texts;
    } cases[] = {
        {"DO", {" WHILE .T.", " CASE"}},
        {"lnTotalA = 1\nlnTotalB = 2\n? lnTo", {"talB", "talA"}},
        {"IF a\n  ENDIF\nFOR i = 1 TO 3\nEN", {"DFOR", "DIF"}}, // the closer, then an earlier word
        {"? \"one\"\n? \"two\"\n? \"one\"\n? \"", {"one\"", "two\""}},
        {"lcA = 1\nlcAb = 2\nlcA", {"b", "b = 2", " = 1"}}, // word, then lines
        {"set", {" library to codewren.fll additive"}},
        {"zz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Texts(c.context), c.texts) << c.context;
}

// A closer takes its opener's indentation, not the body's.
TEST(BuiltinCandidates, CloserAlignsWithItsOpener)
{
    // indent is the opener's leading blanks, character for character, so a tab stays a tab.
    // realign is true only where the current line's indentation differs: an opener at two blanks
    // with "EN" at four gives true, with "EN" at two gives false.
    const struct {
        const char *context;
        const char *text;
        const char *indent;
        bool realign;
    } cases[] = {
        {"IF a\n    x = 1\n    EN", "DIF", "", true},
        {"  IF a\n    x = 1\n    EN", "DIF", "  ", true},
        {"  IF a\n    x = 1\n  EN", "DIF", "  ", false},
        {"\tDO WHILE .T.\n\t\tx = 1\n\t\tEND", "DO", "\t", true},
        {"IF a\nEN", "DIF", "", false},
    };
    for (const auto &c : cases) {
        const std::vector<codewren_edit::Candidate> got = codewren_edit::BuiltinCandidates(c.context);
        // Stops here on an empty list, because got[0] below would read past its end.
        ASSERT_FALSE(got.empty()) << c.context;
        EXPECT_EQ(got[0].text, c.text) << c.context;
        EXPECT_EQ(got[0].indent, c.indent) << c.context;
        EXPECT_EQ(got[0].realign, c.realign) << c.context;
    }
    // Only the closer carries an indentation.
    for (const auto &k : codewren_edit::BuiltinCandidates("LOCAL a\n  LO"))
        EXPECT_FALSE(k.realign);
}

TEST(BuiltinRewrite, CommentsOutAndBackIn)
{
    // The mark goes after a line's indentation, and blank lines get none. Taking it off removes
    // the star and one blank if there is one, so "*y" becomes "y". An empty result means there was
    // nothing to rewrite.
    const struct {
        const char *selection;
        const char *rewritten;
    } cases[] = {
        {"x = 1", "* x = 1"},
        {"  x = 1\n  y = 2\n", "  * x = 1\n  * y = 2\n"},
        {"a\r\n\r\n\tb", "* a\r\n\r\n\t* b"},
        {"* x = 1\n  *y", "x = 1\n  y"},
        {"* a\nb", "* * a\n* b"}, // not all comments: all go out
        {"a\rb", "* a\r* b"},
        {"   \n", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(codewren_edit::BuiltinRewrite(c.selection), c.rewritten) << c.selection;
    // Out and back in is the original.
    for (const char *text : {"x = 1\n  IF a\r\n    b\n", "\ty\n\nz"})
        EXPECT_EQ(codewren_edit::BuiltinRewrite(codewren_edit::BuiltinRewrite(text)), text);
}

} // namespace
