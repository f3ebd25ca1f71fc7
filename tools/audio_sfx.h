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
};

// Every WAV file the game's sound cues name, in a fixed order.
const std::vector<CueSoundRecipe>& cueSoundRecipes();
// The peak the recipe's file is made to, in dBFS: -1 dBFS as the game plays it.
float cuePeakDecibels(const CueSoundRecipe& recipe);
// The recipe's sound, cleaned up for the file (loops keep their seam-free ends).
AudioBuffer renderCueSound(const CueSoundRecipe& recipe);
