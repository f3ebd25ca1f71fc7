// The font atlas: glyph cache, rasterising, text layout into quads, growth and reset.
#include "engine/font_stash.h"

#include "engine/font_blur.h"
#include "engine/log.h"
#include "engine/truetype_check.h"
#include "engine/utf8.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// A corrupt font reaches stb_truetype's asserts (an unplaceable compound glyph); the parser copes
// without them, as in a release build, and a bad file must never abort the game.
#define STBTT_assert(x) ((void)0)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace {

// Must stay a power of two, since hashCodepoint masks with kHashSize - 1 to pick a bucket.
constexpr int kHashSize = 256;
constexpr int kInitialGlyphCapacity = 256;
constexpr int kInitialFontCapacity = 4;
// Font names longer than this are cut to this many characters in addFont.
constexpr std::size_t kMaxFontNameLength = 63;
// Bounds for the atlas size that maxFontAtlasSize derives from the GL texture limit.
constexpr int kMinAtlasSize = 1024;
constexpr int kMaxAtlasSize = 8192;

// Mixes the bits of the code point, then keeps the low bits as a bucket index in 0 to kHashSize -
// 1.
std::uint32_t hashCodepoint(std::uint32_t a) {
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a & (kHashSize - 1);
}

// The size in tenths of a pixel, as glyphs are cached.
short sizeInTenths(float size) {
    // A size of 12.5 pixels is cached as 125.
    const float tenths = size * 10.0f;
    // Catches NaN as well as negatives, both of which become 0, which getGlyph then refuses.
    if (!(tenths >= 0.0f)) {
        return 0;
    }
    // Capped so the value fits in a short.
    return short(std::min(tenths, 32767.0f));
}

short blurInPixels(float blur) {
    // NaN and negative blur become 0; anything else is capped at kMaxFontBlur.
    if (!(blur >= 0.0f)) {
        return 0;
    }
    return short(std::min(blur, float(kMaxFontBlur)));
}

} // namespace

// A loaded font: its bytes, stb_truetype's view of them, and a glyph cache kept as one vector with
// hash chains linked by index.
struct StashFont {
    std::string name;
    // stbtt_fontinfo refers into these bytes, so they must not change while the font exists; the
    // font sits behind a unique_ptr so growing fonts never moves it.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    // Fractions of the ascender-to-descender span.
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineHeight = 0.0f;
    std::vector<FontGlyph> glyphs;
    // Index of the newest glyph in each bucket, or -1; each glyph's next leads to the older ones.
    int chainHeads[kHashSize];

    void clearGlyphs() {
        glyphs.clear();
        // Empties every chain; used when the atlas resets and all placed glyphs are lost.
        std::fill(chainHeads, chainHeads + kHashSize, -1);
    }
};

FontStash::FontStash(Renderer* renderer, int atlasWidth, int atlasHeight)
    : width(atlasWidth),
      height(atlasHeight),
      inverseWidth(1.0f / float(atlasWidth)),
      inverseHeight(1.0f / float(atlasHeight)),
      coverage(std::size_t(atlasWidth) * std::size_t(atlasHeight), 0),
      dirty{atlasWidth, atlasHeight, 0, 0},
      atlas(atlasWidth, atlasHeight),
      texture(renderer) {
    fonts.reserve(kInitialFontCapacity);
    // The texture must exist before addWhiteBlock, which hands it the white block's place.
    texture.create(atlasWidth, atlasHeight);
    addWhiteBlock();
}

FontStash::~FontStash() = default;

void deleteFontStash(FontStash* stash) {
    delete stash;
}

void FontStash::setErrorHandler(FontErrorHandler handler, void* user) {
    errorHandler = handler;
    errorUser = user;
}

