// The Diver: its set-up, the orbit point that pulses and turns with the player's aim, keeping apart from
// other Divers away from the player, the blink, the jittery body and its contact wedge.
#include "game/enemies/diver.h"

#include "app/sprite_sheets.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/texture.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/game_test_support.h"
#include "game/palette.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The Diver's type value, used for the traits check and as the type that separation counts.
constexpr int kDiverType = int(EnemyType::Diver);

class DiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The player at (700, 400), aiming along +x, is the reference for every orbit case.
        seedRandom(11);
        gGame = &game;
        game.player.position = {700.0f, 400.0f};
        game.player.aim = 0.0f;
    }
    void TearDown() override { gGame = nullptr; }

    // The next draws are exactly these, whatever was scripted before.
    static void script(const std::vector<int>& values) {
        seedRandom(11);
        scriptRandomValues(values);
    }

    // An arrived Diver on a steady orbit: radius 120 (no pulse), no turning, no blink draw due.
    Diver* addDiver(float x, float y) {
        // The Diver goes into game.enemies, where neighbour scans find it; tests empty the list
        // with deleteEntities between cases.
        Diver* diver = new Diver(&game, 2, x, y);
        diver->spawnTimer = 0.0f;
        diver->pulseRate = 0.0f;
        diver->orbitRate = 0.0f;
        diver->orbitAngle = 0.0f;
        diver->blinkTimer = 100.0f;
        game.enemies.push_back(diver);
        return diver;
    }

    Game game{new GameMode()};
};

