// The refusal prelude: checks in a fixed order, the first refusal traced
// (where it has a line) before its failure value is given.
#include "src/editor/guard.h"

#include "src/editor/resolver.h"
#include "src/library/params.h"
#include "src/library/state.h"
#include "src/library/suggestion_record.h"
#include "src/library/trace.h"

namespace
{

constexpr Refusal kSilent{};

void Refuse(const Guard &guard, const Refusal &refusal)
{
    if (refusal.trace != nullptr)
        LogMessage(refusal.trace);
    switch (guard.gives) {
    case GIVES_NOTHING: break;
    case GIVES_LOGICAL: _RetLogical(0); break;
    case GIVES_INT: _RetInt(-1, INT_RESULT_WIDTH); break;
    case GIVES_TEXT: _RetChar(refusal.text != nullptr ? refusal.text : ""); break;
    }
}

// The checks that read only the library's state and the parameter block.
bool StateAndParamsPass(const ParamBlk *params, const Guard &guard)
{
    if (guard.needsInit && LibraryState.initialized == 0) {
        Refuse(guard, guard.notInitialized);
        return false;
    }
    if (guard.needsShownSuggestion && LibraryState.state != STATE_SUGGESTION_SHOWN) {
        Refuse(guard, kSilent);
        return false;
    }
    if (guard.params > 0 && ParamCount(params) < guard.params) {
        Refuse(guard, kSilent);
        return false;
    }
    return true;
}

} // namespace

bool Admit(const ParamBlk *params, const Guard &guard)
{
    return StateAndParamsPass(params, guard);
}

WHANDLE AdmitWindow(const ParamBlk *params, const Guard &guard)
{
    if (!StateAndParamsPass(params, guard))
        return 0;
    const WHANDLE handle = guard.window == WINDOW_ON_TOP ? _WOnTop() : FindActiveEditor();
    if (handle == 0 || (guard.window == EDITOR_NOT_MINUS_1 && handle == -1)) {
        Refuse(guard, guard.noWindow);
        return 0;
    }
    if (guard.suggestionAction != nullptr && !CheckSuggestionWindow(handle, guard.suggestionAction)) {
        Refuse(guard, kSilent);
        return 0;
    }
    return handle;
}
