// Player drawing: the ship at rest and at speed, the lead-in and game-over scales, the protection ring
// and the SUPERBEAM gauge, read back from the Renderer's batch; one real frame under a display.
#include "game/player_drawing.h"

#include "app/app_state.h"
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "game/palette.h"
#include "game/player.h"
#include "game_test_support.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBatch = 20000;   // large enough that nothing is flushed: the batch is the record

float radiusOf(const Vertex& v, float cx = 0.0f, float cy = 0.0f) {
    return std::hypot(v.x - cx, v.y - cy);
}

void expectAllFinite(const Renderer& renderer) {
    for (std::size_t i = 0; i < renderer.vertices.size(); ++i) {
        ASSERT_TRUE(std::isfinite(renderer.vertices[i].x) && std::isfinite(renderer.vertices[i].y)) << i;
    }
}

// The ship's batch: 4 body triangles, then 4 core triangles.
constexpr int kShipVertices = 24;
constexpr int kCoreFirst = 12;

TEST(PlayerShipDrawing, AtRestIsARegularTwelvePointRingWithTheDarkCoreAtTheCentre) {
    Renderer renderer(kBatch);
    ShipDrawState s;
    drawPlayerShip(renderer, s, 1.0f);
    ASSERT_EQ(renderer.vertices.size(), std::size_t(kShipVertices));

    // Body triangle i joins points i, i + 4 and i + 8: a third of a turn apart, all at radius 16.
    for (int tri = 0; tri < 4; ++tri) {
        for (int c = 0; c < 3; ++c) {
            const Vertex& v = renderer.vertices[std::size_t(tri * 3 + c)];
            EXPECT_NEAR(radiusOf(v), 16.0f, 1e-4f) << tri << "," << c;
            const float expected = kTwoPi * float(tri + 4 * c) / 12.0f;
            EXPECT_NEAR(v.x, 16.0f * std::cos(expected), 1e-3f) << tri << "," << c;
            EXPECT_NEAR(v.y, 16.0f * std::sin(expected), 1e-3f) << tri << "," << c;
            EXPECT_EQ(v.colour, kShipBodyColor);
        }
    }
    // The core: four triangles from the centre to corners 6 units out on the axes.
    for (int j = 0; j < 4; ++j) {
        const Vertex* tri = &renderer.vertices[std::size_t(kCoreFirst + j * 3)];
        EXPECT_EQ(tri[0].x, 0.0f);
        EXPECT_EQ(tri[0].y, 0.0f);
        EXPECT_NEAR(radiusOf(tri[1]), 6.0f, 1e-5f);
        EXPECT_NEAR(tri[1].x, 6.0f * std::cos(float(j) * kHalfPi), 1e-5f);
        EXPECT_NEAR(tri[1].y, 6.0f * std::sin(float(j) * kHalfPi), 1e-5f);
        EXPECT_EQ(tri[0].colour, (Color{48, 48, 48, 255}));
    }
}

