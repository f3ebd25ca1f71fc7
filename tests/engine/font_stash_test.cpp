// The glyph atlas: growth, reset, its white block, kerning, alignment and what reaches the Renderer.
#include "engine/font_stash.h"

#include "engine/font.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

// A copy of the rasteriser of its own, so the expected layout never goes through the atlas's code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 62 characters, drawn at growing sizes to fill the atlas.
const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Counts the resets done by resetWhenFull; SetUp sets it back to 0.
int gResetCount = 0;

// Clears a full atlas at its own size, as happens once it cannot grow.
void resetWhenFull(void* user, int error, int) {
    if (error == FontErrorAtlasFull) {
        FontStash* stash = static_cast<FontStash*>(user);
        ++gResetCount;
        stash->reset(stash->width, stash->height);
    }
}

// The engine's rule with a limit of 512 texels.
void growTo512ThenReset(void* user, int error, int) {
    if (error == FontErrorAtlasFull) {
        growOrResetFontAtlas(*static_cast<FontStash*>(user), 512);
    }
}

// Reads the whole log after closeLog, for the messages the tests look for.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FontStashTest : public ::testing::Test {
protected:
    // The font is copied into the temporary pack as Sans.ttf, and the log goes into the same
    // directory.
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        gResetCount = 0;
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "Sans.ttf"));
        logPath = fonts.directory + "/log.txt";
    }
    void TearDown() override {
        closeLog();
        deleteFontStashes();
        pack.close();
    }

    // The handler gets the stash itself as user before the font loads, and the font must load as
    // index 0, the one setStyle selects.
    std::unique_ptr<FontStash> makeStash(int width, int height, FontErrorHandler handler = nullptr) {
        std::unique_ptr<FontStash> stash(new FontStash(&renderer, width, height));
        if (handler != nullptr) {
            stash->setErrorHandler(handler, stash.get());
        }
        EXPECT_EQ(loadFontFromPack(stash.get(), &pack, "Sans.ttf", "sans"), 0);
        return stash;
    }

    // Sets every state field, so blur, spacing or alignment from an earlier call never carry over.
    static void setStyle(FontStash& stash, float size, int align = FontAlignLeft | FontAlignTop) {
        stash.state.font = 0;
        stash.state.size = size;
        stash.state.align = align;
        stash.state.blur = 0.0f;
        stash.state.spacing = 0.0f;
        stash.state.colour = 0xffffffffu;
    }

    // Returns the renderer's white regions on the given texture, looking from index 1 on.
    std::vector<TextureRegion*> whiteRegionsOf(unsigned int texture) const {
        std::vector<TextureRegion*> found;
        for (std::size_t i = 1; i < renderer.whiteRegions.size(); ++i) {
            if (renderer.whiteRegions[i]->glTexture == texture) {
                found.push_back(renderer.whiteRegions[i]);
            }
        }
        return found;
    }

    // The region's coordinates fall on texels of full coverage.
    static void expectOnWhiteBlock(const FontStash& stash, const TextureRegion& region) {
        // Truncating s * width finds the texel a coordinate lies in: s = 0.5 on a 256-wide atlas
        // is texel 128. Each corner must lie in the 2 x 2 block at whiteX, whiteY.
        const float coords[4][2] = {{region.s0, region.t0}, {region.s1, region.t0}, {region.s0, region.t1},
                                    {region.s1, region.t1}};
        for (const auto& st : coords) {
            const int x = int(st[0] * float(stash.width));
            const int y = int(st[1] * float(stash.height));
            ASSERT_GE(x, stash.whiteX);
            ASSERT_LT(x, stash.whiteX + 2);
            ASSERT_GE(y, stash.whiteY);
            ASSERT_LT(y, stash.whiteY + 2);
            EXPECT_EQ(stash.coverage[std::size_t(y) * std::size_t(stash.width) + std::size_t(x)], 255);
        }
    }

    // Members are built in declaration order, so the GL context exists before the renderer, and
    // the temporary directory before the pack that reads it.
    GlTestContext gl;
    Renderer renderer{100000};
    TempFontPack fonts;
    FileResourcePack pack{fonts.directory};
    std::string logPath;
};

