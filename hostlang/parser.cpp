// The parser (see parser.h): a recursive descent over tokens for expressions
// and commands, and over lines for blocks, routines and classes.
#include "parser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>

#include "cast.h"
#include "dates.h"
#include "errors.h"
#include "lexer.h"

namespace hostlang
{

namespace
{

// A token is a command word: the whole keyword or at least `min` of its letters.
bool IsWord(const Token &t, const char *keyword, std::size_t min = 4)
{
    // Keywords here are spelled in capitals and the comparison is exact, so a token matches only
    // if its text is in capitals too. Only Name tokens count, so a quoted string that spells a
    // keyword is not one.
    if (t.kind != Tok::Name)
        return false;
    const std::string k = keyword;
    if (t.text.size() > k.size())
        return false;
    // With the default min of 4, PROC matches PROCEDURE and PRO does not. A keyword shorter than
    // min must be written whole: AT has two letters, fails the first test, but equals the
    // keyword's length and so is accepted.
    if (t.text.size() < min && t.text.size() != k.size())
        return false;
    return k.compare(0, t.text.size(), t.text) == 0;
}

[[noreturn]] void SyntaxError()
{
    Raise(err::Syntax);
}

// Raised when the first word of a line names no command. A known command with a word it cannot
// place raises UnknownPhrase instead, so callers choose between the two by how far the line was
// understood.
[[noreturn]] void UnknownVerb()
{
    Raise(err::UnrecognizedVerb);
}

[[noreturn]] void UnknownPhrase()
{
    Raise(err::UnrecognizedPhrase);
}

ExprPtr MakeConst(Value v)
{
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Const;
    e->constant = std::move(v);
    return e;
}

// Reads the tokens of one line. What one line may hold is bounded so that
// the tree it makes, and evaluating it, stay well inside the C++ stack.
class Cursor
{
  public:
    // Both limits guard recursion. Nesting recurses while parsing, whereas a long chain such as a
    // + b + c is read in a loop but still gives the tree ((a + b) + c), one level deeper for each
    // operator.
    static constexpr int kMaxNesting = 200;    // parentheses, argument lists, prefix operators
    static constexpr int kMaxOperators = 2000; // binary operators and member links

    // The cursor keeps a reference to the line, not a copy, so the string must outlive it. The
    // trees it builds hold their own strings and do not depend on the line afterwards.
    Cursor(const std::string &line) : line_(line), tokens_(Tokenize(line)) {}

    const Token &Peek(std::size_t ahead = 0) const
    {
        const std::size_t i = next_ + ahead;
        // Looking past the end gives the last token, so callers may peek ahead without a bounds
        // check. This needs at least one token in the list, and AtEnd needs the last one to be
        // Tok::End.
        return i < tokens_.size() ? tokens_[i] : tokens_.back();
    }
    const Token &Take()
    {
        const Token &t = Peek();
        // The last token is not stepped over, so taking at the end returns it again. The returned
        // reference stays valid through later calls because tokens_ is not changed after
        // construction.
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
        // Called once a command has read everything it knows; a leftover token means a clause the
        // command does not have. Without this check, trailing words would be dropped silently.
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
        // Used for text that is kept unparsed, such as the command after ON ERROR or the pattern
        // after LIKE. The position is clamped to the line's length because substr throws when it
        // starts beyond the end.
        return line_.substr(std::min(Peek().pos, line_.size()));
    }
    // A file name as written: a string, a (name expression), or the raw
    // characters up to the next blank or comma.
    ExprPtr FileName()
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
        // The raw form works on characters, not tokens, because a path can hold marks that the
        // lexer splits or reads as operators. The name starts where the next token starts.
        const std::size_t start = Peek().pos;
        std::size_t end = start;
        while (end < line_.size() && line_[end] != ' ' && line_[end] != '\t' && line_[end] != ',')
            ++end;
        // Brings the token position back in step with the characters just read: every token that
        // begins before `end` belongs to the name. The blank or comma that ended it is not part of
        // the name, so a caller can go on to test for a comma.
        while (!AtEnd() && Peek().pos < end)
            Take();
        return MakeConst(Value::Text(line_.substr(start, end - start)));
    }

    // A block header's expression. A header that holds a macro (&name) is
    // read again each time it is evaluated, after expansion: its part up to
    // `stop` (a word outside parentheses) is kept as text.
    ExprPtr HeaderExpression(const char *stop = nullptr, std::size_t min = 4)
    {
        // The whole line is tested first, so a header without any macro takes the ordinary path.
        // Only when the line has one is each part cut out as text and tested by itself.
        if (!HasMacro(line_))
            return Expression();
        const std::size_t start = Peek().pos;
        // Counts open brackets so that a stop word inside them does not end the part. For the
        // header `FOR i = 1 TO &n STEP 2` the first call stops at TO, the second at STEP, and the
        // third runs to the end.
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
        // An absent operand is reported while parsing, with the same error that Primary raises at
        // the end of a line, and not put off until the header is evaluated.
        if (text.empty())
            Raise(err::MissingOperand);
        // A part without a macro is parsed now even though another part of the line has one. In
        // `FOR i = 1 TO &n STEP 2` the parts 1 and 2 become constants and only &n is kept as a
        // Macro node.
        if (!HasMacro(text))
            return ParseExpression(text);
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Macro;
        e->name = std::move(text);
        return e;
    }

    // Expressions, lowest precedence first. Nesting is bounded so that a
    // pathological text cannot exhaust the stack.
    ExprPtr Expression()
    {
        // The count is not restored when something raises, which is fine only because the cursor
        // is dropped then. Code that caught an error and went on with the same cursor would start
        // with too high a depth.
        if (++depth_ > kMaxNesting)
            Raise(err::Syntax);
        ExprPtr e = OrExpr();
        --depth_;
        return e;
    }

    // Reads up to and including the closing bracket; the opening one is already taken. An omitted
    // argument becomes a Skip node, so positions are kept: f() has no arguments, f(a,) has two
    // with the second skipped, and f(,) has two skipped.
    std::vector<ExprPtr> Arguments(const char *close)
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
                // @ passes a variable by reference, so a plain name must follow and not an
                // expression. A leading M. is dropped, which makes @M.x and @x the same Ref.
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

