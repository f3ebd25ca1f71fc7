// Level measurements of rendered sound: peak, RMS and DC offset.
#include "tools/audio_measure.h"

#include <algorithm>
#include <cmath>

namespace {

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
        if (count == 0) {
            return {};
        }
        return {peak, float(std::sqrt(squares / double(count))), float(sum / double(count))};
    }
};

} // namespace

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
