* codewren.prg: inline code suggestions in the host's editor windows.
*
*   DO codewren                  starts it (a second DO says it is running)
*   DO codewren WITH "check"     tests what it needs of this host, one line
*                                each, in codewren-check.txt beside this file;
*                                WITH "check", "clipboard" copies it there too
*   DO codewren WITH "stop"      withdraws a shown suggestion and stops it
*   DO codewren WITH "save"      withdraws a shown suggestion, then saves
*   DO codewren WITH "ask"       asks for a suggestion at the cursor now
*   DO codewren WITH "withdraw"  withdraws a shown suggestion (a host's own
*                                hook before it saves)
*
* After a pause in typing at the end of a line it asks its source for a
* suggestion and shows it at the cursor, selected (CODEWREN_SUGGEST). A
* suggestion becomes your text only through an accept key; while one is
* shown, and only in its window, it takes these keys from the editor:
*
*   Tab          keeps it                      (CODEWREN_ACCEPT)
*   Esc          withdraws it                  (CODEWREN_HIDE)
*   Ctrl+Right   keeps its next word           (CODEWREN_HIDE, CODEWREN_INSERT
*   Shift+Tab    keeps its first line           of the part, CODEWREN_SUGGEST
*                                               of the rest)
*   Ctrl+N/P     the next / previous alternative (CODEWREN_HIDE, CODEWREN_SUGGEST)
*   Ctrl+S       withdraws it, then saves
*
* and every other way of leaving it withdraws it first: the arrow keys,
* Home, End, PgUp, PgDn and their Ctrl forms, a click (LEFTMOUSE), and the
* host's keys that go to another window or close this one
* (CODEWREN_KEYS_LEAVE); each key then does what it always does (KEYBOARD
* ... PLAIN, MOUSE CLICK). The movement keys go through it while it runs
* also when nothing is shown, so that it knows you moved rather than typed:
* it asks only after typing, or when asked (Ctrl+Space, also mid-line).
*
* Settings are environment variables, read when it starts; the defaults are
* the #DEFINE lines below. Every key setting is an ON KEY LABEL name; NONE
* leaves that key to the editor.
*
*   CODEWREN_MODEL_URL         the model server's /v1/completions address
*   CODEWREN_ALLOW_REMOTE      1: a server elsewhere than this machine, over
*                              https only (otherwise only loopback)
*   CODEWREN_API_KEY           sent as "Authorization: Bearer ...", never shown
*   CODEWREN_MODEL             the model's name, for servers with several
*   CODEWREN_MODEL_MAX_TOKENS  the most the server may write
*   CODEWREN_MODEL_CHOICES     how many alternatives to ask for
*   CODEWREN_MODEL_TIMEOUT     seconds from sending a request to its answer (the
*                              request goes on in the background meanwhile)
*   CODEWREN_PAUSE             milliseconds of no typing before it asks
*   CODEWREN_CONTEXT_LINES     lines of context (the cursor's and those above)
*   CODEWREN_SOURCE            the name of your own source function (below)
*   CODEWREN_KEY_ASK, CODEWREN_KEY_ACCEPT, CODEWREN_KEY_WITHDRAW,
*   CODEWREN_KEY_WORD, CODEWREN_KEY_LINE, CODEWREN_KEY_NEXT,
*   CODEWREN_KEY_PREVIOUS, CODEWREN_KEY_SAVE
*   CODEWREN_KEYS_LEAVE        the host's keys that leave the text, with commas
*   CODEWREN_LOG               a file that gets one line per request and per
*                              key it took (no code, unless CODEWREN_LOG_TEXT=1)
*   CODEWREN_LOG_LIMIT         the log's largest size in KB: past it, the
*                              oldest half goes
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
LPARAMETERS tcAction, tcOption

#DEFINE CW_MODEL_URL        "http://127.0.0.1:8080/v1/completions"
#DEFINE CW_MODEL            ""
#DEFINE CW_MAX_TOKENS       48
#DEFINE CW_CHOICES          3
#DEFINE CW_TIMEOUT          10
#DEFINE CW_PAUSE            400
#DEFINE CW_CONTEXT_LINES    30
#DEFINE CW_SOURCE           ""
* The keys, one table: ACTION=KEY for each thing a key does, with commas
* between them. KEY is the default of the setting CODEWREN_KEY_<ACTION>;
* pressed, it runs the method Key<ACTION> of the add-in (ASK at any time,
* the others while a suggestion is shown).
#DEFINE CW_KEYS             "ASK=CTRL+SPACEBAR,ACCEPT=TAB,WITHDRAW=ESC,WORD=CTRL+RIGHTARROW,LINE=BACKTAB,NEXT=CTRL+N,PREVIOUS=CTRL+P,SAVE=CTRL+S"
* The host's keys that bring another window to the front, close this one or
* quit: a shown suggestion is withdrawn before they act.
#DEFINE CW_KEYS_LEAVE       "CTRL+F1,CTRL+F2,CTRL+F4,CTRL+F6,CTRL+W,CTRL+Q"
* The log (CODEWREN_LOG): at most this many KB, the oldest half dropped past it.
#DEFINE CW_LOG_LIMIT        1024

* The movement keys, taken while it runs: a move asks nothing, and a shown
* suggestion is withdrawn before the move.
#DEFINE CW_MOVE_KEYS        "LEFTARROW,RIGHTARROW,UPARROW,DNARROW,HOME,END,PGUP,PGDN,CTRL+LEFTARROW,CTRL+RIGHTARROW,CTRL+HOME,CTRL+END,CTRL+PGUP,CTRL+PGDN"

* The library's caps: a suggestion it shows, the context it gives, the line
* CODEWREN_GETLINE gives.
#DEFINE CW_SUGGESTION_CAP   2047
#DEFINE CW_CONTEXT_CAP      4095
#DEFINE CW_LINE_CAP         512
* An answer larger than this is far more than any suggestion (nine choices of
* 2047 characters, every one escaped): it is refused unread.
#DEFINE CW_BODY_CAP         262144
* Answers kept by the context they were given for.
#DEFINE CW_CACHE_SIZE       32
* What the check asks the model server for one token after: no code of yours.
#DEFINE CW_CHECK_PROMPT     "Codewren check"

#DEFINE CW_CRLF             CHR(13) + CHR(10)

LOCAL lcAction
lcAction = IIF(VARTYPE(tcAction) = "C", UPPER(ALLTRIM(tcAction)), "")
DO CASE
CASE EMPTY(lcAction) OR lcAction == "START"
   CodewrenStart()
CASE lcAction == "CHECK"
   * This file's folder, where the report goes.
   CodewrenCheck(JUSTPATH(SYS(16)), tcOption)
CASE lcAction == "STOP"
   CodewrenStop()
CASE !CodewrenRunning()
   WAIT WINDOW "Codewren is not running: DO codewren starts it" NOWAIT
CASE lcAction == "SAVE"
   goCodewren.SaveFront()
CASE lcAction == "ASK"
   goCodewren.OnKey("ASK")
CASE lcAction == "WITHDRAW"
   goCodewren.Withdraw("suggestion withdrawn")
OTHERWISE
   WAIT WINDOW 'Codewren: no action "' + LEFT(tcAction, 40) + '" (check, stop, save, ask or withdraw)' NOWAIT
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
      WAIT WINDOW LEFT("Codewren.fll did not load (" + loError.Message + '): DO codewren WITH "check" says ' + ;
         "what to do", 254) NOWAIT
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
   LOCAL lcLeft
   IF !CodewrenRunning()
      WAIT WINDOW "Codewren is not running" NOWAIT
      RETURN
   ENDIF
   lcLeft = goCodewren.Stop()
   RELEASE goCodewren
   RELEASE LIBRARY Codewren.fll
   * One message, which nothing replaces until the next key.
   IF EMPTY(lcLeft)
      WAIT WINDOW 'Codewren stopped (DO codewren starts it again)' NOWAIT
   ELSE
      WAIT WINDOW LEFT('Codewren stopped; its suggestion in ' + lcLeft + ' could not be withdrawn ' + ;
         '(that window is not in front): it is text there now, take it out by hand', 254) NOWAIT
   ENDIF
ENDPROC


* DO codewren WITH "check": what the add-in assumes of this host, tested one
* line each (CodewrenCheck), written to codewren-check.txt in tcHome, this
* file's folder (or in the temporary folder), put on the clipboard with
* "clipboard", its summary in the WAIT WINDOW.
PROCEDURE CodewrenCheck(tcHome, tcOption)
   LOCAL loCheck
   loCheck = CREATEOBJECT("CodewrenCheck")
   loCheck.Run(tcHome, VARTYPE(tcOption) = "C" AND UPPER(ALLTRIM(tcOption)) == "CLIPBOARD")
ENDPROC


* The add-in: one Timer that watches the editor in front and runs the cycle,
* and the key traps it sets.
DEFINE CLASS CodewrenAddin AS Timer
   Interval = 0
   Enabled = .F.

   * Settings
   cUrl = ""
   lUrlAllowed = .F.
   cRefusal = ""
   lAllowRemote = .F.
   cApiKey = ""
   cModel = ""
   nMaxTokens = 0
   nChoicesAsked = 0
   nTimeoutMs = 0
   nPause = 0
   nContextLines = 0
   cSource = ""
   oKeys = .NULL.       && the key of each action of CW_KEYS, by action ("" for NONE)
   cKeysLeave = ""
   cLog = ""            && CODEWREN_LOG: the log's file, "" for none
   lLogText = .F.       && CODEWREN_LOG_TEXT: the context and the answer logged too
   nLogLimit = 0        && bytes
   nLogSize = -1        && the log's size as written so far; -1 before the first line
   lLogBroken = .F.     && a line could not be written (said once)
   cReport = ""         && what the settings said, for the message on starting
   oSettingsRead = .NULL. && each setting as read (CodewrenSetting), for the check

   lRunning = .F.
   nTick = 100          && the timer's interval; shorter while an answer is awaited
   nTicks = 0           && the timer's events since it started, for the check
   lBusy = .F.          && a tick or a key is being handled
   lTrapped = .F.       && the keys of a shown suggestion are trapped
   lGaveBack = .F.      && the key being handled went on to the editor
   oJson = .NULL.

   * What the cursor showed at the last look, to tell typing from moving
   nLastPos = -1
   cLastFront = ""
   nLastRow = 0
   nLastCol = 0
   cLastLine = ""
   nLastMouseRow = -1   && the mouse pointer then
   nLastMouseCol = -1
   nChangedAt = 0
   lMoved = .F.         && a movement key went through since the last look
   nMovedAt = 0
   lTyped = .F.         && typed since it last asked: the next pause asks

   * A request out to the model server
   lAsking = .F.
   lSaidAsking = .F.
   oHttp = .NULL.
   nSentAt = 0
   nAskedPos = -1
   cAskedFront = ""
   cAskedContext = ""
   nAskedLines = 0
   cAskedEnd = ""
   cAskedWhere = ""     && the window and the cursor's line and column, for the log
   cSourceFault = ""    && what went wrong in the source function just asked
   lCutLast = .F.       && the answer just read was cut to what the library shows

   * The suggestion shown: its text, its alternatives, its window, where it
   * begins and the position the host gives while it is selected
   lShown = .F.
   cShown = ""
   oChoices = .NULL.
   nChoice = 0
   cWindow = ""
   nStart = 0
   nShownPos = -1
   cEnd = ""            && the document's line end where it stands
   lAway = .F.          && its window went behind another without a key of ours

   * Answers kept by context, latest last
   oCacheContexts = .NULL.
   oCacheAnswers = .NULL.

   * The messages: one that says what went wrong stays until the user acts
   lHeld = .F.

   * The session's counts
   nShownCount = 0
   nAcceptedCount = 0
   nPartlyCount = 0
   nWithdrawnCount = 0
   nCachedCount = 0

   PROCEDURE Init
      This.ReadSettings()
      IF !CODEWREN_INIT()
         This.Warn("CODEWREN_INIT failed")
         RETURN .F.
      ENDIF
      This.lRunning = .T.
      This.oJson = CREATEOBJECT("CodewrenJson")
      This.oChoices = CREATEOBJECT("Collection")
      This.oCacheContexts = CREATEOBJECT("Collection")
      This.oCacheAnswers = CREATEOBJECT("Collection")
      This.BindAskKey(.T.)
      This.MoveTraps(.T.)
      This.Look(CODEWREN_GETPOS(), WONTOP())
      This.nTick = MAX(MIN(100, INT(This.nPause / 2)), 10)
      This.Interval = This.nTick
      This.Enabled = .T.
      This.Log("start: Codewren " + CODEWREN_VERSION() + ", asking " + This.SourceName() + ", pause " + ;
         TRANSFORM(ROUND(This.nPause, 0)) + " ms" + This.cReport)
      This.Warn("suggestions on (" + This.SourceName() + ")" + This.cReport)
   ENDPROC

   PROCEDURE Destroy
      IF This.lRunning
         This.Stop()
      ENDIF
   ENDPROC

   * Withdraws a shown suggestion, gives every key back, shuts the library
   * down. The window whose suggestion it could not withdraw, or "".
   FUNCTION Stop
      LOCAL lcLeft
      This.Enabled = .F.
      This.Abandon("dropped: the add-in stopped")
      lcLeft = ""
      IF This.lShown AND !This.Withdraw("") AND This.lShown AND This.LibraryShows()
         lcLeft = This.cWindow
      ENDIF
      This.TrapKeys(.F.)
      This.MoveTraps(.F.)
      This.BindAskKey(.F.)
      This.lRunning = .F.
      =CODEWREN_SHUTDOWN()
      This.Log("stop" + IIF(EMPTY(lcLeft), "", ": its suggestion in " + lcLeft + " could not be withdrawn"))
      RETURN lcLeft
   ENDFUNC

   FUNCTION SourceName
      IF !EMPTY(This.cSource)
         RETURN This.cSource + "()"
      ENDIF
      RETURN This.cUrl + IIF(EMPTY(This.cModel), "", ", model " + This.cModel)
   ENDFUNC

   * ---- Settings ----------------------------------------------------------

   PROCEDURE ReadSettings
      LOCAL lnAt, lcRow, lnEquals
      This.cReport = ""
      This.oSettingsRead = CREATEOBJECT("Collection")
      This.cUrl = This.TextSetting("CODEWREN_MODEL_URL", CW_MODEL_URL)
      This.lAllowRemote = INLIST(UPPER(This.TextSetting("CODEWREN_ALLOW_REMOTE", "")), "1", "YES", "ON", "TRUE")
      This.cApiKey = This.TextSetting("CODEWREN_API_KEY", "", .T.)
      This.cModel = This.TextSetting("CODEWREN_MODEL", CW_MODEL)
      This.nMaxTokens = This.NumberSetting("CODEWREN_MODEL_MAX_TOKENS", CW_MAX_TOKENS, 1, 4096)
      This.nChoicesAsked = This.NumberSetting("CODEWREN_MODEL_CHOICES", CW_CHOICES, 1, 9)
      This.nTimeoutMs = INT(1000 * This.NumberSetting("CODEWREN_MODEL_TIMEOUT", CW_TIMEOUT, 0.05, 120))
      This.nPause = This.NumberSetting("CODEWREN_PAUSE", CW_PAUSE, 0, 60000)
      This.nContextLines = INT(This.NumberSetting("CODEWREN_CONTEXT_LINES", CW_CONTEXT_LINES, 1, 10000))
      This.cSource = This.NameSetting("CODEWREN_SOURCE", CW_SOURCE)
      * The keys of the table, each from its setting, by action.
      This.oKeys = CREATEOBJECT("Collection")
      FOR lnAt = 1 TO GETWORDCOUNT(CW_KEYS, ",")
         lcRow = GETWORDNUM(CW_KEYS, lnAt, ",")
         lnEquals = AT("=", lcRow)
         This.oKeys.Add(This.KeySetting("CODEWREN_KEY_" + LEFT(lcRow, lnEquals - 1), SUBSTR(lcRow, lnEquals + 1)), ;
            LEFT(lcRow, lnEquals - 1))
      ENDFOR
      This.cKeysLeave = This.KeysSetting("CODEWREN_KEYS_LEAVE", CW_KEYS_LEAVE)
      This.cLog = This.TextSetting("CODEWREN_LOG", "")
      This.lLogText = This.TextSetting("CODEWREN_LOG_TEXT", "") == "1"
      This.nLogLimit = 1024 * This.NumberSetting("CODEWREN_LOG_LIMIT", CW_LOG_LIMIT, 1, 1048576)
      * The context is the user's code: it goes to this machine, or over
      * https to a server the user named on purpose.
      This.cRefusal = This.Refusal(This.cUrl)
      This.lUrlAllowed = EMPTY(This.cRefusal)
      IF EMPTY(This.cSource) AND !This.lUrlAllowed
         This.Report(This.cRefusal)
      ENDIF
   ENDPROC

   PROCEDURE Report(tcText)
      This.cReport = This.cReport + "; " + tcText
   ENDPROC

   * One setting as read: the value in effect as the check shows it, where it
   * came from, and why a value the environment gave was not taken ("").
   PROCEDURE Noted(tcName, tcValue, tlFromEnvironment, tcRefused)
      LOCAL loSetting
      loSetting = CREATEOBJECT("CodewrenSetting")
      loSetting.cName = tcName
      loSetting.cValue = IIF(EMPTY(tcValue), "(none)", tcValue)
      loSetting.cOrigin = IIF(tlFromEnvironment, "environment", "default")
      loSetting.cRefused = tcRefused
      This.oSettingsRead.Add(loSetting)
      IF !EMPTY(tcRefused)
         This.Report(tcRefused)
      ENDIF
   ENDPROC

   * "" when the add-in may send the user's code to tcUrl; else why not.
   FUNCTION Refusal(tcUrl)
      IF This.OnLoopback(tcUrl)
         RETURN ""
      ENDIF
      IF !INLIST(LOWER(LEFT(ALLTRIM(tcUrl), 7)), "http://", "https:/")
         RETURN "refusing " + tcUrl + ": not an http:// or https:// address; set CODEWREN_MODEL_URL to the " + ;
            "model server's whole address, such as " + CW_MODEL_URL
      ENDIF
      IF !This.lAllowRemote
         RETURN "refusing " + tcUrl + ": the model server must be on loopback (127.0.0.1, [::1] " + ;
            "or localhost), or CODEWREN_ALLOW_REMOTE=1 set for one elsewhere"
      ENDIF
      IF !(LOWER(LEFT(ALLTRIM(tcUrl), 8)) == "https://") OR "@" $ tcUrl OR "\" $ tcUrl OR " " $ ALLTRIM(tcUrl)
         RETURN "refusing " + tcUrl + ": a server elsewhere than this machine only over https " + ;
            "(your code, and any key, would go in the clear)"
      ENDIF
      RETURN ""
   ENDFUNC

   * A setting's text; tlSecret: its value is never shown, not even by the check.
   FUNCTION TextSetting(tcName, tcDefault, tlSecret)
      LOCAL lcValue
      lcValue = ALLTRIM(GETENV(tcName))
      This.Noted(tcName, IIF(tlSecret AND !EMPTY(lcValue), "(set, not shown)", EVL(lcValue, tcDefault)), ;
         !EMPTY(lcValue), "")
      RETURN IIF(EMPTY(lcValue), tcDefault, lcValue)
   ENDFUNC

   FUNCTION NumberSetting(tcName, tnDefault, tnLow, tnHigh)
      LOCAL lcValue, lnValue, lcRefused
      lcValue = ALLTRIM(GETENV(tcName))
      lnValue = tnDefault
      lcRefused = ""
      IF !EMPTY(lcValue)
         lnValue = VAL(lcValue)
         IF LEN(CHRTRAN(lcValue, "0123456789.", "")) > 0 OR !BETWEEN(lnValue, tnLow, tnHigh)
            lcRefused = tcName + "=" + LEFT(lcValue, 20) + " is not a number from " + ;
               TRANSFORM(tnLow) + " to " + TRANSFORM(tnHigh) + ", so " + TRANSFORM(tnDefault) + " is used"
            lnValue = tnDefault
         ENDIF
      ENDIF
      This.Noted(tcName, IIF(EMPTY(lcRefused) AND !EMPTY(lcValue), lcValue, TRANSFORM(lnValue)), ;
         EMPTY(lcRefused) AND !EMPTY(lcValue), lcRefused)
      RETURN lnValue
   ENDFUNC

   * A key label: letters, digits and "+" only, since it becomes part of an
   * ON KEY LABEL command, and one the host takes (KeyRefusal). NONE turns
   * the key off, and is said.
   FUNCTION KeySetting(tcName, tcDefault)
      LOCAL lcGiven, lcValue, lcRefused
      lcGiven = UPPER(ALLTRIM(GETENV(tcName)))
      lcRefused = ""
      IF !EMPTY(lcGiven) AND !(lcGiven == "NONE")
         lcRefused = This.LabelFault(lcGiven)
         IF !EMPTY(lcRefused)
            lcRefused = tcName + "=" + LEFT(lcGiven, 20) + lcRefused + ", so " + tcDefault + " is used"
            lcGiven = ""
         ENDIF
      ENDIF
      lcValue = UPPER(EVL(lcGiven, tcDefault))
      IF lcValue == "NONE"
         This.Report(tcName + " is NONE: that key stays the editor's")
         lcValue = ""
      ENDIF
      This.Noted(tcName, EVL(lcValue, "NONE, the editor's"), !EMPTY(lcGiven), lcRefused)
      RETURN lcValue
   ENDFUNC

   * Why tcLabel cannot be a key of the add-in's, as the settings' messages
   * go on after the setting's name; "" when it can.
   FUNCTION LabelFault(tcLabel)
      LOCAL lcWhy
      IF !This.IsLabel(tcLabel)
         RETURN " is not a key label"
      ENDIF
      lcWhy = This.KeyRefusal(tcLabel)
      RETURN IIF(EMPTY(lcWhy), "", " is not a key label the host takes (" + lcWhy + ")")
   ENDFUNC

   * Key labels with commas between them; NONE for none.
   FUNCTION KeysSetting(tcName, tcDefault)
      LOCAL lcValue, lnAt, lcLabel, lcRefused
      lcValue = UPPER(CHRTRAN(ALLTRIM(GETENV(tcName)), " ", ""))
      lcRefused = ""
      FOR lnAt = 1 TO IIF(lcValue == "NONE", 0, GETWORDCOUNT(lcValue, ","))
         lcLabel = GETWORDNUM(lcValue, lnAt, ",")
         lcRefused = This.LabelFault(lcLabel)
         IF !EMPTY(lcRefused)
            lcRefused = tcName + ": " + LEFT(lcLabel, 20) + lcRefused + ", so " + tcDefault + " is used"
            lcValue = ""
            EXIT
         ENDIF
      ENDFOR
      This.Noted(tcName, EVL(lcValue, tcDefault), !EMPTY(lcValue), lcRefused)
      lcValue = EVL(lcValue, UPPER(CHRTRAN(tcDefault, " ", "")))
      RETURN IIF(lcValue == "NONE", "", lcValue)
   ENDFUNC

   FUNCTION IsLabel(tcLabel)
      RETURN !EMPTY(tcLabel) AND LEN(CHRTRAN(tcLabel, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+", "")) = 0
   ENDFUNC

   * "" when ON KEY LABEL takes tcLabel and gives it back: a trap set on it
   * reads back with ON("KEY"), and the one it had before (the add-in's own,
   * or one of yours) is set again and reads back. Else what went wrong.
   FUNCTION KeyRefusal(tcLabel)
      LOCAL lcBefore, lcProbe, lcTaken, lcWhy, loError
      lcProbe = "=.T."
      lcBefore = ""
      lcWhy = ""
      TRY
         lcBefore = ON("KEY", tcLabel)
         ON KEY LABEL &tcLabel &lcProbe
         lcTaken = ON("KEY", tcLabel)
         This.SetTrap(tcLabel, lcBefore)
         DO CASE
         CASE !(ALLTRIM(lcTaken) == lcProbe)
            lcWhy = 'ON KEY LABEL ' + tcLabel + ' did not take it: ON("KEY") read back "' + LEFT(lcTaken, 40) + '"'
         CASE !(ALLTRIM(ON("KEY", tcLabel)) == ALLTRIM(lcBefore))
            lcWhy = 'ON KEY LABEL ' + tcLabel + ' did not give it back: ON("KEY") read back "' + ;
               LEFT(ON("KEY", tcLabel), 40) + '"'
         ENDCASE
      CATCH TO loError
         lcWhy = "error " + TRANSFORM(loError.ErrorNo) + ": " + loError.Message
         TRY
            This.SetTrap(tcLabel, lcBefore)
         CATCH
         ENDTRY
      ENDTRY
      RETURN lcWhy
   ENDFUNC

   * The trap of tcLabel set to tcCommand, or cleared when that is "".
   PROCEDURE SetTrap(tcLabel, tcCommand)
      IF EMPTY(tcCommand)
         ON KEY LABEL &tcLabel
      ELSE
         ON KEY LABEL &tcLabel &tcCommand
      ENDIF
   ENDPROC

   * A function's name: it is called by EVALUATE, so nothing else may pass.
   FUNCTION NameSetting(tcName, tcDefault)
      LOCAL lcGiven, lcValue, lcRefused
      lcGiven = ALLTRIM(GETENV(tcName))
      lcValue = EVL(lcGiven, tcDefault)
      lcRefused = ""
      IF !EMPTY(lcValue) AND (ISDIGIT(lcValue) OR ;
            LEN(CHRTRAN(UPPER(lcValue), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", "")) > 0)
         lcRefused = tcName + "=" + LEFT(lcValue, 20) + " is not a function name, so the model server is used"
         lcValue = ""
      ENDIF
      This.Noted(tcName, lcValue, !EMPTY(lcGiven) AND EMPTY(lcRefused), lcRefused)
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

   * ---- Messages ------------------------------------------------------------

   * A passing message (a hint): it gives way to one that must be read.
   PROCEDURE Say(tcText)
      IF !This.lHeld
         WAIT WINDOW LEFT("Codewren: " + tcText, 254) NOWAIT
      ENDIF
   ENDPROC

   * A message to act on: nothing the add-in says replaces it until the
   * user types, moves or presses one of its keys.
   PROCEDURE Warn(tcText)
      WAIT WINDOW LEFT("Codewren: " + tcText, 254) NOWAIT
      This.lHeld = .T.
      This.Log("message: " + tcText)
   ENDPROC

   * An error caught while the add-in ran, said as one message.
   PROCEDURE Failed(toError)
      This.Warn("error " + TRANSFORM(toError.ErrorNo) + " at line " + TRANSFORM(toError.LineNo) + ": " + ;
         toError.Message)
   ENDPROC

   * ---- The log (CODEWREN_LOG) -------------------------------------------------

   FUNCTION Logging
      RETURN !EMPTY(This.cLog)
   ENDFUNC

   * One line of the log, stamped with the host's date and time; past the
   * limit the oldest half of the log goes first. .F. when it cannot be
   * written (said once).
   FUNCTION Log(tcText)
      LOCAL lcLine, lnWritten
      IF EMPTY(This.cLog)
         RETURN .F.
      ENDIF
      lcLine = This.Stamp() + " " + tcText + CW_CRLF
      IF This.nLogSize < 0
         This.nLogSize = IIF(FILE(This.cLog), LEN(FILETOSTR(This.cLog)), 0)
      ENDIF
      IF This.nLogSize + LEN(lcLine) > This.nLogLimit
         This.HalveLog()
      ENDIF
      lnWritten = STRTOFILE(lcLine, This.cLog, 1)
      IF lnWritten = 0
         IF !This.lLogBroken
            This.lLogBroken = .T.
            WAIT WINDOW LEFT("Codewren: the log " + This.cLog + " (CODEWREN_LOG) cannot be written", 254) NOWAIT
            This.lHeld = .T.
         ENDIF
         RETURN .F.
      ENDIF
      This.nLogSize = This.nLogSize + lnWritten
      RETURN .T.
   ENDFUNC

   * The newest half of the log kept, from a line's start, after a line that
   * says so (SET SAFETY OFF: the host would ask before overwriting it).
   PROCEDURE HalveLog
      LOCAL lcText, lnAt, lcSafety
      lcText = IIF(FILE(This.cLog), FILETOSTR(This.cLog), "")
      lnAt = AT(CHR(10), SUBSTR(lcText, INT(LEN(lcText) / 2) + 1))
      lcText = This.Stamp() + " (the older half of this log was dropped: it is kept under " + ;
         TRANSFORM(INT(This.nLogLimit / 1024)) + " KB, CODEWREN_LOG_LIMIT)" + CW_CRLF + ;
         IIF(lnAt = 0, "", SUBSTR(lcText, INT(LEN(lcText) / 2) + 1 + lnAt))
      lcSafety = SET("SAFETY")
      SET SAFETY OFF
      This.nLogSize = STRTOFILE(lcText, This.cLog)
      SET SAFETY &lcSafety
   ENDPROC

   * The host's date and time now, to the millisecond: 2025-01-31 14:05:09.123.
   FUNCTION Stamp
      LOCAL lcDate, lnSeconds, lnMs
      lcDate = DTOS(DATE())
      lnSeconds = SECONDS()
      lnMs = MIN(ROUND(MOD(lnSeconds, 1) * 1000, 0), 999)
      lnSeconds = INT(lnSeconds)
      RETURN LEFT(lcDate, 4) + "-" + SUBSTR(lcDate, 5, 2) + "-" + RIGHT(lcDate, 2) + " " + ;
         This.Two(INT(lnSeconds / 3600)) + ":" + This.Two(INT(MOD(lnSeconds, 3600) / 60)) + ":" + ;
         This.Two(MOD(lnSeconds, 60)) + "." + PADL(TRANSFORM(lnMs), 3, "0")
   ENDFUNC

   FUNCTION Two(tnNumber)
      RETURN PADL(TRANSFORM(tnNumber), 2, "0")
   ENDFUNC

   * Milliseconds since tnSeconds (a SECONDS()), past midnight too.
   FUNCTION MsSince(tnSeconds)
      LOCAL lnWaited
      lnWaited = SECONDS() - tnSeconds
      IF lnWaited < 0
         lnWaited = lnWaited + 86400
      ENDIF
      RETURN ROUND(lnWaited * 1000, 0)
   ENDFUNC

   * Where the cursor is: the window in front and its line and column.
   FUNCTION Where
      RETURN WONTOP() + " line " + TRANSFORM(CODEWREN_GETROW()) + " col " + TRANSFORM(CODEWREN_GETCOL())
   ENDFUNC

   * A request's line: where it asked, of which source, how long that took
   * (tnMs < 0: not asked), and what came of it; with CODEWREN_LOG_TEXT=1 the
   * context and the answer too, as JSON strings.
   PROCEDURE LogAsked(tcSource, tnMs, tcOutcome, tcContext, tcAnswer)
      LOCAL lcLine
      IF !This.Logging()
         RETURN
      ENDIF
      lcLine = "ask " + This.cAskedWhere + ", " + tcSource + ": " + ;
         IIF(tnMs < 0, "", TRANSFORM(tnMs) + " ms, ") + tcOutcome
      IF This.lLogText
         lcLine = lcLine + ", context " + This.oJson.Quote(STRCONV(EVL(tcContext, ""), 9)) + ;
            ", answer " + This.oJson.Quote(STRCONV(EVL(tcAnswer, ""), 9))
      ENDIF
      This.Log(lcLine)
   ENDPROC

   * The counts a key can change, to tell what it came to (LogKey); "" when
   * nothing is logged.
   FUNCTION Tally
      IF !This.Logging()
         RETURN ""
      ENDIF
      RETURN TRANSFORM(This.nAcceptedCount) + " " + TRANSFORM(This.nPartlyCount) + " " + ;
         TRANSFORM(This.nWithdrawnCount) + " " + TRANSFORM(This.nShownCount) + " " + TRANSFORM(This.nChoice)
   ENDFUNC

   * A key's line: its label, what it is for, and what it came to since the
   * counts were tcTally; tlGivenBack: the key went on to the editor.
   PROCEDURE LogKey(tcLabel, tcFor, tcTally, tlGivenBack)
      LOCAL lcDid
      IF !This.Logging()
         RETURN
      ENDIF
      DO CASE
      CASE This.nAcceptedCount > VAL(GETWORDNUM(tcTally, 1))
         lcDid = "accepted"
      CASE This.nPartlyCount > VAL(GETWORDNUM(tcTally, 2))
         lcDid = "part accepted"
      CASE This.nWithdrawnCount > VAL(GETWORDNUM(tcTally, 3))
         lcDid = "withdrawn"
      CASE This.nShownCount > VAL(GETWORDNUM(tcTally, 4))
         lcDid = "shown"
      CASE This.lShown AND This.nChoice <> VAL(GETWORDNUM(tcTally, 5))
         lcDid = "alternative " + TRANSFORM(This.nChoice) + "/" + TRANSFORM(This.oChoices.Count)
      CASE This.lAsking
         lcDid = "asked"
      OTHERWISE
         lcDid = ""
      ENDCASE
      IF tlGivenBack
         lcDid = IIF(EMPTY(lcDid), "given back", lcDid + ", then given back")
      ENDIF
      This.Log("key " + tcLabel + " (" + tcFor + "): " + EVL(lcDid, "nothing to do"))
   ENDPROC

   * ---- The timer: every tick looks at the editor in front once -------------

   PROCEDURE Timer
      LOCAL loError
      IF This.lBusy OR !This.lRunning
         RETURN
      ENDIF
      This.lBusy = .T.
      This.nTicks = This.nTicks + 1
      TRY
         IF This.lShown
            This.FollowShown()
         ELSE
            This.WatchTyping()
         ENDIF
         IF This.lAsking
            This.PollAnswer()
         ENDIF
      CATCH TO loError
         This.Failed(loError)
      ENDTRY
      This.lBusy = .F.
   ENDPROC

   * Asks after a pause that follows typing.
   PROCEDURE WatchTyping
      LOCAL lnPos, lcFront, llTyped, lnQuiet
      lnPos = CODEWREN_GETPOS()
      lcFront = WONTOP()
      IF lnPos <> This.nLastPos OR !(lcFront == This.cLastFront)
         llTyped = This.SawTyping(lnPos, lcFront)
         This.Look(lnPos, lcFront)
         This.lTyped = llTyped
         This.nChangedAt = SECONDS()
         This.lHeld = .F.
         * A request out was for the place left behind.
         This.Abandon()
         RETURN
      ENDIF
      * A move that changed nothing the cursor shows (Up on the first line,
      * or a key typed and a move back) is over once a tick has passed.
      IF This.lMoved AND ABS(SECONDS() - This.nMovedAt) * 1000 >= This.nTick
         This.lMoved = .F.
      ENDIF
      IF !This.lTyped OR lnPos < 0 OR This.lAsking
         RETURN
      ENDIF
      lnQuiet = SECONDS() - This.nChangedAt
      IF lnQuiet < 0
         lnQuiet = lnQuiet + 86400   && past midnight
      ENDIF
      IF lnQuiet * 1000 < This.nPause
         RETURN
      ENDIF
      This.lTyped = .F.
      This.Ask(.F.)
   ENDPROC

   * What the cursor shows now, to compare the next look with.
   PROCEDURE Look(tnPos, tcFront)
      This.nLastPos = tnPos
      This.cLastFront = tcFront
      IF tnPos >= 0
         This.nLastRow = CODEWREN_GETROW()
         This.nLastCol = CODEWREN_GETCOL()
         This.cLastLine = This.CursorLine()
      ENDIF
      This.nLastMouseRow = MROW("")
      This.nLastMouseCol = MCOL("")
      This.lMoved = .F.
   ENDPROC

   * Whether the change since the last look was typing. The movement keys
   * go through the add-in (Moved), so a move by a key is known; any other
   * change is typing when the cursor's line changed, or when the cursor
   * went to the next line with what stood after it (Enter, and what was
   * typed after it) or to the line above with its line after it (Backspace
   * at the line's start), the mouse pointer where it was; and a move
   * otherwise (a click, a paste of lines). A click from a line's end to the
   * next one's, or between blank lines, leaves the same text before the
   * cursor as Enter or Backspace would: the pointer tells them apart (a
   * click is not trapped while nothing is shown, and typing Enter or
   * Backspace through a trap could put them after keys typed ahead).
   FUNCTION SawTyping(tnPos, tcFront)
      LOCAL lnRow, lnCol, lcLine
      IF This.lMoved OR tnPos < 0 OR This.nLastPos < 0 OR !(tcFront == This.cLastFront)
         RETURN .F.
      ENDIF
      lnRow = CODEWREN_GETROW()
      lnCol = CODEWREN_GETCOL()
      lcLine = This.CursorLine()
      IF lnRow <> This.nLastRow AND (MROW("") <> This.nLastMouseRow OR MCOL("") <> This.nLastMouseCol)
         RETURN .F.
      ENDIF
      DO CASE
      CASE lnRow = This.nLastRow
         RETURN !(lcLine == This.cLastLine) OR LEN(lcLine) >= CW_LINE_CAP
      CASE lnRow = This.nLastRow + 1
         RETURN lnCol >= 1 AND SUBSTR(lcLine, lnCol) == SUBSTR(This.cLastLine, This.nLastCol)
      CASE lnRow = This.nLastRow - 1
         * Backspace at the line's start: the line joined to the one above.
         RETURN This.nLastCol = 1 AND lnCol >= 1 AND SUBSTR(lcLine, lnCol) == This.cLastLine
      ENDCASE
      RETURN .F.
   ENDFUNC

   * While one is shown: its keys trapped only while its window is in front.
   PROCEDURE FollowShown
      LOCAL lnPos
      IF !(WONTOP() == This.cWindow)
         This.TrapKeys(.F.)
         IF !This.LibraryShows()
            This.Ended("")
            RETURN
         ENDIF
         * Another window came to the front without a key of ours.
         This.lAway = .T.
         RETURN
      ENDIF
      IF This.lAway
         * Back in front: it goes now, before anything is typed here.
         This.lAway = .F.
         This.Withdraw("suggestion withdrawn: another window had come to the front")
         RETURN
      ENDIF
      IF !This.LibraryShows()
         This.Ended("")
         RETURN
      ENDIF
      lnPos = CODEWREN_GETPOS()
      IF lnPos <> This.nShownPos
         This.CursorMoved(lnPos)
         RETURN
      ENDIF
      This.TrapKeys(.T.)
   ENDPROC

   * The cursor left the position the host gives while the suggestion is
   * selected, and no key of ours moved it: the user typed over it (the
   * host replaced the selection), or something the add-in cannot trap
   * moved the cursor. Text typed is never removed.
   PROCEDURE CursorMoved(tnPos)
      LOCAL lnTyped
      lnTyped = tnPos - This.nStart
      DO CASE
      CASE !This.LibraryShows()
         This.Ended("")
      CASE lnTyped < 0
         * Before it: no typing puts the cursor there. Only the suggestion's
         * own, untouched text goes (the library checks).
         IF CODEWREN_HIDE()
            This.nWithdrawnCount = This.nWithdrawnCount + 1
            This.Ended("suggestion withdrawn: the cursor left it")
         ELSE
            This.Ended("the cursor left the suggestion")
         ENDIF
      CASE lnTyped <= LEN(This.cShown)
         This.TypedOver(lnTyped)
      OTHERWISE
         This.TypedOver(-1)
      ENDCASE
   ENDPROC

   * The user typed tnTyped characters where the suggestion stood (-1: more
   * than it held): the library forgets it and the typing stays; when they
   * were what it held next, the rest is shown at once.
   PROCEDURE TypedOver(tnTyped)
      LOCAL lcTyped, loRests
      =CODEWREN_CLEARSTATE()
      This.lShown = .F.
      IF tnTyped > 0 AND tnTyped < LEN(This.cShown)
         lcTyped = This.TypedText(tnTyped)
         IF lcTyped == LEFT(This.cShown, tnTyped)
            loRests = This.RestsAfter(lcTyped)
            IF loRests.Count > 0
               This.oChoices = loRests
               This.nChoice = 1
               IF This.Suggest(loRests.Item(1))
                  RETURN
               ENDIF
            ENDIF
         ENDIF
      ENDIF
      This.Ended("suggestion typed over: your text stays")
      * That was typing: the next pause here asks again.
      This.lTyped = .T.
      This.nChangedAt = SECONDS()
   ENDPROC

   * The tnCount characters before the cursor, as the library gives them;
   * "" when it cannot give them all.
   FUNCTION TypedText(tnCount)
      LOCAL lcBefore
      lcBefore = CODEWREN_CONTEXT(OCCURS(CHR(10), LEFT(This.cShown, tnCount)) + 1)
      IF LEN(lcBefore) < tnCount OR LEN(lcBefore) >= CW_CONTEXT_CAP
         RETURN ""
      ENDIF
      RETURN RIGHT(lcBefore, tnCount)
   ENDFUNC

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

   * The shown suggestion brought up to date: .T. while one of ours stands
   * in the window in front with the cursor where the host keeps it while it
   * is selected (typing through it shows the rest, which then stands).
   FUNCTION Current
      LOCAL lnPos
      IF !This.lShown OR !(WONTOP() == This.cWindow)
         RETURN .F.
      ENDIF
      IF !This.LibraryShows()
         This.Ended("")
         RETURN .F.
      ENDIF
      lnPos = CODEWREN_GETPOS()
      IF lnPos <> This.nShownPos
         This.CursorMoved(lnPos)
         RETURN This.lShown AND WONTOP() == This.cWindow
      ENDIF
      RETURN .T.
   ENDFUNC

   * Current, and still selected: the state in which removing or keeping it
   * acts on the suggestion alone. A host that gives the selection's end as
   * the cursor shows typing over a one-character suggestion only here.
   FUNCTION Untouched
      IF !This.Current()
         RETURN .F.
      ENDIF
      IF This.HasSelection()
         RETURN .T.
      ENDIF
      This.TypedOver(CODEWREN_GETPOS() - This.nStart)
      RETURN .F.
   ENDFUNC

   * The cursor's line without its line end (CODEWREN_GETLINE gives the line
   * up to the next one's start, the first 512 characters of it).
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
      LOCAL lcLine, lnCol, lcRest, lnLines, lcContext, lcOwn, lcEnd, loChoices, lnStart, lcAnswer
      lcLine = This.CursorLine()
      lnCol = CODEWREN_GETCOL()
      IF lnCol < 1
         RETURN
      ENDIF
      lcRest = SUBSTR(lcLine, lnCol)
      IF !tlAnywhere AND !EMPTY(lcRest)
         RETURN
      ENDIF
      * At its cap the context stops short of the cursor: fewer lines then.
      lnLines = This.nContextLines
      lcContext = CODEWREN_CONTEXT(lnLines)
      lcOwn = IIF(lnLines = 1, lcContext, CODEWREN_CONTEXT(1))
      DO WHILE This.CutShort(lcContext, lcOwn) AND lnLines > 1
         lnLines = INT(lnLines / 2)
         lcContext = CODEWREN_CONTEXT(lnLines)
      ENDDO
      IF This.CutShort(lcContext, lcOwn)
         This.Warn("the line before the cursor is too long to ask about")
         RETURN
      ENDIF
      IF LEN(lcContext) = 0 AND !tlAnywhere
         RETURN
      ENDIF
      lcEnd = This.DocumentLineEnd(lcContext, lnLines)
      IF This.Logging()
         This.cAskedWhere = This.Where()
      ENDIF
      * Asked here before, or typed on into what was offered here: the rest
      * comes back without asking the source.
      loChoices = This.FromCache(lcContext, lcEnd)
      IF loChoices.Count > 0
         This.nCachedCount = This.nCachedCount + 1
         This.Show(loChoices, lcEnd)
         This.LogAsked("the cache", -1, IIF(This.lShown, "shown from the cache, nothing sent", "nothing shown"), ;
            lcContext, loChoices.Item(1))
         RETURN
      ENDIF
      IF EMPTY(This.cSource)
         This.Request(lcContext, lnLines, lcEnd, IIF(EMPTY(lcRest), "", lcRest))
         RETURN
      ENDIF
      lnStart = SECONDS()
      This.cSourceFault = ""
      lcAnswer = This.AskSource(lcContext)
      This.Answered(lcAnswer, lcContext, lcEnd)
      This.LogAsked(This.cSource + "()", This.MsSince(lnStart), ;
         IIF(EMPTY(This.cSourceFault), This.ShownOutcome(), "error: " + This.cSourceFault), lcContext, lcAnswer)
   ENDPROC

   * What came of an answer just given to Answered, for the log.
   FUNCTION ShownOutcome
      DO CASE
      CASE !This.lShown
         RETURN "nothing: no suggestion here"
      CASE This.lCutLast
         RETURN "cut: shown, cut to " + TRANSFORM(CW_SUGGESTION_CAP) + " characters"
      ENDCASE
      RETURN "shown" + IIF(This.oChoices.Count > 1, " (" + TRANSFORM(This.oChoices.Count) + " alternatives)", "")
   ENDFUNC

   * Whether a context stops short of the cursor. The library cuts it at its
   * cap and then drops the line breaks of blank lines, so a cut one can be
   * shorter than the cap: a whole one ends with tcOwn, the cursor's line up
   * to the cursor (CODEWREN_CONTEXT(1)), after a line break unless it is
   * that alone.
   FUNCTION CutShort(tcContext, tcOwn)
      LOCAL lnOwn, lnLen
      lnLen = LEN(tcContext)
      lnOwn = LEN(tcOwn)
      DO CASE
      CASE lnLen >= CW_CONTEXT_CAP OR lnOwn >= CW_CONTEXT_CAP
         RETURN .T.
      CASE lnLen = 0
         RETURN .F.
      CASE lnLen < lnOwn OR !(RIGHT(tcContext, lnOwn) == tcOwn)
         RETURN .T.
      ENDCASE
      RETURN lnLen > lnOwn AND !INLIST(SUBSTR(tcContext, lnLen - lnOwn, 1), CHR(10), CHR(13))
   ENDFUNC

   * An answer (its alternatives separated by CHR(0)) for tcContext: kept,
   * and shown in the document's line end tcEnd.
   PROCEDURE Answered(tcAnswer, tcContext, tcEnd)
      LOCAL loChoices
      loChoices = This.ChoicesOf(tcAnswer, tcEnd)
      IF loChoices.Count = 0
         RETURN
      ENDIF
      This.Keep(tcContext, loChoices)
      This.Show(loChoices, tcEnd)
   ENDPROC

   PROCEDURE Show(toChoices, tcEnd)
      This.oChoices = toChoices
      This.nChoice = 1
      This.cEnd = tcEnd
      IF This.Suggest(toChoices.Item(1))
         This.nShownCount = This.nShownCount + 1
      ENDIF
   ENDPROC

   * The source's answer in the host's code page; "" for none.
   FUNCTION AskSource(tcContext)
      PRIVATE pcCodewrenContext
      LOCAL lcAnswer, loError
      pcCodewrenContext = tcContext
      lcAnswer = ""
      TRY
         lcAnswer = EVALUATE(This.cSource + "(pcCodewrenContext)")
      CATCH TO loError
         This.cSourceFault = This.cSource + "() failed: " + loError.Message
         This.Warn(This.cSourceFault)
      ENDTRY
      RETURN IIF(VARTYPE(lcAnswer) = "C", lcAnswer, "")
   ENDFUNC

   * The line end most of a text's line ends have (the first one's breaks a
   * tie), as the editor finds a document's; "" when it has none.
   FUNCTION LineEndOf(tcText)
      LOCAL lnPairs, lnLf, lnCr, lnCrAt, lnLfAt, lcFirst, lnFirst, lnMost
      lnPairs = OCCURS(CW_CRLF, tcText)
      lnLf = OCCURS(CHR(10), tcText) - lnPairs
      lnCr = OCCURS(CHR(13), tcText) - lnPairs
      IF lnPairs + lnLf + lnCr = 0
         RETURN ""
      ENDIF
      lnCrAt = AT(CHR(13), tcText)
      lnLfAt = AT(CHR(10), tcText)
      DO CASE
      CASE lnCrAt > 0 AND (lnLfAt = 0 OR lnCrAt < lnLfAt)
         lcFirst = IIF(lnLfAt = lnCrAt + 1, CW_CRLF, CHR(13))
      OTHERWISE
         lcFirst = CHR(10)
      ENDCASE
      lnMost = MAX(lnPairs, lnLf, lnCr)
      lnFirst = IIF(lcFirst == CW_CRLF, lnPairs, IIF(lcFirst == CHR(10), lnLf, lnCr))
      DO CASE
      CASE lnFirst = lnMost
         RETURN lcFirst
      CASE lnPairs = lnMost
         RETURN CW_CRLF
      CASE lnLf = lnMost
         RETURN CHR(10)
      ENDCASE
      RETURN CHR(13)
   ENDFUNC

   * The document's line end at the cursor: the line ends before it (the
   * context, read further up when it held none), else the end of the
   * cursor's own line (the CR CODEWREN_GETLINE keeps, or the character after
   * the cursor at the line's end as CODEWREN_DIAGNOSE reports it); CR LF,
   * the host's own, in a text that has none.
   FUNCTION DocumentLineEnd(tcContext, tnLines)
      LOCAL lcEnd, lcLine, lcDiagnosis, lnAt
      * LEN, not EMPTY: EMPTY() holds a CR or an LF alone for empty.
      lcEnd = This.LineEndOf(tcContext)
      IF LEN(lcEnd) = 0 AND tnLines < 30
         lcEnd = This.LineEndOf(CODEWREN_CONTEXT(30))
      ENDIF
      IF LEN(lcEnd) > 0
         RETURN lcEnd
      ENDIF
      lcLine = CODEWREN_GETLINE()
      IF RIGHT(lcLine, 1) == CHR(13)
         RETURN CW_CRLF
      ENDIF
      IF LEN(lcLine) >= CW_LINE_CAP OR CODEWREN_GETCOL() > LEN(lcLine)
         lcDiagnosis = CODEWREN_DIAGNOSE()
         lnAt = AT("Char at pos: ", lcDiagnosis)
         IF lnAt > 0 AND VAL(SUBSTR(lcDiagnosis, lnAt + 13, 4)) = 10
            RETURN CHR(10)
         ENDIF
      ENDIF
      RETURN CW_CRLF
   ENDFUNC

   * The alternatives of an answer (separated by CHR(0)): line ends made
   * tcEnd, none at the end, at most what the library shows (said when one
   * is cut), no blank one and none twice.
   FUNCTION ChoicesOf(tcAnswer, tcEnd)
      LOCAL loChoices, lcRest, lcText, lnAt, lnKnown, llKnown, llCut
      loChoices = CREATEOBJECT("Collection")
      lcRest = tcAnswer
      llCut = .F.
      DO WHILE LEN(lcRest) > 0
         lnAt = AT(CHR(0), lcRest)
         IF lnAt = 0
            lcText = lcRest
            lcRest = ""
         ELSE
            lcText = LEFT(lcRest, lnAt - 1)
            lcRest = SUBSTR(lcRest, lnAt + 1)
         ENDIF
         lcText = STRTRAN(lcText, CW_CRLF, CHR(10))
         lcText = STRTRAN(lcText, CHR(13), CHR(10))
         lcText = STRTRAN(lcText, CHR(10), tcEnd)
         DO WHILE INLIST(RIGHT(lcText, 1), CHR(13), CHR(10))
            lcText = LEFT(lcText, LEN(lcText) - 1)
         ENDDO
         IF LEN(lcText) > CW_SUGGESTION_CAP
            lcText = LEFT(lcText, CW_SUGGESTION_CAP)
            * Never half a CR LF at the end.
            DO WHILE INLIST(RIGHT(lcText, 1), CHR(13), CHR(10))
               lcText = LEFT(lcText, LEN(lcText) - 1)
            ENDDO
            llCut = .T.
         ENDIF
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
      IF llCut
         This.Warn("the suggestion was cut to 2047 characters, the most the library shows")
      ENDIF
      This.lCutLast = llCut
      RETURN loChoices
   ENDFUNC

   * ---- The cache: answers by context ---------------------------------------

   PROCEDURE Keep(tcContext, toChoices)
      LOCAL lnAt, lcAnswer
      FOR lnAt = This.oCacheContexts.Count TO 1 STEP -1
         IF This.oCacheContexts.Item(lnAt) == tcContext
            This.oCacheContexts.Remove(lnAt)
            This.oCacheAnswers.Remove(lnAt)
         ENDIF
      ENDFOR
      lcAnswer = ""
      FOR lnAt = 1 TO toChoices.Count
         lcAnswer = lcAnswer + IIF(lnAt = 1, "", CHR(0)) + toChoices.Item(lnAt)
      ENDFOR
      This.oCacheContexts.Add(tcContext)
      This.oCacheAnswers.Add(lcAnswer)
      IF This.oCacheContexts.Count > CW_CACHE_SIZE
         This.oCacheContexts.Remove(1)
         This.oCacheAnswers.Remove(1)
      ENDIF
   ENDPROC

   * The alternatives kept for tcContext, in the line end tcEnd; or, for a
   * context that goes on from a kept one with the start of some of its
   * alternatives, the rest of each of those. The latest kept first; none
   * when nothing fits.
   FUNCTION FromCache(tcContext, tcEnd)
      LOCAL lnAt, lcKept, lcTyped, loKept, loRests, lnChoice, lcText
      FOR lnAt = This.oCacheContexts.Count TO 1 STEP -1
         lcKept = This.oCacheContexts.Item(lnAt)
         IF LEN(tcContext) < LEN(lcKept) OR !(LEFT(tcContext, LEN(lcKept)) == lcKept)
            LOOP
         ENDIF
         loKept = This.ChoicesOf(This.oCacheAnswers.Item(lnAt), tcEnd)
         IF LEN(tcContext) = LEN(lcKept)
            RETURN loKept
         ENDIF
         lcTyped = SUBSTR(tcContext, LEN(lcKept) + 1)
         loRests = CREATEOBJECT("Collection")
         FOR lnChoice = 1 TO loKept.Count
            lcText = loKept.Item(lnChoice)
            IF LEN(lcText) > LEN(lcTyped) AND LEFT(lcText, LEN(lcTyped)) == lcTyped
               loRests.Add(SUBSTR(lcText, LEN(lcTyped) + 1))
            ENDIF
         ENDFOR
         IF loRests.Count > 0
            RETURN loRests
         ENDIF
      ENDFOR
      RETURN CREATEOBJECT("Collection")
   ENDFUNC

   * Shows tcText at the cursor; remembers where it stands.
   FUNCTION Suggest(tcText)
      LOCAL lnPos
      lnPos = CODEWREN_GETPOS()
      IF lnPos < 0 OR !CODEWREN_SUGGEST(tcText)
         This.Ended("the library did not show the suggestion")
         RETURN .F.
      ENDIF
      This.lShown = .T.
      This.lAway = .F.
      This.cShown = tcText
      This.cWindow = WONTOP()
      This.nStart = lnPos
      This.nShownPos = CODEWREN_GETPOS()
      This.Say(This.KeysHint())
      This.TrapKeys(.T.)
      RETURN .T.
   ENDFUNC

   * The keys that act on it, the ones set to NONE left out.
   FUNCTION KeysHint
      LOCAL lcHint
      lcHint = ""
      IF !EMPTY(This.KeyOf("ACCEPT"))
         lcHint = This.KeyOf("ACCEPT") + " accepts"
      ENDIF
      IF !EMPTY(This.KeyOf("WITHDRAW"))
         lcHint = lcHint + IIF(EMPTY(lcHint), "", ", ") + This.KeyOf("WITHDRAW") + " withdraws"
      ENDIF
      IF EMPTY(lcHint)
         lcHint = "no key accepts or withdraws it (CODEWREN_KEY_ACCEPT, CODEWREN_KEY_WITHDRAW)"
      ENDIF
      IF This.oChoices.Count > 1
         lcHint = lcHint + ", " + IIF(EMPTY(This.KeyOf("NEXT")), "", This.KeyOf("NEXT") + "/") + ;
            IIF(EMPTY(This.KeyOf("PREVIOUS")), "", This.KeyOf("PREVIOUS") + " ") + "others " + ;
            TRANSFORM(This.nChoice) + "/" + TRANSFORM(This.oChoices.Count)
      ENDIF
      RETURN lcHint
   ENDFUNC

   * No suggestion any more: its keys back to the editor, and no asking
   * again until the user types.
   PROCEDURE Ended(tcMessage)
      This.lShown = .F.
      This.lAway = .F.
      This.cShown = ""
      This.TrapKeys(.F.)
      This.oChoices = CREATEOBJECT("Collection")
      This.nChoice = 0
      This.Look(CODEWREN_GETPOS(), WONTOP())
      This.lTyped = .F.
      This.nChangedAt = SECONDS()
      IF !EMPTY(tcMessage)
         This.Say(tcMessage)
      ENDIF
   ENDPROC

   * ---- Keys --------------------------------------------------------------

   * The keys of a shown suggestion: its own, the host's keys that leave the
   * text, and a click.
   PROCEDURE TrapKeys(tlOn)
      LOCAL lnAt
      IF tlOn = This.lTrapped
         RETURN
      ENDIF
      This.lTrapped = tlOn
      * Every key of the table but the ask key, which is trapped all along.
      FOR lnAt = 1 TO This.oKeys.Count
         IF !(This.oKeys.GetKey(lnAt) == "ASK")
            This.Trap(This.oKeys.Item(lnAt), This.oKeys.GetKey(lnAt), tlOn)
         ENDIF
      ENDFOR
      FOR lnAt = 1 TO GETWORDCOUNT(This.cKeysLeave, ",")
         This.TrapMove(GETWORDNUM(This.cKeysLeave, lnAt, ","), tlOn)
      ENDFOR
      IF tlOn
         ON KEY LABEL LEFTMOUSE goCodewren.Clicked()
      ELSE
         ON KEY LABEL LEFTMOUSE
      ENDIF
   ENDPROC

   * The movement keys, all the while it runs (the ones a shown suggestion
   * uses for itself are its own while it is shown).
   PROCEDURE MoveTraps(tlOn)
      LOCAL lnAt, lcLabel
      FOR lnAt = 1 TO GETWORDCOUNT(CW_MOVE_KEYS, ",")
         lcLabel = GETWORDNUM(CW_MOVE_KEYS, lnAt, ",")
         IF !(This.lTrapped AND This.IsActionKey(lcLabel))
            This.TrapMove(lcLabel, tlOn)
         ENDIF
      ENDFOR
   ENDPROC

   PROCEDURE TrapMove(tcLabel, tlOn)
      LOCAL lcCommand
      IF tlOn
         lcCommand = 'goCodewren.Moved("' + tcLabel + '")'
         ON KEY LABEL &tcLabel &lcCommand
      ELSE
         ON KEY LABEL &tcLabel
      ENDIF
   ENDPROC

   FUNCTION IsMoveKey(tcLabel)
      RETURN !EMPTY(tcLabel) AND ("," + tcLabel + ",") $ ("," + CW_MOVE_KEYS + ",")
   ENDFUNC

   * Whether tcLabel is the key of a shown suggestion's action.
   FUNCTION IsActionKey(tcLabel)
      LOCAL lnAt
      FOR lnAt = 1 TO This.oKeys.Count
         IF !EMPTY(tcLabel) AND !(This.oKeys.GetKey(lnAt) == "ASK") AND This.oKeys.Item(lnAt) == tcLabel
            RETURN .T.
         ENDIF
      ENDFOR
      RETURN .F.
   ENDFUNC

   PROCEDURE BindAskKey(tlOn)
      LOCAL loError
      TRY
         This.Trap(This.KeyOf("ASK"), "ASK", tlOn)
      CATCH TO loError
         This.Warn("no key " + This.KeyOf("ASK") + " here (" + loError.Message + "); set CODEWREN_KEY_ASK")
      ENDTRY
   ENDPROC

   * Sets or clears one action key; a movement key cleared goes back to its
   * movement trap while the add-in runs.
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
         IF This.lRunning AND This.IsMoveKey(tcLabel)
            This.TrapMove(tcLabel, .T.)
         ENDIF
      ENDIF
   ENDPROC

   * The key of an action of the table; "" for NONE or none.
   FUNCTION KeyOf(tcAction)
      RETURN IIF(This.oKeys.GetKey(tcAction) > 0, This.oKeys.Item(tcAction), "")
   ENDFUNC

   * A key of the table. The ask key asks; the others act on a shown
   * suggestion (Key<ACTION>), and pressed where no suggestion of ours stands
   * untouched, go back to the editor in front as they were.
   PROCEDURE OnKey(tcAction)
      LOCAL loError, llWasBusy, lcTally, lcRun
      IF This.lBusy AND tcAction == "ASK"
         RETURN
      ENDIF
      llWasBusy = This.lBusy
      This.lBusy = .T.
      This.lHeld = .F.
      lcTally = This.Tally()
      This.lGaveBack = .F.
      TRY
         DO CASE
         CASE This.oKeys.GetKey(tcAction) = 0
         CASE tcAction == "ASK"
            This.AskNow()
         CASE !This.Untouched()
            This.GiveBack(tcAction)
         OTHERWISE
            lcRun = "This.Key" + tcAction + "()"
            &lcRun
         ENDCASE
      CATCH TO loError
         This.Failed(loError)
      ENDTRY
      This.LogKey(EVL(This.KeyOf(tcAction), tcAction), LOWER(tcAction), lcTally, This.lGaveBack)
      This.lBusy = llWasBusy
   ENDPROC

   * What the keys of the table do to a suggestion of ours that stands untouched.
   PROCEDURE KeyAccept
      This.Accept()
   ENDPROC

   PROCEDURE KeyWithdraw
      This.Withdraw("suggestion withdrawn")
   ENDPROC

   PROCEDURE KeyWord
      This.AcceptPart(This.NextWordLength(This.cShown))
   ENDPROC

   PROCEDURE KeyLine
      This.AcceptPart(This.FirstLineLength(This.cShown))
   ENDPROC

   PROCEDURE KeyNext
      This.Alternate(1)
   ENDPROC

   PROCEDURE KeyPrevious
      This.Alternate(-1)
   ENDPROC

   PROCEDURE KeySave
      This.SaveFront()
   ENDPROC

   * A movement key, or a key of the host's that leaves the text: a shown
   * suggestion is withdrawn first; then the key does what it does.
   PROCEDURE Moved(tcLabel)
      LOCAL loError, lcTally
      This.lHeld = .F.
      This.Abandon()
      lcTally = This.Tally()
      TRY
         IF This.lShown
            This.Withdraw("suggestion withdrawn")
         ENDIF
      CATCH TO loError
         This.Failed(loError)
      ENDTRY
      This.lMoved = .T.
      This.nMovedAt = SECONDS()
      KEYBOARD "{" + tcLabel + "}" PLAIN
      This.LogKey(tcLabel, IIF(This.IsMoveKey(tcLabel), "move", "leave"), lcTally, .T.)
   ENDPROC

   * A click while a suggestion is shown: withdrawn first; then the click is
   * given back where it was made, with the trap off (it would take it again).
   PROCEDURE Clicked
      LOCAL loError, lcTally
      This.lHeld = .F.
      This.Abandon()
      lcTally = This.Tally()
      TRY
         IF This.lShown
            This.Withdraw("suggestion withdrawn")
         ENDIF
      CATCH TO loError
         This.Failed(loError)
      ENDTRY
      This.lMoved = .T.
      This.nMovedAt = SECONDS()
      ON KEY LABEL LEFTMOUSE
      This.lTrapped = This.lTrapped AND This.lShown
      MOUSE CLICK AT MROW(""), MCOL("")
      This.LogKey("LEFTMOUSE", "click", lcTally, .T.)
   ENDPROC

   PROCEDURE GiveBack(tcAction)
      LOCAL lcKey
      lcKey = This.KeyOf(tcAction)
      This.TrapKeys(.F.)
      IF This.IsMoveKey(lcKey)
         This.lMoved = .T.
         This.nMovedAt = SECONDS()
      ENDIF
      IF !EMPTY(lcKey)
         KEYBOARD "{" + lcKey + "}" PLAIN
         This.lGaveBack = .T.
      ENDIF
   ENDPROC

   PROCEDURE AskNow
      IF This.Current()
         This.Say(This.KeysHint())
         RETURN
      ENDIF
      IF This.HasSelection()
         This.Warn("a selection is there: a suggestion goes at a bare cursor")
         RETURN
      ENDIF
      This.Abandon()
      This.lTyped = .F.
      This.Ask(.T.)
      IF !This.lShown AND !This.lAsking AND !This.lHeld
         This.Warn("no suggestion here")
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
         This.nAcceptedCount = This.nAcceptedCount + 1
         This.Ended("suggestion accepted")
      ELSE
         This.CheckEnded("the suggestion was not accepted")
      ENDIF
   ENDPROC

   * Takes the suggestion out when it stands untouched in the window in
   * front (the library removes only its own text, with the cursor in it);
   * .T. when none of ours is shown any more.
   FUNCTION Withdraw(tcMessage)
      IF !This.lShown
         RETURN .T.
      ENDIF
      IF !This.Untouched()
         RETURN !This.lShown
      ENDIF
      IF !CODEWREN_ISSELECTED()
         This.Ended("the cursor had left the suggestion: nothing removed")
      ELSE
         IF CODEWREN_HIDE()
            This.nWithdrawnCount = This.nWithdrawnCount + 1
            This.Ended(tcMessage)
         ELSE
            This.CheckEnded("suggestion not withdrawn: the text there changed, nothing removed")
         ENDIF
      ENDIF
      RETURN !This.lShown
   ENDFUNC

   * After a call that did not do its work: shown still, or gone?
   PROCEDURE CheckEnded(tcMessage)
      IF This.LibraryShows()
         This.Warn(tcMessage)
      ELSE
         This.Ended("")
         This.Warn(tcMessage)
      ENDIF
   ENDPROC

   * The save rule: a shown suggestion is withdrawn before the editor saves.
   PROCEDURE SaveFront
      IF This.lShown
         This.Withdraw("")
      ENDIF
      KEYBOARD "{CTRL+S}" PLAIN
      This.lGaveBack = .T.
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
         This.Warn("part of the suggestion not accepted")
         RETURN
      ENDIF
      This.nPartlyCount = This.nPartlyCount + 1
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
      LOCAL lnCr, lnLf, lnLine
      lnCr = AT(CHR(13), tcText)
      lnLf = AT(CHR(10), tcText)
      DO CASE
      CASE lnCr = 0 AND lnLf = 0
         RETURN LEN(tcText)
      CASE lnCr = 0 OR (lnLf > 0 AND lnLf < lnCr)
         RETURN lnLf
      ENDCASE
      RETURN lnCr + IIF(lnLf = lnCr + 1, 1, 0)
   ENDFUNC

   * ---- The model server ----------------------------------------------------

   * Sends the context to an OpenAI-compatible /v1/completions server. The
   * context goes as UTF-8 escaped to plain ASCII, so the request is the
   * same whatever the transport does to text; in mid-line the rest of the
   * line goes as "suffix" and the answer is one line.
   PROCEDURE Request(tcContext, tnLines, tcEnd, tcSuffix)
      LOCAL lcBody, loError, llMidLine
      IF !This.lUrlAllowed
         This.Warn(This.cRefusal)
         This.LogAsked(This.cUrl, -1, "refused: " + STRTRAN(This.cRefusal, "refusing " + This.cUrl + ": ", "", 1, 1), ;
            tcContext, "")
         RETURN
      ENDIF
      llMidLine = !EMPTY(tcSuffix)
      lcBody = '{"prompt": ' + This.oJson.Quote(STRCONV(tcContext, 9))
      IF llMidLine
         lcBody = lcBody + ', "suffix": ' + This.oJson.Quote(STRCONV(tcSuffix, 9))
      ENDIF
      lcBody = lcBody + ', "max_tokens": ' + TRANSFORM(IIF(llMidLine, MIN(This.nMaxTokens, 32), This.nMaxTokens)) + ;
         ', "temperature": 0.2, "stop": ' + IIF(llMidLine, '["\n"]', '["\n\n", "\r\n\r\n"]')
      IF This.nChoicesAsked > 1
         lcBody = lcBody + ', "n": ' + TRANSFORM(This.nChoicesAsked)
      ENDIF
      IF !EMPTY(This.cModel)
         lcBody = lcBody + ', "model": ' + This.oJson.Quote(STRCONV(This.cModel, 9))
      ENDIF
      lcBody = lcBody + '}'
      This.cAskedContext = tcContext
      This.nAskedLines = tnLines
      This.cAskedEnd = tcEnd
      This.nAskedPos = CODEWREN_GETPOS()
      This.cAskedFront = WONTOP()
      * What changes from here on (typing, a move) abandons the request.
      This.Look(This.nAskedPos, This.cAskedFront)
      This.nSentAt = SECONDS()
      * In the background: send returns at once, and the timer looks at
      * readyState at each tick, so typing never waits for the server. The
      * object's limits apply to each phase (resolving, connecting, sending,
      * each piece received); the one limit from send to answer is the
      * add-in's own clock (PollAnswer).
      TRY
         This.oHttp = CREATEOBJECT("MSXML2.ServerXMLHTTP.6.0")
         This.oHttp.setTimeouts(This.nTimeoutMs, This.nTimeoutMs, This.nTimeoutMs, This.nTimeoutMs)
         This.oHttp.open("POST", This.cUrl, .T.)
         This.oHttp.setRequestHeader("Content-Type", "application/json")
         IF !EMPTY(This.cApiKey)
            This.oHttp.setRequestHeader("Authorization", "Bearer " + This.cApiKey)
         ENDIF
         This.lAsking = .T.
         This.lSaidAsking = .F.
         This.oHttp.send(lcBody)
         * The answer is looked for every 10 ms while it is awaited.
         This.Interval = 10
      CATCH TO loError
         This.lAsking = .F.
         This.oHttp = .NULL.
         This.Warn(This.FailureSaid(loError.Message))
         This.LogAsked(This.cUrl, This.MsSince(This.nSentAt), This.FailureOutcome(loError.Message), tcContext, "")
      ENDTRY
   ENDPROC

   * What a failed request says to the user, and what to do.
   FUNCTION Failure(tcMessage)
      DO CASE
      CASE "could not be established" $ tcMessage OR "connection to the server failed" $ LOWER(tcMessage)
         RETURN "no model server at " + This.cUrl + ": start one, or set CODEWREN_MODEL_URL"
      CASE "timed out" $ LOWER(tcMessage)
         RETURN "the model server at " + This.cUrl + " did not answer within " + This.Seconds() + " s"
      CASE "security error" $ LOWER(tcMessage)
         RETURN "no secure connection to the model server at " + This.cUrl + " (" + tcMessage + "): is it an " + ;
            "https server whose certificate this machine trusts? (one on this machine needs only http://)"
      ENDCASE
      RETURN "the model server at " + This.cUrl + ": " + tcMessage
   ENDFUNC

   * A failed request's line of the log: refused, timed out or an error.
   FUNCTION FailureOutcome(tcMessage)
      LOCAL lcText
      lcText = This.Failure(tcMessage)
      DO CASE
      CASE "no model server at" $ lcText
         RETURN "refused: " + lcText
      CASE "did not answer within" $ lcText
         RETURN "timed out: " + lcText
      ENDCASE
      RETURN "error: " + lcText
   ENDFUNC

   * A failed request as the user is told it: a time limit run out (the
   * object's own, or the add-in's) says what to do.
   FUNCTION FailureSaid(tcMessage)
      RETURN IIF("timed out" $ LOWER(tcMessage), This.TooSlow(), This.Failure(tcMessage))
   ENDFUNC

   * No answer within the limit, and what to do about it.
   FUNCTION TooSlow
      RETURN "the model server at " + This.cUrl + " did not answer within " + This.Seconds() + ;
         " s (for a slow model, raise CODEWREN_MODEL_TIMEOUT)"
   ENDFUNC

   FUNCTION Seconds
      RETURN TRANSFORM(ROUND(This.nTimeoutMs / 1000, 1))
   ENDFUNC

   * The answer, once it is in; the time limit counts from the send. A
   * failed request raises its error on reading the answer.
   PROCEDURE PollAnswer
      LOCAL lnWaited, lnStatus, lnLength, lcBody, lcTexts, loError, lcError, lnMs
      IF !This.lAsking OR ISNULL(This.oHttp)
         RETURN
      ENDIF
      IF This.oHttp.readyState <> 4
         lnWaited = SECONDS() - This.nSentAt
         IF lnWaited < 0
            lnWaited = lnWaited + 86400
         ENDIF
         DO CASE
         CASE lnWaited * 1000 >= This.nTimeoutMs
            This.Abandon("timed out: no answer within " + This.Seconds() + " s")
            This.Warn(This.TooSlow())
         CASE lnWaited >= 1 AND !This.lSaidAsking
            This.lSaidAsking = .T.
            This.Say("asking " + This.SourceName() + " (typing goes on; a key you type cancels it)")
         ENDCASE
         RETURN
      ENDIF
      This.Answering()
      lnMs = This.MsSince(This.nSentAt)
      lcBody = ""
      TRY
         lnStatus = This.oHttp.status
         * Unread when it says it is far larger than any suggestion.
         lnLength = VAL(This.oHttp.getResponseHeader("Content-Length"))
         IF lnLength <= CW_BODY_CAP
            lcBody = This.oHttp.responseText
            lnLength = LEN(lcBody)
         ENDIF
      CATCH TO loError
         lnStatus = -1
         lcError = loError.Message
      ENDTRY
      This.oHttp = .NULL.
      IF lnStatus = -1
         This.Warn(This.FailureSaid(lcError))
         This.LogAsked(This.cUrl, lnMs, This.FailureOutcome(lcError), This.cAskedContext, "")
         RETURN
      ENDIF
      IF lnLength > CW_BODY_CAP
         This.Warn("the model server's answer is " + TRANSFORM(INT(lnLength / 1024)) + ;
            " KB, far more than any suggestion: refused (a lower CODEWREN_MODEL_MAX_TOKENS keeps it short)")
         This.LogAsked(This.cUrl, lnMs, "refused: an answer of " + TRANSFORM(INT(lnLength / 1024)) + " KB", ;
            This.cAskedContext, "")
         RETURN
      ENDIF
      IF lnStatus <> 200
         lcError = This.oJson.ErrorText(lcBody)
         This.Warn("the model server answered " + TRANSFORM(lnStatus) + IIF(EMPTY(lcError), "", ": " + lcError))
         This.LogAsked(This.cUrl, lnMs, "error: the model server answered " + TRANSFORM(lnStatus) + ;
            IIF(EMPTY(lcError), "", ": " + lcError), This.cAskedContext, "")
         RETURN
      ENDIF
      * For the place it was asked about only: the cursor and the context
      * there as they were.
      IF CODEWREN_GETPOS() <> This.nAskedPos OR !(WONTOP() == This.cAskedFront) OR This.lShown OR ;
            !(CODEWREN_CONTEXT(This.nAskedLines) == This.cAskedContext)
         This.LogAsked(This.cUrl, lnMs, "dropped as stale: the cursor had moved when the answer came", ;
            This.cAskedContext, "")
         RETURN
      ENDIF
      lcTexts = This.oJson.Choices(lcBody, CW_SUGGESTION_CAP)
      DO CASE
      CASE ISNULL(lcTexts)
         This.Warn("the model server's answer holds no choices")
         This.LogAsked(This.cUrl, lnMs, "nothing: the answer holds no choices", This.cAskedContext, "")
      CASE This.oJson.nEntries > 0 AND This.oJson.nTexts = 0
         This.Warn("no choice in the model server's answer has a " + '"text", as with a chat server: set ' + ;
            "CODEWREN_MODEL_URL to its /v1/completions address")
         This.LogAsked(This.cUrl, lnMs, 'nothing: no choice in the answer has a "text"', This.cAskedContext, "")
      CASE EMPTY(CHRTRAN(lcTexts, CHR(0) + CHR(9) + CHR(10) + CHR(13) + " ", ""))
         This.Warn("no suggestion from the model server here")
         This.LogAsked(This.cUrl, lnMs, "nothing: no suggestion here", This.cAskedContext, lcTexts)
      OTHERWISE
         IF This.oJson.lCut
            This.Warn("the suggestion was cut to 2047 characters, the most the library shows")
         ENDIF
         This.Answered(lcTexts, This.cAskedContext, This.cAskedEnd)
         This.lCutLast = This.lCutLast OR This.oJson.lCut
         This.LogAsked(This.cUrl, lnMs, This.ShownOutcome(), This.cAskedContext, lcTexts)
      ENDCASE
   ENDPROC

   * A request out is given up (the user typed or moved on, or it ran out of
   * time): its answer is never shown.
   * tcWhy: what came of it, for the log (dropped as stale, by default).
   PROCEDURE Abandon(tcWhy)
      IF !ISNULL(This.oHttp)
         IF This.lAsking
            This.LogAsked(This.cUrl, This.MsSince(This.nSentAt), ;
               IIF(VARTYPE(tcWhy) = "C", tcWhy, "dropped as stale: typing or a move came before the answer"), ;
               This.cAskedContext, "")
         ENDIF
         TRY
            This.oHttp.abort()
         CATCH
         ENDTRY
      ENDIF
      This.oHttp = .NULL.
      This.Answering()
   ENDPROC

   * No answer awaited any more: the timer back to its pace.
   PROCEDURE Answering
      This.lAsking = .F.
      IF This.Interval <> This.nTick
         This.Interval = This.nTick
      ENDIF
   ENDPROC
ENDDEFINE

* One setting as the add-in read it, for the check.
DEFINE CLASS CodewrenSetting AS Custom
   cName = ""       && the environment variable
   cValue = ""      && the value in effect, as the check shows it
   cOrigin = ""     && "environment" or "default" (the #DEFINE lines)
   cRefused = ""    && why a value the environment gave was not taken; "" when it was
ENDDEFINE


* The check: an add-in that never starts. Its settings, loopback rule,
* messages and JSON reader are the add-in's own, and its timer is the probe
* of the host's Timer events. Each test adds one line: ok, not ok (with what
* to do), or skipped when what it needs failed above. Nothing it sends
* holds the user's code: its one request asks for one token after
* CW_CHECK_PROMPT.
DEFINE CLASS CodewrenCheck AS CodewrenAddin
   oLines = .NULL.
   nOk = 0
   nNotOk = 0
   nSkipped = 0
   cFirstFault = ""
   oRunning = .NULL.    && the add-in, when it runs
   oSet = .NULL.        && whose settings are in effect: the add-in's, or the check's own reading
   lLibrary = .F.       && Codewren.fll answers
   lLoadedHere = .F.    && the check loaded it, and releases it
   lStartedHere = .F.   && the check ran CODEWREN_INIT, and shuts it down
   lEditor = .F.        && an editor window is in front
   cFront = ""
   cTried = ","         && the key labels tried
   lFired = .F.         && the probe's Timer event ran
   nStartedAt = 0
   nRanAfter = 0
   cFiredFront = ""

   PROCEDURE Init
      This.oJson = CREATEOBJECT("CodewrenJson")
      This.oLines = CREATEOBJECT("Collection")
   ENDPROC

   * The probe: one Timer event, when it ran and what was in front.
   PROCEDURE Timer
      This.Enabled = .F.
      This.lFired = .T.
      This.nRanAfter = This.MsSince(This.nStartedAt)
      This.cFiredFront = WONTOP()
   ENDPROC

   PROCEDURE Run(tcHome, tlClipboard)
      LOCAL loError, llWasEnabled
      IF CodewrenRunning()
         * Its settings are the ones in effect; its timer waits while the
         * check has the keys and the library.
         This.oRunning = goCodewren
         This.oSet = goCodewren
         llWasEnabled = goCodewren.Enabled
         goCodewren.Enabled = .F.
      ELSE
         This.ReadSettings()
         This.oSet = This
      ENDIF
      TRY
         This.CheckLibrary(tcHome)
         This.CheckHost()
         This.CheckEditor()
         This.CheckKeys()
         This.CheckTimer()
         This.CheckClipboard()
         This.CheckServer()
         This.CheckLog()
         This.CheckSettings()
      CATCH TO loError
         This.Found("not ok", "check", "error " + TRANSFORM(loError.ErrorNo) + " at line " + ;
            TRANSFORM(loError.LineNo) + " of the check itself: " + loError.Message + "; send this report")
      ENDTRY
      This.PutBack()
      IF !ISNULL(This.oRunning)
         goCodewren.Enabled = llWasEnabled
      ENDIF
      This.Publish(tcHome, tlClipboard)
   ENDPROC

   * tcShort: what the summary says of a fault, when its line is too long
   * for the WAIT WINDOW to keep what to do.
   PROCEDURE Found(tcStatus, tcWhat, tcText, tcShort)
      This.oLines.Add(PADR(tcStatus, 8) + tcWhat + ": " + tcText)
      DO CASE
      CASE tcStatus == "ok"
         This.nOk = This.nOk + 1
      CASE tcStatus == "skipped"
         This.nSkipped = This.nSkipped + 1
      OTHERWISE
         This.nNotOk = This.nNotOk + 1
         IF EMPTY(This.cFirstFault)
            This.cFirstFault = tcWhat + ": " + IIF(VARTYPE(tcShort) = "C", tcShort, tcText)
         ENDIF
      ENDCASE
   ENDPROC

   * The library as the add-in loads it: SET LIBRARY, then its two answers
   * that need nothing else.
   PROCEDURE CheckLibrary(tcHome)
      LOCAL loError, lcVersion, lcTest
      lcTest = ""
      IF !("CODEWREN" $ UPPER(SET("LIBRARY")))
         TRY
            SET LIBRARY TO Codewren.fll ADDITIVE
            This.lLoadedHere = .T.
         CATCH TO loError
            lcTest = loError.Message
         ENDTRY
         IF !This.lLoadedHere
            This.Found("not ok", "library", "Codewren.fll did not load (" + lcTest + "): copy it beside " + ;
               "codewren.prg, into " + tcHome + ", or into a folder on SET PATH; it needs the 64-bit host, " + ;
               "and this one is " + This.HostVersion())
            RETURN
         ENDIF
      ENDIF
      lcVersion = ""
      TRY
         lcVersion = CODEWREN_VERSION()
         lcTest = CODEWREN_TEST()
      CATCH TO loError
         lcTest = "error " + TRANSFORM(loError.ErrorNo) + ": " + loError.Message
      ENDTRY
      IF lcTest == "Codewren is working correctly!"
         This.lLibrary = .T.
         This.Found("ok", "library", "Codewren.fll " + lcVersion + IIF(This.lLoadedHere, " loaded", " was loaded") + ;
            " (" + SET("LIBRARY") + "), and CODEWREN_TEST() answers " + lcTest)
      ELSE
         This.Found("not ok", "library", "a Codewren.fll is loaded (" + SET("LIBRARY") + "), but CODEWREN_TEST() " + ;
            "answers " + LEFT(lcTest, 80) + ": copy Codewren.fll from the package again")
      ENDIF
   ENDPROC

   FUNCTION HostVersion
      LOCAL lcVersion
      lcVersion = "a host whose VERSION() does not answer"
      TRY
         lcVersion = VERSION()
      CATCH
      ENDTRY
      RETURN lcVersion
   ENDFUNC

   * The host's version and code page, and STRCONV() between that code page
   * and UTF-8, which the model server speaks.
   PROCEDURE CheckHost
      LOCAL lcSample, lcUtf8
      lcSample = "Codewren " + CHR(233)
      lcUtf8 = STRCONV(lcSample, 9)
      IF STRCONV(lcUtf8, 11) == lcSample AND (CPCURRENT() <> 1252 OR lcUtf8 == "Codewren " + CHR(195) + CHR(169))
         This.Found("ok", "host", This.HostVersion() + ", code page " + TRANSFORM(CPCURRENT()) + ;
            "; STRCONV() takes its text to UTF-8 and back (9 and 11)")
      ELSE
         This.Found("not ok", "host", This.HostVersion() + ", code page " + TRANSFORM(CPCURRENT()) + ;
            ": STRCONV(, 9) and STRCONV(, 11) do not take its text to UTF-8 and back, so characters " + ;
            "beyond ASCII would come out wrong in suggestions; send this report")
      ENDIF
   ENDPROC

   * The window in front, as the library finds it (CODEWREN_INIT first when
   * the add-in has not run it).
   PROCEDURE CheckEditor
      LOCAL lcDiagnosis, lcFront
      IF !This.lLibrary
         This.Found("skipped", "editor window", "needs the library (above)")
         RETURN
      ENDIF
      IF !CODEWREN_ISACTIVE()
         This.lStartedHere = CODEWREN_INIT()
         IF !This.lStartedHere
            This.Found("not ok", "editor window", "CODEWREN_INIT() failed; send this report")
            RETURN
         ENDIF
      ENDIF
      This.cFront = WONTOP()
      This.lEditor = CODEWREN_ISEDITORACTIVE()
      lcDiagnosis = This.Diagnosis()
      IF This.lEditor
         This.Found("ok", "editor window", This.cFront + " is in front and answers as an editor " + ;
            "(CODEWREN_ISEDITORACTIVE() .T.; CODEWREN_DIAGNOSE(): " + lcDiagnosis + ")")
      ELSE
         lcFront = IIF(EMPTY(This.cFront), "no window is in front", This.cFront + " is in front and is not an editor")
         This.Found("not ok", "editor window", lcFront + " (CODEWREN_DIAGNOSE(): " + lcDiagnosis + ;
            "): run the check with a program window in front, from a key: put ON KEY LABEL F11 " + ;
            'DO codewren WITH "check" in your start-up program and press F11 in the window', ;
            lcFront + ': run the check from a key in a program window (ON KEY LABEL F11 DO codewren WITH "check")')
      ENDIF
   ENDPROC

   * CODEWREN_DIAGNOSE() on one line, without its heading and without the
   * character at the cursor (that is your code).
   FUNCTION Diagnosis
      LOCAL lcText, lnAt, lcLine, lcOut
      lcText = CODEWREN_DIAGNOSE()
      lcOut = ""
      FOR lnAt = 1 TO GETWORDCOUNT(lcText, CHR(10))
         lcLine = ALLTRIM(GETWORDNUM(lcText, lnAt, CHR(10)))
         IF !EMPTY(lcLine) AND !(LEFT(lcLine, 3) == "===") AND !(LEFT(lcLine, 12) == "Char at pos:")
            lcOut = lcOut + IIF(EMPTY(lcOut), "", "; ") + lcLine
         ENDIF
      ENDFOR
      RETURN lcOut
   ENDFUNC

   * Every key label the add-in traps, taken by ON KEY LABEL and given back
   * (KeyRefusal): the keys of the table, CODEWREN_KEYS_LEAVE, the movement
   * keys and LEFTMOUSE. A refused one gets a line of its own.
   PROCEDURE CheckKeys
      LOCAL lnAt, lnTaken, lnRefused, lcKeys, lcLabel, lcAction
      lnTaken = 0
      lcKeys = ""
      FOR lnAt = 1 TO This.oSet.oKeys.Count
         lcAction = This.oSet.oKeys.GetKey(lnAt)
         lcLabel = This.oSet.oKeys.Item(lnAt)
         lcKeys = lcKeys + IIF(EMPTY(lcKeys), "", ", ") + lcAction + " " + EVL(lcLabel, "NONE")
         IF !EMPTY(lcLabel)
            lnTaken = lnTaken + This.TryKey(lcLabel, "set CODEWREN_KEY_" + lcAction + ;
               " to another ON KEY LABEL name, or NONE")
         ENDIF
      ENDFOR
      FOR lnAt = 1 TO GETWORDCOUNT(This.oSet.cKeysLeave, ",")
         lnTaken = lnTaken + This.TryKey(GETWORDNUM(This.oSet.cKeysLeave, lnAt, ","), ;
            "take it out of CODEWREN_KEYS_LEAVE")
      ENDFOR
      FOR lnAt = 1 TO GETWORDCOUNT(CW_MOVE_KEYS, ",")
         lnTaken = lnTaken + This.TryKey(GETWORDNUM(CW_MOVE_KEYS, lnAt, ","), ;
            "the add-in needs it to tell a move from typing; send this report")
      ENDFOR
      lnTaken = lnTaken + This.TryKey("LEFTMOUSE", "the add-in needs it to withdraw a suggestion before a click; " + ;
         "send this report")
      lnRefused = GETWORDCOUNT(This.cTried, ",") - lnTaken
      This.Found("ok", "keys", TRANSFORM(lnTaken) + IIF(lnRefused > 0, " other", "") + " key labels taken by " + ;
         "ON KEY LABEL and given back: the add-in's (" + lcKeys + "), CODEWREN_KEYS_LEAVE (" + ;
         EVL(This.oSet.cKeysLeave, "none") + "), the movement keys and LEFTMOUSE")
   ENDPROC

   * One label tried, once: 1 when the host took it and gave it back; else
   * its line, with tcToDo.
   FUNCTION TryKey(tcLabel, tcToDo)
      LOCAL lcWhy
      IF ("," + tcLabel + ",") $ This.cTried
         RETURN 0
      ENDIF
      This.cTried = This.cTried + tcLabel + ","
      lcWhy = This.KeyRefusal(tcLabel)
      IF EMPTY(lcWhy)
         RETURN 1
      ENDIF
      This.Found("not ok", "key " + tcLabel, lcWhy + ": " + tcToDo)
      RETURN 0
   ENDFUNC

   * A Timer event, waited for in a wait state (INKEY) for at most 2 s, with
   * the editor window in front.
   PROCEDURE CheckTimer
      LOCAL llYield, lcRunning
      llYield = _VFP.AutoYield
      This.lFired = .F.
      This.nStartedAt = SECONDS()
      This.Interval = 10
      This.Enabled = .T.
      DO WHILE !This.lFired AND This.MsSince(This.nStartedAt) < 2000
         =INKEY(0.05)
      ENDDO
      This.Enabled = .F.
      DO CASE
      CASE ISNULL(This.oRunning)
         lcRunning = ""
      CASE This.oRunning.nTicks = 0
         lcRunning = "; the add-in's own timer has not run yet: it has just started"
      OTHERWISE
         lcRunning = "; the add-in's own timer has run " + TRANSFORM(This.oRunning.nTicks) + " times since it started"
      ENDCASE
      DO CASE
      CASE !This.lFired
         This.Found("not ok", "timer", "no Timer event ran in 2 s of waiting (_VFP.AutoYield " + TRANSFORM(llYield) + ;
            "): the add-in could not watch your typing on this host; send this report")
      CASE !This.lEditor OR !(This.cFiredFront == This.cFront)
         This.Found("skipped", "timer", "needs an editor window in front (above); a Timer event did run, " + ;
            TRANSFORM(This.nRanAfter) + " ms after it was started, with " + EVL(This.cFiredFront, "no window") + ;
            " in front" + lcRunning)
      OTHERWISE
         This.Found("ok", "timer", "a Timer event ran " + TRANSFORM(This.nRanAfter) + " ms after it was started, " + ;
            "with " + This.cFront + " in front (_VFP.AutoYield " + TRANSFORM(llYield) + ")" + lcRunning)
      ENDCASE
   ENDPROC

   * _CLIPTEXT around CODEWREN_HASSELECTION, which runs the host's copy in a
   * window whose file is not saved yet: put back as the add-in puts it back.
   PROCEDURE CheckClipboard
      LOCAL lcBefore, llChanged
      IF !This.lEditor
         This.Found("skipped", "clipboard", "needs an editor window in front (above)")
         RETURN
      ENDIF
      lcBefore = _CLIPTEXT
      =CODEWREN_HASSELECTION()
      llChanged = !(_CLIPTEXT == lcBefore)
      IF llChanged
         _CLIPTEXT = lcBefore
      ENDIF
      IF _CLIPTEXT == lcBefore
         This.Found("ok", "clipboard", "_CLIPTEXT kept around the copy probe: CODEWREN_HASSELECTION() " + ;
            IIF(llChanged, "ran the host's copy, which replaced it, and it was put back", "left it as it was"))
      ELSE
         This.Found("not ok", "clipboard", "CODEWREN_HASSELECTION() replaced _CLIPTEXT and setting it back did " + ;
            "not hold: what you copy could be lost while the add-in runs; send this report")
      ENDIF
   ENDPROC

   * The HTTP object as the add-in uses it, opened asynchronously, and one
   * request of one token to the model server; or the source function.
   PROCEDURE CheckServer
      LOCAL loSet, loHttp, lcUrl, lcWhy, loError, lnStart, lnSend, lnWait, llIn, lnMs, lnStatus, lnLength, ;
         lcAnswer, lcError, lcModel
      loSet = This.oSet
      IF !EMPTY(loSet.cSource)
         This.Found("skipped", "http", "the source is " + loSet.cSource + "() (CODEWREN_SOURCE), not a model server")
         This.CheckSource()
         RETURN
      ENDIF
      lcUrl = IIF(loSet.lUrlAllowed, loSet.cUrl, "http://127.0.0.1/")
      lcWhy = ""
      TRY
         loHttp = CREATEOBJECT("MSXML2.ServerXMLHTTP.6.0")
      CATCH TO loError
         lcWhy = "could not be created (" + loError.Message + ")"
      ENDTRY
      IF EMPTY(lcWhy)
         TRY
            loHttp.setTimeouts(loSet.nTimeoutMs, loSet.nTimeoutMs, loSet.nTimeoutMs, loSet.nTimeoutMs)
            loHttp.open("POST", lcUrl, .T.)
         CATCH TO loError
            lcWhy = "could not be opened asynchronously (" + loError.Message + ")"
         ENDTRY
      ENDIF
      IF !EMPTY(lcWhy)
         This.Found("not ok", "http", "MSXML2.ServerXMLHTTP.6.0 " + lcWhy + ": the add-in asks the model server " + ;
            "through it (MSXML 6.0, part of Windows); send this report")
         This.Found("skipped", "server", "needs the HTTP object (above)")
         RETURN
      ENDIF
      IF !loSet.lUrlAllowed
         This.Found("ok", "http", 'MSXML2.ServerXMLHTTP.6.0 created and opened asynchronously (open("POST", "' + ;
            lcUrl + '", .T.), nothing sent)')
         This.Found("not ok", "server", loSet.cRefusal + "; the check sent nothing there")
         RETURN
      ENDIF
      lnSend = -1
      lnWait = MAX(1, CEILING(loSet.nTimeoutMs / 1000))
      llIn = .F.
      lcAnswer = ""
      TRY
         loHttp.setRequestHeader("Content-Type", "application/json")
         IF !EMPTY(loSet.cApiKey)
            loHttp.setRequestHeader("Authorization", "Bearer " + loSet.cApiKey)
         ENDIF
         * The host waits for the answer below: say why.
         WAIT WINDOW LEFT("Codewren check: asking the model server at " + lcUrl + " (at most " + ;
            TRANSFORM(lnWait) + " s)", 254) NOWAIT
         lnStart = SECONDS()
         loHttp.send('{"prompt": "' + CW_CHECK_PROMPT + '", "max_tokens": 1, "temperature": 0' + ;
            IIF(EMPTY(loSet.cModel), "", ', "model": ' + This.oJson.Quote(STRCONV(loSet.cModel, 9))) + '}')
         lnSend = This.MsSince(lnStart)
         llIn = loHttp.waitForResponse(lnWait)
         lnMs = This.MsSince(lnStart)
         IF llIn
            lnStatus = loHttp.status
            lnLength = VAL(loHttp.getResponseHeader("Content-Length"))
            lcAnswer = IIF(lnLength <= CW_BODY_CAP, loHttp.responseText, "")
         ELSE
            loHttp.abort()
         ENDIF
      CATCH TO loError
         lcWhy = loError.Message
      ENDTRY
      DO CASE
      CASE lnSend < 0
         This.Found("ok", "http", 'MSXML2.ServerXMLHTTP.6.0 created and opened asynchronously (open("POST", "' + ;
            lcUrl + '", .T.)); its send() failed at once (below)')
      CASE lnSend > 500
         This.Found("not ok", "http", "MSXML2.ServerXMLHTTP.6.0 opened asynchronously, but its send() held the host " + ;
            "for " + TRANSFORM(lnSend) + " ms: typing would wait for the model server; send this report")
      OTHERWISE
         This.Found("ok", "http", 'MSXML2.ServerXMLHTTP.6.0 created and opened asynchronously (open("POST", "' + ;
            lcUrl + '", .T.)); send() returned after ' + TRANSFORM(lnSend) + " ms")
      ENDCASE
      DO CASE
      CASE !EMPTY(lcWhy)
         lcError = loSet.Failure(lcWhy)
         This.Found("not ok", "server", lcError + IIF("did not answer within" $ lcError, ;
            ": is it busy? give it longer (CODEWREN_MODEL_TIMEOUT)", ""))
      CASE !llIn
         This.Found("not ok", "server", "the model server at " + lcUrl + " did not answer within " + ;
            TRANSFORM(lnWait) + " s: is it busy? give it longer (CODEWREN_MODEL_TIMEOUT)")
      CASE lnLength > CW_BODY_CAP
         This.Found("not ok", "server", lcUrl + " answered " + TRANSFORM(INT(lnLength / 1024)) + " KB to a " + ;
            "one-token request: is CODEWREN_MODEL_URL a /v1/completions address?")
      CASE lnStatus <> 200
         lcError = This.oJson.ErrorText(lcAnswer)
         This.Found("not ok", "server", "the model server answered " + TRANSFORM(lnStatus) + ;
            IIF(EMPTY(lcError), "", ": " + lcError) + ICASE(INLIST(lnStatus, 404, 405, 501), "; is " + lcUrl + ;
            " its /v1/completions address (CODEWREN_MODEL_URL)?", INLIST(lnStatus, 401, 403), ;
            IIF(EMPTY(loSet.cApiKey), "; does it want a key? set CODEWREN_API_KEY", ;
            "; is CODEWREN_API_KEY the key it wants?"), lnStatus >= 500, ;
            "; the fault is the server's: its own output says why", ""))
      CASE ISNULL(This.oJson.Choices(lcAnswer, CW_SUGGESTION_CAP))
         This.Found("not ok", "server", lcUrl + " answered 200 in " + TRANSFORM(lnMs) + ' ms, but with no "choices": ' + ;
            "is it an OpenAI-compatible /v1/completions address (CODEWREN_MODEL_URL)?")
      CASE This.oJson.nEntries > 0 AND This.oJson.nTexts = 0
         This.Found("not ok", "server", lcUrl + " answered 200 in " + TRANSFORM(lnMs) + ' ms, but no choice in it ' + ;
            'has a "text", as with a chat server: the add-in needs the /v1/completions address, not ' + ;
            "/v1/chat/completions (CODEWREN_MODEL_URL)")
      OTHERWISE
         lcModel = This.oJson.TopText(lcAnswer, "model")
         This.Found("ok", "server", lcUrl + " answered a one-token request in " + TRANSFORM(lnMs) + " ms, model " + ;
            IIF(EMPTY(lcModel), "not named", '"' + lcModel + '"'))
      ENDCASE
   ENDPROC

   * Your source function, asked with an empty context.
   PROCEDURE CheckSource
      LOCAL lcName, lcAnswer, lcWhy, loError
      lcName = This.oSet.cSource
      lcWhy = ""
      TRY
         lcAnswer = EVALUATE(lcName + '("")')
      CATCH TO loError
         lcWhy = loError.Message
      ENDTRY
      DO CASE
      CASE !EMPTY(lcWhy)
         This.Found("not ok", "source", lcName + '("") failed (' + lcWhy + "): make it callable before DO " + ;
            "codewren (SET PROCEDURE TO its file ADDITIVE)")
      CASE VARTYPE(lcAnswer) <> "C"
         This.Found("not ok", "source", lcName + '("") answered a value of type ' + VARTYPE(lcAnswer) + ;
            ', not text: it must return the suggestion, or ""')
      OTHERWISE
         This.Found("ok", "source", lcName + "() (CODEWREN_SOURCE) answers text (asked with an empty context)")
      ENDCASE
      This.Found("skipped", "server", "the source is " + lcName + "(), not a model server")
   ENDPROC

   * The log, when CODEWREN_LOG names one: a line of the check's written to it.
   PROCEDURE CheckLog
      LOCAL loSet
      loSet = This.oSet
      IF !loSet.Logging()
         RETURN
      ENDIF
      IF loSet.Log('check: DO codewren WITH "check"')
         This.Found("ok", "log", loSet.cLog + " (CODEWREN_LOG) is written: " + TRANSFORM(CEILING(loSet.nLogSize / 1024)) + ;
            " KB of at most " + TRANSFORM(INT(loSet.nLogLimit / 1024)) + " KB, " + ;
            IIF(loSet.lLogText, "with the code sent and answered (CODEWREN_LOG_TEXT=1)", "no code in it"))
      ELSE
         This.Found("not ok", "log", loSet.cLog + " (CODEWREN_LOG) cannot be written: name a file in a folder you can write to")
      ENDIF
   ENDPROC

   * Each setting in effect, where it came from, and a value refused.
   PROCEDURE CheckSettings
      LOCAL lnAt, loSetting
      FOR lnAt = 1 TO This.oSet.oSettingsRead.Count
         loSetting = This.oSet.oSettingsRead.Item(lnAt)
         IF EMPTY(loSetting.cRefused)
            This.Found("ok", "setting " + loSetting.cName, loSetting.cValue + " (" + loSetting.cOrigin + ")")
         ELSE
            This.Found("not ok", "setting " + loSetting.cName, loSetting.cValue + " (" + loSetting.cOrigin + "): " + ;
               loSetting.cRefused)
         ENDIF
      ENDFOR
   ENDPROC

   * The host as the check found it: the library shut down and released
   * when it was the check that started and loaded it.
   PROCEDURE PutBack
      TRY
         IF This.lStartedHere
            =CODEWREN_SHUTDOWN()
         ENDIF
         IF This.lLoadedHere
            RELEASE LIBRARY Codewren.fll
         ENDIF
      CATCH
      ENDTRY
   ENDPROC

   * The report: to codewren-check.txt in tcHome, or in the temporary folder
   * when that cannot be written (SET SAFETY OFF: the host would ask before
   * writing over the last one); on the clipboard when asked; its summary in
   * the WAIT WINDOW, which the add-in's own messages leave standing.
   PROCEDURE Publish(tcHome, tlClipboard)
      LOCAL lcReport, lnAt, lcFile, lcBeside, lcSafety, lcHead, lcTail, lnRoom
      lcReport = "Codewren check, " + This.Stamp() + ", of codewren.prg in " + tcHome + CW_CRLF
      FOR lnAt = 1 TO This.oLines.Count
         lcReport = lcReport + This.oLines.Item(lnAt) + CW_CRLF
      ENDFOR
      lcReport = lcReport + TRANSFORM(This.nOk) + " ok, " + TRANSFORM(This.nNotOk) + " not ok, " + ;
         TRANSFORM(This.nSkipped) + " skipped. No code of yours went anywhere: the one request asked the " + ;
         'model server for one token after "' + CW_CHECK_PROMPT + '", and this report names windows and ' + ;
         "files, never their text." + CW_CRLF
      lcBeside = ADDBS(tcHome) + "codewren-check.txt"
      lcFile = lcBeside
      lcSafety = SET("SAFETY")
      SET SAFETY OFF
      IF STRTOFILE(lcReport, lcFile) = 0
         lcFile = ADDBS(SYS(2023)) + "codewren-check.txt"
         lcReport = lcReport + "(" + lcBeside + " could not be written, so this report is in the temporary folder)" + ;
            CW_CRLF
         IF STRTOFILE(lcReport, lcFile) = 0
            lcFile = ""
         ENDIF
      ENDIF
      SET SAFETY &lcSafety
      IF tlClipboard
         _CLIPTEXT = lcReport
      ENDIF
      lcHead = "Codewren check: " + TRANSFORM(This.nOk) + " ok, " + TRANSFORM(This.nNotOk) + " not ok" + ;
         IIF(This.nSkipped > 0, ", " + TRANSFORM(This.nSkipped) + " skipped", "")
      lcTail = IIF(EMPTY(lcFile), "; the report could not be written (" + lcBeside + ", nor in " + SYS(2023) + ")" + ;
         IIF(tlClipboard, "; it is on the clipboard", ""), ;
         "; the report is in " + lcFile + IIF(tlClipboard, " and on the clipboard", ""))
      * The first fault, in what room the WAIT WINDOW's 254 characters leave.
      lnRoom = 254 - LEN(lcHead) - LEN(lcTail) - 3
      IF !EMPTY(This.cFirstFault) AND lnRoom > 20
         lcHead = lcHead + " (" + IIF(LEN(This.cFirstFault) > lnRoom, LEFT(This.cFirstFault, lnRoom - 3) + "...", ;
            This.cFirstFault) + ")"
      ENDIF
      WAIT WINDOW LEFT(lcHead + lcTail, 254) NOWAIT
      IF !ISNULL(This.oRunning)
         This.oRunning.lHeld = .T.
      ENDIF
   ENDPROC
ENDDEFINE


* JSON for the model server: a string written as JSON, and the texts of an
* answer's "choices" read from it (every other value is read past). The
* reader looks at the answer through a window of two pieces of it, and
* jumps over what it reads past with AT(), so that the work grows with the
* answer's length and never with its square.
DEFINE CLASS CodewrenJson AS Custom
   oPieces = .NULL.  && the text cut into pieces of nPiece characters
   nPieceLen = 512
   nPiece = 1        && the piece the window begins with
   nPieces = 0
   cWin = ""         && that piece and the next
   nFirst = 0        && the length of the first of them
   nAt = 1           && the reading position in the window
   lBad = .F.
   lCut = .F.        && a text was longer than the cap and cut there
   nCap = 0
   nEntries = 0      && the objects in the last "choices" read
   nTexts = 0        && of them, those with a "text" (a chat server's have none)
   cPlain = ""       && the characters that stand for themselves in a JSON string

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
      LOCAL lcText, lcOut, lnAt, lnLen, lcChar, lnCode, lnMore, lnPoint, lnNext
      lcText = STRTRAN(STRTRAN(tcText, "\", "\\"), '"', '\"')
      lcText = STRTRAN(STRTRAN(STRTRAN(lcText, CHR(13), "\r"), CHR(10), "\n"), CHR(9), "\t")
      IF LEN(CHRTRAN(lcText, This.cPlain + '"\', "")) = 0
         RETURN '"' + lcText + '"'
      ENDIF
      * Other control characters and UTF-8 sequences, one character at a time.
      lcOut = ""
      lnLen = LEN(lcText)
      lnAt = 1
      DO WHILE lnAt <= lnLen
         lcChar = SUBSTR(lcText, lnAt, 1)
         lnCode = ASC(lcChar)
         lnAt = lnAt + 1
         DO CASE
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
               lnNext = ASC(SUBSTR(lcText, lnAt, 1))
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

   * ---- Reading ---------------------------------------------------------

   * The "text" of every entry of the top object's "choices", separated by
   * CHR(0): its characters as the answer has them, its \u escapes in the
   * host's code page, each at most tnCap characters (lCut says one was
   * longer); .NULL. when the answer is not such an object.
   FUNCTION Choices(tcJson, tnCap)
      LOCAL lcTexts, lcKey, llFound
      This.Begin(tcJson, IIF(VARTYPE(tnCap) = "N" AND tnCap > 0, tnCap, 2047))
      lcTexts = ""
      llFound = .F.
      IF This.Take("{") AND !This.Take("}")
         DO WHILE !This.lBad
            lcKey = This.ReadString(64)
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

   * A server's error text: the top object's "error" when it is a string, or
   * the "message" of an "error" object; "" for none.
   FUNCTION ErrorText(tcJson)
      RETURN This.TopText(tcJson, "error", "message")
   ENDFUNC

   * The top object's member tcName when it is a string, or the string
   * member tcInner of it when it is an object (tcInner given), at most 200
   * characters on one line; "" for none.
   FUNCTION TopText(tcJson, tcName, tcInner)
      LOCAL lcKey, lcText
      This.Begin(tcJson, 200)
      lcText = ""
      IF This.Take("{") AND !This.Take("}")
         DO WHILE !This.lBad
            lcKey = This.ReadString(64)
            This.Expect(":")
            DO CASE
            CASE lcKey == tcName AND This.Peek() == '"'
               lcText = This.ReadString(200)
            CASE lcKey == tcName AND This.Peek() == "{" AND VARTYPE(tcInner) = "C"
               lcText = This.ReadMember(tcInner)
            OTHERWISE
               This.SkipValue()
            ENDCASE
            IF !This.Take(",")
               EXIT
            ENDIF
         ENDDO
      ENDIF
      RETURN IIF(This.lBad OR VARTYPE(lcText) <> "C", "", CHRTRAN(lcText, CHR(0) + CHR(10) + CHR(13), "   "))
   ENDFUNC

   PROCEDURE Begin(tcJson, tnCap)
      This.oPieces = CREATEOBJECT("Collection")
      This.Cut(tcJson)
      This.nPieces = This.oPieces.Count
      This.nPiece = 1
      This.nAt = 1
      This.lBad = .F.
      This.lCut = .F.
      This.nCap = tnCap
      This.nEntries = 0
      This.nTexts = 0
      This.Window()
   ENDPROC

   * tcText in pieces of nPieceLen characters, in order: halves of halves,
   * so that each character is copied once for every halving.
   PROCEDURE Cut(tcText)
      LOCAL lnHalf
      IF LEN(tcText) <= This.nPieceLen
         IF LEN(tcText) > 0
            This.oPieces.Add(tcText)
         ENDIF
         RETURN
      ENDIF
      lnHalf = CEILING(LEN(tcText) / This.nPieceLen / 2) * This.nPieceLen
      This.Cut(LEFT(tcText, lnHalf))
      This.Cut(SUBSTR(tcText, lnHalf + 1))
   ENDPROC

   PROCEDURE Window
      This.cWin = This.PieceAt(This.nPiece)
      This.nFirst = LEN(This.cWin)
      This.cWin = This.cWin + This.PieceAt(This.nPiece + 1)
   ENDPROC

   FUNCTION PieceAt(tnPiece)
      RETURN IIF(tnPiece <= This.nPieces, This.oPieces.Item(tnPiece), "")
   ENDFUNC

   * Once the reading position has left the window's first piece, the
   * window moves on, so that a piece's worth always lies ahead in it.
   PROCEDURE Advance
      DO WHILE This.nAt > This.nFirst AND This.nPiece < This.nPieces
         This.nAt = This.nAt - This.nFirst
         This.nPiece = This.nPiece + 1
         This.Window()
      ENDDO
   ENDPROC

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
            This.nEntries = This.nEntries + 1
            lcText = This.ReadMember("text")
            IF VARTYPE(lcText) = "C" AND !This.lBad
               lcTexts = lcTexts + IIF(lnTexts = 0, "", CHR(0)) + CHRTRAN(lcText, CHR(0), "")
               lnTexts = lnTexts + 1
               This.nTexts = lnTexts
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

   * The string member tcName of the object at the reading position, read
   * whole; .NULL. when it has none.
   FUNCTION ReadMember(tcName)
      LOCAL lcText, lcKey
      lcText = .NULL.
      This.Expect("{")
      IF This.Take("}")
         RETURN lcText
      ENDIF
      DO WHILE !This.lBad
         lcKey = This.ReadString(64)
         This.Expect(":")
         IF lcKey == tcName AND This.Peek() == '"'
            lcText = This.ReadString(This.nCap)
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

   * Reads past one value. Strings are jumped over (SkipStringRest); arrays
   * and objects by their brackets: the brackets between two strings are
   * counted at once (OCCURS) while they cannot close the value, and
   * followed one by one, from one mark ({}[]") to the next, where they can.
   PROCEDURE SkipValue
      LOCAL lcNext, lnDepth, lnAt, lnMark, lcRest, lnQuote, lcSpan, lnClose
      lcNext = This.Peek()
      DO CASE
      CASE This.lBad
      CASE lcNext == '"'
         This.nAt = This.nAt + 1
         This.SkipStringRest()
      CASE lcNext == "{" OR lcNext == "["
         lnDepth = 0
         DO WHILE !This.lBad
            This.Advance()
            lcRest = SUBSTR(This.cWin, This.nAt)
            lnQuote = AT('"', lcRest)
            lcSpan = IIF(lnQuote = 0, lcRest, LEFT(lcRest, lnQuote - 1))
            lnClose = OCCURS("}", lcSpan) + OCCURS("]", lcSpan)
            IF lnDepth - lnClose > 0 AND (lnQuote > 0 OR This.nPiece < This.nPieces)
               * However they come, these brackets leave the value open.
               lnDepth = lnDepth + OCCURS("{", lcSpan) + OCCURS("[", lcSpan) - lnClose
               IF lnQuote = 0
                  This.nAt = LEN(This.cWin) + 1
               ELSE
                  This.nAt = This.nAt + lnQuote
                  This.SkipStringRest()
               ENDIF
               LOOP
            ENDIF
            lnAt = This.NextMark()
            IF lnAt = 0
               IF This.nPiece >= This.nPieces
                  This.lBad = .T.
                  EXIT
               ENDIF
               This.nAt = LEN(This.cWin) + 1
               LOOP
            ENDIF
            This.nAt = lnAt
            lnMark = ASC(SUBSTR(This.cWin, lnAt, 1))
            DO CASE
            CASE lnMark = 34
               This.nAt = This.nAt + 1
               This.SkipStringRest()
               LOOP
            CASE lnMark = 123 OR lnMark = 91
               lnDepth = lnDepth + 1
            OTHERWISE
               lnDepth = lnDepth - 1
            ENDCASE
            This.nAt = This.nAt + 1
            IF lnDepth = 0
               EXIT
            ENDIF
         ENDDO
      OTHERWISE
         * A number, true, false or null: up to the next delimiter.
         This.SkipAtom()
      ENDCASE
   ENDPROC

   * The position in the window of the next {, }, [, ] or " at or after the
   * reading position; 0 when the window holds none.
   FUNCTION NextMark
      LOCAL lcRest, lnAt, lnMark, lcMark
      lcRest = SUBSTR(This.cWin, This.nAt)
      lnAt = 0
      FOR lnMark = 1 TO 5
         lcMark = SUBSTR('{}[]"', lnMark, 1)
         lnAt = This.Nearer(lnAt, AT(lcMark, lcRest))
      ENDFOR
      RETURN IIF(lnAt = 0, 0, This.nAt + lnAt - 1)
   ENDFUNC

   FUNCTION Nearer(tnA, tnB)
      DO CASE
      CASE tnA = 0
         RETURN tnB
      CASE tnB = 0
         RETURN tnA
      ENDCASE
      RETURN MIN(tnA, tnB)
   ENDFUNC

   PROCEDURE SkipAtom
      LOCAL lcRest, lnLen, lnEnd, lnMark
      This.Advance()
      lcRest = SUBSTR(This.cWin, This.nAt)
      lnLen = LEN(lcRest)
      lnEnd = lnLen + 1
      FOR lnMark = 1 TO 7
         lnEnd = This.Nearer(lnEnd, AT(SUBSTR(",]} " + CHR(9) + CHR(13) + CHR(10), lnMark, 1), lcRest))
      ENDFOR
      IF lnEnd = 1 OR (lnEnd > lnLen AND This.nPiece < This.nPieces)
         This.lBad = .T.
         RETURN
      ENDIF
      This.nAt = This.nAt + lnEnd - 1
   ENDPROC

   * A JSON string at the reading position, its escapes undone (\u in the
   * host's code page), at most tnKeep characters of it kept (0: none; a
   * longer one sets lCut when tnKeep is the cap). What is not kept is
   * jumped over (SkipStringRest).
   FUNCTION ReadString(tnKeep)
      LOCAL lcOut, lcRest, lnQuote, lnSlash, lnEnd, lcChar, lnCode, lnLow
      lcOut = ""
      IF !This.Expect('"')
         RETURN ""
      ENDIF
      DO WHILE tnKeep > 0 AND LEN(lcOut) <= tnKeep
         This.Advance()
         lcRest = SUBSTR(This.cWin, This.nAt)
         lnQuote = AT('"', lcRest)
         lnSlash = AT("\", lcRest)
         IF lnQuote = 0 AND lnSlash = 0
            * Neither in the window: all of it is text.
            IF This.nPiece >= This.nPieces
               This.lBad = .T.
               RETURN ""
            ENDIF
            lcOut = lcOut + lcRest
            This.nAt = LEN(This.cWin) + 1
            LOOP
         ENDIF
         lnEnd = This.Nearer(lnQuote, lnSlash)
         lcOut = lcOut + LEFT(lcRest, lnEnd - 1)
         This.nAt = This.nAt + lnEnd
         IF lnEnd = lnQuote
            RETURN This.Kept(lcOut, tnKeep)
         ENDIF
         * An escape: the character after the backslash tells which.
         This.Advance()
         lcChar = SUBSTR(This.cWin, This.nAt, 1)
         This.nAt = This.nAt + 1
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
            IF BETWEEN(lnCode, 55296, 56319) AND SUBSTR(This.cWin, This.nAt, 2) == "\u"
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
      ENDDO
      This.SkipStringRest()
      RETURN This.Kept(lcOut, tnKeep)
   ENDFUNC

   * What a string keeps of tcText: tnKeep characters, the cut said.
   FUNCTION Kept(tcText, tnKeep)
      IF LEN(tcText) > tnKeep
         This.lCut = This.lCut OR tnKeep = This.nCap
         RETURN LEFT(tcText, tnKeep)
      ENDIF
      RETURN tcText
   ENDFUNC

   * Past the rest of a string, just after its closing quote, unread: a
   * window whose quotes are all escaped is jumped over whole (its escaped
   * backslashes and quotes taken out first), so an escape costs nothing.
   PROCEDURE SkipStringRest
      LOCAL lcRest, lnRun, lnFrom, lnQuote, lcBefore
      DO WHILE !This.lBad
         This.Advance()
         lcRest = SUBSTR(This.cWin, This.nAt)
         * Most strings end at their first quote, with no backslash before it.
         lnQuote = AT('"', lcRest)
         IF lnQuote > 0 AND !(RIGHT(LEFT(lcRest, lnQuote - 1), 1) == "\")
            This.nAt = This.nAt + lnQuote
            RETURN
         ENDIF
         IF !('"' $ STRTRAN(STRTRAN(lcRest, "\\", ""), '\"', ""))
            IF This.nPiece >= This.nPieces
               This.lBad = .T.
               RETURN
            ENDIF
            * A backslash that ends the window escapes what the next begins
            * with: it stays to be read with it.
            lnRun = LEN(lcRest) - LEN(RTRIM(lcRest, 0, "\"))
            This.nAt = LEN(This.cWin) + 1 - MOD(lnRun, 2)
            LOOP
         ENDIF
         * The closing quote is in the window: the first quote after an even
         * run of backslashes.
         lnFrom = 1
         DO WHILE .T.
            lnQuote = AT('"', SUBSTR(lcRest, lnFrom))
            lcBefore = LEFT(lcRest, lnFrom + lnQuote - 2)
            lnRun = LEN(lcBefore) - LEN(RTRIM(lcBefore, 0, "\"))
            IF MOD(lnRun, 2) = 0
               This.nAt = This.nAt + lnFrom + lnQuote - 1
               RETURN
            ENDIF
            lnFrom = lnFrom + lnQuote
         ENDDO
      ENDDO
   ENDPROC

   * The four hexadecimal digits at the reading position; -1 when they are not.
   FUNCTION ReadHex
      LOCAL lnCode, lnDigit, lnValue, lcDigits
      This.Advance()
      lcDigits = SUBSTR(This.cWin, This.nAt, 4)
      lnCode = 0
      FOR lnDigit = 1 TO 4
         lnValue = AT(UPPER(SUBSTR(lcDigits, lnDigit, 1)), "0123456789ABCDEF") - 1
         IF lnValue < 0 OR LEN(lcDigits) < lnDigit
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

   * Past blanks between tokens: LTRIM of the window with them as its trim
   * characters, one call for a run however long.
   PROCEDURE SkipBlanks
      LOCAL lcRest, lnRun
      DO WHILE .T.
         This.Advance()
         lcRest = SUBSTR(This.cWin, This.nAt)
         lnRun = LEN(lcRest) - LEN(LTRIM(lcRest, 0, " ", CHR(9), CHR(13), CHR(10)))
         This.nAt = This.nAt + lnRun
         IF lnRun < LEN(lcRest) OR This.nPiece >= This.nPieces
            EXIT
         ENDIF
      ENDDO
   ENDPROC

   FUNCTION Peek
      This.SkipBlanks()
      RETURN SUBSTR(This.cWin, This.nAt, 1)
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
