// PNG decoding, texture upload from packs, drawing a loaded texture and cutting regions.
#include "engine/texture.h"

#include "engine/resource_pack.h"
#include "support/gl_context.h"
#include "support/memory_resource.h"
#include "support/pack_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A PNG as its encoder sees it: raw row bytes in the file's own sample layout.
struct PngImage {
    // The sample layout is given by colourType and bitDepth; the bytes per row are taken as
    // rows.size() divided by height, so rows must hold exactly height rows of equal length.
    int width;
    int height;
    int colourType;
    int bitDepth;
    Bytes rows;
    std::vector<png_color> palette;
    // One alpha per palette index in order; indices past its end stay opaque.
    Bytes transparency;      // tRNS alphas of a palette image
    // Only read when hasKeyColour is set; pixels matching this colour decode with alpha 0.
    png_color_16 keyColour;  // tRNS colour of an RGB image, used when hasKeyColour
    bool hasKeyColour = false;
};

// The libpng write callback: it appends each block to the std::string given as the io pointer.
void appendToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::string encodePng(const PngImage& image) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by a longjmp back to here; the partly written structures are freed and
    // the empty string is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bitDepth, image.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // PLTE and tRNS are written only for images that set them, so plain RGB and RGBA images carry
    // neither.
    if (!image.palette.empty()) {
        png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
    }
    if (!image.transparency.empty()) {
        png_set_tRNS(png, info, image.transparency.data(), int(image.transparency.size()), nullptr);
    }
    if (image.hasKeyColour) {
        png_color_16 key = image.keyColour;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Example: opaqueRgb(4, 4) has 48 row bytes, giving 12 bytes, or 4 RGB pixels, per row.
    const size_t stride = image.rows.size() / size_t(image.height);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(image.rows.data() + size_t(y) * stride));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A 2x2 RGBA image: red, green / blue, half-transparent white.
PngImage quadrantImage() {
    // The positional fields leave palette, transparency and keyColour empty, and hasKeyColour
    // keeps its false default.
    return {2, 2, PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}, {}, {}, {}};
}

// Palette red, green, blue with index 1 fully transparent.
PngImage paletteImage() {
    // Index 0 is opaque (255) and index 1 has alpha 0; index 2 has no tRNS entry, so it stays
    // opaque.
    return {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {255, 0}, {}};
}

PngImage opaqueRgb(int width, int height) {
    Bytes rows(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Byte i holds i*7 wrapped to a byte, so every byte can be predicted: byte 12 is 84.
        rows[i] = static_cast<unsigned char>(i * 7);
    }
    return {width, height, PNG_COLOR_TYPE_RGB, 8, rows, {}, {}, {}};
}

// An 8-bit grey image, which the decoder refuses as a colour type it does not accept.
PngImage greyImage() { return {2, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 200}, {}, {}, {}}; }

