// The block font's glyph table, its digit records, and measuring and drawing with them.
#include "text/block_font.h"

#include "engine/renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// One glyph as it is designed: rows separated by blanks, # full, . empty, the four triangles
// as the half they fill.
struct GlyphDesign {
    // Columns in each row; rows are not stored but come from the parsed cell count divided by
    // this, so 14 cells at width 2 make 7 rows.
    int width;
    // Symbols in UTF-8, each triangle taking several bytes; the spaces only separate rows for the
    // reader and are dropped by parseGlyph, which folds cells into rows by width alone.
    const char* cells;
};

// Copied by value into each entry that uses it, so every such character parses to its own
// identical glyph.
constexpr GlyphDesign kBoxGlyph = {7, "####### #####◤# ####◤.# ###◤..# ##◤...# #◤....# #######"};

// Characters 32 to 127 in order; characters without a design of their own share the box.
const GlyphDesign kGlyphDesigns[kBlockFontGlyphCount] = {
    {1, "."},                                                               // space
    {2, ".# .# .# .# .# .. .#"},                                            // !
    {3, "#.# #.#"},                                                         // "
    {6, "...... ..◢◣.. .◢##◣. ◢####◣ ◥####◤ .◥##◤. ..◥◤.."},                // #
    kBoxGlyph,                                                              // $
    {7, ".##...◢ .##..◢◤ ....◢◤. ...◢◤.. ..◢◤... .◢◤..## .◤...##"},         // %
    kBoxGlyph,                                                              // &
    {1, "# #"},                                                             // '
    {2, "◢# #. #. #. #. #. #. ◥#"},                                         // (
    {2, "#◣ .# .# .# .# .# .# #◤"},                                         // )
    kBoxGlyph,                                                              // *
    {5, "..... ..#.. ..#.. ##### ..#.. ..#.."},                             // +
    {1, ". . . . . . # # ◤"},                                               // ,
    {5, "..... ..... ..... #####"},                                         // -
    {1, ". . . . . . #"},                                                   // .
    {6, ".....◢ ....◢◤ ...◢◤. ..◢◤.. .◢◤... ◢◤.... ◤....."},                // /
    {6, "###### #...◢# #..◢◤# #.◢◤.# #◢◤..# #◤...# ######"},                // 0
    {5, "###.. ..#.. ..#.. ..#.. ..#.. ..#.. #####"},                       // 1
    {6, "###### .....# .....# ###### #..... #..... ######"},                // 2
    {6, "###### .....# .....# ###### .....# .....# ######"},                // 3
    {6, "#....# #....# #....# ###### .....# .....# .....#"},                // 4
    {6, "###### #..... #..... ###### .....# .....# ######"},                // 5
    {6, "###### #..... #..... ###### #....# #....# ######"},                // 6
    {6, "###### .....# .....# .....# .....# .....# .....#"},                // 7
    {6, "###### #....# #....# ###### #....# #....# ######"},                // 8
    {6, "###### #....# #....# ###### .....# .....# ######"},                // 9
    {2, ".. .. ## ## .. ## ##"},                                            // :
    kBoxGlyph,                                                              // ;
    {4, "...◢ ..◢◤ .◢◤. ◢◤.. ◥◣.. .◥◣. ..◥◣ ...◥"},                         // <
    {5, "..... ..... ..... ##### ..... ..... #####"},                       // =
    {4, "◣... ◥◣.. .◥◣. ..◥◣ ..◢◤ .◢◤. ◢◤.. ◤..."},                         // >
    {6, "◢####◣ #....# .....# ..◢##◤ ..#... ...... ..#..."},                // ?
    kBoxGlyph,                                                              // @
    {6, "###### #....# #....# ###### #....# #....# #....#"},                // A
    {6, "###### #....# #....◤ #####◣ #....# #....# ######"},                // B
    {6, ".◢#### ◢◤.... #..... #..... #..... #..... ######"},                // C
    {6, "###◣.. #..◥◣. #...◥◣ #....# #....# #....# #####◤"},                // D
    {6, "###### #..... #..... ###### #..... #..... ######"},                // E
    {6, "###### #..... #..... ###### #..... #..... #....."},                // F
    {6, "◢####◣ #..... #..... #.◥### #....# ◥◣...# .◥####"},                // G
    {6, "#....# #....# #....# ###### #....# #....# #....#"},                // H
    {3, "### .#. .#. .#. .#. .#. ###"},                                     // I
    {6, ".##### .....# .....# .....# #....# ◥◣...# .◥####"},                // J
    {6, "#...◢◤ #..◢◤. #.◢◤.. ###... #.◥◣.. #..◥◣. #...◥◣"},                // K
    {5, "#.... #.... #.... #.... #.... #.... #####"},                       // L
    {7, "#####◣. #..#.◥◣ #..#..# #..#..# #..#..# #..#..# #..#..#"},         // M
    {6, "####◣. #...◥◣ #....# #....# #....# #....# #....#"},                // N
    {6, "###### #....# #....# #....# #....# #....# ######"},                // O
    {6, "###### #....# #....# ###### #..... #..... #....."},                // P
    {7, "◢#####. #....#. #....#. #.◥◣.#. #..◥◣◥. #...◥◣. ####◣◥◣"},         // Q
    {6, "#####◣ #....# #....◤ #####◣ #....# #....# #....#"},                // R
    {5, "◢#### #.... #.... ◥###◣ ....# ....# ####◤"},                       // S
    {7, "####### ...#... ...#... ...#... ...#... ...#... ...#..."},         // T
    {6, "#....# #....# #....# #....# #....# ◥◣...# .◥####"},                // U
    {5, "#...# #...# #...# #...# ◥◣..# .◥◣.# ..◥##"},                       // V
    {7, "#..#..# #..#..# #..#..# #..#..# #..#..# ◥◣.#..# .◥#####"},         // W
    {6, "◣....◢ ◥◣..◢◤ .◥◣◢◤. ..##.. .◢◤◥◣. ◢◤..◥◣ ◤....◥"},                // X
    {6, "#....# #....# ◥◣...# .◥#### .....# .....# .#####"},                // Y
    {6, "###### ....◢◤ ...◢◤. ..◢◤.. .◢◤... ◢◤.... ######"},                // Z
    kBoxGlyph,                                                              // [
    {6, "◣..... ◥◣.... .◥◣... ..◥◣.. ...◥◣. ....◥◣ .....◥"},                // backslash
    kBoxGlyph,                                                              // ]
    kBoxGlyph,                                                              // ^
    kBoxGlyph,                                                              // _
    kBoxGlyph,                                                              // `
    {6, "...... ...... ...... .◢###. ◢◤..#. #...#. ######"},                // a
    {5, "#.... #.... #.... ###◣. #..◥◣ #...# #####"},                       // b
    {5, "..... ..... ..... .◢### ◢◤... #.... #####"},                       // c
    {5, "....# ....# ....# .◢### ◢◤..# #...# #####"},                       // d
    {5, "..... ..... .◢### ◢◤..# ####◤ #.... #####"},                       // e
    {4, ".◢## ◢◤.. #... #### #... #... #..."},                              // f
    {5, "..... ..... ..... ◢###◣ #...# ◥◣..# .◥### ....# .###◤"},           // g
    {5, "#.... #.... #.... ###◣. #..◥◣ #...# #...#"},                       // h
    {2, ".. #. .. #. #. #. ◥#"},                                            // i
    {3, "... ..# ... ..# ..# ..# ..# ..# ##◤"},                             // j
    {5, "#.... #.... #..◢◤ #.◢◤. ###.. #.◥◣. #..◥◣"},                       // k
    {3, "#.. #.. #.. #.. #.. #.. ◥##"},                                     // l
    {7, "....... ....... ....... #####◣. #..#.◥◣ #..#..# #..#..#"},         // m
    {5, "..... ..... ..... ###◣. #..◥◣ #...# #...#"},                       // n
    {5, "..... ..... ..... ##### #...# #...# #####"},                       // o
    {5, "..... ..... ..... ##### #...# #...# ##### #.... #...."},           // p
    {5, "..... ..... ..... ##### #...# #...# ##### ....# ....#"},           // q
    {4, ".... .... .... #◢## #◤.. #... #..."},                              // r
    {5, "..... ..... ◢#### #.... ◥###◣ ....# ####◤"},                       // s
    {3, "#.. #.. #.. ### #.. #.. ◥##"},                                     // t
    {6, "...... ...... ...... #....# #....# ◥◣...# .◥####"},                // u
    {5, "..... ..... ..... #...# ◥◣..# .◥◣.# ..◥##"},                       // v
    {7, "....... ....... ....... #..#..# #..#..# ◥◣.#..# .◥#####"},         // w
    {5, "..... ..... ◣...◢ ◥◣.◢◤ .###. ◢◤.◥◣ ◤...◥"},                       // x
    {5, "..... ..... ..... #...# #...# ◥◣..# .◥### ....# .###◤"},           // y
    {5, "..... ..... ####◤ ..◢◤. .◢◤.. ◢◤... ####◤"},                       // z
    kBoxGlyph,                                                              // {
    kBoxGlyph,                                                              // |
    kBoxGlyph,                                                              // }
    kBoxGlyph,                                                              // ~
    kBoxGlyph,                                                              // DEL
};

