// Block font: glyph table shapes, measuring, where triangles land, digit records and what reaches the screen.
#include "text/block_font.h"

#include "engine/renderer.h"
#include "support/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr Color kWhite = {255, 255, 255, 255};
constexpr Color kAmber = {255, 190, 40, 255};
// Room for every glyph at once, so nothing is flushed and the batch can be read back.
constexpr int kLargeBatch = 60000;

// The box starts inverted, so the first vertex sets all four sides. An empty list leaves it
// inverted.
struct Box {
    float left = INFINITY;
    float top = INFINITY;
    float right = -INFINITY;
    float bottom = -INFINITY;
};

Box boundsOf(const std::vector<Vertex>& vertices) {
    Box box;
    for (const Vertex& v : vertices) {
        box.left = std::min(box.left, v.x);
        box.top = std::min(box.top, v.y);
        box.right = std::max(box.right, v.x);
        box.bottom = std::max(box.bottom, v.y);
    }
    return box;
}

// This is the z part of (b - a) × (p - a). It is positive on one side of line ab, negative on the
// other and zero on the line.
float cross(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Whether the point lies strictly inside one of the triangles (three vertices each).
bool covered(const std::vector<Vertex>& vertices, float x, float y) {
    // Only whole triangles are read. All three signs must be strict, so a point on an edge or a
    // corner counts as uncovered, and callers sample away from edges.
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const Vertex& a = vertices[i];
        const Vertex& b = vertices[i + 1];
        const Vertex& c = vertices[i + 2];
        const float d1 = cross(a.x, a.y, b.x, b.y, x, y);
        const float d2 = cross(b.x, b.y, c.x, c.y, x, y);
        const float d3 = cross(c.x, c.y, a.x, a.y, x, y);
        if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)) {
            return true;
        }
    }
    return false;
}

// Half the absolute cross product of each triangle is summed, so triangles that overlap are
// counted twice.
float area(const std::vector<Vertex>& vertices) {
    float sum = 0.0f;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        sum += std::fabs(cross(vertices[i].x, vertices[i].y, vertices[i + 1].x, vertices[i + 1].y, vertices[i + 2].x,
                               vertices[i + 2].y)) * 0.5f;
    }
    return sum;
}

std::vector<Vertex> drawn(const std::string& text, float scale, float x, float y) {
    // Each call gets a fresh renderer. With kLargeBatch nothing is flushed, so vertices holds
    // every triangle of the text.
    Renderer renderer(kLargeBatch);
    drawBlockText(renderer, text.c_str(), scale, kWhite, x, y);
    return renderer.vertices;
}

std::vector<Vertex> drawnSpaced(const std::string& text, float scale, float gap, float x, float y) {
    Renderer renderer(kLargeBatch);
    drawBlockTextSpaced(renderer, text.c_str(), scale, kWhite, gap, x, y);
    return renderer.vertices;
}

// Every character from the space to DEL, in order.
std::string allCharacters() {
    std::string text;
    // Codes 32 to 127 give 96 characters, one for each entry of the glyph table, which is indexed
    // by the code minus 32.
    for (int c = 32; c < 128; ++c) {
        text += char(c);
    }
    return text;
}

} // namespace

