// Run statistics: the empty run, what the game can record in a run and the most a run can score,
// held to the game's own kills, pickups, level-ups, zones and played games.
#include "game/run_stats.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "game/enemies/bullet_enemy.h"
#include "game/enemies/kill_worth.h"
#include "game/enemies/missile.h"
#include "game/enemies/missile_emitter.h"
#include "game/enemies/patrol.h"
#include "game/enemies/patrol_station.h"
#include "game/enemies/snake.h"
#include "game/enemies/tadpole.h"
#include "game/endless_mode.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/player.h"
#include "game/spawn_data.h"
#include "game/trinket.h"
#include "game/waves_mode.h"

#include "game_bot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace {

constexpr float kStep = 1.0f / 30.0f;

// A Waves game started at the checkpoint of wave index 20 and lost in index 23.
RunStats wavesRun() {
    RunStats run;
    run.valid = true;
    run.startWave = 20;
    run.lastWave = 23;
    run.maxMultiplier = 17;
    run.kills = 812;
    run.superbeamsUsed = 6;
    run.trinketsCollected = 240;
    run.trinketsSpawned = 311;
    return run;
}

// Every field away from its default, for the equality test (not a run the game could record).
RunStats runWithEveryFieldSet() {
    RunStats run = wavesRun();
    run.completed = true;
    run.zones = 4;
    return run;
}

// An Endless game lost after four zones.
RunStats endlessRun() {
    RunStats run = wavesRun();
    run.startWave = 0;
    run.lastWave = 0;
    run.zones = 4;
    return run;
}

// A game of a plain mode in gGame, with every process-wide value it reads set; put back after.
class RunStatsGameTest : public ::testing::Test {
protected:
    void SetUp() override { resetGameProcessState(11); }
    void TearDown() override {
        gGame = nullptr;
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
    }

    std::unique_ptr<Game> newGame(GameMode* mode) {
        auto game = std::make_unique<Game>(mode);
        gGame = game.get();
        return game;
    }
};

} // namespace

TEST(RunStats, StartsEmptyWithMultiplierOne) {
    const RunStats run;
    EXPECT_FALSE(run.valid);
    EXPECT_EQ(run.startWave, 0);
    EXPECT_EQ(run.lastWave, 0);
    EXPECT_FALSE(run.completed);
    EXPECT_EQ(run.zones, 0);
    EXPECT_EQ(run.maxMultiplier, 1);
    EXPECT_EQ(run.kills, 0);
    EXPECT_EQ(run.superbeamsUsed, 0);
    EXPECT_EQ(run.trinketsCollected, 0);
    EXPECT_EQ(run.trinketsSpawned, 0);
}

TEST(RunStats, EqualityComparesEveryField) {
    const RunStats base = runWithEveryFieldSet();
    EXPECT_EQ(base, runWithEveryFieldSet());
    RunStats changed[10];
    for (RunStats& run : changed) {
        run = base;
    }
    changed[0].valid = false;
    changed[1].startWave = 10;
    changed[2].lastWave = 22;
    changed[3].completed = false;
    changed[4].zones = 5;
    changed[5].maxMultiplier = 16;
    changed[6].kills = 811;
    changed[7].superbeamsUsed = 7;
    changed[8].trinketsCollected = 241;
    changed[9].trinketsSpawned = 310;
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(changed[i], base) << "field " << i;
    }
}

TEST(RunStats, RunsTheGameCanRecordPassTheCheck) {
    RunStats completed = wavesRun();
    completed.startWave = 0;
    completed.lastWave = kLastWaveIndex;
    completed.completed = true;
    RunStats lastZone = endlessRun();
    lastZone.zones = kEndlessZoneCount - 1;
    RunStats everyTrinketTaken = wavesRun();
    everyTrinketTaken.trinketsCollected = everyTrinketTaken.trinketsSpawned;
    RunStats highestLevels = endlessRun();   // 240 value, doubled: 96 levels of 5 at the most
    highestLevels.maxMultiplier = 97;
    RunStats edges = endlessRun();
    edges.kills = INT_MAX;
    edges.superbeamsUsed = INT_MAX;
    edges.trinketsCollected = INT_MAX;
    edges.trinketsSpawned = INT_MAX;
    edges.maxMultiplier = 1 + int(2LL * INT_MAX / 5);
    struct Case {
        const char* name;
        RunStats run;
        GameModeType mode;
    };
    const Case cases[] = {
        {"no Waves best yet", RunStats(), GameModeWaves},
        {"no Endless best yet", RunStats(), GameModeEndless},
        {"a mode without bests", RunStats(), GameModeNone},
        {"Waves from a checkpoint", wavesRun(), GameModeWaves},
        {"Waves won", completed, GameModeWaves},
        {"Endless in the last zone", lastZone, GameModeEndless},
        {"every trinket taken", everyTrinketTaken, GameModeWaves},
        {"the most levels its trinkets give", highestLevels, GameModeEndless},
        {"counters at their limits", edges, GameModeEndless},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(impossibleRunValue(c.run, c.mode), "") << c.name;
    }
}

