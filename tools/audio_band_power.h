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
// A short sound's whole energy in one transform (no window, padded with silence to a power of two):
// the bins sum to its mean square over the padded length, and shares of them are shares of its energy.
PowerSpectrum wholeSoundPowerSpectrum(const std::vector<float>& samples);
// Both channels of a stereo signal: the mean of their spectra, power per channel.
PowerSpectrum averageStereoPowerSpectrum(const std::vector<float>& left, const std::vector<float>& right);
// Mean square of what lies from `fromHz` up to (not including) `toHz`.
double bandPower(const PowerSpectrum& spectrum, double fromHz, double toHz);
// The fraction of all power below `hz`.
double powerShareBelow(const PowerSpectrum& spectrum, double hz);

// One third of an octave around a centre of the base-two series (1 kHz times 2^(n/3)).
struct ThirdOctaveBand {
    int nominalHz;     // the centre as the standard rounds it: 200, 250, 315 ...
    double power;      // mean square from centre / 2^(1/6) up to centre * 2^(1/6)
};

// The third octaves whose nominal centres lie from `lowestHz` to `highestHz` (within 100 Hz..20 kHz).
std::vector<ThirdOctaveBand> thirdOctaveBands(const PowerSpectrum& spectrum, int lowestHz, int highestHz);