TEST(BlockFontTest, GlyphTableHasTheDesignedShapes) {
    struct Shape {
        char c;
        int width;
        int rows;
    };
    // Every character but the fifteen that share the box glyph.
    const Shape shapes[] = {
        {' ', 1, 1}, {'!', 2, 7}, {'"', 3, 2}, {'#', 6, 7}, {'%', 7, 7}, {'\'', 1, 2}, {'(', 2, 8}, {')', 2, 8},
        {'+', 5, 6}, {',', 1, 9}, {'-', 5, 4}, {'.', 1, 7}, {'/', 6, 7}, {'0', 6, 7}, {'1', 5, 7}, {'2', 6, 7},
        {'3', 6, 7}, {'4', 6, 7}, {'5', 6, 7}, {'6', 6, 7}, {'7', 6, 7}, {'8', 6, 7}, {'9', 6, 7}, {':', 2, 7},
        {'<', 4, 8}, {'=', 5, 7}, {'>', 4, 8}, {'?', 6, 7}, {'A', 6, 7}, {'B', 6, 7}, {'C', 6, 7}, {'D', 6, 7},
        {'E', 6, 7}, {'F', 6, 7}, {'G', 6, 7}, {'H', 6, 7}, {'I', 3, 7}, {'J', 6, 7}, {'K', 6, 7}, {'L', 5, 7},
        {'M', 7, 7}, {'N', 6, 7}, {'O', 6, 7}, {'P', 6, 7}, {'Q', 7, 7}, {'R', 6, 7}, {'S', 5, 7}, {'T', 7, 7},
        {'U', 6, 7}, {'V', 5, 7}, {'W', 7, 7}, {'X', 6, 7}, {'Y', 6, 7}, {'Z', 6, 7}, {'\\', 6, 7}, {'a', 6, 7},
        {'b', 5, 7}, {'c', 5, 7}, {'d', 5, 7}, {'e', 5, 7}, {'f', 4, 7}, {'g', 5, 9}, {'h', 5, 7}, {'i', 2, 7},
        {'j', 3, 9}, {'k', 5, 7}, {'l', 3, 7}, {'m', 7, 7}, {'n', 5, 7}, {'o', 5, 7}, {'p', 5, 9}, {'q', 5, 9},
        {'r', 4, 7}, {'s', 5, 7}, {'t', 3, 7}, {'u', 6, 7}, {'v', 5, 7}, {'w', 7, 7}, {'x', 5, 7}, {'y', 5, 9},
        {'z', 5, 7},
    };
    const char boxed[] = {'$', '&', '*', ';', '@', '[', ']', '^', '_', '`', '{', '|', '}', '~', char(127)};
    // The table covers codes 32 to 127 exactly, and the shapes plus the fifteen boxed characters
    // must name all 96 of them.
    ASSERT_EQ(gBlockFontGlyphs.size(), 96u);
    ASSERT_EQ(std::size(shapes) + std::size(boxed), 96u);

    for (const BlockGlyph& glyph : gBlockFontGlyphs) {
        // Entry 0 is the width and the cells follow row by row, so the cell count must be a
        // multiple of the width. For example, 7 wide with 49 cells gives 7 rows.
        ASSERT_GT(glyph[0], 0);
        EXPECT_EQ((glyph.size() - 1) % std::size_t(glyph[0]), 0u) << "a whole number of rows";
        for (std::size_t i = 1; i < glyph.size(); ++i) {
            EXPECT_GE(glyph[i], int(BlockCell::Full));
            EXPECT_LE(glyph[i], int(BlockCell::UpperLeft));
        }
    }
    for (const Shape& shape : shapes) {
        const BlockGlyph& glyph = gBlockFontGlyphs[std::size_t(shape.c - 32)];
        EXPECT_EQ(glyph[0], shape.width) << shape.c;
        EXPECT_EQ(blockGlyphRows(glyph), shape.rows) << shape.c;
    }
    // The box glyph is taken from '$', the first boxed character. It is 7 by 7, and all fifteen
    // boxed characters must equal it.
    const BlockGlyph& box = gBlockFontGlyphs[std::size_t(boxed[0] - 32)];
    EXPECT_EQ(box[0], 7);
    EXPECT_EQ(blockGlyphRows(box), 7);
    for (char c : boxed) {
        EXPECT_EQ(gBlockFontGlyphs[std::size_t(c - 32)], box) << int(c);
    }
    // The hyphen's bar is its fourth row, the middle of a capital.
    const BlockGlyph& hyphen = gBlockFontGlyphs['-' - 32];
    // The hyphen is 5 wide, so cell 15 is row 3, column 0 (the fourth row), and cell 10 starts the
    // third row, which stays empty.
    EXPECT_EQ(hyphen[1 + 15], int(BlockCell::Full));
    EXPECT_EQ(hyphen[1 + 10], int(BlockCell::Empty));
}

