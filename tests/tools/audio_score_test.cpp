// Tests of the composed music: track lengths, notes in key with the pitched cues, the bass floor,
// intensity that rises from track to track and within every Endless track, phrases that end in
// different ways, breakdowns that drop the kick and bare breakdowns of only pad and lead.
#include "tools/audio_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

bool isPercussion(Instrument instrument) {
    return instrument == Instrument::Kick || instrument == Instrument::Snare || instrument == Instrument::Clap ||
           instrument == Instrument::Tom || instrument == Instrument::Perc || instrument == Instrument::ClosedHat ||
           instrument == Instrument::OpenHat || instrument == Instrument::Shaker || instrument == Instrument::Crash;
}

// Drum and bass hits per second between two bars: a plain measure of how hard the music drives.
double drivePerSecond(const MusicScore& score, int firstBar, int endBar) {
    int hits = 0;
    for (const NoteEvent& event : score.events) {
        const int bar = int(event.beat / kBeatsPerBar);
        const bool drives = isPercussion(event.instrument) || event.instrument == Instrument::Bass;
        hits += drives && bar >= firstBar && bar < endBar;
    }
    return double(hits) / (double((endBar - firstBar) * kBeatsPerBar) * secondsPerBeat(score.beatsPerMinute));
}

double trackSeconds(const TrackPlan& plan) {
    return double(trackBars(plan) * kBeatsPerBar) * secondsPerBeat(plan.beatsPerMinute);
}

TEST(MusicScore, SevenTracksOfWholePhrasesWithEndlessTracksOf120SecondsInPhrasesOf15) {
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    ASSERT_EQ(plans.size(), 7u);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(plans[i].fileName);
        EXPECT_EQ(plans[i].fileName, "track_0" + std::to_string(i));
        const int bars = trackBars(plans[i]);
        EXPECT_EQ(bars, int(plans[i].phrases.size()) * plans[i].barsPerPhrase);
        if (i >= 4) {
            EXPECT_DOUBLE_EQ(trackSeconds(plans[i]), 120.0);
            EXPECT_DOUBLE_EQ(plans[i].barsPerPhrase * kBeatsPerBar * secondsPerBeat(plans[i].beatsPerMinute),
                             kEndlessPhraseSeconds);
        } else if (i >= 1) {
            EXPECT_GE(trackSeconds(plans[i]), 60.0);
            EXPECT_LE(trackSeconds(plans[i]), 120.0);
        }
        const MusicScore score = composeTrack(plans[i]);
        EXPECT_EQ(score.bars, bars);
        for (const NoteEvent& event : score.events) {
            EXPECT_GE(event.beat, 0.0);
            ASSERT_LT(event.beat, double(bars * kBeatsPerBar));
        }
    }
}

bool isPitched(Instrument instrument) {
    return !isPercussion(instrument) && instrument != Instrument::Riser && instrument != Instrument::Swell;
}

// Natural minor, in semitones above the tonic: every note a track plays lies in it.
bool inNaturalMinor(int note, int tonic) {
    const bool inKey[12] = {true, false, true, true, false, true, false, true, true, false, true, false};
    return inKey[((note - tonic) % 12 + 12) % 12];
}

TEST(MusicScore, EveryPitchedNoteBelongsToTheTracksNaturalMinorKey) {
    for (const TrackPlan& plan : musicTrackPlans()) {
        SCOPED_TRACE(plan.fileName);
        int pitched = 0;
        for (const NoteEvent& event : composeTrack(plan).events) {
            if (!isPitched(event.instrument)) {
                continue;
            }
            ++pitched;
            EXPECT_TRUE(inNaturalMinor(int(event.note), plan.keyRoot))
                << "note " << event.note << " at beat " << event.beat;
        }
        EXPECT_GT(pitched, 100);
    }
}

