// Patrols and their stations: placement and running direction, launching with its mark and reversal,
// running round the box and turning at its corners, removal with the station, and drawing.
#include "game/enemies/patrol.h"
#include "game/enemies/patrol_station.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/effects/fx_classes.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/patrol_station_spawn.h"
#include "game/game_test_support.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// One step at 30 steps a second. The hitTimer and arrival expectations below are written as whole
// multiples of it.
constexpr float kStep = 1.0f / 30.0f;
// The patrol palette's two entries in order: index 0 is this yellow and index 1 is this aqua.
const Color kYellow = {255, 235, 0, 255};
const Color kAqua = {0, 255, 201, 255};

// Each test gets a fresh Game built on a new GameMode, with the player placed and given lives
// before any enemy is made.
class PatrolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes any unscripted random draw give the same values on every run.
        seedRandom(3);
        game.player.position = {720.0f, 400.0f};
        game.player.lives = 3;
    }

    // An arrived station on the given box, in the game's list.
    PatrolStation* addStation(Rect box = kDefaultPatrolBox, int side = 0) {
        // The station sits halfway along the given side. Zeroing spawnTimer marks it as arrived,
        // so its next update goes to the launch check instead of counting down its arrival.
        PatrolStation* station = new PatrolStation(&game, 1, side, 0.5f, box.x, box.y, box.w, box.h);
        station->spawnTimer = 0.0f;
        // The station is put in the game's list so that game-wide searches, such as the removal in
        // onRemoved, can find it.
        game.enemies.push_back(station);
        return station;
    }

    // A patrol of the station in the game's list, arrived or still waiting.
    Patrol* addPatrol(PatrolStation* station, bool arrived = true) {
        Patrol* patrol = new Patrol(&game, 1, station, station->position.x, station->position.y);
        // The station counts every patrol of its own in the list. However, it pauses and reverses
        // only when all of them have arrived, so a timer of 1.0 is used to build a patrol that is
        // still arriving.
        patrol->spawnTimer = arrived ? 0.0f : 1.0f;
        game.enemies.push_back(patrol);
        return patrol;
    }

    // Counts only the queued spawns that belong to this station, using the station's own
    // isPatrolOfThis test. The removal tests use it to check that none are left.
    int pendingPatrolsOf(const PatrolStation* station) const {
        int n = 0;
        for (const Enemy* enemy : game.pendingSpawns) {
            n += station->isPatrolOfThis(enemy) ? 1 : 0;
        }
        return n;
    }

    Game game{new GameMode()};
};

// The position is the box corner where the side starts, plus t times the side's length. For the
// top side, 100 + 0.25 * 400 = 200 at y 200. For the right side, x is 500 and y is 200 + 0.5 * 300
// = 350. At t = 1 the bottom side gives (500, 500), and at t = 0 the left side gives (100, 200),
// so t runs from the top or left end.
TEST_F(PatrolTest, StationOnAnExplicitBoxSitsAtItsFractionOfTheSide) {
    const Rect box = {100.0f, 200.0f, 400.0f, 300.0f};
    const struct {
        int side;
        float t;
        Vec2 position;
    } cases[] = {
        {0, 0.25f, {200.0f, 200.0f}}, {1, 0.5f, {500.0f, 350.0f}},
        {2, 1.0f, {500.0f, 500.0f}},  {3, 0.0f, {100.0f, 200.0f}},
    };
    for (const auto& c : cases) {
        PatrolStation station(&game, 4, c.side, c.t, box.x, box.y, box.w, box.h);
        EXPECT_EQ(station.position, c.position) << c.side;
        EXPECT_EQ(station.side, c.side);
        // A station has zero size and 9999 health. Its launch count and timer start at zero,
        // whatever side it is on.
        EXPECT_EQ(station.size.x, 0.0f);
        EXPECT_EQ(station.health, 9999);
        EXPECT_EQ(station.launchCount, 0);
        EXPECT_EQ(station.launchTimer, 0.0f);
    }
}

// Directions are 0 up, 1 right, 2 down and 3 left, with y growing downward. An even direction draw
// gives clockwise, which means rightward on the top side, downward on the right side, leftward on
// the bottom side and upward on the left side. An odd draw gives the opposite direction,
// counter-clockwise.
TEST_F(PatrolTest, NewPatrolsRunAlongTheStationsSide) {
    // Four portal draws, then the parity of the direction draw.
    const struct {
        int side;
        int draw;
        int direction;
        bool clockwise;
    } cases[] = {
        {0, 0, 1, true}, {0, 1, 3, false}, {1, 2, 2, true}, {1, 7, 0, false},
        {2, 4, 3, true}, {2, 3, 1, false}, {3, 0, 0, true}, {3, 1, 2, false},
    };
    for (const auto& c : cases) {
        // The first four values feed the construction's portal draws. Only the parity of the fifth
        // matters: 7 counts as odd and 4 as even.
        scriptRandomValues({0, 0, 0, 0, c.draw});
        // This is the default box, spanning x 28..1412 and y 28..772.
        PatrolStation station(&game, 1, c.side, 0.5f, 28.0f, 28.0f, 1384.0f, 744.0f);
        EXPECT_EQ(station.direction, c.direction) << c.side << " " << c.draw;
        EXPECT_EQ(station.clockwise, c.clockwise) << c.side << " " << c.draw;
    }
}

