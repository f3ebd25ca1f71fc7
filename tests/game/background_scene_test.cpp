// The arena backdrop: construction order, gradients, starfield cells and motion, dust streaks, the
// level stars' transition fade, the view it covers, and pictures of it behind the arena and the menus.
#include "game/background_scene.h"

#include "app/gloamrush_app.h"
#include "app/sprite_sheets.h"
#include "draw_recorder.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/camera.h"
#include "game_test_support.h"
#include "support/gl_context.h"
#include "support/sprite_sheets_guard.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// With 32-unit cells the star grid repeats every 92 × 32 = 2944 units across and 52 × 32 = 1664
// down, the bounds checked on the layer origins below.
constexpr int kStarColumns = 92;
constexpr int kStarRows = 52;
// Per-layer parallax from far to near; both axes use the same factor.
constexpr float kParallax[4] = {0.8f, 1.3f, 2.0f, 3.2f};

// Compares channel by channel so a failure names the channel that differs.
void expectColor(Color got, Color want) {
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
}

// These are globals read by viewRect and the camera code, so the size set here stays for later
// tests until another call changes it.
void useVirtualScreen(int w, int h) {
    gVirtualWidth = w;
    gVirtualHeight = h;
}

// Replays the star draws of one layer in the order the scene makes them: column, row, alpha,
// frame, gradient index; a later star in the same cell replaces the earlier one.
std::vector<BackgroundCell> replayStarLayer(int stars) {
    // Because it draws the same values in the same order, successive calls after reseeding with
    // the scene's seed replay its layers one after another. Alpha maps 0..32767 onto 0.3..0.5,
    // frame onto 8..15 and gradient onto 0..15; the cell index is column + row × 92.
    std::vector<BackgroundCell> cells(kStarColumns * kStarRows);
    for (int n = 0; n < stars; ++n) {
        const int column = randomValue() % kStarColumns;
        const int row = randomValue() % kStarRows;
        const float alpha = 0.3f + 0.2f * (float(randomValue()) / 32767.0f);
        const int frame = 8 + randomValue() % 8;
        const int gradientIndex = randomValue() % 16;
        cells[std::size_t(column + row * kStarColumns)] = {&gSpriteTable[frame], gradientIndex, alpha, 0};
    }
    return cells;
}

void expectSameCells(const std::vector<BackgroundCell>& got, const std::vector<BackgroundCell>& want) {
    // The region is asserted first, since the other fields mean nothing once the image differs.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].region, want[i].region) << "cell " << i;
        EXPECT_EQ(got[i].gradientIndex, want[i].gradientIndex) << "cell " << i;
        EXPECT_FLOAT_EQ(got[i].alpha, want[i].alpha) << "cell " << i;
        EXPECT_EQ(got[i].flipBits, 0);
    }
}

// Top-left corners of the quads drawn, six vertices each.
std::set<std::pair<int, int>> quadCorners(const std::vector<Vertex>& v) {
    std::set<std::pair<int, int>> corners;
    // Steps by six and stops before any partial quad; the first vertex of each quad is its
    // top-left corner, rounded to whole units.
    for (std::size_t i = 0; i + 5 < v.size(); i += 6) {
        corners.insert({int(std::lround(v[i].x)), int(std::lround(v[i].y))});
    }
    return corners;
}

}  // namespace

TEST(BackgroundSceneBuildTest, ScriptedDrawsFillDriftAngleAndTheFirstStarInOrder) {
    // The scripted values replace the random stream during construction, which reads the drift
    // angle first and then the first layer's stars.
    seedRandom(2);
    // Drift angle; star 1: column 95 % 92, row 53 % 52, alpha 0.5, frame 8 + 3, gradient 17 % 16;
    // star 2 lands in the same cell and replaces it: alpha 0.3, frame 8 + 7, gradient 4.
    scriptRandomValues({16384, 95, 53, 32767, 3, 17, 3, 1, 0, 7, 4});
    BackgroundScene scene;
    // 16384 / 32767 is just over one half, so the angle is just over pi.
    EXPECT_NEAR(scene.driftAngle, 16384.0f / 32767.0f * kTwoPi, 1e-5f);
    EXPECT_EQ(scene.game, nullptr);
    EXPECT_FLOAT_EQ(scene.scroll, 0.0f);
    // Both scripted stars fall in column 3, row 1, which is cell 3 + 92 = 95.
    const BackgroundCell& cell = scene.spaceStarfield.layers[0].cells[3 + 1 * kStarColumns];
    EXPECT_EQ(cell.region, &gSpriteTable[15]);
    EXPECT_EQ(cell.gradientIndex, 4);
    EXPECT_FLOAT_EQ(cell.alpha, 0.3f);
    EXPECT_EQ(cell.flipBits, 0);
}

