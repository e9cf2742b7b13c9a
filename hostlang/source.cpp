// Source reading: physical lines to logical lines (see source.h).
#include "source.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "words.h"

namespace hostlang
{

namespace
{

// Turns the text of a program into logical lines ready to run. ReadSource starts a Reader, which
// splits the text into physical lines, obeys directives, drops comments, joins continuations and
// replaces defined names before it appends each result to the file. An #INCLUDE is read by an
// inner Reader that shares the output and the defines, so its lines land in place and its
// constants stay known afterwards. Defines take effect in reading order, on later lines only.
// Mistakes in directives are stored as lines with a fault number, and reading goes on.
bool IsNameChar(char c)
{
    // isalnum needs a value in unsigned char range. Bytes from 0x80 up count as name characters,
    // so names with non-ASCII letters stay whole.
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

std::string Trim(const std::string &s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}

// The first word of a line, upper-cased ("" when it starts otherwise).
std::string FirstWord(const std::string &trimmed)
{
    std::size_t i = 0;
    while (i < trimmed.size() && IsNameChar(trimmed[i]))
        ++i;
    return Upper(trimmed.substr(0, i));
}

// A whole-line comment: `*` first, or NOTE not followed by a name character.
bool IsCommentLine(const std::string &trimmed)
{
    if (!trimmed.empty() && trimmed[0] == '*')
        return true;
    if (trimmed.size() >= 4 && Upper(trimmed.substr(0, 4)) == "NOTE")
        return trimmed.size() == 4 || !IsNameChar(trimmed[4]);
    return false;
}

// Cuts an `&&` comment, outside "..." and '...' strings; a `[` opens a
// string unless it follows a name, `)` or `]` at once.
std::string CutComment(const std::string &line)
{
    // Holds the character that will close the current string, or 0 outside one. In `a[1] && x` the
    // bracket is a subscript and the comment is cut; in `? [a && b]` it opens a string and the
    // line stays whole.
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' &&
                   !(i > 0 && (IsNameChar(line[i - 1]) || line[i - 1] == ')' || line[i - 1] == ']'))) {
            quote = ']';
        } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
            return line.substr(0, i);
        }
    }
    return line;
}

// One open #IF with its state. `taken` follows the branch values alone, so `active` must also ask
// for `outerActive`.
struct Condition {
    bool active;      // lines are taken
    bool taken;       // a branch of this #IF was taken already
    bool outerActive; // the enclosing state
};

// A #IF expression: a number, .T./.F., or a #DEFINE name holding one.
bool DirectiveTrue(std::string expr, const Defines &defines)
{
    expr = Upper(Trim(expr));
    // Follows a name defined as another name. The limit ends a circle: after A is defined as B and
    // B as A, B stands for itself, and the search stops after eight rounds.
    for (int depth = 0; depth < 8; ++depth) {
        const auto it = defines.find(expr);
        if (it == defines.end())
            break;
        expr = Upper(Trim(it->second));
    }
    if (expr == ".T." || expr == "T")
        return true;
    if (expr == ".F." || expr == "F" || expr.empty())
        return false;
    try {
        // Only the leading number is read and whatever follows it is ignored. Text that does not
        // convert, or a number out of range, throws and counts as false.
        return std::stod(expr) != 0;
    } catch (...) {
        return false;
    }
}

// Reads one text into a SourceFile that the caller owns and must keep alive. Each Reader has its
// own condition stack, so an #ENDIF in an included file cannot close an #IF of the file including
// it.
class Reader
{
  public:
    Reader(SourceFile &file, Defines &defines, int depth) : file_(file), defines_(defines), depth_(depth) {}

