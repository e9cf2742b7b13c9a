// The library's state record and its trace line.
#include "library/state.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "host/routines.h"

CodewrenState LibraryState;

void ClearSuggestionRecord()
{
    memset(LibraryState.suggestionText, 0, sizeof LibraryState.suggestionText);
    LibraryState.suggestionStart = 0;
    LibraryState.suggestionEnd = 0;
    LibraryState.suggestionWindow = 0;
}

void LogMessage(const char *message)
{
    char line[512];
    const int n = snprintf(line, sizeof line, "Codewren: %s\n", message);
    // A message too long for the buffer still leaves as one whole line.
    if (n >= static_cast<int>(sizeof line))
        line[sizeof line - 2] = '\n';
    OutputDebugLine(line);
}

void LogFormat(const char *format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    LogMessage(message);
}
