// Printing values, calls, windows and editors for transcripts and messages.
#include "tools/codewren-host/printing.h"

#include <cstdio>
#include <iomanip>

namespace codewren_host
{

namespace
{

// Builds the text of transcripts and messages from host values, calls, windows and editors. The
// Format functions return strings and the Print functions write whole lines to a stream, using the
// Format functions for the parts. Character data goes through EscapeByte, by way of Escape and
// Quote or, for editor text, ShownByte, so control and non-ASCII bytes come out as visible ASCII
// and one value cannot break a line.
std::string EscapeByte(unsigned char c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\0': return "\\0";
    case '"': return "\\\"";
    case '\\': return "\\\\";
    default: break;
    }
    // From 127 up the byte is shown in hex, since its character depends on a code page: 0x80
    // becomes the four characters \x80. Being unsigned, c cannot sign-extend to more digits.
    if (c < 32 || c >= 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        return hex;
    }
    return std::string(1, static_cast<char>(c));
}

// One byte of an editor line as shown; the LF that ends a line shows as
// nothing but still has a marker cell, after the line's text.
std::string ShownByte(unsigned char c)
{
    if (c == '\n')
        return "";
    // Editor lines are printed without quotes around them, so these two need no escape and keep a
    // single marker cell.
    if (c == '"')
        return "\"";
    if (c == '\\')
        return "\\";
    return EscapeByte(c);
}

// "1 byte", "6 bytes".
std::string Bytes(std::int32_t n)
{
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

} // namespace

std::string Escape(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes)
        out += EscapeByte(c);
    return out;
}

std::string Quote(const std::string &bytes)
{
    // Quotes inside the text are escaped, so the closing quote is unambiguous.
    return "\"" + Escape(bytes) + "\"";
}

std::string FormatValue(const std::optional<hostsim::HostValue> &value)
{
    // A missing value and one of type None read the same.
    if (!value || value->type == hostsim::HostValue::Type::None)
        return "no value";
    if (value->type == hostsim::HostValue::Type::Character)
        return Quote(value->text);
    return value->ToString();
}

std::string FormatTraceLine(const std::string &line)
{
    // Just one LF is taken off; a CR before it still shows as \r. An empty line has no LF either
    // and gets the marker.
    if (!line.empty() && line.back() == '\n')
        return Escape(line.substr(0, line.size() - 1));
    return Escape(line) + "  [no line end]";
}

std::string FormatCall(const std::string &name, const std::vector<hostsim::Arg> &args)
{
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        out += i ? ", " : "";
        out += args[i].kind == hostsim::Arg::Kind::Character ? Quote(args[i].text)
                                                             : std::to_string(args[i].integer);
    }
    return out + ")";
}

void PrintCall(std::ostream &out, const hostsim::CallResult &result)
{
    for (const std::string &line : result.trace)
        out << "  trace  " << FormatTraceLine(line) << "\n";
    if (result.error)
        out << "  error  host error " << *result.error << "\n";
    // Separate from the host error above: one call can print both lines.
    if (result.dispatchAnswer == 1)
        out << "  error  a host failure was not caught by the function (DispatchAPI answered 1)\n";
    else if (result.dispatchAnswer != 0)
        out << "  error  DispatchAPI answered " << result.dispatchAnswer << "\n";
    for (const hostsim::HostValue &v : result.results)
        out << "  result " << FormatValue(v) << "\n";
    if (result.results.size() > 1)
        out << "  note   " << result.results.size() << " results given; the last one is the value\n";
    // A failed call already has its reason printed, so the missing result is mentioned only for
    // calls that did not fail.
    if (result.results.empty() && !result.Failed())
        out << "  result none given (the host sees .F.)\n";
}

void PrintHostCalls(std::ostream &out, const hostsim::CallResult &result)
{
    int n = 0;
    // setw holds for the next item only, so it pads the number and not the call; n also tells
    // afterwards whether anything was listed.
    for (const hostsim::HostCall &call : result.calls)
        out << "  " << std::setw(3) << ++n << ". " << call.ToString() << "\n";
    if (n == 0)
        out << "  (no host routine called)\n";
}

void PrintWindows(std::ostream &out, hostsim::Host &host)
{
    if (host.Order().empty()) {
        out << "  (no window open)\n";
        return;
    }
    for (std::int32_t h : host.Order()) {
        // Handles in Order() must be ones FindWindow knows, as the result is used at once.
        const hostsim::Window *w = host.FindWindow(h);
        out << "  window " << h << " " << Quote(w->title) << (w->isEditor ? " editor" : " plain window")
            << (h == host.Front() ? " (front)" : "") << "\n";
    }
}

std::string DescribePosition(const hostsim::Editor &editor, std::int32_t pos)
{
    // Lines count from 1, so a smaller answer means no line and the bare position is given.
    // Columns are bytes from 1: position 7 on a line starting at 5 is column 3.
    const std::int32_t line = editor.LineOf(pos);
    if (line < 1)
        return std::to_string(pos);
    return std::to_string(pos) + " (line " + std::to_string(line) + ", column " +
           std::to_string(pos - editor.LineStart(line) + 1) + ")";
}

void PrintWindow(std::ostream &out, const hostsim::Window &window)
{
    out << "window " << window.handle << " " << Quote(window.title);
    if (!window.isEditor) {
        out << ": plain window\n";
        return;
    }
    const hostsim::Editor &ed = window.editor;
    out << ": editor, " << (ed.savedFile ? "saved file" : "new file") << ", "
        << (ed.dirty ? "dirty" : "not dirty") << ", " << Bytes(ed.Length()) << "\n";
    out << "cursor " << DescribePosition(ed, ed.cursor) << "; ";
    if (ed.HasSelection())
        out << "selection " << ed.selStart << " to " << ed.selEnd << " (" << Bytes(ed.selEnd - ed.selStart)
            << ")\n";
    else
        out << "no selection\n";

    const std::int32_t lines = ed.LineCount();
    for (std::int32_t k = 1; k <= lines; ++k) {
        const std::int32_t start = ed.LineStart(k);
        // The last line also owns the position just past the text.
        const std::int32_t end = k < lines ? ed.LineStart(k + 1) : ed.Length() + 1;
        // Both strings grow by the same width for each byte, which keeps the markers under their
        // text.
        std::string shown, marks;
        for (std::int32_t p = start; p < end; ++p) {
            const std::string cell = p < ed.Length() ? ShownByte(static_cast<unsigned char>(ed.text[p])) : "";
            const bool selected = p >= ed.selStart && p < ed.selEnd;
            // An LF or the end of the text has an empty cell but gets one marker, so a cursor
            // there can be seen.
            const std::size_t width = cell.empty() ? 1 : cell.size();
            // The cursor wins the first place of a cell and the selection fills the rest: a
            // selected tab under the cursor shows as \t with ^~ below.
            marks += p == ed.cursor ? '^' : (selected ? '~' : ' ');
            marks.append(width - 1, selected ? '~' : ' ');
            shown += cell;
        }
        out << std::setw(5) << k << " |" << (shown.empty() ? "" : " ") << shown << "\n";
        // On a line of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // everything is erased and no marker line is printed.
        marks.erase(marks.find_last_not_of(' ') + 1);
        if (!marks.empty())
            out << "      | " << marks << "\n";
    }
}

} // namespace codewren_host