TEST(BackgroundSceneBuildTest, SeededBuildDrawsSpaceStarsHeightMapLevelStarsThenStreaks) {
    seedRandom(77);
    BackgroundScene scene;

    // Reseeding to 77 makes the checks below draw the build's values in its order: drift angle,
    // four space layers of 32 stars, height map, four level layers of 24 stars, then 50 streaks.
    seedRandom(77);
    EXPECT_FLOAT_EQ(scene.driftAngle, float(randomValue()) / 32767.0f * kTwoPi);
    ASSERT_EQ(scene.spaceStarfield.layers.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const BackgroundLayer& layer = scene.spaceStarfield.layers[std::size_t(i)];
        expectSameCells(layer.cells, replayStarLayer(32));
        EXPECT_FLOAT_EQ(layer.parallaxX, kParallax[i]);
        EXPECT_FLOAT_EQ(layer.parallaxY, kParallax[i]);
        EXPECT_EQ(layer.cols, kStarColumns);
        EXPECT_EQ(layer.rows, kStarRows);
        EXPECT_FLOAT_EQ(layer.cellWidth, 32.0f);
        EXPECT_FLOAT_EQ(layer.cellHeight, 32.0f);
        EXPECT_FLOAT_EQ(layer.alpha, 1.0f);
        // Zero wrap repeats the layer both ways, as the wrap table below shows.
        EXPECT_EQ(layer.wrapX, 0);
        EXPECT_EQ(layer.wrapY, 0);
    }
    LevelHeightMap map;
    // Generated between the two star replays, at the same point as in the scene's build, so any
    // random values it draws keep the replay in step.
    map.generate(0.0f, 0.0f);
    for (int i = 0; i < kHeightGridPoints; ++i) {
        ASSERT_FLOAT_EQ(scene.heightMap.points[i].x, map.points[i].x) << i;
        ASSERT_FLOAT_EQ(scene.heightMap.points[i].z, map.points[i].z) << i;
    }
    // The height map keeps a pointer back to the scene that built it.
    EXPECT_EQ(scene.heightMap.scene, &scene);
    ASSERT_EQ(scene.levelStarfield.layers.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectSameCells(scene.levelStarfield.layers[std::size_t(i)].cells, replayStarLayer(24));
    }
    ASSERT_EQ(scene.streaks.size(), 50u);
    for (const DustStreak& streak : scene.streaks) {
        // Each streak draws y before x, then length (24 to 48), speed (0.75 to 2) and a gradient
        // index; both coordinates span 0 to 2160.
        EXPECT_FLOAT_EQ(streak.y, float(randomValue()) / 32767.0f * 2160.0f);
        EXPECT_FLOAT_EQ(streak.x, float(randomValue()) / 32767.0f * 2160.0f);
        EXPECT_FLOAT_EQ(streak.length, 24.0f + 24.0f * (float(randomValue()) / 32767.0f));
        EXPECT_FLOAT_EQ(streak.speed, 0.75f + 1.25f * (float(randomValue()) / 32767.0f));
        Color colour = scene.spaceStarfield.gradient[randomValue() % 16];
        // Streak alpha is always 192, which the draw-order test uses to pick the streaks out.
        colour.a = 192;
        expectColor(streak.colour, colour);
    }
}

struct GradientCase {
    Color from;
    Color to;
    int index;
    Color expected;
};

class BackgroundGradientTest : public ::testing::TestWithParam<GradientCase> {};

// setGradient fills 16 entries, entry i being from + (to − from) × i / 15 truncated. From navy (0,
// 0, 128) towards (72, 222, 255), entry 1 is 72/15 = 4.8 → 4, 222/15 = 14.8 → 14 and 128 + 127/15
// = 136.47 → 136.
TEST_P(BackgroundGradientTest, EntriesAreTruncatedSteps) {
    const GradientCase& c = GetParam();
    Background background(nullptr);
    background.setGradient(c.from, c.to);
    expectColor(background.gradient[c.index], c.expected);
}

// A falling channel truncates the whole value: 254 - 2/15 gives 253.
INSTANTIATE_TEST_SUITE_P(
    Table, BackgroundGradientTest,
    ::testing::Values(GradientCase{{0, 0, 128, 255}, {72, 222, 255, 255}, 0, {0, 0, 128, 255}},
                      GradientCase{{0, 0, 128, 255}, {72, 222, 255, 255}, 1, {4, 14, 136, 255}},
                      GradientCase{{0, 0, 128, 255}, {72, 222, 255, 255}, 15, {72, 222, 255, 255}},
                      GradientCase{{254, 211, 44, 255}, {252, 76, 207, 255}, 1, {253, 202, 54, 255}},
                      GradientCase{{254, 211, 44, 255}, {252, 76, 207, 255}, 8, {252, 139, 130, 255}},
                      GradientCase{{254, 211, 44, 255}, {252, 76, 207, 255}, 15, {252, 76, 207, 255}}));

// The same end colours as the table above: space stars use the navy-to-sky ramp, level stars the
// gold-to-pink one.
TEST(BackgroundSceneBuildTest, SceneGradientsRunFromNavyToSkyAndGoldToPink) {
    BackgroundScene scene;
    expectColor(scene.spaceStarfield.gradient[0], {0, 0, 128, 255});
    expectColor(scene.spaceStarfield.gradient[15], {72, 222, 255, 255});
    expectColor(scene.levelStarfield.gradient[0], {254, 211, 44, 255});
    expectColor(scene.levelStarfield.gradient[15], {252, 76, 207, 255});
}

