// Withdrawing the shown suggestion: the one operation behind CODEWREN_HIDE,
// also run by CODEWREN_CLOSEWIN.
#ifndef CODEWREN_SUGGEST_WITHDRAW_H
#define CODEWREN_SUGGEST_WITHDRAW_H

// Removes the shown suggestion from the editor in front and puts the cursor
// back where it began; traces its outcome and answers whether it withdrew
// it. Gives no result to the host.
bool WithdrawSuggestion();

#endif