TEST(BlockFontTest, Measures) {
    struct Case {
        const char* text;
        float scale;
        float width;
        float height;
    };
    // One empty column follows each glyph except the last: "AA" is 6 + 1 + 6 = 13. A space
    // measures 3 wide but adds no height, so "A A" is 6 + 1 + 3 + 1 + 6 = 17. Scale multiplies
    // both sides: "Ag" at 2 is (6 + 1 + 5) × 2 = 24 wide and 9 × 2 = 18 high.
    const Case cases[] = {
        {"A", 1, 6, 7},          {"AA", 1, 13, 7},       {"g", 1, 5, 9},        {"0", 1, 6, 7},
        {"10", 1, 12, 7},        {" ", 1, 3, 0},         {"A A", 1, 17, 7},     {"", 1, 0, 0},
        {"A", 2.5f, 15, 17.5f},  {"-", 1, 5, 4},         {"Ag", 2, 24, 18},     {"\x7f", 1, 7, 7},
        // Control bytes and bytes from 128 up add nothing; an accented letter is two such bytes.
        {"\xc3\xa9", 1, 0, 0},   {"\x01", 1, 0, 0},      {"\x80\xff", 1, 0, 0}, {"\x01" "A", 1, 6, 7},
        {"A\xc3\xa9" "B", 1, 13, 7},
    };
    for (const Case& c : cases) {
        const Vec2 size = measureBlockText(c.text, c.scale);
        EXPECT_FLOAT_EQ(size.x, c.width) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(size.y, c.height) << '"' << c.text << '"';
    }
    // Null text measures the same as empty text.
    EXPECT_EQ(measureBlockText(nullptr, 1.0f), (Vec2{0.0f, 0.0f}));
}

TEST(BlockFontTest, TrianglesStayInsideTheMeasuredBox) {
    const float x = 10.25f;
    const float y = 40.5f;
    for (float scale : {1.0f, 2.5f}) {
        // The loop starts at 33 because the space draws no triangles. Every other character, the
        // boxed ones and DEL included, must draw some.
        for (int c = 33; c < 128; ++c) {
            const std::string text(1, char(c));
            const Vec2 size = measureBlockText(text.c_str(), scale);
            // Plain drawing and spaced drawing with no gap must both stay inside the measured box.
            for (const std::vector<Vertex>& vertices : {drawn(text, scale, x, y), drawnSpaced(text, scale, 0, x, y)}) {
                ASSERT_FALSE(vertices.empty()) << c;
                ASSERT_EQ(vertices.size() % 3, 0u);
                const Box box = boundsOf(vertices);
                EXPECT_GE(box.left, x - 1e-4f) << c;
                EXPECT_GE(box.top, y - 1e-4f) << c;
                EXPECT_LE(box.right, x + size.x + 1e-4f) << c;
                EXPECT_LE(box.bottom, y + size.y + 1e-4f) << c;
            }
        }
        // A whole line ends its last glyph exactly at the measured width.
        const std::string all = allCharacters();
        const Vec2 size = measureBlockText(all.c_str(), scale);
        const Box box = boundsOf(drawn(all, scale, x, y));
        // The space's 3 columns, one gap column and the empty first column of '!' put the first
        // ink 3 + 1 + 1 = 5 columns in.
        EXPECT_NEAR(box.left, x + 5.0f * scale, 1e-3f) << "behind the space and the empty column of !";
        EXPECT_NEAR(box.top, y, 1e-3f);
        // The right edge is reached by DEL's box glyph, and the bottom by descenders such as g,
        // which are 9 rows deep.
        EXPECT_NEAR(box.right, x + size.x, 1e-3f);
        EXPECT_NEAR(box.bottom, y + size.y, 1e-3f);
    }
}

