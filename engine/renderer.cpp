// The 2D draw batch: vertices, the transform stack, white regions and the flush to OpenGL.
#include "engine/renderer.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <utility>

// Null means flush calls no observer. When set, it sees each non-empty batch before it is drawn,
// and its vertex pointer points into the batch that flush clears right afterwards.
FlushObserver gFlushObserver = nullptr;

namespace {

// About one circle segment per this many units of circumference.
constexpr float kCircleSegmentLength = 16.0f;
// Small circles get at least this many segments, so they still look round.
constexpr int kMinCircleSegments = 16;

// The Renderer's own entry: no texture, the whole coordinate square, owning itself.
TextureRegion* makeUntexturedRegion() {
    // Its glTexture of 0 makes it the answer of findWhiteRegion for texture 0 and the fallback for
    // textures with no registered region. Its width and height stay 0.
    TextureRegion* region = new TextureRegion();
    region->texture = region;
    region->glTexture = 0;
    region->s0 = 0.0f;
    region->t0 = 0.0f;
    region->s1 = 1.0f;
    region->t1 = 1.0f;
    return region;
}

void writeVertex(Vertex& vertex, Vec2 position, Color colour, float s, float t) {
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.colour = colour;
    vertex.s = s;
    vertex.t = t;
}

void applyBlendFunction(BlendMode mode) {
    switch (mode) {
    case AlphaBlend:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case AdditiveBlend:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    default:
        break; // unknown modes keep whatever blend function is set
    }
}

} // namespace

// With a capacity of 0 or less, nothing is reserved and addVertices flushes before every add,
// because size + count >= capacity always holds.
Renderer::Renderer(int capacity) : vertexCapacity(capacity) {
    if (capacity > 0) {
        vertices.reserve(std::size_t(capacity));
    }
    // This identity entry is never popped, so transforms.back() is always valid.
    transforms.push_back(Transform2D());
    // Entry 0 is owned here and deleted by the destructor, together with every region passed to
    // addWhiteRegion.
    whiteRegions.push_back(makeUntexturedRegion());
    // currentTexture starts at 0, matching entry 0, so the first shape adds its vertices without a
    // flush.
    currentWhiteRegion = whiteRegions[0];
}

Renderer::~Renderer() {
    for (TextureRegion* region : whiteRegions) {
        delete region;
    }
}

Vertex* Renderer::addVertices(const TextureRegion& region, PrimitiveKind kind, int count) {
    // A texture change always flushes, which also covers a primitive change at the same time. The
    // white region is looked up again only here, after currentTexture holds the new name.
    if (region.glTexture != currentTexture) {
        flush();
        currentTexture = region.glTexture;
        currentWhiteRegion = findWhiteRegion();
    } else if (kind != primitive || int(vertices.size()) + count >= vertexCapacity) {
        flush();
    }
    // Set after the flush, so the pending batch is drawn with its own primitive kind.
    primitive = kind;
    const std::size_t first = vertices.size();
    // The caller must write all count vertices. The returned pointer is valid only until the next
    // addVertices or flush.
    vertices.resize(first + std::size_t(count));
    return vertices.data() + first;
}

void Renderer::addTriangle(Color colour, float x1, float y1, float x2, float y2, float x3, float y3) {
    addGradientTriangle(colour, colour, colour, x1, y1, x2, y2, x3, y3);
}

void Renderer::addGradientTriangle(const Color& c1, const Color& c2, const Color& c3,
                                   float x1, float y1, float x2, float y2, float x3, float y3) {
    const Transform2D& transform = transforms.back();
    // Solid shapes take their texture coordinates from the white region of the bound texture, so
    // they share a batch with textured quads. If no region is registered for that texture, entry
    // 0's glTexture of 0 differs and forces a flush to texture 0.
    Vertex* v = addVertices(*currentWhiteRegion, PrimitiveTriangles, 3);
    // This is read after addVertices, which may have replaced currentWhiteRegion.
    const TextureRegion& area = *currentWhiteRegion;
    writeVertex(v[0], transform.apply(x1, y1), c1, area.s0, area.t0);
    writeVertex(v[1], transform.apply(x2, y2), c2, area.s1, area.t0);
    writeVertex(v[2], transform.apply(x3, y3), c3, area.s1, area.t1);
}

