// The main menu takes only what the player does, in the real game full screen at 1920 x 1080 on an
// X server of the test's own: wherever the desktop pointer rests at launch it opens on "Play" and
// stays there through the first focus, so the first Enter opens the play menu; quick taps (press
// and release sent at once, as remote desktops, macro keys and tap-to-click do) each act; and keys
// typed while the game stands still act in the order they were typed.
// Every step waits for what it did to come to rest on screen, by the end-to-end driver's rule,
// rather than for a time.
#include "game_process.h"
#include "menu_screen.h"
#include "screen_capture.h"
#include "support/private_x_server.h"
#include "window_focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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

constexpr int kScreenWidth = 1920;
constexpr float kVirtualScale = 1.5f;   // 1920 pixels show 1280 units
// The maker's logo: 300 x 92 units, 40 from the right and 22 from the bottom of the 1280 x 720 units.
constexpr int kLogoLeft = 1280 - 40 - 300;
constexpr int kLogoTop = 720 - 22 - 92;
constexpr int kLogoCentreX = kLogoLeft + 150;
constexpr int kLogoCentreY = kLogoTop + 46;
constexpr int kLogoMarkWidth = 40;
// The main menu's selectable rows: Play, How to Play, Options, Credits, Exit.
constexpr int kMainMenuRows = 5;
// New frames a highlight must hold to show it stays.
constexpr int kSettledFrames = 4;
constexpr auto kStepLimit = 60s;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// Between taps of one key in a burst. The windowing library's input-method filter takes a press for a
// duplicate when the server stamps it in the same millisecond as the key's last press, as it may
// stamp requests it was too busy to read one by one: such a press never reaches the game.
constexpr auto kTapSpacing = 100ms;

// The play menu stands left of the screen's centre, beside its statistics panel; the main and
// options menus stand across it.
bool isPlayMenuBar(const Bar& bar) { return !bar.empty() && bar.right < kScreenWidth / 2; }

// Index of the row the bar lies on, or -1.
int rowIndex(const Bar& bar, const std::vector<Bar>& rows) {
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[std::size_t(i)].near(bar)) {
            return i;
        }
    }
    return -1;
}

// White pixels of the mark at the left of the maker's logo, clear of its caption: the mark is drawn
// in white, and faint while the cursor is over the logo.
int whiteMarkPixels(const ScreenImage& image) {
    int count = 0;
    for (int y = int(float(kLogoTop) * kVirtualScale); y < int(float(kLogoTop + 92) * kVirtualScale); ++y) {
        for (int x = int(float(kLogoLeft) * kVirtualScale); x < int(float(kLogoLeft + kLogoMarkWidth) * kVirtualScale);
             ++x) {
            const unsigned int p = image.pixel(x, y);
            count += ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 && (p & 255) > 200 ? 1 : 0;
        }
    }
    return count;
}

std::string pointerLocation() {
    std::string output;
    runProgram({"xdotool", "getmouselocation", "--shell"}, &output);
    return output;
}

class MenuInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        fs::remove_all(game.userFolder);
    }

    // The desktop pointer rests at (x, y) when the game starts.
    void restPointerAt(int x, int y) {
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
        const std::string expected = "X=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\n";
        ASSERT_EQ(pointerLocation().rfind(expected, 0), 0u) << pointerLocation();
    }

    void startGame(const std::vector<std::string>& environment = {}) {
        ASSERT_TRUE(game.start(environment)) << "cannot start " << GLOAMRUSH_EXECUTABLE;
        ASSERT_TRUE(game.waitForLogLine("Init done.", 120s)) << game.output();
        window = game.findWindow();
        ASSERT_FALSE(window.empty()) << "no window";
    }

    // The bar at rest, by the end-to-end driver's rule, once one that satisfies the condition rests;
    // fails the test (and returns the last bar) when none does.
    Bar settledBar(const std::string& what, const std::function<bool(const Bar&)>& condition) {
        const Waited rested = MenuDriver().restOn([&](const ScreenLook& look) { return condition(look.bar); });
        if (rested.answered()) {
            return rested.look.bar;
        }
        std::string name = what;
        std::replace(name.begin(), name.end(), ' ', '_');
        shoot("unsettled_" + name);
        ADD_FAILURE() << "no settled " << what << ": " << rested.how << "; last " << rested.look.bar
                      << (game.running() ? "" : ", the game ended");
        return rested.look.bar;
    }

    // Whether every look shows the bar until `frames` new frames have been drawn.
    bool holds(const Bar& bar, int frames, std::chrono::steady_clock::time_point deadline) {
        std::size_t lastFrame = lookNow().frame;
        int newFrames = 0;
        while (newFrames < frames && std::chrono::steady_clock::now() < deadline) {
            pause(50ms);
            const ScreenLook seen = lookNow();
            if (!seen.bar.near(bar)) {
                return false;
            }
            newFrames += seen.frame != lastFrame ? 1 : 0;
            lastFrame = seen.frame;
        }
        return newFrames >= frames;
    }

    void shoot(const std::string& name) {
        const ScreenImage image = captureScreen();
        const fs::path file = fs::path(GLOAMRUSH_SCREENSHOT_DIR) / ("menu_input_" + name + ".png");
        EXPECT_TRUE(writePng(image, file.string())) << file;
    }

    PrivateXServer xServer{"1920x1080x24"};
    GameProcess game{GLOAMRUSH_EXECUTABLE, std::getenv("HOME")};
    std::string window;
};

