// The beam: growth, the bolt cross-fade and its rebuilds, the bolt models and the hit shape.
#include "game/lightning.h"

#include "engine/entity.h"
#include "engine/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Shared tint for the beams in these tests. Recolouring leaves pure white alone, so this colour
// must not be white.
constexpr Color kCyan{0, 220, 220, 255};

// Compares each coordinate on its own within the tolerance, so a failure names the axis that is
// off.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Half the absolute cross product of two edges from p0. It is zero exactly when the three corners
// lie on one line, which is how the tests detect collapsed triangles.
float area(const Triangle& t) {
    return std::fabs((t.p1.x - t.p0.x) * (t.p2.y - t.p0.y) - (t.p2.x - t.p0.x) * (t.p1.y - t.p0.y)) / 2.0f;
}

// Origin (0, 0), pointing along +x, full length 480 and width 64. The length starts at 0 and grows
// only through update.
Lightning playerBeam() { return Lightning(kCyan, false, 0.0f, 0.0f, 0.0f, 480.0f, 64.0f); }

// A default beam has nothing to grow toward, so an update keeps the length at 0 and builds no
// shown bolt.
TEST(LightningTest, DefaultBeamIsWhiteAndEmptyAndStaysEmptyWhenUpdated) {
    Lightning beam;
    EXPECT_EQ(beam.color, (Color{255, 255, 255, 255}));
    EXPECT_EQ(beam.length, 0.0f);
    EXPECT_EQ(beam.modelLength, 0.0f);
    EXPECT_FALSE(beam.tapered);
    EXPECT_TRUE(beam.previous.triangles.empty());
    EXPECT_TRUE(beam.next.triangles.empty());
    beam.update(1.0f / 30.0f);
    EXPECT_EQ(beam.length, 0.0f);
    EXPECT_TRUE(beam.shown.triangles.empty());
}

// The constructor builds both bolt models at once. The shown model is filled only by update.
TEST(LightningTest, NewBeamHasTwoBoltModelsOfFortyTwoTrianglesAndNothingShown) {
    const Lightning beam = playerBeam();
    EXPECT_EQ(beam.length, 0.0f);
    EXPECT_EQ(beam.modelLength, 256.0f);
    EXPECT_EQ(beam.previous.triangles.size(), 42u);
    EXPECT_EQ(beam.next.triangles.size(), 42u);
    EXPECT_EQ(beam.next.colours.size(), 42u);
    EXPECT_TRUE(beam.shown.triangles.empty());
}

TEST(LightningTest, GrowsToFullLengthInAQuarterSecondAndNeverPastIt) {
    struct Case {
        float startLength;
        float fullLength;
        float dt;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 480.0f, 0.1f, 192.0f},
        {0.0f, 480.0f, 0.25f, 480.0f},
        {0.0f, 480.0f, 1.0f, 480.0f},
        {100.0f, 480.0f, 0.01f, 119.2f},   // a beam cut short grows back from where it was cut
        {900.0f, 480.0f, 0.0f, 480.0f},    // a lowered full length takes the beam down with it
    };
    // Each case gets a fresh beam so no bolt time or length carries over between cases.
    for (const Case& c : cases) {
        Lightning beam = playerBeam();
        beam.length = c.startLength;
        beam.fullLength = c.fullLength;
        beam.update(c.dt);
        EXPECT_NEAR(beam.length, c.expected, 1e-3f) << c.startLength << " " << c.dt;
    }
}

// A 0.05 s step stays inside one bolt period and keeps the same models. The next 0.2 s brings the
// total to 0.25, which spans two periods of 0.1. Yet only one swap happens, and the remainder of
// 0.05 is kept rather than stepped down period by period.
TEST(LightningTest, LongStepRebuildsOnceAndKeepsTheRemainder) {
    Lightning beam = playerBeam();
    const TriangleModel first = beam.previous;
    const TriangleModel second = beam.next;
    beam.update(0.05f);
    EXPECT_NEAR(beam.boltTime, 0.05f, 1e-6f);
    EXPECT_EQ(beam.previous.triangles.size(), first.triangles.size());
    EXPECT_EQ(beam.previous.triangles[0].p1, first.triangles[0].p1);

    beam.update(0.2f);
    EXPECT_NEAR(beam.boltTime, 0.05f, 1e-6f);
    // One rebuild: the bolt fading in became the one fading out, and a fresh one fades in.
    ASSERT_EQ(beam.previous.triangles.size(), 42u);
    for (size_t i = 0; i < 42; ++i) {
        EXPECT_EQ(beam.previous.triangles[i].p1, second.triangles[i].p1);
    }
    EXPECT_EQ(beam.next.triangles.size(), 42u);
    // The fresh bolt is random, so only its first corner is checked against the old incoming bolt.
    EXPECT_NE(beam.next.triangles[0].p1, second.triangles[0].p1);
}

