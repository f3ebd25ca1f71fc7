// The game's step: beam targeting and ticks, time scale, pickups, spawns joining, hits on the player,
// transitions, attractors and ownership.
#include "game_test_support.h"

#include "game/background_scene.h"
#include "app/settings.h"
#include "engine/random.h"
#include "engine/window.h"
#include "game/end_of_run.h"
#include "game/wave_script.h"
#include "game/waves_mode.h"
#include "support/played_cues.h"
#include "support/case_names.h"

#include <cmath>
#include <string>

namespace {

constexpr float kStep = 1.0f / 30.0f;

using GameStepTest = GameFixture;

// Asserts that the beam stops at the first enemy along its line. The length 148 is the ray's 752
// start subtracted from the near enemy's 900. The enemy at 1000 stays at full health.
TEST_F(GameStepTest, BeamHitsOnlyTheNearestEnemyAndEndsThere) {
    TestEnemy* far = addEnemy(0, 1000.0f, 400.0f, 5);
    TestEnemy* near = addEnemy(0, 900.0f, 400.0f, 5);
    // 0.05 s is one full beam period at the normal rate, per the tick table below, so exactly one
    // health is taken.
    step(0.05f, firing());
    // The beam starts 32 ahead of the ship at (720, 400).
    EXPECT_FLOAT_EQ(game->player.beam.length, 900.0f - 752.0f);
    EXPECT_EQ(game->player.beamTarget, near);
    EXPECT_EQ(near->health, 4);
    EXPECT_EQ(far->health, 5);
    EXPECT_TRUE(game->player.beamHitting);
    // beamHitTimer is set to 0.75 on a hit. The beam-off test shows it counting down with real
    // steps before beamHitting clears.
    EXPECT_FLOAT_EQ(game->player.beamHitTimer, 0.75f);
}

// An enemy still arriving (spawnTimer > 0) or under hit protection (hitTimer > 0) is passed over,
// even when nearer. The beam goes on to the first open enemy at 1000.
TEST_F(GameStepTest, ArrivingOrProtectedEnemiesAreNotTargeted) {
    TestEnemy* arriving = addEnemy(0, 850.0f, 400.0f, 5);
    arriving->spawnTimer = 0.5f;
    TestEnemy* protectedOne = addEnemy(0, 900.0f, 400.0f, 5);
    protectedOne->hitTimer = 1.0f;
    TestEnemy* open = addEnemy(0, 1000.0f, 400.0f, 5);
    step(0.05f, firing());
    EXPECT_EQ(game->player.beamTarget, open);
    EXPECT_EQ(open->health, 4);
    EXPECT_EQ(arriving->health, 5);
}

// steps lists each dt fired in order against one enemy at 900. superbeam sets a running
// superbeamTimer before the first step.
struct BeamTickCase {
    const char* name;
    bool superbeam;
    int health;
    std::vector<float> steps;
    int expectedHealth;   // 0 or less: killed
};

class BeamTickTest : public GameFixture, public ::testing::WithParamInterface<BeamTickCase> {};

TEST_P(BeamTickTest, TicksAtTheBeamPeriod) {
    const BeamTickCase& c = GetParam();
    TestEnemy* enemy = addEnemy(0, 900.0f, 400.0f, c.health);
    if (c.superbeam) {
        game->player.superbeamTimer = 6.0f;
    }
    int lastHealth = enemy->health;
    for (float dt : c.steps) {
        step(dt, firing());
        // Once the only enemy is killed, the game deletes it. Reading enemy->health after that
        // would touch freed memory, so the loop records 0 and stops.
        if (TestEnemy::sLive == 0) {
            lastHealth = 0;   // killed and removed
            break;
        }
        lastHealth = enemy->health;
    }
    EXPECT_EQ(lastHealth, c.expectedHealth) << c.name;
}

// These cases fit a 0.05 s period, or 0.025 s under the superbeam. A step lands at most one hit,
// however long, and keeps the leftover time: 0.12 then 0.01 gives two hits. Under the superbeam, a
// hit that would leave one health kills outright (2 → killed), while 3 → 2 and 1 → killed.
INSTANTIATE_TEST_SUITE_P(
    Table, BeamTickTest,
    ::testing::Values(
        BeamTickCase{"below the period nothing", false, 5, {0.04f}, 5},
        BeamTickCase{"one period one hit", false, 5, {0.05f}, 4},
        BeamTickCase{"a long step still one hit", false, 5, {0.12f}, 4},
        BeamTickCase{"the remainder carries to the next step", false, 5, {0.12f, 0.01f}, 3},
        BeamTickCase{"two periods two hits", false, 5, {0.05f, 0.05f}, 3},
        BeamTickCase{"superbeam period is halved", true, 5, {0.025f}, 4},
        BeamTickCase{"superbeam finishes one health left", true, 2, {0.025f}, 0},
        BeamTickCase{"superbeam leaves two health", true, 3, {0.025f}, 2},
        BeamTickCase{"superbeam last health one hit", true, 1, {0.025f}, 0}),
    CaseNamed());

// The tick clock belongs to the current target. Switching targets drops the time already built up,
// rather than adding to it.
TEST_F(GameStepTest, NewTargetRestartsTheTickClock) {
    TestEnemy* first = addEnemy(0, 900.0f, 400.0f, 9);
    step(0.04f, firing());
    EXPECT_FLOAT_EQ(game->player.beamTickTime, 0.04f);
    first->hitTimer = 5.0f;   // out of reach: the beam passes on, regrowing 38.4 this step
    addEnemy(0, 920.0f, 400.0f, 9);
    step(0.02f, firing());
    // 0.02, not 0.06: the 0.04 built up on the first enemy is not carried to the second.
    EXPECT_FLOAT_EQ(game->player.beamTickTime, 0.02f);
}

// Releasing fire clears the target and tick time at once. beamHitting keeps its 0.75 s hold: 0.5 s
// leaves 0.25, and the further 0.3 s runs it out and clamps the timer at 0.
TEST_F(GameStepTest, BeamOffForgetsTargetAndHoldsHittingForAWhile) {
    addEnemy(0, 900.0f, 400.0f, 9);
    step(0.02f, firing());
    ASSERT_TRUE(game->player.beamHitting);
    step(0.5f);
    EXPECT_EQ(game->player.beamTarget, nullptr);
    EXPECT_FLOAT_EQ(game->player.beamTickTime, 0.0f);
    EXPECT_TRUE(game->player.beamHitting);
    step(0.3f);
    EXPECT_FALSE(game->player.beamHitting);
    EXPECT_FLOAT_EQ(game->player.beamHitTimer, 0.0f);
}

// A one-health enemy dies on the first tick, and its removal must also clear player.beamTarget.
TEST_F(GameStepTest, BeamTargetIsClearedWhenItsEnemyIsRemoved) {
    addEnemy(0, 900.0f, 400.0f, 1);
    step(0.05f, firing());
    EXPECT_EQ(TestEnemy::sLive, 0);
    EXPECT_EQ(game->player.beamTarget, nullptr);
    // A new enemy allocated where the old one was is a new target, with a fresh tick clock.
    TestEnemy* next = addEnemy(0, 900.0f, 400.0f, 5);
    // The new enemy may reuse the freed address. The tick time of 0.03 shows it is treated as a
    // fresh target, not the old one carried over.
    step(0.03f, firing());
    EXPECT_EQ(game->player.beamTarget, next);
    EXPECT_FLOAT_EQ(game->player.beamTickTime, 0.03f);
}

TEST_F(GameStepTest, BeamTargetFadingOutIsForgottenWhenDeleted) {
    TestEnemy* enemy = addEnemy(0, 900.0f, 400.0f, 50);
    step(0.02f, firing());
    ASSERT_EQ(game->player.beamTarget, enemy);
    // Marked as dying 0.74 s in, the enemy is removed within the next 0.02 s step, as sLive 0
    // shows. The target pointer must be dropped with it.
    enemy->dying = true;
    enemy->dyingTime = 0.74f;
    step(0.02f, firing());
    EXPECT_EQ(TestEnemy::sLive, 0);
    EXPECT_EQ(game->player.beamTarget, nullptr);
}

struct TimeScaleCase {
    const char* name;
    float hitStop;
    float superbeamStart;
    float dt;
    float expectedScale;
};

class TimeScaleTest : public GameFixture, public ::testing::WithParamInterface<TimeScaleCase> {};

// Sets hit stop and superbeam start directly, steps once with no input, and compares how far each
// clock moved against the case's scale.
TEST_P(TimeScaleTest, ScaledStepFollowsHitStopAndSuperbeamStart) {
    const TimeScaleCase& c = GetParam();
    game->player.hitStop = c.hitStop;
    game->player.superbeamStart = c.superbeamStart;
    float time0 = game->time;
    step(c.dt);
    EXPECT_NEAR(game->time - time0, c.expectedScale * c.dt, 1e-6f) << c.name;
    // The three arena lists run on the scaled step; the unscaled arena list and the HUD keep real time.
    const struct {
        const char* list;
        const FxList& fx;
        bool scaled;
    } lists[] = {{"low", game->fxLow, true},
                 {"glow", game->fxGlow, true},
                 {"high", game->fxHigh, true},
                 {"low unscaled", game->fxLowUnscaled, false},
                 {"hud", game->fxHud, false}};
    for (const auto& l : lists) {
        EXPECT_NEAR(l.fx.clock, l.scaled ? c.expectedScale * c.dt : c.dt, 1e-6f) << c.name << ", " << l.list;
    }
}

// The hit-stop rows fit hit stop counting down by dt first, with the scale then 1 minus what
// remains: 1 → 0.97 → 0.03, 0.53 → 0.50 → 0.5, 0.02 → below 0 → 1. A superbeam start of 0.6 still
// freezes time and 0.5 does not. With both set, the smaller scale is used.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeScaleTest,
    ::testing::Values(TimeScaleCase{"normal", 0.0f, 0.0f, 0.03f, 1.0f},
                      TimeScaleCase{"just hit", 1.0f, 0.0f, 0.03f, 0.03f},
                      TimeScaleCase{"half recovered", 0.53f, 0.0f, 0.03f, 0.5f},
                      TimeScaleCase{"hit stop over", 0.02f, 0.0f, 0.03f, 1.0f},
                      TimeScaleCase{"superbeam start frozen", 0.0f, 1.0f, 0.03f, 0.0f},
                      TimeScaleCase{"superbeam start still frozen", 0.0f, 0.6f, 0.03f, 0.0f},
                      TimeScaleCase{"superbeam start thawed", 0.0f, 0.5f, 0.03f, 1.0f},
                      TimeScaleCase{"both, the smaller wins", 0.8f, 0.3f, 0.03f, 0.23f}),
    CaseNamed());

