// The Grunt: its random set-up, the boost of the last few, the chase pull by distance, the
// walls, its colour by height and its body.
#include "game/enemies/grunt.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "support/gl_context.h"
#include "support/sprite_sheets_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class GruntTest : public ::testing::Test {
protected:
    // No sheet loaded: the eye shares the bars' untextured batch, so the whole body stays in one.
    void SetUp() override {
        // A fixed seed makes every Grunt built without a script draw the same fields on every run.
        seedRandom(99);
        gGruntEyeRegion = TextureRegion();
    }

    // An active Grunt in the game's list with a steady course: no wobble, no flip this step.
    Grunt* addGrunt(float x, float y) {
        Grunt* grunt = new Grunt(&game, 1, x, y);
        grunt->spawnTimer = 0.0f;
        grunt->wobbleRate = 0.0f;
        grunt->wobblePhase = 0.0f;
        // A flip timer of 100 s is far beyond any step used here, so no flip happens during a
        // test.
        grunt->flipTimer = 100.0f;
        game.enemies.push_back(grunt);
        return grunt;
    }

    SpriteSheetsGuard sheets;
    Game game{new GameMode()};
};

TEST_F(GruntTest, ConstructionDrawsItsFieldsInOrder) {
    // Four draws for the portal, then speed, heading, wobble phase, rate, its sign, flip timer, animation.
    scriptRandomValues({0, 0, 0, 0, 32767, 0, 16384, 32767, 1, 32767, 8192});
    std::unique_ptr<Grunt> grunt(new Grunt(&game, 5, 300.0f, 200.0f));
    EXPECT_FLOAT_EQ(grunt->speed, 90.0f);
    EXPECT_EQ(grunt->heading, 0.0f);
    EXPECT_NEAR(grunt->wobblePhase, kPi, 1e-3f);
    EXPECT_FLOAT_EQ(grunt->wobbleRate, -1.25f);
    EXPECT_FLOAT_EQ(grunt->flipTimer, 0.1f);
    EXPECT_NEAR(grunt->animPhase, 0.25f, 1e-4f);
    EXPECT_EQ(grunt->colour, kSpringGreen);
    EXPECT_EQ(grunt->size.x, 32.0f);
    EXPECT_EQ(grunt->health, 2);
    EXPECT_EQ(grunt->scheduleId, 5);
    EXPECT_EQ(grunt->spawnTimer, 1.5f);

    // Every range draw is at its low end, and a sign draw of 2 keeps the rate positive: speed 70,
    // rate 0.75.
    scriptRandomValues({0, 0, 0, 0, 0, 0, 0, 0, 2});
    std::unique_ptr<Grunt> calm(new Grunt(&game, 5, 300.0f, 200.0f));
    EXPECT_FLOAT_EQ(calm->speed, 70.0f);
    EXPECT_FLOAT_EQ(calm->wobbleRate, 0.75f);
}

TEST_F(GruntTest, FixedTraits) {
    std::unique_ptr<Grunt> grunt(new Grunt(&game, 1, 300.0f, 200.0f));
    EXPECT_EQ(grunt->typeId(), int(EnemyType::Grunt));
    EXPECT_EQ(grunt->scoreValue(), 10);
    EXPECT_EQ(grunt->threatWeight(), 8);
    EXPECT_TRUE(grunt->isRequired());
    EXPECT_EQ(grunt->drawLayer(), 4);
    EXPECT_FALSE(grunt->hasUnderlay());
    EXPECT_FALSE(grunt->skipsSpawnPortal());
    EXPECT_FALSE(grunt->hasTriangleBody());
    EXPECT_FALSE(grunt->hasTriangleBeamShape());
    EXPECT_EQ(grunt->explosionSize(), int(ExplosionSize::Medium));
    EXPECT_EQ(grunt->cameraWeight(), 1.0f);
    ASSERT_EQ(grunt->paletteSize(), 3);
    EXPECT_EQ(grunt->paletteColor(0), (Color{223, 5, 131, 255}));
    EXPECT_EQ(grunt->paletteColor(1), (Color{255, 0, 42, 255}));
    EXPECT_EQ(grunt->paletteColor(2), (Color{199, 0, 255, 255}));
}

TEST_F(GruntTest, BoostGrowsAsGruntsThinOut) {
    const struct {
        int grunts;
        float boost;
    } cases[] = {{1, 2.0f}, {2, 1.9f}, {5, 1.6f}, {10, 1.1f}, {11, 1.0f}, {15, 1.0f}};
    for (const auto& c : cases) {
        // A fresh game per case, so only this case's grunts are counted.
        Game local(new GameMode());
        Grunt* first = nullptr;
        for (int i = 0; i < c.grunts; ++i) {
            // These grunts keep their 1.5 s spawn timer, so arriving grunts still count toward the
            // boost.
            Grunt* grunt = new Grunt(&local, 1, 100.0f + 50.0f * float(i), 100.0f);
            local.enemies.push_back(grunt);
            first = first != nullptr ? first : grunt;
        }
        EXPECT_FLOAT_EQ(first->boost(), c.boost) << c.grunts;
    }
}

