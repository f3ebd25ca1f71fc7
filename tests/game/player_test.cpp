// The Player: movement and the arena clamp, aim and the beam, the SUPERBEAM, trinket pickups, hits,
// camera factors and the drawing state.
#include "game/player.h"

#include "app/app_state.h"
#include "game/enemies/grunt.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "engine/sound.h"
#include "game/palette.h"
#include "game/sound_cues.h"
#include "game/trinket.h"
#include "game/vibration.h"
#include "support/openal_test_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// One update at 30 frames per second; thirty `steps` of this length make one second, which several
// expectations below rely on.
constexpr float kStep = 1.0f / 30.0f;

// Only the move axes are set; fire and SUPERBEAM keep their default-constructed values, so the
// ship neither aims nor fires.
PlayerControls moving(float x, float y) {
    PlayerControls controls;
    controls.moveX = x;
    controls.moveY = y;
    return controls;
}

// Holds fire at the given angle in radians; the beam tests place the beam with cos and sin of this
// angle.
PlayerControls aimingAt(float angle) {
    PlayerControls controls;
    controls.fire = true;
    controls.aimAngle = angle;
    return controls;
}

// Passed on consecutive updates, this reads as a held control, because the press edge is tracked
// through `gPrevSuperbeamControl`.
PlayerControls askingForSuperbeam() {
    PlayerControls controls;
    controls.superbeam = true;
    return controls;
}