int FontStash::addFont(const std::string& name, std::vector<unsigned char> data) {
    // Checked before any stb_truetype call reads the data.
    if (!isTrueTypeDataInBounds(data.data(), data.size())) {
        return -1;
    }
    std::unique_ptr<StashFont> font(new StashFont());
    font->name = name.substr(0, kMaxFontNameLength);
    font->data = std::move(data);
    const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    // Initialised only after the bytes are moved into the font, since the info keeps pointing into
    // them; on failure the half-built font is dropped.
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
        return -1;
    }
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &lineGap);
    const int span = ascent - descent;
    if (span <= 0) {
        return -1; // every glyph scale divides by it
    }
    // Metrics are kept as fractions of the span: ascent 800, descent -200 and line gap 100 give
    // span 1000, ascender 0.8, descender -0.2 and line height 1.1.
    font->ascender = float(ascent) / float(span);
    font->descender = float(descent) / float(span);
    font->lineHeight = float(span + lineGap) / float(span);
    font->glyphs.reserve(kInitialGlyphCapacity);
    font->clearGlyphs();
    fonts.push_back(std::move(font));
    // The index is stable, since fonts are only ever appended.
    return int(fonts.size()) - 1;
}

const StashFont* FontStash::validFont(int index) const {
    // Rejects -1, out-of-range indices and fonts with no data.
    if (index < 0 || index >= int(fonts.size()) || fonts[std::size_t(index)]->data.empty()) {
        return nullptr;
    }
    return fonts[std::size_t(index)].get();
}

int FontStash::glyphCount(int font) const {
    const StashFont* stashFont = validFont(font);
    return stashFont == nullptr ? 0 : int(stashFont->glyphs.size());
}

void FontStash::growDirty(int x0, int y0, int x1, int y1) {
    // Stretches the pending upload rectangle (x0, y0, x1, y1) to also cover the new area.
    dirty[0] = std::min(dirty[0], x0);
    dirty[1] = std::min(dirty[1], y0);
    dirty[2] = std::max(dirty[2], x1);
    dirty[3] = std::max(dirty[3], y1);
}

void FontStash::addWhiteBlock() {
    int x = 0;
    int y = 0;
    // A 2 x 2 fully covered block that the texture uses for solid fills; if the atlas has no room,
    // no block is set.
    if (!atlas.addRect(2, 2, &x, &y)) {
        return;
    }
    for (int row = y; row < y + 2; ++row) {
        std::memset(&coverage[std::size_t(row) * std::size_t(width) + std::size_t(x)], 255, 2);
    }
    growDirty(x, y, x + 2, y + 2);
    whiteX = x;
    whiteY = y;
    texture.setWhiteBlock(x, y);
}

const FontGlyph* FontStash::getGlyph(StashFont& font, std::uint32_t codepoint, short isize, short iblur) {
    // Sizes under 0.2 pixels are never rendered.
    if (isize < 2) {
        return nullptr;
    }
    // Walks the bucket's chain; a glyph is cached per code point, size and blur, so the same
    // character at another size is a separate entry.
    for (int i = font.chainHeads[hashCodepoint(codepoint)]; i != -1; i = font.glyphs[std::size_t(i)].next) {
        const FontGlyph& glyph = font.glyphs[std::size_t(i)];
        if (glyph.codepoint == codepoint && glyph.size == isize && glyph.blur == iblur) {
            return &glyph;
        }
    }
    // A cache miss rasterises the glyph into the atlas now.
    return placeGlyph(font, codepoint, isize, iblur);
}

