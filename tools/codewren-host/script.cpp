// Reading scenario scripts: splitting lines into words and quoted texts, and
// turning each line into a checked command.
#include "tools/codewren-host/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <type_traits>

#include "hostlang/words.h"

namespace codewren_host
{

using hostlang::HexDigit;
using hostlang::Lower;

namespace
{

// Turns scenario text into a list of typed commands. ParseScript joins continued lines, Tokenize
// splits them into bare words and quoted texts, and the first word picks an entry from the table
// in Forms. That entry's read function takes the remaining tokens through a Reader, whose methods
// check a token before moving past it, and returns an Action. A mistake in the script is thrown as
// a ScriptError with file and line, so the caller gets a complete script or none. A new command
// needs an entry in Forms; a new expectation needs a branch in ReadExpect and its word in
// kExpectWords.
struct Token {
    std::string text;
    // Keeps a quoted "12" or "front" apart from the bare word: ParseInteger and PeekWord refuse
    // quoted tokens, so quoting turns a number or keyword into plain text.
    bool quoted = false;
};

// Splits one physical line. Words are separated by blanks; "..." is one
// text with escapes; an unquoted word starting with # ends the line.
std::vector<Token> Tokenize(const std::string &line, const std::string &file, int lineNo)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // Reached only where a word would start, so a # inside a word, as in a#b, is an ordinary
        // character.
        if (c == '#')
            break;
        Token t;
        if (c != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                // Refusing abc"def" here avoids having to decide whether it is one word or two.
                if (line[i] == '"')
                    throw ScriptError(file, lineNo,
                                      "a quote inside the word starting \"" + t.text +
                                          "\"; put a blank before the quoted text");
                t.text += line[i++];
            }
            tokens.push_back(std::move(t));
            continue;
        }
        t.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char q = line[i++];
            if (q == '"') {
                closed = true;
                break;
            }
            if (q != '\\') {
                t.text += q;
                continue;
            }
            // A backslash as the last character has nothing to escape. Leaving the loop with
            // `closed` still false makes this the "not closed" error below.
            if (i >= line.size())
                break;
            const char e = line[i++];
            switch (e) {
            case 'n': t.text += '\n'; break;
            case 'r': t.text += '\r'; break;
            case 't': t.text += '\t'; break;
            // Adds a single zero byte and takes no further digits, so \012 is a zero byte followed
            // by the text 12.
            case '0': t.text += '\0'; break;
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            case 'x': {
                // A digit missing at the end of the line counts as -1, the same as a bad one, so
                // both give one error. For \x41 the digits are 4 and 1, and 4 * 16 + 1 is 65, the
                // letter A.
                const int hi = i < line.size() ? HexDigit(line[i]) : -1;
                const int lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
                if (hi < 0 || lo < 0)
                    throw ScriptError(file, lineNo, "expected two hex digits after \\x in quoted text");
                t.text += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                throw ScriptError(file, lineNo,
                                  std::string("unknown escape \\") + e +
                                      " in quoted text (known: \\n \\r \\t \\0 \\\\ \\\" \\xNN)");
            }
        }
        if (!closed)
            throw ScriptError(file, lineNo, "quoted text is not closed");
        // Text right behind the closing quote, as in "a"b, is refused, so each token is either
        // wholly quoted or wholly bare.
        if (i < line.size() && line[i] != ' ' && line[i] != '\t')
            throw ScriptError(file, lineNo, "expected a blank after the quoted text");
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Succeeds only when the whole bare word is a decimal number that fits 64 bits. Callers use the
// empty answer to go on and try another reading of the same token, so nothing is thrown here.
std::optional<std::int64_t> ParseInteger(const Token &t)
{
    if (t.quoted || t.text.empty())
        return std::nullopt;
    std::int64_t v = 0;
    const char *first = t.text.data();
    const char *last = first + t.text.size();
    // std::from_chars takes a leading minus but not a plus, so the plus is stepped over by hand.
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    // For 12x the parse stops at the x, so `end` is not `last` and the word is refused; a number
    // too large for 64 bits is caught by `ec`.
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return v;
}

// A name starts with a letter or an underscore, so it can never read as an integer; that is what
// lets Reader::Window tell handles from names. So doc-1.prg is a name and 1doc is not. The
// unsigned char casts are needed because the cctype functions are undefined for negative values.
bool IsName(const std::string &s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

// The number of one-letter edits (insert, delete, replace, or swap two
// neighbours) that turn a into b, ignoring case.
std::size_t EditDistance(const std::string &a, const std::string &b)
{
    const std::string x = Lower(a), y = Lower(b);
    // d[i][j] is the cost of turning the first i letters of x into the first j letters of y. The
    // first row and column are pure inserts and deletes, and the answer is in the last cell.
    std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
    for (std::size_t i = 0; i <= x.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= y.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i)
        for (std::size_t j = 1; j <= y.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (x[i - 1] != y[j - 1])});
            // Counts two swapped neighbours as one edit where the line above would need two. For
            // "oepn" and "open", cell 3,3 finds e and p crossed and takes d[1][1] + 1, which is 1.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[x.size()][y.size()];
}

// "; did you mean "open"?" for the known word closest to a mistyped one,
// when one is within two edits (and closer than the word's own length);
// empty otherwise. The first of equally close words wins.
std::string Suggestion(const std::string &word, const std::vector<std::string> &known)
{
    const std::string *best = nullptr;
    // Starting at 3 with a strict comparison lets only distances up to 2 through, and keeps the
    // earlier word when a later one is equally close.
    std::size_t bestDistance = 3;
    for (const std::string &k : known) {
        const std::size_t d = EditDistance(word, k);
        // The length test keeps very short words from matching by having every letter replaced: a
        // two-letter word gets a suggestion only at distance 0 or 1.
        if (d < bestDistance && d < word.size()) {
            best = &k;
            bestDistance = d;
        }
    }
    return best != nullptr ? "; did you mean \"" + *best + "\"?" : std::string();
}

// The words that may follow `expect`.
const std::vector<std::string> kExpectWords = {"result", "error",     "dispatch", "trace",     "unlocked",
                                               "text",   "line",      "cursor",   "selection", "selected",
                                               "front",  "clipboard", "dirty",    "output"};

// The words of one command, read from left to right with checks that name
// what was expected where the script has something else.
class Reader
{
  public:
    // The file name is kept by reference, so it has to outlive the reader; ParseScript passes its
    // own parameter, which does.
    Reader(std::vector<Token> tokens, const std::string &file, int line, std::string usage)
        : tokens_(std::move(tokens)), file_(file), line_(line), usage_(std::move(usage))
    {
    }

