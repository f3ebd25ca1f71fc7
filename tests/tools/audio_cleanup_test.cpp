// Tests of the clean-up that makes a rendered effect file-ready: fades that take the click off a
// sound that starts or stops abruptly, and the limiter that leaves room for a cue played above
// full volume without taking its loudness.
#include "tools/audio_cleanup.h"
#include "tools/audio_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A steady 440 Hz tone of `level` with a hard 1 kHz burst at full scale from 0.5 s to 0.55 s.
AudioBuffer toneWithBurst(float level) {
    AudioBuffer samples(std::size_t(secondsToSamples(2.0)), 0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kAudioSampleRate;
        samples[i] = level * float(std::sin(2.0 * 3.14159265358979 * 440.0 * t));
        if (t >= 0.5 && t < 0.55) {
            samples[i] += float(std::sin(2.0 * 3.14159265358979 * 1000.0 * t));
        }
    }
    return samples;
}

// The largest change of the limiter's gain from one sample to the next, read where the signal is
// large enough to read it from.
float largestGainStep(const AudioBuffer& original, const AudioBuffer& limited) {
    float largest = 0.0f;
    for (std::size_t i = 1; i < original.size(); ++i) {
        if (std::fabs(original[i]) > 0.05f && std::fabs(original[i - 1]) > 0.05f) {
            const float step = limited[i] / original[i] - limited[i - 1] / original[i - 1];
            largest = std::max(largest, std::fabs(step));
        }
    }
    return largest;
}

TEST(PeakLimiter, PullsOnlyThePeaksUnderTheCeilingWithoutAStep) {
    const AudioBuffer original = toneWithBurst(0.2f);
    AudioBuffer limited = original;
    limitPeaks(limited, 0.5f);
    EXPECT_LE(measureLevels(limited).peak, 0.5f);
    EXPECT_GT(measureLevels(limited).peak, 0.45f);
    // The tone before the burst, and once the gain has come back, is left as it was.
    for (const auto& [from, to] : {std::pair{0.0, 0.49}, std::pair{1.2, 2.0}}) {
        for (int i = secondsToSamples(from); i < secondsToSamples(to); ++i) {
            ASSERT_NEAR(limited[std::size_t(i)], original[std::size_t(i)], 0.002f) << "at " << i;
        }
    }
    // The gain ramps down over some milliseconds into the burst instead of jumping at it.
    EXPECT_LT(largestGainStep(original, limited), 0.01f);
    const int beforeBurst = secondsToSamples(0.499);
    EXPECT_LT(std::fabs(limited[std::size_t(beforeBurst)]), 0.9f * std::fabs(original[std::size_t(beforeBurst)]));
}

TEST(PeakLimiter, AOneShotMadeWithHeadroomKeepsTheLoudnessOfItsBody) {
    AudioBuffer atMinusOne = toneWithBurst(0.3f);
    AudioBuffer withHeadroom = atMinusOne;
    finishOneShot(atMinusOne);
    finishOneShot(withHeadroom, -4.5f);
    EXPECT_NEAR(measureLevels(atMinusOne).peak, decibelsToGain(-1.0f), 1e-4f);
    EXPECT_NEAR(measureLevels(withHeadroom).peak, decibelsToGain(-4.5f), 1e-4f);
    // Scaling the whole sound down would lose 3.5 dB; only the burst gives way.
    const std::vector<float> body(withHeadroom.begin() + secondsToSamples(1.0), withHeadroom.end());
    const std::vector<float> bodyBefore(atMinusOne.begin() + secondsToSamples(1.0), atMinusOne.end());
    EXPECT_NEAR(loudestMomentaryLoudness(body, false), loudestMomentaryLoudness(bodyBefore, false), 0.1f);
}

// A 500 Hz tone cut off at full swing at both ends, as a sound that starts and stops abruptly.
AudioBuffer abruptTone() {
    AudioBuffer samples(std::size_t(secondsToSamples(0.25)));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.8f * float(std::cos(2.0 * 3.14159265358979 * 500.0 * double(i) / kAudioSampleRate));
    }
    return samples;
}

// The loudest sample within `seconds` of the start (or of the end).
float peakNear(const AudioBuffer& samples, double seconds, bool atEnd) {
    const std::size_t count = std::size_t(secondsToSamples(seconds));
    const auto first = atEnd ? samples.end() - long(count) : samples.begin();
    float peak = 0.0f;
    std::for_each(first, first + long(count), [&peak](float value) { peak = std::max(peak, std::fabs(value)); });
    return peak;
}

TEST(OneShotFinish, FadesASoundThatStopsAbruptlyToSilenceAtBothEnds) {
    for (const float peakDecibels : {kEffectPeakDecibels, -6.0f}) {
        SCOPED_TRACE(peakDecibels);
        AudioBuffer samples = abruptTone();
        ASSERT_NEAR(std::fabs(samples.front()), 0.8f, 1e-3f);
        ASSERT_NEAR(std::fabs(samples.back()), 0.8f, 1e-2f); // a click if left so
        finishOneShot(samples, peakDecibels);
        const float peak = measureLevels(samples).peak;
        EXPECT_NEAR(peak, decibelsToGain(peakDecibels), 1e-3f);
        // Both ends start and stop at silence, and the tone swells out of it over the fade rather
        // than jumping: the first and last half millisecond stay far under the body.
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE(atEnd ? "end" : "start");
            EXPECT_LT(std::fabs(atEnd ? samples.back() : samples.front()), 1e-3f * peak);
            EXPECT_LT(peakNear(samples, 0.0005, atEnd), 0.15f * peak);
            EXPECT_GT(peakNear(samples, 0.01, atEnd), 0.8f * peak);
        }
    }
}

} // namespace
