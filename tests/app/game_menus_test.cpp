// The in-game menus: their entries in each state, what every entry does through the game flow
// (always with a click), the checkpoint line, the score panel with its new-best colours, and the
// rival panel that is rebuilt without leaking.
#include "app/game_menus.h"

#include "app/app_flow.h"
#include "app/gloamrush_app.h"
#include "app/leaderboards.h"
#include "app/menu.h"
#include "app/settings.h"
#include "engine/renderer.h"
#include "game/background_scene.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/waves_mode.h"
#include "screen_test_support.h"
#include "text/format.h"
#include "text/rich_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The label the end menus show when the run unlocks the wave 11 checkpoint.
const std::string kArrowCheckpointEleven = "\xE2\x86\x97 Wave 11 Checkpoint Unlocked";

// A game of the mode from the start wave, as the play menu would have begun it.
void beginGame(GameModeType mode, int startWave) {
    // The start wave is stored before the game is made, so the restart entries built later can
    // name it.
    gStartWave = startWave;
    createGame(mode, startWave);
    gAppState = Playing;
}

// A mark on the current game that a newly made one cannot carry: a new game is told by the mark, not
// by comparing addresses with a deleted game, whose address the allocator may give the new one.
constexpr float kMarkedGameTime = -1.0f;

// Exact float equality is used: the same constant is written and compared, and a newly made game
// does not carry it.
void markCurrentGame() { gGame->time = kMarkedGameTime; }

bool isMarkedGame(const Game* game) { return game->time == kMarkedGameTime; }

// The state's menu on the in-game stack, its entrance over.
ListMenu* showState(AppState state) {
    // Switching state builds that state's menu. A one-second update finishes its entrance, so the
    // top is the new menu and not one still entering.
    setAppState(state);
    gGameMenuStack->update(1.0f, MenuInput());
    // Assumes the top menu is a ListMenu; every state used here shows one.
    return static_cast<ListMenu*>(gGameMenuStack->top());
}

void activate(const std::string& id) {
    auto* menu = static_cast<ListMenu*>(gGameMenuStack->top());
    MenuEntry* entry = menu->findEntry(id);
    // A failure returns from this helper only, so the calling test goes on.
    ASSERT_NE(entry, nullptr) << id << " on " << menu->id;
    // Calls the same callback the menu would call for a chosen entry, without any input.
    onInGameMenuEntry(gGameMenuStack, menu, entry);
}

MenuInput backInput() {
    MenuInput input;
    input.back = true;
    return input;
}

std::vector<std::string> topIds() {
    std::vector<std::string> ids;
    // The order runs from bottom to top, so the placeholder is first.
    for (const Menu* menu : gGameMenuStack->menus) {
        ids.push_back(menu->id);
    }
    return ids;
}

// The scene the flow links games to; the menus' backdrop.
class SceneForTest {
public:
    // Owns the global scene for one test and clears it afterwards, so later tests find no scene.
    SceneForTest() { gBackgroundScene = new BackgroundScene(); }
    ~SceneForTest() {
        delete gBackgroundScene;
        gBackgroundScene = nullptr;
    }
};

} // namespace

