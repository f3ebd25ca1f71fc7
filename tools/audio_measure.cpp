// Level measurements of rendered sound: peak, RMS, DC offset and loudness.
#include "tools/audio_measure.h"

#include "tools/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace {

// Totals are kept across several add calls, so both channels of a stereo pair are pooled into one
// peak, RMS and mean.
struct LevelSums {
    double sum = 0.0;
    double squares = 0.0;
    float peak = 0.0f;
    std::size_t count = 0;

    void add(const std::vector<float>& samples) {
        for (const float value : samples) {
            sum += value;
            squares += double(value) * value;
            peak = std::max(peak, std::fabs(value));
        }
        count += samples.size();
    }

    SignalLevels levels() const {
        // An empty signal reads as all zeros instead of dividing by zero.
        if (count == 0) {
            return {};
        }
        // For the samples {1, -1}, this gives peak 1, RMS 1 and DC 0.
        return {peak, float(std::sqrt(squares / double(count))), float(sum / double(count))};
    }
};

constexpr double kMeasurePi = 3.14159265358979323846;
constexpr double kMomentaryWindowSeconds = 0.4;

// The head's high shelf (+4 dB above about 1.7 kHz), from its analogue design at this rate.
Biquad kWeightingShelf() {
    // k is the prewarped bilinear-transform term tan(pi f / rate); every coefficient is divided by
    // a0 to fit Biquad's form.
    const double k = std::tan(kMeasurePi * 1681.974450955533 / double(kAudioSampleRate));
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The low cut at about 38 Hz: what sits below it barely counts toward loudness.
Biquad kWeightingHighPass() {
    const double k = std::tan(kMeasurePi * 38.13547087602444 / double(kAudioSampleRate));
    const double q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Loudness of the loudest 400 ms window over per-sample weighted squares (of all channels summed).
float loudestWindowLoudness(std::vector<double> squares, bool looping) {
    // The window length in samples is 0.4 seconds at the sample rate, rounded.
    const std::size_t window = std::size_t(std::lround(kMomentaryWindowSeconds * double(kAudioSampleRate)));
    if (squares.empty()) {
        // With no samples there is no loudness, so the result is minus infinity.
        return -std::numeric_limits<float>::infinity();
    }
    if (looping) {
        // The window runs on into the loop's start, as many times round as it needs.
        const std::size_t period = squares.size();
        for (std::size_t i = 0; i < window; ++i) {
            // The modulo lets a loop shorter than the window wrap round several times.
            squares.push_back(squares[i % period]);
        }
    } else if (squares.size() < window) {
        // A short one-shot sound is padded with zeros, so the silence after it is averaged in.
        squares.resize(window, 0.0);
    }
    double sum = std::accumulate(squares.begin(), squares.begin() + long(window), 0.0);
    double loudest = sum;
    // For a loop, window starts cover each sample of the period once: with a period of 100 and a
    // window of 40, the size is 140 and the last start is 99.
    const std::size_t lastStart = looping ? squares.size() - window - 1 : squares.size() - window;
    for (std::size_t start = 1; start <= lastStart; ++start) {
        // Slides the window one sample by adding the entering square and dropping the leaving one.
        sum += squares[start + window - 1] - squares[start - 1];
        loudest = std::max(loudest, sum);
    }
    // The floor keeps log10 finite: pure silence reads as -200.691 LUFS.
    return float(-0.691 + 10.0 * std::log10(std::max(loudest / double(window), 1e-20)));
}

} // namespace

std::vector<double> kWeightedSquares(const std::vector<float>& samples, bool looping) {
    Biquad shelf = kWeightingShelf();
    Biquad highPass = kWeightingHighPass();
    // On the second turn the filters carry their state from the signal's end, and that turn
    // overwrites the squares from the first.
    const std::size_t turns = looping ? 2 : 1;
    std::vector<double> squares(samples.size());
    for (std::size_t turn = 0; turn < turns; ++turn) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double weighted = highPass.process(shelf.process(samples[i]));
            squares[i] = weighted * weighted;
        }
    }
    return squares;
}

double kWeightedEnergy(const std::vector<float>& samples) {
    Biquad shelf = kWeightingShelf();
    Biquad highPass = kWeightingHighPass();
    double energy = 0.0;
    for (const float sample : samples) {
        const double weighted = highPass.process(shelf.process(sample));
        energy += weighted * weighted;
    }
    return energy;
}

SignalLevels measureLevels(const std::vector<float>& samples) {
    LevelSums sums;
    sums.add(samples);
    return sums.levels();
}

SignalLevels measureStereoLevels(const std::vector<float>& left, const std::vector<float>& right) {
    LevelSums sums;
    sums.add(left);
    sums.add(right);
    return sums.levels();
}

float loudestMomentaryLoudness(const std::vector<float>& samples, bool looping) {
    return loudestWindowLoudness(kWeightedSquares(samples, looping), looping);
}

// The squares are summed index by index over the samples both channels have; the result keeps the
// left channel's length.
float loudestStereoMomentaryLoudness(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<double> squares = kWeightedSquares(left, false);
    const std::vector<double> rightSquares = kWeightedSquares(right, false);
    for (std::size_t i = 0; i < squares.size() && i < rightSquares.size(); ++i) {
        squares[i] += rightSquares[i];
    }
    return loudestWindowLoudness(std::move(squares), false);
}

double shareOfSamplesPastFullScale(const std::vector<float>& left, const std::vector<float>& right) {
    std::size_t past = 0;
    for (const std::vector<float>* channel : {&left, &right}) {
        past += std::size_t(std::count_if(channel->begin(), channel->end(),
                                          [](float value) { return std::fabs(value) > 1.0f; }));
    }
    const std::size_t count = left.size() + right.size();
    // The count covers both channels: 3 samples past full scale out of 200 in total give 0.015; no
    // samples give 0.
    return count > 0 ? double(past) / double(count) : 0.0;
}
