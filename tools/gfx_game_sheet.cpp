// The game sheet: enemy eyes, a white area and the sprite table of stars, debris, sparkles and blobs.
#include "tools/gfx_game_sheet.h"

#include "tools/gfx_layout.h"
#include "tools/gfx_shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// Everything here is tinted by the game, so it is white and speaks through its alpha.
const Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Sprites keep a one-texel clear border so a scaled frame never shows its cell's edge.
constexpr float kFrameRadius = 7.0f;

Vec2 frameCentre(int frame) {
    const SheetRect r = spriteFrameRect(frame);
    return {float(r.x) + float(r.w) * 0.5f, float(r.y) + float(r.h) * 0.5f};
}

float smoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A radial profile painted over a frame, faded to nothing before the frame's border.
void paintRadial(Canvas& canvas, int frame, float (*profile)(float distance, float size), float size) {
    const SheetRect r = spriteFrameRect(frame);
    const Vec2 c = frameCentre(frame);
    canvas.paintField(r.x, r.y, r.x + r.w, r.y + r.h, kWhite, [=](float x, float y) {
        const float d = std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y));
        return profile(d, size) * (1.0f - smoothStep(kFrameRadius - 1.5f, kFrameRadius, d));
    });
}

float glowProfile(float d, float sigma) { return std::exp(-(d * d) / (2.0f * sigma * sigma)); }

float coreProfile(float d, float radius) { return 1.0f - smoothStep(radius - 0.6f, radius + 0.6f, d); }

float softDiscProfile(float d, float radius) {
    const float body = 1.0f - 0.25f * std::min(1.0f, (d / radius) * (d / radius));
    return body * (1.0f - smoothStep(radius - 1.8f, radius, d));
}

// A star of `points` thin spikes: tips at `length`, waist `waist` from the centre.
Contour spikeStar(Vec2 c, int points, float length, float waist, float angle) {
    Contour star;
    for (int i = 0; i < points * 2; ++i) {
        const float a = angle + kPi * float(i) / float(points);
        const float reach = (i % 2 == 0) ? length : waist;
        star.push_back({c.x + std::cos(a) * reach, c.y + std::sin(a) * reach});
    }
    return star;
}

void drawStars(Canvas& canvas) {
    // Round glows in four sizes, then four-point twinkles in four sizes.
    const float glowSigma[4] = {1.1f, 1.6f, 2.2f, 3.0f};
    const float glowCore[4] = {1.0f, 1.3f, 1.6f, 2.0f};
    for (int i = 0; i < 4; ++i) {
        const int frame = kStarFramesFirst + i;
        paintRadial(canvas, frame, glowProfile, glowSigma[i]);
        paintRadial(canvas, frame, coreProfile, glowCore[i]);
    }
    const float spike[4] = {4.5f, 5.5f, 6.5f, 6.9f};
    for (int i = 0; i < 4; ++i) {
        const int frame = kStarFramesFirst + 4 + i;
        const Vec2 c = frameCentre(frame);
        paintRadial(canvas, frame, glowProfile, 1.2f + 0.35f * float(i));
        canvas.fill(solidPath(spikeStar(c, 4, spike[i], 0.9f, 0.0f)), kWhite);
        if (i == 3) {
            canvas.fill(solidPath(spikeStar(c, 4, 3.6f, 0.8f, kPi * 0.25f)), kWhite, 0.7f);
        }
    }
}

// A shard in two facets, one a little dimmer, so that it reads as a broken piece.
void drawShard(Canvas& canvas, int frame, const Contour& bright, const Contour& dim) {
    const Vec2 c = frameCentre(frame);
    canvas.fill(solidPath(translatedContour(bright, c)), kWhite);
    canvas.fill(solidPath(translatedContour(dim, c)), kWhite, 0.62f);
}

void drawDebris(Canvas& canvas) {
    drawShard(canvas, kDebrisFramesFirst, {{-6.5f, 3.0f}, {6.5f, -5.0f}, {1.0f, 0.5f}},
              {{-6.5f, 3.0f}, {1.0f, 0.5f}, {3.0f, 5.5f}});
    drawShard(canvas, kDebrisFramesFirst + 1, {{-6.0f, -2.5f}, {2.0f, -6.5f}, {1.0f, 0.5f}},
              {{-6.0f, -2.5f}, {1.0f, 0.5f}, {6.5f, 2.0f}, {-2.0f, 6.0f}});
    drawShard(canvas, kDebrisFramesFirst + 2, {{-6.5f, 0.5f}, {-0.5f, -4.5f}, {6.5f, -1.0f}},
              {{-6.5f, 0.5f}, {6.5f, -1.0f}, {0.5f, 4.5f}});
}

