* The add-in with CODEWREN_LOG set, played on the simulated host against the
* stand-in model server of log_test.sh, one case per run; log_test.sh reads
* the log's lines afterwards.
*
*   codewren-host do log_case.prg WORKDIR ADDIN CASE
*
*   keys    choices " = 1 + 2", " = 3": shown, the next one, kept with Tab; a
*           move; the ask key at the line's end, withdrawn with Esc, asked
*           again (from the cache), and a click
*   stale   a slow server, typing on before its answer
*   ask     typing and a pause: one request, whatever comes of it (a time
*           limit run out, an error, no server, a refused address, an answer
*           too long for the library)
*   moves   the arrow keys, many times (the log's limit)
LPARAMETERS tcWork, tcAddin, tcCase

PUBLIC gcWork, gnFailed, gnChecked
gcWork = ADDBS(tcWork)
gnFailed = 0
gnChecked = 0
SET PROCEDURE TO test_support ADDITIVE
LOCAL lnAt

DO (tcAddin)
Open(LOWER(tcCase) + ".prg")
DO CASE
CASE tcCase == "keys"
   Typed("LOCAL x")
   Pause(600)
   Check("shown", Line(), "LOCAL x = 1 + 2")
   Typed("{CTRL+N}")
   Typed("{TAB}")
   Check("the second kept", Line(), "LOCAL x = 3")
   Typed("{LEFTARROW}")
   Typed("{END}")
   Typed("{CTRL+SPACEBAR}")
   Pause(300)
   Check("asked with the key", IIF(Shown(), "shown", "none"), "shown")
   Typed("{ESC}")
   Typed("{CTRL+SPACEBAR}")
   Check("asked again", IIF(Shown(), "shown", "none"), "shown")
   MOUSE CLICK AT 0, 2
   Pause(150)
   Check("the click withdrew it", Line() + "|" + IIF(Shown(), "shown", "none"), "LOCAL x = 3|none")
CASE tcCase == "stale"
   Typed("LOCAL x")
   Pause(600)
   Typed(" = 5")
   Pause(150)
   Check("typed on", Line(), "LOCAL x = 5")
CASE tcCase == "ask"
   Typed("LOCAL x")
   Pause(1500)
CASE tcCase == "moves"
   Typed("LOCAL x")
   FOR lnAt = 1 TO 30
      Typed("{LEFTARROW}{RIGHTARROW}")
   ENDFOR
OTHERWISE
   ERROR "no case " + tcCase
ENDCASE
DO (tcAddin) WITH "stop"

? TRANSFORM(gnChecked) + " checks, " + TRANSFORM(gnFailed) + " failed"
IF gnFailed > 0
   ERROR TRANSFORM(gnFailed) + " of the log's checks failed"
ENDIF
RETURN
