// A small anti-aliased rasteriser: supersampled polygon coverage and straight-alpha compositing.
#include "tools/raster.h"

#include <algorithm>
#include <cmath>

namespace {

// A non-horizontal polygon side stored top to bottom, so crossings come from interpolating y over
// [y0, y1).
struct Edge {
    float x0, y0, x1, y1; // y0 < y1
    int direction;        // +1 downwards in the contour's order, -1 upwards
};

struct Crossing {
    float x;
    int direction;
};

// Orders crossings along a sub-scanline by x; at equal x the -1 crossing comes first, so
// coincident crossings get one fixed order.
bool crossingBefore(const Crossing& a, const Crossing& b) {
    if (a.x != b.x) {
        return a.x < b.x;
    }
    return a.direction < b.direction;
}

// Each contour is closed by an edge from its last point back to the first; contours with fewer
// than three points enclose nothing and are skipped.
std::vector<Edge> collectEdges(const Path& path) {
    std::vector<Edge> edges;
    for (const std::vector<Vec2>& contour : path.contours) {
        const std::size_t n = contour.size();
        if (n < 3) {
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = contour[i];
            const Vec2 b = contour[(i + 1) % n];
            // A horizontal side could never pass the half-open test y0 <= y < y1, and it would
            // divide by zero in the interpolation.
            if (a.y == b.y) {
                continue;
            }
            if (a.y < b.y) {
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            } else {
                edges.push_back({b.x, b.y, a.x, a.y, -1});
            }
        }
    }
    return edges;
}

// Adds the samples of the half-open span [xa, xb) on one sub-scanline to the row's counts.
void addSpan(std::vector<int>& counts, float xa, float xb, int width) {
    const int limit = width * kSupersample;
    // Sample k sits at x = (k + 0.5) / kSupersample and lies in [xa, xb) exactly when k >= xa *
    // kSupersample - 0.5; for example, xa = 1.3 gives ceil(9.9) = 10, the sample at 1.3125.
    int first = int(std::ceil(xa * kSupersample - 0.5f));
    int end = int(std::ceil(xb * kSupersample - 0.5f));
    // Clamping to the row means spans reaching past either side of the picture only count the
    // samples inside it.
    first = std::max(first, 0);
    end = std::min(end, limit);
    if (first >= end) {
        return;
    }
    // Spreads the sample range over pixels; for example, first = 10 and end = 20 give 6 samples to
    // pixel 1 and 4 to pixel 2.
    const int firstPixel = first / kSupersample;
    const int lastPixel = (end - 1) / kSupersample;
    if (firstPixel == lastPixel) {
        counts[firstPixel] += end - first;
        return;
    }
    counts[firstPixel] += kSupersample * (firstPixel + 1) - first;
    for (int p = firstPixel + 1; p < lastPixel; ++p) {
        counts[p] += kSupersample;
    }
    counts[lastPixel] += end - kSupersample * lastPixel;
}

void includeInBounds(Mask& mask, int x, int y) {
    mask.minX = std::min(mask.minX, x);
    mask.maxX = std::max(mask.maxX, x);
    mask.minY = std::min(mask.minY, y);
    mask.maxY = std::max(mask.maxY, y);
}

// isEmpty reads an inverted box as empty; the first includeInBounds call then sets both corners to
// that pixel.
void resetBounds(Mask& mask) {
    mask.minX = mask.width;
    mask.minY = mask.height;
    mask.maxX = -1;
    mask.maxY = -1;
}

void recomputeBounds(Mask& mask) {
    resetBounds(mask);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.at(x, y) > 0.0f) {
                includeInBounds(mask, x, y);
            }
        }
    }
}

