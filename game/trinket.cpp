// Trinkets: the cubes and diamonds the player collects, with their life, drawing and COLLECT! markers.
#include "game/trinket.h"

#include "app/app_state.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/sound_cues.h"
#include "text/format.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// These UTF-8 byte strings are drawn as the COLLECT! marker's arrow glyph. markerArrow chooses
// among them by which side of the trinket the label sits on.
const char* const gArrowUpLeft = "\xE2\x86\x96";
const char* const gArrowUpRight = "\xE2\x86\x97";
const char* const gArrowDownLeft = "\xE2\x86\x99";
const char* const gArrowDownRight = "\xE2\x86\x98";

namespace {

// The width and height of the collision box passed to TopdownEntity: 80 for a cube and 64 for a
// diamond.
constexpr float kCubeBox = 80.0f;
constexpr float kDiamondBox = 64.0f;
// Share of the lifetime by which both kinds shrink out and pulse.
constexpr float kLifetimeFactor = 0.125f;
// Shrinking starts once lifetime * 0.125 drops below 0.05, that is, in the last 0.4 s of life.
constexpr float kShrinkThreshold = 0.05f;
// A trinket grows in over its first 0.75 s of game time after spawnTime.
constexpr float kGrowInTime = 0.75f;
constexpr float kPulseCycle = 0.75f;
// The halo is drawn at half alpha, 3 units larger than the solid shape, behind it.
constexpr float kHaloSize = 23.0f;
constexpr float kShapeSize = 20.0f;
constexpr float kMarkerTextSize = 3.0f;
// The gap between the arrow and the text, in the same screen units as the measured sizes.
constexpr float kMarkerGap = 6.0f;
const Color kMarkerColour = {255, 255, 255, 255};

struct TextSize {
    float width = 0.0f;
    float height = 0.0f;
};

// Inked size of UI text at (0, 0) as the UI fonts show it, in whole screen units.
TextSize measureMarkerText(const char* text) {
    // Without a font stash the result is zero size. The marker then measures only the gap, which
    // makes it 6 wide.
    const Font& font = gUiFonts[UiFontRegular];
    if (font.stash == nullptr) {
        return {};
    }
    TextStyle style;
    // The text is styled at atlas scale, and the bounds are divided by kUiTextOversampling below
    // to get screen units.
    style.size = kMarkerTextSize * kUiTextAtlasScale;
    style.align = FontAlignLeft | FontAlignTop;
    font.applyStyle(style);
    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Bounds come back as min x, min y, max x, max y. With top alignment at y 0, the height is
    // taken from bounds[3] alone.
    font.stash->textBounds(0.0f, 0.0f, text, bounds);
    return {std::round((bounds[2] - bounds[0]) / kUiTextOversampling),
            std::round(bounds[3] / kUiTextOversampling)};
}

// The pair's colour a fraction t of the way through its one-second back-and-forth.
Color pairCycle(const Color pair[2], float t) {
    // f is the fractional part of t. For example, t = 1.25 gives f = 0.25, which is halfway from
    // pair[0] to pair[1], and t = 1.75 gives halfway back from pair[1] to pair[0].
    const float f = t - float(int(t));
    if (f < 0.5f) {
        return lerpColor(pair[0], 2.0f * f, pair[1]);
    }
    return lerpColor(pair[1], 2.0f * (f - 0.5f), pair[0]);
}

// The cycling colour with its alpha replaced by the given byte.
Color cornerColour(const Color pair[2], float k, std::uint8_t alpha) {
    Color colour = trinketCycleColor(pair, k);
    colour.a = alpha;
    return colour;
}

// The shape is drawn at (0, 0) because every caller has already translated to the trinket's
// position.
void drawShape(Renderer& renderer, TrinketKind kind, const Color pair[2], float spin, float size, float alpha) {
    if (kind == TrinketKind::Cube) {
        drawCube(renderer, pair, spin, size, alpha, 0.0f, 0.0f);
    } else {
        drawDiamond(renderer, pair, spin, size, alpha, 0.0f, 0.0f);
    }
}

// The pulse's fade: full, then easing out from 60 % of its growth.
float pulseFade(float q) {
    // For example, q = 0.8 gives cos(0.5 * π/2), which is about 0.71.
    if (q < 0.6f) {
        return 1.0f;
    }
    if (q < 1.0f) {
        return std::cos((q - 0.6f) / 0.4f * kHalfPi);
    }
    return 0.0f;
}

// A label above the trinket gets a down arrow and a label below gets an up arrow. A label to the
// left gets a right-pointing arrow and a label to the right gets a left-pointing one. For example,
// below and left gives gArrowUpRight.
const char* markerArrow(bool below, bool left) {
    if (!below) {
        return left ? gArrowDownRight : gArrowDownLeft;
    }
    return left ? gArrowUpRight : gArrowUpLeft;
}

} // namespace