// The player's keep-out square is ±160 around (720, 100). The top side's middle, x = 28 + 0.5 *
// 1384 = 720, falls inside it, so the first border draw is refused and the second is used.
TEST_F(PatrolTest, DefaultStationDrawsItsBorderPointAwayFromThePlayerBeforeTheBase) {
    // The keep-out square spans x 560..880 and y -60..260: the top side's middle is refused.
    game.player.position = {720.0f, 100.0f};
    // Border draws (the middle, refused; then the far end), four portal draws, the direction.
    scriptRandomValues({16384, 32767, 2, 2, 2, 2, 1});
    PatrolStation station(&game, 1, 0);
    // The long sides keep 96 back from each end, written here as a fraction of 1440. The far-end
    // position is therefore 28 + (1 - 0.0667) * 1384 ≈ 1319.7.
    const float margin = 96.0f / 1440.0f;
    EXPECT_NEAR(station.position.x, 28.0f + (1.0f - margin) * 1384.0f, 1e-3f);
    EXPECT_EQ(station.position.y, 28.0f);
    // The direction draw of 1 is odd. On the top side that gives leftward, counter-clockwise, as
    // in the table of the previous test.
    EXPECT_EQ(station.direction, 3);
    EXPECT_FALSE(station.clockwise);
    EXPECT_EQ(station.typeId(), int(EnemyType::PatrolStation));

    // The short sides keep 96 of the arena's height from their ends.
    scriptRandomValues({0, 2, 2, 2, 2, 0});
    PatrolStation right(&game, 1, 1);
    EXPECT_EQ(right.position.x, 1412.0f);
    EXPECT_NEAR(right.position.y, 28.0f + 0.12f * 744.0f, 1e-3f);
    EXPECT_EQ(right.direction, 2);
}

// The type is decided by exact comparison with the default box. Adding half a unit to the height
// already switches it from 9 to 10, and only type 10 draws an underlay.
TEST_F(PatrolTest, StationTypeAndUnderlayFollowTheBox) {
    const struct {
        Rect box;
        int type;
    } cases[] = {
        {{28.0f, 28.0f, 1384.0f, 744.0f}, 9},
        {{28.0f, 28.0f, 1384.0f, 744.5f}, 10},
        {{360.0f, 200.0f, 720.0f, 400.0f}, 10},
    };
    for (const auto& c : cases) {
        PatrolStation station(&game, 1, 0, 0.5f, c.box.x, c.box.y, c.box.w, c.box.h);
        EXPECT_EQ(station.typeId(), c.type);
        EXPECT_EQ(station.hasUnderlay(), c.type == 10);
    }
}

// Two updates of 0.6 take spawnTimer from 2.5 to 1.3. Throughout, the station stays on the left
// side at t 0.5: x 100, and y = 100 + 0.5 * 200 = 200.
TEST_F(PatrolTest, DelayedStationArrivesOnItsSide) {
    PatrolStation station(&game, 1, 3, 0.5f, 100.0f, 100.0f, 400.0f, 200.0f);
    station.spawnTimer = 2.5f;
    station.update(0.6f);
    station.update(0.6f);
    EXPECT_FLOAT_EQ(station.spawnTimer, 1.3f);
    EXPECT_EQ(station.position, (Vec2{100.0f, 200.0f}));
}

TEST_F(PatrolTest, FixedTraits) {
    PatrolStation* station = addStation();
    EXPECT_EQ(station->scoreValue(), 0);
    EXPECT_EQ(station->threatWeight(), 0);
    EXPECT_FALSE(station->isRequired());
    EXPECT_EQ(station->drawLayer(), 2);
    EXPECT_TRUE(station->skipsSpawnPortal());
    EXPECT_EQ(station->explosionSize(), int(ExplosionSize::Medium));
    EXPECT_EQ(station->cameraWeight(), 1.0f);
    EXPECT_FALSE(station->canCarryTrinket());

    // This patrol is never put in the game's list, so the unique_ptr is its only owner.
    std::unique_ptr<Patrol> patrol(new Patrol(&game, 1, station, 100.0f, 100.0f));
    EXPECT_EQ(patrol->typeId(), int(EnemyType::Patrol));
    EXPECT_EQ(patrol->size.x, 24.0f);
    EXPECT_EQ(patrol->health, 1);
    EXPECT_EQ(patrol->scoreValue(), 0);
    EXPECT_EQ(patrol->threatWeight(), 0);
    EXPECT_FALSE(patrol->isRequired());
    EXPECT_EQ(patrol->drawLayer(), 4);
    EXPECT_FALSE(patrol->hasUnderlay());
    EXPECT_TRUE(patrol->skipsSpawnPortal());
    EXPECT_EQ(patrol->explosionSize(), int(ExplosionSize::Small));
    EXPECT_FLOAT_EQ(patrol->cameraWeight(), 0.4f);
    EXPECT_FALSE(patrol->canCarryTrinket());
    ASSERT_EQ(patrol->paletteSize(), 2);
    EXPECT_EQ(patrol->paletteColor(0), kYellow);
    EXPECT_EQ(patrol->paletteColor(1), kAqua);
}

