// Recipes of the three beam hums; each is one second of sound that loops without a seam.
// All frequencies are whole hertz, so a one-second loop holds whole periods of every part.
#include "tools/audio_sfx_beams.h"

#include "tools/audio_layers.h"

#include "engine/types.h"

#include <cmath>

namespace {

struct HumVoice {
    Wave wave;
    float hz; // whole hertz
    float gain;
};

float sineAt(float hz, int sample) {
    // Whole-hertz rates: reduce the cycle count first so float precision holds over the loop.
    const double cycles = double(hz) * sample / kAudioSampleRate;
    return std::sin(kTwoPi * float(cycles - std::floor(cycles)));
}

AudioBuffer humLoop(const HumVoice* voices, int count) {
    AudioBuffer loop(kBeamLoopSamples, 0.0f);
    for (int v = 0; v < count; ++v) {
        Oscillator oscillator;
        for (float& value : loop) {
            value += voices[v].gain * oscillator.next(voices[v].wave, voices[v].hz);
        }
    }
    return loop;
}

// Band of crackling noise, gated by a fast whole-hertz flutter.
AudioBuffer sizzleLoop(float centreHz, float q, float flutterHz, std::uint32_t seed) {
    AudioBuffer sizzle = noiseLoop(kBeamLoopSamples, seed);
    filterLoop(sizzle, FilterShape::Band, centreHz, q);
    for (int i = 0; i < kBeamLoopSamples; ++i) {
        const float gate = 0.5f + 0.5f * sineAt(flutterHz, i);
        sizzle[std::size_t(i)] *= gate * gate;
    }
    return sizzle;
}

void applyTremolo(AudioBuffer& loop, float hz, float depth) {
    for (int i = 0; i < kBeamLoopSamples; ++i) {
        loop[std::size_t(i)] *= 1.0f - depth * (0.5f + 0.5f * sineAt(hz, i));
    }
}

void mixInto(AudioBuffer& out, const AudioBuffer& part, float gain) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += gain * part[i];
    }
}

} // namespace

AudioBuffer renderPlayerFireLoop() {
    // Bright cyan hum: two saws a hertz apart phase against each other, an octave square buzzes.
    const HumVoice voices[] = {{Wave::Saw, 110.0f, 0.5f}, {Wave::Saw, 111.0f, 0.5f}, {Wave::Square, 220.0f, 0.2f},
                               {Wave::Sine, 55.0f, 0.4f}};
    AudioBuffer loop = humLoop(voices, 4);
    filterLoop(loop, FilterShape::Low, 1700.0f, 1.2f);
    applyTremolo(loop, 12.0f, 0.4f);
    mixInto(loop, sizzleLoop(3600.0f, 1.6f, 30.0f, 1000), 0.5f);
    saturate(loop, 1.2f);
    filterLoop(loop, FilterShape::Low, 6000.0f, 0.7f);
    return loop;
}

AudioBuffer renderSuperbeamFireLoop() {
    // A fifth-stacked, chorused drone an octave under the player's beam, with a slow throb.
    const HumVoice voices[] = {{Wave::Saw, 55.0f, 0.5f},  {Wave::Saw, 56.0f, 0.5f},   {Wave::Saw, 110.0f, 0.35f},
                               {Wave::Saw, 109.0f, 0.35f}, {Wave::Square, 165.0f, 0.15f}, {Wave::Sine, 55.0f, 0.6f},
                               {Wave::Saw, 220.0f, 0.12f}, {Wave::Saw, 222.0f, 0.12f}};
    AudioBuffer loop = humLoop(voices, 8);
    filterLoop(loop, FilterShape::Low, 1300.0f, 1.4f);
    applyTremolo(loop, 4.0f, 0.4f);
    mixInto(loop, sizzleLoop(2800.0f, 1.2f, 24.0f, 9000), 0.45f);
    mixInto(loop, sizzleLoop(6500.0f, 2.0f, 37.0f, 17000), 0.2f);
    saturate(loop, 1.5f);
    filterLoop(loop, FilterShape::Low, 5000.0f, 0.7f);
    return loop;
}

AudioBuffer renderBorderBeamerFireLoop() {
    // Harsher square buzz with a strong six-hertz warble: a warning that is still playing.
    const HumVoice voices[] = {{Wave::Square, 98.0f, 0.45f}, {Wave::Square, 99.0f, 0.45f}, {Wave::Pulse, 196.0f, 0.2f},
                               {Wave::Sine, 49.0f, 0.35f}};
    AudioBuffer loop = humLoop(voices, 4);
    filterLoop(loop, FilterShape::Low, 1600.0f, 1.6f);
    applyTremolo(loop, 6.0f, 0.6f);
    mixInto(loop, sizzleLoop(2400.0f, 1.6f, 40.0f, 25000), 0.45f);
    saturate(loop, 1.3f);
    filterLoop(loop, FilterShape::Low, 5500.0f, 0.7f);
    return loop;
}
