// Minor-key harmony for the music: scale degrees, chords, progressions and voicings.
#pragma once

#include <vector>

// A triad on a degree of the natural minor scale (0 tonic .. 6); the dominant may take the
// raised third of the harmonic minor.
struct Chord {
    int degree = 0;
    bool raisedThird = false;
};

constexpr int kChordsPerProgression = 4;

struct Progression {
    Chord chords[kChordsPerProgression];
};

int progressionCount();
const Progression& progressionAt(int index);

// Semitones above the tonic of a scale degree; any integer, octaves wrap. With `harmonic` the
// seventh degree is raised (the leading tone under a major dominant).
int scaleSemitones(int degree, bool harmonic = false);
// Scale degrees of the chord's root, third and fifth (root first, unwrapped).
std::vector<int> chordDegrees(const Chord& chord);
// MIDI note of a chord tone: the root and fifth from the minor scale, the third raised when asked.
int chordToneNote(int keyRoot, const Chord& chord, int toneIndex, int octaveShift);
// True when the scale degree (any octave) is one of the chord's tones.
bool isChordDegree(const Chord& chord, int degree);
// Close voicing: each chord tone (plus the seventh when asked) placed in [low, low + 12), sorted.
std::vector<int> voiceChord(int keyRoot, const Chord& chord, int low, bool withSeventh);