    bool AtEnd() const
    {
        return next_ >= tokens_.size();
    }
    // There is no bounds check, so callers have to rule out AtEnd first, as the methods below do.
    const Token &Peek() const
    {
        return tokens_[next_];
    }
    bool PeekWord(const char *word) const
    {
        // Only the script's word is lowered, so `word` has to be given in lower case or it will
        // never match.
        return !AtEnd() && !Peek().quoted && Lower(Peek().text) == word;
    }
    // Moves on only when the word matches, so optional keywords can be tried one after another
    // without losing the token.
    bool TakeWord(const char *word)
    {
        if (!PeekWord(word))
            return false;
        ++next_;
        return true;
    }

    // Names what was expected and what the line has instead; a bare word
    // close to one of `known` gets a suggestion.
    [[noreturn]] void Fail(const std::string &expected, const std::vector<std::string> &known = {}) const
    {
        std::string found =
            AtEnd() ? "the end of the line" : (Peek().quoted ? "quoted text" : "\"" + Peek().text + "\"");
        if (!AtEnd() && !Peek().quoted)
            found += Suggestion(Peek().text, known);
        throw ScriptError(file_, line_,
                          "expected " + expected + ", found " + found + " (usage: " + usage_ + ")");
    }

    // Called by ParseScript after every read function, so words left over at the end of a command
    // are an error and are not silently ignored.
    void End() const
    {
        if (!AtEnd())
            Fail("the end of the line");
    }

    std::string Text(const char *what = "quoted text")
    {
        if (AtEnd() || !Peek().quoted)
            Fail(what);
        // Fail does not return, so this line is reached only with a quoted token at hand. The
        // other methods rely on the same thing and need no else branches.
        return tokens_[next_++].text;
    }