struct RestingPlace {
    const char* name;
    int x;
    int y;
};

class RestingPointerTest : public MenuInputTest, public ::testing::WithParamInterface<RestingPlace> {};

// However the pointer lies at launch, the main menu opens on "Play"; the focus that comes after the
// start (with the capture of the pointer) moves nothing, and the first Enter opens the play menu.
TEST_P(RestingPointerTest, MainMenuOpensOnPlayAndTheFirstEnterOpensThePlayMenu) {
    const RestingPlace& place = GetParam();
    ASSERT_NO_FATAL_FAILURE(restPointerAt(place.x, place.y));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const Bar opening = settledBar("main menu", [](const Bar& bar) { return !bar.empty(); });
    ASSERT_FALSE(opening.empty());
    shoot(std::string(place.name) + "_01_opened");

    ASSERT_TRUE(giveFocus(window));
    EXPECT_TRUE(holds(opening, 2 * kSettledFrames, std::chrono::steady_clock::now() + kStepLimit))
        << "the highlight left " << opening << " after the focus came";
    shoot(std::string(place.name) + "_02_focused");

    ASSERT_TRUE(xdotool({"key", "Return"}));
    const Bar playMenu = settledBar("play menu", [&](const Bar& bar) { return !bar.near(opening); });
    shoot(std::string(place.name) + "_03_after_enter");
    EXPECT_TRUE(isPlayMenuBar(playMenu)) << playMenu << ": the first Enter should open the play menu";
    EXPECT_TRUE(game.running()) << "the first Enter ended the game";
}

INSTANTIATE_TEST_SUITE_P(Places, RestingPointerTest,
                         ::testing::Values(RestingPlace{"left_of_the_menu", 640, 460},
                                           RestingPlace{"mid_menu", 960, 536},
                                           // Read as units instead of pixels, on the Options row.
                                           RestingPlace{"left_of_the_menu_higher", 640, 350},
                                           RestingPlace{"lower_right", 1500, 900}),
                         [](const ::testing::TestParamInfo<RestingPlace>& info) { return std::string(info.param.name); });

// Enter and then Down, typed while the game stands still (stopped, as a hitch or a remote desktop
// holds it), reach it in one event poll. Enter was pressed and let go on "Play", before Down: the
// play menu opens, not the row below.
TEST_F(MenuInputTest, EnterThenDownInOnePollOpenThePlayMenu) {
    ASSERT_NO_FATAL_FAILURE(restPointerAt(960, 540));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const Bar opening = settledBar("main menu", [](const Bar& bar) { return !bar.empty(); });
    ASSERT_FALSE(opening.empty());
    ASSERT_TRUE(giveFocus(window));
    ASSERT_TRUE(holds(opening, kSettledFrames, std::chrono::steady_clock::now() + kStepLimit))
        << "the highlight left " << opening << " after the focus came";
    shoot("enter_then_down_01_on_play");

    ASSERT_TRUE(game.sendSignal(SIGSTOP));
    const bool typed = xdotool({"key", "Return", "Down"});
    // A request that waits for the server's answer: by then it has taken the keys.
    pointerLocation();
    ASSERT_TRUE(game.sendSignal(SIGCONT));
    ASSERT_TRUE(typed);
    const Bar landed = settledBar("menu after Enter then Down", [&](const Bar& bar) { return !bar.near(opening); });
    shoot("enter_then_down_02_after");
    EXPECT_TRUE(isPlayMenuBar(landed)) << landed << ": Enter on Play should open the play menu";
    EXPECT_TRUE(game.running());
}

