// The sound-cue files of the audio pack: each file name with the recipe that makes it.
#pragma once

#include "tools/audio_synth.h"

#include <functional>
#include <string>
#include <vector>

struct CueSoundRecipe {
    std::string fileName; // without ".wav"; letter case as the game asks for it
    bool looped = false;  // played as a seamless loop
    std::function<AudioBuffer()> render;
    // The loudest volume the game plays it at: a file played above 1 leaves room for that gain.
    float loudestVolume = 1.0f;
    // Level taken off the whole file under that peak, in dB: the volumes of the game's cue table
    // are fixed, so a sound that plays under everything (the beam) or piles up (kills in a swarm)
    // is balanced in its file.
    float headroomDecibels = 0.0f;
};

// Every WAV file the game's sound cues name, in a fixed order.
const std::vector<CueSoundRecipe>& cueSoundRecipes();
// The peak the recipe's file is made to, in dBFS: -1 dBFS as the game plays it, less its headroom.
float cuePeakDecibels(const CueSoundRecipe& recipe);
// The recipe's sound, cleaned up for the file (loops keep their seam-free ends) and brought to its
// peak: limited to make room for a volume above 1, scaled down for headroom.
AudioBuffer renderCueSound(const CueSoundRecipe& recipe);
