* A start-up program of the package README's: the add-in started, its check
* run once (the report goes beside codewren.prg, its summary in the WAIT
* WINDOW), and F11 bound to run the check again from a program window, where
* it can test the window too. Put it in the folder that holds codewren.prg.
DO codewren
DO codewren WITH "check"
ON KEY LABEL F11 DO codewren WITH "check"
