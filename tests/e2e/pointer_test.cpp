// The menus follow only a pointer the player really moved: the real game on an X server of the
// test's own, at 1280 x 720 (where the screen's centre lies on the main menu's list) and at
// 1920 x 1080. The main menu opens on its first entry, and a window re-created by the options menu
// or by a click on the maker's logo leaves the menu as it was for the steps that follow. Each step
// starts from the screen at rest, is made once, and reads the row it landed on.
#include "game_process.h"
#include "menu_screen.h"
#include "screen_capture.h"
#include "support/private_x_server.h"
#include "window_focus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The maker's logo: 300 x 92 units, 40 from the right and 22 from the bottom of a 1280 x 720 screen.
constexpr int kLogoCentreX = 1280 - 40 - 150;
constexpr int kLogoCentreY = 720 - 22 - 46;
// Left of every menu's rows.
constexpr int kRestingX = 100;
constexpr int kRestingY = 150;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

class PointerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        // The pointer stays where the server put it, mid-screen: the game must not take that for a move.
    }

    // Starts the game and waits for its main menu to rest on "Play".
    void startGame(const std::vector<std::string>& environment = {}) {
        ASSERT_TRUE(game.start(environment)) << "cannot start " << GLOAMRUSH_EXECUTABLE;
        ASSERT_TRUE(game.waitForLogLine("Init done.", 120s)) << game.output();
        ASSERT_NO_FATAL_FAILURE(findAndFocusWindow());
        ASSERT_TRUE(menus.open(kMainMenuRows, "Play"));
    }

    // Each new window asks for the keyboard focus; the test gives it too, as a window manager
    // would, again after every re-creation of the window, and clicks only once a click counts.
    void findAndFocusWindow(const std::string& replaced = "") {
        window = game.findWindow(replaced);
        ASSERT_FALSE(window.empty()) << (replaced.empty() ? "no window came" : "no new window came");
        ASSERT_TRUE(giveFocus(window));
        menus.useWindow(window);
        menus.watchGame([this] { return game.running(); });
    }

    // A new window has replaced the one the test knows.
    bool windowReplaced() { return !game.findWindow(window, 0ms).empty(); }

    // The main menu's "Options" row, and in the options menu its first row and "Back".
    struct OptionsRows {
        GameBar options;
        GameBar controlType;
        GameBar back;
    };

    // Starts the game, opens the options menu with the keys and goes up to "Back" (the highlight
    // wraps), the cursor resting off every row, away from the centre where a new window puts it.
    void openOptionsAtRest(const std::string& shotName, OptionsRows& rows) {
        // The rows are known from the menu as it opens: wherever the walk leaves the highlight, the
        // keys go on from that row.
        ASSERT_NO_FATAL_FAILURE(startGame());
        ASSERT_TRUE(walkGameCursorTo(kRestingX, kRestingY)) << "the game stalled past the driver's bound";
        ASSERT_TRUE(menus.moveTo("Options"));
        rows.options = menus.restingBar();
        ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
        ASSERT_TRUE(menus.open(kOptionsMenuRows, "Control Type"));
        rows.controlType = shoot(shotName);
        ASSERT_FALSE(rows.controlType.near(rows.options)) << "the options menu did not open";
        ASSERT_TRUE(menus.moveTo("Back"));
        rows.back = menus.restingBar();
        EXPECT_GT(rows.back.top, rows.controlType.bottom);
    }

    // A left click, after aim(), that re-creates the window: the new one gets the focus once it is up.
    void clickAndRefocus(const std::function<bool()>& answered = [] { return false; },
                         const std::function<void()>& aim = [] {}) {
        const std::string old = window;
        ASSERT_NO_FATAL_FAILURE(aim());
        ASSERT_TRUE(menus.clickUntil([&] { return windowReplaced() || answered(); }, "a new window"));
        ASSERT_NO_FATAL_FAILURE(findAndFocusWindow(old));
    }

    WindowGeometry geometry() const { return windowGeometry(window); }

    GameBar shoot(const std::string& name) {
        const ScreenImage image = captureScreen();
        EXPECT_GT(image.width, 0) << name;
        const std::string size = GetParam();
        const fs::path file = fs::path(GLOAMRUSH_SCREENSHOT_DIR) /
                              ("pointer_" + size.substr(0, size.rfind('x')) + "_" + name + ".png");
        EXPECT_TRUE(writePng(image, file.string())) << file;
        const GameBar bar = inGameUnits(highlightBar(image), geometry());
        std::printf("%s %-24s %.1f to %.1f\n", GetParam(), name.c_str(), bar.top, bar.bottom);
        return bar;
    }

    PrivateXServer xServer{GetParam()};
    GameProcess game{GLOAMRUSH_EXECUTABLE, std::getenv("HOME")};
    std::string window;
    MenuDriver menus;
};

