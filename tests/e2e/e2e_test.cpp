// The real game from start to exit on an X server of the test's own: xdotool drives it with keys
// and the mouse from the main menu into a Waves game (fires, pauses by key and by losing focus, goes
// back and exits), and through the options, how-to-play and credits screens, checking the saved
// settings; and comes back from a game to a main menu on "Play" wherever the crosshair was aimed.
// Screenshots of every stage land beside the test binary. Every step starts from the screen at rest,
// is made once, and reads where it landed (the highlighted row by its index, the page or screen that
// came).
#include "game_process.h"
#include "menu_screen.h"
#include "screen_capture.h"
#include "support/private_x_server.h"
#include "window_focus.h"

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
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
// An Endless game held against the arena's edge ends within a minute where the game runs at full
// speed; a busy machine slows its frames, and the game's time with them.
constexpr auto kGameOverLimit = std::chrono::seconds(180);
constexpr int kHowToPlayPages = 5;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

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

    // Starts the game and waits for its start-up to finish and its main menu to rest on "Play". Its
    // window asks for the keyboard focus itself; with `handTheFocusOver` the test also gives it, as
    // a window manager would at launch, and waits until a click counts.
    void startGameAtTheMainMenu(bool handTheFocusOver) {
        ASSERT_NO_FATAL_FAILURE(startGame());
        ASSERT_TRUE(waitForLogLine("Init done.", 120s)) << readFile(outputPath);
        window = findWindow();
        ASSERT_FALSE(window.empty());
        if (handTheFocusOver) {
            ASSERT_TRUE(giveFocus(window));
        }
        menus.useWindow(window);
        menus.watchGame([this] { return gameRunning(); });
        ASSERT_TRUE(menus.open(kMainMenuRows, "Play"));
    }
    void startAndFocusGame() { ASSERT_NO_FATAL_FAILURE(startGameAtTheMainMenu(true)); }

    // Finds the window that replaced the last one and gives it the focus.
    void focusNewWindow() {
        window = game.findWindow(window);
        ASSERT_FALSE(window.empty()) << "no new window came";
        ASSERT_TRUE(giveFocus(window));
        menus.useWindow(window);
    }

    // Walks the game's cursor over the middle of a row of a menu.
    static void aimAt(const GameBar& row) {
        ASSERT_TRUE(walkGameCursorTo(int(std::lround(row.centreX())), int(std::lround(row.centreY()))))
            << "the game stalled past the driver's bound through a walk of the crosshair";
    }

    // From the play menu, the mode's game, once its lead-in is over and play goes on.
    void startPlaying(const std::string& mode) {
        ASSERT_TRUE(menus.moveTo(mode));
        ASSERT_TRUE(menus.tapUntil("Return", [&] { return menus.barNow().empty(); }, "the game"));
        ASSERT_TRUE(menus.playGoesOn());
    }

    // Waits for a menu to come up at the end of a game whose lives run out; false when none came.
    bool waitForTheEndMenu() {
        const auto deadline = std::chrono::steady_clock::now() + kGameOverLimit;
        while (std::chrono::steady_clock::now() < deadline && gameRunning()) {
            pause(200ms);
            if (measure(captureScreen()).highlightPixels > kHighlightPixels) {
                return true;
            }
        }
        return false;
    }

    // Back in the main menu, "Play" is highlighted and the first Enter opens the play menu.
    void expectMainMenuOnPlayAndEnterOpensThePlayMenu(const std::string& shotNumber) {
        EXPECT_TRUE(menus.open(kMainMenuRows, "Play")) << "back from the game";
        shoot(shotNumber + "_main_menu_back_from_the_game");
        ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
        EXPECT_TRUE(menus.open(kPlayMenuRows, "Play Waves")) << "the first Enter should open the play menu";
        shoot(shotNumber + "_play_menu");
        EXPECT_TRUE(gameRunning());
    }

    // Stops the game's process for a while, from `after` on, as a busy machine may.
    void stopGame(std::chrono::milliseconds after, std::chrono::milliseconds length) {
        pause(after);
        ASSERT_TRUE(game.sendSignal(SIGSTOP));
        pause(length);
        ASSERT_TRUE(game.sendSignal(SIGCONT));
    }

    // The How to Play pages, each shot at rest; the last Return brings the main menu back.
    ::testing::AssertionResult pageThroughHowToPlay(const std::string& shotPrefix) {
        return menus.pageThrough("Return", kHowToPlayPages, [&](int page) {
            const Stage stage = shoot(shotPrefix + std::to_string(page) + "_how_to_play_page");
            EXPECT_LT(stage.highlightPixels, kHighlightPixels) << "page " << page;
        });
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
    MenuDriver menus;
};