// Where a glyph's quad lands on screen, in whole pixels.
struct GlyphBox {
    int x0, y0, x1, y1;
};

// The layout worked out from the font's own metrics: each pen step is the kerning (scaled, plus
// spacing, + 0.5 and truncated), then the advance (kept in truncated tenths of a pixel and rounded);
// the quad is the bitmap box widened by the 2-texel margin, then moved in by its cleared texel.
std::vector<GlyphBox> expectedLayout(const stbtt_fontinfo& font, const char* text, float size, float spacing,
                                     float x, float y, float* penEnd) {
    constexpr int kMargin = 2;
    const float scale = stbtt_ScaleForPixelHeight(&font, size);
    std::vector<GlyphBox> boxes;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p != text) {
            const float kerning = float(stbtt_GetCodepointKernAdvance(&font, p[-1], *p)) * scale;
            // Kerning plus spacing is rounded to the nearest whole pixel by adding 0.5 and
            // truncating: 2.4 gives 2, 2.6 gives 3.
            x += float(int(kerning + spacing + 0.5f));
        }
        int bx0 = 0;
        int by0 = 0;
        int bx1 = 0;
        int by1 = 0;
        stbtt_GetCodepointBitmapBox(&font, *p, scale, scale, &bx0, &by0, &bx1, &by1);
        // One texel in from the margin: with bx0 = 1 and x = 10.75 the left edge is int(10.75 - 1
        // + 1) = 10.
        const int left = int(x + float(bx0 - kMargin) + 1.0f);
        const int top = int(y + float(by0 - kMargin) + 1.0f);
        // The width is the bitmap width plus both margins less the two cleared texels: a 12-wide
        // bitmap gives 12 + 4 - 2 = 14.
        boxes.push_back({left, top, left + (bx1 - bx0 + 2 * kMargin - 2), top + (by1 - by0 + 2 * kMargin - 2)});
        int advance = 0;
        int leftBearing = 0;
        stbtt_GetCodepointHMetrics(&font, *p, &advance, &leftBearing);
        // The advance is kept as whole tenths in a short, then rounded: 12.37 pixels becomes 123
        // tenths, 12.3, then 12.
        const short advanceTenths = short(scale * float(advance) * 10.0f);
        x += float(int(float(advanceTenths) / 10.0f + 0.5f));
    }
    *penEnd = x;
    return boxes;
}

} // namespace

TEST_F(FontStashTest, GlyphsLandWhereTheFontsMetricsPutThem) {
    const std::vector<unsigned char> bytes = readFileBytes(kDejaVuSansPath);
    stbtt_fontinfo font;
    // The font comes from the same file as the stash's, read by this file's own copy of the
    // rasteriser.
    ASSERT_TRUE(stbtt_InitFont(&font, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)));
    std::unique_ptr<FontStash> stash = makeStash(1024, 1024);
    // Off the pixel grid, so truncation and rounding of the quad's corner differ.
    const float x = 10.75f;
    const float y = 100.75f;
    for (const char* text : {"AV", "Wave To"}) {
        for (float size : {20.0f, 47.5f}) {
            for (float spacing : {0.0f, 1.3f}) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(size) + ", spacing " +
                             std::to_string(spacing));
                float expectedPen = 0.0f;
                const std::vector<GlyphBox> expected = expectedLayout(font, text, size, spacing, x, y, &expectedPen);
                setStyle(*stash, size, FontAlignLeft | FontAlignBaseline);
                stash->state.spacing = spacing;
                // textBounds returns the advance, the pen's end less the start, and it must match
                // the expected pen exactly.
                EXPECT_EQ(stash->textBounds(x, y, text, nullptr), expectedPen - x);
                // The batch is emptied first, so the vertices counted next are this drawText's
                // alone.
                renderer.flush();
                EXPECT_EQ(stash->drawText(x, y, text), expectedPen);
                // Six vertices a glyph: the first holds the top-left corner, the second the bottom-right.
                ASSERT_EQ(renderer.vertices.size(), expected.size() * 6);
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    SCOPED_TRACE("glyph " + std::to_string(i));
                    const Vertex& topLeft = renderer.vertices[i * 6];
                    const Vertex& bottomRight = renderer.vertices[i * 6 + 1];
                    EXPECT_EQ(topLeft.x, float(expected[i].x0));
                    EXPECT_EQ(topLeft.y, float(expected[i].y0));
                    EXPECT_EQ(bottomRight.x, float(expected[i].x1));
                    EXPECT_EQ(bottomRight.y, float(expected[i].y1));
                    // The texture rectangle skips the cleared texel on every side, as the quad does.
                    EXPECT_FLOAT_EQ((bottomRight.s - topLeft.s) * float(stash->width), bottomRight.x - topLeft.x);
                    EXPECT_FLOAT_EQ((bottomRight.t - topLeft.t) * float(stash->height), bottomRight.y - topLeft.y);
                }
                renderer.flush();
            }
        }
    }
}

