// A save that keeps failing (a folder stands where "settings2.dat" goes): the request stays
// pending, the end-of-step save tries again only every few seconds or on a new request, and
// nothing on disk is touched. Each try is counted by the temporary file it creates.
#include "app/save_buffer.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "support/pack_fixture.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr float kFrameStep = 1.0f / 60.0f;
const char* const kPlayersNote = "the player's own file\n";

class SaveRetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gSaveRetry = SaveRetry{};
        path = settingsFilePath();
        ASSERT_FALSE(path.empty());
        // What an earlier test left in the file's place comes back at the end.
        stashed = path + ".before-save-retry-test";
        fs::remove_all(stashed);
        if (fs::exists(fs::symlink_status(path))) {
            fs::rename(path, stashed);
        }
        fs::remove_all(temporarySavePath(path));
        // A folder with the player's file in it stands where the settings file goes.
        fs::create_directories(fs::path(path) / "kept");
        std::ofstream(fs::path(path) / "kept" / "note.txt") << kPlayersNote;
        watch = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        // Deletions are watched too: identical events in a row would be merged into one.
        const std::uint32_t events = IN_CREATE | IN_DELETE;
        ASSERT_GE(inotify_add_watch(watch, fs::path(path).parent_path().c_str(), events), 0);
    }
    void TearDown() override {
        close(watch);
        fs::remove_all(path);
        fs::remove_all(temporarySavePath(path));
        if (fs::exists(fs::symlink_status(stashed))) {
            fs::rename(stashed, path);
        }
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gSaveRetry = SaveRetry{};
    }

    // Saves tried since the last call: each one creates the temporary file first.
    int triesSinceLastCount() {
        const std::string temporaryName = fs::path(temporarySavePath(path)).filename().string();
        int tries = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size; (size = read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const bool created = (event->mask & IN_CREATE) != 0;
                tries += created && event->len > 0 && temporaryName == event->name ? 1 : 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return tries;
    }

    void runSteps(float seconds, bool playing) {
        for (float t = 0.0f; t < seconds; t += kFrameStep) {
            saveSettingsIfDue(playing, kFrameStep);
        }
    }

    void expectNothingOnDiskLost() {
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(readFile((fs::path(path) / "kept" / "note.txt").string()), kPlayersNote);
        EXPECT_FALSE(fs::exists(temporarySavePath(path)));
    }

    std::string path;
    std::string stashed;
    int watch = -1;
};

} // namespace

// Five seconds of steps: one try at once, one after the wait, none in between. A NewBest is
// tried while playing too; a lower request waits for the game to stop.
TEST_F(SaveRetryTest, AFailingSaveIsTriedAgainOnlyAfterTheWait) {
    struct Case {
        const char* name;
        SaveLevel level;
        bool playing;
        int tries;
    };
    const Case cases[] = {
        {"options left in the menus", SaveLevelSettings, false, 2},
        {"new best while playing", SaveLevelNewBest, true, 2},
        {"tutorial while playing", SaveLevelTutorial, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSaveRetry = SaveRetry{};
        gSaveLevel = SaveLevelNone;
        requestSave(c.level);
        triesSinceLastCount();
        runSteps(5.0f, c.playing);
        EXPECT_EQ(triesSinceLastCount(), c.tries);
        EXPECT_EQ(gSaveLevel, c.level) << "the request stays pending";
        expectNothingOnDiskLost();
    }
}

TEST_F(SaveRetryTest, ANewRequestIsTriedAtOnceAndANewBestKeepsItsPriority) {
    requestSave(SaveLevelSettings);
    saveSettingsIfDue(false, kFrameStep);
    EXPECT_EQ(triesSinceLastCount(), 1);
    runSteps(1.0f, false);
    EXPECT_EQ(triesSinceLastCount(), 0);

    requestSave(SaveLevelSettings);   // leaving the options again, same level
    saveSettingsIfDue(false, kFrameStep);
    EXPECT_EQ(triesSinceLastCount(), 1);

    runSteps(1.0f, true);
    EXPECT_EQ(triesSinceLastCount(), 0) << "a settings request waits while playing";
    recordBestRun(GameModeWaves, 1234, RunStats{});
    saveSettingsIfDue(true, kFrameStep);
    EXPECT_EQ(triesSinceLastCount(), 1) << "a new best is tried in the step that raised it";
    EXPECT_EQ(gSaveLevel, SaveLevelNewBest);
    expectNothingOnDiskLost();
}

TEST_F(SaveRetryTest, OnceTheWayIsClearThePendingSaveLandsAtTheNextTry) {
    gSettings.musicVolume = 3;
    requestSave(SaveLevelSettings);
    saveSettingsIfDue(false, kFrameStep);
    ASSERT_EQ(gSaveLevel, SaveLevelSettings);

    fs::remove_all(path);   // the player moves the folder away
    runSteps(kSaveRetryDelay + 0.5f, false);
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 512u);
    gSettings = defaultSettings();
    loadSettings();
    EXPECT_EQ(gSettings.musicVolume, 3);

    // A later failure starts a fresh wait: the success cleared the old one.
    fs::remove(path);
    fs::create_directories(fs::path(path) / "kept");
    triesSinceLastCount();
    gSaveLevel = SaveLevelSettings;
    runSteps(1.0f, false);
    EXPECT_EQ(triesSinceLastCount(), 1);
}

// The defaults written at start-up are a save like any other: with the folder in the way they stay
// pending and are tried again after the wait, and land once the way is clear.
TEST_F(SaveRetryTest, TheDefaultsOfAStartUpAreTriedAgainLikeAnyOtherSave) {
    gSettings.musicVolume = 3;
    loadSettings();
    EXPECT_EQ(triesSinceLastCount(), 1);
    EXPECT_EQ(gSaveLevel, SaveLevelSettings) << "the defaults wait to be saved";
    EXPECT_EQ(gSettings.musicVolume, 8);
    runSteps(kSaveRetryDelay + 0.5f, false);
    EXPECT_EQ(triesSinceLastCount(), 1);
    expectNothingOnDiskLost();

    fs::remove_all(path);
    runSteps(kSaveRetryDelay + 0.5f, false);
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
    ASSERT_TRUE(fs::is_regular_file(path));
    gSettings.musicVolume = 3;
    loadSettings();
    EXPECT_EQ(gSettings.musicVolume, 8);
}