TEST(PlayerShipDrawing, AtTopSpeedTheRearStretchesAndTheCoreLeads) {
    struct Case {
        float heading;
        float clock;
        int frontPoint;   // the body point that faces the heading at this clock
        Vec2 core;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0, {6.0f, 0.0f}},
        {kHalfPi, 0.0f, 3, {0.0f, 6.0f}},
        {kPi, 0.0f, 6, {-6.0f, 0.0f}},
        // The body turns at 1.5 rad/s: after pi/3 s point 0 has turned to face down.
        {kHalfPi, kPi / 3.0f, 0, {0.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        Renderer renderer(kBatch);
        ShipDrawState s;
        s.heading = c.heading;
        s.clock = c.clock;
        s.speedFactor = 1.0f;
        drawPlayerShip(renderer, s, 1.0f);
        // Point p(i) is vertex i of body triangle i % 4, corner i / 4.
        const auto point = [&](int i) { return renderer.vertices[std::size_t((i % 4) * 3 + i / 4)]; };
        EXPECT_NEAR(radiusOf(point(c.frontPoint)), 16.0f, 1e-3f) << c.heading;
        EXPECT_NEAR(radiusOf(point((c.frontPoint + 6) % 12)), 26.0f, 1e-3f) << c.heading;
        // Side points: phi = pi/2 gives a quarter of the stretch.
        EXPECT_NEAR(radiusOf(point((c.frontPoint + 3) % 12)), 18.5f, 1e-3f) << c.heading;
        // Two steps off the front: phi = pi/3, a ninth.
        EXPECT_NEAR(radiusOf(point((c.frontPoint + 2) % 12)), 16.0f + 10.0f / 9.0f, 1e-3f) << c.heading;
        const Vertex& coreCentre = renderer.vertices[kCoreFirst];
        EXPECT_EQ(coreCentre.x, c.core.x) << c.heading;
        EXPECT_EQ(coreCentre.y, c.core.y) << c.heading;
    }
}

TEST(PlayerShipDrawing, HalfSpeedStretchesHalfAndRoundsTheCoreToWholeUnits) {
    Renderer renderer(kBatch);
    ShipDrawState s;
    s.heading = 0.5f;   // core lead 3 x (cos, sin) = (2.63, 1.44) -> (3, 1)
    s.speedFactor = 0.5f;
    drawPlayerShip(renderer, s, 1.0f);
    EXPECT_EQ(renderer.vertices[kCoreFirst].x, 3.0f);
    EXPECT_EQ(renderer.vertices[kCoreFirst].y, 1.0f);
    float largest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        largest = std::max(largest, radiusOf(renderer.vertices[std::size_t(i)]));
    }
    EXPECT_LE(largest, 21.0f + 1e-3f);
    EXPECT_GT(largest, 20.0f);
}

// A heading that lines up exactly with a body point can give a dot product just above 1.
TEST(PlayerShipDrawing, AHeadingOnABodyPointNeverGivesNaN) {
    float clock = -1.0f;
    for (int i = 1; i < 200000 && clock < 0.0f; ++i) {
        const float c = float(i) * 0.0001f;
        const Vec2 d = normalized(Vec2{std::cos(1.5f * c), std::sin(1.5f * c)});
        if (dot(d, d) > 1.0f) {
            clock = c;
        }
    }
    ASSERT_GE(clock, 0.0f) << "no rounding case found to test with";
    Renderer renderer(kBatch);
    ShipDrawState s;
    s.clock = clock;
    s.heading = 1.5f * clock;   // exactly the angle of point 0
    s.speedFactor = 1.0f;
    drawPlayerShip(renderer, s, 1.0f);
    expectAllFinite(renderer);
    EXPECT_NEAR(radiusOf(renderer.vertices[0]), 16.0f, 1e-3f);
}

TEST(PlayerShipDrawing, GameOverShrinksTheBodyAndCoreThenHidesTheShip) {
    struct Case {
        float progress;
        float bodyRadius;
        float coreRadius;
        int bodyAlpha;
        int coreAlpha;
    };
    const Case cases[] = {
        {0.0f, 16.0f, 6.0f, 192, 255},
        {0.15f, 16.0f * (1.0f - 0.5f * std::sin(kPi / 4.0f)), 3.0f, 192, 255},
        {0.2999f, 8.0f, 0.002f, 192, 255},
        {0.3f, 16.0f, 6.0f, 0, 0},
        {1.0f, 16.0f, 6.0f, 0, 0},
    };
    for (const Case& c : cases) {
        Renderer renderer(kBatch);
        ShipDrawState s;
        s.gameOverProgress = c.progress;
        drawPlayerShip(renderer, s, 1.0f);
        ASSERT_EQ(renderer.vertices.size(), std::size_t(kShipVertices)) << c.progress;
        EXPECT_NEAR(radiusOf(renderer.vertices[0]), c.bodyRadius, 1e-2f) << c.progress;
        EXPECT_NEAR(radiusOf(renderer.vertices[kCoreFirst + 1]), c.coreRadius, 1e-2f) << c.progress;
        EXPECT_EQ(renderer.vertices[0].colour.a, c.bodyAlpha) << c.progress;
        EXPECT_EQ(renderer.vertices[kCoreFirst].colour.a, c.coreAlpha) << c.progress;
    }
}

