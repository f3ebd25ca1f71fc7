// Signal building blocks for the generated sounds: oscillators, filters, envelopes and noise.
#include "tools/audio_synth.h"

#include "engine/types.h"

#include <algorithm>
#include <cmath>

namespace {

// A power of two, so noiseSample can wrap any index with a mask over its 131072 entries.
constexpr std::uint32_t kNoiseTableSize = 1u << 17;

// A 32-bit Galois shift register with maximal period; each sample takes 16 fresh bits.
std::vector<float> buildNoiseTable() {
    std::vector<float> table(kNoiseTableSize);
    std::uint32_t shiftRegister = 0xACE1u;
    for (float& value : table) {
        std::uint32_t bits = 0;
        for (int bit = 0; bit < 16; ++bit) {
            // Each step shifts out the low bit and feeds the tap mask back in when that bit is 1.
            // The bit is then appended to the sample, so after 16 steps bits lies in 0..65535.
            const std::uint32_t out = shiftRegister & 1u;
            shiftRegister >>= 1;
            if (out != 0) {
                shiftRegister ^= 0x80200003u;
            }
            bits = bits << 1 | out;
        }
        // Maps 0..65535 onto [-1, 1]: 0 gives -1, and 65535 gives 65535 / 32767.5 - 1 = 1.
        value = float(bits) / 32767.5f - 1.0f;
    }
    return table;
}

// Residual that removes the step of a naive edge at phase 0 (t in cycles, dt per sample).
float polyBlep(double t, double dt) {
    // Just after the edge, x runs 0..1 and 2x - x² - 1 rises from -1 to 0. Just before it, x runs
    // -1..0 and (x + 1)² rises from 0 to 1, so the jump of 2 is spread over two samples.
    if (t < dt) {
        const double x = t / dt;
        return float(x + x - x * x - 1.0);
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return float(x * x + x + x + 1.0);
    }
    return 0.0f;
}

double wrapPhase(double phase) { return phase - std::floor(phase); }

// The naive ramp drops from +1 to -1 at phase 0, so the residual is subtracted there.
float sawAt(double phase, double dt) { return float(2.0 * phase - 1.0) - polyBlep(phase, dt); }

float pulseAt(double phase, double dt, double width) {
    float value = phase < width ? 1.0f : -1.0f;
    value += polyBlep(phase, dt);
    // The naive wave rises at phase 0 and falls at phase width. Shifting by 1 - width moves that
    // fall to 0 for a second residual, which is subtracted.
    value -= polyBlep(wrapPhase(phase + 1.0 - width), dt);
    return value;
}

} // namespace

int secondsToSamples(double seconds) { return int(std::lround(seconds * kAudioSampleRate)); }

float noteToHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

float decibelsToGain(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

// Zero or negative gain is floored to 1e-12, giving -240 dB instead of an infinite log.
float gainToDecibels(float gain) { return 20.0f * std::log10(std::max(gain, 1e-12f)); }

float noiseSample(std::uint32_t index) {
    static const std::vector<float> table = buildNoiseTable();
    return table[index & (kNoiseTableSize - 1)];
}

float Oscillator::next(Wave wave, float hz) {
    // Capped at half a cycle per sample, the highest frequency at this rate.
    const double dt = std::min(double(hz) / kAudioSampleRate, 0.5);
    float value = 0.0f;
    switch (wave) {
    case Wave::Sine: value = std::sin(kTwoPi * float(phase)); break;
    case Wave::Triangle: value = float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); break;
    case Wave::Saw: value = sawAt(phase, dt); break;
    case Wave::Square: value = pulseAt(phase, dt, 0.5); break;
    case Wave::Pulse: value = pulseAt(phase, dt, 0.25); break;
    }
    // The returned value comes from the phase before this step, so a fresh oscillator starts at
    // phase 0.
    phase = wrapPhase(phase + dt);
    return value;
}

void SvFilter::setup(float cutoffHz, float q) {
    // Kept between 10 Hz and 19845 Hz so tan stays finite and positive. A q below 0.1 is raised,
    // which keeps k at most 10.
    const float cutoff = std::clamp(cutoffHz, 10.0f, 0.45f * kAudioSampleRate);
    g = std::tan(kPi * cutoff / kAudioSampleRate);
    k = 1.0f / std::max(q, 0.1f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

SvFilter::Outputs SvFilter::process(float input) {
    const float v3 = input - state2;
    const float v1 = a1 * state1 + a2 * v3;
    const float v2 = state2 + a2 * state1 + a3 * v3;
    // Each integrator state becomes twice its new output minus its old state; only the
    // coefficients depend on setup.
    state1 = 2.0f * v1 - state1;
    state2 = 2.0f * v2 - state2;
    return {v2, v1, input - k * v1 - v2};
}

void OnePole::setup(float cutoffHz) {
    // A cutoff of 0 gives coeff 0 and holds the state; the default coeff of 1 passes input
    // straight through.
    coeff = 1.0f - std::exp(-kTwoPi * cutoffHz / kAudioSampleRate);
}

float OnePole::process(float input) {
    state += coeff * (input - state);
    return state;
}

float percussiveEnvelope(float t, float length, float attack, float decay, float release) {
    if (t < 0.0f || t >= length) {
        return 0.0f;
    }
    // Example: t 0.05, attack 0.01 and decay 0.1 give exp(-0.4) ≈ 0.67. With length 1 and release
    // 0.2 no release applies yet, as 0.95 seconds remain.
    float level = attack > 0.0f ? std::min(t / attack, 1.0f) : 1.0f;
    if (decay > 0.0f && t > attack) {
        level *= std::exp(-(t - attack) / decay);
    }
    const float left = length - t;
    if (release > 0.0f && left < release) {
        level *= left / release;
    }
    return level;
}

float glide(float from, float to, float fraction) {
    // Interpolates in log space: 100 to 400 at fraction 0.5 gives 100 · √4 = 200.
    return from * std::pow(to / from, std::clamp(fraction, 0.0f, 1.0f));
}
