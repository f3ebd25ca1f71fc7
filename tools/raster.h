// A small anti-aliased rasteriser: supersampled polygon coverage and straight-alpha compositing.
#pragma once

#include "engine/types.h"

#include <cstdint>
#include <functional>
#include <vector>

// A straight (not premultiplied) colour with channels 0..1.
struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

Rgba rgbaFromBytes(int r, int g, int b, float alpha = 1.0f);
Rgba mixRgba(const Rgba& from, const Rgba& to, float t);

// Closed polygons filled together by the non-zero winding rule: pieces of the same orientation
// unite without seams, a contour of the opposite orientation cuts a hole.
struct Path {
    std::vector<std::vector<Vec2>> contours;
};

// Per-pixel coverage 0..1 of an image-sized area, with the box of pixels it touches.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;
    int minX = 0;
    int minY = 0;
    int maxX = -1; // inclusive; maxX < minX means empty
    int maxY = -1;

    Mask(int w, int h);
    float at(int x, int y) const { return coverage[std::size_t(y) * width + x]; }
    bool isEmpty() const { return maxX < minX || maxY < minY; }
};

// Sub-samples per pixel along each axis: edges are sampled on a kSupersample x kSupersample grid.
constexpr int kSupersample = 8;

// Coverage of the path, sampled on the supersampling grid of every pixel.
Mask rasterizePath(const Path& path, int width, int height);
// The mask moved by whole pixels (coverage shifted out of the area is dropped).
Mask shiftedMask(const Mask& mask, int dx, int dy);
// A soft copy: three box blurs of the given radius, close to a Gaussian.
Mask blurredMask(const Mask& mask, int radius);
// The larger coverage of a and b per pixel.
Mask unionMask(const Mask& a, const Mask& b);

using PaintFunction = std::function<Rgba(float x, float y)>;

// An RGBA picture kept premultiplied in floats while drawing.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Composites a colour through the mask (source over), scaled by opacity.
    void paint(const Mask& mask, const Rgba& colour, float opacity = 1.0f);
    // Same with a colour that varies across the picture (gradients).
    void paint(const Mask& mask, const PaintFunction& colourAt, float opacity = 1.0f);
    // Composites a colour whose opacity is a function of position over the pixel box
    // [x0, x1) x [y0, y1), averaged over the supersampling grid of each pixel.
    void paintField(int x0, int y0, int x1, int y1, const Rgba& colour,
                    const std::function<float(float, float)>& alphaAt);
    // Shorthands: rasterise the path and paint it.
    void fill(const Path& path, const Rgba& colour, float opacity = 1.0f);
    // Straight RGBA bytes, row by row. Fully transparent texels take the colour of nearby
    // drawn texels (so filtering never pulls in a dark fringe) or white when none is near.
    std::vector<std::uint8_t> toStraightRgba() const;

private:
    int mWidth;
    int mHeight;
    std::vector<float> mPremultiplied; // r, g, b, a per pixel
};