TEST(RunStats, TheFirstValueTheGameNeverRecordsIsNamed) {
    struct Case {
        GameModeType mode;
        std::function<void(RunStats&)> spoil;
        const char* named;
    };
    const Case cases[] = {
        {GameModeWaves, [](RunStats& r) { r.startWave = 5; }, "start wave 5"},
        {GameModeWaves, [](RunStats& r) { r.startWave = 30; }, "start wave 30"},
        {GameModeWaves, [](RunStats& r) { r.startWave = -10; }, "start wave -10"},
        {GameModeWaves, [](RunStats& r) { r.lastWave = 30; }, "last wave 30"},
        {GameModeWaves, [](RunStats& r) { r.lastWave = 19; }, "last wave 19"},
        {GameModeWaves, [](RunStats& r) { r.lastWave = INT_MIN; }, "last wave -2147483648"},
        {GameModeWaves, [](RunStats& r) { r.completed = true; }, "completed 1"},
        {GameModeWaves, [](RunStats& r) { r.zones = 1; }, "zones 1"},
        {GameModeEndless, [](RunStats& r) { r.startWave = 10; }, "start wave 10"},
        {GameModeEndless, [](RunStats& r) { r.lastWave = 3; }, "last wave 3"},
        {GameModeEndless, [](RunStats& r) { r.completed = true; }, "completed 1"},
        {GameModeEndless, [](RunStats& r) { r.zones = kEndlessZoneCount; }, "zones 15"},
        {GameModeEndless, [](RunStats& r) { r.zones = -1; }, "zones -1"},
        {GameModeEndless, [](RunStats& r) { r.maxMultiplier = 0; }, "max multiplier 0"},
        {GameModeEndless, [](RunStats& r) { r.maxMultiplier = 98; }, "max multiplier 98"},
        {GameModeWaves, [](RunStats& r) { r.maxMultiplier = INT_MIN; }, "max multiplier -2147483648"},
        {GameModeWaves, [](RunStats& r) { r.kills = -5; }, "kills -5"},
        {GameModeWaves, [](RunStats& r) { r.superbeamsUsed = -1; }, "superbeams used -1"},
        {GameModeWaves, [](RunStats& r) { r.trinketsSpawned = -4; }, "trinkets spawned -4"},
        {GameModeWaves, [](RunStats& r) { r.trinketsCollected = 312; }, "trinkets collected 312"},
        {GameModeEndless, [](RunStats& r) { r.trinketsCollected = INT_MIN; }, "trinkets collected -2147483648"},
        {GameModeWaves, [](RunStats& r) { r.valid = false; }, "start wave 20"},
        {GameModeEndless, [](RunStats& r) { r = RunStats(); r.kills = 3; }, "kills 3"},
        {GameModeNone, [](RunStats&) {}, "valid 1"},
    };
    for (const Case& c : cases) {
        RunStats run = c.mode == GameModeEndless ? endlessRun() : wavesRun();
        c.spoil(run);
        EXPECT_EQ(impossibleRunValue(run, c.mode), c.named);
    }
}

TEST(RunStats, TheMostPointsOfARunCountEveryKillAndTrinketValueAtTheTopMultiplierDoubled) {
    RunStats oneKill;
    oneKill.kills = 1;
    RunStats oneDiamond;
    oneDiamond.trinketsCollected = 1;
    RunStats huge = endlessRun();
    huge.kills = INT_MAX;
    huge.trinketsCollected = INT_MAX;
    huge.maxMultiplier = INT_MAX;
    struct Case {
        const char* name;
        RunStats run;
        std::int64_t most;
    };
    const Case cases[] = {
        {"empty", RunStats(), 0},
        {"one kill: a lone Snake's 40, doubled", oneKill, 80},
        {"one unit of trinket value: a whole meter's 50, doubled", oneDiamond, 100},
        {"Waves run: (812 kills x 40 + 240 x 50) x 17 x 2", wavesRun(), 1512320},
        {"beyond 64 bits", huge, INT64_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mostPointsOfRun(c.run), c.most) << c.name;
    }
}

