// The host's events as programs meet them, past the plain cases: keys in
// the buffer and the editor in front, traps while INKEY() waits, timers and
// Init, the wait of MODIFY COMMAND; and the host's own calls into the
// interpreter between programs (a wait, a key), and loading libraries.
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "hostlang/tests/program_runner.h"
#include "hostlang/tests/program_table.h"
#include "hostsim/host.h"

namespace hostlang::testing
{
namespace
{

// Keys: what the editor in front, INKEY() and the traps do with them.
const ProgramCase kKeys[] = {
    // Arrows, Backspace, Home, Del, End, Enter and Ctrl+S act on the editor as a
    // user's keys do; Right at the end of the text stays there.
    {"keys_reach_the_editor_in_front",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n=CODEWREN_INIT()\nMODIFY COMMAND keys NOWAIT\nKEYBOARD "
     "'abc{LEFTARROW}{BACKSPACE}x{HOME}{DEL}{END}{ENTER}z {RIGHTARROW}{CTRL+S}' PLAIN\nDOEVENTS\n? "
     "FILETOSTR('keys.prg') == 'xc' + CHR(13) + CHR(10) + 'z ', TRANSFORM(CODEWREN_GETROW())\n",
     ".T. 2\n"},
    {"end_stops_before_the_line_break",
     "SET LIBRARY TO Codewren.fll ADDITIVE\n=CODEWREN_INIT()\n=STRTOFILE('ab' + CHR(13) + CHR(10) + 'cd', "
     "'two.prg')\nMODIFY COMMAND two NOWAIT\nKEYBOARD '{END}X{CTRL+S}' PLAIN\nDOEVENTS\n? "
     "FILETOSTR('two.prg') == 'abX' + CHR(13) + CHR(10) + 'cd'\n",
     ".T.\n"},
    // {ESCAPE} is Esc; {PAUSE n} is no key; a { with no } is the character.
    {"key_names_in_braces",
     "KEYBOARD '{ESCAPE}{PAUSE 1}{SPACEBAR}{CTRL+A}{'\n? INKEY(), INKEY(), INKEY(), INKEY(), INKEY()\n",
     "        27         32          1        123          0\n"},
    {"keyboard_clear_and_clear_typeahead",
     "KEYBOARD 'ab'\nKEYBOARD 'c' CLEAR\n? INKEY(), INKEY()\nKEYBOARD 'xy'\nCLEAR TYPEAHEAD\n? INKEY()\n",
     "        99          0\n         0\n"},
    // A trapped key runs its command and the next key is INKEY()'s; a text first
    // argument is flags, no wait.
    {"inkey_runs_traps_while_it_waits",
     "ON KEY LABEL A ? 'trapped a'\nKEYBOARD 'Ab'\n? INKEY(1)\n? INKEY('H'), TRANSFORM(LASTKEY())\n? "
     "INKEY(.T.)\n",
     "trapped a\n        98\n         0 98\n", 11, 5},
    {"inkey_takes_a_key_already_there", "KEYBOARD 'a'\n? INKEY(1)\nKEYBOARD 'b'\n? INKEY(0)\n",
     "        97\n        98\n"},
    {"no_timer_event_before_init_ends",
     "o = CREATEOBJECT('Early')\n=INKEY(0.1)\n? TRANSFORM(o.n)\nDEFINE CLASS Early AS Timer\nInterval = "
     "50\nn = 0\nPROCEDURE Init\n=INKEY(0.2)\n? 'in init', TRANSFORM(This.n)\nENDPROC\nPROCEDURE "
     "Timer\nThis.n = This.n + 1\nThis.Enabled = .F.\nENDDEFINE\n",
     "in init 0\n1\n"},
    {"modify_command_waits_for_its_window", "MODIFY COMMAND\n? 'x'\n", "", -1, 1},
    {"modify_command_without_a_name",
     "MODIFY COMMAND NOWAIT\n? WONTOP(), WONTOP('prog1.prg'), WONTOP('other')\n", "PROG1.PRG .T. .F.\n"},
    {"wontop_with_no_window", "? '[' + WONTOP() + ']', WONTOP('x')\n", "[] .F.\n"},
    {"inkey_without_waiting_runs_a_trap_first",
     "ON KEY LABEL A x = 1\nx = 0\nKEYBOARD 'Ab' PLAIN\nON KEY LABEL A x = 2\n? INKEY(), TRANSFORM(x)\n",
     "        98 2\n"},
    // Inside a trap the keys wait for INKEY(): a trapped one runs its command there,
    // the next is INKEY()'s.
    {"a_trap_inside_a_trap_while_inkey_reads",
     "ON KEY LABEL F5 DO Outer\nON KEY LABEL F6 ? 'inner trap'\nKEYBOARD '{F5}'\n? 'next'\nPROCEDURE "
     "Outer\nKEYBOARD '{F6}x'\n? 'outer got', CHR(INKEY())\n",
     "inner trap\nouter got x\nnext\n"},
    // The codes INKEY() gives for the keys KEYBOARD names, as the host gives them.
    {"inkey_codes_of_key_names",
     "KEYBOARD "
     "'{TAB}{BACKTAB}{ENTER}{ESC}{BACKSPACE}{LEFTARROW}{RIGHTARROW}{UPARROW}{DNARROW}{HOME}{END}{PGUP}{PGDN}{"
     "DEL}{INS}{F1}{F2}{F10}{F11}{F12}{LBRACE}{RBRACE}{CTRL+Z}'\nDO WHILE .T.\nk = INKEY()\nIF k = "
     "0\nEXIT\nENDIF\n?? TRANSFORM(k) + ' '\nENDDO\n",
     "9 15 13 27 127 19 4 5 24 1 6 18 3 7 22 28 -1 -9 133 134 123 125 26 \n"},
    {"keyboard_keeps_128_keys",
     "KEYBOARD REPLICATE('a', 130)\nn = 0\nDO WHILE INKEY() # 0\nn = n + 1\nENDDO\n? TRANSFORM(n)\n",
     "128\n"},
};
INSTANTIATE_TEST_SUITE_P(Keys, ProgramTable, ::testing::ValuesIn(kKeys), CaseName);

// An interpreter kept between calls, as a scenario's host keeps one.
class HostSession : public ::testing::Test
{
  protected:
    static InterpreterOptions OptionsFor(hostsim::Host &host, std::ostream &out)
    {
        InterpreterOptions options;
        options.host = &host;
        options.out = &out;
        options.fallbackLibrary = BuiltLibrary();
        return options;
    }
    // Runs `source` as a program file of its own, then returns the stop it
    // raised (number -1: none).
    ProgramStop Run(const char *name, const std::string &source)
    {
        folders_.push_back(std::make_unique<ScratchFolder>(name));
        const auto path = *folders_.back() / "main.prg";
        WriteFile(path, source);
        try {
            interpreter.RunFile(path.string(), {});
        } catch (const ProgramStop &stop) {
            return stop;
        }
        return ProgramStop("", 0, -1, "");
    }
    template <typename F> ProgramStop StopOf(F f)
    {
        try {
            f();
        } catch (const ProgramStop &stop) {
            return stop;
        }
        return ProgramStop("", 0, -1, "");
    }
    // The folders of the programs run, kept while the session may read them.
    std::vector<std::unique_ptr<ScratchFolder>> folders_;
    hostsim::Host host;
    std::ostringstream out;
    Interpreter interpreter{OptionsFor(host, out)};
};

TEST_F(HostSession, AnErrorInATimerDuringTheHostsWaitStopsTheRun)
{
    EXPECT_EQ(Run("session_timer", "PUBLIC o\no = CREATEOBJECT('Bad')\nDEFINE CLASS Bad AS Timer\nInterval = "
                                   "100\nPROCEDURE Timer\nThis.Enabled = .F.\nx = nope\nENDDEFINE\n")
                  .number,
              -1);
    const ProgramStop stop = StopOf([&] { interpreter.Wait(50); });
    EXPECT_EQ(stop.number, -1) << "the timer is not due yet";
    const ProgramStop due = StopOf([&] { interpreter.Wait(100); });
    EXPECT_EQ(due.number, 12);
    EXPECT_EQ(due.line, 7);
    EXPECT_EQ(due.message, "Variable 'NOPE' is not found.");
}

TEST_F(HostSession, AKeyTheUserPressesRunsItsTrapAndReportsItsError)
{
    EXPECT_EQ(Run("session_key", "SET PROCEDURE TO main ADDITIVE\nON KEY LABEL F5 DO Trapped\nON KEY LABEL "
                                 "F6 DO Fails\nPROCEDURE Trapped\n? "
                                 "'trapped', TRANSFORM(LASTKEY())\nPROCEDURE Fails\nx = nope\n")
                  .number,
              -1);
    interpreter.UserKey("f5");
    interpreter.EndOutput();
    EXPECT_EQ(out.str(), "trapped -4\n");
    const ProgramStop stop = StopOf([&] { interpreter.UserKey("F6"); });
    EXPECT_EQ(stop.number, 12);
    EXPECT_EQ(stop.line, 7);
}

// The host reads the interpreter's state as the command window sees it,
// without a statement: nothing is printed, a read that calls no code takes
// no time and runs no event, and what it reads is what the language's own
// ON(), SET() and an expression give; code it calls runs as code does.
TEST_F(HostSession, TheHostReadsTheStateWithoutRunningAStatement)
{
    EXPECT_EQ(Run("session_read", "PUBLIC o\no = CREATEOBJECT('Ticks')\nSET EXACT ON\nON KEY LABEL F5 WAIT "
                                  "WINDOW 'five' NOWAIT\nDEFINE CLASS Ticks AS Timer\nInterval = 100\nn = 0\n"
                                  "PROCEDURE Timer\nThis.n = This.n + 1\nFUNCTION Twice(x)\nRETURN 2 * x\n"
                                  "ENDDEFINE\n")
                  .number,
              -1);
    interpreter.EndOutput();
    out.str("");
    // Short of the timer's tick.
    interpreter.Wait(99.9);
    const double clock = interpreter.ClockMs();
    const struct {
        const char *expression;
        Value value;
    } cases[] = {
        {"1 + 2", Value::Num(3)},
        {"'a' + \"b\"", Value::Text("ab")},
        {"o.n", Value::Num(0)},
        {"TYPE('o')", Value::Text("O")},
        {"ON('KEY', 'F5')", Value::Text("WAIT WINDOW 'five' NOWAIT")},
        {"SET('EXACT')", Value::Text("ON")},
        {"o.Interval > 50", Value::Bool(true)},
    };
    for (const auto &c : cases) {
        const Value v = interpreter.Evaluate(c.expression);
        EXPECT_EQ(v.Type(), c.value.Type()) << c.expression;
        EXPECT_EQ(v.text(), c.value.text()) << c.expression;
        EXPECT_EQ(v.num(), c.value.num()) << c.expression;
    }
    EXPECT_EQ(interpreter.TrapOn("F5"), "WAIT WINDOW 'five' NOWAIT");
    EXPECT_EQ(interpreter.TrapOn("f5"), interpreter.TrapOn("F5"));
    EXPECT_EQ(interpreter.TrapOn("F6"), "");
    EXPECT_EQ(interpreter.Setting("EXACT").text(), "ON");
    EXPECT_EQ(interpreter.Setting("exac").text(), interpreter.Evaluate("SET('EXAC')").text());
    EXPECT_EQ(interpreter.Setting("DECIMALS").num(), 2);
    interpreter.EndOutput();
    EXPECT_EQ(out.str(), "") << "a read prints nothing";
    EXPECT_EQ(interpreter.ClockMs(), clock) << "a read takes no time";
    EXPECT_EQ(interpreter.Evaluate("o.n").num(), 0) << "no event ran";
    EXPECT_EQ(interpreter.Evaluate("o.Twice(21)").num(), 42);
    interpreter.Wait(0.2);
    EXPECT_EQ(interpreter.Evaluate("o.n").num(), 1) << "the timer was due";
    // Its errors stop the read, as they would a line.
    EXPECT_EQ(StopOf([&] { interpreter.Evaluate("nope + 1"); }).number, 12);
    EXPECT_EQ(StopOf([&] { interpreter.Evaluate("1 +"); }).number,
              StopOf([&] { interpreter.RunLine("x = 1 +"); }).number);
    EXPECT_EQ(StopOf([&] { interpreter.Setting("NOSUCHSETTING"); }).number, 11);
}

// SET LIBRARY TO with no name releases every library; a library by its
// full path; only one library is loaded at a time here; a file that is no
// library; RELEASE LIBRARY by the name without its extension.
TEST_F(HostSession, LibrariesLoadedAndReleased)
{
    const auto folder = ScratchFolder("session_libraries");
    std::filesystem::copy_file(BuiltLibrary(), folder / "Other.fll");
    WriteFile(folder / "Broken.fll", "not a library");
    WriteFile(
        folder / "main.prg",
        "LPARAMETERS cLibrary\nSET LIBRARY TO (cLibrary) ADDITIVE\n? CODEWREN_VERSION()\nSET LIBRARY TO\n"
        "TRY\n? CODEWREN_VERSION()\nCATCH TO e\n? 'released', TRANSFORM(e.ErrorNo)\nENDTRY\nSET LIBRARY "
        "TO Codewren\nSET LIBRARY TO Codewren\n? CODEWREN_VERSION()\nRELEASE LIBRARY Codewren\nSET "
        "LIBRARY TO Codewren ADDITIVE\nTRY\nSET LIBRARY TO Other ADDITIVE\nCATCH TO e\n? e.Message\n"
        "ENDTRY\nSET LIBRARY TO\nSET LIBRARY TO Broken ADDITIVE\n");
    const ProgramRun run = RunProgramFile((folder / "main.prg").string(), {BuiltLibrary()});
    EXPECT_EQ(run.out, "1.0.0\nreleased 1\n1.0.0\nOnly one library at a time is loaded here: release "
                       "CODEWREN.FLL first.\n");
    EXPECT_EQ(run.error, 1) << run.report;
    EXPECT_EQ(run.line, 21);
}

// The end of a run releases the library it loaded, as the host does.
TEST(ProgramFiles, TheEndOfARunUnloadsTheLibrary)
{
    const ScratchFolder folder("unloaded");
    const auto path = folder / "main.prg";
    WriteFile(path, "SET LIBRARY TO Codewren ADDITIVE\n? CODEWREN_VERSION()\n");
    hostsim::Host host;
    const ProgramRun run = RunProgramFile(path.string(), {}, &host);
    EXPECT_EQ(run.out, "1.0.0\n");
    EXPECT_FALSE(host.Loaded());
}

// A library function with too many or too few arguments; a host failure
// outside the library's guards makes the call fail as an unhandled
// exception.
TEST_F(HostSession, LibraryCallsCheckTheirArguments)
{
    const ProgramStop many =
        Run("session_too_many", "SET LIBRARY TO Codewren ADDITIVE\n? CODEWREN_VERSION(1)\n");
    EXPECT_EQ(many.number, 1230);
    const ProgramStop few =
        Run("session_too_few", "SET LIBRARY TO Codewren ADDITIVE\n? CODEWREN_SUGGEST()\n");
    EXPECT_EQ(few.number, 1229);
    EXPECT_EQ(few.message, "Too few arguments.");
    host.RaiseAtCallIndex(1);
    const ProgramStop failed =
        Run("session_host_failure", "SET LIBRARY TO Codewren ADDITIVE\n? CODEWREN_VERSION()\n");
    host.ClearControls();
    EXPECT_EQ(failed.number, 2059);
    EXPECT_EQ(failed.line, 2);
}

// A class is found in the running file, then in SET PROCEDURE files, then
// in the files of the programs up the chain.
TEST(ProgramFiles, ClassesOfOtherFiles)
{
    const auto folder = ScratchFolder("session_classes");
    WriteFile(folder / "classes.prg", "DEFINE CLASS FromProc AS Custom\nENDDEFINE\n");
    WriteFile(folder / "other.prg", "o = CREATEOBJECT('Mine')\n? o.Class\n");
    WriteFile(folder / "main.prg", "SET PROCEDURE TO classes ADDITIVE\no = CREATEOBJECT('FromProc')\n? "
                                   "o.Name\nDO other.prg\nDEFINE CLASS Mine AS Custom\nENDDEFINE\n");
    const ProgramRun run = RunProgramFile((folder / "main.prg").string());
    EXPECT_EQ(run.error, 0) << run.report;
    EXPECT_EQ(run.out, "Fromproc\nMine\n");
}

// A program file that is not there stops the run before any line.
TEST(ProgramFiles, AMissingProgramFile)
{
    const ScratchFolder folder("session_missing");
    const ProgramRun run = RunProgramFile((folder / "nowhere.prg").string());
    EXPECT_EQ(run.error, 1);
    EXPECT_EQ(run.line, 0);
    EXPECT_EQ(run.message, "File 'nowhere.prg' does not exist.");
}

// With no output stream the program runs the same and shows nothing.
TEST(InterpreterOptionsTest, NoOutputStream)
{
    hostsim::Host quiet;
    InterpreterOptions options;
    options.host = &quiet;
    Interpreter interpreter(options);
    const ScratchFolder folder("session_quiet");
    const auto path = folder / "main.prg";
    WriteFile(path, "? 'shown nowhere'\nTEXT\nnor this\nENDTEXT\nPUBLIC x\nx = 1\n");
    EXPECT_NO_THROW(interpreter.RunFile(path.string(), {}));
    interpreter.RunLine("? x");
    interpreter.EndOutput();
}

// The longest character value is an option: every way a value is made or
// stored checks it.
TEST(InterpreterOptionsTest, TheStringLimitIsChecked)
{
    InterpreterOptions options;
    options.stringLimit = 10;
    const ProgramRun run = RunProgramText(
        "session_string_limit",
        "DIMENSION a[1]\no = CREATEOBJECT('Custom')\n=ADDPROPERTY(o, 'aL[1]')\nFOR k = 1 TO 5\nTRY\nDO "
        "CASE\nCASE k = 1\nx = REPLICATE('a', 11)\nCASE k = 2\na[1] = REPLICATE('a', 11)\nCASE k = "
        "3\no.aL[1] = "
        "REPLICATE('a', 11)\nCASE k = 4\n? LEN(REPLICATE('a', 11))\nCASE k = 5\n? LEN('aaaaaa' + 'bbbbbb')\n"
        "ENDCASE\nCATCH TO e\n?? TRANSFORM(e.ErrorNo) + ' '\nENDTRY\nENDFOR\nx = REPLICATE('a', 10)\n? "
        "LEN(x)\nx = 'aaaaaaaaaaa'\n",
        {}, options);
    EXPECT_EQ(run.error, 1903) << run.report;
    EXPECT_EQ(run.line, 24);
    EXPECT_EQ(run.out, "1903 1903 1903 1903 1903 \n        10\n");
}

// A key of one letter the user presses is its own label; MODIFY COMMAND
// passes over a window that is no editor.
TEST_F(HostSession, KeysAndWindowsOfTheHost)
{
    EXPECT_EQ(Run("session_letter", "ON KEY LABEL A ? 'a pressed', TRANSFORM(LASTKEY())\n").number, -1);
    interpreter.UserKey("a");
    host.OpenPlainWindow("A form");
    EXPECT_EQ(Run("session_windows", "MODIFY COMMAND typed NOWAIT\n? WONTOP()\n").number, -1);
    host.OpenPlainWindow("Another form");
    EXPECT_EQ(Run("session_windows_again", "MODIFY COMMAND typed NOWAIT\n? WONTOP()\n").number, -1);
    interpreter.EndOutput();
    EXPECT_EQ(out.str(), "a pressed 65\nTYPED.PRG\nTYPED.PRG\n");
}

} // namespace
} // namespace hostlang::testing