// Direction and sense are read from the station when the patrol is constructed. The fifth scripted
// draw, 3, produces aqua here.
TEST_F(PatrolTest, PatrolCopiesItsStationAndDrawsItsColour) {
    const Rect box = {200.0f, 100.0f, 600.0f, 500.0f};
    PatrolStation* station = addStation(box, 2);
    station->direction = 3;
    station->clockwise = false;
    scriptRandomValues({0, 0, 0, 0, 3});
    std::unique_ptr<Patrol> patrol(new Patrol(&game, 6, station, 300.0f, 600.0f));
    EXPECT_EQ(patrol->direction, 3);
    EXPECT_FALSE(patrol->clockwise);
    EXPECT_EQ(patrol->station, station);
    EXPECT_EQ(patrol->box.w, 600.0f);
    EXPECT_EQ(patrol->life, 16.0f);
    EXPECT_EQ(patrol->scheduleId, 6);
    EXPECT_EQ(patrol->colour, kAqua);
}

// The launch check with some patrols already out: (in the list, of which arrived) -> what happens.
TEST_F(PatrolTest, LaunchCheckKeepsTwelveOutAndPausesWhenAllHaveArrived) {
    const struct {
        const char* name;
        int patrols;
        int arrived;
        float launchTimer;
        bool launches;
        // A launch sets the timer to 0.2. A count of twelve in which one patrol is still arriving
        // lets the timer run below zero without a launch. Twelve arrived patrols set a 4 s pause
        // and reverse the direction.
        float timerAfter;   // below 0.2: the check repeats next step
        bool reverses;
    } cases[] = {
        {"none out", 0, 0, 0.0f, true, 0.2f, false},
        {"eleven out", 11, 11, 0.0f, true, 0.2f, false},
        {"twelve, one arriving", 12, 11, 0.0f, false, -kStep, false},
        {"twelve arrived", 12, 12, 0.0f, false, 4.0f, true},
        {"timer still running", 12, 12, 1.0f, false, 1.0f - kStep, false},
        {"one shot after the pause", 11, 11, 0.01f, true, 0.2f, false},
    };
    for (const auto& c : cases) {
        // A new Game for each case means queued spawns and launch counts cannot carry over from
        // one case to the next.
        Game local(new GameMode());
        PatrolStation* station = new PatrolStation(&local, 1, 0, 0.5f, 28.0f, 28.0f, 1384.0f, 744.0f);
        station->spawnTimer = 0.0f;
        local.enemies.push_back(station);
        for (int i = 0; i < c.patrols; ++i) {
            Patrol* patrol = new Patrol(&local, 1, station, 400.0f, 28.0f);
            patrol->spawnTimer = i < c.arrived ? 0.0f : 0.5f;
            local.enemies.push_back(patrol);
        }
        // Another station's patrols never count.
        PatrolStation other(&local, 1, 2, 0.5f, 28.0f, 28.0f, 1384.0f, 744.0f);
        Patrol* stranger = new Patrol(&local, 1, &other, 400.0f, 772.0f);
        stranger->spawnTimer = 0.0f;
        local.enemies.push_back(stranger);

        const int direction = station->direction;
        // The launch check runs in this step only if the timer, after dropping by kStep, is no
        // longer positive. The 0.01 case passes because 0.01 - 0.033 is below zero.
        station->launchTimer = c.launchTimer;
        station->update(kStep);
        EXPECT_EQ(local.pendingSpawns.size(), c.launches ? 1u : 0u) << c.name;
        EXPECT_EQ(station->launchCount, c.launches ? 1 : 0) << c.name;
        EXPECT_NEAR(station->launchTimer, c.timerAfter, 1e-5f) << c.name;
        EXPECT_EQ(station->direction != direction, c.reverses) << c.name;
        // Every case expects hitTimer to be one step below 1.0, whether or not anything was
        // launched.
        EXPECT_EQ(station->hitTimer, 1.0f - kStep) << c.name;
        // The stranger is taken out of the list before it is deleted, so the list is left holding
        // no dangling pointer.
        local.enemies.erase(std::remove(local.enemies.begin(), local.enemies.end(), stranger), local.enemies.end());
        delete stranger;
    }
}

