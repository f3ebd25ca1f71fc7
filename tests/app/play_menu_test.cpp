// The play menu and its statistics panel: entries by the highest wave reached, games started from
// the chosen checkpoint, the panel following the highlighted mode, the rows and shares it shows,
// and the menu drawn with its panel.
#include "app/play_menu.h"

#include "app/app_flow.h"
#include "app/gloamrush_app.h"
#include "app/main_menu.h"
#include "app/menu.h"
#include "app/settings.h"
#include "app/stats_panel.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/waves_mode.h"
#include "screen_test_support.h"
#include "text/rich_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The play menu pushed from the main menu, transition over.
PlayMenu* openPlayMenu() {
    // Presses "play" by calling the main menu's entry callback directly. The update then runs the
    // push transition out, so the play menu is on top.
    MenuStack& stack = *gMainMenuStack;
    MainMenu* main = static_cast<MainMenu*>(stack.find(kMainMenuId));
    onMainMenuEntry(&stack, main, main->findEntry("play"));
    stack.update(1.0f, MenuInput());
    return static_cast<PlayMenu*>(stack.top());
}

// Uses a pointer to a MenuInput member, so one helper can build an input with any single key held.
MenuInput pressed(bool MenuInput::*key) {
    MenuInput input;
    input.*key = true;
    return input;
}

// gSaveLevel is set back to SaveLevelNone after recording, whatever recordBestRun left in it. A
// test's save checks then see only what the menu does.
void storeBest(GameModeType mode, std::int64_t score, const RunStats& stats) {
    recordBestRun(mode, score, stats);
    gSaveLevel = SaveLevelNone;
}

} // namespace

// The "startwave" choice appears only from highestWave 10. Its checkpoints are 1-based labels ten
// waves apart: 10 gives "1" and "11", 29 gives "1", "11" and "21". Empty ids are entries with no
// id.
TEST(PlayMenu, EntriesFollowTheHighestWaveReached) {
    struct Case {
        int highestWave;
        std::vector<std::string> ids;
        std::vector<std::string> checkpoints;
    };
    const Case cases[] = {
        {0, {"play_waves", "play_endless", "", "back"}, {}},
        {9, {"play_waves", "play_endless", "", "back"}, {}},
        {10, {"play_waves", "startwave", "", "play_endless", "", "back"}, {"1", "11"}},
        {29, {"play_waves", "startwave", "", "play_endless", "", "back"}, {"1", "11", "21"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highestWave);
        gSettings = defaultSettings();
        gSettings.highestWave = c.highestWave;
        std::unique_ptr<PlayMenu> menu(buildPlayMenu());
        EXPECT_EQ(menu->id, "play_menu");
        EXPECT_EQ(menu->title, "Play");
        EXPECT_EQ(menu->cancelId, "back");
        EXPECT_EQ(menu->callback, &onPlayMenuEntry);
        EXPECT_EQ(entryIds(*menu), c.ids);
        EXPECT_EQ(menu->findEntry("play_waves")->label, "Play Waves");
        EXPECT_EQ(menu->findEntry("play_endless")->label, "Play Endless");
        EXPECT_EQ(menu->findEntry("back")->label, "Back");
        const MenuEntry* choice = menu->findEntry("startwave");
        // With no checkpoints there is no choice entry at all, so the rest of the case does not
        // apply.
        if (c.checkpoints.empty()) {
            EXPECT_EQ(choice, nullptr);
            continue;
        }
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->kind, MenuEntryChoice);
        EXPECT_EQ(choice->label, "Start From Wave");
        EXPECT_TRUE(choice->thin);
        EXPECT_EQ(choice->options, c.checkpoints);
        EXPECT_EQ(choice->option, 0);
    }
}

