// The trace line: one "Codewren: " line per message on the debugger output.
#include "library/trace.h"

#include <stdarg.h>
#include <stdio.h>

#include "host/routines.h"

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