TEST(PlayerShipDrawing, CoreTakesThePulseColourAsTheGlowRises) {
    struct Case {
        float glow;
        float clock;
        float appear;
        Color core;
        float radius;
    };
    // At clock 0 the pulse is half way from blue (0, 192, 255) to magenta (255, 0, 255).
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, {48, 48, 48, 255}, 6.0f},
        {0.0f, 0.0f, 0.5f, {48, 48, 48, 127}, 6.0f},
        {1.0f, 0.0f, 1.0f, {127, 96, 255, 255}, 6.0f},
        {0.5f, 0.0f, 1.0f, {87, 72, 151, 255}, 9.6f},
        // A third of a second in: sin(pi/2) = 1, fully magenta.
        {1.0f, 1.0f / 3.0f, 1.0f, {255, 0, 255, 255}, 6.0f},
    };
    for (const Case& c : cases) {
        Renderer renderer(kBatch);
        ShipDrawState s;
        s.glow = c.glow;
        s.clock = c.clock;
        drawPlayerShip(renderer, s, c.appear);
        const Vertex& core = renderer.vertices[kCoreFirst];
        // Within one step per channel: the pulse's sine lands a hair off its peak.
        EXPECT_NEAR(core.colour.r, c.core.r, 1) << c.glow << " " << c.clock;
        EXPECT_NEAR(core.colour.g, c.core.g, 1) << c.glow << " " << c.clock;
        EXPECT_NEAR(core.colour.b, c.core.b, 1) << c.glow << " " << c.clock;
        EXPECT_EQ(core.colour.a, c.core.a) << c.glow << " " << c.clock;
        EXPECT_NEAR(radiusOf(renderer.vertices[kCoreFirst + 1], core.x, core.y), c.radius, 1e-4f) << c.glow;
    }
}

// The player's draw and effects inside a live game.
class PlayerDrawingTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        gStateTime = 0.0f;
        game->player.position = {300.4f, 200.5f};   // drawn at (300, 201)
    }
    Player& player() { return game->player; }
};

TEST_F(PlayerDrawingTest, ShipIsDrawnAtTheWholeUnitPositionAndLeavesTheTransformStack) {
    Renderer renderer(kBatch);
    player().draw(renderer);
    ASSERT_EQ(renderer.vertices.size(), std::size_t(kShipVertices));
    EXPECT_EQ(renderer.vertices[kCoreFirst].x, 300.0f);
    EXPECT_EQ(renderer.vertices[kCoreFirst].y, 201.0f);
    EXPECT_NEAR(radiusOf(renderer.vertices[0], 300.0f, 201.0f), 16.0f, 1e-3f);
    EXPECT_EQ(renderer.transforms.size(), std::size_t(1));
}

TEST_F(PlayerDrawingTest, LeadInGrowsTheShipFromNothingWithAnOvershoot) {
    struct Case {
        float progress;
        float scale;
        int bodyAlpha;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0},
        {0.39f, 0.0f, 0},
        {0.46f, 0.1f + 1.5f * std::sin(0.1f * kPi), int(192 * 0.4f)},
        {0.7f, 2.0f, 192},
        {1.0f, 1.0f, 192},
    };
    game->introActive = true;
    for (const Case& c : cases) {
        game->introProgress = c.progress;
        Renderer renderer(kBatch);
        player().draw(renderer);
        ASSERT_EQ(renderer.vertices.size(), std::size_t(kShipVertices)) << c.progress;
        EXPECT_NEAR(radiusOf(renderer.vertices[0], 300.0f, 201.0f), 16.0f * c.scale, 1e-3f) << c.progress;
        EXPECT_EQ(renderer.vertices[0].colour.a, c.bodyAlpha) << c.progress;
    }
}

