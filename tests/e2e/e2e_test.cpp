// The real game from start to exit on the test display: xdotool drives it with keys and the mouse
// from the main menu into a Waves game, fires, pauses by key and by losing focus, goes back to the
// main menu and exits; screenshots of every stage land beside the test binary.
#include "screen_capture.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The menus' highlight bar; the only large area of this exact colour.
constexpr unsigned int kHighlightPink = 0xFD0BAD;
constexpr int kHighlightPixels = 5000;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

std::vector<char*> argumentPointers(std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a program to its end; its standard output when it exited with 0, else nothing.
bool runProgram(std::vector<std::string> arguments, std::string* output = nullptr) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv = argumentPointers(arguments);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; error == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, std::size_t(n));
    }
    close(pipeEnds[0]);
    if (error != 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (output != nullptr) {
        *output = text;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return runProgram(arguments);
}

// A key held long enough for a frame to see it down, and short of the menus' 0.25-s repeat.
void tapKey(const std::string& key) {
    xdotool({"keydown", key});
    pause(180ms);
    xdotool({"keyup", key});
    pause(400ms);
}

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The test's own environment (its temporary HOME, the silent audio driver, the display). Under
// AddressSanitizer the software GL driver is preloaded, as the test processes pin it: kept loaded
// to the end, what the driver keeps can be named by the leak checker and matched by its
// suppressions.
std::vector<std::string> gameEnvironment() {
    std::string preload;
    std::string asanOptions = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
#ifdef __SANITIZE_ADDRESS__
    const char* driver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
    if (fs::exists(driver)) {
        preload = driver;
        asanOptions += ":verify_asan_link_order=0";
    }
#endif
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (preload.empty() || (!startsWith(entry, "ASAN_OPTIONS=") && !startsWith(entry, "LD_PRELOAD="))) {
            environment.push_back(entry);
        }
    }
    if (!preload.empty()) {
        environment.push_back("LD_PRELOAD=" + preload);
        environment.push_back("ASAN_OPTIONS=" + asanOptions);
    }
    return environment;
}

struct Stage {
    int highlightPixels = 0;
    double brightness = 0.0;   // mean of r + g + b over the screen
};

// The game under test, started with the test's temporary HOME.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under Xvfb)";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        home = std::getenv("HOME");
        userFolder = home / "Documents" / "GLOAMRUSH";
        outputPath = home / "game_output.txt";
    }

    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    void startGame() {
        std::vector<std::string> environment = gameEnvironment();
        std::vector<std::string> arguments = {GLOAMRUSH_EXECUTABLE};
        std::vector<char*> argv = argumentPointers(arguments);
        std::vector<char*> envp = argumentPointers(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(error, 0) << "cannot start " << GLOAMRUSH_EXECUTABLE;
    }

    bool gameRunning() {
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;   // collected: never signal a number that may be reused
        }
        return pid > 0;
    }

    bool waitForLogLine(const std::string& text, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline && gameRunning()) {
            for (const std::string& line : readLines(userFolder / "log.txt")) {
                if (line == text) {
                    return true;
                }
            }
            pause(100ms);
        }
        return false;
    }

    // The game's window id as xdotool names it.
    std::string findWindow() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string output;
            if (runProgram({"xdotool", "search", "--name", "^GLOAMRUSH$"}, &output) && !output.empty()) {
                return output.substr(0, output.find('\n'));
            }
            pause(100ms);
        }
        return {};
    }

    // Without a window manager nobody hands out the keyboard focus: the test does.
    void focusGame() { ASSERT_TRUE(xdotool({"windowfocus", "--sync", window})); }

    // Gives the focus back to whatever lies under the pointer, as switching away would.
    static void takeFocusAway() {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }

    Stage shoot(const std::string& name) {
        const ScreenImage image = captureScreen();
        EXPECT_GT(image.width, 0) << name;
        const fs::path file = fs::path(GLOAMRUSH_SCREENSHOT_DIR) / ("e2e_" + name + ".png");
        EXPECT_TRUE(writePng(image, file.string())) << file;
        Stage stage;
        double sum = 0.0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const unsigned int p = image.pixel(x, y);
                stage.highlightPixels += p == kHighlightPink ? 1 : 0;
                sum += double((p >> 16) & 255) + double((p >> 8) & 255) + double(p & 255);
            }
        }
        stage.brightness = image.width > 0 ? sum / (double(image.width) * double(image.height)) : 0.0;
        std::printf("stage %-16s highlight %6d brightness %6.1f\n", name.c_str(), stage.highlightPixels,
                    stage.brightness);
        return stage;
    }

    // The exit status once the game has ended by itself, -1 when it did not end in time.
    int waitForExit(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pause(100ms);
        }
        return -1;
    }

    fs::path home;
    fs::path userFolder;
    fs::path outputPath;
    pid_t pid = -1;
    int status = 0;
    std::string window;
};