// Any kind other than Cube is valued as a diamond.
int trinketValue(TrinketKind kind) { return kind == TrinketKind::Cube ? 4 : 1; }

float trinketLifetime(TrinketKind kind) { return kind == TrinketKind::Cube ? 8.0f : 10.0f; }

// spawnTime falls back to 0 without an owner. phase is a random offset scaled by one 0.75 s pulse
// cycle, so trinkets pulse out of step with one another.
Trinket::Trinket(Game* owner, TrinketKind trinketKind) :
    TopdownEntity(owner, BoxShape, trinketKind == TrinketKind::Cube ? kCubeBox : kDiamondBox,
                  trinketKind == TrinketKind::Cube ? kCubeBox : kDiamondBox, 0.0f, 0.0f),
    game(owner),
    kind(trinketKind),
    lifetime(trinketLifetime(trinketKind)),
    spawnDelay(0.0f),
    required(false),
    spawnTime(owner != nullptr ? owner->time : 0.0f),
    phase(randomUnit() * 0.75f) {}

// While spawnDelay is positive the trinket waits unplaced. On the step it reaches zero, the
// trinket takes its position and resets spawnTime so that the grow-in starts then. game is
// dereferenced here, so a delayed trinket needs an owner.
void Trinket::update(float dt) {
    if (spawnDelay > 0.0f) {
        spawnDelay -= dt;
        if (spawnDelay <= 0.0f) {
            position = game->tutorialTrinketLanes() ? game->tutorialTrinketPosition() : game->randomArenaPoint(false);
            spawnTime = game->time;
            playCue("trinket_spawn");
        }
    }
    // Life runs only after the spawn. A required trinket never expires. Clamping lifetime to 0
    // makes drawParams give e = 0 and therefore scale 0.
    if (spawnDelay <= 0.0f && !required) {
        lifetime -= dt;
        if (lifetime <= 0.0f) {
            playCue("trinket_missed");
            lifetime = 0.0f;
            alive = false;
        }
    }
    TopdownEntity::update(dt);
}

// Spin follows the global elapsed time, so all trinkets turn together. The scale rises past 1
// during the grow-in: e = 0.5 gives 0.71 + 0.75 = 1.46, and e = 1 gives exactly 1.
TrinketDrawParams Trinket::drawParams() const {
    TrinketDrawParams params;
    params.x = std::round(position.x);
    params.y = std::round(position.y);
    params.spin = 2.0f * gElapsedTime;
    float e = 1.0f;
    // The shrink test is checked first, so it wins over the grow-in. For example, lifetime 0.2
    // gives e = 0.025 / 0.05 = 0.5.
    if (lifetime * kLifetimeFactor < kShrinkThreshold) {
        e = lifetime * kLifetimeFactor / kShrinkThreshold;
    } else {
        const float age = (game != nullptr ? game->time : 0.0f) - spawnTime;
        if (age < kGrowInTime) {
            e = age / kGrowInTime;
        }
    }
    params.scale = std::sin(e * kHalfPi) + 0.75f * std::sin(e * kPi);
    return params;
}

