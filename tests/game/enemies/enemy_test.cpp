// The enemy skeleton: spawn-in, hit timer, death fade, arena rule, spawn-in look, trinket carrying,
// separation and what an enemy leaves behind when it goes.
#include "game/enemies/enemy.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/lightning.h"
#include "game/trinket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A kind that runs the plain skeleton and records how it is drawn.
class ProbeEnemy : public Enemy {
public:
    // Hands the base schedule id 7, size 32 and health 3, which the construction test reads back.
    // The type and portal flags let each test choose the type id and whether the spawn portal is
    // skipped.
    ProbeEnemy(Game* game, int type, bool portal, float x, float y) :
        Enemy(game, 7, 32, 3, x, y), type(type), portal(portal) {}

    // While spawnInStep reports the enemy is still arriving, the early return keeps the base
    // update and the arena bounce from running. This is why the hit timer and velocity stay
    // untouched until the spawn timer reaches 0.
    void update(float dt) override {
        if (spawnInStep(dt)) {
            return;
        }
        Enemy::update(dt);
        bounceInsideArena();
    }
    // Only records its arguments, so the draw tests can check the rounded position, scale and
    // alpha that drawArriving passes in.
    void drawBody(Renderer&, float x, float y, float scale, float alpha) override {
        ++bodyDraws;
        drawnAt = {x, y};
        drawnScale = scale;
        drawnAlpha = alpha;
    }
    int typeId() const override { return type; }
    int scoreValue() const override { return 5; }
    int threatWeight() const override { return 1; }
    // Inverted, so portal == false gives a kind that arrives without a portal and uses the longer
    // zoom.
    bool skipsSpawnPortal() const override { return !portal; }

    using Enemy::bounceInsideArena;

    int type;
    bool portal;
    int bodyDraws = 0;
    Vec2 drawnAt;
    float drawnScale = 0.0f;
    float drawnAlpha = 0.0f;
};

// Reset in SetUp and raised by each CountedTrinket destructor. A count of 0 after a removal shows
// the trinkets were handed on, not freed.
int gTrinketsDeleted = 0;

class CountedTrinket : public Trinket {
public:
    CountedTrinket(Game* game, TrinketKind kind) : Trinket(game, kind) {}
    ~CountedTrinket() override { ++gTrinketsDeleted; }
};

// The two type ids the tests mix, so separation can be checked with and without a type filter.
constexpr int kDiver = int(EnemyType::Diver);
constexpr int kGrunt = int(EnemyType::Grunt);

class EnemyTest : public ::testing::Test {
protected:
    // A fixed seed makes the rerolled arrival point and the scattered trinket positions the same
    // on every run.
    void SetUp() override {
        seedRandom(1234);
        gTrinketsDeleted = 0;
    }

    // An active enemy owned by the game's list.
    ProbeEnemy* addEnemy(int type, float x, float y, bool portal = true) {
        ProbeEnemy* enemy = new ProbeEnemy(&game, type, portal, x, y);
        // A spawn timer of 0 skips the arrival, so the first update already moves and counts down
        // timers. The enemy then lives in game.enemies, where updateEntities finds it.
        enemy->spawnTimer = 0.0f;
        game.enemies.push_back(enemy);
        return enemy;
    }

    Game game{new GameMode()};
};

TEST_F(EnemyTest, ConstructionSetsTheBaseFields) {
    // Held only by the test, outside game.enemies, so nothing in the game updates or removes it.
    std::unique_ptr<ProbeEnemy> enemy(new ProbeEnemy(&game, kDiver, true, 300.0f, 200.0f));
    EXPECT_EQ(enemy->game, &game);
    EXPECT_EQ(enemy->world, static_cast<World*>(&game));
    EXPECT_EQ(enemy->scheduleId, 7);
    EXPECT_EQ(enemy->health, 3);
    EXPECT_EQ(enemy->maxHealth, 3);
    EXPECT_EQ(enemy->shape, CircleShape);
    EXPECT_EQ(enemy->size.x, 32.0f);
    EXPECT_EQ(enemy->size.y, 32.0f);
    EXPECT_EQ(enemy->position, (Vec2{300.0f, 200.0f}));
    // The default spawn timer equals the portal duration of 1.5 s, so a fresh enemy starts with no
    // extra delay.
    EXPECT_EQ(enemy->spawnTimer, 1.5f);
    EXPECT_EQ(enemy->hitTimer, 0.0f);
    EXPECT_FALSE(enemy->dying);
    EXPECT_EQ(enemy->spawnPortal.size, 32.0f);
    EXPECT_EQ(enemy->spawnPortal.duration, 1.5f);
    EXPECT_EQ(enemy->spawnPortal.position, (Vec2{300.0f, 200.0f}));
}

