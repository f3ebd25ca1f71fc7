// Where a sound's power lies in frequency: an averaged power spectrum and the power of its bands.
#pragma once

#include <vector>

// Mean power per frequency bin (Hann frames of 8192 samples, half overlapping); the bins sum to
// the signal's mean square. A looping sound's last frames run on into its start.
struct PowerSpectrum {
    double binHz = 0.0;
    std::vector<double> power; // bins 0 .. frame / 2
};

PowerSpectrum averagePowerSpectrum(const std::vector<float>& samples, bool looping);
// Both channels of a stereo signal: the mean of their spectra, power per channel.
PowerSpectrum averageStereoPowerSpectrum(const std::vector<float>& left, const std::vector<float>& right);
// Mean square of what lies from `fromHz` up to (not including) `toHz`.
double bandPower(const PowerSpectrum& spectrum, double fromHz, double toHz);
// The fraction of all power below `hz`.
double powerShareBelow(const PowerSpectrum& spectrum, double hz);
