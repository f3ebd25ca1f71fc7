// The Asteroid: its start beyond an edge, its faces and shades, the SUPERBEAM rule, the speed and
// fade by where its box lies, the way out of one that never entered, the edge warning and its body.
#include "game/enemies/asteroid.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/game_test_support.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

// Each scripted list starts with this many zeros, which the spawn portal consumes before the
// asteroid's own draws.
constexpr int kPortalDraws = 4;

float distance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return std::sqrt(dot(d, d));
}

// Only the four game-world effect lists are summed, so HUD items don't disturb the count of death
// bursts.
std::size_t effectCount(const Game& game) {
    return game.fxLow.items.size() + game.fxGlow.items.size() + game.fxHigh.items.size() +
           game.fxLowUnscaled.items.size();
}

class AsteroidTest : public ::testing::Test {
protected:
    // A fixed seed makes every unscripted draw the same on each run.
    void SetUp() override { seedRandom(7); }

    // An asteroid placed by the test, moving along heading; far from where it began, so the
    // never-entered exit cannot trigger unless a test asks for it.
    std::unique_ptr<Asteroid> placed(int variant, Vec2 position, float heading) {
        // The helper uses schedule id -1 and a zeroed spawnTimer. startDistance is set to 1e6 so
        // the asteroid is never farther out than its start, which keeps the never-entered exit
        // from firing.
        std::unique_ptr<Asteroid> asteroid(new Asteroid(&game, -1, variant));
        asteroid->spawnTimer = 0.0f;
        asteroid->position = position;
        asteroid->heading = heading;
        asteroid->startDistance = 1.0e6f;
        return asteroid;
    }

    Game game{new GameMode()};
};

TEST_F(AsteroidTest, ConstructionDrawsItsFieldsInOrder) {
    // Portal, then (first asteroid: no distance draw) side 3, the point along it, six faces, spin.
    std::vector<int> draws(kPortalDraws, 0);
    for (int v : {3, 16384, 1, 0, 0, 0, 0, 0, 0, 32767, 0, 4}) {
        draws.push_back(v);
    }
    scriptRandomValues(draws);
    Asteroid first(&game, 3, 0);
    // The point along the side runs from -228 to 800 + 228, the arena height plus the offset on
    // both ends: 16384 / 32767 x 1256 - 228 gives about 400.
    const float along = 16384.0f / 32767.0f * (800.0f + 2.0f * 228.0f) - 228.0f;
    EXPECT_EQ(first.entrySide, 3);
    EXPECT_FLOAT_EQ(first.position.x, -228.0f);
    EXPECT_NEAR(first.position.y, along, 1e-3f);
    // The heading points from the start at (-228, along) toward (720, 400), a run of 720 + 228 =
    // 948.
    EXPECT_NEAR(first.heading, std::atan2(400.0f - along, 720.0f + 228.0f), 1e-6f);
    EXPECT_FALSE(first.entered);
    for (int face = 0; face < kAsteroidFaceCount; ++face) {
        EXPECT_EQ(first.shape.accent[face], face < 6 ? 1 : 0) << face;
    }
    EXPECT_FLOAT_EQ(first.shape.radius, 36.0f);
    EXPECT_FLOAT_EQ(first.spinAngle, kTwoPi);
    EXPECT_FLOAT_EQ(first.spinRate, -0.8f);
    EXPECT_EQ(first.colour, kPaleBlue);
    EXPECT_EQ(first.health, 6);
    EXPECT_EQ(first.scheduleId, 3);

    // With one live, the distance factor is drawn first: 0.7 + 1.2 x 1 puts it 468 out.
    Asteroid* live = new Asteroid(&game, -1, 1);
    game.enemies.push_back(live);
    draws.assign(kPortalDraws, 0);
    // The first draw of 32767 sets the distance factor to 1.9, which puts this small asteroid 468
    // out. The next two draws of 0 pick side 0 and the very start of that side, hence the corner
    // (-468, -468).
    for (int v : {32767, 0, 0}) {
        draws.push_back(v);
    }
    scriptRandomValues(draws);
    Asteroid second(&game, -1, 0);
    EXPECT_EQ(second.entrySide, 0);
    EXPECT_FLOAT_EQ(second.position.x, -468.0f);
    EXPECT_FLOAT_EQ(second.position.y, -468.0f);
}