TEST_F(EnemyTest, BaseTraits) {
    std::unique_ptr<ProbeEnemy> enemy(new ProbeEnemy(&game, kDiver, true, 300.0f, 200.0f));
    // Chosen far from the expected palette entry, so the check below shows the base palette entry
    // does not follow colour.
    enemy->colour = {10, 20, 30, 40};
    EXPECT_TRUE(enemy->isRequired());
    EXPECT_FALSE(enemy->hasUnderlay());
    EXPECT_EQ(enemy->drawLayer(), 4);
    EXPECT_EQ(enemy->explosionSize(), int(ExplosionSize::Medium));
    EXPECT_EQ(enemy->paletteSize(), 1);
    EXPECT_EQ(enemy->paletteColor(0), (Color{245, 235, 225, 255}));
    EXPECT_FALSE(enemy->hasTriangleBody());
    EXPECT_FALSE(enemy->hasTriangleBeamShape());
    std::vector<Triangle> triangles;
    enemy->collisionTriangles(triangles);
    EXPECT_TRUE(triangles.empty());
    EXPECT_EQ(enemy->cameraWeight(), 1.0f);
}

TEST_F(EnemyTest, ExtraSpawnDelayHoldsThenRerollsThePosition) {
    // A timer of 2.5 s means 1.0 s of extra delay before the 1.5 s arrival. The first 0.5 s step
    // only counts down and leaves the position alone.
    ProbeEnemy* enemy = addEnemy(kDiver, 700.0f, 400.0f);
    enemy->spawnTimer = 2.5f;
    enemy->velocity = {50.0f, 0.0f};
    enemy->hitTimer = 1.0f;

    enemy->update(0.5f);
    EXPECT_FLOAT_EQ(enemy->spawnTimer, 2.0f);
    EXPECT_EQ(enemy->position, (Vec2{700.0f, 400.0f}));

    // The arrival begins: a fresh point away from the player, for the enemy's own type.
    enemy->update(0.5f);
    // Crossing down to 1.5 s starts the arrival, and the test expects a new position at that
    // moment.
    EXPECT_FLOAT_EQ(enemy->spawnTimer, 1.5f);
    const Vec2 arrival = enemy->position;
    EXPECT_NE(arrival, (Vec2{700.0f, 400.0f}));
    const Rect keepOut = game.playerKeepOutBox(kSpawnKeepOutSide);
    // The bounds are inclusive, so a point on the keep-out box's edge would count as inside and
    // fail.
    EXPECT_FALSE(arrival.x >= keepOut.x && arrival.x <= keepOut.x + keepOut.w && arrival.y >= keepOut.y &&
                 arrival.y <= keepOut.y + keepOut.h);

    // The rest of the arrival stays put, and nothing else runs while arriving.
    enemy->update(1.0f);
    // 1.0 + 1.0 would take the timer from 1.5 to −0.5, but it stops at exactly 0. The hit timer
    // still reads 1.0 because nothing but the countdown ran.
    enemy->update(1.0f);
    EXPECT_EQ(enemy->spawnTimer, 0.0f);
    EXPECT_EQ(enemy->position, arrival);
    EXPECT_EQ(enemy->hitTimer, 1.0f);

    // First active step: the velocity set before the arrival survived it, moving x by 50 × 0.1 =
    // 5, and the hit timer drops to 1.0 − 0.1 = 0.9.
    enemy->update(0.1f);
    EXPECT_FLOAT_EQ(enemy->position.x, arrival.x + 5.0f);
    EXPECT_FLOAT_EQ(enemy->hitTimer, 0.9f);
}