// Euclidean length, used to check that a diagonal push is capped at the same top speed as a
// straight one.
float speed(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Ignores alpha, so any colour entry with white RGB is skipped by the beam colour check, whatever
// its alpha.
bool sameRgb(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A mode whose game is lost from the start.
class LostMode : public GameMode {
public:
    // Reports a lost game from the first update, so the game-over explosion path runs without
    // playing a game to its end.
    bool isGameOver() const override { return true; }
};

// Each test gets a fresh Game in `game`, and the process-wide `gGame` points at it for the whole
// test.
class PlayerTest : public ::testing::Test {
protected:
    // Resets the process-wide values Player reads or writes: the previous SUPERBEAM control used
    // for press detection, the vibration queue and the state clock that times the game-over
    // explosion. The `game` member is already built when this runs.
    void SetUp() override {
        gPrevSuperbeamControl = false;
        gVibrationPulses.clear();
        gStateTime = 0.0f;
        gGame = game.get();
    }
    // Clears `gGame` before the fixture and its Game go away, so the global never points at a
    // destroyed game between tests.
    void TearDown() override {
        gGame = nullptr;
        gVibrationPulses.clear();
    }

    // Repeats the same controls every frame, so a fire or SUPERBEAM control counts as held across
    // all `count` updates.
    void steps(const PlayerControls& controls, int count, float dt = kStep) {
        for (int i = 0; i < count; ++i) {
            player().update(dt, controls);
        }
    }
    // `gGame` stays null while the new Game is built and the old one is destroyed by the
    // reassignment. Only after that does it point at the replacement.
    void useGame(GameMode* mode) {
        gGame = nullptr;
        game = std::make_unique<Game>(mode);
        gGame = game.get();
    }
    Player& player() { return game->player; }
    // Builds a trinket in the current game with a chosen remaining lifetime. The remaining
    // lifetime sets how much a cube is worth; the fixed position is arbitrary.
    std::unique_ptr<Trinket> trinket(TrinketKind kind, float lifetime) {
        auto t = std::make_unique<Trinket>(game.get(), kind);
        t->lifetime = lifetime;
        t->position = {100.0f, 200.0f};
        return t;
    }

    // Built before `SetUp` with the base mode, whose single life the start test expects.
    std::unique_ptr<Game> game = std::make_unique<Game>(new GameMode());
};

// Checks the default state in one place. A maintainer changing a constant here will see which
// other tests' worked numbers depend on it.
TEST_F(PlayerTest, StartsAtRestInTheArenaCentreWithOneMultiplier) {
    const Player& p = player();
    EXPECT_EQ(p.position, (Vec2{720.0f, 400.0f}));
    EXPECT_EQ(p.shape, CircleShape);
    EXPECT_EQ(p.size, (Vec2{22.0f, 22.0f}));
    EXPECT_EQ(p.drag, 2160.0f);
    EXPECT_EQ(p.maxSpeed, 360.0f);
    EXPECT_EQ(p.world, game.get());
    EXPECT_EQ(p.game, game.get());
    EXPECT_EQ(p.lives, 1);   // the base mode's lives
    EXPECT_EQ(p.multiplier, 1);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.superbeamMeter, 0.0f);
    EXPECT_EQ(p.beamTarget, nullptr);
    EXPECT_EQ(p.beam.modelLength, 0.0f);
    EXPECT_FALSE(p.firing);
    EXPECT_EQ(p.sparkleTicker.period, 0.02f);
    EXPECT_EQ(p.pulseTicker.period, 0.3f);
    EXPECT_TRUE(p.sparkleTicker.useWorldClock);
    EXPECT_EQ(p.pulseTicker.lastIndex, -1);
}

// Acceleration is the raw move vector times 51200, not normalised: 0.5 gives 25600 and -0.25 gives
// -12800. Thirty frames at full push reach the 360 cap, and a diagonal of about unit length is
// held at the same 360.
TEST_F(PlayerTest, MoveVectorAcceleratesUnnormalisedAndTopSpeedHolds) {
    player().update(kStep, moving(0.5f, -0.25f));
    EXPECT_EQ(player().acceleration, (Vec2{25600.0f, -12800.0f}));
    steps(moving(1.0f, 0.0f), 30);
    EXPECT_NEAR(player().velocity.x, 360.0f, 1e-3f);
    EXPECT_NEAR(player().velocity.y, 0.0f, 1e-3f);
    steps(moving(0.7071f, 0.7071f), 30);
    EXPECT_NEAR(speed(player().velocity), 360.0f, 1e-2f);
}

// With no input, drag removes 2160 per second: 360 - 2160 × 0.1 = 144. The next step would give
// -72, but the velocity stops at zero instead of reversing.
TEST_F(PlayerTest, DragStopsTheShipWithoutInput) {
    player().velocity = {360.0f, 0.0f};
    player().update(0.1f, PlayerControls{});
    EXPECT_EQ(player().acceleration, (Vec2{0.0f, 0.0f}));
    EXPECT_NEAR(player().velocity.x, 144.0f, 1e-3f);
    player().update(0.1f, PlayerControls{});
    EXPECT_EQ(player().velocity, (Vec2{0.0f, 0.0f}));
}

// With radius 11 (size 22), a centre closer than 11 to an edge is put back one unit further in, to
// 12 or 1428 on x and 12 or 788 on y. Exactly 11 is left alone. A zero-dt update still clamps.
TEST_F(PlayerTest, ArenaClampPutsTheShipBackAndKeepsItsVelocity) {
    struct Case {
        Vec2 start;
        Vec2 expected;
    };
    const Case cases[] = {
        {{5.0f, 400.0f}, {12.0f, 400.0f}},     {{10.9f, 400.0f}, {12.0f, 400.0f}},
        {{11.0f, 400.0f}, {11.0f, 400.0f}},    {{1428.9f, 400.0f}, {1428.9f, 400.0f}},
        {{1429.0f, 400.0f}, {1428.0f, 400.0f}}, {{1500.0f, 400.0f}, {1428.0f, 400.0f}},
        {{720.0f, -3.0f}, {720.0f, 12.0f}},    {{720.0f, 789.0f}, {720.0f, 788.0f}},
        {{0.0f, 900.0f}, {12.0f, 788.0f}},
    };
    for (const Case& c : cases) {
        player().position = c.start;
        player().velocity = {0.0f, 0.0f};
        player().update(0.0f, PlayerControls{});
        EXPECT_EQ(player().position, c.expected) << c.start.x << "," << c.start.y;
    }
    // A push into the wall with zero dt adds no velocity, and the clamp itself neither zeroes nor
    // changes the velocity.
    player().position = {1500.0f, 400.0f};
    player().velocity = {0.0f, 0.0f};
    player().update(0.0f, moving(1.0f, 0.0f));
    EXPECT_EQ(player().velocity, (Vec2{0.0f, 0.0f}));
}

// Five seconds of diagonal push into each corner. The bounds are checked after every frame, so a
// single frame outside the arena would fail.
TEST_F(PlayerTest, ShipNeverLeavesTheArenaWhenPushedIntoEveryCorner) {
    const Vec2 pushes[] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (Vec2 push : pushes) {
        for (int i = 0; i < 150; ++i) {
            player().update(kStep, moving(push.x * 0.7071f, push.y * 0.7071f));
            // Put back to 12 (1428) once past 11 (1429); a slow approach may rest in between.
            ASSERT_GE(player().position.x, 11.0f);
            ASSERT_LT(player().position.x, 1429.0f);
            ASSERT_GE(player().position.y, 11.0f);
            ASSERT_LT(player().position.y, 789.0f);
        }
    }
}

// The beam starts 32 units from the ship centre along the aim, and its angle equals the aim.
TEST_F(PlayerTest, FiringAimsAndReleasingKeepsTheAimWhileTheBeamFollowsTheShip) {
    player().update(kStep, aimingAt(1.0f));
    EXPECT_TRUE(player().firing);
    EXPECT_EQ(player().aim, 1.0f);
    const Vec2 ship = player().position;
    EXPECT_NEAR(player().beam.x, ship.x + 32.0f * std::cos(1.0f), 1e-4f);
    EXPECT_NEAR(player().beam.y, ship.y + 32.0f * std::sin(1.0f), 1e-4f);
    EXPECT_EQ(player().beam.angle, 1.0f);

    // Moving right while released shows that the beam origin is recomputed from the new ship
    // position each frame, using the kept aim of 1.0.
    PlayerControls released = moving(1.0f, 0.0f);
    released.aimAngle = 2.5f;   // ignored while not firing
    steps(released, 10);
    EXPECT_FALSE(player().firing);
    EXPECT_EQ(player().aim, 1.0f);
    EXPECT_NEAR(player().beam.x, player().position.x + 32.0f * std::cos(1.0f), 1e-4f);
    EXPECT_GT(player().position.x, ship.x + 50.0f);
}

// A new beam starts at its full 480 length. A cut beam regrows by 64 per frame, which is 1920 per
// second: 100 becomes 164 after one `kStep`.
TEST_F(PlayerTest, NewBeamStartsAtFullLengthAndACutBeamGrowsBack) {
    player().update(kStep, aimingAt(0.0f));
    const Lightning& beam = player().beam;
    EXPECT_EQ(beam.length, 480.0f);
    EXPECT_EQ(beam.fullLength, 480.0f);
    EXPECT_EQ(beam.width, 64.0f);
    EXPECT_EQ(beam.color, kBeamColor);
    EXPECT_FALSE(beam.tapered);
    EXPECT_EQ(beam.modelLength, 256.0f);
    EXPECT_EQ(beam.shown.triangles.size(), 42u);

    player().beam.length = 100.0f;   // the game cut it at an enemy
    player().update(kStep, aimingAt(0.0f));
    EXPECT_NEAR(player().beam.length, 164.0f, 1e-3f);

    // One frame without fire ends the beam, so the next press starts a new one at full length
    // instead of regrowing the cut one.
    player().update(kStep, PlayerControls{});
    player().update(kStep, aimingAt(0.0f));
    EXPECT_EQ(player().beam.length, 480.0f);
}

// A full meter of 7 gives a 6-second SUPERBEAM and empties the meter. It raises protection to 1.5,
// sets the start envelope to 1.0, counts a use and queues one vibration pulse. The 1.5 is exact
// after a `kStep` update, so the raise comes after this update's countdown.
TEST_F(PlayerTest, SuperbeamStartsFromAFullMeter) {
    player().superbeamMeter = 7.0f;
    player().hitTimer = 0.5f;
    player().update(kStep, askingForSuperbeam());
    EXPECT_EQ(player().superbeamTimer, 6.0f);
    EXPECT_EQ(player().superbeamMeter, 0.0f);
    EXPECT_EQ(player().superbeamHold, 0.0f);
    EXPECT_EQ(player().hitTimer, 1.5f);
    EXPECT_EQ(player().superbeamStart, 1.0f);
    EXPECT_EQ(game->runStats.superbeamsUsed, 1);
    ASSERT_EQ(gVibrationPulses.size(), 1u);
    EXPECT_EQ(gVibrationPulses[0].strength, 0);
    EXPECT_EQ(gVibrationPulses[0].duration, 1.2f);

    // The beam fires by itself while the start runs, and stops with it unless fire is held.
    player().update(kStep, PlayerControls{});
    EXPECT_TRUE(player().firing);
    // Zeroing the start ends the automatic firing, and with fire not held the beam stops.
    player().superbeamStart = 0.0f;
    player().update(kStep, PlayerControls{});
    EXPECT_FALSE(player().firing);
}

TEST_F(PlayerTest, LongerProtectionSurvivesASuperbeamStart) {
    player().superbeamMeter = 7.0f;
    player().hitTimer = 2.5f;
    player().update(0.5f, askingForSuperbeam());
    EXPECT_EQ(player().hitTimer, 2.0f);
}

// The start needs a full meter, not a fresh press: the control held since 6.99 starts it as soon
// as the meter is 7. A running SUPERBEAM is not restarted.
TEST_F(PlayerTest, HeldControlStartsTheSuperbeamOnceTheMeterIsFull) {
    player().superbeamMeter = 6.99f;
    steps(askingForSuperbeam(), 3);
    EXPECT_EQ(player().superbeamTimer, 0.0f);
    EXPECT_TRUE(gPrevSuperbeamControl);
    player().superbeamMeter = 7.0f;
    player().update(kStep, askingForSuperbeam());
    EXPECT_EQ(player().superbeamTimer, 6.0f);
    // Still held: a running SUPERBEAM is not started again.
    steps(askingForSuperbeam(), 3);
    EXPECT_EQ(game->runStats.superbeamsUsed, 1);
    player().update(kStep, PlayerControls{});
    EXPECT_FALSE(gPrevSuperbeamControl);
}

// Hold time is used up before the timer moves. With 0.5 of hold and 0.25 dt, the timer stays at
// 1.0. With 0.25 of hold and 0.5 dt, the leftover 0.25 is not taken from the timer. After that the
// timer runs down and stops at zero, not below.
TEST_F(PlayerTest, SuperbeamTimerStandsStillWhileHeldAndEndsAtZero) {
    player().superbeamTimer = 1.0f;
    player().superbeamHold = 0.5f;
    player().update(0.25f, PlayerControls{});
    EXPECT_EQ(player().superbeamTimer, 1.0f);
    EXPECT_EQ(player().superbeamHold, 0.25f);
    player().update(0.5f, PlayerControls{});
    EXPECT_EQ(player().superbeamHold, 0.0f);
    EXPECT_EQ(player().superbeamTimer, 1.0f);
    player().update(0.75f, PlayerControls{});
    EXPECT_EQ(player().superbeamTimer, 0.25f);
    player().update(0.75f, PlayerControls{});
    EXPECT_EQ(player().superbeamTimer, 0.0f);
}

// The start envelope runs from 1 down to 0. At 1 the beam is plain; at 0.75 its colour is part way
// to the SUPERBEAM colour. At 0.25 it overshoots to 1530 long and 224 wide, and at 0 it settles at
// 900 and 128. Every non-white shown colour must match the beam colour.
TEST_F(PlayerTest, SuperbeamStartWidensLengthensAndRecoloursTheBeam) {
    struct Case {
        float start;
        Color colour;
        float fullLength;
        float width;
    };
    const Case cases[] = {
        {1.0f, kBeamColor, 480.0f, 64.0f},
        {0.75f, {60, 110, 220, 255}, 480.0f, 64.0f},
        {0.25f, kSuperbeamColor, 1530.0f, 224.0f},   // the overshoot at its widest
        {0.0f, kSuperbeamColor, 900.0f, 128.0f},     // settled
    };
    for (const Case& c : cases) {
        player().superbeamTimer = 5.0f;
        player().superbeamStart = c.start;
        player().update(0.0f, PlayerControls{});
        const Lightning& beam = player().beam;
        EXPECT_EQ(beam.color, c.colour) << c.start;
        EXPECT_NEAR(beam.fullLength, c.fullLength, 1e-2f) << c.start;
        EXPECT_NEAR(beam.width, c.width, 1e-3f) << c.start;
        for (Color shown : beam.shown.colours) {
            if (!sameRgb(shown, {255, 255, 255, 0})) {
                EXPECT_TRUE(sameRgb(shown, c.colour)) << c.start;
            }
        }
    }
    // Lengthened at once when the widening passes 0.7.
    player().superbeamStart = 0.25f;
    // The update is zero-dt, so regrowth adds nothing. The jump from 10 back to 1530 comes only
    // from the lengthening at the start.
    player().update(0.0f, PlayerControls{});
    player().beam.length = 10.0f;
    player().update(0.0f, PlayerControls{});
    EXPECT_NEAR(player().beam.length, 1530.0f, 1e-2f);
}

// The updates are zero-dt, so the colour depends on the timer alone. Above 2 seconds the colour
// holds; inside the last two seconds it alternates, as these sampled timers show.
TEST_F(PlayerTest, BeamBlinksFasterInTheLastTwoSeconds) {
    struct Case {
        float timer;
        Color colour;
    };
    const Case cases[] = {
        {2.5f, kSuperbeamColor}, {1.9f, kBeamColor},      {1.6f, kBeamColor},
        {1.4f, kSuperbeamColor}, {0.6f, kSuperbeamColor}, {0.2f, kBeamColor},
    };
    for (const Case& c : cases) {
        player().superbeamTimer = c.timer;
        player().update(0.0f, PlayerControls{});
        EXPECT_EQ(player().beam.color, c.colour) << c.timer;
    }
}

// Score is the pickup's nominal meter gain × 50 × multiplier after any level-up, doubled while the
// SUPERBEAM runs, with fractions dropped. A diamond's 0.25 gives 12.5, which becomes 12 at ×1 and
// 150 at ×12. A cube counts 4 toward the level and the stats, doubled to 8 under the SUPERBEAM.
// The SUPERBEAM timer gains 6/7 second per meter unit and is capped at 6.
TEST_F(PlayerTest, CollectingTrinketsFillsTheMeterMultiplierAndScore) {
    struct Case {
        const char* name;
        int multiplier;
        int progress;
        float meter;
        float timer;
        TrinketKind kind;
        float lifetime;
        int expectedMultiplier;
        int expectedProgress;
        float expectedMeter;
        long long expectedScore;
        float expectedTimer;
    };
    const Case cases[] = {
        {"fresh cube", 1, 0, 0.0f, 0.0f, TrinketKind::Cube, 8.0f, 1, 4, 1.0f, 50, 0.0f},
        {"diamond", 1, 0, 0.0f, 0.0f, TrinketKind::Diamond, 10.0f, 1, 1, 0.25f, 12, 0.0f},
        {"cube with 7.5 s", 1, 0, 0.0f, 0.0f, TrinketKind::Cube, 7.5f, 1, 4, 1.0f, 50, 0.0f},
        {"cube in its last second", 1, 0, 0.0f, 0.0f, TrinketKind::Cube, 0.5f, 1, 4,
         0.5f + 0.5f * (0.5f * 0.125f / 0.875f), 26, 0.0f},
        {"two levels at once", 1, 4, 0.0f, 3.0f, TrinketKind::Cube, 8.0f, 3, 2, 1.0f, 300, 3.0f + 6.0f / 7.0f},
        {"level at multiplier 11", 11, 5, 0.0f, 0.0f, TrinketKind::Diamond, 10.0f, 12, 0, 0.25f, 150, 0.0f},
        {"meter snaps above 6.65", 1, 0, 6.45f, 0.0f, TrinketKind::Diamond, 10.0f, 1, 1, 7.0f, 12, 0.0f},
        {"meter below the snap", 1, 0, 6.2f, 0.0f, TrinketKind::Diamond, 10.0f, 1, 1, 6.45f, 12, 0.0f},
        {"full meter stays full", 1, 0, 7.0f, 0.0f, TrinketKind::Cube, 8.0f, 1, 4, 7.0f, 50, 0.0f},
        {"running timer refills", 1, 0, 0.0f, 5.0f, TrinketKind::Cube, 8.0f, 2, 3, 1.0f, 200, 6.0f},
    };
    // A fresh game per case keeps run stats from adding up across cases.
    for (const Case& c : cases) {
        useGame(new GameMode());
        Player& p = player();
        p.multiplier = c.multiplier;
        p.multiplierProgress = c.progress;
        p.superbeamMeter = c.meter;
        p.superbeamTimer = c.timer;
        const auto t = trinket(c.kind, c.lifetime);
        p.collectTrinket(t.get());
        EXPECT_EQ(p.multiplier, c.expectedMultiplier) << c.name;
        EXPECT_EQ(p.multiplierProgress, c.expectedProgress) << c.name;
        EXPECT_NEAR(p.superbeamMeter, c.expectedMeter, 1e-5f) << c.name;
        EXPECT_EQ(p.score, c.expectedScore) << c.name;
        EXPECT_NEAR(p.superbeamTimer, c.expectedTimer, 1e-5f) << c.name;
        EXPECT_EQ(game->runStats.trinketsCollected, c.kind == TrinketKind::Cube ? 4 : 1) << c.name;
        // The maximum-multiplier stat changes only on a level-up. Otherwise it keeps the default
        // of 1.
        const int levelledTo = c.expectedMultiplier > c.multiplier ? c.expectedMultiplier : 1;
        EXPECT_EQ(game->runStats.maxMultiplier, levelledTo) << c.name;
    }
}

// The meter snaps to 7 only when it goes strictly above 6.65: 6.65 stays and is not ready, while
// 6.9 becomes exactly 7.
TEST_F(PlayerTest, DiamondsFillTheMeterToExactlySeven) {
    Player& p = player();
    p.superbeamMeter = 6.15f;
    const auto t = trinket(TrinketKind::Diamond, 10.0f);
    p.collectTrinket(t.get());
    EXPECT_NEAR(p.superbeamMeter, 6.4f, 1e-5f);
    p.collectTrinket(t.get());
    EXPECT_NEAR(p.superbeamMeter, 6.65f, 1e-5f);
    EXPECT_FALSE(p.superbeamReady());
    p.collectTrinket(t.get());
    EXPECT_EQ(p.superbeamMeter, 7.0f);
    EXPECT_TRUE(p.superbeamReady());
}

// While the SUPERBEAM runs, each diamond adds 0.25 of hold, capped at 0.75, and 0.25 × 6/7 seconds
// to the timer. The fourth diamond still extends the timer but not the hold.
TEST_F(PlayerTest, PickupsDuringTheSuperbeamExtendItsHoldUpToThreeQuarters) {
    Player& p = player();
    p.superbeamTimer = 2.0f;
    const auto t = trinket(TrinketKind::Diamond, 10.0f);
    float expectedTimer = 2.0f;
    for (float expectedHold : {0.25f, 0.5f, 0.75f, 0.75f}) {
        p.collectTrinket(t.get());
        expectedTimer += 0.25f * 6.0f / 7.0f;
        EXPECT_EQ(p.superbeamHold, expectedHold);
        EXPECT_NEAR(p.superbeamTimer, expectedTimer, 1e-5f);
    }
    EXPECT_NEAR(p.superbeamMeter, 1.0f, 1e-6f);   // the meter fills during the SUPERBEAM too
}

// Each range lists the multipliers that need the same count of trinket value per level. From 28
// up, the count stays at 12.
TEST_F(PlayerTest, TrinketsPerLevelRisesWithTheMultiplierUpToTwelve) {
    struct Range {
        int from;
        int to;
        int needed;
    };
    const Range ranges[] = {{1, 5, 5},    {6, 11, 6},   {12, 14, 7},  {15, 15, 8},
                            {16, 19, 9},  {20, 23, 10}, {24, 27, 11}, {28, 200, 12}};
    for (const Range& r : ranges) {
        for (int m = r.from; m <= r.to; ++m) {
            player().multiplier = m;
            EXPECT_EQ(player().trinketsPerLevel(), r.needed) << m;
        }
    }
}

// The starting 5e12 is beyond 32 bits, so the sum only holds if the score is 64-bit. A negative
// amount subtracts.
TEST_F(PlayerTest, ScoreIsASixtyFourBitSum) {
    player().score = 5000000000000LL;
    player().addScore(100, 0.0f, 0.0f);
    player().addScore(-30, 0.0f, 0.0f);
    EXPECT_EQ(player().score, 5000000000070LL);
}

// A hit halves the multiplier, dropping the fraction, but never below 1. It clears level progress
// and ends the SUPERBEAM while keeping its meter. It takes a life, gives 3 seconds of protection
// and 1.0 of hit stop, and knocks the ship away from the hitter at 360. The grunt at x 700 sits
// left of the ship at 720, so the angle is 0.
TEST_F(PlayerTest, HitHalvesTheMultiplierTakesALifeAndKnocksTheShipBack) {
    struct Case {
        int multiplier;
        int expected;
    };
    const Case cases[] = {{1, 1}, {2, 1}, {5, 2}, {30, 15}};
    for (const Case& c : cases) {
        useGame(new GameMode());
        gVibrationPulses.clear();
        Player& p = player();
        Grunt grunt(game.get(), -1, 700.0f, 400.0f);
        p.multiplier = c.multiplier;
        p.multiplierProgress = 3;
        p.superbeamMeter = 5.0f;
        p.superbeamTimer = 4.0f;
        p.hit(&grunt);
        EXPECT_EQ(p.multiplier, c.expected);
        EXPECT_EQ(p.multiplierProgress, 0);
        EXPECT_EQ(p.superbeamTimer, 0.0f);
        EXPECT_EQ(p.superbeamMeter, 5.0f);
        EXPECT_EQ(p.lives, 0);
        EXPECT_EQ(p.hitTimer, 3.0f);
        EXPECT_EQ(p.hitStop, 1.0f);
        EXPECT_EQ(p.lastHitAngle, 0.0f);
        EXPECT_EQ(p.velocity, (Vec2{360.0f, 0.0f}));
        ASSERT_EQ(game->attractors.size(), 1u);
        const CameraAttractor& a = game->attractors[0];
        EXPECT_EQ(a.x, 720.0f);
        EXPECT_EQ(a.y, 400.0f);
        // The camera pull is 30 here because a SUPERBEAM was running, against 25 without one, as
        // the next test shows.
        EXPECT_NEAR(a.strength, 30.0f, 1e-5f);   // the SUPERBEAM was running
        EXPECT_EQ(a.elapsed, 0.0f);
        EXPECT_EQ(a.duration, 2.0f);
        ASSERT_EQ(gVibrationPulses.size(), 1u);
        EXPECT_EQ(gVibrationPulses[0].strength, 1);
        EXPECT_EQ(gVibrationPulses[0].duration, 0.75f);
    }
}

// A hitter at the ship's own centre gives no direction, so the velocity is zeroed instead of set,
// and 4 seconds of protection are not cut to 3.
TEST_F(PlayerTest, HitFromTheShipsOwnCentreGivesNoKnockBackAndKeepsLongerProtection) {
    Player& p = player();
    Grunt grunt(game.get(), -1, p.position.x, p.position.y);
    p.velocity = {100.0f, 50.0f};
    p.hitTimer = 4.0f;
    p.hit(&grunt);
    EXPECT_EQ(p.velocity, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(p.hitTimer, 4.0f);
    EXPECT_EQ(game->attractors.at(0).strength, 25.0f);
}

// A hitter at larger y gives -π/2, so the knock-back is 360 toward smaller y.
TEST_F(PlayerTest, HitAngleAndKnockBackPointAwayFromTheHitter) {
    Player& p = player();
    Grunt grunt(game.get(), -1, 720.0f, 430.0f);   // below the ship
    p.hit(&grunt);
    EXPECT_NEAR(p.lastHitAngle, -kHalfPi, 1e-6f);
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -360.0f, 1e-4f);
}

// A hit stop of 0.5 gives a 0.9 zoom and a full pull; a SUPERBEAM start of 0.7 gives 1.2 and a
// full pull. Values outside these pulses, or in their ramps, are neutral or between. When both are
// active the zoom offsets add (-0.1 + 0.2 = 1.1), while the pull stays at 1.
TEST_F(PlayerTest, ZoomPunchAndCameraPullFollowHitsAndSuperbeamStarts) {
    struct Case {
        float hitStop;
        float superbeamStart;
        float zoom;
        float pull;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f},       {0.5f, 0.0f, 0.9f, 1.0f},       {1.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 1.0f, 1.0f, 0.0f},       {0.0f, 0.7f, 1.2f, 1.0f},       {0.0f, 0.97f, 1.022123f, 0.110616f},
        {0.0f, 0.45f, 1.039653f, 0.198267f}, {0.0f, 0.4f, 1.0f, 0.0f},  {0.5f, 0.7f, 1.1f, 1.0f},
    };
    for (const Case& c : cases) {
        player().hitStop = c.hitStop;
        player().superbeamStart = c.superbeamStart;
        EXPECT_NEAR(player().zoomPunch(), c.zoom, 1e-4f) << c.hitStop << " " << c.superbeamStart;
        EXPECT_NEAR(player().cameraPull(), c.pull, 1e-4f) << c.hitStop << " " << c.superbeamStart;
    }
}

