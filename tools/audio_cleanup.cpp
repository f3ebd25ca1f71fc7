// Makes a rendered effect file-ready: no DC offset, clickless edges, peak at the target level.
#include "tools/audio_cleanup.h"

#include "engine/types.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr float kDcBlockerHz = 12.0f;
constexpr float kLimiterLookAheadSeconds = 0.004f;
constexpr float kLimiterRecoverySeconds = 0.08f;

void blockDc(AudioBuffer& samples) {
    const float pole = std::exp(-kTwoPi * kDcBlockerHz / kAudioSampleRate);
    float previousIn = 0.0f;
    float previousOut = 0.0f;
    for (float& value : samples) {
        const float out = value - previousIn + pole * previousOut;
        previousIn = value;
        previousOut = out;
        value = out;
    }
}

// Raised-cosine fades, so the ends start and stop at zero.
void fadeEdges(AudioBuffer& samples) {
    const int fade = std::min(secondsToSamples(kEdgeFadeSeconds), int(samples.size() / 2));
    const std::size_t last = samples.size() - 1;
    for (int i = 0; i < fade; ++i) {
        const float gain = 0.5f - 0.5f * std::cos(kPi * float(i) / float(fade));
        samples[std::size_t(i)] *= gain;
        samples[last - std::size_t(i)] *= gain;
    }
}

// Subtracts the mean under a Hann window: the ends stay at zero and the mean becomes zero.
void removeMeanKeepingEdges(AudioBuffer& samples) {
    if (samples.size() < 3) {
        return;
    }
    double sum = 0.0;
    double windowSum = 0.0;
    const double span = double(samples.size() - 1);
    std::vector<float> window(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        window[i] = float(0.5 - 0.5 * std::cos(2.0 * double(kPi) * double(i) / span));
        sum += samples[i];
        windowSum += window[i];
    }
    const float scale = float(sum / windowSum);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] -= scale * window[i];
    }
}

void removeMean(AudioBuffer& samples) {
    double sum = 0.0;
    for (const float value : samples) {
        sum += value;
    }
    const float mean = samples.empty() ? 0.0f : float(sum / double(samples.size()));
    for (float& value : samples) {
        value -= mean;
    }
}

// A loop is a circle: turning it so that it starts on its quietest sample keeps it seamless
// and makes starting and stopping it as quiet as possible.
void startAtQuietestSample(AudioBuffer& samples) {
    std::size_t quietest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) < std::fabs(samples[quietest])) {
            quietest = i;
        }
    }
    std::rotate(samples.begin(), samples.begin() + long(quietest), samples.end());
}

// The gain each sample needs to stay under the ceiling, held over the look-ahead that follows it
// and let back up to unity slowly. Runs `lookAhead` samples past the end, where nothing more
// needs room.
std::vector<float> heldLimiterGain(const AudioBuffer& samples, float ceiling, std::size_t lookAhead) {
    const float recovery = std::exp(-1.0f / (kLimiterRecoverySeconds * float(kAudioSampleRate)));
    std::vector<float> needed(samples.size() + lookAhead, 1.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float level = std::fabs(samples[i]);
        needed[i] = level > ceiling ? ceiling / level : 1.0f;
    }
    std::vector<float> held(needed.size());
    float previous = 1.0f;
    for (std::size_t k = 0; k < needed.size(); ++k) {
        const std::size_t from = k + 1 >= lookAhead ? k + 1 - lookAhead : 0;
        const float least = *std::min_element(needed.begin() + long(from), needed.begin() + long(k) + 1);
        previous = std::min(least, 1.0f - (1.0f - previous) * recovery);
        held[k] = previous;
    }
    return held;
}

} // namespace

void limitPeaks(AudioBuffer& samples, float ceiling) {
    const std::size_t lookAhead = std::size_t(std::max(secondsToSamples(kLimiterLookAheadSeconds), 1));
    const std::vector<float> held = heldLimiterGain(samples, ceiling, lookAhead);
    // Each sample's gain is the mean of the held gains over the look-ahead after it: every one of
    // those is at most what the sample needs, and the mean ramps smoothly into each peak.
    double sum = std::accumulate(held.begin(), held.begin() + long(lookAhead), 0.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] *= float(sum / double(lookAhead));
        sum += held[i + lookAhead] - held[i];
    }
}

void normalizePeak(AudioBuffer& samples, float peak) {
    float largest = 0.0f;
    for (const float value : samples) {
        largest = std::max(largest, std::fabs(value));
    }
    if (largest <= 0.0f) {
        return;
    }
    const float gain = peak / largest;
    for (float& value : samples) {
        value *= gain;
    }
}

void finishOneShot(AudioBuffer& samples, float peakDecibels) {
    if (samples.empty()) {
        return;
    }
    blockDc(samples);
    fadeEdges(samples);
    removeMeanKeepingEdges(samples);
    normalizePeak(samples, decibelsToGain(kEffectPeakDecibels));
    if (peakDecibels < kEffectPeakDecibels) {
        limitPeaks(samples, decibelsToGain(peakDecibels));
        normalizePeak(samples, decibelsToGain(peakDecibels));
    }
}

void finishLoop(AudioBuffer& samples) {
    removeMean(samples);
    startAtQuietestSample(samples);
    normalizePeak(samples, decibelsToGain(kEffectPeakDecibels));
}