FontGlyph* FontStash::placeGlyph(StashFont& font, std::uint32_t codepoint, short isize, short iblur) {
    // Each glyph gets a margin of blur + 2 texels on every side, for the blur to spread into and
    // for the cleared frame.
    const int margin = iblur + 2;
    // The font's ascender-to-descender span is scaled to the size in pixels, e.g. 120 tenths to 12
    // pixels.
    const float scale = stbtt_ScaleForPixelHeight(&font.info, float(isize) / 10.0f);
    int index = stbtt_FindGlyphIndex(&font.info, int(codepoint));
    if (index < 0 || index >= font.info.numGlyphs) {
        index = 0;   // a corrupt character map; the metrics only cover real glyphs
    }
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(&font.info, index, &advance, &leftBearing);
    int bx0 = 0;
    int by0 = 0;
    int bx1 = 0;
    int by1 = 0;
    stbtt_GetGlyphBitmapBox(&font.info, index, scale, scale, &bx0, &by0, &bx1, &by1);
    // A corrupt font can give an inverted box; such a glyph is drawn as an empty one.
    if (bx1 < bx0 || by1 < by0) {
        bx1 = bx0;
        by1 = by0;
    }
    // E.g. a 7 x 9 bitmap box with blur 0 needs an 11 x 13 rectangle.
    const int gw = bx1 - bx0 + margin * 2;
    const int gh = by1 - by0 + margin * 2;

    int gx = 0;
    int gy = 0;
    if (!atlas.addRect(gw, gh, &gx, &gy)) {
        if (errorHandler == nullptr) {
            return nullptr;
        }
        // The handler set by fontStashFor grows or resets the atlas; placement is then tried
        // exactly once more. A reset also clears this font's glyph cache, and any glyph pointer or
        // index taken before is stale.
        errorHandler(errorUser, FontErrorAtlasFull, 0);
        if (!atlas.addRect(gw, gh, &gx, &gy)) {
            return nullptr;
        }
    }

    FontGlyph glyph;
    glyph.codepoint = codepoint;
    glyph.index = index;
    glyph.size = isize;
    glyph.blur = iblur;
    glyph.x0 = short(gx);
    glyph.y0 = short(gy);
    glyph.x1 = short(gx + gw);
    glyph.y1 = short(gy + gh);
    // The advance is stored in tenths of a pixel, clamped into a short.
    glyph.xadv = short(std::clamp(scale * float(advance) * 10.0f, -32768.0f, 32767.0f));
    glyph.xoff = short(bx0 - margin);
    glyph.yoff = short(by0 - margin);
    const std::uint32_t hash = hashCodepoint(codepoint);
    // The new glyph becomes the head of its bucket's chain.
    glyph.next = font.chainHeads[hash];
    // push_back may reallocate the vector, which is why the pointer is taken from back() only
    // after it.
    font.glyphs.push_back(glyph);
    font.chainHeads[hash] = int(font.glyphs.size()) - 1;

    const std::size_t stride = std::size_t(width);
    unsigned char* block = &coverage[std::size_t(gy) * stride + std::size_t(gx)];
    // The glyph is drawn inside the margin, into the CPU coverage copy, with the atlas width as
    // row stride.
    stbtt_MakeGlyphBitmapSubpixel(&font.info, block + std::size_t(margin) * stride + std::size_t(margin),
                                  gw - margin * 2, gh - margin * 2, width, scale, scale, 0.0f, 0.0f, index);
    // Keep the outermost frame empty so filtering never bleeds between neighbours.
    for (int row = 0; row < gh; ++row) {
        block[std::size_t(row) * stride] = 0;
        block[std::size_t(row) * stride + std::size_t(gw - 1)] = 0;
    }
    std::memset(block, 0, std::size_t(gw));
    std::memset(block + std::size_t(gh - 1) * stride, 0, std::size_t(gw));
    if (iblur > 0) {
        // Blur runs after the frame is cleared and keeps the block's outermost rows and columns at
        // 0.
        blurCoverage(block, gw, gh, width, iblur);
    }
    // The new glyph is uploaded to the texture at the next flush.
    growDirty(gx, gy, gx + gw, gy + gh);
    return &font.glyphs.back();
}

