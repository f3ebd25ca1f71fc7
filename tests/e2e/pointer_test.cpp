// The menus follow only a pointer the player really moved: the real game on an X server of the
// test's own, at 1280 x 720 (where the screen's centre lies on the main menu's list) and at
// 1920 x 1080. The main menu opens on its first entry, and a window re-created by the options menu
// or by a click on the maker's logo leaves the menu as it was for the steps that follow.
#include "game_process.h"
#include "menu_screen.h"
#include "screen_capture.h"
#include "support/private_x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr float kVirtualWidth = 1280.0f;
// Bars compared in virtual units, which a window of another size scales.
constexpr float kBarTolerance = 4.0f;
// The maker's logo: 300 x 92 units, 40 from the right and 22 from the bottom of a 1280 x 720 screen.
constexpr int kLogoCentreX = 1280 - 40 - 150;
constexpr int kLogoCentreY = 720 - 22 - 46;
// Left of every menu's rows.
constexpr int kRestingX = 100;
constexpr int kRestingY = 150;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// The highlight bar in virtual units of the game's window, so that bars of windows of other sizes
// compare; empty when no row is highlighted.
struct VirtualBar {
    float top = 0.0f;
    float bottom = -1.0f;

    bool empty() const { return bottom < top; }
    bool near(const VirtualBar& other) const {
        return !empty() && !other.empty() && std::abs(top - other.top) <= kBarTolerance &&
               std::abs(bottom - other.bottom) <= kBarTolerance;
    }
};

std::ostream& operator<<(std::ostream& out, const VirtualBar& bar) {
    return out << "bar(" << bar.top << " to " << bar.bottom << ")";
}

VirtualBar inVirtualUnits(const Bar& bar, const WindowGeometry& window) {
    if (bar.empty() || window.width <= 0) {
        return {};
    }
    const float scale = float(window.width) / kVirtualWidth;
    return {float(bar.top - window.y) / scale, float(bar.bottom - window.y) / scale};
}

class PointerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        // The pointer stays where the server put it, mid-screen: the game must not take that for a move.
    }

    void startGame(const std::vector<std::string>& environment = {}) {
        // Tests run in one process share HOME: no settings nor log of an earlier game.
        fs::remove_all(game.userFolder);
        ASSERT_TRUE(game.start(environment)) << "cannot start " << GLOAMRUSH_EXECUTABLE;
        ASSERT_TRUE(game.waitForLogLine("Init done.", 120s)) << game.output();
        findAndFocusWindow();
        pause(1500ms);
    }

    // Without a window manager nobody hands out the keyboard focus: the test does, again after
    // every re-creation of the window.
    void findAndFocusWindow() {
        window = game.findWindow();
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
    }

    // The main menu's "Options" row, and in the options menu its first row and "Back".
    struct OptionsRows {
        VirtualBar options;
        VirtualBar controlType;
        VirtualBar back;
    };

    // Starts the game, opens the options menu with the keys and goes up to "Back" (the highlight
    // wraps), the cursor resting off every row, away from the centre where a new window puts it.
    void openOptionsAtRest(const std::string& shotName, OptionsRows& rows) {
        startGame();
        walkGameCursorTo(kRestingX, kRestingY);
        tap("Down");
        rows.options = tap("Down");
        pressKey("Return");
        rows.controlType = shoot(shotName);
        ASSERT_FALSE(rows.controlType.empty());
        ASSERT_FALSE(rows.controlType.near(rows.options)) << "the options menu did not open";
        rows.back = tap("Up");
        EXPECT_GT(rows.back.top, rows.controlType.bottom);
    }

    // A left click that may re-create the window: the new one gets the focus once it is up.
    void clickAndRefocus() {
        xdotool({"mousedown", "1"});
        pause(180ms);
        xdotool({"mouseup", "1"});
        pause(1500ms);
        findAndFocusWindow();
        pause(500ms);
    }

    WindowGeometry geometry() const { return windowGeometry(window); }

    VirtualBar shoot(const std::string& name) {
        const ScreenImage image = captureScreen();
        EXPECT_GT(image.width, 0) << name;
        const std::string size = GetParam();
        const fs::path file = fs::path(GLOAMRUSH_SCREENSHOT_DIR) /
                              ("pointer_" + size.substr(0, size.rfind('x')) + "_" + name + ".png");
        EXPECT_TRUE(writePng(image, file.string())) << file;
        const VirtualBar bar = inVirtualUnits(highlightBar(image), geometry());
        std::printf("%s %-24s %.1f to %.1f\n", GetParam(), name.c_str(), bar.top, bar.bottom);
        return bar;
    }

    VirtualBar tap(const std::string& key) { return inVirtualUnits(tapUntilTheHighlightMoves(key), geometry()); }

    static void pressKey(const std::string& key) {
        xdotool({"keydown", key});
        pause(180ms);
        xdotool({"keyup", key});
        pause(800ms);
    }

    PrivateXServer xServer{GetParam()};
    GameProcess game{GLOAMRUSH_EXECUTABLE, std::getenv("HOME")};
    std::string window;
};

