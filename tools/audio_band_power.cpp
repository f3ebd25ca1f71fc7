// Where a sound's power lies in frequency: an averaged power spectrum and the power of its bands.
#include "tools/audio_band_power.h"

#include "tools/audio_synth.h"

#include <cmath>
#include <complex>
#include <numeric>

namespace {

constexpr std::size_t kFrame = 8192;
constexpr double kBandPi = 3.14159265358979323846;

// In-place iterative radix-2 transform; the size is a power of two.
void fourierTransform(std::vector<std::complex<double>>& values) {
    const std::size_t size = values.size();
    for (std::size_t i = 1, j = 0; i < size; ++i) {
        std::size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    for (std::size_t length = 2; length <= size; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kBandPi / double(length));
        for (std::size_t start = 0; start < size; start += length) {
            std::complex<double> twiddle = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * twiddle;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}

std::vector<double> hannWindow() {
    std::vector<double> window(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * kBandPi * double(i) / double(kFrame));
    }
    return window;
}

// Adds one frame's one-sided periodogram, scaled so its bins sum to the frame's mean square.
void addFramePower(const std::vector<float>& samples, std::size_t start, const std::vector<double>& window,
                   std::vector<double>& power) {
    std::vector<std::complex<double>> values(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i) {
        const std::size_t at = (start + i) % samples.size();
        values[i] = double(samples[at]) * window[i];
    }
    fourierTransform(values);
    const double windowSquares =
        std::inner_product(window.begin(), window.end(), window.begin(), 0.0) * double(kFrame);
    for (std::size_t bin = 0; bin <= kFrame / 2; ++bin) {
        const double twoSided = (bin == 0 || bin == kFrame / 2) ? 1.0 : 2.0;
        power[bin] += twoSided * std::norm(values[bin]) / windowSquares;
    }
}

} // namespace

PowerSpectrum averagePowerSpectrum(const std::vector<float>& samples, bool looping) {
    PowerSpectrum spectrum;
    spectrum.binHz = double(kAudioSampleRate) / double(kFrame);
    spectrum.power.assign(kFrame / 2 + 1, 0.0);
    std::vector<float> padded = samples;
    if (!looping && padded.size() < kFrame) {
        padded.resize(kFrame, 0.0f);
    }
    if (padded.empty()) {
        return spectrum;
    }
    const std::vector<double> window = hannWindow();
    const std::size_t hop = kFrame / 2;
    // A loop is a circle: frames start all round it. Otherwise they stay inside the sound.
    const std::size_t starts = looping ? (padded.size() + hop - 1) / hop : (padded.size() - kFrame) / hop + 1;
    for (std::size_t frame = 0; frame < starts; ++frame) {
        addFramePower(padded, frame * hop, window, spectrum.power);
    }
    for (double& value : spectrum.power) {
        value /= double(starts);
    }
    return spectrum;
}

PowerSpectrum averageStereoPowerSpectrum(const std::vector<float>& left, const std::vector<float>& right) {
    PowerSpectrum spectrum = averagePowerSpectrum(left, false);
    const PowerSpectrum other = averagePowerSpectrum(right, false);
    for (std::size_t bin = 0; bin < spectrum.power.size(); ++bin) {
        spectrum.power[bin] = 0.5 * (spectrum.power[bin] + other.power[bin]);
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
