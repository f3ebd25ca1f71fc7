// Every language drawn in both UI fonts beside a block-font line: accents, "¡" and the arrows
// must all reach the screen.
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"
#include "text/block_font.h"
#include "text/language.h"
#include "text/ui_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window size; inkedIn assumes rows of kWidth pixels with four bytes each.
constexpr int kWidth = 1280;
constexpr int kHeight = 760;

// Inked pixels (brighter than the backdrop) in a rectangle.
int inkedIn(const std::vector<unsigned char>& pixels, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
            // A pixel counts as inked when its three channels sum to more than 270. The night
            // backdrop sums to 50, so it never counts.
            count += (p[0] + p[1] + p[2]) > 3 * 90;
        }
    }
    return count;
}

} // namespace

TEST(LanguagesOnScreen, EachLanguageShowsInBothUiFontsAndTheBlockFont) {
    GlTestContext gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    TempFontPack fonts;
    // The fonts are copied into the temporary pack under the names the Font calls below ask for.
    ASSERT_TRUE(fonts.addCopy(kDejaVuSansLightPath, "0Arame-Thin.ttf"));
    ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "0Arame-Regular.ttf"));
    FileResourcePack pack(fonts.directory);
    Renderer renderer(6000);
    gUiFonts[UiFontThin] = Font(&pack, "0Arame-Thin.ttf", "", &renderer, 0);
    gUiFonts[UiFontRegular] = Font(&pack, "0Arame-Regular.ttf", "", &renderer, 0);
    // A negative fontId means the font failed to load.
    ASSERT_GE(gUiFonts[UiFontThin].fontId, 0);
    ASSERT_GE(gUiFonts[UiFontRegular].fontId, 0);

    const Color night{8, 10, 32, 255};
    // Two triangles cover the whole window with the backdrop colour.
    renderer.addTriangle(night, 0, 0, kWidth, 0, kWidth, kHeight);
    renderer.addTriangle(night, 0, 0, kWidth, kHeight, 0, kHeight);
    const Color white{255, 255, 255, 255};
    const Color cyan{0, 220, 220, 255};
    float y = 12.0f;
    for (const LocaleEntry& locale : gLocales) {
        const StringTable& table = *locale.table;
        const std::string regular = locale.code + "  " + table[StrHelpHurry] + "  " + table[StrCollect];
        const std::string thin = table[StrKeysMove] + "  " + table[StrHelpCubeValue] + "  " +
                                 table[StrPlay];
        drawText(renderer, regular.c_str(), 1.5f, UiFontRegular, white, 12.0f, y);
        drawText(renderer, thin.c_str(), 1.5f, UiFontThin, cyan, 12.0f, y + 24.0f);
        y += 56.0f;
    }
    // The block-font line is drawn 20 pixels below where the next language row would start.
    drawBlockText(renderer, "GLOAMRUSH 0123456789 WAVE 30!", 5.0f, Color{253, 11, 173, 255}, 12.0f, y + 20.0f);
    renderer.flush();

    const std::string shot = std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/languages.png";
    EXPECT_TRUE(gl.saveScreenshot(shot)) << shot;
    const std::vector<unsigned char> pixels = gl.readPixels();
    for (int row = 0; row < int(gLocales.size()); ++row) {
        SCOPED_TRACE(gLocales[std::size_t(row)].code);
        // The top of each row repeats the drawing layout, 12 + row * 56. Each text band is checked
        // over 22 pixel rows, and the thin font is held to a lower ink count than the regular one.
        const int top = 12 + row * 56;
        EXPECT_GT(inkedIn(pixels, 0, top, kWidth, top + 22), 400);
        EXPECT_GT(inkedIn(pixels, 0, top + 24, kWidth, top + 46), 200);
    }
    // The block line is five times the scale and is checked over a 40-pixel band with a much
    // higher threshold.
    EXPECT_GT(inkedIn(pixels, 0, int(y) + 20, kWidth, int(y) + 60), 2000);
    // Releases the font stashes, resets both UI fonts and closes the pack so that nothing is left
    // in the globals for later tests.
    deleteFontStashes();
    gUiFonts[0] = Font();
    gUiFonts[1] = Font();
    pack.close();
}
