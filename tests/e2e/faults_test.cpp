// The faults a desktop meets, tried on the real game on an X server of each test's own: no audio
// device, no controller, missing and corrupt packs, a per-user folder that cannot be written, the
// window resized, minimised and restored, the stop signals of a logout or Ctrl+C, and the process
// killed while it saves its settings.
// Each time the game runs on or stops with a clear log line, and nothing saved is lost. An orderly
// end, by Exit or by a stop signal in the middle of a fight, says nothing on the terminal.
#include "game_process.h"
#include "menu_screen.h"
#include "support/private_x_server.h"
#include "window_focus.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kStartLimit = 120s;
constexpr auto kExitLimit = 60s;
constexpr std::size_t kSettingsSize = 512;
// Where values sit in the settings file, little-endian: the version, the Waves best score and its
// 34-byte run, the Endless pair, then the options.
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kBestScoreWavesOffset = 4;
constexpr std::size_t kRunWavesOffset = 12;
constexpr std::size_t kRunEndlessOffset = 54;
constexpr std::size_t kRunValidOffset = 0;
constexpr std::size_t kRunMaxMultiplierOffset = 14;
constexpr std::size_t kRunKillsOffset = 18;
constexpr std::size_t kRunTrinketsCollectedOffset = 26;
constexpr std::size_t kRunTrinketsSpawnedOffset = 30;
constexpr std::size_t kDeadzoneOffset = 92;
constexpr std::size_t kFullscreenOffset = 96;
constexpr std::size_t kSoundVolumeOffset = 97;
constexpr std::size_t kMusicVolumeOffset = 101;
constexpr std::int32_t kSavedVersion = 7;
constexpr std::int32_t kNewerVersion = 8;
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

std::int32_t int32At(const std::vector<char>& settings, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && offset + i < settings.size(); ++i) {
        value |= std::uint32_t(std::uint8_t(settings[offset + i])) << (8 * i);
    }
    return std::int32_t(value);
}

void setInt32(std::vector<char>& settings, std::size_t offset, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        settings[offset + i] = char(std::uint32_t(value) >> (8 * i));
    }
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

