// The fixed content of both game modes: the wave scripts, the Endless spawn groups and zones.
#pragma once

#include "game/wave_script.h"

#include <utility>
#include <vector>

constexpr int kWaveScriptCount = 30;
constexpr int kSpawnGroupCount = 17;
constexpr int kEndlessZoneCount = 15;

// A spawn group of the Endless mode; types are the enemy types it brings (for the weight caps).
struct SpawnGroupDef {
    int id = 0;
    std::vector<int> types;
    WaveScript script;
};

// One zone of the Endless mode, in unlock order.
struct EndlessZone {
    float duration = 0.0f;       // seconds before the next zone unlocks; 0 for the last
    int targetWeight = 0;        // threat weight the pacing aims at
    float groupInterval = 0.0f;  // base seconds between group starts
    int trinketCost = 0;         // budget spent per trinket drop
    int asteroidTarget = 0;
    int patrolStationTarget = 0;
    int borderBeamerPair = 0;    // flag
    std::vector<std::pair<int, int>> weightCaps;   // type, cap
    std::vector<std::pair<int, float>> groups;     // group id, weight; walked in this order
};

// Wave scripts by wave index 0..29, and the variant of wave 0 played with the tutorial hints.
extern const std::vector<WaveScript> gWaveScripts;
extern const WaveScript gTutorialWaveScript;
// Spawn groups in table order (ids 0..11 and 13..17) and the zones in unlock order.
extern const std::vector<SpawnGroupDef> gSpawnGroups;
extern const std::vector<EndlessZone> gEndlessZones;

// The script of a wave; the tutorial variant for wave 0 when asked. An index out of range gives
// an empty script.
const WaveScript& waveScriptFor(int waveIndex, bool tutorial);
// The spawn group with that id, or null (there is no group 12).
const SpawnGroupDef* findSpawnGroup(int id);
