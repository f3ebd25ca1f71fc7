// The building blocks of spectral measures: a radix-2 Fourier transform and the Hann window.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// In-place iterative radix-2 transform; the size is a power of two.
void fourierTransform(std::vector<std::complex<double>>& values);
// A periodic Hann window of `size` points.
std::vector<double> hannWindow(std::size_t size);
