// The game modes and the Waves mode: waves starting and ending, checkpoints, music and the finale.
#include "game/waves_mode.h"

#include "app/music_tracks.h"
#include "app/settings.h"
#include "engine/random.h"
#include "game/effects/fx_classes.h"
#include "game/end_of_run.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/spawn_data.h"
#include "game/trinket.h"
#include "game/wave_script.h"
#include "support/case_names.h"
#include "text/block_font.h"
#include "text/format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// WT opens a group condition of three entries, {WT, type, count}; the wave 0 test below reads {WT,
// kGrunt, 8} as "launch once at most 8 Grunts of the schedule remain", and the tutorial variant
// uses 4.
constexpr int WT = int(ScriptTag::WhenTypeLeft);
// Type id 0 is what the wave scripts' Grunts report from typeId(), so probes built with it count
// as Grunts in every check that goes by type.
constexpr int kGrunt = 0;
// One step at 30 steps per second, so the finale tests reach N seconds in 30 * N calls.
constexpr float kStep = 1.0f / 30.0f;

// An enemy whose type and requiredness a test chooses.
class ProbeEnemy : public Enemy {
public:
    // kNoSchedule keeps a probe apart from the schedule's own spawns, which the tests pick out by
    // comparing scheduleId with mode->schedule->id.
    ProbeEnemy(Game* game, int type, bool required)
        : Enemy(game, kNoSchedule, 20, 1, 700.0f, 100.0f), type(type), required(required) {}
    int typeId() const override { return type; }
    int scoreValue() const override { return 0; }
    int threatWeight() const override { return 1; }
    // isWaveDone reads this: in kFieldCases a required enemy holds the wave open even while dying,
    // and optional ones never do.
    bool isRequired() const override { return required; }

    int type;
    bool required;
};

// Deleting each item and then clearing the list leaves no freed pointer behind for a later mode
// update or the Game's own teardown to touch.
template <class T>
void deleteAll(std::vector<T*>& list) {
    for (T* item : list) delete item;
    list.clear();
}

class WavesModeTest : public ::testing::Test {
protected:
    // A fixed seed makes each wave's random choices, such as which Grunts carry drops, the same
    // every run. The tutorial is off because on wave 0 it changes group 1's condition. gSaveLevel
    // starts at none so a test can see whether starting a wave asked for a save.
    void SetUp() override {
        seedRandom(99);
        gSettings = defaultSettings();
        gSettings.showTutorial = false;
        gSaveLevel = SaveLevelNone;
    }
    // gGame is cleared before the delete so no code reached through the global can see a freed
    // Game.
    void TearDown() override {
        gGame = nullptr;
        delete game;
    }

    // The mode is built first and handed to the Game; building the Game already starts the wave,
    // since group 0 is launched and runStats are filled as soon as this returns. Callers that
    // start again delete the previous game first.
    WavesMode* start(int wave) {
        mode = new WavesMode(wave);
        game = new Game(mode);
        gGame = game;
        return mode;
    }
    // Nothing left on the field: no enemy, pending spawn or trinket.
    void clearField() {
        deleteAll(game->enemies);
        deleteAll(game->pendingSpawns);
        deleteAll(game->trinkets);
    }
    // Marks every group launched without running it, so isWaveDone no longer waits on any group
    // and the result depends only on what is on the field.
    void launchEverything() {
        for (ScheduleGroup& group : mode->schedule->groups) group.launched = true;
    }
    ProbeEnemy* addEnemy(int type, bool required, bool dying = false) {
        ProbeEnemy* enemy = new ProbeEnemy(game, type, required);
        enemy->dying = dying;
        game->enemies.push_back(enemy);
        return enemy;
    }
    // A positive spawnDelay stands for a trinket that has not yet appeared; for optional trinkets
    // that difference decides whether the wave is done.
    Trinket* addTrinket(bool required, float delay) {
        Trinket* trinket = new Trinket(game, TrinketKind::Cube);
        trinket->required = required;
        trinket->spawnDelay = delay;
        game->trinkets.push_back(trinket);
        return trinket;
    }

    Game* game = nullptr;
    WavesMode* mode = nullptr;
};

// The base mode's defaults: no type, never over or complete, one life and track 0, which
// MusicFollows… uses as "no music".
TEST(GameModeBase, AnswersNothingOfItsOwn) {
    GameMode base;
    EXPECT_EQ(base.type(), GameModeNone);
    EXPECT_FALSE(base.isGameOver());
    EXPECT_FALSE(base.isComplete());
    EXPECT_EQ(base.initialLives(), 1);
    EXPECT_EQ(base.musicTrack(), 0u);
}

