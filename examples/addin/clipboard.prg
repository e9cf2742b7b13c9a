* clipboard.prg: the clipboard kept around a call that runs the host's copy
* on an unsaved file, from package/README.txt (run by
* tests/scenarios/addin_context.cws).
SET LIBRARY TO Codewren.fll ADDITIVE
=CODEWREN_INIT()

lcClip = _CLIPTEXT
llSelected = CODEWREN_HASSELECTION()
_CLIPTEXT = lcClip

? llSelected, _CLIPTEXT
* The same call without the care: the selection is on the clipboard now.
? CODEWREN_HASSELECTION(), _CLIPTEXT
=CODEWREN_SHUTDOWN()
