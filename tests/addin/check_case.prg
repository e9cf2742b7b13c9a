* The add-in's check (DO codewren WITH "check") with an editor window in
* front, as a user runs it in a program window, one case per run:
*
*   codewren-host do check_case.prg WORKDIR ADDIN CASE [OPTION]
*
*   window    a window on a file of code in front, the clipboard holding text
*             of the user's, then the check: the clipboard and the document
*             as they were; OPTION "clipboard": the check WITH it, the report
*             on the clipboard (whole, when no file of it could be written);
*             "mysnippets": WORKDIR's mysnippets.prg made
*             callable first (a source of the user's)
*   running   the add-in started and a suggestion of the model server's
*             shown in a new file's window, then the check: every key trap as
*             it was, the clipboard too, and Tab still keeps the suggestion
*
* check_test.sh reads the report, codewren-check.txt beside ADDIN.
LPARAMETERS tcWork, tcAddin, tcCase, tcOption

PUBLIC gcWork, gnFailed, gnChecked
gcWork = ADDBS(tcWork)
gnFailed = 0
gnChecked = 0
#DEFINE CRLF CHR(13) + CHR(10)
#DEFINE MINE "* CHECK_SECRET_4711" + CRLF + "LOCAL lnSecret"
SET PROCEDURE TO test_support ADDITIVE
LOCAL lcReport, lcTraps

DO CASE
CASE tcCase == "window"
   =STRTOFILE(MINE, gcWork + "mine.prg")
   Open("mine.prg")
   _CLIPTEXT = "copied by the user"
   IF VARTYPE(tcOption) = "C" AND tcOption == "clipboard"
      DO (tcAddin) WITH "check", tcOption
      lcReport = ADDBS(JUSTPATH(tcAddin)) + "codewren-check.txt"
      IF FILE(lcReport)
         Check("the report on the clipboard", _CLIPTEXT, FILETOSTR(lcReport))
      ELSE
         * Written nowhere: the clipboard holds it whole, to its last line.
         Check("the report on the clipboard, written nowhere", LEFT(_CLIPTEXT, 16) + "|" + ;
            IIF(" No code of yours went anywhere: " $ _CLIPTEXT, "tally", "no tally"), "Codewren check, |tally")
      ENDIF
   ELSE
      IF VARTYPE(tcOption) = "C" AND tcOption == "mysnippets"
         SET PROCEDURE TO (gcWork + "mysnippets") ADDITIVE
      ENDIF
      DO (tcAddin) WITH "check"
      Check("the clipboard as it was", _CLIPTEXT, "copied by the user")
   ENDIF
   Check("the library released again", SET("LIBRARY"), "")
   Check("no key trapped", Traps(), REPLICATE("|", 29))
   Check("the document as it was", Saved("mine.prg"), MINE)
CASE tcCase == "running"
   * A file not saved yet (check_test.sh runs this once in its folder): the
   * library finds the selection with the host's copy, which the check must
   * not leave on the clipboard.
   DO (tcAddin)
   Open("running.prg")
   Typed("LOCAL x")
   Pause(600)
   Check("shown before the check", Line() + "|" + IIF(Shown(), "shown", "none"), "LOCAL x = 1|shown")
   lcTraps = Traps()
   _CLIPTEXT = "copied by the user"
   DO (tcAddin) WITH "check"
   Check("every key given back", Traps(), lcTraps)
   Check("the clipboard as it was", _CLIPTEXT, "copied by the user")
   Check("still shown after the check", IIF(Shown(), "shown", "none"), "shown")
   Typed("{TAB}")
   Check("Tab keeps it after the check", Saved("running.prg"), "LOCAL x = 1")
   DO (tcAddin) WITH "stop"
OTHERWISE
   ERROR "no case " + tcCase
ENDCASE

? TRANSFORM(gnChecked) + " checks, " + TRANSFORM(gnFailed) + " failed"
IF gnFailed > 0
   ERROR TRANSFORM(gnFailed) + " of the check's checks failed"
ENDIF
RETURN

* The command of every key the add-in traps, with bars between them.
FUNCTION Traps
   LOCAL lcLabels, lnAt, lcOut
   lcLabels = "CTRL+SPACEBAR,TAB,ESC,CTRL+RIGHTARROW,BACKTAB,CTRL+N,CTRL+P,CTRL+S," + ;
      "CTRL+F1,CTRL+F2,CTRL+F4,CTRL+F6,CTRL+W,CTRL+Q,LEFTARROW,RIGHTARROW,UPARROW,DNARROW,HOME,END," + ;
      "PGUP,PGDN,CTRL+LEFTARROW,CTRL+HOME,CTRL+END,CTRL+PGUP,CTRL+PGDN,LEFTMOUSE,F11,F12"
   lcOut = ""
   FOR lnAt = 1 TO GETWORDCOUNT(lcLabels, ",")
      lcOut = lcOut + IIF(lnAt = 1, "", "|") + ON("KEY", GETWORDNUM(lcLabels, lnAt, ","))
   ENDFOR
   RETURN lcOut
ENDFUNC
