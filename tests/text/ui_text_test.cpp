// UI-font text: widths in screen units, placement, and what reaches the screen.
#include "text/ui_text.h"

#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Same GL, renderer and two-font setup as the rich-text tests, with both font ids checked.
class UiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansLightPath, "0Arame-Thin.ttf"));
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "0Arame-Regular.ttf"));
        gUiFonts[UiFontThin] = Font(&pack, "0Arame-Thin.ttf", "", &renderer, 0);
        gUiFonts[UiFontRegular] = Font(&pack, "0Arame-Regular.ttf", "", &renderer, 0);
        // Ids follow the order the fonts are made: thin gets 0 and regular gets 1.
        ASSERT_EQ(gUiFonts[UiFontThin].fontId, 0);
        ASSERT_EQ(gUiFonts[UiFontRegular].fontId, 1);
    }
    void TearDown() override {
        deleteFontStashes();
        gUiFonts[0] = Font();
        gUiFonts[1] = Font();
        pack.close();
    }

    // Pixels inside the rectangle whose green channel shows text (text is drawn in light colours).
    int inkIn(const std::vector<unsigned char>& pixels, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Pixels are four bytes each, in rows of gl.width; the +1 reads the green channel.
                count += pixels[(std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4 + 1] > 128;
            }
        }
        return count;
    }

    // Topmost and leftmost inked pixel.
    void inkCorner(const std::vector<unsigned char>& pixels, int* left, int* top) const {
        *left = gl.width;
        *top = gl.height;
        // The threshold of 64 is lower than inkIn's 128 so that faint antialiased edges count
        // toward the corner; if nothing is inked, the corner stays at (width, height).
        for (int y = 0; y < gl.height; ++y) {
            for (int x = 0; x < gl.width; ++x) {
                if (pixels[(std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4 + 1] > 64) {
                    *left = std::min(*left, x);
                    *top = std::min(*top, y);
                }
            }
        }
    }

    // gl must come before renderer, and fonts before pack, since later members are built from
    // earlier ones.
    GlTestContext gl{400, 200};
    Renderer renderer{6000};
    TempFontPack fonts;
    FileResourcePack pack{fonts.directory};
};

} // namespace

TEST_F(UiTextTest, MeasuresInScreenUnits) {
    const float one = measureText("Gloamrush", UiFontRegular, 1.0f);
    const float three = measureText("Gloamrush", UiFontRegular, 3.0f);
    EXPECT_GT(one, 40.0f);
    EXPECT_LT(one, 120.0f);
    // Width scales almost linearly with size; the 3-unit tolerance covers the rounding of glyph
    // positions.
    EXPECT_NEAR(three, one * 3.0f, 3.0f);
    EXPECT_GT(measureText("WWWW", UiFontThin, 1.0f), measureText("iiii", UiFontThin, 1.0f));
    EXPECT_NE(measureText("Wide", UiFontThin, 2.0f), measureText("Wide", UiFontRegular, 2.0f));

    // The width is the inked extent as the atlas reports it, divided by 1.5.
    FontStash* stash = gUiFonts[UiFontRegular].stash.get();
    TextStyle style;
    // 18 atlas pixels corresponds to size 1.
    style.size = 18.0f;
    style.align = FontAlignLeft | FontAlignTop;
    gUiFonts[UiFontRegular].applyStyle(style);
    float bounds[4];
    stash->textBounds(0.0f, 0.0f, "Gloamrush", bounds);
    EXPECT_FLOAT_EQ(one, (bounds[2] - bounds[0]) / 1.5f);

    // Empty text and font indices outside the two loaded slots (2, -1) all measure zero.
    EXPECT_EQ(measureText("", UiFontRegular, 1.0f), 0.0f);
    EXPECT_EQ(measureText("text", 2, 1.0f), 0.0f);
    EXPECT_EQ(measureText("text", -1, 1.0f), 0.0f);
}

// sizeToFit returns the size unchanged when the text fits, even with room to spare; otherwise it
// shrinks the size until the width is within room but still above 95% of it.
TEST_F(UiTextTest, ATextTooWideForItsRoomIsSizedDownToFitIt) {
    const std::string text = "Mouse + left button";
    const float wide = measureText(text.c_str(), UiFontRegular, 2.0f);
    EXPECT_EQ(sizeToFit(text.c_str(), UiFontRegular, 2.0f, wide), 2.0f) << "fits as it is";
    EXPECT_EQ(sizeToFit(text.c_str(), UiFontRegular, 2.0f, wide + 50.0f), 2.0f) << "never grows";
    for (float room : {wide - 1.0f, wide * 0.9f, wide * 0.5f}) {
        SCOPED_TRACE(room);
        const float size = sizeToFit(text.c_str(), UiFontRegular, 2.0f, room);
        EXPECT_LT(size, 2.0f);
        EXPECT_LE(measureText(text.c_str(), UiFontRegular, size), room);
        EXPECT_GT(measureText(text.c_str(), UiFontRegular, size), room * 0.95f) << "no smaller than it needs";
    }
    // Empty text keeps its size; zero room yields a size at which the text measures zero.
    EXPECT_EQ(sizeToFit("", UiFontRegular, 2.0f, 0.0f), 2.0f);
    EXPECT_EQ(measureText(text.c_str(), UiFontRegular, sizeToFit(text.c_str(), UiFontRegular, 2.0f, 0.0f)), 0.0f);
}

