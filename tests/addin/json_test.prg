* The add-in's JSON writer and reader and its loopback rule, called on the
* running add-in's own objects.
*
*   codewren-host do json_test.prg ADDIN
LPARAMETERS tcAddin

PUBLIC gnFailed, gnChecked
gnFailed = 0
gnChecked = 0
#DEFINE Q CHR(34)
SET PROCEDURE TO test_support ADDITIVE

DO (tcAddin)
LOCAL loJson
loJson = goCodewren.oJson

* ---- Writing: the prompt goes out as plain ASCII JSON ---------------------
Check("plain text", loJson.Quote("IF x"), Q + "IF x" + Q)
Check("quote and backslash", loJson.Quote('a"b\c'), Q + 'a\"b\\c' + Q)
Check("line ends and tabs", loJson.Quote("a" + CHR(13) + CHR(10) + CHR(9) + "b"), Q + "a\r\n\tb" + Q)
Check("other control characters", loJson.Quote(CHR(1) + CHR(31) + CHR(127)), Q + "\u0001\u001f\u007f" + Q)
Check("UTF-8 of two bytes", loJson.Quote("caf" + CHR(195) + CHR(169)), Q + "caf\u00e9" + Q)
Check("UTF-8 of three bytes", loJson.Quote(CHR(226) + CHR(130) + CHR(172)), Q + "\u20ac" + Q)
Check("UTF-8 of four bytes: a surrogate pair", loJson.Quote(CHR(240) + CHR(159) + CHR(152) + CHR(128)), ;
   Q + "\ud83d\ude00" + Q)
Check("a broken sequence", loJson.Quote("a" + CHR(195) + "b" + CHR(128)), Q + "a\ufffdb\ufffd" + Q)
Check("from the code page", loJson.Quote(STRCONV("na" + CHR(239) + "ve", 9)), Q + "na\u00efve" + Q)

* ---- Reading: the texts of "choices" ---------------------------------------
Check("one choice", Texts('{"choices": [{"text": " = 1", "index": 0}]}'), "[ = 1]")
Check("several, in order", Texts('{"id":"x","choices":[{"text":"a"},{"index":1,"text":"b"},{"text":"c"}]}'), ;
   "[a][b][c]")
Check("escapes", Texts('{"choices":[{"text":"a\nb\r\tc\"d\\e\/f\bg\fh"}]}'), ;
   "[a" + CHR(10) + "b" + CHR(13) + CHR(9) + 'c"d\e/f' + CHR(8) + "g" + CHR(12) + "h]")
* The code page here is Windows-1252: é is 233, € is 128; the rest is "?".
Check("\u escapes in the code page", Texts('{"choices":[{"text":"caf\u00e9 \u20AC"}]}'), ;
   "[caf" + CHR(233) + " " + CHR(128) + "]")
Check("a surrogate pair beyond the code page", Texts('{"choices":[{"text":"a\ud83d\ude00b"}]}'), "[a?b]")
Check("a lone surrogate", Texts('{"choices":[{"text":"x\ud83dy"}]}'), "[x?y]")
Check("characters kept as responseText gives them", Texts('{"choices":[{"text":"caf' + CHR(233) + '"}]}'), ;
   "[caf" + CHR(233) + "]")
Check("values read past", Texts('{"usage":{"a":[1,2.5e3,{"b":null}],"c":true},' + ;
   '"choices":[{"logprobs":null,"text":"t","finish_reason":"stop","x":[[],{}]}],"z":false}'), "[t]")
Check("a blank first choice keeps its place", Texts('{"choices":[{"text":"\n"},{"text":"b"}]}'), ;
   "[" + CHR(10) + "][b]")
Check("an entry without text", Texts('{"choices":[{"index":0},{"text":"b"}]}'), "[b]")
Check("blanks between tokens", Texts(' { "choices" : [ { "text" : "s" } ] } '), "[s]")
Check("no choices", Texts('{"choices":[]}'), "")
Check("no choices key", Texts('{"error":"busy"}'), ".NULL.")
Check("not an object", Texts('["text"]'), ".NULL.")
Check("cut short", Texts('{"choices":[{"text":"ab'), ".NULL.")
Check("a bad escape", Texts('{"choices":[{"text":"a\qb"}]}'), ".NULL.")
Check("a bad \u escape", Texts('{"choices":[{"text":"\u12G4"}]}'), ".NULL.")
Check("empty answer", Texts(''), ".NULL.")
Check("NUL taken out of a text", Texts('{"choices":[{"text":"a\u0000b"}]}'), "[ab]")

