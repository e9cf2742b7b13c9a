// The parser's commands (see commands.h).
#include "commands.h"

#include "parser.h"

namespace hostlang::parse
{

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

Stmt ParseCommand(const std::string &text, int line, bool macros)
{
    Stmt s;
    s.line = line;
    s.source = text;
    if (macros && HasMacro(text)) {
        s.kind = StmtKind::Macro;
        return s;
    }
    Cursor c(text);
    const Token &first = c.Peek();
    // ? and ??
    if (c.IsOp("?") || c.IsOp("??")) {
        s.kind = StmtKind::Print;
        s.Make<PrintStmt>().sameLine = c.Take().text == "??";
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
        ExprPtr target = c.Postfix();
        if (c.TakeOp("=")) {
            s.kind = StmtKind::Assign;
            s.e.push_back(std::move(target));
            s.e.push_back(c.Expression());
            c.ExpectEnd();
            return s;
        }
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
        DeclareStmt &d = s.Make<DeclareStmt>();
        d.scope = DeclScope::Local;
        d.decls = Declarations(c, false);
    } else if (IsWord(w, "PUBLIC")) {
        s.kind = StmtKind::Declare;
        DeclareStmt &d = s.Make<DeclareStmt>();
        d.scope = DeclScope::Public;
        d.decls = Declarations(c, false);
    } else if (IsWord(w, "DIMENSION") || IsWord(w, "DECLARE")) {
        s.kind = StmtKind::Declare;
        DeclareStmt &d = s.Make<DeclareStmt>();
        d.scope = DeclScope::Dimension;
        d.decls = Declarations(c, true);
        for (const Declaration &one : d.decls)
            if (one.dims.empty())
                SyntaxError();
    } else if (IsWord(w, "PRIVATE")) {
        if (c.TakeWord("ALL", 3)) {
            s.kind = StmtKind::PrivateAll;
            PrivateAllStmt &p = s.Make<PrivateAllStmt>();
            if (c.TakeWord("LIKE")) {
                p.skeleton = c.Rest();
            } else if (c.TakeWord("EXCEPT")) {
                p.skeleton = c.Rest();
                p.except = true;
            } else {
                c.ExpectEnd();
            }
        } else {
            s.kind = StmtKind::Declare;
            DeclareStmt &d = s.Make<DeclareStmt>();
            d.scope = DeclScope::Private;
            d.decls = Declarations(c, false);
        }
    } else if (IsWord(w, "PARAMETERS") || IsWord(w, "LPARAMETERS")) {
        s.kind = StmtKind::Parameters;
        ParametersStmt &p = s.Make<ParametersStmt>();
        p.local = w.text[0] == 'L';
        p.names = NameList(c);
    } else if (IsWord(w, "STORE")) {
        s.kind = StmtKind::Store;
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
            ReleaseStmt &r = s.Make<ReleaseStmt>();
            r.all = true;
            c.TakeWord("EXTENDED");
            if (c.TakeWord("LIKE")) {
                r.skeleton = c.Rest();
            } else if (c.TakeWord("EXCEPT")) {
                r.skeleton = c.Rest();
                r.except = true;
            } else {
                c.ExpectEnd();
            }
        } else {
            s.kind = StmtKind::Release;
            s.Make<ReleaseStmt>().names = NameList(c);
        }
    } else if (IsWord(w, "DO", 2)) {
        s.kind = StmtKind::Do;
        DoStmt &d = s.Make<DoStmt>();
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
        if (c.TakeWord("IN", 2))
            d.inFile = c.FileName();
        c.ExpectEnd();
    } else if (IsWord(w, "SET", 3)) {
        s.kind = StmtKind::Set;
        SetStmt &set = s.Make<SetStmt>();
        const std::string option = c.Name();
        static const char *const options[] = {
            "EXACT",     "DECIMALS", "FIXED",   "SPACE",  "POINT",   "LIBRARY",    "PROCEDURE",
            "TEXTMERGE", "TALK",     "SAFETY",  "NOTIFY", "ESCAPE",  "COMPATIBLE", "PATH",
            "DATE",      "MARK",     "CENTURY", "HOURS",  "SECONDS", "STRICTDATE", "FDOW"};
        std::string known;
        for (const char *o : options) {
            Token t;
            t.kind = Tok::Name;
            t.text = option;
            if (IsWord(t, o))
                known = o;
        }
        if (known.empty())
            UnknownPhrase();
        set.option = known;
        if (known == "DATE") {
            // SET DATE [TO] format: a word, not an expression.
            c.TakeWord("TO", 2);
            set.word = "TO";
            if (!c.AtEnd()) {
                static const char *const formats[] = {"AMERICAN", "ANSI",    "BRITISH", "FRENCH",
                                                      "GERMAN",   "ITALIAN", "JAPAN",   "TAIWAN",
                                                      "USA",      "MDY",     "DMY",     "YMD"};
                const Token &f = c.Take();
                int matched = 0;
                for (const char *name : formats)
                    if (IsWord(f, name)) {
                        set.format = name;
                        ++matched;
                    }
                if (matched != 1)
                    UnknownPhrase();
            }
        } else if (c.TakeWord("TO", 2)) {
            set.word = "TO";
            if (!c.AtEnd()) {
                if (known == "CENTURY") {
                    s.e.push_back(c.Expression());
                    if (c.TakeWord("ROLLOVER"))
                        s.e.push_back(c.Expression());
                } else if (known == "LIBRARY" || known == "PROCEDURE" || known == "PATH") {
                    do
                        s.e.push_back(c.FileName());
                    while (c.TakeOp(","));
                    set.additive = c.TakeWord("ADDITIVE");
                } else {
                    s.e.push_back(c.Expression());
                }
            }
        } else if (c.TakeWord("ON", 2)) {
            set.word = "ON";
        } else if (c.TakeWord("OFF", 3)) {
            set.word = "OFF";
        } else {
            SyntaxError();
        }
        c.ExpectEnd();
    } else if (IsWord(w, "ON", 2)) {
        if (c.TakeWord("ERROR")) {
            s.kind = StmtKind::OnError;
            s.Make<OnErrorStmt>().command = c.AtEnd() ? "" : c.Rest();
        } else if (c.TakeWord("KEY", 3)) {
            if (!c.TakeWord("LABEL"))
                UnknownPhrase();
            s.kind = StmtKind::OnKey;
            if (c.AtEnd())
                SyntaxError();
            // The label: one word, or WORD+WORD.
            std::string label = c.Name();
            while (c.IsOp("+") || c.IsOp("-")) {
                c.Take();
                label += "+" + (c.Peek().kind == Tok::Number ? c.Take().text : c.Name());
            }
            OnKeyStmt &k = s.Make<OnKeyStmt>();
            k.label = label;
            k.command = c.AtEnd() ? "" : c.Rest();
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
        KeyboardStmt &k = s.Make<KeyboardStmt>();
        s.e.push_back(c.Expression());
        for (;;) {
            if (c.TakeWord("PLAIN"))
                k.plain = true;
            else if (c.TakeWord("CLEAR"))
                k.clear = true;
            else
                break;
        }
        c.ExpectEnd();
    } else if (IsWord(w, "DOEVENTS")) {
        s.kind = StmtKind::DoEvents;
        s.Make<DoEventsStmt>().force = c.TakeWord("FORCE");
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
        WaitStmt &wait = s.Make<WaitStmt>();
        if (c.TakeWord("CLEAR")) {
            wait.clear = true;
            c.ExpectEnd();
            return s;
        }
        for (;;) {
            if (c.AtEnd())
                break;
            if (c.TakeWord("WINDOW")) {
                wait.window = true;
                if (c.TakeWord("AT", 2)) {
                    c.Expression();
                    c.ExpectOp(",");
                    c.Expression();
                }
            } else if (c.TakeWord("NOWAIT")) {
                wait.nowait = true;
            } else if (c.TakeWord("NOCLEAR")) {
                wait.noclear = true;
            } else if (c.TakeWord("TIMEOUT")) {
                wait.timeout = c.Expression();
            } else if (c.TakeWord("TO", 2)) {
                wait.var = c.Name();
            } else if (wait.message == nullptr) {
                wait.message = c.Expression();
            } else {
                UnknownPhrase();
            }
        }
    } else if (IsWord(w, "MODIFY")) {
        if (!c.TakeWord("COMMAND"))
            UnknownPhrase();
        s.kind = StmtKind::ModifyCommand;
        if (!c.AtEnd() && !IsWord(c.Peek(), "NOWAIT"))
            s.e.push_back(c.FileName());
        s.Make<ModifyCommandStmt>().nowait = c.TakeWord("NOWAIT");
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
        if (c.AtEnd())
            SyntaxError();
        s.kind = StmtKind::External;
    } else if (IsWord(w, "NODEFAULT")) {
        s.kind = StmtKind::NoDefault;
        c.ExpectEnd();
    } else if (IsWord(w, "QUIT") || IsWord(w, "CANCEL")) {
        s.kind = StmtKind::Quit;
        c.ExpectEnd();
    } else if (IsWord(w, "TEXT")) {
        s.kind = StmtKind::Text;
        TextStmt &t = s.Make<TextStmt>();
        for (;;) {
            if (c.AtEnd())
                break;
            if (c.TakeWord("TO", 2)) {
                t.var = c.Name();
            } else if (c.TakeWord("ADDITIVE")) {
                t.additive = true;
            } else if (c.TakeWord("TEXTMERGE")) {
                t.merge = true;
            } else if (c.TakeWord("NOSHOW")) {
                t.noshow = true;
            } else if (c.TakeWord("PRETEXT") || c.TakeWord("FLAGS")) {
                // Only the first is applied; a second is read and left.
                ExprPtr value = c.Expression();
                if (t.pretext == nullptr)
                    t.pretext = std::move(value);
            } else {
                UnknownPhrase();
            }
        }
    } else {
        UnknownVerb();
    }
    return s;
}

} // namespace hostlang::parse