// A font whose file is missing measures zero and adds no vertices, and drawing leaves the
// transform stack at its single base entry.
TEST_F(UiTextTest, MissingFontMeasuresZeroAndDrawsNothing) {
    gUiFonts[UiFontThin] = Font(&pack, "missing.ttf", "", &renderer, 0);
    EXPECT_EQ(measureText("Hello", UiFontThin, 2.0f), 0.0f);
    drawText(renderer, "Hello", 2.0f, UiFontThin, {255, 255, 255, 255}, 10.0f, 10.0f);
    EXPECT_TRUE(renderer.vertices.empty());
    EXPECT_EQ(renderer.transforms.size(), 1u);
}

TEST_F(UiTextTest, TextSitsAtItsTopLeftAndMovesWithTheTransform) {
    const Color white = {255, 255, 255, 255};
    struct Case {
        const char* name;
        float translateX, translateY;
        float x, y;
    };
    const Case cases[] = {{"plain", 0, 0, 40, 30}, {"under a translation", 100, 50, 40, 30}};
    for (const Case& c : cases) {
        // Each case starts a new frame, so the ink found belongs only to that case.
        gl.beginFrame();
        renderer.pushTransform();
        renderer.translate(c.translateX, c.translateY);
        drawText(renderer, "Hb", 2.0f, UiFontRegular, white, c.x, c.y);
        renderer.popTransform();
        renderer.flush();
        int left = 0;
        int top = 0;
        inkCorner(gl.readPixels(), &left, &top);
        const float x = c.translateX + c.x;
        const float y = c.translateY + c.y;
        // H's stem starts a side bearing right of the pen; the line's top lies above the cap height.
        EXPECT_GE(left, int(x)) << c.name;
        EXPECT_LE(left, int(x) + 5) << c.name;
        EXPECT_GE(top, int(y)) << c.name;
        EXPECT_LE(top, int(y) + 8) << c.name;
        // The push and pop are balanced, leaving only the base transform.
        EXPECT_EQ(renderer.transforms.size(), 1u);
    }
}

TEST_F(UiTextTest, DrawsTextAndAShapeAfterIt) {
    gl.beginFrame();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f); // opaque, so the screenshot shows white text
    glClear(GL_COLOR_BUFFER_BIT);
    drawText(renderer, "GLOAMRUSH", 3.0f, UiFontRegular, {255, 255, 255, 255}, 10.0f, 10.0f);
    drawText(renderer, "thin text", 2.0f, UiFontThin, {120, 200, 255, 255}, 10.0f, 70.0f);
    // Drawn while the atlas is still the current texture: must come out solid.
    renderer.addTriangle({255, 40, 40, 255}, 300, 120, 390, 120, 390, 190);
    renderer.addTriangle({255, 40, 40, 255}, 300, 120, 390, 190, 300, 190);
    // The triangles reuse the atlas texture still bound from the text, so all of it flushes as one
    // batch.
    EXPECT_EQ(renderer.currentTexture, gUiFonts[UiFontThin].stash->texture.glTexture())
        << "the shape shares the text's batch";
    renderer.flush();
    ASSERT_TRUE(gl.saveScreenshot(std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/ui_text.png"));

    const std::vector<unsigned char> pixels = gl.readPixels();
    const float width = measureText("GLOAMRUSH", UiFontRegular, 3.0f);
    EXPECT_GT(inkIn(pixels, 10, 10, 10 + int(width) + 2, 10 + 36), 300);
    // The scan starts 2 pixels past the measured right edge, beyond the 10-pixel offset, and must
    // find no ink there.
    EXPECT_EQ(inkIn(pixels, 12 + int(width) + 2, 10, 300, 50), 0) << "nothing right of the measured width";
    EXPECT_GT(inkIn(pixels, 10, 70, 200, 100), 50);
    for (int y = 125; y < 185; y += 10) {
        for (int x = 320; x < 385; x += 10) {
            // Colour 255, 40, 40, 255 packs to 0xff2828ff (40 is 0x28); the grid samples only
            // points inside the square the two triangles cover.
            EXPECT_EQ(gl.pixelAt(x, y), 0xff2828ffu) << x << "," << y;
        }
    }
}
