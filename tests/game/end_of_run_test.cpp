// The end-of-run finale: its keys, its cue table and the transition factors.
#include "game/end_of_run.h"

#include <gtest/gtest.h>

#include <string>

// WarpFull and Powerup share the 5.5 start; End is a zero-length key at 23.
TEST(EndOfRun, KeysFollowFromOneAnother) {
    struct Case {
        const char* name;
        EndSequenceKey key;
        float start;
        float length;
    };
    const Case cases[] = {
        {"Lead", kEndLead, 0.0f, 3.0f},         {"Warp1", kEndWarp1, 3.0f, 0.5f},
        {"Warp2", kEndWarp2, 4.0f, 0.75f},      {"WarpFull", kEndWarpFull, 5.5f, 0.5f},
        {"Powerup", kEndPowerup, 5.5f, 2.0f},   {"Flash1", kEndFlash1, 7.5f, 0.5f},
        {"Flash2", kEndFlash2, 11.0f, 0.5f},    {"Flash3", kEndFlash3, 14.0f, 0.5f},
        {"Flash4", kEndFlash4, 16.0f, 0.5f},    {"FlashLong", kEndFlashLong, 18.0f, 2.0f},
        {"End", kEndEnd, 23.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.key.start, c.start) << c.name;
        EXPECT_FLOAT_EQ(c.key.length, c.length) << c.name;
    }
}

// Nine cues, each sharing the start of the key it belongs to; equal starts are allowed, as
// warp_full and powerup both play at 5.5.
TEST(EndOfRun, CuesPlayInTableOrderAtTheirKeys) {
    const struct {
        const char* name;
        float start;
    } expected[kEndSequenceCueCount] = {
        {"end_level_warp", 3.0f}, {"end_level_warp", 4.0f},  {"end_level_warp_full", 5.5f},
        {"end_powerup", 5.5f},    {"end_flash", 7.5f},       {"end_flash", 11.0f},
        {"end_flash", 14.0f},     {"end_flash", 16.0f},      {"end_flash_long", 18.0f},
    };
    for (int i = 0; i < kEndSequenceCueCount; ++i) {
        EXPECT_EQ(std::string(kEndSequenceCues[i].eventName), expected[i].name) << i;
        EXPECT_FLOAT_EQ(kEndSequenceCues[i].start, expected[i].start) << i;
        if (i > 0) {
            EXPECT_GE(kEndSequenceCues[i].start, kEndSequenceCues[i - 1].start) << i;
        }
    }
}

// Speed holds at 1 until 5.5, rises linearly to 6 at 7.5 (3.5 at 6.5), holds until 18, then drops
// to 2.
TEST(EndOfRun, BackgroundSpeedThroughTheFinale) {
    const struct {
        float t;
        float speed;
    } cases[] = {
        {0.0f, 1.0f}, {5.49f, 1.0f}, {5.5f, 1.0f}, {6.5f, 3.5f}, {7.5f, 6.0f},
        {17.9f, 6.0f}, {18.0f, 2.0f}, {30.0f, 2.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(endOfRunBackgroundSpeed(c.t), c.speed, 1e-5f) << c.t;
}

// A linear rise from 1 to 5 over 1.5 s, then back: 0.75 s gives 3.
TEST(EndOfRun, WaveCompleteSpeedRunsOneFiveOne) {
    EXPECT_NEAR(waveCompleteBackgroundSpeed(0.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(waveCompleteBackgroundSpeed(1.5f), 5.0f, 1e-5f);
    EXPECT_NEAR(waveCompleteBackgroundSpeed(3.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(waveCompleteBackgroundSpeed(0.75f), 3.0f, 1e-5f);
}

// Lift peaks at 0.25 in the middle of Warp1 (3 to 3.5) and 0.5 in the middle of Warp2 (4 to 4.75),
// then climbs from 5.5 to 1 at 6; 0.7071 at 5.75 shows that last rise is not linear.
TEST(EndOfRun, GridLiftThroughTheFinale) {
    const struct {
        float t;
        float lift;
    } cases[] = {
        {0.0f, 0.0f},   {2.99f, 0.0f},   {3.25f, 0.25f}, {3.5f, 0.0f},  {3.75f, 0.0f},
        {4.0f, 0.0f},   {4.375f, 0.5f},  {5.0f, 0.0f},   {5.49f, 0.0f}, {5.5f, 0.0f},
        {5.75f, 0.70710677f}, {6.0f, 1.0f}, {12.0f, 1.0f}, {25.0f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(endOfRunGridLift(c.t), c.lift, 1e-5f) << c.t;
}

// The lift rises from 0 to 1 at 1.5 and is back to 0 at 3.
TEST(EndOfRun, WaveCompleteLiftRisesAndFalls) {
    EXPECT_NEAR(waveCompleteGridLift(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(waveCompleteGridLift(1.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(waveCompleteGridLift(3.0f), 0.0f, 1e-5f);
}