// The station sits on the right side of a small box.
TEST_F(PatrolTest, LaunchedPatrolsWaitPendingInAlternatingColours) {
    PatrolStation* station = addStation({300.0f, 200.0f, 400.0f, 300.0f}, 1);
    station->update(kStep);
    ASSERT_EQ(game.pendingSpawns.size(), 1u);
    // Pending patrols are not counted: the next check launches again.
    station->launchTimer = 0.0f;
    station->update(kStep);
    ASSERT_EQ(game.pendingSpawns.size(), 2u);
    const Patrol* firstOut = static_cast<Patrol*>(game.pendingSpawns[0]);
    const Patrol* secondOut = static_cast<Patrol*>(game.pendingSpawns[1]);
    EXPECT_EQ(firstOut->colour, kYellow);
    EXPECT_EQ(secondOut->colour, kAqua);
    EXPECT_EQ(firstOut->position, station->position);
    // A launched patrol starts on the station with 1.5 s of arrival ahead of it.
    EXPECT_EQ(firstOut->spawnTimer, 1.5f);
    EXPECT_EQ(firstOut->station, station);
}

// Launch marks.

TEST_F(PatrolTest, EachLaunchLeavesOneMarkOnThePatrolInItsColourAndAFullStationNone) {
    // At 0.2 s between launches, that is one launch every six steps, so the twelfth comes at step
    // 66 of 100. After that, the twelve are never updated and stay arriving, so each check
    // launches nothing and no pause starts.
    PatrolStation* station = addStation({300.0f, 200.0f, 400.0f, 300.0f}, 1);
    const float dt = 1.0f / 30.0f;
    // Launches come every 0.2 s until twelve are out, then none while the twelve (never updated here)
    // are still arriving.
    for (int step = 0; step < 100; ++step) {
        // Queued patrols are moved into the list before each update, as in the game's own step, so
        // that the launch check counts them.
        game.enemies.insert(game.enemies.end(), game.pendingSpawns.begin(), game.pendingSpawns.end());
        game.pendingSpawns.clear();
        const std::size_t marks = game.fxLow.items.size();
        station->update(dt);
        const std::size_t launched = game.pendingSpawns.size();
        // The number of low effects added must equal the number of patrols queued this step: one
        // mark for each launch and none otherwise.
        ASSERT_EQ(game.fxLow.items.size() - marks, launched) << "step " << step;
        if (launched == 1) {
            const FX* mark = game.fxLow.items.back();
            const Enemy* patrol = game.pendingSpawns.back();
            EXPECT_NE(dynamic_cast<const FxSpawnPatrol*>(mark), nullptr);
            EXPECT_EQ(mark->x, patrol->position.x);
            EXPECT_EQ(mark->y, patrol->position.y);
            // The mark takes the patrol's colour at alpha 192.
            EXPECT_EQ(mark->color, withAlpha(patrol->colour, 192));
        }
    }
    // One station plus twelve patrols. No thirteenth is ever made.
    EXPECT_EQ(game.enemies.size() + game.pendingSpawns.size(), 1u + 12u);
    EXPECT_EQ(game.fxLow.items.size(), 12u);
    EXPECT_TRUE(game.fxGlow.items.empty());
}

// An arriving station only counts down: 1.5 - 0.5 leaves 1.0, and it queues nothing.
TEST_F(PatrolTest, ArrivingStationLaunchesNothing) {
    PatrolStation* station = addStation();
    station->spawnTimer = 1.5f;
    station->update(0.5f);
    EXPECT_TRUE(game.pendingSpawns.empty());
    EXPECT_FLOAT_EQ(station->spawnTimer, 1.0f);
}

// The station starts out running right and clockwise.
TEST_F(PatrolTest, ReversalTurnsOnlyTheNextPatrols) {
    PatrolStation* station = addStation();
    station->direction = 1;
    station->clockwise = true;
    std::vector<Patrol*> early;
    for (int i = 0; i < 12; ++i) {
        early.push_back(addPatrol(station));
    }
    // Twelve arrived patrols trigger the reversal, which flips the station to left and
    // counter-clockwise.
    station->update(kStep);
    EXPECT_EQ(station->direction, 3);
    EXPECT_FALSE(station->clockwise);
    // The patrols already out keep the direction they copied when they were built.
    for (const Patrol* patrol : early) {
        EXPECT_EQ(patrol->direction, 1);
        EXPECT_TRUE(patrol->clockwise);
    }
    // One is shot; after the pause its replacement runs the other way.
    early[0]->alive = false;
    game.enemies.erase(std::remove(game.enemies.begin(), game.enemies.end(), early[0]), game.enemies.end());
    delete early[0];
    station->launchTimer = 0.0f;
    station->update(kStep);
    ASSERT_EQ(game.pendingSpawns.size(), 1u);
    const Patrol* replacement = static_cast<Patrol*>(game.pendingSpawns[0]);
    EXPECT_EQ(replacement->direction, 3);
    EXPECT_FALSE(replacement->clockwise);
}

