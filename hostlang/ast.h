// The tree the parser builds and the interpreter walks: expressions,
// statements, routines, classes and programs. A program file is parsed once;
// only lines with a macro (&name) are parsed again each time they run.
#ifndef HOSTLANG_AST_H
#define HOSTLANG_AST_H

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "builtins.h"
#include "operators.h"
#include "value.h"

namespace hostlang
{

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Const,      // constant
    Name,       // name: a variable, or a system variable (_SCREEN, _CLIPTEXT ...)
    Call,       // name(args): an array element when an array of that name is visible, else a function
    Index,      // name[args]: always an array element
    Member,     // object.name
    MemberCall, // object.name(args): a method, or an element of an array property
    WithBase,   // the object of the innermost WITH (a leading `.`)
    Negate,     // -args[0]
    Not,        // NOT args[0]
    Binary,     // args[0] op args[1]
    And,
    Or,
    Ref,         // @name: an argument passed by reference
    Skip,        // an argument left out: f(1,,3)
    Macro,       // a block header's expression holding a macro: `name` is its text, expanded when evaluated
    DateLiteral, // a date literal read as it is evaluated (SET DATE, SET STRICTDATE): `name` its text
    Cast,        // CAST(args[0] AS name): name the type as written ("N(10,2)"), or args[1] its expression
};

struct Expr {
    ExprKind kind = ExprKind::Const;
    Value constant;
    std::string name; // upper case
    BinaryOp op = BinaryOp::Add;
    ExprPtr object; // Member, MemberCall
    std::vector<ExprPtr> args;
    bool brackets = false; // written with [ ]
    // Resolved once: a value built-in that a Call names.
    mutable const Builtin *builtin = nullptr;
    mutable int core = -2; // index of an interpreter function; -1 none, -2 not looked up yet
};

struct Stmt;
using Block = std::vector<Stmt>;
struct SetOption; // set_options.h

enum class StmtKind {
    Fault,   // raises `number` (a line that could not be read) with `text` as its message
    Assign,  // e[0] = e[1]
    Eval,    // = e[0], or a bare call
    Print,   // ? / ?? e...: PrintStmt
    If,      // e[0]; blocks[0] then, blocks[1] else
    Case,    // e[i] with blocks[i]: CaseStmt
    While,   // e[0]; blocks[0]
    For,     // ForStmt's variable = e[0] TO e[1] [STEP e[2]]; blocks[0]
    ForEach, // ForStmt's variable IN e[0]; blocks[0]
    Loop,
    Exit,
    Return,           // [e[0]]
    Try,              // blocks[0] try: TryStmt
    Throw,            // [e[0]]
    Error,            // ERROR e...
    OnError,          // OnErrorStmt
    OnKey,            // OnKeyStmt
    Declare,          // LOCAL/PRIVATE/PUBLIC/DIMENSION: DeclareStmt
    PrivateAll,       // PRIVATE ALL [LIKE|EXCEPT skeleton]: PrivateAllStmt
    Parameters,       // ParametersStmt
    Store,            // e[0] TO targets e[1..]
    Release,          // ReleaseStmt
    ReleaseLibrary,   // e[0] the file name expression (or text)
    ReleaseProcedure, // e[0]
    Do,               // e[0] the routine or file name; e[1..] WITH args: DoStmt
    Set,              // SET option ...; e its values: SetStmt
    With,             // e[0]; blocks[0]
    Keyboard,         // e[0]: KeyboardStmt
    DoEvents,         // DoEventsStmt
    ReadEvents,
    ClearEvents,
    ClearTypeahead,
    Wait,          // WaitStmt
    ModifyCommand, // [e[0] file]: ModifyCommandStmt
    Mouse,         // MOUSE [CLICK] AT e[0], e[1]: MouseStmt
    Text,          // TextStmt
    Macro,         // `source`, expanded and parsed each time it runs
    NoDefault,
    External, // EXTERNAL ARRAY ...: nothing at run time
    Quit,
};

// One name a LOCAL/PRIVATE/PUBLIC/DIMENSION declares; dims for an array.
struct Declaration {
    std::string name;
    std::vector<ExprPtr> dims; // empty: a plain variable
    ExprPtr object;            // DIMENSION o.name[n]: the object
};

enum class DeclScope { Local, Private, Public, Dimension };

// A line of a block statement other than its first (a CASE or CATCH line):
// an error in its condition is reported there.
struct LineRef {
    int line = 0;
    std::string source;
};

struct Catch {
    LineRef at;
    std::string var; // CATCH TO var; empty when none
    ExprPtr when;    // CATCH WHEN; null when none
    Block body;
};

