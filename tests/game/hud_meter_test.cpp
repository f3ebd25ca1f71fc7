// The HUD's display state: the SUPERBEAM meter fills in, the multiplier catches up a segment at a time,
// and losses show at once.
#include "game_test_support.h"

namespace {

using HudMeterTest = GameFixture;

TEST_F(HudMeterTest, MeterGainFillsInAndFlashesUntilSettled) {
    game->meterShown = 3.0f;
    game->player.superbeamMeter = 4.0f;
    // With the shown value at 3 and the meter at 4, one 0.02 s step records 3 as the start of the
    // gain and sets the flash to 1. The expected value is 3 + 1 * 0.5 * 0.02 * 10 = 3.1.
    game->updateMultiplierMeter(0.02f);
    EXPECT_FLOAT_EQ(game->meterRiseFrom, 3.0f);
    EXPECT_FLOAT_EQ(game->meterRise, 1.0f);
    EXPECT_FLOAT_EQ(game->meterShown, 3.0f + 1.0f * 0.5f * 0.02f * 10.0f);
    // 100 more steps (2 s) are enough for the shown value to reach 4. The flash has started to
    // fade but has not gone out.
    for (int i = 0; i < 100; ++i) {
        game->updateMultiplierMeter(0.02f);
    }
    EXPECT_FLOAT_EQ(game->meterShown, 4.0f);
    EXPECT_FLOAT_EQ(game->meterRiseFrom, 3.0f);
    EXPECT_LT(game->meterRise, 1.0f);
    // A further 2 s lets the flash fade all the way to 0.
    for (int i = 0; i < 100; ++i) {
        game->updateMultiplierMeter(0.02f);
    }
    EXPECT_FLOAT_EQ(game->meterRise, 0.0f);
}

// A drop in the meter skips the fill-in. One step puts the shown value at the new level and clears
// any flash in progress.
TEST_F(HudMeterTest, MeterLossShowsAtOnce) {
    game->meterShown = 7.0f;
    game->meterRise = 0.5f;
    game->player.superbeamMeter = 0.0f;
    game->updateMultiplierMeter(0.02f);
    EXPECT_FLOAT_EQ(game->meterShown, 0.0f);
    EXPECT_FLOAT_EQ(game->meterRise, 0.0f);
}

// The shown values start at level 1 with no segments, behind a Player at level 2 with one segment.
// The test expects them to climb through every segment of level 1 rather than jump.
TEST_F(HudMeterTest, MultiplierGainShowsOneSegmentPerTenthAndHoldsAFullBar) {
    game->player.multiplier = 2;
    game->player.multiplierProgress = 1;
    struct Expect {
        float at;
        int multiplier;
        int progress;
    };
    // Five segments of level 1 at 0.1 s each, the full bar held 0.3 s, then level 2 from empty to one.
    const Expect expected[] = {{0.05f, 1, 0}, {0.15f, 1, 1}, {0.55f, 1, 5}, {0.75f, 1, 5}, {0.88f, 2, 0},
                               {1.0f, 2, 1}, {2.5f, 2, 1}};
    float t = 0.0f;
    for (const Expect& e : expected) {
        // The 1e-4 margin absorbs float drift in t, so each stop falls on its checkpoint rather
        // than one step past it.
        while (t + 1e-4f < e.at) {
            game->updateMultiplierMeter(0.01f);
            t += 0.01f;
        }
        EXPECT_EQ(game->multiplierShown, e.multiplier) << "at " << e.at;
        EXPECT_EQ(game->progressShown, e.progress) << "at " << e.at;
    }
    // Once caught up, no segment is still marked new and the level flash has run out.
    EXPECT_EQ(game->newSegments, 0);
    EXPECT_FLOAT_EQ(game->levelFlash, 0.0f);
}

// A lower Player level replaces the shown level and progress in one step. It also clears the
// pending new segments, so none stay highlighted.
TEST_F(HudMeterTest, MultiplierLossShowsAtOnce) {
    game->multiplierShown = 4;
    game->progressShown = 3;
    game->newSegments = 2;
    game->levelFlash = 1.0f;
    game->player.multiplier = 2;
    game->player.multiplierProgress = 0;
    game->updateMultiplierMeter(0.01f);
    EXPECT_EQ(game->multiplierShown, 2);
    EXPECT_EQ(game->progressShown, 0);
    EXPECT_EQ(game->newSegments, 0);
}

}  // namespace