// One step of a running patrol on the default box (x 28..1412, y 28..772).
TEST_F(PatrolTest, PatrolRunsAlongTheBoxAndTurnsAtItsCorners) {
    // Running speed is 256 per second, so one step travels d ≈ 8.533.
    const float d = 256.0f * kStep;
    const struct {
        const char* name;
        Vec2 start;
        int direction;
        bool clockwise;
        Vec2 end;
        int directionAfter;
    } cases[] = {
        {"along the top", {700.0f, 32.0f}, 1, true, {700.0f + d, 32.0f}, 1},
        {"launched on the edge is nudged in", {700.0f, 28.0f}, 1, true, {700.0f + d, 32.0f}, 1},
        {"top-right corner, clockwise, turns down", {1410.0f, 32.0f}, 1, true, {1410.0f + d - 7.0f, 32.0f}, 2},
        {"top-left corner, counter-clockwise, turns down", {34.0f, 32.0f}, 3, false, {34.0f - d + 3.0f, 32.0f}, 2},
        {"bottom-right corner, clockwise, turns left", {1408.0f, 770.0f}, 2, true, {1408.0f, 770.0f + d - 7.0f}, 3},
        {"top-right corner, counter-clockwise, turns left", {1408.0f, 30.0f}, 0, false, {1408.0f, 30.0f - d + 7.0f}, 3},
        {"at the right edge is nudged back 4", {1412.0f, 400.0f}, 2, true, {1408.0f, 400.0f + d}, 2},
    };
    PatrolStation* station = addStation();
    for (const auto& c : cases) {
        // The patrol lives on the stack, outside the list, so only its own update runs.
        Patrol patrol(&game, 1, station, c.start.x, c.start.y);
        patrol.spawnTimer = 0.0f;
        patrol.direction = c.direction;
        patrol.clockwise = c.clockwise;
        patrol.update(kStep);
        EXPECT_NEAR(patrol.position.x, c.end.x, 1e-3f) << c.name;
        EXPECT_NEAR(patrol.position.y, c.end.y, 1e-3f) << c.name;
        EXPECT_EQ(patrol.direction, c.directionAfter) << c.name;
        // Age grows by exactly one step once the patrol has arrived.
        EXPECT_FLOAT_EQ(patrol.age, kStep) << c.name;
    }
}

// The boxes have widths or heights of 2 or 0. The only requirement is that ten steps in each
// direction give no NaN and stay within the box, widened by the nudge of 4 plus one step of
// travel, about 8.53.
TEST_F(PatrolTest, BoxesTooSmallToStepInsideStillEndTheStep) {
    const Rect boxes[] = {{100.0f, 100.0f, 2.0f, 2.0f}, {100.0f, 100.0f, 0.0f, 300.0f}, {50.0f, 50.0f, 0.0f, 0.0f}};
    for (const Rect& box : boxes) {
        PatrolStation* station = addStation(box, 0);
        for (int direction = 0; direction < 4; ++direction) {
            Patrol patrol(&game, 1, station, box.x, box.y);
            patrol.spawnTimer = 0.0f;
            patrol.direction = direction;
            for (int i = 0; i < 10; ++i) {
                patrol.update(kStep);
            }
            EXPECT_FALSE(std::isnan(patrol.position.x));
            EXPECT_GE(patrol.position.x, box.x - 4.0f - 256.0f * kStep);
            EXPECT_LE(patrol.position.x, box.x + box.w + 4.0f + 256.0f * kStep);
            EXPECT_GE(patrol.position.y, box.y - 4.0f - 256.0f * kStep);
            EXPECT_LE(patrol.position.y, box.y + box.h + 4.0f + 256.0f * kStep);
        }
    }
}

TEST_F(PatrolTest, PatrolWaitsWhileArrivingAndExpiresAfterSixteenSeconds) {
    PatrolStation* station = addStation();
    Patrol patrol(&game, 1, station, 700.0f, 28.0f);
    patrol.direction = 1;
    // While the patrol is arriving, an update neither moves it nor ages it. The 1.0 and 0.5
    // updates add up to the arrival time, so after them spawnTimer reads zero.
    patrol.update(1.0f);
    EXPECT_EQ(patrol.position, (Vec2{700.0f, 28.0f}));
    EXPECT_EQ(patrol.age, 0.0f);
    EXPECT_EQ(patrol.life, 16.0f);
    patrol.update(0.5f);
    EXPECT_EQ(patrol.spawnTimer, 0.0f);

    // After the first 0.01, 0.01 of life is left and the patrol is still alive. The second 0.01
    // takes life to zero and kills it.
    patrol.life = 0.02f;
    patrol.update(0.01f);
    EXPECT_TRUE(patrol.alive);
    patrol.update(0.01f);
    EXPECT_FALSE(patrol.alive);
    // The step goes on: it still moved.
    EXPECT_GT(patrol.position.x, 700.0f);
}

