// Opening a web page: the opener gets the address as one argument, never through a shell, none of
// the game's files and a session of its own, is collected when it ends, and may be missing; full
// screen is given up once it runs, and kept when the window that would replace it cannot be made.
#include "app/open_url.h"

#include "app/settings.h"
#include "engine/log.h"
#include "engine/tavrik_app.h"
#include "support/gl_context.h"
#include "support/window_only_app.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A PATH holding only a fake xdg-open that writes its arguments, one a line, to a file.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        binDir = fs::path(std::getenv("HOME")) / "bin";
        fs::create_directories(binDir);
        argsFile = binDir / "args.txt";
        fs::remove(argsFile);
        writeOpener("printf '%s\\n' \"$@\" > '" + argsFile.string() + ".tmp'\n" + "mv '" + argsFile.string() +
                    ".tmp' '" + argsFile.string() + "'\n");
        setenv("PATH", (binDir.string() + ":/usr/bin:/bin").c_str(), 1);
        gSettings = defaultSettings();
        gSettings.fullscreen = false;
    }

    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    // The fake xdg-open, running the given shell lines.
    void writeOpener(const std::string& lines) {
        std::ofstream script(binDir / "xdg-open");
        script << "#!/bin/sh\n" << lines;
        script.close();
        chmod((binDir / "xdg-open").c_str(), 0755);
    }

    // Collects finished openers until none is left or the time is up.
    static bool reapAll() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            reapUrlOpeners();
            errno = 0;
            if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static std::string readText(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string savedPath;
    fs::path binDir;
    fs::path argsFile;
};

TEST_F(UrlOpenerTest, TheAddressIsOneArgumentAndTheOpenerIsCollected) {
    const std::string address = "https://lumenfold.example/a b?x=1;touch pwned&y='$(id)'";
    openUrl(address);
    ASSERT_TRUE(reapAll()) << "the opener was left unreaped";
    std::ifstream in(argsFile);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, address);
    EXPECT_FALSE(std::getline(in, line)) << "more than one argument: " << line;
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(gSettings.fullscreen);
}

// The page needs the opener: full screen is left only once it runs, and without it the game stays
// as it was, the log saying why.
TEST_F(UrlOpenerTest, FullScreenIsLeftOnlyOnceTheOpenerRuns) {
    struct Case {
        const char* name;
        bool fullscreen;
        bool opener;
    };
    const Case cases[] = {
        {"full screen, no opener", true, false},
        {"full screen, an opener", true, true},
        {"windowed, no opener", false, false},
        {"windowed, an opener", false, true},
    };
    const fs::path logPath = fs::path(std::getenv("HOME")) / "open_url_log.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlTestContext gl;
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        WindowOnlyApp app;
        app.window = gl.window;
        gApp = &app;
        fs::remove(argsFile);
        const std::string path = c.opener ? binDir.string() + ":/usr/bin:/bin" : (binDir / "none").string();
        setenv("PATH", path.c_str(), 1);
        gSettings.fullscreen = c.fullscreen;
        openLog(logPath.c_str());
        openUrl("https://lumenfold.example/");
        closeLog();
        const bool replaced = app.window != gl.window;
        gl.window = app.window;   // the test's context owns whichever window is left
        gApp = nullptr;

        EXPECT_EQ(gSettings.fullscreen, c.fullscreen && !c.opener);
        EXPECT_EQ(replaced, c.fullscreen && c.opener) << "only full screen left for a page is replaced";
        EXPECT_FALSE(app.closeRequested());
        const std::string log = readText(logPath);
        EXPECT_EQ(log.find("Could not start xdg-open: No such file or directory") != std::string::npos, !c.opener)
            << log;
        ASSERT_TRUE(reapAll()) << "the opener was left unreaped";
        EXPECT_EQ(fs::exists(argsFile), c.opener);
    }
}

// What the opener inherits: none of the game's descriptors beyond the standard three (the log, the
// packs, opened without close-on-exec, would be held open by a browser it starts), and a session of
// its own, so Ctrl+C in the game's terminal does not reach it.
TEST_F(UrlOpenerTest, TheOpenerKeepsNoFileOfTheGameAndLeadsASessionOfItsOwn) {
    const fs::path fdsFile = binDir / "fds.txt";
    const fs::path statFile = binDir / "stat.txt";
    fs::remove(fdsFile);
    fs::remove(statFile);
    // The shell's own descriptors close at the exec; ls adds only its reading of the list.
    writeOpener("cat /proc/$$/stat > '" + statFile.string() + "'\nexec ls -l /proc/self/fd > '" +
                fdsFile.string() + "'\n");
    const fs::path heldPath = binDir / "held.txt";
    const int held = open(heldPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);   // as a pack is opened
    ASSERT_GE(held, 3);
    const fs::path logPath = fs::path(std::getenv("HOME")) / "open_url_inherit_log.txt";
    openLog(logPath.c_str());
    openUrl("https://lumenfold.example/");
    closeLog();
    close(held);
    ASSERT_TRUE(reapAll()) << "the opener was left unreaped";

    std::istringstream fds(readText(fdsFile));
    std::string line;
    int listed = 0;
    while (std::getline(fds, line)) {
        const std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) {
            continue;   // the "total" line
        }
        ++listed;
        const std::size_t nameStart = line.rfind(' ', arrow - 1) + 1;
        const int fd = std::stoi(line.substr(nameStart, arrow - nameStart));
        const std::string target = line.substr(arrow + 4);
        const bool lsOwnListing = target.rfind("/proc/", 0) == 0 && target.size() > 3 &&
                                  target.compare(target.size() - 3, 3, "/fd") == 0;
        EXPECT_TRUE(fd <= 2 || lsOwnListing) << "inherited: " << line;
    }
    EXPECT_GE(listed, 3) << readText(fdsFile);

    // pid (name) state ppid pgrp session ...
    std::istringstream stat(readText(statFile));
    pid_t pid = 0;
    std::string name;
    std::string state;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    ASSERT_TRUE(stat >> pid >> name >> state >> parent >> group >> session) << readText(statFile);
    EXPECT_EQ(session, pid) << "the opener leads a session of its own";
    EXPECT_EQ(group, pid);
    EXPECT_NE(session, getsid(0));
    EXPECT_NE(group, getpgrp());
}

// The window that would leave full screen cannot be made (no visual of the X server is stereo):
// the game ends, and the mode it saves is the full screen that opened.
TEST_F(UrlOpenerTest, AWindowThatCannotLeaveFullScreenKeepsFullScreenSaved) {
    GlTestContext gl;
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    WindowOnlyApp app;
    app.window = gl.window;
    gApp = &app;
    gSettings.fullscreen = true;
    glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
    ::testing::internal::CaptureStderr();
    openUrl("https://lumenfold.example/");
    const std::string said = ::testing::internal::GetCapturedStderr();
    glfwWindowHint(GLFW_STEREO, GLFW_FALSE);
    gApp = nullptr;
    EXPECT_EQ(app.window, gl.window);
    EXPECT_TRUE(app.closeRequested()) << "the game ends";
    EXPECT_TRUE(gSettings.fullscreen);
    EXPECT_NE(said.find("could not open the window"), std::string::npos) << said;
    EXPECT_TRUE(reapAll());
}

} // namespace