TEST(MusicScore, ThePitchedCuesAreInKeyOverEveryGameplayTrack) {
    // MIDI notes of the pitched cues: the ten pickup chimes, combo_up, superbeam_ready and
    // wave_complete (A C E arpeggios, the held chord and its chime), and the hums of the player's
    // beam and the SUPERBEAM (A at 55/110/220 Hz, E at 82 Hz). The border beam's wailing semitone
    // pair is an alarm meant to clash, so it is not among them.
    const int cueNotes[] = {76, 79, 81, 84, 86, 88, 91, 93, 96, 98,  // pickups E5 .. D7
                            69, 72, 76, 81,                          // combo_up
                            81, 84, 88, 93, 100,                     // superbeam_ready
                            69, 72, 76, 81, 84, 88, 57, 64, 71, 93,  // wave_complete
                            33, 45, 57, 40};                         // beam hums
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    for (std::size_t track = 1; track < plans.size(); ++track) {
        SCOPED_TRACE(plans[track].fileName);
        for (const int note : cueNotes) {
            EXPECT_TRUE(inNaturalMinor(note, plans[track].keyRoot)) << "cue note " << note;
        }
    }
}

TEST(MusicScore, NoNoteSoundsUnderE1EvenWhereATrackAsksForALowerBass) {
    std::vector<TrackPlan> plans = musicTrackPlans();
    // E minor with its bass register asked for under E1: D would land on D1 (36.7 Hz).
    TrackPlan deep = plans[4];
    deep.fileName = "deep";
    deep.keyRoot = 52;
    deep.style.bassLow = 22;
    plans.push_back(deep);
    for (const TrackPlan& plan : plans) {
        SCOPED_TRACE(plan.fileName);
        float lowest = 200.0f;
        for (const NoteEvent& event : composeTrack(plan).events) {
            if (isPitched(event.instrument)) {
                lowest = std::min(lowest, event.note);
            }
        }
        EXPECT_GE(lowest, 28.0f); // E1, 41.2 Hz
    }
}

TEST(MusicScore, TheMenuTrackIsCalmAndEveryTrackHasAMelody) {
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    const MusicScore menu = composeTrack(plans[0]);
    EXPECT_LT(drivePerSecond(menu, 0, menu.bars), 5.0);
    for (const TrackPlan& plan : plans) {
        int leadNotes = 0;
        for (const NoteEvent& event : composeTrack(plan).events) {
            leadNotes += event.instrument == Instrument::Lead;
        }
        EXPECT_GT(leadNotes, 30) << plan.fileName;
    }
}

TEST(MusicScore, IntensityRisesAcrossWavesAndEndlessTracksAndWithinEachEndlessTrack) {
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    double previous = 0.0;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const MusicScore score = composeTrack(plans[i]);
        const double drive = drivePerSecond(score, 0, score.bars);
        if (i == 1 || i == 4) {
            previous = 0.0; // each mode's tracks rise on their own
        }
        EXPECT_GT(drive, previous) << plans[i].fileName;
        previous = drive;
        if (i >= 4) {
            const int half = score.bars / 2;
            EXPECT_GT(drivePerSecond(score, half, score.bars), drivePerSecond(score, 0, half)) << plans[i].fileName;
        }
    }
}

// What ends each phrase of the score: figures found in the notes around the phrase's last beat.
std::map<std::string, int> phraseEndings(const TrackPlan& plan, const MusicScore& score) {
    std::map<std::string, int> counts;
    const double phraseBeats = plan.barsPerPhrase * kBeatsPerBar;
    const double trackBeats = score.bars * kBeatsPerBar;
    for (std::size_t phrase = 0; phrase < plan.phrases.size(); ++phrase) {
        const double end = double(phrase + 1) * phraseBeats;
        bool riser = false;
        bool swell = false;
        bool crash = false;
        int fillHits = 0;
        int lastBeatsOnsets = 0;
        for (const NoteEvent& event : score.events) {
            const double stop = event.beat + event.beats;
            riser = riser || (event.instrument == Instrument::Riser && stop == end);
            swell = swell || (event.instrument == Instrument::Swell && stop == end);
            crash = crash || (event.instrument == Instrument::Crash && event.beat == std::fmod(end, trackBeats));
            const bool inLastTwoBeats = event.beat >= end - 2.0 && event.beat < end;
            lastBeatsOnsets += inLastTwoBeats;
            fillHits += inLastTwoBeats && (event.instrument == Instrument::Snare || event.instrument == Instrument::Tom);
        }
        counts["riser"] += riser;
        counts["swell"] += swell;
        counts["crash"] += crash;
        counts["fill"] += fillHits >= 5;
        counts["drop"] += lastBeatsOnsets == 0;
    }
    return counts;
}