TEST_F(PlayerTest, GameOverExplosionPlaysOnceShortlyAfterTheGameIsLost) {
    useGame(new LostMode());
    struct Case {
        float stateTime;
        bool explodes;
    };
    const Case cases[] = {{0.0f, false}, {0.5f, false}, {0.94f, false}, {0.96f, true}, {3.0f, true}};
    // `exploded` is reset per case, and two updates run each time. A single vibration pulse then
    // shows that the explosion fires once, and only once the state clock has passed a point
    // between 0.94 and 0.96.
    for (const Case& c : cases) {
        player().exploded = false;
        gVibrationPulses.clear();
        gStateTime = c.stateTime;
        player().update(kStep, PlayerControls{});
        player().update(kStep, PlayerControls{});
        EXPECT_EQ(player().exploded, c.explodes) << c.stateTime;
        ASSERT_EQ(gVibrationPulses.size(), c.explodes ? 1u : 0u) << c.stateTime;
        if (c.explodes) {
            EXPECT_EQ(gVibrationPulses[0].strength, 2);
            EXPECT_EQ(gVibrationPulses[0].duration, 1.4f);
        }
    }
}

// A mode that is not over ignores the state clock, however late it is.
TEST_F(PlayerTest, GameStillOnNeverExplodesTheShip) {
    gStateTime = 3.0f;
    player().update(kStep, PlayerControls{});
    EXPECT_FALSE(player().exploded);
}