TEST_F(AsteroidTest, StartPointLiesItsDistanceBeyondTheEdge) {
    const struct {
        int variant;
        float c;
        int sideDraw;
        int alongDraw;
        Vec2 position;
        int side;
    } cases[] = {
        // The first asteroid of either variant starts 228 out.
        {0, 0.7f, 0, 0, {-228.0f, -228.0f}, 0},
        {1, 0.7f, 1, 32767, {1668.0f, 1028.0f}, 1},
        {0, 1.0f, 2, 32767, {1728.0f, 1088.0f}, 2},
        {1, 1.9f, 7, 0, {-372.0f, -372.0f}, 3},
        {0, 1.9f, 4, 0, {-468.0f, -468.0f}, 0},
    };
    for (const auto& c : cases) {
        // The side draw is taken mod 4, so 7 gives side 3 and 4 gives side 0. An along draw of
        // 32767 puts the point at the far end of the side: on the right side at distance 228 that
        // is (1440 + 228, 800 + 228).
        scriptRandomValues({c.sideDraw, c.alongDraw});
        const AsteroidStart start = Asteroid::offEdgePoint(c.variant, c.c);
        EXPECT_EQ(start.side, c.side) << c.variant << " " << c.c;
        EXPECT_NEAR(start.position.x, c.position.x, 1e-3f) << c.variant << " " << c.c;
        EXPECT_NEAR(start.position.y, c.position.y, 1e-3f) << c.variant << " " << c.c;
    }
}

TEST_F(AsteroidTest, AccentFacesAreDrawnWithoutRepeats) {
    const struct {
        std::vector<int> draws;
        std::set<int> faces;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
        {{1, 12, 11, 10, 9, 8, 7}, {7, 8, 9, 10, 11, 12}},
        {{0, 5, 5, 5, 5, 5}, {5, 6, 7, 8, 9}},
        {{2, 25, 13, 0, 1, 3}, {0, 1, 3, 6, 12}},
    };
    for (const auto& c : cases) {
        scriptRandomValues(c.draws);
        const AsteroidShape shape = Asteroid::pickAccentFaces(50.0f);
        EXPECT_EQ(shape.radius, 50.0f);
        std::set<int> set;
        for (int face = 0; face < kAsteroidFaceCount; ++face) {
            if (shape.accent[face] != 0) {
                set.insert(face);
            }
        }
        EXPECT_EQ(set, c.faces) << c.draws[0];
    }
    // Across many seeds each flag stays 0 or 1, and five or six faces are marked, whatever the
    // draws.
    for (int seed = 1; seed < 200; ++seed) {
        seedRandom(unsigned(seed));
        const AsteroidShape shape = Asteroid::pickAccentFaces(1.0f);
        int count = 0;
        for (int flag : shape.accent) {
            EXPECT_TRUE(flag == 0 || flag == 1);
            count += flag;
        }
        EXPECT_TRUE(count == 5 || count == 6) << seed;
    }
}

TEST_F(AsteroidTest, ShadeRowsDarkenTowardBlack) {
    // Column 0 of each row is that variant's palette colour. The later columns are darker shades
    // of it, for example 199 falling to 163, 144 and 119.
    const Color expected[2][4] = {
        {{153, 199, 255, 255}, {125, 163, 209, 255}, {110, 144, 184, 255}, {91, 119, 153, 255}},
        {{25, 121, 255, 255}, {20, 99, 209, 255}, {18, 87, 184, 255}, {15, 72, 153, 255}},
    };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(asteroidShade(row, column), expected[row][column]) << row << " " << column;
        }
    }
}

TEST_F(AsteroidTest, PolygonHasThreeRingsOfPoints) {
    const struct {
        int index;
        float radius;
        float angle;
    } cases[] = {{0, 24.0f, 0.0f},        {2, 24.0f, 4.0f * kPi / 3.0f}, {3, 40.0f, kPi / 3.0f},
                 {4, 40.0f, kPi},         {6, 46.0f, kPi / 6.0f},        {7, 46.0f, kHalfPi},
                 {11, 46.0f, 11.0f * kPi / 6.0f}};
    for (const auto& c : cases) {
        const Vec2 p = asteroidPoint(c.index);
        EXPECT_NEAR(p.x, c.radius * std::cos(c.angle), 1e-4f) << c.index;
        EXPECT_NEAR(p.y, c.radius * std::sin(c.angle), 1e-4f) << c.index;
    }
}