void expectVecNear(Vec2 got, Vec2 want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

// Unit vector from one point toward another, for the expected thrust direction.
Vec2 unitToward(Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    const float length = std::sqrt(dot(d, d));
    return d * (1.0f / length);
}

TEST_F(DiverTest, ConstructionDrawsItsFieldsInOrder) {
    // Four draws for the portal, then pulse time, pulse rate, orbit angle, orbit rate and its sign.
    script({0, 0, 0, 0, 32767, 32767, 16384, 32767, 1});
    // With these draws, 32767 gives pulseTime 8 and pulseRate 3, and 16384 gives an orbit angle of
    // π. The next 32767 sets an orbit rate of size 0.1π, and the final draw of 1 makes it
    // negative.
    std::unique_ptr<Diver> diver(new Diver(&game, 6, 300.0f, 200.0f));
    EXPECT_FLOAT_EQ(diver->pulseTime, 8.0f);
    EXPECT_FLOAT_EQ(diver->pulseRate, 3.0f);
    EXPECT_NEAR(diver->orbitAngle, kPi, 1e-3f);
    EXPECT_FLOAT_EQ(diver->orbitRate, -0.1f * kPi);
    EXPECT_EQ(diver->maxSpeed, 180.0f);
    EXPECT_EQ(diver->colour, kCerulean);
    EXPECT_EQ(diver->size.x, 30.0f);
    EXPECT_EQ(diver->health, 3);
    EXPECT_EQ(diver->scheduleId, 6);
    EXPECT_EQ(diver->blinkTimer, 0.0f);
    EXPECT_EQ(diver->blinkLength, 0.0f);
    EXPECT_TRUE(diver->model.triangles.empty());
    EXPECT_EQ(diver->shapeTicker.period, 0.1f);
    EXPECT_TRUE(diver->shapeTicker.useWorldClock);
    // -1 marks no slot yet, so the first update after arrival rebuilds the body.
    EXPECT_EQ(diver->shapeTicker.lastIndex, -1);

    // An even draw keeps the orbit rate positive.
    script({0, 0, 0, 0, 0, 0, 0, 32767, 2});
    std::unique_ptr<Diver> other(new Diver(&game, 6, 300.0f, 200.0f));
    EXPECT_FLOAT_EQ(other->pulseTime, 0.0f);
    EXPECT_FLOAT_EQ(other->pulseRate, 1.0f);
    EXPECT_FLOAT_EQ(other->orbitRate, 0.1f * kPi);
}

TEST_F(DiverTest, FixedTraits) {
    const Diver* diver = addDiver(300.0f, 300.0f);
    EXPECT_EQ(diver->typeId(), kDiverType);
    EXPECT_EQ(diver->scoreValue(), 20);
    EXPECT_EQ(diver->threatWeight(), 15);
    EXPECT_TRUE(diver->isRequired());
    EXPECT_EQ(diver->explosionSize(), int(ExplosionSize::Medium));
    EXPECT_EQ(diver->drawLayer(), 4);
    EXPECT_TRUE(diver->hasTriangleBody());
    EXPECT_FALSE(diver->hasTriangleBeamShape());
    EXPECT_FALSE(diver->skipsSpawnPortal());
    EXPECT_EQ(diver->cameraWeight(), 1.0f);
    ASSERT_EQ(diver->paletteSize(), 4);
    EXPECT_EQ(diver->paletteColor(0), (Color{219, 55, 0, 255}));
    EXPECT_EQ(diver->paletteColor(1), (Color{252, 67, 16, 255}));
    EXPECT_EQ(diver->paletteColor(2), (Color{251, 140, 34, 255}));
    EXPECT_EQ(diver->paletteColor(3), (Color{252, 216, 16, 255}));
}

TEST_F(DiverTest, ThrustsTowardAPointOnItsPulsingOrbitRoundTheAim) {
    const Vec2 diverAt{700.0f, 100.0f};
    // The orbit point lies at the player plus a radius of 120 + 180 sin(pulse phase), in the
    // direction of the aim plus the orbit angle, and thrust is 150 toward it. For phase π/2, aim π
    // and angle π/4, a radius of 300 at 5π/4 gives (700 - 212.1, 400 - 212.1). Phase 3π/2 gives a
    // radius of -60, which flips the point to the other side.
    const struct {
        float pulsePhase;  // pulseRate x pulseTime after the step
        float aim;
        float orbitAngle;
        Vec2 target;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, {820.0f, 400.0f}},               // radius 120
        {kHalfPi, 0.0f, 0.0f, {1000.0f, 400.0f}},           // the widest, 300
        {3.0f * kHalfPi, 0.0f, 0.0f, {640.0f, 400.0f}},     // -60: on the other side of the player
        {kHalfPi, kHalfPi, 0.0f, {700.0f, 700.0f}},         // the aim swings the point round
        {kHalfPi, 0.0f, kHalfPi, {700.0f, 700.0f}},         // as does its own orbit angle
        {kHalfPi, kPi, kHalfPi * 0.5f, {700.0f - 300.0f * 0.70710678f, 400.0f - 300.0f * 0.70710678f}},
    };
    for (const auto& c : cases) {
        deleteEntities(game.enemies);
        Diver* diver = addDiver(diverAt.x, diverAt.y);
        diver->pulseRate = 1.0f;
        // Set one step short, so with rate 1 the phase equals the case's value after the 0.01 s
        // step.
        diver->pulseTime = c.pulsePhase - 0.01f;
        diver->orbitAngle = c.orbitAngle;
        game.player.aim = c.aim;
        diver->update(0.01f);
        const std::string what = std::to_string(c.pulsePhase) + " " + std::to_string(c.aim);
        expectVecNear(diver->acceleration, unitToward(diverAt, c.target) * 150.0f, 0.05f, what);
    }
}

TEST_F(DiverTest, OrbitAngleAndPulseTimeAdvance) {
    Diver* diver = addDiver(300.0f, 300.0f);
    diver->orbitRate = 0.2f;
    diver->pulseTime = 1.0f;
    diver->update(0.5f);
    // orbitAngle grows by orbitRate times dt, 0.2 * 0.5 = 0.1, while pulseTime grows by dt alone.
    EXPECT_FLOAT_EQ(diver->orbitAngle, 0.1f);
    EXPECT_FLOAT_EQ(diver->pulseTime, 1.5f);
}

