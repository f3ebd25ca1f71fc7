// The log file: truncation, immediate flushing, silence without a file.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole file through its stream buffer, so a test sees exactly what is on disk at that
// moment, newlines included.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Every test uses this one path, so each openLog has to truncate whatever the previous test left
// there.
std::string logPath() { return std::string(getenv("HOME")) + "/log.txt"; }

} // namespace

TEST(Log, LinesAreOnDiskAtOnceAndTheFileIsTruncated) {
    // Seeds the file with an older run, so the later expectations show it was truncated rather
    // than appended to.
    std::ofstream(logPath()) << "an older run\n";
    openLog(logPath().c_str());
    logMessage("Locale is %s", "de");
    // Read while the log is still open, so the message must already be flushed; openLog itself
    // writes the Open Log line.
    EXPECT_EQ(readFile(logPath()), "Open Log\nLocale is de\n");
    logMessageNoFlush("atlas line");
    logMessage("Failed to open GLFW window, %dx%d", 1280, 720);
    closeLog();
    EXPECT_EQ(gLogFile, nullptr);
    EXPECT_EQ(readFile(logPath()), "Open Log\nLocale is de\natlas line\nFailed to open GLFW window, 1280x720\nClose Log\n");
}

TEST(Log, AFormatEndingInNewlineLeavesAnEmptyLine) {
    openLog(logPath().c_str());
    logMessage("error\n");
    closeLog();
    EXPECT_EQ(readFile(logPath()), "Open Log\nerror\n\nClose Log\n");
}

TEST(Log, WithoutAPathNothingIsWritten) {
    // An empty path leaves gLogFile null, and the logging and closing calls that follow just have
    // to return without writing.
    openLog("");
    EXPECT_EQ(gLogFile, nullptr);
    logMessage("dropped %d", 1);
    logMessageNoFlush("dropped");
    closeLog();
    // A file inside a folder that does not exist fails to open and likewise leaves gLogFile null.
    openLog((std::string(getenv("HOME")) + "/no/such/folder/log.txt").c_str());
    EXPECT_EQ(gLogFile, nullptr);
    logMessage("dropped");
    closeLog();
}
