// The persistent options and best results in memory, and the pending request to save them.
#include "app/settings.h"

Settings gSettings;
SaveLevel gSaveLevel = SaveLevelNone;
int gSaveRequestCount = 0;

Settings defaultSettings() { return Settings(); }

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
    for (int wave = 0; wave <= highestWave && wave <= kLastWaveIndex; wave += kCheckpointSpacing) {
        waves.push_back(wave);
    }
    return waves;
}