TEST_F(DiverTest, DiversKeepApartOnlyAwayFromThePlayer) {
    // Each case compares thrust with and without a neighbour offset to the right. A Diver closer
    // than 64 pushes at 32 per unit when the player is 200 or more away, at 16 when 150 away, and
    // not at all at 100 or less. For example, offset 40 at 150 changes x by -40 * 16 = -640.
    const struct {
        float playerDistance;
        float neighbourOffset;
        int neighbourType;
        float push;  // x push per unit of offset
    } cases[] = {
        {300.0f, 40.0f, kDiverType, 32.0f},
        {200.0f, 40.0f, kDiverType, 32.0f},
        {150.0f, 40.0f, kDiverType, 16.0f},
        {100.0f, 40.0f, kDiverType, 0.0f},
        {90.0f, 40.0f, kDiverType, 0.0f},
        {300.0f, 63.0f, kDiverType, 32.0f},
        {300.0f, 64.0f, kDiverType, 0.0f},                    // not closer than 64
        {300.0f, 40.0f, int(EnemyType::Grunt), 0.0f},         // only Divers count
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.playerDistance) + " " + std::to_string(c.neighbourOffset);
        Vec2 alone;
        Vec2 paired;
        // Running alone first and subtracting removes the orbit thrust, leaving only the
        // neighbour's share.
        for (bool withNeighbour : {false, true}) {
            deleteEntities(game.enemies);
            game.player.position = {700.0f, 400.0f + c.playerDistance};
            Diver* diver = addDiver(700.0f, 400.0f);
            if (withNeighbour) {
                if (c.neighbourType == kDiverType) {
                    addDiver(700.0f + c.neighbourOffset, 400.0f);
                } else {
                    // A TestEnemy of another type at the same spot shows that separation ignores
                    // non-Divers.
                    game.enemies.push_back(new TestEnemy(&game, c.neighbourType, 700.0f + c.neighbourOffset, 400.0f));
                }
            }
            diver->update(0.01f);
            (withNeighbour ? paired : alone) = diver->acceleration;
        }
        EXPECT_NEAR(paired.x - alone.x, -c.neighbourOffset * c.push, 1e-2f) << what;
        EXPECT_NEAR(paired.y - alone.y, 0.0f, 1e-3f) << what;
    }
}

TEST_F(DiverTest, TwoDiversPushEachOtherApartAlike) {
    game.player.position = {720.0f, 700.0f};
    Diver* left = addDiver(700.0f, 400.0f);
    Diver* right = addDiver(740.0f, 400.0f);
    // separation gives the offset away from the close Diver, unscaled, so left sees (-40, 0) and
    // right sees (40, 0).
    EXPECT_EQ(left->separation(64.0f, kDiverType), (Vec2{-40.0f, 0.0f}));
    EXPECT_EQ(right->separation(64.0f, kDiverType), (Vec2{40.0f, 0.0f}));
}

TEST_F(DiverTest, SpeedIsLimitedTo180) {
    Diver* diver = addDiver(700.0f, 100.0f);
    diver->velocity = {170.0f, 0.0f};
    // Starts at 170 while thrusting toward its orbit point; every step must stay within 180 plus a
    // float tolerance.
    for (int i = 0; i < 30; ++i) {
        diver->update(1.0f / 30.0f);
        EXPECT_LE(std::sqrt(dot(diver->velocity, diver->velocity)), 180.0f + 1e-3f);
    }
    // It has turned toward its orbit point, below.
    EXPECT_GT(diver->velocity.y, 0.0f);
}

TEST_F(DiverTest, BouncesOffTheWalls) {
    Diver* diver = addDiver(14.0f, 400.0f);
    game.player.position = {14.0f, 400.0f};
    game.player.aim = kPi;  // the orbit point lies beyond the left wall
    diver->velocity = {-100.0f, 0.0f};
    // The 0.05 s step would take it from 14 to 9, yet it ends at 16 moving right, even though its
    // orbit point lies 120 left of the player, beyond the wall.
    diver->update(0.05f);
    EXPECT_FLOAT_EQ(diver->position.x, 16.0f);
    EXPECT_GT(diver->velocity.x, 0.0f);
}

