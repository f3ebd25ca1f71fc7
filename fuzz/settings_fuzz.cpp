// Fuzz target: "settings2.dat" read at start-up, then saved and read back. HOME must point at a
// private folder.
#include "fuzz/fuzz_targets.h"

#include "app/settings.h"
#include "app/settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
           settings.bestScoreEndless >= 0 && impossibleBestResult(settings).empty();
}

bool sameStoredValues(const Settings& a, const Settings& b) {
    return a.bestScoreWaves == b.bestScoreWaves && a.bestScoreEndless == b.bestScoreEndless &&
           a.highestWave == b.highestWave && a.deadzoneIndex == b.deadzoneIndex &&
           a.fullscreen == b.fullscreen && a.soundVolume == b.soundVolume &&
           a.musicVolume == b.musicVolume && a.vibration == b.vibration &&
           a.showTutorial == b.showTutorial && a.showTrinketHelp == b.showTrinketHelp;
}

std::int32_t storedVersion(const std::uint8_t* data) {
    return std::int32_t(std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
                        std::uint32_t(data[3]) << 24);
}

// The files kept beside the settings file (not its temporary).
std::vector<std::filesystem::path> keptCopies(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string keptPrefix = fs::path(path).filename().string() + ".";
    std::vector<fs::path> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, keptPrefix.size(), keptPrefix) == 0 && name != keptPrefix + "tmp") {
            kept.push_back(entry.path());
        }
    }
    return kept;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The best results lie between the version and the options.
constexpr std::size_t kBestResultsFrom = 4;
constexpr std::size_t kOptionsFrom = 92;

std::string bestResults(const std::string& bytes) {
    if (bytes.size() < kOptionsFrom) {
        return {};
    }
    return bytes.substr(kBestResultsFrom, kOptionsFrom - kBestResultsFrom);
}

// An unusable input (short, of an older version, or holding a best result the game never records)
// is kept whole beside the file before the defaults replace it; one with only options out of range
// is kept likewise, and the file saved in its place keeps its best results. The copies are removed
// so they do not pile up over a fuzzing run.
void checkAndRemoveKeptCopies(const std::string& path, const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const bool shortOrOld = size < 512 || storedVersion(data) < kSettingsVersion;
    const std::vector<fs::path> kept = keptCopies(path);
    if (kept.size() > 1 || (shortOrOld && kept.empty())) {
        abort();
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool defaulted = sameStoredValues(gSettings, defaultSettings());
    const bool optionsReset = kept.size() == 1 &&
                              kept[0].filename().string().find(".options-reset-") != std::string::npos &&
                              bestResults(fileText(path)) == bestResults(input);
    if (!kept.empty() && !defaulted && !optionsReset) {
        abort();   // a faulty file's values were taken without its best results
    }
    for (const fs::path& copy : kept) {
        if (fileText(copy) != input) {
            abort();   // the kept copy is not the file as it was
        }
        fs::remove(copy);
    }
}

} // namespace

int fuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
    const std::string path = settingsFilePath();
    if (path.empty() || !writeFile(path, data, size)) {
        return 0;
    }
    loadSettings();
    checkAndRemoveKeptCopies(path, data, size);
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
        if (!keptCopies(path).empty()) {
            abort();   // what was saved is read as it stands
        }
    }
    return 0;
}

GLOAMRUSH_FUZZ_MAIN(fuzzSettingsFile)
