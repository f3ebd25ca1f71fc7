// Tests of triangle models: placement under the transform stack, opacity and rebuilding.
#include "engine/model.h"

#include "engine/renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One right triangle along the model's own axes.
TriangleModel unitModel(Color colour) {
    TriangleModel model;
    // The vertices (0,0), (1,0) and (0,1) make the first vertex the model's origin, so where it
    // lands shows the translation and the other two show where each axis ends up.
    model.addTriangle({{0, 0}, {1, 0}, {0, 1}}, colour);
    return model;
}

void expectPoint(const Vertex& v, float x, float y) {
    // A tolerance is needed because turning by kHalfPi leaves cosines that are not exactly zero.
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
}

TEST(TriangleModel, EmptyModelDrawsNothingAndLeavesTheStackAsFound) {
    Renderer renderer(100);
    renderer.translate(5, 6);
    // The stack now holds two entries, so a draw that pushed without popping, or popped too far,
    // would change the count or the top checked below.
    renderer.pushTransform();
    renderer.rotate(0.5f);
    const Transform2D before = renderer.currentTransform();

    TriangleModel model;
    // The arguments are x, y, angle, x scale, y scale and opacity, as the placement tests below
    // trace.
    model.draw(renderer, 100, 200, 1.0f, 2, 3, 0.5f);

    EXPECT_TRUE(renderer.vertices.empty());
    ASSERT_EQ(renderer.transforms.size(), 2u);
    const Transform2D& after = renderer.currentTransform();
    EXPECT_EQ(after.a, before.a);
    EXPECT_EQ(after.b, before.b);
    EXPECT_EQ(after.c, before.c);
    EXPECT_EQ(after.d, before.d);
    EXPECT_EQ(after.tx, before.tx);
    EXPECT_EQ(after.ty, before.ty);
}

