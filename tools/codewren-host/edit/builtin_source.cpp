// The built-in suggestion source. It looks, in this order, for the closer of
// the innermost open block, an earlier line that begins as the current one
// does, a statement shape of the host language, and an earlier word that the
// last partial word begins; the first that fits gives the suggestion.
#include "tools/codewren-host/edit/builtin_source.h"

#include <array>
#include <cctype>
#include <vector>

#include "hostlang/words.h"

namespace codewren_edit
{

namespace
{

// Common statement shapes, most useful first: where two begin alike, the
// earlier one is offered.
constexpr std::array kShapes = {
    "LOCAL ",
    "LPARAMETERS ",
    "PARAMETERS ",
    "DO WHILE .T.",
    "DO CASE",
    "CASE ",
    "OTHERWISE",
    "ELSE",
    "FOR lnI = 1 TO ",
    "FOR EACH loItem IN ",
    "SCAN FOR ",
    "TRY",
    "CATCH TO loException",
    "FINALLY",
    "FUNCTION ",
    "PROCEDURE ",
    "RETURN ",
    "SELECT * FROM ",
    "SET LIBRARY TO Codewren.fll ADDITIVE",
    "WAIT WINDOW ",
    "MESSAGEBOX(",
    "TEXT TO lcText NOSHOW",
    "WITH ",
    "REPLACE ",
    "APPEND BLANK",
};

// The shortest prefix worth completing: one typed character says too little.
constexpr std::size_t kMinTyped = 2;

// Alternatives offered at most, the best first.
constexpr std::size_t kMaxCandidates = 6;

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Upper(std::string_view s)
{
    return hostlang::Upper(std::string(s));
}

std::string Lower(std::string_view s)
{
    return hostlang::Lower(std::string(s));
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool HasNonBlank(std::string_view s)
{
    return !TrimLeft(s).empty();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && Upper(text.substr(0, prefix.size())) == Upper(prefix);
}

// Splits at every line end the host knows: LF, lone CR and CR LF.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Follows the case the user types in: all lower stays lower, all upper
// becomes upper, anything else keeps the table's case.
std::string InUserCase(std::string_view typed, std::string_view rest)
{
    bool lower = false;
    bool upper = false;
    for (char c : typed) {
        lower = lower || std::islower(static_cast<unsigned char>(c)) != 0;
        upper = upper || std::isupper(static_cast<unsigned char>(c)) != 0;
    }
    if (lower && !upper)
        return Lower(rest);
    if (upper && !lower)
        return Upper(rest);
    return std::string(rest);
}

// The first two words of a line, upper case.
void FirstWords(std::string_view line, std::string *first, std::string *second)
{
    std::string_view s = TrimLeft(line);
    std::size_t i = 0;
    while (i < s.size() && IsWordChar(s[i]))
        ++i;
    *first = Upper(s.substr(0, i));
    s = TrimLeft(s.substr(i));
    i = 0;
    while (i < s.size() && IsWordChar(s[i]))
        ++i;
    *second = Upper(s.substr(0, i));
}

// The closer a line opens a block for, or "".
std::string_view CloserOpenedBy(const std::string &w1, const std::string &w2)
{
    if (w1 == "IF")
        return "ENDIF";
    if (w1 == "DO" && w2 == "WHILE")
        return "ENDDO";
    if (w1 == "DO" && w2 == "CASE")
        return "ENDCASE";
    if (w1 == "FOR")
        return "ENDFOR";
    if (w1 == "SCAN")
        return "ENDSCAN";
    if (w1 == "TEXT")
        return "ENDTEXT";
    if (w1 == "WITH")
        return "ENDWITH";
    if (w1 == "TRY")
        return "ENDTRY";
    if (w1 == "DEFINE" && w2 == "CLASS")
        return "ENDDEFINE";
    const std::string &routine = (w1 == "PROTECTED" || w1 == "HIDDEN") ? w2 : w1;
    if (routine == "FUNCTION")
        return "ENDFUNC";
    if (routine == "PROCEDURE")
        return "ENDPROC";
    return "";
}

bool IsComment(std::string_view line)
{
    const std::string_view s = TrimLeft(line);
    return s.starts_with('*') || s.starts_with("&&") || StartsWithNoCase(s, "NOTE ");
}

// The leading blanks of a line.
std::string_view IndentOf(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return line.substr(0, i);
}

struct OpenBlock {
    std::string closer;
    std::string indent; // the opener line's, which its closer takes too
};

// The innermost block still open after `lines`; an empty closer when none.
OpenBlock InnermostBlock(const std::vector<std::string_view> &lines)
{
    std::vector<OpenBlock> open;
    for (std::string_view line : lines) {
        std::string w1;
        std::string w2;
        FirstWords(line, &w1, &w2);
        if (w1 == "NEXT")
            w1 = "ENDFOR";
        const bool inText = !open.empty() && open.back().closer == "ENDTEXT";
        if (w1.starts_with("END")) {
            for (std::size_t i = open.size(); i-- > 0;) {
                if (open[i].closer == w1) {
                    open.resize(i);
                    break;
                }
            }
            continue;
        }
        if (inText || IsComment(line))
            continue;
        const std::string_view closer = CloserOpenedBy(w1, w2);
        if (closer.empty())
            continue;
        // A routine without its closer ends where the next one begins.
        if ((closer == "ENDFUNC" || closer == "ENDPROC") && !open.empty() &&
            (open.back().closer == "ENDFUNC" || open.back().closer == "ENDPROC"))
            open.pop_back();
        open.push_back({std::string(closer), std::string(IndentOf(line))});
    }
    return open.empty() ? OpenBlock{} : open.back();
}

bool AllWordChars(std::string_view s)
{
    for (char c : s)
        if (!IsWordChar(c))
            return false;
    return true;
}

// The closer's rest and, in `indent`, where its line should begin.
std::string CompleteCloser(std::string_view body, const std::vector<std::string_view> &earlier,
                           std::string *indent)
{
    if (!AllWordChars(body))
        return "";
    const OpenBlock block = InnermostBlock(earlier);
    if (block.closer.size() <= body.size() || !StartsWithNoCase(block.closer, body))
        return "";
    *indent = block.indent;
    return InUserCase(body, std::string_view(block.closer).substr(body.size()));
}

// Adds a candidate without its trailing blanks (they would be saved with it)
// unless nothing is left or it is offered already.
void Offer(std::vector<Candidate> *out, std::string_view text)
{
    text = TrimRight(text);
    if (!HasNonBlank(text))
        return;
    for (const Candidate &c : *out)
        if (c.text == text)
            return;
    out->push_back({std::string(text), std::string(), false});
}

// Earlier lines that begin with `body` and go on, nearest first.
void CompleteLine(std::string_view body, const std::vector<std::string_view> &earlier,
                  std::vector<Candidate> *out)
{
    for (std::size_t i = earlier.size(); i-- > 0;) {
        const std::string_view line = TrimRight(TrimLeft(earlier[i]));
        if (line.size() > body.size() && line.starts_with(body) && HasNonBlank(line.substr(body.size())))
            Offer(out, line.substr(body.size()));
    }
}

void CompleteShape(std::string_view body, std::vector<Candidate> *out)
{
    for (std::string_view shape : kShapes) {
        if (shape.size() > body.size() && StartsWithNoCase(shape, body) &&
            HasNonBlank(shape.substr(body.size())))
            Offer(out, InUserCase(body, shape.substr(body.size())));
    }
}

// Completes the partial word at the end of `body` with earlier words that
// begin with it, nearest first, the same case before any case.
void CompleteWord(std::string_view before, std::string_view body, std::vector<Candidate> *out)
{
    std::size_t start = body.size();
    while (start > 0 && IsWordChar(body[start - 1]))
        --start;
    const std::string_view partial = body.substr(start);
    if (partial.size() < kMinTyped || std::isdigit(static_cast<unsigned char>(partial[0])) != 0)
        return;
    // The words before the partial one, nearest last.
    const std::string_view text = before.substr(0, before.size() - partial.size());
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && IsWordChar(text[j]))
            ++j;
        words.push_back(text.substr(i, j - i));
        i = j;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = words.size(); i-- > 0;) {
            const std::string_view w = words[i];
            if (w.size() <= partial.size())
                continue;
            if (pass == 0 ? w.starts_with(partial) : StartsWithNoCase(w, partial))
                Offer(out, w.substr(partial.size()));
        }
    }
}

