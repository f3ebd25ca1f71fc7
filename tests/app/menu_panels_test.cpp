// The in-game menu frame the hint panels keep clear of: only a visible menu on top of the in-game
// stack gives one.
#include "app/app_flow.h"
#include "app/app_state.h"
#include "app/gloamrush_app.h"
#include "app/menu.h"
#include "app/menu_panels.h"
#include "menu_test_support.h"

#include <gtest/gtest.h>

namespace {

// A menu that draws nothing, as a menu family may choose.
class InvisibleMenu : public ProbeMenu {
public:
    InvisibleMenu() : ProbeMenu("invisible") {}
    bool isVisible() const override { return false; }
};

class InGameMenuFrameTest : public ::testing::Test {
protected:
    void SetUp() override { resetMenuTestScreen(); }
    void TearDown() override {
        gAppState = Menus;
        delete gGameMenuStack;
        gGameMenuStack = nullptr;
    }
};

TEST_F(InGameMenuFrameTest, OnlyAVisibleMenuOverTheGameGivesItsFrame) {
    gAppState = Paused;
    const MenuBox untouched{{1.0f, 2.0f, 3.0f, 4.0f}, {5.0f, 6.0f, 7.0f, 8.0f}};
    MenuBox box = untouched;
    EXPECT_FALSE(inGameMenuFrame(&box)) << "no stack";

    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    EXPECT_FALSE(inGameMenuFrame(&box)) << "the running game alone";
    gGameMenuStack->push(new InvisibleMenu(), false);
    EXPECT_FALSE(inGameMenuFrame(&box)) << "a menu that draws nothing";
    EXPECT_EQ(box.outer.x, untouched.outer.x);
    EXPECT_EQ(box.inner.h, untouched.inner.h);

    auto* pause = new ProbeMenu(kPauseMenuId, {300.0f, 150.0f});
    gGameMenuStack->push(pause, false);
    ASSERT_TRUE(inGameMenuFrame(&box));
    const MenuBox expected = pause->frameRect();
    EXPECT_EQ(box.outer.x, expected.outer.x);
    EXPECT_EQ(box.outer.y, expected.outer.y);
    EXPECT_EQ(box.outer.w, expected.outer.w);
    EXPECT_EQ(box.outer.h, expected.outer.h);
    EXPECT_GT(box.outer.w, 300.0f);

    gGameMenuStack->popTo(kGamePlaceholderMenuId, false);
    EXPECT_FALSE(inGameMenuFrame(&box)) << "back to the game";
}

// The same menu on top of the in-game stack counts only while the state shows that stack: a
// game-over menu left there by a restart, or by an exit to the main menu, takes no room.
TEST_F(InGameMenuFrameTest, AMenuLeftOnTheStackCountsOnlyWhileItIsShown) {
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
        MenuBox box;
        EXPECT_EQ(inGameMenuFrame(&box), c.counts) << c.name;
    }
    gAppState = Menus;
    gStateTime = 0.0f;
}

TEST_F(InGameMenuFrameTest, TheMainMenuStackIsNotLookedAt) {
    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    MenuStack* const previous = gMainMenuStack;
    gMainMenuStack = new MenuStack(new ProbeMenu("main"));
    MenuBox box;
    EXPECT_FALSE(inGameMenuFrame(&box));
    delete gMainMenuStack;
    gMainMenuStack = previous;
}

} // namespace
