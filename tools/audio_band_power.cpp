// Where a sound's power lies in frequency: an averaged power spectrum and the power of its bands.
#include "tools/audio_band_power.h"

#include "tools/audio_spectrum.h"
#include "tools/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

namespace {

constexpr std::size_t kFrame = 8192;

// Adds one frame's one-sided periodogram, scaled so its bins sum to the frame's mean square. With a
// second channel, both go through one transform (the first as its real part, the second as its
// imaginary part) and the mean of their periodograms is added.
void addFramePower(const std::vector<float>& samples, const std::vector<float>* second, std::size_t start,
                   const std::vector<double>& window, std::vector<double>& power) {
    std::vector<std::complex<double>> values(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i) {
        const std::size_t at = (start + i) % samples.size();
        values[i] = {double(samples[at]) * window[i], second != nullptr ? double((*second)[at]) * window[i] : 0.0};
    }
    fourierTransform(values);
    const double windowSquares =
        std::inner_product(window.begin(), window.end(), window.begin(), 0.0) * double(kFrame);
    for (std::size_t bin = 0; bin <= kFrame / 2; ++bin) {
        const double twoSided = (bin == 0 || bin == kFrame / 2) ? 1.0 : 2.0;
        if (second == nullptr) {
            power[bin] += twoSided * std::norm(values[bin]) / windowSquares;
            continue;
        }
        // The channels' transforms are (Z[k] + conj Z[-k]) / 2 and (Z[k] - conj Z[-k]) / 2i; the mean
        // of their powers is the mean of |Z[k]|^2 and |Z[-k]|^2, halved.
        const double mirror = std::norm(values[(kFrame - bin) % kFrame]);
        power[bin] += twoSided * 0.25 * (std::norm(values[bin]) + mirror) / windowSquares;
    }
}

// Welch's average over frames half overlapping; a second channel is cut or padded to the first's length.
PowerSpectrum averageOverFrames(const std::vector<float>& samples, const std::vector<float>* second, bool looping) {
    PowerSpectrum spectrum;
    spectrum.binHz = double(kAudioSampleRate) / double(kFrame);
    spectrum.power.assign(kFrame / 2 + 1, 0.0);
    std::vector<float> padded = samples;
    std::vector<float> paddedSecond = second != nullptr ? *second : std::vector<float>();
    if (!looping && padded.size() < kFrame) {
        padded.resize(kFrame, 0.0f);
    }
    if (second != nullptr) {
        paddedSecond.resize(padded.size(), 0.0f);
    }
    if (padded.empty()) {
        return spectrum;
    }
    const std::vector<double> window = hannWindow(kFrame);
    const std::size_t hop = kFrame / 2;
    // A loop is a circle: frames start all round it. Otherwise they stay inside the sound.
    const std::size_t starts = looping ? (padded.size() + hop - 1) / hop : (padded.size() - kFrame) / hop + 1;
    for (std::size_t frame = 0; frame < starts; ++frame) {
        addFramePower(padded, second != nullptr ? &paddedSecond : nullptr, frame * hop, window, spectrum.power);
    }
    for (double& value : spectrum.power) {
        value /= double(starts);
    }
    return spectrum;
}

} // namespace

PowerSpectrum averagePowerSpectrum(const std::vector<float>& samples, bool looping) {
    return averageOverFrames(samples, nullptr, looping);
}

PowerSpectrum averageStereoPowerSpectrum(const std::vector<float>& left, const std::vector<float>& right) {
    return averageOverFrames(left, &right, false);
}

PowerSpectrum wholeSoundPowerSpectrum(const std::vector<float>& samples) {
    std::size_t size = 1;
    while (size < samples.size()) {
        size <<= 1;
    }
    std::vector<std::complex<double>> values(size);
    std::copy(samples.begin(), samples.end(), values.begin());
    fourierTransform(values);
    PowerSpectrum spectrum;
    spectrum.binHz = double(kAudioSampleRate) / double(size);
    spectrum.power.resize(size / 2 + 1);
    for (std::size_t bin = 0; bin <= size / 2; ++bin) {
        const double twoSided = (bin == 0 || bin == size / 2) ? 1.0 : 2.0;
        spectrum.power[bin] = twoSided * std::norm(values[bin]) / (double(size) * double(size));
    }
    return spectrum;
}

double bandPower(const PowerSpectrum& spectrum, double fromHz, double toHz) {
    double sum = 0.0;
    for (std::size_t bin = 0; bin < spectrum.power.size(); ++bin) {
        const double hz = double(bin) * spectrum.binHz;
        if (hz >= fromHz && hz < toHz) {
            sum += spectrum.power[bin];
        }
    }
    return sum;
}

double powerShareBelow(const PowerSpectrum& spectrum, double hz) {
    const double total = std::accumulate(spectrum.power.begin(), spectrum.power.end(), 0.0);
    return total > 0.0 ? bandPower(spectrum, 0.0, hz) / total : 0.0;
}

std::vector<ThirdOctaveBand> thirdOctaveBands(const PowerSpectrum& spectrum, int lowestHz, int highestHz) {
    // The nominal centres of one decade; the others are these times powers of ten.
    const int decade[] = {100, 125, 160, 200, 250, 315, 400, 500, 630, 800};
    const double halfBand = std::pow(2.0, 1.0 / 6.0);
    std::vector<ThirdOctaveBand> bands;
    // From 100 Hz (n = -10) to 20 kHz (n = 13).
    for (int n = -10; n <= 13; ++n) {
        int nominal = decade[(n + 10) % 10];
        for (int tens = 0; tens < (n + 10) / 10; ++tens) {
            nominal *= 10;
        }
        if (nominal < lowestHz || nominal > highestHz) {
            continue;
        }
        const double centre = 1000.0 * std::pow(2.0, double(n) / 3.0);
        bands.push_back({nominal, bandPower(spectrum, centre / halfBand, centre * halfBand)});
    }
    return bands;
}