// Pairs the text of one design symbol with the cell code stored for it.
struct CellSymbol {
    const char* text;
    BlockCell cell;
};

// Tried in this order by prefix comparison; no symbol is a prefix of another, so the order does
// not change the result.
const CellSymbol kCellSymbols[] = {
    {"#", BlockCell::Full},       {".", BlockCell::Empty},     {"◢", BlockCell::LowerRight},
    {"◣", BlockCell::LowerLeft},  {"◥", BlockCell::UpperRight}, {"◤", BlockCell::UpperLeft},
};

// Element 0 of the result is the width, then one BlockCell code per recognised symbol in reading
// order: {3, "#.# #.#"} gives {3, 1000, 1001, 1000, 1000, 1001, 1000}, two rows of three. The cell
// count is not checked against the width, so a short last row stays as loose cells.
BlockGlyph parseGlyph(const GlyphDesign& design) {
    // Braces build a one-element vector holding the width, not width elements, because
    // list-initialisation prefers the initializer_list constructor.
    BlockGlyph glyph = {design.width};
    const char* p = design.cells;
    while (*p != '\0') {
        if (*p == ' ') {
            ++p;
            continue;
        }
        std::size_t length = 1; // an unknown byte is skipped
        for (const CellSymbol& symbol : kCellSymbols) {
            const std::size_t symbolLength = std::strlen(symbol.text);
            // strncmp stops at the terminator, so a symbol near the end of the string is never
            // compared past it.
            if (std::strncmp(p, symbol.text, symbolLength) == 0) {
                glyph.push_back(int(symbol.cell));
                length = symbolLength;
                break;
            }
        }
        // Moves past every byte of the matched symbol, so the continuation bytes of a triangle are
        // never tried as symbols of their own.
        p += length;
    }
    return glyph;
}