TEST_F(AsteroidTest, FixedTraits) {
    const struct {
        int variant;
        float size;
        int layer;
    } cases[] = {{0, 72.0f, 2}, {1, 128.0f, 1}};
    for (const auto& c : cases) {
        Asteroid asteroid(&game, -1, c.variant);
        EXPECT_EQ(asteroid.size.x, c.size);
        EXPECT_EQ(asteroid.size.y, c.size);
        EXPECT_EQ(asteroid.drawLayer(), c.layer);
        EXPECT_EQ(asteroid.speed(), c.variant == 0 ? 200.0f : 120.0f);
        EXPECT_EQ(asteroid.typeId(), int(EnemyType::Asteroid));
        EXPECT_EQ(asteroid.scoreValue(), 0);
        EXPECT_EQ(asteroid.threatWeight(), 10);
        EXPECT_FALSE(asteroid.isRequired());
        EXPECT_FALSE(asteroid.hasUnderlay());
        EXPECT_TRUE(asteroid.skipsSpawnPortal());
        EXPECT_TRUE(asteroid.hasTriangleBody());
        EXPECT_TRUE(asteroid.hasTriangleBeamShape());
        EXPECT_EQ(asteroid.explosionSize(), int(ExplosionSize::Large));
        EXPECT_EQ(asteroid.cameraWeight(), 0.5f);
        EXPECT_FALSE(asteroid.canCarryTrinket());
        ASSERT_EQ(asteroid.paletteSize(), 2);
        EXPECT_EQ(asteroid.paletteColor(0), (Color{153, 199, 255, 255}));
        EXPECT_EQ(asteroid.paletteColor(1), (Color{25, 121, 255, 255}));
    }
}

TEST_F(AsteroidTest, OnlyTheSuperbeamCanHurtIt) {
    const struct {
        float superbeam;
        float hitTimerBefore;
        float hitTimerAfter;
        int healthAfter;
    } cases[] = {{0.0f, 0.0f, 0.98f, 6}, {0.0f, 0.5f, 0.98f, 6}, {3.0f, 0.5f, 0.0f, 3}, {3.0f, 1.0f, 0.0f, 3}};
    for (const auto& c : cases) {
        game.player.superbeamTimer = c.superbeam;
        std::unique_ptr<Asteroid> asteroid = placed(0, {720.0f, 400.0f}, 0.0f);
        asteroid->health = 3;
        asteroid->hitTimer = c.hitTimerBefore;
        asteroid->update(0.02f);
        EXPECT_FLOAT_EQ(asteroid->hitTimer, c.hitTimerAfter) << c.superbeam;
        EXPECT_EQ(asteroid->health, c.healthAfter) << c.superbeam;
    }
}

TEST_F(AsteroidTest, SpinsAtItsRate) {
    std::unique_ptr<Asteroid> asteroid = placed(1, {720.0f, 400.0f}, 0.0f);
    asteroid->spinAngle = 1.0f;
    asteroid->spinRate = -0.9f;
    asteroid->update(0.5f);
    // The spin angle advances by spinRate x dt: 1.0 + (-0.9 x 0.5) = 0.55.
    EXPECT_FLOAT_EQ(asteroid->spinAngle, 0.55f);
}

