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

// Odd harmonics up to 5 kHz (a rounded square) whose pitch swings by the fraction `bend` at
// `bendHz`. The phase is worked out in closed form: with whole-hertz rates every cycle closes
// at the loop's end.
float wailingBuzzAt(float hz, float bend, float bendHz, int sample) {
    const double t = double(sample) / kAudioSampleRate;
    const double swing = double(hz) * bend / (2.0 * kPi * bendHz);
    double cycles = double(hz) * t - swing * (std::cos(2.0 * kPi * bendHz * t) - 1.0);
    cycles -= std::floor(cycles);
    float value = 0.0f;
    for (int harmonic = 1; float(harmonic) * hz * (1.0f + bend) < 5000.0f; harmonic += 2) {
        value += std::sin(kTwoPi * float(std::fmod(cycles * harmonic, 1.0))) / float(harmonic);
    }
    return value;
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
    // It plays through most of the game, so it keeps off the music's bass (no sub, the 110 Hz
    // fundamental thinned out and heard through its harmonics) and under the music's pads and lead:
    // a light sizzle, barely driven, its file well under full scale.
    const HumVoice voices[] = {{Wave::Saw, 110.0f, 0.5f}, {Wave::Saw, 111.0f, 0.5f}, {Wave::Square, 220.0f, 0.2f}};
    AudioBuffer loop = humLoop(voices, 3);
    filterLoop(loop, FilterShape::Low, 2400.0f, 1.2f);
    filterLoop(loop, FilterShape::High, 160.0f, 0.7f);
    filterLoop(loop, FilterShape::High, 160.0f, 0.7f);
    applyTremolo(loop, 12.0f, 0.4f);
    mixInto(loop, sizzleLoop(3600.0f, 1.6f, 30.0f, 1000), 0.25f);
    filterLoop(loop, FilterShape::Low, 6000.0f, 0.7f);
    saturate(loop, 1.2f);
    return loop;
}

AudioBuffer renderSuperbeamFireLoop() {
    // An octave under the player's beam and far wider: chorused saws on A1 with their fifth, the
    // low end carrying the weight, and three broad bands of crackle spread over the top.
    const HumVoice voices[] = {{Wave::Saw, 55.0f, 0.55f},  {Wave::Saw, 56.0f, 0.55f}, {Wave::Saw, 54.0f, 0.4f},
                               {Wave::Saw, 82.0f, 0.3f},   {Wave::Saw, 83.0f, 0.3f},  {Wave::Sine, 55.0f, 0.7f},
                               {Wave::Saw, 110.0f, 0.12f}, {Wave::Saw, 111.0f, 0.12f}};
    AudioBuffer loop = humLoop(voices, 8);
    filterLoop(loop, FilterShape::Low, 500.0f, 1.2f);
    applyTremolo(loop, 4.0f, 0.35f);
    mixInto(loop, sizzleLoop(1800.0f, 0.6f, 24.0f, 9000), 0.8f);
    mixInto(loop, sizzleLoop(5000.0f, 0.7f, 37.0f, 17000), 1.0f);
    mixInto(loop, sizzleLoop(9000.0f, 0.8f, 29.0f, 21000), 0.6f);
    saturate(loop, 1.5f);
    filterLoop(loop, FilterShape::Low, 12000.0f, 0.7f);
    return loop;
}

AudioBuffer renderBorderBeamerFireLoop() {
    // A threat, nothing like the player's hum: a siren-like pair a semitone apart in the middle
    // register, grinding against each other, pulsed like an alarm, with a metallic ring on top.
    AudioBuffer loop(kBeamLoopSamples, 0.0f);
    for (int i = 0; i < kBeamLoopSamples; ++i) {
        // The pair wails up and down together twice a second.
        const float low = wailingBuzzAt(311.0f, 0.04f, 2.0f, i);
        const float high = wailingBuzzAt(330.0f, 0.04f, 2.0f, i);
        const float ring = sineAt(1270.0f, i) * sineAt(330.0f, i);
        loop[std::size_t(i)] = 0.5f * low + 0.45f * high + 0.3f * ring;
    }
    filterLoop(loop, FilterShape::Low, 3500.0f, 0.9f);
    applyTremolo(loop, 8.0f, 0.55f);
    mixInto(loop, sizzleLoop(2600.0f, 1.2f, 40.0f, 25000), 0.3f);
    saturate(loop, 2.6f);
    filterLoop(loop, FilterShape::High, 150.0f, 0.7f);
    return loop;
}