TEST_F(DiverTest, ArrivingDiverOnlyReshapesAndBlinks) {
    Diver* diver = addDiver(300.0f, 300.0f);
    // While arriving, update still rebuilds the body and redraws an expired blink timer to at
    // least 4. It counts spawnTimer down by the step but neither moves nor thrusts.
    diver->spawnTimer = 1.5f;
    diver->blinkTimer = 0.0f;
    diver->velocity = {10.0f, 0.0f};
    diver->update(0.1f);
    EXPECT_EQ(diver->model.triangles.size(), 2u);
    EXPECT_GE(diver->blinkTimer, 4.0f);
    EXPECT_FLOAT_EQ(diver->spawnTimer, 1.4f);
    EXPECT_EQ(diver->position, (Vec2{300.0f, 300.0f}));
    EXPECT_EQ(diver->acceleration, (Vec2{0.0f, 0.0f}));
}

TEST_F(DiverTest, BodyIsRebuiltEveryTenthOfASecondOfGameTime) {
    Diver* diver = addDiver(300.0f, 300.0f);
    game.time = 0.0f;
    diver->update(0.01f);
    ASSERT_EQ(diver->model.triangles.size(), 2u);
    // Emptying the model makes the next rebuild visible: at 0.09 the slot is unchanged, and at 0.1
    // it is new.
    diver->model.clear();
    game.time = 0.09f;
    diver->update(0.01f);
    EXPECT_TRUE(diver->model.triangles.empty());
    game.time = 0.1f;
    diver->update(0.01f);
    EXPECT_EQ(diver->model.triangles.size(), 2u);
}

TEST_F(DiverTest, BodyIsAJitteryArrowheadWithASwingingNotch) {
    // The notch point moves 6 along x at game time π/8 and not at time 0; the other points take
    // only the jitter.
    const struct {
        float time;
        float notchSwing;
    } cases[] = {{0.0f, 0.0f}, {kPi / 8.0f, 6.0f}};
    for (const auto& c : cases) {
        Diver* diver = addDiver(300.0f, 300.0f);
        game.time = c.time;
        // j1 .. j6 at their extremes: -4, +4, -4, +4, -4, +4.
        script({0, 32767, 0, 32767, 0, 32767});
        diver->rebuildModel();
        ASSERT_EQ(diver->model.triangles.size(), 2u);
        const Triangle& upper = diver->model.triangles[0];
        const Triangle& lower = diver->model.triangles[1];
        expectVecNear(upper.p0, {19.0f, -4.0f}, 1e-4f, "nose");
        expectVecNear(upper.p1, {-15.0f + c.notchSwing, 0.0f}, 1e-4f, "notch");
        expectVecNear(upper.p2, {-11.0f, -19.0f}, 1e-4f, "upper corner");
        expectVecNear(lower.p0, {19.0f, -4.0f}, 1e-4f, "nose");
        expectVecNear(lower.p2, {-11.0f, 11.0f}, 1e-4f, "lower corner");
        EXPECT_EQ(diver->model.colours[0], kCerulean);
        EXPECT_EQ(diver->model.colours[1], kCerulean);
    }
}

TEST_F(DiverTest, ContactWedgeTurnsWithItsFlight) {
    Diver* diver = addDiver(300.0f, 300.0f);
    // The wedge's tip lies 15 ahead of the centre along the velocity, and its corners lie 15 back
    // and 15 to either side. Heading +x from (300, 300), that gives a tip at (315, 300) and
    // corners at (285, 285) and (285, 315).
    const struct {
        Vec2 velocity;
        Triangle wedge;
    } cases[] = {
        {{10.0f, 0.0f}, {{315.0f, 300.0f}, {285.0f, 285.0f}, {285.0f, 315.0f}}},
        {{0.0f, 10.0f}, {{300.0f, 315.0f}, {315.0f, 285.0f}, {285.0f, 285.0f}}},
    };
    for (const auto& c : cases) {
        diver->velocity = c.velocity;
        std::vector<Triangle> out;
        diver->collisionTriangles(out);
        ASSERT_EQ(out.size(), 1u);
        expectVecNear(out[0].p0, c.wedge.p0, 1e-3f, "tip");
        expectVecNear(out[0].p1, c.wedge.p1, 1e-3f, "corner 1");
        expectVecNear(out[0].p2, c.wedge.p2, 1e-3f, "corner 2");
    }
}

