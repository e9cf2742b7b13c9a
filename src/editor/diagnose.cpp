// CODEWREN_DIAGNOSE: the probe of the window in front told step by step, as
// a multi-line text for a person to read; traced whole and returned.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/state.h"
#include "src/library/trace.h"

namespace
{

enum { DIAGNOSIS_SIZE = 512 };

// Appends one formatted piece; the longest diagnosis stays far below the
// buffer, so nothing is ever cut in practice.
void Append(char *text, const char *format, ...) CODEWREN_PRINTF(2, 3);

void Append(char *text, const char *format, ...)
{
    const size_t used = strlen(text);
    va_list args;
    va_start(args, format);
    vsnprintf(text + used, DIAGNOSIS_SIZE - used, format, args);
    va_end(args);
}

const char *Verdict(bool ok)
{
    return ok ? "OK" : "ERROR";
}

// The pieces that ask the window's editor; a host failure leaves it to the
// caller with the text as it stands.
void DiagnoseEditor(WHANDLE handle, char *text)
{
    const EDPOS position = _EdGetPos(handle);
    Append(text, "\nPos: %d %s", position, Verdict(position >= 0));
    if (position >= 0) {
        const EDLINE line = _EdGetLineNum(handle, position);
        Append(text, "\nLine: %d %s", line, Verdict(line >= 1));
        if (line >= 1) {
            const EDPOS lineStart = _EdGetLinePos(handle, line);
            Append(text, "\nLineStart: %d %s", lineStart, Verdict(lineStart >= 0));
            const int8_t code = static_cast<int8_t>(static_cast<uint8_t>(_EdGetChar(handle, position)));
            const char shown = code >= 32 && code <= 126 ? static_cast<char>(code) : '?';
            Append(text, "\nChar at pos: %d (ASCII: %c) OK", code, shown);
        }
    }

    EDENV env;
    memset(&env, 0, sizeof env);
    // Only 0 counts as a readable environment here.
    if (_EdGetEnv(handle, &env) == 0)
        Append(text, "\nEditor Env: Length=%d, Modified=%s OK", env.length, env.dirty != 0 ? "YES" : "NO");
    else
        // "ADVERTENCIA" (a warning) is the fixed text hosts already read and
        // match: part of the contract, kept byte for byte.
        Append(text, "\nEditor Env: Cannot get (but this is OK) ADVERTENCIA");

    Append(text, "\n\n CONCLUSION: %s", position >= 0 ? "THIS IS AN EDITOR! OK" : "NOT AN EDITOR ERROR");
}

} // namespace

CODEWREN_ROUTINE(CodewrenDiagnose)
{
    (void)params;
    char text[DIAGNOSIS_SIZE];
    text[0] = '\0';
    const WHANDLE handle = _WOnTop();
    Append(text, "=== WINDOW DIAGNOSIS ===\nHandle: %d\nInitialized: %s", handle,
           LibraryState.initialized != 0 ? "YES" : "NO");
    if (handle == 0) {
        Append(text, "\nNo window handle ERROR");
    } else {
        try {
            DiagnoseEditor(handle, text);
        } catch (const HostFailure &) {
            Append(text, "\nEXCEPTION during diagnosis ERROR");
        }
    }
    LogMessage(text);
    _RetChar(text);
}
