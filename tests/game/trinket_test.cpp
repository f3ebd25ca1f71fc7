// Trinkets: kinds, delayed placement, where released ones land, expiry, pickup by the game, the grow-in
// and shrink-out scale, the colour cycle, the two shapes and the COLLECT! marker's layout.
#include "game/trinket.h"

#include "app/app_state.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "game/controls.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game_test_support.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"
#include "text/ui_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <memory>
#include <string>

namespace {

// Each test starts from random seed 77 and an app clock of zero, and the clock is zeroed again
// afterwards, so random draws and clock-driven draw values repeat from run to run.
class TrinketTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedRandom(77);
        gElapsedTime = 0.0f;
    }
    void TearDown() override { gElapsedTime = 0.0f; }

    // Pushing onto game.trinkets is what lets game.update and updateEntities reach the trinket;
    // the returned pointer still refers to the object in that list.
    Trinket* addTrinket(TrinketKind kind, Vec2 position) {
        Trinket* trinket = new Trinket(&game, kind);
        trinket->position = position;
        game.trinkets.push_back(trinket);
        return trinket;
    }

    Game game{new GameMode()};
};

// Both kinds get a square box, a lifetime and a value. spawnTime is copied from game.time (3.5)
// when the trinket is built. The scripted top draw, 32767, is expected to give a phase of 0.75.
TEST_F(TrinketTest, KindsSetBoxLifetimeAndValue) {
    game.time = 3.5f;
    const struct {
        TrinketKind kind;
        float box;
        float lifetime;
        int value;
    } cases[] = {{TrinketKind::Cube, 80.0f, 8.0f, 4}, {TrinketKind::Diamond, 64.0f, 10.0f, 1}};
    for (const auto& c : cases) {
        // The draw is scripted again before each construction, so every kind's phase comes from
        // the same value.
        scriptRandomValues({32767});
        std::unique_ptr<Trinket> trinket(new Trinket(&game, c.kind));
        EXPECT_EQ(trinket->shape, BoxShape);
        EXPECT_EQ(trinket->size, (Vec2{c.box, c.box}));
        EXPECT_EQ(trinket->lifetime, c.lifetime);
        EXPECT_EQ(trinket->value(), c.value);
        EXPECT_EQ(trinketValue(c.kind), c.value);
        EXPECT_EQ(trinket->position, (Vec2{0.0f, 0.0f}));
        EXPECT_EQ(trinket->spawnDelay, 0.0f);
        EXPECT_FALSE(trinket->required);
        EXPECT_EQ(trinket->spawnTime, 3.5f);
        EXPECT_FLOAT_EQ(trinket->phase, 0.75f);
        EXPECT_EQ(trinket->world, static_cast<World*>(&game));
    }
}

// A cube lives 8 seconds. After 7.9 seconds, 0.1 is left. A further 0.2 overshoots, but lifetime
// is clamped to 0 rather than -0.1 and alive turns false.
TEST_F(TrinketTest, ExpiresWhenItsLifetimeRunsOut) {
    Trinket* trinket = addTrinket(TrinketKind::Cube, {300.0f, 300.0f});
    trinket->update(7.9f);
    EXPECT_TRUE(trinket->alive);
    EXPECT_NEAR(trinket->lifetime, 0.1f, 1e-5f);
    trinket->update(0.2f);
    EXPECT_FALSE(trinket->alive);
    EXPECT_EQ(trinket->lifetime, 0.0f);

    // A zero step is enough for updateEntities to drop the dead trinket from the list.
    updateEntities(game.trinkets, 0.0f);
    EXPECT_TRUE(game.trinkets.empty());
}

// A required trinket skips the countdown entirely, so 100 seconds of updates leave its lifetime at
// the full 8 rather than merely keeping it alive.
TEST_F(TrinketTest, RequiredTrinketNeverExpiresAndKeepsItsFullLifetime) {
    Trinket* trinket = addTrinket(TrinketKind::Cube, {300.0f, 300.0f});
    trinket->required = true;
    for (int i = 0; i < 100; ++i) {
        trinket->update(1.0f);
    }
    EXPECT_TRUE(trinket->alive);
    EXPECT_EQ(trinket->lifetime, 8.0f);
}

