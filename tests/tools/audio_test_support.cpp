// Readers the audio tests check generated files with (WAV through the game's own parser, Ogg
// Vorbis through vorbisfile), and a fight's mix as the game plays it: music, a beam loop and kills.
#include "audio_test_support.h"

#include "loopback_mixer.h"

#include "tools/audio_measure.h"
#include "tools/audio_spectrum.h"
#include "tools/png_file.h"

#include "engine/sound.h"
#include "support/memory_resource.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>

namespace {

// Read position in a byte vector, advanced by readBytes and never past the vector's end.
struct ByteCursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

// Read callback for vorbisfile. It copies at most size × count bytes and fewer near the end, then
// returns the number of bytes copied. Once the cursor reaches the end it returns 0, which ends
// decoding. Example: 10 bytes left and 4096 asked for, so 10 are copied and the cursor stops at
// the end.
std::size_t readBytes(void* buffer, std::size_t size, std::size_t count, void* source) {
    ByteCursor& cursor = *static_cast<ByteCursor*>(source);
    const std::size_t wanted = std::min(size * count, cursor.bytes->size() - cursor.position);
    std::memcpy(buffer, cursor.bytes->data() + cursor.position, wanted);
    cursor.position += wanted;
    return wanted;
}

// Adds the mono sound, scaled by gain, to both channels alike, starting at sample `at`. The tail
// past the mix's end is cut off. If `at` lies past the end, `end` is smaller than `at` and nothing
// is added.
void addCentred(StereoBuffer& mix, const std::vector<float>& sound, float gain, std::size_t at) {
    const std::size_t end = std::min(mix.left.size(), at + sound.size());
    for (std::size_t i = at; i < end; ++i) {
        mix.left[i] += gain * sound[i - at];
        mix.right[i] += gain * sound[i - at];
    }
}

// Spectrogram colours from quiet (0) to loud (1): black, violet, hot pink, gold, white.
void spectrogramColour(double level, std::uint8_t* rgba) {
    // Five stops make four segments, so the clamped level is scaled to 0–4.
    const double stops[][3] = {{0, 0, 0}, {90, 0, 170}, {253, 11, 173}, {254, 207, 15}, {255, 255, 255}};
    const double at = std::clamp(level, 0.0, 1.0) * 4.0;
    // Capping at 3 keeps a level of exactly 1 blending fully into the last stop instead of reading
    // a sixth one. Example: level 0.6 gives at = 2.4, low = 2 and blend = 0.4, a colour between
    // hot pink and gold.
    const int low = std::min(int(at), 3);
    const double blend = at - double(low);
    for (int c = 0; c < 3; ++c) {
        rgba[c] = std::uint8_t(std::lround(stops[low][c] + blend * (stops[low + 1][c] - stops[low][c])));
    }
    rgba[3] = 255;
}

// The mixer's gains; a test that cannot have them fails rather than model a mixer of its own.
const MixerGains& requiredMixerGains() {
    // The failed expectation marks the test as failed, but the gains are still returned and the
    // caller goes on with them.
    const MixerGains& gains = playedMixerGains();
    EXPECT_TRUE(gains.ok) << "OpenAL Soft's loopback device gave no gains to model the mix with";
    return gains;
}

} // namespace