TEST_F(FontStashTest, FullAtlasDoublesAndKeepsEveryGlyph) {
    openLog(logPath.c_str());
    // The shared stash for this renderer starts at 1024; no handler is set here, yet it grows, as
    // the log check at the end shows.
    FontStash* stash = fontStashFor(&renderer, 0);
    ASSERT_EQ(loadFontFromPack(stash, &pack, "Sans.ttf", ""), 0);
    ASSERT_EQ(stash->width, 1024);

    std::vector<unsigned char> before;
    float size = 20.0f;
    // Sizes rise by 4 until the stash grows; before keeps the coverage from just ahead of the draw
    // that grew it.
    for (; size < 200.0f && stash->width == 1024; size += 4.0f) {
        before = stash->coverage;
        setStyle(*stash, size);
        stash->drawText(0.0f, 0.0f, kAlphabet);
    }
    ASSERT_EQ(stash->width, 2048);
    ASSERT_EQ(stash->height, 2048);
    // Every inked texel of the old 1024-wide atlas must reappear at the same x, y in the 2048-wide
    // one: rows are laid out at the new stride, not rescaled.
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const unsigned char old = before[std::size_t(y) * 1024 + std::size_t(x)];
            if (old != 0) {
                ASSERT_EQ(stash->coverage[std::size_t(y) * 2048 + std::size_t(x)], old) << x << "," << y;
            }
        }
    }
    // Glyphs rendered before the growth are still cached.
    const int cached = stash->glyphCount(0);
    setStyle(*stash, 20.0f);
    stash->drawText(0.0f, 0.0f, kAlphabet);
    EXPECT_EQ(stash->glyphCount(0), cached);

    // The GL texture itself has the new width, not just the coverage array.
    GLint textureWidth = 0;
    glBindTexture(GL_TEXTURE_2D, stash->texture.glTexture());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    EXPECT_EQ(textureWidth, 2048);
    renderer.flush();

    closeLog();
    const std::string log = readText(logPath);
    EXPECT_NE(log.find("Font Texture Atlas maximum size is "), std::string::npos) << log;
    EXPECT_NE(log.find("Expanding Font Atlas to 2048\n"), std::string::npos) << log;
}

TEST_F(FontStashTest, AtTheLimitTheAtlasIsClearedAndGlyphsComeBack) {
    openLog(logPath.c_str());
    // Starts at 256, so the limit of 512 is reached after one growth.
    std::unique_ptr<FontStash> stash = makeStash(256, 256, growTo512ThenReset);
    setStyle(*stash, 30.0f);
    // A word's width is measured before any reset, to compare with after it.
    const float advance = stash->textBounds(0.0f, 0.0f, "Gloamrush", nullptr);

    bool wasReset = false;
    // A drop in the glyph count is taken as the sign of the reset.
    for (float size = 20.0f; size < 300.0f && !wasReset; size += 3.0f) {
        const int cachedBefore = stash->glyphCount(0);
        setStyle(*stash, size);
        stash->drawText(0.0f, 0.0f, kAlphabet);
        wasReset = stash->glyphCount(0) < cachedBefore;
    }
    ASSERT_TRUE(wasReset);
    EXPECT_EQ(stash->width, 512);
    EXPECT_EQ(stash->height, 512);
    // The white block is written again into the cleared atlas.
    EXPECT_EQ(stash->coverage[std::size_t(stash->whiteY) * 512 + std::size_t(stash->whiteX)], 255);

    setStyle(*stash, 30.0f);
    // Glyphs rasterised again after the reset give the same advance as before it.
    EXPECT_EQ(stash->drawText(0.0f, 0.0f, "Gloamrush"), advance);
    renderer.flush();

    closeLog();
    const std::string log = readText(logPath);
    EXPECT_NE(log.find("Expanding Font Atlas to 512\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Resetting Font Atlas to 512\n"), std::string::npos) << log;
}

