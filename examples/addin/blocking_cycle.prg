* blocking_cycle.prg: the blocking suggestion cycle of package/README.txt,
* with snippet_source.prg as its suggestion source.
SET PROCEDURE TO snippet_source ADDITIVE
SET LIBRARY TO Codewren.fll ADDITIVE
IF !CODEWREN_INIT()
   RETURN
ENDIF

* 1. The text before the cursor: its line and the 19 lines above it.
lcContext = CODEWREN_CONTEXT(20)

* 2. Your own suggestion source turns it into a suggestion.
lcSuggestion = MySuggestionFor(lcContext)

* 3. Show it: inserted at the cursor and selected.
IF !EMPTY(lcSuggestion) AND CODEWREN_SUGGEST(lcSuggestion)
   * 4. Poll the keys while it is shown.
   DO WHILE .T.
      lcKey = CODEWREN_CHECKKEYS()
      DO CASE
      CASE lcKey == "TAB"
         =CODEWREN_ACCEPT()       && keep it, cursor after it
         EXIT
      CASE lcKey == "ESC"
         =CODEWREN_HIDE()         && remove it, cursor back
         EXIT
      CASE !CODEWREN_ISSELECTED()
         EXIT                     && the cursor left it: it stays as text
      ENDCASE
      DOEVENTS
   ENDDO
ENDIF

* 5. Ready for the next suggestion; when done:
=CODEWREN_SHUTDOWN()
