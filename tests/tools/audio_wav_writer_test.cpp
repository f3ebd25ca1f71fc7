// Tests of the WAV writer: the exact 44-byte header and sample rounding without wrap-around.
#include "tools/audio_wav_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Assembles a little-endian 32-bit value from four bytes.
std::uint32_t readU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// Unsigned little-endian 16-bit read; callers cast the result to int16_t to get a signed sample.
int readU16(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// The four-character chunk identifier at `at`.
std::string readTag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
}

TEST(WavWriter, WritesTheCanonicalHeaderOfMono16BitAt44100) {
    // Three samples make 6 data bytes.
    const std::vector<std::uint8_t> bytes = encodeWav({0.0f, 0.5f, -0.5f});
    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(readTag(bytes, 0), "RIFF");
    // The RIFF size counts everything after its own 8-byte header: 36 header bytes plus the data.
    EXPECT_EQ(readU32(bytes, 4), 36u + 6u);
    EXPECT_EQ(readTag(bytes, 8), "WAVE");
    EXPECT_EQ(readTag(bytes, 12), "fmt ");
    EXPECT_EQ(readU32(bytes, 16), 16u);
    EXPECT_EQ(readU16(bytes, 20), 1);      // PCM
    EXPECT_EQ(readU16(bytes, 22), 1);      // mono
    EXPECT_EQ(readU32(bytes, 24), 44100u); // sample rate
    // The byte rate is 44100 samples a second × 2 bytes.
    EXPECT_EQ(readU32(bytes, 28), 88200u); // byte rate
    EXPECT_EQ(readU16(bytes, 32), 2);      // block align
    EXPECT_EQ(readU16(bytes, 34), 16);     // bits
    EXPECT_EQ(readTag(bytes, 36), "data");
    EXPECT_EQ(readU32(bytes, 40), 6u);
}

TEST(WavWriter, RoundsSamplesAndClampsOverloadsInsteadOfWrapping) {
    struct Case {
        float sample;
        std::int16_t pcm;
    };
    // ±1.0 maps to ±32767. Rounding is to nearest: 0.5 × 32767 = 16383.5 gives 16384, and 0.00002
    // gives 1. -3.0 clamps to -32768, one below what -1.0 gives.
    const Case cases[] = {{0.0f, 0}, {1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16384}, {-0.5f, -16384},
                          {1.7f, 32767}, {-3.0f, -32768}, {0.00002f, 1}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = encodeWav({c.sample});
        // One sample is 2 bytes after the 44-byte header.
        ASSERT_EQ(bytes.size(), 46u);
        EXPECT_EQ(std::int16_t(readU16(bytes, 44)), c.pcm) << "sample " << c.sample;
    }
}

} // namespace
