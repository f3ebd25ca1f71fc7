// "settings2.dat" in the per-user folder: reading it at start-up and writing it when due.
#include "app/settings_file.h"

#include "app/save_buffer.h"
#include "app/set_aside_file.h"
#include "app/settings.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

SaveRetry gSaveRetry;

namespace {

// The per-user folder is named after the game's title.
const char* const kSettingsFolder = "GLOAMRUSH";
const char* const kSettingsFileName = "settings2.dat";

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

// Reads the best results after the version as they stand; a flag is any byte but 0.
void readBestResults(SaveBuffer& buffer, Settings& settings) {
    settings.bestScoreWaves = buffer.takeInt64();
    readRunStats(buffer, settings.bestRunWaves);
    settings.bestScoreEndless = buffer.takeInt64();
    readRunStats(buffer, settings.bestRunEndless);
    settings.highestWave = buffer.takeInt32();
}

// An option the file held outside its range, and the default it was given instead.
struct ResetOption {
    const char* name;
    std::int64_t found;
    std::int64_t reset;
};
using ResetOptions = std::vector<ResetOption>;

// A value outside low..high leaves the option at the default it holds, and is noted.
void takeOption(SaveBuffer& buffer, std::int32_t& option, const char* name, std::int32_t low, std::int32_t high,
                ResetOptions& resets) {
    const std::int32_t value = buffer.takeInt32();
    if (value >= low && value <= high) {
        option = value;
    } else {
        resets.push_back({name, value, option});
    }
}

// A flag's byte is 0 or 1; any other leaves the option at the default it holds, and is noted.
void takeOptionFlag(SaveBuffer& buffer, bool& option, const char* name, ResetOptions& resets) {
    const std::uint8_t byte = buffer.takeByte();
    if (byte <= 1) {
        option = byte == 1;
    } else {
        resets.push_back({name, byte, option ? 1 : 0});
    }
}

// Reads the options after the best results into settings that hold the defaults; returns those
// found out of range, in the file's order.
ResetOptions readOptions(SaveBuffer& buffer, Settings& settings) {
    ResetOptions resets;
    takeOption(buffer, settings.deadzoneIndex, "dead-zone step", 0, kSettingsDeadzoneCount - 1, resets);
    takeOptionFlag(buffer, settings.fullscreen, "full screen", resets);
    takeOption(buffer, settings.soundVolume, "sound volume", 0, kSettingsMaxVolume, resets);
    takeOption(buffer, settings.musicVolume, "music volume", 0, kSettingsMaxVolume, resets);
    takeOptionFlag(buffer, settings.vibration, "vibration", resets);
    takeOptionFlag(buffer, settings.showTutorial, "tutorial", resets);
    takeOptionFlag(buffer, settings.showTrinketHelp, "trinket help", resets);
    return resets;
}

// "music volume 11, reset to 8; ..." for the log.
std::string describe(const ResetOptions& resets) {
    std::string text;
    for (const ResetOption& reset : resets) {
        text += (text.empty() ? "" : "; ") + std::string(reset.name) + " " + std::to_string(reset.found) +
                ", reset to " + std::to_string(reset.reset);
    }
    return text;
}

// Where the options lie in the block.
struct OptionBytes {
    int from;
    int to;   // one past the last
};

// The first byte outside the options that a save of what was read would not write back: a run's
// flag other than 0 or 1, or, in a file of this version, anything but zeros after the fields. A
// newer version may keep fields of its own there. -1 when there is none.
int firstByteNotWrittenBack(const std::uint8_t (&bytes)[kSaveBlockSize], const Settings& read,
                            OptionBytes options) {
    SaveBuffer written = SaveBuffer::forWriting();
    writeSettings(written, read);
    const int end = read.version == kSettingsVersion ? kSaveBlockSize : written.position;
    for (int at = 0; at < end; ++at) {
        const bool option = at >= options.from && at < options.to;
        if (!option && bytes[at] != written.data[at]) {
            return at;
        }
    }
    return -1;
}

// Why the game never wrote the block read into settings, or empty when it could have but for
// the options, which are checked one by one.
std::string neverWritten(const std::uint8_t (&bytes)[kSaveBlockSize], const Settings& read, OptionBytes options) {
    const std::string value = impossibleBestResult(read);
    if (!value.empty()) {
        return value;
    }
    const int at = firstByteNotWrittenBack(bytes, read, options);
    return at < 0 ? std::string() : std::to_string(bytes[at]) + " at byte " + std::to_string(at);
}

// What start-up found where the settings file goes.
enum FileFinding { FoundUsable, FoundNothing, FoundFolder, FoundUnreadable, FoundEmpty, FoundShort };

struct SettingsRead {
    FileFinding finding = FoundNothing;
    std::uint8_t bytes[kSaveBlockSize] = {};
    std::size_t count = 0;   // bytes read
    int error = 0;           // why an unreadable file could not be read; 0 for a file that is not regular
};

// Up to one block of a regular file; the descriptor is open and not yet read.
void readBlock(int descriptor, SettingsRead& result) {
    while (result.count < std::size_t(kSaveBlockSize)) {
        const ssize_t got = read(descriptor, result.bytes + result.count, kSaveBlockSize - result.count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.finding = FoundUnreadable;
            result.error = errno;
            return;
        }
        if (got == 0) {
            break;
        }
        result.count += std::size_t(got);
    }
    result.finding = result.count == std::size_t(kSaveBlockSize) ? FoundUsable
                     : result.count == 0                          ? FoundEmpty
                                                                  : FoundShort;
}

SettingsRead readSettingsBlock(const std::string& path) {
    SettingsRead result;
    // Not blocking: a pipe in the file's place must not stall the start.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        result.finding = errno == ENOENT ? FoundNothing : FoundUnreadable;
        result.error = errno;
        return result;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        result.finding = FoundUnreadable;
        result.error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        result.finding = FoundFolder;
    } else if (!S_ISREG(info.st_mode)) {
        result.finding = FoundUnreadable;
    } else {
        readBlock(descriptor, result);
    }
    close(descriptor);
    return result;
}

