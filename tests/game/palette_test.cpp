// The derived palette entries: inverses keep alpha, with-alpha keeps r, g, b, mixes truncate.
#include "game/palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Spells out all four channels as text, so a mismatch prints the values rather than raw bytes.
std::string describe(Color c) {
    return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a);
}

} // namespace

// Pins the derived entries to exact bytes, so a change in rounding, such as rounding instead of
// truncating a mix, shows up here.
TEST(Palette, DerivedColoursHaveTheirExactValues) {
    struct Case {
        const char* name;
        Color actual;
        Color expected;
    };
    // Each case carries the constant's name, because the values alone would not say which entry
    // failed.
    const Case cases[] = {
        {"kShadow", kShadow, {0, 0, 0, 89}},
        {"kDim", kDim, {0, 0, 0, 160}},
        {"kTextColor", kTextColor, {255, 255, 255, 255}},
        {"kHudColor", kHudColor, {255, 255, 255, 255}},
        {"kHudDimColor", kHudDimColor, {255, 255, 255, 64}},
        {"kHotPinkInverse", kHotPinkInverse, {2, 244, 82, 255}},
        {"kAzureInverse", kAzureInverse, {255, 127, 0, 255}},
        {"kSpringGreenInverse", kSpringGreenInverse, {223, 5, 131, 255}},
        {"kGoldInverse", kGoldInverse, {1, 48, 240, 255}},
        {"kRedInverse", kRedInverse, {25, 255, 255, 255}},
        {"kCeruleanInverse", kCeruleanInverse, {219, 55, 0, 255}},
        {"kNavy", kNavy, {15, 72, 153, 255}},                // 121 - 48.4 truncates to 72
        {"kSlate", kSlate, {76, 99, 127, 255}},
        {"kIceBlueDark", kIceBlueDark, {20, 161, 203, 203}}, // alpha 191 + 12.8 truncates to 203
        {"kCeruleanDark", kCeruleanDark, {27, 150, 191, 255}},
        {"kTrinketHaloColors[0]", kTrinketHaloColors[0], {2, 244, 82, 255}},
        {"kTrinketHaloColors[1]", kTrinketHaloColors[1], {255, 127, 0, 255}},
        {"kFireRamp[0]", kFireRamp[0], {242, 112, 11, 255}},
        {"kFireRamp[1]", kFireRamp[1], {239, 128, 9, 255}},
        {"kFireRamp[2]", kFireRamp[2], {236, 143, 8, 255}},
        {"kFireRamp[3]", kFireRamp[3], {232, 158, 6, 255}},
        {"kGreenTriadInverse[0]", kGreenTriadInverse[0], {196, 69, 204, 255}},
        {"kGreenTriadInverse[1]", kGreenTriadInverse[1], {111, 47, 218, 255}},
        {"kGreenTriadInverse[2]", kGreenTriadInverse[2], {50, 0, 246, 255}},
    };
    // The name streamed into each failure tells the entries apart inside the one loop.
    for (const Case& c : cases) {
        EXPECT_EQ(describe(c.actual), describe(c.expected)) << c.name;
    }
}

// Order matters: each array must list its named entries in exactly this sequence, not just contain
// them.
TEST(Palette, PairsHoldTheirEntriesInOrder) {
    EXPECT_EQ(kTrinketColors[0], kHotPink);
    EXPECT_EQ(kTrinketColors[1], kAzure);
    EXPECT_EQ(kBlueColors[0], kPaleBlue);
    EXPECT_EQ(kBlueColors[1], kRoyalBlue);
    EXPECT_EQ(kGreenTriad[0], kGrassGreen);
    EXPECT_EQ(kGreenTriad[1], kYellowGreen);
    EXPECT_EQ(kGreenTriad[2], kChartreuse);
}

// Inversion is 255 minus each of red, green and blue with alpha kept, so 10, 200, 255 become 245,
// 55, 0 at alpha 191. withAlpha replaces only alpha.
TEST(Palette, InverseKeepsAlphaAndWithAlphaKeepsTheChannels) {
    EXPECT_EQ(describe(invertedColor({10, 200, 255, 191})), describe({245, 55, 0, 191}));
    EXPECT_EQ(describe(invertedColor(kShipRingColor)), describe({255, 0, 0, 192}));
    EXPECT_EQ(describe(withAlpha({1, 2, 3, 4}, 250)), describe({1, 2, 3, 250}));
}
