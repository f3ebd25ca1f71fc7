// Cost of one Game::update at the busiest scripted scenes, played headless by the test bot:
// microseconds and heap allocations per step.
#include "allocation_counter.h"
#include "game/endless_mode.h"
#include "game/game.h"
#include "game/spawn_data.h"
#include "game/waves_mode.h"
#include "game_bot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kBotLives = 100000;
constexpr unsigned int kSeed = 1234;
// Ten seconds of play are measured around the busiest moment.
constexpr int kMeasuredSteps = 300;
constexpr int kMaxWaveSteps = 30 * 240;
// Endless is measured after a minute in its last zone.
constexpr int kSettleSteps = 30 * 60;
constexpr int kMaxEndlessSteps = 30 * 60 * 60;

Game* startGame(GameMode* mode) {
    resetGameProcessState(kSeed);
    Game* game = new Game(mode);
    gGame = game;
    game->player.lives = kBotLives;
    return game;
}

void finishGame(Game* game) {
    delete game;
    gGame = nullptr;
}

void botStep(Game& game) {
    game.update(kStep, gameBotControls(game));
}

// The step, within the wave, where the enemies on the field peak.
int busiestStepOfWave(int wave) {
    WavesMode* mode = new WavesMode(wave);
    Game* game = startGame(mode);
    int busiest = 0;
    std::size_t most = 0;
    for (int step = 0; step < kMaxWaveSteps && mode->waveIndex == wave && !mode->isComplete(); ++step) {
        botStep(*game);
        if (game->enemies.size() > most) {
            most = game->enemies.size();
            busiest = step;
        }
    }
    finishGame(game);
    return busiest;
}

// Times steps one by one, counting the allocations they make.
void measureSteps(benchmark::State& state, Game& game) {
    const std::uint64_t before = allocationCount();
    std::size_t enemies = 0;
    for (auto _ : state) {
        botStep(game);
        enemies += game.enemies.size();
    }
    const double steps = double(state.iterations());
    state.counters["allocs_per_step"] = double(allocationCount() - before) / steps;
    state.counters["enemies"] = double(enemies) / steps;
}

void BM_WaveStep(benchmark::State& state) {
    const int wave = int(state.range(0));
    const int busiest = busiestStepOfWave(wave);
    WavesMode* mode = new WavesMode(wave);
    Game* game = startGame(mode);
    for (int step = 0; step < busiest - kMeasuredSteps / 2; ++step) {
        botStep(*game);
    }
    measureSteps(state, *game);
    finishGame(game);
}

void BM_EndlessTopZoneStep(benchmark::State& state) {
    EndlessMode* mode = new EndlessMode();
    Game* game = startGame(mode);
    for (int step = 0; step < kMaxEndlessSteps && mode->currentZoneIndex() < kEndlessZoneCount - 1; ++step) {
        botStep(*game);
    }
    for (int step = 0; step < kSettleSteps; ++step) {
        botStep(*game);
    }
    state.counters["zone"] = double(mode->currentZoneIndex() + 1);
    measureSteps(state, *game);
    finishGame(game);
}

} // namespace

// The two late waves that hold the most enemies (index 26) and cost the most per step (index 27).
BENCHMARK(BM_WaveStep)->Arg(26)->Arg(27)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndlessTopZoneStep)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);
