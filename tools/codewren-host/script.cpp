// Reading scenario scripts: splitting lines into words and quoted texts, and
// turning each line into a checked command.
#include "script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "host_routines.h"

namespace codewren_host
{

namespace
{

struct Token {
    std::string text;
    bool quoted = false;
};

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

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
        if (c == '#')
            break;
        Token t;
        if (c != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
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
            if (i >= line.size())
                break;
            const char e = line[i++];
            switch (e) {
            case 'n': t.text += '\n'; break;
            case 'r': t.text += '\r'; break;
            case 't': t.text += '\t'; break;
            case '0': t.text += '\0'; break;
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            case 'x': {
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
        if (i < line.size() && line[i] != ' ' && line[i] != '\t')
            throw ScriptError(file, lineNo, "expected a blank after the quoted text");
        tokens.push_back(std::move(t));
    }
    return tokens;
}

std::optional<std::int64_t> ParseInteger(const Token &t)
{
    if (t.quoted || t.text.empty())
        return std::nullopt;
    std::int64_t v = 0;
    const char *first = t.text.data();
    const char *last = first + t.text.size();
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return v;
}

bool IsName(const std::string &s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

// The words of one command, read from left to right with checks that name
// what was expected where the script has something else.
class Reader
{
  public:
    Reader(std::vector<Token> tokens, const std::string &file, int line, std::string usage)
        : tokens_(std::move(tokens)), file_(file), line_(line), usage_(std::move(usage))
    {
    }

    bool AtEnd() const
    {
        return next_ >= tokens_.size();
    }
    const Token &Peek() const
    {
        return tokens_[next_];
    }
    bool PeekWord(const char *word) const
    {
        return !AtEnd() && !Peek().quoted && Lower(Peek().text) == word;
    }
    bool TakeWord(const char *word)
    {
        if (!PeekWord(word))
            return false;
        ++next_;
        return true;
    }

    [[noreturn]] void Fail(const std::string &expected) const
    {
        std::string found =
            AtEnd() ? "the end of the line" : (Peek().quoted ? "quoted text" : "\"" + Peek().text + "\"");
        throw ScriptError(file_, line_,
                          "expected " + expected + ", found " + found + " (usage: " + usage_ + ")");
    }

    void End() const
    {
        if (!AtEnd())
            Fail("the end of the line");
    }

    std::string Text(const char *what = "quoted text")
    {
        if (AtEnd() || !Peek().quoted)
            Fail(what);
        return tokens_[next_++].text;
    }

    // A quoted text or a bare word (file names).
    std::string Word(const char *what)
    {
        if (AtEnd())
            Fail(what);
        return tokens_[next_++].text;
    }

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
            if (!line || !column || *line < 1 || *column < 1 || *line > INT32_MAX || *column > INT32_MAX)
                Fail(what);
            p.kind = Position::Kind::LineColumn;
            p.line = static_cast<std::int32_t>(*line);
            p.column = static_cast<std::int32_t>(*column);
        } else {
            const auto v = ParseInteger(Peek());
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
        if (t.quoted) {
            v = hostsim::HostValue::Character(t.text);
        } else if (const std::string l = Lower(t.text); l == ".t." || l == "true") {
            v = hostsim::HostValue::Logical(true);
        } else if (l == ".f." || l == "false") {
            v = hostsim::HostValue::Logical(false);
        } else if (l == "none") {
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
    if (s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0 && s.back() == '\n')
        return s;
    return prefix + s + "\n";
}

void OptionalAlias(Reader &r, Command &c)
{
    if (r.TakeWord("as"))
        c.name = r.Name("a window name after `as`");
}

void ReadRoutine(Reader &r, Command &c)
{
    if (!r.AtEnd() && !r.Peek().quoted) {
        if (const RoutineId *id = FindRoutine(r.Peek().text)) {
            r.Word("");
            c.numbers = {id->routine, id->op};
            c.name = id->name;
            return;
        }
        if (const auto v = ParseInteger(r.Peek())) {
            const std::int64_t n = r.Integer("a routine");
            c.numbers = {n, -1};
            c.name = "routine " + std::to_string(n);
            return;
        }
    }
    r.Fail("a host routine (a kit name such as _EdGetLineNum, or a routine number)");
}

struct Form {
    const char *usage;
    void (*read)(Reader &r, Command &c);
};

const std::map<std::string, Form> &Forms()
{
    static const std::map<std::string, Form> forms = {
        {"echo",
         {"echo TEXT...",
          [](Reader &r, Command &c) {
              c.op = Op::Echo;
              while (!r.AtEnd())
                  c.text += (c.text.empty() ? "" : " ") + r.Word("");
          }}},
        {"open",
         {"open FILE [as NAME]",
          [](Reader &r, Command &c) {
              c.op = Op::Open;
              c.text = r.Word("a file name");
              OptionalAlias(r, c);
          }}},
        {"new",
         {"new [\"TEXT\"] [saved] [as NAME]",
          [](Reader &r, Command &c) {
              c.op = Op::New;
              if (!r.AtEnd() && r.Peek().quoted)
                  c.text = r.Text();
              c.flag = r.TakeWord("saved");
              OptionalAlias(r, c);
          }}},
        {"window",
         {"window \"TITLE\" [as NAME]",
          [](Reader &r, Command &c) {
              c.op = Op::Window;
              c.text = r.Text("a quoted window title");
              OptionalAlias(r, c);
          }}},
        {"front",
         {"front WINDOW",
          [](Reader &r, Command &c) {
              c.op = Op::Front;
              c.window = r.Window();
          }}},
        {"close",
         {"close [WINDOW]",
          [](Reader &r, Command &c) {
              c.op = Op::Close;
              if (!r.AtEnd())
                  c.window = r.Window();
          }}},
        {"cursor",
         {"cursor POSITION",
          [](Reader &r, Command &c) {
              c.op = Op::Cursor;
              c.positions = {r.Pos()};
          }}},
        {"select",
         {"select POSITION POSITION",
          [](Reader &r, Command &c) {
              c.op = Op::Select;
              c.positions = {r.Pos()};
              c.positions.push_back(r.Pos());
          }}},
        {"type",
         {"type \"TEXT\"",
          [](Reader &r, Command &c) {
              c.op = Op::Type;
              c.text = r.Text();
          }}},
        {"backspace",
         {"backspace [COUNT]",
          [](Reader &r, Command &c) {
              c.op = Op::Backspace;
              c.numbers = {r.AtEnd() ? 1 : r.Integer("a count", 1, 100000)};
          }}},
        {"delete",
         {"delete [COUNT]",
          [](Reader &r, Command &c) {
              c.op = Op::Delete;
              c.numbers = {r.AtEnd() ? 1 : r.Integer("a count", 1, 100000)};
          }}},
        {"press",
         {"press KEY...",
          [](Reader &r, Command &c) {
              c.op = Op::Press;
              do
                  c.numbers.push_back(r.Key());
              while (!r.AtEnd());
          }}},
        {"release",
         {"release KEY... | release all",
          [](Reader &r, Command &c) {
              if (r.TakeWord("all")) {
                  c.op = Op::ReleaseAll;
                  return;
              }
              c.op = Op::Release;
              do
                  c.numbers.push_back(r.Key());
              while (!r.AtEnd());
          }}},
        {"call",
         {"call FUNCTION [\"TEXT\" | INTEGER]... [pcount N]",
          [](Reader &r, Command &c) {
              c.op = Op::Call;
              c.name = r.Name("a function name");
              std::transform(c.name.begin(), c.name.end(), c.name.begin(),
                             [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
              while (!r.AtEnd() && !r.PeekWord("pcount")) {
                  if (c.args.size() == 8)
                      r.Fail("at most 8 arguments");
                  if (r.Peek().quoted)
                      c.args.emplace_back(r.Text());
                  else
                      c.args.emplace_back(
                          static_cast<std::int32_t>(r.Integer("an argument (quoted text or an integer)")));
              }
              if (r.TakeWord("pcount"))
                  c.pCount = static_cast<std::int16_t>(r.Integer("a parameter count", -32768, 32767));
          }}},
        {"print",
         {"print [result | trace | calls | windows]",
          [](Reader &r, Command &c) {
              c.op = Op::Print;
              c.name = "result";
              for (const char *what : {"result", "trace", "calls", "windows"})
                  if (r.TakeWord(what))
                      c.name = what;
          }}},
        {"show",
         {"show [WINDOW]",
          [](Reader &r, Command &c) {
              c.op = Op::Show;
              if (!r.AtEnd())
                  c.window = r.Window();
          }}},
        {"force",
         {"force ROUTINE ANSWER [from N] [count M] | force _EdGetEnv STATUS LENGTH SELSTART SELEND [DIRTY]",
          [](Reader &r, Command &c) {
              ReadRoutine(r, c);
              if (c.numbers[0] == hostsim::abi::kEdGetEnv) {
                  c.op = Op::ForceEnv;
                  c.numbers.push_back(r.Integer("a status"));
                  c.numbers.push_back(r.Integer("a length"));
                  c.numbers.push_back(r.Integer("a selection start"));
                  c.numbers.push_back(r.Integer("a selection end"));
                  c.numbers.push_back(r.AtEnd() ? 0 : r.Integer("a dirty flag", -32768, 32767));
                  return;
              }
              c.op = Op::Force;
              c.numbers.push_back(r.Integer("an answer", INT64_MIN, INT64_MAX));
              std::int64_t from = 1, count = -1;
              if (r.TakeWord("from"))
                  from = r.Integer("a call number", 1, INT32_MAX);
              if (r.TakeWord("count"))
                  count = r.Integer("a count", 1, INT32_MAX);
              c.numbers.push_back(from);
              c.numbers.push_back(count);
          }}},
        {"raise",
         {"raise ROUTINE [NTH] | raise call K",
          [](Reader &r, Command &c) {
              if (r.TakeWord("call")) {
                  c.op = Op::RaiseAt;
                  c.numbers = {r.Integer("a call index", 1, INT32_MAX)};
                  return;
              }
              c.op = Op::Raise;
              ReadRoutine(r, c);
              c.numbers.push_back(r.AtEnd() ? 1 : r.Integer("a call number", 1, INT32_MAX));
          }}},
        {"fail",
         {"fail _SetHandSize",
          [](Reader &r, Command &c) {
              c.op = Op::FailSetHandSize;
              if (r.AtEnd() || Lower(r.Peek().text) != "_sethandsize")
                  r.Fail("_SetHandSize");
              r.Word("");
          }}},
        {"reset", {"reset", [](Reader &, Command &c) { c.op = Op::ClearControls; }}},
        {"expect",
         {"expect WHAT ... (see `codewren-host help-script`)",
          [](Reader &r, Command &c) {
              if (r.TakeWord("result")) {
                  c.op = Op::ExpectResult;
                  c.value = r.Value();
              } else if (r.TakeWord("error")) {
                  c.op = Op::ExpectError;
                  c.flag = !r.TakeWord("none");
                  if (c.flag)
                      c.numbers = {r.Integer("an error number or none")};
              } else if (r.TakeWord("dispatch")) {
                  c.op = Op::ExpectDispatch;
                  c.numbers = {r.Integer("a DispatchAPI answer")};
              } else if (r.TakeWord("trace")) {
                  if (r.TakeWord("has")) {
                      c.op = Op::ExpectTraceHas;
                      c.lines = {TraceLine(r.Text("a quoted trace message"))};
                  } else if (r.TakeWord("none")) {
                      c.op = Op::ExpectTrace;
                  } else {
                      c.op = Op::ExpectTrace;
                      do
                          c.lines.push_back(TraceLine(r.Text("a quoted trace message, has or none")));
                      while (!r.AtEnd());
                  }
              } else if (r.TakeWord("unlocked")) {
                  c.op = Op::ExpectUnlocked;
              } else if (r.TakeWord("text")) {
                  c.op = Op::ExpectText;
                  c.text = r.Text();
              } else if (r.TakeWord("line")) {
                  c.op = Op::ExpectLine;
                  c.numbers = {r.Integer("a line number", 1, INT32_MAX)};
                  c.text = r.Text();
              } else if (r.TakeWord("cursor")) {
                  c.op = Op::ExpectCursor;
                  c.positions = {r.Pos()};
              } else if (r.TakeWord("selection")) {
                  c.op = Op::ExpectSelection;
                  if (!r.TakeWord("none")) {
                      c.positions = {r.Pos()};
                      c.positions.push_back(r.Pos());
                  }
              } else if (r.TakeWord("selected")) {
                  c.op = Op::ExpectSelected;
                  c.text = r.Text();
              } else if (r.TakeWord("front")) {
                  c.op = Op::ExpectFront;
                  c.flag = !r.TakeWord("none");
                  if (c.flag)
                      c.window = r.Window();
              } else if (r.TakeWord("clipboard")) {
                  c.op = Op::ExpectClipboard;
                  c.text = r.Text();
              } else if (r.TakeWord("dirty")) {
                  c.op = Op::ExpectDirty;
                  if (r.TakeWord("yes"))
                      c.flag = true;
                  else if (!r.TakeWord("no"))
                      r.Fail("yes or no");
              } else {
                  r.Fail("what to expect: result, error, dispatch, trace, unlocked, text, line, cursor, "
                         "selection, selected, front, clipboard or dirty");
              }
              const bool aboutEditor = c.op == Op::ExpectText || c.op == Op::ExpectLine ||
                                       c.op == Op::ExpectCursor || c.op == Op::ExpectSelection ||
                                       c.op == Op::ExpectSelected || c.op == Op::ExpectDirty;
              if (aboutEditor && r.TakeWord("in"))
                  c.window = r.Window();
          }}},
    };
    return forms;
}

std::string KnownVerbs()
{
    std::string out;
    for (const auto &[verb, form] : Forms())
        out += (out.empty() ? "" : ", ") + verb;
    return out;
}

} // namespace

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
        if (!physical.empty() && physical.back() == '\r')
            physical.pop_back();
        std::vector<Token> more = Tokenize(physical, file, lineNo);
        if (tokens.empty())
            first = lineNo;
        source += (source.empty() ? "" : " ") + physical;
        const bool continued = !more.empty() && !more.back().quoted && more.back().text == "\\";
        if (continued)
            more.pop_back();
        tokens.insert(tokens.end(), more.begin(), more.end());
        if (continued)
            continue;
        if (tokens.empty()) {
            source.clear();
            continue;
        }
        const std::string verb = Lower(tokens.front().text);
        const auto form = Forms().find(verb);
        if (tokens.front().quoted || form == Forms().end())
            throw ScriptError(file, first,
                              "expected a command (" + KnownVerbs() + "), found \"" + tokens.front().text +
                                  "\"");
        tokens.erase(tokens.begin());
        Command c;
        c.line = first;
        c.source = source.substr(source.find_first_not_of(" \t"));
        Reader reader(std::move(tokens), file, first, form->second.usage);
        form->second.read(reader, c);
        reader.End();
        script.commands.push_back(std::move(c));
        tokens.clear();
        source.clear();
    }
    if (!tokens.empty())
        throw ScriptError(file, first, "the last line ends with a continuation \\");
    return script;
}

Script LoadScript(const std::string &path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw std::runtime_error("cannot read script " + path + ": no such file");
    if (!std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error("cannot read script " + path + ": not a file");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in || in.bad())
        throw std::runtime_error("cannot read script " + path);
    return ParseScript(content.str(), path);
}

} // namespace codewren_host
