// CODEWREN_CONTEXT's line-break trimming against a plain byte-at-a-time
// trimming written here, on random texts rich in CR, LF, CR LF and runs of
// breaks, at lengths around the trimming's 8- and 16-byte blocks and the
// 4095 cap, with the cursor at many places. ctest runs it, with ContextTest,
// on both libraries: the one built for the target and the one whose trimming
// takes its portable path.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>

#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

// In every unbroken run of CR and LF only the first two bytes stay.
std::string ReferenceTrim(const std::string &text)
{
    std::string out;
    int run = 0;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            ++run;
            if (run > 2)
                continue;
        } else {
            run = 0;
        }
        out.push_back(c);
    }
    return out;
}

unsigned Draw(std::mt19937 &random, unsigned below)
{
    return static_cast<unsigned>(random() % below);
}

// A random text of `length` bytes of one kind: 0 lone breaks and letters,
// 1 runs of breaks of up to 40, 2 CR LF lines with empty ones, 3 almost all
// breaks, with blanks, tabs, bytes above 127 and a rare NUL between.
std::string RandomText(std::mt19937 &random, std::size_t length, int kind)
{
    static const char breaks[] = {'\r', '\n'};
    // CR and LF with the high bit set, and two more bytes above 127.
    static const char high[] = {'\x8d', '\x8a', '\xc3', '\xff'};
    std::string text;
    while (text.size() < length) {
        const unsigned r = Draw(random, 100);
        switch (kind) {
        case 0:
            text += r < 20   ? '\n'
                    : r < 35 ? '\r'
                    : r < 41 ? ' '
                    : r < 45 ? high[r % 4]
                             : static_cast<char>('a' + r % 26);
            break;
        case 1:
            if (r < 30) {
                for (unsigned n = 1 + Draw(random, 40); n > 0; --n)
                    text += breaks[Draw(random, 2)];
            } else {
                text += r < 33 ? '\0' : r < 40 ? '\t' : static_cast<char>('A' + r % 26);
            }
            break;
        case 2:
            if (r < 40)
                text += "\r\n";
            else
                text += r < 45 ? ' ' : static_cast<char>('a' + r % 26);
            break;
        default: text += r < 92 ? breaks[r % 2] : r < 96 ? high[r % 4] : 'x'; break;
        }
    }
    text.resize(length);
    return text;
}

class LineBreakTrimTest : public LibraryTest
{
};

TEST_F(LineBreakTrimTest, MatchesAPlainTrimming)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    Init();
    const std::int32_t handle = host.OpenEditor("");
    hostsim::Editor &editor = host.EditorOf(handle);
    std::mt19937 random(20240);
    int compared = 0;
    for (const std::size_t length :
         {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 47, 64, 100, 4094, 4095, 4096, 4097, 4111, 8000}) {
        for (int kind = 0; kind < 4; ++kind) {
            editor.text = RandomText(random, length, kind);
            const std::int32_t size = static_cast<std::int32_t>(length);
            // The end, the start, block edges and random places.
            std::vector<std::int32_t> cursors = {size, 0, 1, 15, 16, 17, 32, 4095, 4096};
            for (int i = 0; i < 6; ++i)
                cursors.push_back(static_cast<std::int32_t>(Draw(random, static_cast<unsigned>(length + 1))));
            for (const std::int32_t cursor : cursors) {
                if (cursor > size)
                    continue;
                for (const std::int32_t lines : {kMax, 1 + static_cast<std::int32_t>(Draw(random, 6))}) {
                    SCOPED_TRACE(testing::Message() << "length " << length << ", kind " << kind << ", cursor "
                                                    << cursor << ", lines " << lines);
                    editor.cursor = cursor;
                    const std::int32_t current = editor.LineOf(cursor);
                    const std::int32_t startLine = current > lines ? current - lines + 1 : 1;
                    const std::int32_t start = editor.LineStart(startLine);
                    const std::int32_t orig = std::min(cursor - start, 4095);
                    CallResult r = Call("CODEWREN_CONTEXT", {Arg(lines)});
                    ASSERT_EQ(r.results.size(), 1u);
                    std::vector<std::string> trace = {"Valid editor window found: " + std::to_string(handle)};
                    std::string value;
                    if (orig > 0) {
                        const std::string clean = ReferenceTrim(editor.text.substr(start, orig));
                        value = clean.substr(0, clean.find('\0'));
                        trace.push_back("Context: Lines=" + std::to_string(lines) + ", CurrentLine=" +
                                        std::to_string(current) + ", StartLine=" + std::to_string(startLine) +
                                        ", OrigLen=" + std::to_string(orig) +
                                        ", CleanLen=" + std::to_string(clean.size()));
                    }
                    ASSERT_EQ(r.Value(), C(value));
                    ASSERT_EQ(r.trace, Lines(trace));
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

} // namespace
} // namespace codewren_test
