// The fixed content of both game modes: the wave scripts, the Endless spawn groups and zones.
#include "game/spawn_data.h"

namespace {

using namespace ScriptWords;

// A default-constructed script with static storage, so the reference that waveScriptFor returns
// for an out-of-range index stays valid for as long as the program runs.
const WaveScript kEmptyScript;

}  // namespace

// Enemy types: 0 Grunt, 2 MissileEmitter, 3 Tadpole, 4 Diver, 5 Beamer, 6 BorderBeamer,
// 11 Snake, 12 SnakeSmall, 13 SnakeLarge. A NewGroup's label is not used (wave 28's run 2 to 6).
const std::vector<WaveScript> gWaveScripts = {
    // 0
    {TQ, 0,  CL, 12, 0,  NG, 1,  WT, 0, 8,  PL, 999,  NG, 2,  AG, 1,  WK, 0,  CL, 12, 0,  DT, 2},
    // 1
    {PT, 1,  CL, 12, 0,  SP, 12, 4},
    // 2
    {SP, 1, 6,  CL, 10, 0,  SP, 10, 0,  NG, 1,  WT, 0, 8,  CL, 8, 4,  CL, 8, 4},
    // 3
    {SP, 8, 4,  SP, 12, 0,  CL, 6, 0, 1, 5},
    // 4
    {AT, 6,  CL, 10, 0,  SP, 20, 0,  NG, 1,  WT, 0, 15,  SP, 15, 0, 10, 4},
    // 5
    {SP, 1, 6,  CL, 8, 0, 1, 5,  CL, 12, 4,  NG, 1,  WT, 5, 0,  WT, 0, 16,  CL, 8, 0, 1, 5,  CL, 12, 4},
    // 6
    {PT, 2,  SP, 10, 4,  CL, 1, 5, 8, 4,  CL, 1, 5, 8, 4},
    // 7
    {AT, 6,  CL, 1, 5, 12, 0,  NG, 1,  WT, 5, 0,  CL, 1, 5, 12, 4},
    // 8
    {PT, 1,  SP, 1, 6,  SP, 24, 4,  NG, 1,  WT, 4, 15,  SP, 20, 4,  NG, 2,  AG, 1,  WT, 4, 12,  SP, 16, 4},
    // 9
    {AT, 15,  PL, 2, 999,  PL, 6, 999,  PL, 10, 999},
    // 10
    {AT, 5,  ME, 30, 30},
    // 11
    {PT, 2,  ME, 70, 70,  CL, 16, 0,  NG, 1,  WT, 0, 8,  CL, 8, 0, 1, 5},
    // 12
    {PT, 2,  CL, 5, 3, 1, 5,  CL, 5, 3, 1, 5,  NG, 1,  WT, 5, 1,  CL, 4, 3,  NG, 2,  WT, 5, 0,  CL, 4, 3},
    // 13
    {PT, 1,  AT, 6,  SP, 12, 4,  CL, 1, 5, 6, 3,  NG, 1,  WT, 5, 0,  CL, 1, 5, 8, 0,  CL, 1, 5, 8, 0},
    // 14
    {PP, 25, 25, 75, 75, 2, 100,  ME, 25, 25,  SP, 1, 6,  SP, 20, 0},
    // 15
    {AT, 4,  PP, 50, 10, 90, 50, 3, 50,  PP, 10, 50, 50, 90, 1, 50,  SP, 2, 5,  SP, 998, 2, 2, 5,  NG, 1,  WT, 5, 2,  SP, 2, 5,  SP, 998, 2, 2, 5,  NG, 2,  WT, 5, 2,  SP, 1, 5},
    // 16
    {TQ, 0,  SP, 1, 6,  SP, 1, 11,  DT, 2,  NG, 1,  WT, 11, 0,  SP, 2, 12,  SP, 30, 0,  DT, 1,  NG, 2,  AG, 1,  WT, 11, 7,  CL, 7, 3,  NG, 3,  AG, 1,  WT, 11, 0,  CL, 7, 3},
    // 17
    {PP, 40, 5, 60, 95, 1, 33,  PP, 3, 35, 97, 65, 0, 25,  PP, 3, 35, 97, 65, 2, 75,  SP, 8, 3,  SP, 998, 3, 3, 3,  SP, 5, 0,  NG, 1,  WT, 0, 3,  SP, 3, 3,  CL, 4, 3},
    // 18
    {PT, 2,  ME, 70, 30,  SP, 20, 4,  NG, 1,  WT, 4, 4,  SP, 20, 4},
    // 19
    {AT, 8,  SP, 1, 11,  SP, 12, 4,  NG, 1,  WT, 11, 0,  SP, 24, 4,  SP, 998, 3, 1, 11,  NG, 2,  AG, 1,  WT, 4, 12,  SP, 12, 4},
    // 20
    {PT, 1,  AT, 6,  SP, 1, 11, 1, 5, 16, 4,  CL, 1, 5, 12, 0},
    // 21
    {AT, 9,  SP, 1, 13},
    // 22
    {PT, 2,  CL, 6, 4, 5, 3, 1, 5,  CL, 6, 4, 5, 3, 1, 5,  NG, 1,  WT, 5, 1,  SP, 1, 6,  NG, 2,  WT, 5, 0,  CL, 6, 4, 5, 3,  SP, 12, 0},
    // 23
    {TQ, 0,  PT, 2,  SP, 40, 4,  NG, 1,  WT, 4, 30,  SP, 35, 4,  DT, 1,  NG, 2,  AG, 1,  WT, 4, 50,  SP, 25, 4,  NG, 3,  AG, 2,  WT, 4, 50,  SP, 20, 4,  DT, 1,  NG, 4,  AG, 3,  WT, 4, 45,  SP, 1, 6,  DT, 1,  NG, 5,  AG, 4,  WT, 4, 30,  SP, 15, 4},
    // 24
    {TQ, 0,  PT, 2,  SP, 3, 11,  DT, 1,  NG, 1,  WT, 11, 0,  SP, 4, 12,  DT, 2,  NG, 2,  AG, 1,  WT, 11, 0,  SP, 3, 12,  SP, 1, 13},
    // 25
    {AT, 4,  ME, 20, 20,  ME, 80, 30,  PL, 3},
    // 26
    {PT, 2,  SP, 80, 0,  SP, 1, 5,  NG, 1,  WT, 5, 0,  SP, 2, 5,  NG, 2,  AG, 1,  WT, 5, 0,  SP, 4, 5,  NG, 3,  WT, 0, 40,  SP, 40, 0,  NG, 4,  AG, 1,  AG, 2,  WT, 5, 2,  SP, 1, 6},
    // 27
    {TQ, 0,  PT, 2,  SP, 1, 11,  CL, 9, 3,  DT, 1,  NG, 1,  WT, 11, 0,  SP, 9, 3,  SP, 2, 12,  NG, 2,  AG, 1,  WR, 0,  SP, 1, 13,  SP, 12, 3,  SP, 1, 6,  DT, 2},
    // 28
    {PT, 1,  SP, 10, 5,  NG, 2,  WT, 5, 9,  SP, 1, 5,  NG, 3,  WT, 5, 8,  SP, 1, 5,  NG, 4,  WT, 5, 7,  SP, 1, 5,  NG, 5,  WT, 5, 6,  SP, 1, 5,  NG, 6,  WT, 5, 5,  SP, 1, 5},
    // 29
    {PT, 1,  SP, 1, 13,  SP, 20, 0,  SP, 15, 4,  NG, 1,  WT, 11, 0,  SP, 6, 5,  SP, 1, 13,  NG, 2,  AG, 1,  WT, 5, 3,  AT, 5,  NG, 3,  AG, 1,  WT, 5, 0,  CL, 6, 3,  CL, 6, 3,  SP, 20, 0,  NG, 4,  AG, 3,  WT, 3, 0,  SP, 20, 4,  SP, 998, 1, 10, 4,  SP, 998, 2, 1, 5,  SP, 998, 4, 10, 4,  SP, 998, 5, 2, 5,  SP, 998, 8, 2, 5,  SP, 998, 10, 15, 4,  NG, 5,  AG, 4,  WT, 4, 0,  WT, 5, 0,  SP, 998, 3, 3, 0},
};

