// The user actions built from several of the library's functions.
#include "tools/codewren-host/edit/compositions.h"

#include <cctype>

namespace codewren_edit
{

namespace
{

// Builds editor actions out of library calls made by name, using the answer of one call to decide
// whether the next is made. The two length functions measure how much of a text its next word or
// first line takes, and AcceptLeadingPart splits a shown suggestion at such a length.
// AcceptLeadingPart and ShowRewrite take text away before putting other text in, so both try to
// put the old text back when the second step fails. The clipboard functions work on a string the
// caller owns, and DiagnosisLines turns the library's answers into labelled lines.
bool IsWordChar(char c)
{
    // The cast matters where char is signed: a byte above 127 would reach isalnum as a negative
    // value, which is undefined.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Length of the line end at `i` (0 when there is none there).
std::size_t LineEndAt(std::string_view text, std::size_t i)
{
    if (i >= text.size() || !IsLineEnd(text[i]))
        return 0;
    // A CR that is the last character counts 1, since there is no next character to look at.
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

} // namespace

std::size_t NextWordLength(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i == text.size())
        return i;
    // A line end right after the blanks is itself the word: two blanks and CR LF give 4.
    if (const std::size_t end = LineEndAt(text, i); end != 0)
        return i + end;
    // The first character after the blanks sets the kind of run: "  foo(bar)" gives 5, then
    // "(bar)" gives 1.
    const bool word = IsWordChar(text[i]);
    while (i < text.size() && !IsBlank(text[i]) && !IsLineEnd(text[i]) && IsWordChar(text[i]) == word)
        ++i;
    return i;
}

std::size_t FirstLineLength(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (const std::size_t end = LineEndAt(text, i); end != 0)
            return i + end;
    return text.size();
}

PartOutcome AcceptLeadingPart(Library &library, const std::string &shown, std::size_t length)
{
    // Refused before any call, so the document is untouched.
    if (length == 0)
        return PartOutcome::Failed;
    // Lengths past the end count as the whole too, which keeps substr(length) below within range.
    if (length >= shown.size())
        return library.Logical("CODEWREN_ACCEPT") ? PartOutcome::Whole : PartOutcome::Failed;
    if (!library.Logical("CODEWREN_HIDE"))
        return PartOutcome::Failed;
    if (!library.Logical("CODEWREN_INSERT", {shown.substr(0, length)})) {
        // Withdrawn and not inserted: the document is as before the
        // suggestion; showing it again keeps the user where they were.
        library.Logical("CODEWREN_SUGGEST", {shown});
        return PartOutcome::Failed;
    }
    // With "foo(bar)" and length 3, "foo" is now in the document and "(bar)" is suggested after
    // it. Failure here leaves "foo" inserted with nothing shown.
    return library.Logical("CODEWREN_SUGGEST", {shown.substr(length)}) ? PartOutcome::Rest
                                                                       : PartOutcome::Failed;
}

bool ShowInstead(Library &library, const std::string &next)
{
    if (!library.Logical("CODEWREN_HIDE"))
        return false;
    // When this fails the earlier suggestion is already hidden and is not shown again.
    return library.Logical("CODEWREN_SUGGEST", {next});
}

bool ShowRewrite(Library &library, const std::string &original, const std::string &rewritten)
{
    if (!library.Logical("CODEWREN_REPLACESEL", {std::string()}))
        return false;
    if (library.Logical("CODEWREN_SUGGEST", {rewritten}))
        return true;
    // The answer is not looked at: the rewrite has failed whether or not the original went back.
    library.Logical("CODEWREN_INSERT", {original});
    return false;
}

bool WithdrawRewrite(Library &library, const std::string &original)
{
    if (!library.Logical("CODEWREN_HIDE"))
        return false;
    return library.Logical("CODEWREN_INSERT", {original});
}

ClipOutcome CopySelection(Library &library, std::string *clipboard)
{
    // Logical gives false both for a plain no and for a call that failed; Problem, cleared at the
    // start of each call, tells them apart.
    if (!library.Logical("CODEWREN_HASSELECTION"))
        return library.Problem().empty() ? ClipOutcome::NoSelection : ClipOutcome::Failed;
    std::string text = library.Text("CODEWREN_GETSELECTED");
    if (text.empty())
        // A selection is there but its text did not come: past the 4095
        // characters the library hands back, or a failure it traced.
        return library.Problem().empty() ? ClipOutcome::TooLong : ClipOutcome::Failed;
    *clipboard = std::move(text);
    return ClipOutcome::Done;
}

ClipOutcome CutSelection(Library &library, std::string *clipboard)
{
    // The text goes to a local first, so a cut that fails leaves the caller's clipboard as it was.
    std::string text;
    const ClipOutcome copied = CopySelection(library, &text);
    if (copied != ClipOutcome::Done)
        return copied;
    if (!library.Logical("CODEWREN_REPLACESEL", {std::string()}))
        return ClipOutcome::Failed;
    *clipboard = std::move(text);
    return ClipOutcome::Done;
}

bool Paste(Library &library, const std::string &clipboard)
{
    // Replacing a selection with an empty clipboard would delete it, so this stops first.
    if (clipboard.empty())
        return false;
    if (library.Logical("CODEWREN_HASSELECTION"))
        return library.Logical("CODEWREN_REPLACESEL", {clipboard});
    return library.Logical("CODEWREN_INSERT", {clipboard});
}

bool ReplaceSelection(Library &library, const std::string &text)
{
    return library.Logical("CODEWREN_REPLACESEL", {text});
}

void RealignLine(hostsim::Editor &editor, Library &library, TextLayout &layout, const std::string &indent)
{
    layout.Follow(editor.text);
    const LineSpan line = layout.Lines()[layout.LineOf(editor.cursor)];
    std::int32_t blanks = line.start;
    while (blanks < line.end && (editor.text[static_cast<std::size_t>(blanks)] == ' ' ||
                                 editor.text[static_cast<std::size_t>(blanks)] == '\t'))
        ++blanks;
    const std::int32_t fromEnd = line.end - editor.cursor;
    if (blanks > line.start)
        editor.Select(line.start, blanks);
    else
        editor.SetPos(line.start);
    ReplaceSelection(library, indent);
    layout.Follow(editor.text);
    editor.SetPos(layout.Lines()[layout.LineOf(editor.cursor)].end - fromEnd);
}

std::vector<std::string> DiagnosisLines(Library &library)
{
    std::vector<std::string> lines;
    const auto add = [&lines](const char *call, const std::string &answer) {
        std::size_t start = 0;
        // The <= lets an empty answer through once, so the call still gets its label.
        while (start <= answer.size()) {
            std::size_t end = answer.find('\n', start);
            if (end == std::string::npos)
                end = answer.size();
            std::string line = answer.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Blank lines after the first are dropped: "a\n\nb\n" gives two lines, "a" and "b".
            if (!line.empty() || start == 0)
                lines.push_back(std::string("[") + call + "] " + line);
            start = end + 1;
        }
    };
    add("CODEWREN_VERSION", library.Text("CODEWREN_VERSION"));
    add("CODEWREN_TEST", library.Text("CODEWREN_TEST"));
    add("CODEWREN_ISACTIVE", library.Logical("CODEWREN_ISACTIVE") ? ".T." : ".F.");
    add("CODEWREN_ISEDITORACTIVE", library.Logical("CODEWREN_ISEDITORACTIVE") ? ".T." : ".F.");
    // Shows -1 when the call gives no integer.
    add("CODEWREN_GETPOS", std::to_string(library.Integer("CODEWREN_GETPOS")));
    add("CODEWREN_DEBUGWINDOW", library.Text("CODEWREN_DEBUGWINDOW"));
    add("CODEWREN_DIAGNOSE", library.Text("CODEWREN_DIAGNOSE"));
    add("CODEWREN_CURSORINFO", library.Text("CODEWREN_CURSORINFO"));
    add("CODEWREN_STATUS", library.Text("CODEWREN_STATUS"));
    return lines;
}

} // namespace codewren_edit