void Renderer::addLine(Color colour, float x1, float y1, float x2, float y2) {
    const Transform2D& transform = transforms.back();
    // Lines form their own batch kind, so alternating lines and triangles flushes at each switch.
    Vertex* v = addVertices(*currentWhiteRegion, PrimitiveLines, 2);
    const TextureRegion& area = *currentWhiteRegion;
    writeVertex(v[0], transform.apply(x1, y1), colour, area.s0, area.t0);
    writeVertex(v[1], transform.apply(x2, y2), colour, area.s1, area.t0);
}

// These are three separate segments, six vertices in all, not a strip.
void Renderer::addTriangleOutline(Color colour, float x1, float y1, float x2, float y2, float x3, float y3) {
    addLine(colour, x1, y1, x2, y2);
    addLine(colour, x2, y2, x3, y3);
    addLine(colour, x3, y3, x1, y1);
}

// The side bars span only y + 1 to b - 1, so no corner pixel is covered twice. For x = 0 and w =
// 10, the right bar covers x from 9 to 10. There are eight triangles, 24 vertices.
void Renderer::addRectOutline(Color colour, float x, float y, float w, float h) {
    const float r = x + w;
    const float b = y + h;
    // top bar
    addTriangle(colour, x, y, r, y, r, y + 1);
    addTriangle(colour, x, y, r, y + 1, x, y + 1);
    // bottom bar
    addTriangle(colour, x, b - 1, r, b - 1, r, b);
    addTriangle(colour, x, b - 1, r, b, x, b);
    // left bar, between the top and bottom bars
    addTriangle(colour, x, y + 1, x + 1, y + 1, x + 1, b - 1);
    addTriangle(colour, x, y + 1, x + 1, b - 1, x, b - 1);
    // right bar
    addTriangle(colour, r - 1, y + 1, r, y + 1, r, b - 1);
    addTriangle(colour, r - 1, y + 1, r, b - 1, r - 1, b - 1);
}

void Renderer::addCircleOutline(float x, float y, float radius, Color colour) {
    // For radius 100, 100 · 2π / 16 ≈ 39.3 truncates to 39, plus 1 gives 40 segments. For radius
    // 10, the result is 4, raised to 16.
    int segments = 1 + int(radius * kTwoPi / kCircleSegmentLength);
    if (segments < kMinCircleSegments) {
        segments = kMinCircleSegments;
    }
    const float step = kTwoPi / float(segments);
    // Each segment is its own line, so 40 segments add 80 vertices.
    for (int i = 0; i < segments; ++i) {
        const float from = float(i) * step;
        const float to = from + step;
        addLine(colour, x + radius * std::cos(from), y + radius * std::sin(from),
                x + radius * std::cos(to), y + radius * std::sin(to));
    }
}

void Renderer::addQuad(const TextureRegion& region, Color colour, int flipFlags, float x, float y, float w, float h) {
    float s0 = region.s0;
    float t0 = region.t0;
    float s1 = region.s1;
    float t1 = region.t1;
    // Flipping swaps texture coordinates only; the positions stay the same.
    if (flipFlags & kFlipX) {
        std::swap(s0, s1);
    }
    if (flipFlags & kFlipY) {
        std::swap(t0, t1);
    }
    Vertex* v = addVertices(region, PrimitiveTriangles, 6);
    // Only two corners are mapped, so the quad stays axis-aligned whatever the transform.
    const Vec2 p0 = transforms.back().apply(x, y);
    const Vec2 p1 = transforms.back().apply(x + w, y + h);
    // Vertices 0–2 and 3–5 are two triangles sharing the p0–p1 diagonal.
    writeVertex(v[0], {p0.x, p0.y}, colour, s0, t0);
    writeVertex(v[1], {p1.x, p0.y}, colour, s1, t0);
    writeVertex(v[2], {p1.x, p1.y}, colour, s1, t1);
    writeVertex(v[3], {p0.x, p0.y}, colour, s0, t0);
    writeVertex(v[4], {p1.x, p1.y}, colour, s1, t1);
    writeVertex(v[5], {p0.x, p1.y}, colour, s0, t1);
}