TEST_F(EnemyTest, NoRerollWithoutAnExtraDelay) {
    ProbeEnemy* enemy = addEnemy(kDiver, 700.0f, 400.0f);
    // Exactly 1.5 s has no extra delay, so the first step counts down to 1.0 without moving the
    // enemy.
    enemy->spawnTimer = 1.5f;
    enemy->update(0.5f);
    EXPECT_EQ(enemy->position, (Vec2{700.0f, 400.0f}));
    EXPECT_FLOAT_EQ(enemy->spawnTimer, 1.0f);
}

TEST_F(EnemyTest, HitTimerCountsDownToZero) {
    ProbeEnemy* enemy = addEnemy(kDiver, 700.0f, 400.0f);
    enemy->hitTimer = 0.3f;
    enemy->update(0.2f);
    EXPECT_FLOAT_EQ(enemy->hitTimer, 0.1f);
    // 0.1 − 0.2 would be −0.1; the timer clamps at 0 instead.
    enemy->update(0.2f);
    EXPECT_EQ(enemy->hitTimer, 0.0f);
}

TEST_F(EnemyTest, DeathFadeMovesUntilItEndsThenStops) {
    ProbeEnemy* enemy = addEnemy(kDiver, 700.0f, 400.0f);
    enemy->velocity = {10.0f, 0.0f};
    // startDying resets dyingTime to 0 and sets dying, but alive stays true until the fade ends.
    enemy->startDying();
    EXPECT_TRUE(enemy->dying);
    EXPECT_EQ(enemy->dyingTime, 0.0f);

    // During the fade the enemy still moves: 10 × 0.5 = 5 units.
    enemy->update(0.5f);
    EXPECT_TRUE(enemy->alive);
    EXPECT_FLOAT_EQ(enemy->dyingTime, 0.5f);
    EXPECT_FLOAT_EQ(enemy->position.x, 705.0f);

    // 0.5 + 0.3 would be 0.8, so dyingTime caps at 0.75 and alive turns false. The last step
    // leaves x at 705, so no movement happens on the step that ends the fade.
    enemy->update(0.3f);
    EXPECT_FALSE(enemy->alive);
    EXPECT_EQ(enemy->dyingTime, 0.75f);
    EXPECT_FLOAT_EQ(enemy->position.x, 705.0f);
}

struct BounceCase {
    Vec2 position;
    Vec2 velocity;
    Vec2 expectedPosition;
    Vec2 expectedVelocity;
    bool bounced;
};

TEST_F(EnemyTest, ArenaRulePutsBackOneUnitInsideAndDampsTheBounce) {
    // With radius 16 the cases imply limits of 16 (left, top), 1424 (right) and 784 (bottom). An
    // enemy past a limit is put one unit inside it, for example 10 → 17 and 790 → 783, and that
    // velocity component is reversed and scaled by 0.8, so −50 becomes 40. The right wall counts
    // when touching (1424) but the left does not (16), and the corner case bounces both axes.
    const BounceCase cases[] = {
        {{10, 400}, {-50, 0}, {17, 400}, {40, 0}, true},
        {{1430, 400}, {50, 0}, {1423, 400}, {-40, 0}, true},
        {{1424, 400}, {50, 0}, {1423, 400}, {-40, 0}, true},   // touching the right wall counts
        {{16, 400}, {-50, 0}, {16, 400}, {-50, 0}, false},     // touching the left wall does not
        {{700, 5}, {0, -50}, {700, 17}, {0, 40}, true},
        {{700, 790}, {0, 50}, {700, 783}, {0, -40}, true},
        {{5, 795}, {-50, 50}, {17, 783}, {40, -40}, true},
        {{700, 400}, {50, 50}, {700, 400}, {50, 50}, false},
    };
    for (const BounceCase& c : cases) {
        // Built fresh for each case and called directly, so no update or spawn step changes the
        // position before the bounce.
        std::unique_ptr<ProbeEnemy> enemy(new ProbeEnemy(&game, kDiver, true, c.position.x, c.position.y));
        enemy->velocity = c.velocity;
        EXPECT_EQ(enemy->bounceInsideArena(), c.bounced) << c.position.x << "," << c.position.y;
        EXPECT_EQ(enemy->position, c.expectedPosition) << c.position.x << "," << c.position.y;
        EXPECT_EQ(enemy->velocity, c.expectedVelocity) << c.position.x << "," << c.position.y;
    }
}

struct LookCase {
    bool portal;
    float spawnTimer;
    bool showPortal;
    bool showBody;
    float scale;
    float alpha;
};

