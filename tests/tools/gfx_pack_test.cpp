// Tests of the generated graphics pack: sheets, regions, straight alpha, fonts and determinism.
#include "tools/gfx_layout.h"
#include "tools/gfx_pack.h"

#include "support/pack_fixture.h"

#include <gtest/gtest.h>
#include <png.h>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The three sheets writeGfxPack is expected to produce.
const char* const kSheets[] = {"logos.png", "game.png", "help.png"};

// Texels are stored row after row, 4 bytes each in R, G, B, A order.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // No bounds check, so callers must keep x and y inside the picture: in a width-4 picture,
    // (2,1) is byte (1*4+2)*4 = 24.
    const std::uint8_t* texel(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

// Reads a PNG and insists that the file itself is 8-bit RGBA (not converted on the way).
bool readRgbaPng(const std::string& path, Picture& picture) {
    // libpng's simplified API needs the version set before the read begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    // After begin_read, format reports the file's own layout, so an RGB or palette file is
    // rejected here instead of being converted; the image must be freed on this early exit.
    if (image.format != PNG_FORMAT_RGBA) {
        png_image_free(&image);
        return false;
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    // PNG_IMAGE_SIZE gives width*height*4 bytes for the RGBA format.
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 asks for tightly packed rows, as texel expects.
    return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

// v & (v - 1) clears the lowest set bit: 256 gives 0, while 384 gives 256, so it is not a power of
// two.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

class GfxPackTest : public ::testing::Test {
protected:
    // Each case writes a fresh pack into its own scratch folder.
    void SetUp() override { ASSERT_TRUE(writeGfxPack(dir.path, defaultFontDirectory())); }

    // On a failed read, the failure is recorded and an empty 0x0 picture is returned, which the
    // callers' size and bounds checks then reject.
    Picture sheet(const std::string& name) const {
        Picture picture;
        EXPECT_TRUE(readRgbaPng(dir.file(name), picture)) << name;
        return picture;
    }

    ScratchDir dir;
};

TEST_F(GfxPackTest, SheetsArePowerOfTwoRgbaOfTheLaidOutSize) {
    for (const char* name : kSheets) {
        const Picture picture = sheet(name);
        EXPECT_TRUE(isPowerOfTwo(picture.width)) << name;
        EXPECT_TRUE(isPowerOfTwo(picture.height)) << name;
        EXPECT_EQ(picture.width, sheetSize(name).width) << name;
        EXPECT_EQ(picture.height, sheetSize(name).height) << name;
    }
}

TEST_F(GfxPackTest, EveryRegionLiesInsideItsSheetAndIsDrawn) {
    // The regions the game cuts, as its start-up lists them.
    const struct {
        const char* sheet;
        SheetRect rect;
    } expected[] = {
        {"logos.png", {4, 4, 816, 276}}, {"logos.png", {4, 292, 450, 138}}, {"logos.png", {472, 292, 16, 16}},
        {"game.png", {4, 4, 32, 16}},    {"game.png", {40, 4, 16, 16}},     {"game.png", {4, 40, 20, 12}},
        {"game.png", {40, 40, 20, 12}},  {"help.png", {0, 0, 960, 512}},    {"help.png", {0, 512, 960, 512}},
    };
    // The check runs both ways: every expected cut must be listed, and every listed region must
    // fit and be drawn.
    const std::vector<SheetRegion> regions = allSheetRegions();
    for (const auto& e : expected) {
        const bool listed = std::any_of(regions.begin(), regions.end(), [&](const SheetRegion& r) {
            return r.sheet == e.sheet && r.rect.x == e.rect.x && r.rect.y == e.rect.y && r.rect.w == e.rect.w &&
                   r.rect.h == e.rect.h;
        });
        EXPECT_TRUE(listed) << e.sheet << " " << e.rect.x << "," << e.rect.y;
    }
    for (const SheetRegion& region : regions) {
        const Picture picture = sheet(region.sheet);
        const SheetRect r = region.rect;
        // Bounds are asserted before the texel loop, because texel does no checking.
        ASSERT_GE(r.x, 0) << region.name;
        ASSERT_GE(r.y, 0) << region.name;
        ASSERT_LE(r.x + r.w, picture.width) << region.name;
        ASSERT_LE(r.y + r.h, picture.height) << region.name;
        int drawn = 0;
        int opaqueWhite = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                const std::uint8_t* t = picture.texel(x, y);
                // A region counts as drawn if any texel has nonzero alpha.
                drawn += t[3] > 0 ? 1 : 0;
                opaqueWhite += (t[0] == 255 && t[1] == 255 && t[2] == 255 && t[3] == 255) ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 0) << region.name;
        if (region.solidWhite) {
            // For solidWhite regions, every texel must be opaque white, w*h of them.
            EXPECT_EQ(opaqueWhite, r.w * r.h) << region.name;
        }
    }
}

TEST_F(GfxPackTest, SpriteTableMatchesTheGamesCut) {
    for (int frame = 0; frame < kSpriteFrameCount; ++frame) {
        const SheetRect r = spriteFrameRect(frame);
        // An 8-column grid of 16x16 cells from (4,76): frame 10 is at x = 4 + 16*2 = 36, y = 76 +
        // 16*1 = 92.
        EXPECT_EQ(r.x, 4 + 16 * (frame % 8)) << frame;
        EXPECT_EQ(r.y, 76 + 16 * (frame / 8)) << frame;
        EXPECT_EQ(r.w, 16);
        EXPECT_EQ(r.h, 16);
    }
}

// Pictures that are filtered or scaled must fade out inside their rectangle, not be cut by it.
TEST_F(GfxPackTest, PicturesKeepAClearBorder) {
    for (const SheetRegion& region : allSheetRegions()) {
        // Solid white regions and the help pictures are left out of the border rule.
        if (region.solidWhite || region.sheet == "help.png") {
            continue;
        }
        const Picture picture = sheet(region.sheet);
        const SheetRect r = region.rect;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                // A border texel is on the outermost row or column of the rectangle.
                const bool border = x == r.x || y == r.y || x == r.x + r.w - 1 || y == r.y + r.h - 1;
                // rfind with position 0 tests whether the name starts with "sprite frame".
                if (border && region.name.rfind("sprite frame", 0) == 0) {
                    ASSERT_EQ(picture.texel(x, y)[3], 0) << region.name << " at " << x << "," << y;
                }
                if (border && (region.name == "title logo" || region.name == "maker logo")) {
                    ASSERT_EQ(picture.texel(x, y)[3], 0) << region.name << " at " << x << "," << y;
                }
            }
        }
    }
}

