* The add-in's cycle on the simulated host, with a source of this file's own
* (CODEWREN_SOURCE=TestSource): editor windows opened with MODIFY COMMAND
* NOWAIT, keys typed with KEYBOARD, the add-in's timer ticking in READ EVENTS.
*
*   codewren-host do cycle_test.prg WORKDIR ADDIN
*
* Prints "ok NAME" or "FAIL NAME: ..." per check; an error ends it with
* exit status 1 when any check failed.
LPARAMETERS tcWork, tcAddin

PUBLIC gcWork, gcAddin, gcAnswer, gnAsked, gcAsked, gnFailed, gnChecked
gcWork = ADDBS(tcWork)
gcAddin = tcAddin
gcAnswer = ""
gnAsked = 0
gcAsked = ""
gnFailed = 0
gnChecked = 0

#DEFINE CRLF CHR(13) + CHR(10)
SET PROCEDURE TO test_support ADDITIVE

DO (gcAddin)
DO (gcAddin)
Check("started once", TYPE("goCodewren") + TRANSFORM(OCCURS("CODEWREN", UPPER(SET("LIBRARY")))), "O1")

* ---- A pause at the end of a line: shown; Tab keeps it -----------------------
Open("tab.prg")
gcAnswer = " = 1 + 2"
Typed("LOCAL x")
Check("not asked while typing", TRANSFORM(gnAsked), "0")
Pause(600)
Check("asked after a pause", TRANSFORM(gnAsked) + " [" + gcAsked + "]", "1 [LOCAL x]")
Check("shown at the cursor", CODEWREN_GETLINE(), "LOCAL x = 1 + 2")
Check("shown: Tab is trapped", ON("KEY", "TAB"), 'goCodewren.OnKey("ACCEPT")')
Typed("{TAB}")
Check("Tab accepts", Saved("tab.prg"), "LOCAL x = 1 + 2")
Check("accepted: Tab is the editor's", ON("KEY", "TAB") + ON("KEY", "ESC"), "")
Pause(600)
Check("not asked again where it was accepted", TRANSFORM(gnAsked), "1")

* ---- Esc withdraws; Esc then reaches nothing ---------------------------------
Open("esc.prg")
gnAsked = 0
Typed("STORE 1 TO")
Pause(600)
Check("Esc: shown", IIF(Shown(), "shown", "not shown"), "shown")
Typed("{ESC}")
Check("Esc withdraws", Saved("esc.prg") + "|" + IIF(Shown(), "shown", "none"), "STORE 1 TO|none")
Check("withdrawn: Esc is the editor's", ON("KEY", "ESC"), "")
Pause(600)
Check("not asked again where it was withdrawn", TRANSFORM(gnAsked), "1")
Typed("{ESC}")
Check("a second Esc changes nothing", Saved("esc.prg"), "STORE 1 TO")

* ---- Next word and first line to the end are Tab ---------------------------
gcAnswer = " = Widget(1, 2)" + CRLF + "RETURN x"
Open("word.prg")
Typed("x")
Pause(600)
Typed("{CTRL+RIGHTARROW}")
Check("next word kept, the rest shown", Line() + "|" + IIF(Shown(), "shown", "none"), ;
   "x = Widget(1, 2)|shown")
Check("next word: the rest shown after it", CODEWREN_GETCOL(), 4)
LOCAL lnKeys
lnKeys = 0
DO WHILE Shown() AND lnKeys < 20
   Typed("{CTRL+RIGHTARROW}")
   lnKeys = lnKeys + 1
ENDDO
Check("word by word to the end", Saved("word.prg") + "|" + TRANSFORM(CODEWREN_GETPOS()), ;
   "x = Widget(1, 2)" + CRLF + "RETURN x|26")
Open("line.prg")
Typed("x")
Pause(600)
Typed("{BACKTAB}")
Check("first line kept, the next shown", Line() + "|" + TRANSFORM(CODEWREN_GETROW()) + "|" + ;
   IIF(Shown(), "shown", "none"), "RETURN x|2|shown")
Typed("{BACKTAB}")
Check("line by line to the end", Saved("line.prg") + "|" + TRANSFORM(CODEWREN_GETPOS()) + "|" + ;
   IIF(Shown(), "shown", "none"), "x = Widget(1, 2)" + CRLF + "RETURN x|26|none")
Open("whole.prg")
Typed("x")
Pause(600)
Typed("{TAB}")
Check("Tab: the same", Saved("whole.prg") + "|" + TRANSFORM(CODEWREN_GETPOS()), ;
   "x = Widget(1, 2)" + CRLF + "RETURN x|26")

