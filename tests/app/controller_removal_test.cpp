// A virtual controller pulled out in the middle of a game: the application steps on, play falls
// back to the keyboard and mouse at rest, and the ship it was flying stays where it was left.
#include "app/app_flow.h"
#include "app/game_menus.h"
#include "app/gloamrush_app.h"
#include "app/main_menu.h"
#include "app/menu.h"
#include "app/settings.h"
#include "engine/controllers.h"
#include "game/background_scene.h"
#include "game/controls.h"
#include "game/game.h"
#include "support/virtual_pad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kSteps = 30;

class ControllerRemovalTest : public ::testing::Test {
protected:
    void SetUp() override {
        initControllers();
        gSettings = defaultSettings();
        gSettings.showTutorial = false;
        gSaveLevel = SaveLevelNone;
        gAppState = Menus;
        gControls = PlayerControls();
        gBackgroundScene = new BackgroundScene();
        gMainMenuStack = new MenuStack(buildMainMenu());
        gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    }

    void TearDown() override {
        for (MenuStack** stack : {&gMainMenuStack, &gGameMenuStack}) {
            (*stack)->clear();
            delete *stack;
            *stack = nullptr;
        }
        delete gGame;
        gGame = nullptr;
        delete gBackgroundScene;
        gBackgroundScene = nullptr;
        gAppState = Menus;
        gControlType = ControlType::KeyboardMouse;
        gActiveControllerId = -1;
        shutdownControllers();
    }

    // Steps the application as its loop would, devices first.
    static void runSteps(GloamrushApp& app, int steps) {
        for (int i = 0; i < steps; ++i) {
            updateControllers();
            app.update(kStep);
        }
    }
};

TEST_F(ControllerRemovalTest, PullingThePadOutMidGameFallsBackToTheKeyboardAndPlayGoesOn) {
    VirtualPad pad("Pulled Pad");
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    updateControllers();
    ASSERT_EQ(gControllers.size(), 1u);
    gControlType = ControlType::Controller;
    gActiveControllerId = pad.id;

    GloamrushApp app(makeAppConfig());
    createGame(GameModeWaves, 0);
    setAppState(Playing);
    ASSERT_EQ(activeControlType(), ControlType::Controller);

    // Full right on the left stick flies the ship right.
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    const float startX = gGame->player.position.x;
    runSteps(app, kSteps);
    ASSERT_EQ(gAppState, Playing);
    const float flownX = gGame->player.position.x;
    EXPECT_GT(flownX, startX + 10.0f) << "the pad flies the ship";

    // Out with the stick still pushed: nothing of it may keep steering.
    pad.unplug();
    runSteps(app, kSteps);
    EXPECT_TRUE(gControllers.empty());
    EXPECT_EQ(activeControlType(), ControlType::KeyboardMouse);
    EXPECT_EQ(gControls.moveX, 0.0f);
    EXPECT_EQ(gControls.moveY, 0.0f);
    ASSERT_NE(gGame, nullptr);
    EXPECT_TRUE(gAppState == Playing || gAppState == Paused) << gAppState;
    const Vec2 ship = gGame->player.position;
    EXPECT_TRUE(std::isfinite(ship.x) && std::isfinite(ship.y));
    runSteps(app, kSteps);
    EXPECT_NEAR(gGame->player.position.x, ship.x, 30.0f) << "the ship drifts to a stop, not on";

    // Plugged back in, the pad is found again and may be chosen once more.
    pad.plugIn();
    updateControllers();
    EXPECT_EQ(gControllers.size(), 1u);
}

} // namespace
