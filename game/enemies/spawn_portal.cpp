// The turning hexagonal warning that marks where an enemy is about to appear.
#include "game/enemies/spawn_portal.h"

#include "engine/random.h"
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a portal's elapsed time into hexagonal rings and draws them. init fixes a random start
// angle, spin and delay; rings maps elapsed to a progress that runs from 0 to 1 after the delay;
// draw renders whatever rings returns. The main ring swells past full size, settles and fades over
// the last tenth, while five fainter rings slide in and grow toward it.
constexpr int kPortalSides = 6;
constexpr int kTrailingRings = 5;
constexpr float kRingThickness = 8.0f;
constexpr float kTrailThickness = 4.0f;
// The trailing rings start this fraction of the way from the arena centre.
constexpr float kParallax = 0.7f;
constexpr float kTrailCycle = 0.75f;

float portalProgress(const SpawnPortal& portal) {
    const float span = portal.duration - portal.delay;
    if (span <= 0.0f) {
        return 1.0f;
    }
    return (portal.elapsed - portal.delay) / span;
}

// Full opacity up to 0.9, then a straight fall to 0 at 1; e.g. 0.95 gives 0.5, and later values
// stay at 0.
float portalFade(float progress) {
    if (progress <= 0.9f) {
        return 1.0f;
    }
    return std::max(1.0f - (progress - 0.9f) / 0.1f, 0.0f);
}

} // namespace

void SpawnPortal::init(Vec2 at, const Color& ringColour, float diameter, float totalTime) {
    position = at;
    size = diameter;
    colour = ringColour;
    duration = totalTime;
    startAngle = randomUnit() * kTwoPi;
    const float magnitude = 0.8f + 0.2f * randomUnit();
    const float sign = (randomValue() % 2 != 0) ? 1.0f : -1.0f;
    spin = sign * magnitude;
    // The delay is at most 0.4 of the duration, so the visible span is at least 0.6 of it.
    delay = randomUnit() * 0.4f * duration;
}

int SpawnPortal::rings(PortalRing out[kPortalRingCount]) const {
    if (elapsed < delay) {
        return 0;
    }
    const float p = portalProgress(*this);
    const float rotation = spin * p * kPi + startAngle;
    // k reaches 1 at half progress, so grow overshoots 1 (about 1.23 near k = 0.65) and then rests
    // at exactly 1 because sin(pi) is 0.
    const float k = std::min(2.0f * p, 1.0f);
    const float grow = k + k * std::sin(k * kPi);
    const float fade = portalFade(p);
    const float radius = size * 1.1f * grow;

    out[0].centre = position;
    out[0].rotation = rotation;
    out[0].innerRadius = std::max(radius - kRingThickness, 0.0f);
    out[0].outerRadius = std::max(radius, 0.0f);
    out[0].alpha = int(160.0f * fade);

    // The portal's offset from (720, 400), scaled by kParallax.
    const Vec2 offset = {(position.x / 1440.0f - 0.5f) * 1440.0f * kParallax,
                         (position.y / 800.0f - 0.5f) * 800.0f * kParallax};
    for (int i = 0; i < kTrailingRings; ++i) {
        const float a = 0.15f * float(i) + kTrailCycle * p;
        const float cycles = a / kTrailCycle;
        // q is the fractional part of 0.2 i + p, so each ring runs 0.2 of a cycle after the one
        // before and wraps once over the portal; e.g. i = 3 and p = 0.5 give q = 0.1.
        const float q = cycles - float(int(cycles));
        const float b = 1.0f - q;
        PortalRing& ring = out[i + 1];
        // At q = 0 the ring sits back by the full offset; b squared eases it onto the portal's
        // position as q nears 1.
        ring.centre = {position.x - offset.x * b * b, position.y - offset.y * b * b};
        ring.rotation = rotation;
        // A small or still-growing portal would give the trailing rings a negative radius.
        ring.outerRadius = std::max(q * (radius - kRingThickness), 0.0f);
        ring.innerRadius = std::max(ring.outerRadius - kTrailThickness, 0.0f);
        ring.alpha = int(64.0f * q * fade);
    }
    return kPortalRingCount;
}

void SpawnPortal::draw(Renderer& renderer) const {
    PortalRing list[kPortalRingCount];
    const int count = rings(list);
    for (int i = 0; i < count; ++i) {
        const PortalRing& ring = list[i];
        const Color ringColour = {colour.r, colour.g, colour.b, std::uint8_t(ring.alpha)};
        drawPolygonRing(renderer, kPortalSides, ring.rotation, ring.innerRadius, ring.outerRadius,
                        ringColour, ring.centre.x, ring.centre.y);
    }
}
