* jsonwrite.prg: the JSON text of a host value, as jsonwrite(uValue): the
* values jsonread() makes, property names in lower case and in order.
LPARAMETERS tuValue
* The count of values written is private to the writer and its routines.
PRIVATE ALL
lnWritten = 0
RETURN WriteValue(tuValue)

FUNCTION WriteValue(tuValue)
LOCAL lcType
lcType = VARTYPE(tuValue)
lnWritten = lnWritten + 1
DO CASE
CASE lcType == "X"
   RETURN "null"
CASE lcType == "C"
   RETURN Quoted(tuValue)
CASE lcType == "N"
   * Whole numbers without the decimals VAL() gave them.
   RETURN IIF(tuValue = INT(tuValue), TRANSFORM(CAST(tuValue AS I)), TRANSFORM(tuValue))
CASE lcType == "L"
   RETURN ICASE(tuValue, "true", "false")
CASE lcType == "D"
   RETURN '"' + STUFF(STUFF(DTOS(tuValue), 7, 0, "-"), 5, 0, "-") + '"'
CASE lcType == "T"
   RETURN '"' + TTOC(tuValue, 3) + '"'
CASE lcType == "O" AND TYPE("tuValue.aItems", 1) == "A"
   RETURN WriteArray(tuValue)
CASE lcType == "O"
   RETURN WriteObject(tuValue)
ENDCASE
ERROR "JSON: no text for a value of type " + lcType

FUNCTION WriteObject(toObject)
LOCAL laNames[1], lnCount, lnI, lcOut, lcName
lnCount = AMEMBERS(laNames, toObject)
lcOut = "{"
FOR lnI = 1 TO lnCount
   lcName = laNames[lnI]
   lcOut = lcOut + IIF(lnI > 1, ",", "") + Quoted(LOWER(lcName)) + ":" + WriteValue(toObject.&lcName)
ENDFOR
RETURN lcOut + "}"

FUNCTION WriteArray(toArray)
LOCAL lcOut, laItems[1]
lcOut = "["
DIMENSION laItems[ALEN(toArray.aItems)]
=ACOPY(toArray.aItems, laItems)
=Items(@lcOut, @laItems, toArray.nCount)
RETURN lcOut + "]"

PROCEDURE Items(tcOut, taItems, tnCount)
EXTERNAL ARRAY taItems
LOCAL lnI
FOR lnI = 1 TO tnCount
   tcOut = tcOut + IIF(lnI > 1, ",", "") + WriteValue(taItems(lnI))
ENDFOR

FUNCTION Quoted(tcText)
LOCAL lcOut, lnI, lcChar
lcOut = '"'
FOR lnI = 1 TO LEN(tcText)
   lcChar = SUBSTR(tcText, lnI, 1)
   DO CASE
   CASE INLIST(lcChar, '"', "\")
      lcOut = lcOut + "\" + lcChar
   CASE ASC(lcChar) < 32
      lcOut = lcOut + "\u" + RIGHT(TRANSFORM(ASC(lcChar), "@0"), 4)
   OTHERWISE
      lcOut = lcOut + lcChar
   ENDCASE
ENDFOR
RETURN lcOut + '"'