TEST_F(GruntTest, DyingGruntsDoNotCountForTheBoost) {
    Grunt* grunt = addGrunt(300.0f, 300.0f);
    addGrunt(400.0f, 300.0f)->startDying();
    addGrunt(500.0f, 300.0f)->startDying();
    // With the two dying grunts left out, this is the only one and gets the largest boost of 2.
    EXPECT_FLOAT_EQ(grunt->boost(), 2.0f);
}

TEST_F(GruntTest, TheLastGruntRunsItsTimersTwiceAsFast) {
    Grunt* grunt = addGrunt(300.0f, 300.0f);
    grunt->hitTimer = 1.0f;
    grunt->flipTimer = 0.5f;
    // A boost of 2 doubles the step to 0.2: the hit timer goes 1.0 → 0.8 and the flip timer 0.5 →
    // 0.3.
    grunt->update(0.1f);
    EXPECT_FLOAT_EQ(grunt->hitTimer, 0.8f);
    EXPECT_FLOAT_EQ(grunt->flipTimer, 0.3f);

    // With ten on the field the boost is 1.1.
    for (int i = 0; i < 9; ++i) {
        addGrunt(100.0f + 60.0f * float(i), 600.0f);
    }
    grunt->update(0.1f);
    // Ten grunts give a boost of 1.1, so the step is 0.11 and the timer goes 0.8 → 0.69.
    EXPECT_FLOAT_EQ(grunt->hitTimer, 0.69f);
}

TEST_F(GruntTest, DeathFadeRunsAtTheBoostedRate) {
    Grunt* dying = addGrunt(300.0f, 300.0f);
    addGrunt(600.0f, 300.0f);
    dying->startDying();
    dying->velocity = {0.0f, 0.0f};
    dying->update(0.1f);
    // Only the other grunt is alive, so the boost is 2 and the fade advances 0.1 × 2 = 0.2.
    EXPECT_FLOAT_EQ(dying->dyingTime, 0.2f);
    EXPECT_TRUE(dying->alive);
    const Vec2 before = dying->position;
    dying->update(0.3f);
    // 0.3 × 2 = 0.6 would take dyingTime to 0.8, so it caps at 0.75 and the grunt dies.
    EXPECT_FALSE(dying->alive);
    EXPECT_EQ(dying->position, before);
    EXPECT_EQ(dying->dyingTime, 0.75f);
}

TEST_F(GruntTest, ElevenGruntsRunAtTheNormalRate) {
    Grunt* grunt = nullptr;
    for (int i = 0; i < 11; ++i) {
        Grunt* added = addGrunt(100.0f + 60.0f * float(i), 300.0f);
        grunt = grunt != nullptr ? grunt : added;
    }
    grunt->hitTimer = 1.0f;
    grunt->update(0.1f);
    // Eleven grunts give a boost of 1, so 0.1 comes off unchanged.
    EXPECT_FLOAT_EQ(grunt->hitTimer, 0.9f);
}

TEST_F(GruntTest, ChasePullDependsOnDistanceToThePlayer) {
    const struct {
        float distance;
        float pull;
    } cases[] = {{100.0f, 96.0f}, {149.0f, 96.0f}, {150.0f, 64.0f}, {200.0f, 64.0f},
                 {299.0f, 64.0f}, {300.0f, 32.0f}, {400.0f, 32.0f}};
    for (const auto& c : cases) {
        Game local(new GameMode());
        Grunt* grunt = new Grunt(&local, 1, 400.0f, 400.0f);
        grunt->spawnTimer = 0.0f;
        grunt->wobbleRate = 0.0f;
        grunt->wobblePhase = 0.0f;
        grunt->flipTimer = 100.0f;
        // Zero speed leaves the pull as the only source of velocity.
        grunt->speed = 0.0f;
        local.enemies.push_back(grunt);
        local.player.position = {400.0f + c.distance, 400.0f};

        // The last Grunt: step 0.05 x boost 2 = 0.1, and the pull is boosted once more.
        grunt->update(0.05f);
        const float expected = 0.1f * c.pull * 2.0f;
        EXPECT_NEAR(grunt->velocity.x, expected, 1e-3f) << c.distance;
        EXPECT_NEAR(grunt->velocity.y, 0.0f, 1e-4f) << c.distance;
        // At distance 100: 0.1 × 96 × 2 = 19.2 units/s, moving 19.2 × 0.1 = 1.92 units in the
        // boosted step.
        EXPECT_NEAR(grunt->position.x, 400.0f + expected * 0.1f, 1e-3f) << c.distance;
        EXPECT_NEAR(grunt->heading, 0.0f, 1e-4f) << c.distance;
    }
}

