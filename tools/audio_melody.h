// The lead's melodies: an eight-bar phrase of a two-bar motif, its answer, its return and a
// cadence, fitted to the chords underneath, and a turnaround in a longer phrase's extra bars.
#pragma once

#include "tools/audio_harmony.h"
#include "tools/audio_score.h"

#include <optional>
#include <vector>

struct MelodyContext {
    int keyRoot = 57;
    int firstBar = 0;
    int energy = 0;
    int motif = 0; // which rhythm and contour; any non-negative number
    Chord chords[kMelodyBars]; // the chord of each bar
    bool melody = true;     // false: the lead rests until the turnaround
    int turnaroundBars = 0; // bars after the melody, holding its last chord, before the next phrase
    Chord nextChord;        // the chord the next phrase opens on
    // The degree the next phrase's melody opens on (see leadOpeningDegree), which the turnaround
    // leads into; none when the next phrase opens without the lead: the turnaround then comes to
    // rest on a tone of the next chord.
    std::optional<int> nextOpening;
    int quietEndSteps = 0;  // sixteenths at the phrase's end where nothing starts (a drop)
    unsigned int seed = 0;  // draws the turnaround's pickup figure; any number
};

// Lead notes of one phrase: the melody, then a turnaround in any bars past it.
std::vector<NoteEvent> composeLeadPhrase(const MelodyContext& context);
// The scale degree (above the tonic an octave over keyRoot) of the phrase's first lead note;
// none when it has no melody. It does not depend on what comes before the phrase.
std::optional<int> leadOpeningDegree(const MelodyContext& context);