// wrapX and wrapY pick repeat (0) or clamp (1) per axis; expected holds the top-left corners of
// the quads drawn.
struct WrapCase {
    const char* name;
    int wrapX;
    int wrapY;
    int starColumn;
    int starRow;
    std::set<std::pair<int, int>> expected;
};

class BackgroundLayerWrapTest : public ::testing::TestWithParam<WrapCase> {};

// A 4 x 3 layer of 10-unit cells seen over (-40, -30)-(0, 0): rows -4..0 and columns -5..0.
TEST_P(BackgroundLayerWrapTest, NegativeCellIndicesWrapWithATrueModuloOrClamp) {
    // Only one cell holds a star, so each quad drawn is that cell shown wherever the wrap rule
    // maps a visible index onto it.
    const WrapCase& c = GetParam();
    Background background(nullptr);
    background.setGradient({10, 20, 30, 255}, {10, 20, 30, 255});
    BackgroundLayer layer;
    layer.cols = 4;
    layer.rows = 3;
    layer.cellWidth = 10.0f;
    layer.cellHeight = 10.0f;
    layer.wrapX = c.wrapX;
    layer.wrapY = c.wrapY;
    layer.cells.resize(12);
    // A default region is enough, since only quad positions are checked.
    const TextureRegion star;
    layer.cells[std::size_t(c.starColumn + c.starRow * 4)] = {&star, 0, 1.0f, 0};
    background.layers.push_back(layer);

    Renderer renderer(100000);
    DrawRecorder recorder;
    // The view spans (-40, -30) to (0, 0), so every visible cell index is zero or negative.
    background.draw(renderer, -40.0f, -30.0f, 40.0f, 30.0f);
    renderer.flush();
    // A true modulo maps column -1 and -5 to 3 of 4, where C++ % would give -1 and -1; rows -1 and
    // -4 both map to 2 of 3. Clamping sends every column at or below 0 to column 0, so a star in
    // column 3 never shows and one in column 0 fills all six columns.
    EXPECT_EQ(quadCorners(recorder.vertices()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackgroundLayerWrapTest,
    ::testing::Values(
        // Column 3 shows at j = -1 and -5, row 2 at i = -1 and -4.
        WrapCase{"Repeat", 0, 0, 3, 2, {{-10, -10}, {-10, -40}, {-50, -10}, {-50, -40}}},
        // Column 0 shows at j = -4 and 0, row 0 at i = -3 and 0.
        WrapCase{"RepeatFirstCell", 0, 0, 0, 0, {{-40, -30}, {-40, 0}, {0, -30}, {0, 0}}},
        // Clamped, every column j <= 0 is column 0.
        WrapCase{"ClampX", 1, 0, 0, 2, {{-50, -10}, {-40, -10}, {-30, -10}, {-20, -10}, {-10, -10}, {0, -10},
                                        {-50, -40}, {-40, -40}, {-30, -40}, {-20, -40}, {-10, -40}, {0, -40}}},
        WrapCase{"ClampedAwayX", 1, 0, 3, 2, {}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(BackgroundLayerTest, CellsTakeTheOwnersGradientAndBothAlphas) {
    Background background(nullptr);
    background.setGradient({0, 0, 0, 255}, {150, 75, 15, 255});
    // The positions checked below show this layer's cells are 32 units wide.
    BackgroundLayer layer = makeStarLayer(&background, 0);
    const TextureRegion star;
    layer.cells[5] = {&star, 10, 0.5f, 0};
    layer.alpha = 0.5f;
    layer.originX = 7.0f;
    layer.originY = -3.0f;
    background.layers.push_back(layer);

    Renderer renderer(100000);
    DrawRecorder recorder;
    background.draw(renderer, 0.0f, 0.0f, 300.0f, 100.0f);
    renderer.flush();
    std::vector<Vertex> v = recorder.vertices();
    ASSERT_EQ(v.size(), 6u);
    // Gradient entry 10 of the ramp to (150, 75, 15) is 10/15 of each channel: 100, 50, 10.
    expectColor(v[0].colour, {100, 50, 10, 63});   // 0.5 x 255 x 0.5 = 63.75
    // Cell 5 lies in row 0, so its quad starts at 5 × 32 shifted by the origin 7 and spans to 6 ×
    // 32 + 7 across, and from -3 to 29 down.
    EXPECT_FLOAT_EQ(v[0].x, 5.0f * 32.0f + 7.0f);
    EXPECT_FLOAT_EQ(v[0].y, -3.0f);
    EXPECT_FLOAT_EQ(v[2].x, 6.0f * 32.0f + 7.0f);
    EXPECT_FLOAT_EQ(v[2].y, 29.0f);

    // A layer faded below 0.02 is skipped.
    background.layers[0].alpha = 0.019f;
    background.draw(renderer, 0.0f, 0.0f, 300.0f, 100.0f);
    renderer.flush();
    // The count stays at 6: the faded layer adds no vertices.
    EXPECT_EQ(recorder.vertices().size(), 6u);
}

TEST(BackgroundMotionTest, WithoutAGameSpaceStarsStreamAlongTheDriftAndLevelStarsCross) {
    BackgroundScene scene;
    scene.driftAngle = 0.0f;
    // Without a game the space layers move 240 units a second times their parallax along the drift
    // angle, so half a second gives 120 × parallax.
    scene.spaceStarfield.update(0.5f);
    scene.levelStarfield.update(0.5f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const BackgroundLayer& space = scene.spaceStarfield.layers[std::size_t(i)];
        EXPECT_NEAR(space.originX, 120.0f * kParallax[i], 1e-3f);
        EXPECT_NEAR(space.originY, 0.0f, 1e-3f);
        // Menus: 1.5 x 240 x 0.2 x 0.5 s = 36 units, layer i turned by i quarter turns.
        const BackgroundLayer& level = scene.levelStarfield.layers[std::size_t(i)];
        const float angle = float(i) * kHalfPi;
        EXPECT_NEAR(level.originX, 36.0f * std::cos(angle) * kParallax[i], 1e-3f);
        EXPECT_NEAR(level.originY, 36.0f * std::sin(angle) * kParallax[i], 1e-3f);
        EXPECT_FLOAT_EQ(level.alpha, 1.0f);
    }
}

TEST(BackgroundMotionTest, SceneUpdateTurnsTheDriftFirstAndRunsScrollAndGridClock) {
    BackgroundScene scene;
    scene.driftAngle = 0.0f;
    scene.heightMap.ripples.push_back({0.0f, 0.0f, 1024.0f, 1.0f, 0.0f, 1.0f});
    scene.update(1.0f);
    // The drift angle turns 0.02 radians a second, and it turns before the layers move, since the
    // far layer's 192 units (240 × 0.8 × 1 s) lie along 0.02, not 0.
    EXPECT_FLOAT_EQ(scene.driftAngle, 0.02f);
    EXPECT_FLOAT_EQ(scene.scroll, 240.0f);
    EXPECT_FLOAT_EQ(scene.heightMap.clock, 1.0f);
    // After one second the ripple added above is gone and the grid clock has advanced by the step.
    EXPECT_TRUE(scene.heightMap.ripples.empty());
    const BackgroundLayer& far = scene.spaceStarfield.layers[0];
    EXPECT_NEAR(far.originX, 192.0f * std::cos(0.02f), 1e-3f);
    EXPECT_NEAR(far.originY, 192.0f * std::sin(0.02f), 1e-3f);
}

TEST(BackgroundMotionTest, RepeatingLayersKeepTheirOriginWithinOnePeriod) {
    BackgroundScene scene;
    scene.driftAngle = 0.0f;
    BackgroundLayer& near = scene.spaceStarfield.layers[3];
    near.originX = 2944.0f - 10.0f;   // one period is 92 cells of 32 units
    scene.spaceStarfield.update(0.125f);   // 240 x 3.2 x 0.125 = 96 units on
    // 2934 + 96 = 3030, which is 86 past one period, so the origin is kept modulo 2944.
    EXPECT_NEAR(near.originX, 86.0f, 1e-3f);
    // About 333 seconds at 60 Hz, to show the origins never grow past one period on either axis.
    for (int i = 0; i < 20000; ++i) {
        scene.update(1.0f / 60.0f);
    }
    for (const BackgroundLayer& layer : scene.spaceStarfield.layers) {
        EXPECT_LT(std::abs(layer.originX), 2944.0f);
        EXPECT_LT(std::abs(layer.originY), 1664.0f);
    }
}

class BackgroundGameTest : public GameFixture {
protected:
    // The fixture's scene is reached through the gBackgroundScene global.
    BackgroundScene& scene() { return *gBackgroundScene; }
};

TEST_F(BackgroundGameTest, GameSpeedDrivesSpaceStarsAndScroll) {
    scene().driftAngle = 0.0f;
    game->transition = TransitionKind::EndOfRun;
    game->transitionTime = 18.0f;   // background speed 2
    scene().spaceStarfield.update(0.5f);
    // 240 × 0.8 × 0.5 s × 2 = 192, twice the distance moved without a game.
    EXPECT_NEAR(scene().spaceStarfield.layers[0].originX, 240.0f * 0.8f, 1e-3f);
    const float scroll = scene().scroll;
    scene().update(0.25f);
    // Scroll advances 240 × 2 × 0.25 s = 120.
    EXPECT_FLOAT_EQ(scene().scroll - scroll, 120.0f);
}

struct AlphaCase {
    TransitionKind transition;
    float time;
    float expected;
};

class LevelStarAlphaTest : public GameFixture, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(LevelStarAlphaTest, LevelStarsFadeThroughTheTransitions) {
    const AlphaCase& c = GetParam();
    game->transition = c.transition;
    game->transitionTime = c.time;
    // The alpha comes from the game's transition kind and time, and even a zero-length update
    // copies it to every level layer.
    EXPECT_NEAR(levelStarfieldAlpha(*gBackgroundScene), c.expected, 1e-4f);
    gBackgroundScene->levelStarfield.update(0.0f);
    for (const BackgroundLayer& layer : gBackgroundScene->levelStarfield.layers) {
        EXPECT_NEAR(layer.alpha, c.expected, 1e-4f);
    }
}

// Wave completion fades the level stars out as 1 − sin over 0 to 0.6 s, keeps them hidden until
// 2.4 s and brings them back as 1 − cos over 2.4 to 3 s. At the end of a run they go from 1 at 5 s
// to 0 at 6 s, passing 0.5 at 5.75 s.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelStarAlphaTest,
    ::testing::Values(AlphaCase{TransitionKind::None, 4.0f, 1.0f},
                      AlphaCase{TransitionKind::WaveComplete, 0.0f, 1.0f},
                      AlphaCase{TransitionKind::WaveComplete, 0.3f, 1.0f - std::sin(kPi / 4.0f)},
                      AlphaCase{TransitionKind::WaveComplete, 0.6f, 0.0f},
                      AlphaCase{TransitionKind::WaveComplete, 1.5f, 0.0f},
                      AlphaCase{TransitionKind::WaveComplete, 2.4f, 0.0f},
                      AlphaCase{TransitionKind::WaveComplete, 2.7f, 1.0f - std::cos(kPi / 4.0f)},
                      AlphaCase{TransitionKind::WaveComplete, 3.0f, 1.0f},
                      AlphaCase{TransitionKind::EndOfRun, 5.0f, 1.0f},
                      AlphaCase{TransitionKind::EndOfRun, 5.75f, 0.5f},
                      AlphaCase{TransitionKind::EndOfRun, 6.0f, 0.0f},
                      AlphaCase{TransitionKind::EndOfRun, 12.0f, 0.0f}));

struct StreakCase {
    float x;
    float scroll;
    float expectedTail;
};

class DustStreakWrapTest : public ::testing::TestWithParam<StreakCase> {};

TEST_P(DustStreakWrapTest, StreaksWrapAcrossTheSquareAndStretchAtMenuSpeed) {
    const StreakCase& c = GetParam();
    BackgroundScene scene;
    scene.driftAngle = 0.0f;
    scene.scroll = c.scroll;
    // A streak at y 1500 with length 40 and speed 1.
    scene.streaks = {DustStreak{c.x, 1500.0f, 40.0f, 1.0f, {9, 8, 7, 192}}};
    Renderer renderer(1000);
    DrawRecorder recorder;
    scene.drawStreaks(renderer);
    renderer.flush();
    const std::vector<Vertex> v = recorder.vertices();
    ASSERT_EQ(v.size(), 6u);
    // Streak x moves by scroll × speed and wraps into -1080..1080 about the arena centre 720. For
    // example, 100 + 2059 = 2159 gives 1079, 2161 wraps to -1079, and 500 + 4320 = 4820 lies 500
    // past two periods of 2160, giving -580.
    const float tail = 720.0f + c.expectedTail;
    // Without a game the length is stretched by the menu speed factor 1.5.
    const float head = tail + 40.0f * 1.5f;
    // The same -1080 offset about the arena centre's y, 400.
    const float y = 400.0f + 1500.0f - 1080.0f;
    // An arrow of two triangles sharing the tail and the tip, 6 units either side of the line and
    // 6 past the head.
    const float want[6][2] = {{tail, y}, {head, y + 6.0f}, {head + 6.0f, y},
                              {tail, y}, {head, y - 6.0f}, {head + 6.0f, y}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[std::size_t(i)].x, want[i][0], 1e-3f) << i;
        EXPECT_NEAR(v[std::size_t(i)].y, want[i][1], 1e-3f) << i;
        expectColor(v[std::size_t(i)].colour, {9, 8, 7, 192});
    }
    EXPECT_EQ(renderer.transforms.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, DustStreakWrapTest,
                         ::testing::Values(StreakCase{0.0f, 0.0f, -1080.0f},
                                           StreakCase{100.0f, 2059.0f, 1079.0f},    // just before the wrap
                                           StreakCase{100.0f, 2061.0f, -1079.0f},   // passed 1080: back at -1080
                                           StreakCase{500.0f, 4320.0f, -580.0f}));

TEST_F(BackgroundGameTest, StreakLengthFollowsTheGameSpeedAndTheLeadIn) {
    scene().driftAngle = 0.0f;
    scene().scroll = 0.0f;
    scene().streaks = {DustStreak{1080.0f, 1080.0f, 40.0f, 1.0f, {9, 8, 7, 192}}};
    const struct {
        bool intro;
        float progress;
        float factor;
    } cases[] = {{false, 0.0f, 1.0f}, {true, 0.0f, 1.5f}, {true, 0.5f, 1.25f}, {true, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        game->introActive = c.intro;
        game->introProgress = c.progress;
        Renderer renderer(1000);
        DrawRecorder recorder;
        scene().drawStreaks(renderer);
        renderer.flush();
        const std::vector<Vertex> v = recorder.vertices();
        ASSERT_EQ(v.size(), 6u);
        // v[1].x − v[0].x is head minus tail, the stretched length.
        EXPECT_NEAR(v[1].x - v[0].x, 40.0f * c.factor, 1e-3f) << c.progress;
        EXPECT_FLOAT_EQ(scene().levelSpeedFactor(), c.factor);
    }
}

// The view rectangle is what the virtual screen shows: mapped through the camera transform (or the
// menus' three-quarter view), its corners land on the screen's corners.
TEST_F(BackgroundGameTest, WithAGameTheViewIsWhatTheCameraShows) {
    const struct {
        int w;
        int h;
        float zoomPunch;   // a hit dips the zoom
    } screens[] = {{1280, 720, 0.0f}, {1280, 1024, 0.0f}, {1280, 400, 0.5f}};
    for (const auto& s : screens) {
        useVirtualScreen(s.w, s.h);
        game->player.hitStop = s.zoomPunch;
        game->player.position = {300.0f, 650.0f};
        game->updateCameraTarget();
        const float z = game->effectiveZoom();
        const Vec2 p = game->cameraPosition();
        const Vec2 view = viewSizeAtZoom(z);
        Renderer renderer(10);
        renderer.scale(z, z);
        // The transform the arena is drawn with: zoom, then put the camera at the centre of the
        // view below the HUD bar.
        renderer.translate(view.x / 2.0f - p.x, view.y / 2.0f + kHudBarHeight - p.y);
        const Rect r = scene().viewRect();
        const Vec2 topLeft = renderer.currentTransform().apply(r.x, r.y);
        const Vec2 bottomRight = renderer.currentTransform().apply(r.x + r.w, r.y + r.h);
        EXPECT_NEAR(topLeft.x, 0.0f, 1e-2f) << s.w << "x" << s.h;
        EXPECT_NEAR(topLeft.y, 0.0f, 1e-2f);
        EXPECT_NEAR(bottomRight.x, float(s.w), 1e-2f);
        EXPECT_NEAR(bottomRight.y, float(s.h), 1e-2f);
    }
}

TEST(BackgroundViewTest, InTheMenusTheViewIsFourThirdsOfTheScreenAboutTheArenaCentre) {
    BackgroundScene scene;
    for (const auto& size : {std::pair<int, int>{1280, 720}, {1280, 1600}}) {
        useVirtualScreen(size.first, size.second);
        const float w = float(size.first);
        const float h = float(size.second);
        Renderer renderer(10);
        renderer.scale(0.75f, 0.75f);
        // Under the 0.75 scale the arena centre (720, 400) lands at 0.75 × (w × 2/3) = w / 2
        // across and 0.75 × ((h − 52) × 2/3 + 52) = (h − 52) / 2 + 39 down.
        renderer.translate(w * 2.0f / 3.0f - 720.0f, (h - 52.0f) * 2.0f / 3.0f + 52.0f - 400.0f);
        const Rect r = scene.viewRect();
        // Undoing the 0.75 scale makes the view 4/3 of the screen each way.
        EXPECT_NEAR(r.w, w * 4.0f / 3.0f, 1e-2f);
        EXPECT_NEAR(r.h, h * 4.0f / 3.0f, 1e-2f);
        const Vec2 topLeft = renderer.currentTransform().apply(r.x, r.y);
        const Vec2 bottomRight = renderer.currentTransform().apply(r.x + r.w, r.y + r.h);
        EXPECT_NEAR(topLeft.x, 0.0f, 1e-2f);
        EXPECT_NEAR(topLeft.y, 0.0f, 1e-2f);
        EXPECT_NEAR(bottomRight.x, w, 1e-2f);
        EXPECT_NEAR(bottomRight.y, h, 1e-2f);
        const Vec2 centre = renderer.currentTransform().apply(720.0f, 400.0f);
        EXPECT_NEAR(centre.x, w / 2.0f, 1e-2f);
        EXPECT_NEAR(centre.y, (h - 52.0f) / 2.0f + 39.0f, 1e-2f);
    }
}

// The parts in order, told apart by alpha: the opaque sky gradient (6 vertices), space stars
// (alpha under 128), 50 streaks (alpha 192), the opaque grid (360 triangles), level stars.
TEST(BackgroundDrawTest, SceneDrawsSkyStarsStreaksGridAndLevelStarsInOrder) {
    useVirtualScreen(1280, 720);
    seedRandom(9);
    BackgroundScene scene;
    Renderer renderer(100000);
    DrawRecorder recorder;
    scene.draw(renderer);
    renderer.flush();
    const std::vector<Vertex> v = recorder.vertices();
    ASSERT_GE(v.size(), 6u);
    const Rect view = scene.viewRect();
    // The sky quad covers the view plus one unit past its far edges, black at its first vertex and
    // (0, 0, 48) at the far corner.
    EXPECT_FLOAT_EQ(v[0].x, view.x);
    EXPECT_FLOAT_EQ(v[0].y, view.y);
    EXPECT_FLOAT_EQ(v[2].x, view.x + view.w + 1.0f);
    EXPECT_FLOAT_EQ(v[2].y, view.y + view.h + 1.0f);
    expectColor(v[0].colour, {0, 0, 0, 255});
    expectColor(v[2].colour, {0, 0, 48, 255});
    expectColor(v[5].colour, {0, 0, 48, 255});

    // Runs of (alpha class, vertex count).
    std::vector<std::pair<int, int>> runs;
    for (const Vertex& vertex : v) {
        // Opaque vertices are class 2, streak vertices (alpha 192) class 1, and all others class
        // 0.
        const int kind = vertex.colour.a == 255 ? 2 : vertex.colour.a == 192 ? 1 : 0;
        if (runs.empty() || runs.back().first != kind) {
            runs.push_back({kind, 0});
        }
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0], std::make_pair(2, 6));
    EXPECT_EQ(runs[1].first, 0);
    EXPECT_EQ(runs[1].second % 6, 0);
    // 50 streaks × 6 vertices = 300; the grid's 360 triangles give 1080.
    EXPECT_EQ(runs[2], std::make_pair(1, 300));
    EXPECT_EQ(runs[3], std::make_pair(2, 1080));
    EXPECT_EQ(runs[4].first, 0);
    EXPECT_EQ(runs[4].second % 6, 0);
    // Only cells near the view are visited: every star quad touches the view widened by two cells.
    for (const Vertex& vertex : v) {
        if (vertex.colour.a < 128) {
            // 64 units is two 32-unit cells.
            EXPECT_GE(vertex.x, view.x - 64.0f);
            EXPECT_LE(vertex.x, view.x + view.w + 65.0f);
            EXPECT_GE(vertex.y, view.y - 64.0f);
            EXPECT_LE(vertex.y, view.y + view.h + 65.0f);
        }
    }
}

struct DistanceCase {
    float x;
    float y;
    Color expected;
};

class ArenaDistanceColorTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(ArenaDistanceColorTest, GoldAtTheOriginCornerPinkAcrossTheDiagonal) {
    const DistanceCase& c = GetParam();
    // The mix follows distance from the origin over the arena diagonal (1440, 800), so the sign of
    // the offset does not matter. Halfway, at (720, 400), it gives 254 − 1 = 253, 211 − 67.5 =
    // 143.5 → 143 and 44 + 81.5 = 125.5 → 125.
    expectColor(arenaDistanceColor(c.x, c.y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ArenaDistanceColorTest,
                         ::testing::Values(DistanceCase{0.0f, 0.0f, {254, 211, 44, 255}},
                                           DistanceCase{1440.0f, 800.0f, {252, 76, 207, 255}},
                                           DistanceCase{-1440.0f, -800.0f, {252, 76, 207, 255}},
                                           DistanceCase{720.0f, 400.0f, {253, 143, 125, 255}},
                                           // Beyond the diagonal the mix stays at the far colour.
                                           DistanceCase{2880.0f, 1600.0f, {252, 76, 207, 255}},
                                           DistanceCase{5000.0f, -4000.0f, {252, 76, 207, 255}}));

namespace {

// The generated game sheet with the sprite table cut and its white area registered.
bool loadGameSheet(Renderer& renderer) {
    std::unique_ptr<ResourcePack> gfx(openResourcePack(GLOAMRUSH_DATA_DIR, "gfx"));
    // Returns false when the pack is absent, so callers stop at ASSERT_TRUE instead of drawing
    // without a sheet.
    if (gfx == nullptr) {
        return false;
    }
    gGameTexture = loadTexture(gfx.get(), false, "game.png");
    gfx->close();
    // The sprite table is cut from gGameTexture, so this must follow the texture load.
    cutSpriteRegions();
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gGameTexture, 40.0f, 4.0f, 16.0f, 16.0f)));
    // True only if the texture reached the GL context.
    return gGameTexture.glTexture != 0;
}

void makeGameSheetCurrent(Renderer& renderer) {
    // Flushing first keeps already queued vertices on the texture they were queued with.
    renderer.flush();
    renderer.currentTexture = gGameTexture.glTexture;
    renderer.currentWhiteRegion = renderer.findWhiteRegion();
}

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double sum() const { return r + g + b; }
};

// Mean colour of a screen rectangle.
Rgb meanColour(const GlTestContext& gl, int x0, int y0, int x1, int y1) {
    // Reads the whole framebuffer, 4 bytes per pixel in rows gl.width wide, and averages r, g and
    // b over [x0, x1) × [y0, y1).
    const std::vector<unsigned char> pixels = gl.readPixels();
    Rgb mean;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &pixels[(std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4];
            mean.r += p[0];
            mean.g += p[1];
            mean.b += p[2];
        }
    }
    const double n = double(x1 - x0) * double(y1 - y0);
    mean.r /= n;
    mean.g /= n;
    mean.b /= n;
    return mean;
}

// Pixels of a screen rectangle brighter than the threshold (sum of r, g and b).
int brightPixels(const GlTestContext& gl, int x0, int y0, int x1, int y1, int threshold) {
    const std::vector<unsigned char> pixels = gl.readPixels();
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &pixels[(std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4];
            // The comparison adds 1 for each pixel over the threshold.
            count += p[0] + p[1] + p[2] > threshold;
        }
    }
    return count;
}

std::string screenshotPath(const std::string& name) {
    return std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/" + name;
}

}  // namespace

