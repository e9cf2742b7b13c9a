* A suggestion source of your own for the add-in (package README, "Replacing
* the source"): the context in, the suggestion out, "" for none.
FUNCTION MySnippets(tcContext)
   IF UPPER(RIGHT(tcContext, 2)) == "IF"
      RETURN " .T." + CHR(13) + CHR(10) + "ENDIF"
   ENDIF
   RETURN ""
ENDFUNC