TEST(GameMenus, PauseMenuAndItsConfirmations) {
    AppMenus menus;
    beginGame(GameModeEndless, 0);
    ListMenu* pause = showState(Paused);
    EXPECT_EQ(pause->id, "pause_menu");
    EXPECT_EQ(pause->title, getString(StrPausedTitle));
    // The empty ids line up with empty labels between groups of entries.
    EXPECT_EQ(entryIds(*pause), (std::vector<std::string>{"continue", "restart", "", "howtoplay", "options", "", "exit"}));
    EXPECT_EQ(entryLabels(*pause), (std::vector<std::string>{"Continue", "Restart", "", "How to Play", "Options", "",
                                                             "Exit to Menu"}));
    EXPECT_EQ(pause->selected, 0);
    // With "continue" as the cancel entry, back on the pause menu resumes play.
    EXPECT_EQ(pause->cancelId, "continue");
    EXPECT_EQ(pause->callback, &onInGameMenuEntry);

    struct Case {
        ListMenu* (*build)();
        const char* id;
        const char* title;
        const char* no;
        const char* yes;
    };
    const Case cases[] = {
        {buildRestartMenu, "restart_menu", "Restart Game?", "restart_no", "restart_yes"},
        {buildExitMenu, "exit_menu", "Exit to Menu?", "exit_no", "exit_yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<ListMenu> menu(c.build());
        EXPECT_EQ(menu->id, c.id);
        EXPECT_EQ(menu->title, c.title);
        EXPECT_EQ(entryIds(*menu), (std::vector<std::string>{c.no, c.yes}));
        EXPECT_EQ(entryLabels(*menu), (std::vector<std::string>{"No", "Yes"}));
        // A confirmation opens on its "No" entry, which is also what back chooses.
        EXPECT_EQ(menu->entries[std::size_t(menu->selected)].id, c.no);
        EXPECT_EQ(menu->cancelId, c.no);
        EXPECT_EQ(menu->callback, &onInGameMenuEntry);
    }
}

TEST(GameMenus, RestartEntryNamesTheCheckpointInWavesOnceOneIsUnlocked) {
    struct Case {
        GameModeType mode;   // None: no game
        int startWave;
        int highestWave;
        const char* label;
    };
    // The start wave counts from zero and the label from one, so start 20 reads "Wave 21". With
    // highestWave 10 a waves game names its wave; with 9 it reads plain "Restart". Endless mode,
    // or no game at all, always reads "Restart".
    const Case cases[] = {
        {GameModeWaves, 20, 25, "Restart from Wave 21"},
        {GameModeWaves, 0, 10, "Restart from Wave 1"},
        {GameModeWaves, 0, 9, "Restart"},
        {GameModeEndless, 0, 25, "Restart"},
        {GameModeNone, 0, 25, "Restart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppMenus menus;
        gSettings.highestWave = c.highestWave;
        if (c.mode != GameModeNone) {
            beginGame(c.mode, c.startWave);
        }
        const MenuEntry entry = makeRestartEntry("restart");
        EXPECT_EQ(entry.id, "restart");
        EXPECT_EQ(entry.kind, MenuEntryButton);
        EXPECT_EQ(entry.textSize, 3);
        EXPECT_EQ(entry.label, c.label);
    }
}

TEST(GameMenus, PauseMenuEntriesActThroughTheFlowAndClick) {
    struct Case {
        const char* opened;     // entry of the pause menu chosen first, or null
        const char* id;
        std::vector<std::string> stackAfter;
        AppState stateAfter;
        bool newGame;
    };
    // The stack while paused: the placeholder under the pause menu.
    const std::vector<std::string> paused = {"game_placeholder_menu", "pause_menu"};
    const Case cases[] = {
        {nullptr, "continue", {"game_placeholder_menu"}, Paused, false},   // the Paused step then resumes
        {nullptr, "restart", {"game_placeholder_menu", "pause_menu", "restart_menu"}, Paused, false},
        {nullptr, "exit", {"game_placeholder_menu", "pause_menu", "exit_menu"}, Paused, false},
        {nullptr, "howtoplay", {"game_placeholder_menu", "pause_menu", "how_to_play_menu"}, Paused, false},
        {nullptr, "options", {"game_placeholder_menu", "pause_menu", "options_menu"}, Paused, false},
        {"restart", "restart_no", paused, Paused, false},
        {"exit", "exit_no", paused, Paused, false},
        {"restart", "restart_yes", {"game_placeholder_menu", "pause_menu", "restart_menu"}, Playing, true},
        {"exit", "exit_yes", {"game_placeholder_menu", "pause_menu", "exit_menu"}, Menus, false},
    };
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    SceneForTest scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.opened != nullptr ? c.opened : "") << " " << c.id);
        AppMenus menus;
        gSettings.highestWave = 25;
        beginGame(GameModeWaves, 20);
        // Linked here so the cases can check whether the flow relinks the scene to a new game or
        // unlinks it.
        gBackgroundScene->game = gGame;
        showState(Paused);
        if (c.opened != nullptr) {
            // The confirmation is opened and fully entered before the mark is set, so only the
            // entry under test can replace the game.
            activate(c.opened);
            gGameMenuStack->update(1.0f, MenuInput());
        }
        markCurrentGame();
        clicks.forget();
        activate(c.id);
        EXPECT_EQ(clicks.clicks(), 1);
        // A one-second update finishes any push or pop, so the stack can be compared whole.
        gGameMenuStack->update(1.0f, MenuInput());
        EXPECT_EQ(topIds(), c.stackAfter);
        EXPECT_EQ(gAppState, c.stateAfter);
        ASSERT_NE(gGame, nullptr);   // a game survives its end until the next one is made
        // A new game exists exactly when the mark is gone.
        EXPECT_EQ(!isMarkedGame(gGame), c.newGame);
        if (c.newGame) {
            EXPECT_EQ(gGame->mode->type(), GameModeWaves);
            // Restarting keeps the start wave of 20 given to beginGame above.
            EXPECT_EQ(static_cast<WavesMode*>(gGame->mode)->waveIndex, 20);   // the same start wave
            EXPECT_EQ(gGameStarting, 0);                                       // no lead-in
            EXPECT_EQ(gBackgroundScene->game, gGame);
        }
        if (c.stateAfter == Menus) {
            EXPECT_EQ(gBackgroundScene->game, nullptr);
            EXPECT_EQ(gMainMenuStack->top()->id, "main_menu");
        }
    }
}