TEST(TriangleModel, OpacityScalesOnlyTheAlphaByte) {
    struct Case {
        float alpha;
        std::uint8_t stored;
        std::uint8_t drawn;
    };
    // Drawn alpha is stored times opacity, truncated and then clamped: 255 × 0.5 = 127.5 gives
    // 127, 255 × 0.999 = 254.7 gives 254, 200 × 1.5 = 300 clamps to 255, and a negative product
    // clamps to 0.
    const Case cases[] = {
        {0.5f, 255, 127}, // truncated
        {0.5f, 1, 0},
        {1.0f, 200, 200}, // exactly 1 keeps the stored colour
        {0.0f, 255, 0},
        {0.999f, 255, 254},
        // Out-of-range opacity stays within the byte instead of wrapping round.
        {-0.25f, 255, 0},
        {1.5f, 200, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("alpha " + std::to_string(c.alpha) + " on " + std::to_string(c.stored));
        Renderer renderer(100);
        TriangleModel model = unitModel({10, 20, 30, c.stored});
        model.drawTriangles(renderer, c.alpha);
        ASSERT_EQ(renderer.vertices.size(), 3u);
        for (const Vertex& v : renderer.vertices) {
            EXPECT_EQ(v.colour.r, 10);
            EXPECT_EQ(v.colour.g, 20);
            EXPECT_EQ(v.colour.b, 30);
            EXPECT_EQ(v.colour.a, c.drawn);
        }
        // Opacity is applied only to the emitted vertices.
        EXPECT_EQ(model.colours[0].a, c.stored) << "the stored colour is not changed";
    }
}

TEST(TriangleModel, ScalesThenTurnsThenMoves) {
    Renderer renderer(100);
    TriangleModel model = unitModel({255, 255, 255, 255});
    model.draw(renderer, 100, 50, kHalfPi, 2, 1, 1.0f);
    ASSERT_EQ(renderer.vertices.size(), 3u);
    // The x axis, stretched to 2, ends up pointing down; the y axis points left.
    expectPoint(renderer.vertices[0], 100, 50);
    expectPoint(renderer.vertices[1], 100, 52);
    expectPoint(renderer.vertices[2], 99, 50);
    // The transform pushed for the model has been popped again.
    EXPECT_EQ(renderer.transforms.size(), 1u);
}

TEST(TriangleModel, DrawsUnderTheTransformAlreadyOnTop) {
    Renderer renderer(100);
    renderer.translate(-10, 0); // a camera
    renderer.scale(2, 2);
    TriangleModel model = unitModel({255, 255, 255, 255});
    model.draw(renderer, 5, 5, 0.0f, 1, 1, 1.0f);
    ASSERT_EQ(renderer.vertices.size(), 3u);
    // The model transform is applied first, then the scale, then the camera: (1,0) moves to (6,5),
    // scales to (12,10) and shifts to (2,10).
    expectPoint(renderer.vertices[0], 0, 10);
    expectPoint(renderer.vertices[1], 2, 10);
    expectPoint(renderer.vertices[2], 0, 12);
}

TEST(TriangleModel, TrianglesKeepTheirOrderAndColours) {
    Renderer renderer(100);
    TriangleModel model;
    model.addTriangle({{0, 0}, {1, 0}, {1, 1}}, {255, 0, 0, 255});
    model.addTriangle({{5, 5}, {6, 5}, {6, 6}}, {0, 0, 255, 255});
    model.drawTriangles(renderer, 1.0f);
    // Vertices 0 to 2 come from the first triangle and 3 to 5 from the second, each carrying its
    // own triangle's colour.
    ASSERT_EQ(renderer.vertices.size(), 6u);
    expectPoint(renderer.vertices[1], 1, 0);
    expectPoint(renderer.vertices[5], 6, 6);
    EXPECT_EQ(renderer.vertices[2].colour.r, 255);
    EXPECT_EQ(renderer.vertices[3].colour.b, 255);
    EXPECT_EQ(renderer.vertices[3].colour.r, 0);
}

TEST(TriangleModel, ClearEmptiesButKeepsStorage) {
    TriangleModel model;
    for (int i = 0; i < 10; ++i) {
        model.addTriangle({{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3, 4});
    }
    // The pointer is only compared, never dereferenced, to show that clear kept the capacity.
    const Triangle* storage = model.triangles.data();
    model.clear();
    EXPECT_TRUE(model.triangles.empty());
    EXPECT_TRUE(model.colours.empty());
    model.addTriangle({{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3, 4});
    EXPECT_EQ(model.triangles.data(), storage);

    Renderer renderer(100);
    model.drawTriangles(renderer, 1.0f);
    EXPECT_EQ(renderer.vertices.size(), 3u);
}

// A model that records how it was asked to emit its triangles.
class RecordingModel : public Model {
public:
    void clear() override {}
    void drawTriangles(Renderer& renderer, float alpha) override {
        // Captures the renderer's state at the moment draw hands over to the derived operation.
        seenTransform = renderer.currentTransform();
        seenAlpha = alpha;
        // A depth of 2 means draw pushed one entry above the renderer's initial one.
        seenDepth = renderer.transforms.size();
    }
    Transform2D seenTransform;
    float seenAlpha = -1.0f;
    size_t seenDepth = 0;
};

TEST(Model, DrawPlacesTheModelAndEmitsThroughTheDerivedOperation) {
    Renderer renderer(100);
    RecordingModel model;
    Model& base = model;
    // Called through a base reference, so draw is the base-class method that dispatches to the
    // overridden drawTriangles.
    base.draw(renderer, 10, 20, 0.0f, 3, 4, 0.25f);
    EXPECT_EQ(model.seenDepth, 2u) << "drawn on a pushed transform";
    EXPECT_FLOAT_EQ(model.seenAlpha, 0.25f);
    // With angle 0, the point (1,1) scales by (3,4) and moves by (10,20), giving (13,24).
    const Vec2 p = model.seenTransform.apply(1, 1);
    EXPECT_FLOAT_EQ(p.x, 13);
    EXPECT_FLOAT_EQ(p.y, 24);
    EXPECT_EQ(renderer.transforms.size(), 1u);
}

} // namespace
