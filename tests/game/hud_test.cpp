// The HUD bar's widgets: the padded, grouped score, the multiplier segments, the SUPERBEAM cells, the
// lives and the wave number; every widget measures without a renderer what it draws; the shown
// multiplier catches up without losing a level-up.
#include "app/app_state.h"
#include "draw_recorder.h"
#include "engine/geometry.h"
#include "engine/resource_pack.h"
#include "game/endless_mode.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game/waves_mode.h"
#include "game_test_support.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"
#include "text/block_font.h"
#include "text/language.h"
#include "text/strings.h"
#include "text/format.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using HudWidget = float (*)(Game*, float, Renderer*, int, float);
// Indexed by HUD slot; LayoutPlacesTheWidgetsFortyUnitsApartFromTheLeftInset expects hudLayout to
// place the slots in this order.
constexpr HudWidget kWidgets[kHudSlotCount] = {drawHudScore, drawHudMultiplier, drawHudSuperbeamMeter,
                                               drawHudLives, drawHudWaveOrZone};
// A non-zero x shows up any widget that draws from 0 instead of from the x it is given.
constexpr float kWidgetX = 100.0f;
constexpr float kWidgetGap = 40.0f;

class HudTest : public GameFixture {
protected:
    // The GL context is checked before the fixture sets up, since fonts and the renderer need it.
    // A fixed gElapsedTime of 0.3 keeps hudCycleColor repeatable.
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        GameFixture::SetUp();
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansLightPath, "0Arame-Thin.ttf"));
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "0Arame-Regular.ttf"));
        gUiFonts[UiFontThin] = Font(&pack, "0Arame-Thin.ttf", "", &renderer, 0);
        gUiFonts[UiFontRegular] = Font(&pack, "0Arame-Regular.ttf", "", &renderer, 0);
        ASSERT_GE(gUiFonts[UiFontRegular].fontId, 0);
        gElapsedTime = 0.3f;
    }
    // Restores the global fonts and the thousands separator, which the tests change, so they do
    // not leak into later tests.
    void TearDown() override {
        deleteFontStashes();
        gUiFonts[0] = Font();
        gUiFonts[1] = Font();
        pack.close();
        gThousandsSeparator = ",";
        GameFixture::TearDown();
    }

    // Replaces the fixture's game with one of the given mode.
    void useMode(GameMode* newMode) {
        // gGame is repointed too, because drawHud reads the global rather than the fixture's
        // pointer.
        delete game;
        game = new Game(newMode);
        gGame = game;
    }

    // The vertices one call draws, flushed at its end.
    std::vector<Vertex> drawn(const std::function<void(Renderer&)>& draw) {
        // The recorder must exist before drawing, and the flush happens inside its lifetime.
        // Otherwise vertices still buffered in the renderer would not be captured.
        DrawRecorder recorder;
        draw(renderer);
        renderer.flush();
        return recorder.vertices();
    }

    std::vector<Vertex> widgetShapes(HudWidget widget, float alpha = 1.0f) {
        return drawn([&](Renderer& r) { widget(game, kWidgetX, &r, HudPassShapes, alpha); });
    }

    // Members initialise in declaration order, so the GL context and the font pack exist before
    // the renderer is built.
    GlTestContext gl{64, 64};
    TempFontPack fonts;
    FileResourcePack pack{fonts.directory};
    Renderer renderer{60000};
};

// Positions are compared within 1e-3 and colours exactly. A size mismatch stops the comparison at
// once.
void expectSameVertices(const std::vector<Vertex>& actual, const std::vector<Vertex>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "vertex " << i;
        EXPECT_EQ(actual[i].colour, expected[i].colour) << "vertex " << i;
    }
}

float blockWidth(const std::string& text, float scale) {
    return measureBlockText(text.c_str(), scale).x;
}