// This covers the patrol kinds a removal must handle: running, arriving, and one whose hitTimer is
// still running. There is also a patrol of another station that must survive.
TEST_F(PatrolTest, RemovedStationTakesItsPatrolsWithIt) {
    PatrolStation* station = addStation();
    Patrol* running = addPatrol(station);
    Patrol* arriving = addPatrol(station, false);
    Patrol* untouchable = addPatrol(station);
    untouchable->hitTimer = 0.5f;
    PatrolStation* other = addStation(kDefaultPatrolBox, 2);
    Patrol* stranger = addPatrol(other);

    // One patrol of each station launched this step, between the other station's.
    station->update(kStep);
    other->update(kStep);
    game.pendingSpawns.insert(game.pendingSpawns.begin(), new Patrol(&game, 1, other, 10.0f, 10.0f));
    ASSERT_EQ(game.pendingSpawns.size(), 3u);
    Enemy* otherFirst = game.pendingSpawns[0];
    Enemy* otherSecond = game.pendingSpawns[2];

    station->onRemoved();
    // The running patrol explodes for no score; the others just go.
    EXPECT_FALSE(running->alive);
    EXPECT_FALSE(arriving->alive);
    EXPECT_FALSE(untouchable->alive);
    // Only the running patrol drops to zero health. The arriving patrol and the one with hitTimer
    // 0.5 are removed at full health.
    EXPECT_EQ(running->health, 0);
    EXPECT_EQ(arriving->health, 1);
    EXPECT_EQ(untouchable->health, 1);
    EXPECT_EQ(game.player.score, 0);
    EXPECT_TRUE(stranger->alive);
    EXPECT_EQ(pendingPatrolsOf(station), 0);
    ASSERT_EQ(game.pendingSpawns.size(), 2u);
    EXPECT_EQ(game.pendingSpawns[0], otherFirst);
    EXPECT_EQ(game.pendingSpawns[1], otherSecond);
}

// The patrol is shot and killed before its station goes.
TEST_F(PatrolTest, PatrolShotInTheSameStepDoesNotExplodeTwice) {
    PatrolStation* station = addStation();
    Patrol* shot = addPatrol(station);
    game.hitEnemy(shot, true);
    ASSERT_FALSE(shot->alive);
    const std::size_t attractors = game.attractors.size();
    station->onRemoved();
    EXPECT_EQ(shot->health, 0);
    // An explosion adds an attractor. An unchanged count shows that onRemoved did not explode the
    // dead patrol a second time.
    EXPECT_EQ(game.attractors.size(), attractors);
}

TEST_F(PatrolTest, AfterTheLastLifeRemovedStationsPatrolsVanishWithoutExploding) {
    PatrolStation* station = addStation();
    Patrol* running = addPatrol(station);
    // With lives at -1, the removal only ends the patrols: health stays at 1, so no explosion is
    // started.
    game.player.lives = -1;
    station->onRemoved();
    EXPECT_FALSE(running->alive);
    EXPECT_EQ(running->health, 1);
}

TEST_F(PatrolTest, ScriptBuildsStationsOnTheirBox) {
    std::unique_ptr<Enemy> station(buildPatrolStationOnPath(&game, 3, 2, 1.0f, {360.0f, 200.0f, 720.0f, 400.0f}));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->typeId(), int(EnemyType::PatrolStationPath));
    // Side 2 at t 1.0 on this box gives (360 + 720, 200 + 400) = (1080, 600).
    EXPECT_EQ(station->position, (Vec2{1080.0f, 600.0f}));
    EXPECT_EQ(station->scheduleId, 3);
    // Side numbers out of range wrap round instead of reading past the direction table.
    std::unique_ptr<Enemy> wrapped(buildPatrolStationOnPath(&game, 3, -2, 0.0f, {360.0f, 200.0f, 720.0f, 400.0f}));
    EXPECT_EQ(static_cast<PatrolStation*>(wrapped.get())->side, 2);
}

} // namespace

// A station in a running game.