// 15 steps of 1/30 s take off 0.5 s. The 16 further steps run past 1 s, and hit stop stops at 0
// instead of going negative.
TEST_F(GameStepTest, HitStopRecoversLinearlyOverOneSecond) {
    game->player.hitStop = 1.0f;
    float elapsed = 0.0f;
    for (int i = 0; i < 15; ++i) {
        step(kStep);
        elapsed += kStep;
    }
    EXPECT_NEAR(game->player.hitStop, 1.0f - elapsed, 1e-5f);
    for (int i = 0; i < 16; ++i) {
        step(kStep);
    }
    EXPECT_FLOAT_EQ(game->player.hitStop, 0.0f);
}

// The two trinkets on the player's point are collected in one step. The delayed one 10 units away
// stays in the list. Together they count 5 collected, and each uses one marker of its kind from
// the 3 and 8 set at construction.
TEST_F(GameStepTest, TrinketsOnThePlayerAreCollectedAndDelayedOnesWait) {
    game->trinkets.push_back(new TestTrinket(game, TrinketKind::Cube, 720.0f, 400.0f));
    game->trinkets.push_back(new TestTrinket(game, TrinketKind::Diamond, 730.0f, 400.0f));
    TestTrinket* waiting = new TestTrinket(game, TrinketKind::Cube, 720.0f, 410.0f);
    waiting->spawnDelay = 5.0f;
    game->trinkets.push_back(waiting);
    step(kStep);
    ASSERT_EQ(game->trinkets.size(), 1u);
    EXPECT_EQ(game->trinkets[0], waiting);
    EXPECT_EQ(game->runStats.trinketsCollected, 5);
    EXPECT_EQ(game->cubeMarkersLeft, 2);
    EXPECT_EQ(game->diamondMarkersLeft, 7);
    EXPECT_GT(game->player.score, 0);
}

