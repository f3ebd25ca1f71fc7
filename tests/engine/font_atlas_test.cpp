// Skyline packing of glyph rectangles.
#include "engine/font_atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A rectangle as placed: its position from addRect and its requested size.
struct Placed {
    int x, y, w, h;
};

// Half-open ranges, so rectangles that only share an edge do not overlap.
bool overlaps(const Placed& a, const Placed& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Checks that every rectangle lies inside the atlas and that every pair is disjoint.
void expectDisjointAndInside(const std::vector<Placed>& placed, int width, int height) {
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        ASSERT_GE(p.x, 0);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.x + p.w, width);
        ASSERT_LE(p.y + p.h, height);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            ASSERT_FALSE(overlaps(p, placed[j])) << "rectangles " << i << " and " << j;
        }
    }
}

// Glyph-like sizes from a fixed pattern.
Placed nextSize(int i) {
    // Widths 3..25 and heights 4..22 in a repeating pattern; i = 1 gives 10 x 9.
    return {0, 0, 3 + (i * 7) % 23, 4 + (i * 5) % 19};
}

// Keeps only the rectangles addRect accepted, with the position it wrote; rejected sizes are
// dropped and filling goes on.
std::vector<Placed> fill(FontAtlas& atlas, int attempts) {
    std::vector<Placed> placed;
    for (int i = 0; i < attempts; ++i) {
        Placed p = nextSize(i);
        if (atlas.addRect(p.w, p.h, &p.x, &p.y)) {
            placed.push_back(p);
        }
    }
    return placed;
}

} // namespace

TEST(FontAtlas, PacksRectanglesWithoutOverlapUntilFull) {
    FontAtlas atlas(128, 128);
    const std::vector<Placed> placed = fill(atlas, 2000);
    EXPECT_GT(placed.size(), 50u);
    EXPECT_LT(placed.size(), 2000u) << "the atlas must run full";
    expectDisjointAndInside(placed, 128, 128);
    int x = 0;
    int y = 0;
    // One texel wider or taller than the atlas is refused whatever space is left.
    EXPECT_FALSE(atlas.addRect(129, 1, &x, &y));
    EXPECT_FALSE(atlas.addRect(1, 129, &x, &y));
}

TEST(FontAtlas, PlacesWhereTheTopEndsLowest) {
    FontAtlas atlas(100, 100);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(atlas.addRect(40, 30, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(atlas.addRect(40, 10, &x, &y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 0);
    // 20 wide fits on the floor at x 80 rather than on top of either level.
    ASSERT_TRUE(atlas.addRect(20, 20, &x, &y));
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 0);
    // A full-width rectangle rests on the highest level under it.
    ASSERT_TRUE(atlas.addRect(100, 5, &x, &y));
    // The highest level under it is 30, so its top ends at 35.
    EXPECT_EQ(y, 30);
    EXPECT_EQ(atlas.highestLevel(), 35);
    // Levels of equal height merged into one node.
    ASSERT_EQ(atlas.nodes.size(), 1u);
}

TEST(FontAtlas, AcceptsARectangleReachingTheTopExactly) {
    FontAtlas atlas(16, 16);
    int x = 0;
    int y = 0;
    // A rectangle of exactly the atlas size is accepted, after which nothing fits.
    EXPECT_TRUE(atlas.addRect(16, 16, &x, &y));
    EXPECT_FALSE(atlas.addRect(1, 1, &x, &y));
}

TEST(FontAtlas, ExpandKeepsPlacedRectanglesAndMakesRoom) {
    FontAtlas atlas(64, 64);
    std::vector<Placed> placed = fill(atlas, 500);
    int x = 0;
    int y = 0;
    ASSERT_FALSE(atlas.addRect(20, 20, &x, &y));
    // expand keeps the old placements; the new rectangles must avoid them, which the combined
    // check below proves.
    atlas.expand(128, 128);
    std::vector<Placed> more = fill(atlas, 500);
    EXPECT_FALSE(more.empty());
    placed.insert(placed.end(), more.begin(), more.end());
    expectDisjointAndInside(placed, 128, 128);
}

TEST(FontAtlas, ResetForgetsEverything) {
    FontAtlas atlas(64, 64);
    fill(atlas, 500);
    // reset to a smaller size leaves one node as wide as the new atlas, at height 0.
    atlas.reset(32, 32);
    ASSERT_EQ(atlas.nodes.size(), 1u);
    EXPECT_EQ(atlas.nodes[0].width, 32);
    EXPECT_EQ(atlas.highestLevel(), 0);
    int x = 0;
    int y = 0;
    EXPECT_TRUE(atlas.addRect(32, 32, &x, &y));
}

TEST(FontAtlas, OnATieTheNarrowerLevelWins) {
    // Two levels at y 5 either side of a step at y 10: a 20 x 5 rectangle ends at 10 on either.
    struct Case {
        const char* name;
        std::vector<AtlasNode> skyline;
        int expectedX;
    };
    // AtlasNode is x, y, width. In both rows the 20-wide rectangle ends at 10 on either level at y
    // 5 and at 15 on the step; the chosen x is the level 30 wide, whichever side it is on.
    const Case cases[] = {
        {"wider first", {{0, 5, 50}, {50, 10, 20}, {70, 5, 30}}, 70},
        {"narrower first", {{0, 5, 30}, {30, 10, 20}, {50, 5, 50}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontAtlas atlas(100, 100);
        atlas.nodes = c.skyline;
        int x = -1;
        int y = -1;
        ASSERT_TRUE(atlas.addRect(20, 5, &x, &y));
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, 5);
    }
}