TEST(GameMenus, BackAnswersNoOnAConfirmationAndNothingOnTheEndMenus) {
    ClickCounter clicks;
    AppMenus menus;
    beginGame(GameModeWaves, 0);
    showState(Paused);
    activate("restart");
    gGameMenuStack->update(1.0f, MenuInput());
    clicks.forget();
    // On the restart confirmation, back works like "No": one click, and the pause menu is on top
    // again.
    gGameMenuStack->update(0.01f, backInput());
    gGameMenuStack->update(1.0f, MenuInput());
    EXPECT_EQ(topIds(), (std::vector<std::string>{"game_placeholder_menu", "pause_menu"}));
    EXPECT_EQ(clicks.clicks(), 1);

    for (AppState end : {GameOver, Victory}) {
        SCOPED_TRACE(int(end));
        ListMenu* menu = showState(end);
        clicks.forget();
        // On the end menus back does nothing: no transition, no click and no change of state.
        gGameMenuStack->update(0.01f, backInput());
        EXPECT_EQ(gGameMenuStack->top(), menu);
        EXPECT_EQ(gGameMenuStack->transition, nullptr);
        EXPECT_EQ(gAppState, end);
        EXPECT_EQ(clicks.clicks(), 0);
    }
}

TEST(GameMenus, EndOfGameMenusPerOutcome) {
    struct Case {
        const char* name;
        GameModeType mode;
        int highestWaveAtStart;
        int highestWaveNow;
        std::int64_t score;
        std::int64_t storedBest;
        AppState state;
        std::vector<std::string> ids;
        std::vector<std::string> labels;
        bool newBest;
        std::int64_t bestScore;
        const char* heading;
    };
    // newBest is true only when the score is above the stored best (5000 over 3000); an equal 3000
    // is not a new best. bestScore is the larger of the two. The raise of highestWave during play
    // (9 to 10, or 9 to 29) adds the unlocked-checkpoint line under the entries; 12 to 14 adds
    // none.
    const Case cases[] = {
        {"lost, new best, checkpoint 11 unlocked", GameModeWaves, 9, 10, 5000, 3000, GameOver,
         {"restart_yes", "exit_yes", "", "", ""},
         {"Restart from Wave 1", "Exit to Menu", "", "", kArrowCheckpointEleven},
         true, 5000, "Your New High Score is"},
        {"lost endless below the best", GameModeEndless, 0, 0, 2000, 3000, GameOver,
         {"restart_yes", "exit_yes"}, {"Restart", "Exit to Menu"}, false, 3000, "Your Score is"},
        {"lost, best equalled, nothing unlocked", GameModeWaves, 12, 14, 3000, 3000, GameOver,
         {"restart_yes", "exit_yes"}, {"Restart from Wave 1", "Exit to Menu"}, false, 3000, "Your Score is"},
        {"won with checkpoint and best", GameModeWaves, 9, 29, 90000, 3000, Victory,
         {"exit_yes", "", "", ""}, {"Continue", "", "", "\xE2\x86\x97 Wave 21 Checkpoint Unlocked"}, true, 90000,
         "Your New High Score is"},
        {"won below the best", GameModeWaves, 29, 29, 100, 3000, Victory,
         {"exit_yes"}, {"Continue"}, false, 3000, "Your Score is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppMenus menus;
        // The highest wave is set before the game and changed after it, so the menu sees what this
        // run unlocked.
        gSettings.highestWave = c.highestWaveAtStart;
        beginGame(c.mode, 0);
        gSettings.highestWave = c.highestWaveNow;
        gGame->player.score = c.score;
        // Stores the best score this run is compared against.
        recordBestRun(c.mode, c.storedBest, sampleRun(0, 3, false));
        ListMenu* list = showState(c.state);
        auto* menu = dynamic_cast<GameOverMenu*>(list);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->id, c.state == GameOver ? "gameover_menu" : "gamewon_menu");
        EXPECT_EQ(menu->title, getString(c.state == GameOver ? StrGameTitle : StrVictoryTitle));
        EXPECT_EQ(entryIds(*menu), c.ids);
        EXPECT_EQ(entryLabels(*menu), c.labels);
        EXPECT_EQ(menu->selected, 0);
        EXPECT_TRUE(menu->cancelId.empty());
        EXPECT_EQ(menu->callback, &onInGameMenuEntry);
        EXPECT_EQ(menu->modeType, c.mode);
        EXPECT_EQ(menu->newBest, c.newBest);
        EXPECT_EQ(menu->bestScore, c.bestScore);
        EXPECT_EQ(menu->panelCount(), 1);
        EXPECT_TRUE(menu->isPanelVisible(0));
        EXPECT_FLOAT_EQ(menu->panelColumnWidth(), menu->scorePanel->width);
        EXPECT_FLOAT_EQ(menu->panelHeight(0), menu->scorePanel->height);
        ASSERT_GE(blockLines(*menu->scorePanel).size(), 2u);
        EXPECT_EQ(blockLines(*menu->scorePanel)[0], c.heading);
        EXPECT_EQ(menu->rivalPanel, nullptr);   // nothing fills the leaderboards
        // The highlight passes over the lines below the entries: Down lands on the next entry, or
        // back on the only one, and Up comes back to the first.
        const int afterDown = c.ids.size() > 1 && !c.ids[1].empty() ? 1 : 0;
        for (const bool down : {true, false}) {
            MenuInput step;
            step.down = down;
            step.up = !down;
            menu->update(0.01f, step);
            EXPECT_EQ(menu->selected, down ? afterDown : 0) << (down ? "after Down" : "after Up");
        }
    }
}