TEST(MusicScore, NoOneFigureEndsMoreThanHalfOfAGameplayTracksPhrases) {
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    for (std::size_t track = 1; track < plans.size(); ++track) {
        SCOPED_TRACE(plans[track].fileName);
        const std::map<std::string, int> endings = phraseEndings(plans[track], composeTrack(plans[track]));
        int kinds = 0;
        for (const auto& [figure, count] : endings) {
            EXPECT_LE(2 * count, int(plans[track].phrases.size())) << figure;
            kinds += count > 0;
        }
        EXPECT_GE(kinds, 4);
    }
}

TEST(MusicScore, EveryGameplayTrackBreaksDownForTwoBarsOrMoreWithoutAKick) {
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    for (std::size_t track = 1; track < plans.size(); ++track) {
        const MusicScore score = composeTrack(plans[track]);
        std::vector<bool> kicked(std::size_t(score.bars), false);
        for (const NoteEvent& event : score.events) {
            if (event.instrument == Instrument::Kick) {
                kicked[std::size_t(event.beat / kBeatsPerBar)] = true;
            }
        }
        int longest = 0;
        int run = 0;
        for (int bar = 0; bar < 2 * score.bars; ++bar) { // twice round: a run may cross the loop
            run = kicked[std::size_t(bar % score.bars)] ? 0 : run + 1;
            longest = std::max(longest, std::min(run, score.bars));
        }
        EXPECT_GE(longest, 2) << plans[track].fileName;
        EXPECT_LT(longest, score.bars / 2) << plans[track].fileName; // a breakdown, not a kickless track
    }
}

// The instruments (their numbers, as a failure prints them) that start a note in the bars
// [firstBar, endBar).
std::set<int> instrumentsIn(const MusicScore& score, int firstBar, int endBar) {
    std::set<int> playing;
    for (const NoteEvent& event : score.events) {
        if (event.beat >= double(firstBar * kBeatsPerBar) && event.beat < double(endBar * kBeatsPerBar)) {
            playing.insert(int(event.instrument));
        }
    }
    return playing;
}

TEST(MusicScore, ABareBreakdownHoldsOnlyThePadAndTheLeadWhateverTheGroove) {
    // track_06 breaks down bare; every other gameplay track is given a bare breakdown in its
    // second phrase, so that each groove's drums, bass and arpeggio are held to it.
    const std::set<int> padAndLead = {int(Instrument::Pad), int(Instrument::Lead)};
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    int bareBreakdowns = 0;
    for (std::size_t track = 1; track < plans.size(); ++track) {
        TrackPlan plan = plans[track];
        const bool hasOne = std::any_of(plan.phrases.begin(), plan.phrases.end(), [](const PhrasePlan& phrase) {
            return phrase.breakdownBars > 0 && phrase.breakdown == Breakdown::Bare;
        });
        if (!hasOne) {
            plan.phrases[1].breakdownBars = 4;
            plan.phrases[1].breakdown = Breakdown::Bare;
        }
        const MusicScore score = composeTrack(plan);
        for (std::size_t phrase = 0; phrase < plan.phrases.size(); ++phrase) {
            const PhrasePlan& bare = plan.phrases[phrase];
            if (bare.breakdownBars == 0 || bare.breakdown != Breakdown::Bare) {
                continue;
            }
            SCOPED_TRACE(plan.fileName + " phrase " + std::to_string(phrase));
            ASSERT_TRUE(bare.lead);
            const int firstBar = int(phrase) * plan.barsPerPhrase;
            EXPECT_EQ(instrumentsIn(score, firstBar, firstBar + bare.breakdownBars), padAndLead);
            // The beat comes back after it.
            EXPECT_TRUE(instrumentsIn(score, firstBar + bare.breakdownBars, firstBar + bare.breakdownBars + 1)
                            .count(int(Instrument::Kick)));
            ++bareBreakdowns;
        }
    }
    EXPECT_EQ(bareBreakdowns, int(plans.size()) - 1);
}

} // namespace
