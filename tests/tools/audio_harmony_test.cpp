// Tests of the music's harmony: every chord's close voicing lies within the octave over the
// lowest note allowed, whatever that note is.
#include "tools/audio_harmony.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

int pitchClass(int note) { return (note % 12 + 12) % 12; }

struct VoicingCase {
    const char* name;
    int keyRoot;
    Chord chord;
};

// Every triad of the natural minor, in keys whose tonic sits at different places of the octave.
const VoicingCase kVoicings[] = {
    {"A minor i", 57, {0}},   {"A minor III", 57, {2}}, {"A minor iv", 57, {3}}, {"A minor v", 57, {4}},
    {"A minor VI", 57, {5}},  {"A minor VII", 57, {6}}, {"E minor i", 52, {0}},  {"E minor iv", 52, {3}},
    {"E minor VII", 52, {6}}, {"high E minor i", 64, {0}}, {"high E minor VI", 64, {5}},
    {"A minor ii (diminished)", 57, {1}},
};

TEST(ChordVoicing, EveryNoteLiesWithinTheOctaveOverTheLowestAllowedNote) {
    for (const VoicingCase& voicing : kVoicings) {
        for (const bool seventh : {false, true}) {
            std::set<int> classes;
            for (int tone = 0; tone < (seventh ? 4 : 3); ++tone) {
                classes.insert(pitchClass(chordToneNote(voicing.keyRoot, voicing.chord, tone, 0)));
            }
            // Lowest notes from two octaves under the tonic to one over it: every chord tone falls
            // exactly on the lowest note, and exactly an octave over it, somewhere in the sweep.
            for (int low = voicing.keyRoot - 24; low <= voicing.keyRoot + 12; ++low) {
                SCOPED_TRACE(std::string(voicing.name) + (seventh ? " with its seventh" : "") + ", lowest note " +
                             std::to_string(low));
                const std::vector<int> notes = voiceChord(voicing.keyRoot, voicing.chord, low, seventh);
                ASSERT_EQ(notes.size(), classes.size());
                EXPECT_TRUE(std::is_sorted(notes.begin(), notes.end()));
                std::set<int> voiced;
                for (const int note : notes) {
                    EXPECT_GE(note, low);
                    EXPECT_LT(note, low + 12);
                    voiced.insert(pitchClass(note));
                }
                EXPECT_EQ(voiced, classes);
            }
        }
    }
}

} // namespace
