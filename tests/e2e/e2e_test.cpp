// The real game from start to exit on an X server of the test's own: xdotool drives it with keys
// and the mouse from the main menu into a Waves game (fires, pauses by key and by losing focus, goes
// back and exits), and through the options, how-to-play and credits screens, checking the saved
// settings; screenshots of every stage land beside the test binary.
#include "game_process.h"
#include "menu_screen.h"
#include "screen_capture.h"
#include "support/private_x_server.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// More highlight pixels than this: a menu is showing.
constexpr int kHighlightPixels = 5000;

// Where values sit in "settings2.dat", little-endian with no padding: the version, two best scores
// each with its 34-byte run, the highest wave and the dead zone come first.
constexpr std::size_t kSettingsSize = 512;
constexpr std::size_t kFullscreenOffset = 96;
constexpr std::size_t kSoundVolumeOffset = 97;
constexpr std::size_t kMusicVolumeOffset = 101;
constexpr int kDefaultMusicVolume = 8;
constexpr int kDefaultSoundVolume = 10;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// A key held long enough for a frame to see it down, and short of the menus' 0.25-s repeat.
void tapKey(const std::string& key) {
    xdotool({"keydown", key});
    pause(180ms);
    xdotool({"keyup", key});
    pause(400ms);
}

std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int32_t int32At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i) {
        value |= std::uint32_t(bytes[offset + i]) << (8 * i);
    }
    return std::int32_t(value);
}

struct Stage {
    int highlightPixels = 0;
    double brightness = 0.0;   // mean of r + g + b over the screen
    Bar bar;
};

Stage measure(const ScreenImage& image) {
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
    stage.bar = highlightBar(image);
    return stage;
}

// The game under test, started with the test's temporary HOME.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        // The pointer starts mid-screen, over the menus: out of the way, it hovers no entry.
        ASSERT_TRUE(xdotool({"mousemove", "0", "0"}));
    }

    // The language and the audio device are pinned, so a clean run's log is the same everywhere.
    void startGame() {
        ASSERT_TRUE(game.start({"LC_ALL=C.UTF-8", "ALSOFT_DRIVERS=null"})) << "cannot start " << GLOAMRUSH_EXECUTABLE;
    }
    bool gameRunning() { return game.running(); }
    bool waitForLogLine(const std::string& text, std::chrono::seconds limit) { return game.waitForLogLine(text, limit); }
    std::string findWindow() { return game.findWindow(); }
    int waitForExit(std::chrono::seconds limit) { return game.waitForExit(limit); }

    // Without a window manager nobody hands out the keyboard focus: the test does.
    void focusGame() { ASSERT_TRUE(xdotool({"windowfocus", "--sync", window})); }

    // Starts the game, waits for its start-up to finish and gives its window the focus.
    void startAndFocusGame() {
        ASSERT_NO_FATAL_FAILURE(startGame());
        ASSERT_TRUE(waitForLogLine("Init done.", 120s)) << readFile(outputPath);
        window = findWindow();
        ASSERT_FALSE(window.empty());
        ASSERT_NO_FATAL_FAILURE(focusGame());
        pause(1500ms);
    }

    // Gives the focus back to whatever lies under the pointer, as switching away would.
    static void takeFocusAway() {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }

    // A move up or down the list, which must move the highlight.
    static Bar tapDirection(const std::string& key) {
        const Bar before = measure(captureScreen()).bar;
        const Bar after = tapUntilTheHighlightMoves(key);
        EXPECT_FALSE(after.near(before)) << key << " did not move the highlight from " << before;
        return after;
    }

    // Walks the game's cursor to a point of the screen.
    void moveGameCursorTo(int screenX, int screenY) {
        const WindowGeometry window = windowGeometry(this->window);
        walkGameCursorTo(screenX - window.x, screenY - window.y);
    }

    static void click() {
        xdotool({"mousedown", "1"});
        pause(180ms);
        xdotool({"mouseup", "1"});
        pause(400ms);
    }

    Stage shoot(const std::string& name) {
        const ScreenImage image = captureScreen();
        EXPECT_GT(image.width, 0) << name;
        const fs::path file = fs::path(GLOAMRUSH_SCREENSHOT_DIR) / ("e2e_" + name + ".png");
        EXPECT_TRUE(writePng(image, file.string())) << file;
        const Stage stage = measure(image);
        std::printf("stage %-20s highlight %6d brightness %6.1f %d,%d to %d,%d\n", name.c_str(),
                    stage.highlightPixels, stage.brightness, stage.bar.left, stage.bar.top, stage.bar.right,
                    stage.bar.bottom);
        return stage;
    }

    PrivateXServer xServer;
    GameProcess game{GLOAMRUSH_EXECUTABLE, std::getenv("HOME")};
    const fs::path& userFolder = game.userFolder;
    const fs::path& outputPath = game.outputPath;
    std::string window;
};