// Each case checks that the dim pad is the leading part of the template the digits do not cover.
// For example, 1234 gives "1,234" after "0,00", making "0,000,000". The bright digits are
// right-aligned at x + width(pad + digits) - width(digits).
TEST_F(HudTest, ScoreShowsTheUncoveredTemplateDimAndTheGroupedDigitsBright) {
    struct Case {
        const char* separator;
        std::int64_t score;
        const char* pad;
        const char* digits;
    };
    const Case cases[] = {
        {",", 1234, "0,00", "1,234"},
        {",", 12345678, "", "12,345,678"},
        {".", 0, "0.000.00", "0"},
        {",", 1234567890, "", "1,234,567,890"},
        {",", 999, "0,000,", "999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        gThousandsSeparator = c.separator;
        game->player.score = c.score;
        const std::string pad = c.pad;
        const std::string digits = c.digits;
        // A precondition: the grouping rule itself is formatNumber's, so a failure here points
        // there and not at the widget.
        ASSERT_EQ(formatNumber(c.score, true), digits);

        std::vector<Vertex> expected = drawn([&](Renderer& r) {
            drawBlockText(r, pad.c_str(), 4.0f, kHudDimColor, kWidgetX, 7.0f);
            drawBlockText(r, digits.c_str(), 4.0f, kHudColor, kWidgetX + blockWidth(pad + digits, 4.0f) -
                          blockWidth(digits, 4.0f), 7.0f);
        });
        expectSameVertices(widgetShapes(drawHudScore), expected);

        // The template is three groups. Scores that are wider, such as "12,345,678" or
        // "1,234,567,890", widen the widget beyond it, hence the max.
        const std::string templateText = std::string("0") + c.separator + "000" + c.separator + "000";
        const float width = drawHudScore(game, kWidgetX, nullptr, HudPassShapes, 1.0f);
        EXPECT_FLOAT_EQ(width, std::max(blockWidth(templateText, 4.0f), blockWidth(pad + digits, 4.0f)));
    }
}

TEST_F(HudTest, EveryWidgetMeasuresWithoutARendererWhatItDrawsAndKeepsToItsSlot) {
    const std::vector<std::pair<const char*, std::function<void(Game&)>>> states = {
        {"fresh game", [](Game&) {}},
        {"long run", [](Game& g) {
             g.player.score = 987654321;
             g.multiplierShown = 28;
             g.progressShown = 7;
             g.newSegments = 2;
             g.levelFlash = 1.0f;
         }},
        {"superbeam running", [](Game& g) {
             g.player.superbeamTimer = 3.0f;
             g.multiplierShown = 9;
         }},
        {"superbeam ready", [](Game& g) {
             g.player.superbeamMeter = 7.0f;
             g.meterShown = 7.0f;
             g.time = 1.5f;
         }},
        {"meter rising", [](Game& g) {
             g.player.superbeamMeter = 4.0f;
             g.meterShown = 3.4f;
             g.meterRiseFrom = 2.0f;
             g.meterRise = 0.6f;
         }},
        {"game over", [](Game& g) { g.player.lives = -1; }},
    };
    for (const auto& [name, setUp] : states) {
        SCOPED_TRACE(name);
        // The states are applied in turn to the same game without a reset, so each one runs on top
        // of the fields the earlier ones set.
        setUp(*game);
        for (int i = 0; i < kHudSlotCount; ++i) {
            SCOPED_TRACE(i);
            const float measured = kWidgets[i](game, kWidgetX, nullptr, HudPassShapes | HudPassText, 1.0f);
            float drawnWidth = 0.0f;
            std::vector<Vertex> shapes = drawn([&](Renderer& r) {
                drawnWidth = kWidgets[i](game, kWidgetX, &r, HudPassShapes | HudPassText, 1.0f);
            });
            // Exact equality: measuring and drawing must take the same arithmetic path. The
            // text-only pass at alpha 0.5 must report the same width.
            EXPECT_EQ(measured, drawnWidth);
            EXPECT_EQ(measured, kWidgets[i](game, kWidgetX, nullptr, HudPassText, 0.5f));
            EXPECT_GT(measured, 0.0f);
            // Nothing reaches left of the slot or into the next widget's.
            for (const Vertex& v : shapes) {
                // The half-unit margin allows for edge rounding on the left. On the right, a shape
                // may reach into the gap but not past it into the next slot.
                EXPECT_GE(v.x, kWidgetX - 0.5f);
                EXPECT_LT(v.x, kWidgetX + measured + kWidgetGap);
            }
        }
    }
}

// Slots start at an inset of 8. Each next x is the previous x plus its width plus 40, and each
// width is measured at the slot's own x.
TEST_F(HudTest, LayoutPlacesTheWidgetsFortyUnitsApartFromTheLeftInset) {
    game->player.score = 12345;
    HudSlot layout[kHudSlotCount];
    game->hudLayout(layout);
    float x = 8.0f;
    for (int i = 0; i < kHudSlotCount; ++i) {
        EXPECT_FLOAT_EQ(layout[i].x, x);
        EXPECT_FLOAT_EQ(layout[i].width, kWidgets[i](game, x, nullptr, HudPassShapes, 1.0f));
        x += layout[i].width + kWidgetGap;
    }
}

// Each case gives a multiplier, its segment count and its segment width. Wider levels get narrower
// segments, e.g. 12 segments of 4 at multiplier 28.
TEST_F(HudTest, MultiplierSegmentsNarrowToFitTheBarAndFlashWhenNew) {
    struct Case {
        int multiplier;
        int segments;
        float width;
    };
    const Case cases[] = {{1, 5, 10.0f}, {14, 7, 10.0f}, {20, 10, 6.0f}, {28, 12, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        game->multiplierShown = c.multiplier;
        game->progressShown = 4;
        game->newSegments = 2;
        game->levelFlash = 1.5f;
        std::vector<Vertex> v = widgetShapes(drawHudMultiplier);
        ASSERT_GE(v.size(), std::size_t(c.segments * 6));
        // The segments are the last c.segments * 6 vertices (two triangles each), after the
        // digits.
        const Vertex* segments = v.data() + v.size() - std::size_t(c.segments) * 6;
        const float bx = kWidgetX + blockWidth("00x", 3.0f) + 10.0f;
        for (int i = 0; i < c.segments; ++i) {
            SCOPED_TRACE(i);
            const Vertex* s = segments + i * 6;
            const bool last = i == c.segments - 1;
            // Segments step by their width plus a 2-unit gap. The last one is 16 wide and 16 tall,
            // the others 14 tall. Each top edge is offset right by its height, so the shapes lean.
            const float sx = bx + float(i) * (c.width + 2.0f);
            const float size = last ? 16.0f : c.width;
            const float height = last ? 16.0f : 14.0f;
            EXPECT_FLOAT_EQ(s[0].x, sx);
            EXPECT_FLOAT_EQ(s[0].y, 28.0f);
            EXPECT_FLOAT_EQ(s[1].x, sx + size);
            EXPECT_FLOAT_EQ(s[2].x, sx + size + height);
            EXPECT_FLOAT_EQ(s[2].y, 28.0f - height);
            // With 4 segments shown and 2 of them new, indices 0–1 are bright, 2–3 take the cycle
            // colour and the rest are dim.
            Color expected = i < 2 ? kHudColor : i < 4 ? hudCycleColor(sx) : kHudDimColor;
            EXPECT_EQ(s[0].colour, expected);
        }
        // The bar's total span, e.g. 5 segments of 10: 12 * 4 + 16 = 64.
        EXPECT_FLOAT_EQ(segments[(c.segments - 1) * 6 + 1].x - bx, (c.width + 2.0f) * float(c.segments - 1) + 16.0f);
    }
}

// The text is right-aligned in a box as wide as "00x". Truncating the widget's vertices to the
// expected count keeps only the text, which is drawn before the segments.
TEST_F(HudTest, MultiplierTextDoublesInCyclingColoursDuringTheSuperbeam) {
    game->multiplierShown = 6;
    const float box = blockWidth("00x", 3.0f);
    std::vector<Vertex> calm = drawn([&](Renderer& r) {
        drawBlockText(r, "6x", 3.0f, kTextColor, kWidgetX + box - blockWidth("6x", 3.0f), 7.0f);
    });
    std::vector<Vertex> plain = widgetShapes(drawHudMultiplier);
    plain.resize(calm.size());
    expectSameVertices(plain, calm);

    // While the superbeam timer runs, 6 shows as "12x" in the cycle colour taken at the text's own
    // x.
    game->player.superbeamTimer = 2.0f;
    const float tx = kWidgetX + box - blockWidth("12x", 3.0f);
    std::vector<Vertex> doubled = drawn([&](Renderer& r) {
        drawBlockText(r, "12x", 3.0f, hudCycleColor(tx), tx, 7.0f);
    });
    std::vector<Vertex> running = widgetShapes(drawHudMultiplier);
    running.resize(doubled.size());
    expectSameVertices(running, doubled);
}

// Cell i sits at 50 + 18 * i - drop[i], lowered by drop[i], with height heights[i]. A partial cell
// covers s0 to s1 of its 16-unit width. For example, from 2.5 over 2.0 gives the back half of cell
// 2, all of cell 3 and the front half of cell 4.
TEST_F(HudTest, CellBarFillsPartCellsLeaningRightAndGrowingTaller) {
    struct Cell {
        int index;
        float s0;
        float s1;
    };
    struct Case {
        float from;
        float amount;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {0.0f, 3.5f, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0.5f}}},
        {3.0f, 1.0f, {{3, 0, 1}}},
        {2.5f, 2.0f, {{2, 0.5f, 1}, {3, 0, 1}, {4, 0, 0.5f}}},
        {0.0f, 7.0f, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 1}}},
        {0.0f, 0.0f, {}},
    };
    const float drop[7] = {0, 0, 0, 3, 3, 3, 3};
    const float heights[7] = {14, 14, 19, 22, 24, 24, 27};
    const Color dim = kHudDimColor;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.amount);
        // Zero amount draws nothing at all, as the empty case checks.
        std::vector<Vertex> v = drawn([&](Renderer& r) { drawCellBar(r, dim, c.from, c.amount, 0.0f, 50, 28); });
        ASSERT_EQ(v.size(), c.cells.size() * 6);
        for (std::size_t k = 0; k < c.cells.size(); ++k) {
            const Cell& cell = c.cells[k];
            const Vertex* q = v.data() + k * 6;
            const float left = 50.0f + 18.0f * float(cell.index) - drop[cell.index] + 16.0f * cell.s0;
            const float bottom = 28.0f + drop[cell.index];
            const float h = heights[cell.index];
            EXPECT_FLOAT_EQ(q[0].x, left);
            EXPECT_FLOAT_EQ(q[0].y, bottom);
            EXPECT_FLOAT_EQ(q[1].x, left + 16.0f * (cell.s1 - cell.s0));
            EXPECT_FLOAT_EQ(q[2].x, left + 16.0f * (cell.s1 - cell.s0) + h);
            EXPECT_FLOAT_EQ(q[2].y, bottom - h);
            EXPECT_EQ(q[0].colour, dim);
        }
    }
    // A flashing bar takes the cycle colour of each cell and keeps its own alpha.
    std::vector<Vertex> flashing = drawn([&](Renderer& r) { drawCellBar(r, dim, 0.0f, 2.0f, 1.0f, 50, 28); });
    ASSERT_EQ(flashing.size(), 12u);
    // The second cell starts at 50 + 18 * 1 - 0 = 68, so its colour is the cycle colour at 68 with
    // alpha 64.
    EXPECT_EQ(flashing[6].colour, withAlpha(hudCycleColor(68.0f), 64));
}

