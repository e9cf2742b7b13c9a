// The lexer (see lexer.h).
#include "hostlang/lexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "hostlang/errors.h"
#include "hostlang/words.h"

namespace hostlang
{

namespace
{

// Splits a line into tokens in one pass from left to right. The first character picks the kind of
// token; for an opening bracket or a dot, the token before it and any blank between them can
// decide as well. Each branch moves the index past what it took, and text that fits no branch
// raises a syntax error. The result ends with an End token placed at the line's length, so even an
// empty line gives one token.
bool IsNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so a name with accented or multi-byte characters stays
    // in one piece. The cast matters: isalpha is undefined for a negative char.
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// `.T.`, `.AND.` and the other dotted words at i, or End when none is there.
Tok DottedWord(const std::string &line, std::size_t i, std::size_t *length)
{
    static const struct {
        const char *word;
        Tok kind;
    } words[] = {{".T.", Tok::True},    {".F.", Tok::False}, {".Y.", Tok::True}, {".N.", Tok::False},
                 {".NULL.", Tok::Null}, {".AND.", Tok::And}, {".OR.", Tok::Or},  {".NOT.", Tok::Not}};
    for (const auto &w : words) {
        const std::string word = w.word;
        // The closing dot is part of the word, so .T without it does not match. The length is
        // written only on a match.
        if (line.size() - i >= word.size() && Upper(line.substr(i, word.size())) == word) {
            *length = word.size();
            return w.kind;
        }
    }
    return Tok::End;
}

} // namespace

std::vector<Token> Tokenize(const std::string &line)
{
    std::vector<Token> out;
    std::size_t i = 0;
    bool space = false;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = true;
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        t.spaceBefore = space;
        space = false;
        const Token *prev = out.empty() ? nullptr : &out.back();
        // A name, a closing parenthesis or a closing bracket can be followed by a subscript or a
        // member. This decides whether a bracket opens a subscript or a string, and keeps a dot
        // and digit after an operand from being read as a number such as .5.
        const bool afterOperand =
            prev != nullptr &&
            (prev->kind == Tok::Name || (prev->kind == Tok::Op && (prev->text == ")" || prev->text == "]")));
        // `[` right after a name, `)` or `]` is a subscript (a[2]); after a
        // blank or anything else it opens a string (WAIT WINDOW [text]).
        const bool subscript = afterOperand && !t.spaceBefore;
        if (IsNameStart(c)) {
            std::size_t j = i;
            while (j < line.size() && IsNameChar(line[j]))
                ++j;
            t.kind = Tok::Name;
            t.text = Upper(line.substr(i, j - i));
            i = j;
        } else if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'h' || line[i + 1] == 'H')) {
            // 0h41FF: Varbinary bytes, two hex digits each (an odd first one
            // alone); 0h alone is empty. At most 255 bytes.
            std::size_t j = i + 2;
            while (j < line.size() && std::isxdigit(static_cast<unsigned char>(line[j])))
                ++j;
            // A letter or underscore straight after the digits is an error, so 0h41G does not
            // become a Binary token followed by a name.
            if (j < line.size() && IsNameChar(line[j]))
                Raise(err::Syntax);
            std::string digits = line.substr(i + 2, j - i - 2);
            // With the zero in front, 0hABC is read as 0ABC and gives the two bytes 0A and BC.
            if (digits.size() % 2 != 0)
                digits.insert(digits.begin(), '0');
            // Counted after the padding: 510 digits make 255 bytes and pass, while 511 become 512
            // and are refused.
            if (digits.size() > 2 * 255)
                Raise(err::Syntax);
            t.kind = Tok::Binary;
            for (std::size_t k = 0; k < digits.size(); k += 2)
                t.text.push_back(static_cast<char>(std::stoi(digits.substr(k, 2), nullptr, 16)));
            i = j;
        } else if (c == '{') {
            // A date or datetime literal.
            const std::size_t end = line.find('}', i + 1);
            if (end == std::string::npos)
                Raise(err::Syntax);
            t.kind = Tok::Date;
            // The characters between the braces are kept as written; whether they form a date is
            // not checked here.
            t.text = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < line.size() &&
                    std::isdigit(static_cast<unsigned char>(line[i + 1])) && !afterOperand)) {
            std::size_t j = i;
            t.kind = Tok::Number;
            if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                j = i + 2;
                double v = 0;
                while (j < line.size() && std::isxdigit(static_cast<unsigned char>(line[j]))) {
                    const char h = line[j++];
                    // Built up digit by digit in a double: 0xFF goes from 15 to 15 * 16 + 15 =
                    // 255. Values above 2^53 may lose their low digits.
                    v = v * 16 + HexDigit(h);
                }
                if (j == i + 2)
                    Raise(err::Syntax);
                t.number = v;
            } else {
                while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j])))
                    ++j;
                // A dot with a letter after it is not a decimal point, so 5.AND. gives the number
                // 5 and then the .AND. token.
                if (j < line.size() && line[j] == '.' &&
                    !(j + 1 < line.size() && std::isalpha(static_cast<unsigned char>(line[j + 1])))) {
                    ++j;
                    const std::size_t f = j;
                    while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j])))
                        ++j;
                    // Trailing zeros count, so 12.50 has the value 12.5 and two decimals.
                    t.decimals = static_cast<int>(j - f);
                }
                // The E belongs to the number only when a digit follows, with or without a sign.
                // 2E+3 is 2000, while 2E is the number 2 followed by the name E.
                if (j < line.size() && (line[j] == 'e' || line[j] == 'E') && j + 1 < line.size() &&
                    (std::isdigit(static_cast<unsigned char>(line[j + 1])) ||
                     ((line[j + 1] == '+' || line[j + 1] == '-') && j + 2 < line.size() &&
                      std::isdigit(static_cast<unsigned char>(line[j + 2]))))) {
                    j += 2;
                    while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j])))
                        ++j;
                }
                t.number = std::strtod(line.substr(i, j - i).c_str(), nullptr);
            }
            t.text = line.substr(i, j - i);
            i = j;
        } else if (c == '"' || c == '\'' || (c == '[' && !subscript)) {
            const char close = c == '[' ? ']' : c;
            // There is no escape: the first matching close character ends the string, and a quote
            // of another kind inside it is ordinary text.
            const std::size_t end = line.find(close, i + 1);
            if (end == std::string::npos)
                Raise(err::Syntax);
            t.kind = Tok::String;
            t.text = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == '.') {
            std::size_t length = 0;
            // Dotted words are tried before the plain dot, since both begin with the same
            // character.
            const Tok dotted = DottedWord(line, i, &length);
            if (dotted != Tok::End) {
                t.kind = dotted;
                t.text = Upper(line.substr(i, length));
                i += length;
            } else {
                t.kind = Tok::Op;
                t.text = ".";
                ++i;
            }
        } else {
            // Pairs are tried before single characters; otherwise <= would come out as < and then
            // =.
            static const char *const two[] = {"**", "==", "<>", "!=", "<=", ">=", "??", "::", "->"};
            t.kind = Tok::Op;
            for (const char *op : two)
                if (line.compare(i, 2, op) == 0) {
                    t.text = op;
                    break;
                }
            if (t.text.empty()) {
                static const std::string one = "+-*/%^=#<>()[],@$!?&:\\";
                if (one.find(c) == std::string::npos)
                    Raise(err::Syntax);
                t.text = std::string(1, c);
            }
            // The index must move on before the arrow is rewritten: -> takes two characters of the
            // line, but its token text becomes one.
            i += t.text.size();
            if (t.text == "->")
                t.text = "."; // m->name is m.name
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.pos = line.size();
    out.push_back(end);
    return out;
}

} // namespace hostlang
