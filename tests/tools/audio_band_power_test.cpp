// Tests of the band power measure the beam's hum is judged by against the music's bass.
#include "tools/audio_band_power.h"
#include "tools/audio_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Partial {
    double hz;
    float amplitude;
};

std::vector<float> partials(double seconds, std::vector<Partial> parts) {
    std::vector<float> samples(std::size_t(secondsToSamples(seconds)), 0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (const Partial& part : parts) {
            samples[i] += part.amplitude * float(std::sin(2.0 * 3.14159265358979 * part.hz * double(i) / kAudioSampleRate));
        }
    }
    return samples;
}

TEST(BandPower, FindsEachPartialsMeanSquareInItsBand) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        bool looping;
        double bassPower;   // 45-180 Hz
        double shareUnder150;
    };
    const Case cases[] = {
        // A sine's mean square is half its amplitude squared.
        {"100 Hz", partials(2.0, {{100.0, 0.5f}}), false, 0.125, 1.0},
        {"1 kHz", partials(2.0, {{1000.0, 0.5f}}), false, 0.0, 0.0},
        {"55 Hz and 1 kHz", partials(2.0, {{55.0, 0.5f}, {1000.0, 0.5f}}), false, 0.125, 0.5},
        {"200 Hz sits over the band", partials(2.0, {{200.0, 0.5f}}), false, 0.0, 0.0},
        // A one-second loop of whole cycles is measured all the way round its seam.
        {"a looping 110 Hz and 220 Hz", partials(1.0, {{110.0, 0.4f}, {220.0, 0.4f}}), true, 0.08, 0.5},
    };
    for (const Case& c : cases) {
        const PowerSpectrum spectrum = averagePowerSpectrum(c.samples, c.looping);
        EXPECT_NEAR(bandPower(spectrum, 45.0, 180.0), c.bassPower, 0.01 * 0.125 + 0.02 * c.bassPower) << c.what;
        EXPECT_NEAR(powerShareBelow(spectrum, 150.0), c.shareUnder150, 0.01) << c.what;
    }
}

TEST(BandPower, AStereoSpectrumIsThePowerPerChannel) {
    const std::vector<float> left = partials(2.0, {{100.0, 0.5f}});
    const std::vector<float> right(left.size(), 0.0f);
    EXPECT_NEAR(bandPower(averageStereoPowerSpectrum(left, right), 45.0, 180.0), 0.0625, 0.001);
    EXPECT_NEAR(bandPower(averageStereoPowerSpectrum(left, left), 45.0, 180.0), 0.125, 0.002);
}

} // namespace