// What a statement of each kind holds besides its expressions and blocks.
struct PrintStmt {
    bool sameLine = false; // ??: the values go on the line open
};
struct CaseStmt {
    std::vector<LineRef> caseLines; // the CASE lines, one for each condition
    bool otherwise = false;         // blocks.back() is OTHERWISE's
};
struct ForStmt {
    std::string var; // the loop's variable
};
struct TryStmt {
    std::vector<Catch> catches;
    bool finally = false; // blocks[1] is FINALLY's
};
struct OnErrorStmt {
    std::string command; // "" clears the handler
};
struct OnKeyStmt {
    std::string label;   // upper case: TAB, F5, CTRL+S
    std::string command; // "" clears the trap
};
struct DeclareStmt {
    DeclScope scope = DeclScope::Local;
    std::vector<Declaration> decls;
};
struct PrivateAllStmt {
    std::string skeleton; // LIKE's or EXCEPT's names; empty: every name
    bool except = false;
};
struct ParametersStmt {
    std::vector<std::string> names;
    bool local = false; // LPARAMETERS
};
struct ReleaseStmt {
    std::vector<std::string> names; // RELEASE names
    bool all = false;               // RELEASE ALL [EXTENDED] [LIKE|EXCEPT skeleton]
    bool extended = false;          // publics too
    std::string skeleton;           // empty: every name
    bool except = false;
};
struct DoStmt {
    ExprPtr inFile; // DO name IN file; null without IN
};
enum class SetForm { On, Off, To };
struct SetStmt {
    const SetOption *option = nullptr;
    SetForm form = SetForm::To; // SET DATE's format is a TO
    std::string format;         // SET DATE's format; empty: the default
    bool additive = false;
};
struct KeyboardStmt {
    bool plain = false;
    bool clear = false; // the type-ahead buffer is emptied first
};
struct DoEventsStmt {
    bool force = false;
};
struct WaitStmt {
    ExprPtr message; // null: the host's own
    ExprPtr timeout; // null: none
    std::string var; // WAIT TO var; empty when none
    bool window = false;
    bool nowait = false;
    bool clear = false; // WAIT CLEAR alone
    bool noclear = false;
};
struct ModifyCommandStmt {
    bool nowait = false;
};
struct MouseStmt {
    bool click = false; // MOUSE CLICK: the left button clicked there
};
struct TextStmt {
    std::vector<std::string> lines; // the block's raw lines
    std::string var;                // TO var; empty when none
    ExprPtr pretext;                // the first PRETEXT (or FLAGS) value; null when none
    bool additive = false;
    bool merge = false; // TEXTMERGE
    bool noshow = false;
};
using StmtPayload =
    std::variant<std::monostate, PrintStmt, CaseStmt, ForStmt, TryStmt, OnErrorStmt, OnKeyStmt, DeclareStmt,
                 PrivateAllStmt, ParametersStmt, ReleaseStmt, DoStmt, SetStmt, KeyboardStmt, DoEventsStmt,
                 WaitStmt, ModifyCommandStmt, MouseStmt, TextStmt>;

struct Stmt {
    StmtKind kind = StmtKind::Eval;
    int line = 0;
    std::string source; // the line as written (MESSAGE(1), LineContents)
    std::vector<ExprPtr> e;
    std::vector<Block> blocks;
    // A line that could not be read (Fault): the error it raises.
    int number = 0;
    std::string text; // its message
    std::string details;
    StmtPayload payload; // by kind (see StmtKind)

    // The payload of a statement of its kind.
    template <typename T> T &Make()
    {
        return payload.emplace<T>();
    }
    template <typename T> T &Get()
    {
        return std::get<T>(payload);
    }
    template <typename T> const T &Get() const
    {
        return std::get<T>(payload);
    }
};

struct Program;

struct Routine {
    std::string name;                // upper case
    std::vector<std::string> params; // from the header's list; LPARAMETERS-like
    bool headerParams = false;
    Block body;
    const Program *program = nullptr;
    int line = 0;
    bool isProtected = false;
};

struct ClassDef {
    std::string name;   // upper case
    std::string parent; // upper case
    std::string displayName;
    std::vector<std::pair<std::string, ExprPtr>> properties; // in order of definition
    std::vector<Declaration> arrays;
    std::map<std::string, Routine> methods;
    std::vector<std::string> hidden; // PROTECTED / HIDDEN names
    const Program *program = nullptr;
    int line = 0;
};

struct Program {
    std::string path;
    std::string name; // the file name alone
    std::string stem; // upper-case name without extension, as PROGRAM() shows the main code
    Routine main;
    std::map<std::string, Routine> routines;
    std::map<std::string, ClassDef> classes;
};

} // namespace hostlang

#endif