// Nobody hands the game the focus: its window takes it, or play would pause at its first frame.
TEST_F(EndToEndTest, PlaysAWavesGameFromTheMainMenuAndExitsInOrder) {
    ASSERT_NO_FATAL_FAILURE(startGameAtTheMainMenu(false));

    const Stage mainMenu = shoot("01_main_menu");
    EXPECT_GT(mainMenu.highlightPixels, kHighlightPixels);

    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Play
    ASSERT_TRUE(menus.open(kPlayMenuRows, "Play Waves"));
    EXPECT_GT(shoot("02_play_menu").highlightPixels, kHighlightPixels);

    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Play Waves: the lead-in, then play
    shoot("03_lead_in");
    ASSERT_TRUE(menus.playGoesOn());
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

    // Losing the focus pauses; first of the pauses, so that the game runs only a short while: a
    // ship left alone in a Waves game dies, and a slow machine makes every step long.
    ASSERT_TRUE(takeFocusAway());
    GameBar pauseBar;
    EXPECT_TRUE(menus.restingHighlight(&pauseBar)) << "no pause menu came when the focus left";
    const Stage focusLost = shoot("06_focus_lost");
    EXPECT_GT(focusLost.highlightPixels, kHighlightPixels);
    EXPECT_LT(focusLost.brightness, playing.brightness * 0.8) << "the paused game is dimmed";
    ASSERT_TRUE(giveFocus(window));
    ASSERT_TRUE(menus.open(kPauseMenuRows, "Continue"));

    // Resumed: the pause menu leaves over a quarter second, and the game counts as paused, dropping
    // keys, until it has gone. Paused again only once play goes on.
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Escape"));
    ASSERT_TRUE(menus.playGoesOn());
    const Stage resumed = shoot("07_resumed");
    EXPECT_LT(resumed.highlightPixels, kHighlightPixels);
    ASSERT_TRUE(menus.tapInPlay("Escape", [&] { return !menus.barNow().empty(); }, "the pause menu"));
    ASSERT_TRUE(menus.open(kPauseMenuRows, "Continue"));
    const Stage paused = shoot("08_paused");
    EXPECT_GT(paused.highlightPixels, kHighlightPixels);
    EXPECT_LT(paused.brightness, playing.brightness * 0.8) << "the paused game is dimmed";

    ASSERT_TRUE(menus.moveTo("Exit to Menu"));   // up from Continue, round the end of the list
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_TRUE(menus.open(kExitToMenuRows, "No"));
    EXPECT_GT(shoot("09_exit_confirm").highlightPixels, kHighlightPixels);

    ASSERT_TRUE(menus.moveTo("Yes"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_TRUE(menus.open(kMainMenuRows, "Play"));
    const Stage backInMenu = shoot("10_main_menu_again");
    EXPECT_GT(backInMenu.highlightPixels, kHighlightPixels);
    EXPECT_GT(backInMenu.brightness, paused.brightness * 1.2) << "the menus are not dimmed";

    ASSERT_TRUE(menus.moveTo("Exit"));   // up from Play, round the end of the list
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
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

// Back from a game the main menu opens on "Play", wherever the crosshair was aimed: a menu that took
// the aim for a hover would open on the row under it, and the first Enter would quit or open a
// screen the player did not choose. Here the game is left by the pause menu, with the crosshair
// moved over the place of the main menu's "Exit" while paused (a Waves game left alone ends soon).
TEST_F(EndToEndTest, BackFromAGameByThePauseMenuTheMainMenuOpensOnPlayWhereverTheCrosshairWasAimed) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());
    const GameBar exitRow = menus.rowBar("Exit");
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Play
    ASSERT_TRUE(menus.open(kPlayMenuRows, "Play Waves"));
    ASSERT_NO_FATAL_FAILURE(startPlaying("Play Waves"));

    ASSERT_TRUE(menus.tapInPlay("Escape", [&] { return !menus.barNow().empty(); }, "the pause menu"));
    ASSERT_TRUE(menus.open(kPauseMenuRows, "Continue"));
    ASSERT_NO_FATAL_FAILURE(aimAt(exitRow));   // the pause menu follows the walk; the keys go on from where it leaves it
    shoot("60_aimed_at_exit");
    ASSERT_TRUE(menus.moveTo("Exit to Menu"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_TRUE(menus.open(kExitToMenuRows, "No"));
    ASSERT_TRUE(menus.moveTo("Yes"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_NO_FATAL_FAILURE(expectMainMenuOnPlayAndEnterOpensThePlayMenu("61"));
}

// The same, left by the end of an Endless game held down against the arena's edge until its lives
// run out, with the crosshair aimed over the place of the main menu's "Credits" in play.
TEST_F(EndToEndTest, BackFromTheEndOfAGameTheMainMenuOpensOnPlayWhereverTheCrosshairWasAimed) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());
    const GameBar creditsRow = menus.rowBar("Credits");
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Play
    ASSERT_TRUE(menus.open(kPlayMenuRows, "Play Waves"));
    ASSERT_NO_FATAL_FAILURE(startPlaying("Play Endless"));

    xdotool({"keydown", "s"});
    ASSERT_NO_FATAL_FAILURE(aimAt(creditsRow));
    shoot("63_aimed_at_credits");
    const bool ended = waitForTheEndMenu();
    xdotool({"keyup", "s"});
    ASSERT_TRUE(ended) << "no end menu came";
    ASSERT_TRUE(menus.open(kGameOverRows, "Restart"));
    ASSERT_TRUE(menus.moveTo("Exit to Menu"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_NO_FATAL_FAILURE(expectMainMenuOnPlayAndEnterOpensThePlayMenu("64"));
}

// S held from the start of an Endless game until its end menu and beyond: the menu that appears under
// the held key stays on "Restart", and only a new press moves it.
TEST_F(EndToEndTest, AMoveHeldThroughTheEndOfAnEndlessGameLeavesTheEndMenuOnRestart) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());

    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Play
    ASSERT_TRUE(menus.open(kPlayMenuRows, "Play Waves"));
    ASSERT_TRUE(menus.moveTo("Play Endless"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    xdotool({"keydown", "s"});   // down against the arena's edge, never firing, until the lives run out
    const bool ended = waitForTheEndMenu();
    if (!ended) {
        xdotool({"keyup", "s"});
    }
    ASSERT_TRUE(ended) << "no end menu came";
    // Once the menu has come in; a held key that drove it would never let it rest.
    const GameBar restart = menus.restingBar();
    shoot("50_end_menu");
    ASSERT_FALSE(restart.empty());
    ASSERT_TRUE(menus.open(kGameOverRows, "Restart"));

    // The menus' repeat steps every quarter second: a held key that drove the menu moved it many
    // times over in these two seconds and a half.
    int looks = 0;
    int moved = 0;
    const auto watchEnd = std::chrono::steady_clock::now() + 2500ms;
    while (std::chrono::steady_clock::now() < watchEnd) {
        const GameBar bar = menus.barNow();
        ++looks;
        moved += bar.near(restart) ? 0 : 1;
        pause(50ms);
    }
    shoot("51_end_menu_s_still_held");
    xdotool({"keyup", "s"});
    EXPECT_EQ(moved, 0) << "the highlight moved from where it came in " << moved << " of " << looks << " looks";

    // A new press moves on to "Exit to Menu", below.
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Down"));
    shoot("52_end_menu_exit_selected");
    EXPECT_TRUE(menus.isOn("Exit to Menu")) << "the held key had left the highlight on " << restart;
}

// A click carries the place where it came: with the game stopped, a left click with the crosshair on
// "Options" and then a move onto "Exit" reach it in one poll. The options open; the game does not
// quit.
TEST_F(EndToEndTest, AClickThenAMoveInOnePollActOnTheRowTheClickCameOn) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());
    const GameBar optionsRow = menus.rowBar("Options");
    const GameBar exitRow = menus.rowBar("Exit");
    ASSERT_TRUE(menus.hover("Options"));
    shoot("90_options_hovered");

    ASSERT_TRUE(game.sendSignal(SIGSTOP));
    const bool sent = xdotool({"mousedown", "1"}) && xdotool({"mouseup", "1"}) &&
                      xdotool({"mousemove_relative", "--", "0",
                               std::to_string(std::lround(exitRow.centreY() - optionsRow.centreY()))});
    // A request that waits for the server's answer: by then it has taken the click and the move.
    runProgram({"xdotool", "getmouselocation"});
    ASSERT_TRUE(game.sendSignal(SIGCONT));
    ASSERT_TRUE(sent);
    ASSERT_TRUE(menus.open(kOptionsMenuRows, "Control Type"));
    shoot("91_options_open");
    EXPECT_TRUE(gameRunning()) << "the click acted on Exit";
}

// At the end of a Waves game the highlight is on "Restart" and the crosshair rests on "Exit to Menu"
// (walked there, then the highlight moved back up by key): a left click without a move acts on the
// row under the crosshair and brings the main menu.
TEST_F(EndToEndTest, AClickAtTheEndOfAWavesGameActsOnTheRowUnderTheCrosshair) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Play
    ASSERT_TRUE(menus.open(kPlayMenuRows, "Play Waves"));
    ASSERT_NO_FATAL_FAILURE(startPlaying("Play Waves"));

    xdotool({"keydown", "s"});   // down against the arena's edge until the lives run out
    const bool ended = waitForTheEndMenu();
    xdotool({"keyup", "s"});     // no key held when the menu is driven
    ASSERT_TRUE(ended) << "no end menu came";
    ASSERT_TRUE(menus.open(kGameOverRows, "Restart"));
    ASSERT_TRUE(menus.hover("Exit to Menu"));
    ASSERT_TRUE(menus.tapTo("Up", "Restart"));
    shoot("92_end_menu_crosshair_on_exit_to_menu");

    ASSERT_TRUE(menus.clickUntilTheHighlightLeaves());
    ASSERT_TRUE(menus.open(kMainMenuRows, "Play")) << "the click should act on Exit to Menu, under the crosshair";
    shoot("93_main_menu");
    EXPECT_TRUE(gameRunning());
}

// The game stopped for 0.2 s while the first How to Play page glides in (a glide takes input in no
// frame), just after the click that opened the pages and, the second time, 0.3 s after the Return:
// each Return is answered by the next page, never taken for a page turn by the glide's end, and the
// fifth brings the main menu back.
TEST_F(EndToEndTest, HowToPlayPagesTurnOneAReturnWithTheGameStoppedAsTheFirstGlidesIn) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());
    ASSERT_TRUE(menus.hover("How to Play"));
    ASSERT_TRUE(menus.clickUntilTheHighlightLeaves());
    ASSERT_NO_FATAL_FAILURE(stopGame(0ms, 200ms));
    ASSERT_TRUE(pageThroughHowToPlay("7"));
    ASSERT_TRUE(menus.open(kMainMenuRows, "How to Play"));

    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_NO_FATAL_FAILURE(stopGame(300ms, 200ms));
    ASSERT_TRUE(pageThroughHowToPlay("8"));
    ASSERT_TRUE(menus.open(kMainMenuRows, "How to Play"));
    shoot("86_main_menu_after_pages_twice");
}