TEST_P(PointerTest, MainMenuOpensOnItsFirstEntryWithThePointerAtRest) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    const GameBar first = shoot("01_main_menu");
    ASSERT_FALSE(first.empty());
    pause(1000ms);
    EXPECT_TRUE(shoot("02_main_menu_later").near(first)) << "a pointer at rest changes nothing";
    // Up from the first entry wraps to "Exit" at the bottom.
    EXPECT_TRUE(menus.tapTo("Up", "Exit"));
}

TEST_P(PointerTest, WindowModeChangeLeavesTheOptionsMenuAsItWasForTheStepsThatFollow) {
    OptionsRows rows;
    ASSERT_NO_FATAL_FAILURE(openOptionsAtRest("10_options", rows));
    ASSERT_TRUE(menus.moveTo("Control Type"));
    ASSERT_TRUE(menus.moveTo("Window Mode"));

    // Full screen to a 1280 x 720 window: the highlight moves to "Back".
    const std::string fullScreen = window;
    ASSERT_TRUE(menus.tapUntil("Right", [this] { return windowReplaced(); }, "a new window"));
    ASSERT_NO_FATAL_FAILURE(findAndFocusWindow(fullScreen));
    EXPECT_EQ(geometry().width, 1280);
    EXPECT_TRUE(menus.isOn("Back"));
    shoot("11_windowed");
    pause(1000ms);
    EXPECT_TRUE(shoot("12_windowed_later").near(rows.back)) << "the resting pointer moved the highlight";

    // The steps that follow start from there: Back leads to the main menu, still on "Options".
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    EXPECT_TRUE(menus.open(kMainMenuRows, "Options"));
    shoot("13_main_menu_windowed");
}

// A click on a choice only cycles it: Window Mode re-creates the window and leaves "Back" highlighted
// in the options menu, which stays open.
TEST_P(PointerTest, ClickOnWindowModeChangesItAndLeavesTheOptionsMenuOpenOnBack) {
    OptionsRows rows;
    ASSERT_NO_FATAL_FAILURE(openOptionsAtRest("30_options", rows));

    // From Back, the hover must bring the highlight to Window Mode itself.
    ASSERT_TRUE(menus.hover("Window Mode"));
    shoot("31_window_mode_hovered");
    ASSERT_NO_FATAL_FAILURE(clickAndRefocus());

    EXPECT_EQ(geometry().width, 1280) << "full screen left for a window";
    EXPECT_TRUE(menus.isOn("Back")) << "the options menu should be open on Back";
    shoot("32_window_mode_clicked");
    pause(1000ms);
    EXPECT_TRUE(shoot("33_window_mode_clicked_later").near(rows.back)) << "the options menu went on by itself";
}

TEST_P(PointerTest, ClickOnTheMakersLogoLeavesFullScreenAndActivatesNothingElse) {
    // A stand-in opener records each address instead of starting a browser.
    const fs::path bin = fs::path(std::getenv("HOME")) / "bin";
    fs::create_directories(bin);
    const fs::path opener = bin / "xdg-open";
    const fs::path record = fs::path(std::getenv("HOME")) / "opened.txt";
    fs::remove(record);
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\necho \"$1\" >> '" << record.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ASSERT_NO_FATAL_FAILURE(startGame({"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}));

    // The walk may pass over a row; the click must leave the menu as the walk left it.
    GameBar before;
    ASSERT_NO_FATAL_FAILURE(clickAndRefocus([&] { return fs::exists(record); }, [&] {
        ASSERT_TRUE(walkGameCursorTo(kLogoCentreX, kLogoCentreY)) << "the game stalled past the driver's bound";
        before = menus.restingBar();
        shoot("20_logo_hovered");
    }));
    ASSERT_FALSE(before.empty());

    EXPECT_EQ(geometry().width, 1280) << "full screen left for a window";
    const GameBar after = menus.restingBar();
    shoot("21_after_logo_click");
    EXPECT_TRUE(after.near(before)) << after << ": the main menu should stay as it was, " << before;
    pause(1000ms);
    EXPECT_TRUE(shoot("22_after_logo_click_later").near(before)) << "a menu opened late";
    const std::vector<std::string> opened = readLines(record);
    ASSERT_EQ(opened.size(), 1u) << "the page opens once";
    EXPECT_NE(opened[0].find("file://"), std::string::npos) << opened[0];

    // The next step moves on from the same entry.
    const int row = menus.rowOf(before);
    ASSERT_GE(row, 0) << before << " lies on no row of the main menu";
    EXPECT_TRUE(menus.tapTo("Down", kMainMenuRows.rows[std::size_t(row + 1) % kMainMenuRows.rows.size()].label));
}

INSTANTIATE_TEST_SUITE_P(Screens, PointerTest, ::testing::Values("1280x720x24", "1920x1080x24"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).rfind('x'));
                         });

} // namespace
