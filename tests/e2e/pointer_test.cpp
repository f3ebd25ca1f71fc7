// The menus follow only a pointer the player really moved: the real game on an X server of the
// test's own, at 1280 x 720 (where the screen's centre lies on the main menu's list) and at
// 1920 x 1080. The main menu opens on its first entry, and a window re-created by the options menu
// or by a click on the maker's logo leaves the menu as it was for the steps that follow.
#include "game_process.h"
#include "screen_capture.h"
#include "support/private_x_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The menus' highlight bar: the only long runs of this exact colour.
constexpr unsigned int kHighlightPink = 0xFD0BAD;
constexpr int kBarRunPixels = 60;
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

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The highlight bar in virtual units of the game's window; empty when no row is highlighted.
struct Bar {
    float top = 0.0f;
    float bottom = -1.0f;

    bool empty() const { return bottom < top; }
    bool near(const Bar& other) const {
        return !empty() && !other.empty() && std::abs(top - other.top) <= kBarTolerance &&
               std::abs(bottom - other.bottom) <= kBarTolerance;
    }
};

std::ostream& operator<<(std::ostream& out, const Bar& bar) {
    return out << "bar(" << bar.top << " to " << bar.bottom << ")";
}

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool longHighlightRun(const ScreenImage& image, int y) {
    int run = 0;
    for (int x = 0; x < image.width; ++x) {
        run = image.pixel(x, y) == kHighlightPink ? run + 1 : 0;
        if (run >= kBarRunPixels) {
            return true;
        }
    }
    return false;
}

// The tallest band of rows crossed by a long highlight run, in the window's virtual units.
Bar highlightBar(const ScreenImage& image, const WindowGeometry& window) {
    int bestTop = 0;
    int bestBottom = -1;
    int top = -1;
    for (int y = 0; y <= image.height; ++y) {
        const bool barRow = y < image.height && longHighlightRun(image, y);
        if (barRow && top < 0) {
            top = y;
        } else if (!barRow && top >= 0) {
            if (y - 1 - top > bestBottom - bestTop) {
                bestTop = top;
                bestBottom = y - 1;
            }
            top = -1;
        }
    }
    if (bestBottom < bestTop || window.width <= 0) {
        return {};
    }
    const float scale = float(window.width) / kVirtualWidth;
    return {float(bestTop - window.y) / scale, float(bestBottom - window.y) / scale};
}

class PointerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        // The pointer stays where the server put it, mid-screen: the game must not take that for a move.
    }

    void startGame(const std::vector<std::string>& environment = {}) {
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

    WindowGeometry geometry() {
        WindowGeometry g;
        std::string output;
        EXPECT_TRUE(runProgram({"xdotool", "getwindowgeometry", "--shell", window}, &output));
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            const std::string value = line.substr(line.find('=') + 1);
            if (startsWith(line, "X=")) {
                g.x = std::stoi(value);
            } else if (startsWith(line, "Y=")) {
                g.y = std::stoi(value);
            } else if (startsWith(line, "WIDTH=")) {
                g.width = std::stoi(value);
            } else if (startsWith(line, "HEIGHT=")) {
                g.height = std::stoi(value);
            }
        }
        return g;
    }

    Bar shoot(const std::string& name) {
        const ScreenImage image = captureScreen();
        EXPECT_GT(image.width, 0) << name;
        const std::string size = GetParam();
        const fs::path file = fs::path(GLOAMRUSH_SCREENSHOT_DIR) /
                              ("pointer_" + size.substr(0, size.rfind('x')) + "_" + name + ".png");
        EXPECT_TRUE(writePng(image, file.string())) << file;
        const Bar bar = highlightBar(image, geometry());
        std::printf("%s %-24s %.1f to %.1f\n", GetParam(), name.c_str(), bar.top, bar.bottom);
        return bar;
    }

    // A move key held long enough for a frame to see it, short of the menus' repeat delay; then
    // the highlight is waited for, so a slow frame never makes one tap two moves.
    Bar tap(const std::string& key) {
        const Bar before = highlightBar(captureScreen(), geometry());
        Bar after = before;
        for (int attempt = 0; attempt < 3 && after.near(before); ++attempt) {
            xdotool({"keydown", key});
            pause(100ms);
            xdotool({"keyup", key});
            const auto deadline = std::chrono::steady_clock::now() + 3s;
            do {
                pause(150ms);
                after = highlightBar(captureScreen(), geometry());
            } while (after.near(before) && std::chrono::steady_clock::now() < deadline);
        }
        pause(300ms);
        return highlightBar(captureScreen(), geometry());
    }

    static void pressKey(const std::string& key) {
        xdotool({"keydown", key});
        pause(180ms);
        xdotool({"keyup", key});
        pause(800ms);
    }

    // The game reads only how far the hidden pointer moves: pushed far up and left its cursor
    // stops in the corner, and from there small steps walk it to the point in virtual units.
    static void moveGameCursorTo(int x, int y) {
        for (int i = 0; i < 6; ++i) {
            xdotool({"mousemove_relative", "--", "-300", "-300"});
            pause(150ms);
        }
        constexpr int kStep = 150;   // well inside half the window, where the game re-centres it
        int atX = 0;
        int atY = 0;
        while (atX != x || atY != y) {
            const int dx = std::clamp(x - atX, -kStep, kStep);
            const int dy = std::clamp(y - atY, -kStep, kStep);
            xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
            atX += dx;
            atY += dy;
            pause(150ms);
        }
        pause(300ms);
    }

    PrivateXServer xServer{GetParam()};
    GameProcess game{GLOAMRUSH_EXECUTABLE, std::getenv("HOME")};
    std::string window;
};