// Names come from the string table; GameModeNone has no string and yields the empty name.
TEST(GameModeBase, NamesComeFromTheStrings) {
    EXPECT_EQ(gameModeName(GameModeWaves), getString(StrModeWaves));
    EXPECT_EQ(gameModeName(GameModeEndless), getString(StrModeEndless));
    EXPECT_FALSE(gameModeName(GameModeWaves).empty());
    EXPECT_EQ(gameModeName(GameModeNone), "");
}

TEST_F(WavesModeTest, IsTheWavesModeWithThreeLives) {
    start(0);
    EXPECT_EQ(mode->type(), GameModeWaves);
    EXPECT_EQ(mode->initialLives(), 3);
    EXPECT_EQ(game->player.lives, 3);
    EXPECT_EQ(mode->game, game);
    ASSERT_NE(mode->schedule, nullptr);
    EXPECT_TRUE(mode->schedule->groups[0].launched);
}

// highestWave is raised, and a settings save requested, only when the start wave is above it; an
// equal start wave (10 from 10) changes nothing. highestWaveAtStart keeps the value from before
// the raise, so {20, 12} records 12 and leaves 20 saved.
TEST_F(WavesModeTest, BeginRecordsTheStartAndRaisesOnlyAHigherHighestWave) {
    struct Case {
        int startWave;
        int highestBefore;
        int highestAfter;
        SaveLevel save;
    };
    const Case cases[] = {
        {0, 0, 0, SaveLevelNone},
        {10, 0, 10, SaveLevelSettings},
        {10, 10, 10, SaveLevelNone},
        {10, 25, 25, SaveLevelNone},
        {20, 12, 20, SaveLevelSettings},
    };
    for (const Case& c : cases) {
        gSettings.highestWave = c.highestBefore;
        // Reset for each case so a save requested by an earlier case is not mistaken for one from
        // this case.
        gSaveLevel = SaveLevelNone;
        // On the first pass game is still null, and deleting null does nothing.
        delete game;
        start(c.startWave);
        EXPECT_EQ(game->runStats.startWave, c.startWave);
        EXPECT_EQ(game->runStats.lastWave, c.startWave);
        EXPECT_EQ(game->highestWaveAtStart, c.highestBefore);
        EXPECT_EQ(gSettings.highestWave, c.highestAfter) << c.startWave << " from " << c.highestBefore;
        EXPECT_EQ(gSaveLevel, c.save) << c.startWave << " from " << c.highestBefore;
    }
}

// Wave 0 has three groups either way; the hints switch only changes how many Grunts must remain
// before group 1 launches, 4 with the tutorial and 8 without.
TEST_F(WavesModeTest, WaveZeroPlaysTheTutorialVariantOnlyWithTheHints) {
    for (bool tutorial : {false, true}) {
        gSettings.showTutorial = tutorial;
        delete game;
        start(0);
        EXPECT_EQ(game->hints.active, tutorial);
        ASSERT_EQ(mode->schedule->groups.size(), 3u);
        EXPECT_EQ(mode->schedule->groups[1].conditions, (std::vector<int>{WT, kGrunt, tutorial ? 4 : 8}));
    }
}

TEST_F(WavesModeTest, WaveStartRunsGroupZeroAndDropsTheQuotaLessPlacedCubes) {
    // Wave 0 sets the quota to 0 and places nothing: no trinket anywhere.
    start(0);
    // Grunts are counted only when their scheduleId is the current schedule's, which leaves out
    // anything not spawned by this wave.
    int grunts = 0;
    for (const Enemy* enemy : game->enemies) {
        if (enemy->typeId() == kGrunt && enemy->scheduleId == mode->schedule->id) ++grunts;
        EXPECT_TRUE(enemy->carriedTrinkets.empty());
    }
    EXPECT_EQ(grunts, 12);
    EXPECT_TRUE(game->trinkets.empty());
    EXPECT_EQ(game->runStats.trinketsSpawned, 0);

    // Wave 9 places its three required cubes, which fill the default quota of 3.
    delete game;
    start(9);
    ASSERT_EQ(game->trinkets.size(), 3u);
    const float delays[] = {2.0f, 6.0f, 10.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(game->trinkets[i]->required);
        EXPECT_EQ(game->trinkets[i]->spawnDelay, delays[i]);
    }
    EXPECT_EQ(game->asteroidTarget, 15);
    EXPECT_EQ(game->runStats.trinketsSpawned, 12);

    // Wave 1 keeps the default quota: three drops go to its Grunts.
    delete game;
    start(1);
    int carried = 0;
    for (const Enemy* enemy : game->enemies) carried += int(enemy->carriedTrinkets.size());
    // Drops may be carried by Grunts or already lie on the field, so both are counted; at least
    // the quota of 3 must be found.
    EXPECT_GE(carried + int(game->trinkets.size()), 3);
    EXPECT_EQ(game->patrolStationTarget, 1);
}