TEST_F(PlayerDrawingTest, GameOverProgressFollowsTheStateClockOnlyOnceTheGameIsLost) {
    struct Case {
        int lives;
        float stateTime;
        float progress;
        int bodyAlpha;
    };
    const Case cases[] = {
        {0, 3.0f, 0.0f, 192},      // still playing
        {-1, 0.5f, 0.0f, 192},     // lost, but not yet half a second ago
        {-1, 0.725f, 0.15f, 192},  // shrinking
        {-1, 0.94f, 0.44f / 1.5f, 192},
        {-1, 0.96f, 0.46f / 1.5f, 0},   // gone: the burst takes its place
        {-1, 1.99f, 1.49f / 1.5f, 0},
        {-1, 2.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        player().lives = c.lives;
        gStateTime = c.stateTime;
        Renderer renderer(kBatch);
        player().draw(renderer);
        EXPECT_NEAR(player().ship.gameOverProgress, c.progress, 1e-5f) << c.stateTime;
        EXPECT_EQ(renderer.vertices[0].colour.a, c.bodyAlpha) << c.stateTime;
    }
}

TEST_F(PlayerDrawingTest, ProtectionRingShowsWhileProtectedAndAliveAndFadesAtTheEnd) {
    struct Case {
        float hitTimer;
        float hitStop;
        float superbeamStart;
        int lives;
        bool drawn;
        float strength;   // t of the ring
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 2, false, 0.0f},
        {2.0f, 0.0f, 0.0f, 2, true, 1.0f},
        {0.4f, 0.0f, 0.0f, 2, true, 0.5f},
        {0.0f, 0.5f, 0.0f, 2, true, 0.0f},   // hit-stop alone: the ring is drawn, faded to nothing
        {0.0f, 0.0f, 0.5f, 0, true, 0.0f},
        {2.0f, 1.0f, 0.0f, -1, false, 0.0f}, // the last life is lost
    };
    for (const Case& c : cases) {
        player().hitTimer = c.hitTimer;
        player().hitStop = c.hitStop;
        player().superbeamStart = c.superbeamStart;
        player().lives = c.lives;
        player().ship.hitFlash = 1.0f;
        player().ship.superbeamPulse = 0.0f;
        Renderer renderer(kBatch);
        player().drawEffects(renderer);
        if (c.superbeamStart > 0.0f) {
            // The gauge follows the ring; only the ring's 96 vertices are checked.
            ASSERT_GE(renderer.vertices.size(), std::size_t(96));
        } else {
            ASSERT_EQ(renderer.vertices.size(), std::size_t(c.drawn ? 96 : 0)) << c.hitTimer << " " << c.lives;
        }
        if (!c.drawn) {
            continue;
        }
        const float alphaScale = 0.85f * std::min(2.0f * c.strength, 1.0f);
        // Cell 0 starts at angle 0 (clock 0): inner at 36, outer at R = 44 + 32 t.
        EXPECT_NEAR(renderer.vertices[0].x, 300.0f + 36.0f, 1e-3f);
        EXPECT_NEAR(renderer.vertices[0].y, 201.0f, 1e-3f);
        EXPECT_NEAR(radiusOf(renderer.vertices[5], 300.0f, 201.0f), 44.0f + 32.0f * c.strength, 1e-3f);
        EXPECT_EQ(renderer.vertices[0].colour.a, int(96.0f * alphaScale)) << c.hitTimer;
    }
}

