* The add-in asking a model server (the stand-in of addin_test.sh, or none)
* through MSXML2.ServerXMLHTTP, one case per run:
*
*   codewren-host do model_test.prg WORKDIR ADDIN CASE
*
*   answer     choices " = 1 + 2", " = 3": shown, the next one, kept with Tab
*   code-page  the choice "= café": it arrives in the host's code page; the
*              context "é" went out as UTF-8
*   crlf       a multi-line choice with LF line ends in a CR LF file
*   nothing    no suggestion, the document unharmed (no server, a refused
*              address, an error status, a timeout: addin_test.sh checks the
*              message)
LPARAMETERS tcWork, tcAddin, tcCase

PUBLIC gcWork, gnFailed, gnChecked
gcWork = ADDBS(tcWork)
gnFailed = 0
gnChecked = 0
#DEFINE CRLF CHR(13) + CHR(10)
SET PROCEDURE TO test_support ADDITIVE

DO (tcAddin)
DO CASE
CASE tcCase == "answer"
   =STRTOFILE("", gcWork + "answer.prg")
   Open("answer.prg")
   Typed("LOCAL x")
   Pause(600)
   Check("shown from the server", Line() + "|" + IIF(Shown(), "shown", "none"), "LOCAL x = 1 + 2|shown")
   Typed("{CTRL+N}")
   Check("its second choice", Line(), "LOCAL x = 3")
   Typed("{TAB}")
   Check("kept", Saved("answer.prg"), "LOCAL x = 3")
CASE tcCase == "code-page"
   =STRTOFILE("", gcWork + "page.prg")
   Open("page.prg")
   Typed("* na" + CHR(239) + "ve" + "{ENTER}" + "x")
   Pause(600)
   Typed("{TAB}")
   Check("UTF-8 from the server in the code page", Saved("page.prg"), ;
      "* na" + CHR(239) + "ve" + CRLF + "x = caf" + CHR(233))
CASE tcCase == "crlf"
   =STRTOFILE("IF .T." + CRLF, gcWork + "crlf.prg")
   Open("crlf.prg")
   Typed(REPLICATE("{RIGHTARROW}", 8))
   Typed("   x")
   Pause(600)
   Typed("{TAB}")
   Check("CR LF after a multi-line suggestion", Saved("crlf.prg"), ;
      "IF .T." + CRLF + "   x = 1" + CRLF + "   y = 2" + CRLF + "ENDIF")
CASE tcCase == "nothing"
   =STRTOFILE("", gcWork + "nothing.prg")
   Open("nothing.prg")
   Typed("LOCAL x")
   * The pause, then the time limit run out (a timeout's case) before typing on.
   Pause(1200)
   Check("no suggestion", IIF(Shown(), "shown", "none"), "none")
   Typed(" = 1")
   Pause(600)
   Check("the editor unharmed", Saved("nothing.prg"), "LOCAL x = 1")
OTHERWISE
   ERROR "no case " + tcCase
ENDCASE
DO (tcAddin) WITH "stop"

? TRANSFORM(gnChecked) + " checks, " + TRANSFORM(gnFailed) + " failed"
IF gnFailed > 0
   ERROR TRANSFORM(gnFailed) + " of the add-in's checks failed"
ENDIF
RETURN
