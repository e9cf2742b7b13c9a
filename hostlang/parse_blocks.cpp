// The parser's block structure (see parser.h): the lines of a file read
// into blocks, routines and classes, each line's head deciding where it
// belongs, and the lines in between read as commands.
#include "parser.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "commands.h"
#include "cursor.h"
#include "words.h"

namespace hostlang
{

namespace
{

using namespace parse;

// Command words at the start of a line that shape blocks.
enum class Head {
    // Also what ParseBlock reports at the end of the file. No stop set contains it, so a block
    // parser that tests for its closer takes it as a missing one.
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

// Keeps a variable named like a block word usable: IF = 3 is an assignment, not the start of a
// block.
bool IsAssignmentStart(const std::vector<Token> &t)
{
    return t.size() > 1 && t[0].kind == Tok::Name && t[1].kind == Tok::Op && t[1].text == "=";
}

// The words that shape blocks, as a line's first word (and for some its
// second): the word, the fewest of its letters that name it, the second
// word it takes (null: none) and the line's head. The first row that names
// the line gives its head.
struct HeadWord {
    const char *word;
    std::size_t least;
    const char *next;
    Head head;
};

// DO with neither CASE nor WHILE after it matches no row and stays an ordinary command. PROTECTED
// and HIDDEN need PROCEDURE or FUNCTION next, which leaves their property lists to ClassAt. ENDF
// has its own row because ENDFOR and ENDFUNC need five letters, so four cannot tell them apart.
const HeadWord kHeads[] = {
    {"IF", 2, nullptr, Head::If},
    {"ELSE", 4, nullptr, Head::Else},
    {"ENDIF", 4, nullptr, Head::EndIf},
    {"DO", 2, "CASE", Head::DoCase},
    {"DO", 2, "WHILE", Head::DoWhile},
    {"CASE", 4, nullptr, Head::Case},
    {"OTHERWISE", 4, nullptr, Head::Otherwise},
    {"ENDCASE", 4, nullptr, Head::EndCase},
    {"ENDDO", 4, nullptr, Head::EndDo},
    {"FOR", 3, nullptr, Head::For},
    {"ENDF", 4, nullptr, Head::EndForOrFunc},
    {"ENDFOR", 5, nullptr, Head::EndFor},
    {"NEXT", 4, nullptr, Head::EndFor},
    {"TRY", 3, nullptr, Head::Try},
    {"CATCH", 4, nullptr, Head::Catch},
    {"FINALLY", 4, nullptr, Head::Finally},
    {"ENDTRY", 4, nullptr, Head::EndTry},
    {"WITH", 4, nullptr, Head::With},
    {"ENDWITH", 4, nullptr, Head::EndWith},
    {"PROCEDURE", 4, nullptr, Head::Procedure},
    {"FUNCTION", 4, nullptr, Head::Procedure},
    {"PROTECTED", 4, "PROCEDURE", Head::Procedure},
    {"PROTECTED", 4, "FUNCTION", Head::Procedure},
    {"HIDDEN", 4, "PROCEDURE", Head::Procedure},
    {"HIDDEN", 4, "FUNCTION", Head::Procedure},
    {"ENDPROC", 4, nullptr, Head::EndProc},
    {"ENDFUNC", 5, nullptr, Head::EndProc},
    {"DEFINE", 4, "CLASS", Head::DefineClass},
    {"ENDDEFINE", 5, nullptr, Head::EndDefine},
};

Head Classify(const std::string &text)
{
    std::vector<Token> t;
    try {
        t = Tokenize(text);
    } catch (const LangError &) {
        // A line that cannot be split into tokens shapes no block; its error is left to whoever
        // parses the line itself, so classifying never throws a LangError.
        return Head::Statement;
    }
    if (t.empty() || t[0].kind != Tok::Name || IsAssignmentStart(t))
        return Head::Statement;
    const Token &w = t[0];
    // For a line of one token, n is that token again, which keeps the reference valid; a lone DO
    // is then tested against CASE and WHILE and matches neither.
    const Token &n = t.size() > 1 ? t[1] : t.back();
    for (const HeadWord &h : kHeads)
        if (IsWord(w, h.word, h.least) && (h.next == nullptr || IsWord(n, h.next)))
            return h.head;
    return Head::Statement;
}

// Turns a parse error into a statement that carries its number, text and source line, so one bad
// line does not stop the rest of the file from being read.
Stmt FaultAt(int line, const std::string &source, const LangError &e)
{
    Stmt s;
    s.kind = StmtKind::Fault;
    s.line = line;
    s.source = source;
    s.number = e.number;
    s.text = e.message;
    s.details = e.details;
    return s;
}

// Reads the lines of one file into blocks, routines and classes.
class FileParser
{
  public:
    FileParser(const SourceFile &file, Program &program) : file_(file), program_(program) {}

