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

// Every field differs from its default and from the other fields.
Bytes distinctFileBytes() {
    Bytes bytes(512, 0);
    put(bytes, 0, 7, 4);
    put(bytes, 4, 0x0000012345678901LL, 8);
    const int runs[] = {12, 54};
    for (int r = 0; r < 2; ++r) {
        const int at = runs[r];
        put(bytes, at + 0, 1, 1);
        put(bytes, at + 1, r == 0 ? 10 : 20, 4);
        put(bytes, at + 5, r == 0 ? 17 : 26, 4);
        put(bytes, at + 9, r == 0 ? 1 : 0, 1);
        put(bytes, at + 10, r == 0 ? 3 : 41, 4);
        put(bytes, at + 14, r == 0 ? 23 : 31, 4);
        put(bytes, at + 18, r == 0 ? 123456 : 654321, 4);
        put(bytes, at + 22, r == 0 ? 77 : 88, 4);
        put(bytes, at + 26, r == 0 ? 4321 : 5555, 4);
        put(bytes, at + 30, r == 0 ? 5432 : 6666, 4);
    }
    put(bytes, 46, 0x00000000DEADBEEFLL, 8);
    put(bytes, 88, 27, 4);
    put(bytes, 92, 4, 4);
    put(bytes, 96, 0, 1);
    put(bytes, 97, 3, 4);
    put(bytes, 101, 6, 4);
    put(bytes, 105, 0, 1);
    put(bytes, 106, 1, 1);
    put(bytes, 107, 0, 1);
    return bytes;
}

void expectDistinctSettings(const Settings& s) {
    EXPECT_EQ(s.version, 7);
    EXPECT_EQ(s.bestScoreWaves, 0x0000012345678901LL);
    EXPECT_EQ(s.bestScoreEndless, 0x00000000DEADBEEFLL);
    const RunStats* runs[] = {&s.bestRunWaves, &s.bestRunEndless};
    for (int r = 0; r < 2; ++r) {
        const RunStats& run = *runs[r];
        EXPECT_TRUE(run.valid);
        EXPECT_EQ(run.startWave, r == 0 ? 10 : 20);
        EXPECT_EQ(run.lastWave, r == 0 ? 17 : 26);
        EXPECT_EQ(run.completed, r == 0);
        EXPECT_EQ(run.zones, r == 0 ? 3 : 41);
        EXPECT_EQ(run.maxMultiplier, r == 0 ? 23 : 31);
        EXPECT_EQ(run.kills, r == 0 ? 123456 : 654321);
        EXPECT_EQ(run.superbeamsUsed, r == 0 ? 77 : 88);
        EXPECT_EQ(run.trinketsCollected, r == 0 ? 4321 : 5555);
        EXPECT_EQ(run.trinketsSpawned, r == 0 ? 5432 : 6666);
    }
    EXPECT_EQ(s.highestWave, 27);
    EXPECT_EQ(s.deadzoneIndex, 4);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.soundVolume, 3);
    EXPECT_EQ(s.musicVolume, 6);
    EXPECT_FALSE(s.vibration);
    EXPECT_TRUE(s.showTutorial);
    EXPECT_FALSE(s.showTrinketHelp);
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

