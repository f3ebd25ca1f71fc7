// "settings2.dat": exact default bytes, round trips, versions and sizes, untrusted values and
// saves that fail or are cut short without losing the old file.
#include "app/settings_file.h"

#include "app/save_buffer.h"
#include "app/set_aside_file.h"
#include "app/settings.h"
#include "engine/log.h"
#include "support/pack_fixture.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr float kStep = 1.0f / 30.0f;

// The default file, byte by byte as documented: 108 bytes of fields, then zeros to 512.
Bytes defaultFileBytes() {
    const Bytes fields = {
        0x07, 0x00, 0x00, 0x00,                           // version 7
        0, 0, 0, 0, 0, 0, 0, 0,                           // best score Waves
        0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0, 0, 0, 0,   // Waves run: valid, start, last, completed, zones
        0x01, 0x00, 0x00, 0x00,                           //   max multiplier 1
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //   kills, superbeams, collected, spawned
        0, 0, 0, 0, 0, 0, 0, 0,                           // best score Endless
        0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0, 0, 0, 0,   // Endless run
        0x01, 0x00, 0x00, 0x00,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x00, 0x00, 0x00,                           // highest wave 0
        0x01, 0x00, 0x00, 0x00,                           // dead-zone index 1
        0x01,                                             // full screen
        0x0a, 0x00, 0x00, 0x00,                           // sound 10
        0x08, 0x00, 0x00, 0x00,                           // music 8
        0x01, 0x01, 0x01,                                 // vibration, tutorial, trinket help
    };
    Bytes bytes(512, 0);
    std::copy(fields.begin(), fields.end(), bytes.begin());
    return bytes;
}

void put(Bytes& bytes, int offset, std::int64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[offset + i] = std::uint8_t(std::uint64_t(value) >> (8 * i));
    }
}

// Every field the game fills differs from its default and from the other fields: a Waves run won
// from a checkpoint and an Endless run (which plays no wave), each under a best score it can reach.
Settings distinctSettings() {
    Settings s;
    s.bestScoreWaves = 0x0000012345678901LL;
    s.bestRunWaves.valid = true;
    s.bestRunWaves.startWave = 10;
    s.bestRunWaves.lastWave = 29;
    s.bestRunWaves.completed = true;
    s.bestRunWaves.maxMultiplier = 0x2345;
    s.bestRunWaves.kills = 0x01234567;
    s.bestRunWaves.superbeamsUsed = 77;
    s.bestRunWaves.trinketsCollected = 0x12345;
    s.bestRunWaves.trinketsSpawned = 0x23456;
    s.bestScoreEndless = 0x00000000DEADBEEFLL;
    s.bestRunEndless.valid = true;
    s.bestRunEndless.zones = 13;
    s.bestRunEndless.maxMultiplier = 31;
    s.bestRunEndless.kills = 2654321;
    s.bestRunEndless.superbeamsUsed = 88;
    s.bestRunEndless.trinketsCollected = 5555;
    s.bestRunEndless.trinketsSpawned = 6666;
    s.highestWave = 27;
    s.deadzoneIndex = 4;
    s.fullscreen = false;
    s.soundVolume = 3;
    s.musicVolume = 6;
    s.vibration = false;
    s.showTutorial = true;
    s.showTrinketHelp = false;
    return s;
}

// The file holding s, laid out by the documented offsets.
Bytes fileBytesOf(const Settings& s) {
    Bytes bytes(512, 0);
    put(bytes, 0, s.version, 4);
    put(bytes, 4, s.bestScoreWaves, 8);
    put(bytes, 46, s.bestScoreEndless, 8);
    const std::pair<int, const RunStats*> runs[] = {{12, &s.bestRunWaves}, {54, &s.bestRunEndless}};
    for (const auto& [at, run] : runs) {
        put(bytes, at + 0, run->valid, 1);
        put(bytes, at + 1, run->startWave, 4);
        put(bytes, at + 5, run->lastWave, 4);
        put(bytes, at + 9, run->completed, 1);
        put(bytes, at + 10, run->zones, 4);
        put(bytes, at + 14, run->maxMultiplier, 4);
        put(bytes, at + 18, run->kills, 4);
        put(bytes, at + 22, run->superbeamsUsed, 4);
        put(bytes, at + 26, run->trinketsCollected, 4);
        put(bytes, at + 30, run->trinketsSpawned, 4);
    }
    put(bytes, 88, s.highestWave, 4);
    put(bytes, 92, s.deadzoneIndex, 4);
    put(bytes, 96, s.fullscreen, 1);
    put(bytes, 97, s.soundVolume, 4);
    put(bytes, 101, s.musicVolume, 4);
    put(bytes, 105, s.vibration, 1);
    put(bytes, 106, s.showTutorial, 1);
    put(bytes, 107, s.showTrinketHelp, 1);
    return bytes;
}

Bytes distinctFileBytes() { return fileBytesOf(distinctSettings()); }

void expectSameSettings(const Settings& s, const Settings& d) {
    EXPECT_EQ(s.bestScoreWaves, d.bestScoreWaves);
    EXPECT_EQ(s.bestScoreEndless, d.bestScoreEndless);
    EXPECT_EQ(s.bestRunWaves, d.bestRunWaves);
    EXPECT_EQ(s.bestRunEndless, d.bestRunEndless);
    EXPECT_EQ(s.highestWave, d.highestWave);
    EXPECT_EQ(s.deadzoneIndex, d.deadzoneIndex);
    EXPECT_EQ(s.fullscreen, d.fullscreen);
    EXPECT_EQ(s.soundVolume, d.soundVolume);
    EXPECT_EQ(s.musicVolume, d.musicVolume);
    EXPECT_EQ(s.vibration, d.vibration);
    EXPECT_EQ(s.showTutorial, d.showTutorial);
    EXPECT_EQ(s.showTrinketHelp, d.showTrinketHelp);
}

void expectDistinctSettings(const Settings& s) {
    EXPECT_EQ(s.version, 7);
    expectSameSettings(s, distinctSettings());
}

