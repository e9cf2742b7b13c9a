* cycle.prg: the suggestion cycle of README.md ("What host code looks like"),
* with snippet_source.prg as its suggestion source.
SET PROCEDURE TO snippet_source ADDITIVE
SET LIBRARY TO Codewren.fll ADDITIVE
=CODEWREN_INIT()
lcContext = CODEWREN_CONTEXT(20)            && the cursor's line and the 19 above, up to the cursor
lcSuggestion = MySuggestionFor(lcContext)
IF !EMPTY(lcSuggestion) AND CODEWREN_SUGGEST(lcSuggestion)
   DO WHILE CODEWREN_ISSELECTED()           && .F. once the cursor has left it
      lcKey = CODEWREN_CHECKKEYS()
      IF lcKey == "TAB"
         =CODEWREN_ACCEPT()                 && keep it, cursor after it
         EXIT
      ENDIF
      IF lcKey == "ESC"
         =CODEWREN_HIDE()                   && take it out again, cursor back
         EXIT
      ENDIF
      DOEVENTS
   ENDDO
ENDIF
=CODEWREN_SHUTDOWN()
RELEASE LIBRARY Codewren.fll
