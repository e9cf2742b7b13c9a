// Line ends counted and rewritten byte by byte; CR LF is one line end, never
// a CR and an LF.
#include "tools/codewren-host/edit/line_ends.h"

#include <algorithm>

namespace codewren_edit
{

LineEnd DetectLineEnd(std::string_view text, LineEnd fallback)
{
    std::size_t lf = 0;
    std::size_t crlf = 0;
    std::size_t cr = 0;
    bool first = true;
    LineEnd firstFound = fallback;
    for (std::size_t i = 0; i < text.size(); ++i) {
        LineEnd found;
        // CR LF is tested before a lone CR, and the extra step over the LF keeps it from being
        // counted again. A CR that is the last byte counts as a lone CR.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            found = LineEnd::CrLf;
            ++crlf;
            ++i;
        } else if (text[i] == '\r') {
            found = LineEnd::Cr;
            ++cr;
        } else if (text[i] == '\n') {
            found = LineEnd::Lf;
            ++lf;
        } else {
            continue;
        }
        if (first)
            firstFound = found;
        first = false;
    }
    if (first)
        return fallback;
    const std::size_t most = std::max(lf, std::max(crlf, cr));
    const auto count = [&](LineEnd style) {
        return style == LineEnd::Lf ? lf : style == LineEnd::CrLf ? crlf : cr;
    };
    // With "a\nb\r\n" both LF and CR LF count 1, so most is 1 and LF, found first, wins.
    if (count(firstFound) == most)
        return firstFound;
    // Reached when the first style found is outnumbered. Of the other two, CR LF goes before LF:
    // one CR followed by two LF and two CR LF gives CR LF.
    return crlf == most ? LineEnd::CrLf : lf == most ? LineEnd::Lf : LineEnd::Cr;
}

std::string_view LineEndBytes(LineEnd style)
{
    switch (style) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::CrLf: break;
    }
    return "\r\n";
}

const char *LineEndName(LineEnd style)
{
    switch (style) {
    case LineEnd::Lf: return "LF";
    case LineEnd::Cr: return "CR";
    case LineEnd::CrLf: break;
    }
    return "CR LF";
}

std::string WithLineEnds(std::string_view text, LineEnd style)
{
    const std::string_view end = LineEndBytes(style);
    std::string out;
    // Going from LF to CR LF adds one byte a line, so a sixteenth more is enough without growing
    // the string when lines average 16 bytes or more.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // The pair is taken as one, or CR LF would come out as two line ends and every second
            // line would be empty.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += end;
        } else if (c == '\n') {
            out += end;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace codewren_edit