// The chosen option sets the start wave in tens, counted from 0. Option 1 ("11") gives 10 and
// option 2 ("21") gives 20. Endless ignores the option and always starts at 0.
TEST(PlayMenu, EntriesStartGamesFromTheChosenWaveAndClick) {
    struct Case {
        const char* id;
        int highestWave;
        int option;             // of the checkpoint choice, when there is one
        GameModeType mode;      // None: no game is started
        int startWave;
        const char* topAfter;   // of the main stack, transition over
    };
    // "startwave" only clicks and stays on the play menu. "back" pops to the main menu and starts
    // no game.
    const Case cases[] = {
        {"play_waves", 0, 0, GameModeWaves, 0, "game_placeholder_menu"},
        {"play_waves", 25, 0, GameModeWaves, 0, "game_placeholder_menu"},
        {"play_waves", 25, 1, GameModeWaves, 10, "game_placeholder_menu"},
        {"play_waves", 29, 2, GameModeWaves, 20, "game_placeholder_menu"},
        {"play_endless", 25, 2, GameModeEndless, 0, "game_placeholder_menu"},
        {"back", 25, 0, GameModeNone, 0, "main_menu"},
        {"startwave", 25, 1, GameModeNone, 0, "play_menu"},
    };
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " highest " << c.highestWave << " option " << c.option);
        AppMenus menus;
        gSettings.highestWave = c.highestWave;
        PlayMenu* menu = openPlayMenu();
        // Only menus with a checkpoint choice get an option. At highestWave 0 the lookup returns
        // null and the option is ignored.
        if (MenuEntry* choice = menu->findEntry("startwave")) {
            choice->option = c.option;
        }
        clicks.forget();
        // Calls the entry callback as a select would. This skips input handling, so the click and
        // the effect of each entry are tested on their own.
        onPlayMenuEntry(gMainMenuStack, menu, menu->findEntry(c.id));
        EXPECT_EQ(clicks.clicks(), 1);
        gMainMenuStack->update(1.0f, MenuInput());
        EXPECT_EQ(gMainMenuStack->top()->id, c.topAfter);
        if (c.mode == GameModeNone) {
            EXPECT_EQ(gGame, nullptr);
            EXPECT_EQ(gGameStarting, 0);
            continue;
        }
        ASSERT_NE(gGame, nullptr);
        EXPECT_EQ(gGame->mode->type(), c.mode);
        EXPECT_EQ(gGameStarting, 1);
        EXPECT_EQ(gStartWave, c.startWave);
        EXPECT_EQ(gAppState, Menus);   // the lead-in runs first
        if (c.mode == GameModeWaves) {
            // WavesMode's waveIndex must match gStartWave, so the game really begins at the
            // checkpoint and not just with the global set.
            EXPECT_EQ(static_cast<WavesMode*>(gGame->mode)->waveIndex, c.startWave);
        }
    }
}

// highestWave 15 offers "1" and "11". Down from "play_waves" reaches the choice, right moves it to
// option 1, and up returns to "play_waves".
TEST(PlayMenu, ChoosingCheckpointElevenByKeysStartsAtWaveIndexTen) {
    ClickCounter clicks;
    AppMenus menus;
    gSettings.highestWave = 15;
    PlayMenu* menu = openPlayMenu();
    clicks.forget();
    menu->update(0.01f, pressed(&MenuInput::down));
    ASSERT_EQ(menu->entries[std::size_t(menu->selected)].id, "startwave");
    menu->update(0.01f, pressed(&MenuInput::right));   // 11
    EXPECT_EQ(clicks.clicks(), 1);                       // a change of the choice only clicks
    menu->update(0.01f, pressed(&MenuInput::up));
    // Selecting "play_waves" starts the game from the option left on the choice: option 1, so wave
    // index 10.
    menu->update(0.01f, pressed(&MenuInput::select));
    ASSERT_NE(gGame, nullptr);
    EXPECT_EQ(gStartWave, 10);
    EXPECT_EQ(clicks.clicks(), 2);
}

// The back input is given to the stack, which pops the play menu. Once the transition has run,
// only the main menu remains.
TEST(PlayMenu, BackInputPopsWithAClick) {
    ClickCounter clicks;
    AppMenus menus;
    openPlayMenu();
    clicks.forget();
    gMainMenuStack->update(0.01f, pressed(&MenuInput::back));
    EXPECT_EQ(clicks.clicks(), 1);
    gMainMenuStack->update(1.0f, MenuInput());
    EXPECT_EQ(gMainMenuStack->top()->id, "main_menu");
    EXPECT_EQ(gMainMenuStack->menus.size(), 1u);
}