TEST_F(DiverTest, FirstBlinkPeriodStartsAtOnce) {
    Diver* diver = addDiver(300.0f, 300.0f);
    // An expired blinkTimer draws a new period and blink length; the top draw gives a 12 s period
    // and the bottom draw a 0.3 s blink.
    diver->blinkTimer = 0.0f;
    game.time = 0.0f;
    diver->shapeTicker.lastIndex = 0;  // no body rebuild draws this step
    script({32767, 0});
    diver->update(0.01f);
    EXPECT_FLOAT_EQ(diver->blinkTimer, 12.0f);
    EXPECT_FLOAT_EQ(diver->blinkLength, 0.3f);
}

TEST_F(DiverTest, BlinksForAShortWhileAtTheEndOfEachPeriod) {
    Diver* diver = addDiver(300.0f, 300.0f);
    diver->blinkTimer = 0.0f;
    const float dt = 1.0f / 60.0f;
    std::vector<float> starts;
    std::vector<float> lengths;
    bool blinking = false;
    float startedAt = 0.0f;
    // One minute of 60 Hz steps. The Diver counts as blinking while blinkLength exceeds
    // blinkTimer, that is, during the last blinkLength of each period, so starts and lengths are
    // logged at each change.
    for (int i = 0; i < 60 * 60; ++i) {
        diver->update(dt);
        const float t = float(i) * dt;
        const bool now = diver->blinkLength > diver->blinkTimer;
        if (now && !blinking) {
            startedAt = t;
            starts.push_back(t);
        } else if (!now && blinking) {
            lengths.push_back(t - startedAt);
        }
        blinking = now;
    }
    ASSERT_GE(lengths.size(), 4u);
    for (float length : lengths) {
        // Blinks last 0.3 to 0.6 s, with two steps of slack either way.
        EXPECT_GE(length, 0.3f - 2.0f * dt);
        EXPECT_LE(length, 0.6f + 2.0f * dt);
    }
    // Each blink ends its period, and periods last 4 to 12 s.
    for (std::size_t i = 1; i < lengths.size(); ++i) {
        // Because each blink ends its period, the distance between blink ends is one period.
        const float gap = (starts[i] + lengths[i]) - (starts[i - 1] + lengths[i - 1]);
        EXPECT_GE(gap, 4.0f - 2.0f * dt);
        EXPECT_LE(gap, 12.0f + 2.0f * dt);
    }
}

TEST_F(DiverTest, DrawsItsBodyAndTheEyeOrTheBlink) {
    // The eye regions are globals. Known texture coordinates (s 0.1 for the open eye, 0.6 for the
    // blink) make the choice visible, and the saved regions are restored at the end.
    const TextureRegion savedA = gDiverRegionA;
    const TextureRegion savedB = gDiverRegionB;
    gDiverRegionA = {20.0f, 12.0f, nullptr, 0, 0.1f, 0.1f, 0.2f, 0.2f};
    gDiverRegionB = {20.0f, 12.0f, nullptr, 0, 0.6f, 0.6f, 0.7f, 0.7f};
    // A blink shows only while blinkTimer is below blinkLength: 0.29 under 0.3 blinks, while 0.3
    // does not.
    const struct {
        float blinkTimer;
        float blinkLength;
        bool blink;
    } cases[] = {{12.0f, 0.3f, false}, {0.29f, 0.3f, true}, {0.3f, 0.3f, false}, {0.5f, 0.6f, true}};
    Diver* diver = addDiver(300.0f, 300.0f);
    // These draws put each jitter at -4, so the nose lies 15 - 4 ahead of the centre.
    script({0, 0, 0, 0, 0, 0});
    diver->rebuildModel();
    diver->velocity = {10.0f, 0.0f};
    for (const auto& c : cases) {
        Renderer renderer(1000);
        diver->blinkTimer = c.blinkTimer;
        diver->blinkLength = c.blinkLength;
        diver->drawBody(renderer, 300.0f, 300.0f, 1.0f, 0.5f);
        // Twelve vertices: the two body triangles, then the eye from vertex 6 on.
        ASSERT_EQ(renderer.vertices.size(), 12u);
        // The body at its place, faded.
        EXPECT_NEAR(renderer.vertices[0].x, 300.0f + 15.0f - 4.0f, 1e-3f);
        // Fade 0.5 gives alpha 127 on body and eye alike.
        EXPECT_EQ(renderer.vertices[0].colour, withAlpha(kCerulean, 127));
        const Vertex& eye = renderer.vertices[6];
        EXPECT_EQ(eye.s, c.blink ? 0.6f : 0.1f) << c.blinkTimer;
        EXPECT_EQ(eye.colour, c.blink ? withAlpha(kCeruleanDark, 127) : withAlpha(kWhite, 127)) << c.blinkTimer;
    }
    gDiverRegionA = savedA;
    gDiverRegionB = savedB;
}

} // namespace