// Pending spawns are moved into enemies and updated within the same step, each exactly once. The
// mode's own update also runs once.
TEST_F(GameStepTest, PendingSpawnsJoinAndUpdateInTheNextStep) {
    TestEnemy* a = new TestEnemy(game, 0, 100.0f, 100.0f);
    TestEnemy* b = new TestEnemy(game, 0, 200.0f, 100.0f);
    game->pendingSpawns = {a, b};
    step(kStep);
    EXPECT_TRUE(game->pendingSpawns.empty());
    ASSERT_EQ(game->enemies.size(), 2u);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(mode->updates, 1);
}

TEST_F(GameStepTest, EnemiesAreSortedByDrawLayer) {
    const int layers[] = {6, 0, 4, 2, 7, 1};
    for (int layer : layers) {
        // Layers are added out of order, and each x is distinct so no two enemies share a
        // position.
        addEnemy(0, 100.0f + 100.0f * layer, 100.0f)->layer = layer;
    }
    step(kStep);
    // After a step the list is in non-decreasing drawLayer order. The test checks only adjacent
    // pairs, so equal layers may appear in any order.
    for (std::size_t i = 1; i < game->enemies.size(); ++i) {
        EXPECT_LE(game->enemies[i - 1]->drawLayer(), game->enemies[i]->drawLayer());
    }
}

