// The block font: characters 32 to 127 built from square and half-square triangle cells, drawn
// as solid untextured triangles in one colour so they scale to any size.
#pragma once

#include "engine/types.h"

#include <vector>

class Renderer;

// The code of one glyph cell; any other code draws nothing. The triangles are named after the
// half of the square they fill (y grows downwards).
enum class BlockCell : int {
    Full = 1000,
    Empty = 1001,
    LowerRight = 1002,
    LowerLeft = 1003,
    UpperRight = 1004,
    UpperLeft = 1005,
};

// The width in cells, then the cells row by row from the top-left.
using BlockGlyph = std::vector<int>;

constexpr int kBlockFontFirstChar = 32;
constexpr int kBlockFontGlyphCount = 96;
// Every operation gives the space this many columns, whatever its table entry holds.
constexpr int kBlockSpaceWidth = 3;
constexpr int kMaxBlockDigitTriangles = 10;

// The glyph of character c is entry c - 32; built before the first step, never changed.
extern const std::vector<BlockGlyph> gBlockFontGlyphs;

// A digit drawn from triangles rather than cells: far fewer triangles for the HUD's numbers.
// Corners are in cell units from the glyph's top-left: x0, y0, x1, y1, x2, y2.
struct BlockDigitShape {
    int triangleCount;
    int width;
    int triangles[kMaxBlockDigitTriangles][6];
};

// "0" to "9" by value.
extern const BlockDigitShape gBlockDigits[10];

// Rows of a glyph: (number of ints - 1) / width.
int blockGlyphRows(const BlockGlyph& glyph);

// Width and height in screen units; bytes below 32 and from 128 up add nothing. Null measures (0, 0).
Vec2 measureBlockText(const char* text, float scale);
// Draws with the top-left corner at (x, y); digits come from their triangle records. Bytes below
// 32 and from 128 up draw nothing but move the pen on by one cell.
void drawBlockText(Renderer& renderer, const char* text, float scale, const Color& colour, float x, float y);
// Draws the record of digit "0" to "9" and returns its width in cells; any other character
// draws nothing and returns 0.
int drawBlockDigit(Renderer& renderer, char digit, float scale, const Color& colour, float x, float y);
// Like drawBlockText with every cell and character set gap x scale further apart, the cells
// keeping their size; digits come from the glyph table.
void drawBlockTextSpaced(Renderer& renderer, const char* text, float scale, const Color& colour, float gap,
                         float x, float y);
