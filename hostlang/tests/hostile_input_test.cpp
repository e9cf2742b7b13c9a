// Hostile and malformed programs: each ends with the host's error at its
// line (or an interpreter's limit), never with a crash, however deep it nests
// or however long it runs.
#include <gtest/gtest.h>

#include <string>

#include "parser.h"
#include "program_table.h"

namespace hostlang::testing
{
namespace
{

class HostileTable : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(HostileTable, EndsWithAnErrorAtItsLine)
{
    ExpectProgram(GetParam());
}

std::string Repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Errors raised where the line that holds them is not the statement running.
const ProgramCase kErrorLines[] = {
    // An error in the ON ERROR command itself is the failing line's.
    {"error_in_on_error_command", "ON ERROR DO NoSuchHandler\n? 'before'\nx = y\n? 'after'\n", "before\n", 1,
     3},
    // A trap's command runs between lines: its error is the line it interrupted.
    {"error_in_on_key_label_command", "ON KEY LABEL F5 x = nosuch\nKEYBOARD '{F5}'\n? 'next'\n", "", 12, 3},
    {"error_in_case_condition", "DO CASE\nCASE .F.\n? 'one'\nCASE x = y\n? 'two'\nENDCASE\n", "", 12, 4},
    {"case_condition_error_seen_by_catch",
     "TRY\nDO CASE\nCASE 1 = 'a'\nENDCASE\nCATCH TO e\n? TRANSFORM(e.LineNo), e.LineContents\nENDTRY\n",
     "3 CASE 1 = 'a'\n"},
    {"error_in_catch_when", "TRY\nERROR 12\nCATCH TO e WHEN e.nosuch\nENDTRY\n", "", 1734, 3},
};
INSTANTIATE_TEST_SUITE_P(ErrorLines, HostileTable, ::testing::ValuesIn(kErrorLines), CaseName);

// Structure the host's compiler refuses: error 96 "Nesting error." at the line.
const ProgramCase kStructure[] = {
    {"exit_outside_a_loop", "? 'a'\nEXIT\n? 'b'\n", "a\n", 96, 2},
    {"loop_outside_a_loop", "IF .T.\nLOOP\nENDIF\n", "", 96, 2},
    // EXIT belongs to the loop around it in the same routine, not the caller's.
    {"exit_in_a_routine_called_from_a_loop", "FOR i = 1 TO 2\nDO Leave\nENDFOR\nPROCEDURE Leave\nEXIT\n", "",
     96, 5},
    {"exit_inside_try_inside_a_loop",
     "FOR i = 1 TO 5\nTRY\nIF i = 2\nEXIT\nENDIF\nFINALLY\n?? TRANSFORM(i)\nENDTRY\nENDFOR\n? TRANSFORM(i)\n",
     "12\n2\n"},
    {"macro_exit_outside_a_loop", "c = 'EXIT'\n&c\n", "", 96, 2},
    {"macro_exit_inside_a_loop", "c = 'EXIT'\nDO WHILE .T.\n&c\nENDDO\n? 'left'\n", "left\n"},
    {"class_without_enddefine", "? 'never'\nDEFINE CLASS Open AS Custom\nn = 1\n", "", 96, 2},
    {"class_without_enddefine_before_another",
     "o = CREATEOBJECT('Two')\nDEFINE CLASS One AS Custom\nDEFINE CLASS Two AS Custom\nENDDEFINE\n", "", 96,
     2},
    {"unclosed_do_while", "DO WHILE .F.\n? 1\n", "", 96, 1},
    {"closer_without_opener", "? 1\nENDIF\n", "         1\n", 96, 2},
};
INSTANTIATE_TEST_SUITE_P(Structure, HostileTable, ::testing::ValuesIn(kStructure), CaseName);

// Reading the text itself.
const ProgramCase kText[] = {
    {"unterminated_string", "TRY\nx = 'abc\nCATCH TO e\n? TRANSFORM(e.ErrorNo), e.Message\nENDTRY\n",
     "10 Syntax error.\n"},
    {"cr_only_line_ends", "? 'one'\r? 'two'\rx = y\r", "one\ntwo\n", 12, 3},
    {"macro_of_an_undefined_variable", "? 1\n&nosuchvar\n", "         1\n", 12, 2},
    {"macro_of_an_undefined_variable_in_a_string", "? '[&nosuch.]'\n", "[&nosuch.]\n"},
    {"macro_of_an_undefined_variable_in_an_expression", "x = 1 + &nosuch\n", "", 12, 1},
};
INSTANTIATE_TEST_SUITE_P(Text, HostileTable, ::testing::ValuesIn(kText), CaseName);

// Releasing objects: a chain of any length goes one object after another,
// never a release inside the release of each link, in the order a release
// inside a release takes (an object's Destroy, then what it held, first to
// last, depth first); what a Destroy releases goes at once.
#define LINK_CLASS                                                                                           \
    "DEFINE CLASS Link AS Custom\ncName = ''\noNext = .NULL.\noSecond = .NULL.\nPROCEDURE Destroy\n"         \
    "IF !EMPTY(This.cName)\n? 'destroy ' + This.cName\nENDIF\ngnGone = gnGone + 1\nENDPROC\nENDDEFINE\n"
const ProgramCase kReleases[] = {
    {"long_chain_released",
     "o = .NULL.\nFOR i = 1 TO 200000\nn = CREATEOBJECT('Empty')\n=ADDPROPERTY(n, 'oNext', o)\no = n\n"
     "ENDFOR\nn = .NULL.\n? 'built'\no = .NULL.\n? 'released'\n",
     "built\nreleased\n"},
    {"long_chain_of_collections_released_at_the_end",
     "o = .NULL.\nFOR i = 1 TO 100000\nn = CREATEOBJECT('Collection')\nn.Add(o)\no = n\nENDFOR\nn = .NULL.\n"
     "? 'built'\n",
     "built\n"},
    {"long_chain_runs_every_destroy",
     "PUBLIC gnGone\ngnGone = 0\no = .NULL.\nFOR i = 1 TO 20000\nn = CREATEOBJECT('Link')\nn.oNext = o\no = "
     "n\nENDFOR\nn = .NULL.\no = .NULL.\n? TRANSFORM(gnGone)\n" LINK_CLASS,
     "20000\n"},
    {"release_order_is_depth_first",
     "PUBLIC gnGone\ngnGone = 0\np = Named('p')\np.oNext = Named('c1')\np.oNext.oNext = Named('g1')\n"
     "p.oSecond = Named('c2')\np.oSecond.oNext = Named('g2')\np = .NULL.\n? 'after'\n"
     "FUNCTION Named(tc)\nLOCAL lo\nlo = CREATEOBJECT('Link')\nlo.cName = tc\nRETURN lo\n" LINK_CLASS,
     "destroy p\ndestroy c1\ndestroy g1\ndestroy c2\ndestroy g2\nafter\n"},
    {"release_inside_destroy_goes_at_once",
     "PUBLIC gnGone\ngnGone = 0\np = CREATEOBJECT('Parent')\np.oNext = CREATEOBJECT('Link')\np.oNext.cName = "
     "'child'\np = .NULL.\n? 'after'\nDEFINE CLASS Parent AS Link\nPROCEDURE Destroy\n? 'parent starts'\n"
     "This.oNext = .NULL.\n? 'parent ends'\nENDPROC\nENDDEFINE\n" LINK_CLASS,
     "parent starts\ndestroy child\nparent ends\nafter\n"},
};
#undef LINK_CLASS
INSTANTIATE_TEST_SUITE_P(Releases, HostileTable, ::testing::ValuesIn(kReleases), CaseName);

// Expressions: operands are not limited, operators and nesting are.
TEST(HostileExpressions, ManyOperandsOnOneLine)
{
    const ProgramRun run =
        RunProgramText("many_operands", "x = 1" + Repeat(" + 1", 1500) + "\n? TRANSFORM(x)\n");
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "1501\n");
}

TEST(HostileExpressions, TooManyOperatorsOnOneLine)
{
    const ProgramRun run = RunProgramText("too_many_operators", "? 1\nx = 1" + Repeat(" + 1", 2001) + "\n");
    EXPECT_EQ(run.error, 10) << run.report;
    EXPECT_EQ(run.line, 2);
}

TEST(HostileExpressions, NestedPrefixOperators)
{
    EXPECT_EQ(RunProgramText("prefix_ok", "? -" + Repeat("-", 150) + "1\n").error, 0);
    const ProgramRun run = RunProgramText("prefix_deep", "? 1\n? " + Repeat("-", 20000) + "1\n");
    EXPECT_EQ(run.error, 10) << run.report;
    EXPECT_EQ(run.line, 2);
}

TEST(HostileExpressions, LongMemberChains)
{
    const std::string chain = Repeat(".a", 20000);
    for (const std::string &line : {"? x" + chain, "x" + chain + " = 1", "? x" + chain + "()",
                                    "WITH x\n? " + chain.substr(0, 40000 - 2) + "\nENDWITH"}) {
        SCOPED_TRACE(line.substr(0, 20));
        const ProgramRun run = RunProgramText("member_chain", "x = CREATEOBJECT('Empty')\n" + line + "\n");
        EXPECT_EQ(run.error, 10) << run.report;
        EXPECT_EQ(run.line, line[0] == 'W' ? 3 : 2);
    }
    // A chain as long as real code writes runs.
    const ProgramRun run =
        RunProgramText("member_chain_ok", "x = CREATEOBJECT('Empty')\n=ADDPROPERTY(x, 'a', x)\n"
                                          "=ADDPROPERTY(x, 'n', 7)\n? TRANSFORM(x" +
                                              Repeat(".a", 100) + ".n)\nx.a = .NULL.\n");
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "7\n");
}

