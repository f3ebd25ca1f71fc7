// The tutorial hints: when they are active, when each comes up and is done, the option switching
// itself off, the panels' fades and placement, and the panels drawn over a real game.
#include "game/tutorial_hints.h"

#include "app/app_state.h"
#include "app/gloamrush_app.h"
#include "app/menu.h"
#include "app/settings.h"
#include "app/sprite_sheets.h"
#include "draw_recorder.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/resource_pack.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/background_scene.h"
#include "game/camera.h"
#include "game/endless_mode.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/waves_mode.h"
#include "game_test_support.h"
#include "support/gl_context.h"
#include "support/sprite_sheets_guard.h"
#include "text/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;

// A game as the play menu starts it, with the tutorial option as given.
class HintsTest : public ::testing::Test {
public:
    void SetUp() override {
        seedRandom(1);
        gVirtualWidth = 1280;
        gVirtualHeight = 720;
        gVirtualScale = 1.0f;
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gAppState = Playing;
        gPrevSuperbeamControl = false;
        gBackgroundScene = new BackgroundScene();
    }

    void TearDown() override {
        delete game;
        game = nullptr;
        gGame = nullptr;
        delete gBackgroundScene;
        gBackgroundScene = nullptr;
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gAppState = Menus;
    }

    void startGame(GameMode* mode) {
        delete game;
        game = new Game(mode);
        gGame = game;
        // The field starts empty of trinkets so each case places its own.
        for (Trinket* trinket : game->trinkets) {
            delete trinket;
        }
        game->trinkets.clear();
    }

    TestTrinket* addTrinket(float x, float y, bool required, float spawnDelay) {
        TestTrinket* trinket = new TestTrinket(game, TrinketKind::Cube, x, y);
        trinket->required = required;
        trinket->spawnDelay = spawnDelay;
        game->trinkets.push_back(trinket);
        return trinket;
    }

    TutorialHint& hint(int id) { return *game->hints.find(id); }

    Game* game = nullptr;
};

} // namespace