TEST(GameMenus, EndMenuEntriesRestartOrLeaveWithAClick) {
    ClickCounter clicks;
    SceneForTest scene;
    for (const char* id : {"restart_yes", "exit_yes"}) {
        SCOPED_TRACE(id);
        AppMenus menus;
        beginGame(GameModeEndless, 0);
        gBackgroundScene->game = gGame;
        showState(GameOver);
        markCurrentGame();
        clicks.forget();
        activate(id);
        EXPECT_EQ(clicks.clicks(), 1);
        const bool restart = std::string(id) == "restart_yes";
        EXPECT_EQ(gAppState, restart ? Playing : Menus);
        EXPECT_EQ(!isMarkedGame(gGame), restart);
        EXPECT_EQ(gGame->mode->type(), GameModeEndless);
        EXPECT_EQ(gBackgroundScene->game, restart ? gGame : nullptr);
    }
}

TEST(GameMenus, RivalPanelIsRebuiltFromTheBoardEveryStep) {
    AppMenus menus;
    beginGame(GameModeWaves, 0);
    gGame->player.score = 3000;
    ListMenu* list = showState(GameOver);
    auto* menu = static_cast<GameOverMenu*>(list);
    ASSERT_EQ(menu->rivalPanel, nullptr);

    // The waves friends board, filled below; the rival is taken from it.
    Leaderboard& friends = *leaderboardFor(GameModeWaves, LeaderboardFriends);
    friends = {{1, "Ada", 9000, false}, {2, "Me", 5000, true}, {3, "Bob", 4000, false}, {4, "Cy", 2000, false}};
    struct Step {
        std::int64_t best;
        const char* rival;   // null: none
        const char* score;
    };
    // Traced from the board: a best of 3000 gives Bob at 4000, the nearest score above it. A best
    // of 4500 skips the local player at 5000 and gives Ada. A best of 9000 finds nothing strictly
    // higher.
    const Step steps[] = {
        {3000, "Bob", "4,000"},   // the nearest score above, from the bottom
        {3000, "Bob", "4,000"},   // asked again: the old panel is replaced, not kept
        {4500, "Ada", "9,000"},   // the local player's own row is passed over
        {9000, nullptr, ""},      // only strictly higher scores are rivals
        {3000, "Bob", "4,000"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.best);
        menu->bestScore = step.best;
        menu->update(0.01f, MenuInput());
        if (step.rival == nullptr) {
            EXPECT_EQ(menu->rivalPanel, nullptr);
            continue;
        }
        ASSERT_NE(menu->rivalPanel, nullptr);
        EXPECT_EQ(blockLines(*menu->rivalPanel),
                  (std::vector<std::string>{"Your next rival is", step.rival, step.score}));
    }
    // A panel is built for the rival, but the count stays at the score panel alone.
    EXPECT_EQ(menu->panelCount(), 1);   // the rival is never shown
    friends.clear();
    menu->update(0.01f, MenuInput());
    EXPECT_EQ(menu->rivalPanel, nullptr);
    // Left with a rival: the menu's end deletes its panel (the leak checker watches).
    friends = {{1, "Ada", 9000, false}};
    menu->update(0.01f, MenuInput());
    EXPECT_NE(menu->rivalPanel, nullptr);
    friends.clear();
}

