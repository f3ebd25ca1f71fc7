// Drawing of the ship, its protection ring and its SUPERBEAM gauge around the current origin.
#include "game/player_drawing.h"

#include "app/app_state.h"
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/player.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBodyPoints = 12;
constexpr float kBodyRadius = 16.0f;
constexpr float kBodyStretch = 10.0f;       // extra reach of the rearmost point at top speed
constexpr float kBodySpin = 1.5f;           // radians per second
constexpr float kCoreLead = 6.0f;           // the core's lead ahead of the centre at top speed
constexpr float kCoreSize = 6.0f;
constexpr int kRingCells = 16;
constexpr float kRingInnerRadius = 36.0f;
constexpr int kGaugeCells = 8;
constexpr float kGaugeArc = kTwoPi / 3.0f;  // 120 degrees
constexpr float kGaugeGrowSteps = 13.0f;    // cell i starts growing at i / 13, grown after 6 / 13 more
constexpr Color kGaugeBacking{0, 0, 0, 136};

Vec2 direction(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

Vec2 roundedPosition(Vec2 p) {
    return {std::round(p.x), std::round(p.y)};
}

void addTriangle(Renderer& renderer, Color colour, Vec2 a, Vec2 b, Vec2 c) {
    renderer.addTriangle(colour, a.x, a.y, b.x, b.y, c.x, c.y);
}

// The lead-in grows the ship from nothing with an overshoot; x is the scale, y the alpha factor.
Vec2 introScaleAndAppear(const Game& game) {
    if (!game.introActive) {
        return {1.0f, 1.0f};
    }
    const float b = game.introProgress;
    const float c = b < 0.4f ? 0.0f : (b - 0.4f) / 0.6f;
    return {c + 1.5f * std::sin(c * kPi), std::min(4.0f * c, 1.0f)};
}

// 0 until half a second into the lost game, then rising to 1 over 1.5 s.
float gameOverProgress(const Game& game) {
    if (game.mode == nullptr || !game.mode->isGameOver() || gStateTime <= 0.5f) {
        return 0.0f;
    }
    return gStateTime < 2.0f ? (gStateTime - 0.5f) / 1.5f : 1.0f;
}

// Angle between two unit vectors, 0 to pi; rounding can push their dot product past +-1.
float angleBetween(Vec2 a, Vec2 b) {
    return std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
}

void drawShipBody(Renderer& renderer, const ShipDrawState& s, float shrink, float alphaFactor) {
    const Vec2 heading = normalized(direction(s.heading));
    Vec2 points[kBodyPoints];
    for (int i = 0; i < kBodyPoints; ++i) {
        const float theta = kTwoPi * float(i) / float(kBodyPoints) + kBodySpin * s.clock;
        const Vec2 d = normalized(direction(theta));
        const float rearness = angleBetween(heading, d) / kPi;
        const float stretch = kBodyStretch * s.speedFactor * rearness * rearness;
        points[i] = d * (shrink * (kBodyRadius + stretch));
    }
    Color colour = kShipBodyColor;
    colour.a = std::uint8_t(int(192.0f * alphaFactor));
    for (int i = 0; i < 4; ++i) {
        addTriangle(renderer, colour, points[i], points[(i + 4) % kBodyPoints], points[(i + 8) % kBodyPoints]);
    }
}

Color shipCoreColor(const ShipDrawState& s, float alphaFactor) {
    const Color pulse = lerpColor(kPulseBlue, 0.5f + 0.5f * std::sin(1.5f * kPi * s.clock), kPulseMagenta);
    Color colour = lerpColor(kShipCoreColor, s.glow, pulse);
    const int alpha = int(255.0f + float(int(pulse.a) - 255) * s.glow);
    colour.a = std::uint8_t(int(float(alpha) * alphaFactor));
    return colour;
}

void drawShipCore(Renderer& renderer, const ShipDrawState& s, float coreFactor, float alphaFactor) {
    const Vec2 centre = roundedPosition(direction(s.heading) * (kCoreLead * s.speedFactor));
    const Color colour = shipCoreColor(s, alphaFactor);
    const float radius = kCoreSize * (coreFactor + 1.2f * s.glow * std::sin(s.glow * kPi));
    for (int j = 0; j < 4; ++j) {
        const Vec2 a = centre + direction(float(j) * kHalfPi) * radius;
        const Vec2 b = centre + direction(float(j + 1) * kHalfPi) * radius;
        addTriangle(renderer, colour, centre, a, b);
    }
}

// A quad of corners (start inner, end inner, start outer, end outer) as two triangles.
void addCellQuad(Renderer& renderer, Color colour, const ArcSegmentCorners& q) {
    addTriangle(renderer, colour, q.innerStart, q.innerEnd, q.outerEnd);
    addTriangle(renderer, colour, q.innerStart, q.outerEnd, q.outerStart);
}

// The lit part of a gauge cell next to its a0 edge, frac of its width.
void addPartialCellQuad(Renderer& renderer, Color colour, const ArcSegmentCorners& q, float frac) {
    const Vec2 innerCut = q.innerStart + (q.innerEnd - q.innerStart) * frac;
    const Vec2 outerCut = q.outerStart + (q.outerEnd - q.outerStart) * frac;
    addTriangle(renderer, colour, q.innerStart, innerCut, outerCut);
    addTriangle(renderer, colour, q.innerStart, outerCut, q.outerStart);
}

// How far cell i has grown (0..1) at the gauge's growth, or a negative value before it starts.
float gaugeCellGrowth(int i, float growth) {
    const float begin = float(i) / kGaugeGrowSteps;
    if (growth < begin) {
        return -1.0f;
    }
    if (growth > float(i + 6) / kGaugeGrowSteps) {
        return 1.0f;
    }
    return (growth - begin) / (6.0f / kGaugeGrowSteps);
}

} // namespace

