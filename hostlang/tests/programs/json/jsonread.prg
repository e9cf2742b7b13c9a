* jsonread.prg: reads JSON text into host values, as jsonread(cText).
*   object  -> an Empty object, one property per key
*   array   -> an Empty object with nCount and the array property aItems
*   string  -> Character ("yyyy-mm-dd" becomes a Date)
*   number  -> Numeric; true/false -> Logical; null -> .NULL.
* The text is walked one character at a time with SUBSTR().
LPARAMETERS tcJson
* The reader's state is private to it and the routines it calls; the
* caller's own j* variables are hidden, not overwritten.
PRIVATE ALL LIKE j*
LOCAL luValue
jcText = tcJson
* A UTF-8 byte order mark is not part of the text.
IF LEFT(jcText, 3) == 0hEFBBBF
   jcText = SUBSTR(jcText, 4)
ENDIF
jnPos = 1
jnLen = LEN(jcText)
DIMENSION jaWords[3]
jaWords[1] = "true"
jaWords[2] = "false"
jaWords[3] = "null"
luValue = ReadValue()
SkipBlanks()
IF jnPos <= jnLen
   ERROR "JSON: unexpected " + SUBSTR(jcText, jnPos, 1) + " at " + TRANSFORM(jnPos)
ENDIF
RETURN luValue

FUNCTION ReadValue
LOCAL lcChar, lcWord, lcTest
SkipBlanks()
lcChar = SUBSTR(jcText, jnPos, 1)
DO CASE
CASE lcChar == "{"
   RETURN ReadObject()
CASE lcChar == "["
   RETURN ReadArray()
CASE lcChar == '"'
   RETURN ReadString()
CASE NOT EMPTY(lcChar) AND lcChar $ "-0123456789"
   RETURN ReadNumber()
ENDCASE
* true, false, null: each word is tested as the text of a condition.
FOR EACH lcWord IN jaWords
   lcTest = "SUBSTR(jcText, jnPos, " + TRANSFORM(LEN(lcWord)) + ") == '" + lcWord + "'"
   IF &lcTest
      jnPos = jnPos + LEN(lcWord)
      RETURN ICASE(lcWord == "true", .T., lcWord == "false", .F., .NULL.)
   ENDIF
ENDFOR
ERROR "JSON: unexpected " + IIF(EMPTY(lcChar), "end", lcChar) + " at " + TRANSFORM(jnPos)

FUNCTION ReadObject
LOCAL loObject, lcKey, lcProp, luValue
loObject = CREATEOBJECT("Empty")
jnPos = jnPos + 1
SkipBlanks()
IF SUBSTR(jcText, jnPos, 1) == "}"
   jnPos = jnPos + 1
   RETURN loObject
ENDIF
DO WHILE .T.
   SkipBlanks()
   IF NOT (SUBSTR(jcText, jnPos, 1) == '"')
      ERROR "JSON: a key expected at " + TRANSFORM(jnPos)
   ENDIF
   lcKey = ReadString()
   SkipBlanks()
   Expect(":")
   luValue = ReadValue()
   lcProp = CHRTRAN(lcKey, " -.", "___")
   IF TYPE("loObject.&lcProp") = "U"
      =ADDPROPERTY(loObject, lcProp, luValue)
   ELSE
      loObject.&lcProp = luValue
   ENDIF
   SkipBlanks()
   IF SUBSTR(jcText, jnPos, 1) == ","
      jnPos = jnPos + 1
      LOOP
   ENDIF
   Expect("}")
   EXIT
ENDDO
RETURN loObject

FUNCTION ReadArray
LOCAL loArray
loArray = CREATEOBJECT("Empty")
=ADDPROPERTY(loArray, "nCount", 0)
=ADDPROPERTY(loArray, "aItems[1]", .NULL.)
jnPos = jnPos + 1
SkipBlanks()
IF SUBSTR(jcText, jnPos, 1) == "]"
   jnPos = jnPos + 1
   RETURN loArray
ENDIF
DO WHILE .T.
   loArray.nCount = loArray.nCount + 1
   DIMENSION loArray.aItems[loArray.nCount]
   loArray.aItems[loArray.nCount] = ReadValue()
   SkipBlanks()
   IF SUBSTR(jcText, jnPos, 1) == ","
      jnPos = jnPos + 1
      LOOP
   ENDIF
   Expect("]")
   EXIT
ENDDO
RETURN loArray

FUNCTION ReadString
LOCAL lcOut, lcChar, lnCode
lcOut = ""
jnPos = jnPos + 1
DO WHILE jnPos <= jnLen
   lcChar = SUBSTR(jcText, jnPos, 1)
   jnPos = jnPos + 1
   DO CASE
   CASE lcChar == '"'
      * Dates travel as "yyyy-mm-dd".
      IF LEN(lcOut) = 10 AND LIKE("????-??-??", lcOut) AND ISDIGIT(lcOut)
         RETURN EVALUATE("{^" + lcOut + "}")
      ENDIF
      RETURN lcOut
   CASE lcChar == "\"
      lcChar = SUBSTR(jcText, jnPos, 1)
      jnPos = jnPos + 1
      DO CASE
      CASE lcChar == "u"
         lnCode = VAL("0x" + SUBSTR(jcText, jnPos, 4))
         jnPos = jnPos + 4
         lcOut = lcOut + IIF(lnCode < 256, CHR(lnCode), "?")
      CASE AT(lcChar, "bfnrt") > 0
         lcOut = lcOut + SUBSTR(CHR(8) + CHR(12) + CHR(10) + CHR(13) + CHR(9), AT(lcChar, "bfnrt"), 1)
      OTHERWISE
         lcOut = lcOut + lcChar
      ENDCASE
   OTHERWISE
      lcOut = lcOut + lcChar
   ENDCASE
ENDDO
ERROR "JSON: unterminated string"

FUNCTION ReadNumber
LOCAL lnStart
lnStart = jnPos
DO WHILE jnPos <= jnLen AND SUBSTR(jcText, jnPos, 1) $ "+-0123456789.eE"
   jnPos = jnPos + 1
ENDDO
RETURN VAL(SUBSTR(jcText, lnStart, jnPos - lnStart))

PROCEDURE SkipBlanks
DO WHILE jnPos <= jnLen AND INLIST(SUBSTR(jcText, jnPos, 1), " ", CHR(9), CHR(10), CHR(13))
   jnPos = jnPos + 1
ENDDO

PROCEDURE Expect(tcChar)
IF NOT (SUBSTR(jcText, jnPos, 1) == tcChar)
   ERROR "JSON: " + tcChar + " expected at " + TRANSFORM(jnPos)
ENDIF
jnPos = jnPos + 1