// Wave 0 with the tutorial hints: it waits for fewer Grunts and gives the cube time to be found.
const WaveScript gTutorialWaveScript = {TQ, 0,  CL, 12, 0,  NG, 1,  WT, 0, 4,  PL, 3, 999,  NG, 2,  AG, 1,  WK, 0,  CL, 12, 0,  DT, 2};

// The snake groups list type 11, the typeId of every snake segment, whatever size they spawn.
const std::vector<SpawnGroupDef> gSpawnGroups = {
    {0, {0}, {CL, 9, 0}},  // Grunt Group
    {1, {4}, {CL, 7, 4}},  // Diver Group
    {2, {0, 4}, {SP, 8, 0,  SP, 8, 4}},  // Grunts & Divers
    {3, {0, 4}, {SP, 10, 0,  SP, 12, 4,  NG, 1,  WR, 15,  CL, 8, 4}},  // Grunts & Divers (Lev 2)
    {4, {0}, {SP, 14, 0,  NG, 1,  WT, 0, 8,  SP, 14, 0}},  // Lots Of Grunts
    {5, {0}, {SP, 16, 0,  NG, 1,  WT, 0, 9,  SP, 16, 0}},  // Lots Of Grunts (Lev 2)
    {6, {4}, {SP, 12, 4,  NG, 1,  WT, 4, 8,  SP, 12, 4}},  // Lots Of Divers
    {7, {5, 0}, {CL, 1, 5, 8, 0}},  // Beamer And Grunts
    {8, {5}, {SP, 1, 5}},  // One Beamer
    {9, {5}, {SP, 2, 5}},  // Two Beamers
    {10, {5}, {SP, 2, 5,  NG, 1,  WT, 5, 1,  SP, 2, 5}},  // Beamer Pairs
    {11, {2}, {ME, 50, 50}},  // Center Missile Emitter
    {13, {3}, {CL, 6, 3}},  // Tadpole Group
    {14, {3}, {CL, 4, 3}},  // Tadpole Group Small
    {15, {11}, {SP, 1, 13}},  // One Giant Blob
    {16, {11}, {SP, 1, 11}},  // One Blob
    {17, {11}, {SP, 2, 12}},  // Two Small Blobs
};