class BackdropScreenshotTest : public GameFixture {
protected:
    BackgroundScene& scene() { return *gBackgroundScene; }

    // Members are built in declaration order, so the guard exists before the GL context and
    // renderer and is destroyed after them.
    SpriteSheetsGuard sheetGuard;
    GlTestContext gl{1280, 720};
    Renderer renderer{6000};
};

TEST_F(BackdropScreenshotTest, BackdropBehindAnEmptyArena) {
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    ASSERT_TRUE(loadGameSheet(renderer));
    // The start of a game sends a wide ripple from the Player.
    scene().heightMap.ripples.push_back({game->player.position.x, game->player.position.y, 2048.0f, 1.0f, 0.0f, 2.0f});
    // Half a second at 60 Hz lets the ripple spread before the frame is drawn.
    for (int i = 0; i < 30; ++i) {
        scene().update(1.0f / 60.0f);
    }
    gl.beginFrame();
    DrawRecorder recorder;
    const float z = game->effectiveZoom();
    const Vec2 p = game->cameraPosition();
    const Vec2 view = viewSizeAtZoom(z);
    renderer.pushTransform();
    renderer.scale(z, z);
    renderer.translate(view.x / 2.0f - p.x, view.y / 2.0f + kHudBarHeight - p.y);
    // Makes the game sheet the current texture, so everything drawn below can share one batch.
    makeGameSheetCurrent(renderer);
    scene().draw(renderer);
    renderer.popTransform();
    renderer.flush();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(recorder.batches.size(), 1u) << "sky, stars, dust and grid share the sheet's batch";
    EXPECT_TRUE(gl.saveScreenshot(screenshotPath("backdrop_arena.png")));

    // The grid fills the arena: gold-brown along the top, magenta along the bottom, never black.
    const Rgb top = meanColour(gl, 200, 40, 1080, 80);
    const Rgb bottom = meanColour(gl, 200, 660, 1080, 700);
    EXPECT_GT(top.sum(), 150.0);
    EXPECT_GT(top.g, top.b);
    EXPECT_GT(bottom.sum(), 150.0);
    EXPECT_GT(bottom.b, bottom.g);
    // Gold at the top carries more green than the magenta at the bottom.
    EXPECT_GT(top.g, bottom.g);
}

