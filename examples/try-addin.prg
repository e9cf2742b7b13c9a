* Try the add-in here (scripts/try-addin.sh opens a copy of this file).
*
* Go to the end of the file (Ctrl-End) and type on a new line:
*   IF           and pause: a block is offered; Tab keeps it, Esc takes it away
*   lcCu         and pause: lcCustomer is offered, Ctrl-N shows the others
* Any arrow key, a click or another window takes a suggestion away first:
* nothing you did not accept stays. Ctrl-S saves, Ctrl-Q quits, F1 lists
* the keys, F2 shows what the library is asked.
LOCAL lcCustomer, lcCustomerName, lnTotal

lcCustomer = "ALFKI"
lcCustomerName = "Alfreds Futterkiste"
lnTotal = 0
DO WHILE lnTotal < 10
   lnTotal = lnTotal + 1
