// Tests of the band power measures: the beam's hum against the music's bass and the music's third
// octaves, and where a short sound's energy lies.
#include "tools/audio_band_power.h"
#include "tools/audio_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numeric>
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
    // Each channel's power stays at its own frequency.
    const PowerSpectrum apart = averageStereoPowerSpectrum(left, partials(2.0, {{1000.0, 0.5f}}));
    EXPECT_NEAR(bandPower(apart, 45.0, 180.0), 0.0625, 0.001);
    EXPECT_NEAR(bandPower(apart, 900.0, 1100.0), 0.0625, 0.001);
    EXPECT_NEAR(bandPower(apart, 180.0, 900.0), 0.0, 0.001);
    // The same tone a quarter cycle apart on the two channels (441 Hz: a period of 100 samples).
    const std::vector<float> sine = partials(2.0, {{441.0, 0.5f}});
    const std::vector<float> cosine(sine.begin() + 25, sine.end());
    const std::vector<float> sineCut(sine.begin(), sine.end() - 25);
    EXPECT_NEAR(bandPower(averageStereoPowerSpectrum(sineCut, cosine), 400.0, 480.0), 0.125, 0.002);
}

TEST(BandPower, AShortSoundsWholeSpectrumHoldsAllItsEnergy) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        double shareUnder300;
        double share2To6k;
    };
    const Case cases[] = {
        // 4096 samples, not a power of two wide in whole cycles: padded, its power stays whole.
        {"100 ms of 100 Hz", partials(0.1, {{100.0, 0.5f}}), 1.0, 0.0},
        {"100 ms of 3 kHz", partials(0.1, {{3000.0, 0.5f}}), 0.0, 1.0},
        {"100 Hz and 3 kHz alike", partials(0.1, {{100.0, 0.5f}, {3000.0, 0.5f}}), 0.5, 0.5},
        {"100 Hz under a quieter 1 kHz", partials(0.1, {{100.0, 0.5f}, {1000.0, 0.25f}}), 0.8, 0.0},
    };
    for (const Case& c : cases) {
        const PowerSpectrum spectrum = wholeSoundPowerSpectrum(c.samples);
        const double total = std::accumulate(spectrum.power.begin(), spectrum.power.end(), 0.0);
        double sumOfSquares = 0.0;
        for (const float value : c.samples) {
            sumOfSquares += double(value) * value;
        }
        // Mean square over the padded length: the bins together hold every sample's energy.
        const double padded = double(spectrum.power.size() - 1) * 2.0;
        EXPECT_NEAR(total * padded, sumOfSquares, 1e-6 * sumOfSquares) << c.what;
        EXPECT_NEAR(powerShareBelow(spectrum, 300.0), c.shareUnder300, 0.02) << c.what;
        EXPECT_NEAR(bandPower(spectrum, 2000.0, 6000.0) / total, c.share2To6k, 0.02) << c.what;
    }
}

TEST(BandPower, ThirdOctavesTakeEachPartialInTheBandAroundIt) {
    const PowerSpectrum spectrum =
        averagePowerSpectrum(partials(2.0, {{250.0, 0.5f}, {1000.0, 0.2f}, {4300.0, 0.4f}}), false);
    const std::vector<ThirdOctaveBand> bands = thirdOctaveBands(spectrum, 200, 6300);
    const int centres[] = {200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300};
    ASSERT_EQ(bands.size(), std::size(centres));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].nominalHz, centres[i]);
        // 4.3 kHz lies under the 4 kHz band's upper edge (4.49 kHz), over the 5 kHz band's lower.
        const double expected = centres[i] == 250 ? 0.125 : centres[i] == 1000 ? 0.02 : centres[i] == 4000 ? 0.08 : 0.0;
        EXPECT_NEAR(bands[i].power, expected, 0.001 + 0.03 * expected) << centres[i] << " Hz";
    }
    EXPECT_EQ(thirdOctaveBands(spectrum, 100, 20000).size(), 24u);
}

} // namespace
