// The faults a desktop meets, tried on the real game on an X server of each test's own: no audio
// device, no controller, missing and corrupt packs, a per-user folder that cannot be written, the
// window resized, minimised and restored, and the process killed while it saves its settings.
// Each time the game runs on or stops with a clear log line, and nothing saved is lost.
#include "game_process.h"
#include "support/private_x_server.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kStartLimit = 120s;
constexpr auto kExitLimit = 60s;
constexpr std::size_t kSettingsSize = 512;
// Where the Waves best score sits in the settings file: after the 4-byte version, little-endian.
constexpr std::size_t kBestScoreWavesOffset = 4;
constexpr std::int64_t kBestScore = 987654321;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// Asks the window to close as a window manager's close button would.
bool requestClose(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(std::stoul(window));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

std::vector<char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::int64_t bestScoreWaves(const std::vector<char>& settings) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8 && kBestScoreWavesOffset + i < settings.size(); ++i) {
        value |= std::uint64_t(std::uint8_t(settings[kBestScoreWavesOffset + i])) << (8 * i);
    }
    return std::int64_t(value);
}

void setBestScoreWaves(std::vector<char>& settings, std::int64_t score) {
    for (std::size_t i = 0; i < 8; ++i) {
        settings[kBestScoreWavesOffset + i] = char(std::uint64_t(score) >> (8 * i));
    }
}

class FaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        // A fresh home for each test, even when one process runs several.
        home = fs::path(std::getenv("HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(home);
        fs::create_directories(home);
    }

    // Starts the game and waits until it has finished starting up and shows its window. Without a
    // writable per-user folder there is no log to wait on: the window shows the game is up.
    void startAndSettle(GameProcess& game, const std::vector<std::string>& environment = {}, bool logged = true) {
        ASSERT_TRUE(game.start(environment)) << game.executable;
        if (logged) {
            ASSERT_TRUE(game.waitForLogLine("Init done.", kStartLimit)) << game.output() << logText(game);
        }
        window = game.findWindow();
        ASSERT_FALSE(window.empty()) << game.output();
        pause(1000ms);
        ASSERT_TRUE(game.running()) << game.output();
    }

    // Closes the window and expects an orderly end: exit status 0 and the log closed.
    void closeAndExpectCleanExit(GameProcess& game) {
        ASSERT_TRUE(requestClose(window));
        EXPECT_EQ(game.waitForExit(kExitLimit), 0) << game.output();
    }

    static std::string logText(const GameProcess& game) {
        std::string text = "\nlog:\n";
        for (const std::string& line : game.logLines()) {
            text += line + "\n";
        }
        return text;
    }

    PrivateXServer xServer{"1280x800x24"};
    fs::path home;
    std::string window;
};

TEST_F(FaultsTest, WithoutAnAudioDeviceTheGameRunsSilentlyAndExitsInOrder) {
    GameProcess game(GLOAMRUSH_EXECUTABLE, home);
    // An OpenAL Soft driver list naming no real back end opens no device.
    startAndSettle(game, {"ALSOFT_DRIVERS=none"});
    ASSERT_FALSE(HasFatalFailure());
    closeAndExpectCleanExit(game);
    const std::vector<std::string> log = game.logLines();
    EXPECT_TRUE(hasLine(log, "Could not init audio device & context")) << logText(game);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Close Log");
}

TEST_F(FaultsTest, WithoutAControllerTheGameRunsAndExitsInOrder) {
    GameProcess game(GLOAMRUSH_EXECUTABLE, home);
    // No joystick device nodes: SDL finds no controller at all.
    startAndSettle(game, {"SDL_JOYSTICK_DISABLE_UDEV=1", "SDL_JOYSTICK_HIDAPI=0"});
    ASSERT_FALSE(HasFatalFailure());
    closeAndExpectCleanExit(game);
    const std::vector<std::string> log = game.logLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Close Log");
    EXPECT_EQ(fs::file_size(game.userFolder / "settings2.dat"), kSettingsSize);
}

// The executable copied beside a broken copy of its packs.
struct PackDamage {
    const char* name;
    void (*damage)(const fs::path& data);
    const char* logLine;   // a line the log must hold, or null
};

void removeGfx(const fs::path& data) { fs::remove_all(data / "gfx"); }

void removeAudio(const fs::path& data) { fs::remove_all(data / "audio"); }

void corruptGfxArchive(const fs::path& data) {
    fs::remove_all(data / "gfx");
    writeBytes(data / "gfx.tvk", std::vector<char>(4096, 'x'));
}

void truncatePngs(const fs::path& data) {
    for (const char* name : {"logos.png", "game.png", "help.png"}) {
        const fs::path png = data / "gfx" / name;
        fs::resize_file(png, fs::file_size(png) / 3);
    }
}

void garbleFonts(const fs::path& data) {
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "gfx")) {
        if (entry.path().extension() == ".ttf") {
            writeBytes(entry.path(), std::vector<char>(1000, '\x7f'));
        }
    }
}

