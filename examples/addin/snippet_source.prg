* snippet_source.prg: the simplest suggestion source, a table of snippets
* keyed by the line the cursor ends, for the examples beside it. A model
* server is the other kind (model_source.prg).
FUNCTION MySuggestionFor(tcContext)
   LOCAL lcLine
   lcLine = SUBSTR(tcContext, MAX(RAT(CHR(13), tcContext), RAT(CHR(10), tcContext)) + 1)
   DO CASE
   CASE UPPER(ALLTRIM(lcLine)) == "SET LIBRARY"
      RETURN " TO Codewren.fll ADDITIVE"
   CASE UPPER(ALLTRIM(lcLine)) == "DO WHILE"
      RETURN " .T."
   CASE RIGHT(lcLine, 2) == "= "
      RETURN "1 + 1"
   ENDCASE
   RETURN ""
ENDFUNC
