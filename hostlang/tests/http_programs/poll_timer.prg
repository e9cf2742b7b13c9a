* An asynchronous request polled from a Timer while the program waits in
* READ EVENTS: the wait is spent on the request, in real time, so the Timer
* ticks every 100 ms while the server thinks.
*
*   codewren-host do poll_timer.prg URL
LPARAMETERS tcUrl
PUBLIC goPoll
goPoll = CREATEOBJECT("HttpPoll")
goPoll.oHttp = CREATEOBJECT("MSXML2.ServerXMLHTTP.6.0")
goPoll.oHttp.setTimeouts(0, 2000, 2000, 10000)
goPoll.oHttp.open("POST", tcUrl, .T.)
goPoll.oHttp.send('{"prompt": "x = "}')
goPoll.nStart = SECONDS()
READ EVENTS
? "ticks while the server thought, 5 to 40: " + TRANSFORM(BETWEEN(goPoll.nTicks, 5, 40))
RELEASE goPoll

DEFINE CLASS HttpPoll AS Timer
   Interval = 100
   oHttp = .NULL.
   nTicks = 0
   nStart = 0
   PROCEDURE Timer
      This.nTicks = This.nTicks + 1
      IF This.oHttp.readyState = 4
         This.Enabled = .F.
         TRY
            ? "status " + TRANSFORM(This.oHttp.status) + " " + This.oHttp.statusText
            ? This.oHttp.responseText
         CATCH TO loError          && 1429 if the request failed
            ? "error " + TRANSFORM(loError.ErrorNo) + ": " + loError.Message
         ENDTRY
         ? "the wait took the server's time: " + TRANSFORM(SECONDS() - This.nStart >= 1)
         CLEAR EVENTS
      ENDIF
   ENDPROC
ENDDEFINE