TEST(HostileExpressions, DeepExpressionsInEvaluate)
{
    // Each EVALUATE may nest as deep as a line allows; together they stop
    // with the nesting error, not the C++ stack.
    const ProgramRun run = RunProgramText("evaluate_deep", "s = '" + Repeat("-", 150) + "EVALUATE(s)" +
                                                               Repeat(" + 1", 1900) + "'\n? EVALUATE(s)\n");
    EXPECT_EQ(run.error, 1556) << run.report;
    EXPECT_EQ(run.line, 2);
}

// Blocks: every block kind nested past the limit is an error at the first
// line past it, for the parser and (under the sanitizer) the C++ stack.
struct BlockKind {
    const char *name;
    const char *open; // lines that open one level
    const char *close;
    int openLines;
};

const BlockKind kBlocks[] = {
    {"if", "IF .T.\n", "ENDIF\n", 1},
    {"do_while", "DO WHILE !done\n", "ENDDO\n", 1},
    {"for", "FOR i = 1 TO 1\n", "ENDFOR\n", 1},
    {"for_each", "FOR EACH v IN a\n", "ENDFOR\n", 1},
    {"do_case", "DO CASE\nCASE .T.\n", "ENDCASE\n", 2},
    {"try", "TRY\n", "ENDTRY\n", 1},
    {"with", "WITH _SCREEN\n", "ENDWITH\n", 1},
};

