// The concrete effect kinds: what each keeps besides its tracks and how it draws the tweened values.
#include "game/effects/fx_classes.h"

#include "engine/font.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/window.h"
#include "game/enemies/missile_shape.h"
#include "game/palette.h"
#include "game/player.h"
#include "text/block_font.h"
#include "text/format.h"
#include "text/language.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>

namespace {

// The score colours, in index order.
constexpr Color kScoreColors[5] = {kSkyBlue, kTurquoise, kAquamarine, kLemon, kYellow};

Vec2 rotated(Vec2 p, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Turns p by angle radians about the origin.
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

float fractionalPart(float v) {
    // Uses floor, so negative inputs still land in [0, 1). For example, -0.25 gives 0.75.
    return v - std::floor(v);
}

// The colour with its alpha set to the truncation of alpha (0..255).
Color withAlphaByte(Color c, float alpha) {
    // Truncates, so 127.9 becomes alpha 127.
    return withAlpha(c, std::uint8_t(int(alpha)));
}

// Rises over the first `rise`, holds, and falls over the last `rise` of [0, 1); 0 outside.
float riseHoldFall(float v, float rise) {
    // Example with rise 0.2: v = 0.1 gives sin(π/4) ≈ 0.71, v = 0.5 gives 1, and v = 0.9 gives
    // cos(π/4) ≈ 0.71.
    if (v < 0.0f || v >= 1.0f) {
        return 0.0f;
    }
    if (v < rise) {
        return std::sin(v / rise * kHalfPi);
    }
    if (v < 1.0f - rise) {
        return 1.0f;
    }
    // Equivalent to (v - (1 - rise)) / rise, which runs from 0 to 1 across the last stretch, so
    // the cosine falls from 1 to 0.
    return std::cos((v - rise - (1.0f - 2.0f * rise)) / rise * kHalfPi);
}

// The SUPERBEAM READY text with its size at the HUD's reference size, measured once per process.
struct ReadyTextLayout {
    // Compared with the live table entry to detect a change of language.
    std::string source;   // the language table's entry it was measured from
    std::string text;
    float width = 0.0f;
    float height = 0.0f;
    float fit = 1.0f;
};

ReadyTextLayout measureReadyText() {
    ReadyTextLayout layout;
    layout.source = (*gStrings)[StrSuperbeamReady];
    layout.text = getString(StrSuperbeamReady);
    const Font& font = gUiFonts[UiFontRegular];
    // Without a font stash, width and height stay 0 and fit stays 1.
    if (font.stash != nullptr) {
        TextStyle style;
        style.size = 153.0f;
        style.align = FontAlignLeft | FontAlignTop;
        font.applyStyle(style);
        float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        font.stash->textBounds(0.0f, 0.0f, layout.text.c_str(), bounds);
        // Bounds come back oversampled and are divided back down to reference units.
        layout.width = (bounds[2] - bounds[0]) / kUiTextOversampling;
        layout.height = bounds[3] / kUiTextOversampling;
    }
    if (layout.width > 1088.0f) {
        // Text wider than 1088 is shrunk with a 5% margin. For example, a width of 1200 gives a
        // fit of 1088 / 1200 × 0.95 ≈ 0.86.
        layout.fit = 1088.0f / layout.width * 0.95f;
    }
    return layout;
}

// Measured at the first draw; again only if the language's text is another one.
const ReadyTextLayout& readyTextLayout() {
    // The static is measured on the first call only; later calls pay just one string comparison.
    static ReadyTextLayout layout = measureReadyText();
    if ((*gStrings)[StrSuperbeamReady] != layout.source) {
        layout = measureReadyText();
    }
    return layout;
}

} // namespace

void FxTriangle::draw(Renderer& renderer, float, float x, float y, float rotation, float scale,
                      const Color* colour) {
    // The corners span 12 units across and 12 down. Scaling happens before rotation, and
    // translation comes last.
    const Vec2 corners[3] = {{-6.0f, -6.0f}, {6.0f, -6.0f}, {0.0f, 6.0f}};
    Vec2 placed[3];
    for (int i = 0; i < 3; ++i) {
        placed[i] = rotated(corners[i] * scale, rotation) + Vec2{x, y};
    }
    renderer.addTriangle(*colour, placed[0].x, placed[0].y, placed[1].x, placed[1].y, placed[2].x, placed[2].y);
}

// Storing the differences lets draw move each corner with one multiply-add.
FxMorphTriangle::FxMorphTriangle(EasingFn morphEasing, const Triangle& startTriangle, const Triangle& endTriangle)
    : from{startTriangle.p0, startTriangle.p1, startTriangle.p2},
      delta{endTriangle.p0 - startTriangle.p0, endTriangle.p1 - startTriangle.p1, endTriangle.p2 - startTriangle.p2},
      morphEasing(morphEasing) {}

void FxMorphTriangle::draw(Renderer& renderer, float t, float, float, float, float, const Color* colour) {
    // The position, rotation and scale tracks are ignored; only t and the colour reach the
    // triangle.
    const float e = morphEasing(t);
    const Vec2 a = from[0] + delta[0] * e;
    const Vec2 b = from[1] + delta[1] * e;
    const Vec2 c = from[2] + delta[2] * e;
    renderer.addTriangle(*colour, a.x, a.y, b.x, b.y, c.x, c.y);
}

void FxHollowPolygon::draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
                           const Color* colour) {
    // The outer edge reaches radius on a sine-out, and the inner edge clamps at 0. With radius 100
    // and thickness 30 at t = 0.5, the outer edge is about 70.7 and the inner edge about 40.7.
    const float outer = std::sin(kHalfPi * t) * radius;
    const float inner = std::max(outer - thickness, 0.0f);
    drawPolygonRing(renderer, sides, rotation, inner * scale, outer * scale, *colour, x, y);
}