    ExprPtr Postfix()
    {
        ExprPtr e = Primary();
        // The dot must be followed by a name to count as a member link. Each link wraps what was
        // read so far: a.b(1).c becomes Member c, whose object is MemberCall b, whose object is
        // Name a.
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

  private:
    // Binary operators and member links on the line; each chain of them
    // makes a tree as deep as it is long.
    void CountOperator()
    {
        if (++operators_ > kMaxOperators)
            Raise(err::Syntax);
    }

    // Prefix operators nest: NOT NOT x, - - x.
    ExprPtr Prefix(ExprKind kind, ExprPtr (Cursor::*operand)())
    {
        // The operand function usually comes back here for the next prefix, so each one adds a C++
        // stack frame. This count is separate from depth_, since no parenthesis is involved.
        if (++prefix_ > kMaxNesting)
            Raise(err::Syntax);
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->args.push_back((this->*operand)());
        --prefix_;
        return e;
    }

    ExprPtr Binary(ExprKind kind, BinaryOp op, ExprPtr a, ExprPtr b)
    {
        // Counting here covers every binary node, because OrExpr down to Power all build theirs
        // through this method. Operands are stored in source order, left in args[0] and right in
        // args[1].
        CountOperator();
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->op = op;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    bool IsOrWord() const
    {
        // OR may come as the lexer's own token kind or as a plain name. The name must be the whole
        // word; AND and NOT are treated the same way.
        return Peek().kind == Tok::Or || (Peek().kind == Tok::Name && Peek().text == "OR");
    }
    bool IsAndWord() const
    {
        return Peek().kind == Tok::And || (Peek().kind == Tok::Name && Peek().text == "AND");
    }

    ExprPtr OrExpr()
    {
        ExprPtr e = AndExpr();
        while (IsOrWord()) {
            Take();
            // Or and And nodes both get Add as their op, so code that reads the tree must go by
            // the kind and not by op.
            e = Binary(ExprKind::Or, BinaryOp::Add, std::move(e), AndExpr());
        }
        return e;
    }
    ExprPtr AndExpr()
    {
        ExprPtr e = NotExpr();
        while (IsAndWord()) {
            Take();
            e = Binary(ExprKind::And, BinaryOp::Add, std::move(e), NotExpr());
        }
        return e;
    }
    ExprPtr NotExpr()
    {
        // NOT (e) is the operator on a parenthesised operand, not a call.
        if (Peek().kind == Tok::Not || IsOp("!") ||
            (Peek().kind == Tok::Name && Peek().text == "NOT" && !IsOp("=", 1))) {
            Take();
            return Prefix(ExprKind::Not, &Cursor::NotExpr);
        }
        return Comparison();
    }
    // Comparisons share one level and group from the left: a = b = c is read as (a = b) = c. The
    // loop ends at the first token that is no comparison operator and leaves it for the caller.
    ExprPtr Comparison()
    {
        ExprPtr e = Additive();
        for (;;) {
            BinaryOp op;
            if (IsOp("="))
                op = BinaryOp::Eq;
            else if (IsOp("=="))
                op = BinaryOp::ExactEq;
            else if (IsOp("<>") || IsOp("#") || IsOp("!="))
                op = BinaryOp::Ne;
            else if (IsOp("<"))
                op = BinaryOp::Lt;
            else if (IsOp("<="))
                op = BinaryOp::Le;
            else if (IsOp(">"))
                op = BinaryOp::Gt;
            else if (IsOp(">="))
                op = BinaryOp::Ge;
            else if (IsOp("$"))
                op = BinaryOp::Contains;
            else
                return e;
            Take();
            e = Binary(ExprKind::Binary, op, std::move(e), Additive());
        }
    }
    ExprPtr Additive()
    {
        ExprPtr e = Multiplicative();
        for (;;) {
            if (IsOp("+")) {
                Take();
                e = Binary(ExprKind::Binary, BinaryOp::Add, std::move(e), Multiplicative());
            } else if (IsOp("-")) {
                Take();
                e = Binary(ExprKind::Binary, BinaryOp::Sub, std::move(e), Multiplicative());
            } else {
                return e;
            }
        }
    }
    ExprPtr Multiplicative()
    {
        ExprPtr e = Unary();
        for (;;) {
            BinaryOp op;
            if (IsOp("*"))
                op = BinaryOp::Mul;
            else if (IsOp("/"))
                op = BinaryOp::Div;
            else if (IsOp("%"))
                op = BinaryOp::Mod;
            else
                return e;
            Take();
            e = Binary(ExprKind::Binary, op, std::move(e), Unary());
        }
    }
    ExprPtr Unary()
    {
        if (IsOp("-")) {
            Take();
            // The operand goes through Unary and then Power, so the sign applies last: -2 ^ 2 is
            // -(2 ^ 2), which is -4.
            return Prefix(ExprKind::Negate, &Cursor::Unary);
        }
        if (IsOp("+")) {
            Take();
            // A plus sign leaves no node in the tree, but it still recurses, so it is counted
            // against the same limit as the other prefix operators.
            if (++prefix_ > kMaxNesting)
                Raise(err::Syntax);
            ExprPtr e = Unary();
            --prefix_;
            return e;
        }
        return Power();
    }
    ExprPtr Power()
    {
        ExprPtr e = Postfix();
        // Powers group from the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, which is 64. The right side takes
        // a single minus sign, so 2 ^ -1 works, but a second minus or a plus there is a syntax
        // error from Primary.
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

    ExprPtr Primary()
    {
        // The reference is still good after Take, because taking moves an index and leaves the
        // token list as it is. The cases below rely on this when they read t.text after the call.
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
            // M. only marks a variable and is removed, so M.x and x give the same node. It needs a
            // dot and a name after it; a lone M stays an ordinary name. In M.o.p the name is o,
            // and Postfix then adds p.
            if (name == "M" && IsOp(".") && Peek(1).kind == Tok::Name) {
                Take();
                // The bare word NULL is a constant, but with a bracket after it the word is an
                // ordinary call or index. CAST gets its own reader because the AS clause does not
                // fit an argument list.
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
                // Round and square brackets give different kinds, Call and Index, and the bracket
                // form is recorded as well. Whether name(…) means a function or an array element
                // is not settled here.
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
        // A line that stops where an operand is due, such as `x = 1 +`, gets its own error. Any
        // other token that cannot start an operand is a plain syntax error.
        if (t.kind == Tok::End)
            Raise(err::MissingOperand);
        SyntaxError();
    }

    // CAST(e AS type[(width[, decimals])] [NULL | NOT NULL]), the type a
    // name or a parenthesised expression.
    ExprPtr CastExpression()
    {
        ExpectOp("(");
        // Counts one level for the CAST itself, on top of the level that Expression adds for its
        // operand, so nested CASTs use up the limit twice as fast as parentheses.
        if (++depth_ > kMaxNesting)
            Raise(err::Syntax);
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Cast;
        e->args.push_back(Expression());
        if (!TakeWord("AS", 2))
            SyntaxError();
        // The type ends up in one of two places: a parenthesised type expression becomes args[1]
        // and leaves the name empty, while a written type is stored as text in the name.
        if (TakeOp("(")) {
            e->args.push_back(Expression());
            ExpectOp(")");
        } else {
            e->name = Name();
            if (TakeOp("(")) {
                // The width is joined back into the type text without blanks: `N( 10, 2 )` is
                // built up as N( then 10 then a comma then 2 and the bracket, giving N(10,2).
                // IsCastType below checks that joined form.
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
        // The clause may be absent, NULL or NOT NULL, and only NOT without NULL after it is an
        // error. What was written is accepted but not stored in the node.
        if (!TakeWord("NULL", 4) && TakeWord("NOT", 3) && !TakeWord("NULL", 4))
            SyntaxError();
        ExpectOp(")");
        --depth_;
        return e;
    }

    // A WithBase primary leaves the `.` for Postfix to take.
    const std::string &line_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    int depth_ = 0;     // parentheses and argument lists open
    int prefix_ = 0;    // prefix operators open
    int operators_ = 0; // binary operators and member links read on this line
};

// Command words at the start of a line that shape blocks.
enum class Head {
    Statement,
    If,
    Else,
    EndIf,
    DoCase,
    Case,
    Otherwise,
    EndCase,
    DoWhile,
    EndDo,
    For,
    EndFor,
    EndForOrFunc, // ENDF alone
    Try,
    Catch,
    Finally,
    EndTry,
    With,
    EndWith,
    Procedure, // PROCEDURE / FUNCTION, perhaps after PROTECTED / HIDDEN
    EndProc,
    DefineClass,
    EndDefine,
};

// This test comes ahead of the keyword tests in Classify, so a variable may bear a command's name:
// `IF = 3` is an assignment and opens no block.
bool IsAssignmentStart(const std::vector<Token> &t)
{
    return t.size() > 1 && t[0].kind == Tok::Name && t[1].kind == Tok::Op && t[1].text == "=";
}

Head Classify(const std::string &text)
{
    std::vector<Token> t;
    try {
        t = Tokenize(text);
    } catch (const LangError &) {
        // A line the lexer refuses is passed on as an ordinary statement. Simple then tokenizes it
        // again, and the error is raised where it can be recorded together with the line.
        return Head::Statement;
    }
    if (t.empty() || t[0].kind != Tok::Name || IsAssignmentStart(t))
        return Head::Statement;
    const Token &w = t[0];
    const Token &n = t.size() > 1 ? t[1] : t.back();
    if (IsWord(w, "IF", 2))
        return Head::If;
    if (IsWord(w, "ELSE"))
        return Head::Else;
    if (IsWord(w, "ENDIF"))
        return Head::EndIf;
    // DO is a block only with CASE or WHILE as its next word. Every other DO falls through to
    // Statement and is read by Simple as a call.
    if (IsWord(w, "DO", 2) && IsWord(n, "CASE"))
        return Head::DoCase;
    if (IsWord(w, "DO", 2) && IsWord(n, "WHILE"))
        return Head::DoWhile;
    if (IsWord(w, "CASE"))
        return Head::Case;
    if (IsWord(w, "OTHERWISE"))
        return Head::Otherwise;
    if (IsWord(w, "ENDCASE"))
        return Head::EndCase;
    if (IsWord(w, "ENDDO", 4))
        return Head::EndDo;
    if (IsWord(w, "FOR", 3))
        return Head::For;
    // ENDFOR and ENDFUNC share their first four letters, so ENDF has a head of its own, which
    // FileParser::Resolve settles from the surrounding block. The two full words therefore need at
    // least five letters here.
    if (w.text == "ENDF")
        return Head::EndForOrFunc;
    if (IsWord(w, "ENDFOR", 5) || IsWord(w, "NEXT"))
        return Head::EndFor;
    if (IsWord(w, "TRY", 3))
        return Head::Try;
    if (IsWord(w, "CATCH"))
        return Head::Catch;
    if (IsWord(w, "FINALLY"))
        return Head::Finally;
    if (IsWord(w, "ENDTRY"))
        return Head::EndTry;
    if (IsWord(w, "WITH") && !(n.kind == Tok::Op && n.text == "="))
        return Head::With;
    if (IsWord(w, "ENDWITH"))
        return Head::EndWith;
    if (IsWord(w, "PROCEDURE") || IsWord(w, "FUNCTION"))
        return Head::Procedure;
    if ((IsWord(w, "PROTECTED") || IsWord(w, "HIDDEN")) && (IsWord(n, "PROCEDURE") || IsWord(n, "FUNCTION")))
        return Head::Procedure;
    if (IsWord(w, "ENDPROC") || IsWord(w, "ENDFUNC", 5))
        return Head::EndProc;
    if (IsWord(w, "DEFINE") && IsWord(n, "CLASS"))
        return Head::DefineClass;
    // ENDDEFINE needs five letters because ENDD already stands for ENDDO above.
    if (IsWord(w, "ENDDEFINE", 5))
        return Head::EndDefine;
    return Head::Statement;
}

// Turns an error into a statement that takes the place of the unreadable line. Parsing can then go
// on, and one bad line does not cost the rest of the file; FaultsIn finds these statements
// afterwards.
Stmt FaultAt(int line, const std::string &source, const LangError &e)
{
    Stmt s;
    s.kind = StmtKind::Fault;
    s.line = line;
    s.source = source;
    s.number = e.number;
    s.text = e.message;
    s.names.push_back(e.details);
    return s;
}

// Reads the list shared by LOCAL, PUBLIC, PRIVATE, DIMENSION and a class's arrays. A declaration
// with empty dims is a plain variable. The type after AS, and the file after OF, are read to get
// past them and are not kept.
std::vector<Declaration> Declarations(Cursor &c, bool allowObject)
{
    std::vector<Declaration> decls;
    c.TakeWord("ARRAY");
    do {
        Declaration d;
        std::string name = c.Name();
        if (name == "M" && c.IsOp(".")) {
            c.Take();
            name = c.Name();
        } else if (allowObject && c.IsOp(".")) {
            // DIMENSION o.aItems[5]: an array property.
            auto obj = std::make_unique<Expr>();
            obj->kind = ExprKind::Name;
            obj->name = name;
            ExprPtr chain = std::move(obj);
            // Walks the dotted path until a member has a bracket; that member is the array and
            // what came before is its object. For o.p.aItems[5] the object is Member p of Name o
            // and the declared name is aItems.
            while (c.TakeOp(".")) {
                const std::string member = c.Name();
                if (c.IsOp("(") || c.IsOp("[")) {
                    name = member;
                    break;
                }
                auto m = std::make_unique<Expr>();
                m->kind = ExprKind::Member;
                m->name = member;
                m->object = std::move(chain);
                chain = std::move(m);
            }
            d.object = std::move(chain);
        }
        d.name = name;
        if (c.IsOp("(") || c.IsOp("[")) {
            const bool brackets = c.Take().text == "[";
            d.dims = c.Arguments(brackets ? "]" : ")");
            // An array has one or two dimensions, so empty brackets or three subscripts are
            // refused here and later code can count on dims having no more than two entries.
            if (d.dims.empty() || d.dims.size() > 2)
                Raise(err::InvalidSubscript);
        }
        if (c.TakeWord("AS", 2)) {
            c.Name();
            if (c.TakeWord("OF", 2))
                c.FileName();
        }
        decls.push_back(std::move(d));
    } while (c.TakeOp(","));
    c.ExpectEnd();
    return decls;
}

std::vector<std::string> NameList(Cursor &c)
{
    std::vector<std::string> names;
    // An empty list is allowed here, so a caller that needs at least one name has to check for
    // itself. Types after AS are skipped, as in Declarations.
    if (c.AtEnd())
        return names;
    do {
        std::string name = c.Name();
        if (name == "M" && c.TakeOp("."))
            name = c.Name();
        if (c.TakeWord("AS", 2)) {
            c.Name();
            if (c.TakeWord("OF", 2))
                c.FileName();
        }
        names.push_back(name);
    } while (c.TakeOp(","));
    c.ExpectEnd();
    return names;
}

// A statement that is not a block command. Raises LangError for a line it
// cannot read. A line holding a macro is kept as text to expand when it runs,
// unless it was expanded already (`macros` false): one pass only.
Stmt Simple(const std::string &text, int line, bool macros = true)
{
    Stmt s;
    s.line = line;
    s.source = text;
    // The macro test comes before any tokenizing, since the text may not be readable until it is
    // expanded. Only the raw line is stored; ParseLine is the entry that reads the expanded text
    // with macros off.
    if (macros && HasMacro(text)) {
        s.kind = StmtKind::Macro;
        s.text = text;
        return s;
    }
    Cursor c(text);
    const Token &first = c.Peek();
    // ? and ??
    if (c.IsOp("?") || c.IsOp("??")) {
        s.kind = StmtKind::Print;
        s.flag = c.Take().text == "??";
        if (!c.AtEnd()) {
            do
                s.e.push_back(c.Expression());
            while (c.TakeOp(","));
        }
        c.ExpectEnd();
        return s;
    }
    if (c.IsOp("=")) {
        c.Take();
        s.kind = StmtKind::Eval;
        s.e.push_back(c.Expression());
        c.ExpectEnd();
        return s;
    }
    // An assignment or a bare call: a designator, then `=` or the end.
    const bool command = first.kind == Tok::Name && !c.IsOp("=", 1) && !c.IsOp(".", 1) && !c.IsOp("[", 1) &&
                         !(c.IsOp("(", 1) && !c.Peek(1).spaceBefore && !IsWord(first, "RETURN") &&
                           !IsWord(first, "WAIT") && !IsWord(first, "ERROR") && !IsWord(first, "THROW"));
    if (!command || c.IsOp(".")) {
        // The target is read with Postfix and not Expression, because Expression would take the
        // `=` as a comparison and the assignment would be lost.
        ExprPtr target = c.Postfix();
        if (c.TakeOp("=")) {
            s.kind = StmtKind::Assign;
            s.e.push_back(std::move(target));
            s.e.push_back(c.Expression());
            c.ExpectEnd();
            return s;
        }
        // A designator alone on a line must be a call, whose result is not used. A bare member
        // such as o.x does nothing and ends as an unknown verb, while text left after the
        // designator is an unknown phrase.
        if ((target->kind == ExprKind::Call || target->kind == ExprKind::MemberCall) && c.AtEnd()) {
            s.kind = StmtKind::Eval;
            s.e.push_back(std::move(target));
            return s;
        }
        if (!c.AtEnd())
            UnknownPhrase();
        UnknownVerb();
    }
    const Token w = c.Take();
    if (IsWord(w, "RETURN")) {
        s.kind = StmtKind::Return;
        if (!c.AtEnd())
            s.e.push_back(c.Expression());
        c.ExpectEnd();
    } else if (IsWord(w, "LOOP")) {
        s.kind = StmtKind::Loop;
        c.ExpectEnd();
    } else if (IsWord(w, "EXIT")) {
        s.kind = StmtKind::Exit;
        c.ExpectEnd();
    } else if (IsWord(w, "LOCAL", 5)) {
        s.kind = StmtKind::Declare;
        s.scope = DeclScope::Local;
        s.decls = Declarations(c, false);
    } else if (IsWord(w, "PUBLIC")) {
        s.kind = StmtKind::Declare;
        s.scope = DeclScope::Public;
        s.decls = Declarations(c, false);
    } else if (IsWord(w, "DIMENSION") || IsWord(w, "DECLARE")) {
        s.kind = StmtKind::Declare;
        s.scope = DeclScope::Dimension;
        s.decls = Declarations(c, true);
        // Declarations also accepts names without brackets, which is right for LOCAL but not here:
        // DIMENSION and DECLARE need a size for each name.
        for (const Declaration &d : s.decls)
            if (d.dims.empty())
                SyntaxError();
    } else if (IsWord(w, "PRIVATE")) {
        // The patterns after LIKE and EXCEPT are kept as raw text, since one such as g* is not an
        // expression. The flag tells EXCEPT from LIKE.
        if (c.TakeWord("ALL", 3)) {
            s.kind = StmtKind::PrivateAll;
            if (c.TakeWord("LIKE")) {
                s.text = c.Rest();
            } else if (c.TakeWord("EXCEPT")) {
                s.text = c.Rest();
                s.flag = true;
            } else {
                c.ExpectEnd();
            }
        } else {
            s.kind = StmtKind::Declare;
            s.scope = DeclScope::Private;
            s.decls = Declarations(c, false);
        }
    } else if (IsWord(w, "PARAMETERS") || IsWord(w, "LPARAMETERS")) {
        s.kind = StmtKind::Parameters;
        // Both words share one statement kind. The first letter is enough to tell them apart, and
        // the flag is set for LPARAMETERS.
        s.flag = w.text[0] == 'L';
        s.names = NameList(c);
    } else if (IsWord(w, "STORE")) {
        s.kind = StmtKind::Store;
        // e[0] is the value and the entries after it are the targets, at least one. TO is not an
        // operator, so the value's expression ends in front of it by itself.
        s.e.push_back(c.Expression());
        if (!c.TakeWord("TO", 2))
            SyntaxError();
        do {
            if (c.IsOp("(")) {
                c.Take();
                auto named = std::make_unique<Expr>();
                named->kind = ExprKind::Ref; // a name expression: the variable it names
                named->args.push_back(c.Expression());
                c.ExpectOp(")");
                s.e.push_back(std::move(named));
            } else {
                s.e.push_back(c.Postfix());
            }
        } while (c.TakeOp(","));
        c.ExpectEnd();
    } else if (IsWord(w, "RELEASE")) {
        if (c.TakeWord("LIBRARY")) {
            s.kind = StmtKind::ReleaseLibrary;
            s.e.push_back(c.FileName());
            c.ExpectEnd();
        } else if (c.TakeWord("PROCEDURE")) {
            s.kind = StmtKind::ReleaseProcedure;
            s.e.push_back(c.FileName());
            c.ExpectEnd();
        } else if (c.TakeWord("ALL", 3)) {
            s.kind = StmtKind::Release;
            s.flag = true;
            // The flag already marks the ALL form, so the rest is coded elsewhere: number is 1 for
            // EXTENDED, and an EXCEPT pattern gets a leading exclamation mark. RELEASE ALL EXCEPT
            // g* is stored with the text !g*.
            s.number = c.TakeWord("EXTENDED") ? 1 : 0;
            if (c.TakeWord("LIKE"))
                s.text = c.Rest();
            else if (c.TakeWord("EXCEPT"))
                s.text = "!" + c.Rest();
            else
                c.ExpectEnd();
        } else {
            s.kind = StmtKind::Release;
            s.names = NameList(c);
        }
    } else if (IsWord(w, "DO", 2)) {
        // e[0] is what to run: a string, a name expression, or a dotted name stored as text.
        // Arguments are appended after it, and IN later changes their position.
        s.kind = StmtKind::Do;
        if (c.IsOp("(")) {
            s.e.push_back(c.FileName());
        } else if (c.Peek().kind == Tok::String) {
            s.e.push_back(c.FileName());
        } else {
            std::string name = c.Name();
            while (c.IsOp(".") && c.Peek(1).kind == Tok::Name) {
                c.Take();
                name += "." + c.Take().text;
            }
            s.e.push_back(MakeConst(Value::Text(name)));
        }
        if (c.TakeWord("WITH")) {
            do {
                if (c.IsOp("@")) {
                    c.Take();
                }
                // An argument that is a lone variable name is passed as a Ref, with or without @.
                // The token after it decides: a comma, the end of the line or IN. Anything longer,
                // such as b + 1, is read as an expression and passed as its value.
                if (c.Peek().kind == Tok::Name &&
                    (c.IsOp(",", 1) || c.Peek(1).kind == Tok::End || IsWord(c.Peek(1), "IN", 2))) {
                    auto ref = std::make_unique<Expr>();
                    ref->kind = ExprKind::Ref;
                    ref->name = c.Take().text;
                    s.e.push_back(std::move(ref));
                } else {
                    s.e.push_back(c.Expression());
                }
            } while (c.TakeOp(","));
        }
        if (c.TakeWord("IN", 2)) {
            s.flag = true;
            // The file goes in right after the routine, which moves the arguments up by one: `DO p
            // WITH a, b+1 IN f` turns [p, a, b+1] into [p, f, a, b+1]. Code that reads the
            // statement must test the flag to know where the arguments begin.
            s.e.insert(s.e.begin() + 1, c.FileName());
        }
        c.ExpectEnd();
    } else if (IsWord(w, "SET", 3)) {
        s.kind = StmtKind::Set;
        const std::string option = c.Name();
        static const char *const options[] = {
            "EXACT",     "DECIMALS", "FIXED",   "SPACE",  "POINT",   "LIBRARY",    "PROCEDURE",
            "TEXTMERGE", "TALK",     "SAFETY",  "NOTIFY", "ESCAPE",  "COMPATIBLE", "PATH",
            "DATE",      "MARK",     "CENTURY", "HOURS",  "SECONDS", "STRICTDATE", "FDOW"};
        std::string known;
        for (const char *o : options) {
            // The option is wrapped in a token so that IsWord applies the usual abbreviation rule,
            // and the full spelling is stored: SET DECI gives DECIMALS. No two options share their
            // first four letters, so at most one matches; a new option must keep to that.
            Token t;
            t.kind = Tok::Name;
            t.text = option;
            if (IsWord(t, o))
                known = o;
        }
        if (known.empty())
            UnknownPhrase();
        s.names.push_back(known);
        if (known == "DATE") {
            // SET DATE [TO] format: a word, not an expression.
            c.TakeWord("TO", 2);
            s.text = "TO";
            if (!c.AtEnd()) {
                static const char *const formats[] = {"AMERICAN", "ANSI",    "BRITISH", "FRENCH",
                                                      "GERMAN",   "ITALIAN", "JAPAN",   "TAIWAN",
                                                      "USA",      "MDY",     "DMY",     "YMD"};
                const Token &f = c.Take();
                // A three-letter format must be written whole, and longer ones need four letters.
                // A match adds a second entry to names, so a size of 2 afterwards means that
                // exactly one format was recognised.
                for (const char *name : formats)
                    if (IsWord(f, name, std::string(name).size() < 4 ? 3 : 4))
                        s.names.push_back(name);
                if (s.names.size() != 2)
                    UnknownPhrase();
            }
        } else if (c.TakeWord("TO", 2)) {
            // The TO form is told from ON and OFF by this text. With nothing after TO the
            // expression list stays empty, which is different from a value that was given.
            s.text = "TO";
            if (!c.AtEnd()) {
                if (known == "CENTURY") {
                    s.e.push_back(c.Expression());
                    if (c.TakeWord("ROLLOVER"))
                        s.e.push_back(c.Expression());
                } else if (known == "LIBRARY" || known == "PROCEDURE" || known == "PATH") {
                    // These options take file names and not expressions, so a path can be written
                    // without quotes. Several may be listed with commas, and ADDITIVE at the end
                    // is kept in the flag.
                    do
                        s.e.push_back(c.FileName());
                    while (c.TakeOp(","));
                    s.flag = c.TakeWord("ADDITIVE");
                } else {
                    s.e.push_back(c.Expression());
                }
            }
        } else if (c.TakeWord("ON", 2)) {
            s.text = "ON";
        } else if (c.TakeWord("OFF", 3)) {
            s.text = "OFF";
        } else {
            SyntaxError();
        }
        c.ExpectEnd();
    } else if (IsWord(w, "ON", 2)) {
        if (c.TakeWord("ERROR")) {
            s.kind = StmtKind::OnError;
            // The command is kept as text and not parsed here, so a mistake in it does not show
            // while the file is read. Empty text means that nothing was given after ERROR.
            s.text = c.AtEnd() ? "" : c.Rest();
        } else if (c.TakeWord("KEY", 3)) {
            if (!c.TakeWord("LABEL"))
                UnknownPhrase();
            s.kind = StmtKind::OnKey;
            if (c.AtEnd())
                SyntaxError();
            // The label: one word, or WORD+WORD.
            std::string label = c.Name();
            // Either sign may join the parts, but + is what is stored: CTRL-F2 and CTRL+F2 both
            // give the label CTRL+F2. What follows the label is kept as unparsed text.
            while (c.IsOp("+") || c.IsOp("-")) {
                c.Take();
                label += "+" + (c.Peek().kind == Tok::Number ? c.Take().text : c.Name());
            }
            s.names.push_back(label);
            s.text = c.AtEnd() ? "" : c.Rest();
        } else {
            UnknownPhrase();
        }
    } else if (IsWord(w, "ERROR")) {
        s.kind = StmtKind::Error;
        do
            s.e.push_back(c.Expression());
        while (c.TakeOp(","));
        c.ExpectEnd();
    } else if (IsWord(w, "THROW")) {
        s.kind = StmtKind::Throw;
        if (!c.AtEnd())
            s.e.push_back(c.Expression());
        c.ExpectEnd();
    } else if (IsWord(w, "KEYBOARD")) {
        s.kind = StmtKind::Keyboard;
        s.e.push_back(c.Expression());
        // PLAIN and CLEAR may come in either order. PLAIN is kept in the flag and CLEAR in number.
        for (;;) {
            if (c.TakeWord("PLAIN"))
                s.flag = true;
            else if (c.TakeWord("CLEAR"))
                s.number = 1;
            else
                break;
        }
        c.ExpectEnd();
    } else if (IsWord(w, "DOEVENTS")) {
        s.kind = StmtKind::DoEvents;
        s.flag = c.TakeWord("FORCE");
        c.ExpectEnd();
    } else if (IsWord(w, "READ")) {
        if (!c.TakeWord("EVENTS"))
            UnknownPhrase();
        s.kind = StmtKind::ReadEvents;
        c.ExpectEnd();
    } else if (IsWord(w, "CLEAR")) {
        if (c.TakeWord("EVENTS"))
            s.kind = StmtKind::ClearEvents;
        else if (c.TakeWord("TYPEAHEAD"))
            s.kind = StmtKind::ClearTypeahead;
        else
            UnknownPhrase();
        c.ExpectEnd();
    } else if (IsWord(w, "WAIT")) {
        s.kind = StmtKind::Wait;
        if (c.TakeWord("CLEAR")) {
            // number holds a set of bits for WAIT: 1 for WINDOW, 2 for NOWAIT, 4 for CLEAR and 8
            // for NOCLEAR. CLEAR takes no other clause, so it returns at once with just its own
            // bit.
            s.number = 4;
            c.ExpectEnd();
            return s;
        }
        for (;;) {
            if (c.AtEnd())
                break;
            if (c.TakeWord("WINDOW")) {
                s.number |= 1;
                if (c.TakeWord("AT", 2)) {
                    // The position after AT is parsed so that the line can be read on, but neither
                    // coordinate is kept in the statement.
                    c.Expression();
                    c.ExpectOp(",");
                    c.Expression();
                }
            } else if (c.TakeWord("NOWAIT")) {
                s.number |= 2;
            } else if (c.TakeWord("NOCLEAR")) {
                s.number |= 8;
            } else if (c.TakeWord("TIMEOUT")) {
                // The message belongs in e[0] and the timeout in e[1]. For `WAIT TIMEOUT 5` a null
                // goes in first to hold the message's place, so e is [null, 5]. Readers must check
                // e[0] for null as well as the size of e.
                while (s.e.size() < 1)
                    s.e.push_back(nullptr);
                s.e.resize(2);
                s.e[1] = c.Expression();
            } else if (c.TakeWord("TO", 2)) {
                s.names.push_back(c.Name());
            } else if (s.e.empty() || !s.e[0]) {
                if (s.e.empty())
                    s.e.push_back(c.Expression());
                else
                    s.e[0] = c.Expression();
            } else {
                UnknownPhrase();
            }
        }
    } else if (IsWord(w, "MODIFY")) {
        if (!c.TakeWord("COMMAND"))
            UnknownPhrase();
        s.kind = StmtKind::ModifyCommand;
        // The file name is optional, so NOWAIT has to be ruled out first; otherwise it would be
        // taken as the name of the file.
        if (!c.AtEnd() && !IsWord(c.Peek(), "NOWAIT"))
            s.e.push_back(c.FileName());
        s.flag = c.TakeWord("NOWAIT");
        c.ExpectEnd();
    } else if (IsWord(w, "EXTERNAL")) {
        // EXTERNAL ARRAY|CLASS|FILE|... names: a hint for the project
        // manager, nothing at run time.
        static const char *const kinds[] = {"ARRAY", "CLASS",     "FILE",  "FORM",   "LABEL",  "LIBRARY",
                                            "MENU",  "PROCEDURE", "QUERY", "REPORT", "SCREEN", "TABLE"};
        bool known = false;
        for (const char *k : kinds)
            known = known || IsWord(c.Peek(), k);
        if (!known)
            UnknownPhrase();
        c.Take();
        // Something has to follow the kind, but what follows is not looked at, and no check for
        // the end of the line is made.
        if (c.AtEnd())
            SyntaxError();
        s.kind = StmtKind::External;
    } else if (IsWord(w, "MOUSE")) {
        // MOUSE [CLICK] AT nRow, nColumn: the pointer moved there, and with
        // CLICK the left button clicked. The other forms are not modelled.
        s.kind = StmtKind::Mouse;
        s.flag = c.TakeWord("CLICK");
        if (!c.TakeWord("AT"))
            UnknownPhrase();
        s.e.push_back(c.Expression());
        c.ExpectOp(",");
        s.e.push_back(c.Expression());
        c.ExpectEnd();
    } else if (IsWord(w, "NODEFAULT")) {
        s.kind = StmtKind::NoDefault;
        c.ExpectEnd();
    } else if (IsWord(w, "QUIT") || IsWord(w, "CANCEL")) {
        s.kind = StmtKind::Quit;
        c.ExpectEnd();
    } else if (IsWord(w, "TEXT")) {
        // Only the options on the TEXT line are read here. In number, 1 is ADDITIVE, 2 is
        // TEXTMERGE and 4 is NOSHOW. The lines of text themselves are added by
        // FileParser::Statement, which has the source line at hand.
        s.kind = StmtKind::Text;
        for (;;) {
            if (c.AtEnd())
                break;
            if (c.TakeWord("TO", 2))
                s.text = c.Name();
            else if (c.TakeWord("ADDITIVE"))
                s.number |= 1;
            else if (c.TakeWord("TEXTMERGE"))
                s.number |= 2;
            else if (c.TakeWord("NOSHOW"))
                s.number |= 4;
            else if (c.TakeWord("PRETEXT") || c.TakeWord("FLAGS"))
                s.e.push_back(c.Expression());
            else
                UnknownPhrase();
        }
    } else {
        UnknownVerb();
    }
    return s;
}

// Reads the lines of one file into blocks, routines and classes.
class FileParser
{
  public:
    // Both objects are held by reference and must outlive the parser. Routines and classes also
    // store the address of the Program, so it must not move once parsing has begun.
    FileParser(const SourceFile &file, Program &program) : file_(file), program_(program) {}

    void Run()
    {
        program_.main.name = program_.stem;
        program_.main.program = &program_;
        program_.main.line = 1;
        Head stop = Head::Statement;
        // With no stops given, the main body ends only at a line that starts or ends a routine or
        // class, or at the end of the file. The loop below then reads what is left, and each pass
        // moves i_ forward.
        program_.main.body = ParseBlock({}, &stop);
        while (i_ < file_.lines.size()) {
            const SourceLine &l = file_.lines[i_];
            const Head h = Classify(l.text);
            if (h == Head::Procedure) {
                Routine r = RoutineAt(false);
                const std::string name = r.name;
                // The first routine of a given name is kept and later ones are parsed but dropped.
                // The name is copied beforehand because the routine is moved away in the same call
                // that needs it as the key.
                if (program_.routines.count(name) == 0)
                    program_.routines.emplace(name, std::move(r));
            } else if (h == Head::DefineClass) {
                ClassAt();
            } else {
                // Code after the routines belongs to none of them.
                Fault(l, err::NotInProcedure);
                ++i_;
            }
        }
        // Faults found outside any body, such as a bad PROCEDURE line, have no block to stand in,
        // so they go ahead of the main code. Each is put at the front, so the last one recorded
        // comes first.
        for (Stmt &f : faults_)
            program_.main.body.insert(program_.main.body.begin(), std::move(f));
        faults_.clear();
    }

  private:
    void Fault(const SourceLine &l, int number)
    {
        LangError e;
        e.number = number;
        e.message = ErrorText(number, "");
        faults_.push_back(FaultAt(l.number, l.text, e));
    }

    Head Resolve(Head h, const std::set<Head> &stops) const
    {
        // In a FOR body ENDF closes the loop. Directly inside an IF in that loop the stops hold no
        // EndFor, so ENDF reads as EndProc and ends the IF's block. The line is not consumed, so
        // the FOR then classifies it again and closes on it.
        if (h == Head::EndForOrFunc)
            return stops.count(Head::EndFor) != 0 ? Head::EndFor : Head::EndProc;
        return h;
    }

    // Parses lines until one whose head is in `stops` (not consumed), or a
    // line that ends the routine (PROCEDURE, DEFINE CLASS, ENDPROC, end of
    // file), which is left for the caller too.
    Block ParseBlock(const std::set<Head> &stops, Head *stoppedAt)
    {
        Block block;
        while (i_ < file_.lines.size()) {
            const SourceLine &l = file_.lines[i_];
            const Head h = Resolve(Classify(l.text), stops);
            // Routine and class boundaries end every block, however deep. Each open block sees
            // that its closer did not come, becomes a nesting fault and leaves the line in place,
            // so one missing ENDIF cannot swallow the next routine. Both ways out set stoppedAt.
            if (stops.count(h) != 0 || h == Head::Procedure || h == Head::DefineClass || h == Head::EndProc ||
                h == Head::EndDefine) {
                *stoppedAt = h;
                return block;
            }
            block.push_back(Statement(l, h));
        }
        *stoppedAt = Head::Statement;
        return block;
    }

    Stmt Header(const SourceLine &l, StmtKind kind)
    {
        Stmt s;
        s.kind = kind;
        s.line = l.number;
        s.source = l.text;
        return s;
    }

    // A block statement whose closer is missing: the host's compiler
    // refuses the file ("Nesting error."); here the opening line raises.
    Stmt Unclosed(Stmt s)
    {
        // The opening line stands for the whole block: the statements already parsed inside it are
        // thrown away together with `s`.
        return FaultAt(s.line, s.source, ErrorOf(err::NestingError));
    }

    static LangError ErrorOf(int number)
    {
        LangError e;
        e.number = number;
        e.message = ErrorText(number, "");
        return e;
    }

    static bool OpensBlock(Head h)
    {
        return h == Head::If || h == Head::DoCase || h == Head::DoWhile || h == Head::For || h == Head::Try ||
               h == Head::With;
    }

    static bool ClosesBlock(Head h)
    {
        return h == Head::EndIf || h == Head::EndCase || h == Head::EndDo || h == Head::EndFor ||
               h == Head::EndForOrFunc || h == Head::EndTry || h == Head::EndWith;
    }

    // A block nested deeper than kMaxBlockNesting: its first line raises,
    // and its lines up to its closer are passed over without recursion.
    Stmt TooDeep(const SourceLine &l)
    {
        // The opening line is already consumed and counts as 1. If IF is too deep and FOR, ENDFOR
        // and ENDIF follow, the count goes 2, 1, 0 and reading resumes after the ENDIF. Any closer
        // lowers the count, whichever block it belongs to.
        int open = 1;
        while (i_ < file_.lines.size() && open > 0) {
            const Head h = Classify(file_.lines[i_].text);
            // Stops without consuming the line, so a missing closer does not carry the skipping
            // into the next routine or class.
            if (h == Head::Procedure || h == Head::DefineClass || h == Head::EndProc || h == Head::EndDefine)
                break;
            if (OpensBlock(h))
                ++open;
            else if (ClosesBlock(h))
                --open;
            ++i_;
        }
        return FaultAt(l.number, l.text, ErrorOf(err::Syntax));
    }

    // Counts the blocks open around the line being read.
    struct Nested {
        // Lowers the count again when it goes out of scope, which also covers an error thrown
        // while the block is read. Copying is off because a copy would lower the count twice.
        explicit Nested(int &count) : count_(count)
        {
            ++count_;
        }
        ~Nested()
        {
            --count_;
        }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;

      private:
        int &count_;
    };

    Stmt Statement(const SourceLine &l, Head h)
    {
        // The line is consumed before anything can fail, so each path out of here has moved on and
        // ParseBlock cannot meet the same line twice. The block readers below therefore start at
        // the line after their header.
        ++i_;
        // A line that comes with a fault of its own is not parsed. Its own message, if there is
        // one, replaces the general text for that error number.
        if (l.fault != 0) {
            LangError e = ErrorOf(l.fault);
            if (!l.faultMessage.empty())
                e.message = l.faultMessage;
            return FaultAt(l.number, l.text, e);
        }
        if (OpensBlock(h) && blocks_ >= kMaxBlockNesting)
            return TooDeep(l);
        try {
            // Nested needs a counter to refer to, so lines that open no block count in ignored_,
            // which nothing reads. That keeps the guard in one place for every kind of line.
            const Nested nested(OpensBlock(h) ? blocks_ : ignored_);
            switch (h) {
            case Head::If: return IfAt(l);
            case Head::DoCase: return CaseAt(l);
            case Head::DoWhile: return WhileAt(l);
            case Head::For: return ForAt(l);
            case Head::Try: return TryAt(l);
            case Head::With: return WithAt(l);
            case Head::Statement: {
                Stmt s = Simple(l.text, l.number);
                if (s.kind == StmtKind::Text)
                    s.lines = l.block;
                // EXIT and LOOP belong to a loop of their own routine.
                if ((s.kind == StmtKind::Exit || s.kind == StmtKind::Loop) && loops_ == 0)
                    return FaultAt(l.number, l.text, ErrorOf(err::NestingError));
                return s;
            }
            default:
                // A closer with no opener.
                return FaultAt(l.number, l.text, ErrorOf(err::NestingError));
            }
        } catch (const LangError &e) {
            return FaultAt(l.number, l.text, e);
        }
    }

    // The body of a loop, where EXIT and LOOP may stand.
    Block LoopBlock(const std::set<Head> &stops, Head *stoppedAt)
    {
        const Nested loop(loops_);
        return ParseBlock(stops, stoppedAt);
    }

    // Reads a header line (the block's first line, or a CASE or CATCH line
    // in it). A line it cannot read leaves the block's structure intact;
    // the whole block then raises that line's error.
    template <typename F> static void ReadHeader(const SourceLine &l, std::optional<Stmt> *fault, F read)
    {
        try {
            read();
        } catch (const LangError &e) {
            // The first unreadable header of a block is kept and later ones are ignored. The error
            // is not passed on, so the caller still reads the body up to its closer; otherwise
            // that closer would look like one with no opener.
            if (!*fault)
                *fault = FaultAt(l.number, l.text, e);
        }
    }

    static Stmt Closed(Stmt s, std::optional<Stmt> fault)
    {
        // A fault replaces the statement as a whole. The block readers may thus leave `s` half
        // filled after a bad header, because that version is then thrown away.
        return fault ? std::move(*fault) : std::move(s);
    }

    Stmt IfAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::If);
        std::optional<Stmt> fault;
        ReadHeader(l, &fault, [&] {
            Cursor c(l.text);
            c.Take();
            // THEN is given as the stop word so that a header kept as text does not include it.
            // The word is optional and is taken by the next line.
            s.e.push_back(c.HeaderExpression("THEN"));
            c.TakeWord("THEN");
            c.ExpectEnd();
        });
        Head stop;
        s.blocks.push_back(ParseBlock({Head::Else, Head::EndIf}, &stop));
        if (stop == Head::Else) {
            ++i_;
            s.blocks.push_back(ParseBlock({Head::EndIf}, &stop));
        } else {
            // An empty block stands in for a missing ELSE, so a finished If has two blocks:
            // blocks[0] for true and blocks[1] for false.
            s.blocks.emplace_back();
        }
        if (stop != Head::EndIf)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    Stmt CaseAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::Case);
        std::optional<Stmt> fault;
        Head stop;
        // Lines between DO CASE and the first CASE are not run.
        ParseBlock({Head::Case, Head::Otherwise, Head::EndCase}, &stop);
        // Each CASE adds one condition to e, one block to blocks and one entry to caseLines, so
        // the three match by index. An unreadable CASE would put e out of step, but then the fault
        // replaces the statement.
        while (stop == Head::Case) {
            const SourceLine &cl = file_.lines[i_++];
            s.caseLines.push_back({cl.number, cl.text});
            ReadHeader(cl, &fault, [&] {
                Cursor c(cl.text);
                c.Take();
                s.e.push_back(c.HeaderExpression());
                c.ExpectEnd();
            });
            s.blocks.push_back(ParseBlock({Head::Case, Head::Otherwise, Head::EndCase}, &stop));
        }
        if (stop == Head::Otherwise) {
            ++i_;
            // The flag means that blocks has one entry more than e, the last being the OTHERWISE
            // body. Only ENDCASE closes that body, so a CASE after OTHERWISE becomes a nesting
            // fault inside it.
            s.flag = true;
            s.blocks.push_back(ParseBlock({Head::EndCase}, &stop));
        }
        if (stop != Head::EndCase)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    Stmt WhileAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::While);
        std::optional<Stmt> fault;
        ReadHeader(l, &fault, [&] {
            Cursor c(l.text);
            // Two words are skipped here, DO and WHILE, where the other block headers skip one.
            c.Take();
            c.Take();
            s.e.push_back(c.HeaderExpression());
            c.ExpectEnd();
        });
        Head stop;
        s.blocks.push_back(LoopBlock({Head::EndDo}, &stop));
        if (stop != Head::EndDo)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    Stmt ForAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::For);
        std::optional<Stmt> fault;
        ReadHeader(l, &fault, [&] {
            Cursor c(l.text);
            c.Take();
            if (c.TakeWord("EACH")) {
                // The statement starts as a plain For and changes kind here. ForEach has one
                // expression, the thing to go through, while For has two or three: start, end and,
                // if written, step.
                s.kind = StmtKind::ForEach;
                std::string name = c.Name();
                if (name == "M" && c.TakeOp("."))
                    name = c.Name();
                s.names.push_back(name);
                if (c.TakeWord("AS", 2))
                    c.Name();
                if (!c.TakeWord("IN", 2))
                    SyntaxError();
                s.e.push_back(c.HeaderExpression("FOXOBJECT"));
                c.TakeWord("FOXOBJECT");
            } else {
                std::string name = c.Name();
                if (name == "M" && c.TakeOp("."))
                    name = c.Name();
                s.names.push_back(name);
                c.ExpectOp("=");
                s.e.push_back(c.HeaderExpression("TO", 2));
                if (!c.TakeWord("TO", 2))
                    SyntaxError();
                s.e.push_back(c.HeaderExpression("STEP"));
                // A missing STEP adds nothing, so two entries in e mean that no step was written:
                // `FOR i = 1 TO 10` gives [1, 10], and with STEP 2 it gives [1, 10, 2].
                if (c.TakeWord("STEP"))
                    s.e.push_back(c.HeaderExpression());
            }
            c.ExpectEnd();
        });
        Head stop;
        s.blocks.push_back(LoopBlock({Head::EndFor}, &stop));
        if (stop != Head::EndFor)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    Stmt TryAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::Try);
        std::optional<Stmt> fault;
        Head stop;
        const std::set<Head> stops = {Head::Catch, Head::Finally, Head::EndTry};
        // blocks[0] is the guarded body. CATCH parts go to the catches list, in source order, and
        // FINALLY, if present, is blocks[1] with the flag set.
        s.blocks.push_back(ParseBlock(stops, &stop));
        while (stop == Head::Catch) {
            const SourceLine &cl = file_.lines[i_++];
            Catch k;
            k.at = {cl.number, cl.text};
            ReadHeader(cl, &fault, [&] {
                Cursor c(cl.text);
                c.Take();
                if (c.TakeWord("TO", 2)) {
                    // Both TO and WHEN are optional: without TO the variable's name stays empty,
                    // and without WHEN the condition stays null.
                    k.var = c.Name();
                    if (k.var == "M" && c.TakeOp("."))
                        k.var = c.Name();
                }
                if (c.TakeWord("WHEN"))
                    k.when = c.HeaderExpression();
                c.ExpectEnd();
            });
            k.body = ParseBlock(stops, &stop);
            s.catches.push_back(std::move(k));
        }
        if (stop == Head::Finally) {
            ++i_;
            s.flag = true;
            s.blocks.push_back(ParseBlock({Head::EndTry}, &stop));
        }
        if (stop != Head::EndTry)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    Stmt WithAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::With);
        std::optional<Stmt> fault;
        ReadHeader(l, &fault, [&] {
            Cursor c(l.text);
            c.Take();
            s.e.push_back(c.HeaderExpression());
            c.ExpectEnd();
        });
        Head stop;
        s.blocks.push_back(ParseBlock({Head::EndWith}, &stop));
        if (stop != Head::EndWith)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    // PROCEDURE name[(params)] at the current line, with its body.
    Routine RoutineAt(bool inClass)
    {
        const SourceLine &l = file_.lines[i_++];
        Routine r;
        r.program = &program_;
        r.line = l.number;
        try {
            Cursor c(l.text);
            // Either word sets the same flag, so the routine does not record which of the two was
            // written.
            if (c.TakeWord("PROTECTED") || c.TakeWord("HIDDEN"))
                r.isProtected = true;
            c.Take();
            r.name = c.Name();
            // A dotted name is joined into one string here. ClassAt later cuts a method's name
            // down to the part after the last dot, while a routine outside a class keeps the
            // whole.
            while (c.IsOp(".") && c.Peek(1).kind == Tok::Name) {
                c.Take();
                r.name += "." + c.Take().text;
            }
            if (c.TakeOp("(")) {
                // Recorded apart from the list itself, so that `PROCEDURE p()` with empty brackets
                // can be told from `PROCEDURE p` without any.
                r.headerParams = true;
                if (!c.TakeOp(")")) {
                    do {
                        std::string p = c.Name();
                        if (c.TakeWord("AS", 2)) {
                            c.Name();
                            if (c.TakeWord("OF", 2))
                                c.FileName();
                        }
                        r.params.push_back(p);
                    } while (c.TakeOp(","));
                    c.ExpectOp(")");
                }
            } else if (!c.AtEnd() && c.Peek().kind == Tok::Name) {
                // PROCEDURE name p1, p2 is not this host's form.
                UnknownPhrase();
            }
            if (c.TakeWord("AS", 2))
                c.Name();
            c.ExpectEnd();
        } catch (const LangError &e) {
            // The body is still read after a bad header, so its lines are not mistaken for code
            // outside a routine. The fault waits in faults_ until Run puts it into the main body.
            faults_.push_back(FaultAt(l.number, l.text, e));
        }
        Head stop;
        loops_ = 0;
        r.body = ParseBlock({}, &stop);
        // Only ENDPROC or its equivalent is consumed. It is optional: a following PROCEDURE,
        // DEFINE CLASS or ENDDEFINE also ends the body and is left for the caller.
        if (stop == Head::EndProc)
            ++i_;
        (void)inClass;
        return r;
    }