// One box-blur pass along a line of `count` values spaced `stride` apart.
void boxBlurLine(float* values, int count, int stride, int radius, std::vector<float>& scratch) {
    // The line is copied first because the loop below overwrites values in place while the sliding
    // window still needs the originals.
    scratch.assign(std::size_t(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        scratch[std::size_t(i)] = values[std::size_t(i) * stride];
    }
    // Samples beyond the line count as zero, but the divisor stays 2 * radius + 1; with radius 1,
    // an isolated 1.0 becomes three values of 1/3, and coverage fades towards the line's ends.
    const float norm = 1.0f / float(2 * radius + 1);
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        if (i >= 0 && i < count) {
            sum += scratch[std::size_t(i)];
        }
    }
    for (int i = 0; i < count; ++i) {
        values[std::size_t(i) * stride] = float(sum) * norm;
        // After position i is written, the window slides one step: the value at i - radius leaves
        // and the one at i + radius + 1 enters.
        const int leaving = i - radius;
        const int entering = i + radius + 1;
        if (leaving >= 0) {
            sum -= scratch[std::size_t(leaving)];
        }
        if (entering < count) {
            sum += scratch[std::size_t(entering)];
        }
    }
}

Rgba straightAt(const std::vector<float>& premultiplied, std::size_t pixel) {
    const float* p = &premultiplied[pixel * 4];
    // A transparent pixel has no recoverable colour, so white with zero alpha is returned instead
    // of dividing by zero.
    if (p[3] <= 0.0f) {
        return {1.0f, 1.0f, 1.0f, 0.0f};
    }
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Clamped to 0..1 and rounded to nearest, so 0.5 maps to 128 (127.5 rounds away from zero).
std::uint8_t toByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

Rgba rgbaFromBytes(int r, int g, int b, float alpha) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, alpha};
}

// Linear per channel, alpha included; t is not clamped, so values outside 0..1 extrapolate.
Rgba mixRgba(const Rgba& from, const Rgba& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Mask::Mask(int w, int h) : width(w), height(h), coverage(std::size_t(w) * std::size_t(h), 0.0f) { resetBounds(*this); }

Mask rasterizePath(const Path& path, int width, int height) {
    Mask mask(width, height);
    const std::vector<Edge> edges = collectEdges(path);
    if (edges.empty()) {
        return mask;
    }
    // Only rows between the topmost and bottommost edge ends, clipped to the picture, are scanned.
    float top = edges.front().y0;
    float bottom = edges.front().y1;
    for (const Edge& e : edges) {
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
    }
    const int firstRow = std::max(0, int(std::floor(top)));
    const int endRow = std::min(height, int(std::ceil(bottom)));
    std::vector<int> counts(std::size_t(width), 0);
    std::vector<const Edge*> rowEdges;
    std::vector<Crossing> crossings;
    const float fullCount = float(kSupersample * kSupersample);
    for (int row = firstRow; row < endRow; ++row) {
        rowEdges.clear();
        for (const Edge& e : edges) {
            // Keeps the edges that overlap this row's strip [row, row + 1) in y; the
            // per-sub-scanline test below picks the ones actually crossed.
            if (e.y1 > float(row) && e.y0 < float(row + 1)) {
                rowEdges.push_back(&e);
            }
        }
        if (rowEdges.empty()) {
            continue;
        }
        std::fill(counts.begin(), counts.end(), 0);
        for (int sub = 0; sub < kSupersample; ++sub) {
            // Sub-scanlines sit at the vertical centres of the supersampling grid; for example,
            // row 3, sub 0 is at y = 3.0625.
            const float y = float(row) + (float(sub) + 0.5f) / float(kSupersample);
            crossings.clear();
            for (const Edge* e : rowEdges) {
                // Half-open in y, so a sample line through a vertex where the outline keeps going
                // up or down meets only one of its two edges.
                if (y >= e->y0 && y < e->y1) {
                    const float x = e->x0 + (y - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
                    crossings.push_back({x, e->direction});
                }
            }
            std::sort(crossings.begin(), crossings.end(), crossingBefore);
            // A span opens when the running winding leaves 0 and closes when it returns to 0;
            // crossings between two non-zero values change nothing.
            int winding = 0;
            float spanStart = 0.0f;
            for (const Crossing& c : crossings) {
                const int before = winding;
                winding += c.direction;
                if (before == 0 && winding != 0) {
                    spanStart = c.x;
                } else if (before != 0 && winding == 0) {
                    addSpan(counts, spanStart, c.x, width);
                }
            }
        }
        // Sixty-four hits make full coverage, so a pixel half covered by the shape collects 32 and
        // gets 0.5; only touched pixels update the bounds.
        for (int x = 0; x < width; ++x) {
            if (counts[std::size_t(x)] > 0) {
                mask.coverage[std::size_t(row) * width + x] = float(counts[std::size_t(x)]) / fullCount;
                includeInBounds(mask, x, row);
            }
        }
    }
    return mask;
}

Mask shiftedMask(const Mask& mask, int dx, int dy) {
    Mask out(mask.width, mask.height);
    if (mask.isEmpty()) {
        return out;
    }
    // Only the source's touched box is visited, and zero coverage is skipped so the result's
    // bounds stay tight.
    for (int y = mask.minY; y <= mask.maxY; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= mask.height) {
            continue;
        }
        for (int x = mask.minX; x <= mask.maxX; ++x) {
            const int tx = x + dx;
            const float c = mask.at(x, y);
            if (tx < 0 || tx >= mask.width || c <= 0.0f) {
                continue;
            }
            out.coverage[std::size_t(ty) * out.width + tx] = c;
            includeInBounds(out, tx, ty);
        }
    }
    return out;
}

Mask blurredMask(const Mask& mask, int radius) {
    Mask out = mask;
    if (mask.isEmpty() || radius <= 0) {
        return out;
    }
    // Each box pass spreads coverage by radius pixels, so three passes reach 3 * radius; one more
    // pixel of margin is kept, and the region is clipped to the picture.
    const int reach = 3 * radius + 1;
    const int x0 = std::max(0, mask.minX - reach);
    const int x1 = std::min(mask.width - 1, mask.maxX + reach);
    const int y0 = std::max(0, mask.minY - reach);
    const int y1 = std::min(mask.height - 1, mask.maxY + reach);
    std::vector<float> scratch;
    // Each pass blurs every row of the region, then every column, splitting the 2D box filter into
    // two 1D ones.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = y0; y <= y1; ++y) {
            boxBlurLine(&out.coverage[std::size_t(y) * out.width + x0], x1 - x0 + 1, 1, radius, scratch);
        }
        for (int x = x0; x <= x1; ++x) {
            boxBlurLine(&out.coverage[std::size_t(y0) * out.width + x], y1 - y0 + 1, out.width, radius, scratch);
        }
    }
    // The blur widens the touched area, so the bounds are found again by a full scan.
    recomputeBounds(out);
    return out;
}