// duration, target weight, group interval, trinket cost, asteroids, PatrolStations,
// BorderBeamer pair, weight caps {type, cap}, groups {id, weight}.
const std::vector<EndlessZone> gEndlessZones = {
    {15.0f, 200, 8.0f, 80, 0, 0, 0, {}, {{0, 1.0f}, {1, 1.0f}}},
    {30.0f, 250, 7.0f, 120, 3, 0, 0, {}, {{0, 1.0f}, {1, 1.0f}, {2, 3.0f}}},
    {30.0f, 250, 6.0f, 120, 3, 0, 1, {}, {{0, 1.0f}, {1, 1.0f}, {2, 3.0f}}},
    {45.0f, 350, 5.0f, 120, 4, 0, 1, {}, {{4, 10.0f}, {6, 10.0f}}},
    {30.0f, 450, 7.0f, 180, 3, 1, 0, {{5, 60}}, {{0, 1.0f}, {2, 2.0f}, {7, 8.0f}}},
    {60.0f, 500, 6.0f, 180, 3, 1, 0, {{5, 60}}, {{0, 1.0f}, {1, 1.0f}, {2, 2.0f}, {10, 8.0f}}},
    {45.0f, 500, 7.0f, 180, 4, 2, 1, {{5, 90}, {3, 168}}, {{6, 1.0f}, {14, 10.0f}}},
    {40.0f, 600, 6.0f, 180, 5, 2, 0, {{5, 90}, {3, 216}}, {{5, 1.0f}, {1, 0.1f}, {6, 1.0f}, {13, 4.0f}, {14, 4.0f}}},
    {40.0f, 500, 6.0f, 180, 12, 0, 0, {{5, 90}, {3, 168}}, {{0, 2.0f}, {14, 4.0f}, {9, 6.0f}}},
    {20.0f, 500, 6.0f, 180, 2, 1, 0, {{5, 60}, {3, 120}, {2, 1}, {11, 60}}, {{4, 1.0f}, {1, 1.0f}, {11, 10.0f}}},
    {40.0f, 600, 5.0f, 180, 2, 2, 0, {{5, 60}, {3, 120}, {2, 1}, {11, 60}}, {{3, 1.0f}, {9, 5.0f}, {11, 30.0f}}},
    {40.0f, 750, 6.0f, 250, 3, 2, 0, {{5, 90}, {3, 168}, {2, 1}, {11, 60}}, {{1, 1.0f}, {13, 4.0f}, {15, 8.0f}}},
    {60.0f, 800, 5.0f, 250, 4, 2, 0, {{5, 90}, {3, 168}, {2, 1}, {11, 60}}, {{0, 1.0f}, {1, 1.0f}, {13, 4.0f}, {9, 4.0f}, {15, 6.0f}, {16, 6.0f}}},
    {180.0f, 800, 4.0f, 320, 4, 0, 1, {{5, 120}, {3, 168}, {2, 1}, {11, 60}}, {{3, 1.0f}, {8, 3.0f}, {13, 6.0f}, {16, 3.0f}, {17, 3.0f}}},
    {0.0f, 900, 3.0f, 450, 4, 2, 0, {{5, 120}, {3, 168}, {2, 1}, {11, 60}}, {{3, 1.0f}, {8, 3.0f}, {13, 6.0f}, {15, 2.0f}, {17, 4.0f}, {11, 12.0f}}},
};

// The tutorial test comes before the range test, so the tutorial flag matters only for index 0.
// For example, (0, true) gives gTutorialWaveScript, (0, false) gives gWaveScripts[0], and (30,
// false) or (-1, true) gives kEmptyScript because the table holds entries 0 to 29.
const WaveScript& waveScriptFor(int waveIndex, bool tutorial) {
    if (waveIndex == 0 && tutorial) return gTutorialWaveScript;
    // The size is cast to int so that both bounds compare as signed values. This matches the
    // signed index the caller passes.
    if (waveIndex < 0 || waveIndex >= int(gWaveScripts.size())) return kEmptyScript;
    return gWaveScripts[waveIndex];
}

// A linear walk over the table in declaration order. The ids in gSpawnGroups are distinct, so the
// first match is the only match. The pointer points into the const global vector, so it lives as
// long as the program.
const SpawnGroupDef* findSpawnGroup(int id) {
    for (const SpawnGroupDef& group : gSpawnGroups) {
        if (group.id == id) return &group;
    }
    // Reached for any id that the table lacks, such as 12, so a caller must check for null before
    // using the group.
    return nullptr;
}