TEST_F(FaultsTest, MissingAndCorruptPacksLeaveTheGameRunningWithAClearLogLine) {
    const PackDamage cases[] = {
        {"missing gfx", removeGfx, "Could not open resource pack: data/gfx at path: "},
        {"missing audio", removeAudio, "Could not open resource pack: data/audio at path: "},
        {"corrupt gfx archive", corruptGfxArchive, "Could not open resource pack: data/gfx at path: "},
        {"truncated pictures", truncatePngs, "Could not load texture: logos.png"},
        {"garbled fonts", garbleFonts, nullptr},
    };
    const fs::path built = fs::path(GLOAMRUSH_EXECUTABLE).parent_path();
    for (const PackDamage& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = home / "install";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(built / "data", folder / "data", fs::copy_options::recursive);
        fs::copy_file(GLOAMRUSH_EXECUTABLE, folder / "gloamrush");
        c.damage(folder / "data");
        const fs::path caseHome = home / "home";
        fs::remove_all(caseHome);
        fs::create_directories(caseHome);

        GameProcess game(folder / "gloamrush", caseHome);
        startAndSettle(game);
        if (HasFatalFailure()) return;
        closeAndExpectCleanExit(game);
        const std::vector<std::string> log = game.logLines();
        if (c.logLine != nullptr) {
            bool found = false;
            for (const std::string& line : log) {
                found = found || line.rfind(c.logLine, 0) == 0;
            }
            EXPECT_TRUE(found) << "no \"" << c.logLine << "...\"" << logText(game);
        }
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "Close Log");
    }
}

TEST_F(FaultsTest, AnUnwritableUserFolderRunsSavesNothingAndLosesNothing) {
    // Root ignores file modes, so the folder is made impossible instead: Documents is a file.
    const std::string precious = "not a folder: the player's own file\n";
    {
        std::ofstream documents(home / "Documents");
        documents << precious;
    }
    GameProcess game(GLOAMRUSH_EXECUTABLE, home);
    startAndSettle(game, {}, false);
    ASSERT_FALSE(HasFatalFailure());
    pause(3000ms);
    ASSERT_TRUE(game.running()) << game.output();
    closeAndExpectCleanExit(game);
    EXPECT_TRUE(fs::is_regular_file(home / "Documents"));
    EXPECT_EQ(readFile(home / "Documents"), precious);
}

TEST_F(FaultsTest, TheWindowResizedMinimisedAndRestoredKeepsRunning) {
    GameProcess game(GLOAMRUSH_EXECUTABLE, home);
    startAndSettle(game);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::vector<std::string>> steps = {
        {"windowsize", window, "640", "360"},
        {"windowsize", window, "1", "1"},
        {"windowsize", window, "1280", "720"},
        {"windowminimize", window},
        {"windowunmap", window},
        {"windowmap", window},
        {"windowsize", window, "1000", "700"},
    };
    for (const std::vector<std::string>& step : steps) {
        SCOPED_TRACE(step[0]);
        // Without a window manager some requests change nothing; the game must survive each.
        xdotool(step);
        pause(700ms);
        ASSERT_TRUE(game.running()) << game.output() << logText(game);
    }
    closeAndExpectCleanExit(game);
    EXPECT_EQ(game.logLines().back(), "Close Log");
}

// Every end of the game saves its settings; killed at a random moment around that save, the file
// holds the old or the new settings, whole, and the best score survives the next start.
TEST_F(FaultsTest, KilledWhileSavingTheSettingsKeepsTheBestScore) {
    const fs::path settings = home / "Documents" / "GLOAMRUSH" / "settings2.dat";
    {
        GameProcess first(GLOAMRUSH_EXECUTABLE, home);
        startAndSettle(first);
        ASSERT_FALSE(HasFatalFailure());
        closeAndExpectCleanExit(first);
    }
    std::vector<char> bytes = readBytes(settings);
    ASSERT_EQ(bytes.size(), kSettingsSize);
    setBestScoreWaves(bytes, kBestScore);
    writeBytes(settings, bytes);

    std::mt19937 draws(20261212u);
    std::uniform_int_distribution<int> delayMs(0, 1200);
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        GameProcess game(GLOAMRUSH_EXECUTABLE, home);
        startAndSettle(game);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(requestClose(window));
        pause(std::chrono::milliseconds(delayMs(draws)));
        game.killNow();
        const std::vector<char> after = readBytes(settings);
        ASSERT_EQ(after.size(), kSettingsSize) << "the settings file is whole";
        EXPECT_EQ(bestScoreWaves(after), kBestScore);
    }
    GameProcess last(GLOAMRUSH_EXECUTABLE, home);
    startAndSettle(last);
    ASSERT_FALSE(HasFatalFailure());
    closeAndExpectCleanExit(last);
    EXPECT_EQ(bestScoreWaves(readBytes(settings)), kBestScore);
    EXPECT_FALSE(fs::exists(settings.string() + ".tmp")) << "no temporary file left after a clean save";
}

} // namespace