TEST_F(GruntTest, CruisesAlongItsHeadingPlusThePull) {
    Grunt* grunt = addGrunt(400.0f, 400.0f);
    grunt->speed = 80.0f;
    grunt->heading = kHalfPi;  // straight down
    game.player.position = {400.0f - 100.0f, 400.0f};
    grunt->update(0.05f);
    // Same sums as the chase test: the player 100 to the left gives 0.1 × 96 × 2 = 19.2 leftward.
    // That is added to the cruise of 80 downward, and the heading is re-derived from the sum.
    EXPECT_NEAR(grunt->velocity.x, -19.2f, 1e-3f);
    EXPECT_NEAR(grunt->velocity.y, 80.0f, 1e-3f);
    EXPECT_NEAR(grunt->heading, std::atan2(80.0f, -19.2f), 1e-5f);
}

TEST_F(GruntTest, GruntOnTopOfThePlayerGetsNoPull) {
    Grunt* grunt = addGrunt(400.0f, 400.0f);
    grunt->speed = 0.0f;
    game.player.position = {400.0f, 400.0f};
    grunt->update(0.05f);
    EXPECT_EQ(grunt->velocity, (Vec2{0.0f, 0.0f}));
    // At zero distance there is no direction to pull along. The test expects zero velocity and a
    // heading that is still a number.
    EXPECT_FALSE(std::isnan(grunt->heading));
}

TEST_F(GruntTest, ArrivingGruntDoesNothingElse) {
    Grunt* grunt = addGrunt(400.0f, 400.0f);
    grunt->spawnTimer = 1.5f;
    grunt->hitTimer = 1.0f;
    grunt->flipTimer = 0.01f;
    grunt->velocity = {50.0f, 0.0f};
    const float heading = grunt->heading;
    grunt->update(0.1f);
    // The spawn countdown is not boosted: the last Grunt would have a boost of 2, yet 1.5 drops by
    // only 0.1.
    EXPECT_FLOAT_EQ(grunt->spawnTimer, 1.4f);
    EXPECT_EQ(grunt->position, (Vec2{400.0f, 400.0f}));
    EXPECT_EQ(grunt->hitTimer, 1.0f);
    // A flip timer of 0.01 would run out in any active step, so its value shows no flip logic ran.
    EXPECT_EQ(grunt->flipTimer, 0.01f);
    EXPECT_EQ(grunt->heading, heading);
}

TEST_F(GruntTest, BouncesOffTheLeftWall) {
    Grunt* grunt = addGrunt(10.0f, 400.0f);
    grunt->speed = 80.0f;
    grunt->heading = kPi;
    game.player.position = {720.0f, 400.0f};
    grunt->update(0.05f);
    // Cruise -80 plus the far pull 0.1 x 32 x 2 = 6.4, reversed and cut to 0.8.
    EXPECT_FLOAT_EQ(grunt->position.x, 17.0f);
    EXPECT_NEAR(grunt->velocity.x, 73.6f * 0.8f, 1e-3f);
    // The heading is re-derived from the bounced velocity, so it points back into the arena.
    EXPECT_NEAR(grunt->heading, std::atan2(grunt->velocity.y, grunt->velocity.x), 1e-6f);
}

TEST_F(GruntTest, BouncesOffTheBottomWall) {
    Grunt* grunt = addGrunt(400.0f, 790.0f);
    grunt->speed = 80.0f;
    grunt->heading = kHalfPi;
    game.player.position = {400.0f, 100.0f};
    grunt->update(0.05f);
    // One unit inside the bottom limit of 784.
    EXPECT_FLOAT_EQ(grunt->position.y, 783.0f);
    EXPECT_LT(grunt->velocity.y, 0.0f);
    EXPECT_NEAR(grunt->heading, std::atan2(grunt->velocity.y, grunt->velocity.x), 1e-6f);
}