* ---- Long answers: read through windows of pieces, texts cut at the cap -------
* Every offset of an escape against the reader's 512-character pieces: the
* text around it is read whole, and a \\ before the closing quote is not
* taken for an escaped quote.
LOCAL lnPad, lcPad, llSame
llSame = .T.
FOR lnPad = 490 TO 530
   lcPad = REPLICATE("p", lnPad)
   llSame = llSame AND Texts('{"choices":[{"text":"' + lcPad + '\n\"q\u00e9\\"},{"text":"z"}]}') == ;
      "[" + lcPad + CHR(10) + '"q' + CHR(233) + "\][z]"
ENDFOR
Check("escapes at every place against the pieces", llSame, .T.)
Check("a text longer than the cap is cut there", ;
   TRANSFORM(LEN(loJson.Choices('{"choices":[{"text":"' + REPLICATE("ab", 3000) + '"}]}', 2047))) + ;
   IIF(loJson.lCut, " cut", ""), "2047 cut")
Check("one at the cap is not", ;
   TRANSFORM(LEN(loJson.Choices('{"choices":[{"text":"' + REPLICATE("a", 2047) + '"}]}', 2047))) + ;
   IIF(loJson.lCut, " cut", ""), "2047")
* Past the cap the rest is jumped over: escaped quotes and backslashes in it,
* across pieces, do not end it early; the next choice is read.
Check("the rest of a cut text jumped over", ;
   Joined2(loJson.Choices('{"choices":[{"text":"' + REPLICATE('x\"\\', 2000) + '"},{"text":"next"}]}', 10)), ;
   '[x"\x"\x"\x][next]')
Check("an answer of many values read past", Texts('{"logprobs":[' + REPLICATE('{"a":[1,"}]",{"b":"\""}]},', 300) + ;
   '{}], "choices":[{"text":"t"}]}'), "[t]")
Check("values with brackets in their strings read past", Texts('{"usage":{"a":["]}{[", {"b": "\"]"}]},' + ;
   '"logprobs":[' + REPLICATE('[1, "x]"], ', 400) + '[]], "choices":[{"text":"t"}]}'), "[t]")

* ---- A server's error text ------------------------------------------------------
Check("an error as a string", loJson.ErrorText('{"error": "model not loaded"}'), "model not loaded")
Check("an error as an object", loJson.ErrorText('{"error": {"message": "busy", "code": 503}}'), "busy")
Check("no error text", loJson.ErrorText('<html>502</html>') + "|" + loJson.ErrorText('{"detail": "x"}'), "|")

* ---- Loopback only --------------------------------------------------------
Check("127.0.0.1", goCodewren.OnLoopback("http://127.0.0.1:8080/v1/completions"), .T.)
Check("127.1.2.3 with https", goCodewren.OnLoopback("https://127.1.2.3/v1/completions"), .T.)
Check("localhost", goCodewren.OnLoopback("http://localhost:11434/v1/completions"), .T.)
Check("LOCALHOST, no path", goCodewren.OnLoopback("HTTP://LOCALHOST"), .T.)
Check("[::1]", goCodewren.OnLoopback("http://[::1]:8080/v1/completions"), .T.)
Check("another machine", goCodewren.OnLoopback("http://192.168.1.5:8080/v1/completions"), .F.)
Check("a name", goCodewren.OnLoopback("http://example.com/v1/completions"), .F.)
Check("loopback as a user name", goCodewren.OnLoopback("http://127.0.0.1@example.com/v1"), .F.)
Check("loopback as a prefix", goCodewren.OnLoopback("http://127.0.0.1.example.com/v1"), .F.)
Check("localhost as a prefix", goCodewren.OnLoopback("http://localhost.example.com/v1"), .F.)
Check("a backslash", goCodewren.OnLoopback("http://example.com\@127.0.0.1/v1"), .F.)
Check("not 127", goCodewren.OnLoopback("http://128.0.0.1/v1"), .F.)
Check("a part too big", goCodewren.OnLoopback("http://127.0.0.256/v1"), .F.)
Check("three parts", goCodewren.OnLoopback("http://127.0.1/v1"), .F.)
Check("a bad port", goCodewren.OnLoopback("http://127.0.0.1:80x/v1"), .F.)
Check("another IPv6 address", goCodewren.OnLoopback("http://[::2]:8080/v1"), .F.)
Check("another scheme", goCodewren.OnLoopback("ftp://127.0.0.1/v1"), .F.)
Check("no scheme", goCodewren.OnLoopback("127.0.0.1:8080/v1"), .F.)

