* The package README's add-in section as one program: the add-in started with
* a source of your own (mysnippets.prg), a suggestion kept with Tab, a save
* through the add-in, and the add-in stopped. It runs from a folder that holds
* codewren.prg and mysnippets.prg, as installed (tests/addin/addin_test.sh
* copies them there), with CODEWREN_SOURCE=MySnippets in the environment.
SET PROCEDURE TO mysnippets ADDITIVE
* CODEWREN_SOURCE=MySnippets in the environment, or
* #DEFINE CW_SOURCE "MySnippets" at the top of codewren.prg
DO codewren

* An editor window, "IF" typed, a pause: the snippet is shown; Tab keeps it.
MODIFY COMMAND demo NOWAIT
WaitFor(150)
KEYBOARD "IF"
WaitFor(600)
KEYBOARD "{TAB}"
WaitFor(150)
KEYBOARD " x"
WaitFor(150)
DO codewren WITH "save"
WaitFor(150)
? FILETOSTR("demo.prg")

DO codewren WITH "stop"

* A wait state of tnMs on the host's clock: the keys reach the editor and
* the add-in's timer ticks.
PROCEDURE WaitFor(tnMs)
   PRIVATE poClock
   poClock = CREATEOBJECT("WaitClock", tnMs)
   READ EVENTS
ENDPROC

DEFINE CLASS WaitClock AS Timer
   PROCEDURE Init(tnMs)
      This.Interval = tnMs
   ENDPROC
   PROCEDURE Timer
      This.Enabled = .F.
      CLEAR EVENTS
   ENDPROC
ENDDEFINE