FxModel::~FxModel() {
    delete model;
}

void FxModel::draw(Renderer& renderer, float, float x, float y, float rotation, float scale, const Color* colour) {
    if (model == nullptr) {
        return;
    }
    // The scale track is given for both axes. Only alpha, as 0..1, is passed on.
    model->draw(renderer, x, y, rotation, scale, scale, float(colour->a) / 255.0f);
}

FxText::FxText(const std::string& text, float cellScale) : text(text), cellScale(cellScale) {}

void FxText::draw(Renderer& renderer, float, float x, float y, float, float scale, const Color* colour) {
    drawBlockText(renderer, text.c_str(), cellScale * scale, *colour, x, y);
}

// The colour index is drawn once, so a score keeps one hue for its whole life.
FxScore::FxScore(const std::string& text) : text(text), colorIndex(randomInt(5)) {}

void FxScore::draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
                   const Color* colour) {
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.rotate(rotation);
    // The gap is zero in the first half, then rises on a sine to 4. At t = 0.75 it is about 2.83.
    const float gap = t <= 0.5f ? 0.0f : 4.0f * std::sin((t - 0.5f) * 2.0f * kHalfPi);
    // The flash phase runs through three cycles over the effect. Only alpha comes from the colour
    // track.
    Color flash = scoreFlashColor(colorIndex, fractionalPart(3.0f * t));
    flash.a = colour->a;
    const float cellScale = 3.0f * scale;
    const Vec2 size = measureBlockText(text.c_str(), cellScale);
    // Spreading apart about the text's centre.
    drawBlockTextSpaced(renderer, text.c_str(), cellScale, flash, gap, -size.x * gap / 2.0f, -size.y * gap / 2.0f);
    renderer.popTransform();
}

FxSprite::FxSprite(const TextureRegion* region) : region(region) {}

void FxSprite::draw(Renderer& renderer, float, float x, float y, float rotation, float scale, const Color* colour) {
    // A pivot of 0.5, 0.5 centres the region on the point.
    renderer.addSprite(rotation, *region, *colour, x, y, 0.5f, 0.5f, scale, scale);
}

void FxSpawnPatrol::draw(Renderer& renderer, float t, float x, float y, float rotation, float, const Color* colour) {
    // Ignores the scale track. The ring is 8 thick and grows linearly to 160.
    const float outer = 160.0f * t;
    drawPolygonRing(renderer, 6, rotation, std::max(outer - 8.0f, 0.0f), outer, *colour, x, y);
}

FxMissileDisappear::FxMissileDisappear(float remainingLife, float bodySize) {
    // Age is measured from the remaining life. Size ramps up over the first half second: remaining
    // 5.8 gives age 0.2 and size 0.4 × bodySize.
    const float age = 6.0f - remainingLife;
    shapePhase = 3.0f * age;
    shapeSize = bodySize * (age < 0.5f ? 2.0f * age : 1.0f);
}

void FxMissileDisappear::draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
                              const Color*) {
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.rotate(rotation + kHalfPi);
    renderer.scale(scale, scale);
    // Alpha holds at 1, then falls linearly, reaching 0.5 at t = 0.75. The colour track is
    // ignored.
    const float alpha = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
    drawMissileShape(renderer, shapePhase, shapeSize, alpha);
    renderer.popTransform();
}

FxTrinket::FxTrinket(const Player* player, float x, float y) : originX(x), originY(y), player(player) {
    const float angle = randomUnit() * kTwoPi;
    const float length = 96.0f + 64.0f * randomUnit();
    offsetX = std::cos(angle) * length;
    offsetY = std::sin(angle) * length;
    spread = 3.0f + 3.0f * randomUnit();
    phase = randomUnit();
}

