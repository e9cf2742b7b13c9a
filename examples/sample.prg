* orders.prg: totals the open orders of one customer
LPARAMETERS tcCustomer
LOCAL lnTotal, lnCount
lnTotal = 0
lnCount = 0
SELECT orders
SCAN FOR cust_id = tcCustomer AND status = "OPEN"
    lnTotal = lnTotal + orders.amount
    lnCount = lnCount + 1
ENDSCAN
RETURN lnTotal
