// "settings2.dat" in the per-user folder: reading it at start-up and writing it when due.
#include "app/settings_file.h"

#include "app/settings.h"
#include "engine/paths.h"

#include <algorithm>
#include <cstdio>

SaveRetry gSaveRetry;

namespace {

// The per-user folder is named after the game's title.
const char* const kSettingsFolder = "GLOAMRUSH";
const char* const kSettingsFileName = "settings2.dat";

std::int32_t inRangeOr(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t fallback) {
    return value >= low && value <= high ? value : fallback;
}

void writeSettings(SaveBuffer& buffer, const Settings& settings) {
    buffer.putInt32(settings.version);
    buffer.putInt64(settings.bestScoreWaves);
    writeRunStats(buffer, settings.bestRunWaves);
    buffer.putInt64(settings.bestScoreEndless);
    writeRunStats(buffer, settings.bestRunEndless);
    buffer.putInt32(settings.highestWave);
    buffer.putInt32(settings.deadzoneIndex);
    buffer.putFlag(settings.fullscreen);
    buffer.putInt32(settings.soundVolume);
    buffer.putInt32(settings.musicVolume);
    buffer.putFlag(settings.vibration);
    buffer.putFlag(settings.showTutorial);
    buffer.putFlag(settings.showTrinketHelp);
}

// Reads the fields after the version; the file comes from anyone's disk, so every value a
// reader could misuse (a table index, a counter shown plus one) is checked.
void readSettings(SaveBuffer& buffer, Settings& settings) {
    const Settings defaults = defaultSettings();
    settings.bestScoreWaves = buffer.takeInt64();
    readRunStats(buffer, settings.bestRunWaves);
    settings.bestScoreEndless = buffer.takeInt64();
    readRunStats(buffer, settings.bestRunEndless);
    settings.highestWave = inRangeOr(buffer.takeInt32(), 0, kLastWaveIndex, defaults.highestWave);
    settings.deadzoneIndex =
        inRangeOr(buffer.takeInt32(), 0, kSettingsDeadzoneCount - 1, defaults.deadzoneIndex);
    settings.fullscreen = buffer.takeFlag();
    settings.soundVolume = inRangeOr(buffer.takeInt32(), 0, kSettingsMaxVolume, defaults.soundVolume);
    settings.musicVolume = inRangeOr(buffer.takeInt32(), 0, kSettingsMaxVolume, defaults.musicVolume);
    settings.vibration = buffer.takeFlag();
    settings.showTutorial = buffer.takeFlag();
    settings.showTrinketHelp = buffer.takeFlag();

    if (settings.bestScoreWaves < 0) {
        settings.bestScoreWaves = defaults.bestScoreWaves;
    }
    if (settings.bestScoreEndless < 0) {
        settings.bestScoreEndless = defaults.bestScoreEndless;
    }
    settings.bestRunWaves = sanitizedRunStats(settings.bestRunWaves);
    settings.bestRunEndless = sanitizedRunStats(settings.bestRunEndless);
}

void replaceWithDefaults() {
    gSettings = defaultSettings();
    saveSettings();
}

} // namespace

std::string settingsFilePath() { return userFilePath(kSettingsFolder, kSettingsFileName); }

std::optional<SaveBuffer> readSettingsFile() {
    const std::string path = settingsFilePath();
    if (path.empty()) {
        return std::nullopt;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::uint8_t bytes[kSaveBlockSize];
    const std::size_t count = std::fread(bytes, 1, kSaveBlockSize, file);
    std::fclose(file);
    if (count < std::size_t(kSaveBlockSize)) {
        return std::nullopt;
    }
    return SaveBuffer::fromBytes(bytes);
}

void loadSettings() {
    std::optional<SaveBuffer> buffer = readSettingsFile();
    if (!buffer) {
        replaceWithDefaults();
        return;
    }
    const std::int32_t version = buffer->takeInt32();
    if (version < kSettingsVersion) {
        replaceWithDefaults();
        return;
    }
    // A newer version keeps this layout; it is written back as 7 by the next save.
    gSettings.version = version;
    readSettings(*buffer, gSettings);
}

bool saveSettings() {
    gSettings.version = kSettingsVersion;
    SaveBuffer buffer = SaveBuffer::forWriting();
    writeSettings(buffer, gSettings);
    if (!buffer.writeToFile(settingsFilePath())) {
        return false;
    }
    gSaveLevel = SaveLevelNone;
    gSaveRetry = SaveRetry{};
    return true;
}

void saveSettingsIfDue(bool playing, float dt) {
    gSaveRetry.secondsToWait = std::max(gSaveRetry.secondsToWait - dt, 0.0f);
    const bool due = gSaveLevel > SaveLevelNone && (gSaveLevel == SaveLevelNewBest || !playing);
    const bool newRequest = gSaveRequestCount != gSaveRetry.requestsAtFailure;
    if (!due || (gSaveRetry.secondsToWait > 0.0f && !newRequest)) {
        return;
    }
    // The request stays pending; only the next try is put off.
    if (!saveSettings()) {
        gSaveRetry = SaveRetry{kSaveRetryDelay, gSaveRequestCount};
    }
}