TEST_F(EndToEndTest, PlaysAWavesGameFromTheMainMenuAndExitsInOrder) {
    startGame();
    ASSERT_TRUE(waitForLogLine("Init done.", 120s)) << readFile(outputPath);
    window = findWindow();
    ASSERT_FALSE(window.empty());
    focusGame();
    pause(1500ms);

    const Stage mainMenu = shoot("01_main_menu");
    EXPECT_GT(mainMenu.highlightPixels, kHighlightPixels);

    tapKey("Return");   // Play
    pause(800ms);
    EXPECT_GT(shoot("02_play_menu").highlightPixels, kHighlightPixels);

    tapKey("Return");   // Play Waves: the lead-in, then play
    shoot("03_lead_in");
    pause(2000ms);
    const Stage playing = shoot("04_playing");
    EXPECT_LT(playing.highlightPixels, kHighlightPixels) << "no menu should be up while playing";

    // Fly right, aiming up and to the right with the mouse, beam on.
    xdotool({"mousemove", "--window", window, "1600", "300"});
    xdotool({"keydown", "d"});
    xdotool({"mousedown", "1"});
    pause(1500ms);
    const Stage firing = shoot("05_firing");
    xdotool({"mouseup", "1"});
    xdotool({"keyup", "d"});
    EXPECT_LT(firing.highlightPixels, kHighlightPixels);

    tapKey("Escape");   // pause
    pause(600ms);
    const Stage paused = shoot("06_paused");
    EXPECT_GT(paused.highlightPixels, kHighlightPixels);
    EXPECT_LT(paused.brightness, playing.brightness * 0.8) << "the paused game is dimmed";

    tapKey("Escape");   // resume once the pause menu has left
    pause(800ms);
    const Stage resumed = shoot("07_resumed");
    EXPECT_LT(resumed.highlightPixels, kHighlightPixels);

    takeFocusAway();    // losing the focus pauses too
    pause(1000ms);
    EXPECT_GT(shoot("08_focus_lost").highlightPixels, kHighlightPixels);
    focusGame();
    pause(300ms);

    tapKey("Up");       // from Continue round to Exit to Menu
    tapKey("Return");
    pause(800ms);
    EXPECT_GT(shoot("09_exit_confirm").highlightPixels, kHighlightPixels);

    tapKey("Down");     // Yes
    tapKey("Return");
    pause(1000ms);
    const Stage backInMenu = shoot("10_main_menu_again");
    EXPECT_GT(backInMenu.highlightPixels, kHighlightPixels);
    EXPECT_GT(backInMenu.brightness, paused.brightness * 1.2) << "the menus are not dimmed";

    tapKey("Up");       // from Play round to Exit
    tapKey("Return");
    const int exitCode = waitForExit(60s);
    EXPECT_EQ(exitCode, 0) << readFile(outputPath);

    const std::vector<std::string> log = readLines(userFolder / "log.txt");
    const std::vector<std::string> stages = {
        "Open Log",       "GLFW init",      "System Init done. App init...", "Init settings...",
        "Init window...", "Locale is en",   "Load gfx...",                   "Load fonts...",
        "Load sfx...",    "Load music...",  "Init done.",
    };
    ASSERT_GE(log.size(), stages.size());
    std::size_t next = 0;
    for (const std::string& line : log) {
        // The language follows the machine's locale.
        const bool localeLine = stages[std::min(next, stages.size() - 1)] == "Locale is en" &&
                                line.rfind("Locale is ", 0) == 0;
        if (next < stages.size() && (line == stages[next] || localeLine)) {
            ++next;
        }
    }
    EXPECT_EQ(next, stages.size()) << "missing or out of order: " << stages[std::min(next, stages.size() - 1)];
    EXPECT_EQ(log.back(), "Close Log");
    ASSERT_TRUE(fs::exists(userFolder / "settings2.dat"));
    EXPECT_EQ(fs::file_size(userFolder / "settings2.dat"), 512u);
}

} // namespace