TEST_F(SettingsFileTest, ValuesOutOfRangeTakeTheirDefaultAndInRangeOnesAreKept) {
    struct Case {
        const char* name;
        int offset;
        int size;
        std::int64_t stored;
        std::int64_t (*field)(const Settings&);
        std::int64_t expected;
    };
    auto highest = [](const Settings& s) -> std::int64_t { return s.highestWave; };
    auto deadzone = [](const Settings& s) -> std::int64_t { return s.deadzoneIndex; };
    auto sound = [](const Settings& s) -> std::int64_t { return s.soundVolume; };
    auto music = [](const Settings& s) -> std::int64_t { return s.musicVolume; };
    auto scoreWaves = [](const Settings& s) -> std::int64_t { return s.bestScoreWaves; };
    auto scoreEndless = [](const Settings& s) -> std::int64_t { return s.bestScoreEndless; };
    auto fullscreen = [](const Settings& s) -> std::int64_t { return s.fullscreen; };
    auto vibration = [](const Settings& s) -> std::int64_t { return s.vibration; };
    auto trinketHelp = [](const Settings& s) -> std::int64_t { return s.showTrinketHelp; };
    auto wavesValid = [](const Settings& s) -> std::int64_t { return s.bestRunWaves.valid; };
    auto endlessCompleted = [](const Settings& s) -> std::int64_t { return s.bestRunEndless.completed; };
    auto wavesStart = [](const Settings& s) -> std::int64_t { return s.bestRunWaves.startWave; };
    auto wavesLast = [](const Settings& s) -> std::int64_t { return s.bestRunWaves.lastWave; };
    auto endlessZones = [](const Settings& s) -> std::int64_t { return s.bestRunEndless.zones; };
    auto endlessMultiplier = [](const Settings& s) -> std::int64_t { return s.bestRunEndless.maxMultiplier; };
    auto wavesKills = [](const Settings& s) -> std::int64_t { return s.bestRunWaves.kills; };
    auto endlessSpawned = [](const Settings& s) -> std::int64_t { return s.bestRunEndless.trinketsSpawned; };
    const Case cases[] = {
        {"highest wave 30", 88, 4, 30, highest, 0},
        {"highest wave -1", 88, 4, -1, highest, 0},
        {"highest wave 29", 88, 4, 29, highest, 29},
        {"dead zone 7", 92, 4, 7, deadzone, 1},
        {"dead zone -1", 92, 4, -1, deadzone, 1},
        {"dead zone 6", 92, 4, 6, deadzone, 6},
        {"dead zone 0", 92, 4, 0, deadzone, 0},
        {"sound 11", 97, 4, 11, sound, 10},
        {"sound INT_MIN", 97, 4, INT_MIN, sound, 10},
        {"sound 0", 97, 4, 0, sound, 0},
        {"music 11", 101, 4, 11, music, 8},
        {"music -1", 101, 4, -1, music, 8},
        {"music 10", 101, 4, 10, music, 10},
        {"negative Waves score", 4, 8, -5, scoreWaves, 0},
        {"negative Endless score", 46, 8, INT64_MIN, scoreEndless, 0},
        {"full screen 2", 96, 1, 2, fullscreen, 1},
        {"vibration 0x80", 105, 1, 0x80, vibration, 1},
        {"trinket help 0xff", 107, 1, 0xff, trinketHelp, 1},
        {"run valid 0x10", 12, 1, 0x10, wavesValid, 1},
        {"run completed 7", 54 + 9, 1, 7, endlessCompleted, 1},
        {"run start wave 5", 12 + 1, 4, 5, wavesStart, 0},
        {"run start wave 20", 12 + 1, 4, 20, wavesStart, 20},
        {"run last wave 30", 12 + 5, 4, 30, wavesLast, 0},
        {"run zones INT_MAX", 54 + 10, 4, INT_MAX, endlessZones, 0},
        {"run multiplier 0", 54 + 14, 4, 0, endlessMultiplier, 1},
        {"run kills -1", 12 + 18, 4, -1, wavesKills, 0},
        {"run trinkets spawned -4", 54 + 30, 4, -4, endlessSpawned, 0},
    };
    for (const Case& c : cases) {
        Bytes bytes = defaultFileBytes();
        put(bytes, c.offset, c.stored, c.size);
        loadFrom(bytes);
        EXPECT_EQ(c.field(gSettings), c.expected) << c.name;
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
// wait to be saved.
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
        {"valid current", File, distinctFileBytes(), nullptr, "", FileUnchanged},
        {"valid newer", File, newerVersion, nullptr, "", FileUnchanged},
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
            break;
        case FileUnchanged:
            EXPECT_EQ(readFile(), c.contents) << "reading writes nothing";
            EXPECT_EQ(gSettings.bestScoreWaves, 0x0000012345678901LL);
            EXPECT_EQ(gSaveLevel, SaveLevelNone);
            break;
        case FolderLeftAlone:
            EXPECT_EQ(::readFile(note), "the player's own file");
            EXPECT_EQ(gSettings.soundVolume, 10);
            EXPECT_EQ(gSaveLevel, SaveLevelSettings) << "the defaults wait to be saved";
            break;
        }
    }
}