// The IHDR of png claiming another size, with its CRC mended; the image data stays as it was.
std::string withClaimedSize(std::string png, unsigned width, unsigned height) {
    const unsigned values[2] = {width, height};
    for (int v = 0; v < 2; ++v) {
        for (int i = 0; i < 4; ++i) {
            png[size_t(16 + v * 4 + i)] = char((values[v] >> (24 - 8 * i)) & 0xFF);
        }
    }
    const unsigned crc = unsigned(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    for (int i = 0; i < 4; ++i) {
        png[size_t(29 + i)] = char((crc >> (24 - 8 * i)) & 0xFF);
    }
    return png;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Width and height start at -1 so a test can tell whether decodePng wrote the outputs; allocated
// records whether a pixel buffer came back.
struct Decoded {
    bool ok = false;
    int width = -1;
    int height = -1;
    Bytes pixels;
    bool allocated = false;
};

// On success, width*height*4 bytes of RGBA are copied out and the decoder's buffer is released
// with free.
Decoded decode(const std::string& bytes) {
    MemoryResource resource(bytesOf(bytes));
    Decoded result;
    unsigned char* pixels = nullptr;
    result.ok = decodePng(&resource, &result.width, &result.height, &pixels);
    result.allocated = pixels != nullptr;
    if (pixels != nullptr) {
        result.pixels.assign(pixels, pixels + size_t(result.width) * size_t(result.height) * 4);
        free(pixels);
    }
    return result;
}

// This error handler jumps back without printing anything, so expected decoder errors stay quiet.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Whether pngReadCallback raised a decoder error while filling `wanted` bytes from bytes.
bool readRaisesError(const std::string& bytes, size_t wanted, std::string* got, bool failReads = false) {
    MemoryResource resource(bytesOf(bytes));
    resource.failReads = failReads;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, nullptr);
    png_set_read_fn(png, &resource, pngReadCallback);
    std::vector<unsigned char> buffer(wanted, '?');
    volatile bool raised = true;
    if (setjmp(png_jmpbuf(png)) == 0) {
        pngReadCallback(png, buffer.data(), wanted);
        raised = false;
    }
    png_destroy_read_struct(&png, nullptr, nullptr);
    got->assign(buffer.begin(), buffer.end());
    return raised;
}

// A read shorter than the request must raise an error and not return: three bytes for eight,
// nothing for one, or a resource whose reads fail.
TEST(PngReadCallbackTest, FillsTheBufferOrRaisesAnErrorOnAShortRead) {
    std::string got;
    EXPECT_FALSE(readRaisesError("\x89PNG\r\n\x1a\n", 8, &got));
    EXPECT_EQ(got, "\x89PNG\r\n\x1a\n");
    EXPECT_FALSE(readRaisesError("abcdef", 4, &got));
    EXPECT_EQ(got, "abcd");
    EXPECT_TRUE(readRaisesError("abc", 8, &got)) << "libpng must not go on with 5 stale bytes";
    EXPECT_TRUE(readRaisesError("", 1, &got));
    EXPECT_TRUE(readRaisesError("abcdef", 4, &got, true)) << "a failing read is no data";
}

TEST(DecodePngTest, AcceptedColourTypesBecomeRgbaRows) {
    // 16-bit samples keep only their high byte: 0x00FF becomes 0x00, not 0x01, and 0x8001 becomes
    // 0x80.
    PngImage sixteenBit{2, 1, PNG_COLOR_TYPE_RGBA, 16,
                        {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0x00, 0xFF, 0x80, 0x01, 0xFE, 0xFF, 0x80, 0x00},
                        {}, {}, {}};
    PngImage paletteOpaque = paletteImage();
    paletteOpaque.transparency.clear();
    // The second pixel equals the key colour, so it decodes with alpha 0 while the first stays at
    // 255.
    PngImage keyed{2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}, {}, {}, {}};
    keyed.keyColour.red = 40;
    keyed.keyColour.green = 50;
    keyed.keyColour.blue = 60;
    keyed.hasKeyColour = true;

    struct Case {
        const char* name;
        PngImage image;
        Bytes expected;
    };
    const Case cases[] = {
        {"rgb opaque", opaqueRgb(2, 1), {0, 7, 14, 255, 21, 28, 35, 255}},
        {"rgba", quadrantImage(), {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}},
        {"palette with transparent index", paletteImage(), {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255}},
        {"palette opaque", paletteOpaque, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}},
        {"16-bit rgba", sixteenBit, {0x12, 0x56, 0x9A, 0xFF, 0x00, 0x80, 0xFE, 0x80}},
        {"rgb with transparent colour", keyed, {10, 20, 30, 255, 40, 50, 60, 0}},
    };
    for (const Case& c : cases) {
        const Decoded result = decode(encodePng(c.image));
        ASSERT_TRUE(result.ok) << c.name;
        EXPECT_EQ(result.width, c.image.width) << c.name;
        EXPECT_EQ(result.height, c.image.height) << c.name;
        EXPECT_EQ(result.pixels, c.expected) << c.name;
    }
}

// Every bad input must give false, free nothing, and leave width at -1, including headers claiming
// sizes far above kMaxTextureSide.
TEST(DecodePngTest, RejectsGreyBrokenAndOversizedImagesWithoutAllocating) {
    const std::string valid = encodePng(opaqueRgb(4, 4));
    // The last 12 bytes are the IEND chunk: a zero length, the type, and the CRC; the cut cases
    // remove all or part of it.
    const std::string iend = valid.substr(valid.size() - 12);
    ASSERT_EQ(iend.substr(4, 4), "IEND");

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"grey", encodePng(greyImage())},
        {"grey with alpha", encodePng({1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 200}, {}, {}, {}})},
        {"1-bit grey", encodePng({8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA5}, {}, {}, {}})},
        {"empty file", ""},
        {"signature only", valid.substr(0, 8)},
        {"cut in the image data", valid.substr(0, valid.size() / 2 + 10)},
        {"cut before the end chunk", valid.substr(0, valid.size() - 12)},
        {"cut inside the end chunk", valid.substr(0, valid.size() - 5)},
        {"not a png", std::string(64, 'x')},
        {"wider than the limit", encodePng(opaqueRgb(kMaxTextureSide + 1, 1))},
        {"higher than the limit", encodePng(opaqueRgb(1, kMaxTextureSide + 1))},
        {"claims 60000 x 60000", withClaimedSize(valid, 60000, 60000)},
        {"claims 2^31-1 x 1", withClaimedSize(valid, 0x7FFFFFFFu, 1)},
    };
    for (const Case& c : cases) {
        const Decoded result = decode(c.bytes);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_FALSE(result.allocated) << c.name;
        EXPECT_EQ(result.width, -1) << c.name << ": outputs untouched";
    }
}