TEST_P(PointerTest, MainMenuOpensOnItsFirstEntryWithThePointerAtRest) {
    startGame();
    const VirtualBar first = shoot("01_main_menu");
    ASSERT_FALSE(first.empty());
    pause(1000ms);
    EXPECT_TRUE(shoot("02_main_menu_later").near(first)) << "a pointer at rest changes nothing";
    // Up from the first entry wraps to "Exit" at the bottom; from any other it goes up.
    const VirtualBar up = tap("Up");
    EXPECT_GT(up.top, first.bottom) << up << " after Up from " << first;
}

TEST_P(PointerTest, WindowModeChangeLeavesTheOptionsMenuAsItWasForTheStepsThatFollow) {
    OptionsRows rows;
    ASSERT_NO_FATAL_FAILURE(openOptionsAtRest("10_options", rows));
    const VirtualBar& options = rows.options;
    const VirtualBar& controls = rows.controlType;
    const VirtualBar& back = rows.back;
    EXPECT_TRUE(tap("Down").near(controls));
    const VirtualBar windowMode = tap("Down");
    EXPECT_GT(windowMode.top, controls.bottom);

    pressKey("Right");   // full screen to a 1280 x 720 window: the highlight moves to "Back"
    pause(1000ms);
    findAndFocusWindow();
    pause(500ms);
    EXPECT_EQ(geometry().width, 1280);
    const VirtualBar afterChange = shoot("11_windowed");
    EXPECT_TRUE(afterChange.near(back)) << afterChange << ", expected Back " << back;
    pause(1000ms);
    EXPECT_TRUE(shoot("12_windowed_later").near(back)) << "the resting pointer moved the highlight";

    // The steps that follow start from there: Back leads to the main menu, still on "Options".
    pressKey("Return");
    const VirtualBar mainMenu = shoot("13_main_menu_windowed");
    EXPECT_TRUE(mainMenu.near(options)) << mainMenu << ", expected Options " << options;
}

// A click on a choice only cycles it: Window Mode re-creates the window and leaves "Back" highlighted
// in the options menu, which stays open.
TEST_P(PointerTest, ClickOnWindowModeChangesItAndLeavesTheOptionsMenuOpenOnBack) {
    OptionsRows rows;
    ASSERT_NO_FATAL_FAILURE(openOptionsAtRest("30_options", rows));
    const VirtualBar& controls = rows.controlType;
    const VirtualBar& back = rows.back;
    tap("Down");
    const VirtualBar windowMode = tap("Down");
    ASSERT_GT(windowMode.top, controls.bottom);
    ASSERT_LT(windowMode.bottom, back.top);

    // The rows are centred on the screen, the bar a little taller than its row.
    walkGameCursorTo(int(kVirtualWidth / 2.0f), int((windowMode.top + windowMode.bottom) / 2.0f));
    shoot("31_window_mode_hovered");
    clickAndRefocus();

    EXPECT_EQ(geometry().width, 1280) << "full screen left for a window";
    const VirtualBar afterClick = shoot("32_window_mode_clicked");
    EXPECT_TRUE(afterClick.near(back)) << afterClick << ": the options menu should be open on Back " << back;
    pause(1000ms);
    EXPECT_TRUE(shoot("33_window_mode_clicked_later").near(back)) << "the options menu went on by itself";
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
    startGame({"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")});

    walkGameCursorTo(kLogoCentreX, kLogoCentreY);
    const VirtualBar before = shoot("20_logo_hovered");
    ASSERT_FALSE(before.empty());
    clickAndRefocus();

    EXPECT_EQ(geometry().width, 1280) << "full screen left for a window";
    const VirtualBar after = shoot("21_after_logo_click");
    EXPECT_TRUE(after.near(before)) << after << ": the main menu should stay as it was, " << before;
    pause(1000ms);
    EXPECT_TRUE(shoot("22_after_logo_click_later").near(before)) << "a menu opened late";
    const std::vector<std::string> opened = readLines(record);
    ASSERT_EQ(opened.size(), 1u) << "the page opens once";
    EXPECT_NE(opened[0].find("file://"), std::string::npos) << opened[0];

    // The next step moves on from the same entry.
    const VirtualBar down = tap("Down");
    EXPECT_FALSE(down.empty());
    EXPECT_FALSE(down.near(before)) << "Down did not move the highlight";
}

INSTANTIATE_TEST_SUITE_P(Screens, PointerTest, ::testing::Values("1280x720x24", "1920x1080x24"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).rfind('x'));
                         });

} // namespace
