// Tests of the draw batch: flush rules, white regions, shape geometry, transforms and real GL output.
#include "engine/renderer.h"

#include "support/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr Color kRed = {255, 0, 0, 255};
constexpr Color kGreen = {0, 255, 0, 255};
constexpr Color kBlue = {0, 0, 255, 255};
constexpr Color kWhite = {255, 255, 255, 255};
constexpr Color kYellow = {255, 255, 0, 255};

// A copy of one submitted batch, taken when it is flushed, since BatchSubmit carries only a
// pointer and a count.
struct RecordedBatch {
    unsigned int texture;
    PrimitiveKind primitive;
    BlendMode blendMode;
    float lineWidth;
    std::vector<Vertex> vertices;
};

// Filled by recordBatch while the GL fixture has it installed as gFlushObserver; cleared before
// each flush case.
std::vector<RecordedBatch> gRecordedBatches;

void recordBatch(const BatchSubmit& batch) {
    gRecordedBatches.push_back({batch.texture, batch.primitive, batch.blendMode, batch.lineWidth,
                                std::vector<Vertex>(batch.vertices, batch.vertices + batch.count)});
}

// Builds a region with the given texture name, pixel size and coordinates; its texture field keeps
// its default.
TextureRegion regionOf(unsigned int glTexture, float width, float height, float s0, float t0, float s1, float t1) {
    TextureRegion region;
    region.width = width;
    region.height = height;
    region.glTexture = glTexture;
    region.s0 = s0;
    region.t0 = t0;
    region.s1 = s1;
    region.t1 = t1;
    return region;
}