// While spawnDelay is positive, update only lowers it: 0.5 - 0.3 leaves 0.2. Lifetime, position
// and spawnTime are left alone.
TEST_F(TrinketTest, DelayedTrinketIsPlacedWhenItsDelayEndsAndItsLifetimeRunsAtOnce) {
    Trinket* trinket = addTrinket(TrinketKind::Diamond, {0.0f, 0.0f});
    trinket->spawnDelay = 0.5f;
    game.time = 2.0f;
    trinket->update(0.3f);
    EXPECT_NEAR(trinket->spawnDelay, 0.2f, 1e-6f);
    EXPECT_EQ(trinket->lifetime, 10.0f);
    EXPECT_EQ(trinket->position, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(trinket->spawnTime, 0.0f);

    // The step that ends the delay (0.2 - 0.3 = -0.1) also counts the whole 0.3 off the lifetime,
    // giving 10 - 0.3 = 9.7. spawnTime takes game.time at that moment, 2.3.
    game.time = 2.3f;
    trinket->update(0.3f);
    EXPECT_LE(trinket->spawnDelay, 0.0f);
    EXPECT_FLOAT_EQ(trinket->lifetime, 9.7f);
    EXPECT_EQ(trinket->spawnTime, 2.3f);
    // A random point of the spawn area, away from the player.
    EXPECT_GE(trinket->position.x, 48.0f);
    EXPECT_LE(trinket->position.x, 1392.0f);
    EXPECT_GE(trinket->position.y, 48.0f);
    EXPECT_LE(trinket->position.y, 752.0f);
    // The point must lie outside the box around the player, with its edges counted as inside.
    const Rect keepOut = game.playerKeepOutBox(kSpawnKeepOutSide);
    EXPECT_FALSE(trinket->position.x >= keepOut.x && trinket->position.x <= keepOut.x + keepOut.w &&
                 trinket->position.y >= keepOut.y && trinket->position.y <= keepOut.y + keepOut.h);

    // The position is chosen once; later updates leave it where it landed.
    const Vec2 placed = trinket->position;
    trinket->update(0.3f);
    EXPECT_EQ(trinket->position, placed);
}

// One frame of game.update collects trinkets at the player's position unless they are still
// delayed. The diamond at (100, 100) is out of reach.
TEST_F(TrinketTest, GamePicksUpTrinketsOnThePlayerButNotDelayedOnes) {
    addTrinket(TrinketKind::Cube, game.player.position);
    Trinket* waiting = addTrinket(TrinketKind::Diamond, game.player.position);
    waiting->spawnDelay = 5.0f;
    Trinket* away = addTrinket(TrinketKind::Diamond, {100.0f, 100.0f});
    // Picking up the cube adds its value of 4 to trinketsCollected and uses up one cube marker.
    const int cubeMarkers = game.cubeMarkersLeft;

    game.update(1.0f / 60.0f, PlayerControls());

    // The two left are told by who they are, not by the picked-up one's address.
    EXPECT_THAT(game.trinkets, ::testing::UnorderedElementsAre(waiting, away));
    EXPECT_EQ(game.runStats.trinketsCollected, 4);
    EXPECT_EQ(game.cubeMarkersLeft, cubeMarkers - 1);
}

// Where released trinkets land.

TEST_F(TrinketTest, ReleasedDiamondsLandBesideTheirCarrierAndCubesAnywhereFree) {
    // A carrier of radius 16 far from the player, with a diamond, a cube and a diamond, in that order.
    TestEnemy* carrier = new TestEnemy(&game, 0, 300.0f, 300.0f, 1, 32);
    // Only enemies in game.enemies are updated, so the carrier must be listed for its death to
    // release anything.
    game.enemies.push_back(carrier);
    Trinket* nearA = new Trinket(&game, TrinketKind::Diamond);
    Trinket* cube = new Trinket(&game, TrinketKind::Cube);
    Trinket* nearB = new Trinket(&game, TrinketKind::Diamond);
    // The carried order fixes which draws each trinket consumes and its index in game.trinkets
    // afterwards.
    for (Trinket* trinket : {nearA, cube, nearB}) {
        carrier->addTrinket(trinket);
    }
    // Diamond A: the inner radius 1.5 x 16 at angle 0. The cube: the far corner of the spawn area, over
    // 360 from any enemy, so refused while a spot near an enemy is wanted (20 tests) and taken at the 21st.
    // Diamond B: the outer radius 3 x 16 at half a turn.
    std::vector<int> draws = {0, 0};
    // There are 21 top-value pairs, one per try at placing the cube, as the existing comment
    // describes.
    for (int test = 0; test < 21; ++test) {
        draws.insert(draws.end(), {32767, 32767});
    }
    // For diamond B, 32767 picks the outer radius and 16384 the angle.
    draws.insert(draws.end(), {32767, 16384});
    // Reseeding keeps any draws made after the scripted list the same on every run.
    seedRandom(77);
    scriptRandomValues(draws);
    // Marking the carrier dead and running the enemy update releases its trinkets into
    // game.trinkets in carried order.
    carrier->alive = false;
    updateEntities(game.enemies, 0.0f);

    ASSERT_EQ(game.trinkets.size(), 3u);
    // 300 + 1.5 x 16 = 324 at angle 0, so y stays 300.
    EXPECT_EQ(game.trinkets[0]->position, (Vec2{324.0f, 300.0f}));
    // (1392, 752) is the largest corner allowed for a placed trinket.
    EXPECT_EQ(game.trinkets[1]->position, (Vec2{1392.0f, 752.0f}));
    // 16384/32767 is just over half a turn, so cos is about -1 and x lands near 300 - 48 = 252.
    const float half = 16384.0f / 32767.0f * kTwoPi;
    EXPECT_NEAR(game.trinkets[2]->position.x, 300.0f + 48.0f * std::cos(half), 1e-3f);
    EXPECT_NEAR(game.trinkets[2]->position.y, 300.0f + 48.0f * std::sin(half), 1e-3f);
}

// age is the time since spawnTime, lifetime is what remains, and scale is the expected draw scale.
struct ScaleCase {
    float age;
    float lifetime;
    float scale;
};

// Growing in takes 0.75 seconds: scale is 0, then the overshoot of about 1.457 at 0.375, then 1.
// Shrinking out mirrors this over the last 0.4 of lifetime. When both apply, the shrink-out value
// is used.
TEST_F(TrinketTest, DrawScaleGrowsInWithAnOvershootAndShrinksOut) {
    const float overshoot = std::sin(kPi / 4.0f) + 0.75f;
    const ScaleCase cases[] = {
        {0.0f, 8.0f, 0.0f},     {0.375f, 8.0f, overshoot}, {0.75f, 8.0f, 1.0f}, {5.0f, 8.0f, 1.0f},
        {5.0f, 0.4f, 1.0f},     {5.0f, 0.2f, overshoot},   {5.0f, 0.0f, 0.0f},
        {0.375f, 0.2f, overshoot},   // shrinking out wins over growing in
    };
    for (const ScaleCase& c : cases) {
        std::unique_ptr<Trinket> trinket(new Trinket(&game, TrinketKind::Cube));
        // Only the gap between spawnTime and game.time sets the age; 10 is arbitrary.
        trinket->spawnTime = 10.0f;
        game.time = 10.0f + c.age;
        trinket->lifetime = c.lifetime;
        EXPECT_NEAR(trinket->drawParams().scale, c.scale, 1e-4f) << c.age << " " << c.lifetime;
    }
}

// Half values round away from zero: 10.5 becomes 11 and -10.5 becomes -11. Spin is twice the app
// clock, not game time: 1.25 gives 2.5.
TEST_F(TrinketTest, DrawParamsRoundThePositionAndSpinWithTheAppClock) {
    std::unique_ptr<Trinket> trinket(new Trinket(&game, TrinketKind::Diamond));
    trinket->position = {10.5f, -10.5f};
    gElapsedTime = 1.25f;
    const TrinketDrawParams p = trinket->drawParams();
    EXPECT_EQ(p.x, 11.0f);
    EXPECT_EQ(p.y, -11.0f);
    EXPECT_EQ(p.spin, 2.5f);
}

// The colour swings linearly from the first colour to the second over half a second and back over
// the next half. Each unit of k adds a quarter second. For example, k = 0.5 is 1/8 second, a
// quarter of the way: 200 x 0.25 = 50, and 12.5 comes out as 12.
TEST_F(TrinketTest, CycleColourSwingsBetweenThePairOncePerSecond) {
    const Color pair[2] = {{0, 0, 0, 255}, {200, 100, 50, 255}};
    const struct {
        float clock;
        float k;
        Color colour;
    } cases[] = {
        {0.0f, 0.0f, {0, 0, 0, 255}},
        {0.5f, 0.0f, {200, 100, 50, 255}},
        {1.0f, 0.0f, {0, 0, 0, 255}},
        {0.0f, 1.0f, {100, 50, 25, 255}},    // a quarter second later
        {0.25f, 0.0f, {100, 50, 25, 255}},
        {0.75f, 0.0f, {100, 50, 25, 255}},   // on the way back
        {0.5f, 1.0f, {100, 50, 25, 255}},
        {0.0f, 0.5f, {50, 25, 12, 255}},
    };
    for (const auto& c : cases) {
        gElapsedTime = c.clock;
        EXPECT_EQ(trinketCycleColor(pair, c.k), c.colour) << c.clock << " " << c.k;
    }
}

// The cube is 36 vertices, or 12 triangles. With size 20 at (100, 50), the upper face is a rhombus
// centred at y - s/2 = 40 with corners s to each side, so U0 is (120, 40). The 0.5 argument gives
// alpha 127.
TEST_F(TrinketTest, CubeIsTwelveTrianglesOfTwoSquaresHalfASizeApart) {
    Renderer renderer(10000);
    drawCube(renderer, kTrinketColors, 0.0f, 20.0f, 0.5f, 100.0f, 50.0f);
    ASSERT_EQ(renderer.vertices.size(), std::size_t(36));
    // The upper face's first triangle: U0, U1, U2 with spin 0.
    EXPECT_NEAR(renderer.vertices[0].x, 120.0f, 1e-4f);
    EXPECT_NEAR(renderer.vertices[0].y, 40.0f, 1e-4f);
    EXPECT_NEAR(renderer.vertices[1].x, 100.0f, 1e-4f);
    EXPECT_NEAR(renderer.vertices[1].y, 60.0f, 1e-4f);
    EXPECT_NEAR(renderer.vertices[2].x, 80.0f, 1e-4f);
    // The lower face sits s lower.
    EXPECT_NEAR(renderer.vertices[6].y, renderer.vertices[0].y + 20.0f, 1e-4f);
    for (const Vertex& v : renderer.vertices) {
        EXPECT_EQ(v.colour.a, 127);
    }
    // The topmost corner takes the cycle's colour at k 0.
    gElapsedTime = 0.0f;
    renderer.vertices.clear();
    drawCube(renderer, kTrinketColors, 0.0f, 20.0f, 1.0f, 0.0f, 0.0f);
    const Vertex& top = renderer.vertices[4];   // U3 = (0, -30)
    EXPECT_NEAR(top.y, -30.0f, 1e-4f);
    EXPECT_EQ(top.colour, kHotPink);
}

// With spin pi/2, size 10 and centre (5, 5), the first corner lies 10 along pi/2, at (5, 15), and
// the next lies along pi, at (-5, 5). An alpha of 1 gives 255.
TEST_F(TrinketTest, DiamondIsTwoTrianglesOfATurnedSquare) {
    Renderer renderer(10000);
    drawDiamond(renderer, kTrinketColors, kHalfPi, 10.0f, 1.0f, 5.0f, 5.0f);
    ASSERT_EQ(renderer.vertices.size(), std::size_t(6));
    EXPECT_NEAR(renderer.vertices[0].x, 5.0f, 1e-4f);
    EXPECT_NEAR(renderer.vertices[0].y, 15.0f, 1e-4f);
    EXPECT_NEAR(renderer.vertices[1].x, -5.0f, 1e-4f);
    EXPECT_NEAR(renderer.vertices[1].y, 5.0f, 1e-4f);
    EXPECT_EQ(renderer.vertices[0].colour.a, 255);
}

// A delayed trinket emits no vertices from either draw or the underlay.
TEST_F(TrinketTest, DelayedTrinketDrawsNothing) {
    Renderer renderer(10000);
    std::unique_ptr<Trinket> trinket(new Trinket(&game, TrinketKind::Cube));
    trinket->spawnDelay = 1.0f;
    trinket->draw(renderer);
    trinket->drawUnderlay(renderer);
    EXPECT_TRUE(renderer.vertices.empty());

    // Once the delay is zero, draw emits two cubes' worth of vertices (72) and the underlay adds
    // one more cube (36).
    trinket->spawnDelay = 0.0f;
    trinket->draw(renderer);
    EXPECT_EQ(renderer.vertices.size(), std::size_t(2 * 36));
    trinket->drawUnderlay(renderer);
    EXPECT_EQ(renderer.vertices.size(), std::size_t(3 * 36));
}

// Phase 0 and a spawnTime ten seconds back put the pulse cycle purely on the app clock.
TEST_F(TrinketTest, UnderlayPulseGrowsWithTheLifetimeLeft) {
    Renderer renderer(10000);
    std::unique_ptr<Trinket> trinket(new Trinket(&game, TrinketKind::Diamond));
    trinket->phase = 0.0f;
    trinket->spawnTime = -10.0f;
    // Just before the pulse cycle ends q is near 1: size 20 x (1 + 10 x 0.125 x 15 + 2).
    gElapsedTime = 0.7499f;
    trinket->drawUnderlay(renderer);
    ASSERT_EQ(renderer.vertices.size(), std::size_t(6));
    // The underlay spins at twice the clock, like drawParams. An alpha of at most 2 shows the
    // pulse has almost faded at the end of its cycle.
    const float spin = 2.0f * gElapsedTime;
    EXPECT_NEAR(renderer.vertices[0].x, std::cos(spin) * 20.0f * (3.0f + 18.75f), 0.5f);
    EXPECT_LE(renderer.vertices[0].colour.a, 2);
}

// box is where the label ended up; arrow is the expected glyph; arrowAt and textAt are the
// expected top-left positions.
struct MarkerCase {
    Rect box;
    const char* arrow;
    Vec2 arrowAt;
    Vec2 textAt;
};

// The box is 76 wide: a 10-wide arrow, a 6 gap and 60 of text. A box right of the trinket puts the
// arrow first at box.x and the text at box.x + 16. A box left of it puts the text at box.x and the
// arrow at box.x + 76 - 10. A box above uses down arrows. Level or aligned counts as down and
// left. The box is rounded before comparing, so 300.6 becomes 301, which is below.
TEST(CollectMarkerTest, ArrowPointsBackAtTheTrinketFromWhereTheLabelEndedUp) {
    // Trinket at (500, 300); arrow 10 wide, text 60 wide.
    const MarkerCase cases[] = {
        {{530, 330, 76, 20}, gArrowUpLeft, {530, 330}, {546, 330}},      // below right: the usual place
        {{400, 330, 76, 20}, gArrowUpRight, {466, 330}, {400, 330}},     // pushed left: arrow after the text
        {{530, 250, 76, 20}, gArrowDownLeft, {530, 250}, {546, 250}},    // pushed up
        {{400, 250, 76, 20}, gArrowDownRight, {466, 250}, {400, 250}},
        {{500, 300, 76, 20}, gArrowDownLeft, {500, 300}, {516, 300}},    // level and aligned: neither
        {{529.5f, 300.6f, 76, 20}, gArrowUpLeft, {530, 301}, {546, 301}},   // rounded first
    };
    for (const MarkerCase& c : cases) {
        const CollectMarkerLayout layout = collectMarkerLayout(500.0f, 300.0f, c.box, 10.0f, 60.0f);
        EXPECT_STREQ(layout.arrow, c.arrow) << c.box.x << "," << c.box.y;
        EXPECT_EQ(layout.arrowAt, c.arrowAt) << c.box.x << "," << c.box.y;
        EXPECT_EQ(layout.textAt, c.textAt) << c.box.x << "," << c.box.y;
        // arrowFirst holds exactly when the arrow sits left of the text.
        EXPECT_EQ(layout.arrowFirst, c.arrowAt.x < c.textAt.x);
    }
}

TEST(CollectMarkerTest, ArrowStringsAreTheFourDiagonals) {
    EXPECT_STREQ(gArrowUpLeft, "\u2196");
    EXPECT_STREQ(gArrowUpRight, "\u2197");
    EXPECT_STREQ(gArrowDownLeft, "\u2199");
    EXPECT_STREQ(gArrowDownRight, "\u2198");
}

} // namespace

