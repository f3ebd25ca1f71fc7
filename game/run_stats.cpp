// Statistics of one run: comparison and the check of runs read back from disk.
#include "game/run_stats.h"

#include <limits>

namespace {

bool isCheckpointWave(std::int32_t wave) {
    return wave >= 0 && wave <= kLastWaveIndex && wave % kCheckpointSpacing == 0;
}

bool isWaveIndex(std::int32_t wave) { return wave >= 0 && wave <= kLastWaveIndex; }

bool isCount(std::int32_t value) { return value >= 0; }

// Shown as value + 1, so the largest value is left out.
bool isShownPlusOne(std::int32_t value) {
    return value >= 0 && value < std::numeric_limits<std::int32_t>::max();
}

} // namespace

bool operator==(const RunStats& a, const RunStats& b) {
    return a.valid == b.valid && a.startWave == b.startWave && a.lastWave == b.lastWave &&
           a.completed == b.completed && a.zones == b.zones && a.maxMultiplier == b.maxMultiplier &&
           a.kills == b.kills && a.superbeamsUsed == b.superbeamsUsed &&
           a.trinketsCollected == b.trinketsCollected && a.trinketsSpawned == b.trinketsSpawned;
}

RunStats sanitizedRunStats(const RunStats& stats) {
    const RunStats empty;
    RunStats result = stats;
    if (!isCheckpointWave(stats.startWave)) {
        result.startWave = empty.startWave;
    }
    if (!isWaveIndex(stats.lastWave)) {
        result.lastWave = empty.lastWave;
    }
    if (!isShownPlusOne(stats.zones)) {
        result.zones = empty.zones;
    }
    if (stats.maxMultiplier < 1) {
        result.maxMultiplier = empty.maxMultiplier;
    }
    if (!isCount(stats.kills)) {
        result.kills = empty.kills;
    }
    if (!isCount(stats.superbeamsUsed)) {
        result.superbeamsUsed = empty.superbeamsUsed;
    }
    if (!isCount(stats.trinketsCollected)) {
        result.trinketsCollected = empty.trinketsCollected;
    }
    if (!isCount(stats.trinketsSpawned)) {
        result.trinketsSpawned = empty.trinketsSpawned;
    }
    return result;
}
