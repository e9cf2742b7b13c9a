// The line-break trimming of CODEWREN_CONTEXT.
#ifndef CODEWREN_EDITOR_LINE_BREAKS_H
#define CODEWREN_EDITOR_LINE_BREAKS_H

#include <stdint.h>

// Copies text (length bytes) to clean, keeping only the first two bytes of
// every unbroken run of CR and LF; stores a NUL after them and answers the
// bytes kept. clean holds length + 1 bytes; no other byte changes.
int32_t TrimLineBreaks(const char *text, int32_t length, char *clean);

#endif
