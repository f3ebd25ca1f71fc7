// The engine's log file.
#include "engine/log.h"

#include <cstdarg>

// Shared by every logging call; while it is null, as before openLog, after closeLog or when fopen
// fails, each message is dropped.
FILE* gLogFile = nullptr;

namespace {

void writeLine(const char* format, va_list args) {
    vfprintf(gLogFile, format, args);
    fputc('\n', gLogFile);
}

} // namespace

void openLog(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        return;
    }
    gLogFile = fopen(path, "w");
    logMessage("Open Log");
}

void closeLog() {
    // Written first, while the file is still open to receive it.
    logMessage("Close Log");
    if (gLogFile != nullptr) {
        fclose(gLogFile);
        gLogFile = nullptr;
    }
}

void logMessage(const char* format, ...) {
    if (gLogFile == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
    // Flushing after each line puts the line on disk before the call returns; logMessageNoFlush
    // leaves this to the C library.
    fflush(gLogFile);
}

void logMessageNoFlush(const char* format, ...) {
    if (gLogFile == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}