TEST(WavyRingDrawing, BulgesOppositeItsStartRisesInAlphaAndTurnsInSteps) {
    Renderer renderer(kBatch);
    ShipDrawState s;
    s.clock = 0.1f;   // 12 x 0.1 / (pi/8) = 3.06: three steps of pi/8
    drawWavyRing(renderer, s, 1.0f);
    ASSERT_EQ(renderer.vertices.size(), std::size_t(16 * 6));
    const float rotation = 3.0f * kPi / 8.0f;
    // Cell i: (I0, I1, O1), (I0, O1, O0).
    const Vertex& firstInner = renderer.vertices[0];
    EXPECT_NEAR(firstInner.x, 36.0f * std::cos(rotation), 1e-3f);
    EXPECT_NEAR(firstInner.y, 36.0f * std::sin(rotation), 1e-3f);
    EXPECT_NEAR(radiusOf(renderer.vertices[5]), 76.0f, 1e-3f);             // O0 of cell 0
    EXPECT_NEAR(radiusOf(renderer.vertices[8 * 6 + 5]), 76.0f + 12.0f, 1e-3f);   // O0 of cell 8
    for (int i = 0; i < 16; ++i) {
        const int alpha = int((96.0f + 159.0f * (float(i) / 16.0f)) * 0.85f);
        EXPECT_EQ(renderer.vertices[std::size_t(i * 6)].colour, (Color{0, 255, 255, std::uint8_t(alpha)})) << i;
    }
}

TEST(ArcSegment, CornersLieOnThePaddedRadiiAndTheBevelShortensBothChords) {
    const ArcSegmentCorners plain = arcSegmentCorners(kHalfPi, 0.0f, 100.0f, 200.0f, 0.0f, 10.0f, 10.0f, 20.0f);
    EXPECT_NEAR(plain.innerStart.x, 10.0f, 1e-4f);
    EXPECT_NEAR(plain.innerStart.y, 130.0f, 1e-4f);
    EXPECT_NEAR(plain.innerEnd.x, 120.0f, 1e-4f);
    EXPECT_NEAR(plain.innerEnd.y, 20.0f, 1e-4f);
    EXPECT_NEAR(plain.outerStart.y, 210.0f, 1e-4f);
    EXPECT_NEAR(plain.outerEnd.x, 200.0f, 1e-4f);

    const ArcSegmentCorners bevelled = arcSegmentCorners(kHalfPi, 0.0f, 100.0f, 200.0f, 5.0f, 10.0f, 10.0f, 20.0f);
    const auto length = [](Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); };
    EXPECT_NEAR(length(bevelled.innerStart, bevelled.innerEnd), 110.0f * std::sqrt(2.0f) - 10.0f, 1e-3f);
    EXPECT_NEAR(length(bevelled.outerStart, bevelled.outerEnd), 190.0f * std::sqrt(2.0f) - 10.0f, 1e-3f);
    // Moved along the chord, toward each other.
    EXPECT_NEAR(bevelled.innerStart.x, 10.0f + 5.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(bevelled.innerEnd.y, 20.0f + 5.0f / std::sqrt(2.0f), 1e-3f);

    // A cell of no width keeps its corners instead of dividing by zero.
    const ArcSegmentCorners empty = arcSegmentCorners(1.0f, 1.0f, 80.0f, 128.0f, 5.0f, 7.0f, 0.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(empty.innerStart.x) && std::isfinite(empty.outerEnd.y));
    EXPECT_EQ(empty.innerStart, empty.innerEnd);
}

// Distance from the centre of a cell corner on radius r moved by bevel along the chord of the cell's
// 15 degrees: the chord leans inward by half that angle.
float bevelledRadius(float r, float bevel) {
    return std::sqrt(r * r + bevel * bevel - 2.0f * r * bevel * std::sin(kPi / 24.0f));
}

// Gauge batches: per drawn cell a backing quad, then its lit quad when lit.
struct GaugeCell {
    int cell;
    const Vertex* backing;   // 6 vertices
    const Vertex* lit;       // 6 vertices or null
};