// A file start-up found faulty: it is kept aside before anything is saved in its place. One that
// cannot be used is moved away for the defaults; one whose only fault is an option out of range is
// copied, and saved again in its place with those options reset.
struct FaultySettingsFile {
    bool waiting = false;        // not yet kept
    bool copy = false;           // kept by a copy, not by moving it
    std::string label;           // names the kept file: "settings2.dat.<label>-<n>"
    std::string why;             // for the log line
    bool failureLogged = false;
};
FaultySettingsFile gFaultySettingsFile;

// A file whose corrected save failed is found as it was at the next start: the copy kept then
// still stands for it.
std::string keepAside(const std::string& path, const FaultySettingsFile& file, bool& keptEarlier) {
    keptEarlier = false;
    if (!file.copy) {
        return setFileAside(path, file.label);
    }
    const std::string earlier = findCopyAside(path, file.label);
    keptEarlier = !earlier.empty();
    return keptEarlier ? earlier : copyFileAside(path, file.label);
}

// True once nothing faulty waits at path unkept; false while it stays there, unkept.
bool keepFaultyFile(const std::string& path) {
    FaultySettingsFile& file = gFaultySettingsFile;
    if (!file.waiting) {
        return true;
    }
    bool keptEarlier = false;
    const std::string kept = keepAside(path, file, keptEarlier);
    const int error = errno;
    struct stat info {};
    if (kept.empty() && lstat(path.c_str(), &info) == 0) {
        if (!file.failureLogged) {
            logMessage("Settings file %s %s and cannot be %s aside (%s): it is left as it is "
                       "and nothing is saved over it until it can be",
                       path.c_str(), file.why.c_str(), file.copy ? "copied" : "moved", std::strerror(error));
            file.failureLogged = true;
        }
        return false;
    }
    if (!kept.empty()) {
        const char* const keeping = !file.copy ? "kept as" : keptEarlier ? "already copied to" : "copied to";
        logMessage("Settings file %s %s: %s %s, %s", path.c_str(), file.why.c_str(), keeping, kept.c_str(),
                   file.copy ? "the rest of it is used as it stands" : "using the defaults");
    }
    file.waiting = false;
    return true;
}

// The settings in memory are saved like any other change: a failed try is retried while the game runs.
void saveAtOnce() {
    requestSave(SaveLevelSettings);
    saveSettingsIfDue(false, 0.0f);
}

void replaceWithDefaults() {
    gSettings = defaultSettings();
    saveAtOnce();
}

void keepThenReplaceWithDefaults(const char* label, const std::string& why) {
    gFaultySettingsFile = FaultySettingsFile{true, false, label, why, false};
    replaceWithDefaults();
}

