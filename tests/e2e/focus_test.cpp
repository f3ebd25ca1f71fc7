// A key or button acts only on a press and a release that both reach the game while it has the
// focus: the real game on an X server of the test's own, a key or the left button held while the
// focus goes to no window and comes back, or a key pressed while the focus is away, let go at one
// moment or another. The game runs on, its menu as it was; a fresh press once the focus is back acts.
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
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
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

    // From the main menu into a Waves game, once its lead-in is over and play goes on.
    void startPlaying() {
        ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));   // Play
        ASSERT_TRUE(menus.open(kPlayMenuRows, "Play Waves"));
        ASSERT_TRUE(menus.tapUntil("Return", [&] { return menus.barNow().empty(); }, "the game"));
        ASSERT_TRUE(menus.playGoesOn());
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
    ASSERT_TRUE(giveFocus(window));
    EXPECT_TRUE(menus.isOn("Exit"));
    shoot("02_focus_back");
    ASSERT_TRUE(menus.clickUntilTheHighlightLeaves());
    EXPECT_EQ(game.waitForExit(60s), 0) << game.output();
}

// Where a key is held: on the main menu's Exit, from play (which the focus's loss pauses), or in the
// pause menu after a tap of the same key in the game.
enum class Scene { OnExit, InPlay, PausedByTheKey };
// When the key goes down, and when it is let go.
enum class Moment { BeforeTheFocusLeaves, WhileAway, OnceBack };

struct HeldKey {
    const char* name;
    Scene scene;
    const char* key;
    Moment pressed;
    Moment letGo;
};

void PrintTo(const HeldKey& held, std::ostream* out) { *out << held.name; }

class HeldKeyTest : public FocusTest, public ::testing::WithParamInterface<HeldKey> {
protected:
    // To the scene, the pause menu's highlight or the main menu's on the row the key would leave.
    void enterScene(Scene scene) {
        switch (scene) {
        case Scene::OnExit:
            ASSERT_TRUE(menus.moveTo("Exit"));
            break;
        case Scene::InPlay:
            ASSERT_NO_FATAL_FAILURE(startPlaying());
            break;
        case Scene::PausedByTheKey:
            ASSERT_NO_FATAL_FAILURE(startPlaying());
            ASSERT_TRUE(menus.tapInPlay(GetParam().key, [&] { return !menus.barNow().empty(); }, "the pause menu"));
            ASSERT_TRUE(menus.open(kPauseMenuRows, "Continue"));
            break;
        }
    }

    // The key goes down and comes up at the row's moments, the focus leaving and coming back between.
    // A key held since before the focus left is pressed again once it is back, as auto-repeat does.
    void holdTheKeyThroughTheFocus() {
        const HeldKey& held = GetParam();
        if (held.pressed == Moment::BeforeTheFocusLeaves) {
            ASSERT_NO_FATAL_FAILURE(act({"keydown", held.key}));
        }
        ASSERT_NO_FATAL_FAILURE(loseTheFocus());
        if (held.pressed == Moment::WhileAway) {
            ASSERT_TRUE(xdotool({"keydown", held.key}));
        }
        if (held.letGo == Moment::WhileAway) {
            ASSERT_TRUE(xdotool({"keyup", held.key}));
        }
        ASSERT_TRUE(giveFocus(window));
        if (held.letGo == Moment::OnceBack) {
            if (held.pressed == Moment::BeforeTheFocusLeaves) {
                ASSERT_NO_FATAL_FAILURE(act({"keydown", held.key}));
            }
            ASSERT_NO_FATAL_FAILURE(act({"keyup", held.key}));
        }
        ASSERT_TRUE(game.running()) << "the held key quit the game";
    }

    std::string shotName(const char* stage) const { return std::string(GetParam().name) + "_" + stage; }
};

// Nothing the key did with the focus away or coming back acts: the menu rests as it was. A fresh tap
// of the key then acts at once: Return takes Exit, S moves the pause menu's highlight down.
TEST_P(HeldKeyTest, DoesNothingUntilPressedAnewWithTheFocus) {
    const HeldKey& held = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterScene(held.scene));
    ASSERT_NO_FATAL_FAILURE(holdTheKeyThroughTheFocus());
    shoot(shotName("1_let_go"));
    if (held.scene == Scene::OnExit) {
        ASSERT_TRUE(menus.isOn("Exit"));
        ASSERT_TRUE(menus.tapUntilTheHighlightLeaves(held.key));
        EXPECT_EQ(game.waitForExit(60s), 0) << game.output();
        return;
    }
    ASSERT_TRUE(menus.open(kPauseMenuRows, "Continue")) << "the pause menu left or moved";
    if (held.scene == Scene::InPlay) {
        ASSERT_TRUE(menus.tapTo(held.key, "Restart"));
        shoot(shotName("2_fresh_tap"));
    }
}

const HeldKey kHeldKeys[] = {
    {"return_on_exit_let_go_while_away", Scene::OnExit, "Return", Moment::BeforeTheFocusLeaves, Moment::WhileAway},
    {"return_on_exit_let_go_once_back", Scene::OnExit, "Return", Moment::BeforeTheFocusLeaves, Moment::OnceBack},
    {"s_from_play_let_go_while_away", Scene::InPlay, "s", Moment::BeforeTheFocusLeaves, Moment::WhileAway},
    {"s_from_play_let_go_once_back", Scene::InPlay, "s", Moment::BeforeTheFocusLeaves, Moment::OnceBack},
    // Sticky keys pass on every later release of a key once let go in the window.
    {"escape_pressed_away_let_go_once_back", Scene::PausedByTheKey, "Escape", Moment::WhileAway, Moment::OnceBack},
};

INSTANTIATE_TEST_SUITE_P(Moments, HeldKeyTest, ::testing::ValuesIn(kHeldKeys),
                         [](const ::testing::TestParamInfo<HeldKey>& info) { return std::string(info.param.name); });

} // namespace