// Copies the bytes into a memory resource for the engine's parser. If parsing fails, the result
// has ok = false and no samples.
DecodedWav decodeWav(const std::vector<std::uint8_t>& bytes) {
    MemoryResource resource(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    WavData wav;
    DecodedWav decoded;
    if (!parseWav(&resource, wav)) {
        return decoded;
    }
    decoded.ok = true;
    decoded.formatTag = wav.formatTag;
    decoded.channels = wav.channels;
    decoded.sampleRate = int(wav.sampleRate);
    decoded.bitsPerSample = wav.bitsPerSample;
    // The data is taken as 16-bit samples whatever bitsPerSample says, and an odd trailing byte is
    // dropped. Example: 7 data bytes give 3 samples.
    decoded.samples.resize(wav.sampleBytes / 2);
    std::memcpy(decoded.samples.data(), wav.samples, decoded.samples.size() * 2);
    std::free(wav.samples);
    return decoded;
}

std::vector<float> wavToFloat(const DecodedWav& wav) {
    std::vector<float> samples;
    samples.reserve(wav.samples.size());
    for (const std::int16_t value : wav.samples) {
        // Dividing by 32768 maps -32768 to -1.0 and 32767 to about 0.99997, which is why the range
        // is [-1, 1).
        samples.push_back(float(value) / 32768.0f);
    }
    return samples;
}

DecodedOgg decodeOgg(const std::vector<std::uint8_t>& bytes) {
    DecodedOgg decoded;
    ByteCursor cursor{&bytes, 0};
    // Read-only callbacks: no seeking, the decoder streams the bytes once.
    const ov_callbacks callbacks{readBytes, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    // If opening fails, the result comes back with ok still false and no samples.
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0) {
        return decoded;
    }
    const vorbis_info* info = ov_info(&file, -1);
    decoded.channels = info->channels;
    decoded.sampleRate = info->rate;
    // ok is set once the stream opens. A later read error clears it but keeps the samples decoded
    // so far.
    decoded.ok = true;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Each call decodes up to 4096 frames. A negative count is an error and 0 is the end of
        // the stream.
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames < 0) {
            decoded.ok = false;
            break;
        }
        if (frames == 0) {
            break;
        }
        decoded.left.insert(decoded.left.end(), pcm[0], pcm[0] + frames);
        // A mono stream fills the right channel with a copy of channel 0.
        decoded.right.insert(decoded.right.end(), pcm[decoded.channels > 1 ? 1 : 0],
                             pcm[decoded.channels > 1 ? 1 : 0] + frames);
    }
    ov_clear(&file);
    return decoded;
}

float centredCueGain() { return requiredMixerGains().centredCue; }

StereoBuffer musicAsPlayed(const DecodedOgg& track, float gain, std::size_t from, std::size_t length) {
    const MixerGains& gains = requiredMixerGains();
    StereoBuffer music;
    // A stretch that runs past either channel's end returns empty buffers, not a partial stretch.
    if (track.left.size() < from + length || track.right.size() < from + length) {
        return music;
    }
    const float same = gain * gains.musicSame;
    const float cross = gain * gains.musicCross;
    music.left.resize(length);
    music.right.resize(length);
    for (std::size_t i = 0; i < length; ++i) {
        // Each output channel is its own input at the same-side gain plus the other input at the
        // cross gain, both times `gain`. Example: gain 0.5, musicSame 1 and musicCross 0 give each
        // channel at half level.
        music.left[i] = same * track.left[from + i] + cross * track.right[from + i];
        music.right[i] = same * track.right[from + i] + cross * track.left[from + i];
    }
    return music;
}

StereoBuffer swarmSceneMusic(const DecodedOgg& track, float gain) {
    // Offsets use the track's own rate. At 44100 Hz the scene starts at sample 1323000 and runs
    // 352800 samples.
    const std::size_t from = std::size_t(std::lround(kSwarmSceneStartSeconds * track.sampleRate));
    const std::size_t length = std::size_t(std::lround(kSwarmSceneSeconds * track.sampleRate));
    return musicAsPlayed(track, gain, from, length);
}

void addCentredLoop(StereoBuffer& mix, const std::vector<float>& loop, float volume, double fromSeconds) {
    const float gain = volume * centredCueGain();
    const std::size_t from = std::size_t(std::lround(fromSeconds * kAudioSampleRate));
    // Copies are laid end to end from `from`, and the last copy is cut at the mix's end. The empty
    // check matters because `at` would otherwise never advance past the end.
    for (std::size_t at = from; !loop.empty() && at < mix.left.size(); at += loop.size()) {
        addCentred(mix, loop, gain, at);
    }
}

