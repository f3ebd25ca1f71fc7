// Tests of the measures the music is judged by: onsets folded over the bar, onset density,
// brightness, stereo width and the small-speaker high-pass, each on a signal of known answer.
#include "tools/audio_music_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTestPi = 3.14159265358979323846;

// Starts at phase zero and truncates the length, so one second gives exactly kAudioSampleRate
// samples.
AudioBuffer sine(double hz, double amplitude, double seconds) {
    AudioBuffer samples(std::size_t(seconds * kAudioSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = float(amplitude * std::sin(2.0 * kTestPi * hz * double(i) / kAudioSampleRate));
    }
    return samples;
}

// Short noise bursts on the given sixteenths of every bar at 120 BPM, `bars` bars long.
AudioBuffer clicks(const std::vector<int>& steps, int bars) {
    // A sixteenth at 120 BPM is an eighth of a second of samples, which need not be whole, so each
    // onset's start is rounded on its own instead of summing rounded steps.
    const double sixteenth = kAudioSampleRate * 60.0 / 120.0 / 4.0;
    AudioBuffer samples(std::size_t(bars * 16 * sixteenth), 0.0f);
    // A fixed seed makes two calls with the same steps return identical buffers, which the
    // correlation checks rely on.
    unsigned seed = 1;
    for (int bar = 0; bar < bars; ++bar) {
        for (const int step : steps) {
            const std::size_t start = std::size_t(std::llround((bar * 16 + step) * sixteenth));
            for (std::size_t i = 0; i < 600 && start + i < samples.size(); ++i) {
                seed = seed * 1103515245u + 12345u;
                // Fifteen bits of the generator's state scaled to the range -1 up to just under 1.
                const float noise = float((seed >> 16) & 0x7fff) / 16384.0f - 1.0f;
                // Decays with a 150-sample time constant, so after 600 samples the burst is down
                // to about e^-4, under 2 %; bursts that overlap add.
                samples[start + i] += 0.5f * noise * std::exp(-float(i) / 150.0f);
            }
        }
    }
    return samples;
}

TEST(MusicAnalysis, TheFoldedPatternPeaksOnTheStepsThatHoldOnsets) {
    // Every reading: frames from or centred on the step, each logarithm of the magnitude.
    for (const FrameAlignment alignment : {FrameAlignment::StartsOnStep, FrameAlignment::CentredOnStep}) {
        for (const LogScale scale : {LogScale::LogOnePlus, LogScale::LogOnePlusThousand, LogScale::Decibels}) {
            // The tens digit is the alignment and the units digit is the scale, so a failure names
            // its reading.
            SCOPED_TRACE(int(alignment) * 10 + int(scale));
            const std::vector<double> pattern = foldedOnsetPattern(clicks({0, 6, 12}, 8), 120.0, {alignment, scale});
            ASSERT_EQ(pattern.size(), 16u);
            for (int step = 0; step < 16; ++step) {
                const bool onset = step == 0 || step == 6 || step == 12;
                if (onset) {
                    // Onset steps must beat the empty step 1 tenfold, and empty steps must stay
                    // under a tenth of the onset step 6.
                    EXPECT_GT(pattern[std::size_t(step)], 10.0 * pattern[1]) << step;
                } else {
                    EXPECT_LT(pattern[std::size_t(step)], 0.1 * pattern[6]) << step;
                }
            }
        }
    }
    // Read at the wrong tempo the clicks smear over the bar.
    const std::vector<double> pattern = foldedOnsetPattern(clicks({0, 6, 12}, 8), 120.0);
    // At 126 BPM the grid drifts against the clicks over the eight bars, so their energy spreads
    // across many steps.
    const std::vector<double> smeared = foldedOnsetPattern(clicks({0, 6, 12}, 8), 126.0);
    EXPECT_GT(patternCorrelation(pattern, foldedOnsetPattern(clicks({0, 6, 12}, 8), 120.0)), 0.999);
    EXPECT_LT(patternCorrelation(pattern, smeared), 0.7);
}

TEST(MusicAnalysis, GroovesCorrelateByWhereTheirOnsetsFall) {
    const std::vector<double> backbeat = foldedOnsetPattern(clicks({4, 12}, 8), 120.0);
    const std::vector<double> busierBackbeat = foldedOnsetPattern(clicks({4, 12, 14}, 8), 120.0);
    const std::vector<double> offbeats = foldedOnsetPattern(clicks({2, 6, 10, 14}, 8), 120.0);
    EXPECT_GT(patternCorrelation(backbeat, busierBackbeat), 0.75); // two of three onsets shared
    EXPECT_LT(patternCorrelation(backbeat, offbeats), 0.0);
    EXPECT_EQ(patternCorrelation(backbeat, std::vector<double>(16, 1.0)), 0.0); // flat: no groove
}

TEST(MusicAnalysis, DensityCountsOnsetsAndBrightnessCountsEnergyAboveTheSplit) {
    const AudioBuffer sparse = clicks({0, 8}, 4);
    const AudioBuffer dense = clicks({0, 2, 4, 6, 8, 10, 12, 14}, 4);
    // Dense has eight onsets a bar and sparse has two, so the measured density should be near four
    // times as high.
    EXPECT_GT(onsetDensity(dense, wholeSpan(dense)), 3.0 * onsetDensity(sparse, wholeSpan(sparse)));
    const AudioBuffer steady = sine(440.0, 0.5, 2.0);
    EXPECT_LT(onsetDensity(steady, wholeSpan(steady)), 0.05 * onsetDensity(sparse, wholeSpan(sparse)));

    AudioBuffer mix = sine(500.0, 0.6, 2.0);
    const AudioBuffer high = sine(5000.0, 0.3, 2.0); // a fifth of the energy
    for (std::size_t i = 0; i < mix.size(); ++i) {
        mix[i] += high[i];
    }
    // Energy goes as amplitude squared: 0.09 over 0.36 + 0.09 is 0.2.
    EXPECT_NEAR(energyShareAbove(mix, wholeSpan(mix), 2000.0), 0.2, 0.01);
    // Both tones are steady, so any span of a second or more shows the same share.
    EXPECT_NEAR(energyShareAbove(mix, firstSeconds(mix, 1.0), 2000.0), 0.2, 0.01);
    EXPECT_EQ(lastSeconds(mix, 0.5).end, mix.size());
    // Half a second at the sample rate is 22050 samples, ending at the buffer's end.
    EXPECT_EQ(lastSeconds(mix, 0.5).first, mix.size() - 22050u);
}

TEST(MusicAnalysis, SideToMidReadsPanningAndTheHighPassLeavesOnlyWhatASmallSpeakerPlays) {
    const AudioBuffer tone = sine(1000.0, 0.5, 1.0);
    const AudioBuffer silent(tone.size(), 0.0f);
    EXPECT_LT(sideToMidDecibels({tone, tone}), -100.0);        // mono
    EXPECT_NEAR(sideToMidDecibels({tone, silent}), 0.0, 0.01); // one side only
    AudioBuffer half = tone;
    for (float& value : half) {
        value *= 0.5f;
    }
    // L = 1, R = 0.5: side 0.5 against mid 1.5.
    EXPECT_NEAR(sideToMidDecibels({tone, half}), 20.0 * std::log10(0.5 / 1.5), 0.01);

    struct Case {
        double hz;
        double lowestKept; // of the amplitude, past the filter's settling
        double highestKept;
    };
    // Against a 150 Hz cut: 50 Hz almost vanishes, 100 Hz keeps under 5 %, the cutoff itself keeps
    // 60 to 80 %, and 1 kHz passes whole.
    const Case cases[] = {{50.0, 0.0, 0.001}, {100.0, 0.0, 0.05}, {150.0, 0.6, 0.8}, {1000.0, 0.99, 1.01}};
    for (const Case& c : cases) {
        const AudioBuffer in = sine(c.hz, 0.5, 1.0);
        const StereoBuffer out = highPassed({in, in}, 150.0);
        float peak = 0.0f;
        // Only the second half counts, so the filter's start-up transient is left out; the left
        // channel suffices because both channels carry the same input.
        for (std::size_t i = in.size() / 2; i < in.size(); ++i) {
            peak = std::max(peak, std::fabs(out.left[i]));
        }
        // Dividing by the input amplitude of 0.5 gives the fraction of it that is kept.
        EXPECT_GE(peak / 0.5, c.lowestKept) << c.hz << " Hz";
        EXPECT_LE(peak / 0.5, c.highestKept) << c.hz << " Hz";
    }
}

} // namespace