// A settings file of the given version holding the best score, with a Waves run that can score
// it; the other values are in range, so reading and saving it back changes nothing but the version.
std::vector<char> settingsFile(std::int32_t version, std::int64_t bestScore) {
    std::vector<char> bytes(kSettingsSize, 0);
    setInt32(bytes, kVersionOffset, version);
    setBestScoreWaves(bytes, bestScore);
    for (std::size_t run : {kRunWavesOffset, kRunEndlessOffset}) {
        setInt32(bytes, run + kRunMaxMultiplierOffset, 1);
    }
    // 250,000 kills at up to 60x (its 150 trinkets allow 61x) can score over a billion points.
    bytes[kRunWavesOffset + kRunValidOffset] = 1;
    setInt32(bytes, kRunWavesOffset + kRunMaxMultiplierOffset, 60);
    setInt32(bytes, kRunWavesOffset + kRunKillsOffset, 250000);
    setInt32(bytes, kRunWavesOffset + kRunTrinketsCollectedOffset, 150);
    setInt32(bytes, kRunWavesOffset + kRunTrinketsSpawnedOffset, 200);
    setInt32(bytes, kDeadzoneOffset, 1);
    bytes[kFullscreenOffset] = 1;
    setInt32(bytes, kSoundVolumeOffset, 10);
    setInt32(bytes, kMusicVolumeOffset, 8);
    return bytes;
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

    // Gives the game's window the focus, as a window manager would, and lets the menu driver read
    // the main menu, resting on "Play".
    void driveMenus(GameProcess& game) {
        ASSERT_TRUE(giveFocus(window));
        menus.useWindow(window);
        menus.watchGame([&game] { return game.running(); });
        ASSERT_TRUE(menus.open(kMainMenuRows, "Play"));
    }

    // From the main menu into a Waves game, past its lead-in, flying and firing: the beam's loop
    // sounds. Left with the key and the button held.
    void startFighting(GameProcess& game) {
        ASSERT_NO_FATAL_FAILURE(driveMenus(game));
        ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Play
        ASSERT_TRUE(menus.open(kPlayMenuRows, "Play Waves"));
        ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
        ASSERT_TRUE(menus.playGoesOn());
        ASSERT_TRUE(xdotool({"keydown", "d"}));
        ASSERT_TRUE(xdotool({"mousedown", "1"}));
        // The game has taken both once it has drawn frames past the poll that read them.
        ASSERT_TRUE(waitForNewFrames(kFramesToTakeAnAction)) << "the game stalled past the driver's bound";
        const fs::path shot = fs::path(GLOAMRUSH_SCREENSHOT_DIR) / "faults_fight.png";
        EXPECT_TRUE(writePng(captureScreen(), shot.string())) << shot;
        ASSERT_TRUE(game.running()) << game.output();
    }

    static void stopFighting() {
        xdotool({"mouseup", "1"});
        xdotool({"keyup", "d"});
    }

    // Closes the window and expects an orderly end: exit status 0 and the log closed.
    void closeAndExpectCleanExit(GameProcess& game) {
        ASSERT_TRUE(requestClose(window));
        EXPECT_EQ(game.waitForExit(kExitLimit), 0) << game.output();
    }

    // An empty home for one case of a test.
    fs::path freshCaseHome() const {
        const fs::path caseHome = home / "home";
        fs::remove_all(caseHome);
        return caseHome;
    }

    // A settings file of a newer version is read, and kept until a save writes it back as version 7:
    // the version shows whether the shut-down saved.
    static void writeNewerSettings(const GameProcess& game) {
        fs::create_directories(game.userFolder);
        writeBytes(game.userFolder / "settings2.dat", settingsFile(kNewerVersion, kBestScore));
    }

    // The log ends with "Close Log" and the settings were saved, the best score with them.
    static void expectClosedLogAndSavedSettings(const GameProcess& game) {
        const std::vector<std::string> log = game.logLines();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "Close Log") << logText(game);
        const std::vector<char> saved = readBytes(game.userFolder / "settings2.dat");
        ASSERT_EQ(saved.size(), kSettingsSize);
        EXPECT_EQ(int32At(saved, kVersionOffset), kSavedVersion) << "the shut-down saved the settings";
        EXPECT_EQ(bestScoreWaves(saved), kBestScore);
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
    MenuDriver menus;
};

TEST_F(FaultsTest, WithoutAnAudioDeviceTheGameRunsSilentlyAndExitsInOrder) {
    GameProcess game(GLOAMRUSH_EXECUTABLE, home);
    // An OpenAL Soft driver list naming no real back end opens no device.
    startAndSettle(game, {"ALSOFT_DRIVERS=none"});
    ASSERT_FALSE(HasFatalFailure());
    closeAndExpectCleanExit(game);
    const std::vector<std::string> log = game.logLines();
    EXPECT_TRUE(hasLine(log, "Could not init audio device & context")) << logText(game);
    // Said once in the log; the sounds and music it cannot load or play say nothing.
    EXPECT_EQ(game.output().find("OpenAL"), std::string::npos) << game.output();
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
        const fs::path caseHome = freshCaseHome();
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
    // Said once, though the defaults were tried again while it ran and at its end.
    const std::string said = "GLOAMRUSH: cannot create the folder " + (home / "Documents" / "GLOAMRUSH").string() +
                             ": nothing will be saved this run\n";
    const std::string output = game.output();
    const std::size_t first = output.find(said);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.rfind(said), first) << output;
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

