// The built-in source's choices on a table of contexts: the block closer,
// earlier lines, statement shapes and earlier words, and where it offers
// nothing.
#include <gtest/gtest.h>

#include "builtin_source.h"

namespace
{

struct Case {
    const char *name;
    const char *context;
    const char *expected;
};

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
    {"shape for a keyword", "LOC", "AL "},
    {"shape in lower case", "x = 1\nloc", "al "},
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

class BuiltinSource : public ::testing::TestWithParam<Case>
{
};

TEST_P(BuiltinSource, Suggests)
{
    const Case &c = GetParam();
    EXPECT_EQ(codewren_edit::BuiltinSuggestion(c.context), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltinSource, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &param) {
                             std::string name = param.param.name;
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

} // namespace
