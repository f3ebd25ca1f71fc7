// Level measurements of rendered sound: peak, RMS and DC offset.
#pragma once

#include <cstddef>
#include <vector>

struct SignalLevels {
    float peak = 0.0f; // largest absolute sample
    float rms = 0.0f;
    float dc = 0.0f;   // mean sample value
};

SignalLevels measureLevels(const std::vector<float>& samples);
// Both channels of a stereo signal taken together.
SignalLevels measureStereoLevels(const std::vector<float>& left, const std::vector<float>& right);
