// Outline builders for the generated art: polygons, circles, chamfered boxes and stroked lines.
#pragma once

#include "tools/raster.h"

#include <vector>

using Contour = std::vector<Vec2>;

// Twice the signed area; positive for clockwise turning on screen (y down).
float signedArea(const Contour& contour);
// Adds a filled piece: every solid contour is given the same orientation so pieces unite.
void addSolid(Path& path, Contour contour);
// Adds a hole: the opposite orientation of the solids cuts it out of them.
void addHole(Path& path, Contour contour);

Contour rectContour(float x, float y, float w, float h);
// Corners cut at 45 degrees by the given sizes (top-left, top-right, bottom-right, bottom-left).
Contour chamferedRectContour(float x0, float y0, float x1, float y1, float topLeft, float topRight, float bottomRight,
                             float bottomLeft);
Contour roundedRectContour(float x, float y, float w, float h, float radius);
Contour ellipseContour(float cx, float cy, float rx, float ry, int segments = 96);
Contour circleContour(float cx, float cy, float radius, int segments = 96);
// Points along an elliptic arc from angle a0 to a1 (radians, y down), both ends included.
std::vector<Vec2> arcPoints(float cx, float cy, float rx, float ry, float a0, float a1, int segments);
Contour translatedContour(const Contour& contour, Vec2 offset);

// A line of the given width through the points, with round joins and caps.
void addStroke(Path& path, const std::vector<Vec2>& points, float width, bool closed = false);
// A ring (outline of an ellipse) of the given stroke width centred on the ellipse.
void addEllipseRing(Path& path, float cx, float cy, float rx, float ry, float width);

// Convenience: a path of one solid contour.
Path solidPath(const Contour& contour);
// Every contour of the path moved by the offset.
Path translatedPath(const Path& path, Vec2 offset);