    void Read(const std::string &text, bool top)
    {
        // A line ends at CR LF, LF or a CR alone (files saved with old Mac
        // line ends are read line by line too).
        std::vector<std::string> physical;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n' && text[i] != '\r')
                continue;
            physical.push_back(text.substr(start, i - start));
            // CR LF is passed over as one line end; otherwise each such pair would add an empty
            // line and throw the numbering off.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        if (start < text.size())
            physical.push_back(text.substr(start));
        for (std::size_t i = 0; i < physical.size(); ++i) {
            // Taken before `i` moves over continuation lines, so a joined line reports where it
            // began.
            const int number = static_cast<int>(i) + 1;
            std::string trimmed = Trim(physical[i]);
            // Directives come before the Active test, because #ELSE and #ENDIF must be seen inside
            // skipped parts too.
            if (!trimmed.empty() && trimmed[0] == '#') {
                Directive(trimmed, top ? number : includeLine_);
                continue;
            }
            if (!Active())
                continue;
            // A comment line swallows the next when it ends in `;`.
            if (IsCommentLine(trimmed)) {
                while (!trimmed.empty() && trimmed.back() == ';' && i + 1 < physical.size())
                    trimmed = Trim(physical[++i]);
                continue;
            }
            // The comment goes first, so that a `;` standing before `&&` still continues the line.
            std::string logical = Trim(CutComment(trimmed));
            while (!logical.empty() && logical.back() == ';') {
                logical.pop_back();
                if (i + 1 >= physical.size())
                    break;
                // A continuation is joined whatever it starts with: a `#` or `*` at its front is
                // not read as a directive or a comment.
                logical += " " + Trim(CutComment(Trim(physical[++i])));
                logical = Trim(logical);
            }
            if (logical.empty())
                continue;
            SourceLine out;
            out.number = top ? number : includeLine_;
            const std::string word = FirstWord(logical);
            if (word == "TEXT" && logical.size() >= 4) {
                // Raw lines up to ENDTEXT.
                while (++i < physical.size()) {
                    const std::string t = Trim(physical[i]);
                    const std::string w = FirstWord(t);
                    if (Abbreviates(w, "ENDTEXT"))
                        break;
                    // Stored untrimmed and without define replacement; a `#` line inside the block
                    // is text, not a directive. Without an ENDTEXT the block runs to the end of
                    // the input.
                    out.block.push_back(physical[i]);
                }
            }
            // Replacement comes after the test for TEXT, so a defined name that stands for TEXT
            // does not open a block.
            out.text = ApplyDefines(logical, defines_);
            file_.lines.push_back(std::move(out));
        }
    }

  private:
    bool Active() const
    {
        return conditions_.empty() || conditions_.back().active;
    }

    void Fault(int number, int line, std::string message = {})
    {
        SourceLine out;
        out.number = line;
        out.text = "#";
        out.fault = number;
        out.faultMessage = std::move(message);
        file_.lines.push_back(std::move(out));
    }