TEST_F(HintsTest, ActiveOnlyOnAWavesGameFromTheFirstWaveWithTheOptionOn) {
    struct Case {
        const char* name;
        std::function<GameMode*()> mode;
        bool option;
        bool active;
    };
    const Case cases[] = {
        {"waves from wave 1", [] { return new WavesMode(0); }, true, true},
        {"waves from the checkpoint at wave 11", [] { return new WavesMode(10); }, true, false},
        {"waves from wave 1, option off", [] { return new WavesMode(0); }, false, false},
        {"endless", [] { return new EndlessMode(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.showTutorial = c.option;
        startGame(c.mode());
        EXPECT_EQ(game->hints.active, c.active);
        EXPECT_EQ(game->cubeMarkersLeft, c.active ? 4 : 3);
        if (!c.active) {
            EXPECT_TRUE(game->hints.hints.empty());
            continue;
        }
        ASSERT_EQ(game->hints.hints.size(), 4u);
        for (int id = 0; id < 4; ++id) {
            const TutorialHint& h = game->hints.hints[std::size_t(id)];
            EXPECT_EQ(h.id, id);
            EXPECT_FALSE(h.shown);
            EXPECT_FALSE(h.done);
        }
    }
}

TEST_F(HintsTest, ACheckpointStartShowsNothingAndLeavesTheOptionOn) {
    gSettings.highestWave = 10;   // the checkpoint is unlocked: starting there is no new record
    startGame(new WavesMode(10));
    PlayerControls controls;
    controls.moveX = 1.0f;
    controls.fire = true;
    for (int i = 0; i < 150; ++i) {
        game->player.superbeamMeter = kSuperbeamMeterFull;
        controls.superbeam = i == 100;
        game->update(kStep, controls);
    }
    EXPECT_TRUE(game->hints.hints.empty());
    EXPECT_EQ(game->hints.find(HintSuperbeam), nullptr);
    EXPECT_TRUE(gSettings.showTutorial);
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
}

TEST_F(HintsTest, EachHintComesUpWithItsSituationAndIsDoneByItsRule) {
    struct Case {
        const char* name;
        int id;
        std::function<void(HintsTest&)> arrange;   // the situation, one step short of done
        std::function<void(HintsTest&)> finish;    // what completes it
    };
    const Case cases[] = {
        {"move: 300 units is not enough",
         HintMove,
         [](HintsTest& t) {
             t.game->player.velocity = {300.0f, 0.0f};
             t.game->hints.update(1.0f);
         },
         [](HintsTest& t) { t.game->hints.update(0.01f); }},
        {"shoot: two seconds of firing is not enough",
         HintShoot,
         [](HintsTest& t) {
             t.game->player.firing = true;
             t.game->hints.update(1.0f);
             t.game->hints.update(1.0f);
         },
         [](HintsTest& t) { t.game->hints.update(0.01f); }},
        {"collect: done once no required trinket is left",
         HintCollect,
         [](HintsTest& t) {
             t.addTrinket(100.0f, 100.0f, true, 0.0f);
             t.game->hints.update(kStep);
         },
         [](HintsTest& t) {
             t.game->trinkets[0]->required = false;
             t.game->hints.update(kStep);
         }},
        {"superbeam: done once triggered",
         HintSuperbeam,
         [](HintsTest& t) {
             t.game->player.superbeamMeter = kSuperbeamMeterFull;
             t.game->hints.update(kStep);
         },
         [](HintsTest& t) {
             t.game->player.superbeamTimer = 6.0f;
             t.game->hints.update(kStep);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        startGame(new WavesMode(0));
        c.arrange(*this);
        EXPECT_TRUE(hint(c.id).shown);
        EXPECT_FALSE(hint(c.id).done);
        c.finish(*this);
        EXPECT_TRUE(hint(c.id).done);
        EXPECT_EQ(hint(c.id).timer, 0.0f);
        game->hints.update(0.5f);
        EXPECT_FLOAT_EQ(hint(c.id).timer, 0.5f);
        // Only the SUPERBEAM hint switches the tutorial off.
        EXPECT_EQ(gSettings.showTutorial, c.id != HintSuperbeam);
        EXPECT_EQ(gSaveLevel, c.id == HintSuperbeam ? SaveLevelTutorial : SaveLevelNone);
    }
}

TEST_F(HintsTest, CollectAndSuperbeamWaitForTheirSituation) {
    startGame(new WavesMode(0));
    addTrinket(100.0f, 120.0f, true, 0.4f);   // still on its way in
    addTrinket(300.0f, 140.0f, false, 0.0f);  // not required
    game->player.superbeamMeter = kSuperbeamMeterFull - 0.01f;
    game->hints.update(kStep);
    EXPECT_FALSE(hint(HintCollect).shown);
    EXPECT_FALSE(hint(HintSuperbeam).shown);

    // A full meter while the SUPERBEAM already runs is no reason to explain it.
    game->player.superbeamMeter = kSuperbeamMeterFull;
    game->player.superbeamTimer = 1.0f;
    game->hints.update(kStep);
    EXPECT_FALSE(hint(HintSuperbeam).shown);

    // The first required trinket on the field in list order is the target.
    addTrinket(500.0f, 320.0f, true, 0.0f);
    addTrinket(700.0f, 330.0f, true, 0.0f);
    game->hints.update(kStep);
    EXPECT_TRUE(hint(HintCollect).shown);
    EXPECT_EQ(game->hints.targetX, 500.0f);
    EXPECT_EQ(game->hints.targetY, 320.0f);
    EXPECT_FALSE(hint(HintCollect).done);   // required trinkets are still out
}

TEST_F(HintsTest, TheTutorialSwitchedOffElsewhereIsNotSavedAgain) {
    startGame(new WavesMode(0));
    game->player.superbeamMeter = kSuperbeamMeterFull;
    game->hints.update(kStep);
    gSettings.showTutorial = false;   // turned off in the options meanwhile
    game->player.superbeamTimer = 6.0f;
    game->hints.update(kStep);
    EXPECT_TRUE(hint(HintSuperbeam).done);
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
}

TEST_F(HintsTest, TheWholeRunOfAFirstGameSwitchesTheTutorialOffOnce) {
    startGame(new WavesMode(0));
    PlayerControls controls;
    for (int i = 0; i < 30 * 4; ++i) {
        controls.moveX = i < 60 ? 1.0f : -1.0f;
        controls.fire = true;
        game->update(kStep, controls);
    }
    EXPECT_TRUE(hint(HintMove).done);
    EXPECT_TRUE(hint(HintShoot).done);
    EXPECT_TRUE(gSettings.showTutorial);
    game->player.superbeamMeter = kSuperbeamMeterFull;
    controls = PlayerControls();
    game->update(kStep, controls);
    EXPECT_TRUE(hint(HintSuperbeam).shown);
    controls.superbeam = true;
    for (int i = 0; i < 3; ++i) {
        game->update(kStep, controls);
    }
    EXPECT_TRUE(game->player.superbeamRunning());
    EXPECT_TRUE(hint(HintSuperbeam).done);
    EXPECT_FALSE(gSettings.showTutorial);
    EXPECT_EQ(gSaveLevel, SaveLevelTutorial);
}

TEST(HintFade, PanelsHoldThenFadeOverTheirLastThreeTenths) {
    struct Case {
        int id;
        bool shown;
        bool done;
        float timer;
        float fade;
        bool visible;
    };
    const Case cases[] = {
        {HintMove, false, false, 0.0f, 0.0f, false},   {HintMove, true, false, 9.0f, 1.0f, true},
        {HintMove, true, true, 2.7f, 1.0f, true},      {HintShoot, true, true, 2.85f, 0.5f, true},
        {HintShoot, true, true, 2.99f, 1.0f / 30.0f, true}, {HintShoot, true, true, 3.0f, 0.0f, false},
        {HintSuperbeam, true, true, 3.2f, 1.0f, true}, {HintSuperbeam, true, true, 3.35f, 0.5f, true},
        {HintSuperbeam, true, true, 3.5f, 0.0f, false}, {HintCollect, true, true, 4.7f, 1.0f, true},
        {HintCollect, true, true, 4.85f, 0.5f, true},  {HintCollect, true, true, 5.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hint " << c.id << " at " << c.timer);
        TutorialHint h;
        h.id = c.id;
        h.shown = c.shown;
        h.done = c.done;
        h.timer = c.timer;
        EXPECT_NEAR(hintFade(h), c.fade, 1e-4f);
        EXPECT_EQ(isHintVisible(&h), c.visible);
    }
    EXPECT_FALSE(isHintVisible(nullptr));
}

namespace {

// The generated gfx pack's sheets and UI fonts on a hidden window, as the application loads them.
class HintScreen : public HintsTest {
protected:
    void SetUp() override {
        HintsTest::SetUp();
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        gWindowWidth = gl.width;
        gWindowHeight = gl.height;
        computeVirtualResolution(gl.width, gl.height);
        std::unique_ptr<ResourcePack> gfx(openResourcePack(GLOAMRUSH_DATA_DIR, "gfx"));
        ASSERT_NE(gfx, nullptr) << "needs the generated packs";
        gLogosTexture = loadTexture(gfx.get(), true, "logos.png");
        gGameTexture = loadTexture(gfx.get(), false, "game.png");
        gHelpTexture = loadTexture(gfx.get(), true, "help.png");
        cutSpriteRegions();
        renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gGameTexture, 40.0f, 4.0f, 16.0f, 16.0f)));
        gUiFonts[UiFontThin] = Font(gfx.get(), "0Arame-Thin.ttf", "", &renderer, 0);
        gUiFonts[UiFontRegular] = Font(gfx.get(), "0Arame-Regular.ttf", "", &renderer, 0);
        gfx->close();
        ASSERT_GE(gUiFonts[UiFontRegular].fontId, 0);
    }

    void TearDown() override {
        HintsTest::TearDown();
        deleteFontStashes();
        gUiFonts[UiFontThin] = Font();
        gUiFonts[UiFontRegular] = Font();
    }

    // The panels of one hints.draw in arena units: each is the four triangles of a box in the
    // panel colour, black at any opacity.
    std::vector<Rect> drawnPanels() {
        DrawRecorder recorder;
        game->hints.draw(renderer);
        renderer.flush();
        std::vector<Rect> panels;
        std::vector<Vertex> box;
        for (const Vertex& v : recorder.vertices()) {
            if (v.colour.r != 0 || v.colour.g != 0 || v.colour.b != 0 || v.colour.a == 0) {
                continue;
            }
            box.push_back(v);
            if (box.size() == 12) {
                float x0 = box[0].x, y0 = box[0].y, x1 = x0, y1 = y0;
                for (const Vertex& corner : box) {
                    x0 = std::min(x0, corner.x);
                    y0 = std::min(y0, corner.y);
                    x1 = std::max(x1, corner.x);
                    y1 = std::max(y1, corner.y);
                }
                panels.push_back({x0, y0, x1 - x0, y1 - y0});
                box.clear();
            }
        }
        return panels;
    }

    // Every hint up: the ship's controls learnt but on screen, a full meter, a trinket to fetch.
    void showEveryHint() {
        startGame(new WavesMode(0));
        game->player.superbeamMeter = kSuperbeamMeterFull;
        addTrinket(900.0f, 300.0f, true, 0.0f);
        game->hints.update(kStep);
    }

    SpriteSheetsGuard sheets;
    GlTestContext gl{1280, 720};
    Renderer renderer{6000};
};

} // namespace

TEST_F(HintScreen, PanelsAreSizedByTheirLinesInTheRegularFont) {
    const std::vector<std::string> lines = {"COLLECT Trinkets", "to fill the SUPERBEAM", "and multiplier meters"};
    const float step = hintLineStep();
    EXPECT_GT(step, 20.0f);
    const Vec2 size = hintPanelSize(lines);
    EXPECT_FLOAT_EQ(size.x, measureText("to fill the SUPERBEAM", UiFontRegular, 3.0f) + 32.0f);
    EXPECT_FLOAT_EQ(size.y, 3.0f * step - 8.0f + 32.0f);
    EXPECT_FLOAT_EQ(hintPanelSize({"one"}).y, step + 24.0f);
}

TEST_F(HintScreen, NothingIsDrawnWhilePausedOrOnceTheRunIsOver) {
    showEveryHint();
    EXPECT_EQ(drawnPanels().size(), 3u);
    gAppState = Paused;
    EXPECT_TRUE(drawnPanels().empty());
    gAppState = Playing;
    game->player.lives = -1;   // the mode reports game over
    EXPECT_TRUE(drawnPanels().empty());
}

TEST_F(HintScreen, MoveAndShootPanelStaysUntilBothAreDoneAndThreeSecondsHavePassed) {
    startGame(new WavesMode(0));
    game->hints.update(kStep);
    hint(HintMove).done = true;
    hint(HintMove).timer = 5.0f;   // long gone on its own
    EXPECT_EQ(drawnPanels().size(), 1u);
    hint(HintShoot).done = true;
    hint(HintShoot).timer = 2.9f;
    EXPECT_EQ(drawnPanels().size(), 1u);
    hint(HintShoot).timer = 3.0f;
    EXPECT_TRUE(drawnPanels().empty());
}

TEST_F(HintScreen, PanelsAreKeptClearOfTheOnesDrawnBefore) {
    startGame(new WavesMode(0));
    addTrinket(900.0f, 300.0f, true, 0.0f);
    game->hints.update(kStep);
    std::vector<Rect> panels = drawnPanels();
    ASSERT_EQ(panels.size(), 2u);
    const Rect movePanel = panels[0];

    // A target just below the move panel: the collect panel, going up toward the middle of the
    // view, would cover the move panel's lower edge if it were alone.
    game->hints.targetX = std::round(movePanel.x - kHintPanelOffset + 20.0f);
    game->hints.targetY = std::round(movePanel.y + movePanel.h + kHintPanelOffset - 10.0f);
    const std::vector<std::string> lines = {"COLLECT Trinkets", "to fill the SUPERBEAM", "and multiplier meters"};
    std::vector<Rect> none;
    const Rect alone = game->hints.placeHintPanel(renderer, game->hints.targetX, game->hints.targetY, 1.0f, false,
                                                  lines, 0u, none);
    renderer.flush();
    ASSERT_TRUE(rectsOverlap(alone, movePanel));

    panels = drawnPanels();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].x, movePanel.x);
    EXPECT_EQ(panels[0].y, movePanel.y);
    EXPECT_FALSE(rectsOverlap(panels[1], movePanel));
}

namespace {

// A menu over the game with a frame of a chosen size, centred on the screen as menus are.
class FramedMenu : public Menu {
public:
    FramedMenu() : Menu(kPauseMenuId) {}
    Vec2 contentSize() const override { return {240.0f, 120.0f}; }
};

// Leaves no in-game stack behind, whatever the test ends with.
struct GameMenuStackGuard {
    ~GameMenuStackGuard() {
        delete gGameMenuStack;
        gGameMenuStack = nullptr;
    }
};

// A virtual-screen rectangle in arena units under the game's camera.
Rect arenaRect(const Game& game, const Rect& r) {
    const float zoom = game.effectiveZoom();
    const Vec2 camera = game.cameraPosition();
    const Vec2 view = viewSizeAtZoom(zoom);
    return {r.x / zoom + camera.x - view.x * 0.5f, r.y / zoom + camera.y - view.y * 0.5f - kHudBarHeight, r.w / zoom,
            r.h / zoom};
}

} // namespace

// The hints draw only while the game plays, when no menu over it is shown: a menu left on the
// in-game stack by a restart or an exit (the stack is not drawn then) takes no room from them.
TEST_F(HintScreen, PanelsIgnoreAMenuLeftOnTheInGameStack) {
    GameMenuStackGuard guard;
    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    startGame(new WavesMode(0));
    addTrinket(900.0f, 300.0f, true, 0.0f);
    game->hints.update(kStep);
    // The trinket to fetch in the middle of the screen, where a menu's frame sits.
    const Rect middle = arenaRect(*game, {float(gVirtualWidth) * 0.5f, float(gVirtualHeight) * 0.5f, 0.0f, 0.0f});
    game->hints.targetX = std::round(middle.x);
    game->hints.targetY = std::round(middle.y);
    std::vector<Rect> panels = drawnPanels();
    ASSERT_EQ(panels.size(), 2u) << "move and collect";
    const Rect collectAlone = panels[1];

    auto* leftover = new FramedMenu();
    const Rect frame = arenaRect(*game, leftover->frameRect().outer);
    ASSERT_TRUE(rectsOverlap(collectAlone, frame)) << "the panel covers the middle";
    gGameMenuStack->push(leftover, false);
    panels = drawnPanels();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[1].x, collectAlone.x) << "the leftover menu takes no room";
    EXPECT_EQ(panels[1].y, collectAlone.y);
}