TEST_F(AsteroidTest, SpeedAndExitFollowWhereItsBoxLies) {
    // The small asteroid's box is 72 wide: half 36.
    const struct {
        float x;
        bool enteredBefore;
        bool enteredAfter;
        bool dying;
        float speed;
    } cases[] = {
        {720.0f, false, true, false, 200.0f},   // wholly inside
        {36.0f, false, true, false, 200.0f},    // left edge on 0 counts as inside
        {1403.0f, false, true, false, 200.0f},  // right edge at 1439
        {1404.0f, false, false, false, 200.0f}, // right edge on 1440 does not
        {-36.0f, false, false, false, 200.0f},  // touching the arena still overlaps it
        {-37.0f, false, false, false, 150.0f},  // outside, still on its way in
        {-37.0f, true, true, true, 150.0f},     // outside after crossing: it goes
        {1476.0f, true, true, false, 200.0f},   // left edge on 1440 still overlaps
        {1477.0f, true, true, true, 150.0f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Asteroid> asteroid = placed(0, {c.x, 400.0f}, kPi);
        asteroid->entered = c.enteredBefore;
        asteroid->update(0.01f);
        EXPECT_EQ(asteroid->entered, c.enteredAfter) << c.x;
        EXPECT_EQ(asteroid->dying, c.dying) << c.x;
        EXPECT_NEAR(asteroid->velocity.x, -c.speed, 1e-3f) << c.x;
        // The move for the step uses the speed just chosen: 200 x 0.01 takes 2 off x.
        EXPECT_NEAR(asteroid->position.x, c.x - c.speed * 0.01f, 1e-3f) << c.x;
    }
}

TEST_F(AsteroidTest, FadeEndsInThreeDebrisBurstsWithoutMoving) {
    std::unique_ptr<Asteroid> asteroid = placed(1, {-200.0f, 400.0f}, kPi);
    asteroid->entered = true;
    // The large asteroid's right edge is at -200 + 64 = -136, wholly outside the arena after it
    // has entered, so the first step starts the fade.
    asteroid->update(0.25f);
    ASSERT_TRUE(asteroid->dying);
    asteroid->update(0.25f);
    EXPECT_TRUE(asteroid->alive);
    const Vec2 before = asteroid->position;
    const std::size_t effects = effectCount(game);
    // The fade lasts 0.75 s, so the third 0.25-s step ends it. The asteroid doesn't move while
    // dying.
    asteroid->update(0.25f);
    EXPECT_FALSE(asteroid->alive);
    EXPECT_EQ(asteroid->position, before);
    // Three bursts of seven pieces (a Large death).
    EXPECT_EQ(effectCount(game) - effects, 21u);
}

TEST_F(AsteroidTest, OneThatNeverEnteredLeavesOnceFartherOutThanItsStart) {
    // The Player pressed to the left edge; the large asteroid drops from the top straight along it,
    // its box never wholly inside.
    game.player.position = {16.0f, 400.0f};
    std::vector<int> draws(kPortalDraws, 0);
    draws.push_back(0);     // side: top
    // Along the top side, 4217 / 32767 x (1440 + 456) - 228 gives about 16, which is the player's
    // x. The box of 128 at x = 16 crosses the left edge, so it is never wholly inside.
    draws.push_back(4217);  // x = 16
    scriptRandomValues(draws);
    Asteroid asteroid(&game, -1, 1);
    asteroid.spawnTimer = 0.0f;
    ASSERT_NEAR(asteroid.position.x, 16.0f, 0.05f);
    ASSERT_EQ(asteroid.position.y, -228.0f);
    const float startDistance = distance(asteroid.position, {720.0f, 400.0f});

    float dyingFromY = 0.0f;
    int steps = 0;
    while (asteroid.alive && steps < 3000) {
        const bool wasDying = asteroid.dying;
        asteroid.update(1.0f / 30.0f);
        ++steps;
        EXPECT_FALSE(asteroid.entered);
        if (asteroid.dying && !wasDying) {
            dyingFromY = asteroid.position.y;
        }
    }
    EXPECT_FALSE(asteroid.alive);
    // It went only once its box was past the bottom and it was farther out than at its start.
    EXPECT_GT(dyingFromY - 64.0f, 800.0f);
    EXPECT_GT(distance({asteroid.position.x, dyingFromY}, {720.0f, 400.0f}), startDistance - 5.0f);
    EXPECT_LT(dyingFromY, 400.0f + 628.0f + 10.0f);
}

TEST_F(AsteroidTest, OneOnItsWayInIsNotSentAway) {
    // Far out and approaching, it is nearer than where it started: no fade.
    for (int seed = 1; seed < 40; ++seed) {
        seedRandom(unsigned(seed));
        Asteroid asteroid(&game, -1, seed % 2);
        asteroid.spawnTimer = 0.0f;
        for (int i = 0; i < 30; ++i) {
            // Thirty steps make one second, spent on its way in from a random start, so it is
            // still nearer than where it began.
            asteroid.update(1.0f / 30.0f);
        }
        EXPECT_FALSE(asteroid.dying) << seed;
    }
}

TEST_F(AsteroidTest, EdgeWarningRisesNearItsEntryEdge) {
    const struct {
        int side;
        Vec2 position;
        float dyingTime;  // negative: not dying
        float warning;
    } cases[] = {
        {0, {500.0f, 70.0f}, -1.0f, (1.0f - 70.0f / 96.0f) / 0.4f},
        {0, {500.0f, 50.0f}, -1.0f, 1.0f},
        {0, {500.0f, -150.0f}, -1.0f, 1.0f},
        {0, {500.0f, 96.0f}, -1.0f, 0.0f},
        {0, {500.0f, 300.0f}, -1.0f, 0.0f},
        {1, {1370.0f, 300.0f}, -1.0f, (1.0f - 70.0f / 96.0f) / 0.4f},
        {2, {300.0f, 720.0f}, -1.0f, (1.0f - 80.0f / 96.0f) / 0.4f},
        {2, {300.0f, 900.0f}, -1.0f, 1.0f},
        {3, {500.0f, 300.0f}, -1.0f, 0.0f},
        {3, {20.0f, 300.0f}, 0.375f, 0.5f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Asteroid> asteroid = placed(0, c.position, 0.0f);
        asteroid->entrySide = c.side;
        if (c.dyingTime >= 0.0f) {
            asteroid->startDying();
            asteroid->dyingTime = c.dyingTime;
        }
        EXPECT_NEAR(asteroid->edgeWarning(), c.warning, 1e-4f) << c.side << " " << c.position.x << " "
                                                               << c.position.y;
    }
    EXPECT_NEAR((1.0f - 70.0f / 96.0f) / 0.4f, 0.677f, 1e-3f);
}

TEST_F(AsteroidTest, EntryPointIsPushedOntoTheEntryEdge) {
    const struct {
        int side;
        Vec2 position;
        Vec2 entry;
    } cases[] = {
        {0, {500.0f, -150.0f}, {500.0f, -150.0f}}, {0, {500.0f, 60.0f}, {500.0f, 0.0f}},
        {1, {1600.0f, 300.0f}, {1600.0f, 300.0f}}, {1, {1400.0f, 300.0f}, {1440.0f, 300.0f}},
        {2, {300.0f, 700.0f}, {300.0f, 800.0f}},   {3, {40.0f, 300.0f}, {0.0f, 300.0f}},
        {3, {-90.0f, 900.0f}, {-90.0f, 900.0f}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Asteroid> asteroid = placed(0, c.position, 0.0f);
        asteroid->entrySide = c.side;
        EXPECT_EQ(asteroid->entryPoint(), c.entry) << c.side << " " << c.position.x;
    }
}

TEST_F(AsteroidTest, CollisionHexagonIgnoresTheSpin) {
    std::unique_ptr<Asteroid> asteroid = placed(0, {300.0f, 200.0f}, 0.0f);
    asteroid->spinAngle = 1.234f;
    std::vector<Triangle> triangles;
    asteroid->collisionTriangles(triangles);
    // The six triangles fan from the centre to the hexagon's corners. The corners lie at radius
    // 36, half the small box, and at pi/6 + i x pi/3, whatever the spin.
    ASSERT_EQ(triangles.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const Triangle& t = triangles[std::size_t(i)];
        const float a = float(i) * kPi / 3.0f + kPi / 6.0f;
        EXPECT_EQ(t.p0, (Vec2{300.0f, 200.0f}));
        EXPECT_NEAR(t.p1.x, 300.0f + 36.0f * std::cos(a), 1e-3f) << i;
        EXPECT_NEAR(t.p1.y, 200.0f + 36.0f * std::sin(a), 1e-3f) << i;
        EXPECT_NEAR(t.p2.x, 300.0f + 36.0f * std::cos(a + kPi / 3.0f), 1e-3f) << i;
        EXPECT_NEAR(t.p2.y, 200.0f + 36.0f * std::sin(a + kPi / 3.0f), 1e-3f) << i;
    }
}

TEST_F(AsteroidTest, BodyIsThirteenShadedFacesOnItsRadius) {
    Renderer renderer(10000);
    std::unique_ptr<Asteroid> asteroid = placed(1, {0.0f, 0.0f}, 0.0f);
    asteroid->spinAngle = 0.0f;
    for (int face = 0; face < kAsteroidFaceCount; ++face) {
        asteroid->shape.accent[face] = face == 0 || face == 10 ? 1 : 0;
    }
    asteroid->drawBody(renderer, 100.0f, 200.0f, 1.0f, 0.5f);
    // Thirteen faces of three vertices each. Points are scaled by 64 / 46, so the outer ring of 46
    // lands on the large asteroid's radius of 64, and an alpha of 0.5 becomes 127. Face f begins
    // at vertex 3f. Faces 0 and 10 are marked and take row 1 shades, the others row 0, and the
    // shade column is different per face: vertex 30 belongs to face 10 and vertex 33 to face 11.
    ASSERT_EQ(renderer.vertices.size(), std::size_t(13 * 3));
    // Face 0 is points 0, 1, 2 at 24 of 46, scaled to the radius 64.
    EXPECT_NEAR(renderer.vertices[0].x, 100.0f + 24.0f * 64.0f / 46.0f, 1e-3f);
    EXPECT_NEAR(renderer.vertices[0].y, 200.0f, 1e-3f);
    EXPECT_EQ(renderer.vertices[0].colour, (Color{25, 121, 255, 127}));
    EXPECT_EQ(renderer.vertices[3].colour, (Color{125, 163, 209, 127}));
    EXPECT_EQ(renderer.vertices[12].colour, (Color{110, 144, 184, 127}));
    EXPECT_EQ(renderer.vertices[30].colour, (Color{15, 72, 153, 127}));
    EXPECT_EQ(renderer.vertices[33].colour, (Color{91, 119, 153, 127}));
    // Face 4's third point is outer point 6, on the radius.
    const Vertex& outer = renderer.vertices[14];
    EXPECT_NEAR(distance({outer.x, outer.y}, {100.0f, 200.0f}), 64.0f, 1e-3f);
}

TEST_F(AsteroidTest, BodyShrinksAndFadesWhileDying) {
    const struct {
        float dyingTime;
        float scale;
        int alpha;
    } cases[] = {
        {0.0f, 1.0f + 0.0f, 255},
        {0.375f, std::sin(0.5f * kHalfPi) + 0.5f * std::sin(0.5f * kPi), 127},
        {0.75f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        Renderer renderer(10000);
        std::unique_ptr<Asteroid> asteroid = placed(1, {0.0f, 0.0f}, 0.0f);
        asteroid->spinAngle = 0.0f;
        asteroid->startDying();
        asteroid->dyingTime = c.dyingTime;
        asteroid->drawBody(renderer, 0.0f, 0.0f, 1.0f, 1.0f);
        ASSERT_EQ(renderer.vertices.size(), std::size_t(39)) << c.dyingTime;
        // Point 0 at 24 x 64 / 46, scaled.
        EXPECT_NEAR(renderer.vertices[0].x, 24.0f * 64.0f / 46.0f * c.scale, 1e-3f) << c.dyingTime;
        EXPECT_EQ(int(renderer.vertices[0].colour.a), c.alpha) << c.dyingTime;
    }
}

TEST_F(AsteroidTest, NothingIsDrawnDuringAnExtraDelay) {
    Renderer renderer(10000);
    std::unique_ptr<Asteroid> asteroid = placed(0, {0.0f, 0.0f}, 0.0f);
    // A spawnTimer left above zero counts as an extra delay, during which drawBody draws nothing.
    asteroid->spawnTimer = 0.5f;
    asteroid->drawBody(renderer, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(renderer.vertices.empty());
}

// In a running game: the beam passes over it until the SUPERBEAM runs, which kills it for no points.

class AsteroidInGameTest : public GameFixture {
protected:
    Asteroid* addAsteroid(Vec2 position) {
        auto* asteroid = new Asteroid(game, -1, 0);
        asteroid->spawnTimer = 0.0f;
        asteroid->position = position;
        asteroid->heading = 0.0f;
        // As its first step in the game leaves it, before the beam is aimed.
        asteroid->hitTimer = 1.0f;
        game->enemies.push_back(asteroid);
        return asteroid;
    }
};

TEST_F(AsteroidInGameTest, TheOrdinaryBeamCannotHurtIt) {
    Asteroid* asteroid = addAsteroid({820.0f, 400.0f});
    for (int i = 0; i < 30; ++i) {
        step(1.0f / 30.0f, firing(0.0f));
        ASSERT_EQ(game->enemies.size(), 1u);
        EXPECT_EQ(asteroid->health, 6);
        EXPECT_NE(game->player.beamTarget, asteroid);
    }
}

TEST_F(AsteroidInGameTest, TheSuperbeamKillsItForNoPoints) {
    Asteroid* asteroid = addAsteroid({820.0f, 400.0f});
    game->player.superbeamTimer = 5.0f;
    const std::int64_t score = game->player.score;
    int steps = 0;
    while (!game->enemies.empty() && steps < 30) {
        step(1.0f / 60.0f, firing(0.0f));
        ++steps;
        if (!game->enemies.empty()) {
            // The health never rises above its start of 6, so the check holds only while the
            // asteroid is still on the field.
            EXPECT_LT(asteroid->health, 6 + 1);
        }
    }
    EXPECT_TRUE(game->enemies.empty());
    // Six hits at 0.025-s ticks (the last two in one tick): well under a quarter second.
    EXPECT_LE(steps, 12);
    // At 1/60-s steps with hits every 0.025 s, six hits take between 6 and 12 steps. The unchanged
    // score shows the kill gives no points.
    EXPECT_GE(steps, 6);
    EXPECT_EQ(game->player.score, score);
}

// Drawn for real: both variants in their shades.

TEST(AsteroidScreenTest, DrawsBothVariants) {
    GlTestContext gl(320, 160);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    Game game(new GameMode());
    seedRandom(11);
    Asteroid small(&game, -1, 0);
    Asteroid large(&game, -1, 1);
    for (Asteroid* asteroid : {&small, &large}) {
        asteroid->spawnTimer = 0.0f;
        asteroid->spinAngle = 0.3f;
    }
    small.position = {70.0f, 80.0f};
    large.position = {220.0f, 80.0f};

    gl.beginFrame();
    // Two triangles paint the whole 320 x 160 target black, so any pixel left untouched reads as
    // zero.
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 0.0f, 320.0f, 160.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 160.0f, 0.0f, 160.0f);
    small.drawArriving(renderer);
    large.drawArriving(renderer);
    renderer.flush();
    gl.saveScreenshot("asteroid_screen.png");

    // Centres in a blue shade, and the large one reaches farther than the small one.
    for (int x : {70, 220}) {
        const unsigned int centre = gl.pixelAt(x, 80);
        // Each centre pixel's channel in bits 16 to 23 must be bright and above the channel in
        // bits 0 to 7.
        EXPECT_GT((centre >> 16) & 0xFF, 150u) << x;
        EXPECT_GT((centre >> 16) & 0xFF, centre & 0xFF) << x;
    }
    // 58 units out toward an outer point: inside the large one only.
    const float a = kPi / 6.0f + 0.3f;
    const int dx = int(std::lround(58.0f * std::cos(a)));
    const int dy = int(std::lround(58.0f * std::sin(a)));
    EXPECT_EQ(gl.pixelAt(70 + dx, 80 + dy) & 0xFFFFFF, 0u);
    EXPECT_GT((gl.pixelAt(220 + dx, 80 + dy) >> 16) & 0xFF, 100u);
}

} // namespace

// A spawn delay on an Asteroid.

namespace {

class DelayedAsteroidTest : public ::testing::Test {
protected:
    void SetUp() override { seedRandom(21); }

    Game game{new GameMode()};
};

TEST_F(DelayedAsteroidTest, KeepsItsStartBeyondTheEdgeAndComesInWarned) {
    // A delay above the 1.5-s arrival: the step that ends it draws a random arena point, which must
    // not move the asteroid into the arena.
    game.spawnEnemy(int(EnemyType::Asteroid), -1, std::nullopt, 2.0f);
    ASSERT_EQ(game.enemies.size(), 1u);
    Asteroid* asteroid = static_cast<Asteroid*>(game.enemies[0]);
    ASSERT_FLOAT_EQ(asteroid->spawnTimer, 2.0f);
    const Vec2 start = asteroid->position;
    while (asteroid->spawnTimer > 0.0f) {
        asteroid->update(1.0f / 30.0f);
        ASSERT_EQ(asteroid->position, start) << "spawn timer " << asteroid->spawnTimer;
    }
    // Still beyond its entry edge, so the floor there warns at full strength.
    EXPECT_FLOAT_EQ(asteroid->edgeWarning(), 1.0f);
    // Then it sets off on its course, at the outside speed.
    asteroid->update(0.1f);
    const Vec2 moved = asteroid->position - start;
    // The first step outside the arena moves at 0.75 of the asteroid's speed, along its heading.
    EXPECT_NEAR(moved.x, std::cos(asteroid->heading) * asteroid->speed() * 0.75f * 0.1f, 1e-3f);
    EXPECT_NEAR(moved.y, std::sin(asteroid->heading) * asteroid->speed() * 0.75f * 0.1f, 1e-3f);
}

} // namespace
