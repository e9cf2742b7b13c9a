* model_source.prg: a suggestion source asking a model server on this
* machine, from package/README.txt, with the FirstText it leaves to you: the
* "text" of the first of the "choices", its common escapes undone.
FUNCTION MySuggestionFor(tcContext)
   LOCAL loHttp, lcAnswer
   lcAnswer = ""
   TRY
      loHttp = CREATEOBJECT("MSXML2.ServerXMLHTTP.6.0")
      loHttp.setTimeouts(500, 500, 2000, 2000)   && never hold the editor long
      loHttp.open("POST", "http://127.0.0.1:8080/v1/completions", .F.)
      loHttp.setRequestHeader("Content-Type", "application/json")
      loHttp.send('{"prompt": ' + JsonString(tcContext) + ;
                  ', "max_tokens": 48, "temperature": 0.2, "stop": ["\n"]}')
      IF loHttp.status = 200
         lcAnswer = FirstText(loHttp.responseText)
      ENDIF
   CATCH
      lcAnswer = ""        && no server, a timeout: no suggestion this time
   ENDTRY
   RETURN lcAnswer
ENDFUNC

* The context as a JSON string. Control characters other than these
* three need \u00XX escapes too.
FUNCTION JsonString(tcText)
   LOCAL lcText
   lcText = STRTRAN(tcText, "\", "\\")
   lcText = STRTRAN(lcText, '"', '\"')
   lcText = STRTRAN(lcText, CHR(13), "\r")
   lcText = STRTRAN(lcText, CHR(10), "\n")
   lcText = STRTRAN(lcText, CHR(9), "\t")
   RETURN '"' + lcText + '"'
ENDFUNC

FUNCTION FirstText(tcJson)
   LOCAL lcText
   lcText = STREXTRACT(tcJson, '"text":', "")
   lcText = STREXTRACT(lcText, '"', '"')
   lcText = STRTRAN(lcText, "\n", CHR(10))
   lcText = STRTRAN(lcText, "\t", CHR(9))
   RETURN lcText
ENDFUNC