// Exit from the main menu, as its click still sounds: the game ends in order and says nothing.
TEST_F(FaultsTest, ExitFromTheMainMenuEndsInOrderSayingNothing) {
    GameProcess game(GLOAMRUSH_EXECUTABLE, home);
    startAndSettle(game, {"ALSOFT_DRIVERS=null"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(driveMenus(game));
    ASSERT_TRUE(menus.moveTo("Exit"));   // up from Play, round the end of the list
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    EXPECT_EQ(game.waitForExit(kExitLimit), 0) << game.output();
    EXPECT_EQ(game.output(), "");
    const std::vector<std::string> log = game.logLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Close Log");
}

TEST_F(FaultsTest, SigtermAndSigintEndTheGameInOrderWithTheSettingsSavedSayingNothing) {
    enum class When { Loading, InTheMenus, InAFight };
    struct Case {
        const char* name;
        int signal;
        When when;
    };
    const Case cases[] = {
        {"SIGTERM in the menus", SIGTERM, When::InTheMenus},
        {"SIGINT in the menus", SIGINT, When::InTheMenus},
        {"SIGTERM while loading", SIGTERM, When::Loading},   // as soon as start-up reads the settings
        {"SIGTERM in a fight", SIGTERM, When::InAFight},
        {"SIGINT in a fight", SIGINT, When::InAFight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameProcess game(GLOAMRUSH_EXECUTABLE, freshCaseHome());
        writeNewerSettings(game);
        if (c.when == When::Loading) {
            ASSERT_TRUE(game.start({"ALSOFT_DRIVERS=null"}));
            ASSERT_TRUE(game.waitForLogLine("Init settings...", kStartLimit)) << game.output();
        } else {
            startAndSettle(game, {"ALSOFT_DRIVERS=null"});
            if (HasFatalFailure()) return;
        }
        if (c.when == When::InAFight) {
            startFighting(game);
        }
        const bool sent = !HasFatalFailure() && game.sendSignal(c.signal);
        if (c.when == When::InAFight) {
            stopFighting();
        }
        ASSERT_TRUE(sent);
        EXPECT_EQ(game.waitForExit(kExitLimit), 0) << game.output();
        expectClosedLogAndSavedSettings(game);
        EXPECT_EQ(game.output(), "");
    }
}

// Waits for the game to open or create "settings2.dat" or its temporary file: a save begins.
class SaveStartWatch {
public:
    explicit SaveStartWatch(const fs::path& folder) : descriptor_(inotify_init1(IN_NONBLOCK)) {
        if (descriptor_ >= 0) {
            inotify_add_watch(descriptor_, folder.c_str(), IN_OPEN | IN_CREATE);
        }
    }
    ~SaveStartWatch() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    SaveStartWatch(const SaveStartWatch&) = delete;
    SaveStartWatch& operator=(const SaveStartWatch&) = delete;

    bool wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (descriptor_ >= 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd ready = {descriptor_, POLLIN, 0};
            if (poll(&ready, 1, 100) > 0 && sawSettingsFile()) {
                return true;
            }
        }
        return false;
    }

private:
    bool sawSettingsFile() {
        alignas(inotify_event) char buffer[4096];
        bool seen = false;
        for (ssize_t size; (size = read(descriptor_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                seen = seen || (event->len > 0 && std::string(event->name).rfind("settings2.dat", 0) == 0);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

    int descriptor_;
};

// Every end of the game saves its settings. With the game's disk made slow (each flush and sync of
// a settings file waits kSlowDiskMs), a save spans two waits before its rename: the kills are
// aimed from the moment a save touches its file, through the save and past its end. Each save
// changes the file, so a torn or half-written file shows: what is left is the old file or the new
// one, whole, and the best score survives the next start.
TEST_F(FaultsTest, KilledWhileSavingTheSettingsKeepsTheBestScore) {
    constexpr int kSlowDiskMs = 500;
    constexpr int kKillPoints = 10;   // every quarter wait from 0 to 2.25 waits into the save
    const fs::path settings = home / "Documents" / "GLOAMRUSH" / "settings2.dat";
    const fs::path temporary = settings.string() + ".tmp";
    const std::vector<std::string> slowDisk = {std::string("LD_PRELOAD=") + SLOW_SETTINGS_DISK,
                                               "SLOW_SETTINGS_DISK_MS=" + std::to_string(kSlowDiskMs)};
    int killsInsideASave = 0;
    for (int point = 0; point < kKillPoints; ++point) {
        SCOPED_TRACE("killed " + std::to_string(point * kSlowDiskMs / 4) + " ms into the save");
        // A newer version with this round's music volume: the save writes it back as version 7.
        std::vector<char> before = settingsFile(kNewerVersion, kBestScore);
        setInt32(before, kMusicVolumeOffset, point % 11);
        std::vector<char> after = before;
        setInt32(after, kVersionOffset, kSavedVersion);
        fs::create_directories(settings.parent_path());
        writeBytes(settings, before);

        GameProcess game(GLOAMRUSH_EXECUTABLE, home);
        startAndSettle(game, slowDisk);
        if (HasFatalFailure()) return;
        SaveStartWatch watch(game.userFolder);
        ASSERT_TRUE(requestClose(window));
        ASSERT_TRUE(watch.wait(kExitLimit)) << "no save began" << game.output();
        pause(std::chrono::milliseconds(point * kSlowDiskMs / 4));
        game.killNow();

        killsInsideASave += fs::exists(temporary) ? 1 : 0;
        const std::vector<char> left = readBytes(settings);
        EXPECT_TRUE(left == before || left == after) << "the file is the old one or the new one, whole: "
                                                     << left.size() << " bytes, version "
                                                     << int32At(left, kVersionOffset);
        EXPECT_EQ(bestScoreWaves(left), kBestScore);
    }
    // A kill before the rename leaves the temporary behind; the first points are well before it.
    std::printf("%d of %d kills landed inside a save\n", killsInsideASave, kKillPoints);
    EXPECT_GE(killsInsideASave, kKillPoints / 2);

    GameProcess last(GLOAMRUSH_EXECUTABLE, home);
    startAndSettle(last);
    ASSERT_FALSE(HasFatalFailure());
    closeAndExpectCleanExit(last);
    EXPECT_EQ(bestScoreWaves(readBytes(settings)), kBestScore);
    EXPECT_FALSE(fs::exists(temporary)) << "no temporary file left after a clean save";
}

// A display name with no X server behind it: the first one that does not open.
std::string displayWithoutServer() {
    for (int number = 4000;; ++number) {
        const std::string name = ":" + std::to_string(number);
        Display* display = XOpenDisplay(name.c_str());
        if (display == nullptr) {
            return name;
        }
        XCloseDisplay(display);
    }
}

// With no display to open a window on, the game says why in one line and ends as it always does:
// the settings saved, the audio device closed (OpenAL complains at exit of one left open), the log
// closed, and exit code 1.
TEST_F(FaultsTest, WithoutADisplayTheGameSaysWhyInOneLineAndEndsInOrder) {
    const std::string noServer = displayWithoutServer();
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string reason;
    };
    const Case cases[] = {
        {"DISPLAY unset", {"DISPLAY", "WAYLAND_DISPLAY"}, "X11: The DISPLAY environment variable is missing"},
        {"DISPLAY naming no server", {"DISPLAY=" + noServer}, "X11: Failed to open display " + noServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameProcess game(GLOAMRUSH_EXECUTABLE, freshCaseHome());
        writeNewerSettings(game);
        std::vector<std::string> environment = c.environment;
        environment.push_back("ALSOFT_DRIVERS=null");   // a device that opens, so it must be closed
        ASSERT_TRUE(game.start(environment));
        EXPECT_EQ(game.waitForExit(kExitLimit), 1) << game.output();

        const std::string output = game.output();
        EXPECT_EQ(output, "GLOAMRUSH: could not open the window: " + c.reason + "\n");
        EXPECT_EQ(output.find("device not closed"), std::string::npos) << output;
        const std::vector<std::string> log = game.logLines();
        EXPECT_TRUE(hasLine(log, "Failed to open GLFW window, 1280x720")) << logText(game);
        EXPECT_FALSE(hasLine(log, "Init done.")) << logText(game);
        expectClosedLogAndSavedSettings(game);
    }
}

} // namespace