TEST_F(EnemyTest, SpawnInLookByTimerAndPortal) {
    // Both body cases sit halfway through the zoom: 0.25 of the 0.5 s portal zoom and 0.75 of the
    // 1.5 s portal-free zoom. The expected body there is 1 + 8m ≈ 6.66 times size at alpha 1 − m ≈
    // 0.29.
    const float m = std::sin(kPi / 4.0f);
    const LookCase cases[] = {
        {true, 0.0f, false, true, 1.0f, 1.0f},
        {true, 0.6f, true, false, 0.0f, 0.0f},
        {true, 1.5f, true, false, 0.0f, 0.0f},
        {true, 0.25f, true, true, 1.0f + 8.0f * m, 1.0f - m},
        {true, 2.0f, false, false, 0.0f, 0.0f},
        {false, 1.5f, false, false, 0.0f, 0.0f},
        {false, 0.75f, false, true, 1.0f + 8.0f * m, 1.0f - m},
        {false, 0.0f, false, true, 1.0f, 1.0f},
        {false, 2.0f, false, false, 0.0f, 0.0f},
    };
    for (const LookCase& c : cases) {
        std::unique_ptr<ProbeEnemy> enemy(new ProbeEnemy(&game, kDiver, c.portal, 100.0f, 100.0f));
        enemy->spawnTimer = c.spawnTimer;
        const SpawnInLook look = enemy->spawnInLook();
        EXPECT_EQ(look.showPortal, c.showPortal) << c.portal << " " << c.spawnTimer;
        EXPECT_EQ(look.showBody, c.showBody) << c.portal << " " << c.spawnTimer;
        // Scale and alpha mean nothing while the body is hidden, so they are only checked when it
        // shows.
        if (c.showBody) {
            EXPECT_NEAR(look.scale, c.scale, 1e-4f) << c.portal << " " << c.spawnTimer;
            EXPECT_NEAR(look.alpha, c.alpha, 1e-4f) << c.portal << " " << c.spawnTimer;
        }
    }
}

TEST_F(EnemyTest, DrawArrivingShowsThePortalThenTheBodyAtTheRoundedPosition) {
    Renderer renderer(100000);
    std::unique_ptr<ProbeEnemy> enemy(new ProbeEnemy(&game, kDiver, true, 100.5f, 200.4f));
    enemy->colour = {10, 200, 30, 255};
    // With no portal delay, the portal's elapsed time depends only on the spawn timer.
    enemy->spawnPortal.delay = 0.0f;

    enemy->spawnTimer = 0.6f;
    enemy->drawArriving(renderer);
    EXPECT_EQ(enemy->bodyDraws, 0);
    // Six hexagonal rings of two triangles per side.
    ASSERT_EQ(renderer.vertices.size(), std::size_t(6 * 6 * 2 * 3));
    // The portal takes its colour from the enemy; the green channel of 200 is checked.
    EXPECT_EQ(renderer.vertices[0].colour.g, 200);
    // Elapsed time is the duration minus the timer left: 1.5 − 0.6 = 0.9.
    EXPECT_FLOAT_EQ(enemy->spawnPortal.elapsed, 0.9f);

    renderer.vertices.clear();
    enemy->position = {100.5f, 200.4f};
    enemy->spawnTimer = 0.0f;
    enemy->drawArriving(renderer);
    EXPECT_TRUE(renderer.vertices.empty());
    EXPECT_EQ(enemy->bodyDraws, 1);
    // 100.5 rounds up to 101 and 200.4 down to 200.
    EXPECT_EQ(enemy->drawnAt, (Vec2{101.0f, 200.0f}));
    EXPECT_EQ(enemy->drawnScale, 1.0f);
    EXPECT_EQ(enemy->drawnAlpha, 1.0f);
}

// Carrying trinkets.

