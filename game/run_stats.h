// Statistics of one run: filled by the game world, kept by the settings as the best run per mode.
#pragma once

#include "game/game_mode_type.h"

#include <cstdint>
#include <string>

// Waves mode plays wave indices 0..29 and offers a checkpoint every 10 waves.
constexpr int kLastWaveIndex = 29;
constexpr int kCheckpointSpacing = 10;

// Built empty: every field 0 or false except maxMultiplier 1.
struct RunStats {
    bool valid = false;                  // set as soon as a Game is built
    std::int32_t startWave = 0;          // Waves: wave index the run started from (0, 10 or 20)
    std::int32_t lastWave = 0;           // Waves: index of the last wave started
    bool completed = false;              // Waves: the run reached victory
    std::int32_t zones = 0;              // Endless: zones passed
    std::int32_t maxMultiplier = 1;      // highest multiplier reached
    std::int32_t kills = 0;              // kills that scored points
    std::int32_t superbeamsUsed = 0;     // SUPERBEAM starts
    std::int32_t trinketsCollected = 0;  // trinket value picked up (cube 4, diamond 1)
    std::int32_t trinketsSpawned = 0;    // trinket value put on the field
};

bool operator==(const RunStats& a, const RunStats& b);
inline bool operator!=(const RunStats& a, const RunStats& b) { return !(a == b); }

// For a run read from outside (a file) as the best run of a mode: the first value the game never
// records there, as "<field> <value>", or empty when the game could have recorded the whole run.
// Only Waves and Endless keep runs; any other mode has only the empty run.
std::string impossibleRunValue(const RunStats& stats, GameModeType mode);
// The most points a run with these statistics can score (INT64_MAX when that is more): every kill
// at the most any kind is worth, every unit of trinket value as a pickup of the most meter gain,
// all at the highest multiplier and under the SUPERBEAM. A higher score is one no game reaches.
std::int64_t mostPointsOfRun(const RunStats& stats);
