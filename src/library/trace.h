// The trace functions through which every trace line leaves.
#ifndef CODEWREN_LIBRARY_TRACE_H
#define CODEWREN_LIBRARY_TRACE_H

#if defined(__MINGW32__)
#define CODEWREN_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define CODEWREN_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

// One trace line "Codewren: <message>\n".
void LogMessage(const char *message);

// Formats a message (at most 500 characters are kept) and traces it.
void LogFormat(const char *format, ...) CODEWREN_PRINTF(1, 2);

#endif
