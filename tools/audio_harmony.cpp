// Minor-key harmony for the music: scale degrees, chords, progressions and voicings.
#include "tools/audio_harmony.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kMinorScale[7] = {0, 2, 3, 5, 7, 8, 10};

// i, III, iv, v, VI, VII as degrees of the natural minor.
constexpr Chord kI{0};
constexpr Chord kIII{2};
constexpr Chord kIv{3};
constexpr Chord kV{4};
constexpr Chord kVI{5};
constexpr Chord kVII{6};

const Progression kProgressions[] = {
    {{kI, kVI, kIII, kVII}},      // Am F C G
    {{kI, kIv, kVII, kIII}},      // Am Dm G C
    {{kVI, kVII, kI, kI}},        // F G Am Am
    {{kI, kVII, kVI, kV}},        // Am G F Em: the falling line onto the minor dominant
    {{kIv, kVI, kVII, kI}},       // Dm F G Am
    {{kI, kIII, kVII, kIv}},      // Am C G Dm
    {{kVI, kIv, kI, kVII}},       // F Dm Am G
    {{kI, kV, kVI, kVII}},        // Am Em F G
};

int floorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

} // namespace

int progressionCount() { return int(sizeof(kProgressions) / sizeof(kProgressions[0])); }

const Progression& progressionAt(int index) {
    const int count = progressionCount();
    return kProgressions[((index % count) + count) % count];
}

int scaleSemitones(int degree) {
    const int octave = floorDiv(degree, 7);
    return octave * 12 + kMinorScale[degree - octave * 7];
}

bool isInMinorScale(int semitonesAboveTonic) {
    const int pitchClass = ((semitonesAboveTonic % 12) + 12) % 12;
    return std::find(std::begin(kMinorScale), std::end(kMinorScale), pitchClass) != std::end(kMinorScale);
}

std::vector<int> chordDegrees(const Chord& chord) { return {chord.degree, chord.degree + 2, chord.degree + 4}; }

int chordToneNote(int keyRoot, const Chord& chord, int toneIndex, int octaveShift) {
    return keyRoot + scaleSemitones(chord.degree + 2 * toneIndex) + 12 * octaveShift;
}

bool isChordDegree(const Chord& chord, int degree) {
    for (const int tone : chordDegrees(chord)) {
        if (((degree - tone) % 7 + 7) % 7 == 0) {
            return true;
        }
    }
    return false;
}

std::vector<int> voiceChord(int keyRoot, const Chord& chord, int low, bool withSeventh) {
    std::vector<int> notes;
    const int tones = withSeventh ? 4 : 3;
    for (int tone = 0; tone < tones; ++tone) {
        int note = chordToneNote(keyRoot, chord, tone, 0);
        while (note < low) {
            note += 12;
        }
        while (note >= low + 12) {
            note -= 12;
        }
        notes.push_back(note);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}
