// Settings in memory: save requests, the tutorial flag, best runs per mode and checkpoints.
#include "app/settings.h"

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from the default settings with no save pending, because these globals
        // carry over from one test to the next.
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
    }
};

// These runs differ only in kills, so the equality checks can tell which mode's record came back.
RunStats sampleRun(int kills) {
    RunStats run;
    run.valid = true;
    run.startWave = 10;
    run.lastWave = 14;
    run.kills = kills;
    return run;
}

} // namespace

TEST_F(SettingsTest, DefaultsAreTheDocumentedOnes) {
    const Settings s = defaultSettings();
    EXPECT_EQ(s.version, 7);
    EXPECT_EQ(s.bestScoreWaves, 0);
    EXPECT_EQ(s.bestRunWaves, RunStats());
    EXPECT_EQ(s.bestScoreEndless, 0);
    EXPECT_EQ(s.bestRunEndless, RunStats());
    EXPECT_EQ(s.highestWave, 0);
    EXPECT_EQ(s.deadzoneIndex, 1);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.soundVolume, 10);
    EXPECT_EQ(s.musicVolume, 8);
    EXPECT_TRUE(s.vibration);
    EXPECT_TRUE(s.showTutorial);
    EXPECT_TRUE(s.showTrinketHelp);
}

TEST_F(SettingsTest, SaveRequestsOnlyRise) {
    // The expected values show that a request lower than the pending level leaves it as it is. For
    // example, Settings, None and Tutorial all leave NewBest in place.
    const SaveLevel requests[] = {SaveLevelTutorial, SaveLevelNewBest, SaveLevelSettings, SaveLevelNone,
                                  SaveLevelTutorial};
    const SaveLevel expected[] = {SaveLevelTutorial, SaveLevelNewBest, SaveLevelNewBest, SaveLevelNewBest,
                                  SaveLevelNewBest};
    for (int i = 0; i < 5; ++i) {
        requestSave(requests[i]);
        EXPECT_EQ(gSaveLevel, expected[i]) << "request " << i;
    }
}

TEST_F(SettingsTest, TutorialFlagRequestsASaveOnlyWhenItChanges) {
    // Setting the flag to the value it already holds asks for no save. Only a real change asks for
    // SaveLevelTutorial.
    setShowTutorial(true);
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
    setShowTutorial(false);
    EXPECT_FALSE(gSettings.showTutorial);
    EXPECT_EQ(gSaveLevel, SaveLevelTutorial);

    // With SaveLevelSettings already pending, changing the flag back leaves that level in place.
    gSaveLevel = SaveLevelSettings;
    setShowTutorial(true);
    EXPECT_TRUE(gSettings.showTutorial);
    EXPECT_EQ(gSaveLevel, SaveLevelSettings);
}

TEST_F(SettingsTest, BestRunsAreKeptPerModeAndAlwaysRequestANewBestSave) {
    // This score is beyond the 32-bit range, so the check shows the score fields keep 64-bit
    // values.
    recordBestRun(GameModeWaves, 5000000000LL, sampleRun(7));
    EXPECT_EQ(gSaveLevel, SaveLevelNewBest);
    recordBestRun(GameModeEndless, 1234, sampleRun(9));
    EXPECT_EQ(gSettings.bestScoreWaves, 5000000000LL);
    EXPECT_EQ(gSettings.bestScoreEndless, 1234);
    EXPECT_EQ(bestRunStats(GameModeWaves), sampleRun(7));
    EXPECT_EQ(bestRunStats(GameModeEndless), sampleRun(9));

    gSaveLevel = SaveLevelNone;
    // GameModeNone still asks for a NewBest save but changes neither mode's record. That mode, and
    // an unknown value such as 7, reads back an empty RunStats.
    recordBestRun(GameModeNone, 99, sampleRun(11));
    EXPECT_EQ(gSaveLevel, SaveLevelNewBest);
    EXPECT_EQ(gSettings.bestScoreWaves, 5000000000LL);
    EXPECT_EQ(gSettings.bestScoreEndless, 1234);
    EXPECT_EQ(bestRunStats(GameModeWaves), sampleRun(7));
    EXPECT_EQ(bestRunStats(GameModeEndless), sampleRun(9));
    EXPECT_EQ(bestRunStats(GameModeNone), RunStats());
    EXPECT_EQ(bestRunStats(GameModeType(7)), RunStats());
}

TEST_F(SettingsTest, CheckpointsAreEveryTenthWaveNotAboveTheHighest) {
    struct Case {
        int highest;
        std::vector<int> expected;
    };
    // A highest wave of 19 gives {0, 10} and -1 gives none. Any higher value, up to INT_MAX, stops
    // at 20.
    const Case cases[] = {
        {0, {0}}, {9, {0}}, {10, {0, 10}}, {19, {0, 10}}, {20, {0, 10, 20}}, {29, {0, 10, 20}},
        {-1, {}}, {1000000, {0, 10, 20}}, {2147483647, {0, 10, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkpointWaves(c.highest), c.expected) << "highest " << c.highest;
    }
}
