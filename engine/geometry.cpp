// 2D tests that collisions, beam hits and colour fades are built on. Pure functions.
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Stands in for the slope of a vertical edge.
constexpr float kVerticalSlope = 1e10f;
// Edge crossings are accepted this far outside the edges' bounding boxes.
constexpr float kEdgeSlack = 1.0f;

float edgeSlope(Vec2 a, Vec2 b) {
    const float dx = b.x - a.x;
    return dx == 0.0f ? kVerticalSlope : (b.y - a.y) / dx;
}

bool insideGrownBox(float x, float y, Vec2 a, Vec2 b) {
    return x >= std::min(a.x, b.x) - kEdgeSlack && x <= std::max(a.x, b.x) + kEdgeSlack &&
           y >= std::min(a.y, b.y) - kEdgeSlack && y <= std::max(a.y, b.y) + kEdgeSlack;
}

// Lines in slope form meet inside both (grown) edge boxes; parallel edges never cross.
bool edgesCross(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) {
    const float m1 = edgeSlope(a0, a1);
    const float m2 = edgeSlope(b0, b1);
    if (m1 == m2) {
        return false;
    }
    const float c1 = a0.y - m1 * a0.x;
    const float c2 = b0.y - m2 * b0.x;
    const float x = (c1 - c2) / (m2 - m1);
    const float y = (c1 * m2 - c2 * m1) / (m2 - m1);
    return insideGrownBox(x, y, a0, a1) && insideGrownBox(x, y, b0, b1);
}

float distanceSquared(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return dot(d, d);
}

// Truncated toward zero, then kept as a byte.
std::uint8_t lerpChannel(std::uint8_t a, float t, std::uint8_t b) {
    return std::uint8_t(int(float(int(b) - int(a)) * t + float(a)));
}

} // namespace

Vec2 normalized(Vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length != 0.0f) {
        return {v.x / length, v.y / length};
    }
    return {0.0f, 0.0f};
}

bool Triangle::contains(float x, float y) const {
    if ((x < p0.x && x < p1.x && x < p2.x) || (x > p0.x && x > p1.x && x > p2.x) ||
        (y < p0.y && y < p1.y && y < p2.y) || (y > p0.y && y > p1.y && y > p2.y)) {
        return false;
    }
    const Vec2 e1 = p1 - p0;
    const Vec2 e2 = p2 - p0;
    const Vec2 w = Vec2{x, y} - p0;
    const float d11 = dot(e1, e1);
    const float d12 = dot(e1, e2);
    const float d1w = dot(e1, w);
    const float d22 = dot(e2, e2);
    const float d2w = dot(e2, w);
    // A degenerate triangle divides by zero here; the NaN or infinite weights then fail below.
    const float inv = 1.0f / (d11 * d22 - d12 * d12);
    const float s = (d11 * d2w - d12 * d1w) * inv;
    const float t = (d22 * d1w - d12 * d2w) * inv;
    return s >= 0.0f && t >= 0.0f && s + t <= 1.0f;
}

bool Triangle::overlaps(const Triangle& other) const {
    if (contains(other.p0.x, other.p0.y) || contains(other.p1.x, other.p1.y) ||
        contains(other.p2.x, other.p2.y)) {
        return true;
    }
    // Only the pairs (f_i, e_k) with k >= i: the beam hit rules were tuned with this set.
    const Vec2 f[3][2] = {{p0, p1}, {p1, p2}, {p2, p0}};
    const Vec2 e[3][2] = {{other.p0, other.p1}, {other.p1, other.p2}, {other.p2, other.p0}};
    for (int i = 0; i < 3; ++i) {
        for (int k = i; k < 3; ++k) {
            if (edgesCross(f[i][0], f[i][1], e[k][0], e[k][1])) {
                return true;
            }
        }
    }
    return false;
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    return b.x <= a.x + a.w && a.x <= b.x + b.w && b.y <= a.y + a.h && a.y <= b.y + b.h;
}

bool Circle::intersectsSegment(Vec2 s0, Vec2 s1) const {
    const Vec2 d = s1 - s0;
    const float dd = dot(d, d);
    float t = dd == 0.0f ? 0.0f : dot(centre - s0, d) / dd;
    t = std::clamp(t, 0.0f, 1.0f);
    const Vec2 nearest = s0 + d * t;
    return radius * radius >= distanceSquared(centre, nearest);
}

bool Circle::overlapsTriangle(const Triangle& triangle) const {
    const Vec2 corners[3] = {triangle.p0, triangle.p1, triangle.p2};
    for (const Vec2& corner : corners) {
        if (std::sqrt(distanceSquared(centre, corner)) < radius) {
            return true;
        }
    }
    return triangle.contains(centre.x, centre.y) || intersectsSegment(triangle.p0, triangle.p1) ||
           intersectsSegment(triangle.p1, triangle.p2) || intersectsSegment(triangle.p2, triangle.p0);
}

bool Circle::overlapsRect(const Rect& rect) const {
    const float hw = rect.w / 2.0f;
    const float hh = rect.h / 2.0f;
    const float dx = std::fabs(centre.x - rect.x - hw);
    const float dy = std::fabs(centre.y - rect.y - hh);
    if (dx > radius + hw || dy > radius + hh) {
        return false;
    }
    if (dx <= hw || dy <= hh) {
        return true;
    }
    const float cx = dx - hw;
    const float cy = dy - hh;
    return radius * radius >= cx * cx + cy * cy;
}

Color lerpColor(Color a, float t, Color b) {
    return {lerpChannel(a.r, t, b.r), lerpChannel(a.g, t, b.g), lerpChannel(a.b, t, b.b),
            lerpChannel(a.a, t, b.a)};
}
