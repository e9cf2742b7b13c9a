// The parser's reading of one line, shared by its three parts (expressions,
// commands, blocks): a cursor over the line's tokens with the words and
// clauses commands are made of, and the expressions of
// parse_expressions.cpp. What one line may hold is bounded so that the tree
// it makes, and evaluating it, stay well inside the C++ stack.
#ifndef HOSTLANG_CURSOR_H
#define HOSTLANG_CURSOR_H

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ast.h"
#include "errors.h"
#include "lexer.h"
#include "words.h"

namespace hostlang::parse
{

// A token is a command word: the whole keyword or at least `min` of its letters.
inline bool IsWord(const Token &t, const char *keyword, std::size_t min = 4)
{
    return t.kind == Tok::Name && Abbreviates(t.text, keyword, min);
}

[[noreturn]] inline void SyntaxError()
{
    Raise(err::Syntax);
}

[[noreturn]] inline void UnknownVerb()
{
    Raise(err::UnrecognizedVerb);
}

[[noreturn]] inline void UnknownPhrase()
{
    Raise(err::UnrecognizedPhrase);
}

inline ExprPtr MakeConst(Value v)
{
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Const;
    e->constant = std::move(v);
    return e;
}

// Reads the tokens of one line.
class Cursor
{
  public:
    static constexpr int kMaxNesting = 200;    // parentheses, argument lists, prefix operators
    static constexpr int kMaxOperators = 2000; // binary operators and member links

    Cursor(const std::string &line) : line_(line), tokens_(Tokenize(line)) {}

    const Token &Peek(std::size_t ahead = 0) const
    {
        const std::size_t i = next_ + ahead;
        return i < tokens_.size() ? tokens_[i] : tokens_.back();
    }
    const Token &Take()
    {
        const Token &t = Peek();
        if (next_ < tokens_.size() - 1)
            ++next_;
        return t;
    }
    bool AtEnd() const
    {
        return Peek().kind == Tok::End;
    }
    bool IsOp(const char *op, std::size_t ahead = 0) const
    {
        return Peek(ahead).kind == Tok::Op && Peek(ahead).text == op;
    }
    bool TakeOp(const char *op)
    {
        if (!IsOp(op))
            return false;
        Take();
        return true;
    }
    void ExpectOp(const char *op)
    {
        if (!TakeOp(op))
            SyntaxError();
    }
    bool TakeWord(const char *keyword, std::size_t min = 4)
    {
        if (!IsWord(Peek(), keyword, min))
            return false;
        Take();
        return true;
    }
    void ExpectEnd()
    {
        if (!AtEnd())
            UnknownPhrase();
    }
    std::string Name()
    {
        if (Peek().kind != Tok::Name)
            SyntaxError();
        return Take().text;
    }
    // The raw text from the next token to the end of the line.
    std::string Rest() const
    {
        return line_.substr(std::min(Peek().pos, line_.size()));
    }
    // A file name as written: a string, a (name expression), or the raw
    // characters up to the next blank or comma.
    ExprPtr FileName();

    // A block header's expression. A header that holds a macro (&name) is
    // read again each time it is evaluated, after expansion: its part up to
    // `stop` (a word outside parentheses) is kept as text.
    ExprPtr HeaderExpression(const char *stop = nullptr, std::size_t min = 4);

    // Expressions, lowest precedence first. Nesting is bounded so that a
    // pathological text cannot exhaust the stack.
    ExprPtr Expression();

    // An argument list up to `close`: an empty place is an argument left
    // out, @name one passed by reference.
    std::vector<ExprPtr> Arguments(const char *close);

    // A primary and its member links: what an assignment's left side is.
    ExprPtr Postfix();

    // A binary operator as written, and what it makes.
    struct Operator {
        const char *text;
        BinaryOp op;
    };

  private:
    // One level of binary operators, left to right: operands read by
    // `operand`, joined by any of `ops`.
    ExprPtr Level(std::span<const Operator> ops, ExprPtr (Cursor::*operand)());
    // Binary operators and member links on the line; each chain of them
    // makes a tree as deep as it is long.
    void CountOperator();

    // Prefix operators nest: NOT NOT x, - - x.
    ExprPtr Prefix(ExprKind kind, ExprPtr (Cursor::*operand)());

    ExprPtr Binary(ExprKind kind, BinaryOp op, ExprPtr a, ExprPtr b);

    bool IsOrWord() const;
    bool IsAndWord() const;

    ExprPtr OrExpr();
    ExprPtr AndExpr();
    ExprPtr NotExpr();
    ExprPtr Comparison();
    ExprPtr Additive();
    ExprPtr Multiplicative();
    ExprPtr Unary();
    ExprPtr Power();

    ExprPtr Primary();

    // CAST(e AS type[(width[, decimals])] [NULL | NOT NULL]), the type a
    // name or a parenthesised expression.
    ExprPtr CastExpression();

    // A WithBase primary leaves the `.` for Postfix to take.
    const std::string &line_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    int depth_ = 0;     // parentheses and argument lists open
    int prefix_ = 0;    // prefix operators open
    int operators_ = 0; // binary operators and member links read on this line
};

} // namespace hostlang::parse

#endif
