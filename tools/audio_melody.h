// The lead's melodies: an eight-bar phrase of a two-bar motif, its answer, its return and a
// cadence, fitted to the chords underneath.
#pragma once

#include "tools/audio_harmony.h"
#include "tools/audio_score.h"

#include <vector>

struct MelodyContext {
    int keyRoot = 57;
    int firstBar = 0;
    int energy = 0;
    int motif = 0; // which rhythm and contour; any non-negative number
    Chord chords[kMelodyBars]; // the chord of each bar
};

// Lead notes of one phrase.
std::vector<NoteEvent> composeLeadPhrase(const MelodyContext& context);