// Both labels share a column as wide as the wider one, and the bar starts 10 units after it.
TEST_F(HudTest, SuperbeamMeterShowsTheGainedPartFlashingAndBlinksReadyWhenFull) {
    const float column = std::max(measureText(getString(StrHudReady).c_str(), UiFontRegular, 2.0f),
                                  measureText(getString(StrHudSuperbeam).c_str(), UiFontRegular, 2.0f));
    const float bx = kWidgetX + column + 10.0f;
    game->player.superbeamMeter = 4.0f;
    game->meterShown = 3.5f;
    game->meterRiseFrom = 2.0f;
    game->meterRise = 0.25f;
    // The expected drawing has three layers: the dim 7-cell background, bright cells up to the
    // shown 3.5, and a flashing overlay from meterRiseFrom 2 over the 1.5 gained.
    std::vector<Vertex> rising = drawn([&](Renderer& r) {
        drawCellBar(r, kHudDimColor, 0.0f, 7.0f, 0.0f, bx, 28.0f);
        drawCellBar(r, kHudColor, 0.0f, 3.5f, 0.0f, bx, 28.0f);
        drawCellBar(r, kHudColor, 2.0f, 1.5f, 0.5f, bx, 28.0f);
    });
    expectSameVertices(widgetShapes(drawHudSuperbeamMeter), rising);

    game->player.superbeamMeter = 7.0f;
    game->meterShown = 7.0f;
    std::vector<Vertex> ready = drawn([&](Renderer& r) {
        drawCellBar(r, kHudDimColor, 0.0f, 7.0f, 0.0f, bx, 28.0f);
        drawCellBar(r, kHudColor, 0.0f, 7.0f, 1.0f, bx, 28.0f);
    });
    expectSameVertices(widgetShapes(drawHudSuperbeamMeter), ready);

    // The label: READY! in the second half of each 2-s cycle, centred in its column.
    struct Case {
        float time;
        bool ready;
        StringId label;
    };
    // Inside each 2 s cycle, 0.5 falls in the first half and 1.5 and 3.2 (1.2 into its cycle) in
    // the second. A meter below 7 never shows READY!.
    const Case cases[] = {{0.5f, true, StrHudSuperbeam}, {1.5f, true, StrHudReady}, {3.2f, true, StrHudReady},
                          {1.5f, false, StrHudSuperbeam}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        game->time = c.time;
        game->player.superbeamMeter = c.ready ? 7.0f : 5.0f;
        const std::string label = getString(c.label);
        // The ready label takes the cycle colour at the widget's x, not at the label's own x.
        const Color colour = c.ready ? hudCycleColor(kWidgetX) : kTextColor;
        const float lx = kWidgetX + column * 0.5f - measureText(label.c_str(), UiFontRegular, 2.0f) * 0.5f;
        std::vector<Vertex> expected = drawn([&](Renderer& r) {
            drawText(r, label.c_str(), 2.0f, UiFontRegular, colour, lx, 10.0f);
        });
        std::vector<Vertex> text = drawn([&](Renderer& r) {
            drawHudSuperbeamMeter(game, kWidgetX, &r, HudPassText, 1.0f);
        });
        expectSameVertices(text, expected);
    }
}

