// Instruction counts of library calls, for running under callgrind (see
// scripts/perf.sh). Each measurement zeroes callgrind's counters, makes one
// call through the simulated host and dumps the counters under the
// measurement's label; which instructions count is chosen on valgrind's
// command line:
//   library view: --toggle-collect=DispatchAPI --toggle-collect='*HostTrampoline*'
//     (inside DispatchAPI, less the host's entry the library calls back)
//   host view:    --toggle-collect='*HostTrampoline*'
// The floor measurements and the direct line queries switch collection on
// themselves, so both views count them alike. Outside valgrind the client
// requests do nothing, and the program just runs every measurement once.
//
// Labels, one per dump, fields separated by '|':
//   entry|FUNCTION|VARIANT          the main path of every registered function
//   context|CHARS                   CODEWREN_CONTEXT with CHARS before the cursor
//   floor|CHARS                     memcpy + memchr over the same bytes
//   kind|KIND|CHARS                 CODEWREN_CONTEXT reading CHARS of a kind of text
//   kindfloor|KIND                  memcpy + memchr over the same bytes
//   size|FUNCTION|CHARS             SUGGEST, HIDE, GETSELECTED, REPLACESEL by size
//   doc|FUNCTION|LINES              calls on a document of LINES lines
//   query|ROUTINE|LINES             one _EdGetLineNum or _EdGetLinePos answer
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/keeper.h"
#include "testsupport/cases.h"