std::vector<GaugeCell> readGauge(const Renderer& renderer, float level, float growth) {
    const int full = int(8.0f * level);
    std::vector<GaugeCell> cells;
    std::size_t at = 0;
    for (int i = 0; i < 8; ++i) {
        if (growth < float(i) / 13.0f) {
            continue;
        }
        GaugeCell cell{i, &renderer.vertices[at], nullptr};
        at += 6;
        if (i <= full) {
            cell.lit = &renderer.vertices[at];
            at += 6;
        }
        cells.push_back(cell);
    }
    EXPECT_EQ(at, renderer.vertices.size());
    return cells;
}

TEST(ArcFanDrawing, LevelFillsCellsFromTheLeftEndAndGrowthPopsThemOutInTurn) {
    struct Case {
        float level;
        float growth;
        int drawnCells;
        int fullCells;   // lit cells with their whole quad
    };
    const Case cases[] = {
        {1.0f, 1.0f, 8, 8},
        {0.5f, 1.0f, 8, 4},     // cell 4 is drawn with zero width
        {0.3f, 1.0f, 8, 2},     // 2.4 cells: cell 2 is 40 % lit
        {1.0f, 7.0f / 13.0f - 0.001f, 7, 7},
        {1.0f, 7.0f / 13.0f, 8, 8},
    };
    for (const Case& c : cases) {
        Renderer renderer(kBatch);
        ShipDrawState s;
        drawArcFan(renderer, s, c.level, c.growth);
        const std::vector<GaugeCell> cells = readGauge(renderer, c.level, c.growth);
        ASSERT_EQ(int(cells.size()), c.drawnCells) << c.level << " " << c.growth;
        int full = 0;
        for (const GaugeCell& cell : cells) {
            EXPECT_EQ(cell.backing[0].colour, (Color{0, 0, 0, 136}));
            if (cell.lit == nullptr) {
                continue;
            }
            Color expected = lerpColor(kHotPink, float(cell.cell) / 8.0f, kAzure);
            expected.a = 216;
            EXPECT_EQ(cell.lit[0].colour, expected) << cell.cell;
            full += cell.cell < int(8.0f * c.level) ? 1 : 0;
        }
        EXPECT_EQ(full, c.fullCells) << c.level;
    }
}

TEST(ArcFanDrawing, CellsSpanTheArcFromUnderTheShipToTheRightAndTheRadiusFollowsTheLevel) {
    struct Case {
        float level;
        float baseRadius;
    };
    for (const Case& c : {Case{1.0f, 96.0f}, Case{0.0f, 80.0f}, Case{0.5f, 88.0f}}) {
        Renderer renderer(kBatch);
        ShipDrawState s;
        drawArcFan(renderer, s, c.level, 1.0f);
        const std::vector<GaugeCell> cells = readGauge(renderer, c.level, 1.0f);
        ASSERT_EQ(cells.size(), std::size_t(8));
        // Cell 0's backing: P1 at 120 degrees on rIn + 4, moved 2 along its chord.
        const Vertex& p1 = cells[0].backing[0];
        EXPECT_NEAR(radiusOf(p1), bevelledRadius(c.baseRadius + 4.0f, 2.0f), 1e-2f) << c.level;
        EXPECT_LT(p1.x, 0.0f);
        EXPECT_GT(p1.y, 0.0f);
        // Cell 7's backing ends at 0 degrees, on the ship's right: P2 moved 2 back along its chord.
        const Vertex& p2 = cells[7].backing[1];
        EXPECT_GT(p2.x, c.baseRadius);
        EXPECT_NEAR(p2.y, 2.0f * std::cos(kPi / 24.0f), 1e-3f);
    }
}