namespace {

class PatrolGameTest : public GameFixture {};

// Three hundred steps are 10 s. A thousand lives keeps the player's deaths from ending the run.
TEST_F(PatrolGameTest, TwelvePatrolsRunRoundTheBoxAndNewOnesReverse) {
    const Rect box = {200.0f, 150.0f, 1000.0f, 500.0f};
    PatrolStation* station = new PatrolStation(game, 1, 0, 0.5f, box.x, box.y, box.w, box.h);
    game->enemies.push_back(station);
    game->player.position = {720.0f, 400.0f};
    game->player.lives = 1000;
    const bool firstSense = station->clockwise;

    bool reversed = false;
    int mostPatrols = 0;
    for (int i = 0; i < 30 * 10; ++i) {
        step(kStep);
        // The counts from every step are combined: the largest count seen, and whether the sense
        // ever differed from the first one.
        mostPatrols = std::max(mostPatrols, station->countPatrols(false));
        reversed = reversed || station->clockwise != firstSense;
        for (const Enemy* enemy : game->enemies) {
            if (enemy->typeId() != int(EnemyType::Patrol)) {
                continue;
            }
            const Vec2 p = enemy->position;
            // ASSERT stops the test at the first patrol found outside the box, reporting the step
            // index.
            ASSERT_GE(p.x, box.x) << i;
            ASSERT_LE(p.x, box.x + box.w) << i;
            ASSERT_GE(p.y, box.y) << i;
            ASSERT_LE(p.y, box.y + box.h) << i;
        }
    }
    EXPECT_EQ(mostPatrols, 12);
    EXPECT_TRUE(reversed);
    // Exactly twelve launches in 10 s, because no patrol was lost that would need replacing.
    EXPECT_EQ(station->launchCount, 12);
}

TEST_F(PatrolGameTest, RetiredStationLeavesNoPatrolBehind) {
    PatrolStation* station = new PatrolStation(game, 1, 1, 0.5f, 300.0f, 200.0f, 800.0f, 400.0f);
    game->enemies.push_back(station);
    game->player.lives = 1000;
    // Ninety steps give 3 s of launching, so some patrols are out before the station starts dying.
    for (int i = 0; i < 90; ++i) {
        step(kStep);
    }
    ASSERT_GT(station->countPatrols(false), 0);
    station->startDying();
    // Forty steps, about 1.33 s, are enough for the station's removal to clear every patrol, both
    // those in the list and those queued.
    for (int i = 0; i < 40; ++i) {
        step(kStep);
    }
    for (const Enemy* enemy : game->enemies) {
        EXPECT_NE(enemy->typeId(), int(EnemyType::Patrol));
    }
    EXPECT_TRUE(game->pendingSpawns.empty());
}

} // namespace

// Drawing.