// The game writes the control names into three corners of each controls picture.
TEST_F(GfxPackTest, ControlsPicturesLeaveTheTextCornersEmpty) {
    const Picture help = sheet("help.png");
    for (const SheetRect picture : {kHelpControllerRect, kHelpKeyboardRect}) {
        // Three 300x100 boxes at the top-left, bottom-left and top-right; the bottom-right is not
        // checked. For a 960x512 picture at the origin, they start at (0,0), (0,412) and (660,0).
        const SheetRect corners[3] = {{picture.x, picture.y, 300, 100},
                                      {picture.x, picture.y + picture.h - 100, 300, 100},
                                      {picture.x + picture.w - 300, picture.y, 300, 100}};
        for (const SheetRect& c : corners) {
            for (int y = c.y; y < c.y + c.h; ++y) {
                for (int x = c.x; x < c.x + c.w; ++x) {
                    ASSERT_EQ(help.texel(x, y)[3], 0) << "corner texel " << x << "," << y;
                }
            }
        }
    }
}

// Tinted art is white so that the game's vertex colour decides its hue.
TEST_F(GfxPackTest, TintedArtIsWhite) {
    const Picture game = sheet("game.png");
    // Every texel counts, fully transparent ones included, so the RGB stays white even where alpha
    // is 0.
    for (int y = 0; y < game.height; ++y) {
        for (int x = 0; x < game.width; ++x) {
            const std::uint8_t* t = game.texel(x, y);
            ASSERT_TRUE(t[0] == 255 && t[1] == 255 && t[2] == 255) << "game.png " << x << "," << y;
        }
    }
    const Picture logos = sheet("logos.png");
    // Only the maker logo is held to white on logos.png; the title logo carries its own colours.
    const SheetRect m = kMakerLogoRect;
    for (int y = m.y; y < m.y + m.h; ++y) {
        for (int x = m.x; x < m.x + m.w; ++x) {
            const std::uint8_t* t = logos.texel(x, y);
            ASSERT_TRUE(t[0] == 255 && t[1] == 255 && t[2] == 255) << "maker logo " << x << "," << y;
        }
    }
}