TEST_F(GruntTest, ColourByHeight) {
    const struct {
        float y;
        Color colour;
    } cases[] = {
        {40.0f, {255, 0, 150, 255}},  {400.0f, {255, 0, 150, 255}}, {520.0f, {159, 0, 202, 255}},
        {640.0f, {64, 0, 255, 255}},  {760.0f, {64, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Grunt> grunt(new Grunt(&game, 1, 300.0f, c.y));
        EXPECT_EQ(grunt->bodyColour(), c.colour) << c.y;
    }
}

TEST_F(GruntTest, BodyIsSixEvenBarsBehindTheEyeFacingTheHeading) {
    Renderer renderer(10000);
    std::unique_ptr<Grunt> grunt(new Grunt(&game, 1, 300.0f, 100.0f));
    grunt->heading = -kHalfPi;  // no turn: local and world axes agree
    grunt->animPhase = 0.0f;
    game.time = 0.0f;
    grunt->drawBody(renderer, 0.0f, 0.0f, 1.0f, 0.5f);
    // Six bars of two triangles each, then one quad for the eye.
    ASSERT_EQ(renderer.vertices.size(), std::size_t(6 * 6 + 6));
    for (int i = 0; i < 6; ++i) {
        const Vertex* bar = &renderer.vertices[std::size_t(i) * 6];
        // Bars start at −11, −7, …, 9, each 2 wide, so they stand on an even 4-unit pitch.
        const float left = 4.0f * float(i) - 11.0f;
        EXPECT_NEAR(bar[0].x, left, 1e-4f) << i;
        EXPECT_NEAR(bar[0].y, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(bar[1].x, left + 2.0f, 1e-4f) << i;
        const float length = bar[2].y;
        // Bar lengths are whole even numbers from 8 to 20.
        EXPECT_EQ(std::fmod(std::round(length), 2.0f), 0.0f) << i;
        EXPECT_GE(std::round(length), 8.0f) << i;
        EXPECT_LE(std::round(length), 20.0f) << i;
        // Alpha 0.5 of 255 gives 127.
        EXPECT_EQ(bar[0].colour, (Color{255, 0, 150, 127})) << i;
    }
    // The first bar at time 0: 2 x round(14 / 2).
    EXPECT_NEAR(renderer.vertices[2].y, 14.0f, 1e-4f);
    // The eye in the Grunt's green, faded alike.
    EXPECT_EQ(renderer.vertices[36].colour, (Color{32, 250, 124, 127}));
}

TEST_F(GruntTest, BodyTurnsWithTheHeadingAndScales) {
    Renderer renderer(10000);
    std::unique_ptr<Grunt> grunt(new Grunt(&game, 1, 300.0f, 100.0f));
    grunt->heading = 0.0f;  // moving right: the bars trail to the left
    grunt->drawBody(renderer, 50.0f, 60.0f, 2.0f, 1.0f);
    const Vertex& barEnd = renderer.vertices[2];
    // Turned to heading 0, a bar end lies left of the body by more than 15 units at scale 2.
    EXPECT_LT(barEnd.x, 50.0f - 15.0f);
    // The lateral offset of −11, doubled by the scale, lands on y after the turn: 60 − 22 = 38.
    EXPECT_NEAR(renderer.vertices[0].y, 60.0f + 2.0f * -11.0f, 1e-3f);
}

} // namespace

// Drawn for real: a Grunt arriving through its portal and one at full size.

namespace {

TEST(GruntScreenTest, DrawsThePortalAndTheBody) {
    GlTestContext gl(320, 160);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    Game game(new GameMode());
    seedRandom(5);
    Grunt arriving(&game, 1, 80.0f, 80.0f);
    arriving.spawnPortal.delay = 0.0f;
    // 0.3 is below the 0.5 s zoom, so this Grunt shows both its portal and a zooming body.
    arriving.spawnTimer = 0.3f;
    Grunt active(&game, 1, 240.0f, 80.0f);
    active.spawnTimer = 0.0f;
    active.heading = 0.0f;

    gl.beginFrame();
    // An opaque backdrop, so the screenshot shows the colours as the game would.
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 0.0f, 320.0f, 160.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 160.0f, 0.0f, 160.0f);
    arriving.drawArriving(renderer);
    active.drawArriving(renderer);
    renderer.flush();
    gl.saveScreenshot("grunt_screen.png");

    // The ring of the portal in the Grunt's green, 35 units out at full size.
    const unsigned int ring = gl.pixelAt(80 + 34, 80);
    const unsigned int ringAbove = gl.pixelAt(80, 80 - 32);
    EXPECT_GT(((ring >> 8) & 0xFF) + ((ringAbove >> 8) & 0xFF), 100u);
    // The active Grunt's bars trail behind it, to the left when moving right, in pink.
    int pink = 0;
    // The strip from x 215 to 239 lies just left of the active Grunt at 240, where the bars trail
    // when moving right.
    for (int x = 215; x < 240; ++x) {
        for (int y = 60; y < 100; ++y) {
            const unsigned int p = gl.pixelAt(x, y);
            // Counts pixels with a high low byte, a high bits 16–23 and a low green. These match
            // the pink {255, 0, 150} the colour test expects at y = 80, read with red low and blue
            // in bits 16–23.
            pink += (p & 0xFF) > 200 && ((p >> 16) & 0xFF) > 100 && ((p >> 8) & 0xFF) < 60;
        }
    }
    EXPECT_GT(pink, 20);
}

} // namespace
