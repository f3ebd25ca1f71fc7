// The in-game menu frame the hint panels keep clear of: only a visible menu on top of the in-game
// stack gives one, only while the state shows that stack, and the state hands it to the game only
// while it draws the game.
#include "app/app_flow.h"
#include "app/app_state.h"
#include "app/game_menus.h"
#include "app/gloamrush_app.h"
#include "app/menu.h"
#include "engine/renderer.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "menu_test_support.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A menu that draws nothing, as a menu family may choose.
class InvisibleMenu : public ProbeMenu {
public:
    InvisibleMenu() : ProbeMenu("invisible") {}
    bool isVisible() const override { return false; }
};

void expectFrame(const std::optional<Rect>& frame, const Rect& expected) {
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->x, expected.x);
    EXPECT_EQ(frame->y, expected.y);
    EXPECT_EQ(frame->w, expected.w);
    EXPECT_EQ(frame->h, expected.h);
}

class ShownGameMenuFrameTest : public ::testing::Test {
protected:
    void SetUp() override { resetMenuTestScreen(); }
    void TearDown() override {
        gAppState = Menus;
        gStateTime = 0.0f;
        delete gGameMenuStack;
        gGameMenuStack = nullptr;
    }
};

TEST_F(ShownGameMenuFrameTest, OnlyAVisibleMenuOverTheGameGivesItsFrame) {
    gAppState = Paused;
    EXPECT_FALSE(shownGameMenuFrame()) << "no stack";

    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    EXPECT_FALSE(shownGameMenuFrame()) << "the running game alone";
    gGameMenuStack->push(new InvisibleMenu(), false);
    EXPECT_FALSE(shownGameMenuFrame()) << "a menu that draws nothing";

    auto* pause = new ProbeMenu(kPauseMenuId, {300.0f, 150.0f});
    gGameMenuStack->push(pause, false);
    expectFrame(shownGameMenuFrame(), pause->frameRect().outer);
    EXPECT_GT(shownGameMenuFrame()->w, 300.0f);

    gGameMenuStack->popTo(kGamePlaceholderMenuId, false);
    EXPECT_FALSE(shownGameMenuFrame()) << "back to the game";
}

// The same menu on top of the in-game stack counts only while the state shows that stack: a
// game-over menu left there by a restart, or by an exit to the main menu, takes no room.
TEST_F(ShownGameMenuFrameTest, AMenuLeftOnTheStackCountsOnlyWhileItIsShown) {
    struct Case {
        const char* name;
        AppState state;
        float stateTime;
        bool counts;
    };
    const Case cases[] = {
        {"game over, its menu shown", GameOver, kEndMenuDelay + 0.5f, true},
        {"game over, before its menu comes", GameOver, kEndMenuDelay - 0.5f, false},
        {"restarted: playing again", Playing, 3.0f, false},
        {"exited to the main menu", Menus, 3.0f, false},
        {"paused", Paused, 0.0f, true},
    };
    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    gGameMenuStack->push(new ProbeMenu(kGameOverMenuId, {300.0f, 150.0f}), false);
    for (const Case& c : cases) {
        gAppState = c.state;
        gStateTime = c.stateTime;
        EXPECT_EQ(shownGameMenuFrame().has_value(), c.counts) << c.name;
    }
}

TEST_F(ShownGameMenuFrameTest, TheMainMenuStackIsNotLookedAt) {
    gAppState = Paused;
    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    MenuStack* const previous = gMainMenuStack;
    gMainMenuStack = new MenuStack(new ProbeMenu("main"));
    EXPECT_FALSE(shownGameMenuFrame());
    delete gMainMenuStack;
    gMainMenuStack = previous;
}

// An enemy that notes the frame the game is handed each time the game draws it.
class FrameWitness : public Enemy {
public:
    explicit FrameWitness(Game* game) : Enemy(game, -1, 32, 1, 720.0f, 400.0f) { spawnTimer = 0.0f; }
    int typeId() const override { return 0; }
    int scoreValue() const override { return 0; }
    int threatWeight() const override { return 0; }
    void drawBody(Renderer&, float, float, float, float) override { seen.push_back(gShownGameMenuFrame); }

    std::vector<std::optional<Rect>> seen;
};

// Each state that draws the game hands it the frame of the menu it shows over it, and takes it back
// once the game is drawn.
TEST_F(ShownGameMenuFrameTest, TheStateHandsTheFrameToTheGameWhileItDrawsIt) {
    GlTestContext gl(1280, 720);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    gGame = new Game(new GameMode());
    auto* witness = new FrameWitness(gGame);
    gGame->enemies.push_back(witness);
    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    auto* menu = new ProbeMenu(kGameOverMenuId, {300.0f, 150.0f});
    gGameMenuStack->push(menu, false);
    struct Case {
        const char* name;
        AppState state;
        float stateTime;
        float endOfRunTime;   // the game's end-of-run transition time; 0: no transition
        void (*draw)(Renderer&);
        bool handed;
    };
    const Case cases[] = {
        {"paused", Paused, 0.0f, 0.0f, drawPausedState, true},
        {"game over, before its menu comes", GameOver, kEndMenuDelay - 0.5f, 0.0f, drawGameOverState, false},
        {"game over, its menu shown", GameOver, kEndMenuDelay + 0.5f, 0.0f, drawGameOverState, true},
        {"victory, before its menu comes", Victory, 1.0f, kVictoryMenuTime - 0.5f, drawVictoryState, false},
        {"victory, its menu shown", Victory, 1.0f, kVictoryMenuTime + 0.5f, drawVictoryState, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gAppState = c.state;
        gStateTime = c.stateTime;
        gGame->transition = c.endOfRunTime > 0.0f ? TransitionKind::EndOfRun : TransitionKind::None;
        gGame->transitionTime = c.endOfRunTime;
        witness->seen.clear();
        c.draw(renderer);
        renderer.flush();
        ASSERT_EQ(witness->seen.size(), 1u);
        if (c.handed) {
            expectFrame(witness->seen[0], menu->frameRect().outer);
        } else {
            EXPECT_FALSE(witness->seen[0]);
        }
        EXPECT_FALSE(gShownGameMenuFrame) << "taken back after the game is drawn";
    }
    delete gGame;
    gGame = nullptr;
}

} // namespace
