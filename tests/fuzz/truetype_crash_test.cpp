// The font faults the fuzzer found, as named edits of the two-glyph seed font: each must be
// refused by the bounds check or drawn without reading outside the font.
#include "engine/font_stash.h"
#include "engine/truetype_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes seedFont() {
    std::ifstream file(std::string(GLOAMRUSH_FUZZ_CORPUS_DIR) + "/font_fuzz/two_glyphs.ttf", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::size_t tableOffset(const Bytes& font, const char* tag) {
    const std::size_t tables = std::size_t(font[4]) << 8 | font[5];
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* record = font.data() + 12 + 16 * i;
        if (std::memcmp(record, tag, 4) == 0) {
            return std::size_t(record[8]) << 24 | std::size_t(record[9]) << 16 | std::size_t(record[10]) << 8 | record[11];
        }
    }
    return 0;
}

void put16(Bytes& font, std::size_t at, unsigned value) {
    font[at] = static_cast<unsigned char>(value >> 8);
    font[at + 1] = static_cast<unsigned char>(value);
}

struct FontEdit {
    const char* name;
    void (*apply)(Bytes& font, std::size_t glyf, std::size_t cmapSubtable);
};

// Glyph 1 opens the glyph table: one contour of three on-curve points. The character map's
// format 4 subtable has three segments.
const FontEdit kRefusedEdits[] = {
    {"a compound glyph made of itself",
     [](Bytes& font, std::size_t glyf, std::size_t) {
         put16(font, glyf, 0xFFFF);        // -1 contours: a compound
         put16(font, glyf + 10, 0x0002);   // byte offsets, no more components
         put16(font, glyf + 12, 1);        // component: glyph 1 itself
     }},
    {"a last contour of one point off the curve",
     [](Bytes& font, std::size_t glyf, std::size_t) {
         put16(font, glyf + 10, 0);   // the only contour ends at point 0
         font[glyf + 14] = 0;         // and that point is off the curve
     }},
    {"contour ends that fall",
     [](Bytes& font, std::size_t glyf, std::size_t) {
         const std::size_t second = glyf + 32;   // glyph 2: two contours ending at 3 and 7
         put16(font, second + 10, 7);
         put16(font, second + 12, 3);
     }},
    {"a compound moved past the 16-bit coordinates",
     [](Bytes& font, std::size_t glyf, std::size_t) {
         const std::size_t second = glyf + 32;
         put16(font, second, 0xFFFF);          // glyph 2 becomes a compound of glyph 1
         put16(font, second + 10, 0x0003);     // 16-bit offsets, no more components
         put16(font, second + 12, 1);
         put16(font, second + 14, 32767);      // glyph 1 reaches 700: 33467 does not fit
         put16(font, second + 16, 0);
     }},
    {"a point count beyond the outline",
     [](Bytes& font, std::size_t glyf, std::size_t) { put16(font, glyf + 10, 900); }},
    {"a segment's glyph array past the character map",
     [](Bytes& font, std::size_t, std::size_t cmap) { put16(font, cmap + 16 + 6 * 3, 0x4000); }},
    {"a search range past the segments",
     [](Bytes& font, std::size_t, std::size_t cmap) { put16(font, cmap + 8, 0xFFFE); }},
    {"a character map of no segments",
     [](Bytes& font, std::size_t, std::size_t cmap) { put16(font, cmap + 6, 0); }},
    {"no long horizontal metrics",
     [](Bytes& font, std::size_t, std::size_t) {
         put16(font, tableOffset(font, "hhea") + 34, 0);
     }},
    {"a segment count past the character map",
     [](Bytes& font, std::size_t, std::size_t cmap) { put16(font, cmap + 6, 0x2000); }},
};

TEST(TrueTypeCrashTest, EditsThatSendTheParserOutsideTheFontAreRefused) {
    const Bytes seed = seedFont();
    ASSERT_TRUE(isTrueTypeDataInBounds(seed.data(), seed.size()));
    const std::size_t glyf = tableOffset(seed, "glyf");
    const std::size_t cmapSubtable = tableOffset(seed, "cmap") + 12;
    for (const FontEdit& edit : kRefusedEdits) {
        Bytes font = seed;
        edit.apply(font, glyf, cmapSubtable);
        EXPECT_FALSE(isTrueTypeDataInBounds(font.data(), font.size())) << edit.name;
        FontStash stash(nullptr, 256, 256);
        EXPECT_EQ(stash.addFont("edited", font), -1) << edit.name;
    }
}

// Glyph indices the character map gives are not checked against the glyph count by the parser.
TEST(TrueTypeCrashTest, CharacterMappedPastTheLastGlyphDrawsAsTheMissingGlyph) {
    Bytes font = seedFont();
    const std::size_t cmapSubtable = tableOffset(font, "cmap") + 12;
    put16(font, cmapSubtable + 16 + 4 * 3, (500 - 0x41) & 0xFFFF);   // 'A' maps to glyph 500 of 3
    FontStash stash(nullptr, 256, 256);
    stash.state.font = stash.addFont("edited", font);
    ASSERT_EQ(stash.state.font, 0);
    stash.state.size = 40.0f;
    const float missing = stash.textBounds(0.0f, 0.0f, "\x01", nullptr);   // mapped to glyph 0
    EXPECT_EQ(stash.textBounds(0.0f, 0.0f, "A", nullptr), missing);
}

// A glyph box with its corners swapped gave a negative atlas rectangle.
TEST(TrueTypeCrashTest, InvertedGlyphBoxDrawsAsAnEmptyGlyph) {
    Bytes font = seedFont();
    const std::size_t glyf = tableOffset(font, "glyf");
    put16(font, glyf + 2, 650);   // xMin
    put16(font, glyf + 6, 50);    // xMax
    FontStash stash(nullptr, 256, 256);
    stash.state.font = stash.addFont("edited", font);
    ASSERT_EQ(stash.state.font, 0);
    stash.state.size = 40.0f;
    EXPECT_GT(stash.textBounds(0.0f, 0.0f, "A", nullptr), 0.0f) << "the advance still counts";
}

} // namespace
