// TrueType text through one growing glyph atlas: glyphs are rasterised on demand, cached by
// code point, size and blur, and drawn as textured quads through the Renderer.
#pragma once

#include "engine/font_atlas.h"
#include "engine/font_texture.h"
#include "engine/renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Alignment bits: one horizontal and one vertical.
enum FontAlign {
    FontAlignLeft = 1,
    FontAlignCenter = 2,
    FontAlignRight = 4,
    FontAlignTop = 8,
    FontAlignMiddle = 16,
    FontAlignBottom = 32,
    FontAlignBaseline = 64,
};

// Errors given to the error handler.
enum FontStashError {
    FontErrorAtlasFull = 1,
    FontErrorScratchFull = 2,
    FontErrorStatesOverflow = 3,
    FontErrorStatesUnderflow = 4,
};

using FontErrorHandler = void (*)(void* user, int error, int value);

// One rasterised glyph; the atlas rectangle includes the cleared margin.
struct FontGlyph {
    std::uint32_t codepoint = 0;
    int index = 0;      // glyph index in the font
    int next = -1;      // next glyph of the same hash chain
    short size = 0;     // pixel size x 10
    short blur = 0;
    short x0 = 0;
    short y0 = 0;
    short x1 = 0;
    short y1 = 0;
    short xadv = 0;     // advance x 10
    short xoff = 0;     // offset of the rectangle from the pen
    short yoff = 0;
};

// One screen rectangle and its texture rectangle.
struct FontQuad {
    float x0, y0, s0, t0;
    float x1, y1, s1, t1;
};

// What the next measuring or drawing call uses; set by Font::applyStyle before each use.
struct FontState {
    int font = 0;
    int align = FontAlignLeft | FontAlignBaseline;
    float size = 12.0f;
    std::uint32_t colour = 0xffffffffu;
    float blur = 0.0f;
    float spacing = 0.0f;
};

struct StashFont;

constexpr int kFontVertexCount = 1024;
constexpr int kMaxFontBlur = 20;

class FontStash {
public:
    // A width x height atlas (y downwards) drawing through renderer, with its 2 x 2 white block.
    FontStash(Renderer* renderer, int width, int height);
    ~FontStash();
    FontStash(const FontStash&) = delete;
    FontStash& operator=(const FontStash&) = delete;

    // Takes the TrueType data; returns the font index, or -1 when the data is out of bounds or
    // cannot be parsed. name is cut to 63 characters.
    int addFont(const std::string& name, std::vector<unsigned char> data);
    // Draws UTF-8 text with the current state; returns the pen x after it.
    float drawText(float x, float y, const char* text);
    // The advance of the text; bounds (minx, miny, maxx, maxy) when not null.
    float textBounds(float x, float y, const char* text, float* bounds);
    // For the current font and size; any pointer may be null; nothing for an invalid font.
    void verticalMetrics(float* ascender, float* descender, float* lineHeight);
    // Uploads the changed texels, then hands the buffered quads to the Renderer.
    void flush();
    // Grows the atlas to at least width x height, keeping every glyph.
    bool expand(int newWidth, int newHeight);
    // Clears the atlas at width x height; every glyph is rendered again on its next use.
    bool reset(int newWidth, int newHeight);
    void setErrorHandler(FontErrorHandler handler, void* user);

    int fontCount() const { return int(fonts.size()); }
    int glyphCount(int font) const;
    const StashFont* validFont(int index) const;

    FontState state;
    int width;
    int height;
    float inverseWidth;
    float inverseHeight;
    std::vector<unsigned char> coverage; // width x height, the CPU copy of the texture
    int dirty[4];                        // x0, y0, x1, y1; empty when x0 >= x1 or y0 >= y1
    FontAtlas atlas;
    FontTexture texture;
    int whiteX = 0;
    int whiteY = 0;

private:
    const FontGlyph* getGlyph(StashFont& font, std::uint32_t codepoint, short isize, short iblur);
    FontGlyph* placeGlyph(StashFont& font, std::uint32_t codepoint, short isize, short iblur);
    void glyphQuad(StashFont& font, int previousIndex, const FontGlyph& glyph, float scale,
                   float spacing, float* x, float* y, FontQuad* quad) const;
    float alignOffsetY(const StashFont& font, short isize) const;
    // Lays the text out glyph by glyph from (*x, *y), handing each glyph's quad to visit.
    template <typename Visit>
    void forEachGlyphQuad(StashFont& font, short isize, short iblur, const char* text, float* x, float* y,
                          Visit visit);
    void addQuad(const FontQuad& quad);
    void addWhiteBlock();
    void growDirty(int x0, int y0, int x1, int y1);

    std::vector<std::unique_ptr<StashFont>> fonts;
    Vertex vertices[kFontVertexCount];
    int vertexCount = 0;
    FontErrorHandler errorHandler = nullptr;
    void* errorUser = nullptr;
};

// Deletes the atlas, its fonts and its texture; null is ignored.
void deleteFontStash(FontStash* stash);

// The error handler the engine installs (user is the FontStash): a full atlas doubles up to
// maxFontAtlasSize and is cleared at its size beyond that; other errors are logged.
void onFontAtlasError(void* user, int error, int value);
// The full-atlas rule with an explicit size limit.
void growOrResetFontAtlas(FontStash& stash, int maxSize);
// GL_MAX_TEXTURE_SIZE held to 1024..8192, asked once and remembered.
int maxFontAtlasSize();