// The clock follows the game time. Heading comes from the velocity, so (0, 180) gives π/2, and the
// speed factor is 180 / 360 = 0.5. During the end-of-run transition the clock adds the transition
// time: 12 + 3 = 15.
TEST_F(PlayerTest, DrawStateFollowsMovementClockGlowAndSuperbeam) {
    Player& p = player();
    game->time = 12.0f;
    p.velocity = {0.0f, 180.0f};
    p.update(0.0f, PlayerControls{});
    EXPECT_EQ(p.ship.clock, 12.0f);
    EXPECT_NEAR(p.ship.heading, kHalfPi, 1e-6f);
    EXPECT_NEAR(p.ship.speedFactor, 0.5f, 1e-6f);

    game->transition = TransitionKind::EndOfRun;
    game->transitionTime = 3.0f;
    p.update(0.0f, PlayerControls{});
    EXPECT_EQ(p.ship.clock, 15.0f);

    // Glow moves at 2 per second: up toward 1 with a full meter (0.25 s gives 0.5), down when the
    // meter is not full (0.125 s gives 0.25).
    p.superbeamMeter = 7.0f;
    p.update(0.25f, PlayerControls{});
    EXPECT_NEAR(p.ship.glow, 0.5f, 1e-6f);
    p.superbeamMeter = 3.0f;
    p.update(0.125f, PlayerControls{});
    EXPECT_NEAR(p.ship.glow, 0.25f, 1e-6f);

    // While running, the pulse is 1 minus the start envelope (0.3 gives 0.7), and 1 once settled.
    // After the SUPERBEAM ends it falls at 1 per second: 0.25 s gives 0.75.
    p.superbeamTimer = 5.0f;
    p.superbeamStart = 0.3f;
    p.update(0.0f, PlayerControls{});
    EXPECT_NEAR(p.ship.superbeamPulse, 0.7f, 1e-6f);
    p.superbeamStart = 0.0f;
    p.update(0.0f, PlayerControls{});
    EXPECT_EQ(p.ship.superbeamPulse, 1.0f);
    p.superbeamTimer = 0.0f;
    p.update(0.25f, PlayerControls{});
    EXPECT_NEAR(p.ship.superbeamPulse, 0.75f, 1e-6f);
}

