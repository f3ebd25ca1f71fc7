// The engine's log file: plain printf-formatted lines, flushed at once.
#pragma once

#include <cstdio>

// The open log, or null while none is open; lines are dropped while it is null.
extern FILE* gLogFile;

// Opens (truncating) the log at path and writes "Open Log"; an empty path opens nothing.
void openLog(const char* path);
// Writes "Close Log" and closes the log.
void closeLog();

// One line: the formatted text and a newline, flushed.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same without the flush; only the font atlas logs this way, from inside drawing.
void logMessageNoFlush(const char* format, ...) __attribute__((format(printf, 1, 2)));
