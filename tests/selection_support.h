// Shared set-up of the selection tests: an editor in front on either path
// with a chosen selection, forced probe answers, and the editor's state as
// one comparable value.
#ifndef CODEWREN_TESTS_SELECTION_SUPPORT_H
#define CODEWREN_TESTS_SELECTION_SUPPORT_H

#include <cstdint>
#include <ostream>
#include <string>

#include "tests/fixture.h"

namespace codewren_test
{

// n bytes that differ from their neighbours, so a shifted range shows.
inline std::string Sample(std::size_t n)
{
    static const char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += kAlphabet[i % (sizeof kAlphabet - 1)];
    return s;
}

enum class Path { Saved, New };

inline const char *PathName(Path p)
{
    return p == Path::Saved ? "saved file" : "new file";
}

struct EditorState {
    std::string text;
    std::int32_t cursor, selStart, selEnd;

    bool operator==(const EditorState &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const EditorState &s)
{
    return os << "{text(" << s.text.size() << ")=\"" << s.text.substr(0, 60) << "\", cursor=" << s.cursor
              << ", sel=[" << s.selStart << ", " << s.selEnd << ")}";
}

inline EditorState StateOf(const hostsim::Editor &e)
{
    return {e.text, e.cursor, e.selStart, e.selEnd};
}

// Opens an editor in front on the given path and selects [s, e) as a user
// would, leaving the cursor at s. With s == e the cursor stands at s.
inline std::int32_t OpenWithSelection(Host &host, Path path, const std::string &text, std::int32_t s,
                                      std::int32_t e)
{
    const std::int32_t h =
        path == Path::Saved ? host.OpenEditor(text, true, "/work/sample.prg") : host.OpenEditor(text);
    hostsim::Editor &ed = host.EditorOf(h);
    if (s == e)
        ed.SetPos(s);
    else
        ed.Select(s, e);
    return h;
}

// The cursor positions the probe reads: within one library call the
// resolver's read is the first _EdGetPos, the probe's are the second and third.
inline void ForceProbe(Host &host, std::int32_t originalPos, std::int32_t afterCopy)
{
    host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, originalPos, 2, 1);
    host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, afterCopy, 3, 1);
}

} // namespace codewren_test

#endif