    // Reads the main program up to the first line that ends a block at top level, then goes on by
    // line head: routines and classes are read whole, and other lines are recorded as faults one
    // at a time. A stray ENDPROC thus ends the main body too, and is itself reported.
    void Run()
    {
        program_.main.name = program_.stem;
        program_.main.program = &program_;
        program_.main.line = 1;
        Head stop = Head::Statement;
        program_.main.body = ParseBlock({}, &stop);
        while (i_ < file_.lines.size()) {
            const SourceLine &l = file_.lines[i_];
            const Head h = Classify(l.text);
            if (h == Head::Procedure) {
                Routine r = RoutineAt(false);
                const std::string name = r.name;
                // The first routine of a name wins. A later one is still parsed, since that is
                // what moves i_ past its lines, and is then dropped.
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
        // Faults from routine headers, class lines and stray code have no body of their own to
        // stand in, so they go ahead of the main program's statements.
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
        // ENDF closes a loop only when the innermost open block is a FOR. Inside an IF within a
        // FOR, the stops are ELSE and ENDIF, so ENDF reads as the end of the routine and both
        // blocks come out unclosed.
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
            // Routine and class boundaries stop a block at any depth, whatever its own stops are.
            // An IF without ENDIF therefore cannot swallow the next PROCEDURE: each enclosing
            // parser sees a stop it did not ask for and returns Unclosed.
            if (stops.count(h) != 0 || h == Head::Procedure || h == Head::DefineClass || h == Head::EndProc ||
                h == Head::EndDefine) {
                *stoppedAt = h;
                return block;
            }
            // Statement consumes the line, and for an opener its whole block as well, so each pass
            // moves i_ forward and the loop ends.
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
        // The parts already parsed are discarded with s. i_ stays on the line that stopped the
        // block, which the enclosing parser then judges by its own stops.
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
        // EndForOrFunc is listed because TooDeep uses heads straight from Classify, without
        // Resolve.
        return h == Head::EndIf || h == Head::EndCase || h == Head::EndDo || h == Head::EndFor ||
               h == Head::EndForOrFunc || h == Head::EndTry || h == Head::EndWith;
    }

    // A block nested deeper than kMaxBlockNesting: its first line raises,
    // and its lines up to its closer are passed over without recursion.
    Stmt TooDeep(const SourceLine &l)
    {
        // The opening line is already consumed, hence the 1. With IF, ENDIF, ENDIF following, the
        // count goes 2, 1, 0, and i_ ends just past the last ENDIF. ELSE, CASE and CATCH lines do
        // not change it.
        int open = 1;
        while (i_ < file_.lines.size() && open > 0) {
            const Head h = Classify(file_.lines[i_].text);
            // A missing closer must not carry the skip into the next routine or class, so the
            // boundary line is left unread.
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
        explicit Nested(int &count) : count_(count)
        {
            // Counting in the constructor and destructor keeps the number right when a LangError
            // leaves the block early.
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

    // Reads one command or one whole block, and returns a fault statement in place of throwing
    // LangError. This is where nesting recurses: the block parsers call ParseBlock, which calls
    // back here for each inner line.
    Stmt Statement(const SourceLine &l, Head h)
    {
        // Stepping past the line first lets the block parsers start at their body, and ensures
        // that a line in error is not read again.
        ++i_;
        // The line arrived with an error already attached, so its text is not parsed; the line's
        // own message replaces the standard one when there is one.
        if (l.fault != 0) {
            LangError e = ErrorOf(l.fault);
            if (!l.faultMessage.empty())
                e.message = l.faultMessage;
            return FaultAt(l.number, l.text, e);
        }
        // Tested before the count goes up, so at most kMaxBlockNesting blocks are open at once and
        // the recursion depth is bounded.
        if (OpensBlock(h) && blocks_ >= kMaxBlockNesting)
            return TooDeep(l);
        try {
            // Nested needs some counter to refer to, so lines that open no block count on
            // ignored_, which nothing reads.
            const Nested nested(OpensBlock(h) ? blocks_ : ignored_);
            switch (h) {
            case Head::If: return IfAt(l);
            case Head::DoCase: return CaseAt(l);
            case Head::DoWhile: return OneExpressionBlockAt(l, StmtKind::While, 2, Head::EndDo, true);
            case Head::For: return ForAt(l);
            case Head::Try: return TryAt(l);
            case Head::With: return OneExpressionBlockAt(l, StmtKind::With, 1, Head::EndWith, false);
            case Head::Statement: {
                Stmt s = ParseCommand(l.text, l.number);
                // The lines of a text block were gathered with the source line, not by this
                // parser, so they are copied over from there.
                if (s.kind == StmtKind::Text)
                    s.Get<TextStmt>().lines = l.block;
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
        // Only the body counts as inside the loop. An IF or TRY in it leaves loops_ alone, so EXIT
        // and LOOP are accepted there as well.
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
            // The first unreadable header wins: with two bad CASE lines in one DO CASE, the block
            // raises the error of the upper one.
            if (!*fault)
                *fault = FaultAt(l.number, l.text, e);
        }
    }

    // Called once the closer has been consumed, so swapping the statement for its fault leaves i_
    // in the right place for the next line.
    static Stmt Closed(Stmt s, std::optional<Stmt> fault)
    {
        return fault ? std::move(*fault) : std::move(s);
    }

    Stmt IfAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::If);
        std::optional<Stmt> fault;
        ReadHeader(l, &fault, [&] {
            Cursor c(l.text);
            c.Take();
            // The argument names the word that may follow the condition. THEN is optional, as the
            // result of TakeWord is not looked at, but anything else left on the line is an error.
            s.e.push_back(c.HeaderExpression("THEN"));
            c.TakeWord("THEN");
            c.ExpectEnd();
        });
        Head stop;
        s.blocks.push_back(ParseBlock({Head::Else, Head::EndIf}, &stop));
        if (stop == Head::Else) {
            ++i_;
            // ELSE is no longer a stop here, so a second one reaches Statement as a closer without
            // opener and becomes a nesting fault inside this body.
            s.blocks.push_back(ParseBlock({Head::EndIf}, &stop));
        } else {
            // An IF without ELSE gets an empty second block, so a finished IF has exactly two.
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
        CaseStmt &cases = s.Make<CaseStmt>();
        std::optional<Stmt> fault;
        Head stop;
        // Lines between DO CASE and the first CASE are not run.
        ParseBlock({Head::Case, Head::Otherwise, Head::EndCase}, &stop);
        // Each CASE adds one entry to caseLines, s.e and s.blocks, so the same index finds its
        // line, condition and body. OTHERWISE adds a body only, leaving s.blocks one longer than
        // s.e. A CASE header that fails breaks this match, but then the fault replaces the whole
        // statement.
        while (stop == Head::Case) {
            const SourceLine &cl = file_.lines[i_++];
            cases.caseLines.push_back({cl.number, cl.text});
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
            cases.otherwise = true;
            // Only ENDCASE ends this body, so a CASE after OTHERWISE becomes a nesting fault
            // within it.
            s.blocks.push_back(ParseBlock({Head::EndCase}, &stop));
        }
        if (stop != Head::EndCase)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    // A block of one expression after its opening words (DO WHILE e, WITH
    // e) and one body up to its closer; a loop's body may hold EXIT and LOOP.
    Stmt OneExpressionBlockAt(const SourceLine &l, StmtKind kind, int words, Head closer, bool loop)
    {
        Stmt s = Header(l, kind);
        std::optional<Stmt> fault;
        ReadHeader(l, &fault, [&] {
            Cursor c(l.text);
            // Steps over the opening words: 2 for DO WHILE, 1 for WITH.
            for (int i = 0; i < words; ++i)
                c.Take();
            s.e.push_back(c.HeaderExpression());
            c.ExpectEnd();
        });
        Head stop;
        // WITH goes through plain ParseBlock, so it does not by itself make EXIT or LOOP legal;
        // inside a surrounding loop they still are.
        s.blocks.push_back(loop ? LoopBlock({closer}, &stop) : ParseBlock({closer}, &stop));
        if (stop != closer)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    Stmt ForAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::For);
        ForStmt &loop = s.Make<ForStmt>();
        std::optional<Stmt> fault;
        // One header reader serves both forms. FOR EACH leaves one expression in s.e, the thing
        // walked through; the counting form leaves start and limit, plus a third only when STEP is
        // written, so the size of s.e tells whether a step was given.
        ReadHeader(l, &fault, [&] {
            Cursor c(l.text);
            c.Take();
            if (c.TakeWord("EACH")) {
                s.kind = StmtKind::ForEach;
                std::string name = c.Name();
                // The M. prefix is dropped, so m.x and x name the same loop variable. A variable
                // called M by itself is kept, since the prefix needs the dot.
                if (name == "M" && c.TakeOp("."))
                    name = c.Name();
                loop.var = name;
                // The declared type is read to get past it and is not stored.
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
                loop.var = name;
                c.ExpectOp("=");
                s.e.push_back(c.HeaderExpression("TO", 2));
                if (!c.TakeWord("TO", 2))
                    SyntaxError();
                s.e.push_back(c.HeaderExpression("STEP"));
                if (c.TakeWord("STEP"))
                    s.e.push_back(c.HeaderExpression());
            }
            c.ExpectEnd();
        });
        Head stop;
        // With EndFor as the stop, Resolve lets ENDF close this loop as well as ENDFOR and NEXT.
        s.blocks.push_back(LoopBlock({Head::EndFor}, &stop));
        if (stop != Head::EndFor)
            return Unclosed(std::move(s));
        ++i_;
        return Closed(std::move(s), std::move(fault));
    }

    Stmt TryAt(const SourceLine &l)
    {
        Stmt s = Header(l, StmtKind::Try);
        TryStmt &tried = s.Make<TryStmt>();
        std::optional<Stmt> fault;
        Head stop;
        const std::set<Head> stops = {Head::Catch, Head::Finally, Head::EndTry};
        // The guarded body is s.blocks[0] and a FINALLY body is s.blocks[1]. The CATCH bodies live
        // in TryStmt instead, so code that walks s.blocks alone misses them.
        s.blocks.push_back(ParseBlock(stops, &stop));
        while (stop == Head::Catch) {
            const SourceLine &cl = file_.lines[i_++];
            Catch k;
            k.at = {cl.number, cl.text};
            ReadHeader(cl, &fault, [&] {
                Cursor c(cl.text);
                c.Take();
                // TO and WHEN are both optional, in that order; a bare CATCH leaves var and when
                // unset.
                if (c.TakeWord("TO", 2)) {
                    k.var = c.Name();
                    if (k.var == "M" && c.TakeOp("."))
                        k.var = c.Name();
                }
                if (c.TakeWord("WHEN"))
                    k.when = c.HeaderExpression();
                c.ExpectEnd();
            });
            // Read even if the CATCH line was faulty, so that the lines after it still find their
            // place in the block.
            k.body = ParseBlock(stops, &stop);
            tried.catches.push_back(std::move(k));
        }
        if (stop == Head::Finally) {
            ++i_;
            tried.finally = true;
            // CATCH does not stop this body, so one written after FINALLY is a nesting fault
            // there.
            s.blocks.push_back(ParseBlock({Head::EndTry}, &stop));
        }
        if (stop != Head::EndTry)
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
        // A header error goes to faults_ and the body is still read, with whatever name and
        // parameters were taken before it. Giving up here would leave the body's lines to be
        // reported as code outside any procedure.
        try {
            Cursor c(l.text);
            if (c.TakeWord("PROTECTED") || c.TakeWord("HIDDEN"))
                r.isProtected = true;
            c.Take();
            r.name = c.Name();
            // Joins a dotted name into one string, such as A.B.CLICK; ClassAt later cuts it to its
            // last part.
            while (c.IsOp(".") && c.Peek(1).kind == Tok::Name) {
                c.Take();
                r.name += "." + c.Take().text;
            }
            if (c.TakeOp("(")) {
                // Set for an empty pair of parentheses too, which tells PROCEDURE name() from a
                // header with no parameter list.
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
            faults_.push_back(FaultAt(l.number, l.text, e));
        }
        Head stop;
        loops_ = 0;
        // With no stops of its own, the body runs to the next boundary line, and ENDF resolves to
        // the routine's end.
        r.body = ParseBlock({}, &stop);
        // ENDPROC is optional: a following PROCEDURE, DEFINE CLASS or ENDDEFINE, or the end of the
        // file, also ends the routine and is left for the caller.
        if (stop == Head::EndProc)
            ++i_;
        (void)inClass;
        return r;
    }

    // Reads a class from DEFINE CLASS to ENDDEFINE, sorting its lines into methods, property
    // defaults, hidden names and arrays. A bad line is recorded and the reading goes on, so one
    // mistake does not lose the members after it.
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
            // Cuts the name from the source line by the token's position, so the spelling the
            // program used is kept for display.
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
            // Another DEFINE CLASS means this one was never closed; the line stays unread so that
            // Run starts the next class from it.
            if (h == Head::DefineClass)
                break;
            if (h == Head::Procedure) {
                Routine m = RoutineAt(true);
                // Keeps what follows the last dot: A.B.CLICK is stored as CLICK, and a name
                // without dots stays whole. If two methods end up with the same name, emplace
                // keeps the first.
                m.name = m.name.substr(m.name.rfind('.') == std::string::npos ? 0 : m.name.rfind('.') + 1);
                const std::string name = m.name;
                k.methods.emplace(name, std::move(m));
                continue;
            }
            // Moved on before parsing, so a line that throws is not met again on the next pass.
            ++i_;
            try {
                Cursor c(bl.text);
                // Tested before the keywords, so a property named like one of them can still be
                // given a value.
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
        // The name is copied because k is moved from in the same call that uses it as the key. A
        // class whose header gave no name is not registered, and of two with one name the first
        // stays.
        const std::string name = k.name;
        if (!name.empty() && program_.classes.count(name) == 0)
            program_.classes.emplace(name, std::move(k));
    }

    const SourceFile &file_;
    Program &program_;
    // The next line to read, shared by the methods here. Whoever accepts a line as its own steps
    // past it; a line that merely stops a block is left for the caller.
    std::size_t i_ = 0;
    std::vector<Stmt> faults_;
    int blocks_ = 0;  // blocks open around the line being read
    int loops_ = 0;   // loops among them, in the routine being read
    int ignored_ = 0; // a count for lines that open nothing
};

void CollectFaults(const Block &block, std::vector<const Stmt *> *out)
{
    for (const Stmt &s : block) {
        if (s.kind == StmtKind::Fault)
            out->push_back(&s);
        for (const Block &b : s.blocks)
            CollectFaults(b, out);
        // CATCH bodies are not among s.blocks, so they need a walk of their own.
        if (s.kind == StmtKind::Try)
            for (const Catch &c : s.Get<TryStmt>().catches)
                CollectFaults(c.body, out);
    }
}

} // namespace

// The pointers lead into the program's own blocks, so they hold only while the program lives and
// those blocks are not changed. Faults in class headers and property lines turn up through the
// main body, where Run put them.
std::vector<const Stmt *> FaultsIn(const Program &program)
{
    std::vector<const Stmt *> out;
    CollectFaults(program.main.body, &out);
    for (const auto &[name, r] : program.routines)
        CollectFaults(r.body, &out);
    for (const auto &[name, k] : program.classes)
        for (const auto &[m, r] : k.methods)
            CollectFaults(r.body, &out);
    // The faults were gathered by main body, routines and classes, so they are sorted back into
    // the order of the source lines.
    std::sort(out.begin(), out.end(), [](const Stmt *a, const Stmt *b) { return a->line < b->line; });
    return out;
}

std::unique_ptr<Program> ParseProgram(const SourceFile &file)
{
    // Routines and classes keep the address of this Program. Being on the heap, it stays put when
    // the returned pointer is moved; copying the Program elsewhere would leave them pointing at
    // the old one.
    auto program = std::make_unique<Program>();
    program->path = file.path;
    program->name = file.name;
    // Needed before Run, which takes the main routine's name from it: a file start.prg gives
    // START.
    program->stem = Upper(std::filesystem::path(file.name).stem().string());
    FileParser parser(file, *program);
    parser.Run();
    return program;
}

Stmt ParseLine(const std::string &text, int line)
{
    // A single line has no room for a body or a closer, so block words are refused here, while an
    // assignment to a variable named like one still passes.
    if (Classify(text) != Head::Statement)
        Raise(err::Syntax);
    // A macro's text holding another macro is not expanded again: an `&`
    // left outside a string is a syntax error.
    return ParseCommand(text, line, false);
}

} // namespace hostlang