// With mode->lives at 3 there are four icons: the ship in play is counted, so lives 3 lights 4
// icons and game over (-1) lights none.
TEST_F(HudTest, LifeIconsAreBrightUpToTheLifeCountWithTheShipInPlayCounting) {
    mode->lives = 3;
    struct Case {
        int lives;
        int bright;
    };
    const Case cases[] = {{3, 4}, {2, 3}, {0, 1}, {-1, 0}};
    const float lw = measureText(getString(StrHudLives).c_str(), UiFontRegular, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        game->player.lives = c.lives;
        std::vector<Vertex> v = widgetShapes(drawHudLives);
        ASSERT_EQ(v.size(), 4u * 6u);
        int bright = 0;
        for (int i = 0; i < 4; ++i) {
            const Vertex* icon = v.data() + i * 6;
            bright += icon[0].colour == kHudColor;
            EXPECT_EQ(icon[0].colour, i < c.bright ? kHudColor : kHudDimColor);
            // Icons start after the label and a 10-unit gap, 24 apart. Each runs from y 18 down to
            // 8.
            EXPECT_FLOAT_EQ(icon[0].x, kWidgetX + lw + 10.0f + 24.0f * float(i));
            EXPECT_FLOAT_EQ(icon[0].y, 18.0f);
            EXPECT_FLOAT_EQ(icon[1].y, 8.0f);
        }
        EXPECT_EQ(bright, c.bright);
    }
    EXPECT_FLOAT_EQ(drawHudLives(game, kWidgetX, nullptr, HudPassShapes, 1.0f), lw + 10.0f + 80.0f + 12.0f);
}

