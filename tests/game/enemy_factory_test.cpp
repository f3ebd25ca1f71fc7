// The enemy factory: what each type id builds, the extra delay, the BorderBeamer pair, the sides
// of new PatrolStations, and the Asteroid top-up of the game's step.
#include "engine/random.h"
#include "game/enemies/asteroid.h"
#include "game/enemies/border_beamer.h"
#include "game/enemies/patrol_station.h"
#include "game/enemies/snake.h"
#include "game/game.h"
#include "game/game_mode.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Seeding with 3 makes the factory's random choices the same on every run. gGame points at this
// fixture's game for code that reads the global, and TearDown clears it so it never points at a
// destroyed game.
class EnemyFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedRandom(3);
        gGame = &game;
    }
    void TearDown() override { gGame = nullptr; }

    // The fixture owns every enemy in the list and deletes each one. Resetting spawnedThisStep
    // lets each case check that flag from false.
    void clear() {
        for (Enemy* enemy : game.enemies) delete enemy;
        game.enemies.clear();
        game.spawnedThisStep = false;
    }

    Game game{new GameMode()};
};

TEST_F(EnemyFactoryTest, EachTypeBuildsItsKind) {
    struct Case {
        int type;
        int built;          // enemies appended
        int firstType;      // typeId of the first appended
        // For most types 3.5 is the 2 s extra delay plus 1.5. For type 6 the first appended enemy
        // is the one of the pair without the delay, and type 7 shows 2.0.
        float spawnTimer;   // of the first appended, with an extra delay of 2 s
    };
    // Types 1, 8, 10, 14, 15 and -1 append nothing and leave spawnedThisStep false. Types 11 to 13
    // append chains of 12, 7 and 20 enemies, and each chain starts with a type-11 enemy.
    const Case cases[] = {
        {0, 1, 0, 3.5f},    {1, 0, 0, 0.0f},    {2, 1, 2, 3.5f},   {3, 1, 3, 3.5f},
        {4, 1, 4, 3.5f},    {5, 1, 5, 3.5f},    {6, 2, 6, 1.5f},   {7, 1, 7, 2.0f},
        {8, 0, 0, 0.0f},    {9, 1, 9, 3.5f},    {10, 0, 0, 0.0f},  {11, 12, 11, 1.5f},
        {12, 7, 11, 1.5f},  {13, 20, 11, 1.5f}, {14, 0, 0, 0.0f},  {15, 0, 0, 0.0f},
        {-1, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        clear();
        // Schedule 4, no position given, extra delay 2 s.
        game.spawnEnemy(c.type, 4, std::nullopt, 2.0f);
        // This is an ASSERT so that front() is only read when something was built.
        ASSERT_EQ(int(game.enemies.size()), c.built);
        EXPECT_EQ(game.spawnedThisStep, c.built > 0);
        if (c.built == 0) continue;
        const Enemy* first = game.enemies.front();
        EXPECT_EQ(first->typeId(), c.firstType);
        EXPECT_FLOAT_EQ(first->spawnTimer, c.spawnTimer);
        // The schedule id reaches every appended enemy, not only the first.
        for (const Enemy* enemy : game.enemies) EXPECT_EQ(enemy->scheduleId, 4);
    }
    clear();
}

TEST_F(EnemyFactoryTest, SnakeTypesBuildChainsOfTheirSizeAtTheGivenPoint) {
    const int sizes[3] = {48, 32, 64};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        clear();
        // The three snake types follow on from EnemyType::Snake, so t picks size 0, 1 or 2. Their
        // widths are 48, 32 and 64.
        game.spawnEnemy(int(EnemyType::Snake) + t, 2, Vec2{500.0f, 300.0f}, 0.0f);
        const Snake* head = dynamic_cast<const Snake*>(game.enemies.front());
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->sizeType, t);
        EXPECT_EQ(head->size.x, float(sizes[t]));
        EXPECT_EQ(head->position, (Vec2{500.0f, 300.0f}));
        // The head's chain length equals the number of enemies in the list, so the whole chain was
        // appended.
        EXPECT_EQ(head->chainLength(), int(game.enemies.size()));
    }
    clear();
}