// Hit flash rises at 8 per second while protected: 0.05 s gives 0.4, and 0.1 s more would give
// 1.2, which is capped at 1. When protection runs out, the flash drops straight to 0.
TEST_F(PlayerTest, HitFlashRisesWhileProtectedAndDropsWhenProtectionEnds) {
    Player& p = player();
    p.hitTimer = 1.0f;
    p.update(0.05f, PlayerControls{});
    EXPECT_NEAR(p.ship.hitFlash, 0.4f, 1e-6f);
    p.update(0.1f, PlayerControls{});
    EXPECT_EQ(p.ship.hitFlash, 1.0f);
    p.update(1.0f, PlayerControls{});
    EXPECT_EQ(p.hitTimer, 0.0f);
    EXPECT_EQ(p.ship.hitFlash, 0.0f);
}

// Cues on real OpenAL sources (null backend): the table knows only the watched cue, whose one silent
// sound adds one voice per play.
class PlayerCueTest : public PlayerTest {
protected:
    // The base setup runs first, so `gGame` is set before the audio check can end the test.
    void SetUp() override {
        PlayerTest::SetUp();
        ASSERT_TRUE(audio.ok());
        gCueLoopState = CueLoopState();
    }
    // Voices are stopped before the lists are cleared. The base teardown runs last, so `gGame` is
    // still valid while audio state is cleared.
    void TearDown() override {
        stopAllVoices();
        gVoices.clear();
        gCueTable.clear();
        gCueSounds.clear();
        gCueLoopState = CueLoopState();
        PlayerTest::TearDown();
    }
    void watchCue(const std::string& name) {
        gCueTable.clear();
        CueLayer layer;
        layer.files = {name};
        gCueTable[name] = {layer};
        gCueSounds[name] = Sound();
    }
    // Counts voices created during the test; the tests read it as a running total of cue plays.
    std::size_t plays() const { return gVoices.size(); }

