// Parts the effect recipes share: thumps, noise bursts, chimes, arpeggios and sweeps.
#pragma once

#include "tools/audio_layers.h"

#include <cstdint>

// A short hard kick whose weight sits at 60-120 Hz: a falling sine with its octave (heard on small
// speakers) and a click on top.
void addPunch(AudioBuffer& out, float start, float fromHz, float toHz, float decay, float gain);
// Thumps are cut below this: their weight belongs at 60-120 Hz, where small speakers still play.
constexpr float kThumpFloorHz = 38.0f;
// Cuts the rumble under `hz` (two Butterworth stages) that speakers cannot play and meters ignore.
void highPass(AudioBuffer& samples, float hz);
// A sine whose pitch falls fast, the body of every hit and explosion.
void addThump(AudioBuffer& out, float start, float fromHz, float toHz, float decay, float gain);
// Low-passed noise whose cutoff falls with the burst.
void addBurst(AudioBuffer& out, float start, float fromHz, float toHz, float decay, float gain, std::uint32_t seed);
// The crack or crunch of a hit: a band of noise whose centre falls from `fromHz` to `toHz` as it
// dies away with `decay`, over `length` seconds. Named fields, so no two can be swapped unseen.
struct Crunch {
    float start = 0.0f;
    float length = 0.1f;
    float fromHz = 1500.0f;
    float toHz = 500.0f;
    float gain = 1.0f;
    float decay = 0.03f;
    float q = 0.8f;
    std::uint32_t seed = 0;
};
void addCrunch(AudioBuffer& out, const Crunch& crunch);
// A bright bell: fundamental, octave and twelfth plus a short inharmonic shimmer. It rings for
// kRingDecays times its decay, until it is some 60 dB down.
void addChime(AudioBuffer& out, float start, float hz, float decay, float gain);
constexpr float kRingDecays = 7.0f;
// Plucked synth notes, one every `step` seconds over the given MIDI notes; each rings on for
// kRingDecays times its decay.
void addArpeggio(AudioBuffer& out, float start, float step, const float* notes, int count, float decay, float gain);
// A rising or falling filtered saw sweep with a detuned twin.
void addSweep(AudioBuffer& out, float start, float length, float fromHz, float toHz, float gain);
// An exponential fade with time constant `decay` from `from` seconds to the end: what still rings
// there dies away well before the last sample.
void fadeTail(AudioBuffer& out, float from, float decay);
// A few milliseconds of air above 6 kHz: the edge of a hit, heard without the harsh band under it.
void addGlint(AudioBuffer& out, float start, float gain, std::uint32_t seed);
// Scattered tiny noise clicks, the debris of an explosion.
void addCrackle(AudioBuffer& out, float start, float length, int clicks, float gain, std::uint32_t seed);
