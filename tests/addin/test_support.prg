* What the add-in's host-language tests share: editor windows on files of the
* work folder (gcWork), keys typed in a wait state on the host's clock, what
* the window in front holds, and checks counted in gnChecked and gnFailed.
* The tests declare those three and SET PROCEDURE TO this file.

* A new editor window on a file of the work folder, in front, and time for
* the add-in's timer to see it there before anything is typed.
PROCEDURE Open(tcName)
   MODIFY COMMAND (gcWork + tcName) NOWAIT
   Pause(150)
ENDPROC

* A wait state of tnMs on the host's clock: keys typed reach the window in
* front, traps run, the add-in's timer ticks.
PROCEDURE Pause(tnMs)
   PRIVATE poClock
   poClock = CREATEOBJECT("TestClock", tnMs)
   READ EVENTS
ENDPROC

* Keys typed, and time for the add-in's timer to see them (it ticks every
* 100 ms at the default pause).
PROCEDURE Typed(tcKeys)
   KEYBOARD tcKeys
   Pause(150)
ENDPROC

FUNCTION Shown
   RETURN "State: 2," $ CODEWREN_STATUS()
ENDFUNC

* The cursor's line without its line end.
FUNCTION Line
   RETURN CHRTRAN(CODEWREN_GETLINE(), CHR(13) + CHR(10), "")
ENDFUNC

* The front window's text, saved with the editor's Ctrl+S.
FUNCTION Saved(tcName)
   KEYBOARD "{CTRL+S}"
   Pause(50)
   RETURN FILETOSTR(gcWork + tcName)
ENDFUNC

PROCEDURE Check(tcName, teGot, teExpected)
   gnChecked = gnChecked + 1
   IF VARTYPE(teGot) == VARTYPE(teExpected) AND teGot == teExpected
      ? "ok " + tcName
   ELSE
      gnFailed = gnFailed + 1
      ? "FAIL " + tcName + ": got [" + TRANSFORM(teGot) + "], expected [" + TRANSFORM(teExpected) + "]"
   ENDIF
ENDPROC

DEFINE CLASS TestClock AS Timer
   PROCEDURE Init(tnMs)
      This.Interval = tnMs
   ENDPROC
   PROCEDURE Timer
      This.Enabled = .F.
      CLEAR EVENTS
   ENDPROC
ENDDEFINE
