// UTF-8 decoding, valid and broken.
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the 1-, 2-, 3- or 4-byte form by range, with no surrogate or range check, so callers pass
// only scalar values. For U+20AC (under 0x10000) the lead is 0xE0 | 0x2 = 0xE2, then 0x80 | (0x82
// & 0x3F) = 0x82 and 0x80 | 0x2C = 0xAC.
std::string encode(std::uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        // At the top of the range, 0x10FFFF shifts down to 4, so the largest lead byte made here
        // is 0xF4.
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Feeds the bytes one at a time, keeping the decoder's state between calls so a multi-byte
// sequence is put together. A code point is kept only when the call returns true, so bytes left
// mid-sequence at the end yield nothing.
std::vector<std::uint32_t> decodeAll(const std::string& text) {
    std::vector<std::uint32_t> out;
    std::uint32_t state = kUtf8Accept;
    std::uint32_t codepoint = 0;
    // Iterating as unsigned char keeps bytes of 0x80 and above from going negative.
    for (unsigned char byte : text) {
        if (nextUtf8Codepoint(&state, &codepoint, byte)) {
            out.push_back(codepoint);
        }
    }
    return out;
}

} // namespace

TEST(Utf8, DecodesEveryScalarValue) {
    for (std::uint32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values, and the surrogate case below expects the decoder to
        // drop them.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const std::vector<std::uint32_t> decoded = decodeAll(encode(c));
        // ASSERT stops at the first bad value instead of reporting over a million, with the code
        // point shown in hex.
        ASSERT_EQ(decoded.size(), 1u) << std::hex << c;
        ASSERT_EQ(decoded[0], c) << std::hex << c;
    }
}

TEST(Utf8, BrokenBytesAreDroppedAndTheRestSurvives) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"stray continuation", "\x80X", {'X'}},
        {"lead byte cut off by ASCII", "A\xC3" "B", {'A', 'B'}},
        {"lead byte cut off by a lead byte", "\xE2\xC3\xA9", {0xE9}},
        {"overlong slash", "\xC0\xAFQ", {'Q'}},
        {"overlong three bytes", "\xE0\x80\xAFQ", {'Q'}},
        {"surrogate", "\xED\xA0\x80Z", {'Z'}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80Z", {'Z'}},
        {"invalid byte FF", "a\xFF" "b", {'a', 'b'}},
        {"truncated at the end", "ok\xE2\x82", {'o', 'k'}},
        {"euro after garbage", "\xFE\xE2\x82\xAC", {0x20AC}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeAll(c.text), c.expected) << c.name;
    }
}