// One glyph per design in table order, so entry i belongs to character 32 + i; all 96 are parsed
// once.
std::vector<BlockGlyph> buildBlockFontGlyphs() {
    std::vector<BlockGlyph> glyphs;
    glyphs.reserve(kBlockFontGlyphCount);
    for (const GlyphDesign& design : kGlyphDesigns) {
        glyphs.push_back(parseGlyph(design));
    }
    return glyphs;
}

// Edges in cell units, right and bottom being the far edges, so {0, 0, 6, 1} covers the whole top
// row of a six-wide digit.
struct CellRect {
    int left, top, right, bottom;
};

// Three corners in cell units, in the order they are handed to addTriangle.
struct DigitTriangle {
    int x0, y0, x1, y1, x2, y2;
};

// Writes at triangleCount and then increments it; the caller must keep each shape within
// kMaxBlockDigitTriangles. Digit 0 reaches exactly 10: four rectangles give 8 and its further list
// 2.
constexpr void addDigitTriangle(BlockDigitShape& shape, const DigitTriangle& t) {
    int* corners = shape.triangles[shape.triangleCount++];
    corners[0] = t.x0;
    corners[1] = t.y0;
    corners[2] = t.x1;
    corners[3] = t.y1;
    corners[4] = t.x2;
    corners[5] = t.y2;
}

// Each rectangle is two triangles: top-left, top-right, bottom-left and top-right, bottom-left,
// bottom-right; the further triangles follow.
constexpr BlockDigitShape digitShape(int width, std::initializer_list<CellRect> rects,
                                     std::initializer_list<DigitTriangle> further = {}) {
    // Starts with no triangles and every corner zero, so slots past triangleCount hold zeros.
    BlockDigitShape shape{0, width, {}};
    for (const CellRect& r : rects) {
        // Both halves share the top-right to bottom-left diagonal; for {2, 1, 3, 6} they are (2,1)
        // (3,1) (2,6) and (3,1) (2,6) (3,6).
        addDigitTriangle(shape, {r.left, r.top, r.right, r.top, r.left, r.bottom});
        addDigitTriangle(shape, {r.right, r.top, r.left, r.bottom, r.right, r.bottom});
    }
    for (const DigitTriangle& t : further) {
        addDigitTriangle(shape, t);
    }
    return shape;
}

