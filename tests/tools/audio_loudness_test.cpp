// Tests of the loudness measure the cue balance is judged by: K-weighted, loudest 400 ms window.
#include "tools/audio_measure.h"
#include "tools/audio_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Whole cycles of a sine at `hz` with peak `amplitude` from `from` to `to` seconds, silence elsewhere.
std::vector<float> toneBurst(float seconds, float hz, float amplitude, float from, float to) {
    std::vector<float> samples(std::size_t(secondsToSamples(seconds)), 0.0f);
    for (int i = secondsToSamples(from); i < secondsToSamples(to); ++i) {
        samples[std::size_t(i)] = amplitude * float(std::sin(2.0 * 3.14159265358979 * hz * i / kAudioSampleRate));
    }
    return samples;
}

TEST(LoudestMomentaryLoudness, ReadsTonesAsTheStandardMeterDoes) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        bool looping;
        float lufs;
    };
    const Case cases[] = {
        // A 1 kHz sine of peak 0.1 (-20 dBFS) reads -23 LUFS on one channel.
        {"1 kHz, a whole second", toneBurst(1.0f, 1000.0f, 0.1f, 0.0f, 1.0f), false, -23.0f},
        // Only the loudest window counts; a sound shorter than it is followed by silence.
        {"1 kHz in the middle of 2 s", toneBurst(2.0f, 1000.0f, 0.1f, 0.8f, 1.2f), false, -23.0f},
        {"100 ms of 1 kHz", toneBurst(0.1f, 1000.0f, 0.1f, 0.0f, 0.1f), false, -29.0f},
        // A loop's loudest window runs over its seam.
        {"1 kHz at both ends of a loop", [] {
             std::vector<float> loop = toneBurst(1.0f, 1000.0f, 0.1f, 0.0f, 0.2f);
             const std::vector<float> tail = toneBurst(1.0f, 1000.0f, 0.1f, 0.8f, 1.0f);
             for (std::size_t i = 0; i < loop.size(); ++i) loop[i] += tail[i];
             return loop;
         }(), true, -23.0f},
        {"the same, played once", [] {
             std::vector<float> loop = toneBurst(1.0f, 1000.0f, 0.1f, 0.0f, 0.2f);
             const std::vector<float> tail = toneBurst(1.0f, 1000.0f, 0.1f, 0.8f, 1.0f);
             for (std::size_t i = 0; i < loop.size(); ++i) loop[i] += tail[i];
             return loop;
         }(), false, -26.0f},
        // The head's shelf lifts the highs by 4 dB; the low cut takes 20 Hz down by about 13 dB.
        {"8 kHz", toneBurst(1.0f, 8000.0f, 0.1f, 0.0f, 1.0f), false, -19.7f},
        {"20 Hz", toneBurst(1.0f, 20.0f, 0.1f, 0.0f, 1.0f), false, -37.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(loudestMomentaryLoudness(c.samples, c.looping), c.lufs, 0.3f) << c.what;
    }
}

} // namespace