TEST(GameMenus, NewBestColoursCycleBetweenHotPinkAndAzure) {
    struct Case {
        float phase;
        Color colour;
    };
    // Phases 0.25 and 0.75 give the same colour, halfway between the two ends of the cycle.
    const Color halfway{126, 69, 214, 255};   // truncated halves of both mixes
    const Case cases[] = {
        {0.0f, kHotPink}, {0.25f, halfway}, {0.5f, kAzure}, {0.75f, Color{126, 69, 214, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        const Color got = newBestBoxColour(c.phase);
        EXPECT_EQ(got.r, c.colour.r);
        EXPECT_EQ(got.g, c.colour.g);
        EXPECT_EQ(got.b, c.colour.b);
        EXPECT_EQ(got.a, 255);
    }
}

namespace {

// Collects every batch flushed while the observer is set; the test clears it before each draw.
std::vector<Vertex> gPanelVertices;

void recordPanelVertices(const BatchSubmit& batch) {
    gPanelVertices.insert(gPanelVertices.end(), batch.vertices, batch.vertices + batch.count);
}

} // namespace

TEST(GameMenus, NewBestPanelBoxShowsAtFullStrengthWhateverTheFade) {
    GlTestContext gl(1280, 720);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    AppMenus menus;
    beginGame(GameModeWaves, 0);
    gGame->player.score = 100;
    for (bool newBest : {true, false}) {
        SCOPED_TRACE(newBest);
        gNewBest = newBest;
        // Built straight from gNewBest as set above, without going through the flow.
        std::unique_ptr<GameOverMenu> menu(buildGameOverMenu());
        gElapsedTime = 1.25f;   // left edge a quarter into the cycle, right edge half-way
        const MenuBox box = menu->panelRect(0);
        gPanelVertices.clear();
        gFlushObserver = recordPanelVertices;
        // Drawn with a fade of 0.0: the new-best box must still come out opaque, while the plain
        // panel draws no opaque vertex.
        menu->drawPanel(renderer, 0, box, 0.0f);
        renderer.flush();
        gFlushObserver = nullptr;
        int leftCorners = 0;
        int rightCorners = 0;
        int opaque = 0;
        for (const Vertex& v : gPanelVertices) {
            opaque += v.colour.a == 255;
            // At the outer left edge the cycle is a quarter in, giving the halfway colour; at the
            // right edge it is half-way, giving azure.
            if (v.x == box.outer.x && v.colour.r == 126 && v.colour.g == 69 && v.colour.b == 214) {
                ++leftCorners;
            }
            if (v.x == box.outer.x + box.outer.w && v.colour.r == kAzure.r && v.colour.g == kAzure.g &&
                v.colour.b == kAzure.b) {
                ++rightCorners;
            }
        }
        EXPECT_EQ(leftCorners > 0, newBest);
        EXPECT_EQ(rightCorners > 0, newBest);
        if (!newBest) {
            EXPECT_EQ(opaque, 0);
        }
    }
}

TEST(GameMenus, GameOverMenuDrawnWithItsNewBestPanel) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    AppMenus menus;
    // Raised from 9 to 10 during the run, as in the first end-menu case, together with the score,
    // so the menu opens with a new best.
    gSettings.highestWave = 9;
    beginGame(GameModeWaves, 0);
    gSettings.highestWave = 10;
    gGame->player.score = 48250;
    gGame->runStats = sampleRun(0, 10, false);
    gElapsedTime = 1.25f;
    ListMenu* menu = showState(GameOver);
    ASSERT_TRUE(gNewBest);
    gBackgroundScene->game = nullptr;   // the menus' view of the arena behind the menu
    screen.beginMenuFrame();
    gGameMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("gameover_menu.png"));
    const MenuBox panel = menu->panelRect(0);
    // The panel's text must fill more than 1500 white pixels inside its inner box.
    EXPECT_GT(screen.whitePixels(int(panel.inner.x), int(panel.inner.y), int(panel.inner.w), int(panel.inner.h)),
              1500);
}