Mask unionMask(const Mask& a, const Mask& b) {
    // a and b must be the same size, because b is indexed over a's coverage.
    Mask out = a;
    for (std::size_t i = 0; i < out.coverage.size(); ++i) {
        out.coverage[i] = std::max(a.coverage[i], b.coverage[i]);
    }
    recomputeBounds(out);
    return out;
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPremultiplied(std::size_t(width) * std::size_t(height) * 4, 0.0f) {}

void Canvas::paint(const Mask& mask, const Rgba& colour, float opacity) {
    // Wraps the constant colour as a paint function; the lambda refers to colour only while this
    // call runs.
    paint(
        mask, [&colour](float, float) { return colour; }, opacity);
}

void Canvas::paint(const Mask& mask, const PaintFunction& colourAt, float opacity) {
    if (mask.isEmpty()) {
        return;
    }
    // The mask is indexed with canvas coordinates, so it must match the canvas size; its bounds
    // are clipped to the canvas.
    const int x1 = std::min(mask.maxX, mWidth - 1);
    const int y1 = std::min(mask.maxY, mHeight - 1);
    for (int y = mask.minY; y <= y1; ++y) {
        for (int x = mask.minX; x <= x1; ++x) {
            const float c = mask.at(x, y) * opacity;
            if (c <= 0.0f) {
                continue;
            }
            const Rgba src = colourAt(float(x) + 0.5f, float(y) + 0.5f);
            // The source alpha, mask coverage and opacity multiply into one weight, clamped to
            // 0..1; colours are sampled at pixel centres.
            const float sa = std::clamp(src.a * c, 0.0f, 1.0f);
            float* d = &mPremultiplied[(std::size_t(y) * mWidth + x) * 4];
            // Source over in premultiplied form; for example, pure red at weight 0.5 over a
            // transparent pixel leaves (0.5, 0, 0, 0.5).
            d[0] = src.r * sa + d[0] * (1.0f - sa);
            d[1] = src.g * sa + d[1] * (1.0f - sa);
            d[2] = src.b * sa + d[2] * (1.0f - sa);
            d[3] = sa + d[3] * (1.0f - sa);
        }
    }
}

void Canvas::paintField(int x0, int y0, int x1, int y1, const Rgba& colour,
                        const std::function<float(float, float)>& alphaAt) {
    // Builds a canvas-sized mask from the field, clipped to the canvas, then paints it with the
    // colour.
    Mask mask(mWidth, mHeight);
    const float step = 1.0f / float(kSupersample);
    for (int y = std::max(0, y0); y < std::min(y1, mHeight); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, mWidth); ++x) {
            float sum = 0.0f;
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    // Each sample's alpha is clamped before averaging, so a field overshooting 1
                    // or dipping below 0 cannot push coverage out of range.
                    sum +=
                        std::clamp(alphaAt(float(x) + (float(sx) + 0.5f) * step, float(y) + (float(sy) + 0.5f) * step),
                                   0.0f, 1.0f);
                }
            }
            const float c = sum / float(kSupersample * kSupersample);
            if (c > 0.0f) {
                mask.coverage[std::size_t(y) * mWidth + x] = c;
                includeInBounds(mask, x, y);
            }
        }
    }
    paint(mask, colour);
}