    // Built before `SetUp` runs, so the context is ready when `SetUp` checks it.
    OpenAlTestContext audio;
};

// The cue plays on the press, not each frame: five held frames give one play. After a release, a
// new press plays again, and a press during a running SUPERBEAM plays too.
TEST_F(PlayerCueTest, CantUsePlaysOnceOnThePressOfAnUnreadySuperbeam) {
    watchCue("superbeam_cant_use");
    player().superbeamMeter = 6.99f;
    steps(askingForSuperbeam(), 5);
    EXPECT_EQ(plays(), 1u);
    steps(PlayerControls{}, 1);
    steps(askingForSuperbeam(), 1);
    EXPECT_EQ(plays(), 2u);

    // Pressed while a SUPERBEAM runs.
    steps(PlayerControls{}, 1);
    player().superbeamTimer = 3.0f;
    steps(askingForSuperbeam(), 1);
    EXPECT_EQ(plays(), 3u);

    // Pressed with a full meter: it starts instead.
    steps(PlayerControls{}, 1);
    player().superbeamTimer = 0.0f;
    player().superbeamMeter = 7.0f;
    steps(askingForSuperbeam(), 1);
    EXPECT_EQ(plays(), 3u);
    EXPECT_EQ(player().superbeamTimer, 6.0f);
}