TEST(ArcFanDrawing, ThePartialCellIsLitNextToItsStartEdge) {
    Renderer renderer(kBatch);
    ShipDrawState s;
    drawArcFan(renderer, s, 0.3f, 1.0f);   // n = 2, frac = 0.4
    const std::vector<GaugeCell> cells = readGauge(renderer, 0.3f, 1.0f);
    const Vertex* lit = cells[2].lit;
    ASSERT_NE(lit, nullptr);
    const ArcSegmentCorners q = arcSegmentCorners(kTwoPi / 3.0f * (1.0f - 2.0f / 8.0f),
                                                  kTwoPi / 3.0f * (1.0f - 3.0f / 8.0f), 84.8f, 132.8f, 5.0f,
                                                  7.0f, 0.0f, 0.0f);
    // (L1, M2, M4), (L1, M4, L3) with M = 40 % of the way along each chord.
    EXPECT_NEAR(lit[0].x, q.innerStart.x, 1e-3f);
    EXPECT_NEAR(lit[1].x, q.innerStart.x + (q.innerEnd.x - q.innerStart.x) * 0.4f, 1e-3f);
    EXPECT_NEAR(lit[2].y, q.outerStart.y + (q.outerEnd.y - q.outerStart.y) * 0.4f, 1e-3f);
    EXPECT_NEAR(lit[5].x, q.outerStart.x, 1e-3f);
    // At level 0.5 the fifth cell has no width at all.
    Renderer half(kBatch);
    drawArcFan(half, s, 0.5f, 1.0f);
    const Vertex* zero = readGauge(half, 0.5f, 1.0f)[4].lit;
    EXPECT_EQ(zero[0].x, zero[1].x);
    EXPECT_EQ(zero[0].y, zero[1].y);
}

TEST(ArcFanDrawing, CellsOvershootAsTheyGrowAndFollowTheShipAhead) {
    Renderer renderer(kBatch);
    ShipDrawState s;
    s.heading = kPi;
    s.speedFactor = 1.0f;   // centre 16 units behind +x: (-16, 0)
    // Cell 0 half grown (q = 0.5): size 0.25 + 0.75 x 1.25 = 1.1875.
    drawArcFan(renderer, s, 1.0f, 3.0f / 13.0f);
    const std::vector<GaugeCell> cells = readGauge(renderer, 1.0f, 3.0f / 13.0f);
    ASSERT_EQ(cells.size(), std::size_t(4));
    const float rIn = 1.1875f * 96.0f;
    EXPECT_NEAR(radiusOf(cells[0].backing[0], -16.0f, 0.0f), bevelledRadius(rIn + 4.0f, 2.0f), 1e-2f);
    const float outer = rIn + 48.0f * 1.1875f - 4.0f;
    EXPECT_NEAR(radiusOf(cells[0].backing[5], -16.0f, 0.0f), bevelledRadius(outer, 2.0f), 1e-2f);
}

TEST_F(PlayerDrawingTest, GaugeFillsDuringTheActivationThenShowsTheTimeLeft) {
    struct Case {
        float superbeamStart;
        float superbeamTimer;
        float pulse;
        bool drawn;
        float level;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, false, 0.0f},
        {0.8f, 6.0f, 0.2f, true, 0.4f},   // filling over the first half second
        {0.3f, 6.0f, 0.7f, true, 1.0f},
        {0.0f, 3.0f, 1.0f, true, 0.5f},
        {0.0f, 0.0f, 0.5f, true, 0.0f},   // shrinking away after the end
    };
    for (const Case& c : cases) {
        player().hitTimer = 0.0f;
        player().hitStop = 0.0f;
        player().lives = -1;   // keeps the ring out of the batch
        player().superbeamStart = c.superbeamStart;
        player().superbeamTimer = c.superbeamTimer;
        player().ship.superbeamPulse = c.pulse;
        Renderer renderer(kBatch);
        player().drawEffects(renderer);
        if (!c.drawn) {
            EXPECT_TRUE(renderer.vertices.empty());
            continue;
        }
        Renderer expected(kBatch);
        expected.translate(300.0f, 201.0f);
        drawArcFan(expected, player().ship, c.level, c.pulse);
        ASSERT_EQ(renderer.vertices.size(), expected.vertices.size()) << c.superbeamStart;
        for (std::size_t i = 0; i < expected.vertices.size(); ++i) {
            EXPECT_NEAR(renderer.vertices[i].x, expected.vertices[i].x, 1e-3f) << i;
            EXPECT_NEAR(renderer.vertices[i].y, expected.vertices[i].y, 1e-3f) << i;
        }
        EXPECT_EQ(renderer.transforms.size(), std::size_t(1));
    }
}

} // namespace

