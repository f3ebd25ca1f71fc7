// Tests of the asset tool's rasteriser: coverage at edges, seamless unions, holes and straight alpha.
#include "tools/gfx_shapes.h"
#include "tools/raster.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The rectangle spans x 2 to 5.5 and y 2 to 6. Pixel 5 covers 5 to 6, so the edge at 5.5 leaves it
// half covered. The bounds are inclusive pixel indices of any coverage.
TEST(RasterTest, EdgeThroughPixelMiddleGivesHalfCoverage) {
    const Mask mask = rasterizePath(solidPath(rectContour(2.0f, 2.0f, 3.5f, 4.0f)), 10, 10);
    EXPECT_FLOAT_EQ(mask.at(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(mask.at(4, 3), 1.0f);
    EXPECT_FLOAT_EQ(mask.at(5, 3), 0.5f);
    EXPECT_FLOAT_EQ(mask.at(6, 3), 0.0f);
    EXPECT_FLOAT_EQ(mask.at(1, 3), 0.0f);
    EXPECT_EQ(mask.minX, 2);
    EXPECT_EQ(mask.maxX, 5);
    EXPECT_EQ(mask.minY, 2);
    EXPECT_EQ(mask.maxY, 5);
}

TEST(RasterTest, DiagonalEdgeIsAntialiased) {
    // The triangle below the diagonal covers half of every pixel the diagonal crosses.
    const Mask mask = rasterizePath(solidPath({{0.0f, 0.0f}, {8.0f, 8.0f}, {0.0f, 8.0f}}), 8, 8);
    for (int i = 0; i < 8; ++i) {
        // The tolerance allows for the estimate of coverage on a sloped edge. Pixel (0, 7) lies
        // wholly below the diagonal and (7, 0) wholly above it.
        EXPECT_NEAR(mask.at(i, i), 0.5f, 0.07f) << i;
    }
    EXPECT_FLOAT_EQ(mask.at(0, 7), 1.0f);
    EXPECT_FLOAT_EQ(mask.at(7, 0), 0.0f);
}

TEST(RasterTest, PiecesOfEitherWindingUniteWithoutSeams) {
    // Two rectangles meeting inside a pixel column, one given clockwise, one counter-clockwise.
    Path path;
    // The rectangles meet at x 4.3, inside column 4, which gets 0.3 from one and 0.7 from the
    // other. The third overlaps both. Every pixel must read exactly 1: no seam, no sum above 1,
    // and no cancelling by opposite winding.
    addSolid(path, rectContour(1.0f, 1.0f, 3.3f, 4.0f));
    Contour reversed = rectContour(4.3f, 1.0f, 3.7f, 4.0f);
    std::reverse(reversed.begin(), reversed.end());
    addSolid(path, reversed);
    addSolid(path, rectContour(3.0f, 2.0f, 3.0f, 2.0f)); // overlapping both
    const Mask mask = rasterizePath(path, 10, 10);
    for (int x = 1; x < 8; ++x) {
        for (int y = 1; y < 5; ++y) {
            EXPECT_FLOAT_EQ(mask.at(x, y), 1.0f) << x << "," << y;
        }
    }
}

TEST(RasterTest, HoleCutsOutOfSolid) {
    Path path;
    addSolid(path, rectContour(0.0f, 0.0f, 10.0f, 10.0f));
    addHole(path, rectContour(3.0f, 3.0f, 4.0f, 4.0f));
    const Mask mask = rasterizePath(path, 10, 10);
    EXPECT_FLOAT_EQ(mask.at(1, 1), 1.0f);
    // The hole spans 3 to 7, so pixel 6 is inside it and pixel 7 is solid again.
    EXPECT_FLOAT_EQ(mask.at(4, 4), 0.0f);
    EXPECT_FLOAT_EQ(mask.at(6, 6), 0.0f);
    EXPECT_FLOAT_EQ(mask.at(7, 7), 1.0f);
}

TEST(RasterTest, ShapesOutsideTheAreaAreClipped) {
    // The rectangle spans x -5 to 3, so column 3 is uncovered. A path wholly outside yields an
    // empty mask.
    const Mask mask = rasterizePath(solidPath(rectContour(-5.0f, -5.0f, 8.0f, 30.0f)), 6, 6);
    EXPECT_FLOAT_EQ(mask.at(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(mask.at(2, 5), 1.0f);
    EXPECT_FLOAT_EQ(mask.at(3, 0), 0.0f);
    const Mask outside = rasterizePath(solidPath(rectContour(20.0f, 20.0f, 4.0f, 4.0f)), 6, 6);
    EXPECT_TRUE(outside.isEmpty());
}

TEST(RasterTest, BlurKeepsTheTotalAndSpreads) {
    Mask mask = rasterizePath(solidPath(rectContour(20.0f, 20.0f, 4.0f, 4.0f)), 48, 48);
    const Mask soft = blurredMask(mask, 2);
    float before = 0.0f;
    float after = 0.0f;
    for (std::size_t i = 0; i < mask.coverage.size(); ++i) {
        before += mask.coverage[i];
        after += soft.coverage[i];
    }
    // The blur keeps the total within 1e-3 while softening the square's inside. It reaches pixel
    // 17, three left of the square's edge at 20, and the bounds grow to take it in.
    EXPECT_NEAR(after, before, 1e-3f);
    EXPECT_GT(soft.at(17, 22), 0.0f);
    EXPECT_LT(soft.at(21, 21), 1.0f);
    EXPECT_LE(soft.minX, 17);
}

TEST(RasterTest, StraightAlphaOutputKeepsColourAtEdgesAndNoBlackAnywhere) {
    Canvas canvas(16, 8);
    const Rgba pink = rgbaFromBytes(253, 11, 173);
    canvas.fill(solidPath(rectContour(2.0f, 2.0f, 4.5f, 4.0f)), pink);
    const std::vector<std::uint8_t> rgba = canvas.toStraightRgba();
    auto texel = [&](int x, int y) { return &rgba[(std::size_t(y) * 16 + x) * 4]; };
    // Inside, at the half-covered edge and just beside it the colour is the shape's own.
    for (int x : {3, 6, 7}) {
        EXPECT_EQ(texel(x, 3)[0], 253) << x;
        EXPECT_EQ(texel(x, 3)[1], 11) << x;
        EXPECT_EQ(texel(x, 3)[2], 173) << x;
    }
    EXPECT_EQ(texel(3, 3)[3], 255);
    // Pixel 6 is half covered: 0.5 × 255 rounds to 128. Pixel 7 has alpha 0 yet carries the pink,
    // so a texel beside the shape adds no dark fringe.
    EXPECT_EQ(texel(6, 3)[3], 128);
    EXPECT_EQ(texel(7, 3)[3], 0);
    // Far from anything drawn, transparent texels are white.
    EXPECT_EQ(texel(15, 7)[0], 255);
    EXPECT_EQ(texel(15, 7)[1], 255);
    EXPECT_EQ(texel(15, 7)[2], 255);
    EXPECT_EQ(texel(15, 7)[3], 0);
}

TEST(RasterTest, TranslucentLayersCompositeOver) {
    Canvas canvas(4, 4);
    const Path all = solidPath(rectContour(0.0f, 0.0f, 4.0f, 4.0f));
    canvas.fill(all, {1.0f, 1.0f, 1.0f, 1.0f}, 0.5f);
    canvas.fill(all, {1.0f, 1.0f, 1.0f, 1.0f}, 0.5f);
    const std::vector<std::uint8_t> rgba = canvas.toStraightRgba();
    // Two half layers composite to 0.75 alpha, and 0.75 × 255 = 191.25 rounds to 191. The colour
    // stays white.
    EXPECT_EQ(rgba[3], 191); // 0.5 + 0.5 * 0.5
    EXPECT_EQ(rgba[0], 255);
}

} // namespace
