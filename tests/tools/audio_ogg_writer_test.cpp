// Tests of the Ogg Vorbis writer: exact length, two separate channels, fixed serial, same bytes.
#include "tools/audio_ogg_writer.h"

#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kSerial = 0x12345678;

// A tone on the left, a different one on the right; an odd length that fills no block evenly.
StereoBuffer twoTones(std::size_t frames) {
    StereoBuffer music;
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = float(i) / 44100.0f;
        music.left.push_back(0.5f * std::sin(6.2831853f * 440.0f * t));
        music.right.push_back(0.5f * std::sin(6.2831853f * 660.0f * t));
    }
    return music;
}

// How closely the decoded channel follows the original: signal-to-error ratio in dB.
float matchDecibels(const std::vector<float>& original, const std::vector<float>& decoded) {
    double signal = 0.0;
    double error = 0.0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        signal += double(original[i]) * original[i];
        error += double(original[i] - decoded[i]) * (original[i] - decoded[i]);
    }
    return float(10.0 * std::log10(signal / std::max(error, 1e-20)));
}

TEST(OggWriter, DecodesToExactlyTheFramesWrittenWithBothChannelsKeptApart) {
    const StereoBuffer music = twoTones(12345);
    const DecodedOgg decoded = decodeOgg(encodeOggVorbis(music, 0.4f, kSerial));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_EQ(decoded.sampleRate, 44100);
    ASSERT_EQ(decoded.left.size(), music.left.size());
    EXPECT_GT(matchDecibels(music.left, decoded.left), 20.0f);
    EXPECT_GT(matchDecibels(music.right, decoded.right), 20.0f);
    // Swapped channels would not match at all.
    EXPECT_LT(matchDecibels(music.left, decoded.right), 3.0f);
}

TEST(OggWriter, SameSamplesGiveTheSameBytesUnderTheGivenSerialNumber) {
    const StereoBuffer music = twoTones(30000);
    const std::vector<std::uint8_t> first = encodeOggVorbis(music, 0.4f, kSerial);
    const std::vector<std::uint8_t> second = encodeOggVorbis(music, 0.4f, kSerial);
    ASSERT_GT(first.size(), 27u);
    EXPECT_EQ(first, second);
    // Every Ogg page header carries the stream serial at bytes 14-17.
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "OggS");
    const std::uint32_t serial = std::uint32_t(first[14]) | std::uint32_t(first[15]) << 8 |
                                 std::uint32_t(first[16]) << 16 | std::uint32_t(first[17]) << 24;
    EXPECT_EQ(serial, std::uint32_t(kSerial));
}

} // namespace