TEST(BlockFontTest, DigitRecordsCoverTheirGlyphCells) {
    // Sample points off every cell edge and diagonal.
    const float xOffsets[] = {0.1f, 0.45f, 0.8f};
    const float yOffsets[] = {0.25f, 0.6f, 0.95f};
    for (char digit = '0'; digit <= '9'; ++digit) {
        // Each digit's record is a precomputed list of triangles. Here it is compared with the
        // same glyph drawn cell by cell.
        const BlockDigitShape& record = gBlockDigits[digit - '0'];
        const BlockGlyph& glyph = gBlockFontGlyphs[std::size_t(digit - 32)];
        EXPECT_EQ(record.width, glyph[0]) << digit;
        EXPECT_LE(record.triangleCount, kMaxBlockDigitTriangles) << digit;

        Renderer renderer(kLargeBatch);
        // drawBlockDigit draws from the record and returns its width. The vertex count must match
        // the record's triangles exactly.
        EXPECT_EQ(drawBlockDigit(renderer, digit, 1.0f, kWhite, 0.0f, 0.0f), record.width);
        const std::vector<Vertex> fromRecord = renderer.vertices;
        EXPECT_EQ(fromRecord.size(), std::size_t(record.triangleCount) * 3);
        // Spaced drawing with gap 0 draws each cell on its own, which gives the reference shape.
        const std::vector<Vertex> fromCells = drawnSpaced(std::string(1, digit), 1.0f, 0.0f, 0.0f, 0.0f);
        // Equal areas and equal coverage: the record's triangles neither overlap nor miss a cell.
        EXPECT_FLOAT_EQ(area(fromRecord), area(fromCells)) << digit;
        // At scale 1 from the origin, cell (column, row) spans column to column + 1 and row to row
        // + 1, so each sample lands inside a single cell. Every digit is 7 rows high.
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < record.width; ++column) {
                for (float dx : xOffsets) {
                    for (float dy : yOffsets) {
                        const float px = float(column) + dx;
                        const float py = float(row) + dy;
                        EXPECT_EQ(covered(fromRecord, px, py), covered(fromCells, px, py))
                            << digit << " at " << px << "," << py;
                    }
                }
            }
        }
    }
}

TEST(BlockFontTest, DigitsArePlacedFromTheirRecords) {
    const Box one = boundsOf(drawn("1", 2.0f, 10.0f, 20.0f));
    // The 1 is 5 columns by 7 rows. At scale 2 from (10, 20) it spans 10 to 20 across and 20 to 34
    // down.
    EXPECT_FLOAT_EQ(one.left, 10.0f);
    EXPECT_FLOAT_EQ(one.right, 20.0f);
    EXPECT_FLOAT_EQ(one.top, 20.0f);
    EXPECT_FLOAT_EQ(one.bottom, 34.0f);

    // The HUD's numbers take few triangles: the record of 8, not its 26 full cells.
    EXPECT_EQ(drawn("8", 1.0f, 0.0f, 0.0f).size(), 10u * 3u);
    // Cell by cell, the 8 takes 26 full cells of two triangles each, or 156 vertices, against 30
    // vertices from its 10-triangle record.
    EXPECT_EQ(drawnSpaced("8", 1.0f, 0.0f, 0.0f, 0.0f).size(), 26u * 2u * 3u);

    // Each digit after another starts one empty column behind the previous record.
    const Box second = boundsOf(drawn("18", 1.0f, 0.0f, 0.0f));
    // The 1 is 5 wide, then comes one gap column, then the 8's 6 columns, which ends at 12.
    EXPECT_FLOAT_EQ(second.right, 5.0f + 1.0f + 6.0f);

    Renderer renderer(kLargeBatch);
    // '/' sits just below '0' and ':' just above '9', so both edges of the digit range are
    // checked, along with NUL and a byte above 127.
    for (char notDigit : {'a', '/', ':', ' ', '\0', char(0xb9)}) {
        EXPECT_EQ(drawBlockDigit(renderer, notDigit, 1.0f, kWhite, 0.0f, 0.0f), 0) << int(notDigit);
    }
    EXPECT_TRUE(renderer.vertices.empty());
}

