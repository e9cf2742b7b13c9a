* suggest.prg: the timer-driven suggestion cycle of package/README.txt as an
* add-in: the timer, accepting a word, alternatives and the save rule, with
* snippet_source.prg as its suggestion source. Run it and keep working: the
* timer runs between your commands.
SET LIBRARY TO Codewren.fll ADDITIVE
SET PROCEDURE TO snippet_source, alternatives ADDITIVE
PUBLIC gaAlternatives[1], gnAlternatives, gnCurrent
gnAlternatives = 0
gnCurrent = 0
DO alternatives.prg
PUBLIC goSuggest
goSuggest = CREATEOBJECT("SuggestionTimer")

DEFINE CLASS SuggestionTimer AS Timer
   Interval = 400            && a pause in typing of 0.4 s
   nLastPos = -1             && the cursor at the last tick
   nDeclinedPos = -1         && where the user last pressed Esc
   lShown = .F.
   cShown = ""               && the text passed to CODEWREN_SUGGEST
   lRearm = .F.              && traps to set again at the next tick

   PROCEDURE Init
      =CODEWREN_INIT()
   ENDPROC

   PROCEDURE Timer
      LOCAL lnPos, lcSuggestion
      IF This.lShown
         IF This.lRearm              && the key sent on has reached its editor
            This.lRearm = .F.
            This.Shown(This.cShown)
         ENDIF
         * .F. also while another editor is in front; the library then
         * keeps it (state 2), and so does this cycle.
         IF !CODEWREN_ISSELECTED() AND !("State: 2" $ CODEWREN_STATUS())
            This.Ended()             && the cursor left it: plain text now
         ENDIF
         RETURN
      ENDIF
      lnPos = CODEWREN_GETPOS()      && -1: no editor in front
      IF lnPos <> This.nDeclinedPos  && moved since Esc: it may suggest again
         This.nDeclinedPos = -1
      ENDIF
      IF lnPos < 0 OR lnPos <> This.nLastPos OR lnPos = This.nDeclinedPos
         This.nLastPos = lnPos       && still typing: wait for a pause
         RETURN
      ENDIF
      lcSuggestion = MySuggestionFor(CODEWREN_CONTEXT(30))
      IF !EMPTY(lcSuggestion) AND CODEWREN_SUGGEST(lcSuggestion)
         This.Shown(LEFT(lcSuggestion, 2047))
      ENDIF
   ENDPROC

   PROCEDURE Shown(tcText)
      This.lShown = .T.
      This.cShown = tcText
      ON KEY LABEL TAB goSuggest.OnKey("TAB")
      ON KEY LABEL ESC goSuggest.OnKey("ESC")
   ENDPROC

   PROCEDURE Ended
      ON KEY LABEL TAB
      ON KEY LABEL ESC
      This.lShown = .F.
      This.cShown = ""
      This.nLastPos = CODEWREN_GETPOS()
   ENDPROC

   PROCEDURE OnKey(tcKey)
      LOCAL llDone
      IF tcKey == "TAB"
         llDone = CODEWREN_ACCEPT()
      ELSE
         llDone = CODEWREN_HIDE()
         IF llDone                  && not again here until the cursor moves
            This.nDeclinedPos = CODEWREN_GETPOS()
         ENDIF
      ENDIF
      IF llDone
         This.Ended()
      ELSE
         * Another editor is in front: the suggestion stays with its own
         * window, and the key does what it always does here. The traps
         * come back at the next tick, after the key has reached that
         * editor, so that they cannot catch the key they send on.
         ON KEY LABEL TAB
         ON KEY LABEL ESC
         KEYBOARD IIF(tcKey == "TAB", "{TAB}", "{ESC}") PLAIN
         This.lRearm = .T.
      ENDIF
   ENDPROC

   PROCEDURE Destroy
      =CODEWREN_SHUTDOWN()
   ENDPROC
ENDDEFINE

* Takes the next word of the shown suggestion (blanks before it included).
PROCEDURE AcceptNextWord
   LOCAL lcWord, lcRest
   lcWord = NextWord(goSuggest.cShown)
   lcRest = SUBSTR(goSuggest.cShown, LEN(lcWord) + 1)
   IF CODEWREN_HIDE() AND CODEWREN_INSERT(lcWord)
      IF !EMPTY(lcRest) AND CODEWREN_SUGGEST(lcRest)
         goSuggest.Shown(lcRest)
      ELSE
         goSuggest.Ended()
      ENDIF
   ENDIF
ENDPROC

FUNCTION NextWord(tcText)
   LOCAL lnAt, lnLen
   lnLen = LEN(tcText)
   IF INLIST(LEFT(tcText, 1), CHR(13), CHR(10))   && a line break alone
      RETURN LEFT(tcText, IIF(LEFT(tcText, 2) == CHR(13) + CHR(10), 2, 1))
   ENDIF
   lnAt = 1
   DO WHILE lnAt <= lnLen AND INLIST(SUBSTR(tcText, lnAt, 1), " ", CHR(9))
      lnAt = lnAt + 1
   ENDDO
   DO WHILE lnAt <= lnLen AND ;
         !INLIST(SUBSTR(tcText, lnAt, 1), " ", CHR(9), CHR(13), CHR(10))
      lnAt = lnAt + 1
   ENDDO
   RETURN LEFT(tcText, lnAt - 1)
ENDFUNC

PROCEDURE SaveFront
   IF goSuggest.lShown AND CODEWREN_HIDE()   && .F.: none shown here
      goSuggest.Ended()
   ENDIF
   KEYBOARD "{CTRL+S}" PLAIN                 && then the editor's own save
ENDPROC
