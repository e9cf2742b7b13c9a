// The parser's commands (see commands.h).
#include "commands.h"

#include "parser.h"
#include "set_options.h"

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

namespace
{

// A command that is its word alone: LOOP, EXIT, NODEFAULT, QUIT.
template <StmtKind kind> void Alone(Cursor &c, Stmt &s)
{
    s.kind = kind;
    c.ExpectEnd();
}

// Declarations: LOCAL, PUBLIC, PRIVATE, DIMENSION.
void Declare(Cursor &c, Stmt &s, DeclScope scope)
{
    s.kind = StmtKind::Declare;
    DeclareStmt &d = s.Make<DeclareStmt>();
    d.scope = scope;
    d.decls = Declarations(c, scope == DeclScope::Dimension);
    if (scope == DeclScope::Dimension)
        for (const Declaration &one : d.decls)
            if (one.dims.empty())
                SyntaxError();
}

// A command with a value or none: RETURN [e], THROW [e].
template <StmtKind kind> void MaybeValue(Cursor &c, Stmt &s)
{
    s.kind = kind;
    if (!c.AtEnd())
        s.e.push_back(c.Expression());
    c.ExpectEnd();
}

void Local(Cursor &c, Stmt &s)
{
    Declare(c, s, DeclScope::Local);
}

void Public(Cursor &c, Stmt &s)
{
    Declare(c, s, DeclScope::Public);
}

// DIMENSION / DECLARE name(rows[, cols]), o.name[n]
void Dimension(Cursor &c, Stmt &s)
{
    Declare(c, s, DeclScope::Dimension);
}

// PRIVATE names | PRIVATE ALL [LIKE|EXCEPT skeleton]
void Private(Cursor &c, Stmt &s)
{
    if (!c.TakeWord("ALL", 3)) {
        Declare(c, s, DeclScope::Private);
        return;
    }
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
}

void ParametersOf(Cursor &c, Stmt &s, bool local)
{
    s.kind = StmtKind::Parameters;
    ParametersStmt &p = s.Make<ParametersStmt>();
    p.local = local;
    p.names = NameList(c);
}

void Parameters(Cursor &c, Stmt &s)
{
    ParametersOf(c, s, false);
}

void LParameters(Cursor &c, Stmt &s)
{
    ParametersOf(c, s, true);
}

// STORE e TO target [, target...]; a target in parentheses is a name expression.
void Store(Cursor &c, Stmt &s)
{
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
}

// RELEASE names | RELEASE ALL [EXTENDED] [LIKE|EXCEPT skeleton] |
// RELEASE LIBRARY file | RELEASE PROCEDURE file
void Release(Cursor &c, Stmt &s)
{
    if (c.TakeWord("LIBRARY")) {
        s.kind = StmtKind::ReleaseLibrary;
        s.e.push_back(c.FileName());
        c.ExpectEnd();
        return;
    }
    if (c.TakeWord("PROCEDURE")) {
        s.kind = StmtKind::ReleaseProcedure;
        s.e.push_back(c.FileName());
        c.ExpectEnd();
        return;
    }
    s.kind = StmtKind::Release;
    ReleaseStmt &r = s.Make<ReleaseStmt>();
    if (!c.TakeWord("ALL", 3)) {
        r.names = NameList(c);
        return;
    }
    r.all = true;
    r.extended = c.TakeWord("EXTENDED");
    if (c.TakeWord("LIKE")) {
        r.skeleton = c.Rest();
    } else if (c.TakeWord("EXCEPT")) {
        r.skeleton = c.Rest();
        r.except = true;
    } else {
        c.ExpectEnd();
    }
}

// DO name | DO file [WITH args] [IN file]; a bare name among the arguments
// passes its variable by reference.
void Do(Cursor &c, Stmt &s)
{
    s.kind = StmtKind::Do;
    DoStmt &d = s.Make<DoStmt>();
    if (c.IsOp("(") || c.Peek().kind == Tok::String) {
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
}

// SET option ON | OFF | TO value...: the form set_options.h gives it.
void Set(Cursor &c, Stmt &s)
{
    s.kind = StmtKind::Set;
    SetStmt &set = s.Make<SetStmt>();
    set.option = SetOptionNamed(c.Name());
    if (set.option == nullptr)
        UnknownPhrase();
    const SetKind kind = set.option->kind;
    if (kind == SetKind::DateFormat) {
        // SET DATE [TO] format: a word, not an expression.
        c.TakeWord("TO", 2);
        if (!c.AtEnd()) {
            const Token &f = c.Take();
            set.format = f.kind == Tok::Name ? DateFormatNamed(f.text) : "";
            if (set.format.empty())
                UnknownPhrase();
        }
    } else if (c.TakeWord("TO", 2)) {
        if (!c.AtEnd()) {
            if (kind == SetKind::Century) {
                s.e.push_back(c.Expression());
                if (c.TakeWord("ROLLOVER"))
                    s.e.push_back(c.Expression());
            } else if (TakesFiles(*set.option)) {
                do
                    s.e.push_back(c.FileName());
                while (c.TakeOp(","));
                set.additive = c.TakeWord("ADDITIVE");
            } else {
                s.e.push_back(c.Expression());
            }
        }
    } else if (c.TakeWord("ON", 2)) {
        set.form = SetForm::On;
    } else if (c.TakeWord("OFF", 3)) {
        set.form = SetForm::Off;
    } else {
        SyntaxError();
    }
    c.ExpectEnd();
}

// ON ERROR [command] | ON KEY LABEL label [command]
void On(Cursor &c, Stmt &s)
{
    if (c.TakeWord("ERROR")) {
        s.kind = StmtKind::OnError;
        s.Make<OnErrorStmt>().command = c.AtEnd() ? "" : c.Rest();
        return;
    }
    if (!c.TakeWord("KEY", 3))
        UnknownPhrase();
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
}

// ERROR n [, detail] | ERROR message
void Error(Cursor &c, Stmt &s)
{
    s.kind = StmtKind::Error;
    do
        s.e.push_back(c.Expression());
    while (c.TakeOp(","));
    c.ExpectEnd();
}

// KEYBOARD keys [PLAIN] [CLEAR]
void Keyboard(Cursor &c, Stmt &s)
{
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
}

// DOEVENTS [FORCE]
void DoEvents(Cursor &c, Stmt &s)
{
    s.kind = StmtKind::DoEvents;
    s.Make<DoEventsStmt>().force = c.TakeWord("FORCE");
    c.ExpectEnd();
}

// READ EVENTS
void Read(Cursor &c, Stmt &s)
{
    if (!c.TakeWord("EVENTS"))
        UnknownPhrase();
    s.kind = StmtKind::ReadEvents;
    c.ExpectEnd();
}

// CLEAR EVENTS | CLEAR TYPEAHEAD
void Clear(Cursor &c, Stmt &s)
{
    if (c.TakeWord("EVENTS"))
        s.kind = StmtKind::ClearEvents;
    else if (c.TakeWord("TYPEAHEAD"))
        s.kind = StmtKind::ClearTypeahead;
    else
        UnknownPhrase();
    c.ExpectEnd();
}

// WAIT [message] [WINDOW [AT row, col]] [NOWAIT] [NOCLEAR] [TIMEOUT n] [TO var] | WAIT CLEAR
void Wait(Cursor &c, Stmt &s)
{
    s.kind = StmtKind::Wait;
    WaitStmt &wait = s.Make<WaitStmt>();
    if (c.TakeWord("CLEAR")) {
        wait.clear = true;
        c.ExpectEnd();
        return;
    }
    while (!c.AtEnd()) {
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
}

// MODIFY COMMAND [file] [NOWAIT]
void Modify(Cursor &c, Stmt &s)
{
    if (!c.TakeWord("COMMAND"))
        UnknownPhrase();
    s.kind = StmtKind::ModifyCommand;
    if (!c.AtEnd() && !IsWord(c.Peek(), "NOWAIT"))
        s.e.push_back(c.FileName());
    s.Make<ModifyCommandStmt>().nowait = c.TakeWord("NOWAIT");
    c.ExpectEnd();
}

// EXTERNAL ARRAY|CLASS|FILE|... names: a hint for the project manager,
// nothing at run time.
void External(Cursor &c, Stmt &s)
{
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
}

// MOUSE [CLICK] AT nRow, nColumn: the pointer moved there, and with CLICK
// the left button clicked. The other forms are not modelled.
void Mouse(Cursor &c, Stmt &s)
{
    s.kind = StmtKind::Mouse;
    s.Make<MouseStmt>().click = c.TakeWord("CLICK");
    if (!c.TakeWord("AT"))
        UnknownPhrase();
    s.e.push_back(c.Expression());
    c.ExpectOp(",");
    s.e.push_back(c.Expression());
    c.ExpectEnd();
}

// TEXT [TO var [ADDITIVE]] [TEXTMERGE] [NOSHOW] [PRETEXT n]; its lines come
// with the logical line (parse_blocks.cpp).
void Text(Cursor &c, Stmt &s)
{
    s.kind = StmtKind::Text;
    TextStmt &t = s.Make<TextStmt>();
    while (!c.AtEnd()) {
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
}

// The commands: the keyword, the fewest of its letters that name it, and
// what reads the rest of the line into the statement. A command marked
// `call` may be followed at once by `(` (RETURN(x)) without being read as a
// call of a function of its name.
struct Command {
    const char *keyword;
    std::size_t least;
    void (*parse)(Cursor &c, Stmt &s);
    bool call = false;
};

const Command kCommands[] = {
    {"RETURN", 4, MaybeValue<StmtKind::Return>, true},
    {"LOOP", 4, Alone<StmtKind::Loop>},
    {"EXIT", 4, Alone<StmtKind::Exit>},
    {"LOCAL", 5, Local},
    {"PUBLIC", 4, Public},
    {"DIMENSION", 4, Dimension},
    {"DECLARE", 4, Dimension},
    {"PRIVATE", 4, Private},
    {"PARAMETERS", 4, Parameters},
    {"LPARAMETERS", 4, LParameters},
    {"STORE", 4, Store},
    {"RELEASE", 4, Release},
    {"DO", 2, Do},
    {"SET", 3, Set},
    {"ON", 2, On},
    {"ERROR", 4, Error, true},
    {"THROW", 4, MaybeValue<StmtKind::Throw>, true},
    {"KEYBOARD", 4, Keyboard},
    {"DOEVENTS", 4, DoEvents},
    {"READ", 4, Read},
    {"CLEAR", 4, Clear},
    {"WAIT", 4, Wait, true},
    {"MODIFY", 4, Modify},
    {"EXTERNAL", 4, External},
    {"MOUSE", 4, Mouse},
    {"NODEFAULT", 4, Alone<StmtKind::NoDefault>},
    {"QUIT", 4, Alone<StmtKind::Quit>},
    {"CANCEL", 4, Alone<StmtKind::Quit>},
    {"TEXT", 4, Text},
};

// The command a word names, or null.
const Command *CommandNamed(const Token &word)
{
    for (const Command &command : kCommands)
        if (IsWord(word, command.keyword, command.least))
            return &command;
    return nullptr;
}

// ? e, ... and ?? e, ...
void Print(Cursor &c, Stmt &s)
{
    s.kind = StmtKind::Print;
    s.Make<PrintStmt>().sameLine = c.Take().text == "??";
    if (!c.AtEnd()) {
        do
            s.e.push_back(c.Expression());
        while (c.TakeOp(","));
    }
    c.ExpectEnd();
}

// An assignment or a bare call: a designator, then `=` or the end.
void AssignOrCall(Cursor &c, Stmt &s)
{
    ExprPtr target = c.Postfix();
    if (c.TakeOp("=")) {
        s.kind = StmtKind::Assign;
        s.e.push_back(std::move(target));
        s.e.push_back(c.Expression());
        c.ExpectEnd();
        return;
    }
    if ((target->kind == ExprKind::Call || target->kind == ExprKind::MemberCall) && c.AtEnd()) {
        s.kind = StmtKind::Eval;
        s.e.push_back(std::move(target));
        return;
    }
    if (!c.AtEnd())
        UnknownPhrase();
    UnknownVerb();
}

} // namespace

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
    if (c.IsOp("?") || c.IsOp("??")) {
        Print(c, s);
        return s;
    }
    if (c.IsOp("=")) {
        c.Take();
        s.kind = StmtKind::Eval;
        s.e.push_back(c.Expression());
        c.ExpectEnd();
        return s;
    }
    // A name followed by `=`, `.`, `[` or `(` at once starts an assignment
    // or a call, unless it is a command that takes `(`; a leading `.` is a
    // member of WITH's object.
    const Token &first = c.Peek();
    const Command *command = first.kind == Tok::Name ? CommandNamed(first) : nullptr;
    const bool designator =
        first.kind != Tok::Name || c.IsOp("=", 1) || c.IsOp(".", 1) || c.IsOp("[", 1) ||
        (c.IsOp("(", 1) && !c.Peek(1).spaceBefore && !(command != nullptr && command->call));
    if (designator || c.IsOp(".")) {
        AssignOrCall(c, s);
        return s;
    }
    if (command == nullptr)
        UnknownVerb();
    c.Take();
    command->parse(c, s);
    return s;
}

} // namespace hostlang::parse
