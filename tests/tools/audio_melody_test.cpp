// Tests of the lead's melodies, alone over every progression and motif and in every phrase of the
// tracks: closes that resolve instead of piling up on one note, strong notes on the chord, lines
// that keep to the lead's range, and turnarounds whose pickups lead from where the line is into
// the note the next phrase opens on, in figures that vary.
#include "tools/audio_melody.h"

#include "tools/audio_harmony.h"
#include "tools/audio_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct LeadNote {
    double beat;
    int note;
    double beats; // as sounded: 90 % of the written length, or less where a drop cuts it
};

// The lead's line in time order, one note per onset: the lowest, so that a doubling an octave up
// is not taken for a note of its own.
std::vector<LeadNote> leadLine(const std::vector<NoteEvent>& events, double fromBeat, double toBeat) {
    std::map<double, LeadNote> lowest;
    for (const NoteEvent& event : events) {
        if (event.instrument != Instrument::Lead || event.beat < fromBeat || event.beat >= toBeat) {
            continue;
        }
        const auto found = lowest.find(event.beat);
        if (found == lowest.end() || int(event.note) < found->second.note) {
            lowest[event.beat] = LeadNote{event.beat, int(event.note), event.beats};
        }
    }
    std::vector<LeadNote> line;
    for (const auto& [beat, note] : lowest) {
        line.push_back(note);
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

// A strong note falls on the first or third beat of its bar, or is written a beat long or longer.
bool isStrongNote(const LeadNote& note) {
    const double inBar = std::fmod(note.beat, double(kBeatsPerBar));
    return inBar == 0.0 || inBar == 2.0 || note.beats >= 0.9 - 1e-9;
}

int pitchClass(int note) { return ((note % 12) + 12) % 12; }

std::set<int> chordPitchClasses(int keyRoot, const Chord& chord) {
    std::set<int> classes;
    for (int tone = 0; tone < 3; ++tone) {
        classes.insert(pitchClass(chordToneNote(keyRoot, chord, tone, 0)));
    }
    return classes;
}

// The pitch classes of the pad chord sounding at the beat: the chord of the score under it.
std::set<int> padChordAt(const std::vector<NoteEvent>& events, double beat) {
    double start = -1.0;
    for (const NoteEvent& event : events) {
        if (event.instrument == Instrument::Pad && event.beat <= beat) {
            start = std::max(start, event.beat);
        }
    }
    std::set<int> classes;
    for (const NoteEvent& event : events) {
        if (event.instrument == Instrument::Pad && event.beat == start) {
            classes.insert(pitchClass(int(event.note)));
        }
    }
    return classes;
}

using ChordUnder = std::function<std::set<int>(double beat)>;

// The rules every lead line keeps: within the lead's range, no note struck four times running as
// it closes, every strong note on a tone of the chord under it, and no strong note struck a third
// time running.
void expectLeadRules(const std::vector<LeadNote>& line, int keyRoot, const ChordUnder& chordUnder) {
    EXPECT_LT(longestRepeatInTheClose(line), 4);
    int run = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const LeadNote& note = line[i];
        EXPECT_GE(note.note, lowestLeadNote(keyRoot));
        EXPECT_LE(note.note, highestLeadNote(keyRoot));
        run = i > 0 && note.note == line[i - 1].note ? run + 1 : 1;
        if (isStrongNote(note)) {
            EXPECT_EQ(chordUnder(note.beat).count(pitchClass(note.note)), 1u) << "strong note at beat " << note.beat;
            EXPECT_LT(run, 3) << "strong note struck a third time running at beat " << note.beat;
        }
    }
}

// The widest leap among the line's last eight notes, in semitones.
int widestLeapInTheClose(const std::vector<LeadNote>& line) {
    int widest = 0;
    for (std::size_t i = line.size() > 8 ? line.size() - 7 : 1; i < line.size(); ++i) {
        widest = std::max(widest, std::abs(line[i].note - line[i - 1].note));
    }
    return widest;
}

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

// The chord of the context's bar under the beat; bars past the melody hold its last chord.
ChordUnder chordsOf(const MelodyContext& context) {
    return [context](double beat) {
        const int bar = std::min(int(beat / kBeatsPerBar) - context.firstBar, kMelodyBars - 1);
        return chordPitchClasses(context.keyRoot, context.chords[bar]);
    };
}

TEST(LeadMelody, EveryMotifOverEveryProgressionResolvesWithinTheRangeWithItsStrongNotesOnTheChord) {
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
                        expectLeadRules(line, keyRoot, chordsOf(context));
                        // The last note rests on a tone of the chord under it.
                        EXPECT_EQ(chordPitchClasses(keyRoot, context.chords[kMelodyBars - 1])
                                      .count(pitchClass(line.back().note)),
                                  1u);
                    }
                }
            }
        }
    }
    EXPECT_EQ(phrases, 3 * progressionCount() * 2 * 10 * 3);
}