// The first enemy touches the player and the second's beam is set to hit (see the next test). Only
// one hit lands: the contact. The player loses one life and gets 3 s of protection and full hit
// stop.
TEST_F(GameStepTest, ContactAndBeamHitsNeverBothLandInOneStep) {
    TestEnemy* body = addEnemy(0, 725.0f, 400.0f);
    TestEnemy* beamer = addEnemy(6, 300.0f, 100.0f);
    beamer->beamLive = true;
    beamer->beam = Lightning(Color{255, 0, 0, 255}, false, 600.0f, 400.0f, 0.0f, 400.0f, 64.0f);
    beamer->beam.length = 400.0f;
    step(kStep);
    EXPECT_EQ(game->player.lives, 2);
    EXPECT_EQ(body->hitsOnPlayer, 1);
    EXPECT_EQ(beamer->hitsOnPlayer, 0);
    EXPECT_FLOAT_EQ(game->player.hitTimer, 3.0f);
    EXPECT_FLOAT_EQ(game->player.hitStop, 1.0f);
}

// The same enemy beam, with nothing touching the player, costs a life and calls that enemy's
// onHitPlayer.
TEST_F(GameStepTest, EnemyBeamHitsWhenNothingTouches) {
    TestEnemy* beamer = addEnemy(6, 300.0f, 100.0f);
    beamer->beamLive = true;
    beamer->beam = Lightning(Color{255, 0, 0, 255}, false, 600.0f, 400.0f, 0.0f, 400.0f, 64.0f);
    beamer->beam.length = 400.0f;
    step(kStep);
    EXPECT_EQ(game->player.lives, 2);
    EXPECT_EQ(beamer->hitsOnPlayer, 1);
}