// Starting a wave clears both targets before its script sets its own; wave 2 sets neither, so both
// read 0 afterwards.
TEST_F(WavesModeTest, EachWaveStartResetsTheTargets) {
    start(2);
    game->asteroidTarget = 9;
    game->patrolStationTarget = 4;
    mode->startWave();
    EXPECT_EQ(game->asteroidTarget, 0);
    EXPECT_EQ(game->patrolStationTarget, 0);
}

// What is left on the field, and whether the wave counts as done.
struct FieldCase {
    const char* name;
    int waveIndex;
    bool allLaunched;
    std::vector<std::pair<bool, float>> trinkets;   // required, spawn delay
    std::vector<std::pair<bool, bool>> enemies;     // required, dying
    bool pendingRequired;
    bool done;
};

// Makes gtest print a failing parameter as its case name rather than as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Wave 9 stands for an ordinary wave and 29 for the last one. On an ordinary wave an optional cube
// already on the field does not hold the wave, but one still waiting (delay 0.5) does; on the last
// wave any trinket holds it. Required enemies, dying or not, and required pending spawns hold it
// too.
const FieldCase kFieldCases[] = {
    {"empty field", 9, true, {}, {}, false, true},
    {"a group not yet launched", 9, false, {}, {}, false, false},
    {"a required cube", 9, true, {{true, 0.0f}}, {}, false, false},
    {"a waiting required cube", 9, true, {{true, 2.0f}}, {}, false, false},
    {"an optional cube on the field", 9, true, {{false, 0.0f}}, {}, false, true},
    {"an optional cube still to appear", 9, true, {{false, 0.5f}}, {}, false, false},
    {"any trinket on the last wave", 29, true, {{false, 0.0f}}, {}, false, false},
    {"a required enemy", 9, true, {}, {{true, false}}, false, false},
    {"a dying required enemy", 9, true, {}, {{true, true}}, false, false},
    {"only optional enemies", 9, true, {}, {{false, false}, {false, true}}, false, true},
    {"a required pending spawn", 9, true, {}, {}, true, false},
};

class WaveDone : public WavesModeTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(WaveDone, FollowsWhatIsLeft) {
    const FieldCase& c = GetParam();
    // Wave 9 places three required cubes, so clearField removes them to let the case alone decide
    // the result.
    start(9);
    clearField();
    mode->waveIndex = c.waveIndex;
    if (c.allLaunched) launchEverything();
    else mode->schedule->groups.push_back(ScheduleGroup());
    for (const auto& [required, delay] : c.trinkets) addTrinket(required, delay);
    for (const auto& [required, dying] : c.enemies) addEnemy(kGrunt, required, dying);
    // A pending spawn is not on the field, so it goes straight into pendingSpawns rather than
    // through addEnemy.
    if (c.pendingRequired) game->pendingSpawns.push_back(new ProbeEnemy(game, kGrunt, true));
    EXPECT_EQ(mode->isWaveDone(), c.done);
    // Completion needs a done wave on the last wave index; on any other wave isComplete stays
    // false.
    EXPECT_EQ(mode->isComplete(), c.done && c.waveIndex == kLastWaveIndex);
}

// CaseNamed gives each instance its case's name field, with non-alphanumeric characters turned
// into '_'.
INSTANTIATE_TEST_SUITE_P(WavesModeTest, WaveDone, ::testing::ValuesIn(kFieldCases), CaseNamed());