// The number shown is one past the mode's value and padded to two digits: wave 4 shows "05" and 11
// zones reached shows "12".
TEST_F(HudTest, WaveOrZoneShowsTheModesNumberAfterItsLabel) {
    struct Case {
        const char* name;
        std::function<GameMode*()> make;
        StringId label;
        const char* number;
    };
    const std::vector<Case> cases = {
        {"waves", [] { return new WavesMode(4); }, StrHudWave, "05"},
        {"endless", [] {
             EndlessMode* endless = new EndlessMode();
             endless->zonesReached = 11;
             return endless;
         }, StrHudZone, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useMode(c.make());
        const float lw = measureText(getString(c.label).c_str(), UiFontRegular, 2.0f);
        std::vector<Vertex> expected = drawn([&](Renderer& r) {
            drawBlockText(r, c.number, 3.0f, kTextColor, kWidgetX + lw + 10.0f, 7.0f);
        });
        expectSameVertices(widgetShapes(drawHudWaveOrZone), expected);
        EXPECT_FLOAT_EQ(drawHudWaveOrZone(game, kWidgetX, nullptr, HudPassShapes, 1.0f),
                        lw + 10.0f + blockWidth(c.number, 3.0f));
    }
    // A mode with neither a wave nor a zone still reserves the gap and two digits, with no label
    // width.
    useMode(new TestMode());
    EXPECT_FLOAT_EQ(drawHudWaveOrZone(game, kWidgetX, nullptr, HudPassShapes, 1.0f), 10.0f + blockWidth("00", 3.0f));
}

// At HUD alpha 0.5 every alpha is at most 127. kHudColor appears at 127 and kHudDimColor at 32.
TEST_F(HudTest, HudAlphaScalesEveryColourOfTheBar) {
    game->player.score = 1234;
    game->player.lives = 1;
    std::vector<Vertex> v = drawn([&](Renderer& r) { drawHud(r, 0.5f); });
    ASSERT_FALSE(v.empty());
    int white = 0;
    int dim = 0;
    for (const Vertex& vertex : v) {
        EXPECT_LE(vertex.colour.a, 127);
        white += vertex.colour == withAlpha(kHudColor, 127);
        dim += vertex.colour == withAlpha(kHudDimColor, 32);
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(dim, 0);
}

TEST_F(HudTest, HudDrawsEveryWidgetsShapesBeforeAnyTextInOneBatchEach) {
    game->player.score = 4321;
    // The first draw lets the atlas learn its glyphs, so the measured calls add no glyphs and
    // cause no extra batches.
    drawHud(renderer, 1.0f);   // the atlas learns its glyphs first
    renderer.flush();
    const unsigned int atlas = gUiFonts[UiFontRegular].stash->texture.glTexture();
    // From the untextured state: a run of shapes, then a run of text.
    const TextureRegion untextured;
    // Adding zero vertices with an empty region makes the untextured state current without drawing
    // anything.
    renderer.addVertices(untextured, PrimitiveTriangles, 0);
    ASSERT_EQ(renderer.currentTexture, 0u);
    {
        DrawRecorder recorder;
        drawHud(renderer, 1.0f);
        renderer.flush();
        ASSERT_EQ(recorder.batches.size(), 2u);
        EXPECT_EQ(recorder.batches[0].texture, 0u);
        EXPECT_EQ(recorder.batches[1].texture, atlas);
    }
    // With the atlas still current the shapes use its white area: the whole bar is one batch.
    DrawRecorder recorder;
    drawHud(renderer, 1.0f);
    renderer.flush();
    ASSERT_EQ(recorder.batches.size(), 1u);
    EXPECT_EQ(recorder.batches[0].texture, atlas);
}

// At time 0 the colour is pink at x 0 and azure at x 640. Half a second later x 0 has become
// azure, and x 320 sits at sin(0.75π) between the two.
TEST_F(HudTest, CycleColourRunsPinkToBlueAndBackAlongTheScreen) {
    gElapsedTime = 0.0f;
    EXPECT_EQ(hudCycleColor(0.0f), kHotPink);
    EXPECT_EQ(hudCycleColor(640.0f), kAzure);
    gElapsedTime = 0.5f;
    EXPECT_EQ(hudCycleColor(0.0f), kAzure);
    EXPECT_EQ(hudCycleColor(320.0f), lerpColor(kHotPink, std::sin(0.75f * kPi), kAzure));
}

// A level-up from an exactly full bar: the Player's progress starts again from 0, and so does the shown
// progress, so the display never runs ahead of the Player and its flash lives out its 1.5 s.
TEST_F(HudTest, LevelUpStartsTheShownLevelEmptyAndKeepsItsFlash) {
    // Level 1 has five segments, so four shown means one segment left. That takes 0.1 s, then the
    // full bar is held 0.3 s, giving about 0.41 s.
    game->multiplierShown = 1;
    game->progressShown = 4;
    game->player.multiplier = 2;
    game->player.multiplierProgress = 0;
    float levelUpAt = -1.0f;
    float t = 0.0f;
    for (int i = 0; i < 150; ++i) {
        game->updateMultiplierMeter(0.01f);
        t += 0.01f;
        if (levelUpAt < 0.0f && game->multiplierShown == 2) {
            levelUpAt = t;
            EXPECT_EQ(game->progressShown, 0);
            EXPECT_GT(game->levelFlash, 1.4f);
        }
        if (levelUpAt >= 0.0f) {
            EXPECT_EQ(game->multiplierShown, 2) << "at " << t;
            EXPECT_EQ(game->progressShown, 0) << "at " << t;
            if (t < levelUpAt + 1.4f) {
                EXPECT_GT(game->levelFlash, 0.0f) << "at " << t;
            }
        }
    }
    EXPECT_NEAR(levelUpAt, 0.41f, 0.03f) << "one segment, then the full bar held 0.3 s";
    // A single level-up adds exactly one floating text, even though the level changes over several
    // steps.
    EXPECT_EQ(game->fxHud.items.size(), 1u) << "one level-up text";
}

}  // namespace

// The multiplier bar and the shown level-up follow the Player's trinkets-per-level rule at every
// multiplier, its steps at 6, 12, 15, 16, 20, 24 and 28 included.

namespace {

TEST_F(HudTest, MultiplierBarAndLevelUpUseThePlayersRuleAtEveryMultiplier) {
    for (int m = 1; m <= 40; ++m) {
        SCOPED_TRACE(m);
        game->player.multiplier = m;
        // The rule is taken from the Player, so the bar is checked against whatever
        // trinketsPerLevel returns for m.
        const int need = game->player.trinketsPerLevel();
        // Every segment is two triangles from the bar's base line up to its top, 14 or 16 higher; the
        // digits' block cells are only 3 high.
        game->multiplierShown = m;
        game->progressShown = 0;
        const std::vector<Vertex> v = widgetShapes(drawHudMultiplier);
        int onBase = 0;
        // Triangles are read in threes: one whose first vertex is on the base line at 28 and whose
        // third reaches 14 or higher is a segment half. The 3-high digit cells never qualify.
        for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
            onBase += v[i].y == 28.0f && v[i + 2].y <= 14.0f ? 1 : 0;
        }
        EXPECT_EQ(onBase, 2 * need);
        // A full bar is held 0.3 s, then rolls over into the next level, empty.
        game->player.multiplier = m + 1;
        game->player.multiplierProgress = 0;
        game->progressShown = need;
        // Resetting the step time starts the hold afresh for each m. Then 0.2 s is inside the 0.3
        // s hold and a second 0.2 s (0.4 s in all) passes it.
        game->progressStepTime = 0.0f;
        game->updateMultiplierMeter(0.2f);
        EXPECT_EQ(game->multiplierShown, m);
        game->updateMultiplierMeter(0.2f);
        EXPECT_EQ(game->multiplierShown, m + 1);
        EXPECT_EQ(game->progressShown, 0);
    }
}

}  // namespace
