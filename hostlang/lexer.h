// The lexer: one logical line of host-language source into tokens. Names and
// keywords come out upper-cased (the language ignores case); strings keep
// their bytes.
#ifndef HOSTLANG_LEXER_H
#define HOSTLANG_LEXER_H

#include <string>
#include <vector>

namespace hostlang
{

enum class Tok {
    End,
    Name,   // text upper-cased
    Number, // number, decimals
    String, // text
    Date,   // {...}: text the characters between the braces
    Binary, // 0h41FF: text the bytes
    Op,     // text: one of + - * / % ^ ** = == <> # != < > <= >= ( ) [ ] , . @ $ ! ? ?? : ::
    True,   // .T. .Y.
    False,  // .F. .N.
    Null,   // .NULL.
    And,    // .AND.
    Or,     // .OR.
    Not,    // .NOT.
};

struct Token {
    Tok kind = Tok::End;
    std::string text;
    double number = 0;
    int decimals = 0;
    std::size_t pos = 0; // offset in the line
    bool spaceBefore = false;
};

// Tokenizes a line. A character the language has no use for raises error 10
// (syntax error); an unclosed string raises 10 too.
std::vector<Token> Tokenize(const std::string &line);

} // namespace hostlang

#endif