TEST(BlockFontTest, BytesOutsideTheTableDrawNothingAndMoveThePen) {
    // A and B with an accented letter (two bytes from 128 up) and a control byte between them.
    const std::vector<Vertex> plain = drawn("AB", 1.0f, 0.0f, 0.0f);
    const std::vector<Vertex> accented = drawn("A\xc3\xa9\x01" "B", 1.0f, 0.0f, 0.0f);
    ASSERT_EQ(accented.size(), plain.size());
    // A is drawn first, so skipping as many vertices as A alone produces leaves only B's.
    const std::vector<Vertex> bOnly(accented.begin() + std::ptrdiff_t(drawn("A", 1, 0, 0).size()), accented.end());
    // A's 6 columns and its gap bring the pen to 7. Each of the three bytes then moves it one
    // column further, to 10.
    EXPECT_FLOAT_EQ(boundsOf(bOnly).left, 7.0f + 3.0f) << "one cell for each of the three bytes";

    std::string high;
    for (int byte = 128; byte < 256; ++byte) {
        high += char(byte);
    }
    high += "1";
    for (const std::vector<Vertex>& vertices : {drawn(high, 1.0f, 0.0f, 0.0f), drawnSpaced(high, 1.0f, 1.0f, 0, 0)}) {
        EXPECT_FALSE(vertices.empty()) << "only the final digit is drawn";
        EXPECT_FLOAT_EQ(boundsOf(vertices).top, 0.0f);
    }
    // Each of the 128 high bytes moves the pen one column, so the final 1, whose first column is
    // full, starts at 128. With gap 1 each byte takes two columns, giving 256.
    EXPECT_FLOAT_EQ(boundsOf(drawn(high, 1.0f, 0.0f, 0.0f)).left, 128.0f + 0.0f);
    EXPECT_FLOAT_EQ(boundsOf(drawnSpaced(high, 1.0f, 1.0f, 0.0f, 0.0f)).left, 256.0f);
}

// Empty and null text draw nothing in either draw function, and neither does a run of spaces.
TEST(BlockFontTest, EmptyTextDrawsNothing) {
    Renderer renderer(kLargeBatch);
    drawBlockText(renderer, "", 3.0f, kWhite, 5.0f, 5.0f);
    drawBlockTextSpaced(renderer, "", 3.0f, kWhite, 1.0f, 5.0f, 5.0f);
    drawBlockText(renderer, nullptr, 3.0f, kWhite, 5.0f, 5.0f);
    drawBlockTextSpaced(renderer, nullptr, 3.0f, kWhite, 1.0f, 5.0f, 5.0f);
    drawBlockText(renderer, "   ", 3.0f, kWhite, 5.0f, 5.0f);
    EXPECT_TRUE(renderer.vertices.empty());
}

TEST(BlockFontTest, SpacedTextSpreadsCellsApart) {
    // Without a gap the cells lie exactly where drawBlockText puts them.
    const std::string letters = "GLOAMRUSH xyz!?";
    const std::vector<Vertex> plain = drawn(letters, 2.0f, 3.0f, 4.0f);
    const std::vector<Vertex> spaced = drawnSpaced(letters, 2.0f, 0.0f, 3.0f, 4.0f);
    // Gap 0 must give the same vertices in the same order, not just the same shape.
    ASSERT_EQ(plain.size(), spaced.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_FLOAT_EQ(plain[i].x, spaced[i].x);
        EXPECT_FLOAT_EQ(plain[i].y, spaced[i].y);
    }

    // I is "### .#. ...": at scale 2 and gap 0.5 the pitch is 3 and each cell stays 2 wide.
    const std::vector<Vertex> ii = drawnSpaced("II", 2.0f, 0.5f, 0.0f, 0.0f);
    // The pitch is scale × (1 + gap) = 2 × 1.5 = 3, while each cell stays scale = 2 wide. Each
    // full cell is two triangles, so vertex 6 starts the second cell, 3 units to the right.
    const float firstCell[] = {0, 0, 2, 0, 2, 2};
    const float secondCell[] = {3, 0, 5, 0, 5, 2};
    for (int corner = 0; corner < 3; ++corner) {
        EXPECT_FLOAT_EQ(ii[std::size_t(corner)].x, firstCell[corner * 2]);
        EXPECT_FLOAT_EQ(ii[std::size_t(corner)].y, firstCell[corner * 2 + 1]);
        EXPECT_FLOAT_EQ(ii[std::size_t(6 + corner)].x, secondCell[corner * 2]);
        EXPECT_FLOAT_EQ(ii[std::size_t(6 + corner)].y, secondCell[corner * 2 + 1]);
    }
    const Box box = boundsOf(ii);
    EXPECT_FLOAT_EQ(box.bottom, 6.0f * 3.0f + 2.0f) << "the last row starts 6 pitches down";
    EXPECT_FLOAT_EQ(box.right, (3.0f + 1.0f) * 3.0f + 2.0f * 3.0f + 2.0f) << "the second I's last column";
}