// Each phrase's lead line in every track, whole: its melody and its turnaround.
struct TrackPhrase {
    const TrackPlan* plan;
    std::size_t index;
    std::vector<LeadNote> line;
    double start; // beat
};

std::vector<TrackPhrase> phrasesOf(const TrackPlan& plan, const MusicScore& score) {
    std::vector<TrackPhrase> phrases;
    const double phraseBeats = plan.barsPerPhrase * kBeatsPerBar;
    for (std::size_t phrase = 0; phrase < plan.phrases.size(); ++phrase) {
        const double start = double(phrase) * phraseBeats;
        phrases.push_back({&plan, phrase, leadLine(score.events, start, start + phraseBeats), start});
    }
    return phrases;
}

std::string nameOf(const TrackPhrase& phrase) {
    return phrase.plan->fileName + " phrase " + std::to_string(phrase.index) + ": " + notesOf(phrase.line);
}

TEST(LeadMelody, EveryLeadPhraseOfEveryTrackKeepsTheRulesOverThePadsChords) {
    for (const TrackPlan& plan : musicTrackPlans()) {
        const MusicScore score = composeTrack(plan);
        const ChordUnder padChord = [&score](double beat) { return padChordAt(score.events, beat); };
        for (const TrackPhrase& phrase : phrasesOf(plan, score)) {
            SCOPED_TRACE(nameOf(phrase));
            if (plan.phrases[phrase.index].lead) {
                ASSERT_GE(phrase.line.size(), 16u);
            }
            expectLeadRules(phrase.line, plan.keyRoot, padChord);
        }
    }
}

