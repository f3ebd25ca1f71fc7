// Makes a rendered effect file-ready: no DC offset, clickless edges, peak at the target level.
#pragma once

#include "tools/audio_synth.h"

constexpr float kEffectPeakDecibels = -1.0f;
constexpr float kEdgeFadeSeconds = 0.003f;

// One-shot: DC blocked, short fades at both ends, mean removed, peak scaled to -1 dBFS. A lower
// peak is reached by limiting from there, so the sound loses little of its loudness.
void finishOneShot(AudioBuffer& samples, float peakDecibels = kEffectPeakDecibels);
// Seamless loop: mean removed, turned to start on its quietest sample and peak scaled; no
// fades, so the end still runs into the start.
void finishLoop(AudioBuffer& samples);
// Pulls the peaks over `ceiling` down with a gain that ramps into each one and recovers slowly.
void limitPeaks(AudioBuffer& samples, float ceiling);
// Scales the buffer so its largest absolute sample equals `peak`.
void normalizePeak(AudioBuffer& samples, float peak);
