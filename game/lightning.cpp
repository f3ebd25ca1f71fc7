// The beam: a straight hit shape drawn as a writhing bolt that cross-fades between random models.
#include "game/lightning.h"

#include "engine/entity.h"
#include "engine/random.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// The innermost layer uses this colour, and recolorTriangleModel skips pure white, so that core
// stays white whatever the beam colour becomes.
constexpr Color kWhite{255, 255, 255, 255};
constexpr std::uint8_t kBoltAlpha = 128;
constexpr int kBoltLayers = 4;
// Each pass doubles the segments: 2 points become 3, then 5, which is exactly kBoltPoints, so
// raising kBoltSubdivisions needs a larger kBoltPoints to hold the extra points.
constexpr int kBoltSubdivisions = 2;
constexpr int kBoltPoints = 5;

Color withAlpha(Color c, std::uint8_t alpha) {
    c.a = alpha;
    return c;
}

bool isWhite(Color c) { return c.r == 255 && c.g == 255 && c.b == 255; }

Vec2 mix(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// A bolt's line of points; two subdivision passes of the first segment fill it exactly. Kept off
// the heap: every live beam rebuilds its bolts many times a second.
struct BoltLine {
    Vec2 points[kBoltPoints];
    std::size_t count = 0;

    // Shifts later points up one slot; count must be below kBoltPoints before the call.
    void insert(std::size_t index, Vec2 point) {
        for (std::size_t j = count; j > index; --j) {
            points[j] = points[j - 1];
        }
        points[index] = point;
        ++count;
    }
};

// One subdivision pass: every segment of the centre line present at its start is split once.
void subdivideBolt(BoltLine& centre, BoltLine& sideA, BoltLine& sideB, float w) {
    // The segment count is taken before any insert, and i steps by 2 because each insert pushes
    // the next original segment one slot on: with points P0 M P1, i = 0 splits P0-M, then i = 2
    // splits M-P1.
    const std::size_t segments = centre.count - 1;
    for (std::size_t i = 0; i < segments * 2; i += 2) {
        const Vec2 p = centre.points[i];
        const Vec2 q = centre.points[i + 1];
        const Vec2 d = normalized(q - p);
        const Vec2 n{-d.y, d.x};
        // The offset is centred on zero: a draw of 0.5 leaves the midpoint on the segment, while 0
        // and 1 push it w / 2 to either side.
        const float offset = randomUnit() * w - w / 2.0f;
        const float halfWidth = (0.8f + 0.2f * randomUnit()) * w / 2.0f;
        const Vec2 m = (p + q) * 0.5f + n * offset;
        // All three lines take the new point at the same index, so index i is the same place along
        // the bolt on each; the side lines start as copies of the centre, so the ribbon pinches to
        // a point at both ends.
        centre.insert(i + 1, m);
        sideA.insert(i + 1, m - n * halfWidth);
        sideB.insert(i + 1, m + n * halfWidth);
    }
}

} // namespace

Lightning::Lightning() = default;

Lightning::Lightning(const Color& color, bool tapered, float x, float y, float angle, float fullLength, float width) :
    x(x), y(y), angle(angle), color(color), length(0.0f), fullLength(fullLength), width(width), tapered(tapered),
    modelLength(kLightningModelLength), boltTime(0.0f) {
    buildLightningModel(previous, color, modelLength, width);
    buildLightningModel(next, color, modelLength, width);
}

void Lightning::update(float dt) {
    length += fullLength * dt * kLightningGrowthRate;
    if (length > fullLength) {
        length = fullLength;
    }
    boltTime += dt;
    if (boltTime >= kLightningRebuildTime) {
        // Only whole periods are removed and the remainder kept: 0.25 s becomes 0.05 s, with a
        // single rebuild even though two periods passed.
        boltTime -= float(int(boltTime / kLightningRebuildTime)) * kLightningRebuildTime;
        previous.triangles = next.triangles;
        previous.colours = next.colours;
        // Cleared because buildLightningModel and blendTriangleModels append rather than replace,
        // which is also why shown is cleared below.
        next.clear();
        buildLightningModel(next, color, modelLength, width);
    }
    shown.clear();
    blendTriangleModels(previous, next, boltTime / kLightningRebuildTime, shown);
}