void Canvas::fill(const Path& path, const Rgba& colour, float opacity) {
    // The mask is rasterised at the canvas's size so that paint can index it with canvas
    // coordinates.
    paint(rasterizePath(path, mWidth, mHeight), colour, opacity);
}

std::vector<std::uint8_t> Canvas::toStraightRgba() const {
    const std::size_t count = std::size_t(mWidth) * std::size_t(mHeight);
    std::vector<std::uint8_t> out(count * 4, 255);
    std::vector<Rgba> colour(count);
    std::vector<std::uint8_t> known(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        colour[i] = straightAt(mPremultiplied, i);
        // A pixel counts as drawn only above a tiny alpha, so near-zero remnants take the bled
        // colour instead of their own.
        known[i] = mPremultiplied[i * 4 + 3] > 1e-5f ? 1 : 0;
    }
    // Spread the drawn colours a few texels into the empty area around them.
    const int kBleedPasses = 6;
    // Each pass gives every unknown pixel that has a known 4-neighbour the mean of those
    // neighbours' colours, so colour spreads one texel per pass.
    for (int pass = 0; pass < kBleedPasses; ++pass) {
        // Reads use this pass's arrays while writes go to copies, so each pass grows by exactly
        // one texel whatever the scan order.
        std::vector<std::uint8_t> nextKnown = known;
        std::vector<Rgba> nextColour = colour;
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                const std::size_t i = std::size_t(y) * mWidth + x;
                if (known[i]) {
                    continue;
                }
                float r = 0.0f, g = 0.0f, b = 0.0f;
                int n = 0;
                const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& o : offsets) {
                    const int nx = x + o[0];
                    const int ny = y + o[1];
                    if (nx < 0 || ny < 0 || nx >= mWidth || ny >= mHeight) {
                        continue;
                    }
                    const std::size_t j = std::size_t(ny) * mWidth + nx;
                    if (known[j]) {
                        r += colour[j].r;
                        g += colour[j].g;
                        b += colour[j].b;
                        ++n;
                    }
                }
                if (n > 0) {
                    nextColour[i] = {r / float(n), g / float(n), b / float(n), 0.0f};
                    nextKnown[i] = 1;
                }
            }
        }
        known.swap(nextKnown);
        colour.swap(nextColour);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Pixels more than six texels from any drawn one are written white; alpha always comes
        // from the premultiplied buffer, never from the bled colour.
        const Rgba c = known[i] ? colour[i] : Rgba{1.0f, 1.0f, 1.0f, 0.0f};
        out[i * 4 + 0] = toByte(c.r);
        out[i * 4 + 1] = toByte(c.g);
        out[i * 4 + 2] = toByte(c.b);
        out[i * 4 + 3] = toByte(mPremultiplied[i * 4 + 3]);
    }
    return out;
}