void addCentredAt(StereoBuffer& mix, const std::vector<float>& sound, float volume, double seconds) {
    // The start is placed with kAudioSampleRate, not with the sound's own rate.
    addCentred(mix, sound, volume * centredCueGain(), std::size_t(std::lround(seconds * kAudioSampleRate)));
}

SwarmRise measureSwarmRise(const StereoBuffer& bed, const StereoBuffer& scene) {
    SwarmRise rise;
    // The rise is the scene's loudest momentary loudness minus the bed's, both measured over both
    // channels.
    rise.riseDb = loudestStereoMomentaryLoudness(scene.left, scene.right) -
                  loudestStereoMomentaryLoudness(bed.left, bed.right);
    rise.pastFullScale = shareOfSamplesPastFullScale(scene.left, scene.right);
    return rise;
}

bool writeSpectrogramPng(const std::string& path, const StereoBuffer& mix) {
    constexpr std::size_t kFrame = 2048;
    constexpr std::size_t kHop = 441; // 10 ms a column
    constexpr int kHeight = 480;
    const double lowestHz = 20.0;
    const double highestHz = 20000.0;
    // A mix shorter than one frame gives no column, so no file is written.
    if (mix.left.size() < kFrame) {
        return false;
    }
    // Columns start every kHop samples as long as a whole frame still fits. Example: 352800
    // samples give (352800 − 2048) / 441 + 1 = 796 columns.
    const int width = int((mix.left.size() - kFrame) / kHop + 1);
    const std::vector<double> window = hannWindow(kFrame);
    std::vector<std::uint8_t> rgba(std::size_t(width) * kHeight * 4);
    std::vector<std::complex<double>> values(kFrame);
    for (int column = 0; column < width; ++column) {
        const std::size_t start = std::size_t(column) * kHop;
        for (std::size_t i = 0; i < kFrame; ++i) {
            values[i] = 0.5 * double(mix.left[start + i] + mix.right[start + i]) * window[i];
        }
        fourierTransform(values);
        for (int row = 0; row < kHeight; ++row) {
            // Row 0 is the top of the picture and the highest frequency. Each row samples its
            // centre on the log scale.
            const double fraction = 1.0 - (double(row) + 0.5) / kHeight;
            const double hz = lowestHz * std::pow(highestHz / lowestHz, fraction);
            // The nearest FFT bin at kAudioSampleRate. Example: 1 kHz gives 1000 × 2048 / 44100 ≈
            // 46.4, so bin 46. Bins are capped at the Nyquist bin, 1024.
            const std::size_t bin = std::size_t(std::lround(hz * kFrame / double(kAudioSampleRate)));
            // A full-scale sine reads 0 dB: its bin holds a quarter of the frame.
            const double magnitude = std::abs(values[std::min(bin, kFrame / 2)]) * 4.0 / double(kFrame);
            const double decibels = 20.0 * std::log10(std::max(magnitude, 1e-9));
            const std::size_t pixel = std::size_t(row) * std::size_t(width) + std::size_t(column);
            // -80 dB maps to 0 and -10 dB to 1. Example: -45 dB gives 0.5, which is hot pink.
            spectrogramColour((decibels + 80.0) / 70.0, &rgba[pixel * 4]);
        }
    }
    // Faint lines at 100 Hz, 1 kHz and 10 kHz to read the picture by.
    for (const double hz : {100.0, 1000.0, 10000.0}) {
        // Uses the same log mapping as the rows. Example: 1 kHz gives (1 − log 50 / log 1000) ×
        // 480 ≈ 208.
        const int row = int((1.0 - std::log(hz / lowestHz) / std::log(highestHz / lowestHz)) * kHeight);
        // Painting every second column draws a dashed line, so the spectrogram still shows between
        // the dashes.
        for (int column = 0; column < width; column += 2) {
            std::uint8_t* pixel = &rgba[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 4];
            pixel[0] = pixel[1] = pixel[2] = 128;
        }
    }
    return writeRgbaPng(path, width, kHeight, rgba);
}