void Lightning::hitTriangles(Triangle out[2]) const {
    const Vec2 origin{x, y};
    const Vec2 end = origin + Vec2{std::cos(angle), std::sin(angle)} * length;
    const Vec2 n = Vec2{std::cos(angle + kHalfPi), std::sin(angle + kHalfPi)} * (width / 2.0f);
    // The diamond is widest at the midpoint and narrows to the origin and the end; both shapes use
    // the current length, so a growing beam hits only as far as it has reached.
    if (tapered) {
        const Vec2 mid = (origin + end) * 0.5f;
        out[0] = {origin, mid + n, mid - n};
        out[1] = {end, mid + n, mid - n};
        return;
    }
    out[0] = {origin - n, origin + n, end + n};
    out[1] = {origin - n, end + n, end - n};
}

bool Lightning::hitsCircle(const Entity& e) const {
    Triangle shape[2];
    hitTriangles(shape);
    const Circle circle{e.position, e.size.x / 2.0f};
    return circle.overlapsTriangle(shape[0]) || circle.overlapsTriangle(shape[1]);
}

void recolorTriangleModel(TriangleModel& model, const Color& c) {
    for (Color& colour : model.colours) {
        if (!isWhite(colour)) {
            colour = {c.r, c.g, c.b, colour.a};
        }
    }
}

void blendTriangleModels(const TriangleModel& from, const TriangleModel& to, float t, TriangleModel& out) {
    for (std::size_t i = 0; i < from.triangles.size(); ++i) {
        const Triangle& a = from.triangles[i];
        // Models of one beam always match; a shorter target keeps the source shape.
        const Triangle& b = i < to.triangles.size() ? to.triangles[i] : a;
        out.addTriangle({mix(a.p0, b.p0, t), mix(a.p1, b.p1, t), mix(a.p2, b.p2, t)}, from.colours[i]);
    }
}

void buildLightningModel(TriangleModel& model, const Color& color, float L, float W) {
    for (int i = 0; i < kBoltLayers; ++i) {
        const Color layerColour = withAlpha(i < kBoltLayers - 1 ? color : kWhite, kBoltAlpha);
        // Each inner layer is shorter and narrower: with L 256 and W 10, layer 3 runs from 38.4 to
        // 179.2 and is 4 wide.
        const float x0 = 0.05f * float(i) * L;
        const float x1 = (1.0f - 0.1f * float(i)) * L;
        const float layerWidth = (1.0f - 0.2f * float(i)) * W;
        // Layers 0 and 1 get one bolt, layers 2 and 3 two, six in all.
        const int bolts = i < 2 ? 1 : 2;
        for (int b = 0; b < bolts; ++b) {
            buildBoltTriangles(model, layerColour, x0, x1, layerWidth);
        }
    }
}

void buildBoltTriangles(TriangleModel& model, const Color& color, float x0, float x1, float W) {
    BoltLine centre;
    centre.points[0] = {x0, 0.0f};
    centre.points[1] = {x1, 0.0f};
    centre.count = 2;
    BoltLine sideA = centre;
    BoltLine sideB = centre;
    float w = W;
    for (int pass = 0; pass < kBoltSubdivisions; ++pass) {
        subdivideBolt(centre, sideA, sideB, w);
        w *= 0.8f;
    }
    // Five points per side give four quads; at i = 0 both sides share their first point, so that
    // quad is one triangle, for 1 + 2 × 3 = 7.
    for (std::size_t i = 0; i + 1 < sideA.count; ++i) {
        model.addTriangle({sideA.points[i], sideA.points[i + 1], sideB.points[i + 1]}, color);
        if (i > 0) {
            model.addTriangle({sideA.points[i], sideB.points[i + 1], sideB.points[i]}, color);
        }
    }
}
