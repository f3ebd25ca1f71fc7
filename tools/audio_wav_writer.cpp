// Canonical 44-byte-header WAV files: 16-bit PCM, mono, 44.1 kHz.
#include "tools/audio_wav_writer.h"

#include <algorithm>
#include <cmath>

namespace {

void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        // Lowest byte first: 0x12345678 written as 4 bytes is 78 56 34 12.
        out.push_back(std::uint8_t(value >> (8 * i)));
    }
}

std::int16_t toPcm16(float sample) {
    // Scales by 32767, so 1.0 maps to 32767 and -1.0 to -32767; anything beyond is clamped.
    const long value = std::lround(double(sample) * 32767.0);
    return std::int16_t(std::clamp(value, -32768L, 32767L));
}

} // namespace

std::vector<std::uint8_t> encodeWav(const AudioBuffer& samples) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBits = 16;
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(kWavHeaderBytes + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    putLittleEndian(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // PCM
    putLittleEndian(out, kChannels, 2);
    putLittleEndian(out, kAudioSampleRate, 4);
    // Byte rate is 44100 · 1 · 16 / 8 = 88200, followed by a block of 2 bytes per frame.
    putLittleEndian(out, kAudioSampleRate * kChannels * kBits / 8, 4);
    putLittleEndian(out, kChannels * kBits / 8, 2);
    putLittleEndian(out, kBits, 2);
    putTag(out, "data");
    putLittleEndian(out, dataBytes, 4);
    for (const float sample : samples) {
        // The cast to uint16 keeps the two's-complement bits, so -1 is written as FF FF.
        putLittleEndian(out, std::uint16_t(toPcm16(sample)), 2);
    }
    return out;
}