TEST_F(WavesModeTest, AWaveRunsItsGroupsUntilDone) {
    start(0);
    const int id = mode->schedule->id;
    // All twelve Grunts are alive, so group 1's condition of at most 8 left is not met.
    mode->update(kStep);
    EXPECT_FALSE(mode->schedule->groups[1].launched);

    // Four of the twelve Grunts die: at most 8 remain and the required cube comes.
    int killed = 0;
    // Only the schedule's own Grunts are marked dying; 12 - 4 = 8 remain, which meets group 1's
    // condition on the next update.
    for (Enemy* enemy : game->enemies) {
        if (enemy->scheduleId == id && killed < 4) {
            enemy->dying = true;
            ++killed;
        }
    }
    mode->update(kStep);
    EXPECT_TRUE(mode->schedule->groups[1].launched);
    EXPECT_FALSE(mode->schedule->groups[2].launched);
    ASSERT_EQ(game->trinkets.size(), 1u);
    EXPECT_TRUE(game->trinkets[0]->required);

    // Collected: the last group brings the second cluster and its drops.
    deleteAll(game->trinkets);
    mode->update(kStep);
    EXPECT_TRUE(mode->schedule->groups[2].launched);
    // Group 2's spawns are now on the field, so the wave is still open and no transition has
    // begun.
    EXPECT_FALSE(mode->isWaveDone());
    EXPECT_EQ(game->transition, TransitionKind::None);
}

TEST_F(WavesModeTest, ADoneWaveCompletesThenTheNextStartsAfterTheTransition) {
    start(9);
    clearField();
    // Ending a wave kills the PatrolStationPath and BorderBeamer enemies but leaves other optional
    // enemies alive, as the checks below show.
    ProbeEnemy* path = addEnemy(int(EnemyType::PatrolStationPath), false);
    ProbeEnemy* border = addEnemy(int(EnemyType::BorderBeamer), false);
    ProbeEnemy* other = addEnemy(kGrunt, false);
    const int firstId = mode->schedule->id;

    mode->update(kStep);
    EXPECT_EQ(game->transition, TransitionKind::WaveComplete);
    EXPECT_EQ(game->transitionTime, 0.0f);
    EXPECT_TRUE(mode->waveEnded);
    EXPECT_FALSE(path->alive);
    EXPECT_FALSE(border->alive);
    EXPECT_TRUE(other->alive);
    EXPECT_EQ(mode->waveIndex, 9);

    // While the transition runs nothing more happens.
    game->transitionTime = 2.0f;
    mode->update(kStep);
    EXPECT_EQ(mode->waveIndex, 9);

    // Clearing the transition stands for the Game step ending it; the mode then starts the next
    // wave on its own next update.
    game->transition = TransitionKind::None;
    game->transitionTime = 0.0f;
    const std::size_t hudEffects = game->fxHud.items.size();
    mode->update(kStep);
    // The next wave raises lastWave but keeps startWave, gets a newer schedule id, sets its own
    // targets (5 asteroids on wave 10), and raises highestWave to 10 with a settings save.
    EXPECT_EQ(mode->waveIndex, 10);
    EXPECT_FALSE(mode->waveEnded);
    EXPECT_EQ(game->runStats.lastWave, 10);
    EXPECT_EQ(game->runStats.startWave, 9);
    EXPECT_GT(mode->schedule->id, firstId);
    EXPECT_EQ(game->asteroidTarget, 5);
    EXPECT_EQ(gSettings.highestWave, 10);
    EXPECT_EQ(gSaveLevel, SaveLevelSettings);
    // The new wave's banner is the step's one HUD effect.
    ASSERT_EQ(game->fxHud.items.size(), hudEffects + 1);
    const auto* banner = dynamic_cast<const FxText*>(game->fxHud.items.back());
    ASSERT_NE(banner, nullptr);
    // Index 10 is shown as the player's wave number 11.
    EXPECT_EQ(banner->text, "11");
}

// The banner pops the number the player sees (index + 1, two digits) after the HUD's "wave" label.
TEST_F(WavesModeTest, TheNextWavesBannerShowsItsNumberAfterTheWaveLabel) {
    const struct {
        int from;
        const char* text;
    } cases[] = {{0, "02"}, {8, "10"}, {9, "11"}, {28, "30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        delete game;
        start(c.from);
        clearField();
        launchEverything();
        mode->update(kStep);
        ASSERT_EQ(game->transition, TransitionKind::WaveComplete);
        game->transition = TransitionKind::None;
        // Emptying the HUD effects first makes the banner the only item and easy to find.
        deleteAll(game->fxHud.items);
        mode->update(kStep);
        ASSERT_EQ(mode->waveIndex, c.from + 1);
        ASSERT_EQ(game->fxHud.items.size(), 1u);
        const auto* banner = dynamic_cast<const FxText*>(game->fxHud.items[0]);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->text, c.text);
        HudSlot layout[kHudSlotCount];
        game->hudLayout(layout);
        const float labelEnd = layout[HudWaveOrZone].x + measureBlockText(getString(StrHudWave).c_str(), 2.0f).x;
        // The banner sits 10 units after the end of the "wave" label, measured at text scale 2
        // from the label's HUD slot.
        EXPECT_FLOAT_EQ(banner->x, labelEnd + 10.0f);
    }
}