void FxTrinket::draw(Renderer& renderer, float t, float, float, float, float, const Color*) {
    // Progress eases out, so the sparkle moves fastest at the start.
    const float m = std::sin(kHalfPi * t);
    const Vec2 target = player->position;
    // Flung out along the offset, then drawn into the player.
    auto along = [&](float s) {
        const Vec2 flung = Vec2{originX, originY} + Vec2{offsetX, offsetY} * (spread * s);
        // s = 0 is the pickup point and s = 1 is exactly the player's current position, so the
        // sparkle ends on the player even if the player moved.
        return flung * (1.0f - s) + target * s;
    };
    // Size holds at 13 until m = 0.8, then falls linearly to 0. At m = 0.9 it is 6.5, so alpha is
    // 127.
    const float size = m < 0.8f ? 13.0f : 13.0f * (1.0f - (m - 0.8f) / 0.2f);
    Color colour = lerpColor(kHotPink, fractionalPart(4.0f * m + phase), kAzure);
    colour.a = std::uint8_t(int(size / 13.0f * 255.0f));
    const Vec2 head = along(m);
    // The trail is a triangle from a point 0.2 back along the path to a crossbar 2 × size wide at
    // the head, drawn at 40% of the head's alpha.
    if (m > 0.25f) {
        const Vec2 tail = along(m - 0.2f);
        const Vec2 n = normalized(head - tail);
        const Color trail = withAlphaByte(colour, float(colour.a) * 0.4f);
        renderer.addTriangle(trail, tail.x, tail.y, head.x - n.y * size, head.y + n.x * size, head.x + n.y * size,
                             head.y - n.x * size);
    }
    drawFilledPolygon(renderer, 4, 0.0f, size, colour, head.x, head.y);
}

void FxSuperBeamPolygon::draw(Renderer& renderer, float t, float, float, float rotation, float,
                              const Color* colour) {
    const float s = std::sin(kHalfPi * t);
    // The size factor eases from baseFactor to baseFactor + factorChange.
    const float k = baseFactor + factorChange * s;
    // Fades in over the first fifth of the eased progress and out over the last fifth.
    const Color faded = withAlphaByte(*colour, float(colour->a) * riseHoldFall(s, 0.2f));
    const float outer = radius * k;
    // The ring's thickness is 96 × k.
    const float inner = outer - 96.0f * k;
    const Vec2 p = player->position;
    // Pushed away from the arena centre in proportion to k squared.
    const float cx = p.x + (p.x / 1440.0f - 0.5f) * 1440.0f * 0.7f * k * k;
    // A player at x = 1440 shifts right by 504 × k²; one at x = 720 does not shift.
    const float cy = p.y + (p.y / 800.0f - 0.5f) * 800.0f * 0.7f * k * k;
    drawPolygonRing(renderer, sides, rotation, inner, outer, faded, cx, cy);
}

void FxSuperBeamPulse::draw(Renderer& renderer, float t, float, float, float, float, const Color*) {
    // The outer edge grows from 16 to 176, keeping a band of 12.
    const float outer = 16.0f + 160.0f * std::sin(kHalfPi * t);
    const float t4 = t * t * t * t;
    // Alpha stays near 170 until late, because t⁴ is small. At t = 0.5 it is about 159.
    const Color colour = withAlphaByte(pulseCycleColor(0.5f * t + colorPhase), (1.0f - t4) * 170.0f);
    drawPolygonRing(renderer, 3, ringRotation, outer - 12.0f, outer, colour, player->position.x, player->position.y);
}

void FxSuperBeamReadyHUD::draw(Renderer& renderer, float t, float, float, float, float, const Color*) {
    const ReadyTextLayout& layout = readyTextLayout();
    const float a = riseHoldFall(t, 0.1f);
    // The pop-in finishes at t = 1/6. Both u = 0.5 and u = 1 give size 1 while a = 1.
    const float u = std::min(6.0f * t, 1.0f);
    // Overshoots to about 1.1, settles at 1 and shrinks to 0.75 as it fades.
    const float size = (std::sin(u * kPi) * 0.5f + u) * (1.0f - (1.0f - a) * 0.25f);
    renderer.pushTransform();
    // Rounded to whole units and lifted by up to 32 as a rises.
    renderer.translate(std::round(float(gVirtualWidth) * 0.5f - 8.0f),
                       std::round(float(gVirtualHeight) * 0.33f - 32.0f * a - 8.0f));
    renderer.scale(layout.fit * size, layout.fit * size);
    const Color c1 = lerpColor(kHotPink, std::fabs(std::sin(6.0f * kPi * t)), kAzure);
    const Color c2 = withAlphaByte(lerpColor(kWhite, 0.36f * std::fabs(std::sin(3.0f * kPi * t)), c1), a * 192.0f);
    // The half-size offsets centre the text on the translated point.
    drawText(renderer, layout.text.c_str(), 8.5f, UiFontRegular, c2, -layout.width / 2.0f, -layout.height / 2.0f);
    renderer.popTransform();
}

Color scoreFlashColor(int index, float f) {
    // A sawtooth that climbs 0 to 1 twice per unit of f. For example, f = 0.75 gives 0.5.
    const float factor = f < 0.5f ? 2.0f * f : 2.0f * (f - 0.5f);
    return lerpColor(kScoreColors[index], factor, kWhite);
}

Color pulseCycleColor(float v) {
    // One full swing takes 4/3 of v.
    const float m = 0.5f + 0.5f * std::sin(kTwoPi * v * 0.75f);
    return lerpColor(kPulseBlue, m, kPulseMagenta);
}