    // A quoted text or a bare word (file names).
    std::string Word(const char *what)
    {
        if (AtEnd())
            Fail(what);
        return tokens_[next_++].text;
    }

    // The default limits are those of a 32-bit integer, so callers that keep them can cast the
    // result to std::int32_t without loss. A caller that narrows further has to pass its own
    // limits.
    std::int64_t Integer(const char *what, std::int64_t lo = std::numeric_limits<std::int32_t>::min(),
                         std::int64_t hi = std::numeric_limits<std::int32_t>::max())
    {
        if (AtEnd())
            Fail(what);
        const std::optional<std::int64_t> v = ParseInteger(Peek());
        if (!v)
            Fail(what);
        if (*v < lo || *v > hi)
            Fail(std::string(what) + " from " + std::to_string(lo) + " to " + std::to_string(hi));
        // Moving on only after all the checks lets Fail quote the offending token and not the one
        // behind it.
        ++next_;
        return *v;
    }

    std::string Name(const char *what)
    {
        if (AtEnd() || Peek().quoted || !IsName(Peek().text))
            Fail(what);
        return tokens_[next_++].text;
    }

    Position Pos()
    {
        const char *what = "a position (an offset, LINE:COLUMN or end)";
        if (AtEnd() || Peek().quoted)
            Fail(what);
        const std::string &s = Peek().text;
        Position p;
        if (Lower(s) == "end") {
            p.kind = Position::Kind::End;
        } else if (const std::size_t colon = s.find(':'); colon != std::string::npos) {
            const auto line = ParseInteger(Token{s.substr(0, colon), false});
            const auto column = ParseInteger(Token{s.substr(colon + 1), false});
            // Lines and columns count from 1, so 0 is refused here; Runner::Offset depends on that
            // when it subtracts one. Whether the place exists in the text is checked only there,
            // at run time.
            if (!line || !column || *line < 1 || *column < 1 || *line > INT32_MAX || *column > INT32_MAX)
                Fail(what);
            p.kind = Position::Kind::LineColumn;
            p.line = static_cast<std::int32_t>(*line);
            p.column = static_cast<std::int32_t>(*column);
        } else {
            const auto v = ParseInteger(Peek());
            // A plain offset may be negative or beyond the text; only the 32-bit range is checked.
            if (!v || *v < INT32_MIN || *v > INT32_MAX)
                Fail(what);
            p.offset = static_cast<std::int32_t>(*v);
        }
        ++next_;
        return p;
    }

    WindowRef Window()
    {
        const char *what = "a window (a handle, a name given with `as`, or front)";
        if (AtEnd() || Peek().quoted)
            Fail(what);
        WindowRef w;
        // The order of the tests decides the meaning: the word front, then a number as a handle,
        // then a name. Whether that window is open is settled later, in Runner::Resolve.
        if (Lower(Peek().text) == "front") {
            w.kind = WindowRef::Kind::Front;
        } else if (const auto v = ParseInteger(Peek())) {
            if (*v < 1 || *v > INT32_MAX)
                Fail(what);
            w.kind = WindowRef::Kind::Handle;
            w.handle = static_cast<std::int32_t>(*v);
        } else if (IsName(Peek().text)) {
            w.kind = WindowRef::Kind::Name;
            w.name = Peek().text;
        } else {
            Fail(what);
        }
        ++next_;
        return w;
    }

    // .T., .F., an integer, quoted text, or none (the call gave no value).
    std::optional<hostsim::HostValue> Value()
    {
        const char *what = "a value (.T., .F., an integer, quoted text or none)";
        if (AtEnd())
            Fail(what);
        const Token &t = Peek();
        std::optional<hostsim::HostValue> v;
        // Quoted text is tested first, so ".T." or "42" in quotes is a character value and not a
        // logical or a number.
        if (t.quoted) {
            v = hostsim::HostValue::Character(t.text);
        } else if (const std::string l = Lower(t.text); l == ".t." || l == "true") {
            v = hostsim::HostValue::Logical(true);
        } else if (l == ".f." || l == "false") {
            v = hostsim::HostValue::Logical(false);
        } else if (l == "none") {
            // The empty optional means that the call should give no value, which is how Runner's
            // result check reads it.
            v = std::nullopt;
        } else if (const auto n = ParseInteger(t); n && *n >= INT32_MIN && *n <= INT32_MAX) {
            v = hostsim::HostValue::Integer(static_cast<std::int32_t>(*n));
        } else {
            Fail(what);
        }
        ++next_;
        return v;
    }