TEST_F(WavesModeTest, TheGameStepEndsTheWaveCompleteTransitionAfterThreeSeconds) {
    start(9);
    clearField();
    float elapsed = 0.0f;
    game->update(kStep, PlayerControls());
    ASSERT_EQ(game->transition, TransitionKind::WaveComplete);
    while (mode->waveIndex == 9 && elapsed < 5.0f) {
        game->update(kStep, PlayerControls());
        elapsed += kStep;
    }
    EXPECT_EQ(mode->waveIndex, 10);
    // The bounds allow one step less and three steps more than 3 s, since 1/30 steps add up with
    // float rounding.
    EXPECT_GT(elapsed, 3.0f - kStep);
    EXPECT_LT(elapsed, 3.0f + 3 * kStep);
}

TEST_F(WavesModeTest, WavesGoOnAfterTheLastLifeIsLost) {
    start(9);
    clearField();
    // Lives below zero mean game over, yet the ordinary waves keep advancing, as the next update
    // and transition show.
    game->player.lives = -1;
    EXPECT_TRUE(mode->isGameOver());
    mode->update(kStep);
    EXPECT_EQ(game->transition, TransitionKind::WaveComplete);
    game->transition = TransitionKind::None;
    mode->update(kStep);
    EXPECT_EQ(mode->waveIndex, 10);
}

TEST_F(WavesModeTest, ALostGameNeverCompletesNorGoesPastTheLastWave) {
    start(9);
    clearField();
    mode->waveIndex = kLastWaveIndex;
    game->player.lives = -1;
    EXPECT_TRUE(mode->isWaveDone());
    EXPECT_FALSE(mode->isComplete());
    // Each pass ends the transition as the Game would, which on an earlier wave would start the
    // next one; on the last wave with the game lost, the index never moves.
    for (int i = 0; i < 3; ++i) {
        mode->update(kStep);
        game->transition = TransitionKind::None;
    }
    EXPECT_EQ(mode->waveIndex, kLastWaveIndex);
}

TEST_F(WavesModeTest, MusicFollowsTheWaveAndStopsOnceComplete) {
    // Giving each track slot a distinct value, 100 + i, lets the expected track show which slot
    // was chosen.
    for (int i = 0; i < kMusicTrackCount; ++i) gMusicTracks[i] = 100u + unsigned(i);
    start(9);
    const struct {
        int wave;
        unsigned int track;
    } cases[] = {{0, 101}, {9, 101}, {10, 102}, {19, 102}, {20, 103}, {28, 103}};
    // A required enemy keeps the wave open, so isComplete stays false and the wave's own track is
    // reported.
    game->enemies.push_back(new ProbeEnemy(game, kGrunt, true));
    for (const auto& c : cases) {
        mode->waveIndex = c.wave;
        EXPECT_EQ(mode->musicTrack(), c.track) << c.wave;
    }
    mode->waveIndex = kLastWaveIndex;
    EXPECT_EQ(mode->musicTrack(), 103u);
    clearField();
    launchEverything();
    ASSERT_TRUE(mode->isComplete());
    // A completed run reports track 0, the same value as the base mode.
    EXPECT_EQ(mode->musicTrack(), 0u);
    // The track table is global, so it is reset for the tests that run afterwards.
    for (int i = 0; i < kMusicTrackCount; ++i) gMusicTracks[i] = 0;
}

class EndOfRunTest : public WavesModeTest {
protected:
    // The last wave with everything launched and nothing left.
    void startLastWaveDone() {
        start(kLastWaveIndex);
        clearField();
        launchEverything();
        ASSERT_TRUE(mode->isComplete());
    }
    // One step of the finale as the Game's step runs it: the clock, then the mode.
    void step(float dt) {
        // The clock moves only while a transition runs and before the mode updates, so the step
        // that starts the finale leaves transitionTime at 0 and later steps increase it.
        if (game->transition != TransitionKind::None) game->transitionTime += dt;
        mode->update(dt);
    }
};