* ---- Alternatives, round trip -----------------------------------------------
gcAnswer = " first" + CHR(0) + " second" + CHR(0) + " first" + CHR(0) + "   " + CHR(0) + " third"
Open("alt.prg")
Typed("y =")
Pause(600)
Typed("{CTRL+N}")
Check("next alternative", CODEWREN_GETLINE(), "y = second")
Typed("{CTRL+N}")
Typed("{CTRL+N}")
Check("round the end (blank and repeated ones dropped)", CODEWREN_GETLINE(), "y = first")
Typed("{CTRL+P}")
Check("previous alternative", CODEWREN_GETLINE(), "y = third")
Typed("{TAB}")
Check("the alternative shown is kept", Saved("alt.prg"), "y = third")

* ---- Typed over, typed through ---------------------------------------------
gcAnswer = " = Widget()"
Open("over.prg")
Typed("z")
Pause(600)
Typed(" = W")
Check("typed through: the rest still shown", CODEWREN_GETLINE() + "|" + IIF(Shown(), "shown", "none"), ;
   "z = Widget()|shown")
Typed("x")
Check("typed over: the typing stays", CODEWREN_GETLINE() + "|" + IIF(Shown(), "shown", "none"), ;
   "z = Wx|none")
Check("typed over: Tab is the editor's", ON("KEY", "TAB"), "")
Pause(600)
Check("typed over, then a pause: asked again", Line() + "|" + IIF(Shown(), "shown", "none"), ;
   "z = Wx = Widget()|shown")
Typed("{ESC}")

* ---- Another window in front without a key of the add-in's --------------------
* (here MODIFY COMMAND of another file, as a menu or a program may do): the
* suggestion cannot be withdrawn from there; once its window is in front
* again it is withdrawn at the next tick, before anything is typed there.
gcAnswer = " && away"
Open("away.prg")
Typed("w = 1")
Pause(600)
Check("away: shown", IIF(Shown(), "shown", "none"), "shown")
Open("elsewhere.prg")
Check("away: kept while its window is behind", IIF(goCodewren.lShown, "shown", "none"), "shown")
Open("away.prg")
Check("away: withdrawn once its window is back", Saved("away.prg") + "|" + IIF(Shown(), "shown", "none"), ;
   "w = 1|none")

* ---- Stopped while its window is behind another: said, and named -------------
gcAnswer = " && left"
Open("behind.prg")
Typed("v = 1")
Pause(600)
Open("front.prg")
DO (gcAddin) WITH "stop"
Check("stopped behind: stopped all the same", TYPE("goCodewren"), "U")
DO (gcAddin)
Open("behind.prg")
Check("stopped behind: its text is there, as the message said", Line(), "v = 1 && left")
KEYBOARD "{CTRL+S}"
Pause(50)

* ---- In another window, Tab types a tab; the suggestion stays in its own ----
gcAnswer = " && kept"
Open("first.prg")
Typed("a = 1")
Pause(600)
Open("second.prg")
Pause(300)
Check("another window: Tab is the editor's", ON("KEY", "TAB"), "")
Typed("b{TAB}c")
Check("another window: Tab types a tab", Saved("second.prg"), "b" + CHR(9) + "c")
Check("another window: the suggestion stays in its own", IIF(Shown(), "shown", "none"), "shown")
Check("another window: the add-in still has it", IIF(goCodewren.lShown, "shown", "none"), "shown")
* Forgotten by a call made elsewhere: the add-in lets it go at its next tick.
=CODEWREN_CLEARSTATE()
Pause(150)
Check("forgotten elsewhere: the add-in lets it go", IIF(goCodewren.lShown, "shown", "none"), "none")
gcAnswer = " && next"
Typed("d")
Pause(600)
Check("and asks again", Line() + "|" + IIF(Shown(), "shown", "none"), "b" + CHR(9) + "cd && next|shown")
Typed("{ESC}")
* Stopped, it stays there as text; started again for what follows.
DO (gcAddin) WITH "stop"
DO (gcAddin)
Check("restarted after a suggestion left in another window", IIF(Shown(), "shown", "none"), "none")

* ---- Saving with a suggestion shown saves without it -------------------------
gcAnswer = " + 1"
Open("save.prg")
Typed("n = n")
Pause(600)
Check("save: shown", IIF(Shown(), "shown", "none"), "shown")
Typed("{CTRL+S}")
Check("saved without the suggestion", FILETOSTR(gcWork + "save.prg") + "|" + IIF(Shown(), "shown", "none"), ;
   "n = n|none")
DO (gcAddin) WITH "save"
Pause(50)
Check("DO codewren WITH save saves", FILETOSTR(gcWork + "save.prg"), "n = n")