// Both enemies sit within contact range, but one is still arriving and one is dying, so lives stay
// at 3.
TEST_F(GameStepTest, ArrivingAndDyingEnemiesNeverTouchThePlayer) {
    addEnemy(0, 720.0f, 400.0f)->spawnTimer = 0.5f;
    TestEnemy* dying = addEnemy(0, 725.0f, 400.0f);
    dying->dying = true;
    step(kStep);
    EXPECT_EQ(game->player.lives, 3);
}

// A running player hitTimer blocks contact damage from an enemy on the player's own point.
TEST_F(GameStepTest, NoHitWhileProtected) {
    addEnemy(0, 720.0f, 400.0f);
    game->player.hitTimer = 0.5f;
    step(kStep);
    EXPECT_EQ(game->player.lives, 3);
}

// 2.99 + 0.005 = 2.995 is still inside the 3 s; adding 0.01 reaches 3.005, which ends the
// transition and resets its time to 0.
TEST_F(GameStepTest, WaveCompleteTransitionEndsAfterThreeSeconds) {
    game->transition = TransitionKind::WaveComplete;
    game->transitionTime = 2.99f;
    step(0.005f);
    EXPECT_EQ(game->transition, TransitionKind::WaveComplete);
    step(0.01f);
    EXPECT_EQ(game->transition, TransitionKind::None);
    EXPECT_FLOAT_EQ(game->transitionTime, 0.0f);
}

// During the end of run, game->time does not advance, but the player still answers fire and
// movement. That holds only until transitionTime passes kEndFlashLong.start.
TEST_F(GameStepTest, EndOfRunStopsTheClockAndLaterTakesTheControls) {
    mode->complete = true;
    game->transition = TransitionKind::EndOfRun;
    game->transitionTime = 17.9f;
    PlayerControls controls = firing(1.0f);
    controls.moveX = 1.0f;
    step(kStep, controls);
    EXPECT_FLOAT_EQ(game->time, 0.0f);
    EXPECT_TRUE(game->player.firing);
    EXPECT_GT(game->player.velocity.x, 0.0f);

    // Velocity is zeroed so the second step shows only what the controls did, not speed carried
    // from the first.
    game->player.velocity = {0.0f, 0.0f};
    game->transitionTime = kEndFlashLong.start + 0.01f;
    step(kStep, controls);
    EXPECT_FALSE(game->player.firing);
    EXPECT_FLOAT_EQ(game->player.velocity.x, 0.0f);
    EXPECT_EQ(game->transition, TransitionKind::EndOfRun);
    EXPECT_GT(game->transitionTime, kEndFlashLong.start + 0.01f);
}

// "enemy_spawn" sounds once at the end of a step that built enemies, however many, and in no other.
TEST_F(GameStepTest, ASpawnSoundsOnceInAStepThatBuiltEnemies) {
    PlayedCues cues;
    ASSERT_TRUE(cues.ok());
    struct Case {
        const char* name;
        std::vector<int> actions;   // run as a script group before the step
        int sounds;
    };
    const Case cases[] = {
        {"three grunts", {ScriptWords::SP, 3, 0}, 1},
        {"a grunt and a cluster", {ScriptWords::SP, 1, 0, ScriptWords::CL, 4, 0}, 1},
        {"only a trinket", {ScriptWords::PL}, 0},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded cues so each case counts only what its own step played.
        cues.forget();
        ScheduleGroup group;
        group.actions = c.actions;
        // Runs the case's script words as a single group, then steps once. The cue is counted when
        // the step ends, not when the group runs.
        game->runScriptGroup(group, 1, nullptr, nullptr);
        step(kStep);
        EXPECT_EQ(cues.count("enemy_spawn"), c.sounds);
        EXPECT_FALSE(game->spawnedThisStep);
        // The flag is spent: the next step is silent.
        cues.forget();
        step(kStep);
        EXPECT_EQ(cues.count("enemy_spawn"), 0);
    }
}