// The frame of a menu the state shows over the game it draws is handed down: the panels keep clear of it.
TEST_F(HintScreen, PanelsKeepClearOfTheMenuFrameHandedDown) {
    startGame(new WavesMode(0));
    addTrinket(900.0f, 300.0f, true, 0.0f);
    game->hints.update(kStep);
    const Rect middle = arenaRect(*game, {float(gVirtualWidth) * 0.5f, float(gVirtualHeight) * 0.5f, 0.0f, 0.0f});
    game->hints.targetX = std::round(middle.x);
    game->hints.targetY = std::round(middle.y);
    const Rect screenFrame = FramedMenu().frameRect().outer;
    const Rect frame = arenaRect(*game, screenFrame);
    ASSERT_TRUE(rectsOverlap(drawnPanels().at(1), frame)) << "the panel covers the middle";

    gShownGameMenuFrame = screenFrame;
    const std::vector<Rect> panels = drawnPanels();
    gShownGameMenuFrame.reset();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_FALSE(rectsOverlap(panels[1], frame));
}

TEST_F(HintScreen, APlacedPanelGoesBesideItsTargetTowardTheMiddleOfTheView) {
    showEveryHint();
    const std::vector<std::string> lines = {"one line"};
    const Vec2 size = hintPanelSize(lines);
    const float zoom = game->effectiveZoom();
    const Vec2 camera = game->cameraPosition();
    const Vec2 middle = clampViewCentre(zoom, camera.x, camera.y);
    const Vec2 view = viewSizeAtZoom(zoom);
    // Targets 60 units inside each corner of the view: the panel must not be slid over them.
    const Vec2 corners[] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    for (const Vec2& corner : corners) {
        SCOPED_TRACE(testing::Message() << corner.x << ", " << corner.y);
        const float x = std::round(middle.x + corner.x * (view.x * 0.5f - 60.0f));
        const float y = std::round(middle.y + corner.y * (view.y * 0.5f - 60.0f));
        std::vector<Rect> taken;
        const Rect rect = game->hints.placeHintPanel(renderer, x, y, 1.0f, true, lines, 0u, taken);
        EXPECT_EQ(rect.x, corner.x < 0.0f ? x + kHintPanelOffset : std::round(x - kHintPanelOffset - size.x));
        EXPECT_EQ(rect.y, corner.y < 0.0f ? y + kHintPanelOffset : std::round(y - kHintPanelOffset - size.y));
        EXPECT_EQ(rect.w, size.x);
        EXPECT_EQ(rect.h, size.y);
        ASSERT_EQ(taken.size(), 1u);

        // The same target again: the second panel keeps clear of the first.
        const Rect pushed = game->hints.placeHintPanel(renderer, x, y, 1.0f, true, lines, 0u, taken);
        EXPECT_FALSE(rectsOverlap(pushed, rect));
        EXPECT_EQ(pushed.x, std::round(pushed.x));
        EXPECT_EQ(pushed.y, std::round(pushed.y));
        EXPECT_EQ(taken.size(), 2u);
    }
    renderer.flush();
}