// Nothing is drawn while the spawn is pending. The halo is drawn first so the solid shape covers
// it.
void Trinket::draw(Renderer& renderer) {
    if (spawnDelay > 0.0f) {
        return;
    }
    const TrinketDrawParams p = drawParams();
    renderer.pushTransform();
    renderer.translate(p.x, p.y);
    renderer.scale(p.scale, p.scale);
    drawShape(renderer, kind, kTrinketHaloColors, p.spin, kHaloSize, 0.5f);
    drawShape(renderer, kind, kTrinketColors, p.spin, kShapeSize, 1.0f);
    renderer.popTransform();
}

void Trinket::drawUnderlay(Renderer& renderer) {
    if (spawnDelay > 0.0f) {
        return;
    }
    const TrinketDrawParams p = drawParams();
    renderer.pushTransform();
    renderer.translate(p.x, p.y);
    // The scale is clamped to 1 so the grow-in overshoot does not also enlarge the pulse.
    const float shrink = std::min(p.scale, 1.0f);
    renderer.scale(shrink, shrink);
    const float u = phase + gElapsedTime;
    // f is the position within the 0.75 s cycle, in [0, 1) for a non-negative u. For example, u =
    // 1.0 gives (1.0 - 0.75) / 0.75 = 0.33.
    const float f = (u - float(int(u / kPulseCycle)) * kPulseCycle) / kPulseCycle;
    const float q = std::sin(f * kHalfPi);
    // The pulse reaches further the more life remains. At lifetime 8 the factor is 15 + 2 = 17, so
    // its peak size is 20 * 18 = 360. At lifetime 0 the peak is 20 * 3 = 60.
    const float pulseSize = kShapeSize * (1.0f + q * (lifetime * kLifetimeFactor * 15.0f + 2.0f));
    drawShape(renderer, kind, kTrinketHaloColors, p.spin, pulseSize, 0.5f * pulseFade(q));
    renderer.popTransform();
}

void Trinket::drawCollectMarker(Renderer& renderer) {
    const float g = game != nullptr ? game->time : 0.0f;
    // The label's offset swings between 18 and 30 over two seconds of game time.
    const float d = std::round(24.0f + 6.0f * std::sin(kPi * std::fmod(g, 2.0f)));
    const std::string text = getString(StrCollect);
    const TextSize textSize = measureMarkerText(text.c_str());
    // The width of one arrow glyph is used for the layout, whichever arrow is drawn.
    const TextSize arrowSize = measureMarkerText(gArrowUpLeft);
    const float width = arrowSize.width + kMarkerGap + textSize.width;

    // Without a game the label simply sits d down and right of the trinket. Otherwise the game's
    // placed box replaces this one.
    Rect box = {position.x + d, position.y + d, width, textSize.height};
    if (game != nullptr) {
        box = game->placeScreenLabel(d, width, textSize.height, std::vector<Rect>(), position.x, position.y);
    }
    const CollectMarkerLayout layout =
        collectMarkerLayout(position.x, position.y, box, arrowSize.width, textSize.width);
    if (layout.arrowFirst) {
        drawText(renderer, layout.arrow, kMarkerTextSize, UiFontRegular, kMarkerColour, layout.arrowAt.x,
                 layout.arrowAt.y);
    }
    drawText(renderer, text.c_str(), kMarkerTextSize, UiFontRegular, kMarkerColour, layout.textAt.x, layout.textAt.y);
    if (!layout.arrowFirst) {
        drawText(renderer, layout.arrow, kMarkerTextSize, UiFontRegular, kMarkerColour, layout.arrowAt.x,
                 layout.arrowAt.y);
    }
}

CollectMarkerLayout collectMarkerLayout(float x, float y, Rect box, float arrowWidth, float textWidth) {
    const float lx = std::round(box.x);
    const float ly = std::round(box.y);
    // Rounded positions are compared. A label level with the trinket counts as above it and gets a
    // down arrow.
    const bool below = ly > y;
    const bool left = lx < x;
    CollectMarkerLayout layout;
    layout.arrow = markerArrow(below, left);
    // On the right, the arrow leads at lx. On the left, the text leads and the arrow follows it.
    // For example, a trinket at x = 100 with box.x = 124 puts the arrow at 124 and the text at 124
    // + arrowWidth + 6.
    if (!left) {
        layout.arrowAt = {lx, ly};
        layout.textAt = {lx + arrowWidth + kMarkerGap, ly};
    } else {
        layout.arrowFirst = false;
        layout.textAt = {lx, ly};
        layout.arrowAt = {lx + textWidth + kMarkerGap, ly};
    }
    return layout;
}

