// The parser's expressions (see cursor.h): a recursive descent over one
// line's tokens, lowest precedence first, and the clauses that hold one (a
// file name, a block header's expression).
#include "cursor.h"

#include <cctype>
#include <optional>

#include "cast.h"
#include "dates.h"
#include "parser.h"

namespace hostlang
{

namespace parse
{

// A file name as written: a string, a (name expression), or the raw
// characters up to the next blank or comma.
ExprPtr Cursor::FileName()
{
    if (Peek().kind == Tok::String)
        return MakeConst(Value::Text(Take().text));
    if (IsOp("(")) {
        Take();
        ExprPtr e = Expression();
        ExpectOp(")");
        return e;
    }
    if (AtEnd())
        SyntaxError();
    const std::size_t start = Peek().pos;
    std::size_t end = start;
    while (end < line_.size() && line_[end] != ' ' && line_[end] != '\t' && line_[end] != ',')
        ++end;
    while (!AtEnd() && Peek().pos < end)
        Take();
    return MakeConst(Value::Text(line_.substr(start, end - start)));
}

// A block header's expression. A header that holds a macro (&name) is
// read again each time it is evaluated, after expansion: its part up to
// `stop` (a word outside parentheses) is kept as text.
ExprPtr Cursor::HeaderExpression(const char *stop, std::size_t min)
{
    if (!HasMacro(line_))
        return Expression();
    const std::size_t start = Peek().pos;
    int open = 0;
    while (!AtEnd()) {
        const Token &t = Peek();
        if (t.kind == Tok::Op && (t.text == "(" || t.text == "["))
            ++open;
        else if (t.kind == Tok::Op && (t.text == ")" || t.text == "]"))
            --open;
        else if (open == 0 && stop != nullptr && IsWord(t, stop, min))
            break;
        Take();
    }
    std::string text = line_.substr(start, Peek().pos - start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (text.empty())
        Raise(err::MissingOperand);
    if (!HasMacro(text))
        return ParseExpression(text);
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Macro;
    e->name = std::move(text);
    return e;
}

// Expressions, lowest precedence first. Nesting is bounded so that a
// pathological text cannot exhaust the stack.
ExprPtr Cursor::Expression()
{
    if (++depth_ > kMaxNesting)
        Raise(err::Syntax);
    ExprPtr e = OrExpr();
    --depth_;
    return e;
}

std::vector<ExprPtr> Cursor::Arguments(const char *close)
{
    std::vector<ExprPtr> args;
    if (TakeOp(close))
        return args;
    for (;;) {
        if (IsOp(",") || IsOp(close)) {
            auto skip = std::make_unique<Expr>();
            skip->kind = ExprKind::Skip;
            args.push_back(std::move(skip));
        } else if (IsOp("@")) {
            Take();
            auto ref = std::make_unique<Expr>();
            ref->kind = ExprKind::Ref;
            if (Peek().kind == Tok::Name && Peek().text == "M" && IsOp(".", 1))
                Take(), Take();
            ref->name = Name();
            args.push_back(std::move(ref));
        } else {
            args.push_back(Expression());
        }
        if (TakeOp(close))
            return args;
        ExpectOp(",");
    }
}

ExprPtr Cursor::Postfix()
{
    ExprPtr e = Primary();
    while (IsOp(".") && Peek(1).kind == Tok::Name) {
        Take();
        // A member chain makes a tree as deep as it is long.
        CountOperator();
        auto m = std::make_unique<Expr>();
        m->name = Take().text;
        m->object = std::move(e);
        if (IsOp("(") || IsOp("[")) {
            const bool brackets = Take().text == "[";
            m->kind = ExprKind::MemberCall;
            m->brackets = brackets;
            m->args = Arguments(brackets ? "]" : ")");
        } else {
            m->kind = ExprKind::Member;
        }
        e = std::move(m);
    }
    return e;
}

// Binary operators and member links on the line; each chain of them
// makes a tree as deep as it is long.
void Cursor::CountOperator()
{
    if (++operators_ > kMaxOperators)
        Raise(err::Syntax);
}

// Prefix operators nest: NOT NOT x, - - x.
ExprPtr Cursor::Prefix(ExprKind kind, ExprPtr (Cursor::*operand)())
{
    if (++prefix_ > kMaxNesting)
        Raise(err::Syntax);
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->args.push_back((this->*operand)());
    --prefix_;
    return e;
}

ExprPtr Cursor::Binary(ExprKind kind, BinaryOp op, ExprPtr a, ExprPtr b)
{
    CountOperator();
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->op = op;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
}

bool Cursor::IsOrWord() const
{
    return Peek().kind == Tok::Or || (Peek().kind == Tok::Name && Peek().text == "OR");
}

bool Cursor::IsAndWord() const
{
    return Peek().kind == Tok::And || (Peek().kind == Tok::Name && Peek().text == "AND");
}

ExprPtr Cursor::OrExpr()
{
    ExprPtr e = AndExpr();
    while (IsOrWord()) {
        Take();
        e = Binary(ExprKind::Or, BinaryOp::Add, std::move(e), AndExpr());
    }
    return e;
}

ExprPtr Cursor::AndExpr()
{
    ExprPtr e = NotExpr();
    while (IsAndWord()) {
        Take();
        e = Binary(ExprKind::And, BinaryOp::Add, std::move(e), NotExpr());
    }
    return e;
}

ExprPtr Cursor::NotExpr()
{
    // NOT (e) is the operator on a parenthesised operand, not a call.
    if (Peek().kind == Tok::Not || IsOp("!") ||
        (Peek().kind == Tok::Name && Peek().text == "NOT" && !IsOp("=", 1))) {
        Take();
        return Prefix(ExprKind::Not, &Cursor::NotExpr);
    }
    return Comparison();
}

namespace
{

// The binary operators of each level, with what each makes.
constexpr Cursor::Operator kComparisons[] = {
    {"=", BinaryOp::Eq},  {"==", BinaryOp::ExactEq}, {"<>", BinaryOp::Ne}, {"#", BinaryOp::Ne},
    {"!=", BinaryOp::Ne}, {"<", BinaryOp::Lt},       {"<=", BinaryOp::Le}, {">", BinaryOp::Gt},
    {">=", BinaryOp::Ge}, {"$", BinaryOp::Contains},
};
constexpr Cursor::Operator kAdditive[] = {{"+", BinaryOp::Add}, {"-", BinaryOp::Sub}};
constexpr Cursor::Operator kMultiplicative[] = {
    {"*", BinaryOp::Mul}, {"/", BinaryOp::Div}, {"%", BinaryOp::Mod}};

} // namespace

ExprPtr Cursor::Level(std::span<const Operator> ops, ExprPtr (Cursor::*operand)())
{
    ExprPtr e = (this->*operand)();
    for (;;) {
        const Operator *found = nullptr;
        for (const Operator &o : ops)
            if (IsOp(o.text))
                found = &o;
        if (found == nullptr)
            return e;
        Take();
        e = Binary(ExprKind::Binary, found->op, std::move(e), (this->*operand)());
    }
}

ExprPtr Cursor::Comparison()
{
    return Level(kComparisons, &Cursor::Additive);
}

ExprPtr Cursor::Additive()
{
    return Level(kAdditive, &Cursor::Multiplicative);
}

ExprPtr Cursor::Multiplicative()
{
    return Level(kMultiplicative, &Cursor::Unary);
}

ExprPtr Cursor::Unary()
{
    if (IsOp("-")) {
        Take();
        return Prefix(ExprKind::Negate, &Cursor::Unary);
    }
    if (IsOp("+")) {
        Take();
        if (++prefix_ > kMaxNesting)
            Raise(err::Syntax);
        ExprPtr e = Unary();
        --prefix_;
        return e;
    }
    return Power();
}

ExprPtr Cursor::Power()
{
    ExprPtr e = Postfix();
    while (IsOp("^") || IsOp("**")) {
        Take();
        ExprPtr rhs;
        if (IsOp("-")) {
            Take();
            rhs = std::make_unique<Expr>();
            rhs->kind = ExprKind::Negate;
            rhs->args.push_back(Postfix());
        } else {
            rhs = Postfix();
        }
        e = Binary(ExprKind::Binary, BinaryOp::Pow, std::move(e), std::move(rhs));
    }
    return e;
}

ExprPtr Cursor::Primary()
{
    const Token &t = Peek();
    switch (t.kind) {
    case Tok::Number: {
        Take();
        return MakeConst(Value::Num(t.number, t.decimals));
    }
    case Tok::String: {
        Take();
        return MakeConst(Value::Text(t.text));
    }
    case Tok::Binary: {
        Take();
        return MakeConst(Value::Binary(t.text));
    }
    case Tok::Date: {
        Take();
        // Empty and strict literals are values already; a non-strict one
        // (or a strict one naming no date) depends on the settings it
        // runs under.
        bool invalid = false;
        if (std::optional<Value> v = StrictDateLiteral(t.text, &invalid); v && !invalid)
            return MakeConst(std::move(*v));
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::DateLiteral;
        e->name = t.text;
        return e;
    }
    case Tok::True: Take(); return MakeConst(Value::Bool(true));
    case Tok::False: Take(); return MakeConst(Value::Bool(false));
    case Tok::Null: Take(); return MakeConst(Value::Null());
    case Tok::Name: {
        std::string name = Take().text;
        if (name == "M" && IsOp(".") && Peek(1).kind == Tok::Name) {
            Take();
            name = Take().text;
        } else if (name == "NULL" && !IsOp("(") && !IsOp("[")) {
            return MakeConst(Value::Null());
        } else if (name == "CAST" && IsOp("(")) {
            return CastExpression();
        }
        auto e = std::make_unique<Expr>();
        e->name = name;
        if (IsOp("(") || IsOp("[")) {
            const bool brackets = Take().text == "[";
            e->kind = brackets ? ExprKind::Index : ExprKind::Call;
            e->brackets = brackets;
            e->args = Arguments(brackets ? "]" : ")");
        } else {
            e->kind = ExprKind::Name;
        }
        return e;
    }
    case Tok::Op:
        if (t.text == "(") {
            Take();
            ExprPtr e = Expression();
            ExpectOp(")");
            return e;
        }
        if (t.text == "." && Peek(1).kind == Tok::Name) {
            // `.name` inside WITH: a member of the WITH object.
            auto base = std::make_unique<Expr>();
            base->kind = ExprKind::WithBase;
            return base;
        }
        break;
    default: break;
    }
    if (t.kind == Tok::End)
        Raise(err::MissingOperand);
    SyntaxError();
}

// CAST(e AS type[(width[, decimals])] [NULL | NOT NULL]), the type a
// name or a parenthesised expression.
ExprPtr Cursor::CastExpression()
{
    ExpectOp("(");
    if (++depth_ > kMaxNesting)
        Raise(err::Syntax);
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Cast;
    e->args.push_back(Expression());
    if (!TakeWord("AS", 2))
        SyntaxError();
    if (TakeOp("(")) {
        e->args.push_back(Expression());
        ExpectOp(")");
    } else {
        e->name = Name();
        if (TakeOp("(")) {
            e->name += "(";
            do {
                if (Peek().kind != Tok::Number)
                    SyntaxError();
                e->name += Take().text;
                if (IsOp(","))
                    e->name += ",";
            } while (TakeOp(","));
            ExpectOp(")");
            e->name += ")";
        }
        if (!IsCastType(e->name))
            SyntaxError();
    }
    if (!TakeWord("NULL", 4) && TakeWord("NOT", 3) && !TakeWord("NULL", 4))
        SyntaxError();
    ExpectOp(")");
    --depth_;
    return e;
}

} // namespace parse

bool HasMacro(const std::string &line)
{
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] != '&')
            continue;
        const auto n = static_cast<unsigned char>(line[i + 1]);
        if (std::isalpha(n) || n == '_')
            return true;
        if (n == '&')
            ++i;
    }
    return false;
}

ExprPtr ParseExpression(const std::string &text)
{
    parse::Cursor c(text);
    ExprPtr e = c.Expression();
    if (!c.AtEnd())
        parse::SyntaxError();
    return e;
}

} // namespace hostlang