// Keys and clicks whose press and release are sent at once, often both in one of the game's event
// polls: each tap moves the highlight one row, a burst of them as many, and a click on the maker's
// logo opens its page.
TEST_F(MenuInputTest, EveryQuickTapActs) {
    // A stand-in opener records each address instead of starting a browser.
    const fs::path bin = fs::path(std::getenv("HOME")) / "bin";
    fs::create_directories(bin);
    const fs::path record = fs::path(std::getenv("HOME")) / "opened.txt";
    fs::remove(record);
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\necho \"$1\" >> '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ASSERT_NO_FATAL_FAILURE(restPointerAt(960, 540));
    ASSERT_NO_FATAL_FAILURE(startGame({"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}));
    ASSERT_TRUE(giveFocus(window));

    std::vector<Bar> rows = {settledBar("main menu", [](const Bar& bar) { return !bar.empty(); })};
    ASSERT_FALSE(rows[0].empty());
    // One tap at a time: each lands one row down, and the fifth wraps round to the first.
    for (int tap = 1; tap <= kMainMenuRows; ++tap) {
        SCOPED_TRACE("tap " + std::to_string(tap));
        ASSERT_TRUE(quickTap("Down"));
        const Bar& last = rows.back();
        const Bar landed = settledBar("row after tap " + std::to_string(tap),
                                      [&](const Bar& bar) { return !bar.empty() && !bar.near(last); });
        if (tap < kMainMenuRows) {
            ASSERT_EQ(rowIndex(landed, rows), -1) << landed << ": a row already seen, the tap moved more than one";
            ASSERT_GT(landed.top, last.bottom) << landed << " is not below " << last;
            rows.push_back(landed);
        } else {
            ASSERT_EQ(rowIndex(landed, rows), 0) << landed << ": the fifth tap should wrap round to Play";
        }
    }
    shoot("10_rows_learnt");

    // Eight taps in a row, without waiting for the menu: eight rows on, Credits. A stalled game gets
    // several of them in one poll.
    for (int tap = 0; tap < 8; ++tap) {
        ASSERT_TRUE(quickTap("Down"));
        pause(kTapSpacing);
    }
    const int expected = 8 % kMainMenuRows;
    const Bar afterBurst = settledBar("row after eight taps", [&](const Bar& bar) {
        return rowIndex(bar, rows) == expected;
    });
    shoot("11_after_eight_taps");
    EXPECT_EQ(rowIndex(afterBurst, rows), expected) << afterBurst;
    EXPECT_TRUE(holds(afterBurst, 2 * kSettledFrames, std::chrono::steady_clock::now() + kStepLimit))
        << "the highlight went on past row " << expected;

    // A quick click on the maker's logo, once the logo shows the cursor over it.
    const int unhovered = whiteMarkPixels(captureScreen());
    ASSERT_GT(unhovered, 100) << "the maker's logo is not where it should be";
    ASSERT_TRUE(walkGameCursorTo(kLogoCentreX, kLogoCentreY)) << "the game stalled past the driver's bound";
    const auto hoverDeadline = std::chrono::steady_clock::now() + kStepLimit;
    int hovered = unhovered;
    while (hovered > unhovered / 4 && std::chrono::steady_clock::now() < hoverDeadline) {
        pause(100ms);
        hovered = whiteMarkPixels(captureScreen());
    }
    shoot("12_logo_hovered");
    ASSERT_LE(hovered, unhovered / 4) << "the logo never showed the cursor over it";
    ASSERT_TRUE(xdotool({"click", "1"}));
    const auto openDeadline = std::chrono::steady_clock::now() + kStepLimit;
    while (readLines(record).empty() && std::chrono::steady_clock::now() < openDeadline) {
        pause(100ms);
    }
    shoot("13_logo_clicked");
    const std::vector<std::string> opened = readLines(record);
    ASSERT_EQ(opened.size(), 1u) << "the quick click on the logo should open the page once";
    EXPECT_NE(opened[0].find("file://"), std::string::npos) << opened[0];
}

} // namespace