TEST_F(EnemyFactoryTest, ABorderBeamerPairIsLinkedAcrossTheArena) {
    game.spawnEnemy(int(EnemyType::BorderBeamer), 6, std::nullopt, 1.0f);
    ASSERT_EQ(game.enemies.size(), 2u);
    // The factory appends the second of the pair first, so index 0 holds the one with first ==
    // false.
    const BorderBeamer* second = dynamic_cast<const BorderBeamer*>(game.enemies[0]);
    const BorderBeamer* first = dynamic_cast<const BorderBeamer*>(game.enemies[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->first);
    EXPECT_FALSE(second->first);
    EXPECT_EQ(first->side, 0);
    EXPECT_EQ(second->side, 2);
    EXPECT_EQ(first->direction, -second->direction);
    EXPECT_EQ(first->partner, second);
    EXPECT_EQ(second->partner, first);
    // Both beamers share an x and stand on sides 0 and 2, which are opposite.
    EXPECT_EQ(second->position.x, first->position.x);
    // Only the first of the pair waits out the extra delay.
    EXPECT_FLOAT_EQ(first->spawnTimer, 2.5f);
    EXPECT_FLOAT_EQ(second->spawnTimer, 1.5f);
    clear();
}

TEST_F(EnemyFactoryTest, NewStationsTakeASideAwayFromTheStationsInUse) {
    // With a station on side 1 in use, every one of ten picks is 3, so the result does not depend
    // on chance.
    game.enemies.push_back(new PatrolStation(&game, -1, 1));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(game.pickPatrolStationSide(), 3);
    clear();
    game.enemies.push_back(new PatrolStation(&game, -1, 0));
    game.enemies.push_back(new PatrolStation(&game, -1, 2));
    // With stations on sides 0 and 2, only the free sides 1 and 3 come back.
    for (int i = 0; i < 10; ++i) {
        const int side = game.pickPatrolStationSide();
        EXPECT_TRUE(side == 1 || side == 3) << side;
    }
    // A station built by the factory stands on the side it was given.
    game.spawnEnemy(int(EnemyType::PatrolStation), -1, std::nullopt, 0.0f);
    const PatrolStation* built = dynamic_cast<const PatrolStation*>(game.enemies.back());
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->side == 1 || built->side == 3);
    clear();
}

TEST_F(EnemyFactoryTest, SetEnemyCountRetiresOrBuildsAsteroids) {
    for (int i = 0; i < 4; ++i) game.spawnEnemy(int(EnemyType::Asteroid), -1, std::nullopt, 0.0f);
    // The dying one among the four must not count toward the target of 2.
    game.enemies[0]->startDying();
    game.setEnemyCount(int(EnemyType::Asteroid), 2);
    // kAnySchedule counts Asteroids whatever their schedule.
    EXPECT_EQ(game.countEnemies(int(EnemyType::Asteroid), kAnySchedule), 2);
    clear();
    // Raising the count from 1 to 2 builds one Asteroid with no schedule and no spawn delay.
    game.spawnEnemy(int(EnemyType::Asteroid), -1, std::nullopt, 0.0f);
    game.setEnemyCount(int(EnemyType::Asteroid), 2);
    ASSERT_EQ(game.enemies.size(), 2u);
    EXPECT_EQ(game.enemies[1]->scheduleId, kNoSchedule);
    EXPECT_EQ(game.enemies[1]->spawnTimer, 0.0f);
    clear();
}

TEST_F(EnemyFactoryTest, TheStepTopsUpOneAsteroidAtATime) {
    // Each step of 1/30 s adds at most one Asteroid, so the counts over steps 1 to 5 are 1, 2, 3,
    // 3, 3.
    game.asteroidTarget = 3;
    for (int step = 1; step <= 5; ++step) {
        game.update(1.0f / 30.0f, PlayerControls());
        EXPECT_EQ(game.countEnemies(int(EnemyType::Asteroid), kAnySchedule), std::min(step, 3)) << step;
    }
    // Every enemy left after the steps is an unscheduled Asteroid, so the step's top-up built
    // nothing else.
    for (const Enemy* enemy : game.enemies) {
        EXPECT_EQ(enemy->scheduleId, kNoSchedule);
        EXPECT_NE(dynamic_cast<const Asteroid*>(enemy), nullptr);
    }
}

} // namespace
