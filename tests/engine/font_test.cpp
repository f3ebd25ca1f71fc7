// Loading fonts from packs, the atlas registry and text styles.
#include "engine/font.h"

#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/truetype_check.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Writes value most significant byte first into data[at..at+3], the order TrueType uses for its
// directory fields, so the patched cases below can overwrite a table's offset or length; at + 3
// must lie inside data.
void writeBigEndian32(std::vector<unsigned char>& data, std::size_t at, std::uint32_t value) {
    data[at] = (unsigned char)(value >> 24);
    data[at + 1] = (unsigned char)(value >> 16);
    data[at + 2] = (unsigned char)(value >> 8);
    data[at + 3] = (unsigned char)value;
}

// Reads back what writeBigEndian32 writes: the bytes 0x00 0x01 0x02 0x03 give 0x00010203.
std::uint32_t readBigEndian32(const std::vector<unsigned char>& data, std::size_t at) {
    return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 | std::uint32_t(data[at + 2]) << 8 |
           data[at + 3];
}

// Byte offset of the directory record of the table with that tag.
std::size_t recordOf(const std::vector<unsigned char>& data, const char* tag) {
    // The table count is the big-endian 16-bit value at bytes 4 and 5; after the 12-byte header
    // come 16-byte records of tag, checksum, offset and length, so record 2 starts at byte 44, its
    // offset at +8 and its length at +12.
    const int tables = data[4] << 8 | data[5];
    for (int i = 0; i < tables; ++i) {
        const std::size_t record = 12 + std::size_t(i) * 16;
        if (std::memcmp(&data[record], tag, 4) == 0) {
            return record;
        }
    }
    // 0 means the tag was not found; no record can start there because records begin at byte 12,
    // which is why the callers assert a non-zero result.
    return 0;
}

// A font file whose size promises more than its reads deliver, or whose reads fail.
class UnreliableResource : public Resource {
public:
    // size() reports reportedSize whatever bytes holds, so a case can promise more than read
    // delivers.
    UnreliableResource(const std::vector<unsigned char>& bytes, int reportedSize, bool failing)
        : bytes(bytes), reportedSize(reportedSize), failing(failing) {}
    // Every call copies from the start of bytes, capped at bytes.size(); with reportedSize =
    // bytes.size() + 16, asking for the promised amount returns 16 fewer bytes.
    int read(void* buffer, int size, int count) override {
        if (failing) {
            return -1;
        }
        const std::size_t wanted = std::size_t(size) * std::size_t(count);
        const std::size_t given = std::min(wanted, bytes.size());
        std::memcpy(buffer, bytes.data(), given);
        return int(given);
    }
    int size() override { return reportedSize; }

    std::vector<unsigned char> bytes;
    int reportedSize;
    bool failing;
};

// Each open hands out a fresh UnreliableResource whatever the name; opened counts the calls so a
// case can check the font asked for its file exactly once.
class UnreliablePack : public ResourcePack {
public:
    UnreliablePack(const std::vector<unsigned char>& bytes, int reportedSize, bool failing)
        : bytes(bytes), reportedSize(reportedSize), failing(failing) {}
    Resource* open(const std::string& name) override {
        (void)name;
        ++opened;
        return new UnreliableResource(bytes, reportedSize, failing);
    }
    std::vector<unsigned char> bytes;
    int reportedSize;
    bool failing;
    int opened = 0;
};

// pack is built from fonts.directory, so fonts must stay declared above pack for the directory to
// exist when pack is constructed.
class FontLoading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "Sans.ttf"));
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansLightPath, "Light.ttf"));
        sansBytes = readFileBytes(kDejaVuSansPath);
        ASSERT_FALSE(sansBytes.empty());
    }
    // Deleting the global stashes after each test lets the next one start with gFontStashes empty
    // and font ids counting from 0 again.
    void TearDown() override {
        deleteFontStashes();
        pack.close();
    }

    // The bytes are written as Test.ttf and loaded on key 0; the Font is a temporary, so only its
    // id (-1 on failure) is kept.
    int loadBytes(const std::vector<unsigned char>& bytes) {
        EXPECT_TRUE(fonts.addBytes("Test.ttf", bytes));
        return Font(&pack, "Test.ttf", "test", &renderer, 0).fontId;
    }

    GlTestContext gl;
    Renderer renderer{6000};
    TempFontPack fonts;
    FileResourcePack pack{fonts.directory};
    std::vector<unsigned char> sansBytes;
};

} // namespace