TEST(LeadMelody, NoTrackClosesThreePhrasesAlikeOrLeapsOverAnOctaveAsAPhraseCloses) {
    for (const TrackPlan& plan : musicTrackPlans()) {
        std::map<std::vector<int>, int> endings;
        for (const TrackPhrase& phrase : phrasesOf(plan, composeTrack(plan))) {
            if (phrase.line.size() < 6) {
                continue;
            }
            SCOPED_TRACE(nameOf(phrase));
            std::vector<int> lastSix;
            for (std::size_t i = phrase.line.size() - 6; i < phrase.line.size(); ++i) {
                lastSix.push_back(phrase.line[i].note);
            }
            EXPECT_LE(++endings[lastSix], 2) << "the same six notes close a third phrase";
            EXPECT_LE(widestLeapInTheClose(phrase.line), 12);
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

// How a phrase's last note leads on: within two semitones of the note the next phrase opens on
// (its first lead note, when it comes in the next phrase's first bar), or, when the next phrase
// opens without the lead, onto a tone of its first chord.
void expectLeadsInto(int lastNote, const std::vector<LeadNote>& nextOpening, const std::set<int>& nextChord) {
    if (!nextOpening.empty()) {
        EXPECT_LE(std::abs(lastNote - nextOpening.front().note), 2) << "the next phrase opens on "
                                                                     << nextOpening.front().note;
    } else {
        EXPECT_EQ(nextChord.count(pitchClass(lastNote)), 1u) << "the next phrase opens without the lead";
    }
}

TEST(LeadMelody, EveryLongPhraseOfEveryTrackLeadsIntoTheNoteTheNextPhraseOpensOn) {
    int longPhrases = 0;
    for (const TrackPlan& plan : musicTrackPlans()) {
        if (plan.barsPerPhrase <= kMelodyBars) {
            continue; // an eight-bar phrase closes on its cadence
        }
        const MusicScore score = composeTrack(plan);
        const std::vector<TrackPhrase> phrases = phrasesOf(plan, score);
        for (std::size_t i = 0; i < phrases.size(); ++i) {
            const TrackPhrase& next = phrases[(i + 1) % phrases.size()];
            SCOPED_TRACE(nameOf(phrases[i]));
            ASSERT_FALSE(phrases[i].line.empty());
            expectLeadsInto(phrases[i].line.back().note, leadLine(score.events, next.start, next.start + kBeatsPerBar),
                            padChordAt(score.events, next.start));
            ++longPhrases;
        }
    }
    EXPECT_EQ(longPhrases, 16);
}

// One turnaround of the table: a phrase in a key over a progression (its melody, or none for
// the last progression), turning around in some bars before a drop or none, into a next phrase
// that opens with a melody over a progression, or without the lead (motif -1).
struct TurnaroundCase {
    int keyRoot;
    int bars;
    int quietSteps;
    int progression;
    int nextProgression;
    int nextMotif;
};

std::vector<TurnaroundCase> turnaroundCases() {
    const int nextPhrases[][2] = {{0, 0}, {3, 4}, {4, 7}, {6, 2}, {1, 9}, {5, -1}, {2, -1}};
    std::vector<TurnaroundCase> cases;
    for (const int keyRoot : {52, 57, 64}) {
        for (const int bars : {1, 2, 3}) {
            for (const int quietSteps : {0, 8}) {
                for (int progression = 0; progression < progressionCount(); ++progression) {
                    for (const auto& next : nextPhrases) {
                        cases.push_back({keyRoot, bars, quietSteps, progression, next[0], next[1]});
                    }
                }
            }
        }
    }
    return cases;
}

std::string nameOf(const TurnaroundCase& turnaround) {
    return "key " + std::to_string(turnaround.keyRoot) + ", " + std::to_string(turnaround.bars) + " bars, " +
           std::to_string(turnaround.quietSteps) + " quiet steps, progression " +
           std::to_string(turnaround.progression) + " into " + std::to_string(turnaround.nextProgression) + "/" +
           std::to_string(turnaround.nextMotif);
}

void expectTurnaroundLeadsIn(const TurnaroundCase& turnaround) {
    const int keyRoot = turnaround.keyRoot;
    const int phrase = turnaround.progression;
    MelodyContext context = melodyOver(keyRoot, phrase, 1 + phrase % 2, phrase + turnaround.bars, 5);
    context.melody = phrase != progressionCount() - 1; // a phrase without a melody turns around too
    context.turnaroundBars = turnaround.bars;
    context.quietEndSteps = turnaround.quietSteps;
    context.seed = unsigned(phrase * 97 + turnaround.bars * 13 + turnaround.quietSteps + turnaround.nextProgression);
    MelodyContext following =
        melodyOver(keyRoot, turnaround.nextProgression, 2, std::max(turnaround.nextMotif, 0), 5);
    following.melody = turnaround.nextMotif >= 0;
    context.nextChord = following.chords[0];
    context.nextOpening = leadOpeningDegree(following);

    const std::vector<LeadNote> whole = leadLine(composeLeadPhrase(context), 0.0, 1e9);
    const std::vector<LeadNote> opening = leadLine(composeLeadPhrase(following), 0.0, double(kBeatsPerBar));
    SCOPED_TRACE(notesOf(whole) + "| " + notesOf(opening));
    const double extra = kMelodyBars * kBeatsPerBar;
    const double end = double((kMelodyBars + turnaround.bars) * kBeatsPerBar) - turnaround.quietSteps / 4.0;
    std::vector<LeadNote> extraBars;
    std::copy_if(whole.begin(), whole.end(), std::back_inserter(extraBars),
                 [extra](const LeadNote& note) { return note.beat >= extra; });
    expectTurnaround(extraBars, extra, end);
    expectLeadRules(whole, keyRoot, chordsOf(context));
    expectLeadsInto(whole.back().note, opening, chordPitchClasses(keyRoot, context.nextChord));
    EXPECT_LE(widestLeapInTheClose(whole), 12);
    // The pickup in the last bar starts where the line is: within a fifth of the note before it.
    const double lastBar = extra + (turnaround.bars - 1) * kBeatsPerBar;
    const auto pickup =
        std::find_if(whole.begin(), whole.end(), [lastBar](const LeadNote& note) { return note.beat >= lastBar; });
    ASSERT_NE(pickup, whole.end());
    if (pickup != whole.begin()) {
        EXPECT_LE(std::abs(pickup->note - std::prev(pickup)->note), 7);
    }
    // Without bars to fill there is no turnaround.
    context.turnaroundBars = 0;
    EXPECT_TRUE(leadLine(composeLeadPhrase(context), extra, 1e9).empty());
}

TEST(LeadMelody, ATurnaroundLeadsFromWhereTheLineIsIntoTheNextPhrasesFirstNote) {
    const std::vector<TurnaroundCase> cases = turnaroundCases();
    for (const TurnaroundCase& turnaround : cases) {
        SCOPED_TRACE(nameOf(turnaround));
        expectTurnaroundLeadsIn(turnaround);
    }
    EXPECT_EQ(cases.size(), std::size_t(3 * 3 * 2 * progressionCount() * 7));
}

TEST(LeadMelody, APhrasesSeedDrawsItsPickupAmongSeveralFigures) {
    // The same phrase into the same next phrase: what changes with the seed is the figure.
    for (const int next : {0, 3, 5}) {
        std::set<std::string> pickups;
        for (unsigned int seed = 0; seed < 40; ++seed) {
            MelodyContext context = melodyOver(57, 1, 2, 3, 5);
            context.turnaroundBars = 1;
            context.nextChord = progressionAt(next).chords[0];
            context.nextOpening = leadOpeningDegree(melodyOver(57, next, 2, next, 5));
            context.seed = seed;
            pickups.insert(notesOf(leadLine(composeLeadPhrase(context), kMelodyBars * kBeatsPerBar, 1e9)));
            EXPECT_EQ(notesOf(leadLine(composeLeadPhrase(context), 0.0, 1e9)),
                      notesOf(leadLine(composeLeadPhrase(context), 0.0, 1e9)))
                << "a seed always draws the same figure";
        }
        EXPECT_GE(pickups.size(), 3u) << "into progression " << next;
    }
}

} // namespace