TEST(BackdropMenuScreenshotTest, MenuBackdropAtThreeQuarterScale) {
    SpriteSheetsGuard sheetGuard;
    GlTestContext gl(1280, 720);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    useVirtualScreen(1280, 720);
    Renderer renderer(6000);
    ASSERT_TRUE(loadGameSheet(renderer));
    seedRandom(12);
    BackgroundScene scene;
    // Two seconds at 60 Hz with no game, so the layers move at menu speed.
    for (int i = 0; i < 120; ++i) {
        scene.update(1.0f / 60.0f);
    }
    gl.beginFrame();
    DrawRecorder recorder;
    const float w = float(gVirtualWidth);
    const float h = float(gVirtualHeight);
    renderer.pushTransform();
    renderer.scale(0.75f, 0.75f);
    // The menu transform from the view test: the 1440 × 800 arena becomes 1080 × 600 at 0.75.
    renderer.translate(w * 2.0f / 3.0f - 720.0f, (h - 52.0f) * 2.0f / 3.0f + 52.0f - 400.0f);
    scene.draw(renderer);
    renderer.popTransform();
    renderer.flush();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_LE(recorder.batches.size(), 3u);
    EXPECT_TRUE(gl.saveScreenshot(screenshotPath("backdrop_menu.png")));

    // The arena lands on (100, 73)-(1180, 673): space around it is dark, the grid inside is lit.
    const Rgb left = meanColour(gl, 0, 100, 70, 600);
    // The sampled columns 0 to 70 and 1210 to 1280 lie outside the arena's 100 to 1180.
    const Rgb right = meanColour(gl, 1210, 100, 1280, 600);
    const Rgb arena = meanColour(gl, 300, 200, 1000, 550);
    EXPECT_LT(left.sum(), 90.0);
    EXPECT_LT(right.sum(), 90.0);
    EXPECT_GT(arena.sum(), 200.0);
    // Stars and dust show in the margins, well above the sky.
    const int lit = brightPixels(gl, 0, 0, 1280, 45, 150) + brightPixels(gl, 0, 45, 70, 720, 150) +
                    brightPixels(gl, 1210, 45, 1280, 720, 150);
    EXPECT_GT(lit, 20);
}
