// The building blocks of spectral measures: a radix-2 Fourier transform and the Hann window.
#include "tools/audio_spectrum.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kSpectrumPi = 3.14159265358979323846;

} // namespace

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
    // The products are written out in real and imaginary parts: the library's complex product
    // checks every result for NaNs, which made the measures of whole tracks twice as slow.
    for (std::size_t length = 2; length <= size; length <<= 1) {
        const std::size_t half = length / 2;
        const std::complex<double> step = std::polar(1.0, -2.0 * kSpectrumPi / double(length));
        for (std::size_t start = 0; start < size; start += length) {
            std::complex<double>* block = values.data() + start;
            double twiddleRe = 1.0;
            double twiddleIm = 0.0;
            for (std::size_t k = 0; k < half; ++k) {
                const double evenRe = block[k].real();
                const double evenIm = block[k].imag();
                const double oddRe = block[k + half].real() * twiddleRe - block[k + half].imag() * twiddleIm;
                const double oddIm = block[k + half].real() * twiddleIm + block[k + half].imag() * twiddleRe;
                block[k] = {evenRe + oddRe, evenIm + oddIm};
                block[k + half] = {evenRe - oddRe, evenIm - oddIm};
                const double nextRe = twiddleRe * step.real() - twiddleIm * step.imag();
                twiddleIm = twiddleRe * step.imag() + twiddleIm * step.real();
                twiddleRe = nextRe;
            }
        }
    }
}

std::vector<double> hannWindow(std::size_t size) {
    std::vector<double> window(size);
    for (std::size_t i = 0; i < size; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * kSpectrumPi * double(i) / double(size));
    }
    return window;
}