TEST_F(GameStepTest, AttractorsPullTowardTheirSourceAndExpire) {
    // An attractor at (820, 400), 100 to the right of the player, with strength 10, elapsed 0 and
    // a 0.5 s life.
    game->attractors.push_back({820.0f, 400.0f, 10.0f, 0.0f, 0.5f});
    step(0.1f);
    // After 0.1 s, elapsed is 0.1 of 0.5, so the pull is sin(0.8 · π/2) · 10 ≈ 9.51, pointing
    // along +x toward the source.
    float pull = std::sin((1.0f - 0.1f / 0.5f) * kHalfPi) * 10.0f;
    EXPECT_NEAR(game->attractorTarget.x, pull, 1e-4f);
    EXPECT_NEAR(game->attractorTarget.y, 0.0f, 1e-6f);
    // The offset eases toward the target by 1 − 0.03^dt of the gap. With dt 0.1 that is about
    // 0.296, so about 2.81.
    EXPECT_NEAR(game->attractorOffset.x, pull * (1.0 - std::pow(0.03, 0.1)), 1e-4f);
    EXPECT_EQ(game->attractors.size(), 1u);
    // 0.4 s more brings elapsed to the 0.5 s life. The attractor is removed and the target returns
    // to 0.
    step(0.4f);
    EXPECT_TRUE(game->attractors.empty());
    EXPECT_FLOAT_EQ(game->attractorTarget.x, 0.0f);
}

TEST_F(GameStepTest, CombinedPullIsLimitedToTheStrongestPull) {
    // Two equal pulls at right angles: the sum is sqrt(2) x the pull, limited to 1.2 x the pull.
    game->attractors.push_back({820.0f, 400.0f, 10.0f, 0.0f, 1.0f});
    game->attractors.push_back({720.0f, 500.0f, 10.0f, 0.0f, 1.0f});
    step(0.1f);
    // Each source pulls sin(0.9 · π/2) · 10 ≈ 9.88, one along +x and one along +y. The sum ≈ 13.97
    // is scaled down to 1.2 × 9.88 ≈ 11.85, keeping its diagonal direction.
    float pull = std::sin((1.0f - 0.1f) * kHalfPi) * 10.0f;
    Vec2 t = game->attractorTarget;
    EXPECT_NEAR(std::sqrt(dot(t, t)), pull * 1.2f, 1e-4f);
    EXPECT_NEAR(t.x, t.y, 1e-4f);
}

TEST_F(GameStepTest, ExpiredAttractorIsReplacedByTheLastAndThatOneStillCounts) {
    game->attractors.push_back({820.0f, 400.0f, 10.0f, 0.95f, 1.0f});   // expires now
    game->attractors.push_back({720.0f, 500.0f, 10.0f, 0.0f, 1.0f});
    // 0.95 + 0.1 passes the first attractor's 1 s life. The last one is moved into its slot and
    // must still be aged and counted in the same step: elapsed 0.1, and a pull toward +y.
    step(0.1f);
    ASSERT_EQ(game->attractors.size(), 1u);
    EXPECT_NEAR(game->attractors[0].elapsed, 0.1f, 1e-6f);
    EXPECT_GT(game->attractorTarget.y, 0.0f);
}

// A fresh game of a TestMode, from the fixture, with no steps taken.
TEST_F(GameStepTest, ConstructionSetsTheStartState) {
    EXPECT_TRUE(game->runStats.valid);
    EXPECT_EQ(game->runStats.maxMultiplier, 1);
    EXPECT_FLOAT_EQ(game->player.position.x, 720.0f);
    EXPECT_FLOAT_EQ(game->player.position.y, 400.0f);
    EXPECT_EQ(game->player.lives, 3);
    EXPECT_EQ(game->cubeMarkersLeft, 3);
    EXPECT_EQ(game->diamondMarkersLeft, 8);
    EXPECT_EQ(game->multiplierShown, 1);
    // The game takes the global background scene, and the scene points back at the game. The
    // ownership test shows that link being cleared when the game is deleted.
    EXPECT_EQ(game->background, gBackgroundScene);
    EXPECT_EQ(gBackgroundScene->game, game);
    EXPECT_FLOAT_EQ(game->viewZoom, 1.0f);
    EXPECT_FLOAT_EQ(game->viewCentre.x, 720.0f);
    EXPECT_FLOAT_EQ(game->viewCentre.y, 400.0f);
}

