// The tree the parser builds and the interpreter walks: expressions,
// statements, routines, classes and programs. A program file is parsed once;
// only lines with a macro (&name) are parsed again each time they run.
#ifndef HOSTLANG_AST_H
#define HOSTLANG_AST_H

#include <map>
#include <memory>
#include <string>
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

enum class StmtKind {
    Fault,   // raises `number` (a line that could not be read) with `text` as its message
    Assign,  // e[0] = e[1]
    Eval,    // = e[0], or a bare call
    Print,   // ? / ?? e...; flag: ??
    If,      // e[0]; blocks[0] then, blocks[1] else
    Case,    // e[i] with blocks[i], read from caseLines[i]; blocks.back() OTHERWISE when flag
    While,   // e[0]; blocks[0]
    For,     // names[0] = e[0] TO e[1] [STEP e[2]]; blocks[0]
    ForEach, // names[0] IN e[0]; blocks[0]
    Loop,
    Exit,
    Return,           // [e[0]]
    Try,              // blocks[0] try; catches; blocks[1] finally when flag
    Throw,            // [e[0]]
    Error,            // ERROR e...
    OnError,          // text: the command ("" clears)
    OnKey,            // names[0] the key label, text: the command
    Declare,          // LOCAL/PRIVATE/PUBLIC/DIMENSION: decls; scope
    PrivateAll,       // PRIVATE ALL [LIKE|EXCEPT text]; flag: EXCEPT
    Parameters,       // names; flag: LPARAMETERS
    Store,            // e[0] TO targets e[1..]
    Release,          // names; flag: ALL, number: EXTENDED
    ReleaseLibrary,   // e[0] the file name expression (or text)
    ReleaseProcedure, // e[0]
    Do,               // e[0] the routine or file name; e[1..] WITH args; text: IN file
    Set,              // names[0] the option; e[0] its value; text: ON/OFF word; flag: ADDITIVE
    With,             // e[0]; blocks[0]
    Keyboard,         // e[0]; flag: PLAIN; number: CLEAR
    DoEvents,
    ReadEvents,
    ClearEvents,
    ClearTypeahead,
    Wait, // e[0] text (or none); flags in number: 1 WINDOW, 2 NOWAIT, 4 CLEAR alone, 8 NOCLEAR; e[1] TIMEOUT;
          // names[0] TO var
    ModifyCommand, // e[0] file; flag NOWAIT
    Mouse,         // MOUSE [CLICK] AT e[0], e[1]; flag: CLICK
    Text,          // lines; text: TO variable; number: 1 ADDITIVE, 2 TEXTMERGE, 4 NOSHOW
    Macro,         // text: the raw line, expanded and parsed each time it runs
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

struct Stmt {
    StmtKind kind = StmtKind::Eval;
    int line = 0;
    std::string source; // the line as written (MESSAGE(1), LineContents)
    std::vector<ExprPtr> e;
    std::vector<std::string> names;
    std::vector<Block> blocks;
    std::vector<Catch> catches;
    std::vector<LineRef> caseLines; // DO CASE: the CASE lines
    std::vector<Declaration> decls;
    std::vector<std::string> lines; // TEXT block
    DeclScope scope = DeclScope::Local;
    std::string text;
    int number = 0;
    bool flag = false;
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