// At a bolt time of 0.025 the blend factor is 0.025 / 0.1 = 0.25. Every fifth triangle is sampled.
TEST(LightningTest, ShownBoltIsTheCrossFadeAtTheBoltTime) {
    Lightning beam = playerBeam();
    beam.update(0.025f);
    ASSERT_EQ(beam.shown.triangles.size(), 42u);
    for (size_t i = 0; i < 42; i += 5) {
        const Triangle& from = beam.previous.triangles[i];
        const Triangle& to = beam.next.triangles[i];
        expectNear(beam.shown.triangles[i].p1, from.p1 + (to.p1 - from.p1) * 0.25f);
        EXPECT_EQ(beam.shown.colours[i], beam.previous.colours[i]);
    }
}

// Corners interpolate linearly. For example, p2 goes from (0, 10) to (10, 30), and at 0.25 that is
// (2.5, 15). The colour comes unblended from the first model.
TEST(LightningTest, BlendTakesCornersFromBothAndColoursFromTheFirst) {
    TriangleModel from;
    TriangleModel to;
    from.addTriangle({{0, 0}, {10, 0}, {0, 10}}, {1, 2, 3, 4});
    to.addTriangle({{10, 10}, {20, 10}, {10, 30}}, {9, 9, 9, 9});
    TriangleModel out;
    blendTriangleModels(from, to, 0.25f, out);
    ASSERT_EQ(out.triangles.size(), 1u);
    expectNear(out.triangles[0].p0, {2.5f, 2.5f});
    expectNear(out.triangles[0].p1, {12.5f, 2.5f});
    expectNear(out.triangles[0].p2, {2.5f, 15.0f});
    EXPECT_EQ(out.colours[0], (Color{1, 2, 3, 4}));
}

// The seventh scripted value must still be waiting afterward, which proves the bolt consumed
// exactly six draws. The draws alternate between 32767 and 0.
TEST(LightningTest, BoltIsSevenTrianglesBetweenItsEndsAndUsesSixDraws) {
    scriptRandomValues({32767, 0, 32767, 0, 32767, 0, 1234});
    TriangleModel model;
    // The centre line runs from x 10 to x 110 on y 0, with width 20. The first pass lifts the
    // midpoint to y 10, and the sides sit at 0.8 × 10 = 8 on either side of it.
    buildBoltTriangles(model, kCyan, 10.0f, 110.0f, 20.0f);
    EXPECT_EQ(randomValue(), 1234);
    ASSERT_EQ(model.triangles.size(), 7u);
    const std::vector<Triangle>& t = model.triangles;
    // Both sides start and end on the centre line's ends.
    expectNear(t[0].p0, {10.0f, 0.0f});
    expectNear(t[5].p1, {110.0f, 0.0f});
    expectNear(t[5].p2, {110.0f, 0.0f});
    // The last triangle closes onto the end point, so two of its corners coincide and it has no
    // area.
    EXPECT_EQ(area(t[5]), 0.0f);
    // First pass: the midpoint moves by +w/2 (first draw), the sides are 0.8 w/2 off it (second draw).
    expectNear(t[1].p1, {60.0f, 10.0f - 8.0f});
    expectNear(t[1].p2, {60.0f, 10.0f + 8.0f});
    for (Color c : model.colours) {
        EXPECT_EQ(c, kCyan);
    }
}

// There are six layers of seven triangles. The first 28 triangles keep the base colour's red,
// green and blue at alpha 128, and the last 14 are white at alpha 128.
TEST(LightningTest, ModelLayersNarrowTowardAWhiteCore) {
    TriangleModel model;
    buildLightningModel(model, {200, 10, 20, 255}, 256.0f, 64.0f);
    ASSERT_EQ(model.triangles.size(), 42u);
    for (size_t i = 0; i < 42; ++i) {
        const Color expected = i < 28 ? Color{200, 10, 20, 128} : Color{255, 255, 255, 128};
        EXPECT_EQ(model.colours[i], expected) << i;
    }
    // Layer 0 spans the whole length; layer 1 (triangles 7..13) starts at 0.05 L and ends at 0.9 L;
    // layer 3's bolts (28..41) span 0.15 L to 0.7 L.
    expectNear(model.triangles[0].p0, {0.0f, 0.0f});
    expectNear(model.triangles[5].p1, {256.0f, 0.0f});
    expectNear(model.triangles[7].p0, {12.8f, 0.0f});
    expectNear(model.triangles[12].p1, {230.4f, 0.0f});
    expectNear(model.triangles[35].p0, {38.4f, 0.0f});
    expectNear(model.triangles[40].p1, {179.2f, 0.0f});
}