void FontStash::glyphQuad(StashFont& font, int previousIndex, const FontGlyph& glyph, float scale,
                          float spacing, float* x, float* y, FontQuad* quad) const {
    // Kerning and spacing apply only between two glyphs found in a row.
    if (previousIndex != -1) {
        const float kerning = float(stbtt_GetGlyphKernAdvance(&font.info, previousIndex, glyph.index)) * scale;
        *x += float(int(kerning + spacing + 0.5f));
    }
    // One texel in from the rectangle, so the cleared frame stays outside the quad.
    const int rx0 = int(*x + float(glyph.xoff) + 1.0f);
    const int ry0 = int(*y + float(glyph.yoff) + 1.0f);
    quad->x0 = float(rx0);
    quad->y0 = float(ry0);
    // The quad is two texels smaller than the atlas rectangle in each direction, matching the
    // inset texture coordinates below.
    quad->x1 = float(rx0 + (glyph.x1 - glyph.x0 - 2));
    quad->y1 = float(ry0 + (glyph.y1 - glyph.y0 - 2));
    quad->s0 = float(glyph.x0 + 1) * inverseWidth;
    quad->t0 = float(glyph.y0 + 1) * inverseHeight;
    quad->s1 = float(glyph.x1 - 1) * inverseWidth;
    quad->t1 = float(glyph.y1 - 1) * inverseHeight;
    *x += float(int(float(glyph.xadv) / 10.0f + 0.5f));
}

// The offset added to y so that y marks the chosen line: at size 20 with ascender 0.8, top
// alignment moves the baseline 16 pixels down.
float FontStash::alignOffsetY(const StashFont& font, short isize) const {
    const float size = float(isize) / 10.0f;
    if (state.align & FontAlignTop) {
        return font.ascender * size;
    }
    if (state.align & FontAlignMiddle) {
        return (font.ascender + font.descender) / 2.0f * size;
    }
    if (state.align & FontAlignBottom) {
        // The descender is negative, so bottom alignment moves the baseline up.
        return font.descender * size;
    }
    // Baseline alignment, or no vertical bit, leaves y on the baseline.
    return 0.0f;
}

// Writes six vertices, two triangles, with no room check; drawText flushes first when the buffer
// would overflow.
void FontStash::addQuad(const FontQuad& q) {
    const Color colour = Color::fromPacked(state.colour);
    const Vertex corners[6] = {
        {q.x0, q.y0, colour, q.s0, q.t0}, {q.x1, q.y1, colour, q.s1, q.t1}, {q.x1, q.y0, colour, q.s1, q.t0},
        {q.x0, q.y0, colour, q.s0, q.t0}, {q.x0, q.y1, colour, q.s0, q.t1}, {q.x1, q.y1, colour, q.s1, q.t1},
    };
    std::copy(corners, corners + 6, vertices + vertexCount);
    vertexCount += 6;
}

template <typename Visit>
void FontStash::forEachGlyphQuad(StashFont& font, short isize, short iblur, const char* text, float* x, float* y,
                                 Visit visit) {
    // The same scale placeGlyph uses, so kerning matches the cached glyphs.
    const float scale = stbtt_ScaleForPixelHeight(&font.info, float(isize) / 10.0f);
    std::uint32_t decoder = kUtf8Accept;
    std::uint32_t codepoint = 0;
    // By value: a glyph lookup may grow or clear the cache that a pointer would point into.
    int previousIndex = -1;
    for (const char* p = text; *p != '\0'; ++p) {
        // Text is decoded one byte at a time; bytes that do not complete a code point produce no
        // glyph.
        if (!nextUtf8Codepoint(&decoder, &codepoint, static_cast<unsigned char>(*p))) {
            continue;
        }
        const FontGlyph* glyph = getGlyph(font, codepoint, isize, iblur);
        if (glyph == nullptr) {
            // A glyph that cannot be found or placed is skipped, and the next one gets no kerning.
            previousIndex = -1;
            continue;
        }
        FontQuad quad;
        glyphQuad(font, previousIndex, *glyph, scale, state.spacing, x, y, &quad);
        previousIndex = glyph->index;
        visit(quad);
    }
}

