// Long bot games under the sanitizers: two simulated hours of Endless and the whole Waves campaign,
// with the live heap and resident memory sampled to show they stay flat once warmed up, and every
// position kept finite. Too long for every check: run by tests/run-soak.
#include "game_bot.h"

#include "game/endless_mode.h"
#include "game/game.h"
#include "game/waves_mode.h"

#include <gtest/gtest.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime's count of live heap bytes (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kStepsPerMinute = 30 * 60;
constexpr int kEndlessMinutes = 120;
// The first minutes fill the entity lists and the allocator's caches: ten of Endless, two of the
// campaign, which is done within ten.
constexpr int kEndlessWarmUpMinutes = 10;
constexpr int kWavesWarmUpMinutes = 2;
constexpr int kBotLives = 100000;   // the Waves campaign runs to its end
constexpr int kMaxStepsPerWave = 30 * 240;
// Growth after warm-up that still counts as flat: allocator noise. The resident figure means
// something only with a small AddressSanitizer quarantine, as tests/run-soak sets.
constexpr double kLiveHeapSlackBytes = 4.0 * 1024 * 1024;
constexpr double kResidentSlackBytes = 64.0 * 1024 * 1024;

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Bytes the program holds on the heap now; 0 where the allocator cannot tell.
double liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return double(__sanitizer_get_current_allocated_bytes());
#else
    return 0.0;
#endif
}

struct MemorySample {
    int minute = 0;
    double heap = 0.0;
    double resident = 0.0;
    int enemies = 0;
};

void printSample(const char* run, const MemorySample& s) {
    std::printf("%s minute %4d  heap %8.2f MiB  rss %8.2f MiB  enemies %4d\n", run, s.minute,
                s.heap / (1024.0 * 1024.0), s.resident / (1024.0 * 1024.0), s.enemies);
    std::fflush(stdout);
}

// The largest value after warm-up less the first one after it.
double growthAfterWarmUp(const std::vector<MemorySample>& samples, int warmUpMinutes, double MemorySample::*field) {
    double first = -1.0;
    double peak = 0.0;
    for (const MemorySample& s : samples) {
        if (s.minute < warmUpMinutes) continue;
        if (first < 0.0) first = s.*field;
        peak = std::max(peak, s.*field);
    }
    return first < 0.0 ? 0.0 : peak - first;
}

// Endless games back to back, each with the lives a player starts with, for two simulated hours in
// all. (One game with endless lives piles up past a thousand enemies by its twentieth minute: the
// pacing weighs enemies of long-retired zones as nothing, and only a dying player ends that.)
TEST(SoakTest, DISABLED_EndlessBotPlaysTwoHoursWithFlatMemory) {
    resetGameProcessState(777);
    const double heapBefore = liveHeapBytes();
    std::vector<MemorySample> samples;
    bool finite = true;
    int step = 0;
    int games = 0;
    int longestGameSteps = 0;
    int mostEnemies = 0;
    int highestZone = 0;
    double leftAfterGames = 0.0;
    while (step < kEndlessMinutes * kStepsPerMinute && finite) {
        EndlessMode* mode = new EndlessMode();
        Game* game = new Game(mode);
        gGame = game;
        ++games;
        int gameSteps = 0;
        while (!mode->isGameOver() && step < kEndlessMinutes * kStepsPerMinute && finite) {
            game->update(kStep, gameBotControls(*game));
            ++step;
            ++gameSteps;
            finite = gameHasFinitePositions(*game);
            mostEnemies = std::max(mostEnemies, int(game->enemies.size()));
            if (step % kStepsPerMinute == 0) {
                samples.push_back({step / kStepsPerMinute, liveHeapBytes(), residentBytes(), int(game->enemies.size())});
                printSample("endless", samples.back());
            }
        }
        longestGameSteps = std::max(longestGameSteps, gameSteps);
        highestZone = std::max(highestZone, mode->zonesReached + 1);
        delete game;
        gGame = nullptr;
        leftAfterGames = std::max(leftAfterGames, liveHeapBytes() - heapBefore);
    }
    EXPECT_TRUE(finite) << "a NaN position at step " << step;
    EXPECT_EQ(step, kEndlessMinutes * kStepsPerMinute);
    std::printf("endless: %d games, longest %.1f simulated minutes, highest zone %d, most enemies %d, "
                "heap left after a game at most %.1f KiB\n",
                games, float(longestGameSteps) / kStepsPerMinute, highestZone, mostEnemies, leftAfterGames / 1024.0);
    EXPECT_LT(growthAfterWarmUp(samples, kEndlessWarmUpMinutes, &MemorySample::heap), kLiveHeapSlackBytes);
    EXPECT_LT(growthAfterWarmUp(samples, kEndlessWarmUpMinutes, &MemorySample::resident), kResidentSlackBytes);
    EXPECT_LT(leftAfterGames, kLiveHeapSlackBytes) << "a finished game leaves nothing behind";
}

TEST(SoakTest, DISABLED_WavesBotPlaysAllThirtyWavesWithFlatMemory) {
    resetGameProcessState(4242);
    WavesMode* mode = new WavesMode(0);
    Game* game = new Game(mode);
    gGame = game;
    game->player.lives = kBotLives;
    std::vector<MemorySample> samples;
    bool finite = true;
    int step = 0;
    int waveStart = 0;
    int wave = mode->waveIndex;
    while (finite && !mode->isComplete() && step - waveStart < kMaxStepsPerWave) {
        game->update(kStep, gameBotControls(*game));
        ++step;
        finite = gameHasFinitePositions(*game);
        if (mode->waveIndex != wave) {
            wave = mode->waveIndex;
            waveStart = step;
        }
        if (step % kStepsPerMinute == 0) {
            samples.push_back({step / kStepsPerMinute, liveHeapBytes(), residentBytes(), int(game->enemies.size())});
            printSample("waves", samples.back());
        }
    }
    EXPECT_TRUE(finite) << "a NaN position at step " << step;
    EXPECT_TRUE(mode->isComplete()) << "stopped in wave index " << wave;
    std::printf("waves finished in %.1f simulated minutes, kills %d\n", float(step) / kStepsPerMinute,
                game->runStats.kills);
    EXPECT_LT(growthAfterWarmUp(samples, kWavesWarmUpMinutes, &MemorySample::heap), kLiveHeapSlackBytes);
    EXPECT_LT(growthAfterWarmUp(samples, kWavesWarmUpMinutes, &MemorySample::resident), kResidentSlackBytes);
    delete game;
    gGame = nullptr;
}

} // namespace
