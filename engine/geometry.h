// 2D tests that collisions, beam hits and colour fades are built on. Pure functions.
#pragma once

#include "engine/types.h"

// Unit vector of v; the zero vector stays zero.
Vec2 normalized(Vec2 v);

struct Triangle {
    Vec2 p0;
    Vec2 p1;
    Vec2 p2;

    // Edges and corners count as inside; a degenerate triangle contains nothing.
    bool contains(float x, float y) const;
    // Asymmetric: other's corners inside this one, and six of the nine edge pairs.
    bool overlaps(const Triangle& other) const;
};

struct Circle {
    Vec2 centre;
    float radius = 0.0f;

    // Touching counts.
    bool intersectsSegment(Vec2 s0, Vec2 s1) const;
    bool overlapsTriangle(const Triangle& triangle) const;
    bool overlapsRect(const Rect& rect) const;
};

// Closed intervals on both axes: rectangles that only share an edge overlap.
bool rectsOverlap(const Rect& a, const Rect& b);

// Each channel (int)((b - a) * t + a), truncated toward zero.
Color lerpColor(Color a, float t, Color b);
