// Tests of the lead's melodies, alone over every progression and motif and in every phrase of the
// tracks: closes that resolve instead of piling up on one note, lines that keep to the lead's
// range, and turnarounds that lead a longer phrase into the next one.
#include "tools/audio_melody.h"

#include "tools/audio_harmony.h"
#include "tools/audio_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct LeadNote {
    double beat;
    int note;
};

// The lead's line in time order, one note per onset: the lowest, so that a doubling an octave up
// is not taken for a note of its own.
std::vector<LeadNote> leadLine(const std::vector<NoteEvent>& events, double fromBeat, double toBeat) {
    std::map<double, int> lowest;
    for (const NoteEvent& event : events) {
        if (event.instrument != Instrument::Lead || event.beat < fromBeat || event.beat >= toBeat) {
            continue;
        }
        const auto found = lowest.find(event.beat);
        if (found == lowest.end() || int(event.note) < found->second) {
            lowest[event.beat] = int(event.note);
        }
    }
    std::vector<LeadNote> line;
    for (const auto& [beat, note] : lowest) {
        line.push_back({beat, note});
    }
    return line;
}

// The most times one note is struck in a row among the line's closing quarter (its last 8 notes
// at least).
int longestRepeatInTheClose(const std::vector<LeadNote>& line) {
    const std::size_t close = std::min(line.size(), std::max<std::size_t>(8, (line.size() + 3) / 4));
    int longest = 0;
    int run = 0;
    for (std::size_t i = line.size() - close; i < line.size(); ++i) {
        run = i > line.size() - close && line[i].note == line[i - 1].note ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

std::string notesOf(const std::vector<LeadNote>& line) {
    std::string text;
    for (const LeadNote& note : line) {
        text += std::to_string(note.note) + " ";
    }
    return text;
}

// The lead's range: three degrees under the octave over the tonic up to nine over it.
int lowestLeadNote(int keyRoot) { return keyRoot + 12 + scaleSemitones(-3); }
int highestLeadNote(int keyRoot) { return keyRoot + 12 + scaleSemitones(9); }

MelodyContext melodyOver(int keyRoot, int progression, int barsPerChord, int motif, int energy) {
    MelodyContext context;
    context.keyRoot = keyRoot;
    context.energy = energy;
    context.motif = motif;
    for (int bar = 0; bar < kMelodyBars; ++bar) {
        context.chords[bar] = progressionAt(progression).chords[(bar / barsPerChord) % kChordsPerProgression];
    }
    return context;
}

TEST(LeadMelody, EveryMotifOverEveryProgressionResolvesWithinTheRange) {
    int phrases = 0;
    for (const int keyRoot : {52, 57, 64}) {
        for (int progression = 0; progression < progressionCount(); ++progression) {
            for (const int barsPerChord : {1, 2}) {
                for (int motif = 0; motif < 10; ++motif) {
                    for (const int energy : {0, 3, 6}) {
                        const MelodyContext context = melodyOver(keyRoot, progression, barsPerChord, motif, energy);
                        const std::vector<LeadNote> line = leadLine(composeLeadPhrase(context), 0.0, 1e9);
                        SCOPED_TRACE("key " + std::to_string(keyRoot) + ", progression " +
                                     std::to_string(progression) + ", motif " + std::to_string(motif) +
                                     ", energy " + std::to_string(energy) + ": " + notesOf(line));
                        ASSERT_GE(line.size(), 16u);
                        ++phrases;
                        EXPECT_LT(longestRepeatInTheClose(line), 4);
                        for (const LeadNote& note : line) {
                            EXPECT_GE(note.note, lowestLeadNote(keyRoot));
                            EXPECT_LE(note.note, highestLeadNote(keyRoot));
                        }
                        // The last note rests on a tone of the chord under it.
                        const Chord& last = context.chords[kMelodyBars - 1];
                        bool chordTone = false;
                        for (int tone = 0; tone < 3; ++tone) {
                            chordTone = chordTone || (line.back().note - chordToneNote(keyRoot, last, tone, 0)) % 12 == 0;
                        }
                        EXPECT_TRUE(chordTone);
                    }
                }
            }
        }
    }
    EXPECT_EQ(phrases, 3 * progressionCount() * 2 * 10 * 3);
}

TEST(LeadMelody, NoLeadPhraseOfAnyTrackPilesUpOnOneNoteAsItCloses) {
    for (const TrackPlan& plan : musicTrackPlans()) {
        const MusicScore score = composeTrack(plan);
        const double phraseBeats = plan.barsPerPhrase * kBeatsPerBar;
        for (std::size_t phrase = 0; phrase < plan.phrases.size(); ++phrase) {
            if (!plan.phrases[phrase].lead) {
                continue;
            }
            const std::vector<LeadNote> line =
                leadLine(score.events, double(phrase) * phraseBeats, double(phrase + 1) * phraseBeats);
            SCOPED_TRACE(plan.fileName + " phrase " + std::to_string(phrase) + ": " + notesOf(line));
            ASSERT_GE(line.size(), 16u);
            EXPECT_LT(longestRepeatInTheClose(line), 4);
            for (const LeadNote& note : line) {
                EXPECT_GE(note.note, lowestLeadNote(plan.keyRoot));
                EXPECT_LE(note.note, highestLeadNote(plan.keyRoot));
            }
        }
    }
}

// The bars past the melody carry a line of the lead, not a held chord: several notes, moving,
// the last of them in the phrase's last bar before whatever silence the ending asks for.
void expectTurnaround(const std::vector<LeadNote>& line, double firstBeat, double endBeat) {
    ASSERT_GE(line.size(), 4u);
    EXPECT_GE(line.front().beat, firstBeat);
    std::set<int> pitches;
    for (const LeadNote& note : line) {
        pitches.insert(note.note);
    }
    EXPECT_GE(pitches.size(), 4u);
    EXPECT_GE(line.back().beat, endBeat - kBeatsPerBar);
    EXPECT_LT(line.back().beat, endBeat);
    EXPECT_LT(longestRepeatInTheClose(line), 4);
}

TEST(LeadMelody, PhrasesLongerThanTheMelodyTurnAroundInTheirExtraBars) {
    int longPhrases = 0;
    for (const TrackPlan& plan : musicTrackPlans()) {
        if (plan.barsPerPhrase <= kMelodyBars) {
            continue;
        }
        const MusicScore score = composeTrack(plan);
        for (std::size_t phrase = 0; phrase < plan.phrases.size(); ++phrase) {
            const double start = double(phrase * std::size_t(plan.barsPerPhrase) * kBeatsPerBar);
            const double extra = start + kMelodyBars * kBeatsPerBar;
            double end = start + plan.barsPerPhrase * kBeatsPerBar;
            // A drop leaves its last two beats silent.
            end -= plan.phrases[phrase].ending == Ending::Drop ? 2.0 : 0.0;
            SCOPED_TRACE(plan.fileName + " phrase " + std::to_string(phrase));
            expectTurnaround(leadLine(score.events, extra, start + plan.barsPerPhrase * kBeatsPerBar), extra, end);
            ++longPhrases;
        }
    }
    EXPECT_EQ(longPhrases, 16); // tracks 05 and 06
}

TEST(LeadMelody, ATurnaroundFitsItsBarsAndLeadsToAStepFromTheNextChord) {
    for (const int bars : {1, 2, 3}) {
        for (const int quietSteps : {0, 8}) {
            for (int next = 0; next < 7; ++next) {
                MelodyContext context = melodyOver(57, next, 2, next, 5);
                context.turnaroundBars = bars;
                context.quietEndSteps = quietSteps;
                context.nextChord = Chord{next};
                const double extra = kMelodyBars * kBeatsPerBar;
                const double end = double((kMelodyBars + bars) * kBeatsPerBar) - quietSteps / double(kStepsPerBeat);
                const std::vector<LeadNote> line = leadLine(composeLeadPhrase(context), extra, 1e9);
                SCOPED_TRACE(std::to_string(bars) + " bars, " + std::to_string(quietSteps) + " quiet steps, chord " +
                             std::to_string(next) + ": " + notesOf(line));
                expectTurnaround(line, extra, end);
                // The last note sits a scale step from a tone of the chord the next phrase opens on.
                bool leads = false;
                for (int tone = 0; tone < 3; ++tone) {
                    const int target = chordToneNote(57, context.nextChord, tone, 0);
                    for (const int step : {1, 2}) {
                        leads = leads || (line.back().note + step - target) % 12 == 0 ||
                                (line.back().note - step - target) % 12 == 0;
                    }
                }
                EXPECT_TRUE(leads);
                // Without bars to fill there is no turnaround.
                context.turnaroundBars = 0;
                EXPECT_TRUE(leadLine(composeLeadPhrase(context), extra, 1e9).empty());
            }
        }
    }
}

} // namespace