// Drawn for real: a Diver with its eye from the game's sprite sheet.

namespace {

TEST(DiverScreenTest, DrawsTheBodyAndTheEye) {
    GlTestContext gl(160, 80);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    // Opens the game's data pack so the real eye and blink regions come from game.png.
    ResourcePack* pack = openResourcePack(std::string(GLOAMRUSH_DATA_DIR) + "/..", "data/gfx");
    ASSERT_NE(pack, nullptr);
    const TextureRegion sheet = loadTexture(pack, false, "game.png");
    pack->close();
    delete pack;
    const TextureRegion savedA = gDiverRegionA;
    const TextureRegion savedB = gDiverRegionB;
    gDiverRegionA = cutRegion(sheet, 4, 40, 20, 12);
    gDiverRegionB = cutRegion(sheet, 40, 40, 20, 12);

    Renderer renderer(6000);
    Game game(new GameMode());
    seedRandom(4);
    Diver open(&game, 1, 40.0f, 40.0f);
    open.rebuildModel();
    // Both fly upward. The left Diver has 5 s left with a 0.4 s blink, so its eye is open; the
    // right has 0.2 s left, so it is mid-blink.
    open.velocity = {0.0f, -10.0f};
    open.blinkTimer = 5.0f;
    open.blinkLength = 0.4f;
    Diver blinking(&game, 1, 120.0f, 40.0f);
    blinking.rebuildModel();
    blinking.velocity = {0.0f, -10.0f};
    blinking.blinkTimer = 0.2f;
    blinking.blinkLength = 0.4f;

    gl.beginFrame();
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 160.0f, 0.0f, 160.0f, 80.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 160.0f, 80.0f, 0.0f, 80.0f);
    // Drawn at scale 2 to give more pixels to count.
    open.drawBody(renderer, 40.0f, 40.0f, 2.0f, 1.0f);
    blinking.drawBody(renderer, 120.0f, 40.0f, 2.0f, 1.0f);
    renderer.flush();
    gl.saveScreenshot("diver_screen.png");
    gDiverRegionA = savedA;
    gDiverRegionB = savedB;

    // The arrowhead in cerulean toward its tail; the open eye shows white where the blink does not.
    int cerulean = 0;
    int openWhite = 0;
    int blinkWhite = 0;
    // Scans a 41 x 50 patch round each Diver; pixelAt keeps red in the low byte and blue in byte
    // 2.
    for (int y = 20; y < 70; ++y) {
        for (int dx = -20; dx <= 20; ++dx) {
            const unsigned int p = gl.pixelAt(40 + dx, y);
            const unsigned int q = gl.pixelAt(120 + dx, y);
            cerulean += (p & 0xFF) < 80 && ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 150;
            openWhite += (p & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && ((p >> 16) & 0xFF) > 220;
            blinkWhite += (q & 0xFF) > 220 && ((q >> 8) & 0xFF) > 220 && ((q >> 16) & 0xFF) > 220;
        }
    }
    // Enough cerulean body pixels, and fewer white pixels on the blinking Diver than on the open
    // one.
    EXPECT_GT(cerulean, 50);
    EXPECT_GT(openWhite, 5);
    EXPECT_LT(blinkWhite, openWhite);
}

} // namespace