// Two samples a quarter second apart are blended by k. The callers pass a corner's height as k, so
// the colour grades from top to bottom.
Color trinketCycleColor(const Color pair[2], float k) {
    const Color c1 = pairCycle(pair, gElapsedTime);
    const Color c2 = pairCycle(pair, gElapsedTime + 0.25f);
    return lerpColor(c1, k, c2);
}

// Two squares turned by spin, with the upper one shifted up by s/2 and the lower one down by s/2.
// Corner y then spans -1.5s to 1.5s, so k = (y + 1.5s) / (3s) falls in [0, 1].
void drawCube(Renderer& renderer, const Color pair[2], float spin, float s, float alpha, float x, float y) {
    Vec2 upper[4];
    Vec2 lower[4];
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * kHalfPi + spin;
        upper[i] = {std::cos(a) * s, std::sin(a) * s - s / 2.0f};
        lower[i] = {std::cos(a) * s, std::sin(a) * s + s / 2.0f};
    }
    // For example, alpha 0.5 gives 127.
    const std::uint8_t alphaByte = std::uint8_t(int(alpha * 255.0f));
    // Corners 0-3 the upper face, 4-7 the lower.
    Vec2 corners[8];
    Color colours[8];
    for (int i = 0; i < 4; ++i) {
        corners[i] = upper[i];
        corners[i + 4] = lower[i];
    }
    for (int i = 0; i < 8; ++i) {
        colours[i] = cornerColour(pair, (corners[i].y + 1.5f * s) / (3.0f * s), alphaByte);
    }
    // Two triangles for each square face, then two for each of the four sides joining upper corner
    // i to lower corner i + 4.
    static const int kCubeTriangles[12][3] = {
        {0, 1, 2}, {2, 3, 0}, {4, 5, 6}, {6, 7, 4},
        {0, 1, 4}, {1, 4, 5}, {2, 3, 6}, {3, 6, 7},
        {1, 2, 5}, {2, 5, 6}, {3, 0, 7}, {0, 7, 4},
    };
    for (const auto& tri : kCubeTriangles) {
        const Vec2 p0 = corners[tri[0]];
        const Vec2 p1 = corners[tri[1]];
        const Vec2 p2 = corners[tri[2]];
        renderer.addGradientTriangle(colours[tri[0]], colours[tri[1]], colours[tri[2]], p0.x + x, p0.y + y,
                                     p1.x + x, p1.y + y, p2.x + x, p2.y + y);
    }
}

// One turned square whose corner heights span -s to s, so k = (y + s) / (2s) falls in [0, 1].
void drawDiamond(Renderer& renderer, const Color pair[2], float spin, float s, float alpha, float x, float y) {
    Vec2 corners[4];
    Color colours[4];
    const std::uint8_t alphaByte = std::uint8_t(int(alpha * 255.0f));
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * kHalfPi + spin;
        corners[i] = {std::cos(a) * s, std::sin(a) * s};
        colours[i] = cornerColour(pair, (corners[i].y + s) / (2.0f * s), alphaByte);
    }
    // The square is split along the diagonal from corner 0 to corner 2.
    static const int kDiamondTriangles[2][3] = {{0, 1, 2}, {2, 3, 0}};
    for (const auto& tri : kDiamondTriangles) {
        const Vec2 p0 = corners[tri[0]];
        const Vec2 p1 = corners[tri[1]];
        const Vec2 p2 = corners[tri[2]];
        renderer.addGradientTriangle(colours[tri[0]], colours[tri[1]], colours[tri[2]], p0.x + x, p0.y + y,
                                     p1.x + x, p1.y + y, p2.x + x, p2.y + y);
    }
}