// Drawn for real: the trinkets, their pulse and a COLLECT! marker in the UI font.

namespace {

// These tests need a real 480 x 240 GL context. The UI regular font is DejaVu Sans copied into a
// temporary pack under the game font's name.
class TrinketScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "0Arame-Regular.ttf"));
        gUiFonts[UiFontRegular] = Font(&pack, "0Arame-Regular.ttf", "", &renderer, 0);
        ASSERT_GE(gUiFonts[UiFontRegular].fontId, 0);
        gElapsedTime = 0.0f;
    }
    // The font stashes and the font slot are released before the pack they read from is closed.
    void TearDown() override {
        deleteFontStashes();
        gUiFonts[UiFontRegular] = Font();
        pack.close();
    }

    // Pixels of the rectangle brighter than the background.
    int litPixels(const std::vector<unsigned char>& pixels, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // The pixels are RGBA, four bytes each, in rows of gl.width.
                const std::size_t i = (std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4;
                // A pixel counts as lit when R + G + B exceeds 96; alpha is ignored.
                count += int(pixels[i]) + pixels[i + 1] + pixels[i + 2] > 96;
            }
        }
        return count;
    }

    // Members are built in declaration order: the GL context before the renderer, and fonts before
    // pack, which reads fonts.directory.
    GlTestContext gl{480, 240};
    Renderer renderer{6000};
    TempFontPack fonts;
    FileResourcePack pack{fonts.directory};
    Game game{new GameMode()};
};