* ---- A CR LF file stays CR LF after a multi-line suggestion -----------------
=STRTOFILE("IF .T." + CRLF + "   x = 1" + CRLF, gcWork + "crlf.prg")
gcAnswer = "y = 2" + CHR(10) + "   z = 3" + CHR(13) + "ENDIF" + CHR(10)
Open("crlf.prg")
Typed(REPLICATE("{RIGHTARROW}", 18))
KEYBOARD "   "
Pause(600)
Typed("{TAB}")
Check("CR LF stays CR LF", Saved("crlf.prg"), ;
   "IF .T." + CRLF + "   x = 1" + CRLF + "   y = 2" + CRLF + "   z = 3" + CRLF + "ENDIF")

* ---- Mid-line: not after a pause; the ask key asks at once -------------------
gcAnswer = "Mid"
Open("mid.prg")
gnAsked = 0
Typed("ab{LEFTARROW}")
Pause(600)
Check("mid-line: not asked after a pause", TRANSFORM(gnAsked), "0")
=goCodewren.OnKey("ASK")
Pause(50)
Check("the ask key asks mid-line", CODEWREN_GETLINE() + "|" + TRANSFORM(gnAsked), "aMidb|1")
Typed("{ESC}")

* ---- The clipboard is kept around a call that probes -------------------------
* An unsaved file with a selection (a suggestion shown outside the add-in):
* CODEWREN_HASSELECTION runs the host's copy there.
Open("unsaved" + SYS(2015) + ".prg")
Typed("q")
_CLIPTEXT = "the user's clipboard"
=CODEWREN_SUGGEST("zz")
=CODEWREN_HASSELECTION()
Check("the probe replaces the clipboard", _CLIPTEXT, "zz")
_CLIPTEXT = "the user's clipboard"
=goCodewren.OnKey("ASK")
Check("the ask key keeps the clipboard", _CLIPTEXT + "|" + IIF(goCodewren.lShown, "shown", "none"), ;
   "the user's clipboard|none")
=CODEWREN_HIDE()

* ---- The context cap: fewer lines until it stops at the cursor --------------
LOCAL lnLine
gcAnswer = " = 0"
Open("cap.prg")
FOR lnLine = 1 TO 40
   KEYBOARD "* " + REPLICATE("x", 98)
   Pause(20)
   KEYBOARD REPLICATE("x", 100) + "{ENTER}"
   Pause(20)
ENDFOR
gnAsked = 0
Typed("LOCAL last")
Pause(600)
Check("cap: asked once, up to the cursor", TRANSFORM(gnAsked) + "|" + RIGHT(gcAsked, 10) + "|" + ;
   IIF(LEN(gcAsked) < 4095, "under the cap", "at the cap"), "1|LOCAL last|under the cap")
Typed("{ESC}")
=STRTOFILE("x = '" + REPLICATE("y", 5000), gcWork + "longline.prg")
gnAsked = 0
Open("longline.prg")
Typed("{END}")
Pause(600)
Check("a line too long before the cursor is not asked about", TRANSFORM(gnAsked), "0")

* ---- The source's line ends, blanks and the library's cap ------------------
gcAnswer = REPLICATE("w", 3000)
Open("big.prg")
Typed("v")
Pause(600)
Check("a long suggestion is cut to what the library shows", TRANSFORM(LEN(CODEWREN_GETLINE())), "512")
Typed("{TAB}")
Check("cut at 2047", TRANSFORM(LEN(Saved("big.prg"))), "2048")

* ---- Stop, and start again --------------------------------------------------
gcAnswer = " stays out"
Open("stop.prg")
Typed("s")
Pause(600)
DO (gcAddin) WITH "stop"
Check("stop withdraws", Saved("stop.prg"), "s")
Check("stop gives the keys back", ON("KEY", "TAB") + ON("KEY", "ESC") + ON("KEY", "CTRL+N"), "")
Check("stop releases the library", TYPE("goCodewren") + TRANSFORM(OCCURS("CODEWREN", UPPER(SET("LIBRARY")))), "U0")
Typed("{TAB}")
Check("stopped: Tab types a tab", Saved("stop.prg"), "s" + CHR(9))
DO (gcAddin)
gcAnswer = " again"
Open("again.prg")
Typed("t")
Pause(600)
Typed("{TAB}")
Check("started again", Saved("again.prg"), "t again")
DO (gcAddin) WITH "stop"

? TRANSFORM(gnChecked) + " checks, " + TRANSFORM(gnFailed) + " failed"
IF gnFailed > 0
   ERROR TRANSFORM(gnFailed) + " of the add-in's checks failed"
ENDIF
RETURN

FUNCTION TestSource(tcContext)
   gnAsked = gnAsked + 1
   gcAsked = tcContext
   RETURN gcAnswer
ENDFUNC