// Bytes 128 to 255 count as negative, below the table, whatever the signedness of char.
std::int8_t signedByte(char byte) {
    const int value = static_cast<unsigned char>(byte);
    return std::int8_t(value >= 128 ? value - 256 : value);
}

// The glyph of a character 33 to 127, else null.
const BlockGlyph* glyphFor(int c) {
    if (c <= ' ' || c >= kBlockFontFirstChar + kBlockFontGlyphCount) {
        return nullptr;
    }
    return &gBlockFontGlyphs[std::size_t(c - kBlockFontFirstChar)];
}

// The cell covers (left, top) to (left + size, top + size) with y downwards. Full takes two
// triangles split along the top-left to bottom-right diagonal; each half code is one triangle
// whose right angle sits at the named corner.
void addBlockCell(Renderer& renderer, int code, const Color& colour, float left, float top, float size) {
    const float right = left + size;
    const float bottom = top + size;
    switch (code) {
    case int(BlockCell::Full):
        renderer.addTriangle(colour, left, top, right, top, right, bottom);
        renderer.addTriangle(colour, left, top, right, bottom, left, bottom);
        break;
    case int(BlockCell::LowerRight):
        renderer.addTriangle(colour, right, top, left, bottom, right, bottom);
        break;
    case int(BlockCell::LowerLeft):
        renderer.addTriangle(colour, left, top, left, bottom, right, bottom);
        break;
    case int(BlockCell::UpperRight):
        renderer.addTriangle(colour, right, bottom, left, top, right, top);
        break;
    case int(BlockCell::UpperLeft):
        renderer.addTriangle(colour, left, bottom, left, top, right, top);
        break;
    default:
        break; // Empty and unknown codes draw nothing
    }
}

// Draws the glyph's cells, size by size, one pitch apart from (x, y); returns its width in cells.
int drawGlyphCells(Renderer& renderer, const BlockGlyph& glyph, float size, float pitch, const Color& colour,
                   float x, float y) {
    const int width = glyph[0];
    int column = 0;
    int row = 0;
    for (std::size_t i = 1; i < glyph.size(); ++i) {
        addBlockCell(renderer, glyph[i], colour, x + float(column) * pitch, y + float(row) * pitch, size);
        // Rows come from wrapping after width cells, since the flat list holds no row markers.
        if (++column == width) {
            column = 0;
            ++row;
        }
    }
    return width;
}

// Both text drawings: the pen moves one pitch per column, one empty column after every byte.
void drawBlockBytes(Renderer& renderer, const char* text, float scale, float pitch, bool digitRecords,
                    const Color& colour, float x, float y) {
    // A null text draws nothing.
    if (text == nullptr) {
        return;
    }
    float pen = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const int c = signedByte(*p);
        int width = 0;
        // Tested before the glyph lookup, which refuses the space, so the table's own one-column
        // space entry is never drawn.
        if (c == ' ') {
            width = kBlockSpaceWidth;
        } else if (digitRecords && c >= '0' && c <= '9') {
            width = drawBlockDigit(renderer, char(c), scale, colour, pen, y);
        } else if (const BlockGlyph* glyph = glyphFor(c)) {
            width = drawGlyphCells(renderer, *glyph, scale, pitch, colour, pen, y);
        }
        pen += float(width + 1) * pitch;
    }
}

} // namespace

// Built at static initialisation from the design and symbol tables defined above it in this file,
// which are initialised before it.
const std::vector<BlockGlyph> gBlockFontGlyphs = buildBlockFontGlyphs();