// Fonts given the same last argument share one stash and get ids in load order (Light 0, Sans 1);
// key 7 gets a second stash with its own texture, where its first font is again id 0.
TEST_F(FontLoading, FontsOfOneKeyShareAnAtlasAndOtherKeysGetTheirOwn) {
    const Font thin(&pack, "Light.ttf", "", &renderer, 0);
    const Font regular(&pack, "Sans.ttf", "", &renderer, 0);
    const Font other(&pack, "Sans.ttf", "", &renderer, 7);
    EXPECT_EQ(thin.fontId, 0);
    EXPECT_EQ(regular.fontId, 1);
    EXPECT_EQ(other.fontId, 0);
    EXPECT_EQ(thin.stash.get(), regular.stash.get());
    EXPECT_NE(thin.stash.get(), other.stash.get());
    EXPECT_EQ(fontStashFor(&renderer, 0), thin.stash.get());
    EXPECT_EQ(gFontStashes.size(), 2u);
    EXPECT_EQ(thin.stash->width, 1024);
    EXPECT_NE(thin.stash->texture.glTexture(), other.stash->texture.glTexture());
    deleteFontStashes();
    EXPECT_TRUE(gFontStashes.empty());
}

// A font kept past its atlas (the UI fonts outlive the engine stop) reads as having none, and does
// not join the next atlas of its key, whose fonts are others.
TEST_F(FontLoading, AFontKeptPastItsAtlasHasNone) {
    const Font kept(&pack, "Sans.ttf", "", &renderer, 0);
    ASSERT_NE(kept.stash, nullptr);
    deleteFontStashes();
    EXPECT_EQ(kept.stash, nullptr);
    kept.applyStyle(TextStyle());   // nothing to apply it to

    const Font next(&pack, "Light.ttf", "", &renderer, 0);
    ASSERT_NE(next.stash, nullptr);
    EXPECT_EQ(kept.stash, nullptr);
    TextStyle large;
    large.size = 40.0f;
    next.applyStyle(large);
    kept.applyStyle(TextStyle());
    // Had kept rejoined the new stash, its default style applied after large would have reset the
    // size from 40.
    EXPECT_EQ(next.stash->state.size, 40.0f) << "the kept font changed the new atlas's state";
}

TEST_F(FontLoading, UnreadableFontsGiveMinusOne) {
    EXPECT_EQ(Font(nullptr, "Sans.ttf", "", &renderer, 0).fontId, -1) << "no pack";
    EXPECT_EQ(Font(&pack, "Missing.ttf", "", &renderer, 0).fontId, -1) << "no file";
    EXPECT_EQ(loadBytes({}), -1) << "empty file";

    const int size = int(sansBytes.size());
    struct Case {
        const char* name;
        int reportedSize;
        bool failing;
        int expected;
    };
    // Key 3 starts a new stash, so the one good read yields id 0; a short read, a failing read and
    // a size of 0 or less must each give -1, and none may reopen the file.
    const Case cases[] = {
        {"whole file", size, false, 0},
        {"short read", size + 16, false, -1},
        {"read error", size, true, -1},
        {"no size", 0, false, -1},
        {"negative size", -5, false, -1},
    };
    for (const Case& c : cases) {
        UnreliablePack unreliable(sansBytes, c.reportedSize, c.failing);
        EXPECT_EQ(Font(&unreliable, "Sans.ttf", "", &renderer, 3).fontId, c.expected) << c.name;
        EXPECT_EQ(unreliable.opened, 1) << c.name;
    }
    // A failed load leaves the atlas usable for the next font.
    EXPECT_EQ(Font(&pack, "Sans.ttf", "", &renderer, 0).fontId, 0);
}

