* An asynchronous request whose readyState is polled in a DOEVENTS loop:
* each DOEVENTS waits for the request's next event, so the loop goes round
* a few times, not millions, and the wait passes on the host's clock.
*
*   codewren-host do poll_doevents.prg URL
LPARAMETERS tcUrl
LOCAL loHttp, lnPasses, lnStart
loHttp = CREATEOBJECT("MSXML2.ServerXMLHTTP.6.0")
loHttp.setTimeouts(0, 2000, 2000, 10000)
loHttp.open("POST", tcUrl, .T.)
loHttp.setRequestHeader("Content-Type", "application/json")
lnStart = SECONDS()
loHttp.send('{"prompt": "x = "}')
? "sent, readyState " + TRANSFORM(loHttp.readyState)
lnPasses = 0
DO WHILE loHttp.readyState <> 4
   lnPasses = lnPasses + 1
   DOEVENTS
ENDDO
? "status " + TRANSFORM(loHttp.status) + " " + loHttp.statusText
? loHttp.responseText
? "passes under 100: " + TRANSFORM(lnPasses < 100)
? "the wait took the server's time: " + TRANSFORM(SECONDS() - lnStart >= 1)