TEST(HostileBlocks, TenThousandNestedBlocksAreAnError)
{
    for (const BlockKind &k : kBlocks) {
        SCOPED_TRACE(k.name);
        const std::string source =
            "DIMENSION a[1]\ndone = .F.\n" + Repeat(k.open, 10000) + "? 'deep'\n" + Repeat(k.close, 10000);
        const ProgramRun run = RunProgramText(std::string("nested_") + k.name, source);
        EXPECT_EQ(run.error, 10) << run.report;
        EXPECT_EQ(run.line, 3 + k.openLines * kMaxBlockNesting);
        EXPECT_EQ(run.out, "");
    }
}

TEST(HostileBlocks, NestingUpToTheLimitRuns)
{
    for (const BlockKind &k : kBlocks) {
        SCOPED_TRACE(k.name);
        const std::string source = "DIMENSION a[1]\ndone = .F.\n" + Repeat(k.open, kMaxBlockNesting) +
                                   "done = .T.\n? 'deep'\n" + Repeat(k.close, kMaxBlockNesting) + "? 'out'\n";
        const ProgramRun run = RunProgramText(std::string("nested_ok_") + k.name, source);
        EXPECT_EQ(run.error, 0) << run.report;
        EXPECT_EQ(run.out, "deep\nout\n");
    }
}

TEST(HostileBlocks, DeepBlocksInDeepRecursion)
{
    // Every routine level as deeply nested as a routine may be: the calls
    // stop with the host's nesting error before the C++ stack runs out.
    const std::string source = "=Deep(1)\nFUNCTION Deep(n)\n" + Repeat("IF .T.\n", kMaxBlockNesting) +
                               "=Deep(n + 1)\n" + Repeat("ENDIF\n", kMaxBlockNesting);
    const ProgramRun run = RunProgramText("deep_blocks_deep_calls", source);
    EXPECT_EQ(run.error, 1556) << run.report;
    // At whichever line of the routine the stack's share ran out.
    EXPECT_GE(run.line, 3);
    EXPECT_LE(run.line, 3 + kMaxBlockNesting);
}

// The time limit beside the statement limit: a loop whose every pass raises
// and catches an error is slow per statement; time stops it all the same.
TEST(HostileTime, ALoopOfCaughtErrorsStopsAtTheTimeLimit)
{
    InterpreterOptions options;
    options.statementLimit = 1'000'000'000;
    options.timeLimitMs = 300;
    const ProgramRun run =
        RunProgramText("time_limit", "DO WHILE .T.\nTRY\nx = nosuch\nCATCH\nENDTRY\nENDDO\n", {}, options);
    EXPECT_EQ(run.error, -1) << run.report;
    EXPECT_NE(run.message.find("Stopped: more than 0.3 seconds ran"), std::string::npos) << run.message;
}

} // namespace
} // namespace hostlang::testing
