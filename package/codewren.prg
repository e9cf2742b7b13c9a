* codewren.prg: inline code suggestions in the host's editor windows.
*
*   DO codewren                  starts it (a second DO says it is running)
*   DO codewren WITH "stop"      withdraws a shown suggestion and stops it
*   DO codewren WITH "save"      withdraws a shown suggestion, then saves
*   DO codewren WITH "ask"       asks for a suggestion at the cursor now
*   DO codewren WITH "withdraw"  withdraws a shown suggestion (a host's own
*                                hook before it saves)
*
* After a pause in typing at the end of a line it asks its source for a
* suggestion and shows it at the cursor, selected (CODEWREN_SUGGEST). While
* one is shown, and only in its window, it takes these keys from the editor:
*
*   Tab          keeps it                      (CODEWREN_ACCEPT)
*   Esc          withdraws it                  (CODEWREN_HIDE)
*   Ctrl+Right   keeps its next word           (CODEWREN_HIDE, CODEWREN_INSERT
*   Shift+Tab    keeps its first line           of the part, CODEWREN_SUGGEST
*                                               of the rest)
*   Ctrl+N/P     the next / previous alternative (CODEWREN_HIDE, CODEWREN_SUGGEST)
*   Ctrl+S       withdraws it, then saves
*
* and Ctrl+Space asks at once, also in the middle of a line.
*
* Settings are environment variables, read when it starts; the defaults are
* the #DEFINE lines below. Every key setting is an ON KEY LABEL name; an
* empty value ("none") leaves that key to the editor.
*
*   CODEWREN_MODEL_URL         the model server's /v1/completions address;
*                              only loopback (127.x.x.x, [::1], localhost)
*   CODEWREN_MODEL             the model's name, for servers with several
*   CODEWREN_MODEL_MAX_TOKENS  the most the server may write
*   CODEWREN_MODEL_CHOICES     how many alternatives to ask for
*   CODEWREN_MODEL_TIMEOUT     seconds the host may wait for an answer
*   CODEWREN_PAUSE             milliseconds of no typing before it asks
*   CODEWREN_CONTEXT_LINES     lines of context (the cursor's and those above)
*   CODEWREN_SOURCE            the name of your own source function (below)
*   CODEWREN_KEY_ASK, CODEWREN_KEY_ACCEPT, CODEWREN_KEY_WITHDRAW,
*   CODEWREN_KEY_WORD, CODEWREN_KEY_LINE, CODEWREN_KEY_NEXT,
*   CODEWREN_KEY_PREVIOUS, CODEWREN_KEY_SAVE
*
* Your own source: a function that takes the context (the text before the
* cursor, in the host's code page) and returns the suggestion, or several
* separated by CHR(0), or "" for none:
*
*   FUNCTION MySnippets(tcContext)
*      RETURN IIF(RIGHT(tcContext, 2) == "IF", " .T." + CHR(13) + CHR(10) + "ENDIF", "")
*   ENDFUNC
*
* Make it callable (SET PROCEDURE TO mysource ADDITIVE) and name it in
* CODEWREN_SOURCE (or in the #DEFINE below) before DO codewren. The add-in
* makes the line ends of what it returns the document's and keeps it under
* the library's 2047 characters.
LPARAMETERS tcAction

#DEFINE CW_MODEL_URL        "http://127.0.0.1:8080/v1/completions"
#DEFINE CW_MODEL            ""
#DEFINE CW_MAX_TOKENS       48
#DEFINE CW_CHOICES          3
#DEFINE CW_TIMEOUT          1.5
#DEFINE CW_PAUSE            400
#DEFINE CW_CONTEXT_LINES    30
#DEFINE CW_SOURCE           ""
#DEFINE CW_KEY_ASK          "CTRL+SPACEBAR"
#DEFINE CW_KEY_ACCEPT       "TAB"
#DEFINE CW_KEY_WITHDRAW     "ESC"
#DEFINE CW_KEY_WORD         "CTRL+RIGHTARROW"
#DEFINE CW_KEY_LINE         "BACKTAB"
#DEFINE CW_KEY_NEXT         "CTRL+N"
#DEFINE CW_KEY_PREVIOUS     "CTRL+P"
#DEFINE CW_KEY_SAVE         "CTRL+S"

* The library's caps: a suggestion it shows, the context it gives.
#DEFINE CW_SUGGESTION_CAP   2047
#DEFINE CW_CONTEXT_CAP      4095

LOCAL lcAction
lcAction = IIF(VARTYPE(tcAction) = "C", UPPER(ALLTRIM(tcAction)), "")
DO CASE
CASE EMPTY(lcAction) OR lcAction == "START"
   CodewrenStart()
CASE lcAction == "STOP"
   CodewrenStop()
CASE !CodewrenRunning()
   WAIT WINDOW "Codewren is not running: DO codewren starts it" NOWAIT
CASE lcAction == "SAVE"
   goCodewren.SaveFront()
CASE lcAction == "ASK"
   goCodewren.OnKey("ASK")
CASE lcAction == "WITHDRAW"
   goCodewren.Withdraw()
OTHERWISE
   WAIT WINDOW 'Codewren: no action "' + LEFT(tcAction, 40) + '" (stop, save, ask or withdraw)' NOWAIT
ENDCASE
RETURN

FUNCTION CodewrenRunning
   RETURN TYPE("goCodewren") = "O" AND !ISNULL(goCodewren)
ENDFUNC

PROCEDURE CodewrenStart
   LOCAL loError, llLoaded
   IF CodewrenRunning()
      WAIT WINDOW 'Codewren is already running (DO codewren WITH "stop" stops it)' NOWAIT
      RETURN
   ENDIF
   IF TYPE("goCodewren") = "U"
      PUBLIC goCodewren
   ENDIF
   llLoaded = .F.
   TRY
      SET LIBRARY TO Codewren.fll ADDITIVE
      llLoaded = .T.
   CATCH TO loError
      WAIT WINDOW LEFT("Codewren.fll did not load: " + loError.Message, 254) NOWAIT
   ENDTRY
   IF !llLoaded
      RETURN
   ENDIF
   goCodewren = CREATEOBJECT("CodewrenAddin")
   IF ISNULL(goCodewren)
      RELEASE LIBRARY Codewren.fll
   ENDIF
ENDPROC

PROCEDURE CodewrenStop
   IF !CodewrenRunning()
      WAIT WINDOW "Codewren is not running" NOWAIT
      RETURN
   ENDIF
   goCodewren.Stop()
   RELEASE goCodewren
   RELEASE LIBRARY Codewren.fll
   WAIT WINDOW 'Codewren stopped (DO codewren starts it again)' NOWAIT
ENDPROC


* The add-in: one Timer that watches the editor in front and runs the cycle,
* and the key traps it sets while a suggestion is shown.
DEFINE CLASS CodewrenAddin AS Timer
   Interval = 0
   Enabled = .F.

   * Settings
   cUrl = ""
   lUrlAllowed = .F.
   cModel = ""
   nMaxTokens = 0
   nChoicesAsked = 0
   nTimeoutMs = 0
   nPause = 0
   nContextLines = 0
   cSource = ""
   cKeyAsk = ""
   cKeyAccept = ""
   cKeyWithdraw = ""
   cKeyWord = ""
   cKeyLine = ""
   cKeyNext = ""
   cKeyPrevious = ""
   cKeySave = ""

   lRunning = .F.
   lBusy = .F.          && a tick or a key is being handled
   lTrapped = .F.       && the keys of a shown suggestion are trapped
   oJson = .NULL.

   * While typing: where the cursor was, since when, and where it last asked
   nLastPos = -1
   cLastFront = ""
   nChangedAt = 0
   nAskedPos = -1
   cAskedFront = ""

   * The suggestion shown: its text, its alternatives, its window, where it
   * stands (its start and the line around it), and where the cursor was
   lShown = .F.
   cShown = ""
   oChoices = .NULL.
   nChoice = 0
   cWindow = ""
   nStart = 0
   cPrefix = ""
   cRest = ""
   nSeenPos = -1
   cSeenLine = ""

   PROCEDURE Init
      This.ReadSettings()
      IF !CODEWREN_INIT()
         This.Say("CODEWREN_INIT failed")
         RETURN .F.
      ENDIF
      This.lRunning = .T.
      This.oJson = CREATEOBJECT("CodewrenJson")
      This.oChoices = CREATEOBJECT("Collection")
      This.BindAskKey(.T.)
      This.Interval = MAX(MIN(100, INT(This.nPause / 2)), 10)
      This.Enabled = .T.
      This.Say("suggestions on (" + IIF(EMPTY(This.cSource), This.cUrl, This.cSource + "()") + ")")
   ENDPROC

   PROCEDURE Destroy
      IF This.lRunning
         This.Stop()
      ENDIF
   ENDPROC

   * Withdraws a shown suggestion, gives every key back, shuts the library down.
   PROCEDURE Stop
      This.Enabled = .F.
      IF This.lShown AND !This.Withdraw()
         This.Say("the suggestion in " + This.cWindow + " stays there as text")
      ENDIF
      This.TrapKeys(.F.)
      This.BindAskKey(.F.)
      This.lRunning = .F.
      =CODEWREN_SHUTDOWN()
   ENDPROC

   PROCEDURE ReadSettings
      This.cUrl = This.TextSetting("CODEWREN_MODEL_URL", CW_MODEL_URL)
      This.cModel = This.TextSetting("CODEWREN_MODEL", CW_MODEL)
      This.nMaxTokens = This.NumberSetting("CODEWREN_MODEL_MAX_TOKENS", CW_MAX_TOKENS, 1, 4096)
      This.nChoicesAsked = This.NumberSetting("CODEWREN_MODEL_CHOICES", CW_CHOICES, 1, 9)
      This.nTimeoutMs = INT(1000 * This.NumberSetting("CODEWREN_MODEL_TIMEOUT", CW_TIMEOUT, 0.05, 30))
      This.nPause = This.NumberSetting("CODEWREN_PAUSE", CW_PAUSE, 0, 60000)
      This.nContextLines = INT(This.NumberSetting("CODEWREN_CONTEXT_LINES", CW_CONTEXT_LINES, 1, 10000))
      This.cSource = This.NameSetting("CODEWREN_SOURCE", CW_SOURCE)
      This.cKeyAsk = This.KeySetting("CODEWREN_KEY_ASK", CW_KEY_ASK)
      This.cKeyAccept = This.KeySetting("CODEWREN_KEY_ACCEPT", CW_KEY_ACCEPT)
      This.cKeyWithdraw = This.KeySetting("CODEWREN_KEY_WITHDRAW", CW_KEY_WITHDRAW)
      This.cKeyWord = This.KeySetting("CODEWREN_KEY_WORD", CW_KEY_WORD)
      This.cKeyLine = This.KeySetting("CODEWREN_KEY_LINE", CW_KEY_LINE)
      This.cKeyNext = This.KeySetting("CODEWREN_KEY_NEXT", CW_KEY_NEXT)
      This.cKeyPrevious = This.KeySetting("CODEWREN_KEY_PREVIOUS", CW_KEY_PREVIOUS)
      This.cKeySave = This.KeySetting("CODEWREN_KEY_SAVE", CW_KEY_SAVE)
      * The context is the user's code: it goes to this machine only.
      This.lUrlAllowed = This.OnLoopback(This.cUrl)
      IF EMPTY(This.cSource) AND !This.lUrlAllowed
         This.SayRefused()
      ENDIF
   ENDPROC

   PROCEDURE SayRefused
      This.Say("refusing " + This.cUrl + ;
         ": the model server must be on loopback (127.0.0.1, [::1] or localhost)")
   ENDPROC

   FUNCTION TextSetting(tcName, tcDefault)
      LOCAL lcValue
      lcValue = ALLTRIM(GETENV(tcName))
      RETURN IIF(EMPTY(lcValue), tcDefault, lcValue)
   ENDFUNC

   FUNCTION NumberSetting(tcName, tnDefault, tnLow, tnHigh)
      LOCAL lcValue, lnValue
      lcValue = ALLTRIM(GETENV(tcName))
      IF EMPTY(lcValue)
         RETURN tnDefault
      ENDIF
      lnValue = VAL(lcValue)
      IF LEN(CHRTRAN(lcValue, "0123456789.", "")) > 0 OR !BETWEEN(lnValue, tnLow, tnHigh)
         This.Say(tcName + "=" + LEFT(lcValue, 20) + " is not a number from " + ;
            TRANSFORM(tnLow) + " to " + TRANSFORM(tnHigh) + "; using " + TRANSFORM(tnDefault))
         RETURN tnDefault
      ENDIF
      RETURN lnValue
   ENDFUNC

   * A key label: letters, digits and "+" only, since it becomes part of an
   * ON KEY LABEL command. "none" turns the key off.
   FUNCTION KeySetting(tcName, tcDefault)
      LOCAL lcValue
      lcValue = UPPER(This.TextSetting(tcName, tcDefault))
      IF lcValue == "NONE"
         RETURN ""
      ENDIF
      IF LEN(CHRTRAN(lcValue, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+", "")) > 0
         This.Say(tcName + "=" + LEFT(lcValue, 20) + " is not a key label; using " + tcDefault)
         RETURN tcDefault
      ENDIF
      RETURN lcValue
   ENDFUNC

   * A function's name: it is called by EVALUATE, so nothing else may pass.
   FUNCTION NameSetting(tcName, tcDefault)
      LOCAL lcValue
      lcValue = This.TextSetting(tcName, tcDefault)
      IF !EMPTY(lcValue) AND (ISDIGIT(lcValue) OR ;
            LEN(CHRTRAN(UPPER(lcValue), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", "")) > 0)
         This.Say(tcName + "=" + LEFT(lcValue, 20) + " is not a function name; using the model server")
         RETURN ""
      ENDIF
      RETURN lcValue
   ENDFUNC

   * http(s)://HOST[:PORT]/... with HOST on loopback; no user name part.
   FUNCTION OnLoopback(tcUrl)
      LOCAL lcRest, lcAuthority, lcHost, lnEnd, lnAt
      lcRest = LOWER(ALLTRIM(tcUrl))
      DO CASE
      CASE LEFT(lcRest, 7) == "http://"
         lcRest = SUBSTR(lcRest, 8)
      CASE LEFT(lcRest, 8) == "https://"
         lcRest = SUBSTR(lcRest, 9)
      OTHERWISE
         RETURN .F.
      ENDCASE
      * The authority ends at the path, the query or the fragment.
      lnEnd = LEN(lcRest) + 1
      lnEnd = This.Before(AT("/", lcRest), lnEnd)
      lnEnd = This.Before(AT("?", lcRest), lnEnd)
      lnEnd = This.Before(AT("#", lcRest), lnEnd)
      lcAuthority = LEFT(lcRest, lnEnd - 1)
      IF "@" $ lcAuthority OR "\" $ lcAuthority OR " " $ lcAuthority OR EMPTY(lcAuthority)
         RETURN .F.
      ENDIF
      IF LEFT(lcAuthority, 1) == "["
         lnAt = AT("]", lcAuthority)
         IF lnAt = 0 OR !This.IsPort(SUBSTR(lcAuthority, lnAt + 1))
            RETURN .F.
         ENDIF
         RETURN LEFT(lcAuthority, lnAt) == "[::1]"
      ENDIF
      lnAt = AT(":", lcAuthority)
      IF lnAt > 0
         IF !This.IsPort(SUBSTR(lcAuthority, lnAt))
            RETURN .F.
         ENDIF
         lcHost = LEFT(lcAuthority, lnAt - 1)
      ELSE
         lcHost = lcAuthority
      ENDIF
      RETURN lcHost == "localhost" OR This.Is127(lcHost)
   ENDFUNC

   * "" or ":" and digits.
   FUNCTION IsPort(tcText)
      IF EMPTY(tcText)
         RETURN .T.
      ENDIF
      RETURN LEFT(tcText, 1) == ":" AND LEN(tcText) > 1 AND ;
         LEN(CHRTRAN(SUBSTR(tcText, 2), "0123456789", "")) = 0
   ENDFUNC

   * 127.a.b.c, four numbers of at most three digits up to 255.
   FUNCTION Is127(tcHost)
      LOCAL lnPart, lcPart
      IF OCCURS(".", tcHost) <> 3 OR GETWORDCOUNT(tcHost, ".") <> 4
         RETURN .F.
      ENDIF
      FOR lnPart = 1 TO 4
         lcPart = GETWORDNUM(tcHost, lnPart, ".")
         IF LEN(lcPart) > 3 OR LEN(CHRTRAN(lcPart, "0123456789", "")) > 0 OR VAL(lcPart) > 255
            RETURN .F.
         ENDIF
      ENDFOR
      RETURN VAL(GETWORDNUM(tcHost, 1, ".")) = 127
   ENDFUNC

   * The nearer of two positions, 0 meaning not found.
   FUNCTION Before(tnAt, tnEnd)
      RETURN IIF(tnAt > 0 AND tnAt < tnEnd, tnAt, tnEnd)
   ENDFUNC

   PROCEDURE Say(tcText)
      WAIT WINDOW LEFT("Codewren: " + tcText, 254) NOWAIT
   ENDPROC

   * ---- The timer: every tick looks at the editor in front once -------------

   PROCEDURE Timer
      LOCAL loError
      IF This.lBusy OR !This.lRunning
         RETURN
      ENDIF
      This.lBusy = .T.
      TRY
         IF This.lShown
            This.FollowShown()
         ELSE
            This.WatchTyping()
         ENDIF
      CATCH TO loError
         This.Say("error " + TRANSFORM(loError.ErrorNo) + " at line " + ;
            TRANSFORM(loError.LineNo) + ": " + loError.Message)
      ENDTRY
      This.lBusy = .F.
   ENDPROC

   * Asks after a pause at a place it has not asked at yet.
   PROCEDURE WatchTyping
      LOCAL lnPos, lcFront, lnQuiet
      lnPos = CODEWREN_GETPOS()
      lcFront = WONTOP()
      IF lnPos <> This.nLastPos OR !(lcFront == This.cLastFront)
         This.nLastPos = lnPos
         This.cLastFront = lcFront
         This.nChangedAt = SECONDS()
         RETURN
      ENDIF
      IF lnPos < 0 OR (lnPos = This.nAskedPos AND lcFront == This.cAskedFront)
         RETURN
      ENDIF
      lnQuiet = SECONDS() - This.nChangedAt
      IF lnQuiet < 0
         lnQuiet = lnQuiet + 86400   && past midnight
      ENDIF
      IF lnQuiet * 1000 < This.nPause
         RETURN
      ENDIF
      This.nAskedPos = lnPos
      This.cAskedFront = lcFront
      This.Ask(.F.)
   ENDPROC

   * While one is shown: its keys trapped only while its window is in front.
   PROCEDURE FollowShown
      IF !(WONTOP() == This.cWindow)
         This.TrapKeys(.F.)
         * Ended there by other code (the host's, another add-in's)?
         IF !This.LibraryShows()
            This.Ended("")
         ENDIF
         RETURN
      ENDIF
      IF This.StillShownHere()
         This.TrapKeys(.T.)
      ENDIF
   ENDPROC

   * Whether the shown suggestion is still there, untouched, with the cursor
   * in it. Typed over, it is forgotten and the typing stays (and when the
   * typing is what it held next, the rest is shown at once); with the cursor
   * out of it, the library forgets it and its text stays.
   FUNCTION StillShownHere
      LOCAL lnPos, lcLine, lnOffset
      lnPos = CODEWREN_GETPOS()
      lcLine = This.CursorLine()
      IF lnPos = This.nSeenPos AND lcLine == This.cSeenLine
         RETURN .T.
      ENDIF
      lnOffset = lnPos - This.nStart
      IF BETWEEN(lnOffset, 0, LEN(This.cShown))
         IF This.SameLine(lcLine, This.LineAt(lnOffset))
            This.nSeenPos = lnPos
            This.cSeenLine = lcLine
            RETURN .T.
         ENDIF
         This.TypedOver(lnOffset, lcLine)
         RETURN This.lShown
      ENDIF
      IF CODEWREN_ISSELECTED() OR This.LibraryShows()
         This.nSeenPos = lnPos
         This.cSeenLine = lcLine
         RETURN .T.
      ENDIF
      This.Ended("the cursor left the suggestion: kept as text")
      RETURN .F.
   ENDFUNC

   * The line the cursor stands in when it is tnOffset characters into the
   * untouched suggestion.
   FUNCTION LineAt(tnOffset)
      LOCAL lcBefore, lcAfter
      lcBefore = This.AfterLastBreak(This.cPrefix + LEFT(This.cShown, tnOffset))
      lcAfter = This.BeforeFirstBreak(SUBSTR(This.cShown, tnOffset + 1) + This.cRest)
      RETURN lcBefore + lcAfter
   ENDFUNC

   * CODEWREN_GETLINE gives at most 512 characters of a line.
   FUNCTION SameLine(tcRead, tcExpected)
      RETURN tcRead == tcExpected OR (LEN(tcRead) = 512 AND LEFT(tcExpected, 512) == tcRead)
   ENDFUNC

   FUNCTION AfterLastBreak(tcText)
      RETURN SUBSTR(tcText, MAX(RAT(CHR(13), tcText), RAT(CHR(10), tcText)) + 1)
   ENDFUNC

   FUNCTION BeforeFirstBreak(tcText)
      LOCAL lnCr, lnLf
      lnCr = AT(CHR(13), tcText)
      lnLf = AT(CHR(10), tcText)
      DO CASE
      CASE lnCr = 0 AND lnLf = 0
         RETURN tcText
      CASE lnCr = 0 OR (lnLf > 0 AND lnLf < lnCr)
         RETURN LEFT(tcText, lnLf - 1)
      OTHERWISE
         RETURN LEFT(tcText, lnCr - 1)
      ENDCASE
   ENDFUNC

   PROCEDURE TypedOver(tnOffset, tcLine)
      LOCAL lcTyped, loRests
      =CODEWREN_CLEARSTATE()
      This.lShown = .F.
      * Typed on the suggestion's own line what it held next?
      lcTyped = SUBSTR(tcLine, LEN(This.cPrefix) + 1, tnOffset)
      IF tnOffset > 0 AND tcLine == This.cPrefix + lcTyped + This.cRest AND ;
            CHRTRAN(lcTyped, CHR(13) + CHR(10), "") == lcTyped
         loRests = This.RestsAfter(lcTyped)
         IF loRests.Count > 0
            This.oChoices = loRests
            This.nChoice = 1
            IF This.Suggest(loRests.Item(1))
               RETURN
            ENDIF
         ENDIF
      ENDIF
      This.Ended("suggestion typed over: your text stays")
      * That was typing: the next pause here asks again.
      This.nAskedPos = -1
   ENDPROC

   * The alternatives that begin with tcPart, without it, the shown one first.
   FUNCTION RestsAfter(tcPart)
      LOCAL loRests, lnStep, lnCount, lcText
      loRests = CREATEOBJECT("Collection")
      lnCount = This.oChoices.Count
      FOR lnStep = 0 TO lnCount - 1
         lcText = This.oChoices.Item(MOD(This.nChoice - 1 + lnStep, lnCount) + 1)
         IF LEN(lcText) > LEN(tcPart) AND LEFT(lcText, LEN(tcPart)) == tcPart
            loRests.Add(SUBSTR(lcText, LEN(tcPart) + 1))
         ENDIF
      ENDFOR
      RETURN loRests
   ENDFUNC

   FUNCTION LibraryShows
      RETURN "State: 2," $ CODEWREN_STATUS()
   ENDFUNC

   * The cursor's line without its line end (CODEWREN_GETLINE gives the line
   * up to the next one's start).
   FUNCTION CursorLine
      LOCAL lcLine
      lcLine = CODEWREN_GETLINE()
      DO WHILE INLIST(RIGHT(lcLine, 1), CHR(13), CHR(10))
         lcLine = LEFT(lcLine, LEN(lcLine) - 1)
      ENDDO
      RETURN lcLine
   ENDFUNC

   * ---- Asking the source and showing ----------------------------------------

   * At the end of a line only, unless asked for by the key.
   PROCEDURE Ask(tlAnywhere)
      LOCAL lcLine, lnCol, lnPos, lnLines, lcContext, lcAnswer, loChoices
      lcLine = This.CursorLine()
      lnCol = CODEWREN_GETCOL()
      IF lnCol < 1
         RETURN
      ENDIF
      IF !tlAnywhere AND !EMPTY(SUBSTR(lcLine, lnCol))
         RETURN
      ENDIF
      lnPos = CODEWREN_GETPOS()
      * At its cap the context stops short of the cursor: fewer lines then.
      lnLines = This.nContextLines
      lcContext = CODEWREN_CONTEXT(lnLines)
      DO WHILE LEN(lcContext) >= CW_CONTEXT_CAP AND lnLines > 1
         lnLines = INT(lnLines / 2)
         lcContext = CODEWREN_CONTEXT(lnLines)
      ENDDO
      IF LEN(lcContext) >= CW_CONTEXT_CAP
         This.Say("the line before the cursor is too long to ask about")
         RETURN
      ENDIF
      IF LEN(lcContext) = 0 AND !tlAnywhere
         RETURN
      ENDIF
      lcAnswer = This.AskSource(lcContext)
      loChoices = This.ChoicesOf(lcAnswer, This.LineEndOf(lcContext))
      IF loChoices.Count = 0
         RETURN
      ENDIF
      * The user may have typed on while the source answered.
      IF CODEWREN_GETPOS() <> lnPos
         RETURN
      ENDIF
      This.oChoices = loChoices
      This.nChoice = 1
      This.Suggest(loChoices.Item(1))
   ENDPROC

   * The source's answer in the host's code page; "" for none.
   FUNCTION AskSource(tcContext)
      PRIVATE pcCodewrenContext
      LOCAL lcAnswer, loError
      IF EMPTY(This.cSource)
         RETURN This.ModelSource(tcContext)
      ENDIF
      pcCodewrenContext = tcContext
      lcAnswer = ""
      TRY
         lcAnswer = EVALUATE(This.cSource + "(pcCodewrenContext)")
      CATCH TO loError
         This.Say(This.cSource + "() failed: " + loError.Message)
      ENDTRY
      RETURN IIF(VARTYPE(lcAnswer) = "C", lcAnswer, "")
   ENDFUNC

   * The document's line end, as the context shows it; the host's own, CR LF,
   * when the context holds none.
   FUNCTION LineEndOf(tcContext)
      DO CASE
      CASE CHR(13) + CHR(10) $ tcContext
         RETURN CHR(13) + CHR(10)
      CASE CHR(10) $ tcContext
         RETURN CHR(10)
      CASE CHR(13) $ tcContext
         RETURN CHR(13)
      OTHERWISE
         RETURN CHR(13) + CHR(10)
      ENDCASE
   ENDFUNC

   * The alternatives of an answer (separated by CHR(0)): line ends made
   * tcEnd, none at the end, at most what the library shows, no blank one
   * and none twice.
   FUNCTION ChoicesOf(tcAnswer, tcEnd)
      LOCAL loChoices, lcRest, lcText, lnAt, lnKnown, llKnown
      loChoices = CREATEOBJECT("Collection")
      lcRest = tcAnswer
      DO WHILE LEN(lcRest) > 0
         lnAt = AT(CHR(0), lcRest)
         IF lnAt = 0
            lcText = lcRest
            lcRest = ""
         ELSE
            lcText = LEFT(lcRest, lnAt - 1)
            lcRest = SUBSTR(lcRest, lnAt + 1)
         ENDIF
         lcText = STRTRAN(lcText, CHR(13) + CHR(10), CHR(10))
         lcText = STRTRAN(lcText, CHR(13), CHR(10))
         lcText = LEFT(STRTRAN(lcText, CHR(10), tcEnd), CW_SUGGESTION_CAP)
         DO WHILE INLIST(RIGHT(lcText, 1), CHR(13), CHR(10))
            lcText = LEFT(lcText, LEN(lcText) - 1)
         ENDDO
         IF EMPTY(lcText)
            LOOP
         ENDIF
         llKnown = .F.
         FOR lnKnown = 1 TO loChoices.Count
            IF loChoices.Item(lnKnown) == lcText
               llKnown = .T.
               EXIT
            ENDIF
         ENDFOR
         IF !llKnown
            loChoices.Add(lcText)
         ENDIF
      ENDDO
      RETURN loChoices
   ENDFUNC

   * Shows tcText at the cursor; remembers where it stands first.
   FUNCTION Suggest(tcText)
      LOCAL lnPos, lcLine, lnCol
      lnPos = CODEWREN_GETPOS()
      lcLine = This.CursorLine()
      lnCol = CODEWREN_GETCOL()
      IF lnPos < 0 OR lnCol < 1 OR !CODEWREN_SUGGEST(tcText)
         This.Ended("the library did not show the suggestion")
         RETURN .F.
      ENDIF
      This.lShown = .T.
      This.cShown = tcText
      This.cWindow = WONTOP()
      This.nStart = lnPos
      This.cPrefix = LEFT(lcLine, lnCol - 1)
      This.cRest = SUBSTR(lcLine, lnCol)
      This.nSeenPos = CODEWREN_GETPOS()
      This.cSeenLine = This.CursorLine()
      This.Say(This.KeysHint())
      This.TrapKeys(.T.)
      RETURN .T.
   ENDFUNC

   FUNCTION KeysHint
      LOCAL lcHint
      lcHint = This.cKeyAccept + " accepts, " + This.cKeyWithdraw + " withdraws"
      IF This.oChoices.Count > 1
         lcHint = lcHint + ", " + This.cKeyNext + "/" + This.cKeyPrevious + " others " + ;
            TRANSFORM(This.nChoice) + "/" + TRANSFORM(This.oChoices.Count)
      ENDIF
      RETURN lcHint
   ENDFUNC

   * No suggestion any more: every key back to the editor, and no asking
   * again at this place until the cursor moves.
   PROCEDURE Ended(tcMessage)
      This.lShown = .F.
      This.cShown = ""
      This.TrapKeys(.F.)
      This.oChoices = CREATEOBJECT("Collection")
      This.nChoice = 0
      This.nAskedPos = CODEWREN_GETPOS()
      This.cAskedFront = WONTOP()
      This.nLastPos = This.nAskedPos
      This.cLastFront = This.cAskedFront
      This.nChangedAt = SECONDS()
      IF !EMPTY(tcMessage)
         This.Say(tcMessage)
      ENDIF
   ENDPROC

   * ---- Keys --------------------------------------------------------------

   PROCEDURE TrapKeys(tlOn)
      IF tlOn = This.lTrapped
         RETURN
      ENDIF
      This.lTrapped = tlOn
      This.Trap(This.cKeyAccept, "ACCEPT", tlOn)
      This.Trap(This.cKeyWithdraw, "WITHDRAW", tlOn)
      This.Trap(This.cKeyWord, "WORD", tlOn)
      This.Trap(This.cKeyLine, "LINE", tlOn)
      This.Trap(This.cKeyNext, "NEXT", tlOn)
      This.Trap(This.cKeyPrevious, "PREVIOUS", tlOn)
      This.Trap(This.cKeySave, "SAVE", tlOn)
   ENDPROC

   PROCEDURE BindAskKey(tlOn)
      LOCAL loError
      TRY
         This.Trap(This.cKeyAsk, "ASK", tlOn)
      CATCH TO loError
         This.Say("no key " + This.cKeyAsk + " here (" + loError.Message + "); set CODEWREN_KEY_ASK")
      ENDTRY
   ENDPROC

   PROCEDURE Trap(tcLabel, tcAction, tlOn)
      LOCAL lcCommand
      IF EMPTY(tcLabel)
         RETURN
      ENDIF
      IF tlOn
         lcCommand = 'goCodewren.OnKey("' + tcAction + '")'
         ON KEY LABEL &tcLabel &lcCommand
      ELSE
         ON KEY LABEL &tcLabel
      ENDIF
   ENDPROC

   FUNCTION KeyOf(tcAction)
      DO CASE
      CASE tcAction == "ACCEPT"
         RETURN This.cKeyAccept
      CASE tcAction == "WITHDRAW"
         RETURN This.cKeyWithdraw
      CASE tcAction == "WORD"
         RETURN This.cKeyWord
      CASE tcAction == "LINE"
         RETURN This.cKeyLine
      CASE tcAction == "NEXT"
         RETURN This.cKeyNext
      CASE tcAction == "PREVIOUS"
         RETURN This.cKeyPrevious
      CASE tcAction == "SAVE"
         RETURN This.cKeySave
      ENDCASE
      RETURN This.cKeyAsk
   ENDFUNC

   * A trapped key. Pressed where no suggestion of ours is shown, it goes
   * back to the editor in front, and the traps stay off until the timer sees
   * the suggestion's window in front again (a trap set at once would catch
   * the key given back).
   PROCEDURE OnKey(tcAction)
      LOCAL loError, llWasBusy
      IF This.lBusy AND tcAction == "ASK"
         RETURN
      ENDIF
      llWasBusy = This.lBusy
      This.lBusy = .T.
      TRY
         DO CASE
         CASE tcAction == "ASK"
            This.AskNow()
         CASE !This.lShown OR !(WONTOP() == This.cWindow) OR !This.StillShownHere()
            This.GiveBack(tcAction)
         CASE tcAction == "ACCEPT"
            This.Accept()
         CASE tcAction == "WITHDRAW"
            This.Withdraw()
         CASE tcAction == "WORD"
            This.AcceptPart(This.NextWordLength(This.cShown))
         CASE tcAction == "LINE"
            This.AcceptPart(This.FirstLineLength(This.cShown))
         CASE tcAction == "NEXT"
            This.Alternate(1)
         CASE tcAction == "PREVIOUS"
            This.Alternate(-1)
         CASE tcAction == "SAVE"
            This.SaveFront()
         ENDCASE
      CATCH TO loError
         This.Say("error " + TRANSFORM(loError.ErrorNo) + " at line " + ;
            TRANSFORM(loError.LineNo) + ": " + loError.Message)
      ENDTRY
      This.lBusy = llWasBusy
   ENDPROC

   PROCEDURE GiveBack(tcAction)
      LOCAL lcKey
      lcKey = This.KeyOf(tcAction)
      This.TrapKeys(.F.)
      IF !EMPTY(lcKey)
         KEYBOARD "{" + lcKey + "}" PLAIN
      ENDIF
   ENDPROC

   PROCEDURE AskNow
      IF This.lShown
         This.Say(This.KeysHint())
         RETURN
      ENDIF
      IF This.HasSelection()
         This.Say("a selection is there: a suggestion goes at a bare cursor")
         RETURN
      ENDIF
      This.nAskedPos = CODEWREN_GETPOS()
      This.cAskedFront = WONTOP()
      This.Ask(.T.)
      IF !This.lShown
         This.Say("no suggestion here")
      ENDIF
   ENDPROC

   * Asked of an unsaved file, the selection functions run the host's copy,
   * which replaces the clipboard: it is put back.
   FUNCTION HasSelection
      LOCAL lcClipboard, llHas
      lcClipboard = _CLIPTEXT
      llHas = CODEWREN_HASSELECTION()
      IF !(_CLIPTEXT == lcClipboard)
         _CLIPTEXT = lcClipboard
      ENDIF
      RETURN llHas
   ENDFUNC

   PROCEDURE Accept
      IF CODEWREN_ACCEPT()
         This.Ended("suggestion accepted")
      ELSE
         This.CheckEnded("the suggestion was not accepted")
      ENDIF
   ENDPROC

   * Takes the suggestion out when its window is in front; .F. when it is
   * still shown.
   FUNCTION Withdraw
      IF !This.lShown
         RETURN .T.
      ENDIF
      IF !(WONTOP() == This.cWindow) OR !This.StillShownHere()
         RETURN !This.lShown
      ENDIF
      IF CODEWREN_HIDE()
         This.Ended("suggestion withdrawn")
      ELSE
         This.CheckEnded("suggestion not withdrawn: the text there changed, nothing removed")
      ENDIF
      RETURN !This.lShown
   ENDFUNC

   * After a call that did not do its work: shown still, or gone?
   PROCEDURE CheckEnded(tcMessage)
      IF This.LibraryShows()
         This.Say(tcMessage)
      ELSE
         This.Ended(tcMessage)
      ENDIF
   ENDPROC

   * The save rule: a shown suggestion is withdrawn before the editor saves.
   PROCEDURE SaveFront
      IF This.lShown AND WONTOP() == This.cWindow
         This.Withdraw()
      ENDIF
      KEYBOARD "{CTRL+S}" PLAIN
   ENDPROC

   * Keeps the first tnLength characters as the user's text and shows the
   * rest; all of it is CODEWREN_ACCEPT, so the end is the same as Tab's.
   PROCEDURE AcceptPart(tnLength)
      LOCAL lcShown, lcPart, loRests
      lcShown = This.cShown
      IF tnLength <= 0
         RETURN
      ENDIF
      IF tnLength >= LEN(lcShown)
         This.Accept()
         RETURN
      ENDIF
      lcPart = LEFT(lcShown, tnLength)
      IF !CODEWREN_HIDE()
         This.CheckEnded("part of the suggestion not accepted")
         RETURN
      ENDIF
      This.lShown = .F.
      IF !CODEWREN_INSERT(lcPart)
         * Withdrawn and nothing inserted: shown again, as it was.
         This.Suggest(lcShown)
         This.Say("part of the suggestion not accepted")
         RETURN
      ENDIF
      loRests = This.RestsAfter(lcPart)
      This.oChoices = loRests
      This.nChoice = 1
      This.Suggest(loRests.Item(1))
   ENDPROC

   PROCEDURE Alternate(tnStep)
      LOCAL lnCount, lnNext
      lnCount = This.oChoices.Count
      IF lnCount < 2
         This.Say("no other suggestion here")
         RETURN
      ENDIF
      lnNext = MOD(This.nChoice - 1 + tnStep + lnCount, lnCount) + 1
      IF !CODEWREN_HIDE()
         This.CheckEnded("the library did not show the other suggestion")
         RETURN
      ENDIF
      This.lShown = .F.
      IF This.Suggest(This.oChoices.Item(lnNext))
         This.nChoice = lnNext
         This.Say(This.KeysHint())
      ENDIF
   ENDPROC

   * The next word: the blanks before it, then a line end (CR LF as one), a
   * run of letters, digits and "_", or a run of other marks.
   FUNCTION NextWordLength(tcText)
      LOCAL lnAt, lnLen, lcChar, llWord
      lnLen = LEN(tcText)
      lnAt = 1
      DO WHILE lnAt <= lnLen AND INLIST(SUBSTR(tcText, lnAt, 1), " ", CHR(9))
         lnAt = lnAt + 1
      ENDDO
      IF lnAt > lnLen
         RETURN lnLen
      ENDIF
      lcChar = SUBSTR(tcText, lnAt, 1)
      IF lcChar == CHR(13)
         RETURN lnAt + IIF(SUBSTR(tcText, lnAt + 1, 1) == CHR(10), 1, 0)
      ENDIF
      IF lcChar == CHR(10)
         RETURN lnAt
      ENDIF
      llWord = This.IsWordChar(lcChar)
      DO WHILE lnAt <= lnLen
         lcChar = SUBSTR(tcText, lnAt, 1)
         IF INLIST(lcChar, " ", CHR(9), CHR(13), CHR(10)) OR This.IsWordChar(lcChar) <> llWord
            EXIT
         ENDIF
         lnAt = lnAt + 1
      ENDDO
      RETURN lnAt - 1
   ENDFUNC

   FUNCTION IsWordChar(tcChar)
      LOCAL lnCode
      lnCode = ASC(tcChar)
      RETURN BETWEEN(lnCode, 48, 57) OR BETWEEN(lnCode, 65, 90) OR BETWEEN(lnCode, 97, 122) OR lnCode = 95
   ENDFUNC

   * Up to and including the first line end; all of it when there is none.
   FUNCTION FirstLineLength(tcText)
      LOCAL lnLine
      lnLine = LEN(This.BeforeFirstBreak(tcText))
      DO CASE
      CASE lnLine = LEN(tcText)
         RETURN lnLine
      CASE SUBSTR(tcText, lnLine + 1, 2) == CHR(13) + CHR(10)
         RETURN lnLine + 2
      OTHERWISE
         RETURN lnLine + 1
      ENDCASE
   ENDFUNC

   * ---- The model server ----------------------------------------------------

   * An OpenAI-compatible /v1/completions server on this machine. The
   * context goes as UTF-8 escaped to plain ASCII, so the request is the
   * same whatever the transport does to text. responseText is the answer's
   * UTF-8 already turned into the host's code page; its \u escapes are
   * turned into it by the reader. The choices come back separated by CHR(0).
   FUNCTION ModelSource(tcContext)
      LOCAL loHttp, lcBody, lcTexts, loError
      IF !This.lUrlAllowed
         This.SayRefused()
         RETURN ""
      ENDIF
      lcBody = '{"prompt": ' + This.oJson.Quote(STRCONV(tcContext, 9)) + ;
         ', "max_tokens": ' + TRANSFORM(This.nMaxTokens) + ', "temperature": 0.2'
      IF This.nChoicesAsked > 1
         lcBody = lcBody + ', "n": ' + TRANSFORM(This.nChoicesAsked)
      ENDIF
      IF !EMPTY(This.cModel)
         lcBody = lcBody + ', "model": ' + This.oJson.Quote(STRCONV(This.cModel, 9))
      ENDIF
      lcBody = lcBody + '}'
      lcTexts = ""
      TRY
         loHttp = CREATEOBJECT("MSXML2.ServerXMLHTTP.6.0")
         * Resolve, connect, send, receive: the host waits for all of them.
         loHttp.setTimeouts(This.nTimeoutMs, This.nTimeoutMs, This.nTimeoutMs, This.nTimeoutMs)
         loHttp.open("POST", This.cUrl, .F.)
         loHttp.setRequestHeader("Content-Type", "application/json")
         loHttp.send(lcBody)
         IF loHttp.status = 200
            lcTexts = This.oJson.Choices(loHttp.responseText)
            IF ISNULL(lcTexts)
               lcTexts = ""
               This.Say("the model server's answer holds no choices")
            ENDIF
         ELSE
            This.Say("the model server answered " + TRANSFORM(loHttp.status))
         ENDIF
      CATCH TO loError
         This.Say("no answer from " + This.cUrl + ": " + loError.Message)
      ENDTRY
      RETURN lcTexts
   ENDFUNC
ENDDEFINE


* JSON for the model server: a string written as JSON, and the texts of an
* answer's "choices" read from it (every other value is read past).
DEFINE CLASS CodewrenJson AS Custom
   cText = ""
   nAt = 1
   nLen = 0
   lBad = .F.
   cPlain = ""      && the characters that stand for themselves in a JSON string

   PROCEDURE Init
      LOCAL lnCode
      FOR lnCode = 32 TO 126
         IF lnCode <> 34 AND lnCode <> 92
            This.cPlain = This.cPlain + CHR(lnCode)
         ENDIF
      ENDFOR
   ENDPROC

   * tcText is UTF-8; the result is plain ASCII (\uXXXX beyond it), so it
   * reaches the server the same whatever the transport does to text.
   FUNCTION Quote(tcText)
      LOCAL lcOut, lnAt, lnLen, lcChar, lnCode, lnMore, lnPoint, lnNext
      IF LEN(CHRTRAN(tcText, This.cPlain, "")) = 0
         RETURN '"' + tcText + '"'
      ENDIF
      lcOut = ""
      lnLen = LEN(tcText)
      lnAt = 1
      DO WHILE lnAt <= lnLen
         lcChar = SUBSTR(tcText, lnAt, 1)
         lnCode = ASC(lcChar)
         lnAt = lnAt + 1
         DO CASE
         CASE lcChar == '"'
            lcOut = lcOut + '\"'
         CASE lcChar == "\"
            lcOut = lcOut + "\\"
         CASE lnCode = 13
            lcOut = lcOut + "\r"
         CASE lnCode = 10
            lcOut = lcOut + "\n"
         CASE lnCode = 9
            lcOut = lcOut + "\t"
         CASE lnCode < 32 OR lnCode = 127
            lcOut = lcOut + This.Escape(lnCode)
         CASE lnCode < 128
            lcOut = lcOut + lcChar
         OTHERWISE
            * A UTF-8 sequence: its lead byte tells how many follow.
            DO CASE
            CASE lnCode >= 248
               lnMore = -1
            CASE lnCode >= 240
               lnMore = 3
               lnPoint = lnCode - 240
            CASE lnCode >= 224
               lnMore = 2
               lnPoint = lnCode - 224
            CASE lnCode >= 192
               lnMore = 1
               lnPoint = lnCode - 192
            OTHERWISE
               lnMore = -1
            ENDCASE
            DO WHILE lnMore > 0 AND lnAt <= lnLen
               lnNext = ASC(SUBSTR(tcText, lnAt, 1))
               IF lnNext < 128 OR lnNext >= 192
                  EXIT
               ENDIF
               lnPoint = lnPoint * 64 + lnNext - 128
               lnAt = lnAt + 1
               lnMore = lnMore - 1
            ENDDO
            DO CASE
            CASE lnMore <> 0
               lcOut = lcOut + "\ufffd"
            CASE lnPoint >= 65536
               lnPoint = lnPoint - 65536
               lcOut = lcOut + This.Escape(55296 + INT(lnPoint / 1024)) + ;
                  This.Escape(56320 + MOD(lnPoint, 1024))
            OTHERWISE
               lcOut = lcOut + This.Escape(lnPoint)
            ENDCASE
         ENDCASE
      ENDDO
      RETURN '"' + lcOut + '"'
   ENDFUNC

   FUNCTION Escape(tnCode)
      LOCAL lcHex, lnDigit
      lcHex = ""
      FOR lnDigit = 1 TO 4
         lcHex = SUBSTR("0123456789abcdef", MOD(tnCode, 16) + 1, 1) + lcHex
         tnCode = INT(tnCode / 16)
      ENDFOR
      RETURN "\u" + lcHex
   ENDFUNC

   * The "text" of every entry of the top object's "choices", separated by
   * CHR(0): its characters as the answer has them, its \u escapes in the
   * host's code page; .NULL. when the answer is not such an object.
   FUNCTION Choices(tcJson)
      LOCAL lcTexts, lcKey, llFound
      This.cText = tcJson
      This.nAt = 1
      This.nLen = LEN(tcJson)
      This.lBad = .F.
      lcTexts = ""
      llFound = .F.
      IF This.Take("{") AND !This.Take("}")
         DO WHILE !This.lBad
            lcKey = This.ReadString()
            This.Expect(":")
            IF lcKey == "choices" AND This.Peek() == "[" AND !This.lBad
               lcTexts = This.ReadChoices()
               llFound = .T.
            ELSE
               This.SkipValue()
            ENDIF
            IF !This.Take(",")
               This.Expect("}")
               EXIT
            ENDIF
         ENDDO
      ELSE
         This.lBad = .T.
      ENDIF
      RETURN IIF(This.lBad OR !llFound, .NULL., lcTexts)
   ENDFUNC

   FUNCTION ReadChoices
      LOCAL lcTexts, lcText, lnTexts
      lcTexts = ""
      lnTexts = 0
      This.Expect("[")
      IF This.Take("]")
         RETURN ""
      ENDIF
      DO WHILE !This.lBad
         IF This.Peek() == "{"
            lcText = This.ReadChoice()
            IF VARTYPE(lcText) = "C" AND !This.lBad
               lcTexts = lcTexts + IIF(lnTexts = 0, "", CHR(0)) + CHRTRAN(lcText, CHR(0), "")
               lnTexts = lnTexts + 1
            ENDIF
         ELSE
            This.SkipValue()
         ENDIF
         IF !This.Take(",")
            This.Expect("]")
            EXIT
         ENDIF
      ENDDO
      RETURN lcTexts
   ENDFUNC

   * One entry of "choices": its "text", .NULL. when it has none.
   FUNCTION ReadChoice
      LOCAL lcText, lcKey
      lcText = .NULL.
      This.Expect("{")
      IF This.Take("}")
         RETURN lcText
      ENDIF
      DO WHILE !This.lBad
         lcKey = This.ReadString()
         This.Expect(":")
         IF lcKey == "text" AND This.Peek() == '"'
            lcText = This.ReadString()
         ELSE
            This.SkipValue()
         ENDIF
         IF !This.Take(",")
            This.Expect("}")
            EXIT
         ENDIF
      ENDDO
      RETURN lcText
   ENDFUNC

   PROCEDURE SkipValue
      LOCAL lcNext, lnFrom
      lcNext = This.Peek()
      DO CASE
      CASE This.lBad
      CASE lcNext == '"'
         This.ReadString()
      CASE lcNext == "{"
         This.Take("{")
         IF !This.Take("}")
            DO WHILE !This.lBad
               This.ReadString()
               This.Expect(":")
               This.SkipValue()
               IF !This.Take(",")
                  This.Expect("}")
                  EXIT
               ENDIF
            ENDDO
         ENDIF
      CASE lcNext == "["
         This.Take("[")
         IF !This.Take("]")
            DO WHILE !This.lBad
               This.SkipValue()
               IF !This.Take(",")
                  This.Expect("]")
                  EXIT
               ENDIF
            ENDDO
         ENDIF
      OTHERWISE
         * A number, true, false or null.
         lnFrom = This.nAt
         DO WHILE This.nAt <= This.nLen AND ;
               !INLIST(SUBSTR(This.cText, This.nAt, 1), ",", "]", "}", " ", CHR(9), CHR(13), CHR(10))
            This.nAt = This.nAt + 1
         ENDDO
         IF This.nAt = lnFrom
            This.lBad = .T.
         ENDIF
      ENDCASE
   ENDPROC

   * A JSON string, its escapes undone (\u in the host's code page).
   FUNCTION ReadString
      LOCAL lcOut, lnFrom, lcChar, lnCode, lnLow
      lcOut = ""
      IF !This.Expect('"')
         RETURN ""
      ENDIF
      lnFrom = This.nAt
      DO WHILE .T.
         IF This.nAt > This.nLen
            This.lBad = .T.
            RETURN ""
         ENDIF
         lcChar = SUBSTR(This.cText, This.nAt, 1)
         IF lcChar == '"'
            lcOut = lcOut + SUBSTR(This.cText, lnFrom, This.nAt - lnFrom)
            This.nAt = This.nAt + 1
            RETURN lcOut
         ENDIF
         IF !(lcChar == "\")
            This.nAt = This.nAt + 1
            LOOP
         ENDIF
         lcOut = lcOut + SUBSTR(This.cText, lnFrom, This.nAt - lnFrom)
         lcChar = SUBSTR(This.cText, This.nAt + 1, 1)
         This.nAt = This.nAt + 2
         DO CASE
         CASE INLIST(lcChar, '"', "\", "/")
            lcOut = lcOut + lcChar
         CASE lcChar == "n"
            lcOut = lcOut + CHR(10)
         CASE lcChar == "r"
            lcOut = lcOut + CHR(13)
         CASE lcChar == "t"
            lcOut = lcOut + CHR(9)
         CASE lcChar == "b"
            lcOut = lcOut + CHR(8)
         CASE lcChar == "f"
            lcOut = lcOut + CHR(12)
         CASE lcChar == "u"
            lnCode = This.ReadHex()
            IF BETWEEN(lnCode, 55296, 56319) AND SUBSTR(This.cText, This.nAt, 2) == "\u"
               * A surrogate pair: the second half follows.
               This.nAt = This.nAt + 2
               lnLow = This.ReadHex()
               IF BETWEEN(lnLow, 56320, 57343)
                  lnCode = 65536 + (lnCode - 55296) * 1024 + lnLow - 56320
               ELSE
                  lcOut = lcOut + STRCONV(This.Utf8(65533), 11)
                  lnCode = lnLow
               ENDIF
            ENDIF
            IF BETWEEN(lnCode, 55296, 57343)
               lnCode = 65533
            ENDIF
            IF lnCode < 0
               RETURN ""
            ENDIF
            lcOut = lcOut + STRCONV(This.Utf8(lnCode), 11)
         OTHERWISE
            This.lBad = .T.
            RETURN ""
         ENDCASE
         lnFrom = This.nAt
      ENDDO
   ENDFUNC

   * The four hexadecimal digits at the reading position; -1 when they are not.
   FUNCTION ReadHex
      LOCAL lnCode, lnDigit, lnValue
      lnCode = 0
      FOR lnDigit = 0 TO 3
         lnValue = AT(UPPER(SUBSTR(This.cText, This.nAt + lnDigit, 1)), "0123456789ABCDEF") - 1
         IF lnValue < 0 OR This.nAt + lnDigit > This.nLen
            This.lBad = .T.
            RETURN -1
         ENDIF
         lnCode = lnCode * 16 + lnValue
      ENDFOR
      This.nAt = This.nAt + 4
      RETURN lnCode
   ENDFUNC

   FUNCTION Utf8(tnCode)
      DO CASE
      CASE tnCode < 128
         RETURN CHR(tnCode)
      CASE tnCode < 2048
         RETURN CHR(192 + INT(tnCode / 64)) + CHR(128 + MOD(tnCode, 64))
      CASE tnCode < 65536
         RETURN CHR(224 + INT(tnCode / 4096)) + CHR(128 + MOD(INT(tnCode / 64), 64)) + ;
            CHR(128 + MOD(tnCode, 64))
      OTHERWISE
         RETURN CHR(240 + INT(tnCode / 262144)) + CHR(128 + MOD(INT(tnCode / 4096), 64)) + ;
            CHR(128 + MOD(INT(tnCode / 64), 64)) + CHR(128 + MOD(tnCode, 64))
      ENDCASE
   ENDFUNC

   PROCEDURE SkipBlanks
      DO WHILE This.nAt <= This.nLen AND INLIST(SUBSTR(This.cText, This.nAt, 1), " ", CHR(9), CHR(13), CHR(10))
         This.nAt = This.nAt + 1
      ENDDO
   ENDPROC

   FUNCTION Peek
      This.SkipBlanks()
      RETURN SUBSTR(This.cText, This.nAt, 1)
   ENDFUNC

   FUNCTION Take(tcChar)
      IF !This.lBad AND This.Peek() == tcChar
         This.nAt = This.nAt + 1
         RETURN .T.
      ENDIF
      RETURN .F.
   ENDFUNC

   FUNCTION Expect(tcChar)
      IF !This.Take(tcChar)
         This.lBad = .T.
      ENDIF
      RETURN !This.lBad
   ENDFUNC
ENDDEFINE