TEST_F(EndOfRunTest, TheLastWaveStartsTheFinaleOnceAndClearsTheFieldEveryStep) {
    startLastWaveDone();
    ProbeEnemy* early = addEnemy(kGrunt, false);
    // On the last wave a done field starts EndOfRun instead of WaveComplete and kills what is
    // left, even optional enemies.
    step(kStep);
    EXPECT_EQ(game->transition, TransitionKind::EndOfRun);
    EXPECT_EQ(game->transitionTime, 0.0f);
    EXPECT_TRUE(mode->waveEnded);
    EXPECT_FALSE(early->alive);

    deleteAll(game->enemies);
    ProbeEnemy* late = addEnemy(kGrunt, false);
    // An enemy added after the finale has started is killed on the next step too, and the wave
    // index never goes past the last wave.
    step(kStep);
    EXPECT_EQ(game->transition, TransitionKind::EndOfRun);
    EXPECT_GT(game->transitionTime, 0.0f);
    EXPECT_FALSE(late->alive);
    EXPECT_EQ(mode->waveIndex, kLastWaveIndex);
}

TEST_F(EndOfRunTest, CuesStartAtMostOnePerStepInTableOrder) {
    startLastWaveDone();
    std::vector<int> stepOfCue;
    // 30 * 20 steps is 20 s of finale, enough for every cue; each step may start at most one cue,
    // and only once the clock has passed that cue's start.
    for (int i = 0; i < 30 * 20; ++i) {
        const int before = mode->nextEndCue;
        step(kStep);
        EXPECT_LE(mode->nextEndCue - before, 1);
        if (mode->nextEndCue > before) stepOfCue.push_back(i);
        if (mode->nextEndCue > 0) {
            EXPECT_GE(game->transitionTime, kEndSequenceCues[mode->nextEndCue - 1].start);
        }
    }
    ASSERT_EQ(stepOfCue.size(), std::size_t(kEndSequenceCueCount));
    // The two cues at 5.5 s start in consecutive steps.
    EXPECT_EQ(stepOfCue[3], stepOfCue[2] + 1);
    EXPECT_EQ(mode->nextEndCue, kEndSequenceCueCount);
}

TEST_F(EndOfRunTest, ALateClockStillPlaysOneCuePerStep) {
    startLastWaveDone();
    step(kStep);
    // With the clock at 20 s every cue is overdue, yet each update starts just one; calling update
    // directly keeps the clock at 20.
    game->transitionTime = 20.0f;
    for (int expected = 1; expected <= kEndSequenceCueCount; ++expected) {
        mode->update(kStep);
        EXPECT_EQ(mode->nextEndCue, expected);
    }
    mode->update(kStep);
    EXPECT_EQ(mode->nextEndCue, kEndSequenceCueCount);
}

TEST_F(EndOfRunTest, TheGameStepRunsTheFinaleAndStopsItsClock) {
    startLastWaveDone();
    game->update(kStep, PlayerControls());
    ASSERT_EQ(game->transition, TransitionKind::EndOfRun);
    const float clock = game->time;
    // 180 more steps is about 6 s of finale. The Game's own time stays frozen while transitionTime
    // runs, and four cues have started by then.
    for (int i = 0; i < 30 * 6; ++i) game->update(kStep, PlayerControls());
    EXPECT_EQ(game->time, clock);
    EXPECT_NEAR(game->transitionTime, 6.0f, 2 * kStep);
    EXPECT_EQ(mode->nextEndCue, 4);
    EXPECT_TRUE(mode->isComplete());
}

TEST_F(EndOfRunTest, FromTheLongFlashOnTheShipIgnoresMoveAndFire) {
    startLastWaveDone();
    PlayerControls push;
    push.moveX = 1.0f;
    push.fire = true;
    // Steps with no input until the finale clock passes t, so the ship is in whatever state the
    // finale leaves it at that moment.
    auto runUntil = [&](float t) {
        while (game->transitionTime <= t) game->update(kStep, PlayerControls());
    };
    game->update(kStep, PlayerControls());
    runUntil(10.0f);
    const Vec2 before = game->player.position;
    for (int i = 0; i < 10; ++i) game->update(kStep, push);
    // At 10 s the ship still obeys a push to the right.
    EXPECT_GT(game->player.position.x, before.x);

    // By the long flash the ship has long come to rest.
    runUntil(kEndFlashLong.start);
    const Vec2 rest = game->player.position;
    for (int i = 0; i < 10; ++i) game->update(kStep, push);
    EXPECT_EQ(game->player.position.x, rest.x);
    EXPECT_EQ(game->player.position.y, rest.y);
    EXPECT_FALSE(game->player.firing);
    // By this point every cue in the table has started.
    EXPECT_EQ(mode->nextEndCue, kEndSequenceCueCount);
}

}  // namespace
