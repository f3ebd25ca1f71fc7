// The persistent options and best results in memory, and the pending request to save them.
// The game world includes this header: it depends on nothing else of the application.
#pragma once

#include "game/game_mode_type.h"
#include "game/run_stats.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kSettingsVersion = 7;
constexpr int kSettingsDeadzoneCount = 7;   // deadzoneIndex is 0..6
constexpr int kSettingsMaxVolume = 10;       // volumes are 0..10, gain = value / 10

struct Settings {
    std::int32_t version = kSettingsVersion;
    std::int64_t bestScoreWaves = 0;
    RunStats bestRunWaves;               // the run that set bestScoreWaves
    std::int64_t bestScoreEndless = 0;
    RunStats bestRunEndless;             // the run that set bestScoreEndless
    std::int32_t highestWave = 0;        // highest wave index reached in Waves mode
    std::int32_t deadzoneIndex = 1;      // index into the stick dead-zone steps
    bool fullscreen = true;              // else a 1280 x 720 window
    std::int32_t soundVolume = 10;
    std::int32_t musicVolume = 8;
    bool vibration = true;
    bool showTutorial = true;
    bool showTrinketHelp = true;
};

// How urgently the settings want saving; a request only ever rises until a save clears it.
enum SaveLevel { SaveLevelNone = 0, SaveLevelTutorial = 1, SaveLevelSettings = 2, SaveLevelNewBest = 3 };

extern Settings gSettings;
extern SaveLevel gSaveLevel;   // SaveLevelNone at start-up
extern int gSaveRequestCount;  // requests made so far, raising the level or not

Settings defaultSettings();
// The first best result (a best score, its run, the highest wave) the game never records, as
// "<field> <value>"; empty when the game could have recorded them all. A best score is held to
// what its run could have scored. The options are not looked at.
std::string impossibleBestResult(const Settings& settings);

// gSaveLevel = max(gSaveLevel, level); counts the request.
void requestSave(SaveLevel level);
// Stores the flag and requests a Tutorial save, only when it changes.
void setShowTutorial(bool show);

// Stores score and run as the best of Waves or Endless; any other mode stores nothing.
// Always requests a NewBest save.
void recordBestRun(GameModeType type, std::int64_t score, const RunStats& stats);
// The stored best run of Waves or Endless; an empty run for any other mode.
RunStats bestRunStats(GameModeType type);
// The checkpoint wave indices 0, 10, 20 that are not above the highest wave reached.
std::vector<int> checkpointWaves(int highestWave);