namespace
{

using proof::Arg;
using proof::Case;
using proof::Host;
using proof::HostValue;
namespace abi = hostsim::abi;

using bench::Keeper;
using bench::LibraryFile;

std::unique_ptr<Host> NewHost()
{
    auto host = std::make_unique<Host>();
    host->Load(LibraryFile());
    return host;
}

void Must(Host &host, const std::string &name, const std::vector<Arg> &args, const HostValue &want)
{
    const proof::CallResult r = host.Call(name, args);
    if (!(r.Value() == want))
        throw std::runtime_error(name + " gave " + r.Value().ToString() + ", expected " + want.ToString());
}

void Restart(Host &host)
{
    Must(host, "CODEWREN_SHUTDOWN", {}, HostValue::Logical(true));
    Must(host, "CODEWREN_INIT", {}, HostValue::Logical(true));
}

// Every measurement's label and what it gave, in the order of the dumps.
std::vector<std::pair<std::string, std::string>> labels;

// How the figures show a call's value: a text by its length, "none" when the
// call gave none (the load and unload hooks).
std::string Shown(const proof::CallResult &r)
{
    if (r.results.empty())
        return "none";
    const HostValue v = r.Value();
    if (v.type == HostValue::Type::Character)
        return std::to_string(v.text.size()) + (v.text.size() == 1 ? " character" : " characters");
    return v.ToString();
}

// One library call, counted under `label`.
proof::CallResult Counted(const std::string &label, Host &host, const std::string &function,
                          const std::vector<Arg> &args)
{
    // The session's trace keeps its room, so that no call pays for it growing.
    host.ClearTrace();
    CALLGRIND_ZERO_STATS;
    proof::CallResult r = host.Call(function, args);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    labels.emplace_back(label, Shown(r));
    return r;
}

// The same set-up twice: once to warm every path the call takes, once to
// count it. A host is destroyed before the next one loads, since its unload
// forgets this thread's entry.
template <typename Setup>
proof::CallResult CountFresh(const std::string &label, const std::string &function,
                             const std::vector<Arg> &args, Setup setup)
{
    {
        auto warm = NewHost();
        setup(*warm);
        warm->Call(function, args);
    }
    auto host = NewHost();
    setup(*host);
    return Counted(label, *host, function, args);
}

// Lines of 62 characters and a CR LF, as host-language source.
const std::string kLine = "    lnTotal = lnTotal + laItems[lnIndex] * lnFactor  && sum\r\n";

std::string Lines(std::size_t count)
{
    std::string text;
    text.reserve(count * kLine.size());
    for (std::size_t i = 0; i < count; ++i)
        text += kLine;
    return text;
}

std::string Repeated(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

// The least a context read could cost: copy the bytes and find every LF in
// them. Not inlined, and its result is kept, so that all of it runs.
extern "C" __attribute__((noinline)) std::size_t codewren_floor(const char *text, std::size_t n, char *out)
{
    std::memcpy(out, text, n);
    std::size_t breaks = 0;
    const char *p = out;
    const char *end = out + n;
    while (const void *q = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++breaks;
        p = static_cast<const char *>(q) + 1;
    }
    return breaks;
}

volatile std::size_t sink;

void CountFloor(const std::string &label, const std::string &text, std::size_t n)
{
    static char out[8192];
    sink = codewren_floor(text.data(), n, out); // warm
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    sink = codewren_floor(text.data(), n, out);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    labels.emplace_back(label, std::to_string(sink) + " LF");
}

// Every registered function's main path: the first row of the proof table
// for each entry, in the order of the registration table.
void Entries()
{
    const std::vector<Case> &cases = proof::Cases();
    for (const hostsim::Entry &entry : Keeper().Entries()) {
        const Case *row = nullptr;
        for (const Case &c : cases)
            if (c.function == entry.name) {
                row = &c;
                break;
            }
        if (row == nullptr)
            throw std::runtime_error("no proof row for " + entry.name);
        const proof::CallResult r =
            CountFresh("entry|" + row->function + "|" + row->variant, row->function, row->args, row->setup);
        if (!(r.Value() == row->success))
            throw std::runtime_error(row->function + " left its main path: " + r.Value().ToString());
    }
}

// CODEWREN_CONTEXT reaching back to the first line, `chars` after its start.
void Context()
{
    for (std::size_t chars : {0, 64, 512, 1024, 2048, 4095, 8000}) {
        const std::string text = Lines(chars / kLine.size() + 2);
        const std::string label = std::to_string(chars);
        auto setup = [&](Host &h) {
            Restart(h);
            h.EditorOf(h.OpenEditor(text)).cursor = static_cast<std::int32_t>(chars);
        };
        CountFresh("context|" + label, "CODEWREN_CONTEXT", {100000}, setup);
        CountFloor("floor|" + label, text, std::min<std::size_t>(chars, 4095));
    }
}

// 300 lines of about 60 characters: statements at a few indents and a blank
// line now and then.
std::string Program(const char *lineEnd)
{
    static const char *const words[] = {"LOCAL", "lnCount", "=",     "ALLTRIM(", "lcName",
                                        ")",     "IF",      "ENDIF", "+",        "1",
                                        "DO",    "WHILE",   ".T.",   "&&",       "RETURN"};
    std::mt19937 random(7);
    std::string text;
    for (int line = 0; line < 300; ++line) {
        std::string l(line % 9 == 8 ? 0 : 4 * (random() % 3), ' ');
        while (line % 9 != 8 && l.size() < 52 + random() % 16)
            l += std::string(words[random() % 15]) + " ";
        text += l + lineEnd;
    }
    return text;
}

// 18,000 bytes of a kind of text: "breaks" nine bytes in ten CR or LF,
// "blank" empty CR LF lines only, "plain" no line break.
std::string KindText(const std::string &kind)
{
    if (kind == "code" || kind == "code-crlf")
        return Program(kind == "code" ? "\n" : "\r\n");
    std::mt19937 random(11);
    std::string text;
    while (text.size() < 18000) {
        const auto r = random() % 20;
        text += kind == "blank" ? "\r\n" : kind == "plain" ? "a" : r < 9 ? "\n" : r < 18 ? "\r" : "a";
    }
    return text;
}

// CODEWREN_CONTEXT at the cap on each kind of text, the cursor in the middle,
// reaching back to the first line; "short" is one character before the
// cursor in the program: the call without the trim's per-byte part.
void Kinds()
{
    for (const std::string kind : {"short", "code", "code-crlf", "breaks", "blank", "plain"}) {
        const std::string text = KindText(kind == "short" ? "code" : kind);
        const std::size_t read = kind == "short" ? 1 : 4095;
        const auto cursor = static_cast<std::int32_t>(kind == "short" ? 1 : text.size() / 2);
        auto setup = [&](Host &h) {
            Restart(h);
            h.EditorOf(h.OpenEditor(text)).cursor = cursor;
        };
        const proof::CallResult r =
            CountFresh("kind|" + kind + "|" + std::to_string(read), "CODEWREN_CONTEXT", {100000}, setup);
        // The call must have read that many bytes from the start of the text.
        const std::string traced = "OrigLen=" + std::to_string(read) + ",";
        if (std::none_of(r.trace.begin(), r.trace.end(),
                         [&](const std::string &line) { return line.find(traced) != std::string::npos; }))
            throw std::runtime_error("CODEWREN_CONTEXT on " + kind + " did not trace " + traced);
        CountFloor("kindfloor|" + kind, text, read);
    }
}

// The program the proof table uses, the cursor on line 3.
const std::string kProgram = "PROCEDURE Main\r\n    LOCAL lnCount\r\n    lnCount = 0\r\nENDPROC\r\n";

void Sizes()
{
    const std::int32_t cursor = static_cast<std::int32_t>(kProgram.find("0\r\n"));
    for (std::size_t n : {1, 2047, 5000}) {
        const std::string s = Repeated(n);
        const std::string label = std::to_string(n);
        auto program = [&](Host &h) {
            Restart(h);
            h.EditorOf(h.OpenEditor(kProgram)).cursor = cursor;
        };
        CountFresh("size|CODEWREN_SUGGEST|" + label, "CODEWREN_SUGGEST", {s}, program);
        CountFresh("size|CODEWREN_HIDE|" + label, "CODEWREN_HIDE", {}, [&](Host &h) {
            program(h);
            h.Call("CODEWREN_SUGGEST", {s});
        });
    }
    for (std::size_t n : {1, 4095, 10000}) {
        const std::string s = Repeated(n);
        const std::string label = std::to_string(n);
        // A saved file whose selection is the n characters after "x = ".
        CountFresh("size|CODEWREN_GETSELECTED|" + label, "CODEWREN_GETSELECTED", {}, [&](Host &h) {
            Restart(h);
            hostsim::Editor &e = h.EditorOf(h.OpenEditor("x = " + s + "\r\n", true, "main.prg"));
            e.selStart = e.cursor = 4;
            e.selEnd = 4 + static_cast<std::int32_t>(n);
        });
        // n characters in place of "lnCount" on line 2 of a saved file.
        CountFresh("size|CODEWREN_REPLACESEL|" + label, "CODEWREN_REPLACESEL", {s}, [&](Host &h) {
            Restart(h);
            hostsim::Editor &e = h.EditorOf(h.OpenEditor(kProgram, true, "main.prg"));
            const auto at = static_cast<std::int32_t>(kProgram.find("lnCount"));
            e.selStart = e.cursor = at;
            e.selEnd = at + 7;
        });
    }
}

// The same calls on documents of 10, 1,000 and 100,000 lines, the cursor on
// the last line: what the host's line routines cost as the document grows.
void Documents()
{
    const char *functions[] = {"CODEWREN_GETROW",   "CODEWREN_GETCOL",  "CODEWREN_CURSORINFO",
                               "CODEWREN_GETLINE",  "CODEWREN_CONTEXT", "CODEWREN_ISEDITORACTIVE",
                               "CODEWREN_DIAGNOSE", "CODEWREN_SUGGEST"};
    for (std::size_t lines : {10, 1000, 100000}) {
        const std::string label = std::to_string(lines);
        auto host = NewHost();
        const std::int32_t handle = host->OpenEditor(Lines(lines));
        hostsim::Editor &e = host->EditorOf(handle);
        const auto cursor = static_cast<std::int32_t>((lines - 1) * kLine.size() + 10);
        for (const char *name : functions) {
            const std::string function = name;
            std::vector<Arg> args;
            if (function == "CODEWREN_CONTEXT")
                args = {5};
            else if (function == "CODEWREN_SUGGEST")
                args = {"lnCount + 1"};
            for (int round = 0; round < 2; ++round) {
                Restart(*host);
                e.SetPos(cursor);
                if (round == 0)
                    host->Call(function, args);
                else
                    Counted("doc|" + function + "|" + label, *host, function, args);
                if (function == "CODEWREN_SUGGEST")
                    Must(*host, "CODEWREN_HIDE", {}, HostValue::Logical(true));
            }
        }
        // A suggestion on the first line: the host moves all the text after
        // it (one contiguous string) while its line index only moves where
        // its pending shift starts.
        for (int round = 0; round < 2; ++round) {
            Restart(*host);
            e.SetPos(10);
            const std::vector<Arg> args = {"lnCount + 1"};
            if (round == 0)
                host->Call("CODEWREN_SUGGEST", args);
            else
                Counted("doc|CODEWREN_SUGGEST, cursor on line 1|" + label, *host, "CODEWREN_SUGGEST", args);
            Must(*host, "CODEWREN_HIDE", {}, HostValue::Logical(true));
        }
        // The two line queries alone, as the host answers them.
        const struct {
            const char *name;
            std::int32_t op, value;
        } queries[] = {{"_EdGetLineNum", abi::kOpLineNum, cursor},
                       {"_EdGetLinePos", abi::kOpLinePos, static_cast<std::int32_t>(lines)}};
        for (const auto &q : queries) {
            const hostsim::Word args[] = {handle, q.value, q.op};
            std::int32_t raised = 0;
            sink = static_cast<std::size_t>(host->Answer(abi::kEdPos, args, 3, &raised)); // warm
            const std::string l = "query|" + std::string(q.name) + "|" + label;
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
            sink = static_cast<std::size_t>(host->Answer(abi::kEdPos, args, 3, &raised));
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT(l.c_str());
            if (raised != 0)
                throw std::runtime_error(std::string(q.name) + " raised");
            labels.emplace_back(l, std::to_string(sink));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    try {
        Keeper();
        Entries();
        Context();
        Kinds();
        Sizes();
        Documents();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "codewren_count: %s\n", e.what());
        return 1;
    }
    // The labels in the order of the dumps, each with what it gave, for the
    // figures' generator.
    if (argc > 1) {
        std::FILE *out = std::fopen(argv[1], "w");
        if (out == nullptr) {
            std::perror(argv[1]);
            return 1;
        }
        for (const auto &[label, value] : labels)
            std::fprintf(out, "%s\t%s\n", label.c_str(), value.c_str());
        std::fclose(out);
    }
    std::printf("%zu measurements\n", labels.size());
    return 0;
}
