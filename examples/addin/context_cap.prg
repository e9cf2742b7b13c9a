* context_cap.prg: the context asked again with fewer lines until it reaches
* the cursor, from package/README.txt (run by tests/scenarios/addin_context.cws).
SET LIBRARY TO Codewren.fll ADDITIVE
=CODEWREN_INIT()

lnLines = 30
lcLine = CODEWREN_CONTEXT(1)
lcContext = CODEWREN_CONTEXT(lnLines)
DO WHILE lnLines > 1 AND (LEN(lcContext) = 4095 OR ;
      !(RIGHT(lcContext, LEN(lcLine)) == lcLine))
   lnLines = INT(lnLines / 2)
   lcContext = CODEWREN_CONTEXT(lnLines)
ENDDO

? TRANSFORM(lnLines), LEN(lcContext) < 4095, RIGHT(lcContext, LEN(lcLine)) == lcLine
=CODEWREN_SHUTDOWN()