// A GL texture of w x h texels given top row first, with nearest sampling.
unsigned int makeTexture(int w, int h, const std::vector<Color>& texels) {
    unsigned int name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// Two triangles sharing the top-left to bottom-right diagonal cover the rectangle.
void fillRect(Renderer& renderer, Color colour, float x, float y, float w, float h) {
    renderer.addTriangle(colour, x, y, x + w, y, x + w, y + h);
    renderer.addTriangle(colour, x, y, x + w, y + h, x, y + h);
}

// Positions allow 0.001 of error from the transform; texture coordinates must match exactly.
void expectVertex(const Vertex& v, float x, float y, float s, float t) {
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_FLOAT_EQ(v.s, s);
    EXPECT_FLOAT_EQ(v.t, t);
}

// Only red, green and blue are compared; the alpha read back is ignored.
void expectPixel(const GlTestContext& gl, int x, int y, Color expected, int tolerance = 1) {
    const Color got = Color::fromPacked(gl.pixelAt(x, y));
    SCOPED_TRACE("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    EXPECT_NEAR(got.r, expected.r, tolerance);
    EXPECT_NEAR(got.g, expected.g, tolerance);
    EXPECT_NEAR(got.b, expected.b, tolerance);
}

// ---------------------------------------------------------------------------------------------
// Batch contents that never reach GL: no context needed.

TEST(RendererWhiteRegion, UntexturedRegionIsTheWholeSquareWithoutTexture) {
    Renderer renderer(100);
    // With nothing registered, the lookup gives entry 0: no GL texture, the whole 0..1 square, and
    // a texture field pointing at itself.
    const TextureRegion* region = renderer.findWhiteRegion();
    ASSERT_EQ(region, renderer.whiteRegions[0]);
    EXPECT_EQ(region, renderer.currentWhiteRegion);
    EXPECT_EQ(region->glTexture, 0u);
    EXPECT_EQ(region->texture, region);
    EXPECT_FLOAT_EQ(region->s0, 0.0f);
    EXPECT_FLOAT_EQ(region->t0, 0.0f);
    EXPECT_FLOAT_EQ(region->s1, 1.0f);
    EXPECT_FLOAT_EQ(region->t1, 1.0f);
}

TEST(RendererWhiteRegion, LookupTakesFirstRegisteredRegionOfTheCurrentTexture) {
    Renderer renderer(100);
    TextureRegion* sheetA = new TextureRegion(regionOf(7, 1, 1, 0.5f, 0.5f, 0.75f, 0.75f));
    TextureRegion* sheetAAgain = new TextureRegion(regionOf(7, 1, 1, 0.0f, 0.0f, 0.1f, 0.1f));
    TextureRegion* sheetB = new TextureRegion(regionOf(8, 1, 1, 0.2f, 0.2f, 0.3f, 0.3f));
    renderer.addWhiteRegion(sheetA);
    renderer.addWhiteRegion(sheetAAgain);
    renderer.addWhiteRegion(sheetB);

    // Two regions share texture 7 and the first one registered wins; texture 9, which has none,
    // and texture 0 fall back to entry 0.
    renderer.currentTexture = 7;
    EXPECT_EQ(renderer.findWhiteRegion(), sheetA);
    renderer.currentTexture = 8;
    EXPECT_EQ(renderer.findWhiteRegion(), sheetB);
    renderer.currentTexture = 9; // unregistered
    EXPECT_EQ(renderer.findWhiteRegion(), renderer.whiteRegions[0]);
    renderer.currentTexture = 0;
    EXPECT_EQ(renderer.findWhiteRegion(), renderer.whiteRegions[0]);
}

TEST(RendererWhiteRegion, ShapesTakeTheirCoordinatesFromTheWhiteArea) {
    Renderer renderer(100);
    renderer.addWhiteRegion(new TextureRegion(regionOf(7, 1, 1, 0.5f, 0.25f, 0.75f, 0.5f)));
    renderer.currentTexture = 7;
    renderer.currentWhiteRegion = renderer.findWhiteRegion();

    // A filled triangle maps its corners to (s0, t0), (s1, t0) and (s1, t1) of the white area, so
    // every vertex samples inside it.
    renderer.addTriangle(kRed, 1, 2, 3, 4, 5, 6);
    ASSERT_EQ(renderer.vertices.size(), 3u);
    expectVertex(renderer.vertices[0], 1, 2, 0.5f, 0.25f);
    expectVertex(renderer.vertices[1], 3, 4, 0.75f, 0.25f);
    expectVertex(renderer.vertices[2], 5, 6, 0.75f, 0.5f);
    EXPECT_EQ(renderer.currentTexture, 7u) << "a shape on a sheet with a white area keeps the sheet";

    renderer.vertices.clear(); // keep the lines from flushing to GL
    // Each edge becomes a line pair whose ends get (s0, t0) and (s1, t0).
    renderer.addTriangleOutline(kRed, 0, 0, 10, 0, 0, 10);
    ASSERT_EQ(renderer.vertices.size(), 6u);
    EXPECT_EQ(renderer.primitive, PrimitiveLines);
    expectVertex(renderer.vertices[0], 0, 0, 0.5f, 0.25f);
    expectVertex(renderer.vertices[1], 10, 0, 0.75f, 0.25f);
    expectVertex(renderer.vertices[2], 10, 0, 0.5f, 0.25f);
    expectVertex(renderer.vertices[3], 0, 10, 0.75f, 0.25f);
    expectVertex(renderer.vertices[4], 0, 10, 0.5f, 0.25f);
    expectVertex(renderer.vertices[5], 0, 0, 0.75f, 0.25f);
}

TEST(RendererShapes, CircleSegmentCountFollowsCircumference) {
    struct Case {
        float radius;
        int segments;
    };
    // Segments are 1 + int(2πr / 16), at least 16: radius 100 gives 628.3 / 16 = 39.27, so 40
    // segments; zero and negative radii take the minimum.
    const Case cases[] = {
        {10.0f, 16},   // 1 + 3 is below the minimum
        {0.0f, 16},
        {-5.0f, 16},
        {40.0f, 16},   // 1 + int(15.7)
        {41.0f, 17},   // 1 + int(16.1)
        {100.0f, 40},  // 1 + int(39.27)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.radius));
        Renderer renderer(100000);
        renderer.addCircleOutline(50, 60, c.radius, kGreen);
        // Each segment is its own pair of line vertices, so the count is twice the segments.
        ASSERT_EQ(int(renderer.vertices.size()), 2 * c.segments);
        EXPECT_EQ(renderer.primitive, PrimitiveLines);
        // Starts to the right of the centre and closes on itself.
        EXPECT_NEAR(renderer.vertices.front().x, 50 + c.radius, 1e-3f);
        EXPECT_NEAR(renderer.vertices.front().y, 60, 1e-3f);
        EXPECT_NEAR(renderer.vertices.back().x, 50 + c.radius, 1e-2f);
        EXPECT_NEAR(renderer.vertices.back().y, 60, 1e-2f);
        // The end of each segment equals the start of the next.
        for (size_t i = 1; i + 1 < renderer.vertices.size(); i += 2) {
            EXPECT_NEAR(renderer.vertices[i].x, renderer.vertices[i + 1].x, 1e-3f) << "segments join";
            EXPECT_NEAR(renderer.vertices[i].y, renderer.vertices[i + 1].y, 1e-3f) << "segments join";
        }
    }
}

TEST(RendererShapes, QuadFlipFlagsMirrorTheRegion) {
    struct Case {
        int flags;
        float s0, t0, s1, t1; // coordinates at the top-left and bottom-right corners
    };
    // kFlipX swaps s0 and s1, kFlipY swaps t0 and t1.
    const Case cases[] = {
        {0, 0.25f, 0.5f, 0.75f, 1.0f},
        {kFlipX, 0.75f, 0.5f, 0.25f, 1.0f},
        {kFlipY, 0.25f, 1.0f, 0.75f, 0.5f},
        {kFlipX | kFlipY, 0.75f, 1.0f, 0.25f, 0.5f}, // turned by 180 degrees
    };
    const TextureRegion region = regionOf(0, 8, 8, 0.25f, 0.5f, 0.75f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        Renderer renderer(100);
        // The last two arguments are width and height, so the quad covers x 10..40 and y 20..60.
        renderer.addQuad(region, kWhite, c.flags, 10, 20, 30, 40);
        ASSERT_EQ(renderer.vertices.size(), 6u);
        const std::vector<Vertex>& v = renderer.vertices;
        // Two triangles: top-left, top-right, bottom-right, then top-left, bottom-right,
        // bottom-left.
        expectVertex(v[0], 10, 20, c.s0, c.t0);
        expectVertex(v[1], 40, 20, c.s1, c.t0);
        expectVertex(v[2], 40, 60, c.s1, c.t1);
        expectVertex(v[3], 10, 20, c.s0, c.t0);
        expectVertex(v[4], 40, 60, c.s1, c.t1);
        expectVertex(v[5], 10, 60, c.s0, c.t1);
        for (const Vertex& vertex : v) {
            EXPECT_EQ(vertex.colour, kWhite);
        }
    }
}

TEST(RendererShapes, QuadStaysAxisAlignedUnderRotation) {
    Renderer renderer(100);
    renderer.translate(100, 100);
    renderer.rotate(0.3f);
    // The transform's images of two opposite corners, taken before the quad is added.
    const Vec2 p0 = renderer.currentTransform().apply(0, 0);
    const Vec2 p1 = renderer.currentTransform().apply(20, 10);
    renderer.addQuad(regionOf(0, 1, 1, 0, 0, 1, 1), kWhite, 0, 0, 0, 20, 10);
    ASSERT_EQ(renderer.vertices.size(), 6u);
    const std::vector<Vertex>& v = renderer.vertices;
    // Only the two mapped corners appear; the others combine their coordinates.
    EXPECT_FLOAT_EQ(v[0].x, p0.x);
    EXPECT_FLOAT_EQ(v[0].y, p0.y);
    EXPECT_FLOAT_EQ(v[2].x, p1.x);
    EXPECT_FLOAT_EQ(v[2].y, p1.y);
    EXPECT_FLOAT_EQ(v[1].x, p1.x);
    EXPECT_FLOAT_EQ(v[1].y, p0.y);
    EXPECT_FLOAT_EQ(v[5].x, p0.x);
    EXPECT_FLOAT_EQ(v[5].y, p1.y);
}

TEST(RendererShapes, SpriteTurnsAboutItsOrigin) {
    const TextureRegion region = regionOf(0, 10, 20, 0, 0, 1, 1);
    struct Case {
        const char* name;
        float angle;
        float originX, originY;
        float scaleX, scaleY;
        Vec2 topLeft, topRight, bottomRight, bottomLeft;
    };
    // The origin is a fraction of the scaled size: centred at (100, 50), a 10 × 20 sprite spans
    // 95..105 by 40..60, and scaled by 2 and 0.5 it is 20 × 10, spanning 90..110 by 45..55. About
    // the centre, the top-left offset (-5, -10) turns clockwise to (10, -5), giving (110, 45).
    const Case cases[] = {
        {"unturned, top-left origin", 0.0f, 0, 0, 1, 1, {100, 50}, {110, 50}, {110, 70}, {100, 70}},
        {"unturned, centred", 0.0f, 0.5f, 0.5f, 1, 1, {95, 40}, {105, 40}, {105, 60}, {95, 60}},
        {"scaled, centred", 0.0f, 0.5f, 0.5f, 2, 0.5f, {90, 45}, {110, 45}, {110, 55}, {90, 55}},
        // A quarter turn clockwise on screen: the width runs down, the height runs left.
        {"quarter turn about the top-left", kHalfPi, 0, 0, 1, 1, {100, 50}, {100, 60}, {80, 60}, {80, 50}},
        {"quarter turn about the centre", kHalfPi, 0.5f, 0.5f, 1, 1, {110, 45}, {110, 55}, {90, 55}, {90, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer renderer(100);
        renderer.addSprite(c.angle, region, kBlue, 100, 50, c.originX, c.originY, c.scaleX, c.scaleY);
        ASSERT_EQ(renderer.vertices.size(), 6u);
        const std::vector<Vertex>& v = renderer.vertices;
        expectVertex(v[0], c.topLeft.x, c.topLeft.y, 0, 0);
        expectVertex(v[1], c.topRight.x, c.topRight.y, 1, 0);
        expectVertex(v[2], c.bottomRight.x, c.bottomRight.y, 1, 1);
        expectVertex(v[3], c.topLeft.x, c.topLeft.y, 0, 0);
        expectVertex(v[4], c.bottomRight.x, c.bottomRight.y, 1, 1);
        expectVertex(v[5], c.bottomLeft.x, c.bottomLeft.y, 0, 1);
    }
}

TEST(RendererShapes, SpriteCornersGoThroughTheTransform) {
    Renderer renderer(100);
    renderer.translate(1000, 0);
    renderer.scale(2, 3);
    renderer.addSprite(0.0f, regionOf(0, 10, 20, 0, 0, 1, 1), kBlue, 5, 5, 0, 0, 1, 1);
    ASSERT_EQ(renderer.vertices.size(), 6u);
    // (5, 5) scaled to (10, 15) and moved by 1000 gives (1010, 15); the far corner (15, 25)
    // becomes (1030, 75).
    expectVertex(renderer.vertices[0], 1010, 15, 0, 0);
    expectVertex(renderer.vertices[2], 1030, 75, 1, 1);
}

TEST(RendererShapes, PolygonHelpersBuildFansAndRings) {
    Renderer renderer(1000);
    // Four sides, start angle 0, radius 10 about (50, 50): four triangles of three vertices, the
    // first corner at (60, 50) and the next a quarter turn on, at (50, 60).
    drawFilledPolygon(renderer, 4, 0.0f, 10.0f, kRed, 50, 50);
    ASSERT_EQ(renderer.vertices.size(), 12u);
    // Each triangle runs from the centre to two neighbouring corners.
    expectVertex(renderer.vertices[0], 50, 50, 0, 0);
    expectVertex(renderer.vertices[1], 60, 50, 1, 0);
    expectVertex(renderer.vertices[2], 50, 60, 1, 1);
    // The last triangle closes the fan on the first corner.
    expectVertex(renderer.vertices[11], 60, 50, 1, 1);

    renderer.vertices.clear();
    // Inner radius 10 and outer 20, starting a quarter turn on: two triangles per side, 24
    // vertices.
    drawPolygonRing(renderer, 4, kHalfPi, 10.0f, 20.0f, kRed, 0, 0);
    ASSERT_EQ(renderer.vertices.size(), 24u);
    // Side 0 runs from a quarter turn to a half turn: P0, P1, Q0 then P1, Q0, Q1.
    const std::vector<Vertex>& v = renderer.vertices;
    EXPECT_NEAR(v[0].x, 0, 1e-3f);
    EXPECT_NEAR(v[0].y, 10, 1e-3f);
    EXPECT_NEAR(v[1].x, -10, 1e-3f);
    EXPECT_NEAR(v[1].y, 0, 1e-3f);
    EXPECT_NEAR(v[2].x, 0, 1e-3f);
    EXPECT_NEAR(v[2].y, 20, 1e-3f);
    EXPECT_NEAR(v[3].x, -10, 1e-3f);
    EXPECT_NEAR(v[4].y, 20, 1e-3f);
    EXPECT_NEAR(v[5].x, -20, 1e-3f);
    EXPECT_NEAR(v[5].y, 0, 1e-3f);
}

TEST(RendererTransform, NewestOperationAppliesToPointsFirst) {
    Renderer renderer(100);
    renderer.translate(10, 20);
    renderer.rotate(kHalfPi);
    renderer.scale(2, 3);
    // (1, 1) scaled to (2, 3), turned a quarter clockwise to (-3, 2), moved to (7, 22).
    const Vec2 p = renderer.currentTransform().apply(1, 1);
    EXPECT_NEAR(p.x, 7, 1e-5f);
    EXPECT_NEAR(p.y, 22, 1e-5f);
    // A translation after the rotation moves along the turned axis.
    renderer.translate(5, 0);
    // (0, 0) is moved to (5, 0), scaled to (10, 0), turned to (0, 10), then moved to (10, 30).
    const Vec2 q = renderer.currentTransform().apply(0, 0);
    EXPECT_NEAR(q.x, 10, 1e-5f);
    EXPECT_NEAR(q.y, 30, 1e-5f);
}

TEST(RendererTransform, PushAndPopRestoreTheTopAndKeepTheBottomIdentity) {
    Renderer renderer(100);
    renderer.translate(3, 4);
    renderer.pushTransform();
    renderer.rotate(1.0f);
    renderer.scale(5, 5);
    // Popping restores translate(3, 4) alone, so (1, 1) goes to (4, 5).
    renderer.popTransform();
    ASSERT_EQ(renderer.transforms.size(), 1u);
    const Vec2 p = renderer.currentTransform().apply(1, 1);
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.y, 5);

    // An unbalanced pop must not leave the stack empty.
    renderer.popTransform();
    ASSERT_EQ(renderer.transforms.size(), 1u);
    // The translation still applies, so the triangle's first vertex lands at x 3.
    renderer.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
    EXPECT_FLOAT_EQ(renderer.vertices[0].x, 3);
}

// ---------------------------------------------------------------------------------------------
// Flushes: a real GL context, with every submitted batch recorded.

class RendererGlTest : public ::testing::Test {
protected:
    // Clears the records and installs the recorder, so every flush in the test is captured.
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "needs an X display (run under Xvfb)";
        gRecordedBatches.clear();
        gFlushObserver = recordBatch;
    }
    // Removes the recorder so renderers in later tests run without it.
    void TearDown() override { gFlushObserver = nullptr; }

    // A 256 × 128 frame, which the pixel tests address directly.
    GlTestContext gl{256, 128};
};

struct ExpectedBatch {
    int count;
    int sheet; // 0 untextured, 1 sheet A, 2 sheet B
    PrimitiveKind primitive;
    BlendMode blendMode;
    float lineWidth;
};

struct FlushCase {
    const char* name;
    int capacity;
    std::function<void(Renderer&, const TextureRegion& sheetA, const TextureRegion& sheetB)> draw;
    std::vector<ExpectedBatch> batches;
};

TEST_F(RendererGlTest, FlushRules) {
    const unsigned int textureA = makeTexture(1, 1, {kWhite});
    const unsigned int textureB = makeTexture(1, 1, {kWhite});
    const TextureRegion sheetA = regionOf(textureA, 16, 16, 0, 0, 1, 1);
    const TextureRegion sheetB = regionOf(textureB, 16, 16, 0, 0, 1, 1);
    const unsigned int textures[] = {0, textureA, textureB};
    const TextureRegion untextured = regionOf(0, 16, 16, 0, 0, 1, 1);

    // Sheet A is registered as a white area, so shapes drawn while it is bound stay on it: 6 for
    // each sprite, 3 for a triangle, 24 for a rectangle frame and 15 for a five-sided fan make one
    // batch of 54.
    const FlushCase cases[] = {
        {"shapes between sprites of one sheet stay in one batch", 6000,
         [](Renderer& r, const TextureRegion& a, const TextureRegion&) {
             r.addSprite(0, a, kWhite, 0, 0, 0, 0, 1, 1);
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             r.addRectOutline(kRed, 0, 0, 10, 10);
             drawFilledPolygon(r, 5, 0, 10, kRed, 20, 20);
             r.addSprite(0, a, kWhite, 0, 0, 0, 0, 1, 1);
         },
         {{6 + 3 + 24 + 15 + 6, 1, PrimitiveTriangles, AlphaBlend, 1}}},
        {"a sprite of another sheet flushes", 6000,
         [](Renderer& r, const TextureRegion& a, const TextureRegion& b) {
             r.addSprite(0, a, kWhite, 0, 0, 0, 0, 1, 1);
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             // Sheet B is another texture, so the nine vertices so far go out first.
             r.addSprite(0, b, kWhite, 0, 0, 0, 0, 1, 1);
         },
         {{9, 1, PrimitiveTriangles, AlphaBlend, 1}, {6, 2, PrimitiveTriangles, AlphaBlend, 1}}},
        {"switching between triangles and lines flushes on one texture", 6000,
         [](Renderer& r, const TextureRegion&, const TextureRegion&) {
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             r.addTriangleOutline(kRed, 0, 0, 1, 0, 1, 1);
             // A radius-10 circle takes the minimum 16 segments, so its 32 line vertices join the
             // outline's 6 in one batch.
             r.addCircleOutline(0, 0, 10, kRed);
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
         },
         {{3, 0, PrimitiveTriangles, AlphaBlend, 1},
          {6 + 32, 0, PrimitiveLines, AlphaBlend, 1},
          {3, 0, PrimitiveTriangles, AlphaBlend, 1}}},
        {"a batch that would reach the capacity exactly flushes first", 9,
         [](Renderer& r, const TextureRegion&, const TextureRegion&) {
             for (int i = 0; i < 3; ++i) {
                 // With capacity 9 a third triangle would bring the batch to 9, so the six before
                 // it are flushed first; with capacity 10 all nine stay in one batch.
                 r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             }
         },
         {{6, 0, PrimitiveTriangles, AlphaBlend, 1}, {3, 0, PrimitiveTriangles, AlphaBlend, 1}}},
        {"a batch one below the capacity stays whole", 10,
         [](Renderer& r, const TextureRegion&, const TextureRegion&) {
             for (int i = 0; i < 3; ++i) {
                 r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             }
         },
         {{9, 0, PrimitiveTriangles, AlphaBlend, 1}}},
        {"a request larger than the capacity is taken whole", 4,
         [&untextured](Renderer& r, const TextureRegion&, const TextureRegion&) {
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             // Six vertices exceed capacity 4: the pending triangle goes out, the quad is taken
             // whole in its own batch and flushed when the next triangle arrives.
             r.addQuad(untextured, kRed, 0, 0, 0, 5, 5);
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
         },
         {{3, 0, PrimitiveTriangles, AlphaBlend, 1},
          {6, 0, PrimitiveTriangles, AlphaBlend, 1},
          {3, 0, PrimitiveTriangles, AlphaBlend, 1}}},
        {"a change of blend mode flushes, setting the same one does not", 6000,
         [](Renderer& r, const TextureRegion&, const TextureRegion&) {
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             r.setBlendMode(AdditiveBlend);
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             // Setting the mode already in use adds no batch; switching back to AlphaBlend flushes
             // the six additive vertices.
             r.setBlendMode(AdditiveBlend);
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             r.setBlendMode(AlphaBlend);
         },
         {{3, 0, PrimitiveTriangles, AlphaBlend, 1}, {6, 0, PrimitiveTriangles, AdditiveBlend, 1}}},
        {"a change of line width flushes, setting the same one does not", 6000,
         [](Renderer& r, const TextureRegion&, const TextureRegion&) {
             r.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
             // The new width goes with the lines that follow: two outlines of six make one batch
             // of width 2.
             r.setLineWidth(2);
             r.addTriangleOutline(kRed, 0, 0, 1, 0, 1, 1);
             r.setLineWidth(2);
             r.addTriangleOutline(kRed, 0, 0, 1, 0, 1, 1);
         },
         {{3, 0, PrimitiveTriangles, AlphaBlend, 1}, {12, 0, PrimitiveLines, AlphaBlend, 2}}},
        {"empty batches draw nothing", 6000,
         [](Renderer& r, const TextureRegion&, const TextureRegion& b) {
             r.flush();
             r.setBlendMode(AdditiveBlend);
             r.setLineWidth(3);
             r.flush();
             r.addSprite(0, b, kWhite, 0, 0, 0, 0, 1, 1);
             // The sprite's vertices are discarded by hand, so every flush here finds nothing to
             // draw.
             r.vertices.clear();
         },
         {}},
    };

    for (const FlushCase& c : cases) {
        SCOPED_TRACE(c.name);
        gRecordedBatches.clear();
        Renderer renderer(c.capacity);
        // Each case starts with a fresh renderer and sheet A as its white area; textures[0] is 0,
        // so shapes drawn before any sprite are untextured.
        renderer.addWhiteRegion(new TextureRegion(sheetA));
        c.draw(renderer, sheetA, sheetB);
        renderer.flush();
        EXPECT_TRUE(renderer.vertices.empty());
        ASSERT_EQ(gRecordedBatches.size(), c.batches.size());
        for (size_t i = 0; i < c.batches.size(); ++i) {
            SCOPED_TRACE("batch " + std::to_string(i));
            const ExpectedBatch& expected = c.batches[i];
            const RecordedBatch& got = gRecordedBatches[i];
            EXPECT_EQ(int(got.vertices.size()), expected.count);
            // expected.sheet indexes textures: untextured, sheet A or sheet B.
            EXPECT_EQ(got.texture, textures[expected.sheet]);
            EXPECT_EQ(got.primitive, expected.primitive);
            EXPECT_EQ(got.blendMode, expected.blendMode);
            EXPECT_FLOAT_EQ(got.lineWidth, expected.lineWidth);
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RendererGlTest, BatchMemoryIsKeptAcrossFlushes) {
    Renderer renderer(6000);
    for (int i = 0; i < 100; ++i) {
        renderer.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
    }
    // Flushing empties the vector but keeps its storage, so the next triangle lands at the same
    // address.
    const Vertex* storage = renderer.vertices.data();
    renderer.flush();
    renderer.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
    EXPECT_EQ(renderer.vertices.data(), storage);
}

TEST_F(RendererGlTest, EmptyFlushLeavesGlStateAlone) {
    Renderer renderer(6000);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(1.0f);
    // A pending blend mode and line width are not applied when there is nothing to draw.
    renderer.setBlendMode(AdditiveBlend);
    renderer.setLineWidth(3.0f);
    renderer.flush();

    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint source = 0;
    GLint destination = 0;
    GLfloat width = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ZERO);
    EXPECT_FLOAT_EQ(width, 1.0f);
    EXPECT_TRUE(gRecordedBatches.empty());

    // A real batch applies the state and leaves texturing off.
    renderer.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
    renderer.flush();
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetFloatv(GL_LINE_WIDTH, &width);
    // Additive blending is source times alpha plus destination.
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_FLOAT_EQ(width, 3.0f);
    // An untextured batch leaves GL_TEXTURE_2D switched off.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(gRecordedBatches.size(), 1u);
}

TEST_F(RendererGlTest, ShapesOnASheetWithoutWhiteAreaFallBackToNoTexture) {
    const unsigned int texture = makeTexture(1, 1, {kBlue});
    const TextureRegion sheet = regionOf(texture, 16, 16, 0, 0, 1, 1);
    Renderer renderer(6000);
    // The sheet has no white area, so the renderer switches its white region back to entry 0.
    renderer.addSprite(0, sheet, kWhite, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(renderer.currentWhiteRegion, renderer.whiteRegions[0]);
    // The triangle cannot use the blue texture, so the sprite's batch is flushed and the triangle
    // goes out untextured with whole-square coordinates.
    renderer.addTriangle(kRed, 0, 0, 1, 0, 1, 1);
    renderer.flush();
    ASSERT_EQ(gRecordedBatches.size(), 2u);
    EXPECT_EQ(gRecordedBatches[0].texture, texture);
    EXPECT_EQ(gRecordedBatches[1].texture, 0u);
    const std::vector<Vertex>& v = gRecordedBatches[1].vertices;
    expectVertex(v[0], 0, 0, 0, 0);
    expectVertex(v[1], 1, 0, 1, 0);
    expectVertex(v[2], 1, 1, 1, 1);
}

// ---------------------------------------------------------------------------------------------
// Pixels read back from the real context.

TEST_F(RendererGlTest, AlphaAndAdditiveBlendingMixColours) {
    gl.beginFrame();
    Renderer renderer(6000);
    fillRect(renderer, kRed, 0, 0, 256, 128);
    const Color halfGreen = {0, 255, 0, 128};
    fillRect(renderer, halfGreen, 0, 0, 128, 128);
    renderer.setBlendMode(AdditiveBlend);
    fillRect(renderer, halfGreen, 128, 0, 128, 128);
    renderer.flush();
    gl.saveScreenshot("renderer_blend.png");

    // Red under green at alpha 128: 255 × 127 / 255 = 127 of red and 128 of green.
    expectPixel(gl, 64, 64, {127, 128, 0, 255});  // red * (1 - a) + green * a
    // Additive keeps all the red and adds 255 × 128 / 255 = 128 of green.
    expectPixel(gl, 192, 64, {255, 128, 0, 255}); // red + green * a
}

TEST_F(RendererGlTest, TexturedQuadsAndSpritesShowTheirTexels) {
    // Top row red, green; bottom row blue, white.
    const unsigned int texture = makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    TextureRegion sheet = regionOf(texture, 2, 2, 0, 0, 1, 1);
    // The sheet names itself as its texture.
    sheet.texture = &sheet;
    Renderer renderer(6000);
    // The white texel is the sheet's white area: shapes keep the sheet bound.
    renderer.addWhiteRegion(new TextureRegion(regionOf(texture, 1, 1, 0.5f, 0.5f, 1.0f, 1.0f)));

    gl.beginFrame();
    renderer.addQuad(sheet, kWhite, 0, 0, 0, 64, 64);
    renderer.addQuad(sheet, kWhite, kFlipX | kFlipY, 64, 0, 64, 64);
    // Quarter turn clockwise about the top-left corner at (192, 0): covers x 128..192, y 0..64.
    renderer.addSprite(kHalfPi, sheet, kWhite, 192, 0, 0, 0, 32, 32);
    fillRect(renderer, kYellow, 200, 8, 48, 48);
    renderer.addRectOutline(kYellow, 8, 72, 48, 48);
    renderer.flush();
    gl.saveScreenshot("renderer_textured.png");

    ASSERT_EQ(gRecordedBatches.size(), 1u) << "shapes and sprites of one sheet share a batch";
    EXPECT_EQ(gRecordedBatches[0].texture, texture);

    expectPixel(gl, 16, 16, kRed);
    expectPixel(gl, 48, 16, kGreen);
    expectPixel(gl, 16, 48, kBlue);
    expectPixel(gl, 48, 48, kWhite);
    // Both flips: turned by 180 degrees.
    expectPixel(gl, 64 + 16, 16, kWhite);
    expectPixel(gl, 64 + 48, 16, kBlue);
    expectPixel(gl, 64 + 16, 48, kGreen);
    expectPixel(gl, 64 + 48, 48, kRed);
    // Turned clockwise: the red corner goes to the top right.
    expectPixel(gl, 128 + 48, 16, kRed);
    expectPixel(gl, 128 + 48, 48, kGreen);
    expectPixel(gl, 128 + 16, 16, kBlue);
    expectPixel(gl, 128 + 16, 48, kWhite);
    // Untextured shapes sample the white texel, so they show their own colour.
    expectPixel(gl, 224, 32, kYellow);
    // The frame is one unit thick and lies inside the rectangle.
    expectPixel(gl, 30, 72, kYellow);
    // The bars cover rows 72 and 119 and columns 8 and 55, the first and last of the 48-unit span.
    expectPixel(gl, 30, 119, kYellow);
    expectPixel(gl, 8, 96, kYellow);
    expectPixel(gl, 55, 96, kYellow);
    // Just inside each bar, and in the middle, the frame stays black.
    expectPixel(gl, 30, 73, {0, 0, 0, 0});
    expectPixel(gl, 30, 120, {0, 0, 0, 0});
    expectPixel(gl, 7, 96, {0, 0, 0, 0});
    expectPixel(gl, 56, 96, {0, 0, 0, 0});
    expectPixel(gl, 30, 96, {0, 0, 0, 0});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Translucent, every pixel of the frame is covered once: a corner drawn by two bars would show darker
// yellow over the black than the rest of the frame.
TEST_F(RendererGlTest, TranslucentRectOutlineCoversEachPixelOnce) {
    Renderer renderer(6000);
    gl.beginFrame();
    // Half-transparent yellow over black gives 128 on red and green.
    renderer.addRectOutline({255, 255, 0, 128}, 8, 8, 48, 40);
    renderer.flush();
    gl.saveScreenshot("renderer_translucent_outline.png");

    // A second layer at a corner would give about 255 × 0.5 + 128 × 0.5 ≈ 192 instead.
    const Color once = {128, 128, 0, 255};
    const int corners[][2] = {{8, 8}, {55, 8}, {8, 47}, {55, 47}};
    const int barMiddles[][2] = {{30, 8}, {30, 47}, {8, 28}, {55, 28}};
    for (const auto& pixel : corners) {
        expectPixel(gl, pixel[0], pixel[1], once);
    }
    for (const auto& pixel : barMiddles) {
        expectPixel(gl, pixel[0], pixel[1], once);
    }
    // The inside of the frame stays black.
    expectPixel(gl, 30, 28, {0, 0, 0, 0});
}

} // namespace
