// Tests of the 2D geometry tests and the colour blend.
#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Formats a vector for failure messages; std::to_string prints six decimals, so (0.6, 0.8) shows
// as "(0.600000, 0.800000)".
std::string text(Vec2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

// Prints the three corners in field order p0, p1, p2 so a failing case shows which vertex ordering
// was used.
std::string text(const Triangle& t) { return "[" + text(t.p0) + " " + text(t.p1) + " " + text(t.p2) + "]"; }

// Expects a zero-length input to come back as zero rather than divided by its zero length; the
// other cases divide by the length, e.g. (3, 4) has length 5 and gives (0.6, 0.8), and (0, 0.25)
// scales up to (0, 1).
TEST(Normalized, GivesUnitVectorsAndKeepsZero) {
    struct Case {
        Vec2 in;
        Vec2 out;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{3.0f, 4.0f}, {0.6f, 0.8f}},
        {{-5.0f, 0.0f}, {-1.0f, 0.0f}},
        {{0.0f, 0.25f}, {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const Vec2 v = normalized(c.in);
        // EXPECT_FLOAT_EQ allows a few units of rounding, so 0.6f computed as 3/5 still matches
        // the literal.
        EXPECT_FLOAT_EQ(v.x, c.out.x) << text(c.in);
        EXPECT_FLOAT_EQ(v.y, c.out.y) << text(c.in);
    }
}

TEST(TriangleContains, EdgesAndCornersAreInsideAndDegenerateContainsNothing) {
    const Triangle right{{0, 0}, {10, 0}, {0, 10}};
    // The same corners as the right triangle with p1 and p2 swapped, so the opposite winding.
    const Triangle clockwise{{0, 0}, {0, 10}, {10, 0}};
    // Collinear and single-point triangles have zero area; every probe, even one lying on them,
    // must be reported outside.
    const Triangle collinear{{0, 0}, {5, 0}, {10, 0}};
    const Triangle point{{3, 3}, {3, 3}, {3, 3}};
    struct Case {
        Triangle triangle;
        Vec2 p;
        bool inside;
    };
    // The slanted edge of the right triangle is x + y = 10, so (5, 5) sits on it and counts as
    // inside, while (5.01, 5.01) sums to 10.02 and (6, 6) to 12, both outside even though (6, 6)
    // lies within the 0..10 bounding box.
    const Case cases[] = {
        {right, {2, 2}, true},
        {right, {0, 0}, true},          // corners
        {right, {10, 0}, true},
        {right, {0, 10}, true},
        {right, {5, 0}, true},          // edge on the bounding box
        {right, {5, 5}, true},          // midpoint of the slanted edge
        {right, {5.01f, 5.01f}, false}, // just beyond the slanted edge
        {right, {6, 6}, false},         // inside the bounding box, outside the triangle
        {right, {-0.001f, 5}, false},   // bounding reject
        {right, {11, 0}, false},
        {right, {5, -1}, false},
        {clockwise, {2, 2}, true},      // winding does not matter
        {clockwise, {5, 5}, true},
        {clockwise, {6, 6}, false},
        {collinear, {5, 0}, false},
        {collinear, {2, 0}, false},
        {point, {3, 3}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.triangle.contains(c.p.x, c.p.y), c.inside) << text(c.triangle) << " " << text(c.p);
    }
}

// overlaps is expected to depend on which triangle is asked: the contained small triangle reports
// false against the large one that reports true, so callers needing a symmetric answer must ask
// both ways.
TEST(TriangleOverlaps, IsAsymmetric) {
    struct Case {
        const char* name;
        Triangle a;
        Triangle b;
        bool aAsked;
        bool bAsked;
    };
    const Case cases[] = {
        {"second wholly inside the first", {{0, 0}, {100, 0}, {0, 100}}, {{10, 10}, {20, 10}, {10, 20}}, true,
         false},
        // a's corner p2 pokes into b; only a's edges 1 and 2 cross b's edge 0, pairs a does not test.
        {"corner of the asked one inside the other", {{40, 50}, {60, 50}, {50, -10}}, {{0, 0}, {100, 0}, {50, -80}},
         false, true},
        {"crossing bars with vertical edges", {{0, 10}, {100, 10}, {100, 12}}, {{50, 0}, {50, 100}, {52, 100}}, true,
         true},
        {"edge ending half a unit short of the other", {{0, 0}, {49.5f, 0}, {0, -10}}, {{50, -50}, {50, 50}, {60, 0}},
         true, true},
        {"edge ending one and a half units short", {{0, 0}, {48.5f, 0}, {0, -10}}, {{50, -50}, {50, 50}, {60, 0}},
         false, false},
        {"far apart", {{0, 0}, {10, 0}, {0, 10}}, {{50, 50}, {60, 50}, {50, 60}}, false, false},
        {"identical", {{0, 0}, {10, 0}, {0, 10}}, {{0, 0}, {10, 0}, {0, 10}}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.overlaps(c.b), c.aAsked) << c.name;
        EXPECT_EQ(c.b.overlaps(c.a), c.bAsked) << c.name;
    }
}

// A wide rectangle against others of every shape: an overlap test that reads a width where it
// means a height (or the other way) fails the narrow and the flat ones.
TEST(RectsOverlap, IntervalsAreClosedOnEachAxisByItsOwnSize) {
    // Fields read as x, y, width, height: "sharing the right edge" starts at x = 40, which is 0 +
    // 40, so a spans x 0..40 and y 0..10.
    const Rect a{0, 0, 40, 10};
    struct Case {
        const char* name;
        Rect b;
        bool overlap;
    };
    // The "nearer than" cases sit at a gap smaller than the other axis's size, e.g. the rect at y
    // 20..25 is 10 below a, less than a's width 40, so a test comparing y against the width would
    // wrongly report overlap.
    const Case cases[] = {
        {"overlapping", {30, 5, 20, 20}, true},
        {"sharing the right edge", {40, 0, 10, 10}, true},
        {"sharing the bottom edge", {0, 10, 10, 10}, true},
        {"sharing only a corner", {-10, -30, 10, 30}, true},
        {"inside", {2, 2, 1, 1}, true},
        {"containing", {-5, -5, 50, 20}, true},
        {"just right of it", {40.001f, 0, 10, 10}, false},
        {"just above it", {0, -10.001f, 10, 10}, false},
        {"below it, nearer than its width", {0, 20, 10, 5}, false},
        {"tall and left of it, nearer than its height", {-20, 0, 10, 40}, false},
        {"flat and above it, nearer than its width", {10, -15, 30, 5}, false},
        {"beside on x, apart on y", {5, 20, 10, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectsOverlap(a, c.b), c.overlap) << c.name;
        // Overlap must be symmetric, so every case is also checked with the arguments swapped.
        EXPECT_EQ(rectsOverlap(c.b, a), c.overlap) << c.name;
    }
}

TEST(CircleIntersectsSegment, TouchingCounts) {
    struct Case {
        Circle circle;
        Vec2 s0;
        Vec2 s1;
        bool hit;
    };
    // A circle at (3, 4) is exactly 5 from (0, 0), so the zero-length segment is measured as a
    // point.
    const Case cases[] = {
        {{{50, 10}, 10}, {0, 0}, {100, 0}, true},         // 10 from the segment's middle
        {{{50, 10.001f}, 10}, {0, 0}, {100, 0}, false},
        {{{50, -10}, 10}, {100, 0}, {0, 0}, true},         // either direction
        {{{-10, 0}, 10}, {0, 0}, {100, 0}, true},          // beyond an end: distance to the end
        {{{-10.001f, 0}, 10}, {0, 0}, {100, 0}, false},
        {{{110, 0}, 10}, {0, 0}, {100, 0}, true},
        {{{3, 4}, 5}, {0, 0}, {0, 0}, true},               // zero-length segment is a point
        {{{3, 4.001f}, 5}, {0, 0}, {0, 0}, false},
        {{{0, 0}, 0.5f}, {-1, 1}, {1, -1}, true},          // diagonal through the centre
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.circle.intersectsSegment(c.s0, c.s1), c.hit) << text(c.circle.centre) << " r " << c.circle.radius;
    }
}

TEST(CircleOverlapsTriangle, CornersEdgesAndInside) {
    // The edge from (20, 5) to (10, 0) lies on x - 2y - 10 = 0; the centre (15, 6) is |15 - 12 -
    // 10| / sqrt(5) ≈ 3.13 from it, so radius 3.2 crosses and 3.1 falls short.
    const Triangle tri{{10, 0}, {20, -5}, {20, 5}};
    struct Case {
        const char* name;
        Circle circle;
        bool overlap;
    };
    const Case cases[] = {
        {"rim through a corner", {{0, 0}, 10}, true},
        {"rim just short of a corner", {{0, 0}, 9.999f}, false},
        {"corner inside the circle", {{8, 0}, 3}, true},
        {"small circle inside", {{18, 0}, 0.5f}, true},
        {"crossing the edge from the first corner to the second", {{15, -6}, 3.2f}, true},
        {"crossing the edge from the second corner to the third", {{25, 0}, 6}, true},
        {"crossing the edge from the third corner to the first", {{15, 6}, 3.2f}, true},
        {"just short of the edge from the third corner to the first", {{15, 6}, 3.1f}, false},
        {"touching an edge", {{25, 0}, 5}, true},
        {"beside an edge", {{25, 0}, 4.9f}, false},
        {"far away", {{100, 100}, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.circle.overlapsTriangle(tri), c.overlap) << c.name;
    }
}

TEST(CircleOverlapsRect, SidesAndCornerRegions) {
    // Rect spans x 0..100 and y 0..50.
    const Rect rect{0, 0, 100, 50};
    struct Case {
        const char* name;
        Circle circle;
        bool overlap;
    };
    const Case cases[] = {
        {"centre inside", {{50, 25}, 1}, true},
        {"touching the left side", {{-10, 25}, 10}, true},
        {"just off the left side", {{-10.001f, 25}, 10}, false},
        {"touching the bottom side", {{50, 60}, 10}, true},
        {"rim through the top-left corner", {{-6, -8}, 10}, true},
        {"rim just short of the corner", {{-6, -8}, 9.99f}, false},
        {"inside both bands but beyond the corner", {{-7.1f, -7.1f}, 10}, false},
        {"bottom-right corner region", {{103, 54}, 5}, true},
        {"far away", {{300, 300}, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.circle.overlapsRect(rect), c.overlap) << c.name;
    }
}

TEST(LerpColor, TruncatesEveryChannelTowardZero) {
    struct Case {
        Color a;
        float t;
        Color b;
        Color out;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0.5f, {255, 255, 255, 255}, {127, 127, 127, 127}},
        {{0, 255, 10, 255}, 0.5f, {255, 0, 20, 128}, {127, 127, 15, 191}},
        {{10, 20, 30, 40}, 0.0f, {200, 100, 0, 255}, {10, 20, 30, 40}},
        {{10, 20, 30, 40}, 1.0f, {200, 100, 0, 255}, {200, 100, 0, 255}},
        {{0, 0, 0, 0}, 0.999f, {255, 255, 255, 255}, {254, 254, 254, 254}},
    };
    for (const Case& c : cases) {
        const Color got = lerpColor(c.a, c.t, c.b);
        // Each channel is compared on its own so a failure names the channel that went wrong.
        EXPECT_EQ(got.r, c.out.r) << "t " << c.t;
        EXPECT_EQ(got.g, c.out.g) << "t " << c.t;
        EXPECT_EQ(got.b, c.out.b) << "t " << c.t;
        EXPECT_EQ(got.a, c.out.a) << "t " << c.t;
    }
}

} // namespace