void Renderer::addSprite(float angle, const TextureRegion& region, Color colour, float x, float y,
                         float originX, float originY, float scaleX, float scaleY) {
    // The origin is a fraction of the scaled size. With width 32, scaleX 2 and originX 0.5, sw is
    // 64 and ox is 32, so (x, y) is the horizontal centre.
    const float sw = scaleX * region.width;
    const float sh = scaleY * region.height;
    const float ox = originX * sw;
    const float oy = originY * sh;
    const Vec2 axisX = {std::cos(angle), std::sin(angle)};
    // axisY is axisX turned a quarter turn. Unlike addQuad, all four corners then go through the
    // transform, so rotation and shear are kept.
    const Vec2 axisY = {std::cos(angle + kHalfPi), std::sin(angle + kHalfPi)};
    const Vec2 topLeft = Vec2{x, y} - ox * axisX - oy * axisY;
    const Vec2 topRight = topLeft + sw * axisX;
    const Vec2 bottomRight = topRight + sh * axisY;
    const Vec2 bottomLeft = topLeft + sh * axisY;
    const Transform2D& transform = transforms.back();
    const Vec2 tl = transform.apply(topLeft.x, topLeft.y);
    const Vec2 tr = transform.apply(topRight.x, topRight.y);
    const Vec2 br = transform.apply(bottomRight.x, bottomRight.y);
    const Vec2 bl = transform.apply(bottomLeft.x, bottomLeft.y);
    const float s0 = region.s0;
    const float t0 = region.t0;
    const float s1 = region.s1;
    const float t1 = region.t1;
    Vertex* v = addVertices(region, PrimitiveTriangles, 6);
    writeVertex(v[0], tl, colour, s0, t0);
    writeVertex(v[1], tr, colour, s1, t0);
    writeVertex(v[2], br, colour, s1, t1);
    writeVertex(v[3], tl, colour, s0, t0);
    writeVertex(v[4], br, colour, s1, t1);
    writeVertex(v[5], bl, colour, s0, t1);
}

void Renderer::flush() {
    if (vertices.empty()) {
        return;
    }
    // Client arrays and texturing are enabled for each flush and disabled afterwards, so no GL
    // state stays set between batches. Texturing stays on even for texture 0.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, currentTexture);
    applyBlendFunction(blendMode);
    glLineWidth(lineWidth);

    const Vertex* first = vertices.data();
    // The interleaved 20-byte layout puts colour as 4 unsigned bytes between position and texture
    // coordinates.
    const GLsizei stride = GLsizei(sizeof(Vertex));
    glVertexPointer(2, GL_FLOAT, stride, &first->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &first->colour);
    glTexCoordPointer(2, GL_FLOAT, stride, &first->s);

    const int count = int(vertices.size());
    if (gFlushObserver != nullptr) {
        gFlushObserver(BatchSubmit{currentTexture, primitive, blendMode, lineWidth, first, count});
    }
    // Only two primitive kinds exist, so anything other than triangles is drawn as lines.
    glDrawArrays(primitive == PrimitiveTriangles ? GL_TRIANGLES : GL_LINES, 0, count);

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    vertices.clear(); // keeps its memory for the next batch
}

// Texture 0 returns entry 0 directly. The search starts at 1, and the first registered match wins,
// so a later duplicate is never used.
const TextureRegion* Renderer::findWhiteRegion() const {
    if (currentTexture != 0) {
        for (std::size_t i = 1; i < whiteRegions.size(); ++i) {
            if (whiteRegions[i]->glTexture == currentTexture) {
                return whiteRegions[i];
            }
        }
    }
    return whiteRegions[0];
}