    void ClassAt()
    {
        const SourceLine &l = file_.lines[i_++];
        ClassDef k;
        k.program = &program_;
        k.line = l.number;
        try {
            Cursor c(l.text);
            c.Take();
            c.Take();
            const Token &nameToken = c.Peek();
            k.name = c.Name();
            // Cuts the name out of the source line by position and length, so it keeps the letters
            // as they were typed there. This needs the token's text to have the same length as
            // what was written.
            k.displayName = l.text.substr(nameToken.pos, k.name.size());
            if (!c.TakeWord("AS", 2))
                SyntaxError();
            k.parent = c.Name();
            if (c.TakeWord("OF", 2))
                c.FileName();
            c.TakeWord("OLEPUBLIC");
            c.ExpectEnd();
        } catch (const LangError &e) {
            faults_.push_back(FaultAt(l.number, l.text, e));
        }
        bool closed = false;
        while (i_ < file_.lines.size()) {
            const SourceLine &bl = file_.lines[i_];
            const Head h = Classify(bl.text);
            if (h == Head::EndDefine) {
                ++i_;
                closed = true;
                break;
            }
            // Another DEFINE CLASS ends this one without being consumed, so Run reads it as a
            // class of its own, and this one is reported as not closed.
            if (h == Head::DefineClass)
                break;
            if (h == Head::Procedure) {
                Routine m = RoutineAt(true);
                // Keeps what follows the last dot: CMD.CLICK is stored as CLICK. Without a dot the
                // start is 0 and the name stays whole.
                m.name = m.name.substr(m.name.rfind('.') == std::string::npos ? 0 : m.name.rfind('.') + 1);
                const std::string name = m.name;
                k.methods.emplace(name, std::move(m));
                continue;
            }
            // Moves on before parsing, so a line that raises is recorded once and not read again.
            // The PROCEDURE branch above skips this because RoutineAt advances by itself.
            ++i_;
            try {
                Cursor c(bl.text);
                // A property is a plain name, `=` and an expression, which is parsed here and
                // stored unevaluated. The pairs are appended in the order of the lines.
                if (IsAssignmentStart(Tokenize(bl.text))) {
                    const std::string name = c.Name();
                    c.ExpectOp("=");
                    k.properties.emplace_back(name, c.Expression());
                    c.ExpectEnd();
                } else if (IsWord(c.Peek(), "PROTECTED") || IsWord(c.Peek(), "HIDDEN")) {
                    c.Take();
                    for (const std::string &n : NameList(c))
                        k.hidden.push_back(n);
                } else if (IsWord(c.Peek(), "DIMENSION") || IsWord(c.Peek(), "DECLARE")) {
                    c.Take();
                    for (Declaration &d : Declarations(c, false))
                        k.arrays.push_back(std::move(d));
                } else {
                    Fault(bl, err::NotInClassDefinition);
                }
            } catch (const LangError &e) {
                faults_.push_back(FaultAt(bl.number, bl.text, e));
            }
        }
        // A class runs to its ENDDEFINE; without one the file does not compile.
        if (!closed)
            Fault(l, err::NestingError);
        const std::string name = k.name;
        // An empty name means the header failed before its name was read, so there is nothing to
        // register. As with routines, the first class of a given name is kept.
        if (!name.empty() && program_.classes.count(name) == 0)
            program_.classes.emplace(name, std::move(k));
    }

