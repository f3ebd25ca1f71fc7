// The whole Waves campaign played by a seeded bot with lives to spare: every wave script runs to its
// end in bounded steps, the last wave completes the game, every enemy keeps to its arena rule and
// nothing ever holds a NaN position.
#include "game_bot.h"

#include "game/enemies/enemy.h"
#include "game/enemies/snake.h"
#include "game/game.h"
#include "game/run_stats.h"
#include "game/waves_mode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;
// Four minutes of play is far more than any wave needs.
constexpr int kMaxStepsPerWave = 30 * 240;
constexpr int kBotLives = 100000;
// Asteroids fly on beyond the edges, but never far.
constexpr float kAsteroidReach = 1000.0f;
constexpr float kEdgeSlack = 1e-3f;

bool boxInsideArena(const Enemy& enemy) {
    const float half = enemy.size.x * 0.5f;
    const float halfHeight = enemy.size.y * 0.5f;
    return enemy.position.x - half >= -kEdgeSlack && enemy.position.x + half <= kArenaWidth + kEdgeSlack &&
           enemy.position.y - halfHeight >= -kEdgeSlack && enemy.position.y + halfHeight <= kArenaHeight + kEdgeSlack;
}

bool centreInsideArena(const Enemy& enemy) {
    return enemy.position.x >= 0.0f && enemy.position.x <= kArenaWidth && enemy.position.y >= 0.0f &&
           enemy.position.y <= kArenaHeight;
}

// A bullet is removed in the step after the one that carried it out: its box overlapped the arena
// where this step began.
bool boxOverlappedArenaBeforeStep(const Enemy& enemy) {
    const Vec2 p = enemy.position - enemy.velocity * kStep;
    const float half = enemy.size.x * 0.5f;
    return p.x + half >= -kEdgeSlack && p.x - half <= kArenaWidth + kEdgeSlack && p.y + half >= -kEdgeSlack &&
           p.y - half <= kArenaHeight + kEdgeSlack;
}

// Whether a live enemy stands where its kind's rule allows after a step.
bool keepsArenaRule(const Enemy& enemy) {
    switch (EnemyType(enemy.typeId())) {
    case EnemyType::Asteroid:
        return enemy.position.x > -kAsteroidReach && enemy.position.x < kArenaWidth + kAsteroidReach &&
               enemy.position.y > -kAsteroidReach && enemy.position.y < kArenaHeight + kAsteroidReach;
    case EnemyType::BulletEnemy:
        return boxOverlappedArenaBeforeStep(enemy);
    case EnemyType::Grunt:
    case EnemyType::Missile:
    case EnemyType::Diver:
    case EnemyType::Beamer:
    case EnemyType::BorderBeamer:
    case EnemyType::Snake:
        return boxInsideArena(enemy);
    default:
        return centreInsideArena(enemy);
    }
}

struct CampaignRun {
    int steps = 0;
    std::vector<int> waveSteps;       // steps each finished wave took, from its start to the next
    int lastWave = 0;
    bool complete = false;
    bool finite = true;
    int ruleBreaks = 0;
    std::string firstBreak;
    int kills = 0;
};

void noteRuleBreaks(const Game& game, CampaignRun& run) {
    for (const Enemy* enemy : game.enemies) {
        if (!enemy->alive || enemy->spawnTimer > 0.0f || keepsArenaRule(*enemy)) {
            continue;
        }
        if (run.ruleBreaks++ == 0) {
            std::ostringstream text;
            text << "type " << enemy->typeId() << " at (" << enemy->position.x << ", " << enemy->position.y
                 << ") size " << enemy->size.x << " in wave " << run.lastWave << " step " << run.steps;
            run.firstBreak = text.str();
        }
    }
}

// Plays from the first wave to the end of the game, or until a wave outlasts its bound.
CampaignRun playCampaign(unsigned int seed) {
    resetGameProcessState(seed);
    WavesMode* mode = new WavesMode(0);
    Game* game = new Game(mode);
    gGame = game;
    game->player.lives = kBotLives;
    CampaignRun run;
    run.lastWave = mode->waveIndex;
    int waveStart = 0;
    while (run.steps - waveStart < kMaxStepsPerWave) {
        game->update(kStep, gameBotControls(*game));
        ++run.steps;
        noteRuleBreaks(*game, run);
        if (!gameHasFinitePositions(*game)) {
            run.finite = false;
            break;
        }
        if (mode->waveIndex != run.lastWave) {
            run.waveSteps.push_back(run.steps - waveStart);
            waveStart = run.steps;
            run.lastWave = mode->waveIndex;
        }
        if (mode->isComplete()) {
            run.complete = true;
            run.waveSteps.push_back(run.steps - waveStart);
            break;
        }
    }
    run.kills = game->runStats.kills;
    delete game;
    return run;
}

std::string describe(const CampaignRun& run) {
    std::ostringstream text;
    text << "reached wave index " << run.lastWave << " after " << run.steps << " steps; wave steps:";
    for (int steps : run.waveSteps) {
        text << ' ' << steps;
    }
    return text.str();
}

TEST(AllWavesTest, AllThirtyWavesPlayToTheEndOfTheGame) {
    for (unsigned int seed : {1234u, 5678u, 91011u}) {
        SCOPED_TRACE(seed);
        const CampaignRun run = playCampaign(seed);
        EXPECT_TRUE(run.complete) << describe(run);
        EXPECT_EQ(run.lastWave, kLastWaveIndex) << describe(run);
        EXPECT_EQ(int(run.waveSteps.size()), kLastWaveIndex + 1) << describe(run);
        EXPECT_TRUE(run.finite) << describe(run);
        EXPECT_EQ(run.ruleBreaks, 0) << run.firstBreak;
        EXPECT_GT(run.kills, 0);
    }
}

} // namespace
