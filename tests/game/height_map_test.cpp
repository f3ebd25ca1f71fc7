// The background's height map: generation order, wave and ripples, shading, colours, shrinking and drawing.
#include "game/height_map.h"

#include "draw_recorder.h"
#include "engine/random.h"
#include "game/background_scene.h"
#include "game_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Two jitter draws (x then y) per grid point. Scripting this many values first lets a test reach
// the height draws that follow.
constexpr int kJitterDraws = 2 * kHeightGridPoints;
constexpr Color kMapRed{200, 0, 0, 255};
constexpr Color kMapBlue{0, 0, 200, 255};

// A map with fixed colours and the base class's shrinking and visibility.
class PlainHeightMap : public HeightMap {
public:
    // Fixed colours make a drawn vertex's colour depend only on its shade.
    Color pointColor(float, float) const override { return kMapRed; }
    Color variantColor(float, float) const override { return kMapBlue; }
};

// A regular grid 80 units apart with every height 0.
void makeFlatGrid(HeightMap& map) {
    for (int column = 0; column < kHeightGridSize; ++column) {
        for (int row = 0; row < kHeightGridSize; ++row) {
            // point(column, row) with 80 units between neighbours, so the first cell's corners are
            // (0,0), (80,0) and (0,80).
            map.point(column, row) = {80.0f * float(column), 80.0f * float(row), 0.0f};
        }
    }
}

void expectColor(Color got, Color want) {
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
}

