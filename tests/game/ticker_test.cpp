// The ticker: one tick whenever the clock enters a new period, on either clock.
#include "game/ticker.h"

#include "app/app_state.h"
#include "game/game.h"
#include "game/game_mode.h"

#include <gtest/gtest.h>

namespace {

struct TickStep {
    float clock;
    bool ticks;
};

TEST(TickerTest, TicksOnceWheneverThePeriodIndexChanges) {
    // With period 0.1 the index is the clock divided by the period, rounded down: 0.35 and 0.38
    // give 3, 0.41 gives 4, 1.05 gives 10, 1.09 gives 10, and 0.95 gives 9.
    const TickStep steps[] = {
        {0.35f, true}, {0.38f, false}, {0.41f, true}, {0.41f, false},
        {1.05f, true},   // a jump of several periods gives one tick
        {1.09f, false}, {0.95f, true},   // a clock that goes back is a change too
    };
    // The initial index -1 matches no clock, so the first call always ticks.
    Ticker ticker(0.1f, false, -1);
    for (const TickStep& step : steps) {
        gElapsedTime = step.clock;
        EXPECT_EQ(ticker.tick(), step.ticks) << step.clock;
    }
    EXPECT_EQ(ticker.lastIndex, 9);
    // gElapsedTime is global, so each test sets it back to 0 for the tests after it.
    gElapsedTime = 0.0f;
}

TEST(TickerTest, FirstCallTicksOnlyWhenTheIndexDiffersFromTheInitialOne) {
    gElapsedTime = 0.35f;
    Ticker fresh(0.1f, false, -1);
    EXPECT_TRUE(fresh.tick());
    // 0.35 already gives index 3, so a ticker started at 3 has nothing new to tick.
    Ticker alreadySeen(0.1f, false, 3);
    EXPECT_FALSE(alreadySeen.tick());
    gElapsedTime = 0.0f;
}

TEST(TickerTest, WorldClockIsZeroWithoutAGame) {
    gGame = nullptr;
    gElapsedTime = 5.0f;
    Ticker ticker(0.05f, true, -1);
    // With no game the world clock reads 0, giving index 0 against -1; later gElapsedTime changes
    // cannot move it.
    EXPECT_TRUE(ticker.tick());
    EXPECT_EQ(ticker.lastIndex, 0);
    gElapsedTime = 7.0f;
    EXPECT_FALSE(ticker.tick());
    gElapsedTime = 0.0f;
}

TEST(TickerTest, WorldClockFollowsTheCurrentGameOnly) {
    Game game(new GameMode());
    gGame = &game;
    Ticker world(0.1f, true, -1);
    Ticker app(0.1f, false, -1);
    gElapsedTime = 0.0f;
    // The world ticker reads game.time and the app ticker reads gElapsedTime, so each ticks only
    // when its own clock enters a new period.
    game.time = 0.35f;
    EXPECT_TRUE(world.tick());
    EXPECT_TRUE(app.tick());
    game.time = 0.38f;
    gElapsedTime = 0.5f;
    EXPECT_FALSE(world.tick());
    EXPECT_TRUE(app.tick());
    game.time = 0.41f;
    EXPECT_TRUE(world.tick());
    EXPECT_FALSE(app.tick());
    // gGame points at a local game, so it is cleared before that game goes out of scope.
    gGame = nullptr;
    gElapsedTime = 0.0f;
}

} // namespace
