// CODEWREN_HIDE: withdraws the shown suggestion and puts the cursor back
// where it was.
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/trace.h"
#include "src/suggest/withdraw.h"

CODEWREN_ROUTINE(CodewrenHide)
{
    (void)params;
    const WithdrawOutcome outcome = WithdrawSuggestion();
    if (outcome == WITHDRAW_REFUSED || outcome == WITHDRAW_FAILED) {
        // Refused before the guarded steps, or their failure already caught:
        // the failure value, as after any caught failure.
        _RetLogical(0);
        return;
    }
    // The withdraw ended its guarded steps normally; giving the result is
    // their last one, and a failure in it is caught like theirs.
    try {
        _RetLogical(outcome == WITHDRAW_DONE ? 1 : 0);
    } catch (const HostFailure &) {
        LogMessage(kHideFailureTrace);
        _RetLogical(0);
    }
}