// Queues quads for text starting at the pen (x, y) and returns the pen x after the last glyph.
float FontStash::drawText(float x, float y, const char* text) {
    if (text == nullptr || validFont(state.font) == nullptr) {
        return x;
    }
    StashFont& font = *fonts[std::size_t(state.font)];
    const short isize = sizeInTenths(state.size);
    const short iblur = blurInPixels(state.blur);
    if (state.align & FontAlignRight) {
        // Right alignment moves the start left by the whole advance, centre alignment by half;
        // measuring may already place the glyphs in the atlas.
        x -= textBounds(x, y, text, nullptr);
    } else if (state.align & FontAlignCenter) {
        x -= textBounds(x, y, text, nullptr) * 0.5f;
    }
    y += alignOffsetY(font, isize);

    forEachGlyphQuad(font, isize, iblur, text, &x, &y, [this](const FontQuad& quad) {
        if (vertexCount + 6 > kFontVertexCount) {
            // Flushing when full keeps addQuad inside the fixed vertex buffer, however long the
            // text.
            flush();
        }
        addQuad(quad);
    });
    // Uploads any newly placed glyphs, then draws what is queued.
    flush();
    return x;
}

// Measures without drawing: returns the horizontal advance and, if bounds is given, fills it as
// min x, min y, max x, max y.
float FontStash::textBounds(float x, float y, const char* text, float* bounds) {
    if (text == nullptr || validFont(state.font) == nullptr) {
        if (bounds != nullptr) {
            // With no text or no usable font, the bounds collapse to the point (x, y).
            bounds[0] = bounds[2] = x;
            bounds[1] = bounds[3] = y;
        }
        return 0.0f;
    }
    StashFont& font = *fonts[std::size_t(state.font)];
    const short isize = sizeInTenths(state.size);
    const short iblur = blurInPixels(state.blur);
    y += alignOffsetY(font, isize);
    float minX = x;
    float maxX = x;
    float minY = y;
    float maxY = y;
    const float startX = x;

    forEachGlyphQuad(font, isize, iblur, text, &x, &y, [&](const FontQuad& quad) {
        minX = std::min(minX, quad.x0);
        maxX = std::max(maxX, quad.x1);
        minY = std::min(minY, quad.y0);
        maxY = std::max(maxY, quad.y1);
    });

    // The advance is taken before the alignment shift, so it is the same for every alignment.
    const float advance = x - startX;
    // The bounds get the same shift drawText applies to its start position, so they cover the
    // drawn quads.
    if (state.align & FontAlignRight) {
        minX -= advance;
        maxX -= advance;
    } else if (state.align & FontAlignCenter) {
        minX -= advance * 0.5f;
        maxX -= advance * 0.5f;
    }
    if (bounds != nullptr) {
        bounds[0] = minX;
        bounds[1] = minY;
        bounds[2] = maxX;
        bounds[3] = maxY;
    }
    return advance;
}

void FontStash::verticalMetrics(float* ascender, float* descender, float* lineHeight) {
    const StashFont* font = validFont(state.font);
    if (font == nullptr) {
        // With no usable font the outputs are left as they were.
        return;
    }
    // Uses the size rounded to tenths, as drawing does, so the metrics match drawn text.
    const float size = float(sizeInTenths(state.size)) / 10.0f;
    if (ascender != nullptr) {
        *ascender = font->ascender * size;
    }
    if (descender != nullptr) {
        *descender = font->descender * size;
    }
    if (lineHeight != nullptr) {
        *lineHeight = font->lineHeight * size;
    }
}

void FontStash::flush() {
    // Only a non-empty dirty rectangle is uploaded; afterwards it is set back to the empty,
    // inverted state.
    if (dirty[0] < dirty[2] && dirty[1] < dirty[3]) {
        texture.update(dirty[0], dirty[1], dirty[2], dirty[3], coverage.data());
        dirty[0] = width;
        dirty[1] = height;
        dirty[2] = 0;
        dirty[3] = 0;
    }
    if (vertexCount > 0) {
        // Runs after the upload, so glyphs placed for these quads are already in the texture.
        texture.draw(vertices, vertexCount);
        vertexCount = 0;
    }
}