// The bound is only as good as the worths behind it: no kind the game makes, in any state, is worth
// more than the most a kill is worth, and the best kill is worth exactly that.
TEST_F(RunStatsGameTest, NoEnemyIsWorthMoreThanTheMostKillWorth) {
    const std::unique_ptr<Game> game = newGame(new GameMode());
    for (int type = 0; type < kEnemyTypeCount; ++type) {
        game->spawnEnemy(type, -1, std::nullopt, 0.0f);
    }
    auto* emitter = new MissileEmitter(game.get(), -1, 300.0f, 300.0f);
    auto* station = new PatrolStation(game.get(), -1, 0);
    std::vector<Enemy*> made = {emitter, station, new Missile(game.get(), -1, emitter, 300.0f, 300.0f),
                                new Patrol(game.get(), -1, station, 400.0f, 400.0f),
                                new BulletEnemy(game.get(), -1, 500.0f, 500.0f, 0.0f),
                                new Snake(game.get(), -1, 0, 600.0f, 300.0f)};
    for (int generation = 0; generation <= 2; ++generation) {
        auto* tadpole = new Tadpole(game.get(), -1, 700.0f, 300.0f);
        tadpole->generation = generation;
        made.push_back(tadpole);
    }
    game->enemies.insert(game->enemies.end(), made.begin(), made.end());

    std::set<int> kinds;
    int most = 0;
    for (const Enemy* enemy : game->enemies) {
        EXPECT_LE(enemy->scoreValue(), kMostKillWorth) << "type " << enemy->typeId();
        most = std::max(most, enemy->scoreValue());
        kinds.insert(enemy->typeId());
    }
    EXPECT_EQ(most, kMostKillWorth) << "the bound is the worth of the best kill";
    // Every kind was asked, but for the numbers that only name a variant of another kind, which
    // answers the kind's own type: a station on an explicit box, a snake of another size.
    const std::set<int> variants = {int(EnemyType::PatrolStationPath), int(EnemyType::SnakeSmall),
                                    int(EnemyType::SnakeLarge)};
    std::set<int> everyKind;
    for (int type = 0; type < kEnemyTypeCount; ++type) {
        if (variants.count(type) == 0) {
            everyKind.insert(type);
        }
    }
    EXPECT_EQ(kinds, everyKind);
}