// Filtering mixes a texel's colour with its neighbours', alpha 0 included: no dark fringes.
TEST_F(GfxPackTest, TranslucentTexelsAreNeverDark) {
    for (const char* name : kSheets) {
        const Picture picture = sheet(name);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* t = picture.texel(x, y);
                // Opaque texels are skipped; any texel with alpha below 255, including 0, must
                // have a brightest channel of at least 120.
                if (t[3] == 255) {
                    continue;
                }
                ASSERT_GE(std::max({t[0], t[1], t[2]}), 120) << name << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(GfxPackTest, TitleLogoCarriesItsGradientShadowAndGlow) {
    const Picture logos = sheet("logos.png");
    const SheetRect r = kTitleLogoRect;
    int whiteish = 0, cyanish = 0, pink = 0, glow = 0;
    // The else-if chain puts each texel in only the first class it matches, so a bright opaque
    // texel is never also counted as glow.
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            const std::uint8_t* t = logos.texel(x, y);
            if (t[3] == 255 && t[0] > 230 && t[1] > 230 && t[2] > 230) {
                ++whiteish;
            } else if (t[3] == 255 && t[0] < 40 && t[1] > 200 && t[2] > 200) {
                ++cyanish;
            } else if (t[3] == 255 && t[0] > 240 && t[1] < 30 && t[2] > 150) {
                ++pink;
            } else if (t[3] > 0 && t[3] < 160) {
                ++glow;
            }
        }
    }
    EXPECT_GT(whiteish, 1000);
    EXPECT_GT(cyanish, 1000);
    EXPECT_GT(pink, 1000);
    EXPECT_GT(glow, 5000);
}

TEST_F(GfxPackTest, FontsAreCopiedAndCoverTheInterfaceCharacters) {
    const struct {
        const char* name;
        const char* source;
    } fonts[] = {{kThinFontName, kThinFontSource}, {kRegularFontName, kRegularFontSource}};
    for (const auto& f : fonts) {
        const std::string bytes = readFile(dir.file(f.name));
        ASSERT_FALSE(bytes.empty()) << f.name;
        // The pack must hold a byte-for-byte copy of the source font.
        EXPECT_EQ(bytes, readFile(defaultFontDirectory() + "/" + f.source)) << f.name;
        stbtt_fontinfo info;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        // stbtt_InitFont returns 0 on failure; the offset is that of font 0 in the file.
        ASSERT_TRUE(stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) << f.name;
        std::vector<int> codepoints;
        // Printable ASCII, Latin-1 from U+00A0 to U+00FF, and the arrows U+2190 to U+2199.
        for (int c = 0x20; c <= 0x7E; ++c) {
            codepoints.push_back(c);
        }
        for (int c = 0xA0; c <= 0xFF; ++c) {
            codepoints.push_back(c);
        }
        for (int c = 0x2190; c <= 0x2199; ++c) {
            codepoints.push_back(c);
        }
        for (int c : codepoints) {
            // Glyph index 0 is the font's missing-glyph slot.
            EXPECT_NE(stbtt_FindGlyphIndex(&info, c), 0) << f.name << " lacks U+" << std::hex << c;
        }
    }
}

TEST(GfxPackFailureTest, MissingFontFolderFailsWithoutSheets) {
    ScratchDir dir;
    EXPECT_FALSE(writeGfxPack(dir.file("gfx"), dir.file("no-fonts-here")));
    // An empty read stands for no file, so the failed run must leave no sheet behind.
    EXPECT_TRUE(readFile(dir.file("gfx/logos.png")).empty());
}

TEST(GfxPackDeterminismTest, TwoRunsWriteTheSameBytes) {
    ScratchDir first;
    ScratchDir second;
    ASSERT_TRUE(writeGfxPack(first.path, defaultFontDirectory()));
    ASSERT_TRUE(writeGfxPack(second.path, defaultFontDirectory()));
    // The fonts are compared too, along with the three sheets.
    for (const char* name : {"logos.png", "game.png", "help.png", kThinFontName, kRegularFontName}) {
        const std::string a = readFile(first.file(name));
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == readFile(second.file(name))) << name << " differs between runs";
    }
}

} // namespace
