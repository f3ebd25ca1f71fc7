// Tests of the loudness measures the cue balance is judged by (K-weighted, loudest 400 ms window)
// and of the swarm scene built on them: cues centred over stereo music at the mixer's own gain, the
// rise and the samples past full scale.
#include "tools/audio_measure.h"
#include "tools/audio_synth.h"

#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(LoudestMomentaryLoudness, AStereoSignalCountsBothChannelsAndSoDoItsSamplesPastFullScale) {
    const std::vector<float> tone = toneBurst(1.0f, 1000.0f, 0.1f, 0.0f, 1.0f);
    const std::vector<float> silent(tone.size(), 0.0f);
    EXPECT_NEAR(loudestStereoMomentaryLoudness(tone, silent), -23.0f, 0.3f);
    // The same tone on both channels is twice the power.
    EXPECT_NEAR(loudestStereoMomentaryLoudness(tone, tone), -20.0f, 0.3f);
    // A mono sound centred by the mixer, at its gain g on each channel, reads as the sound plus
    // 10 log10(2 g^2): as the sound itself only were g 0.707.
    StereoBuffer centred{silent, silent};
    addCentredLoop(centred, tone, 1.0f);
    const float gain = centredCueGain();
    EXPECT_NEAR(loudestStereoMomentaryLoudness(centred.left, centred.right),
                -23.0f + 10.0f * std::log10(2.0f * gain * gain), 0.3f);
    // Samples past full scale on one channel are a share of both channels' samples.
    std::vector<float> loud = silent;
    std::fill(loud.begin(), loud.begin() + long(loud.size() / 4), 1.5f);
    EXPECT_NEAR(shareOfSamplesPastFullScale(loud, silent), 0.125, 1e-6);
    EXPECT_NEAR(shareOfSamplesPastFullScale(silent, loud), 0.125, 1e-6);
    EXPECT_EQ(shareOfSamplesPastFullScale(tone, tone), 0.0);
}

TEST(SwarmScene, LoopsRunUnderTheWholeMix) {
    // A loop of whole cycles, centred: a second turn carries on where the first ended.
    const std::vector<float> cycle = toneBurst(0.25f, 1000.0f, 0.2f, 0.0f, 0.25f);
    StereoBuffer mix{std::vector<float>(std::size_t(secondsToSamples(1.0)), 0.0f),
                     std::vector<float>(std::size_t(secondsToSamples(1.0)), 0.0f)};
    addCentredLoop(mix, cycle, 0.5f);
    const float gain = centredCueGain();
    const std::vector<float> steady = toneBurst(1.0f, 1000.0f, 0.2f * 0.5f * gain, 0.0f, 1.0f);
    for (std::size_t i = 0; i < steady.size(); i += 997) {
        EXPECT_NEAR(mix.left[i], steady[i], 1e-4f) << i;
        EXPECT_NEAR(mix.right[i], steady[i], 1e-4f) << i;
    }
}

TEST(SwarmScene, RiseIsTheLoudestWindowOverTheBedsAndPastFullScaleCountsBothChannels) {
    const std::vector<float> tone = toneBurst(2.0f, 1000.0f, 0.25f, 0.0f, 2.0f);
    const StereoBuffer bed{tone, tone};
    // The same tone again, centred in phase at a volume that undoes the mixer's gain: each
    // channel's amplitude doubles.
    const float unity = 1.0f / centredCueGain();
    StereoBuffer scene = bed;
    addCentredLoop(scene, tone, unity);
    SwarmRise rise = measureSwarmRise(bed, scene);
    EXPECT_NEAR(rise.riseDb, 6.02f, 0.05f);
    EXPECT_EQ(rise.pastFullScale, 0.0);
    // A 0.75 s burst only in the second second: the loudest window counts it whole.
    const std::vector<float> burst = toneBurst(2.0f, 1000.0f, 0.5f, 1.0f, 1.75f);
    scene = bed;
    addCentredLoop(scene, burst, unity);
    rise = measureSwarmRise(bed, scene);
    EXPECT_NEAR(rise.riseDb, 20.0f * std::log10(3.0f), 0.05f);
    // A crest of 0.75 is nowhere past full scale; one of 1.2 is, over 37% of each cycle.
    EXPECT_EQ(rise.pastFullScale, 0.0);
    scene = bed;
    addCentredLoop(scene, toneBurst(2.0f, 1000.0f, 0.95f, 1.0f, 1.75f), unity);
    const double crestShare = 2.0 * std::acos(1.0 / 1.2) / 3.14159265358979 * 0.75 / 2.0;
    EXPECT_NEAR(measureSwarmRise(bed, scene).pastFullScale, crestShare, 0.01);
}

} // namespace