// The file, with its best results, stays in use: only the options named go back to their defaults.
void copyThenSaveWithOptionsReset(const ResetOptions& resets) {
    const std::string why = std::string(resets.size() == 1 ? "holds an option out of its range"
                                                           : "holds options out of their range") +
                            " (" + describe(resets) + ")";
    gFaultySettingsFile = FaultySettingsFile{true, true, "options-reset", why, false};
    saveAtOnce();
}

std::string unreadableReason(const SettingsRead& found) {
    if (found.error == 0) {
        return "cannot be read (not a regular file)";
    }
    return std::string("cannot be read (") + std::strerror(found.error) + ")";
}

// A new file can be made in the folder; errno tells why not.
bool folderTakesNewFiles(const std::string& folder) {
    std::string name = platformJoinPath(folder, ".write-check-XXXXXX");
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    unlink(name.c_str());
    return true;
}

// Said on stderr too: the log lives in the same folder.
void warnWhenNothingCanBeSaved(const std::string& path) {
    std::string problem;
    if (path.empty()) {
        const std::string documents = platformDocumentsDirectory();
        problem = documents.empty() ? std::string("no home folder is known")
                                    : "cannot create the folder " + platformJoinPath(documents, kSettingsFolder);
    } else {
        const std::string folder = path.substr(0, path.find_last_of('/'));
        if (!folderTakesNewFiles(folder)) {
            const std::string why = std::strerror(errno);
            problem = "cannot write to the folder " + folder + " (" + why + ")";
        }
    }
    if (problem.empty()) {
        return;
    }
    std::fprintf(stderr, "%s: %s: nothing will be saved this run\n", kSettingsFolder, problem.c_str());
    logMessage("%s: nothing will be saved this run", problem.c_str());
}

} // namespace

std::string settingsFilePath() { return userFilePath(kSettingsFolder, kSettingsFileName); }

void loadSettings() {
    gFaultySettingsFile = FaultySettingsFile{};
    const std::string path = settingsFilePath();
    warnWhenNothingCanBeSaved(path);
    const SettingsRead found = path.empty() ? SettingsRead{} : readSettingsBlock(path);
    switch (found.finding) {
    case FoundNothing:   // the first run: nothing to say
        replaceWithDefaults();
        return;
    case FoundFolder:
        logMessage("Settings file %s is a folder: using the defaults, saved once it is moved away",
                   path.c_str());
        replaceWithDefaults();
        return;
    case FoundUnreadable:
        keepThenReplaceWithDefaults("unreadable", unreadableReason(found));
        return;
    case FoundEmpty:
        keepThenReplaceWithDefaults("empty", "is empty");
        return;
    case FoundShort:
        keepThenReplaceWithDefaults("short", "is too short (" + std::to_string(found.count) + " of " +
                                                 std::to_string(kSaveBlockSize) + " bytes)");
        return;
    case FoundUsable:
        break;
    }
    SaveBuffer buffer = SaveBuffer::fromBytes(found.bytes);
    const std::int32_t version = buffer.takeInt32();
    // Versions count from 1: anything below is some other file, not an old settings file.
    if (version < 1) {
        keepThenReplaceWithDefaults("not-settings",
                                    "is not a settings file (version " + std::to_string(version) + ")");
        return;
    }
    if (version < kSettingsVersion) {
        keepThenReplaceWithDefaults("old-version", "is of an older version (" + std::to_string(version) + ")");
        return;
    }
    // A newer version keeps this layout; it is written back as 7 by the next save.
    Settings read = defaultSettings();
    read.version = version;
    readBestResults(buffer, read);
    const int optionsFrom = buffer.position;
    const ResetOptions resets = readOptions(buffer, read);
    const std::string impossible = neverWritten(found.bytes, read, {optionsFrom, buffer.position});
    if (!impossible.empty()) {
        keepThenReplaceWithDefaults("out-of-range", "holds a value the game never writes (" + impossible + ")");
        return;
    }
    gSettings = read;
    if (!resets.empty()) {
        copyThenSaveWithOptionsReset(resets);
    }
}

bool saveSettings() {
    const std::string path = settingsFilePath();
    if (path.empty() || !keepFaultyFile(path)) {
        return false;
    }
    gSettings.version = kSettingsVersion;
    SaveBuffer buffer = SaveBuffer::forWriting();
    writeSettings(buffer, gSettings);
    if (!buffer.writeToFile(path)) {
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