TEST(PlayMenu, PanelFollowsTheHighlightedModeAndShowsOnlyAStoredBestRun) {
    AppMenus menus;
    gSettings.highestWave = 12;
    // Only Waves gets a stored best run. sampleRun(0, 4, false) is the run that shows as "1 to 5"
    // in RowsOfARun.
    storeBest(GameModeWaves, 123456, sampleRun(0, 4, false));   // Endless has no best run
    PlayMenu* menu = openPlayMenu();
    ASSERT_EQ(menu->panelCount(), 1);
    EXPECT_FLOAT_EQ(menu->panelColumnWidth(), 360.0f);
    EXPECT_EQ(menu->highlightedMode, GameModeWaves);
    EXPECT_TRUE(menu->isPanelVisible(0));
    EXPECT_EQ(blockLines(*menu->statsPanel)[1], "123,456");

    struct Step {
        bool MenuInput::*key;
        const char* selectedId;
        GameModeType mode;
        bool visible;
        const char* score;   // second line of the panel
    };
    // The highlight skips entries with no id. "startwave" belongs to Waves, so the panel stays
    // visible. Endless has no best run, so the panel hides with a score of "0". On "back" the
    // panel is not rebuilt, keeping "0" while hidden. Down from "back" wraps to "play_waves", and
    // up from there wraps back to "back".
    const Step steps[] = {
        {&MenuInput::down, "startwave", GameModeWaves, true, "123,456"},
        {&MenuInput::down, "play_endless", GameModeEndless, false, "0"},
        {&MenuInput::down, "back", GameModeNone, false, "0"},   // the old panel stays, hidden
        {&MenuInput::down, "play_waves", GameModeWaves, true, "123,456"},
        {&MenuInput::up, "back", GameModeNone, false, "123,456"},
    };
    // Each step is one key press. The selected id, the highlighted mode, the panel's visibility
    // and its second line must all follow that press.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.selectedId);
        menu->update(0.01f, pressed(step.key));
        EXPECT_EQ(menu->entries[std::size_t(menu->selected)].id, step.selectedId);
        EXPECT_EQ(menu->highlightedMode, step.mode);
        EXPECT_EQ(menu->isPanelVisible(0), step.visible);
        EXPECT_EQ(blockLines(*menu->statsPanel)[1], step.score);
    }
}

TEST(PlayMenu, PanelShowsTheBestRunOfEachMode) {
    gSettings = defaultSettings();
    RunStats endless = sampleRun(0, 0, false);
    // Endless shows its first row as zones + 1, so 2 becomes "3". kills 7 shows as "7" in the
    // "Baddies zapped" row.
    endless.zones = 2;
    endless.kills = 7;
    storeBest(GameModeWaves, 9876543, sampleRun(10, 29, true));
    storeBest(GameModeEndless, 4321, endless);
    std::unique_ptr<PlayMenu> menu(buildPlayMenu());
    // The score is grouped by thousands. sampleRun(10, 29, true) shows as "11 to End", the run
    // completed from the second checkpoint. The last row's newline leaves an empty final line.
    EXPECT_EQ(blockLines(*menu->statsPanel),
              (std::vector<std::string>{"Your High Score is", "9,876,543", "", "Waves|11 to End",
                                        "Baddies zapped|12,345", "Max multiplier|12", "SUPERBEAMs used|7",
                                        "Trinkets collected|99%", ""}));
    // Rebuilding for Endless swaps in the Endless score and its "Zones" row in place of "Waves".
    // The other rows come from the stored Endless run.
    menu->rebuildStatsPanel(GameModeEndless);
    EXPECT_EQ(blockLines(*menu->statsPanel),
              (std::vector<std::string>{"Your High Score is", "4,321", "", "Zones|3", "Baddies zapped|7",
                                        "Max multiplier|12", "SUPERBEAMs used|7", "Trinkets collected|99%", ""}));
}

TEST(StatsPanel, RowsOfARun) {
    struct Case {
        const char* name;
        RunStats stats;
        GameModeType mode;
        std::vector<std::string> first;   // label and value of the first row
        std::size_t rows;
    };
    RunStats fromStart = sampleRun(0, 4, false);
    RunStats completed = sampleRun(10, 29, true);
    RunStats zones = sampleRun(0, 0, false);
    zones.zones = 2;
    RunStats invalid = sampleRun(0, 4, false);
    invalid.valid = false;
    // For GameModeNone the first row is left out, leaving 4. A run that is not valid keeps all 5
    // rows, but they are blank.
    const Case cases[] = {
        {"waves from the start", fromStart, GameModeWaves, {"Waves", "1 to 5"}, 5},
        {"completed from a checkpoint", completed, GameModeWaves, {"Waves", "11 to End"}, 5},
        {"endless", zones, GameModeEndless, {"Zones", "3"}, 5},
        {"another mode", fromStart, GameModeNone, {"Baddies zapped", "12,345"}, 4},
        {"not valid", invalid, GameModeWaves, {"", ""}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StatsRow> rows = statsRows(&c.stats, c.mode);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0].label, c.first[0]);
        EXPECT_EQ(rows[0].value, c.first[1]);
    }
    // With no stats the five rows are still made, so the panel keeps its layout when nothing has
    // been recorded.
    EXPECT_EQ(statsRows(nullptr, GameModeWaves).size(), 5u);
    for (const StatsRow& row : statsRows(&invalid, GameModeEndless)) {
        EXPECT_TRUE(row.label.empty() && row.value.empty());
    }
    // Wave and zone numbers never carry a separator; counters do.
    RunStats big = sampleRun(999, 1233, false);
    // Wave and zone numbers are shown 1-based and without separators, for example 999 to 1233
    // shows as "1000 to 1234". Counters such as kills get thousands separators.
    big.zones = 1233;
    big.kills = 1234567;
    EXPECT_EQ(statsRows(&big, GameModeWaves)[0].value, "1000 to 1234");
    EXPECT_EQ(statsRows(&big, GameModeEndless)[0].value, "1234");
    EXPECT_EQ(statsRows(&big, GameModeEndless)[1].value, "1,234,567");
}

