// Minor-key harmony for the music: scale degrees, chords, progressions and voicings.
#pragma once

#include <vector>

// A triad on a degree of the natural minor scale (0 tonic .. 6). No harmonic-minor dominant:
// every note stays in the natural minor, where the game's pitched cues sound in key.
struct Chord {
    int degree = 0;
};

constexpr int kChordsPerProgression = 4;

struct Progression {
    Chord chords[kChordsPerProgression];
};

int progressionCount();
const Progression& progressionAt(int index);

// Semitones above the tonic of a scale degree; any integer, octaves wrap.
int scaleSemitones(int degree);
// True when the pitch class (semitones above the tonic, any octave) is in the natural minor.
bool isInMinorScale(int semitonesAboveTonic);
// Scale degrees of the chord's root, third and fifth (root first, unwrapped).
std::vector<int> chordDegrees(const Chord& chord);
// MIDI note of a chord tone (0 root, 1 third, 2 fifth, 3 seventh).
int chordToneNote(int keyRoot, const Chord& chord, int toneIndex, int octaveShift);
// True when the scale degree (any octave) is one of the chord's tones.
bool isChordDegree(const Chord& chord, int degree);
// Close voicing: each chord tone (plus the seventh when asked) placed in [low, low + 12), sorted.
std::vector<int> voiceChord(int keyRoot, const Chord& chord, int low, bool withSeventh);
