* alternatives.prg: stepping through alternatives, from package/README.txt.
* DO it for its keys, SET PROCEDURE TO it for ShowAlternative.
* gaAlternatives[1..gnAlternatives] from your source; gnCurrent is shown.
* The keys are set in the add-in's main code, before its routines.
ON KEY LABEL CTRL+N ShowAlternative(1)
ON KEY LABEL CTRL+P ShowAlternative(-1)

PROCEDURE ShowAlternative(tnStep)     && 1 next, -1 previous
   LOCAL lnNext
   lnNext = MOD(gnCurrent - 1 + tnStep + gnAlternatives, gnAlternatives) + 1
   IF CODEWREN_HIDE() AND CODEWREN_SUGGEST(gaAlternatives[lnNext])
      gnCurrent = lnNext
      goSuggest.Shown(LEFT(gaAlternatives[lnNext], 2047))
      WAIT WINDOW NOWAIT TRANSFORM(gnCurrent) + "/" + TRANSFORM(gnAlternatives)
   ENDIF
ENDPROC
