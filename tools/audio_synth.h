// Signal building blocks for the generated sounds: oscillators, filters, envelopes and noise.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kAudioSampleRate = 44100;

// Mono samples in [-1, 1] at kAudioSampleRate.
using AudioBuffer = std::vector<float>;

int secondsToSamples(double seconds);
float noteToHz(float midiNote);
float decibelsToGain(float decibels);
float gainToDecibels(float gain);

// White noise in [-1, 1] read from a fixed table, indexable so every hit can take its own
// stretch. The table is a shift-register noise wave (as in chip synthesisers), not a random
// draw: every render repeats exactly and threads can share it.
float noiseSample(std::uint32_t index);

enum class Wave { Sine, Triangle, Saw, Square, Pulse };

// One free-running oscillator; saw, square and pulse have band-limited edges.
struct Oscillator {
    double phase = 0.0; // in cycles, [0, 1)

    float next(Wave wave, float hz);
};

// State-variable filter that stays stable while its cutoff moves.
struct SvFilter {
    struct Outputs {
        float low;
        float band;
        float high;
    };

    void setup(float cutoffHz, float q);
    Outputs process(float input);

    float g = 0.0f;
    float k = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float state1 = 0.0f;
    float state2 = 0.0f;
};

// One-pole low-pass, for smoothing and gentle damping.
struct OnePole {
    void setup(float cutoffHz);
    float process(float input);

    float coeff = 1.0f;
    float state = 0.0f;
};

// Linear rise over `attack`, exponential fall with time constant `decay` (0: none), and a linear
// release to silence over the last `release` seconds of `length`.
float percussiveEnvelope(float t, float length, float attack, float decay, float release);

// Exponential glide between two positive values; fraction 0..1.
float glide(float from, float to, float fraction);