void drawSparkles(Canvas& canvas) {
    const int f = kSparkleFramesFirst;
    // 24: a plus cross; 25: a diamond; 26: a diagonal cross (these three spin).
    paintRadial(canvas, f, glowProfile, 1.3f);
    canvas.fill(solidPath(spikeStar(frameCentre(f), 4, 6.8f, 1.2f, 0.0f)), kWhite);
    const Vec2 d = frameCentre(f + 1);
    paintRadial(canvas, f + 1, glowProfile, 2.0f);
    canvas.fill(solidPath({{d.x, d.y - 6.0f}, {d.x + 4.5f, d.y}, {d.x, d.y + 6.0f}, {d.x - 4.5f, d.y}}), kWhite);
    paintRadial(canvas, f + 2, glowProfile, 1.3f);
    canvas.fill(solidPath(spikeStar(frameCentre(f + 2), 4, 6.6f, 1.5f, kPi * 0.25f)), kWhite);
    // 27-29 keep the beam's direction (+x): a long diamond and two streaks.
    const Vec2 e = frameCentre(f + 3);
    paintRadial(canvas, f + 3, glowProfile, 1.4f);
    canvas.fill(solidPath({{e.x - 6.8f, e.y}, {e.x, e.y - 2.2f}, {e.x + 6.8f, e.y}, {e.x, e.y + 2.2f}}), kWhite);
    const Vec2 s = frameCentre(f + 4);
    canvas.fill(solidPath({{s.x - 6.9f, s.y}, {s.x + 3.5f, s.y - 1.5f}, {s.x + 6.9f, s.y}, {s.x + 3.5f, s.y + 1.5f}}),
                kWhite);
    const Vec2 t = frameCentre(f + 5);
    canvas.fill(solidPath({{t.x - 6.9f, t.y}, {t.x + 6.9f, t.y - 0.7f}, {t.x + 6.9f, t.y + 0.7f}}), kWhite, 0.8f);
    canvas.fill(solidPath(spikeStar({t.x + 3.0f, t.y}, 4, 3.4f, 0.7f, 0.0f)), kWhite);
}

void drawDartBlobs(Canvas& canvas) {
    const float radius[3] = {6.8f, 5.2f, 3.6f};
    for (int i = 0; i < 3; ++i) {
        paintRadial(canvas, kDartFramesFirst + i, softDiscProfile, radius[i]);
    }
}

// An almond (two circular arcs meeting in points) of the given half sizes.
Contour almond(Vec2 c, float halfWidth, float halfHeight) {
    const float radius = (halfWidth * halfWidth + halfHeight * halfHeight) / (2.0f * halfHeight);
    const float offset = radius - halfHeight;
    const float span = std::asin(halfWidth / radius);
    Contour shape = arcPoints(c.x, c.y + offset, radius, radius, -kHalfPi - span, -kHalfPi + span, 32);
    const std::vector<Vec2> lower = arcPoints(c.x, c.y - offset, radius, radius, kHalfPi - span, kHalfPi + span, 32);
    shape.insert(shape.end(), lower.begin() + 1, lower.end() - 1);
    return shape;
}

void drawEye(Canvas& canvas, const SheetRect& r, float line, float pupil, float pupilShiftY) {
    const Vec2 c{float(r.x) + float(r.w) * 0.5f, float(r.y) + float(r.h) * 0.5f};
    const float halfWidth = float(r.w) * 0.5f - line * 0.5f - 0.3f;
    const float halfHeight = float(r.h) * 0.5f - line * 0.5f - 0.3f;
    const Contour shape = almond(c, halfWidth, halfHeight);
    canvas.fill(solidPath(shape), kWhite, 0.28f);
    Path outline;
    addStroke(outline, shape, line, true);
    canvas.fill(outline, kWhite);
    canvas.fill(solidPath(circleContour(c.x, c.y + pupilShiftY, pupil, 48)), kWhite);
}

// A closed lid: the lower lid line with the lashes of the upper one resting on it.
void drawClosedEye(Canvas& canvas, const SheetRect& r, float line) {
    const float left = float(r.x) + line * 0.5f + 0.4f;
    const float right = float(r.x + r.w) - line * 0.5f - 0.4f;
    const float cx = (left + right) * 0.5f;
    const float y = float(r.y) + float(r.h) * 0.45f;
    const float sag = float(r.h) * 0.28f;
    std::vector<Vec2> lid;
    for (int i = 0; i <= 24; ++i) {
        const float t = float(i) / 24.0f;
        const float x = left + (right - left) * t;
        const float u = (x - cx) / (cx - left);
        lid.push_back({x, y + sag * (1.0f - u * u)});
    }
    canvas.fill(solidPath(lid), kWhite, 0.28f);
    Path stroke;
    addStroke(stroke, lid, line);
    canvas.fill(stroke, kWhite);
}

} // namespace

Canvas drawGameSheet() {
    Canvas canvas(kGameSheet.width, kGameSheet.height);
    drawEye(canvas, kGruntEyeRect, 2.0f, 4.0f, 0.0f);
    drawEye(canvas, kDiverEyeRect, 1.6f, 2.6f, -0.8f);
    drawClosedEye(canvas, kDiverBlinkRect, 2.0f);
    const SheetRect w = kGameWhiteRect;
    canvas.fill(solidPath(rectContour(float(w.x), float(w.y), float(w.w), float(w.h))), kWhite);
    drawStars(canvas);
    drawDebris(canvas);
    drawSparkles(canvas);
    drawDartBlobs(canvas);
    return canvas;
}
