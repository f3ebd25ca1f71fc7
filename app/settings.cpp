// The persistent options and best results in memory, and the pending request to save them.
#include "app/settings.h"

#include "game/controls.h"

#include <initializer_list>

// deadzoneIndex is range-checked against kSettingsDeadzoneCount but indexes the controls' table,
// so both counts must agree.
static_assert(kSettingsDeadzoneCount == kDeadzoneStepCount, "the stored step indexes the stick's table");

Settings gSettings;
SaveLevel gSaveLevel = SaveLevelNone;
int gSaveRequestCount = 0;

namespace {

// Empty when value lies in low..high. Otherwise it gives "<field> <value>", for example "highest
// wave -3".
std::string outside(const char* field, std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high ? std::string() : std::string(field) + " " + std::to_string(value);
}

// The run is checked first. After that, a negative score is reported, then a score above what the
// run could earn.
std::string impossibleBest(const char* mode, GameModeType type, std::int64_t score, const RunStats& run) {
    const std::string runProblem = impossibleRunValue(run, type);
    if (!runProblem.empty()) {
        return std::string(mode) + " best run: " + runProblem;
    }
    const std::string named = std::string("best ") + mode + " score " + std::to_string(score);
    if (score < 0) {
        return named;
    }
    const std::int64_t most = mostPointsOfRun(run);
    return score > most ? named + ", above the " + std::to_string(most) + " its run could score" : std::string();
}

} // namespace

Settings defaultSettings() { return Settings(); }

// All three checks are built before the loop runs. The first nonempty one is returned, in the
// order Waves, Endless, highest wave.
std::string impossibleBestResult(const Settings& settings) {
    for (const std::string& problem : {
             impossibleBest("Waves", GameModeWaves, settings.bestScoreWaves, settings.bestRunWaves),
             impossibleBest("Endless", GameModeEndless, settings.bestScoreEndless, settings.bestRunEndless),
             outside("highest wave", settings.highestWave, 0, kLastWaveIndex),
         }) {
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

// A request is counted even when it does not raise the level. saveSettingsIfDue compares this
// count with the one recorded at the last failure.
void requestSave(SaveLevel level) {
    // A save that keeps failing is tried again on each new request (see saveSettingsIfDue).
    ++gSaveRequestCount;
    if (level > gSaveLevel) {
        gSaveLevel = level;
    }
}

void setShowTutorial(bool show) {
    if (show != gSettings.showTutorial) {
        gSettings.showTutorial = show;
        requestSave(SaveLevelTutorial);
    }
}

// The given run always replaces the stored best; whether it is better is not checked here.
void recordBestRun(GameModeType type, std::int64_t score, const RunStats& stats) {
    if (type == GameModeWaves) {
        gSettings.bestScoreWaves = score;
        gSettings.bestRunWaves = stats;
    } else if (type == GameModeEndless) {
        gSettings.bestScoreEndless = score;
        gSettings.bestRunEndless = stats;
    }
    requestSave(SaveLevelNewBest);
}

RunStats bestRunStats(GameModeType type) {
    if (type == GameModeWaves) {
        return gSettings.bestRunWaves;
    }
    if (type == GameModeEndless) {
        return gSettings.bestRunEndless;
    }
    return RunStats();
}

std::vector<int> checkpointWaves(int highestWave) {
    std::vector<int> waves;
    // Stops at whichever of highestWave and kLastWaveIndex is lower. A highestWave below
    // kCheckpointSpacing gives just {0}, and a negative one gives nothing.
    for (int wave = 0; wave <= highestWave && wave <= kLastWaveIndex; wave += kCheckpointSpacing) {
        waves.push_back(wave);
    }
    return waves;
}