TEST_F(FontStashTest, WhiteBlockIsTheAtlasTexturesWhiteRegion) {
    std::unique_ptr<FontStash> stash = makeStash(256, 256);
    // Exactly one white region refers to the atlas texture.
    std::vector<TextureRegion*> regions = whiteRegionsOf(stash->texture.glTexture());
    ASSERT_EQ(regions.size(), 1u);
    TextureRegion* region = regions[0];
    expectOnWhiteBlock(*stash, *region);

    // A shape drawn right after text, with the atlas still current, uses the white block.
    setStyle(*stash, 20.0f);
    stash->drawText(0.0f, 0.0f, "Hi");
    renderer.addTriangle({255, 0, 0, 255}, 0, 0, 10, 0, 10, 10);
    ASSERT_EQ(renderer.currentWhiteRegion, region);
    const Vertex& corner = renderer.vertices.back();
    // The triangle's last vertex samples the second column of the block: int(s * 256) is whiteX +
    // 1.
    EXPECT_EQ(int(corner.s * 256.0f), stash->whiteX + 1);
    renderer.flush();

    struct Change {
        const char* name;
        bool grow;
        int size;
    };
    const Change changes[] = {{"grown", true, 512}, {"reset", false, 512}, {"reset smaller", false, 128},
                              {"grown again", true, 1024}};
    // The same region object must survive each change and, after the stash's flush, still point at
    // full-coverage texels of the block.
    for (const Change& change : changes) {
        if (change.grow) {
            stash->expand(change.size, change.size);
        } else {
            stash->reset(change.size, change.size);
        }
        stash->flush();
        ASSERT_TRUE(stash->texture.exists()) << change.name;
        regions = whiteRegionsOf(stash->texture.glTexture());
        ASSERT_EQ(regions.size(), 1u) << change.name;
        EXPECT_EQ(regions[0], region) << change.name;
        expectOnWhiteBlock(*stash, *region);
    }

    const unsigned int name = stash->texture.glTexture();
    // Destroying the stash takes its white region out of the renderer.
    stash.reset();
    EXPECT_TRUE(whiteRegionsOf(name).empty()) << "a deleted atlas leaves no region behind";
}

TEST_F(FontStashTest, KerningSurvivesAGrownOrClearedCache) {
    std::unique_ptr<FontStash> reference = makeStash(1024, 1024);
    setStyle(*reference, 48.0f);
    const float pair = reference->textBounds(0.0f, 0.0f, "AV", nullptr);
    const float apart = reference->textBounds(0.0f, 0.0f, "A", nullptr) + reference->textBounds(0.0f, 0.0f, "V", nullptr);
    // A kerning pair is needed, or the checks below could not tell kerned widths from unkerned
    // ones.
    ASSERT_LT(pair, apart) << "A and V must kern for this test";

    // "V" does not fit beside "A" in 64 x 64: the cache is cleared between the two.
    std::unique_ptr<FontStash> tiny = makeStash(64, 64, resetWhenFull);
    setStyle(*tiny, 48.0f);
    // The reset falls between A and V, yet the width still includes the A-V kerning, and only V
    // remains cached.
    EXPECT_EQ(tiny->drawText(0.0f, 0.0f, "AV"), pair);
    EXPECT_EQ(gResetCount, 1);
    EXPECT_EQ(tiny->glyphCount(0), 1);

    // "V" makes the glyph array reallocate under the cached "A".
    std::unique_ptr<FontStash> crowded = makeStash(2048, 2048);
    setStyle(*crowded, 48.0f);
    crowded->drawText(0.0f, 0.0f, "A");
    constexpr int kFirstGlyphCapacity = 256; // the cache's array before it first grows
    // Each size a tenth of a pixel apart makes a new glyph, until the cache holds 256 with A among
    // them.
    for (int i = 0; crowded->glyphCount(0) < kFirstGlyphCapacity; ++i) {
        setStyle(*crowded, 10.0f + float(i) * 0.1f);
        crowded->drawText(0.0f, 0.0f, "x");
    }
    ASSERT_EQ(crowded->glyphCount(0), kFirstGlyphCapacity);
    setStyle(*crowded, 48.0f);
    // V is the 257th glyph, and the pair still kerns after the array grew.
    EXPECT_EQ(crowded->drawText(0.0f, 0.0f, "AV"), pair);
    renderer.flush();
}