TEST_F(EnemyTest, CarryLimitCountsCubesAsFourAndDiamondsAsOne) {
    std::unique_ptr<ProbeEnemy> enemy(new ProbeEnemy(&game, kGrunt, true, 300.0f, 300.0f));
    // An empty enemy carries value 0. A cube counts 4 and a diamond 1.
    EXPECT_EQ(enemy->carriedValue(), 0);
    EXPECT_TRUE(enemy->canCarryTrinket());
    for (int i = 0; i < 3; ++i) {
        enemy->addTrinket(new Trinket(&game, TrinketKind::Diamond));
    }
    EXPECT_EQ(enemy->carriedValue(), 3);
    EXPECT_TRUE(enemy->canCarryTrinket());
    // A cube is still accepted at value 3, taking the total past the limit to 7. The cases put the
    // cut between 3, which can carry, and 4, which cannot.
    enemy->addTrinket(new Trinket(&game, TrinketKind::Cube));
    EXPECT_EQ(enemy->carriedValue(), 7);
    EXPECT_FALSE(enemy->canCarryTrinket());

    std::unique_ptr<ProbeEnemy> other(new ProbeEnemy(&game, kGrunt, true, 300.0f, 300.0f));
    // A single cube alone already reaches 4, so this enemy takes nothing more.
    other->addTrinket(new Trinket(&game, TrinketKind::Cube));
    EXPECT_EQ(other->carriedValue(), 4);
    EXPECT_FALSE(other->canCarryTrinket());
}

TEST_F(EnemyTest, RemovalReleasesEveryCarriedTrinketToTheGame) {
    ProbeEnemy* enemy = addEnemy(kGrunt, 600.0f, 300.0f);
    Trinket* cube = new CountedTrinket(&game, TrinketKind::Cube);
    Trinket* diamondA = new CountedTrinket(&game, TrinketKind::Diamond);
    Trinket* diamondB = new CountedTrinket(&game, TrinketKind::Diamond);
    enemy->addTrinket(cube);
    enemy->addTrinket(diamondA);
    enemy->addTrinket(diamondB);
    game.time = 12.5f;
    const int placedBefore = game.runStats.trinketsSpawned;

    // Marking the enemy dead and running updateEntities with a zero step means only the removal
    // path acts.
    enemy->alive = false;
    updateEntities(game.enemies, 0.0f);

    EXPECT_TRUE(game.enemies.empty());
    // No destructor ran, so the trinkets changed hands rather than being freed.
    EXPECT_EQ(gTrinketsDeleted, 0);
    ASSERT_EQ(game.trinkets.size(), std::size_t(3));
    // Released trinkets keep the order in which they were added.
    EXPECT_EQ(game.trinkets[0], cube);
    EXPECT_EQ(game.trinkets[1], diamondA);
    EXPECT_EQ(game.trinkets[2], diamondB);
    // The count rises by carried value, not by number of trinkets: 4 + 1 + 1 = 6.
    EXPECT_EQ(game.runStats.trinketsSpawned - placedBefore, 6);
    for (Trinket* trinket : game.trinkets) {
        // Each released trinket takes the game time of the release and lands 48 units or more
        // inside the bounds checked here.
        EXPECT_EQ(trinket->spawnTime, 12.5f);
        EXPECT_GE(trinket->position.x, 48.0f);
        EXPECT_LE(trinket->position.x, 1392.0f);
        EXPECT_GE(trinket->position.y, 48.0f);
        EXPECT_LE(trinket->position.y, 752.0f);
    }
}

TEST_F(EnemyTest, ReleasingNothingChangesNothing) {
    ProbeEnemy* enemy = addEnemy(kGrunt, 600.0f, 300.0f);
    // With nothing carried, the release leaves the game's trinket list and the spawn count
    // untouched.
    enemy->releaseTrinkets();
    EXPECT_TRUE(game.trinkets.empty());
    EXPECT_EQ(game.runStats.trinketsSpawned, 0);
}

TEST_F(EnemyTest, DeletingAnEnemyDeletesWhatItStillCarries) {
    ProbeEnemy* enemy = new ProbeEnemy(&game, kGrunt, true, 300.0f, 300.0f);
    enemy->addTrinket(new CountedTrinket(&game, TrinketKind::Cube));
    enemy->addTrinket(new CountedTrinket(&game, TrinketKind::Diamond));
    // The enemy was never in game.enemies, so deleting it directly destroys both carried trinkets
    // (count 2) instead of releasing them.
    delete enemy;
    EXPECT_EQ(gTrinketsDeleted, 2);
    EXPECT_TRUE(game.trinkets.empty());
}

