// Statistics of one run: comparison, and what a run read back from disk can hold and score.
#include "game/run_stats.h"

#include "game/enemies/kill_worth.h"
#include "game/player.h"
#include "game/spawn_data.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

constexpr std::int64_t kMostCount = std::numeric_limits<std::int32_t>::max();

// A field with the range the game records it in.
struct RecordedField {
    const char* name;
    std::int64_t value;
    std::int64_t low;
    std::int64_t high;
};

std::string named(const char* field, std::int64_t value) { return std::string(field) + " " + std::to_string(value); }

std::string firstOutside(std::initializer_list<RecordedField> fields) {
    for (const RecordedField& field : fields) {
        if (field.value < field.low || field.value > field.high) {
            return named(field.name, field.value);
        }
    }
    return {};
}

// Each level costs at least the first level's trinket value in progress, and a pickup adds its
// value, doubled under the SUPERBEAM.
std::int64_t mostMultiplier(std::int32_t trinketsCollected) {
    const std::int64_t progress = std::int64_t(kSuperbeamScoreFactor) * trinketsCollected;
    return 1 + progress / Player::trinketsPerLevelAt(1);
}

// A mode's best run before its first best score, and the only run of a mode that keeps none.
std::string notEmpty(const RunStats& s) {
    const RunStats e;
    return firstOutside({
        {"valid", s.valid, e.valid, e.valid},
        {"start wave", s.startWave, e.startWave, e.startWave},
        {"last wave", s.lastWave, e.lastWave, e.lastWave},
        {"completed", s.completed, e.completed, e.completed},
        {"zones", s.zones, e.zones, e.zones},
        {"max multiplier", s.maxMultiplier, e.maxMultiplier, e.maxMultiplier},
        {"kills", s.kills, e.kills, e.kills},
        {"superbeams used", s.superbeamsUsed, e.superbeamsUsed, e.superbeamsUsed},
        {"trinkets collected", s.trinketsCollected, e.trinketsCollected, e.trinketsCollected},
        {"trinkets spawned", s.trinketsSpawned, e.trinketsSpawned, e.trinketsSpawned},
    });
}

// A Waves run starts at a checkpoint and passes no zone; an Endless run plays no wave and stops
// counting zones at the last, which never ends.
std::string outsideItsMode(const RunStats& s, GameModeType mode) {
    const bool waves = mode == GameModeWaves;
    if (waves && s.startWave % kCheckpointSpacing != 0) {
        return named("start wave", s.startWave);
    }
    const bool lastWaveIsTheLast = s.lastWave == kLastWaveIndex;
    return firstOutside({
        {"start wave", s.startWave, 0, waves ? kLastWaveIndex : 0},
        {"last wave", s.lastWave, waves ? std::max(s.startWave, 0) : 0, waves ? kLastWaveIndex : 0},
        {"completed", s.completed, 0, waves && lastWaveIsTheLast ? 1 : 0},
        {"zones", s.zones, 0, waves ? 0 : kEndlessZoneCount - 1},
    });
}

// Every trinket collected was put on the field first, and levels are paid for in trinkets.
std::string outsideTheCounts(const RunStats& s) {
    return firstOutside({
        {"kills", s.kills, 0, kMostCount},
        {"superbeams used", s.superbeamsUsed, 0, kMostCount},
        {"trinkets spawned", s.trinketsSpawned, 0, kMostCount},
        {"trinkets collected", s.trinketsCollected, 0, s.trinketsSpawned},
        {"max multiplier", s.maxMultiplier, 1, mostMultiplier(s.trinketsCollected)},
    });
}

} // namespace

bool operator==(const RunStats& a, const RunStats& b) {
    return a.valid == b.valid && a.startWave == b.startWave && a.lastWave == b.lastWave &&
           a.completed == b.completed && a.zones == b.zones && a.maxMultiplier == b.maxMultiplier &&
           a.kills == b.kills && a.superbeamsUsed == b.superbeamsUsed &&
           a.trinketsCollected == b.trinketsCollected && a.trinketsSpawned == b.trinketsSpawned;
}

std::string impossibleRunValue(const RunStats& stats, GameModeType mode) {
    const bool keepsRuns = mode == GameModeWaves || mode == GameModeEndless;
    if (!keepsRuns || !stats.valid) {
        return notEmpty(stats);
    }
    const std::string problem = outsideItsMode(stats, mode);
    return problem.empty() ? outsideTheCounts(stats) : problem;
}

// Every point comes from Game::hitEnemy or Player::collectTrinket, at the player's scoring factor
// (the multiplier, x kSuperbeamScoreFactor under the SUPERBEAM), and both count what they score:
// - a kill adds its kind's worth, at most kMostKillWorth, and, when that is more than 0, one kill;
// - a pickup adds int(its meter gain x kTrinketPointsPerMeter), the gain at most kMostMeterGain, and
//   its trinket value, at least 1, to trinketsCollected: there are no more pickups than that count;
// - the multiplier rises only at a level-up, which records it in maxMultiplier.
// Nothing else bounds a score: an Endless run has no end, and the HUD's score widens for any
// number of digits.
std::int64_t mostPointsOfRun(const RunStats& stats) {
    const std::int64_t kills = std::max(stats.kills, 0);
    const std::int64_t pickups = std::max(stats.trinketsCollected, 0);
    const std::int64_t factor = std::int64_t(std::max(stats.maxMultiplier, 0)) * kSuperbeamScoreFactor;
    const auto mostPickupPoints = std::int64_t(std::ceil(double(kMostMeterGain) * kTrinketPointsPerMeter));
    const std::int64_t pointsPerFactor = kMostKillWorth * kills + mostPickupPoints * pickups;
    if (factor > 0 && pointsPerFactor > std::numeric_limits<std::int64_t>::max() / factor) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return pointsPerFactor * factor;
}