// 0.05 minus one `kStep` leaves about 0.017, so no sound yet; the next frame reaches zero and
// plays once. A timer already at zero does not replay it.
TEST_F(PlayerCueTest, SuperbeamEndSoundsWhenItRunsOutButNotWhenAHitEndsIt) {
    watchCue("superbeam_end");
    player().superbeamTimer = 0.05f;
    player().update(kStep, PlayerControls{});
    EXPECT_EQ(plays(), 0u);
    player().update(kStep, PlayerControls{});
    EXPECT_EQ(plays(), 1u);
    player().update(kStep, PlayerControls{});
    EXPECT_EQ(plays(), 1u);

    // The hit zeroes the timer itself, so the following update sees no run-out and stays silent.
    player().superbeamTimer = 3.0f;
    Grunt grunt(game.get(), -1, 700.0f, 400.0f);
    player().hit(&grunt);
    player().update(kStep, PlayerControls{});
    EXPECT_EQ(plays(), 1u);
}

// 6.2 to 6.45 is below the snap. The next diamond snaps the meter to 7 and plays the cue.
// Collecting with a full meter does not play it again.
TEST_F(PlayerCueTest, ReadySoundsOnlyWhenTheMeterBecomesFull) {
    watchCue("superbeam_ready");
    const auto t = trinket(TrinketKind::Diamond, 10.0f);
    player().superbeamMeter = 6.2f;
    player().collectTrinket(t.get());
    EXPECT_EQ(plays(), 0u);
    player().collectTrinket(t.get());
    EXPECT_EQ(plays(), 1u);
    player().collectTrinket(t.get());   // already full
    EXPECT_EQ(plays(), 1u);
}

// Firing records the loop kind each frame, switching to the SUPERBEAM loop while its timer runs.
TEST_F(PlayerCueTest, FiringKeepsTheLoopOfItsKind) {
    player().update(kStep, aimingAt(0.0f));
    EXPECT_EQ(gCueLoopState.fireKind, FireLoopPlayer);
    EXPECT_TRUE(gCueLoopState.fireKept);
    player().superbeamTimer = 5.0f;
    player().update(kStep, aimingAt(0.0f));
    EXPECT_EQ(gCueLoopState.fireKind, FireLoopSuperbeam);

    // Cleared by hand to show that an update without fire leaves `fireKept` false instead of
    // setting it.
    gCueLoopState.fireKept = false;
    player().update(kStep, PlayerControls{});
    EXPECT_FALSE(gCueLoopState.fireKept);
}

} // namespace
