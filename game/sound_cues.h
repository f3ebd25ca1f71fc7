// Sound cues played by name: the cue table, its loaded sounds, the two kept loops and the kill tier.
#pragma once

#include "engine/sound.h"

#include <map>
#include <string>
#include <vector>

class Enemy;
class Game;
class ResourcePack;

// A volume and pitch picked for one play of a layer.
struct CueVolumePitch {
    float volume = 1.0f;
    float pitch = 1.0f;
};

// One sound of a cue. Each list holds one value (used as is), two (a random pick between them) or
// none (the default); three or more give 0.
struct CueLayer {
    std::vector<std::string> files;   // file names without ".wav"; one is picked per play
    std::vector<float> volumes;       // default 1
    std::vector<float> pitches;       // default 1
    std::vector<float> delays;        // seconds, default 0

    // One random draw, also for a single file.
    std::string pickFile() const;
    // The pitch's draw comes before the volume's.
    CueVolumePitch pickVolumePitch() const;
    float pickDelay() const;
};

// The step's pending kill sound; a higher tier wins.
enum class KillCueTier : int {
    None = 0,
    Low = 1,         // "enemy_kill_low"
    Normal = 2,      // "enemy_kill_normal"
    High = 3,        // "enemy_kill_high"
    Superbeam = 4,   // "superbeam_kill"
};

// The cue a tier plays; null for None.
const char* killCueName(KillCueTier tier);

// Which loop holds the fire slot.
enum FireLoopKind : int {
    FireLoopNone = 0,
    FireLoopPlayer = 1,      // "player_fire"
    FireLoopSuperbeam = 2,   // "superbeam_fire"
};

// The sounds that live across steps: the kill tier of this step and the two kept loops.
struct CueLoopState {
    KillCueTier killTier = KillCueTier::None;
    unsigned int fireSource = 0;   // 0 when no fire loop plays
    int fireKind = FireLoopNone;
    unsigned int beamSource = 0;   // the border beamers' shared beam loop, 0 when none
    bool fireKept = false;         // asked for this step
    bool beamKept = false;
};

extern std::map<std::string, std::vector<CueLayer>> gCueTable;
extern std::map<std::string, Sound> gCueSounds;
extern CueLoopState gCueLoopState;

// Fills gCueTable with the game's cues.
void buildCueTable();
// Loads every file the table names once from the audio pack; a failed file plays silently.
void loadCueSounds(ResourcePack* audioPack);
// Stops every voice, then deletes every loaded buffer and empties gCueSounds.
void freeCueSounds();

// Plays every layer of the cue once; an unknown name plays nothing.
void playCue(const std::string& name);
// As playCue with the first layer looping; returns that layer's source, 0 when it did not start.
unsigned int startCueLoop(const std::string& name);
// Stops a looping source and retires its voice; a source without a live voice is left alone.
void stopCueLoop(unsigned int source);

// Raises this step's kill tier for a kill (by the SUPERBEAM, or by the enemy's explosion size).
void noteKillCue(Game& game, const Enemy& enemy, bool byPlayer);
// Raises this step's kill tier directly.
void noteKillCueTier(KillCueTier tier);
// Keep the normal or SUPERBEAM fire loop playing for this step; they share one slot.
void keepPlayerFireLoop();
void keepSuperbeamFireLoop();
// Keeps the one beam loop all border beamers share playing for this step.
void keepBorderBeamerBeamLoop();
// Once per step after the game: plays the pending kill cue and stops loops nobody kept.
void updateCues();
// A game's reset (after stopAllVoices): forgets both loops, the fire kind and both flags; the
// pending kill tier stays.
void resetCueLoops();