// The game acts as a World with surfaceKind 1. Both sweep tests report no hit across the arena.
TEST_F(GameStepTest, WorldReportsNoObstacle) {
    World* world = game;
    WorldHit hit;
    EXPECT_EQ(world->surfaceKind(), 1);
    EXPECT_FALSE(world->sweepTest(0, 0, 100, 100, 0, &hit));
    EXPECT_FALSE(world->sweepTest2(0, 0, 100, 100, 0, &hit));
}

// Outside a transition the background runs at speed 1 with no lift. 18 s into the end of run gives
// speed 2 and full lift. A wave end is at full lift by 1.5 s.
TEST_F(GameStepTest, TransitionFactorsFollowTheTransition) {
    EXPECT_FLOAT_EQ(game->backgroundSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(game->transitionLift(), 0.0f);
    game->transition = TransitionKind::EndOfRun;
    game->transitionTime = 18.0f;
    EXPECT_FLOAT_EQ(game->backgroundSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(game->transitionLift(), 1.0f);
    game->transition = TransitionKind::WaveComplete;
    game->transitionTime = 1.5f;
    EXPECT_NEAR(game->transitionLift(), 1.0f, 1e-6f);
}

struct LaneCase {
    float playerX;
    int sideValue;    // drawn only from the middle lane
    float expectedX;
};

class TutorialLaneTest : public GameFixture, public ::testing::WithParamInterface<LaneCase> {};

// Scripted random values are used in order: a lane choice (drawn only when the player stands in
// the middle lane), then x jitter, then y jitter. The y of 520 is 400 + 120.
TEST_P(TutorialLaneTest, TutorialTrinketsAppearInAnotherLane) {
    const LaneCase& c = GetParam();
    game->player.position.x = c.playerX;
    std::vector<int> values;
    // A sideValue of −1 means the player is in an outer lane, so no lane draw is scripted.
    if (c.sideValue >= 0) values.push_back(c.sideValue);
    values.push_back(16384);   // x jitter: almost none
    values.push_back(32767);   // y jitter: +120
    scriptRandomValues(values);
    Vec2 p = game->tutorialTrinketPosition();
    EXPECT_NEAR(p.x, c.expectedX, 0.01f);
    EXPECT_FLOAT_EQ(p.y, 520.0f);
}

// From the middle lane at 700, choice 1 puts the trinket at 1200 and choice 2 at 240. From either
// side lane it goes to 720 in the middle.
INSTANTIATE_TEST_SUITE_P(Table, TutorialLaneTest,
                         ::testing::Values(LaneCase{700.0f, 1, 1200.0f}, LaneCase{700.0f, 2, 240.0f},
                                           LaneCase{100.0f, -1, 720.0f}, LaneCase{1300.0f, -1, 720.0f}));

// With the tutorial on, wave 0 turns the hints on, adds a fourth cube marker to the usual 3, and
// uses tutorial lanes. A game starting at wave 10 gets none of these and leaves the setting as it
// was.
TEST(GameTutorialTest, FirstWaveWithTheTutorialMarksOneMoreCube) {
    gVirtualWidth = 1280;
    gVirtualHeight = 720;
    gSettings = defaultSettings();
    gSettings.showTutorial = true;
    Game* game = new Game(new WavesMode(0));
    gGame = game;
    EXPECT_TRUE(game->hints.active);
    EXPECT_EQ(game->cubeMarkersLeft, 4);
    EXPECT_TRUE(game->tutorialTrinketLanes());
    delete game;

    game = new Game(new WavesMode(10));
    gGame = game;
    EXPECT_FALSE(game->hints.active);
    EXPECT_EQ(game->cubeMarkersLeft, 3);
    EXPECT_FALSE(game->tutorialTrinketLanes());
    EXPECT_TRUE(gSettings.showTutorial);
    delete game;
}

// Everything a game owns goes with it, each object once: ASan reports a second delete or a
// touch after it, the counters any object left behind.
TEST(GameOwnershipTest, DeletingAGameFreesEverythingItOwnsOnce) {
    gVirtualWidth = 1280;
    gVirtualHeight = 720;
    gBackgroundScene = new BackgroundScene();
    TestMode* mode = new TestMode();
    Game* game = new Game(mode);
    gGame = game;
    // One enemy carries a trinket, and one enemy's beam is listed in enemyBeams. The beam entry
    // and beamTarget refer to enemies the game already owns, so deleting them must not delete
    // those enemies again.
    TestEnemy* carrier = new TestEnemy(game, 0, 100.0f, 100.0f);
    carrier->addTrinket(new TestTrinket(game, TrinketKind::Cube, 0.0f, 0.0f));
    game->enemies.push_back(carrier);
    TestEnemy* beamer = new TestEnemy(game, 6, 300.0f, 300.0f);
    game->enemies.push_back(beamer);
    game->enemyBeams.push_back({&beamer->beam, beamer});
    game->pendingSpawns.push_back(new TestEnemy(game, 1, 500.0f, 500.0f));
    game->trinkets.push_back(new TestTrinket(game, TrinketKind::Diamond, 600.0f, 600.0f));
    for (FxList* list : {&game->fxLow, &game->fxGlow, &game->fxHigh, &game->fxLowUnscaled, &game->fxHud}) {
        list->items.push_back(new TestFx());
        list->items.push_back(new TestFx());
    }
    game->attractors.push_back({1.0f, 2.0f, 3.0f, 0.0f, 1.0f});
    game->player.beamTarget = carrier;
    // Three enemies (two live, one pending), two trinkets (one carried, one loose), and two
    // effects in each of the five lists.
    ASSERT_EQ(TestEnemy::sLive, 3);
    ASSERT_EQ(TestTrinket::sLive, 2);
    ASSERT_EQ(TestFx::sLive, 10);

    delete game;
    EXPECT_EQ(TestEnemy::sLive, 0);
    EXPECT_EQ(TestTrinket::sLive, 0);
    EXPECT_EQ(TestFx::sLive, 0);
    // Deleting the game also clears gGame and the scene's back link, but leaves the scene for its
    // owner to delete.
    EXPECT_EQ(gGame, nullptr);
    EXPECT_EQ(gBackgroundScene->game, nullptr);
    delete gBackgroundScene;
    gBackgroundScene = nullptr;
}

TEST(GameOwnershipTest, RemovedEnemiesReleaseTheirTrinketsToTheGame) {
    gVirtualWidth = 1280;
    gVirtualHeight = 720;
    Game* game = new Game(new TestMode());
    gGame = game;
    TestEnemy* carrier = new TestEnemy(game, 0, 100.0f, 100.0f);
    carrier->addTrinket(new TestTrinket(game, TrinketKind::Cube, 0.0f, 0.0f));
    carrier->addTrinket(new TestTrinket(game, TrinketKind::Diamond, 0.0f, 0.0f));
    game->enemies.push_back(carrier);
    // killEnemy only marks the carrier. The next update removes it and hands both carried trinkets
    // to game->trinkets, which adds 5 to trinketsSpawned.
    game->killEnemy(carrier, false);
    game->update(kStep, PlayerControls());
    EXPECT_EQ(TestEnemy::sLive, 0);
    EXPECT_EQ(game->trinkets.size(), 2u);
    EXPECT_EQ(game->runStats.trinketsSpawned, 5);
    delete game;
    EXPECT_EQ(TestTrinket::sLive, 0);
}

}  // namespace