TEST_F(HintScreen, HintPanelsDrawnOverAFirstGame) {
    startGame(new WavesMode(0));
    PlayerControls controls;
    controls.moveX = 0.6f;
    controls.moveY = -0.4f;
    controls.fire = true;
    for (int i = 0; i < 20; ++i) {
        gElapsedTime += kStep;
        game->update(kStep, controls);
    }
    game->player.superbeamMeter = kSuperbeamMeterFull;
    addTrinket(1080.0f, 560.0f, true, 0.0f);
    for (int i = 0; i < 10; ++i) {
        gElapsedTime += kStep;
        game->update(kStep, PlayerControls());
    }
    ASSERT_TRUE(hint(HintMove).shown && !hint(HintMove).done);
    ASSERT_TRUE(hint(HintSuperbeam).shown && hint(HintCollect).shown);

    gl.beginFrame();
    renderer.pushTransform();
    renderer.scale(gVirtualScale, gVirtualScale);
    game->draw(renderer);
    renderer.popTransform();
    renderer.flush();
    ASSERT_TRUE(gl.saveScreenshot(std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/tutorial_hints.png"));

    // The move and shoot lines in white at the bottom centre of the screen.
    const std::vector<unsigned char> pixels = gl.readPixels();
    int white = 0;
    for (int y = gl.height - 130; y < gl.height - 30; ++y) {
        for (int x = gl.width / 2 - 160; x < gl.width / 2 + 160; ++x) {
            const unsigned char* p = &pixels[(std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4];
            white += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    }
    EXPECT_GT(white, 300);

    // The three panels of this scene keep clear of each other.
    const std::vector<Rect> panels = drawnPanels();
    ASSERT_EQ(panels.size(), 3u);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        for (std::size_t j = i + 1; j < panels.size(); ++j) {
            EXPECT_FALSE(rectsOverlap(panels[i], panels[j])) << "panels " << i << " and " << j;
        }
    }
}
