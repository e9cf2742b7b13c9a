// The trace line: "Codewren: ", the message and a line end in one 512-byte
// buffer, handed to the debugger output. The message is copied or formatted
// straight into place after the prefix; at most 500 of its characters are
// kept, so that a longer one still leaves as one whole line.
#include "src/library/trace.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "src/host/routines.h"

namespace
{

enum {
    LINE_SIZE = 512,
    PREFIX_LENGTH = 10,                          // "Codewren: "
    MESSAGE_CAP = LINE_SIZE - PREFIX_LENGTH - 2, // room for the line end and the NUL
};

// Ends the line after its message's `length` characters and sends it.
void Send(char *line, size_t length)
{
    line[PREFIX_LENGTH + length] = '\n';
    line[PREFIX_LENGTH + length + 1] = '\0';
    OutputDebugLine(line);
}

} // namespace

void LogMessage(const char *message)
{
    char line[LINE_SIZE];
    memcpy(line, "Codewren: ", PREFIX_LENGTH);
    const size_t length = strnlen(message, MESSAGE_CAP);
    memcpy(line + PREFIX_LENGTH, message, length);
    Send(line, length);
}

void LogFormat(const char *format, ...)
{
    char line[LINE_SIZE];
    memcpy(line, "Codewren: ", PREFIX_LENGTH);
    char *message = line + PREFIX_LENGTH;
    va_list args;
    va_start(args, format);
    // One character more than is kept, so the cut below decides alone.
    const int n = vsnprintf(message, MESSAGE_CAP + 2, format, args);
    va_end(args);
    if (n < 0)
        message[0] = '\0';
    // A NUL formatted into the message ends it there.
    Send(line, strnlen(message, MESSAGE_CAP));
}