TEST_F(FontStashTest, ClearingTheAtlasDrawsBatchedTextFirst) {
    const auto drawA = [&](FontStash& stash) {
        setStyle(stash, 48.0f);
        stash.drawText(10.0f, 10.0f, "A");
    };
    // The reference frame draws A alone with a fresh stash.
    gl.beginFrame();
    std::unique_ptr<FontStash> first = makeStash(64, 64, resetWhenFull);
    drawA(*first);
    renderer.flush();
    const std::vector<unsigned char> expected = gl.readPixels();

    gl.beginFrame();
    std::unique_ptr<FontStash> second = makeStash(64, 64, resetWhenFull);
    drawA(*second);
    // W at x 120 lies outside the compared columns 0..99, so only A's pixels are compared; they
    // match only if A's quads were drawn from the atlas before it was cleared.
    second->drawText(120.0f, 10.0f, "W"); // does not fit: the atlas is cleared
    ASSERT_EQ(gResetCount, 1);
    renderer.flush();
    const std::vector<unsigned char> actual = gl.readPixels();

    int inked = 0;
    for (int y = 0; y < gl.height; ++y) {
        for (int x = 0; x < 100; ++x) {
            const std::size_t at = (std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4;
            // Alpha only, byte 3 of each RGBA pixel.
            ASSERT_EQ(actual[at + 3], expected[at + 3]) << x << "," << y;
            // Pixels with alpha over 128 in the reference count as ink.
            inked += expected[at + 3] > 128;
        }
    }
    EXPECT_GT(inked, 100) << "the reference A must be visible";
}

TEST_F(FontStashTest, WithoutATextureNoQuadsAreDrawn) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Skipped where the GL would take a 30000-texel atlas, since the texture would then exist.
    if (maxSize >= 30000) {
        GTEST_SKIP() << "the GL accepts any atlas this test can make";
    }
    openLog(logPath.c_str());
    // 30000 texels high exceeds GL_MAX_TEXTURE_SIZE here, so no texture is made.
    std::unique_ptr<FontStash> stash = makeStash(16, 30000);
    ASSERT_FALSE(stash->texture.exists());
    setStyle(*stash, 12.0f);
    // Layout still runs without a texture and returns the pen's end.
    EXPECT_GT(stash->drawText(0.0f, 0.0f, "Hello"), 20.0f) << "measuring goes on";
    EXPECT_TRUE(renderer.vertices.empty());
    // No white region is registered for texture 0.
    EXPECT_TRUE(whiteRegionsOf(0).empty());
    closeLog();
    EXPECT_NE(readText(logPath).find("glfons__renderCreate failed\n"), std::string::npos);
}