// Each unusable file found gets the next free number; nothing already there is replaced.
TEST_F(SettingsFileTest, AKeptCopyNeverReplacesAnEarlierOneOrAnythingElse) {
    ASSERT_TRUE(::writeFile(path + ".short-1", "an earlier kept copy"));
    std::filesystem::create_directories(path + ".short-2/player's");
    const Bytes shortFiles[] = {Bytes(10, 1), Bytes(20, 2)};
    for (const Bytes& bytes : shortFiles) {
        loadFrom(bytes);
    }
    EXPECT_EQ(::readFile(path + ".short-1"), "an earlier kept copy");
    EXPECT_TRUE(std::filesystem::is_directory(path + ".short-2/player's"));
    EXPECT_EQ(::readFile(path + ".short-3"), asText(shortFiles[0]));
    EXPECT_EQ(::readFile(path + ".short-4"), asText(shortFiles[1]));
    EXPECT_EQ(readFile(), defaultFileBytes());
}

// A file kept aside at start-up is kept once: the saves that follow write the file in its place and
// leave both it and its kept copy alone.
TEST_F(SettingsFileTest, AnUnusableFileIsKeptAsideOnceAndLaterSavesOnlyWriteTheFile) {
    const Bytes bestRunsOnly = bestRunsOnlyBytes();
    loadFrom(bestRunsOnly);
    for (int volume : {3, 5}) {
        gSettings.soundVolume = volume;
        requestSave(SaveLevelSettings);
        saveSettingsIfDue(false, kStep);
        EXPECT_EQ(gSaveLevel, SaveLevelNone);
        EXPECT_EQ(settingsEntries(), (std::set<std::string>{"settings2.dat", "settings2.dat.short-1"}));
        EXPECT_EQ(readFile()[97], volume) << "the sound volume";
    }
    EXPECT_EQ(::readFile(path + ".short-1"), asText(bestRunsOnly));
}

// When every kept name is taken the file stays where it is and nothing is saved over it, not even
// at shut-down; the log says so once. A later try, once a name is free, keeps it and saves.
TEST_F(SettingsFileTest, AnUnusableFileThatCannotBeSetAsideIsNeverSavedOver) {
    for (int number = 1; number <= kMaxSetAsideNumber; ++number) {
        std::ofstream(path + ".short-" + std::to_string(number)) << "taken";
    }
    const Bytes bestRunsOnly = bestRunsOnlyBytes();
    writeFile(bestRunsOnly);

    const Output atStart = outputOf([this] {
        loadSettings();
        for (float t = 0.0f; t < 10.0f; t += kStep) {
            saveSettingsIfDue(false, kStep);
        }
        EXPECT_FALSE(saveSettings()) << "the shut-down save";
    });
    EXPECT_EQ(readFile(), bestRunsOnly);
    EXPECT_EQ(gSaveLevel, SaveLevelSettings);
    EXPECT_EQ(atStart.log, std::vector<std::string>{"Settings file " + path +
                                                    " is too short (100 of 512 bytes) and cannot be moved "
                                                    "aside (" + std::strerror(EEXIST) + "): it is left as "
                                                    "it is and nothing is saved over it until it can be"});

    std::filesystem::remove(path + ".short-500");
    const Output later = outputOf([] {
        for (float t = 0.0f; t < kSaveRetryDelay + 0.5f; t += kStep) {
            saveSettingsIfDue(false, kStep);
        }
    });
    EXPECT_EQ(::readFile(path + ".short-500"), asText(bestRunsOnly));
    EXPECT_EQ(readFile(), defaultFileBytes());
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
    EXPECT_EQ(later.log, std::vector<std::string>{"Settings file " + path + " is too short (100 of 512 "
                                                  "bytes): kept as " + path + ".short-500, using the defaults"});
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