void Renderer::addWhiteRegion(TextureRegion* region) {
    // currentWhiteRegion is not updated here. A region for the texture already bound takes effect
    // only after the next texture change.
    whiteRegions.push_back(region);
}

void Renderer::pushTransform() {
    // The top is copied, so later changes build on the current transform until popTransform
    // restores it.
    transforms.push_back(transforms.back());
}

void Renderer::popTransform() {
    // The identity at the bottom stays, even after an unbalanced pop.
    if (transforms.size() > 1) {
        transforms.pop_back();
    }
}

void Renderer::translate(float x, float y) {
    Transform2D& t = transforms.back();
    // Translation is in local coordinates: the new origin is the old apply(x, y). After scale(2,
    // 2), translate(3, 0) moves tx by 6.
    t.tx += t.a * x + t.b * y;
    t.ty += t.c * x + t.d * y;
}

void Renderer::rotate(float angle) {
    Transform2D& t = transforms.back();
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    // This right-multiplies by the rotation, so it turns local axes. Temporaries are needed
    // because each new pair reads both old values.
    const float a = t.a * cs + t.b * sn;
    const float b = t.b * cs - t.a * sn;
    const float c = t.c * cs + t.d * sn;
    const float d = t.d * cs - t.c * sn;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
}

void Renderer::scale(float sx, float sy) {
    Transform2D& t = transforms.back();
    // Scaling changes only the local axes; tx and ty stay as they are.
    t.a *= sx;
    t.c *= sx;
    t.b *= sy;
    t.d *= sy;
}

void Renderer::setBlendMode(BlendMode mode) {
    // A flush before the change draws earlier vertices with the old mode. Setting the same mode
    // does not flush.
    if (mode != blendMode) {
        flush();
        blendMode = mode;
    }
}

void Renderer::setLineWidth(float width) {
    // Same rule as the blend mode: the pending batch keeps the width it was built with.
    if (width != lineWidth) {
        flush();
        lineWidth = width;
    }
}

void drawFilledPolygon(Renderer& renderer, int sides, float rotation, float radius, const Color& colour,
                       float cx, float cy) {
    // This draws a fan of triangles from the centre. A sides value of 0 or less draws nothing.
    // With 6 sides, step is π/3.
    for (int i = 0; i < sides; ++i) {
        const float step = kTwoPi / float(sides);
        const float a0 = float(i) * step + rotation;
        const float a1 = a0 + step;
        renderer.addTriangle(colour, cx, cy, cx + radius * std::cos(a0), cy + radius * std::sin(a0),
                             cx + radius * std::cos(a1), cy + radius * std::sin(a1));
    }
}

void drawPolygonRing(Renderer& renderer, int sides, float rotation, float radius1, float radius2,
                     const Color& colour, float cx, float cy) {
    for (int i = 0; i < sides; ++i) {
        // Each angle is computed from i / sides, so the last side ends at rotation + 2π. The two
        // triangles per side fill the band between radius1 and radius2.
        const float a0 = float(i) / float(sides) * kTwoPi + rotation;
        const float a1 = float(i + 1) / float(sides) * kTwoPi + rotation;
        const Vec2 p0 = {cx + radius1 * std::cos(a0), cy + radius1 * std::sin(a0)};
        const Vec2 p1 = {cx + radius1 * std::cos(a1), cy + radius1 * std::sin(a1)};
        const Vec2 q0 = {cx + radius2 * std::cos(a0), cy + radius2 * std::sin(a0)};
        const Vec2 q1 = {cx + radius2 * std::cos(a1), cy + radius2 * std::sin(a1)};
        renderer.addTriangle(colour, p0.x, p0.y, p1.x, p1.y, q0.x, q0.y);
        renderer.addTriangle(colour, p1.x, p1.y, q0.x, q0.y, q1.x, q1.y);
    }
}