void Player::draw(Renderer& renderer) {
    const Vec2 scaleAndAppear = game != nullptr ? introScaleAndAppear(*game) : Vec2{1.0f, 1.0f};
    const float scale = scaleAndAppear.x;
    const Vec2 at = roundedPosition(position);
    renderer.pushTransform();
    renderer.translate(at.x, at.y);
    if (scale != 1.0f) {
        renderer.scale(scale, scale);
    }
    ship.gameOverProgress = game != nullptr ? gameOverProgress(*game) : 0.0f;
    drawPlayerShip(renderer, ship, scaleAndAppear.y);
    renderer.popTransform();
}

void Player::drawEffects(Renderer& renderer) {
    const Vec2 at = roundedPosition(position);
    const bool protectedNow = hitStop > 0.0f || superbeamStart > 0.0f || hitTimer > 0.0f;
    if (protectedNow && lives >= 0) {
        float t = ship.hitFlash;
        if (hitTimer < 0.8f) {
            t *= hitTimer / 0.8f;   // fades over the last 0.8 s of protection
        }
        renderer.pushTransform();
        renderer.translate(at.x, at.y);
        drawWavyRing(renderer, ship, t);
        renderer.popTransform();
    }
    if (superbeamTimer > 0.0f || superbeamStart > 0.0f || ship.superbeamPulse > 0.0f) {
        // The gauge fills during the first half second of an activation, then shows the time left.
        const float level = superbeamStart > 0.0f ? std::min(2.0f * (1.0f - superbeamStart), 1.0f)
                                                  : superbeamTimer / kSuperbeamDuration;
        renderer.pushTransform();
        renderer.translate(at.x, at.y);
        drawArcFan(renderer, ship, level, ship.superbeamPulse);
        renderer.popTransform();
    }
}

void drawPlayerShip(Renderer& renderer, const ShipDrawState& s, float appear) {
    const float g = s.gameOverProgress;
    float alphaFactor = appear;
    float shrink = 1.0f;
    float coreFactor = 1.0f;
    if (g > 0.0f && g < 0.3f) {
        const float m = g / 0.3f;
        shrink = 1.0f - 0.5f * std::sin(m * kHalfPi);
        coreFactor = 1.0f - m;
    } else if (g >= 0.3f) {
        alphaFactor = 0.0f;   // the game-over burst has taken the ship's place
    }
    drawShipBody(renderer, s, shrink, alphaFactor);
    drawShipCore(renderer, s, coreFactor, alphaFactor);
}

