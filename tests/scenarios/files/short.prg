LOCAL lnX
lnX = 1
RETURN lnX