TEST_F(EndToEndTest, PlaysAWavesGameFromTheMainMenuAndExitsInOrder) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());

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

    // The whole log, line for line: nothing in it varies once the language and audio device are
    // pinned (no paths, device names or times are logged), so no line is masked, and an extra,
    // repeated or missing line fails.
    const std::vector<std::string> log = readLines(userFolder / "log.txt");
    const std::vector<std::string> expected = {
        "Open Log",       "GLFW init",      "System Init done. App init...", "Init settings...",
        "Init window...", "Locale is en",   "Load gfx...",                   "Load fonts...",
        "Load sfx...",    "Load music...",  "Init done.",                    "Close Log",
    };
    EXPECT_EQ(log, expected);
    ASSERT_TRUE(fs::exists(userFolder / "settings2.dat"));
    EXPECT_EQ(fs::file_size(userFolder / "settings2.dat"), 512u);
}

// S held from the start of an Endless game until its end menu and beyond: the menu that appears under
// the held key stays on "Restart", and only a new press moves it.
TEST_F(EndToEndTest, AMoveHeldThroughTheEndOfAnEndlessGameLeavesTheEndMenuOnRestart) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());

    tapKey("Return");   // Play
    pause(800ms);
    tapDirection("Down");   // Play Endless
    tapKey("Return");
    xdotool({"keydown", "s"});   // down against the arena's edge, never firing, until the lives run out
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + 180s;
    while (!ended && std::chrono::steady_clock::now() < deadline && gameRunning()) {
        pause(200ms);
        ended = measure(captureScreen()).highlightPixels > kHighlightPixels;
    }
    if (!ended) {
        xdotool({"keyup", "s"});
    }
    ASSERT_TRUE(ended) << "no end menu came";
    const Bar restart = shoot("50_end_menu").bar;
    ASSERT_FALSE(restart.empty());

    // The menus' repeat steps every quarter second: a held key that drove the menu moved it many
    // times over in these two seconds and a half.
    int looks = 0;
    int moved = 0;
    const auto watchEnd = std::chrono::steady_clock::now() + 2500ms;
    while (std::chrono::steady_clock::now() < watchEnd) {
        const Bar bar = measure(captureScreen()).bar;
        ++looks;
        moved += bar.near(restart) ? 0 : 1;
        pause(50ms);
    }
    shoot("51_end_menu_s_still_held");
    xdotool({"keyup", "s"});
    EXPECT_EQ(moved, 0) << "the highlight moved from where it came in " << moved << " of " << looks << " looks";

    // A new press moves on to "Exit to Menu", below.
    const Bar exit = tapDirection("Down");
    shoot("52_end_menu_exit_selected");
    EXPECT_GT(exit.top, restart.bottom) << "the held key had left the highlight on " << restart;
}