// Each line that says anything commented out ("* " after its indentation)
// or back in (that mark taken away); line ends and blank lines as they were.
std::string Rewrite(std::string_view text, bool uncomment)
{
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view line = text.substr(start, end - start);
        const std::string_view indent = IndentOf(line);
        std::string_view body = line.substr(indent.size());
        out += indent;
        if (!HasNonBlank(line)) {
            out += body;
        } else if (uncomment) {
            body.remove_prefix(1);
            if (body.starts_with(' '))
                body.remove_prefix(1);
            out += body;
        } else {
            out += "* ";
            out += body;
        }
        std::size_t next = end;
        if (next < text.size() && text[next] == '\r') {
            ++next;
            if (next < text.size() && text[next] == '\n')
                ++next; // CR LF
        } else if (next < text.size()) {
            ++next; // LF
        }
        out += text.substr(end, next - end);
        if (next == end)
            break;
        start = next;
    }
    return out;
}

} // namespace

std::vector<Candidate> BuiltinCandidates(std::string_view context)
{
    std::vector<Candidate> out;
    std::vector<std::string_view> lines = SplitLines(context);
    const std::string_view current = lines.back();
    lines.pop_back();
    const std::string_view body = TrimLeft(current);
    if (body.size() < kMinTyped)
        return out;

    std::string indent;
    if (std::string s = CompleteCloser(body, lines, &indent); !s.empty()) {
        Offer(&out, s);
        out.back().indent = indent;
        out.back().realign = IndentOf(current) != indent;
    }
    if (AllWordChars(body)) {
        CompleteShape(body, &out);
        CompleteWord(context, body, &out);
        CompleteLine(body, lines, &out);
    } else {
        CompleteLine(body, lines, &out);
        CompleteShape(body, &out);
        CompleteWord(context, body, &out);
    }
    if (out.size() > kMaxCandidates)
        out.resize(kMaxCandidates);
    return out;
}

std::string BuiltinSuggestion(std::string_view context)
{
    const std::vector<Candidate> candidates = BuiltinCandidates(context);
    return candidates.empty() ? std::string() : candidates.front().text;
}

std::string BuiltinRewrite(std::string_view selection)
{
    // Commented out when every line that says anything begins with "*".
    bool allComments = false;
    for (std::string_view line : SplitLines(selection)) {
        if (!HasNonBlank(line))
            continue;
        if (!TrimLeft(line).starts_with('*'))
            return Rewrite(selection, false);
        allComments = true;
    }
    return allComments ? Rewrite(selection, true) : std::string();
}

} // namespace codewren_edit