TEST_F(EnemyTest, DeletingAnEnemyDropsOnlyItsOwnBeams) {
    ProbeEnemy* owner = new ProbeEnemy(&game, kDiver, true, 300.0f, 300.0f);
    std::unique_ptr<ProbeEnemy> other(new ProbeEnemy(&game, kDiver, true, 400.0f, 300.0f));
    Lightning beams[4];
    // The entries alternate owners, so the check shows that only the deleted enemy's entries are
    // dropped and the others keep their order.
    game.enemyBeams = {{beams, owner}, {beams + 1, other.get()}, {beams + 2, owner}, {beams + 3, other.get()}};
    delete owner;
    ASSERT_EQ(game.enemyBeams.size(), std::size_t(2));
    EXPECT_EQ(game.enemyBeams[0].beam, beams + 1);
    EXPECT_EQ(game.enemyBeams[1].beam, beams + 3);
    EXPECT_EQ(game.enemyBeams[0].owner, other.get());
}

// Separation.

TEST_F(EnemyTest, SeparationSumsOffsetsAwayFromNearNeighboursOfTheType) {
    ProbeEnemy* diver = addEnemy(kDiver, 500.0f, 500.0f);
    // With no neighbours the sum is zero.
    EXPECT_EQ(diver->separation(64.0f, kDiver), (Vec2{0.0f, 0.0f}));

    addEnemy(kDiver, 530.0f, 500.0f);
    // Each near neighbour adds self minus neighbour: 500 − 530 = −30 on x.
    EXPECT_EQ(diver->separation(64.0f, kDiver), (Vec2{-30.0f, 0.0f}));

    addEnemy(kGrunt, 500.0f, 460.0f);
    // A grunt is skipped when filtering for divers; a type of −1 counts every type and adds 500 −
    // 460 = 40 on y.
    EXPECT_EQ(diver->separation(64.0f, kDiver), (Vec2{-30.0f, 0.0f}));
    EXPECT_EQ(diver->separation(64.0f, -1), (Vec2{-30.0f, 40.0f}));

    // Exactly at the radius is not near.
    addEnemy(kDiver, 436.0f, 500.0f);
    // A distance of exactly 64 is not below the radius of 64, so the new diver is ignored. At a
    // radius of 64.5 it adds 500 − 436 = 64, giving −30 + 64 = 34.
    EXPECT_EQ(diver->separation(64.0f, kDiver), (Vec2{-30.0f, 0.0f}));
    EXPECT_EQ(diver->separation(64.5f, kDiver), (Vec2{34.0f, 0.0f}));
}

} // namespace

// The edges of the zoom-in: body and underlay show only while the timer is below the zoom time
// (0.5 s with a portal, 1.5 s without), and never during an extra delay.

namespace {

// Reports an underlay and counts its draws, so drawUnderlayArriving can be checked against the
// same timer edges as the body.
class UnderlayProbe : public ProbeEnemy {
public:
    UnderlayProbe(Game* game, bool portal) : ProbeEnemy(game, kDiver, portal, 100.0f, 100.0f) {}
    bool hasUnderlay() const override { return true; }
    void drawUnderlay(Renderer&, float, float, float, float) override { ++underlayDraws; }
    int underlayDraws = 0;
};

TEST_F(EnemyTest, BodyAndUnderlayShowOnlyBelowTheZoomTime) {
    struct Case {
        bool portal;
        float spawnTimer;
        bool shown;
    };
    const Case cases[] = {
        {false, 1.5f, false}, {false, std::nextafter(1.5f, 0.0f), true}, {false, 1.5001f, false},
        {false, 0.0f, true},  {true, 0.5f, false},                        {true, std::nextafter(0.5f, 0.0f), true},
        {true, 1.5f, false},  {true, 0.0f, true},
    };
    Renderer renderer(100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.portal ? "portal " : "no portal ") << c.spawnTimer);
        // Rebuilt on the stack for each case, so both draw counters start at zero.
        UnderlayProbe enemy(&game, c.portal);
        enemy.spawnTimer = c.spawnTimer;
        enemy.drawArriving(renderer);
        enemy.drawUnderlayArriving(renderer);
        EXPECT_EQ(enemy.bodyDraws, c.shown ? 1 : 0);
        EXPECT_EQ(enemy.underlayDraws, c.shown ? 1 : 0);
        // Clearing keeps one case's vertices out of the next.
        renderer.vertices.clear();
    }
}

} // namespace
