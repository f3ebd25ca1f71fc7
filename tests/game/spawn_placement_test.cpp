// Spawn placement: draw order, retries and their messages, spacing, clamping, counts, the factory and drops.
#include "game_test_support.h"

#include "engine/random.h"
#include "support/case_names.h"

#include <string>

namespace {

using SpawnPlacementTest = GameFixture;

// The random value that puts a uniform draw at v in [lo, hi].
int valueFor(float v, float lo, float hi) {
    // Turns a value v in [lo, hi] into the raw random value in 0..32767 that draws it, rounding to
    // nearest; for v 720 in [48, 1392], 672/1344 × 32767 + 0.5 = 16384.
    return int((v - lo) / (hi - lo) * 32767.0f + 0.5f);
}

// Two values that draw the spawn-area point (x, y): y first.
std::vector<int> spawnAreaPoint(float x, float y) {
    // The spawn area spans 48..1392 in x and 48..752 in y, and y is drawn first, so its value goes
    // first.
    return {valueFor(y, 48.0f, 752.0f), valueFor(x, 48.0f, 1392.0f)};
}

// Counts every occurrence of the text, each search starting one character past the last match, so
// a match anywhere counts, not only a whole line.
int countLines(const std::string& text, const std::string& line) {
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(SpawnPlacementTest, ArenaPointDrawsYThenX) {
    // The first value 0 sets y to its lowest, 48, and the second value 32767 sets x to its
    // highest, 1392.
    scriptRandomValues({0, 32767});
    Vec2 p = game->randomArenaPoint(false);
    EXPECT_FLOAT_EQ(p.x, 1392.0f);
    EXPECT_FLOAT_EQ(p.y, 48.0f);
    scriptRandomValues({32767, 0});
    // With the flag set the bounds move 48 inward: value 32767 now gives y 704 and value 0 gives x
    // 96.
    p = game->randomArenaPoint(true);
    EXPECT_FLOAT_EQ(p.x, 96.0f);
    EXPECT_FLOAT_EQ(p.y, 704.0f);
}

TEST_F(SpawnPlacementTest, ArenaPointRetriesInsideTheKeepOutBox) {
    // The Player rests at (720, 400): the box spans 560..880 x 240..560, edges inside.
    std::vector<int> values = spawnAreaPoint(720.0f, 400.0f);
    // The first point is the Player's own position, inside the box, so it is rejected and this
    // second point is drawn, using all four values.
    std::vector<int> second = spawnAreaPoint(300.0f, 200.0f);
    values.insert(values.end(), second.begin(), second.end());
    scriptRandomValues(values);
    Vec2 p = game->randomArenaPoint(false);
    // The tolerance covers the rounding in valueFor.
    EXPECT_NEAR(p.x, 300.0f, 0.05f);
    EXPECT_NEAR(p.y, 200.0f, 0.05f);
}

TEST_F(SpawnPlacementTest, KeepOutBoxLeadsAMovingPlayer) {
    // A 320 box centred on (720, 400) starts at x 720 − 160 = 560.
    Rect atRest = game->playerKeepOutBox(320.0f);
    EXPECT_FLOAT_EQ(atRest.x, 560.0f);
    EXPECT_FLOAT_EQ(atRest.y, 240.0f);
    EXPECT_FLOAT_EQ(atRest.w, 320.0f);
    game->player.velocity = {360.0f, 0.0f};
    Rect moving = game->playerKeepOutBox(320.0f);
    EXPECT_FLOAT_EQ(moving.x, 560.0f + 120.0f);
    game->player.velocity = {0.0f, -180.0f};
    moving = game->playerKeepOutBox(240.0f);
    // A 240 box at rest would start at y 280; an upward velocity of 180 moves it a further 84 up,
    // to 196.
    EXPECT_FLOAT_EQ(moving.y, 400.0f - 120.0f * 0.7f - 120.0f);
}

TEST_F(SpawnPlacementTest, EnemyPositionGivesUpAfterFiftyTriesWithTheLastPoint) {
    std::vector<int> inside;
    // 2500 points, all inside the keep-out box at x 700..706, enough for 50 rounds of 50 tries
    // each.
    for (int i = 0; i < 50 * 50; ++i) {
        std::vector<int> p = spawnAreaPoint(700.0f + float(i % 7), 400.0f);
        inside.insert(inside.end(), p.begin(), p.end());
    }
    scriptRandomValues(inside);
    testing::internal::CaptureStdout();
    Vec2 p = game->randomEnemyPosition(0);
    std::string out = testing::internal::GetCapturedStdout();
    // Each of the 50 rounds gives up with the "(group? 0)" line, and the final give-up line
    // appears once.
    EXPECT_EQ(countLines(out, "Exceeded maximum random spawn position tries (group? 0)\n"), 50);
    EXPECT_EQ(countLines(out, "Exceeded maximum random spawn position tries for enemyType 0\n"), 1);
    // The enemyType line is the last thing printed.
    EXPECT_EQ(out.rfind("for enemyType 0"), out.size() - std::string("for enemyType 0\n").size());
    // The last point drawn is kept: (2500 − 1) % 7 = 0, so x is 700.
    EXPECT_NEAR(p.x, 700.0f + float((50 * 50 - 1) % 7), 0.05f);
}

TEST_F(SpawnPlacementTest, EnemyPositionRejectsUnspacedPoints) {
    TestEnemy* beamer = addEnemy(5, 300.0f, 200.0f);
    (void)beamer;
    // At 30 from an enemy of type 5, the point is inside the 72 spacing the table below gives
    // Beamers, so it is rejected.
    std::vector<int> values = spawnAreaPoint(330.0f, 200.0f);   // 30 from the other Beamer
    std::vector<int> second = spawnAreaPoint(1000.0f, 600.0f);
    values.insert(values.end(), second.begin(), second.end());
    scriptRandomValues(values);
    Vec2 p = game->randomEnemyPosition(5);
    EXPECT_NEAR(p.x, 1000.0f, 0.05f);
    EXPECT_NEAR(p.y, 600.0f, 0.05f);
}

struct SpacingCase {
    const char* name;
    // With -1 no enemy is added and distance is measured from the Player.
    int otherType;    // -1: no other enemy
    int type;
    float distance;   // from the other enemy (or the Player, for snakes)
    bool spaced;
};

class SpacingTest : public GameFixture, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(SpacingTest, SpacingByType) {
    const SpacingCase& c = GetParam();
    // from defaults to the Player, which is what the snake cases measure from.
    Vec2 from = game->player.position;
    if (c.otherType >= 0) {
        from = {200.0f, 150.0f};
        addEnemy(c.otherType, from.x, from.y);
    }
    // The candidate lies distance to the right of from, on the same y.
    EXPECT_EQ(game->isSpacedForType(c.type, from.x + c.distance, from.y), c.spaced) << c.name;
}

// Limits are inclusive: exactly 120 or 72 passes and a little less fails; an enemy of another type
// never blocks, and type 0 passes even at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SpacingTest,
    ::testing::Values(SpacingCase{"emitter exactly 120", 2, 2, 120.0f, true},
                      SpacingCase{"emitter closer", 2, 2, 119.9f, false},
                      SpacingCase{"beamer exactly 72", 5, 5, 72.0f, true},
                      SpacingCase{"beamer closer", 5, 5, 71.9f, false},
                      SpacingCase{"asteroid closer", 7, 7, 95.0f, false},
                      SpacingCase{"asteroid apart", 7, 7, 97.0f, true},
                      SpacingCase{"other type does not count", 5, 2, 10.0f, true},
                      SpacingCase{"grunts always pass", 0, 0, 1.0f, true},
                      SpacingCase{"snake near player", -1, 11, 159.0f, false},
                      SpacingCase{"snake exactly 160", -1, 11, 160.0f, true},
                      SpacingCase{"small snake", -1, 12, 101.0f, true},
                      SpacingCase{"large snake", -1, 13, 319.0f, false}),
    CaseNamed());

struct ClusterCase {
    const char* name;
    float centreX;
    float centreY;
    // Raw random values fed to the draw, not a length or an angle.
    int radiusValue;
    int angleValue;
    float expectedX;
    float expectedY;
};

class ClusterTest : public GameFixture, public ::testing::WithParamInterface<ClusterCase> {};

TEST_P(ClusterTest, MembersAreClampedIntoTheSpawnArea) {
    const ClusterCase& c = GetParam();
    // The radius value is drawn first, then the angle value.
    scriptRandomValues({c.radiusValue, c.angleValue});
    Vec2 p = game->clusterMemberPosition(0, c.centreX, c.centreY);
    EXPECT_NEAR(p.x, c.expectedX, 0.05f) << c.name;
    EXPECT_NEAR(p.y, c.expectedY, 0.05f) << c.name;
}

// From the results, angle value 0 points towards +x, 16384 towards −x and 8192 towards +y;
// clamping stops at 1391 and 751, one short of the spawn area's top, while the low clamp is 48.
INSTANTIATE_TEST_SUITE_P(Table, ClusterTest,
                         ::testing::Values(ClusterCase{"right edge", 1300.0f, 700.0f, 32767, 0, 1391.0f, 700.0f},
                                           ClusterCase{"left edge", 100.0f, 100.0f, 32767, 16384, 48.0f, 100.0f},
                                           ClusterCase{"bottom edge", 200.0f, 700.0f, 32767, 8192, 200.0f, 751.0f},
                                           ClusterCase{"inside", 200.0f, 200.0f, 0, 0, 200.0f, 200.0f}),
                         CaseNamed());

TEST_F(SpawnPlacementTest, ClusterGivesUpWithItsOwnLine) {
    std::vector<int> values;
    for (int i = 0; i < 50; ++i) {
        // The angle values change each try but cannot move a point of radius 0.
        values.push_back(0);   // radius 0: the centre, inside the keep-out box
        values.push_back(i);
    }
    scriptRandomValues(values);
    testing::internal::CaptureStdout();
    Vec2 p = game->clusterMemberPosition(0, 720.0f, 400.0f);
    std::string out = testing::internal::GetCapturedStdout();
    // Unlike randomEnemyPosition, the cluster prints one give-up line and returns the last point,
    // the centre.
    EXPECT_EQ(out, "Exceeded maximum random spawn group position tries\n");
    EXPECT_FLOAT_EQ(p.x, 720.0f);
}

TEST_F(SpawnPlacementTest, FreeTrinketSpotWantsAnEnemyNearForTwentyTests) {
    // No enemy on the field: the first twenty points fail for want of one, the 21st is taken.
    std::vector<int> values;
    // Points at x 100, 150, … 1100: the first twenty fail with no enemy near, and the 21st, at x
    // 1100, is taken once that need is dropped.
    for (int i = 0; i < 21; ++i) {
        std::vector<int> p = spawnAreaPoint(100.0f + 50.0f * float(i), 100.0f);
        values.insert(values.end(), p.begin(), p.end());
    }
    scriptRandomValues(values);
    Vec2 p = game->freeTrinketPosition();
    EXPECT_NEAR(p.x, 100.0f + 50.0f * 20.0f, 0.05f);
}

TEST_F(SpawnPlacementTest, FreeTrinketSpotUsesTheThirtyFirstPointWhenAllFail) {
    std::vector<int> values;
    // All 31 points lie inside the box; after 30 failed tests the 31st, at x 730, is returned.
    for (int i = 0; i < 31; ++i) {
        std::vector<int> p = spawnAreaPoint(700.0f + float(i), 400.0f);   // inside the 400 box
        values.insert(values.end(), p.begin(), p.end());
    }
    values.push_back(0);   // a sentinel that must not be drawn
    scriptRandomValues(values);
    Vec2 p = game->freeTrinketPosition();
    EXPECT_NEAR(p.x, 730.0f, 0.05f);
    // The sentinel is still the next scripted value, so no extra draw was made.
    EXPECT_EQ(randomValue(), 0);
}

TEST_F(SpawnPlacementTest, TrinketSpotRules) {
    // An enemy of type 2 at (200, 200) and a Diamond at (1000, 200) set the clearances checked
    // below.
    addEnemy(2, 200.0f, 200.0f);
    game->trinkets.push_back(new TestTrinket(game, TrinketKind::Diamond, 1000.0f, 200.0f));
    // With the Player at (720, 400), y 600 is on the box edge, and edges count as inside.
    EXPECT_FALSE(game->isTrinketSpotFree(false, 720.0f, 600.0f)) << "keep-out box edge";
    // The clearance from the type 2 enemy lies between 399 and 401.
    EXPECT_FALSE(game->isTrinketSpotFree(false, 200.0f, 399.0f)) << "near an emitter";
    EXPECT_TRUE(game->isTrinketSpotFree(false, 200.0f, 401.0f));
    // The clearance from another trinket lies between 39 and 41.
    EXPECT_FALSE(game->isTrinketSpotFree(false, 1039.0f, 200.0f)) << "near a trinket";
    EXPECT_TRUE(game->isTrinketSpotFree(false, 1041.0f, 200.0f));
    // With the flag set an enemy must be within 360: the type 2 enemy is 350 away here, 370 on the
    // next line.
    EXPECT_TRUE(game->isTrinketSpotFree(true, 200.0f, 550.0f)) << "an enemy within 360";
    EXPECT_FALSE(game->isTrinketSpotFree(true, 200.0f, 570.0f)) << "no enemy within 360";
}

TEST_F(SpawnPlacementTest, CountsSkipDyingEnemiesAndFilterBySchedule) {
    // a and b differ only in their last constructor argument, which is what the schedule filter
    // below tells apart.
    TestEnemy* a = new TestEnemy(game, 0, 100.0f, 100.0f, 2, 32, 4);
    TestEnemy* b = new TestEnemy(game, 0, 200.0f, 100.0f, 2, 32, 5);
    TestEnemy* dying = new TestEnemy(game, 0, 300.0f, 100.0f, 2, 32, 4);
    dying->dying = true;
    TestEnemy* optional = new TestEnemy(game, 7, 400.0f, 100.0f, 2, 32, 4);
    optional->required = false;
    game->enemies = {a, b, dying, optional};
    // The dying enemy is never counted; with any schedule both a and b count, with schedule 4 only
    // a.
    EXPECT_EQ(game->countEnemies(0, kAnySchedule), 2);
    EXPECT_EQ(game->countEnemies(0, 4), 1);
    EXPECT_EQ(game->countEnemies(7, 5), 0);
    // The optional type 7 enemy is counted by schedule like the others: it matches 4, and nothing
    // matches 5.
    EXPECT_EQ(game->countOptionalEnemies(4), 1);
    EXPECT_EQ(game->countOptionalEnemies(5), 0);
    EXPECT_EQ(game->countOptionalEnemies(kAnySchedule), 1);
}

TEST_F(SpawnPlacementTest, SetEnemyCountRetiresTheFirstLiveOnes) {
    TestEnemy* first = addEnemy(7, 100.0f, 100.0f);
    TestEnemy* alreadyDying = addEnemy(7, 200.0f, 100.0f);
    alreadyDying->dying = true;
    alreadyDying->dyingTime = 0.3f;
    TestEnemy* second = addEnemy(7, 300.0f, 100.0f);
    TestEnemy* third = addEnemy(7, 400.0f, 100.0f);
    // Three live enemies of type 7 cut to 2: the first live one in list order is retired with
    // dyingTime 0, and the already dying one keeps its 0.3.
    game->setEnemyCount(7, 2);
    EXPECT_TRUE(first->dying);
    EXPECT_FLOAT_EQ(first->dyingTime, 0.0f);
    EXPECT_FLOAT_EQ(alreadyDying->dyingTime, 0.3f);
    EXPECT_FALSE(second->dying);
    EXPECT_FALSE(third->dying);
    EXPECT_EQ(game->countEnemies(7, kAnySchedule), 2);
}

TEST_F(SpawnPlacementTest, SetEnemyCountBuildsTheMissingOnesWithoutASchedule) {
    addEnemy(0, 100.0f, 100.0f);
    // From one to three: two are built with kNoSchedule, and building sets spawnedThisStep.
    game->setEnemyCount(0, 3);
    ASSERT_EQ(game->enemies.size(), 3u);
    EXPECT_EQ(game->enemies[1]->scheduleId, kNoSchedule);
    EXPECT_EQ(game->enemies[2]->typeId(), 0);
    EXPECT_TRUE(game->spawnedThisStep);
}

TEST_F(SpawnPlacementTest, FactoryBuildsAGruntWithItsExtraDelay) {
    // With an extra delay of 1.0 the grunt's spawnTimer is 2.5; it goes straight into enemies,
    // leaving pendingSpawns empty.
    game->spawnEnemy(0, 7, Vec2{300.0f, 200.0f}, 1.0f);
    ASSERT_EQ(game->enemies.size(), 1u);
    Enemy* grunt = game->enemies[0];
    EXPECT_EQ(grunt->typeId(), 0);
    EXPECT_EQ(grunt->scheduleId, 7);
    EXPECT_FLOAT_EQ(grunt->spawnTimer, 2.5f);
    EXPECT_FLOAT_EQ(grunt->position.x, 300.0f);
    EXPECT_TRUE(game->spawnedThisStep);
    EXPECT_TRUE(game->pendingSpawns.empty());
}

TEST_F(SpawnPlacementTest, FactoryWithoutAPositionPlacesItAwayFromThePlayer) {
    // With no position a point is drawn, and it must fall outside the 320 keep-out box.
    game->spawnEnemy(0, 1, std::nullopt, 0.0f);
    ASSERT_EQ(game->enemies.size(), 1u);
    Vec2 p = game->enemies[0]->position;
    Rect box = game->playerKeepOutBox(320.0f);
    EXPECT_FALSE(p.x >= box.x && p.x <= box.x + box.w && p.y >= box.y && p.y <= box.y + box.h);
}

TEST_F(SpawnPlacementTest, FactoryBuildsNothingForLaunchedKinds) {
    // Each of these types, and -3, builds nothing and leaves spawnedThisStep false.
    for (int type : {1, 8, 10, 14, 15, -3}) {
        game->spawnEnemy(type, 1, Vec2{300.0f, 200.0f}, 0.0f);
    }
    EXPECT_TRUE(game->enemies.empty());
    EXPECT_FALSE(game->spawnedThisStep);
}

TEST_F(SpawnPlacementTest, DropWithoutCarriersPutsTrinketsOnTheField) {
    // A cube (roll 0, then its phase) and four diamonds (roll 32767, then four phases).
    scriptRandomValues({0, 100, 32767, 1, 2, 3, 4});
    game->dropTrinkets(game->enemies, 2);
    ASSERT_EQ(game->trinkets.size(), 5u);
    // The run statistic counts 8 here, not the 5 trinkets made.
    EXPECT_EQ(game->runStats.trinketsSpawned, 8);
    // Handed out from the last made: the diamonds come first.
    EXPECT_EQ(game->trinkets[0]->kind, TrinketKind::Diamond);
    EXPECT_EQ(game->trinkets[4]->kind, TrinketKind::Cube);
    for (Trinket* t : game->trinkets) {
        EXPECT_FLOAT_EQ(t->spawnDelay, 0.0f);
        EXPECT_FALSE(t->required);
    }
}

TEST_F(SpawnPlacementTest, DropFillsCarriersUntilTheyAreFull) {
    TestEnemy* carrier = addEnemy(0, 100.0f, 100.0f);
    TestEnemy* nonCarrier = addEnemy(0, 200.0f, 100.0f);
    // nonCarrier already holds a cube worth 4, so only carrier can take one.
    nonCarrier->addTrinket(new TestTrinket(game, TrinketKind::Cube, 0.0f, 0.0f));
    // Two cubes: the last made goes to the only carrier, which is then full; the first is placed.
    scriptRandomValues({0, 100, 0, 200, 0});
    game->dropTrinkets(game->enemies, 2);
    // Both enemies now carry 4, one cube is left on the field, and the statistic counts 4.
    EXPECT_EQ(carrier->carriedValue(), 4);
    EXPECT_EQ(nonCarrier->carriedValue(), 4);
    ASSERT_EQ(game->trinkets.size(), 1u);
    EXPECT_EQ(game->runStats.trinketsSpawned, 4);
}

TEST_F(SpawnPlacementTest, PatrolStationSideWithNoStationsIsAnySide) {
    // With no stations the side comes from one draw: value 6 gives side 2.
    scriptRandomValues({6});
    EXPECT_EQ(game->pickPatrolStationSide(), 2);
}

TEST_F(SpawnPlacementTest, TrinketNearAnEnemyStaysInTheSpawnArea) {
    TestEnemy* enemy = addEnemy(0, 300.0f, 300.0f);
    // Twenty unscripted draws near an enemy at (300, 300), each checked against the inclusive
    // spawn-area bounds.
    for (int i = 0; i < 20; ++i) {
        Vec2 p = game->trinketPositionNear(enemy);
        EXPECT_GE(p.x, 48.0f);
        EXPECT_LE(p.x, 1392.0f);
        EXPECT_GE(p.y, 48.0f);
        EXPECT_LE(p.y, 752.0f);
    }
}

}  // namespace