// Drawn for real: the ship at rest, at top speed, and with the SUPERBEAM ready, gauge and ring.

namespace {

void fillBackdrop(Renderer& renderer, float w, float h) {
    const Color dark{8, 10, 24, 255};
    renderer.addTriangle(dark, 0.0f, 0.0f, w, 0.0f, w, h);
    renderer.addTriangle(dark, 0.0f, 0.0f, w, h, 0.0f, h);
}

TEST_F(PlayerDrawingTest, ScreenShowsTheShipAtRestMovingAndWithTheSuperbeam) {
    GlTestContext gl(720, 280);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    gl.beginFrame();
    fillBackdrop(renderer, 720.0f, 280.0f);
    Player& p = player();
    p.lives = 2;

    // At rest.
    p.position = {100.0f, 140.0f};
    p.ship = ShipDrawState();
    p.draw(renderer);

    // At top speed, heading right.
    p.position = {300.0f, 140.0f};
    p.ship.heading = 0.0f;
    p.ship.speedFactor = 1.0f;
    p.draw(renderer);

    // SUPERBEAM running with half its time left, protected, moving down-left, fully lit.
    p.position = {560.0f, 110.0f};
    p.ship.heading = 2.3f;
    p.ship.speedFactor = 0.6f;
    p.ship.clock = 1.0f / 3.0f;
    p.ship.glow = 1.0f;
    p.ship.superbeamPulse = 1.0f;
    p.ship.hitFlash = 1.0f;
    p.superbeamTimer = 3.0f;
    p.hitTimer = 1.5f;
    p.drawEffects(renderer);
    p.draw(renderer);
    renderer.flush();
    gl.saveScreenshot("player_ship_screen.png");

    const auto channel = [](unsigned int pixel, int shift) { return int((pixel >> shift) & 0xFF); };
    // The ship at rest: pale body at 12 units out, dark core at the centre.
    const unsigned int body = gl.pixelAt(100 + 12, 140);
    EXPECT_GT(channel(body, 8), 150);
    const unsigned int core = gl.pixelAt(100, 140);
    EXPECT_LT(channel(core, 8), 90);
    // At speed the rear reaches past 20 units behind; at rest nothing is there.
    EXPECT_GT(channel(gl.pixelAt(300 - 21, 140), 8), 100);
    EXPECT_LT(channel(gl.pixelAt(100 - 21, 140), 8), 40);
    // The lit core of the SUPERBEAM ship is magenta.
    const Vec2 lead = Vec2{std::cos(2.3f), std::sin(2.3f)} * 3.6f;
    const unsigned int litCore = gl.pixelAt(560 + int(std::round(lead.x)), 110 + int(std::round(lead.y)));
    EXPECT_GT(channel(litCore, 0), 150);
    EXPECT_LT(channel(litCore, 8), 120);
    // A gauge cell below the ship: pink-to-blue over the dark backing.
    int gaugePixels = 0;
    for (int y = 160; y < 270; ++y) {
        for (int x = 460; x < 700; ++x) {
            const unsigned int px = gl.pixelAt(x, y);
            gaugePixels += channel(px, 16) > 120 && channel(px, 8) < 140 ? 1 : 0;
        }
    }
    EXPECT_GT(gaugePixels, 500);
    // The cyan protection ring, between 36 and 76 units out.
    int ringPixels = 0;
    for (int x = 560 - 74; x < 560 - 40; ++x) {
        const unsigned int px = gl.pixelAt(x, 110);
        ringPixels += channel(px, 8) > 120 && channel(px, 16) > 120 && channel(px, 0) < 120 ? 1 : 0;
    }
    EXPECT_GT(ringPixels, 10);
}

} // namespace