    int Key()
    {
        const std::string name = Word("a key (TAB, ENTER, ESC or a virtual-key number)");
        const int key = hostsim::VirtualKey(name);
        if (key < 0 || key > 255) {
            // Word has already moved past the key, so the reader steps back to let Fail show the
            // bad key itself.
            --next_;
            Fail("a key (TAB, ENTER, ESC or a virtual-key number from 0 to 255)");
        }
        return key;
    }

  private:
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    const std::string &file_;
    int line_;
    std::string usage_;
};

// Trace lines are written as their message; the host sees "Codewren: " and
// the line end around it. A text already in that form is taken as it is.
std::string TraceLine(const std::string &s)
{
    const std::string prefix = "Codewren: ";
    // Both the prefix and the line end are needed for a text to count as complete. "ready" becomes
    // "Codewren: ready\n", and "Codewren: ready" without a line end is wrapped again, giving the
    // prefix twice.
    if (s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0 && s.back() == '\n')
        return s;
    return prefix + s + "\n";
}

// An empty string means that no name was given; Runner::Opened then records none. Once `as` is
// there, a valid name has to follow.
std::string OptionalAlias(Reader &r)
{
    return r.TakeWord("as") ? r.Name("a window name after `as`") : std::string();
}

// Reads a routine by its name or by its number. A known name brings its own routine number and op
// from the host's table, while a bare number gets the op -1.
RoutineRef ReadRoutine(Reader &r)
{
    if (!r.AtEnd() && !r.Peek().quoted) {
        if (const hostsim::RoutineId *id = hostsim::FindRoutine(r.Peek().text)) {
            // Only moves past the token just looked at. The argument would be used in an error for
            // a missing word, which the test above has ruled out.
            r.Word("");
            return RoutineRef{id->name, id->routine, id->op};
        }
        if (ParseInteger(r.Peek())) {
            // Reads the same token again through Integer to get the 32-bit range check and to move
            // on.
            const auto n = static_cast<std::int32_t>(r.Integer("a routine"));
            return RoutineRef{"routine " + std::to_string(n), n, -1};
        }
    }
    // The list of names is needed only for the suggestion, so it is built once everything else has
    // failed.
    std::vector<std::string> names;
    for (const hostsim::RoutineId &id : hostsim::Routines())
        names.emplace_back(id.name);
    r.Fail("a host routine (a kit name such as _EdGetLineNum, or a routine number)", names);
}

std::vector<int> Keys(Reader &r)
{
    std::vector<int> keys;
    // The loop body runs before the test, so at least one key is required: on an empty line Key
    // itself reports the error.
    do
        keys.push_back(r.Key());
    while (!r.AtEnd());
    return keys;
}

std::int32_t Count(Reader &r)
{
    // The upper limit also bounds the loops in Runner that press the key once per count.
    return r.AtEnd() ? 1 : static_cast<std::int32_t>(r.Integer("a count", 1, 100000));
}

// The window an `expect` about an editor names with `in WINDOW`; the front one
// when it names none.
WindowRef In(Reader &r)
{
    return r.TakeWord("in") ? r.Window() : WindowRef{};
}

// Takes the word after `expect` and reads what that kind of check needs. TakeWord leaves a word
// that does not match in place, so the branches can be tried in turn and the final Fail still sees
// the mistyped word.
Action ReadExpect(Reader &r)
{
    if (r.TakeWord("result")) {
        cmd::ExpectResult e;
        e.value = r.Value();
        return e;
    }
    if (r.TakeWord("error")) {
        cmd::ExpectError e;
        if (!r.TakeWord("none"))
            e.number = static_cast<std::int32_t>(r.Integer("an error number or none"));
        return e;
    }
    if (r.TakeWord("dispatch")) {
        cmd::ExpectDispatch e;
        e.answer = static_cast<std::int32_t>(r.Integer("a DispatchAPI answer"));
        return e;
    }
    if (r.TakeWord("trace")) {
        // Tried before the messages are read; as keywords have to be bare, a trace message that
        // reads "has" or "none" can still be expected by quoting it.
        if (r.TakeWord("has")) {
            cmd::ExpectTraceHas e;
            e.line = TraceLine(r.Text("a quoted trace message"));
            return e;
        }
        cmd::ExpectTrace e;
        if (r.TakeWord("none"))
            return e;
        // Reads one message or more up to the end of the line, so a bare `expect trace` is an
        // error and does not pass for `none`.
        do
            e.lines.push_back(TraceLine(r.Text("a quoted trace message, has or none")));
        while (!r.AtEnd());
        return e;
    }
    if (r.TakeWord("unlocked"))
        return cmd::ExpectUnlocked{};
    if (r.TakeWord("text")) {
        cmd::ExpectText e;
        e.text = r.Text();
        e.window = In(r);
        return e;
    }
    if (r.TakeWord("line")) {
        cmd::ExpectLine e;
        e.line = static_cast<std::int32_t>(r.Integer("a line number", 1, INT32_MAX));
        e.text = r.Text();
        e.window = In(r);
        return e;
    }
    if (r.TakeWord("cursor")) {
        cmd::ExpectCursor e;
        e.at = r.Pos();
        e.window = In(r);
        return e;
    }
    if (r.TakeWord("selection")) {
        cmd::ExpectSelection e;
        if (!r.TakeWord("none")) {
            // The start is taken from the line before the end is read. For `none` the range stays
            // empty, which Runner takes as expecting no selection.
            const Position from = r.Pos();
            e.range = cmd::ExpectSelection::Range{from, r.Pos()};
        }
        e.window = In(r);
        return e;
    }
    if (r.TakeWord("selected")) {
        cmd::ExpectSelected e;
        e.text = r.Text();
        e.window = In(r);
        return e;
    }
    if (r.TakeWord("front")) {
        cmd::ExpectFront e;
        if (!r.TakeWord("none"))
            e.window = r.Window();
        return e;
    }
    if (r.TakeWord("clipboard")) {
        cmd::ExpectClipboard e;
        e.text = r.Text();
        return e;
    }
    if (r.TakeWord("output")) {
        cmd::ExpectOutput e;
        e.text = r.Text();
        return e;
    }
    if (r.TakeWord("dirty")) {
        cmd::ExpectDirty e;
        if (r.TakeWord("yes"))
            e.dirty = true;
        else if (!r.TakeWord("no"))
            r.Fail("yes or no");
        e.window = In(r);
        return e;
    }
    // The word has not been taken, so Fail can quote it and compare it with kExpectWords: "cursr"
    // is one edit from "cursor" and gets that suggestion.
    r.Fail("what to expect: result, error, dispatch, trace, unlocked, text, line, cursor, "
           "selection, selected, front, clipboard, dirty or output",
           kExpectWords);
}

// `usage` is quoted in every error the Reader raises for the command. `read` is a plain function
// pointer, so the lambdas in Forms cannot capture anything.
struct Form {
    const char *usage;
    Action (*read)(Reader &r);
};

// The table is built on the first call and shared afterwards. Its keys have to be lower case,
// because ParseScript lowers the verb before looking it up.
const std::map<std::string, Form> &Forms()
{
    static const std::map<std::string, Form> forms = {
        {"echo",
         {"echo TEXT...",
          [](Reader &r) -> Action {
              cmd::Echo c;
              // Words are joined with one blank whatever the spacing in the script, so `echo a
              // b` prints "a b"; quoting the text keeps its blanks.
              while (!r.AtEnd())
                  c.text += (c.text.empty() ? "" : " ") + r.Word("");
              return c;
          }}},
        {"open",
         {"open FILE [as NAME]",
          [](Reader &r) -> Action {
              cmd::Open c;
              c.path = r.Word("a file name");
              c.alias = OptionalAlias(r);
              return c;
          }}},
        {"new",
         {"new [\"TEXT\"] [saved] [as NAME]",
          [](Reader &r) -> Action {
              cmd::New c;
              // The parts are optional but their order is fixed: text, then saved, then the name.
              // Written the other way round, the leftover words are refused by Reader::End.
              if (!r.AtEnd() && r.Peek().quoted)
                  c.text = r.Text();
              c.saved = r.TakeWord("saved");
              c.alias = OptionalAlias(r);
              return c;
          }}},
        {"window",
         {"window \"TITLE\" [as NAME]",
          [](Reader &r) -> Action {
              cmd::Window c;
              c.title = r.Text("a quoted window title");
              c.alias = OptionalAlias(r);
              return c;
          }}},
        {"front", {"front WINDOW", [](Reader &r) -> Action { return cmd::Front{r.Window()}; }}},
        {"close",
         {"close [WINDOW]",
          [](Reader &r) -> Action { return cmd::Close{r.AtEnd() ? WindowRef{} : r.Window()}; }}},
        {"cursor", {"cursor POSITION", [](Reader &r) -> Action { return cmd::Cursor{r.Pos()}; }}},
        {"select",
         {"select POSITION POSITION",
          [](Reader &r) -> Action {
              cmd::Select c;
              c.from = r.Pos();
              c.to = r.Pos();
              return c;
          }}},
        {"type", {"type \"TEXT\"", [](Reader &r) -> Action { return cmd::Type{r.Text()}; }}},
        {"backspace", {"backspace [COUNT]", [](Reader &r) -> Action { return cmd::Backspace{Count(r)}; }}},
        {"delete", {"delete [COUNT]", [](Reader &r) -> Action { return cmd::Delete{Count(r)}; }}},
        {"press", {"press KEY...", [](Reader &r) -> Action { return cmd::Press{Keys(r)}; }}},
        {"release",
         {"release KEY... | release all",
          [](Reader &r) -> Action {
              if (r.TakeWord("all"))
                  return cmd::ReleaseAll{};
              return cmd::Release{Keys(r)};
          }}},
        {"call",
         {"call FUNCTION [\"TEXT\" | INTEGER]... [pcount N]",
          [](Reader &r) -> Action {
              cmd::Call c;
              c.function = r.Name("a function name");
              // The function name may be written in any case; it reaches the host, and later
              // messages, in upper case.
              std::transform(c.function.begin(), c.function.end(), c.function.begin(),
                             [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
              // A bare pcount ends the arguments, while a quoted "pcount" is passed as text. The
              // quotes also decide the argument's type: quoted is a character value, and a bare
              // word has to be an integer.
              while (!r.AtEnd() && !r.PeekWord("pcount")) {
                  if (c.args.size() == 8)
                      r.Fail("at most 8 arguments");
                  if (r.Peek().quoted)
                      c.args.emplace_back(r.Text());
                  else
                      c.args.emplace_back(
                          static_cast<std::int32_t>(r.Integer("an argument (quoted text or an integer)")));
              }
              // The range is that of a signed 16-bit number, so the cast keeps the value. It is
              // not compared with the number of arguments, which lets a script pass a count that
              // differs from them.
              if (r.TakeWord("pcount"))
                  c.pCount = static_cast<std::int16_t>(r.Integer("a parameter count", -32768, 32767));
              return c;
          }}},
        {"print",
         {"print [result | trace | calls | windows]",
          [](Reader &r) -> Action {
              using What = cmd::Print::What;
              cmd::Print c;
              for (const auto &[word, what] :
                   {std::pair{"result", What::Result}, std::pair{"trace", What::Trace},
                    std::pair{"calls", What::Calls}, std::pair{"windows", What::Windows}})
                  if (r.TakeWord(word))
                      c.what = what;
              return c;
          }}},
        {"show",
         {"show [WINDOW]",
          [](Reader &r) -> Action { return cmd::Show{r.AtEnd() ? WindowRef{} : r.Window()}; }}},
        {"force",
         {"force ROUTINE ANSWER [from N] [count M] | force _EdGetEnv STATUS LENGTH SELSTART SELEND [DIRTY]",
          [](Reader &r) -> Action {
              // The routine is read first because it decides what follows: _EdGetEnv fills several
              // values and takes a list of them, while the others take a single answer.
              const RoutineRef routine = ReadRoutine(r);
              if (routine.routine == hostsim::abi::kEdGetEnv) {
                  cmd::ForceEnv c;
                  c.status = static_cast<int>(r.Integer("a status"));
                  c.length = static_cast<std::int32_t>(r.Integer("a length"));
                  c.selStart = static_cast<std::int32_t>(r.Integer("a selection start"));
                  c.selEnd = static_cast<std::int32_t>(r.Integer("a selection end"));
                  c.dirty =
                      static_cast<std::int16_t>(r.AtEnd() ? 0 : r.Integer("a dirty flag", -32768, 32767));
                  return c;
              }
              cmd::Force c;
              c.routine = routine;
              // The limits are the full 64 bits here, since an answer is a host Word and the
              // default limits would refuse larger values.
              c.answer = static_cast<hostsim::Word>(r.Integer("an answer", INT64_MIN, INT64_MAX));
              if (r.TakeWord("from"))
                  c.fromNth = static_cast<int>(r.Integer("a call number", 1, INT32_MAX));
              if (r.TakeWord("count"))
                  c.count = static_cast<int>(r.Integer("a count", 1, INT32_MAX));
              return c;
          }}},
        {"raise",
         {"raise ROUTINE [NTH] | raise call K",
          [](Reader &r) -> Action {
              // Tried before the routine names, so `raise call 5` counts calls by index whatever
              // the routine, while `raise NAME 5` means the fifth call of that routine.
              if (r.TakeWord("call"))
                  return cmd::RaiseAt{static_cast<int>(r.Integer("a call index", 1, INT32_MAX))};
              cmd::Raise c;
              c.routine = ReadRoutine(r);
              c.nth = r.AtEnd() ? 1 : static_cast<int>(r.Integer("a call number", 1, INT32_MAX));
              return c;
          }}},
        {"fail",
         {"fail _SetHandSize",
          [](Reader &r) -> Action {
              if (r.AtEnd() || Lower(r.Peek().text) != "_sethandsize")
                  r.Fail("_SetHandSize");
              r.Word("");
              return cmd::FailSetHandSize{};
          }}},
        {"lang",
         {"lang \"LINE\" | lang do FILE [ARG...] | lang wait MS | lang key KEY",
          [](Reader &r) -> Action {
              cmd::Lang c;
              // Quoted text is always code, so `lang "do x"` runs a line, while a bare do runs a
              // program file.
              if (!r.AtEnd() && r.Peek().quoted) {
                  c.kind = cmd::Lang::Kind::Line;
                  c.text = r.Text();
              } else if (r.TakeWord("do")) {
                  c.kind = cmd::Lang::Kind::File;
                  c.text = r.Word("a program file");
                  while (!r.AtEnd())
                      c.args.push_back(r.Word("an argument"));
              } else if (r.TakeWord("wait")) {
                  c.kind = cmd::Lang::Kind::Wait;
                  // The upper limit is one day: 24 * 60 * 60 * 1000 milliseconds.
                  c.ms = static_cast<std::int32_t>(r.Integer("milliseconds", 0, 86'400'000));
              } else if (r.TakeWord("key")) {
                  c.kind = cmd::Lang::Kind::Key;
                  c.text = r.Word("a key label (TAB, ESC, ENTER, a letter, CTRL+S ...)");
              } else {
                  r.Fail("quoted host-language code, do FILE, wait MS or key KEY", {"do", "wait", "key"});
              }
              return c;
          }}},
        {"reset", {"reset", [](Reader &) -> Action { return cmd::Reset{}; }}},
        {"expect", {"expect WHAT ... (see `codewren-host help-script`)", ReadExpect}},
    };
    return forms;
}

// Comes out in alphabetical order, as std::map keeps its keys sorted, so the list in an error
// message is stable.
std::vector<std::string> Verbs()
{
    std::vector<std::string> verbs;
    for (const auto &[verb, form] : Forms())
        verbs.push_back(verb);
    return verbs;
}

std::string KnownVerbs()
{
    std::string out;
    for (const std::string &verb : Verbs())
        out += (out.empty() ? "" : ", ") + verb;
    return out;
}

} // namespace

bool IsCheck(const Action &action)
{
    // The visitor receives a const reference, and is_base_of_v is false for reference types, so
    // the type has to be decayed first. Runner::Step uses the same test to count expectations.
    return std::visit([](const auto &a) { return std::is_base_of_v<cmd::Check, std::decay_t<decltype(a)>>; },
                      action);
}

std::string Position::ToString() const
{
    switch (kind) {
    case Kind::End: return "end";
    case Kind::LineColumn: return std::to_string(line) + ":" + std::to_string(column);
    case Kind::Offset: break;
    }
    return std::to_string(offset);
}

std::string WindowRef::ToString() const
{
    switch (kind) {
    case Kind::Handle: return "window " + std::to_string(handle);
    case Kind::Name: return "window " + name;
    case Kind::Front: break;
    }
    return "the window in front";
}

// Reads line by line, gathering tokens until a line does not end in a continuation, and then turns
// them into one command. `tokens` and `source` hold the command in progress and are empty between
// commands.
Script ParseScript(const std::string &text, const std::string &file)
{
    Script script;
    script.file = file;
    std::istringstream in(text);
    std::string physical;
    int lineNo = 0;
    std::vector<Token> tokens;
    std::string source;
    int first = 0;
    while (std::getline(in, physical)) {
        ++lineNo;
        // getline removes only the LF, so a script with CR LF line ends would otherwise carry a CR
        // into its last word.
        if (!physical.empty() && physical.back() == '\r')
            physical.pop_back();
        std::vector<Token> more = Tokenize(physical, file, lineNo);
        // Errors name the line where the command starts, even when the mistake is on a continued
        // line. Those from Tokenize carry the physical line instead.
        if (tokens.empty())
            first = lineNo;
        source += (source.empty() ? "" : " ") + physical;
        // Only a bare backslash standing alone as the last token continues the line; one glued to
        // a word is part of that word. A comment after it does no harm, as Tokenize has already
        // dropped it.
        const bool continued = !more.empty() && !more.back().quoted && more.back().text == "\\";
        if (continued)
            more.pop_back();
        tokens.insert(tokens.end(), more.begin(), more.end());
        if (continued)
            continue;
        // A blank or comment-only line gives no command, and its text must not end up in the
        // source of the next one.
        if (tokens.empty()) {
            source.clear();
            continue;
        }
        const std::string verb = Lower(tokens.front().text);
        const auto form = Forms().find(verb);
        // A quoted first word is refused even when it spells a command, and then gets no
        // suggestion.
        if (tokens.front().quoted || form == Forms().end())
            throw ScriptError(file, first,
                              "expected a command (" + KnownVerbs() + "), found \"" + tokens.front().text +
                                  "\"" + (tokens.front().quoted ? "" : Suggestion(verb, Verbs())));
        tokens.erase(tokens.begin());
        Command c;
        c.line = first;
        // At least one token was found, so there is a character that is not a blank and the search
        // cannot fail. The source is the physical text, so it still holds continuation backslashes
        // and comments.
        c.source = source.substr(source.find_first_not_of(" \t"));
        Reader reader(std::move(tokens), file, first, form->second.usage);
        c.action = form->second.read(reader);
        reader.End();
        script.commands.push_back(std::move(c));
        // The tokens were moved into the reader; clearing makes sure the vector is empty, which
        // the test for a new command's first line depends on.
        tokens.clear();
        source.clear();
    }
    // Tokens are left over only when the text ran out while a continued command was still waiting
    // for its next line.
    if (!tokens.empty())
        throw ScriptError(file, first, "the last line ends with a continuation \\");
    return script;
}

Script LoadScript(const std::string &path)
{
    std::error_code ec;
    // The two checks come before opening to give a missing file and a directory their own
    // messages. The `ec` overloads report trouble as false and do not throw, so it ends in one of
    // these errors as well.
    if (!std::filesystem::exists(path, ec))
        throw std::runtime_error("cannot read script " + path + ": no such file");
    if (!std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error("cannot read script " + path + ": not a file");
    // Binary mode hands the bytes on unchanged on every platform; ParseScript deals with CR
    // itself.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // An empty file sets the fail bit on `content` and not on `in`, so it passes this test and
    // gives a script without commands.
    if (!in || in.bad())
        throw std::runtime_error("cannot read script " + path);
    return ParseScript(content.str(), path);
}

} // namespace codewren_host