// One kill or one pickup scores at most what a run of that one kill, or of one unit of trinket
// value, at the multiplier it was scored at could; the best kill and the best pickup, each under the
// SUPERBEAM, score exactly that. The game's own hitEnemy and collectTrinket do the scoring.
TEST_F(RunStatsGameTest, EachKillAndPickupScoresAtMostTheMostOfOneAndTheBestExactlyThat) {
    struct Case {
        const char* name;
        bool superbeam;
        std::function<void(Game&)> score;
        bool best;
    };
    auto pickUp = [](TrinketKind kind, float lifetime) {
        return [kind, lifetime](Game& game) {
            Trinket trinket(&game, kind);
            trinket.lifetime = lifetime;
            game.player.collectTrinket(&trinket);
        };
    };
    const auto killLoneSnake = [](Game& game) {
        Enemy* snake = new Snake(&game, -1, 0, 600.0f, 300.0f);
        snake->spawnTimer = 0.0f;
        snake->health = 1;
        game.enemies.push_back(snake);
        game.hitEnemy(snake, true);
    };
    const Case cases[] = {
        {"a lone Snake under the SUPERBEAM", true, killLoneSnake, true},
        {"a fresh cube under the SUPERBEAM", true, pickUp(TrinketKind::Cube, 8.0f), true},
        {"a diamond under the SUPERBEAM", true, pickUp(TrinketKind::Diamond, 10.0f), false},
        {"a lone Snake", false, killLoneSnake, false},
        {"a fresh cube", false, pickUp(TrinketKind::Cube, 8.0f), false},
        {"a cube in its last second", true, pickUp(TrinketKind::Cube, 0.5f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Game> game = newGame(new GameMode());
        game->player.superbeamTimer = c.superbeam ? 5.0f : 0.0f;
        c.score(*game);
        ASSERT_GT(game->player.score, 0);
        RunStats run = game->runStats;
        run.trinketsSpawned = run.trinketsCollected;   // picked up without being put on the field
        EXPECT_EQ(impossibleRunValue(run, GameModeEndless), "");
        RunStats one;
        one.kills = run.kills;
        one.trinketsCollected = std::min(run.trinketsCollected, 1);
        one.maxMultiplier = game->player.multiplier;
        if (c.best) {
            EXPECT_EQ(game->player.score, mostPointsOfRun(one));
        } else {
            EXPECT_LT(game->player.score, mostPointsOfRun(one));
        }
    }
}

// The pickup bound counts a pickup for each unit of trinket value and each at the most meter gain:
// every kind at every age fills at most that and counts at least 1, and a fresh cube fills exactly it.
TEST_F(RunStatsGameTest, NoPickupFillsMoreThanTheMostMeterGainOrCountsLessThanOne) {
    float mostGain = 0.0f;
    for (int kind = 0; kind < kTrinketKindCount; ++kind) {
        for (float lifetime : {0.0f, 0.5f, 4.0f, 7.0f, 7.5f, 8.0f, 10.0f}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << lifetime << " s left");
            const std::unique_ptr<Game> game = newGame(new GameMode());
            Trinket trinket(game.get(), TrinketKind(kind));
            trinket.lifetime = lifetime;
            game->player.collectTrinket(&trinket);
            const float gain = game->player.superbeamMeter;   // from an empty meter
            EXPECT_LE(gain, kMostMeterGain);
            EXPECT_GE(game->runStats.trinketsCollected, 1);
            mostGain = std::max(mostGain, gain);
        }
    }
    EXPECT_EQ(mostGain, kMostMeterGain) << "the bound is the gain of the best pickup";
}

// Fresh cubes under the SUPERBEAM from multiplier 1 climb as fast as levels go: the first ones
// reach the highest multiplier their value allows, and one more would be refused.
TEST_F(RunStatsGameTest, TheFastestLevelUpsReachTheHighestMultiplierTheCheckAllows) {
    const std::unique_ptr<Game> game = newGame(new GameMode());
    Player& player = game->player;
    for (int cube = 1; cube <= 4; ++cube) {
        SCOPED_TRACE(cube);
        player.superbeamTimer = 5.0f;
        Trinket trinket(game.get(), TrinketKind::Cube);
        trinket.lifetime = 8.0f;
        player.collectTrinket(&trinket);
        RunStats run = game->runStats;
        run.trinketsSpawned = run.trinketsCollected;
        EXPECT_EQ(impossibleRunValue(run, GameModeEndless), "");
        ++run.maxMultiplier;
        EXPECT_EQ(impossibleRunValue(run, GameModeEndless), "max multiplier " + std::to_string(run.maxMultiplier));
    }
}

TEST_F(RunStatsGameTest, EndlessRunsCountZonesUpToTheLastOneOnly) {
    const std::unique_ptr<Game> game = newGame(new EndlessMode());
    auto* mode = static_cast<EndlessMode*>(game->mode);
    for (int i = 0; i < 2 * kEndlessZoneCount; ++i) {
        mode->zoneTime = 1.0e6f;   // the zone's time has run out
        mode->update(kStep);
    }
    RunStats run = game->runStats;
    EXPECT_EQ(run.zones, kEndlessZoneCount - 1);
    EXPECT_EQ(impossibleRunValue(run, GameModeEndless), "");
    ++run.zones;
    EXPECT_EQ(impossibleRunValue(run, GameModeEndless), "zones " + std::to_string(run.zones));
}

// Played games, a few minutes each: at every step the score stays within what the run so far could
// score, and the run recorded at the end is one the check accepts.
TEST_F(RunStatsGameTest, BotGamesScoreWithinTheirRunAndRecordRunsTheCheckAccepts) {
    struct Case {
        const char* name;
        GameModeType type;
        std::function<GameMode*()> mode;
    };
    const Case cases[] = {
        {"Waves from wave index 20", GameModeWaves, [] { return new WavesMode(20); }},
        {"Endless", GameModeEndless, [] { return new EndlessMode(); }},
    };
    constexpr int kSteps = 30 * 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameProcessState(7);
        const std::unique_ptr<Game> game = newGame(c.mode());
        game->player.lives = 1000;   // the bot is here to score, not to survive
        int aboveTheMost = 0;
        int stepsAboveTheirMost = 0;
        for (int step = 0; step < kSteps && !game->mode->isComplete(); ++step) {
            const RunStats before = game->runStats;
            const std::int64_t scoreBefore = game->player.score;
            game->update(kStep, gameBotControls(*game));
            aboveTheMost += game->player.score > mostPointsOfRun(game->runStats) ? 1 : 0;
            // The step's points came with the kills and pickups counted in it: a point scored any
            // other way is one the bound leaves out.
            RunStats thisStep;
            thisStep.kills = game->runStats.kills - before.kills;
            thisStep.trinketsCollected = game->runStats.trinketsCollected - before.trinketsCollected;
            thisStep.maxMultiplier = game->runStats.maxMultiplier;
            stepsAboveTheirMost += game->player.score - scoreBefore > mostPointsOfRun(thisStep) ? 1 : 0;
        }
        game->runStats.completed = game->mode->isComplete();
        EXPECT_GT(game->runStats.kills, 50) << "the bot played";
        EXPECT_GT(game->runStats.maxMultiplier, 2) << "the bot levelled up";
        EXPECT_EQ(aboveTheMost, 0);
        EXPECT_EQ(stepsAboveTheirMost, 0);
        EXPECT_EQ(impossibleRunValue(game->runStats, c.type), "");
    }
}