// The cube is at (90, 90) and the diamond at (330, 90). Both spawned ten seconds ago, so they draw
// at full scale.
TEST_F(TrinketScreenTest, DrawsCubeDiamondPulseAndMarker) {
    Trinket cube(&game, TrinketKind::Cube);
    cube.position = {90.0f, 90.0f};
    cube.spawnTime = -10.0f;
    Trinket diamond(&game, TrinketKind::Diamond);
    diamond.position = {330.0f, 90.0f};
    diamond.spawnTime = -10.0f;
    diamond.phase = 0.0f;
    gElapsedTime = 0.3f;

    gl.beginFrame();
    // An opaque backdrop, so the screenshot shows the colours as the game would.
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 480.0f, 0.0f, 480.0f, 240.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 480.0f, 240.0f, 0.0f, 240.0f);
    // The underlay goes first so the shapes draw over it.
    diamond.drawUnderlay(renderer);
    cube.draw(renderer);
    diamond.draw(renderer);
    cube.drawCollectMarker(renderer);
    // Flushing sends the queued triangles to GL before the pixels are read.
    renderer.flush();
    const std::vector<unsigned char> pixels = gl.readPixels();
    gl.saveScreenshot("trinket_screen.png");

    // The cube's centre shows its colours; its label sits below right of it.
    const unsigned int centre = gl.pixelAt(90, 90);
    EXPECT_GT((centre & 0xFF) + ((centre >> 8) & 0xFF) + ((centre >> 16) & 0xFF), 96u);
    // Lit pixels below and right of the cube mark the COLLECT! label.
    EXPECT_GT(litPixels(pixels, 112, 112, 300, 150), 40);
    // The bottom-left corner must stay dark, since nothing is drawn there.
    EXPECT_EQ(litPixels(pixels, 0, 180, 100, 240), 0);
    // The diamond's pulse reaches well beyond its own size.
    EXPECT_GT(litPixels(pixels, 380, 60, 480, 120), 0);
}

} // namespace
