// Withdrawing the shown suggestion: the one operation behind CODEWREN_HIDE,
// also run by CODEWREN_CLOSEWIN.
#ifndef CODEWREN_SUGGEST_WITHDRAW_H
#define CODEWREN_SUGGEST_WITHDRAW_H

// How far a withdraw got. CODEWREN_HIDE gives its result inside its guarded
// region only when the withdraw ended there normally.
enum WithdrawOutcome {
    WITHDRAW_REFUSED, // a guard refused before any editor routine ran
    WITHDRAW_FAILED,  // a host failure was caught and traced
    WITHDRAW_KEPT,    // its text had changed: nothing removed, record dropped
    WITHDRAW_DONE,    // removed, cursor back at its start, record dropped
};

// The line traced when a host failure ends a withdraw, or CODEWREN_HIDE's
// giving of its result.
inline constexpr char kHideFailureTrace[] = "Error hiding suggestion";

// Removes the shown suggestion from the editor in front and puts the cursor
// back where it began; traces its outcome. Gives no result to the host.
WithdrawOutcome WithdrawSuggestion();

#endif