namespace {

TEST_F(PatrolTest, PatrolShapeFacesItsDirectionAtFullStrength) {
    const struct {
        int direction;
        Vec2 tail;
    } cases[] = {{1, {-22.0f, 0.0f}}, {2, {0.0f, -22.0f}}, {3, {22.0f, 0.0f}}, {0, {0.0f, 22.0f}}};
    PatrolStation* station = addStation();
    for (const auto& c : cases) {
        Renderer renderer(10000);
        Patrol patrol(&game, 1, station, 100.0f, 100.0f);
        patrol.spawnTimer = 0.0f;
        patrol.direction = c.direction;
        patrol.age = 0.4f;
        // In this test the 3.0 and 0.25 passed to drawBody leave the tail at 22 and every colour
        // at full alpha. The call also copies age into animTime.
        patrol.drawBody(renderer, 100.0f, 100.0f, 3.0f, 0.25f);
        ASSERT_EQ(renderer.vertices.size(), 14u * 3u);
        EXPECT_NEAR(renderer.vertices[2].x, 100.0f + c.tail.x, 1e-3f) << c.direction;
        EXPECT_NEAR(renderer.vertices[2].y, 100.0f + c.tail.y, 1e-3f) << c.direction;
        EXPECT_EQ(patrol.animTime, 0.4f);
        for (std::size_t v = 0; v < renderer.vertices.size(); ++v) {
            // There are 14 triangles. Triangles 4 to 11, which are vertices 12 to 35, are aqua,
            // and the rest are yellow.
            const bool side = v >= 12 && v < 36;
            EXPECT_EQ(renderer.vertices[v].colour, side ? kAqua : kYellow) << v;
        }
    }
}

TEST_F(PatrolTest, ArrivingPatrolIsNotDrawn) {
    Renderer renderer(1000);
    Patrol patrol(&game, 1, addStation(), 100.0f, 100.0f);
    // Any arrival time still left means that nothing is drawn.
    patrol.spawnTimer = 0.2f;
    patrol.drawBody(renderer, 100.0f, 100.0f, 1.0f, 1.0f);
    EXPECT_TRUE(renderer.vertices.empty());
}

TEST_F(PatrolTest, RectFrameIsFourMitredBandsInside) {
    Renderer renderer(1000);
    drawRectFrame(renderer, {10.0f, 20.0f, 100.0f, 50.0f}, 2.0f, kYellow);
    // Four bands of two triangles each give 24 vertices.
    ASSERT_EQ(renderer.vertices.size(), 24u);
    for (const Vertex& v : renderer.vertices) {
        EXPECT_GE(v.x, 10.0f);
        EXPECT_LE(v.x, 110.0f);
        EXPECT_GE(v.y, 20.0f);
        EXPECT_LE(v.y, 70.0f);
        // Every corner lies on the outer edge or 2 inside it.
        const bool onBandX = v.x == 10.0f || v.x == 12.0f || v.x == 108.0f || v.x == 110.0f;
        const bool onBandY = v.y == 20.0f || v.y == 22.0f || v.y == 68.0f || v.y == 70.0f;
        EXPECT_TRUE(onBandX && onBandY) << v.x << ", " << v.y;
    }
}

TEST_F(PatrolTest, ExplicitBoxDrawsItsFrameAndFourEchoes) {
    const Rect box = {300.0f, 200.0f, 400.0f, 300.0f};
    PatrolStation* station = addStation(box);
    game.time = 0.0f;
    Renderer renderer(10000);
    station->drawUnderlay(renderer, 0.0f, 0.0f, 1.0f, 1.0f);
    // The frame comes first, then four echoes, with 24 vertices each.
    ASSERT_EQ(renderer.vertices.size(), 5u * 24u);
    // The frame in yellow at time 0, alpha 160; echo i starts grown by m and fades.
    const struct {
        float grownBy;
        int alpha;
    } frames[] = {{0.0f, 160}, {1.0f, 80}, {6.0f, 73}, {19.0f, 56}, {40.0f, 30}};
    for (int i = 0; i < 5; ++i) {
        // The first vertex of each frame is its top-left corner, moved outward by that frame's
        // growth.
        const Vertex& corner = renderer.vertices[std::size_t(i) * 24];
        EXPECT_EQ(corner.x, box.x - frames[i].grownBy) << i;
        EXPECT_EQ(corner.y, box.y - frames[i].grownBy) << i;
        EXPECT_EQ(int(corner.colour.a), frames[i].alpha) << i;
        // Red at 255 means yellow at time 0, since aqua's red is 0.
        EXPECT_EQ(corner.colour.r, 255) << i;
    }
}

TEST_F(PatrolTest, ExplicitBoxGrowsInWhileTheStationArrives) {
    const Rect box = {300.0f, 200.0f, 400.0f, 300.0f};
    PatrolStation* station = addStation(box);
    // With 1.5 s of arrival in total, 0.375 has passed. That gives sin(π/4) ≈ 0.707, so the frame
    // is inset by 32 * 0.293 ≈ 9.37.
    station->spawnTimer = 1.125f;  // a quarter through: grow-in at sin(pi/4)
    game.time = 1.5f;              // half the colour cycle: aqua
    Renderer renderer(10000);
    station->drawUnderlay(renderer, 0.0f, 0.0f, 1.0f, 0.5f);
    const float inset = 32.0f * (1.0f - std::sin(kPi / 4.0f));
    EXPECT_NEAR(renderer.vertices[0].x, box.x + inset, 1e-3f);
    // Alpha 80 is half of the frame's 160 seen in the previous test, with 0.5 passed as the last
    // argument.
    EXPECT_EQ(renderer.vertices[0].colour, (Color{0, 255, 201, 80}));
}

// A screen test that draws to a real GL context and reads pixels back.
TEST(PatrolScreenTest, DrawsPatrolsAndTheStationBox) {
    GlTestContext gl(320, 200);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    Game game(new GameMode());
    seedRandom(8);
    PatrolStation station(&game, 1, 0, 0.5f, 40.0f, 40.0f, 240.0f, 120.0f);
    station.spawnTimer = 0.0f;
    Patrol right(&game, 1, &station, 160.0f, 44.0f);
    right.spawnTimer = 0.0f;
    right.direction = 1;
    right.age = 0.3f;
    Patrol down(&game, 1, &station, 276.0f, 100.0f);
    down.spawnTimer = 0.0f;
    down.direction = 2;
    down.age = 1.1f;

    gl.beginFrame();
    // Two triangles paint the whole 320 by 200 view black, so that anything lit afterward comes
    // from the station or the patrols.
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 0.0f, 320.0f, 200.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 200.0f, 0.0f, 200.0f);
    station.drawUnderlay(renderer, station.position.x, station.position.y, 1.0f, 1.0f);
    right.drawBody(renderer, right.position.x, right.position.y, 1.0f, 1.0f);
    down.drawBody(renderer, down.position.x, down.position.y, 1.0f, 1.0f);
    renderer.flush();
    gl.saveScreenshot("patrol_screen.png");

    // The box frame's left band, and a patrol's yellow front face ahead of its centre.
    const unsigned int frame = gl.pixelAt(40, 100);
    // x 40 is the box's left edge, where its frame band lies.
    EXPECT_GT(frame & 0xFF, 100u);
    int yellow = 0;
    for (int x = 160; x < 178; ++x) {
        for (int y = 30; y < 58; ++y) {
            const unsigned int p = gl.pixelAt(x, y);
            // A pixel counts as yellow when its first two bytes are above 200 and its third is
            // below 60.
            yellow += (p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) < 60;
        }
    }
    EXPECT_GT(yellow, 20);
}

} // namespace