void drawWavyRing(Renderer& renderer, const ShipDrawState& s, float t) {
    const float strength = 0.85f * std::min(2.0f * t, 1.0f);
    const float outerRadius = 44.0f + 32.0f * t;
    const float step = kPi / 8.0f;
    const float rotation = step * float(int(12.0f * s.clock / step));   // turns in steps of pi/8
    for (int i = 0; i < kRingCells; ++i) {
        const float u0 = float(i) / float(kRingCells);
        const float u1 = float(i + 1) / float(kRingCells);
        const Vec2 d0 = direction(kTwoPi * u0 + rotation);
        const Vec2 d1 = direction(kTwoPi * u1 + rotation);
        const float wave0 = 12.0f * std::fabs(std::sin(kPi * u0));
        const float wave1 = 12.0f * std::fabs(std::sin(kPi * u1));
        const Vec2 inner0 = d0 * kRingInnerRadius;
        const Vec2 inner1 = d1 * kRingInnerRadius;
        const Vec2 outer0 = d0 * (outerRadius + wave0);
        const Vec2 outer1 = d1 * (outerRadius + wave1);
        Color colour = kShipRingColor;
        colour.a = std::uint8_t(int((96.0f + 159.0f * u0) * strength));
        addTriangle(renderer, colour, inner0, inner1, outer1);
        addTriangle(renderer, colour, inner0, outer1, outer0);
    }
}

void drawArcFan(Renderer& renderer, const ShipDrawState& s, float level, float growth) {
    const Vec2 centre = direction(s.heading) * (16.0f * s.speedFactor);
    const int full = int(8.0f * level);
    const float frac = 8.0f * level - float(full);
    const float baseRadius = 64.0f + 16.0f * (level + 1.0f);
    for (int i = 0; i < kGaugeCells; ++i) {
        const float q = gaugeCellGrowth(i, growth);
        if (q < 0.0f) {
            continue;
        }
        const float a0 = kGaugeArc * (1.0f - float(i) / 8.0f);
        const float a1 = kGaugeArc * (1.0f - float(i + 1) / 8.0f);
        const float size = 0.25f + 0.75f * (q + 0.75f * std::sin(q * kPi));   // pops out with an overshoot
        const float rIn = size * baseRadius;
        const float rOut = rIn + 48.0f * size;
        addCellQuad(renderer, kGaugeBacking,
                    arcSegmentCorners(a0, a1, rIn, rOut, 2.0f, 4.0f, centre.x, centre.y));
        if (i > full) {
            continue;
        }
        const ArcSegmentCorners lit = arcSegmentCorners(a0, a1, rIn, rOut, 5.0f, 7.0f, centre.x, centre.y);
        Color colour = lerpColor(kHotPink, float(i) / 8.0f, kAzure);
        colour.a = 216;
        if (i < full) {
            addCellQuad(renderer, colour, lit);
        } else {
            addPartialCellQuad(renderer, colour, lit, frac);
        }
    }
}

ArcSegmentCorners arcSegmentCorners(float a0, float a1, float rIn, float rOut, float bevel, float pad,
                                    float cx, float cy) {
    const Vec2 centre{cx, cy};
    const float r1 = rIn + pad;
    const float r2 = rOut - pad;
    ArcSegmentCorners q;
    q.innerStart = centre + direction(a0) * r1;
    q.innerEnd = centre + direction(a1) * r1;
    q.outerStart = centre + direction(a0) * r2;
    q.outerEnd = centre + direction(a1) * r2;
    if (bevel != 0.0f) {
        // Shortening both chords leaves a gap between neighbouring cells.
        const Vec2 u = normalized(q.innerEnd - q.innerStart);
        const Vec2 v = normalized(q.outerEnd - q.outerStart);
        q.innerStart += u * bevel;
        q.innerEnd -= u * bevel;
        q.outerStart += v * bevel;
        q.outerEnd -= v * bevel;
    }
    return q;
}
