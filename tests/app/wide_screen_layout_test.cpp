// Every menu on screens wider than 16:9: placed as on a 16:9 screen, moved across to the middle, so
// that its frame, side panels and title lie inside the virtual screen, and the titles of the menus
// shown over a game stand below the HUD bar.
#include "app/app_flow.h"
#include "app/app_state.h"
#include "app/credits_menu.h"
#include "app/game_menus.h"
#include "app/gloamrush_app.h"
#include "app/how_to_play_menu.h"
#include "app/main_menu.h"
#include "app/menu.h"
#include "app/options_menu.h"
#include "app/play_menu.h"
#include "app/settings.h"
#include "engine/window.h"
#include "game/camera.h"
#include "game/game.h"
#include "screen_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct LaidOutMenu {
    std::string name;
    std::unique_ptr<Menu> menu;
    bool overTheGame;   // shown over a game, under whose HUD bar its title must not reach
};

// What of a menu is placed on the screen: its frame, its visible side panels and its title.
std::vector<Rect> placedParts(const Menu& menu) {
    std::vector<Rect> parts = {menu.frameRect().outer, menu.titleRect()};
    for (int i = 0; i < menu.panelCount(); ++i) {
        if (menu.isPanelVisible(i)) {
            parts.push_back(menu.panelRect(i).outer);
        }
    }
    return parts;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
           std::to_string(r.h) + ")";
}

// A How to Play menu turned to the page.
std::unique_ptr<Menu> howToPlayPage(int page) {
    auto menu = std::make_unique<HowToPlayMenu>();
    menu->page = page;
    menu->pageText = menu->buildPageText(page);
    menu->title = menu->pageTitle();
    return menu;
}

// Every menu of the game, each as tall as it comes: the play menu with a best run's panel and its
// checkpoint choice, the end menus with their score panels and checkpoint lines.
std::vector<LaidOutMenu> everyMenu() {
    std::vector<LaidOutMenu> menus;
    menus.push_back({"main menu", std::unique_ptr<Menu>(buildMainMenu()), false});
    gSettings.highestWave = 25;
    recordBestRun(GameModeWaves, 1234567, sampleRun(10, 23, false));
    menus.push_back({"play menu", std::unique_ptr<Menu>(buildPlayMenu()), false});
    menus.push_back({"options menu", std::unique_ptr<Menu>(buildOptionsMenu()), false});
    menus.push_back({"credits", std::unique_ptr<Menu>(makeCreditsMenu()), false});

    gSettings.highestWave = 9;
    gStartWave = 0;
    createGame(GameModeWaves, 0);
    gSettings.highestWave = 10;
    gGame->player.score = 48250;
    gGame->runStats = sampleRun(0, 10, false);
    gNewBest = true;
    gAppState = Paused;
    menus.push_back({"pause menu", std::unique_ptr<Menu>(buildPauseMenu()), true});
    menus.push_back({"restart confirmation", std::unique_ptr<Menu>(buildRestartMenu()), true});
    menus.push_back({"exit confirmation", std::unique_ptr<Menu>(buildExitMenu()), true});
    menus.push_back({"options over the game", std::unique_ptr<Menu>(buildOptionsMenu()), true});
    for (int page = 0; page < kHowToPlayPageCount; ++page) {
        menus.push_back({"How to Play page " + std::to_string(page), howToPlayPage(page), true});
    }
    menus.push_back({"game-over menu", std::unique_ptr<Menu>(buildGameOverMenu()), true});
    menus.push_back({"victory menu", std::unique_ptr<Menu>(buildGameWonMenu()), true});
    return menus;
}

TEST(WideScreenLayout, EveryMenuIsTheSixteenByNineLayoutMovedToTheMiddleAndLiesInsideTheScreen) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    AppMenus app;
    const std::vector<LaidOutMenu> menus = everyMenu();

    computeVirtualResolution(1280, 720);
    std::vector<std::vector<Rect>> at16To9;
    for (const LaidOutMenu& m : menus) {
        at16To9.push_back(placedParts(*m.menu));
    }

    struct Window {
        int width;
        int height;
    };
    for (const Window window : {Window{1920, 1080}, Window{2560, 1080}, Window{3440, 1440}, Window{3840, 1080}}) {
        computeVirtualResolution(window.width, window.height);
        const float w = float(gVirtualWidth);
        const float h = float(gVirtualHeight);
        const float across = (w - 1280.0f) / 2.0f;
        const float down = (h - 720.0f) / 2.0f;
        for (std::size_t i = 0; i < menus.size(); ++i) {
            SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height) + " " + menus[i].name);
            const std::vector<Rect> parts = placedParts(*menus[i].menu);
            ASSERT_EQ(parts.size(), at16To9[i].size());
            for (std::size_t k = 0; k < parts.size(); ++k) {
                const Rect& r = parts[k];
                const std::string what = (k == 0 ? "frame " : k == 1 ? "title " : "panel ") + describe(r);
                EXPECT_NEAR(r.x, at16To9[i][k].x + across, 1e-3f) << what;
                EXPECT_NEAR(r.y, at16To9[i][k].y + down, 1e-3f) << what;
                EXPECT_FLOAT_EQ(r.w, at16To9[i][k].w) << what;
                EXPECT_FLOAT_EQ(r.h, at16To9[i][k].h) << what;
                EXPECT_GT(r.w, 0.0f) << what;
                EXPECT_GE(r.x, 0.0f) << what;
                EXPECT_GE(r.y, 0.0f) << what;
                EXPECT_LE(r.x + r.w, w) << what << " on a screen " << w << " wide";
                EXPECT_LE(r.y + r.h, h) << what << " on a screen " << h << " tall";
            }
            if (menus[i].overTheGame) {
                EXPECT_GE(parts[1].y, kHudBarHeight) << "title " << describe(parts[1]) << " over the HUD bar";
            }
        }
    }
    computeVirtualResolution(1280, 720);
}

} // namespace