TEST(BlockFontTest, DrawsOnScreen) {
    GlTestContext gl(560, 200);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    gl.beginFrame();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f); // opaque, so the screenshot shows the text
    glClear(GL_COLOR_BUFFER_BIT);
    Renderer renderer(6000);
    drawBlockText(renderer, "GLOAMRUSH 0123456789", 4.0f, kWhite, 10.0f, 10.0f);
    drawBlockText(renderer, "wave 12: x4 score 1,024!", 3.0f, kAmber, 10.0f, 60.0f);
    drawBlockTextSpaced(renderer, "ZONE 7", 3.0f, kWhite, 0.5f, 10.0f, 110.0f);
    drawBlockText(renderer, "<#%/\\> ({$}) \xc3\xa9t\xc3\xa9 gjpqy", 2.0f, kWhite, 10.0f, 160.0f);
    renderer.flush();
    ASSERT_TRUE(gl.saveScreenshot(std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/block_font.png"));

    // G's top row is full; the slashed zero's slash and its hollow sides show.
    const float zeroX = 10.0f + measureBlockText("GLOAMRUSH ", 4.0f).x + 4.0f;
    // At scale 4 from (10, 10) each cell is 4 pixels, so (16, 12) lies in G's first row, second
    // column.
    EXPECT_EQ(gl.pixelAt(16, 12), 0xffffffffu);
    // zeroX adds one 4-pixel gap column after "GLOAMRUSH ", whose measured width includes the
    // trailing space. y 22 is the zero's fourth row, since (22 - 10) / 4 = 3.
    EXPECT_EQ(gl.pixelAt(int(zeroX) + 2, 12), 0xffffffffu) << "the zero's top bar";
    EXPECT_EQ(gl.pixelAt(int(zeroX) + 6, 22), 0xff000000u) << "inside the zero, left of its slash";
    EXPECT_EQ(gl.pixelAt(int(zeroX) + 14, 22), 0xffffffffu) << "on the zero's slash";
    // The second line is at scale 3 from y 60, so y 62 is row 0 and y 70 is row 3 of w's first
    // column at x 12.
    EXPECT_EQ(gl.pixelAt(12, 62), 0xff000000u) << "w's first column is empty in its top rows";
    // 0xff28beff is kAmber's bytes 255, 190, 40 and 255 with red in the lowest byte and alpha in
    // the highest, matching the white and black values above.
    EXPECT_EQ(gl.pixelAt(12, 60 + 3 * 3 + 1), 0xff28beffu) << "w's first column in its fourth row";

    // Nothing lies right of or below the measured box of the first line.
    const Vec2 size = measureBlockText("GLOAMRUSH 0123456789", 4.0f);
    const std::vector<unsigned char> pixels = gl.readPixels();
    int inkOutside = 0;
    int inkInside = 0;
    // Only rows above 56 are scanned, because the first line covers 7 rows × 4 = 28 pixels from y
    // 10 and the second line starts at 60.
    for (int y = 0; y < 56; ++y) {
        for (int x = 0; x < gl.width; ++x) {
            // Only the red byte of each pixel is tested, since white ink has it at 255 and the
            // black background at 0.
            const bool lit = pixels[(std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4] > 0;
            const bool inside = x >= 10 && x < 10 + int(size.x) && y >= 10 && y < 10 + int(size.y);
            (inside ? inkInside : inkOutside) += lit;
        }
    }
    EXPECT_EQ(inkOutside, 0);
    EXPECT_GT(inkInside, 2000);
}
