// Headless games played by a small bot through PlayerControls: the first waves with kills, trinkets
// and the SUPERBEAM, the last wave into the end of the run, and the same seed giving the same game.
#include "app/app_state.h"
#include "app/settings.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/window.h"
#include "game/enemies/enemy.h"
#include "game/end_of_run.h"
#include "game/game.h"
#include "game/trinket.h"
#include "game/wave_script.h"
#include "game/waves_mode.h"

#include "game_bot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>

namespace {

constexpr float kStep = 1.0f / 30.0f;

// What one run showed; compared whole between two runs of the same seed.
struct BotRun {
    std::int64_t score = 0;
    int kills = 0;
    int trinketsCollected = 0;
    int superbeamsUsed = 0;
    int lives = 0;
    int waveIndex = 0;
    int steps = 0;
    float time = 0.0f;
    Vec2 position;
    int firstWaveEnemies = 0;
    bool sawWaveComplete = false;
    bool sawSuperbeamKill = false;
    int maxMultiplier = 1;
    int scoreChecks = 0;
    int scoreMismatches = 0;
    int highestWave = 0;
    SaveLevel saveLevel = SaveLevelNone;
    int waveCompleteStep = -1;            // first step of wave 0's WaveComplete transition
    int secondWaveStep = -1;              // step in which wave 1 started
    SaveLevel saveLevelBeforeSecondWave = SaveLevelNone;
    int highestWaveAtSecondWave = 0;
    int secondWaveGrunts = 0;             // Grunts of wave 1's first group
};

bool operator==(const BotRun& a, const BotRun& b) {
    return a.score == b.score && a.kills == b.kills && a.trinketsCollected == b.trinketsCollected &&
           a.superbeamsUsed == b.superbeamsUsed && a.lives == b.lives && a.waveIndex == b.waveIndex &&
           a.steps == b.steps && a.time == b.time && a.position == b.position;
}

bool onlyGruntsInPlay(const Game& game) {
    return std::all_of(game.enemies.begin(), game.enemies.end(),
                       [](const Enemy* enemy) { return enemy->typeId() == int(EnemyType::Grunt); });
}

// One step, checking that a kill scores score value x multiplier, doubled during the SUPERBEAM, in
// every step with only Grunts in play and without a pickup or a hit (those change score and
// multiplier on their own).
void stepAndCheckScore(Game& game, BotRun& run) {
    const bool onlyGrunts = onlyGruntsInPlay(game);
    const std::int64_t score0 = game.player.score;
    const int kills0 = game.runStats.kills;
    const int collected0 = game.runStats.trinketsCollected;
    const int lives0 = game.player.lives;
    game.update(kStep, gameBotControls(game));
    const int kills = game.runStats.kills - kills0;
    if (kills > 0 && game.player.superbeamRunning()) {
        run.sawSuperbeamKill = true;
    }
    if (!onlyGrunts || kills == 0 || game.runStats.trinketsCollected != collected0 ||
        game.player.lives != lives0) {
        return;
    }
    const int factor = game.player.multiplier * (game.player.superbeamRunning() ? 2 : 1);
    const int gruntValue = 10;
    ++run.scoreChecks;
    if (game.player.score - score0 != std::int64_t(kills) * gruntValue * factor) {
        ++run.scoreMismatches;
    }
}

void finish(const Game& game, BotRun& run) {
    const WavesMode* mode = static_cast<const WavesMode*>(game.mode);
    run.score = game.player.score;
    run.kills = game.runStats.kills;
    run.trinketsCollected = game.runStats.trinketsCollected;
    run.superbeamsUsed = game.runStats.superbeamsUsed;
    run.maxMultiplier = game.runStats.maxMultiplier;
    run.lives = game.player.lives;
    run.waveIndex = mode->waveIndex;
    run.time = game.time;
    run.position = game.player.position;
    run.highestWave = gSettings.highestWave;
    run.saveLevel = gSaveLevel;
}

// A Waves game from wave 0, played until the SUPERBEAM has run in wave 1 or later.
BotRun playFirstWaves(unsigned int seed) {
    resetGameProcessState(seed);
    WavesMode* mode = new WavesMode(0);
    Game* game = new Game(mode);
    gGame = game;
    // The later waves bring kinds a simple bot cannot always dodge; it is here to score, not to survive.
    game->player.lives = 50;
    BotRun run;
    run.firstWaveEnemies = int(game->enemies.size());
    constexpr int kMaxSteps = 30 * 60 * 12;
    for (; run.steps < kMaxSteps; ++run.steps) {
        const SaveLevel saveLevel = gSaveLevel;
        stepAndCheckScore(*game, run);
        if (run.waveCompleteStep < 0 && game->transition == TransitionKind::WaveComplete) {
            run.waveCompleteStep = run.steps;
            run.sawWaveComplete = true;
        }
        if (run.secondWaveStep < 0 && mode->waveIndex == 1) {
            run.secondWaveStep = run.steps;
            run.saveLevelBeforeSecondWave = saveLevel;
            run.highestWaveAtSecondWave = gSettings.highestWave;
            run.secondWaveGrunts = game->countEnemies(int(EnemyType::Grunt), mode->schedule->id);
        }
        bool superbeamDone = game->runStats.superbeamsUsed > 0 && !game->player.superbeamRunning();
        if (mode->waveIndex >= 1 && superbeamDone && run.sawSuperbeamKill) {
            break;
        }
        if (game->player.lives < 0) {
            break;
        }
    }
    finish(*game, run);
    delete game;
    return run;
}

TEST(BotGameTest, FirstWavesPlayFromTheFirstSpawnThroughTheWaveTransition) {
    BotRun run = playFirstWaves(20240611);
    // Wave 0 opens with its first group: a cluster of twelve Grunts.
    EXPECT_EQ(run.firstWaveEnemies, 12);
    // Wave 0 ends, its 3-s transition runs, then wave 1 starts with its own cluster of twelve.
    EXPECT_TRUE(run.sawWaveComplete);
    EXPECT_NEAR(run.secondWaveStep - run.waveCompleteStep, 3.0f / kStep, 1.5f);
    EXPECT_EQ(run.secondWaveGrunts, 12);
    EXPECT_EQ(run.saveLevelBeforeSecondWave, SaveLevelNone);
    EXPECT_EQ(run.highestWaveAtSecondWave, 1);
    EXPECT_GE(run.waveIndex, 1);
    EXPECT_GE(run.lives, 0) << "the bot lost the game";
    EXPECT_GE(run.kills, 24) << "wave 0 holds 24 Grunts";
    EXPECT_GT(run.scoreChecks, 10);
    EXPECT_EQ(run.scoreMismatches, 0);
    EXPECT_GT(run.trinketsCollected, 0);
    EXPECT_GT(run.maxMultiplier, 1);
    EXPECT_GE(run.superbeamsUsed, 1);
    EXPECT_TRUE(run.sawSuperbeamKill);
    EXPECT_EQ(run.highestWave, run.waveIndex);
    EXPECT_GE(run.saveLevel, SaveLevelSettings);
    EXPECT_LT(run.steps, 30 * 60 * 12) << "the bot never got there";
}

TEST(BotGameTest, SameSeedPlaysTheSameGame) {
    BotRun first = playFirstWaves(777);
    BotRun second = playFirstWaves(777);
    EXPECT_TRUE(first == second) << first.score << " vs " << second.score << ", steps " << first.steps << " vs "
                                 << second.steps;
    EXPECT_GT(first.kills, 0);
}

TEST(BotGameTest, LastWaveClearedReachesTheEndOfTheRun) {
    resetGameProcessState(99);
    WavesMode* mode = new WavesMode(kLastWaveIndex);
    Game* game = new Game(mode);
    gGame = game;
    EXPECT_EQ(game->runStats.startWave, kLastWaveIndex);
    EXPECT_EQ(gSettings.highestWave, kLastWaveIndex);
    EXPECT_GE(gSaveLevel, SaveLevelSettings);
    EXPECT_FALSE(game->enemies.empty());

    int steps = 0;
    constexpr int kMaxSteps = 30 * 120;
    for (; steps < kMaxSteps && !mode->isComplete(); ++steps) {
        for (Enemy* enemy : game->enemies) {
            game->killEnemy(enemy, false);
        }
        game->update(kStep, gameBotControls(*game));
    }
    ASSERT_TRUE(mode->isComplete()) << "after " << steps << " steps, " << game->trinkets.size() << " trinkets left";
    // The mode begins the finale in the next step's update.
    game->update(kStep, gameBotControls(*game));
    EXPECT_EQ(game->transition, TransitionKind::EndOfRun);
    EXPECT_TRUE(game->trinkets.empty());
    EXPECT_EQ(game->runStats.kills, 0) << "kills by rule score nothing";

    // The finale runs on: the game clock stands, the transition clock passes the end.
    const float time = game->time;
    for (int i = 0; i < 30 * 24; ++i) {
        game->update(kStep, gameBotControls(*game));
    }
    EXPECT_TRUE(mode->isComplete());
    EXPECT_FLOAT_EQ(game->time, time);
    EXPECT_GT(game->transitionTime, kEndEnd.start);
    EXPECT_EQ(mode->nextEndCue, kEndSequenceCueCount);
    EXPECT_TRUE(game->enemies.empty());
    EXPECT_EQ(mode->musicTrack(), 0u);
    delete game;
    EXPECT_EQ(gGame, nullptr);
}

}  // namespace