// Options by keys (music volume down, full screen to windowed), then How to Play opened
// with the mouse and paged through, the credits scrolled fast to their end, and Exit clicked; the
// saved settings hold the changes.
TEST_F(EndToEndTest, ChangesOptionsPagesHowToPlayRunsCreditsAndSavesTheSettings) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());

    const Bar play = shoot("20_main_menu").bar;
    ASSERT_FALSE(play.empty());
    const Bar howToPlayFull = tapDirection("Down");
    const Bar options = tapDirection("Down");
    shoot("21_options_selected");
    EXPECT_GT(howToPlayFull.top, play.bottom);
    EXPECT_GT(options.top, howToPlayFull.bottom);
    tapKey("Return");
    pause(800ms);
    const Bar controls = shoot("22_options_menu").bar;
    EXPECT_FALSE(controls.empty());

    const Bar windowMode = tapDirection("Down");   // the dead zone is hidden with the keyboard
    const Bar sound = tapDirection("Down");
    const Bar music = tapDirection("Down");
    shoot("23_music_selected");
    EXPECT_GT(windowMode.top, controls.bottom);
    EXPECT_GT(sound.top, windowMode.bottom);
    EXPECT_GT(music.top, sound.bottom);
    tapMoveKey("Left");
    tapMoveKey("Left");
    shoot("24_music_lowered");
    tapDirection("Up");
    EXPECT_TRUE(tapDirection("Up").near(windowMode));
    tapMoveKey("Right");   // full screen to windowed; the highlight moves to Back
    pause(1500ms);
    window = findWindow();   // a new window replaced the full-screen one
    ASSERT_FALSE(window.empty());
    focusGame();
    pause(500ms);
    const Stage windowed = shoot("25_windowed");
    ASSERT_FALSE(windowed.bar.empty());
    EXPECT_LT(windowed.bar.right, 1280) << windowed.bar << ": the window is 1280 wide";
    tapKey("Return");   // Back
    pause(800ms);

    const Bar optionsWindowed = shoot("26_main_menu_windowed").bar;
    ASSERT_FALSE(optionsWindowed.empty());
    const Bar howToPlay = tapDirection("Up");
    shoot("27_how_to_play_selected");
    ASSERT_FALSE(howToPlay.empty());
    EXPECT_LT(howToPlay.bottom, optionsWindowed.top);
    EXPECT_TRUE(tapDirection("Down").near(optionsWindowed)) << "back on Options before the mouse takes over";

    moveGameCursorTo(howToPlay.centreX(), howToPlay.centreY());
    const Bar hovered = shoot("29_how_to_play_hovered").bar;
    EXPECT_TRUE(hovered.near(howToPlay)) << hovered << " hovered, expected " << howToPlay;
    click();
    pause(800ms);
    for (int page = 1; page <= 5; ++page) {
        const Stage shown = shoot("3" + std::to_string(page) + "_how_to_play_page");
        EXPECT_LT(shown.highlightPixels, kHighlightPixels) << "page " << page;
        tapKey("Return");   // the next page; the last one closes
        pause(600ms);
    }
    const Bar afterPages = shoot("36_main_menu_after_pages").bar;
    EXPECT_TRUE(afterPages.near(howToPlay)) << afterPages;

    EXPECT_TRUE(tapDirection("Down").near(optionsWindowed));
    const Bar credits = tapDirection("Down");
    shoot("37_credits_selected");
    const Bar exit = tapDirection("Down");
    shoot("38_exit_selected");
    ASSERT_FALSE(exit.empty());
    EXPECT_GT(exit.top, credits.bottom);
    EXPECT_TRUE(tapDirection("Up").near(credits));
    tapKey("Return");
    pause(2500ms);
    EXPECT_LT(shoot("39_credits").highlightPixels, kHighlightPixels);

    // Held down, the move control scrolls the credits fast; at their end they close by themselves.
    xdotool({"keydown", "s"});
    bool closed = false;
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (!closed && std::chrono::steady_clock::now() < deadline && gameRunning()) {
        pause(500ms);
        closed = measure(captureScreen()).highlightPixels > kHighlightPixels;
    }
    xdotool({"keyup", "s"});
    ASSERT_TRUE(closed) << "the credits never reached their end";
    pause(800ms);
    shoot("40_main_menu_after_credits");

    moveGameCursorTo(exit.centreX(), exit.centreY());
    const Bar exitHovered = shoot("41_exit_hovered").bar;
    EXPECT_TRUE(exitHovered.near(exit)) << exitHovered << " hovered, expected " << exit;
    click();
    const int exitCode = waitForExit(60s);
    EXPECT_EQ(exitCode, 0) << readFile(outputPath);
    const std::vector<std::string> log = readLines(userFolder / "log.txt");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Close Log");

    const std::vector<unsigned char> settings = readBytes(userFolder / "settings2.dat");
    ASSERT_EQ(settings.size(), kSettingsSize);
    EXPECT_EQ(settings[kFullscreenOffset], 0) << "windowed was chosen";
    // Two taps of Left: a tap that a slow frame drops, or one it sees past the repeat delay, moves
    // the volume one step less or more, so the test asks only that it went down and stayed sane.
    const int musicVolume = int(int32At(settings, kMusicVolumeOffset));
    EXPECT_LT(musicVolume, kDefaultMusicVolume);
    EXPECT_GE(musicVolume, kDefaultMusicVolume - 3);
    EXPECT_EQ(int32At(settings, kSoundVolumeOffset), kDefaultSoundVolume) << "left as it was";
}

} // namespace