    const SourceFile &file_;
    Program &program_;
    std::size_t i_ = 0;
    std::vector<Stmt> faults_;
    int blocks_ = 0;  // blocks open around the line being read
    int loops_ = 0;   // loops among them, in the routine being read
    int ignored_ = 0; // a count for lines that open nothing
};

} // namespace

namespace
{

// Walks the tree to any depth, including CATCH bodies, which are kept outside blocks. The pointers
// refer to statements inside the program, so they hold only while it lives and its blocks are not
// changed.
void CollectFaults(const Block &block, std::vector<const Stmt *> *out)
{
    for (const Stmt &s : block) {
        if (s.kind == StmtKind::Fault)
            out->push_back(&s);
        for (const Block &b : s.blocks)
            CollectFaults(b, out);
        for (const Catch &c : s.catches)
            CollectFaults(c.body, out);
    }
}

} // namespace

std::vector<const Stmt *> FaultsIn(const Program &program)
{
    std::vector<const Stmt *> out;
    // Faults of routine headers and class lines are found here too, because Run moved them into
    // the main body.
    CollectFaults(program.main.body, &out);
    for (const auto &[name, r] : program.routines)
        CollectFaults(r.body, &out);
    for (const auto &[name, k] : program.classes)
        for (const auto &[m, r] : k.methods)
            CollectFaults(r.body, &out);
    // The faults are gathered by place in the tree, main first, and Run adds some in reverse, so
    // they are sorted by line. Two faults on the same line may come out in either order.
    std::sort(out.begin(), out.end(), [](const Stmt *a, const Stmt *b) { return a->line < b->line; });
    return out;
}

