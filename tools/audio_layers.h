// Layers the sound recipes stack into one buffer: gliding tones, filtered noise, loop filters.
#pragma once

#include "tools/audio_synth.h"

#include <cstdint>

// A tone whose pitch glides exponentially from fromHz to toHz over glideTime (0: the whole
// length), shaped by a percussive envelope and an optional moving low-pass.
struct ToneLayer {
    float start = 0.0f;
    float length = 0.2f;
    float fromHz = 440.0f;
    float toHz = 0.0f; // 0: steady pitch
    float glideTime = 0.0f;
    Wave wave = Wave::Sine;
    float gain = 1.0f;
    float attack = 0.002f;
    float decay = 0.0f;
    float release = 0.01f;
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    float cutoffHz = 0.0f; // 0: unfiltered
    float cutoffEndHz = 0.0f; // 0: steady cutoff
    float resonance = 0.7f;
    float detuneCents = 0.0f; // non-zero adds a second, detuned oscillator
};

enum class FilterShape { Low, Band, High };

// Table noise through a state-variable filter whose frequency glides from fromHz to toHz.
struct NoiseLayer {
    float start = 0.0f;
    float length = 0.2f;
    FilterShape shape = FilterShape::Low;
    float fromHz = 2000.0f;
    float toHz = 0.0f; // 0: steady
    float q = 0.7f;
    float gain = 1.0f;
    float attack = 0.001f;
    float decay = 0.0f;
    float release = 0.01f;
    std::uint32_t seed = 0; // where in the noise table to start reading
};

// An empty buffer of the given duration.
AudioBuffer silence(float seconds);
void addTone(AudioBuffer& out, const ToneLayer& tone);
void addNoise(AudioBuffer& out, const NoiseLayer& noise);
// Soft saturation: tanh(drive x) scaled back so that full scale stays full scale.
void saturate(AudioBuffer& samples, float drive);

// Filters for loops: the buffer is treated as one period of an endless signal, so the result
// joins its own start without a seam.
void filterLoop(AudioBuffer& loop, FilterShape shape, float hz, float q);
// A loop of table noise, `samples` long.
AudioBuffer noiseLoop(int samples, std::uint32_t seed);

// Shorthands for the fields every layer sets; the rest keep their defaults.
ToneLayer makeTone(float start, float length, Wave wave, float fromHz, float toHz, float gain);
NoiseLayer makeNoise(float start, float length, FilterShape shape, float fromHz, float toHz, float gain);