    void Directive(const std::string &trimmed, int line)
    {
        std::size_t i = 1;
        while (i < trimmed.size() && (trimmed[i] == ' ' || trimmed[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < trimmed.size() && IsNameChar(trimmed[j]))
            ++j;
        const std::string word = Upper(trimmed.substr(i, j - i));
        const std::string rest = Trim(CutComment(trimmed.substr(j)));
        if (word == "IF" || word == "IFDEF" || word == "IFNDEF") {
            // Read before the push, while the stack still shows the enclosing state. A skipped
            // part pushes its nested #IF as well, so that each #ENDIF closes its own.
            const bool outer = Active();
            bool value = false;
            if (word == "IF")
                value = DirectiveTrue(rest, defines_);
            else
                value = (defines_.count(Upper(rest)) != 0) == (word == "IFDEF");
            conditions_.push_back({outer && value, value, outer});
            return;
        }
        if (word == "ELIF" || word == "ELSE") {
            if (conditions_.empty())
                return Fault(10, line);
            Condition &c = conditions_.back();
            const bool value = word == "ELSE" || DirectiveTrue(rest, defines_);
            // `active` is worked out before `taken` is updated. With #IF 0, #ELIF 1, #ELSE, the
            // #ELIF finds nothing taken and becomes active, then marks the #IF taken, which keeps
            // the #ELSE inactive.
            c.active = c.outerActive && !c.taken && value;
            c.taken = c.taken || value;
            return;
        }
        if (word == "ENDIF") {
            if (conditions_.empty())
                return Fault(10, line);
            conditions_.pop_back();
            return;
        }
        // From here on, directives in skipped parts do nothing; the conditional ones above had to
        // run to keep the nesting right.
        if (!Active())
            return;
        if (word == "DEFINE") {
            std::size_t k = 0;
            while (k < rest.size() && IsNameChar(rest[k]))
                ++k;
            const std::string name = Upper(rest.substr(0, k));
            if (name.empty())
                return Fault(10, line);
            // The first definition stands; the second only leaves a fault line.
            if (defines_.count(name) != 0)
                return Fault(1725, line);
            // The replacement is expanded now, since ApplyDefines does not rescan what it inserts.
            // After A is defined as 2, defining B as `A + 1` stores `2 + 1`, and a later #UNDEF of
            // A leaves B alone.
            defines_[name] = ApplyDefines(Trim(rest.substr(k)), defines_);
            return;
        }
        if (word == "UNDEF") {
            defines_.erase(Upper(rest));
            return;
        }
        if (word == "INCLUDE") {
            std::string name = rest;
            if (name.size() >= 2 && (name[0] == '"' || name[0] == '\'' || name[0] == '['))
                name = name.substr(1, name.size() - 2);
            namespace fs = std::filesystem;
            // Relative names start from the folder of the outermost file, even in nested includes,
            // because all readers share `file_`.
            const fs::path path = fs::path(file_.path).parent_path() / name;
            std::ifstream in(path, std::ios::binary);
            if (!in)
                return Fault(1, line, "File '" + name + "' does not exist.");
            // Ends the recursion of a file that includes itself. The outermost reader has depth 0,
            // so includes nest nine deep and the tenth becomes a fault.
            if (depth_ > 8)
                return Fault(1, line);
            std::stringstream buffer;
            buffer << in.rdbuf();
            Reader inner(file_, defines_, depth_ + 1);
            // Included lines carry the number of the #INCLUDE line. Nested includes pass the same
            // number down, so it always refers to the outermost file.
            inner.includeLine_ = line;
            inner.Read(buffer.str(), false);
            return;
        }
        Fault(10, line);
    }

    SourceFile &file_;
    Defines &defines_;
    int depth_;
    int includeLine_ = 0;
    std::vector<Condition> conditions_;
};

} // namespace

std::string ApplyDefines(const std::string &line, const Defines &defines)
{
    if (defines.empty())
        return line;
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (quote != 0) {
            out += c;
            ++i;
            if (c == quote)
                quote = 0;
            continue;
        }
        // Only these two quotes protect names. Square brackets are not tracked as in CutComment,
        // so names between them are replaced.
        if (c == '"' || c == '\'') {
            quote = c;
            out += c;
            ++i;
            continue;
        }
        if (IsNameChar(c) && !std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            // The whole word is taken before the lookup, so defining PI leaves PICK alone.
            while (j < line.size() && IsNameChar(line[j]))
                ++j;
            const std::string word = line.substr(i, j - i);
            // A name right after a single dot is a member and stays, as MAX in `obj.MAX`; after
            // two dots, as in `a..MAX`, it is replaced.
            const bool member = i > 0 && line[i - 1] == '.' && !(i >= 2 && line[i - 2] == '.');
            const auto it = defines.find(Upper(word));
            out += (it != defines.end() && !member) ? it->second : word;
            i = j;
            continue;
        }
        // A word that starts with a digit is copied whole; otherwise the E5 of `1E5` could be
        // taken for a defined name.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < line.size() && IsNameChar(line[j]))
                ++j;
            out += line.substr(i, j - i);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

SourceFile ReadSource(const std::string &text, const std::string &path)
{
    SourceFile file;
    file.path = path;
    file.name = std::filesystem::path(path).filename().string();
    // Starts empty at each call, so constants do not carry over from one program file to another.
    Defines defines;
    Reader reader(file, defines, 0);
    reader.Read(text, true);
    return file;
}

} // namespace hostlang
