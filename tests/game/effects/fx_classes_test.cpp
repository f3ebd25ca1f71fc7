// The effect kinds: each draws what its tweened values (or its own curves) say, seen in the batches
// the Renderer hands to OpenGL.
#include "game/effects/fx_classes.h"

#include "engine/model.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/window.h"
#include "game/enemies/missile_shape.h"
#include "game/palette.h"
#include "game/player.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"
#include "text/block_font.h"
#include "text/language.h"
#include "text/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<Vertex> gBatchVertices;
int gBatchCount = 0;

void recordBatch(const BatchSubmit& batch) {
    gBatchVertices.insert(gBatchVertices.end(), batch.vertices, batch.vertices + batch.count);
    ++gBatchCount;
}

struct Bounds {
    float minX = 1e30f;
    float minY = 1e30f;
    float maxX = -1e30f;
    float maxY = -1e30f;
    float centreX() const { return (minX + maxX) / 2.0f; }
    float centreY() const { return (minY + maxY) / 2.0f; }
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
};

Bounds boundsOf(const std::vector<Vertex>& vertices) {
    Bounds b;
    for (const Vertex& v : vertices) {
        b.minX = std::min(b.minX, v.x);
        b.minY = std::min(b.minY, v.y);
        b.maxX = std::max(b.maxX, v.x);
        b.maxY = std::max(b.maxY, v.y);
    }
    return b;
}

float distance(const Vertex& v, float cx, float cy) {
    return std::hypot(v.x - cx, v.y - cy);
}

// Smallest and largest distance of the vertices from a centre.
std::pair<float, float> radialRange(const std::vector<Vertex>& vertices, float cx, float cy) {
    float lo = 1e30f;
    float hi = 0.0f;
    for (const Vertex& v : vertices) {
        lo = std::min(lo, distance(v, cx, cy));
        hi = std::max(hi, distance(v, cx, cy));
    }
    return {lo, hi};
}

void expectSameVertices(const std::vector<Vertex>& actual, const std::vector<Vertex>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f);
        EXPECT_EQ(actual[i].colour, expected[i].colour);
        EXPECT_EQ(actual[i].s, expected[i].s);
        EXPECT_EQ(actual[i].t, expected[i].t);
    }
}

const Color kTint{250, 120, 10, 200};

// One effect in a list of its own whose clock is set to the progress wanted (start 0, duration 1),
// drawn through the list and recorded from the flushed batches.
class FxDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "needs an X display (run under Xvfb)";
        gFlushObserver = recordBatch;
        seedRandom(1);
    }
    void TearDown() override { gFlushObserver = nullptr; }

    template <class T>
    T* add(T* fx) {
        list.items.push_back(fx);
        return fx;
    }
    // Tracks: position p0 -> p1, rotation r0 -> r1, scale s0 -> s1, colour c0 -> c1, all linear.
    static void tracks(FX& fx, Vec2 p0, Vec2 p1, float r0, float r1, float s0, float s1, Color c0, Color c1) {
        fx.setup(0.0f, 1.0f, true, easeLinear, true, r0, r1, s0, s1, easeLinear, true, c0, c1, easeLinear, p0.x,
                 p0.y, p1.x, p1.y);
    }
    std::vector<Vertex> drawAt(float t) {
        gBatchVertices.clear();
        list.clock = t;
        list.draw(renderer);
        renderer.flush();
        EXPECT_EQ(renderer.transforms.size(), 1u) << "every pushed transform is popped";
        return gBatchVertices;
    }
    std::vector<Vertex> reference(const std::function<void(Renderer&)>& draw) {
        gBatchVertices.clear();
        draw(renderer);
        renderer.flush();
        return gBatchVertices;
    }

    GlTestContext gl{64, 64};
    Renderer renderer{6000};
    FxList list;
};

} // namespace

TEST_F(FxDrawTest, TriangleIsTurnedScaledAndPlacedByItsTracks) {
    auto* fx = add(new FxTriangle());
    tracks(*fx, {100, 50}, {200, 50}, 0.0f, kPi, 1.0f, 3.0f, kTint, withAlpha(kTint, 0));
    // Half-way: at (150, 50), turned a quarter, twice the size, half the alpha.
    const std::vector<Vertex> v = drawAt(0.5f);
    ASSERT_EQ(v.size(), 3u);
    const float expected[3][2] = {{150 + 12, 50 - 12}, {150 + 12, 50 + 12}, {150 - 12, 50}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[i].x, expected[i][0], 1e-3f);
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-3f);
        EXPECT_EQ(v[i].colour, withAlpha(kTint, 100));
    }
}

