// Level measurements of rendered sound: peak, RMS, DC offset and loudness.
#pragma once

#include <cstddef>
#include <vector>

// A direct-form biquad with a0 already divided out.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct SignalLevels {
    float peak = 0.0f; // largest absolute sample
    float rms = 0.0f;
    float dc = 0.0f;   // mean sample value
};

SignalLevels measureLevels(const std::vector<float>& samples);
// Both channels of a stereo signal taken together.
SignalLevels measureStereoLevels(const std::vector<float>& left, const std::vector<float>& right);

// Squares of the K-weighted signal (the two filters of ITU-R BS.1770 at 44.1 kHz), one per sample.
// A looping signal is filtered twice round and the second turn kept, so the filters start settled.
std::vector<double> kWeightedSquares(const std::vector<float>& samples, bool looping);
// The sum of those squares in one pass from filters at rest, without keeping them: enough for a
// long signal, where the filters' settling is lost in the sum.
double kWeightedEnergy(const std::vector<float>& samples);

// Loudness in LUFS as a listener hears the sound at its loudest: K-weighted (the two filters of
// ITU-R BS.1770 at 44.1 kHz), mean square over the loudest 400 ms window. A sound shorter than the
// window counts as followed by silence; a looping sound is measured as it repeats.
float loudestMomentaryLoudness(const std::vector<float>& samples, bool looping);
// The same for a stereo signal heard once: both channels K-weighted and their squares summed, as
// the standard meter counts channels (a mono sound centred at constant power reads as the sound).
float loudestStereoMomentaryLoudness(const std::vector<float>& left, const std::vector<float>& right);
// The share of all samples of both channels that lie past full scale (magnitude over 1): where a
// mixer's output limiter starts ducking everything.
double shareOfSamplesPastFullScale(const std::vector<float>& left, const std::vector<float>& right);