// A side of exactly kMaxTextureSide is accepted; the limit is inclusive.
TEST(DecodePngTest, AcceptsImagesAtTheSizeLimit) {
    const Decoded result = decode(encodePng(opaqueRgb(kMaxTextureSide, 1)));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.width, kMaxTextureSide);
    EXPECT_EQ(result.pixels.size(), size_t(kMaxTextureSide) * 4);
}

TEST(DecodePngTest, NullArgumentsAreRefused) {
    MemoryResource resource(bytesOf(encodePng(opaqueRgb(1, 1))));
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    EXPECT_FALSE(decodePng(nullptr, &width, &height, &pixels));
    EXPECT_FALSE(decodePng(&resource, nullptr, &height, &pixels));
    EXPECT_FALSE(decodePng(&resource, &width, &height, nullptr));
}

// The sheet owns itself through texture, as a whole texture does. A cut at 16,8 of size 16x8 gives
// s 16/64 to 32/64 and t 8/32 to 16/32.
TEST(CutRegionTest, CutsTexelRectanglesOfAWholeTexture) {
    TextureRegion sheet;
    sheet.width = 64;
    sheet.height = 32;
    sheet.texture = &sheet;
    sheet.glTexture = 7;

    const TextureRegion region = cutRegion(sheet, 16, 8, 16, 8);
    EXPECT_EQ(region.width, 16);
    EXPECT_EQ(region.height, 8);
    EXPECT_EQ(region.texture, &sheet);
    EXPECT_EQ(region.glTexture, 7u);
    EXPECT_FLOAT_EQ(region.s0, 0.25f);
    EXPECT_FLOAT_EQ(region.t0, 0.25f);
    EXPECT_FLOAT_EQ(region.s1, 0.5f);
    EXPECT_FLOAT_EQ(region.t1, 0.5f);

    // The white cut is inset by a tenth on each side: for 16 texels, 1.6 to 14.4, which is 0.025
    // to 0.225 across 64 and 0.05 to 0.45 across 32.
    const TextureRegion white = cutWhiteRegion(sheet, 0, 0, 16, 16);
    EXPECT_EQ(white.glTexture, 7u);
    EXPECT_FLOAT_EQ(white.s0, 0.025f);
    EXPECT_FLOAT_EQ(white.s1, 0.225f);
    EXPECT_FLOAT_EQ(white.t0, 0.05f);
    EXPECT_FLOAT_EQ(white.t1, 0.45f);
}

// A default region has zero size. The cut takes its size from the arguments, keeps the full 0 to 1
// coordinates, has no owner, and the white cut must stay finite rather than divide by zero.
TEST(CutRegionTest, CuttingFromTheEmptyRegionKeepsWholeCoordinates) {
    const TextureRegion empty;
    const TextureRegion region = cutRegion(empty, 4, 292, 450, 138);
    EXPECT_EQ(region.width, 450);
    EXPECT_EQ(region.height, 138);
    EXPECT_EQ(region.texture, nullptr);
    EXPECT_EQ(region.glTexture, 0u);
    EXPECT_EQ(region.s0, 0.0f);
    EXPECT_EQ(region.t0, 0.0f);
    EXPECT_EQ(region.s1, 1.0f);
    EXPECT_EQ(region.t1, 1.0f);
    const TextureRegion white = cutWhiteRegion(empty, 0, 0, 16, 16);
    EXPECT_TRUE(std::isfinite(white.s0) && std::isfinite(white.t1));
}

// Textures uploaded into a real GL context under the test display.
class TextureGlTest : public ::testing::Test {
protected:
    // Without a GL context the test stops here, since every other check in it needs a context.
    void SetUp() override { ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)"; }

    // A folder pack "data/gfx" holding the given files.
    ResourcePack* folderPack(const std::vector<ZipEntry>& files) {
        // Each file is written under data/gfx in the scratch folder before the pack is opened on
        // that folder.
        for (const ZipEntry& file : files) {
            EXPECT_TRUE(writeFile(scratch.file("data/gfx/" + file.name), file.bytes));
        }
        return openResourcePack(scratch.path, "data/gfx");
    }

