// Recipes of the three beam hums; each is one second of sound that loops without a seam.
#pragma once

#include "tools/audio_synth.h"

// Loop length: every partial has a whole number of cycles in it.
constexpr int kBeamLoopSamples = kAudioSampleRate;

AudioBuffer renderPlayerFireLoop();
// Deeper and wider than the player's beam.
AudioBuffer renderSuperbeamFireLoop();
AudioBuffer renderBorderBeamerFireLoop();