bool FontStash::expand(int newWidth, int newHeight) {
    // The atlas never shrinks; asking for the current size or less does nothing.
    newWidth = std::max(newWidth, width);
    newHeight = std::max(newHeight, height);
    if (newWidth == width && newHeight == height) {
        return true;
    }
    // Queued quads are drawn before the resize, while their texture coordinates still match the
    // old size.
    flush();
    // A texture that cannot be made is logged; measuring goes on with the CPU copy.
    texture.resize(newWidth, newHeight);
    std::vector<unsigned char> grown(std::size_t(newWidth) * std::size_t(newHeight), 0);
    // Rows are copied into the wider buffer, so every placed glyph keeps its texel position.
    for (int row = 0; row < height; ++row) {
        std::memcpy(&grown[std::size_t(row) * std::size_t(newWidth)],
                    &coverage[std::size_t(row) * std::size_t(width)], std::size_t(width));
    }
    coverage.swap(grown);
    atlas.expand(newWidth, newHeight);
    dirty[0] = 0;
    dirty[1] = 0;
    // Marks the filled part, the old width down to the highest level, for the next flush.
    dirty[2] = width;
    dirty[3] = atlas.highestLevel();
    width = newWidth;
    height = newHeight;
    // Quads built from now on use the new size for their texture coordinates.
    inverseWidth = 1.0f / float(width);
    inverseHeight = 1.0f / float(height);
    return true;
}

bool FontStash::reset(int newWidth, int newHeight) {
    flush();
    texture.resize(newWidth, newHeight);
    atlas.reset(newWidth, newHeight);
    coverage.assign(std::size_t(newWidth) * std::size_t(newHeight), 0);
    // Every font's glyph cache is emptied, as their rectangles no longer exist.
    for (std::unique_ptr<StashFont>& font : fonts) {
        font->clearGlyphs();
    }
    width = newWidth;
    height = newHeight;
    inverseWidth = 1.0f / float(width);
    inverseHeight = 1.0f / float(height);
    dirty[0] = 0;
    dirty[1] = 0;
    dirty[2] = width;
    // The whole texture is marked for upload.
    dirty[3] = height;
    // The white block is placed again, since the reset removed it.
    addWhiteBlock();
    return true;
}

void growOrResetFontAtlas(FontStash& stash, int maxSize) {
    // Treats the atlas as square and takes its height as its size.
    const int size = stash.height;
    // With a maximum of 4096, a 1024 atlas grows to 2048, while a 4096 one would need 8192 and is
    // reset at 4096 instead.
    if (size * 2 > maxSize) {
        logMessageNoFlush("Resetting Font Atlas to %d", size);
        stash.reset(size, size);
    } else {
        logMessageNoFlush("Expanding Font Atlas to %d", size * 2);
        stash.expand(size * 2, size * 2);
    }
}

void onFontAtlasError(void* user, int error, int value) {
    // The user data is the atlas itself, as fontStashFor registers it.
    FontStash* stash = static_cast<FontStash*>(user);
    if (error == FontErrorAtlasFull && stash != nullptr) {
        growOrResetFontAtlas(*stash, maxFontAtlasSize());
        return;
    }
    // Every other error, or one with no atlas, is only logged.
    logMessageNoFlush("fontstash error %d, val %d\n", error, value);
}

int maxFontAtlasSize() {
    // Queried once on the first call, which needs a current GL context; the clamp keeps the result
    // at 1024 or more, so it is never 0 again.
    static int size = 0;
    if (size == 0) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        // Clamped to 1024 to 8192, whatever the driver reports.
        size = std::clamp(int(limit), kMinAtlasSize, kMaxAtlasSize);
        logMessageNoFlush("Font Texture Atlas maximum size is %d", size);
    }
    return size;
}
