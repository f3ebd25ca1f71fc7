// The shared colours of the game world, the HUD and the how-to-play page.
#pragma once

#include "engine/types.h"

// Literal entries.
inline constexpr Color kBlack{0, 0, 0, 255};
inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kPaleBlue{153, 199, 255, 255};
inline constexpr Color kRoyalBlue{25, 121, 255, 255};
inline constexpr Color kSpringGreen{32, 250, 124, 255};
inline constexpr Color kGold{254, 207, 15, 255};
inline constexpr Color kGrassGreen{59, 186, 51, 255};
inline constexpr Color kYellowGreen{144, 208, 37, 255};
inline constexpr Color kChartreuse{205, 255, 9, 255};
inline constexpr Color kDarkYellow{220, 220, 0, 255};
inline constexpr Color kCrimson{255, 0, 42, 255};
inline constexpr Color kViolet{199, 0, 255, 255};
inline constexpr Color kSkyBlue{21, 185, 247, 255};
inline constexpr Color kTurquoise{32, 244, 227, 255};
inline constexpr Color kAquamarine{0, 251, 188, 255};
inline constexpr Color kLemon{233, 251, 51, 255};
inline constexpr Color kPulseBlue{0, 192, 255, 255};
// This entry, kIceBlue and kShipRingColor are the literals with alpha below 255; invertedColor
// keeps that alpha.
inline constexpr Color kShipBodyColor{220, 255, 255, 192};
inline constexpr Color kShipCoreColor{48, 48, 48, 255};
inline constexpr Color kRed{230, 0, 0, 255};
inline constexpr Color kIceBlue{25, 202, 254, 191};
inline constexpr Color kHotPink{253, 11, 173, 255};
inline constexpr Color kOrangeRed{252, 67, 16, 255};
inline constexpr Color kOrange{251, 140, 34, 255};
inline constexpr Color kSunYellow{252, 216, 16, 255};
inline constexpr Color kBlueViolet{110, 36, 255, 255};
inline constexpr Color kMint{0, 255, 144, 255};
inline constexpr Color kSuperbeamColor{120, 0, 220, 255};
inline constexpr Color kCerulean{36, 200, 255, 255};
inline constexpr Color kAzure{0, 128, 255, 255};
inline constexpr Color kCyan{0, 255, 255, 255};
inline constexpr Color kMagenta{255, 0, 255, 255};
inline constexpr Color kPureYellow{255, 255, 0, 255};
inline constexpr Color kBeamColor{0, 220, 220, 255};
inline constexpr Color kYellow{255, 226, 3, 255};
// Holds the same value as kMagenta; the two are separate constants, so changing one leaves the
// other.
inline constexpr Color kPulseMagenta{255, 0, 255, 255};
inline constexpr Color kShipRingColor{0, 255, 255, 192};

// Indices 0 and 1 here pair with the same indices of kTrinketHaloColors below, which inverts them
// entry by entry; reordering one list without the other breaks the pairing.
inline constexpr Color kTrinketColors[2] = {kHotPink, kAzure};
inline constexpr Color kBlueColors[2] = {kPaleBlue, kRoyalBlue};
inline constexpr Color kYellowAquaColors[2] = {{255, 235, 0, 255}, {0, 255, 201, 255}};
// The first entry has kIceBlue's r, g, b at full alpha.
inline constexpr Color kIceRedColors[2] = {{25, 202, 254, 255}, {246, 24, 46, 255}};
inline constexpr Color kGreenTriad[3] = {kGrassGreen, kYellowGreen, kChartreuse};

// The derivation rules: inverse keeps the alpha, with-alpha keeps r, g, b.
constexpr Color invertedColor(Color c) {
    // Each channel becomes 255 minus itself, always within 0..255, so the casts never wrap:
    // kHotPink {253, 11, 173} becomes {2, 244, 82} with its alpha 255 kept.
    return {std::uint8_t(255 - c.r), std::uint8_t(255 - c.g), std::uint8_t(255 - c.b), c.a};
}
constexpr Color withAlpha(Color c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

// Derived entries that need no arithmetic are constants too, so they are safe to read from other
// globals' initialisers.
inline constexpr Color kShadow = withAlpha(kBlack, 89);
inline constexpr Color kDim = withAlpha(kBlack, 160);
inline constexpr Color kTextColor = kWhite;
// kHudColor follows kTextColor, which follows kWhite, so changing kTextColor also changes
// kHudColor and kHudDimColor.
inline constexpr Color kHudColor = kTextColor;
inline constexpr Color kHudDimColor = withAlpha(kHudColor, 64);
inline constexpr Color kHotPinkInverse = invertedColor(kHotPink);
inline constexpr Color kAzureInverse = invertedColor(kAzure);
inline constexpr Color kSpringGreenInverse = invertedColor(kSpringGreen);
inline constexpr Color kGoldInverse = invertedColor(kGold);
inline constexpr Color kRedInverse = invertedColor(kRed);
inline constexpr Color kCeruleanInverse = invertedColor(kCerulean);
inline constexpr Color kTrinketHaloColors[2] = {kHotPinkInverse, kAzureInverse};
// Built index by index, so kGreenTriadInverse[i] is the inverse of kGreenTriad[i].
inline constexpr Color kGreenTriadInverse[3] = {
    invertedColor(kGreenTriad[0]), invertedColor(kGreenTriad[1]), invertedColor(kGreenTriad[2])};

// Mixes, computed with lerpColor during static initialisation (before main): read them only
// from code that runs after start-up, never from another global's initialiser.
extern const Color kNavy;
extern const Color kSlate;
extern const Color kIceBlueDark;
extern const Color kCeruleanDark;
// The mix factor between kOrangeRed and kDarkYellow rises from 0.3 at index 0 to 0.6 at index 3.
extern const Color kFireRamp[4];
