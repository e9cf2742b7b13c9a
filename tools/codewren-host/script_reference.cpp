// The scenario script language as `codewren-host help-script` prints it.
#include "hostsim/host.h"
#include "tools/codewren-host/script.h"

namespace codewren_host
{

// Builds the help text in three steps: a fixed text with one marker in it, a word-wrapped list of
// routine names made from hostsim::Routines(), and the swap of the marker for that list. Since the
// names are read from the host's own table on each call, a routine added there appears in the help
// with no edit here. The rest of the text is fixed, so a change to a command's form has to be made
// in it by hand. The function keeps no state between calls and returns the text without printing
// it.
std::string ScriptReference()
{
    std::string text = R"(Scenario scripts for codewren-host: one command per line.

  # comment            a word starting with # ends the line
  ... \                a lone \ at the end of a line continues the command
  "text"               quoted text with escapes \n \r \t \0 \\ \" \xNN

Positions: an offset from 0, LINE:COLUMN (both from 1), or end.
Windows:   a handle, a name given with `as NAME`, or front.
File names are relative to the script's folder, which is the working
folder while the script runs (so the library's _EdOpenFile sees them too).

Windows and editors (the user's actions; the editor ones act on the front window)
  open FILE [as NAME]                    open a file in a new editor, in front
  new ["TEXT"] [saved] [as NAME]         a new editor holding TEXT (saved: as if a saved file)
  window "TITLE" [as NAME]               a plain window (a form, a browse), in front
  front WINDOW                           bring a window to the front
  close [WINDOW]                         close a window (default: the front one)
  cursor POSITION                        place the cursor (the selection becomes empty)
  select POSITION POSITION               select between two positions
  type "TEXT"                            type at the cursor, replacing the selection
  backspace [COUNT] | delete [COUNT]     erase before or after the cursor
  press KEY... | release KEY... | release all
                                         hold keys down or let go (TAB, ENTER, ESC or a number)

The library
  call FUNCTION [ARG...] [pcount N]      call a function; ARG is "text" or an integer;
                                         pcount overrides the parameter count passed
  print [result | trace | calls | windows]
                                         the last call's result and trace, its trace lines,
                                         the host routines it called, or the windows
  show [WINDOW]                          the window's text with cursor (^) and selection (~)
  echo TEXT...                           print a line

Host-language code (the interpreter of `codewren-host do`, in this host)
  lang "LINE"                            run one line as the host's command window does
                                         (variables it makes are public)
  lang do FILE [ARG...]                  run a program file, ARGs passed as character values
  lang wait MS                           a wait state of MS on the simulated clock: due
                                         Timer events run, keys in the type-ahead are handled
  lang key KEY                           the user presses KEY (an ON KEY LABEL name: TAB,
                                         ESC, ENTER, A, CTRL+S): a trapped key runs its
                                         command, any other reaches the window in front
What the code prints with ?, ?? and WAIT WINDOW is shown, and kept for
  expect output "TEXT"                   everything printed since the last expect output
                                         (lines joined by \n, the last line end dropped)
An error no TRY or ON ERROR takes stops the script (exit 2) with FILE:LINE.

Host controls (they stay until reset; call numbers count within each library call)
  force ROUTINE ANSWER [from N] [count M]
                                         ROUTINE answers ANSWER (from its N-th call, M times)
  force _EdGetEnv STATUS LENGTH SELSTART SELEND [DIRTY]
                                         _EdGetEnv fills the record so and answers STATUS
  raise ROUTINE [NTH]                    the NTH call of ROUTINE raises a failure
  raise call K                           the K-th host call raises a failure
  fail _SetHandSize                      _SetHandSize cannot grow a handle
  reset                                  drop every forced answer and raised failure
ROUTINE is a routine number or one of these names:
@ROUTINES@

Checks (a failed check is reported as FILE:LINE and the run goes on, then fails)
  expect result VALUE                    the last call's value: .T. .F. 42 "text", or none
                                         when the call ended in a host error
  expect error NUMBER | expect error none
  expect dispatch N                      DispatchAPI's answer to the last call
  expect trace "MESSAGE"... | expect trace none
                                         exactly these trace lines, in order; a message
                                         stands for the line "Codewren: MESSAGE\n"
  expect trace has "MESSAGE"             one of the last call's trace lines
  expect unlocked                        the last call's parameter handles are unlocked
  expect text "TEXT" [in WINDOW]         the editor's whole text (default: the front window)
  expect line LINE "TEXT" [in WINDOW]    one line's text, without its line end
  expect cursor POSITION [in WINDOW]
  expect selection POSITION POSITION [in WINDOW] | expect selection none [in WINDOW]
  expect selected "TEXT" [in WINDOW]
  expect dirty yes|no [in WINDOW]
  expect front WINDOW | expect front none
  expect clipboard "TEXT"

Exit status: 0 when every check passed, 1 when a check failed, 2 for a script
that cannot be read or run, or a library that cannot be loaded. A script with
no expect line runs and passes, with a note that it checks nothing.
)";
    std::string names;
    // Counts each name on the current line plus one, which makes it one less than the line's real
    // length because the first name has an indent of two. Zero also means that the line is still
    // empty.
    std::size_t width = 0;
    for (const hostsim::RoutineId &routine : hostsim::Routines()) {
        const std::string name = routine.name;
        // Wraps before the name that would not fit, which keeps lines to 79 columns. With width at
        // 62, a name of 15 characters gives 78 and stays, while one of 16 gives 79 and moves to
        // the next line.
        if (width + name.size() + 1 > 78) {
            names += "\n";
            // Must be cleared before the name is added: the zero selects the two-space indent
            // below and restarts the count for the new line.
            width = 0;
        }
        // The separator goes in front of the name, so no line ends in a space and the list ends
        // without a newline; the one after the marker in the text closes it.
        names += (width ? " " : "  ") + name;
        width += name.size() + 1;
    }
    // The 10 is the length of the marker and has to change with it. The marker must stay in the
    // text: without it find returns npos and replace throws std::out_of_range. It stands at the
    // start of its line, so the indent comes from the list alone.
    return text.replace(text.find("@ROUTINES@"), 10, names);
}

} // namespace codewren_host