bool HasMacro(const std::string &line)
{
    // Writing the bound as i + 1 < size also covers an empty line, where size - 1 would wrap
    // around to a huge number. An & as the last character is not looked at, since no name can
    // follow it.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] != '&')
            continue;
        // isalpha is undefined for negative values, which a plain char can have for bytes above
        // 127, so the byte is made unsigned first.
        const auto n = static_cast<unsigned char>(line[i + 1]);
        if (std::isalpha(n) || n == '_')
            return true;
        // Skips the second & of a pair: in `&&x` the scan goes from the first & straight to x, so
        // x is not taken for a macro name. Quotes get no special treatment, so &name inside a
        // string also counts.
        if (n == '&')
            ++i;
    }
    return false;
}

std::unique_ptr<Program> ParseProgram(const SourceFile &file)
{
    // The program is on the heap before parsing starts because routines and classes store its
    // address. Handing over the unique_ptr leaves the object where it is, so those addresses stay
    // right.
    auto program = std::make_unique<Program>();
    program->path = file.path;
    program->name = file.name;
    // The stem is the file name without its extension, in capitals: main.prg gives MAIN. Run also
    // uses it as the name of the main routine.
    program->stem = Upper(std::filesystem::path(file.name).stem().string());
    FileParser parser(file, *program);
    parser.Run();
    return program;
}

Stmt ParseLine(const std::string &text, int line)
{
    // A single line cannot hold a whole block, so a line that would open or close one is refused
    // here. Errors from this function are raised to the caller and not turned into Fault
    // statements.
    if (Classify(text) != Head::Statement)
        Raise(err::Syntax);
    // A macro's text holding another macro is not expanded again: an `&`
    // left outside a string is a syntax error.
    return Simple(text, line, false);
}

ExprPtr ParseExpression(const std::string &text)
{
    Cursor c(text);
    ExprPtr e = c.Expression();
    // The text must be one whole expression. Anything left over is a syntax error here, not the
    // unknown phrase that a command line would raise.
    if (!c.AtEnd())
        SyntaxError();
    return e;
}

} // namespace hostlang