// Triangle records on the same seven-row grid as the glyph table and with the same widths (5 for
// "1", 6 for the rest), so measuring by the table fits either drawing. Digits 0, 2, 3, 5, 6, 8 and
// 9 each use the full 10 triangles.
const BlockDigitShape gBlockDigits[10] = {
    digitShape(6, {{0, 0, 6, 1}, {0, 6, 6, 7}, {0, 1, 1, 6}, {5, 1, 6, 6}},
               {{5, 1, 1, 5, 1, 6}, {5, 1, 1, 6, 5, 2}}),
    digitShape(5, {{0, 0, 3, 1}, {2, 1, 3, 6}, {0, 6, 5, 7}}),
    digitShape(6, {{0, 0, 6, 1}, {0, 6, 6, 7}, {0, 3, 6, 4}, {5, 1, 6, 3}, {0, 4, 1, 6}}),
    digitShape(6, {{0, 0, 6, 1}, {0, 6, 6, 7}, {0, 3, 6, 4}, {5, 1, 6, 3}, {5, 4, 6, 6}}),
    // The middle bar is cut along its other diagonal.
    digitShape(6, {{0, 0, 1, 3}, {5, 0, 6, 7}}, {{0, 3, 5, 3, 5, 4}, {0, 3, 5, 4, 0, 4}}),
    digitShape(6, {{0, 0, 6, 1}, {0, 6, 6, 7}, {0, 3, 6, 4}, {0, 1, 1, 3}, {5, 4, 6, 6}}),
    digitShape(6, {{0, 0, 6, 1}, {0, 6, 6, 7}, {1, 3, 6, 4}, {0, 1, 1, 6}, {5, 4, 6, 6}}),
    digitShape(6, {{0, 0, 6, 1}, {5, 1, 6, 7}}),
    digitShape(6, {{0, 0, 6, 1}, {0, 6, 6, 7}, {1, 3, 5, 4}, {0, 1, 1, 6}, {5, 1, 6, 6}}),
    digitShape(6, {{0, 0, 6, 1}, {0, 6, 6, 7}, {1, 3, 5, 4}, {0, 1, 1, 4}, {5, 1, 6, 6}}),
};

// An empty glyph or a width of 0 or less gives 0 instead of dividing by zero. Integer division
// drops a partial last row; the comma's 9 cells at width 1 give 9 rows, "g"'s 45 cells at width 5
// give 9.
int blockGlyphRows(const BlockGlyph& glyph) {
    if (glyph.empty() || glyph[0] <= 0) {
        return 0;
    }
    return int(glyph.size() - 1) / glyph[0];
}

// Sums widths in cells with one gap column between neighbours, takes the tallest glyph for the
// height, then scales both: "Hi" gives 6 + 1 + 2 = 9 columns and 7 rows, so (9 × scale, 7 ×
// scale).
Vec2 measureBlockText(const char* text, float scale) {
    if (text == nullptr) {
        return {0.0f, 0.0f};
    }
    int width = 0;
    int rows = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const int c = signedByte(*p);
        // Through signedByte, bytes from 128 up are negative and are skipped here along with bytes
        // below 32, adding neither width nor gap.
        if (c < ' ') {
            continue;
        }
        int glyphWidth = kBlockSpaceWidth;
        int glyphRows = 0; // the space's one cell is less than a row of its 3 columns
        if (const BlockGlyph* glyph = glyphFor(c)) {
            glyphWidth = (*glyph)[0];
            glyphRows = blockGlyphRows(*glyph);
        }
        width += glyphWidth;
        // The gap is tested on the raw next byte, so a glyph followed by a skipped byte such as a
        // newline still gets its gap: "A\n" measures 7 columns.
        if (p[1] != '\0') {
            width += 1;
        }
        // Descenders count: a "g" raises the height to 9 rows.
        rows = std::max(rows, glyphRows);
    }
    return {float(width) * scale, float(rows) * scale};
}

// Pitch equals scale, so cells touch and digits take their triangle records.
void drawBlockText(Renderer& renderer, const char* text, float scale, const Color& colour, float x, float y) {
    drawBlockBytes(renderer, text, scale, scale, true, colour, x, y);
}

// Corners are scaled by scale and offset from (x, y); digit 8 draws 10 triangles here, against 52
// for the 26 full cells of its table glyph.
int drawBlockDigit(Renderer& renderer, char digit, float scale, const Color& colour, float x, float y) {
    // A char from 128 up is negative where char is signed or above '9' where it is not, so either
    // way it returns 0.
    if (digit < '0' || digit > '9') {
        return 0;
    }
    const BlockDigitShape& shape = gBlockDigits[digit - '0'];
    for (int i = 0; i < shape.triangleCount; ++i) {
        const int* t = shape.triangles[i];
        renderer.addTriangle(colour, x + float(t[0]) * scale, y + float(t[1]) * scale, x + float(t[2]) * scale,
                             y + float(t[3]) * scale, x + float(t[4]) * scale, y + float(t[5]) * scale);
    }
    return shape.width;
}

// With scale 4 and gap 0.5 each 4-unit cell sits 6 units from the next, leaving 2-unit gaps; digit
// records would cover those gaps, so digits take the glyph table here.
void drawBlockTextSpaced(Renderer& renderer, const char* text, float scale, const Color& colour, float gap,
                         float x, float y) {
    drawBlockBytes(renderer, text, scale, (1.0f + gap) * scale, false, colour, x, y);
}
