* Prints, then stops at an undefined name on line 4.
LPARAMETERS tcFirst, tcSecond
? "args:", tcFirst, tcSecond, PCOUNT()
? nope