// While it lives, this thread meets file permissions as the files' owner does, even as root: the
// rights to pass over them are dropped from its effective set, then given back.
class OwnerPermissionsOnly {
public:
    OwnerPermissionsOnly() {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        saved_ = syscall(SYS_capget, &header, saved) == 0;
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        for (int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            lowered[right / 32].effective &= ~(1u << (right % 32));
        }
        EXPECT_TRUE(saved_ && syscall(SYS_capset, &header, lowered) == 0) << std::strerror(errno);
    }
    ~OwnerPermissionsOnly() {
        if (saved_) {
            syscall(SYS_capset, &header, saved);
        }
    }
    OwnerPermissionsOnly(const OwnerPermissionsOnly&) = delete;
    OwnerPermissionsOnly& operator=(const OwnerPermissionsOnly&) = delete;

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2] = {};
    bool saved_ = false;
};

// What one stretch of the program wrote to the log (between "Open Log" and "Close Log") and to
// stderr. Any log already open is put back afterwards.
struct Output {
    std::vector<std::string> log;
    std::string stderrText;
};

Output outputOf(const std::function<void()>& run) {
    ScratchDir scratch;
    FILE* const previousLog = gLogFile;
    gLogFile = nullptr;
    openLog(scratch.file("log.txt").c_str());
    testing::internal::CaptureStderr();
    run();
    Output output;
    output.stderrText = testing::internal::GetCapturedStderr();
    closeLog();
    gLogFile = previousLog;
    output.log = readLines(scratch.file("log.txt"));
    EXPECT_GE(output.log.size(), 2u);
    if (output.log.size() >= 2) {
        output.log = std::vector<std::string>(output.log.begin() + 1, output.log.end() - 1);
    }
    return output;
}

// A file cut short after its first 100 bytes: the best runs are there, the options are not.
Bytes bestRunsOnlyBytes() {
    Bytes bytes = distinctFileBytes();
    bytes.resize(100);
    return bytes;
}

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// 512 random bytes after the given version, the same for the same seed.
Bytes randomBlockOfVersion(std::int32_t version, unsigned int seed) {
    std::mt19937 generator(seed);
    Bytes bytes(512);
    for (std::uint8_t& byte : bytes) {
        byte = std::uint8_t(generator());
    }
    put(bytes, 0, version, 4);
    return bytes;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gSaveRetry = SaveRetry{};   // no failed save waiting to be tried again
        path = settingsFilePath();
        ASSERT_FALSE(path.empty());
        folder = std::filesystem::path(path).parent_path().string();
        removeSettingsEntries();
    }
    void TearDown() override {
        // Leave a usable folder for the next test in this process.
        if (!std::filesystem::is_directory(folder)) {
            std::filesystem::remove(folder);
        }
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms(0755), ignored);
        removeSettingsEntries();
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gSaveRetry = SaveRetry{};
    }

    // The file, its temporary and every copy kept beside it.
    void removeSettingsEntries() const {
        for (const std::string& name : settingsEntries()) {
            std::filesystem::remove_all(std::filesystem::path(folder) / name);
        }
    }
    // Names in the folder that start with the file's name or are the write check's.
    std::set<std::string> settingsEntries() const {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("settings2.dat", 0) == 0 || name.rfind(".write-check", 0) == 0) {
                names.insert(name);
            }
        }
        return names;
    }

    void writeFile(const Bytes& bytes) const {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes readFile() const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void loadFrom(const Bytes& bytes) {
        writeFile(bytes);
        gSettings = defaultSettings();
        loadSettings();
    }

    std::string path;
    std::string folder;
};

