// Tests of the scene model: starts on the mixer's updates by the engine's rule for identical
// starts, kills one a step at the asked rate, and the measures that judge a scene.
#include "mixer_scene.h"

#include "tools/audio_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kUpdateSeconds = double(kMixerUpdateFrames) / kAudioSampleRate;

TEST(MixerScene, AStartPlaysFromTheNextUpdate) {
    EXPECT_EQ(mixerStartFrame(0.0), 0u);
    EXPECT_EQ(mixerStartFrame(1e-4), kMixerUpdateFrames);
    EXPECT_EQ(mixerStartFrame(kUpdateSeconds), kMixerUpdateFrames);
    EXPECT_EQ(mixerStartFrame(kUpdateSeconds + 1e-4), 2 * kMixerUpdateFrames);
}

TEST(MixerScene, IdenticalStartsAreMergedHeldOrLeftOutAsTheEngineDoes) {
    struct Case {
        const char* name;
        std::vector<double> asked;
        std::vector<PlayedStart> played;
    };
    const float merged = 1.41253754f;
    const Case cases[] = {
        {"two on one update merge, +3 dB", {0.001, 0.015}, {{kMixerUpdateFrames, merged}}},
        {"three on one update stay at +3 dB", {0.001, 0.01, 0.02}, {{kMixerUpdateFrames, merged}}},
        {"one an update later waits 30 ms, to the next", {0.001, kUpdateSeconds + 0.001},
         {{kMixerUpdateFrames, 1.0f}, {3 * kMixerUpdateFrames, 1.0f}}},
        {"two updates apart both start", {0.001, 2 * kUpdateSeconds + 0.001},
         {{kMixerUpdateFrames, 1.0f}, {3 * kMixerUpdateFrames, 1.0f}}},
    };
    for (const Case& c : cases) {
        const std::vector<PlayedStart> played = startsByTheRule(c.asked, 1.0f);
        ASSERT_EQ(played.size(), c.played.size()) << c.name;
        for (std::size_t i = 0; i < played.size(); ++i) {
            EXPECT_EQ(played[i].frame, c.played[i].frame) << c.name;
            EXPECT_NEAR(played[i].volume, c.played[i].volume, 1e-4f) << c.name;
        }
    }
}

TEST(MixerScene, ASwarmHasOneKillAStepAtTheAskedRateAndNeighboursShareUpdates) {
    for (const double perSecond : {10.0, 20.0}) {
        const std::vector<double> steps = swarmKillSteps(1.0, 60.0, perSecond, 7);
        EXPECT_NEAR(double(steps.size()) / 60.0, perSecond, perSecond * 0.1);
        for (std::size_t i = 1; i < steps.size(); ++i) {
            EXPECT_GE(steps[i] - steps[i - 1], kGameStepSeconds - 1e-9);
        }
        EXPECT_GT(startsSharingAFrame(steps), 0) << perSecond;
    }
    EXPECT_EQ(startsSharingAFrame({0.001, 0.002, kUpdateSeconds + 0.001}), 2);
}

TEST(MixerScene, MeasuresReadPeakLoudnessWindowsOnsetsAndTheirMedian) {
    const std::size_t length = std::size_t(4.0 * kAudioSampleRate);
    StereoBuffer mix{std::vector<float>(length, 0.0f), std::vector<float>(length, 0.0f)};
    // A 1 kHz tone at half scale on the left: -6 dBFS, and in every 3-s window -9 LUFS
    // (a full-scale sine on one channel reads -3.01).
    for (std::size_t i = 0; i < length; ++i) {
        mix.left[i] = 0.5f * float(std::sin(2.0 * 3.14159265358979 * 1000.0 * double(i) / kAudioSampleRate));
    }
    EXPECT_NEAR(peakDecibels(mix), -6.02f, 0.01f);
    const std::vector<float> windows = threeSecondLoudness(mix);
    ASSERT_EQ(windows.size(), 3u);
    for (const float loudness : windows) {
        EXPECT_NEAR(loudness, -9.03f, 0.3f);
    }
    // The tone doubles from one frame on: its power rises 6 dB there, not at a frame where it holds.
    const std::size_t onset = length / 2;
    for (std::size_t i = onset; i < length; ++i) {
        mix.left[i] *= 2.0f;
    }
    const std::vector<float> rises = onsetRises(mix, {onset, onset / 2});
    ASSERT_EQ(rises.size(), 2u);
    EXPECT_NEAR(rises[0], 6.02f, 0.1f);
    EXPECT_NEAR(rises[1], 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(medianOf({4.0f, -1.0f, 9.0f}), 4.0f);
    EXPECT_FLOAT_EQ(medianOf({4.0f, -1.0f, 9.0f, 7.0f}), 7.0f);
    // A median over no hits holds no bound.
    EXPECT_TRUE(std::isnan(medianOf({})));
}

} // namespace