* ---- Line ends and alternatives from a source ------------------------------
Check("line ends made the document's", Joined(goCodewren.ChoicesOf("a" + CHR(10) + "b" + CHR(13) + "c" + ;
   CHR(13) + CHR(10) + "d" + CHR(10), CHR(13) + CHR(10))), "[a" + CHR(13) + CHR(10) + "b" + CHR(13) + ;
   CHR(10) + "c" + CHR(13) + CHR(10) + "d]")
Check("an LF document keeps LF", Joined(goCodewren.ChoicesOf("a" + CHR(13) + CHR(10) + "b", CHR(10))), ;
   "[a" + CHR(10) + "b]")
Check("blank and repeated alternatives dropped", Joined(goCodewren.ChoicesOf("x" + CHR(0) + " " + CHR(0) + ;
   CHR(13) + CHR(10) + CHR(0) + "x" + CHR(0) + "y", CHR(13) + CHR(10))), "[x][y]")
Check("the line end most of a text's have", goCodewren.LineEndOf("a" + CHR(10) + "b") + "|" + ;
   goCodewren.LineEndOf("a" + CHR(13) + CHR(10) + "b") + "|" + goCodewren.LineEndOf("one line") + "|" + ;
   goCodewren.LineEndOf("a" + CHR(13) + "b" + CHR(10) + "c" + CHR(10)) + "|" + ;
   goCodewren.LineEndOf("a" + CHR(13) + "b" + CHR(10) + "c"), ;
   CHR(10) + "|" + CHR(13) + CHR(10) + "||" + CHR(10) + "|" + CHR(13))

* ---- Partial accept: the next word and the first line -----------------------
Check("next word", TRANSFORM(goCodewren.NextWordLength(" = Widget(1)")) + " " + ;
   TRANSFORM(goCodewren.NextWordLength("Widget(1)")) + " " + TRANSFORM(goCodewren.NextWordLength("(1)")) + " " + ;
   TRANSFORM(goCodewren.NextWordLength(CHR(13) + CHR(10) + "x")) + " " + ;
   TRANSFORM(goCodewren.NextWordLength("  " + CHR(10) + "x")) + " " + TRANSFORM(goCodewren.NextWordLength("   ")) + ;
   " " + TRANSFORM(goCodewren.NextWordLength("caf" + CHR(233) + "s")), "2 6 1 2 3 3 3")
Check("first line", TRANSFORM(goCodewren.FirstLineLength("ab" + CHR(13) + CHR(10) + "c")) + " " + ;
   TRANSFORM(goCodewren.FirstLineLength("ab" + CHR(10) + "c")) + " " + TRANSFORM(goCodewren.FirstLineLength("abc")), ;
   "4 3 3")

DO (tcAddin) WITH "stop"
? TRANSFORM(gnChecked) + " checks, " + TRANSFORM(gnFailed) + " failed"
IF gnFailed > 0
   ERROR TRANSFORM(gnFailed) + " of the add-in's JSON checks failed"
ENDIF
RETURN

* The choices read, each in brackets; ".NULL." when the answer has none.
FUNCTION Texts(tcJson)
   LOCAL lcTexts
   lcTexts = goCodewren.oJson.Choices(tcJson)
   IF ISNULL(lcTexts)
      RETURN ".NULL."
   ENDIF
   IF EMPTY(lcTexts)
      RETURN ""
   ENDIF
   RETURN "[" + STRTRAN(lcTexts, CHR(0), "][") + "]"
ENDFUNC

* Texts separated by CHR(0), each in brackets.
FUNCTION Joined2(tcTexts)
   RETURN IIF(ISNULL(tcTexts), ".NULL.", "[" + STRTRAN(tcTexts, CHR(0), "][") + "]")
ENDFUNC

FUNCTION Joined(toChoices)
   LOCAL lcOut, lnAt
   lcOut = ""
   FOR lnAt = 1 TO toChoices.Count
      lcOut = lcOut + "[" + toChoices.Item(lnAt) + "]"
   ENDFOR
   RETURN lcOut
ENDFUNC