TEST_F(FontStashTest, AlignmentPlacesThePen) {
    std::unique_ptr<FontStash> stash = makeStash(1024, 1024);
    setStyle(*stash, 24.0f);
    const float advance = stash->textBounds(0.0f, 0.0f, "Align me", nullptr);
    ASSERT_GT(advance, 0.0f);
    struct Case {
        int align;
        float penEnd;
        float boundsLeft;
    };
    const float x = 300.0f;
    // With advance a from x = 300: left ends the pen at 300 + a with bounds from 300, centre at
    // 300 + a / 2 with bounds from 300 - a / 2, right at 300 with bounds from 300 - a.
    const Case cases[] = {
        {FontAlignLeft, x + advance, x},
        {FontAlignCenter, x + advance / 2.0f, x - advance / 2.0f},
        {FontAlignRight, x, x - advance},
    };
    for (const Case& c : cases) {
        setStyle(*stash, 24.0f, c.align | FontAlignBaseline);
        EXPECT_EQ(stash->drawText(x, 50.0f, "Align me"), c.penEnd) << c.align;
        float bounds[4];
        // textBounds returns the advance whatever the alignment; bounds[0] may differ from the
        // aligned start by up to 2 pixels.
        EXPECT_EQ(stash->textBounds(x, 50.0f, "Align me", bounds), advance);
        EXPECT_NEAR(bounds[0], c.boundsLeft, 2.0f) << c.align;
    }
    // Vertical alignment moves the quads by the font's metrics.
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineHeight = 0.0f;
    stash->verticalMetrics(&ascender, &descender, &lineHeight);
    // Ascender less descender equals the size, 24.
    EXPECT_FLOAT_EQ(ascender - descender, 24.0f);
    EXPECT_GE(lineHeight, 24.0f);
    float baseline[4];
    float top[4];
    setStyle(*stash, 24.0f, FontAlignLeft | FontAlignBaseline);
    stash->textBounds(0.0f, 0.0f, "H", baseline);
    setStyle(*stash, 24.0f, FontAlignLeft | FontAlignTop);
    stash->textBounds(0.0f, 0.0f, "H", top);
    // Top alignment moves the bounds down by about the ascender compared with baseline alignment.
    EXPECT_NEAR(top[1] - baseline[1], ascender, 1.0f);
    renderer.flush();
}

TEST_F(FontStashTest, SizeBlurAndBrokenTextEdges) {
    std::unique_ptr<FontStash> stash = makeStash(1024, 1024);
    // At this size nothing is drawn or cached, and the pen stays at x.
    setStyle(*stash, 0.19f);
    EXPECT_EQ(stash->drawText(5.0f, 5.0f, "tiny"), 5.0f);
    EXPECT_TRUE(renderer.vertices.empty());
    EXPECT_EQ(stash->glyphCount(0), 0);

    setStyle(*stash, 20.0f);
    stash->state.blur = 20.0f;
    stash->drawText(0.0f, 0.0f, "a");
    ASSERT_EQ(stash->glyphCount(0), 1);
    // Blurs above 20 reuse the glyph made at blur 20, so they are treated as 20.
    for (float blur : {20.5f, 25.0f, 1000.0f}) {
        stash->state.blur = blur;
        stash->drawText(0.0f, 0.0f, "a");
        EXPECT_EQ(stash->glyphCount(0), 1) << blur << " must reuse the blur-20 glyph";
    }

    stash->state.blur = 0.0f;
    const float clean = stash->textBounds(0.0f, 0.0f, "AB", nullptr);
    // Invalid UTF-8 is skipped: a lone 0xFF byte, and 0xC3 cut short by B, leave the same width as
    // "AB"; the literal is split so B is not read as part of the escape.
    EXPECT_EQ(stash->textBounds(0.0f, 0.0f, "A\xFF" "B", nullptr), clean);
    EXPECT_EQ(stash->textBounds(0.0f, 0.0f, "A\xC3" "B", nullptr), clean);
    EXPECT_EQ(stash->textBounds(0.0f, 0.0f, "", nullptr), 0.0f);
    // A null string draws nothing and returns the start x.
    EXPECT_EQ(stash->drawText(7.0f, 0.0f, nullptr), 7.0f);
    renderer.flush();
}

TEST_F(FontStashTest, LongTextReachesTheRendererWhole) {
    std::unique_ptr<FontStash> stash = makeStash(1024, 1024);
    setStyle(*stash, 12.0f);
    const std::string text(500, 'x');
    stash->drawText(0.0f, 0.0f, text.c_str());
    // 500 glyphs at six vertices each is 3000, none dropped along the way.
    EXPECT_EQ(renderer.vertices.size(), 500u * 6u);
    EXPECT_EQ(renderer.currentTexture, stash->texture.glTexture());
    renderer.flush();
}