// Only exactly white (255, 255, 255) is skipped. The yellow triangle differs only in blue, yet it
// is still recoloured. Every triangle keeps its own alpha, and the new colour's alpha of 200 is
// ignored.
TEST(LightningTest, RecolourKeepsWhiteTrianglesAndEveryAlpha) {
    TriangleModel model;
    model.addTriangle({}, {255, 255, 255, 128});
    model.addTriangle({}, {10, 20, 30, 128});
    model.addTriangle({}, {255, 255, 0, 77});
    recolorTriangleModel(model, {1, 2, 3, 200});
    EXPECT_EQ(model.colours[0], (Color{255, 255, 255, 128}));
    EXPECT_EQ(model.colours[1], (Color{1, 2, 3, 128}));
    EXPECT_EQ(model.colours[2], (Color{1, 2, 3, 77}));
}

// Origin (10, 20), angle pi/2, full length 100 and width 40. The length is set by hand because no
// update runs.
TEST(LightningTest, HitTrianglesAreARectangleOrADiamond) {
    Lightning beam(kCyan, false, 10.0f, 20.0f, kHalfPi, 100.0f, 40.0f);
    beam.length = 100.0f;
    Triangle t[2];
    beam.hitTriangles(t);
    // Pointing down (+y): the side normal points to -x.
    expectNear(t[0].p0, {30.0f, 20.0f});
    expectNear(t[0].p1, {-10.0f, 20.0f});
    expectNear(t[0].p2, {-10.0f, 120.0f});
    expectNear(t[1].p0, {30.0f, 20.0f});
    expectNear(t[1].p1, {-10.0f, 120.0f});
    expectNear(t[1].p2, {30.0f, 120.0f});

    beam.tapered = true;
    beam.hitTriangles(t);
    // When tapered, the tips sit at the origin and the far end, and the full width falls at
    // mid-length, y 70.
    expectNear(t[0].p0, {10.0f, 20.0f});
    expectNear(t[0].p1, {-10.0f, 70.0f});
    expectNear(t[0].p2, {30.0f, 70.0f});
    expectNear(t[1].p0, {10.0f, 120.0f});
}

// Without an update the length stays 0, so both triangles fold onto a line.
TEST(LightningTest, BeamOfNoLengthHasLineShapedTriangles) {
    Lightning beam(kCyan, false, 0.0f, 0.0f, 0.0f, 480.0f, 64.0f);
    Triangle t[2];
    beam.hitTriangles(t);
    EXPECT_NEAR(area(t[0]), 0.0f, 1e-3f);
    EXPECT_NEAR(area(t[1]), 0.0f, 1e-3f);
}

TEST(LightningTest, HitsCirclesThatTouchItsShape) {
    struct Case {
        bool tapered;
        Vec2 centre;
        float diameter;
        bool hits;
    };
    // Beam from (0, 0) along +x, length 200, width 40 (half width 20).
    const Case cases[] = {
        {false, {100.0f, 0.0f}, 10.0f, true},
        {false, {100.0f, 29.0f}, 20.0f, true},    // edge at 20, circle reaches down to 19
        {false, {100.0f, 31.0f}, 20.0f, false},
        {false, {215.0f, 0.0f}, 20.0f, false},    // past the end
        {false, {205.0f, 0.0f}, 20.0f, true},
        {false, {-5.0f, 15.0f}, 4.0f, false},     // behind the origin
        {true, {5.0f, 15.0f}, 4.0f, false},       // a diamond is thin at its origin
        {true, {100.0f, 25.0f}, 12.0f, true},     // and widest at mid-length
    };
    for (const Case& c : cases) {
        Lightning beam(kCyan, c.tapered, 0.0f, 0.0f, 0.0f, 200.0f, 40.0f);
        beam.length = 200.0f;
        // The target is a circle whose width and height are both the diameter, centred on the
        // case's point.
        TopdownEntity target(nullptr, CircleShape, c.diameter, c.diameter, c.centre.x, c.centre.y);
        EXPECT_EQ(beam.hitsCircle(target), c.hits) << c.tapered << " " << c.centre.x << "," << c.centre.y;
    }
}

} // namespace
