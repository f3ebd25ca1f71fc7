// What is held as the game loses the focus acts on nothing: the real game on an X server of the
// test's own, with the main menu's highlight on "Exit", the left button or Return held down while
// the focus goes to no window, then let go. The windowing library lets go of both as the focus
// leaves; the game runs on, its menu as it was, and Exit chosen anew once the focus is back quits.
#include "game_process.h"
#include "menu_screen.h"
#include "screen_capture.h"
#include "support/private_x_server.h"
#include "window_focus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A press the game has taken: it draws a frame or two after the poll that read it.
constexpr int kFramesToTakeAnAction = 3;

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        // Tests run in one process share HOME: no settings nor log of an earlier game.
        fs::remove_all(game.userFolder);
        ASSERT_TRUE(game.start({"LC_ALL=C.UTF-8", "ALSOFT_DRIVERS=null"})) << "cannot start " << GLOAMRUSH_EXECUTABLE;
        ASSERT_TRUE(game.waitForLogLine("Init done.", 120s)) << game.output();
        window = game.findWindow();
        ASSERT_FALSE(window.empty()) << "no window came";
        ASSERT_TRUE(giveFocus(window));
        menus.useWindow(window);
        menus.watchGame([this] { return game.running(); });
        ASSERT_TRUE(menus.open(kMainMenuRows, "Play"));
    }

    // Sends the action and waits until the game has drawn the frames that follow the poll that took it.
    void act(const std::vector<std::string>& action) {
        ASSERT_TRUE(xdotool(action));
        ASSERT_TRUE(waitForNewFrames(kFramesToTakeAnAction))
            << (game.running() ? "the game stalled past the driver's bound" : "the game ended");
    }

    // The focus goes while something is held: the game must not take it for let go.
    void loseTheFocus() {
        const ::testing::AssertionResult away = takeFocusAway();
        ASSERT_TRUE(game.running()) << "the game quit as the focus left";
        ASSERT_TRUE(away);
    }

    // With the focus back, the menu is as it was, and Exit chosen anew by the step quits.
    void exitOnceTheFocusIsBack(const std::string& shotName,
                                const std::function<::testing::AssertionResult()>& chooseExit) {
        ASSERT_TRUE(giveFocus(window));
        EXPECT_TRUE(menus.isOn("Exit"));
        shoot(shotName);
        ASSERT_TRUE(chooseExit());
        EXPECT_EQ(game.waitForExit(60s), 0) << game.output();
    }

    void shoot(const std::string& name) {
        const fs::path file = fs::path(GLOAMRUSH_SCREENSHOT_DIR) / ("focus_" + name + ".png");
        EXPECT_TRUE(writePng(captureScreen(), file.string())) << file;
    }

    PrivateXServer xServer{"1280x720x24"};
    GameProcess game{GLOAMRUSH_EXECUTABLE, std::getenv("HOME")};
    std::string window;
    MenuDriver menus;
};

// The library lets go of the button as the focus leaves, and passes the player's own release on when
// it comes over the game's window. Neither is a click; the next click is one.
TEST_F(FocusTest, TheLeftButtonHeldOnExitAsTheFocusLeavesQuitsNothing) {
    ASSERT_TRUE(menus.hover("Exit"));
    ASSERT_NO_FATAL_FAILURE(act({"mousedown", "1"}));
    ASSERT_NO_FATAL_FAILURE(loseTheFocus());
    shoot("01_button_held_focus_lost");
    ASSERT_NO_FATAL_FAILURE(act({"mouseup", "1"}));
    ASSERT_TRUE(game.running()) << "the release after the focus left acted on Exit";
    exitOnceTheFocusIsBack("02_focus_back", [this] { return menus.clickUntilTheHighlightLeaves(); });
}

// Return's release as the focus leaves is the library's; the player's own goes to no window.
TEST_F(FocusTest, ReturnHeldOnExitAsTheFocusLeavesQuitsNothing) {
    ASSERT_TRUE(menus.moveTo("Exit"));
    ASSERT_NO_FATAL_FAILURE(act({"keydown", "Return"}));
    ASSERT_NO_FATAL_FAILURE(loseTheFocus());
    shoot("11_return_held_focus_lost");
    ASSERT_TRUE(xdotool({"keyup", "Return"}));
    exitOnceTheFocusIsBack("12_focus_back", [this] { return menus.tapUntilTheHighlightLeaves("Return"); });
}

} // namespace
