// Outline builders for the generated art: polygons, circles, chamfered boxes and stroked lines.
#include "tools/gfx_shapes.h"

#include <algorithm>
#include <cmath>

namespace {

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A rectangle of width 2 * halfWidth centred on segment ab. For a = (0,0), b = (10,0) and
// halfWidth 2, n = (0,2) gives corners (0,2), (10,2), (10,-2) and (0,-2). A zero-length segment
// adds nothing, which avoids dividing by len.
void addQuadSegment(Path& path, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 d = b - a;
    const float len = length(d);
    if (len <= 0.0f) {
        return;
    }
    const Vec2 n{-d.y / len * halfWidth, d.x / len * halfWidth};
    addSolid(path, {a + n, b + n, b - n, a - n});
}

// About six points per texel of radius, clamped to 16..64: radius 2 gives 16, 5 gives 30, and 20
// or more gives 64.
int jointSegments(float radius) { return std::clamp(int(radius * 6.0f), 16, 64); }

} // namespace

// The shoelace sum; the modulo closes the contour from the last point back to the first. The rect
// (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 = 200. An empty contour gives 0.
float signedArea(const Contour& contour) {
    float sum = 0.0f;
    const std::size_t n = contour.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = contour[i];
        const Vec2 b = contour[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

void addSolid(Path& path, Contour contour) {
    // A contour of zero area is kept in the order given.
    if (signedArea(contour) < 0.0f) {
        std::reverse(contour.begin(), contour.end());
    }
    path.contours.push_back(std::move(contour));
}

void addHole(Path& path, Contour contour) {
    if (signedArea(contour) > 0.0f) {
        std::reverse(contour.begin(), contour.end());
    }
    path.contours.push_back(std::move(contour));
}

// Corners run top-left, top-right, bottom-right, bottom-left, which gives positive area on screen.
Contour rectContour(float x, float y, float w, float h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

Contour chamferedRectContour(float x0, float y0, float x1, float y1, float topLeft, float topRight, float bottomRight,
                             float bottomLeft) {
    Contour c;
    // Replaces a corner p with two points cut texels back along the incoming edge (before) and
    // forward along the outgoing edge (after). The top-left corner (0,0) with cut 3 becomes (0,3)
    // then (3,0). A cut of zero or less keeps the sharp corner.
    auto corner = [&c](Vec2 p, Vec2 before, Vec2 after, float cut) {
        if (cut <= 0.0f) {
            c.push_back(p);
            return;
        }
        c.push_back(p + before * cut);
        c.push_back(p + after * cut);
    };
    corner({x0, y0}, {0, 1}, {1, 0}, topLeft);
    corner({x1, y0}, {-1, 0}, {0, 1}, topRight);
    corner({x1, y1}, {0, -1}, {-1, 0}, bottomRight);
    corner({x0, y1}, {1, 0}, {0, -1}, bottomLeft);
    return c;
}

Contour roundedRectContour(float x, float y, float w, float h, float radius) {
    // The radius is capped at half the width and height. seg is a quarter of the joint count, at
    // least 4: r = 8 gives 48 / 4 = 12 segments per quarter.
    const float r = std::min({radius, w * 0.5f, h * 0.5f});
    const int seg = std::max(4, jointSegments(r) / 4);
    Contour c;
    auto quarter = [&](float cx, float cy, float a0) {
        const std::vector<Vec2> arc = arcPoints(cx, cy, r, r, a0, a0 + kHalfPi, seg);
        c.insert(c.end(), arc.begin(), arc.end());
    };
    // Quarters run clockwise on screen, starting at the top of the top-right corner (-pi/2). Each
    // arc includes both its ends, so neighbouring quarters are linked by the straight sides.
    quarter(x + w - r, y + r, -kHalfPi);
    quarter(x + w - r, y + h - r, 0.0f);
    quarter(x + r, y + h - r, kHalfPi);
    quarter(x + r, y + r, kPi);
    return c;
}

Contour ellipseContour(float cx, float cy, float rx, float ry, int segments) {
    Contour c;
    for (int i = 0; i < segments; ++i) {
        // segments evenly spaced points with no repeated end point, since the contour closes
        // itself; zero segments give an empty contour.
        const float a = kTwoPi * float(i) / float(segments);
        c.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    return c;
}

Contour circleContour(float cx, float cy, float radius, int segments) {
    return ellipseContour(cx, cy, radius, radius, segments);
}

std::vector<Vec2> arcPoints(float cx, float cy, float rx, float ry, float a0, float a1, int segments) {
    std::vector<Vec2> points;
    for (int i = 0; i <= segments; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(segments);
        points.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    return points;
}

Contour translatedContour(const Contour& contour, Vec2 offset) {
    Contour out;
    for (Vec2 p : contour) {
        out.push_back(p + offset);
    }
    return out;
}

// A closed stroke adds the segment from the last point back to the first. The disc at every point
// makes the round joins and caps, and a single point becomes a dot. The n == 0 return keeps n - 1
// from wrapping.
void addStroke(Path& path, const std::vector<Vec2>& points, float width, bool closed) {
    const float half = width * 0.5f;
    const std::size_t n = points.size();
    if (n == 0) {
        return;
    }
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        addQuadSegment(path, points[i], points[(i + 1) % n], half);
    }
    for (Vec2 p : points) {
        addSolid(path, circleContour(p.x, p.y, half, jointSegments(half)));
    }
}

void addEllipseRing(Path& path, float cx, float cy, float rx, float ry, float width) {
    const float half = width * 0.5f;
    // About 1.5 points per texel of the larger radius, clamped to 48..256.
    const int segments = std::clamp(int(std::max(rx, ry) * 1.5f), 48, 256);
    addSolid(path, ellipseContour(cx, cy, rx + half, ry + half, segments));
    // The hole is cut only when both inner radii would be positive; otherwise the ring is drawn as
    // a filled ellipse.
    if (rx > half && ry > half) {
        addHole(path, ellipseContour(cx, cy, rx - half, ry - half, segments));
    }
}

Path solidPath(const Contour& contour) {
    Path path;
    addSolid(path, contour);
    return path;
}

Path translatedPath(const Path& path, Vec2 offset) {
    Path out;
    for (const Contour& c : path.contours) {
        out.contours.push_back(translatedContour(c, offset));
    }
    return out;
}
