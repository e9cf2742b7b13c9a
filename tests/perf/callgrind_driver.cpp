// Calls one library function a given number of times through the simulated
// host, for counting the library's own instructions under callgrind (one
// command line):
//
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect=DispatchAPI
//            --toggle-collect='*HostTrampoline*' callgrind_driver LIBRARY CASE COUNT
//
// Collection is on inside DispatchAPI and off again inside the host's entry,
// so the total counts the library's instructions alone. Two runs with
// different COUNTs, subtracted, give the cost of one call without the load
// and CODEWREN_INIT.
//
// Cases: CODEWREN_CONTEXT with the cursor on line 150 of a 300-line program
// reaching back 150 lines (capped at 4095 characters): "code" (lines of about
// 60 characters, LF), "code-crlf" (the same, CR LF); from the first line of
// 18000 bytes, the cursor in the middle: "breaks" (nine bytes in ten CR or
// LF), "blank" (empty CR LF lines only), "plain" (no line break);
// "short" (one character before the cursor); and "test" (CODEWREN_TEST).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "host.h"

namespace
{

std::size_t Draw(std::mt19937 &random, std::size_t below)
{
    return static_cast<std::size_t>(random() % below);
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
        if (line % 9 == 8) {
            text += lineEnd;
            continue;
        }
        std::string l(4 * Draw(random, 3), ' ');
        while (l.size() < 52 + Draw(random, 16))
            l += std::string(words[Draw(random, 15)]) + " ";
        text += l + lineEnd;
    }
    return text;
}

std::string Text(const std::string &which)
{
    if (which == "code")
        return Program("\n");
    if (which == "code-crlf")
        return Program("\r\n");
    if (which == "blank") {
        std::string text;
        for (int i = 0; i < 9000; ++i)
            text += "\r\n";
        return text;
    }
    if (which == "breaks") {
        std::mt19937 random(11);
        std::string text;
        while (text.size() < 18000) {
            const std::size_t r = Draw(random, 20);
            text += r < 9 ? '\n' : r < 18 ? '\r' : 'a';
        }
        return text;
    }
    if (which == "plain")
        return std::string(18000, 'a');
    return "";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LIBRARY CASE COUNT\n", argv[0]);
        return 2;
    }
    const std::string which = argv[2];
    const int count = std::atoi(argv[3]);
    hostsim::Host host;
    host.Load(argv[1]);
    host.Call("CODEWREN_INIT");
    // Every call must give the result it is measured for: exit 1 otherwise.
    if (which == "test") {
        for (int i = 0; i < count; ++i)
            if (host.Call("CODEWREN_TEST").Value() !=
                hostsim::HostValue::Character("Codewren is working correctly!"))
                return 1;
        return 0;
    }
    std::string text = which == "short" ? Program("\n") : Text(which);
    if (text.empty()) {
        std::fprintf(stderr, "unknown case %s\n", argv[2]);
        return 2;
    }
    const std::int32_t handle = host.OpenEditor(text);
    hostsim::Editor &editor = host.EditorOf(handle);
    // Line 150 in a program; the middle of the other texts.
    editor.cursor = which == "short" || which.rfind("code", 0) == 0
                        ? editor.LineStart(150) + 1
                        : static_cast<std::int32_t>(text.size() / 2);
    // From the first line: the other texts have far more lines before the cursor.
    const std::int32_t lines = which == "short" ? 1 : which.rfind("code", 0) == 0 ? 150 : 1 << 30;
    // The cap applies to every case but the short one.
    const std::size_t least = which == "short" ? 1 : which == "blank" ? 2 : 1000;
    std::size_t returned = 0;
    for (int i = 0; i < count; ++i) {
        const hostsim::CallResult r = host.Call("CODEWREN_CONTEXT", {hostsim::Arg(lines)});
        returned = r.Value().text.size();
        if (r.dispatchAnswer != 0 || returned < least || r.trace.size() != 2)
            return 1;
    }
    std::printf("%s: %zu characters returned\n", argv[2], returned);
    return 0;
}