// Runs a save in a child process with the file-size limit below one block; returns its status.
int saveInChildWithSizeLimit(bool ignoreSizeSignal) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small = {100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        if (ignoreSizeSignal) {
            signal(SIGXFSZ, SIG_IGN);
        }
        gSettings.highestWave = 29;
        requestSave(SaveLevelSettings);
        const bool saved = saveSettings();
        _exit(!saved && gSaveLevel == SaveLevelSettings ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST_F(SettingsFileTest, MissingFileIsReplacedByTheExactDefaultBytes) {
    loadSettings();
    EXPECT_EQ(readFile(), defaultFileBytes());
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
    EXPECT_FALSE(std::filesystem::exists(temporarySavePath(path)));
}

TEST_F(SettingsFileTest, EveryFieldSurvivesReadThenWriteByteForByte) {
    loadFrom(distinctFileBytes());
    expectDistinctSettings(gSettings);
    ASSERT_TRUE(saveSettings());
    EXPECT_EQ(readFile(), distinctFileBytes());
}

TEST_F(SettingsFileTest, ScoresAboveThirtyTwoBitsRoundTrip) {
    gSettings = distinctSettings();   // runs that can reach such scores
    gSettings.bestScoreWaves = (1LL << 40) + 3;
    gSettings.bestScoreEndless = (1LL << 31) + 1;
    ASSERT_TRUE(saveSettings());
    gSettings = defaultSettings();
    loadSettings();
    EXPECT_EQ(gSettings.bestScoreWaves, (1LL << 40) + 3);
    EXPECT_EQ(gSettings.bestScoreEndless, (1LL << 31) + 1);
}

TEST_F(SettingsFileTest, OlderVersionsAreReplacedAndNewerOnesReadAndSavedAsSeven) {
    struct Case {
        std::int32_t version;
        bool kept;
    };
    const Case cases[] = {{6, false}, {0, false}, {-1, false}, {INT_MIN, false},
                          {7, true},  {8, true},  {INT_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes bytes = distinctFileBytes();
        put(bytes, 0, c.version, 4);
        loadFrom(bytes);
        if (!c.kept) {
            EXPECT_EQ(readFile(), defaultFileBytes());
            EXPECT_EQ(gSettings.highestWave, 0);
            continue;
        }
        EXPECT_EQ(gSettings.version, c.version);
        EXPECT_EQ(readFile(), bytes);   // reading writes nothing
        ASSERT_TRUE(saveSettings());
        EXPECT_EQ(readFile(), distinctFileBytes());
    }
}

TEST_F(SettingsFileTest, ShortFilesAreReplacedAndLongerOnesReadByTheirFirstBlock) {
    struct Case {
        std::size_t size;
        bool kept;
    };
    const Case cases[] = {{0, false}, {1, false}, {511, false}, {512, true}, {513, true}, {4096, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes bytes = distinctFileBytes();
        bytes.resize(c.size, 0x5a);
        loadFrom(bytes);
        if (!c.kept) {
            EXPECT_EQ(readFile(), defaultFileBytes());
            EXPECT_EQ(gSettings.soundVolume, 10);
            continue;
        }
        expectDistinctSettings(gSettings);
        ASSERT_TRUE(saveSettings());
        EXPECT_EQ(readFile(), distinctFileBytes());
    }
}

// A single best result the game never records, a run's flag other than 0 or 1, or a byte after the
// fields that is not 0 sets the whole file aside, byte for byte, and gives the defaults; the log
// names the value. The values at the edges of their ranges are read and saved back.
TEST_F(SettingsFileTest, ABestResultTheGameNeverRecordsSetsTheWholeFileAsideAndEdgeValuesAreRead) {
    const std::int64_t mostWaves = mostPointsOfRun(distinctSettings().bestRunWaves);
    struct Case {
        int offset;
        int size;
        std::int64_t stored;
        std::string named;   // in the log; empty: the value is read
    };
    const Case cases[] = {
        {88, 4, 30, "highest wave 30"},
        {88, 4, -1, "highest wave -1"},
        {88, 4, 29, ""},
        {88, 4, 0, ""},
        {4, 8, -5, "best Waves score -5"},
        {46, 8, INT64_MIN, "best Endless score -9223372036854775808"},
        {4, 8, mostWaves, ""},
        {4, 8, mostWaves + 1,
         "best Waves score " + std::to_string(mostWaves + 1) + ", above the " + std::to_string(mostWaves) +
             " its run could score"},
        {46, 8, 5011417521955150286LL,
         "best Endless score 5011417521955150286, above the 6599936580 its run could score"},
        {12, 1, 0x10, "16 at byte 12"},
        {12, 1, 2, "2 at byte 12"},
        {12, 1, 0, "Waves best run: start wave 10"},
        {12 + 9, 1, 7, "7 at byte 21"},
        {54, 1, 0xff, "255 at byte 54"},
        {12 + 1, 4, 5, "Waves best run: start wave 5"},
        {12 + 1, 4, 20, ""},
        {12 + 5, 4, 30, "Waves best run: last wave 30"},
        {12 + 5, 4, 9, "Waves best run: last wave 9"},
        {12 + 5, 4, 28, "Waves best run: completed 1"},
        {12 + 10, 4, 1, "Waves best run: zones 1"},
        {12 + 18, 4, -1, "Waves best run: kills -1"},
        {12 + 22, 4, -1, "Waves best run: superbeams used -1"},
        {54 + 1, 4, 10, "Endless best run: start wave 10"},
        {54 + 9, 1, 1, "Endless best run: completed 1"},
        {54 + 10, 4, 14, ""},
        {54 + 10, 4, 15, "Endless best run: zones 15"},
        {54 + 10, 4, INT_MAX, "Endless best run: zones 2147483647"},
        {54 + 14, 4, 0, "Endless best run: max multiplier 0"},
        {54 + 14, 4, 2223, ""},
        {54 + 14, 4, 2224, "Endless best run: max multiplier 2224"},
        {54 + 26, 4, 6667, "Endless best run: trinkets collected 6667"},
        {54 + 30, 4, -4, "Endless best run: trinkets spawned -4"},
        {108, 1, 1, "1 at byte 108"},
        {511, 1, 0x80, "128 at byte 511"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " holding " << c.stored);
        removeSettingsEntries();
        Bytes bytes = distinctFileBytes();
        put(bytes, c.offset, c.stored, c.size);
        writeFile(bytes);
        gSettings = defaultSettings();
        const Output output = outputOf(loadSettings);
        if (c.named.empty()) {
            EXPECT_EQ(output.log, std::vector<std::string>{});
            EXPECT_EQ(settingsEntries(), std::set<std::string>{"settings2.dat"});
            ASSERT_TRUE(saveSettings());
            EXPECT_EQ(readFile(), bytes) << "read and saved back as it was";
            continue;
        }
        const std::string kept = path + ".out-of-range-1";
        EXPECT_EQ(output.log, std::vector<std::string>{"Settings file " + path + " holds a value the game never "
                                                       "writes (" + c.named + "): kept as " + kept +
                                                       ", using the defaults"});
        EXPECT_EQ(::readFile(kept), asText(bytes));
        EXPECT_EQ(readFile(), defaultFileBytes());
        EXPECT_EQ(gSettings.bestScoreWaves, 0);
        EXPECT_EQ(gSettings.bestScoreEndless, 0);
    }
}

namespace {

// An option as the file holds it: where, its range and what it is read into.
struct StoredOption {
    const char* name;   // as the log names it
    int offset;
    int size;
    std::int64_t low;
    std::int64_t high;
    std::int64_t fallback;   // its default
    std::function<void(Settings&, std::int64_t)> set;
};

const StoredOption kStoredOptions[] = {
    {"dead-zone step", 92, 4, 0, 6, 1, [](Settings& s, std::int64_t v) { s.deadzoneIndex = std::int32_t(v); }},
    {"full screen", 96, 1, 0, 1, 1, [](Settings& s, std::int64_t v) { s.fullscreen = v != 0; }},
    {"sound volume", 97, 4, 0, 10, 10, [](Settings& s, std::int64_t v) { s.soundVolume = std::int32_t(v); }},
    {"music volume", 101, 4, 0, 10, 8, [](Settings& s, std::int64_t v) { s.musicVolume = std::int32_t(v); }},
    {"vibration", 105, 1, 0, 1, 1, [](Settings& s, std::int64_t v) { s.vibration = v != 0; }},
    {"tutorial", 106, 1, 0, 1, 1, [](Settings& s, std::int64_t v) { s.showTutorial = v != 0; }},
    {"trinket help", 107, 1, 0, 1, 1, [](Settings& s, std::int64_t v) { s.showTrinketHelp = v != 0; }},
};

// The value as the file's bytes hold it: a flag's byte is unsigned.
std::int64_t asStored(const StoredOption& option, std::int64_t value) {
    return option.size == 1 ? value & 0xff : value;
}

} // namespace

// Every option just past either end of its range is reset alone to its default: the best runs, the
// highest wave and the other options stay, a log line names it, the file is copied aside as it was
// and the corrected file is written at once, so the next start reads it as it stands and keeps no
// second copy. At either end of its range an option is read as it is, with nothing kept or logged.
TEST_F(SettingsFileTest, AnOptionOutOfRangeIsResetAloneAndTheBestRunsStay) {
    for (const StoredOption& option : kStoredOptions) {
        for (const std::int64_t stored : {option.low - 1, option.low, option.high, option.high + 1}) {
            const bool inRange = stored >= option.low && stored <= option.high;
            SCOPED_TRACE(testing::Message() << option.name << " " << stored);
            removeSettingsEntries();
            Bytes bytes = distinctFileBytes();
            put(bytes, option.offset, stored, option.size);
            writeFile(bytes);
            gSettings = defaultSettings();
            gSaveLevel = SaveLevelNone;
            const Output output = outputOf(loadSettings);

            Settings expected = distinctSettings();
            option.set(expected, inRange ? stored : option.fallback);
            expectSameSettings(gSettings, expected);
            EXPECT_EQ(gSaveLevel, SaveLevelNone);
            EXPECT_EQ(output.stderrText, "");
            if (inRange) {
                EXPECT_EQ(output.log, std::vector<std::string>{});
                EXPECT_EQ(settingsEntries(), std::set<std::string>{"settings2.dat"});
                EXPECT_EQ(readFile(), bytes) << "reading writes nothing";
                continue;
            }
            const std::string kept = path + ".options-reset-1";
            const std::string reset = std::string(option.name) + " " + std::to_string(asStored(option, stored)) +
                                      ", reset to " + std::to_string(option.fallback);
            EXPECT_EQ(output.log, std::vector<std::string>{"Settings file " + path + " holds an option out of its "
                                                           "range (" + reset + "): copied to " + kept +
                                                           ", the rest of it is used as it stands"});
            EXPECT_EQ(::readFile(kept), asText(bytes)) << "the copy is the file as it was";
            EXPECT_EQ(readFile(), fileBytesOf(expected)) << "the corrected file, written at once";

            gSettings = defaultSettings();
            const Output nextStart = outputOf(loadSettings);
            expectSameSettings(gSettings, expected);
            EXPECT_EQ(nextStart.log, std::vector<std::string>{});
            EXPECT_EQ(settingsEntries(), (std::set<std::string>{"settings2.dat", "settings2.dat.options-reset-1"}))
                << "no second copy";
        }
    }
}

// The file with an option out of range stays in its place until the corrected one is saved over
// it. While that save keeps failing, start after start, the file is copied aside once: the copy
// made at the first start still holds it, and the log says where.
TEST_F(SettingsFileTest, AnOptionOutOfRangeIsCopiedOnceWhileTheCorrectedSaveKeepsFailing) {
    Bytes loudMusic = distinctFileBytes();
    put(loudMusic, 101, 11, 4);
    Settings corrected = distinctSettings();
    corrected.musicVolume = 8;
    const std::string kept = path + ".options-reset-1";
    const std::string why = "Settings file " + path + " holds an option out of its range (music volume 11, reset to 8)";
    std::filesystem::create_directory(temporarySavePath(path));   // the save cannot write its temporary

    const Output firstStart = outputOf([&] { loadFrom(loudMusic); });
    EXPECT_EQ(readFile(), loudMusic);
    EXPECT_EQ(gSaveLevel, SaveLevelSettings) << "the save waits to be tried again";
    EXPECT_EQ(::readFile(kept), asText(loudMusic));
    EXPECT_EQ(firstStart.log, std::vector<std::string>{why + ": copied to " + kept +
                                                       ", the rest of it is used as it stands"});
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gSaveRetry = SaveRetry{};
        const Output nextStart = outputOf([] {
            loadSettings();
            for (float t = 0.0f; t < kSaveRetryDelay + 0.5f; t += kStep) {
                saveSettingsIfDue(false, kStep);   // a retry in the same run
            }
        });
        expectSameSettings(gSettings, corrected);
        EXPECT_EQ(readFile(), loudMusic);
        EXPECT_EQ(settingsEntries(), (std::set<std::string>{"settings2.dat", "settings2.dat.options-reset-1",
                                                            "settings2.dat.tmp"}))
            << "no second copy";
        EXPECT_EQ(nextStart.log, std::vector<std::string>{why + ": already copied to " + kept +
                                                          ", the rest of it is used as it stands"});
    }

    std::filesystem::remove(temporarySavePath(path));
    saveSettingsIfDue(false, kSaveRetryDelay);
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
    EXPECT_EQ(readFile(), fileBytesOf(corrected));
    EXPECT_EQ(::readFile(kept), asText(loudMusic));
}

// Only a copy holding the file as it is now stands for it: one of another file under the same
// label, an earlier copy the player changed, or one that is not a regular file gets a copy of its own.
TEST_F(SettingsFileTest, AnEarlierCopyStandsForTheFileOnlyWhenItHoldsItAsItIs) {
    Bytes loudMusic = distinctFileBytes();
    put(loudMusic, 101, 11, 4);
    Bytes longer = loudMusic;
    longer.push_back(0);
    struct Case {
        const char* name;
        std::function<void(const std::string& earlier)> make;   // settings2.dat.options-reset-1
        bool standsForIt;
    };
    const Case cases[] = {
        {"the same bytes", [&](const std::string& earlier) { ASSERT_TRUE(::writeFile(earlier, asText(loudMusic))); },
         true},
        {"one byte changed",
         [&](const std::string& earlier) {
             Bytes changed = loudMusic;
             changed[4] ^= 1;
             ASSERT_TRUE(::writeFile(earlier, asText(changed)));
         },
         false},
        {"one byte longer", [&](const std::string& earlier) { ASSERT_TRUE(::writeFile(earlier, asText(longer))); },
         false},
        {"its first half", [&](const std::string& earlier) {
             ASSERT_TRUE(::writeFile(earlier, asText(loudMusic).substr(0, 256)));
         },
         false},
        {"a folder", [](const std::string& earlier) { std::filesystem::create_directory(earlier); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeSettingsEntries();
        const std::string earlier = path + ".options-reset-1";
        c.make(earlier);
        const Output output = outputOf([&] { loadFrom(loudMusic); });
        const std::string kept = c.standsForIt ? earlier : path + ".options-reset-2";
        EXPECT_EQ(::readFile(kept), asText(loudMusic));
        EXPECT_EQ(std::filesystem::exists(path + ".options-reset-2"), !c.standsForIt);
        ASSERT_EQ(output.log.size(), 1u);
        EXPECT_NE(output.log[0].find((c.standsForIt ? ": already copied to " : ": copied to ") + kept),
                  std::string::npos)
            << output.log[0];
    }
}

// What else the file holds decides what an option out of range costs: other options out of range
// are reset with it under one log line and one copy; a newer version keeps its own fields in the
// copy and is saved as version 7; a fault of the whole file still sets it all aside.
TEST_F(SettingsFileTest, AnOptionOutOfRangeBesideOtherFaults) {
    enum Outcome { OptionsReset, SetAsideWhole };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        Outcome outcome;
        std::string logged;   // the why of the log line
    };
    const Case cases[] = {
        {"two options", [](Bytes& b) { put(b, 105, 2, 1); }, OptionsReset,
         "holds options out of their range (sound volume 11, reset to 10; vibration 2, reset to 1)"},
        {"a newer version with a field of its own",
         [](Bytes& b) {
             put(b, 0, 8, 4);
             put(b, 200, 0x33, 1);
         },
         OptionsReset, "holds an option out of its range (sound volume 11, reset to 10)"},
        {"a best score its run cannot reach", [](Bytes& b) { put(b, 4, INT64_MAX, 8); }, SetAsideWhole,
         "holds a value the game never writes (best Waves score 9223372036854775807, above the 13855505582260 its "
         "run could score)"},
        {"a highest wave past the last", [](Bytes& b) { put(b, 88, 30, 4); }, SetAsideWhole,
         "holds a value the game never writes (highest wave 30)"},
        {"a run flag of 2", [](Bytes& b) { put(b, 54, 2, 1); }, SetAsideWhole,
         "holds a value the game never writes (2 at byte 54)"},
        {"a tail that is not zeros", [](Bytes& b) { put(b, 300, 1, 1); }, SetAsideWhole,
         "holds a value the game never writes (1 at byte 300)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeSettingsEntries();
        Bytes bytes = distinctFileBytes();
        put(bytes, 97, 11, 4);   // the sound volume
        c.spoil(bytes);
        writeFile(bytes);
        gSettings = defaultSettings();
        const Output output = outputOf(loadSettings);

        const std::string keptName = c.outcome == SetAsideWhole ? "settings2.dat.out-of-range-1"
                                                                : "settings2.dat.options-reset-1";
        const std::string kept = (std::filesystem::path(path).parent_path() / keptName).string();
        EXPECT_EQ(::readFile(kept), asText(bytes)) << "the copy is the file as it was";
        EXPECT_EQ(settingsEntries(), (std::set<std::string>{"settings2.dat", keptName}));
        if (c.outcome == SetAsideWhole) {
            EXPECT_EQ(output.log, std::vector<std::string>{"Settings file " + path + " " + c.logged +
                                                           ": kept as " + kept + ", using the defaults"});
            EXPECT_EQ(readFile(), defaultFileBytes());
            continue;
        }
        EXPECT_EQ(output.log, std::vector<std::string>{"Settings file " + path + " " + c.logged + ": copied to " +
                                                       kept + ", the rest of it is used as it stands"});
        Settings expected = distinctSettings();
        expected.soundVolume = 10;
        expected.vibration = bytes[105] != 0;   // reset to on when it was out of range
        expectSameSettings(gSettings, expected);
        EXPECT_EQ(readFile(), fileBytesOf(expected)) << "saved at once as version 7, without the newer field";
    }
}

TEST_F(SettingsFileTest, WithoutAPerUserFolderReadingGivesDefaultsAndSavingStaysPending) {
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "a file where the folder belongs";
    ASSERT_EQ(settingsFilePath(), "");

    gSettings.soundVolume = 2;
    loadSettings();
    EXPECT_EQ(gSettings.soundVolume, 10);
    requestSave(SaveLevelSettings);
    EXPECT_FALSE(saveSettings());
    EXPECT_EQ(gSaveLevel, SaveLevelSettings);
}

TEST_F(SettingsFileTest, ASaveThatCannotWriteItsTemporaryKeepsTheOldFileAndTheRequest) {
    loadFrom(distinctFileBytes());
    gSettings.soundVolume = 9;
    requestSave(SaveLevelSettings);
    std::filesystem::create_directory(temporarySavePath(path));   // root cannot open this for writing

    saveSettingsIfDue(false, kStep);
    EXPECT_EQ(gSaveLevel, SaveLevelSettings);
    EXPECT_EQ(readFile(), distinctFileBytes());
    EXPECT_TRUE(std::filesystem::is_directory(temporarySavePath(path)));

    std::filesystem::remove(temporarySavePath(path));
    saveSettingsIfDue(false, kSaveRetryDelay);
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
    Bytes expected = distinctFileBytes();
    put(expected, 97, 9, 4);
    EXPECT_EQ(readFile(), expected);
}

TEST_F(SettingsFileTest, ASaveThatCannotRenameKeepsTheRequestAndRemovesItsTemporary) {
    std::filesystem::create_directories(path + "/occupied");   // a non-empty folder in the way
    requestSave(SaveLevelNewBest);
    EXPECT_FALSE(saveSettings());
    EXPECT_EQ(gSaveLevel, SaveLevelNewBest);
    EXPECT_TRUE(std::filesystem::is_directory(path + "/occupied"));
    EXPECT_FALSE(std::filesystem::exists(temporarySavePath(path)));
}

TEST_F(SettingsFileTest, AShortWriteFailsTheSaveAndKeepsTheOldFile) {
    loadFrom(distinctFileBytes());
    const int status = saveInChildWithSizeLimit(true);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success or dropped the request";
    EXPECT_EQ(readFile(), distinctFileBytes());
    EXPECT_FALSE(std::filesystem::exists(temporarySavePath(path)));
}

TEST_F(SettingsFileTest, ASaveKilledBeforeTheRenameLeavesTheOldFileIntact) {
    loadFrom(distinctFileBytes());
    const int status = saveInChildWithSizeLimit(false);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(readFile(), distinctFileBytes());

    // The next start reads the old file; the next save overwrites the leftover temporary.
    gSettings = defaultSettings();
    loadSettings();
    expectDistinctSettings(gSettings);
    gSettings.highestWave = 29;
    ASSERT_TRUE(saveSettings());
    Bytes expected = distinctFileBytes();
    put(expected, 88, 29, 4);
    EXPECT_EQ(readFile(), expected);
    EXPECT_FALSE(std::filesystem::exists(temporarySavePath(path)));
}

TEST_F(SettingsFileTest, PendingSavesWaitWhilePlayingUnlessTheyAreANewBest) {
    struct Case {
        SaveLevel level;
        bool playing;
        bool saved;
    };
    const Case cases[] = {
        {SaveLevelNone, false, false},     {SaveLevelNone, true, false},
        {SaveLevelTutorial, false, true},  {SaveLevelTutorial, true, false},
        {SaveLevelSettings, false, true},  {SaveLevelSettings, true, false},
        {SaveLevelNewBest, false, true},   {SaveLevelNewBest, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.playing ? " playing" : " in menus"));
        std::filesystem::remove(path);
        gSaveLevel = c.level;
        saveSettingsIfDue(c.playing, kStep);
        EXPECT_EQ(std::filesystem::exists(path), c.saved);
        EXPECT_EQ(gSaveLevel, c.saved ? SaveLevelNone : c.level);
    }
}

// Start-up with each thing that can be found where the file goes. A file that is there but cannot
// be used is renamed beside it, byte for byte, before the defaults are saved; the log says why and
// where it went. A missing file is the quiet first run; a folder is left alone and the defaults
// wait to be saved. A usable file is read as it is, and the next save writes it as version 7.
TEST_F(SettingsFileTest, StartUpKeepsAnUnusableFileBesideItAndSaysWhy) {
    enum Place { NoFile, File, FileWithoutReadPermission, Folder };
    enum After { DefaultsWritten, FileUnchanged, FolderLeftAlone };
    struct Case {
        const char* name;
        Place place;
        Bytes contents;
        const char* keptLabel;   // null: nothing kept
        std::string why;         // empty: no log line
        After after;
    };
    Bytes olderVersion = distinctFileBytes();
    put(olderVersion, 0, 6, 4);
    Bytes newerVersion = distinctFileBytes();
    put(newerVersion, 0, 8, 4);
    Bytes randomBytes(512);
    for (std::size_t i = 0; i < randomBytes.size(); ++i) {
        randomBytes[i] = std::uint8_t(i * 131 + 7);
    }
    put(randomBytes, 0, -2093045983, 4);
    const Bytes bestRunsOnly = bestRunsOnlyBytes();
    Bytes versionZero = distinctFileBytes();
    put(versionZero, 0, 0, 4);
    Bytes versionOne = distinctFileBytes();
    put(versionOne, 0, 1, 4);
    const Bytes randomAfterSeven = randomBlockOfVersion(7, 1);
    const Bytes randomAfterNewer = randomBlockOfVersion(1234567, 2);
    Bytes newerWithItsOwnField = newerVersion;
    put(newerWithItsOwnField, 200, 0x33, 1);
    const Case cases[] = {
        {"missing", NoFile, {}, nullptr, "", DefaultsWritten},
        {"empty", File, {}, "empty", "is empty", DefaultsWritten},
        {"short", File, bestRunsOnly, "short", "is too short (100 of 512 bytes)", DefaultsWritten},
        {"unreadable", FileWithoutReadPermission, distinctFileBytes(), "unreadable",
         std::string("cannot be read (") + std::strerror(EACCES) + ")", DefaultsWritten},
        {"folder in the way", Folder, {}, nullptr,
         "is a folder: using the defaults, saved once it is moved away", FolderLeftAlone},
        {"valid old", File, olderVersion, "old-version", "is of an older version (6)", DefaultsWritten},
        {"random bytes", File, randomBytes, "not-settings", "is not a settings file (version -2093045983)",
         DefaultsWritten},
        {"version 0", File, versionZero, "not-settings", "is not a settings file (version 0)", DefaultsWritten},
        {"version 1", File, versionOne, "old-version", "is of an older version (1)", DefaultsWritten},
        {"random bytes after version 7", File, randomAfterSeven, "out-of-range",
         "holds a value the game never writes (Waves best run: start wave -2030244537)", DefaultsWritten},
        {"random bytes after version 1,234,567", File, randomAfterNewer, "out-of-range",
         "holds a value the game never writes (Waves best run: start wave 1060099403)", DefaultsWritten},
        {"valid current", File, distinctFileBytes(), nullptr, "", FileUnchanged},
        {"valid newer", File, newerVersion, nullptr, "", FileUnchanged},
        {"valid newer with a field of its own", File, newerWithItsOwnField, nullptr, "", FileUnchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeSettingsEntries();
        gSaveLevel = SaveLevelNone;
        gSaveRetry = SaveRetry{};
        const std::string note = (std::filesystem::path(path) / "note.txt").string();
        if (c.place == Folder) {
            ASSERT_TRUE(::writeFile(note, "the player's own file"));
        } else if (c.place != NoFile) {
            writeFile(c.contents);
        }
        Output output;
        if (c.place == FileWithoutReadPermission) {
            std::filesystem::permissions(path, std::filesystem::perms::none);
            OwnerPermissionsOnly asAnyUser;
            output = outputOf(loadSettings);
        } else {
            output = outputOf(loadSettings);
        }

        const std::string kept = c.keptLabel ? path + "." + c.keptLabel + "-1" : "";
        std::set<std::string> expectedEntries = {"settings2.dat"};
        if (c.keptLabel) {
            expectedEntries.insert(std::filesystem::path(kept).filename().string());
            std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
            EXPECT_EQ(::readFile(kept), asText(c.contents)) << "the kept copy is the file as it was";
        }
        EXPECT_EQ(settingsEntries(), expectedEntries);

        std::vector<std::string> expectedLog;
        if (!c.why.empty()) {
            expectedLog.push_back("Settings file " + path + " " + c.why +
                                  (c.keptLabel ? ": kept as " + kept + ", using the defaults" : ""));
        }
        EXPECT_EQ(output.log, expectedLog);
        EXPECT_EQ(output.stderrText, "");

        switch (c.after) {
        case DefaultsWritten:
            EXPECT_EQ(readFile(), defaultFileBytes());
            EXPECT_EQ(gSettings.bestScoreWaves, 0);
            EXPECT_EQ(gSaveLevel, SaveLevelNone);
            ASSERT_TRUE(saveSettings());
            EXPECT_EQ(readFile(), defaultFileBytes()) << "the next save";
            break;
        case FileUnchanged:
            EXPECT_EQ(readFile(), c.contents) << "reading writes nothing";
            EXPECT_EQ(gSettings.bestScoreWaves, 0x0000012345678901LL);
            EXPECT_EQ(gSaveLevel, SaveLevelNone);
            ASSERT_TRUE(saveSettings());
            EXPECT_EQ(readFile(), distinctFileBytes()) << "the next save: version 7 and this version's fields";
            break;
        case FolderLeftAlone:
            EXPECT_EQ(::readFile(note), "the player's own file");
            EXPECT_EQ(gSettings.soundVolume, 10);
            EXPECT_EQ(gSaveLevel, SaveLevelSettings) << "the defaults wait to be saved";
            break;
        }
    }
}

// Random bytes under a current or newer version (another program's file, a damaged disk) are never
// taken for settings: before, half of all random files read as such a version and were adopted.
TEST_F(SettingsFileTest, RandomBytesUnderAUsableVersionAreNeverAdopted) {
    for (unsigned int seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        removeSettingsEntries();
        const std::int32_t version = seed % 2 == 0 ? kSettingsVersion : std::int32_t(kSettingsVersion + seed * 7919);
        const Bytes bytes = randomBlockOfVersion(version, seed);
        loadFrom(bytes);
        EXPECT_EQ(::readFile(path + ".out-of-range-1"), asText(bytes));
        EXPECT_EQ(readFile(), defaultFileBytes());
    }
}

namespace {

// The two ways start-up keeps a faulty file: an unusable one is moved away for the defaults; one
// whose only fault is an option out of range is copied, and saved again with that option reset.
struct FaultyFile {
    const char* name;
    Bytes contents[2];       // two different files of the kind
    const char* label;       // of the kept name
    std::string why;         // of the first file, in the log
    const char* keeping;     // "moved" or "copied" aside
    std::string kept;        // the log's words before the kept name
    std::string outcome;     // and after it
    Bytes savedInItsPlace;   // by start-up's save, for either file
};

std::vector<FaultyFile> faultyFiles() {
    Bytes loudMusic = distinctFileBytes();
    put(loudMusic, 101, 11, 4);
    Bytes mutedBelowZero = distinctFileBytes();
    put(mutedBelowZero, 101, -1, 4);
    Settings corrected = distinctSettings();
    corrected.musicVolume = 8;
    return {
        {"too short", {bestRunsOnlyBytes(), Bytes(20, 2)}, "short", "is too short (100 of 512 bytes)", "moved",
         "kept as", "using the defaults", defaultFileBytes()},
        {"an option out of range", {loudMusic, mutedBelowZero}, "options-reset",
         "holds an option out of its range (music volume 11, reset to 8)", "copied", "copied to",
         "the rest of it is used as it stands", fileBytesOf(corrected)},
    };
}

} // namespace

// Each faulty file found gets the next free number; nothing already there is replaced.
TEST_F(SettingsFileTest, AKeptCopyNeverReplacesAnEarlierOneOrAnythingElse) {
    for (const FaultyFile& faulty : faultyFiles()) {
        SCOPED_TRACE(faulty.name);
        removeSettingsEntries();
        const std::string kept = path + "." + faulty.label + "-";
        ASSERT_TRUE(::writeFile(kept + "1", "an earlier kept copy"));
        std::filesystem::create_directories(kept + "2/player's");
        for (const Bytes& bytes : faulty.contents) {
            loadFrom(bytes);
        }
        EXPECT_EQ(::readFile(kept + "1"), "an earlier kept copy");
        EXPECT_TRUE(std::filesystem::is_directory(kept + "2/player's"));
        EXPECT_EQ(::readFile(kept + "3"), asText(faulty.contents[0]));
        EXPECT_EQ(::readFile(kept + "4"), asText(faulty.contents[1]));
        EXPECT_EQ(readFile(), faulty.savedInItsPlace);
    }
}

// A file kept aside at start-up is kept once: the saves that follow write the file in its place and
// leave both it and its kept copy alone.
TEST_F(SettingsFileTest, AFaultyFileIsKeptAsideOnceAndLaterSavesOnlyWriteTheFile) {
    for (const FaultyFile& faulty : faultyFiles()) {
        SCOPED_TRACE(faulty.name);
        removeSettingsEntries();
        loadFrom(faulty.contents[0]);
        for (int volume : {3, 5}) {
            gSettings.soundVolume = volume;
            requestSave(SaveLevelSettings);
            saveSettingsIfDue(false, kStep);
            EXPECT_EQ(gSaveLevel, SaveLevelNone);
            const std::string keptName = std::string("settings2.dat.") + faulty.label + "-1";
            EXPECT_EQ(settingsEntries(), (std::set<std::string>{"settings2.dat", keptName}));
            EXPECT_EQ(readFile()[97], volume) << "the sound volume";
        }
        EXPECT_EQ(::readFile(path + "." + faulty.label + "-1"), asText(faulty.contents[0]));
    }
}

// When every kept name is taken the file stays where it is and nothing is saved over it, not even
// at shut-down; the log says so once. A later try, once a name is free, keeps it and saves.
TEST_F(SettingsFileTest, AFaultyFileThatCannotBeKeptAsideIsNeverSavedOver) {
    for (const FaultyFile& faulty : faultyFiles()) {
        SCOPED_TRACE(faulty.name);
        removeSettingsEntries();
        gSaveLevel = SaveLevelNone;
        gSaveRetry = SaveRetry{};
        const std::string kept = path + "." + faulty.label + "-";
        for (int number = 1; number <= kMaxSetAsideNumber; ++number) {
            std::ofstream(kept + std::to_string(number)) << "taken";
        }
        const Bytes& contents = faulty.contents[0];
        writeFile(contents);

        const Output atStart = outputOf([this] {
            loadSettings();
            for (float t = 0.0f; t < 10.0f; t += kStep) {
                saveSettingsIfDue(false, kStep);
            }
            EXPECT_FALSE(saveSettings()) << "the shut-down save";
        });
        EXPECT_EQ(readFile(), contents);
        EXPECT_EQ(gSaveLevel, SaveLevelSettings);
        EXPECT_EQ(atStart.log, std::vector<std::string>{"Settings file " + path + " " + faulty.why +
                                                        " and cannot be " + faulty.keeping + " aside (" +
                                                        std::strerror(EEXIST) + "): it is left as it is and "
                                                        "nothing is saved over it until it can be"});

        std::filesystem::remove(kept + "500");
        const Output later = outputOf([] {
            for (float t = 0.0f; t < kSaveRetryDelay + 0.5f; t += kStep) {
                saveSettingsIfDue(false, kStep);
            }
        });
        EXPECT_EQ(::readFile(kept + "500"), asText(contents));
        EXPECT_EQ(readFile(), faulty.savedInItsPlace);
        EXPECT_EQ(gSaveLevel, SaveLevelNone);
        EXPECT_EQ(later.log, std::vector<std::string>{"Settings file " + path + " " + faulty.why + ": " +
                                                      faulty.kept + " " + kept + "500, " + faulty.outcome});
    }
}

// A pipe is no settings file: start-up neither waits for a writer nor loses it.
TEST_F(SettingsFileTest, APipeInTheFilesPlaceIsSetAsideWithoutWaitingForAWriter) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const Output output = outputOf(loadSettings);
    struct stat kept {};
    ASSERT_EQ(lstat((path + ".unreadable-1").c_str(), &kept), 0);
    EXPECT_TRUE(S_ISFIFO(kept.st_mode));
    EXPECT_EQ(output.log, std::vector<std::string>{"Settings file " + path + " cannot be read (not a "
                                                   "regular file): kept as " + path +
                                                   ".unreadable-1, using the defaults"});
    EXPECT_EQ(readFile(), defaultFileBytes());
}

// A per-user folder that cannot be made or written is said once on stderr at start-up, whatever
// the saves that follow do; a usable file in a read-only folder is still read.
TEST_F(SettingsFileTest, AFolderThatCannotBeWrittenIsSaidOnceOnStderr) {
    enum Folder { Writable, ReadOnly, FileInItsPlace };
    struct Case {
        const char* name;
        Folder folderState;
        std::string said;
        std::int64_t bestScoreRead;
    };
    const Case cases[] = {
        {"writable", Writable, "", 0x0000012345678901LL},
        {"read-only", ReadOnly,
         "GLOAMRUSH: cannot write to the folder " + folder + " (" + std::strerror(EACCES) +
             "): nothing will be saved this run\n",
         0x0000012345678901LL},
        {"cannot be made", FileInItsPlace,
         "GLOAMRUSH: cannot create the folder " + folder + ": nothing will be saved this run\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeSettingsEntries();
        writeFile(distinctFileBytes());
        if (c.folderState == FileInItsPlace) {
            std::filesystem::remove_all(folder);
            std::ofstream(folder) << "a file where the folder belongs";
        }
        if (c.folderState == ReadOnly) {
            std::filesystem::permissions(folder, std::filesystem::perms(0555));
        }
        Output output;
        std::int64_t bestScoreRead = -1;
        {
            OwnerPermissionsOnly asAnyUser;
            output = outputOf([&bestScoreRead] {
                gSettings = defaultSettings();
                loadSettings();
                bestScoreRead = gSettings.bestScoreWaves;
                gSettings.musicVolume = 2;
                requestSave(SaveLevelSettings);
                for (float t = 0.0f; t < 10.0f; t += kStep) {
                    saveSettingsIfDue(false, kStep);
                }
            });
        }
        EXPECT_EQ(output.stderrText, c.said);
        EXPECT_EQ(bestScoreRead, c.bestScoreRead);
        EXPECT_EQ(gSaveLevel, c.folderState == Writable ? SaveLevelNone : SaveLevelSettings);
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        if (c.folderState == FileInItsPlace) {
            std::filesystem::remove(folder);
            ASSERT_EQ(settingsFilePath(), path);
        }
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gSaveRetry = SaveRetry{};
    }
}