    // Pack alignment 1 keeps rows unpadded, so a 3-texel-wide RGBA texture reads back as exactly
    // 12 bytes per row.
    static Bytes texturePixels(const TextureRegion& region) {
        Bytes pixels(size_t(region.width) * size_t(region.height) * 4);
        glBindTexture(GL_TEXTURE_2D, region.glTexture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }

    static GLint filterOf(const TextureRegion& region, GLenum which) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, region.glTexture);
        glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    // The pack is closed before it is deleted.
    static void closePack(ResourcePack* pack) {
        pack->close();
        delete pack;
    }

    GlTestContext gl;
    ScratchDir scratch;
};

TEST_F(TextureGlTest, LoadsImagesIntoTexturesWithTheirFilter) {
    ResourcePack* pack = folderPack({{"palette.png", encodePng(paletteImage())}, {"Game.png", encodePng(quadrantImage())}});
    ASSERT_NE(pack, nullptr);

    // "Game.png" is asked for as "game.png", so name lookup in a folder pack ignores case. false
    // gives nearest filtering and true gives linear.
    const TextureRegion crisp = loadTexture(pack, false, "palette.png");
    const TextureRegion smooth = loadTexture(pack, true, "game.png");
    closePack(pack);

    ASSERT_NE(crisp.glTexture, 0u);
    ASSERT_NE(smooth.glTexture, 0u);
    EXPECT_NE(crisp.glTexture, smooth.glTexture);
    EXPECT_EQ(crisp.width, 3);
    EXPECT_EQ(crisp.height, 1);
    EXPECT_EQ(crisp.s0, 0.0f);
    EXPECT_EQ(crisp.t0, 0.0f);
    EXPECT_EQ(crisp.s1, 1.0f);
    EXPECT_EQ(crisp.t1, 1.0f);
    EXPECT_EQ(texturePixels(crisp), (Bytes{255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255}));
    EXPECT_EQ(texturePixels(smooth), quadrantImage().rows);
    EXPECT_EQ(filterOf(crisp, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(filterOf(crisp, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(filterOf(smooth, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(filterOf(smooth, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(TextureGlTest, LoadsFromAnArchivePack) {
    // The archive data/gfx.tvk is found under the same "data/gfx" name, and its entry HELP.PNG is
    // found as help.png.
    ASSERT_TRUE(writeZip(scratch.file("data/gfx.tvk"), {{"HELP.PNG", encodePng(opaqueRgb(5, 3))}}));
    ResourcePack* pack = openResourcePack(scratch.path, "data/gfx");
    ASSERT_NE(pack, nullptr);
    const TextureRegion help = loadTexture(pack, true, "help.png");
    closePack(pack);

    ASSERT_NE(help.glTexture, 0u);
    EXPECT_EQ(help.width, 5);
    EXPECT_EQ(help.height, 3);
    const Bytes pixels = texturePixels(help);
    // Byte 16 is pixel 4's red channel, taken from source byte 12 (4 pixels times 3 bytes), and
    // 12*7 = 84.
    EXPECT_EQ(pixels[4 * 4 + 0], 84);  // pixel 4: rgb bytes 12..14 of the source, times 7
    EXPECT_EQ(pixels[4 * 4 + 3], 255);
}

TEST_F(TextureGlTest, UnloadableImagesGiveTheEmptyRegion) {
    const std::string valid = encodePng(opaqueRgb(4, 4));
    ResourcePack* pack = folderPack({{"grey.png", encodePng(greyImage())},
                                     {"cut.png", valid.substr(0, valid.size() / 2)},
                                     {"huge.png", withClaimedSize(valid, 60000, 60000)}});
    ASSERT_NE(pack, nullptr);

    struct Case {
        const char* name;
        ResourcePack* pack;
    };
    // A grey image, a cut file, an oversized header, a missing file, and a null pack must all give
    // the empty region.
    const Case cases[] = {
        {"grey.png", pack}, {"cut.png", pack}, {"huge.png", pack}, {"missing.png", pack}, {"game.png", nullptr},
    };
    for (const Case& c : cases) {
        const TextureRegion region = loadTexture(c.pack, false, c.name);
        EXPECT_EQ(region.width, 0) << c.name;
        EXPECT_EQ(region.height, 0) << c.name;
        EXPECT_EQ(region.texture, nullptr) << c.name;
        EXPECT_EQ(region.glTexture, 0u) << c.name;
        EXPECT_EQ(region.s0, 0.0f) << c.name;
        EXPECT_EQ(region.t1, 1.0f) << c.name;
    }
    closePack(pack);
}

// Uploads the quadrant image's RGBA rows directly as a 2x2 texture with nearest filtering.
TextureRegion uploadQuadrants() {
    const Bytes pixels = quadrantImage().rows;
    return createTexture(pixels.data(), 2, 2, false);
}

// A region returned by value still points to an owner whose texture field points to itself, so
// cuts taken from the copy share that owner.
TEST_F(TextureGlTest, CopiesOfAWholeTextureKeepAValidOwner) {
    const TextureRegion copy = uploadQuadrants();
    ASSERT_NE(copy.texture, nullptr);
    EXPECT_EQ(copy.texture->glTexture, copy.glTexture);
    EXPECT_EQ(copy.texture->width, 2);
    EXPECT_EQ(copy.texture->texture, copy.texture);

    const TextureRegion cut = cutRegion(copy, 1, 0, 1, 1);
    EXPECT_EQ(cut.texture, copy.texture);
    EXPECT_FLOAT_EQ(cut.s0, 0.5f);
}

// createTexture must restore the texture that was bound before it ran. Null pixels or a zero width
// give no GL texture.
TEST_F(TextureGlTest, UploadLeavesTheBoundTextureInPlace) {
    const TextureRegion first = uploadQuadrants();
    glBindTexture(GL_TEXTURE_2D, first.glTexture);
    const TextureRegion second = uploadQuadrants();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), first.glTexture);
    EXPECT_NE(second.glTexture, first.glTexture);
    EXPECT_EQ(createTexture(nullptr, 2, 2, false).glTexture, 0u);
    EXPECT_EQ(createTexture(quadrantImage().rows.data(), 0, 2, false).glTexture, 0u);
}

// The colour is set to white so that, under GL's default modulate mode, the texels are drawn
// unchanged.
void drawRegion(const TextureRegion& region, float x, float y, float size) {
    glBindTexture(GL_TEXTURE_2D, region.glTexture);
    glBegin(GL_QUADS);
    glColor4ub(255, 255, 255, 255);
    glTexCoord2f(region.s0, region.t0);
    glVertex2f(x, y);
    glTexCoord2f(region.s1, region.t0);
    glVertex2f(x + size, y);
    glTexCoord2f(region.s1, region.t1);
    glVertex2f(x + size, y + size);
    glTexCoord2f(region.s0, region.t1);
    glVertex2f(x, y + size);
    glEnd();
}

// Red goes in the lowest byte and alpha in the highest, the form the pixelAt checks below compare
// against.
unsigned rgba(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    return unsigned(r) | unsigned(g) << 8 | unsigned(b) << 16 | unsigned(a) << 24;
}

TEST_F(TextureGlTest, DrawnTexturesScaleCrispOrSmooth) {
    ResourcePack* pack = folderPack({{"sheet.png", encodePng(quadrantImage())}});
    ASSERT_NE(pack, nullptr);
    const TextureRegion crisp = loadTexture(pack, false, "sheet.png");
    const TextureRegion smooth = loadTexture(pack, true, "sheet.png");
    closePack(pack);
    ASSERT_NE(crisp.glTexture, 0u);

    gl.beginFrame();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);  // keep the texels' own alpha in the frame buffer
    drawRegion(crisp, 0, 0, 128);
    drawRegion(smooth, 128, 0, 128);
    drawRegion(cutRegion(crisp, 1, 0, 1, 1), 0, 128, 64);  // the green texel alone
    gl.saveScreenshot("texture_draw.png");

    // Nearest: each texel is a flat 64 x 64 block, right up to the middle.
    EXPECT_EQ(gl.pixelAt(10, 10), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl.pixelAt(63, 10), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl.pixelAt(64, 10), rgba(0, 255, 0, 255));
    EXPECT_EQ(gl.pixelAt(10, 100), rgba(0, 0, 255, 255));
    EXPECT_EQ(gl.pixelAt(100, 100), rgba(255, 255, 255, 128));
    // Linear: the middle of the smooth copy mixes all four texels.
    const unsigned middle = gl.pixelAt(128 + 64, 64);
    for (int channel = 0; channel < 4; ++channel) {
        const unsigned value = (middle >> (8 * channel)) & 0xFF;
        EXPECT_GT(value, 40u) << "channel " << channel;
        EXPECT_LT(value, 230u) << "channel " << channel;
    }
    // The green cut is drawn 64 pixels square from 0,128, so the point 32,160 lies inside it.
    EXPECT_EQ(gl.pixelAt(32, 160), rgba(0, 255, 0, 255));
}

} // namespace
