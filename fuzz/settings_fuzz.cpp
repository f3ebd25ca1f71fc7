// Fuzz target: "settings2.dat" read at start-up, then saved and read back. HOME must point at a
// private folder.
#include "fuzz/fuzz_targets.h"

#include "app/settings.h"
#include "app/settings_file.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool inRange(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

bool settingsUsable(const Settings& settings) {
    return inRange(settings.highestWave, 0, kLastWaveIndex) &&
           inRange(settings.deadzoneIndex, 0, kSettingsDeadzoneCount - 1) &&
           inRange(settings.soundVolume, 0, kSettingsMaxVolume) &&
           inRange(settings.musicVolume, 0, kSettingsMaxVolume) && settings.bestScoreWaves >= 0 &&
           settings.bestScoreEndless >= 0;
}

bool sameStoredValues(const Settings& a, const Settings& b) {
    return a.bestScoreWaves == b.bestScoreWaves && a.bestScoreEndless == b.bestScoreEndless &&
           a.highestWave == b.highestWave && a.deadzoneIndex == b.deadzoneIndex &&
           a.fullscreen == b.fullscreen && a.soundVolume == b.soundVolume &&
           a.musicVolume == b.musicVolume && a.vibration == b.vibration &&
           a.showTutorial == b.showTutorial && a.showTrinketHelp == b.showTrinketHelp;
}

} // namespace

int fuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
    const std::string path = settingsFilePath();
    if (path.empty() || !writeFile(path, data, size)) {
        return 0;
    }
    loadSettings();
    if (!settingsUsable(gSettings)) {
        abort();
    }
    const Settings loaded = gSettings;
    if (saveSettings()) {
        gSettings = defaultSettings();
        loadSettings();
        if (!sameStoredValues(loaded, gSettings)) {
            abort();   // a save lost or changed what was read
        }
    }
    return 0;
}

GLOAMRUSH_FUZZ_MAIN(fuzzSettingsFile)