TEST_F(FxDrawTest, MorphTriangleMovesAbsoluteCornersOnItsOwnCurve) {
    const Triangle from{{0, 0}, {10, 0}, {0, 10}};
    const Triangle to{{100, 0}, {110, 40}, {100, 10}};
    auto* fx = add(new FxMorphTriangle(easeSineOut, from, to));
    // Position, rotation and scale tracks are ignored: the corners are absolute.
    tracks(*fx, {500, 500}, {900, 900}, 1.0f, 2.0f, 3.0f, 4.0f, kTint, kTint);
    struct Case {
        float t;
        float e;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.5f, std::sin(kPi / 4)}, Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.t);
        const std::vector<Vertex> v = drawAt(c.t);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(v[0].x, 100 * c.e, 1e-3f);
        EXPECT_NEAR(v[1].x, 10 + 100 * c.e, 1e-3f);
        EXPECT_NEAR(v[1].y, 40 * c.e, 1e-3f);
        EXPECT_NEAR(v[2].y, 10, 1e-3f);
        EXPECT_EQ(v[0].colour, kTint);
    }
}

TEST_F(FxDrawTest, HollowPolygonOpensOutKeepingItsThickness) {
    auto* fx = add(new FxHollowPolygon());
    fx->sides = 7;
    fx->radius = 600.0f;
    fx->thickness = 128.0f;
    tracks(*fx, {300, 200}, {300, 200}, 0.0f, 0.0f, 2.0f, 2.0f, kTint, kTint);
    struct Case {
        float t;
        float inner;
        float outer;
    };
    const float early = 0.1f;   // r = 600 sin(0.05 pi) = 93.9, below the thickness: filled
    const float rEarly = 600.0f * std::sin(kHalfPi * early);
    const Case cases[] = {
        {early, 0.0f, 2 * rEarly},
        {1.0f, 2 * (600.0f - 128.0f), 2 * 600.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const std::vector<Vertex> v = drawAt(c.t);
        EXPECT_EQ(v.size(), 7u * 6u);
        const auto range = radialRange(v, 300, 200);
        EXPECT_NEAR(range.first, c.inner, 1e-2f);
        EXPECT_NEAR(range.second, c.outer, 1e-2f);
    }
}

TEST_F(FxDrawTest, ModelKeepsItsOwnColoursAndTakesOnlyTheAlpha) {
    auto* fx = add(new FxModel());
    fx->model = new TriangleModel();
    fx->model->addTriangle(Triangle{{0, 0}, {1, 0}, {0, 1}}, Color{10, 20, 30, 200});
    tracks(*fx, {40, 60}, {40, 60}, kHalfPi, kHalfPi, 100.0f, 100.0f, Color{255, 255, 255, 18},
           Color{255, 255, 255, 0});
    const std::vector<Vertex> v = drawAt(0.5f);
    ASSERT_EQ(v.size(), 3u);
    // (1, 0) scaled by 100 and turned a quarter lands 100 below the point.
    EXPECT_NEAR(v[1].x, 40, 1e-3f);
    EXPECT_NEAR(v[1].y, 160, 1e-3f);
    EXPECT_EQ(v[0].colour.r, 10);
    EXPECT_EQ(v[0].colour.g, 20);
    EXPECT_EQ(v[0].colour.b, 30);
    EXPECT_EQ(v[0].colour.a, 7);   // the model's 200 times 9 / 255
}

TEST_F(FxDrawTest, TextIsBlockTextAtItsCellScaleTimesTheTrackScale) {
    auto* fx = add(new FxText("x4", 2.0f));
    tracks(*fx, {30, 40}, {30, 40}, 0.0f, 0.0f, 1.0f, 3.0f, kTint, kTint);
    const std::vector<Vertex> v = drawAt(0.5f);
    expectSameVertices(v, reference([](Renderer& r) { drawBlockText(r, "x4", 4.0f, kTint, 30, 40); }));
    EXPECT_NEAR(boundsOf(v).minX, 30, 1e-3f);
    EXPECT_NEAR(boundsOf(v).minY, 40, 1e-3f);
}

TEST_F(FxDrawTest, ScoreFlashesInItsColourAndSpreadsAboutAFixedCentre) {
    scriptRandomValues({7});   // colour index 7 % 5 = 2
    auto* fx = add(new FxScore("12345"));
    EXPECT_EQ(fx->colorIndex, 2);
    tracks(*fx, {200, 100}, {200, 100}, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, withAlpha(kWhite, 0));

    // First half: plain block text at cell scale 3, its top-left corner on the point.
    const std::vector<Vertex> early = drawAt(0.25f);
    const Color earlyColour = withAlpha(scoreFlashColor(2, 0.75f), 191);
    expectSameVertices(early, reference([&](Renderer& r) {
                           drawBlockTextSpaced(r, "12345", 3.0f, earlyColour, 0.0f, 200, 100);
                       }));
    const Bounds plain = boundsOf(early);
    EXPECT_NEAR(plain.minX, 200, 1e-3f);
    EXPECT_NEAR(plain.minY, 100, 1e-3f);

    // Second half: the cells move apart (keeping their size) about the text's centre, give or take
    // half of one cell's gap.
    float lastWidth = plain.width();
    for (float t : {0.6f, 0.75f, 1.0f}) {
        SCOPED_TRACE(t);
        const Bounds spread = boundsOf(drawAt(t));
        const float gap = 4.0f * std::sin((t - 0.5f) * kPi);
        EXPECT_GT(spread.width(), lastWidth);
        EXPECT_GT(spread.width(), plain.width() * (1 + gap) * 0.8f);
        lastWidth = spread.width();
        EXPECT_NEAR(spread.centreX(), plain.centreX(), gap * 3.0f / 2.0f + 0.01f);
        EXPECT_NEAR(spread.centreY(), plain.centreY(), gap * 3.0f / 2.0f + 0.01f);
    }
}

TEST(FxColours, ScoreFlashRunsFromItsEntryTowardWhiteTwicePerCycle) {
    struct Case {
        int index;
        float f;
        Color expected;
    };
    const Case cases[] = {
        {0, 0.0f, {21, 185, 247, 255}},  {0, 0.25f, {138, 220, 251, 255}}, {0, 0.5f, {21, 185, 247, 255}},
        {0, 0.75f, {138, 220, 251, 255}}, {1, 0.0f, {32, 244, 227, 255}},  {2, 0.0f, {0, 251, 188, 255}},
        {3, 0.0f, {233, 251, 51, 255}},  {4, 0.0f, {255, 226, 3, 255}},   {4, 0.25f, {255, 240, 129, 255}},
        {2, 0.499f, {254, 254, 254, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " f=" + std::to_string(c.f));
        EXPECT_EQ(scoreFlashColor(c.index, c.f), c.expected);
    }
}

TEST(FxColours, PulseCycleSwingsBetweenCyanAndMagenta) {
    struct Case {
        float v;
        Color expected;
    };
    const Case cases[] = {
        {0.0f, {127, 96, 255, 255}},          // m = 0.5
        {1.0f / 3.0f, {255, 0, 255, 255}},    // sin = 1: magenta
        {-1.0f / 3.0f, {0, 192, 255, 255}},   // sin = -1: cyan blue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        const Color got = pulseCycleColor(c.v);
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_EQ(got.b, 255);
        EXPECT_EQ(got.a, 255);
    }
}

TEST_F(FxDrawTest, SpriteIsCentredOnThePointAtTheTrackScale) {
    TextureRegion frame;
    frame.width = 16;
    frame.height = 16;
    frame.s0 = 0.25f;
    frame.t0 = 0.5f;
    frame.s1 = 0.375f;
    frame.t1 = 0.625f;
    auto* fx = add(new FxSprite(&frame));
    tracks(*fx, {100, 100}, {300, 100}, 0.0f, 0.0f, 2.0f, 4.0f, kTint, kTint);
    const std::vector<Vertex> v = drawAt(0.5f);
    ASSERT_EQ(v.size(), 6u);
    const Bounds b = boundsOf(v);
    EXPECT_NEAR(b.centreX(), 200, 1e-3f);
    EXPECT_NEAR(b.centreY(), 100, 1e-3f);
    EXPECT_NEAR(b.width(), 16 * 3, 1e-3f);
    EXPECT_EQ(v[0].colour, kTint);
    expectSameVertices(v, reference([&](Renderer& r) {
                           r.addSprite(0.0f, frame, kTint, 200, 100, 0.5f, 0.5f, 3.0f, 3.0f);
                       }));
}

TEST_F(FxDrawTest, PatrolMarkGrowsTo160IgnoringTheScale) {
    auto* fx = add(new FxSpawnPatrol());
    tracks(*fx, {50, 60}, {50, 60}, 0.0f, kHalfPi, 5.0f, 5.0f, kTint, kTint);
    struct Case {
        float t;
        float inner;
        float outer;
    };
    for (const Case& c : {Case{0.025f, 0.0f, 4.0f}, Case{0.5f, 72.0f, 80.0f}, Case{1.0f, 152.0f, 160.0f}}) {
        SCOPED_TRACE(c.t);
        const std::vector<Vertex> v = drawAt(c.t);
        EXPECT_EQ(v.size(), 36u);
        const auto range = radialRange(v, 50, 60);
        EXPECT_NEAR(range.first, c.inner, 1e-3f);
        EXPECT_NEAR(range.second, c.outer, 1e-3f);
    }
}

TEST(FxMissileDisappearShape, TakesTheMissilesPhaseAndGrowingSize) {
    struct Case {
        float remainingLife;
        float bodySize;
        float phase;
        float size;
    };
    const Case cases[] = {
        {5.9f, 40.0f, 0.3f, 8.0f},    // 0.1 s old: still growing, 2 x age
        {5.5f, 40.0f, 1.5f, 40.0f},   // half a second: full size
        {1.0f, 30.0f, 15.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remainingLife);
        const FxMissileDisappear fx(c.remainingLife, c.bodySize);
        EXPECT_NEAR(fx.shapePhase, c.phase, 1e-4f);
        EXPECT_NEAR(fx.shapeSize, c.size, 1e-4f);
    }
}

TEST_F(FxDrawTest, MissileDisappearHoldsThenFadesInTheMissilesFrame) {
    auto* fx = add(new FxMissileDisappear(5.0f, 40.0f));   // phase 3, size 40: tail and head
    tracks(*fx, {100, 80}, {100, 80}, 0.0f, 0.0f, 1.0f, 1.0f, Color{0, 0, 0, 0}, Color{0, 0, 0, 0});
    struct Case {
        float t;
        float alpha;
    };
    for (const Case& c : {Case{0.25f, 1.0f}, Case{0.5f, 1.0f}, Case{0.75f, 0.5f}}) {
        SCOPED_TRACE(c.t);
        const std::vector<Vertex> v = drawAt(c.t);
        ASSERT_EQ(v.size(), 24u);   // two pyramids of four faces
        // Heading 0 (moving right): the head points right, the tail trails left.
        const Bounds b = boundsOf(v);
        EXPECT_NEAR(b.maxX, 120, 1e-3f);
        EXPECT_NEAR(b.minX, 60, 1e-3f);
        // The tweened colour is ignored: the head is red, at the fade's alpha.
        EXPECT_EQ(v.back().colour.a, std::uint8_t(int(255 * c.alpha)));
        expectSameVertices(v, reference([&](Renderer& r) {
                               r.pushTransform();
                               r.translate(100, 80);
                               r.rotate(kHalfPi);
                               drawMissileShape(r, 3.0f, 40.0f, c.alpha);
                               r.popTransform();
                           }));
    }
}

TEST_F(FxDrawTest, TrinketSparkleFliesOutThenIntoThePlayer) {
    Player player(nullptr, 900.0f, 500.0f);
    // Angle 0, length 160, spread 3, phase 0.5.
    scriptRandomValues({0, 32767, 0, 16384});
    auto* fx = add(new FxTrinket(&player, 100.0f, 200.0f));
    EXPECT_FLOAT_EQ(fx->offsetX, 160.0f);
    EXPECT_FLOAT_EQ(fx->offsetY, 0.0f);
    EXPECT_FLOAT_EQ(fx->spread, 3.0f);
    tracks(*fx, {-999, -999}, {-999, -999}, 0.0f, 0.0f, 9.0f, 9.0f, kWhite, kWhite);

    // At the start: a full-size diamond on the pick-up point, no trail, half-way pink to blue.
    std::vector<Vertex> v = drawAt(0.0f);
    ASSERT_EQ(v.size(), 12u);
    Bounds b = boundsOf(v);
    EXPECT_NEAR(b.centreX(), 100, 1e-3f);
    EXPECT_NEAR(b.centreY(), 200, 1e-3f);
    EXPECT_NEAR(b.width(), 26, 1e-3f);
    EXPECT_EQ(v[0].colour, (Color{126, 69, 214, 255}));

    // Under way: a trail wedge from the earlier position, then the diamond; the player moved meanwhile.
    player.position = {700.0f, 300.0f};
    const float t = 0.5f;
    const float m = std::sin(kHalfPi * t);
    auto along = [&](float s) {
        return Vec2{(100 + 160 * 3 * s) * (1 - s) + 700 * s, 200 * (1 - s) + 300 * s};
    };
    v = drawAt(t);
    ASSERT_EQ(v.size(), 15u);
    EXPECT_NEAR(v[0].x, along(m - 0.2f).x, 1e-2f);
    EXPECT_NEAR(v[0].y, along(m - 0.2f).y, 1e-2f);
    EXPECT_EQ(v[0].colour.a, 102);   // 40% of 255
    b = boundsOf(std::vector<Vertex>(v.begin() + 3, v.end()));
    EXPECT_NEAR(b.centreX(), along(m).x, 1e-2f);
    EXPECT_NEAR(b.centreY(), along(m).y, 1e-2f);

    // At the end: on the player, shrunk away to nothing.
    v = drawAt(1.0f);
    b = boundsOf(std::vector<Vertex>(v.begin() + 3, v.end()));
    EXPECT_NEAR(b.centreX(), 700, 1e-2f);
    EXPECT_NEAR(b.width(), 0, 1e-3f);
    EXPECT_EQ(v.back().colour.a, 0);
}

TEST_F(FxDrawTest, SuperBeamPolygonStartsPushedOutAndClosesInOnThePlayer) {
    Player player(nullptr, 1040.0f, 600.0f);
    auto* fx = add(new FxSuperBeamPolygon());
    fx->sides = 5;
    fx->radius = 400.0f;
    fx->player = &player;
    fx->baseFactor = 1.0f;
    fx->factorChange = -1.0f;
    tracks(*fx, {0, 0}, {0, 0}, 0.3f, 0.3f, 1.0f, 1.0f, kTint, kTint);
    struct Case {
        float t;
        float cx;
        float cy;
        float outer;
        std::uint8_t alpha;
    };
    // At t = 0: k = 1, pushed 0.7 of the player's offset from the arena centre (320, 200); faded in from 0.
    // At t = 1/3: s = 0.5, k = 0.5, a quarter of the push, fully shown.
    const Case cases[] = {
        {0.0f, 1040 + 0.7f * 320, 600 + 0.7f * 200, 400.0f, 0},
        {1.0f / 3.0f, 1040 + 0.175f * 320, 600 + 0.175f * 200, 200.0f, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const std::vector<Vertex> v = drawAt(c.t);
        ASSERT_EQ(v.size(), 30u);
        const auto range = radialRange(v, c.cx, c.cy);
        EXPECT_NEAR(range.second, c.outer, 0.05f);
        EXPECT_NEAR(range.first, c.outer - 96.0f * c.outer / 400.0f, 0.05f);
        EXPECT_EQ(v[0].colour.a, c.alpha);
        EXPECT_EQ(v[0].colour.r, kTint.r);
    }
}

TEST_F(FxDrawTest, SuperBeamPulseRingsThePlayerWhateverTheTracks) {
    Player player(nullptr, 300.0f, 200.0f);
    auto* fx = add(new FxSuperBeamPulse());
    fx->player = &player;
    fx->ringRotation = 0.5f;
    fx->colorPhase = 1.0f / 3.0f;
    tracks(*fx, {900, 900}, {0, 0}, 0.0f, 2.0f, 3.0f, 9.0f, kTint, kTint);
    std::vector<Vertex> v = drawAt(0.0f);
    ASSERT_EQ(v.size(), 18u);
    auto range = radialRange(v, 300, 200);
    EXPECT_NEAR(range.first, 4.0f, 1e-3f);
    EXPECT_NEAR(range.second, 16.0f, 1e-3f);
    EXPECT_EQ(v[0].colour, withAlpha(pulseCycleColor(1.0f / 3.0f), 170));
    v = drawAt(1.0f);
    range = radialRange(v, 300, 200);
    EXPECT_NEAR(range.second, 176.0f, 1e-3f);
    EXPECT_EQ(v[0].colour.a, 0);
}

namespace {

// The SUPERBEAM READY flash with DejaVu standing in for the UI fonts, on a 1280 x 720 virtual screen.
class ReadyHudTest : public FxDrawTest {
protected:
    void SetUp() override {
        FxDrawTest::SetUp();
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "0Arame-Regular.ttf"));
        gUiFonts[UiFontRegular] = Font(&pack, "0Arame-Regular.ttf", "", &renderer, 0);
        ASSERT_GE(gUiFonts[UiFontRegular].fontId, 0);
        gVirtualWidth = 1280;
        gVirtualHeight = 720;
        strings = *gStrings;
        savedStrings = gStrings;
        gStrings = &strings;
    }
    void TearDown() override {
        gStrings = savedStrings;
        deleteFontStashes();
        gUiFonts[UiFontRegular] = Font();
        pack.close();
        FxDrawTest::TearDown();
    }

    // The text's inked bounds at progress t.
    Bounds inkAt(float t) {
        std::vector<Vertex> v = drawAt(t);
        EXPECT_FALSE(v.empty());
        return boundsOf(v);
    }

    TempFontPack fonts;
    FileResourcePack pack{fonts.directory};
    StringTable strings;
    const StringTable* savedStrings = nullptr;
};

} // namespace

// The text is measured at its first draw and kept while the language table holds the same text.
TEST_F(ReadyHudTest, PopsUpCentredAboveTheMiddleAndSettles) {
    add(new FxSuperBeamReadyHUD());
    list.items[0]->setup(0.0f, 1.0f, false, nullptr, false, 0, 0, 1, 1, nullptr, false, kWhite, kWhite, nullptr,
                         0, 0, 0, 0);
    const Bounds settled = inkAt(0.5f);
    // Centred on (632, round(237.6 - 32 - 8) = 198) give or take the glyphs' side bearings.
    EXPECT_NEAR(settled.centreX(), 632.0f, 8.0f);
    EXPECT_NEAR(settled.centreY(), 198.0f, 10.0f);
    EXPECT_LT(settled.width(), 1088.0f);
    EXPECT_GT(settled.width(), 400.0f);
    // The pop overshoots by about a tenth (u = 0.72), and the text shrinks toward 0.75 as it fades.
    const Bounds popping = inkAt(0.12f);
    EXPECT_NEAR(popping.width() / settled.width(), 1.105f, 0.01f);
    const Bounds fading = inkAt(0.99f);   // envelope cos(0.45 pi) = 0.156: size 0.789
    EXPECT_NEAR(fading.width() / settled.width(), 0.789f, 0.01f);
    // Alpha follows the envelope: 192 while it holds.
    EXPECT_EQ(drawAt(0.5f)[0].colour.a, 192);
}

TEST_F(ReadyHudTest, TextWiderThanTheHudIsShrunkToFit) {
    strings[StrSuperbeamReady] = "SUPERBEAM READY SUPERBEAM READY SUPERBEAM READY";
    add(new FxSuperBeamReadyHUD());
    list.items[0]->setup(0.0f, 1.0f, false, nullptr, false, 0, 0, 1, 1, nullptr, false, kWhite, kWhite, nullptr,
                         0, 0, 0, 0);
    const Bounds settled = inkAt(0.5f);
    EXPECT_NEAR(settled.width(), 1088.0f * 0.95f, 12.0f);
    EXPECT_NEAR(settled.centreX(), 632.0f, 8.0f);
}