bool isFinite(const Vertex& v) {
    // Only x and y are checked, because only those reach the screen.
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

TEST(HeightMapGenerateTest, JitterIsDrawnXFirstRowByRowIntoColumnMajorStorage) {
    // Point (0, 0): x +10, y -10; point (1, 0) comes next (columns inside rows): x -10, y +10.
    seedRandom(3);
    scriptRandomValues({32767, 0, 0, 32767});
    PlainHeightMap map;
    map.clock = 5.0f;
    map.generate(100.0f, 200.0f);
    // generate restarts the wave clock from 0.
    EXPECT_FLOAT_EQ(map.clock, 0.0f);
    EXPECT_FLOAT_EQ(map.points[0].x, 110.0f);
    EXPECT_FLOAT_EQ(map.points[0].y, 190.0f);
    // Storage is column-major, so index kHeightGridSize is column 1, row 0. It is still the second
    // point to get jitter, because draws run along each row.
    EXPECT_FLOAT_EQ(map.points[kHeightGridSize].x, 170.0f);   // column 1, row 0
    EXPECT_FLOAT_EQ(map.points[kHeightGridSize].y, 210.0f);
    // The far corner sits 18 × 80 = 1440 from the origin, within the ±10 jitter.
    EXPECT_NEAR(map.point(18, 18).x, 100.0f + 1440.0f, 10.0f);
    EXPECT_NEAR(map.point(18, 18).y, 200.0f + 1440.0f, 10.0f);
}

TEST(HeightMapGenerateTest, CornersThenMidpointsFromTheUndisplacedMeans) {
    seedRandom(3);
    // 16384 gives no jitter, so every point stays exactly on the grid.
    std::vector<int> values(kJitterDraws, 16384);
    // Corners (0, 0), (18, 0), (0, 18), (18, 18).
    values.insert(values.end(), {32767, 0, 32767, 0});
    // The whole grid's top, bottom, left, right and centre midpoints get +40, +40, -40, +40, about 0.
    values.insert(values.end(), {32767, 32767, 0, 32767, 16384});
    scriptRandomValues(values);
    PlainHeightMap map;
    map.generate(0.0f, 0.0f);

    EXPECT_FLOAT_EQ(map.point(0, 0).z, 40.0f);
    EXPECT_FLOAT_EQ(map.point(18, 0).z, -40.0f);
    EXPECT_FLOAT_EQ(map.point(0, 18).z, 40.0f);
    EXPECT_FLOAT_EQ(map.point(18, 18).z, -40.0f);
    EXPECT_FLOAT_EQ(map.point(9, 0).z, 40.0f);     // mean 0, +40
    EXPECT_FLOAT_EQ(map.point(9, 18).z, 40.0f);    // mean 0, +40
    EXPECT_FLOAT_EQ(map.point(0, 9).z, 0.0f);      // mean 40, -40
    EXPECT_FLOAT_EQ(map.point(18, 9).z, 0.0f);     // mean -40, +40
    // The centre averages the middles before their displacement: 0, not 20.
    EXPECT_NEAR(map.point(9, 9).z, 0.0f, 0.01f);
    // Every height, whether a corner, midpoint or later subdivision, stays inside ±40.
    for (const Point3& p : map.points) {
        EXPECT_GE(p.z, -40.0f);
        EXPECT_LE(p.z, 40.0f);
    }
}

// With seed 11, heights stay inside ±40 yet spread past ±10 on both sides.
TEST(HeightMapGenerateTest, SeededHeightsAreClampedAndVaried) {
    seedRandom(11);
    PlainHeightMap map;
    map.generate(0.0f, 0.0f);
    float lowest = 0.0f;
    float highest = 0.0f;
    for (const Point3& p : map.points) {
        EXPECT_GE(p.z, -40.0f);
        EXPECT_LE(p.z, 40.0f);
        lowest = std::min(lowest, p.z);
        highest = std::max(highest, p.z);
    }
    EXPECT_LT(lowest, -10.0f);
    EXPECT_GT(highest, 10.0f);
}

struct WaveCase {
    float clock;
    float x;
    float y;
    float expected;
};

class HeightMapWaveTest : public ::testing::TestWithParam<WaveCase> {};

// With no ripples, heightAt is the wave alone, read at a set clock.
TEST_P(HeightMapWaveTest, WaveRollsDiagonallyAndClampsItsPhase) {
    const WaveCase& c = GetParam();
    PlainHeightMap map;
    map.clock = c.clock;
    EXPECT_NEAR(map.heightAt(c.x, c.y), c.expected, 1e-3f);
}

// x and y count equally, so (380, 0) and (0, 380) agree. Moving the clock by π/4 swaps which
// points sit at 0 and 20.
INSTANTIATE_TEST_SUITE_P(Table, HeightMapWaveTest,
                         ::testing::Values(WaveCase{0.0f, 0.0f, 0.0f, 0.0f},
                                           WaveCase{0.0f, 1440.0f, 800.0f, 0.0f},     // phase clamped to 1
                                           WaveCase{0.0f, -300.0f, -300.0f, 0.0f},    // phase clamped to 0
                                           WaveCase{0.0f, 380.0f, 0.0f, 20.0f},       // a quarter along
                                           WaveCase{0.0f, 0.0f, 380.0f, 20.0f},
                                           WaveCase{kPi / 4.0f, 0.0f, 0.0f, 20.0f},   // half a second later
                                           WaveCase{kPi / 4.0f, 1440.0f, 800.0f, 20.0f},
                                           WaveCase{kPi / 4.0f, 380.0f, 0.0f, 0.0f}));

struct RippleCase {
    float time;
    float distance;
    float expected;   // the dent at that distance from the centre
};

class HeightMapRippleTest : public ::testing::TestWithParam<RippleCase> {};

TEST_P(HeightMapRippleTest, DentIsDeepestAtTheCentreAndZeroAtTheFront) {
    const RippleCase& c = GetParam();
    PlainHeightMap map;
    map.clock = 0.3f;
    const float x = 500.0f + c.distance;
    const float y = 300.0f;
    const float wave = map.heightAt(x, y);
    // Fields run in order: centre, a third value, amplitude, time and duration. The table's front,
    // 256 units at time 0.25 and near 1000 at 0.999, fits that third value × time. The depth falls
    // linearly to 0 at the front: 128 of 256 gives half of −80.
    map.ripples.push_back({500.0f, 300.0f, 1024.0f, 1.0f, c.time, 1.0f});
    // The wave alone is measured first and subtracted, leaving only the ripple's dent.
    EXPECT_NEAR(map.heightAt(x, y) - wave, c.expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeightMapRippleTest,
    ::testing::Values(RippleCase{0.0f, 0.0f, 0.0f},               // not begun: the front is at 0
                      RippleCase{0.125f, 0.0f, -80.0f * std::sin(kPi / 4.0f)},
                      RippleCase{0.25f, 0.0f, -80.0f},            // deepest at a quarter of its life
                      RippleCase{0.25f, 128.0f, -40.0f},          // halfway to the 256-unit front
                      RippleCase{0.25f, 255.99f, 0.0f},
                      RippleCase{0.25f, 300.0f, 0.0f},            // not reached yet
                      RippleCase{0.625f, 0.0f, -80.0f * std::cos(kPi / 4.0f)},
                      RippleCase{0.999f, 1000.0f, 0.0f},          // dying away at 1024 units
                      RippleCase{1.0f, 0.0f, 0.0f}));             // over

TEST(HeightMapRippleTest, RipplesAddUpAndScaleByAmplitude) {
    PlainHeightMap map;
    const float wave = map.heightAt(0.0f, 0.0f);
    map.ripples.push_back({0.0f, 0.0f, 1024.0f, 0.75f, 0.25f, 1.0f});
    map.ripples.push_back({0.0f, 0.0f, 2048.0f, 1.0f, 0.5f, 2.0f});
    // The first ripple is at a quarter of its 1 s life, at 0.75 amplitude: −60. The second is at
    // 0.5 of its 2 s life, also a quarter: −80. The dents add to −140.
    EXPECT_NEAR(map.heightAt(0.0f, 0.0f) - wave, -60.0f - 80.0f, 0.01f);
}

TEST(HeightMapUpdateTest, RipplesAgeAndExpireAtTheirDuration) {
    PlainHeightMap map;
    // Ripples ending now; the last one takes the expired slot and is examined again.
    map.ripples.push_back({1.0f, 0.0f, 1024.0f, 1.0f, 0.0f, 0.5f});
    map.ripples.push_back({2.0f, 0.0f, 2048.0f, 1.0f, 0.0f, 2.0f});
    map.ripples.push_back({3.0f, 0.0f, 1024.0f, 1.0f, 0.0f, 0.5f});
    // Each ripple's time grows by dt. One is removed once its time reaches its duration.
    map.update(0.25f);
    ASSERT_EQ(map.ripples.size(), 3u);
    EXPECT_FLOAT_EQ(map.ripples[0].time, 0.25f);
    // The first and third ripples reach 0.5 together. The third is moved into the first's slot and
    // removed too, leaving only the one at x 2.
    map.update(0.25f);
    ASSERT_EQ(map.ripples.size(), 1u);
    EXPECT_FLOAT_EQ(map.ripples[0].x, 2.0f);
    EXPECT_FLOAT_EQ(map.ripples[0].time, 0.5f);
    EXPECT_FLOAT_EQ(map.clock, 0.5f);
    // The remaining ripple reaches its 2 s and goes. The wave clock adds up every update: 0.25 +
    // 0.25 + 1.5 = 2.
    map.update(1.5f);
    EXPECT_TRUE(map.ripples.empty());
    EXPECT_FLOAT_EQ(map.clock, 2.0f);
}

struct ShadeCase {
    const char* name;
    Point3 p1;
    Point3 p2;
    Point3 p3;
    float expected;
};

class FaceShadeTest : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(FaceShadeTest, ShadeIsTheLitShareAndNeverNaN) {
    const ShadeCase& c = GetParam();
    const float shade = faceShade(c.p1, c.p2, c.p3);
    EXPECT_FALSE(std::isnan(shade));
    EXPECT_NEAR(shade, c.expected, 1e-5f);
}

// An infinite corner makes the normal non-finite. Shading must give 0 instead of NaN.
const float kInf = std::numeric_limits<float>::infinity();

// The results fit light along (1,1,1)/√3 and an upward-facing normal whatever the winding: flat
// gives 1/√3, a face turned away gives 0, and a point or collinear triangle gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FaceShadeTest,
    ::testing::Values(
        ShadeCase{"Flat", {0, 0, 5}, {80, 0, 5}, {0, 80, 5}, 0.57735f},
        ShadeCase{"FlatOtherWinding", {0, 0, 5}, {0, 80, 5}, {80, 0, 5}, 0.57735f},
        ShadeCase{"FacingTheLight", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1.0f},
        ShadeCase{"FacingTheLightReversed", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 1.0f},
        ShadeCase{"TurnedAway", {0, 0, 0}, {1, 0, 1}, {0, 1, 1}, 0.0f},   // normal (-1, -1, 1)
        ShadeCase{"OnePoint", {3, 4, 5}, {3, 4, 5}, {3, 4, 5}, 0.0f},
        ShadeCase{"Collinear", {0, 0, 0}, {10, 10, 10}, {20, 20, 20}, 0.0f},
        ShadeCase{"ShrunkToAPoint", {720, 400, -12}, {720, 400, -12}, {720, 400, -12}, 0.0f},
        ShadeCase{"NonFiniteCorner", {0, 0, 0}, {kInf, 0, 0}, {0, 1, 0}, 0.0f}),
    [](const ::testing::TestParamInfo<ShadeCase>& info) { return std::string(info.param.name); });

// Without a game, a colour depends on y alone: the top colour at or above 0, the bottom at or
// beyond 800, blended between. Shade 0 gives pointColor, shade 1 gives variantColor, and nothing
// shrinks.
TEST(LevelHeightMapTest, WithoutAGameColoursAreDarkenedThirtyPercentDownTheArena) {
    LevelHeightMap map;
    expectColor(map.pointColor(0.0f, 0.0f), {177, 147, 30, 255});
    expectColor(map.pointColor(900.0f, -50.0f), {177, 147, 30, 255});    // above the arena: top colour
    expectColor(map.pointColor(0.0f, 800.0f), {176, 53, 144, 255});
    expectColor(map.pointColor(0.0f, 1500.0f), {176, 53, 144, 255});     // below: bottom colour
    expectColor(map.pointColor(123.0f, 400.0f), {176, 100, 87, 255});
    expectColor(map.variantColor(0.0f, 0.0f), {132, 110, 22, 255});      // 25 % further to black
    expectColor(map.shadedColor(0.0f, 0.0f, 0.0f), map.pointColor(0.0f, 0.0f));
    expectColor(map.shadedColor(0.0f, 0.0f, 1.0f), map.variantColor(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(map.shrinkFactor(9, 5), 0.0f);
}

// Only columns 0–17 and rows 0–9 are visible: 18 × 10 cells. The base class shows every cell and
// shrinks each one by 0.5.
TEST(LevelHeightMapTest, ArenaCellsAloneAreVisible) {
    LevelHeightMap map;
    EXPECT_TRUE(map.isCellVisible(0, 0));
    EXPECT_TRUE(map.isCellVisible(17, 9));
    EXPECT_FALSE(map.isCellVisible(17, 10));
    EXPECT_FALSE(map.isCellVisible(18, 0));
    PlainHeightMap plain;
    EXPECT_TRUE(plain.isCellVisible(17, 17));
    EXPECT_FLOAT_EQ(plain.shrinkFactor(3, 3), 0.5f);
}

struct DarkeningCase {
    float hitStop;
    float superbeamStart;
    Color top;
};

class LevelHeightMapDarkeningTest : public GameFixture, public ::testing::WithParamInterface<DarkeningCase> {};

TEST_P(LevelHeightMapDarkeningTest, HitStopsDarkenTheGrid) {
    const DarkeningCase& c = GetParam();
    game->player.hitStop = c.hitStop;
    game->player.superbeamStart = c.superbeamStart;
    expectColor(gBackgroundScene->heightMap.pointColor(0.0f, 0.0f), c.top);
}

// Hit stop and superbeam start darken the grid alike, and 0.35 of either gives the same colour.
// 0.7 of hit stop, or a superbeam start of 1, reaches the darkest colour.
INSTANTIATE_TEST_SUITE_P(Table, LevelHeightMapDarkeningTest,
                         ::testing::Values(DarkeningCase{0.0f, 0.0f, {177, 147, 30, 255}},
                                           DarkeningCase{0.35f, 0.0f, {120, 100, 20, 255}},   // 52.5 %
                                           DarkeningCase{0.0f, 0.35f, {120, 100, 20, 255}},
                                           DarkeningCase{0.7f, 0.1f, {63, 52, 11, 255}},      // darkest
                                           DarkeningCase{0.2f, 1.0f, {63, 52, 11, 255}}));

struct ShrinkCase {
    TransitionKind transition;
    float transitionTime;
    int column;      // the Player stands at the arena's origin corner; the cell's corner is 80 x column away
    float expected;
};

class LevelHeightMapShrinkTest : public GameFixture, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(LevelHeightMapShrinkTest, TransitionSurgesShatterTheGridAroundThePlayer) {
    const ShrinkCase& c = GetParam();
    game->player.position = {0.0f, 0.0f};
    game->transition = c.transition;
    game->transitionTime = c.transitionTime;
    // The result is the share of the cell that has gone: 1 means not drawn, 0 means whole.
    EXPECT_NEAR(gBackgroundScene->heightMap.shrinkFactor(c.column, 0), c.expected, 1e-3f);
}

// Lift 0.5 at 0.5 s into a wave end: gone within 0.3 diagonals (494 units), whole beyond 0.6 (988).
INSTANTIATE_TEST_SUITE_P(
    Table, LevelHeightMapShrinkTest,
    ::testing::Values(ShrinkCase{TransitionKind::None, 0.0f, 0, 0.0f},
                      ShrinkCase{TransitionKind::WaveComplete, 0.5f, 0, 1.0f},
                      ShrinkCase{TransitionKind::WaveComplete, 0.5f, 6, 1.0f},
                      ShrinkCase{TransitionKind::WaveComplete, 0.5f, 9, 0.54307f},
                      ShrinkCase{TransitionKind::WaveComplete, 0.5f, 11, 0.21931f},
                      ShrinkCase{TransitionKind::WaveComplete, 0.5f, 13, 0.0f},
                      ShrinkCase{TransitionKind::WaveComplete, 1.5f, 17, 1.0f},    // lift 1: everything
                      ShrinkCase{TransitionKind::EndOfRun, 18.0f, 17, 1.0f}));

// A flat base-class grid at clock 0.4, so the wave lifts and shifts cells. Every cell is drawn as
// two triangles of three vertices.
TEST(HeightMapDrawTest, CellsAreLiftedPushedDownRightShrunkAndShaded) {
    PlainHeightMap map;
    makeFlatGrid(map);
    map.clock = 0.4f;
    Renderer renderer(100000);
    DrawRecorder recorder;
    map.draw(renderer);
    renderer.flush();
    const std::vector<Vertex> v = recorder.vertices();
    ASSERT_EQ(v.size(), std::size_t(18 * 18 * 2 * 3));

    // The first cell (0, 0), its first triangle (V00, V10, V01), shrunk halfway to its centroid.
    Point3 corners[3];
    const int cells[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        const Point3& p = map.point(cells[i][0], cells[i][1]);
        const float z = map.heightAt(p.x, p.y);
        // Each corner takes its wave height z and is pushed down and right by z/4 on both axes.
        corners[i] = {p.x + z / 4.0f, p.y + z / 4.0f, z};
    }
    const Point3 centre{(corners[0].x + corners[1].x + corners[2].x) / 3.0f,
                        (corners[0].y + corners[1].y + corners[2].y) / 3.0f, 0.0f};
    const float shade = faceShade(corners[0], corners[1], corners[2]);
    EXPECT_GT(shade, 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[std::size_t(i)].x, centre.x + (corners[i].x - centre.x) * 0.5f, 1e-3f);
        EXPECT_NEAR(v[std::size_t(i)].y, centre.y + (corners[i].y - centre.y) * 0.5f, 1e-3f);
        // The colour comes from the face shade of the pushed corners, not of the flat grid.
        expectColor(v[std::size_t(i)].colour, map.shadedColor(0.0f, 0.0f, shade));
    }
    // The second cell drawn is column 1 of row 0.
    EXPECT_GT(v[6].x, 60.0f);
    EXPECT_LT(v[6].y, 20.0f);
}

TEST(HeightMapDrawTest, WithoutAGameTheArenaCellsAreDrawnWholeAndFinite) {
    seedRandom(5);
    LevelHeightMap map;
    map.generate(0.0f, 0.0f);
    // A ripple is added so the drawn positions include a dent as well as the wave.
    map.ripples.push_back({720.0f, 400.0f, 2048.0f, 1.0f, 0.3f, 2.0f});
    Renderer renderer(100000);
    DrawRecorder recorder;
    map.draw(renderer);
    renderer.flush();
    const std::vector<Vertex> v = recorder.vertices();
    ASSERT_EQ(v.size(), std::size_t(18 * 10 * 2 * 3));
    for (const Vertex& vertex : v) {
        ASSERT_TRUE(isFinite(vertex));
        EXPECT_EQ(vertex.colour.a, 255);
    }
    // Unshrunk: neighbouring triangles share their corners.
    EXPECT_FLOAT_EQ(v[1].x, v[3].x);
    EXPECT_FLOAT_EQ(v[1].y, v[3].y);
}

class LevelHeightMapDrawTest : public GameFixture {};

// At full lift every cell shrinks completely, so nothing at all is drawn.
TEST_F(LevelHeightMapDrawTest, AFullLiftShattersEveryCellAway) {
    game->transition = TransitionKind::EndOfRun;
    game->transitionTime = 18.0f;
    Renderer renderer(100000);
    DrawRecorder recorder;
    gBackgroundScene->heightMap.draw(renderer);
    renderer.flush();
    EXPECT_TRUE(recorder.vertices().empty());
}

// At half lift some cells vanish and the rest are drawn as shrunken shards. Faces squeezed toward
// a point must still give finite vertices.
TEST_F(LevelHeightMapDrawTest, AHalfLiftDrawsShrunkShardsWithoutNaN) {
    game->transition = TransitionKind::WaveComplete;
    game->transitionTime = 0.5f;
    Renderer renderer(100000);
    DrawRecorder recorder;
    gBackgroundScene->heightMap.draw(renderer);
    renderer.flush();
    const std::vector<Vertex> v = recorder.vertices();
    EXPECT_GT(v.size(), 0u);
    EXPECT_LT(v.size(), std::size_t(18 * 10 * 2 * 3));
    for (const Vertex& vertex : v) {
        ASSERT_TRUE(isFinite(vertex));
    }
}