TEST_F(FontLoading, RejectsDataThatPointsOutsideItself) {
    // The intact font passes first, so each case below fails only through its own corruption.
    ASSERT_TRUE(isTrueTypeDataInBounds(sansBytes.data(), sansBytes.size()));
    const std::size_t glyf = recordOf(sansBytes, "glyf");
    const std::size_t head = recordOf(sansBytes, "head");
    const std::size_t loca = recordOf(sansBytes, "loca");
    ASSERT_NE(glyf, 0u);
    ASSERT_NE(head, 0u);
    ASSERT_NE(loca, 0u);
    const std::uint32_t size = std::uint32_t(sansBytes.size());

    struct Case {
        const char* name;
        std::vector<unsigned char> data;
    };
    std::vector<Case> cases;
    cases.push_back({"cut in half", {sansBytes.begin(), sansBytes.begin() + sansBytes.size() / 2}});
    cases.push_back({"cut inside the directory", {sansBytes.begin(), sansBytes.begin() + 40}});
    cases.push_back({"cut inside the header", {sansBytes.begin(), sansBytes.begin() + 6}});
    cases.push_back({"last byte missing", {sansBytes.begin(), sansBytes.end() - 1}});
    auto patched = [&](const char* name, std::size_t at, std::uint32_t value) {
        Case c{name, sansBytes};
        writeBigEndian32(c.data, at, value);
        cases.push_back(c);
    };
    // The offset 0xFFFFFFF0 plus any length overflows a 32-bit sum, so only a check that guards
    // against wrap-around rejects it.
    patched("table offset past the end", glyf + 8, size);
    patched("table length past the end", glyf + 12, size);
    patched("offset wrapping around", glyf + 8, 0xFFFFFFF0u);
    patched("head too short", head + 12, 20);
    patched("glyph location table too short", loca + 12, 8);
    patched("glyph locations past the glyph table", glyf + 12, 100);
    {
        // 0x7FFF tables would need 12 + 32767 * 16 bytes of directory, far past the file.
        Case c{"table count past the end", sansBytes};
        c.data[4] = 0x7F;
        c.data[5] = 0xFF;
        cases.push_back(c);
    }
    {
        // A "ttcf" tag marks a TrueType collection, whose header gives the first font's offset at
        // byte 12, here 100 bytes past the end.
        Case c{"collection pointing outside", sansBytes};
        std::memcpy(c.data.data(), "ttcf", 4);
        writeBigEndian32(c.data, 12, size + 100);
        cases.push_back(c);
    }
    {
        Case c{"not a font", std::vector<unsigned char>(4096, 0x41)};
        cases.push_back(c);
    }
    // The unpatched glyf table ends inside the file, so the "past the end" cases differ from it
    // only in the value written.
    ASSERT_EQ(readBigEndian32(sansBytes, glyf + 8) + readBigEndian32(sansBytes, glyf + 12) <= size, true);

    for (const Case& c : cases) {
        EXPECT_FALSE(isTrueTypeDataInBounds(c.data.data(), c.data.size())) << c.name;
        EXPECT_EQ(loadBytes(c.data), -1) << c.name;
    }
    // Id 0 because none of the failed loads on key 0 took an id.
    EXPECT_EQ(loadBytes(sansBytes), 0) << "the intact font still loads";
}

// A missing font still gets key 0's stash, with id -1, so drawing through it must be harmless:
// drawText returns its x of 10 and adds no vertices, textBounds gives no advance and no width, and
// verticalMetrics leaves its outputs as they were.
TEST_F(FontLoading, MissingFontDrawsAndMeasuresNothing) {
    const Font missing(&pack, "Missing.ttf", "", &renderer, 0);
    ASSERT_EQ(missing.fontId, -1);
    ASSERT_NE(missing.stash, nullptr);
    TextStyle style;
    style.size = 40.0f;
    missing.applyStyle(style);
    EXPECT_EQ(missing.stash->drawText(10.0f, 20.0f, "Hello"), 10.0f);
    EXPECT_TRUE(renderer.vertices.empty());
    float bounds[4] = {-1, -1, -1, -1};
    EXPECT_EQ(missing.stash->textBounds(10.0f, 20.0f, "Hello", bounds), 0.0f);
    EXPECT_EQ(bounds[2] - bounds[0], 0.0f);
    float ascender = 123.0f;
    missing.stash->verticalMetrics(&ascender, nullptr, nullptr);
    EXPECT_EQ(ascender, 123.0f) << "nothing is written for an invalid font";
}

// Both fonts share one stash, so the plain style must overwrite every field fancy set, switch the
// stash's font to regular's id, and give the default alignment of left and baseline.
TEST_F(FontLoading, ApplyStyleReplacesTheWholeState) {
    const Font thin(&pack, "Light.ttf", "", &renderer, 0);
    const Font regular(&pack, "Sans.ttf", "", &renderer, 0);
    TextStyle fancy;
    fancy.size = 31.0f;
    fancy.colour = {10, 20, 30, 40};
    fancy.align = FontAlignRight | FontAlignBottom;
    fancy.spacing = 3.0f;
    fancy.blur = 2.0f;
    thin.applyStyle(fancy);
    const TextStyle plain;
    regular.applyStyle(plain);
    const FontState& state = regular.stash->state;
    EXPECT_EQ(state.font, regular.fontId);
    EXPECT_EQ(state.size, plain.size);
    EXPECT_EQ(state.colour, plain.colour.packed());
    EXPECT_EQ(state.align, FontAlignLeft | FontAlignBaseline);
    EXPECT_EQ(state.spacing, 0.0f);
    EXPECT_EQ(state.blur, 0.0f);
}