TEST_P(PointerTest, MainMenuOpensOnItsFirstEntryWithThePointerAtRest) {
    startGame();
    const Bar first = shoot("01_main_menu");
    ASSERT_FALSE(first.empty());
    pause(1000ms);
    EXPECT_TRUE(shoot("02_main_menu_later").near(first)) << "a pointer at rest changes nothing";
    // Up from the first entry wraps to "Exit" at the bottom; from any other it goes up.
    const Bar up = tap("Up");
    EXPECT_GT(up.top, first.bottom) << up << " after Up from " << first;
}

TEST_P(PointerTest, WindowModeChangeLeavesTheOptionsMenuAsItWasForTheStepsThatFollow) {
    startGame();
    // The cursor rests off every row, away from the centre where a new window would put it.
    moveGameCursorTo(kRestingX, kRestingY);
    tap("Down");
    const Bar options = tap("Down");
    pressKey("Return");
    const Bar controls = shoot("10_options");
    ASSERT_FALSE(controls.empty());
    ASSERT_FALSE(controls.near(options)) << "the options menu did not open";
    const Bar back = tap("Up");   // wraps to "Back"
    EXPECT_GT(back.top, controls.bottom);
    EXPECT_TRUE(tap("Down").near(controls));
    const Bar windowMode = tap("Down");
    EXPECT_GT(windowMode.top, controls.bottom);

    pressKey("Right");   // full screen to a 1280 x 720 window: the highlight moves to "Back"
    pause(1000ms);
    findAndFocusWindow();
    pause(500ms);
    EXPECT_EQ(geometry().width, 1280);
    const Bar afterChange = shoot("11_windowed");
    EXPECT_TRUE(afterChange.near(back)) << afterChange << ", expected Back " << back;
    pause(1000ms);
    EXPECT_TRUE(shoot("12_windowed_later").near(back)) << "the resting pointer moved the highlight";

    // The steps that follow start from there: Back leads to the main menu, still on "Options".
    pressKey("Return");
    const Bar mainMenu = shoot("13_main_menu_windowed");
    EXPECT_TRUE(mainMenu.near(options)) << mainMenu << ", expected Options " << options;
}

TEST_P(PointerTest, ClickOnTheMakersLogoLeavesFullScreenAndActivatesNothingElse) {
    // A stand-in opener records each address instead of starting a browser.
    const fs::path bin = fs::path(std::getenv("HOME")) / "bin";
    fs::create_directories(bin);
    const fs::path opener = bin / "xdg-open";
    const fs::path record = fs::path(std::getenv("HOME")) / "opened.txt";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\necho \"$1\" >> '" << record.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    startGame({"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")});

    moveGameCursorTo(kLogoCentreX, kLogoCentreY);
    const Bar before = shoot("20_logo_hovered");
    ASSERT_FALSE(before.empty());
    xdotool({"mousedown", "1"});
    pause(180ms);
    xdotool({"mouseup", "1"});
    pause(1500ms);
    findAndFocusWindow();
    pause(500ms);

    EXPECT_EQ(geometry().width, 1280) << "full screen left for a window";
    const Bar after = shoot("21_after_logo_click");
    EXPECT_TRUE(after.near(before)) << after << ": the main menu should stay as it was, " << before;
    pause(1000ms);
    EXPECT_TRUE(shoot("22_after_logo_click_later").near(before)) << "a menu opened late";
    const std::vector<std::string> opened = readLines(record);
    ASSERT_EQ(opened.size(), 1u) << "the page opens once";
    EXPECT_NE(opened[0].find("file://"), std::string::npos) << opened[0];

    // The next step moves on from the same entry.
    const Bar down = tap("Down");
    EXPECT_FALSE(down.empty());
    EXPECT_FALSE(down.near(before)) << "Down did not move the highlight";
}

INSTANTIATE_TEST_SUITE_P(Screens, PointerTest, ::testing::Values("1280x720x24", "1920x1080x24"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).rfind('x'));
                         });

} // namespace