// Options by keys (music volume down, full screen to windowed), then How to Play opened
// with the mouse and paged through, the credits scrolled fast to their end, and Exit clicked; the
// saved settings hold the changes.
TEST_F(EndToEndTest, ChangesOptionsPagesHowToPlayRunsCreditsAndSavesTheSettings) {
    ASSERT_NO_FATAL_FAILURE(startAndFocusGame());

    shoot("20_main_menu");
    ASSERT_TRUE(menus.moveTo("How to Play"));
    ASSERT_TRUE(menus.moveTo("Options"));
    shoot("21_options_selected");
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_TRUE(menus.open(kOptionsMenuRows, "Control Type"));
    shoot("22_options_menu");

    // The dead zone is hidden with the keyboard: Down goes from Control Type to Window Mode.
    ASSERT_TRUE(menus.moveTo("Window Mode"));
    ASSERT_TRUE(menus.moveTo("Sound Volume"));
    ASSERT_TRUE(menus.moveTo("Music Volume"));
    shoot("23_music_selected");
    ASSERT_TRUE(menus.changeChoice("Left", "80%", "70%"));
    ASSERT_TRUE(menus.changeChoice("Left", "70%", "60%"));
    shoot("24_music_lowered");
    ASSERT_TRUE(menus.moveTo("Window Mode"));
    // Full screen to windowed; the highlight moves to Back.
    const std::string fullScreen = window;
    ASSERT_TRUE(menus.tapUntil("Right", [&] { return !game.findWindow(fullScreen, 0ms).empty(); }, "a new window"));
    ASSERT_NO_FATAL_FAILURE(focusNewWindow());
    EXPECT_EQ(menus.geometry().width, 1280) << "the window is 1280 wide";
    EXPECT_TRUE(menus.isOn("Back"));
    shoot("25_windowed");
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Back

    ASSERT_TRUE(menus.open(kMainMenuRows, "Options"));
    shoot("26_main_menu_windowed");
    ASSERT_TRUE(menus.moveTo("How to Play"));
    shoot("27_how_to_play_selected");
    ASSERT_TRUE(menus.moveTo("Options")) << "back on Options before the mouse takes over";

    ASSERT_TRUE(menus.hover("How to Play"));
    shoot("29_how_to_play_hovered");
    ASSERT_TRUE(menus.clickUntilTheHighlightLeaves());
    // The next page at each Return, each told from those before it; the last one closes the pages.
    ASSERT_TRUE(pageThroughHowToPlay("3"));
    shoot("36_main_menu_after_pages");
    EXPECT_TRUE(menus.isOn("How to Play"));

    ASSERT_TRUE(menus.moveTo("Options"));
    ASSERT_TRUE(menus.moveTo("Credits"));
    shoot("37_credits_selected");
    ASSERT_TRUE(menus.moveTo("Exit"));
    shoot("38_exit_selected");
    ASSERT_TRUE(menus.moveTo("Credits"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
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
    EXPECT_TRUE(menus.isOn("Credits"));
    shoot("40_main_menu_after_credits");

    ASSERT_TRUE(menus.hover("Exit"));
    shoot("41_exit_hovered");
    ASSERT_TRUE(menus.clickUntilTheHighlightLeaves());
    const int exitCode = waitForExit(60s);
    EXPECT_EQ(exitCode, 0) << readFile(outputPath);
    const std::vector<std::string> log = readLines(userFolder / "log.txt");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Close Log");

    const std::vector<unsigned char> settings = readBytes(userFolder / "settings2.dat");
    ASSERT_EQ(settings.size(), kSettingsSize);
    EXPECT_EQ(settings[kFullscreenOffset], 0) << "windowed was chosen";
    // Two changes by Left, each seen on screen.
    EXPECT_EQ(int32At(settings, kMusicVolumeOffset), kDefaultMusicVolume - 2);
    EXPECT_EQ(int32At(settings, kSoundVolumeOffset), kDefaultSoundVolume) << "left as it was";
}

} // namespace