TEST(StatsPanel, TrinketShareShowsNothingAndAllOnlyWhenTrue) {
    struct Case {
        int part;
        int whole;
        int percent;
    };
    // A zero whole gives 0. Otherwise the share rounds to the nearest percent (1 of 3 is 33, 2 of
    // 3 is 67, 1 of 8 is 13). Any nonzero part gives at least 1 (1 of 200, 5 of 1000), and any
    // part short of the whole gives at most 99 (999 and 995 of 1000). 100 appears only when the
    // part equals the whole.
    const Case cases[] = {
        {0, 0, 0},      {5, 0, 0},       {0, 1000, 0},   {1000, 1000, 100}, {1, 1000, 1},
        {999, 1000, 99}, {1, 2, 50},     {1, 3, 33},     {2, 3, 67},        {1, 200, 1},
        {5, 1000, 1},   {995, 1000, 99}, {7, 7, 100},    {1, 8, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentOf(c.part, c.whole), c.percent) << c.part << " of " << c.whole;
    }
}

TEST(StatsPanel, LaidOutAtItsWidthUnlessTheScoreNeedsMore) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    const RunStats stats = sampleRun(0, 4, false);
    std::unique_ptr<TextBlock> usual(buildScorePanel(StrYourHighScore, &stats, 123456, GameModeWaves));
    EXPECT_FLOAT_EQ(usual->width, 360.0f);
    EXPECT_EQ(usual->lines.size(), 9u);   // the last row's new line opens an empty line
    // The widest score an int64 can hold, with its separators.
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    std::unique_ptr<TextBlock> wide(buildScorePanel(StrYourHighScore, &stats, huge, GameModeWaves));
    EXPECT_GT(wide->width, 360.0f);
    // When the score line is longer than 360, the panel grows to exactly that line's width.
    EXPECT_FLOAT_EQ(wide->width, lineWidth(wide->lines[1]));
    EXPECT_EQ(blockLines(*wide)[1], "9,223,372,036,854,775,807");
}

TEST(PlayMenu, DrawnWithTheStatisticsPanel) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    AppMenus menus;
    gSettings.highestWave = 25;
    storeBest(GameModeWaves, 1234567, sampleRun(10, 23, false));
    PlayMenu* menu = openPlayMenu();
    // The checkpoint choice is highlighted and changed, so the drawing includes its arrows.
    menu->update(0.01f, pressed(&MenuInput::down));   // the checkpoint choice, with its arrows
    menu->update(0.01f, pressed(&MenuInput::right));

    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("play_menu.png"));
    const MenuBox panel = menu->panelRect(0);
    const MenuBox frame = menu->frameRect();
    // The panel stands to the right of the frame with a gap, and its top lines up with the frame's
    // top.
    EXPECT_GT(panel.outer.x, frame.outer.x + frame.outer.w);
    EXPECT_FLOAT_EQ(panel.outer.y, frame.outer.y);
    // The block of frame and panel is centred on the screen.
    EXPECT_NEAR(frame.outer.x + (panel.outer.x + panel.outer.w - frame.outer.x) / 2.0f, 640.0f, 1.0f);
    // White text inside the panel: the score and the rows.
    const int withPanel = screen.whitePixels(int(panel.inner.x), int(panel.inner.y), int(panel.inner.w),
                                             int(panel.inner.h));

    // The first up returns to "play_waves". The second wraps to "back", where the panel hides.
    menu->update(0.01f, pressed(&MenuInput::up));
    menu->update(0.01f, pressed(&MenuInput::up));   // "back": the panel hides
    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("play_menu_back.png"));
    const int withoutPanel = screen.whitePixels(int(panel.inner.x), int(panel.inner.y), int(panel.inner.w),
                                                int(panel.inner.h));
    // The same area holds more than 2000 white pixels with the panel shown and fewer than 100 once
    // it is hidden. This shows the hidden panel is not drawn.
    EXPECT_GT(withPanel, 2000);
    EXPECT_LT(withoutPanel, 100);
}
