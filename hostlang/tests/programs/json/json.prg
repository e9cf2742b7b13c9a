* Reads JSON samples with jsonread.prg and writes them back with
* jsonwrite.prg, both called as functions from beside this program.
LOCAL lnI, loValue, lcSample
SET STRICTDATE TO 0
lnStrict = SET("STRICTDATE")
SET STRICTDATE TO 1
* Names of the caller's own that the reader and writer must not touch.
jnPos = "the caller's"
lnWritten = -1
DIMENSION laSamples[9]
laSamples[1] = '{"name": "Codewren", "version": 1.5, "ok": true, "none": null}'
laSamples[2] = '[1, -2.25, 3e2, "x", [], {}]'
laSamples[3] = '  {"nested": {"deep": {"list": [true, false, null]}}, "empty": {}}  '
laSamples[4] = '"tab\there \"quoted\" \\ back\u0041"'
laSamples[5] = '{"when": "2016-01-02", "count": 12, "key-with-dash": "d"}'
laSamples[6] = 0hEFBBBF + '{"bom": 1}'
laSamples[7] = '{"a": 1, "a": 2}'
laSamples[8] = '{"broken": [1, 2}'
laSamples[9] = 'nul'
FOR lnI = 1 TO ALEN(laSamples)
   lcSample = laSamples[lnI]
   TRY
      loValue = jsonread(lcSample)
      ? TRANSFORM(lnI) + ":", jsonwrite(loValue)
   CATCH TO loError
      ? TRANSFORM(lnI) + ":", loError.Message, loError.Procedure
   ENDTRY
ENDFOR
? jnPos, TRANSFORM(lnWritten), TRANSFORM(lnStrict), TRANSFORM(SET("STRICTDATE"))
* The values themselves.
loValue = jsonread('{"when": "2016-01-02", "items": [1, 2, 3], "deep": {"x": -0.25}}')
? VARTYPE(loValue.when), loValue.when + 30, TRANSFORM(DOW(loValue.when)), TYPE("loValue.items.aItems", 1)
? TRANSFORM(loValue.items.nCount), TRANSFORM(loValue.items.aItems[3]), TRANSFORM(loValue.deep.x)
? TRANSFORM(AMEMBERS(laNames, jsonread('{}'))), TYPE("laNames")
