// Tests of the composed music: track lengths, notes in key with the pitched cues, the bass floor,
// and intensity that rises from track to track and within every Endless track.
#include "tools/audio_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool isPercussion(Instrument instrument) {
    return instrument == Instrument::Kick || instrument == Instrument::Snare || instrument == Instrument::Clap ||
           instrument == Instrument::ClosedHat || instrument == Instrument::OpenHat ||
           instrument == Instrument::Shaker || instrument == Instrument::Crash;
}

// Drum and bass hits per bar between two bars: a plain measure of how hard the music drives.
double drivePerBar(const MusicScore& score, int firstBar, int endBar) {
    int hits = 0;
    for (const NoteEvent& event : score.events) {
        const int bar = int(event.beat / kBeatsPerBar);
        const bool drives = isPercussion(event.instrument) || event.instrument == Instrument::Bass;
        hits += drives && bar >= firstBar && bar < endBar;
    }
    return double(hits) / double(endBar - firstBar);
}

TEST(MusicScore, SevenTracksOfWholePhrasesWithEndlessTracksOf64Bars) {
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    ASSERT_EQ(plans.size(), 7u);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(plans[i].fileName);
        EXPECT_EQ(plans[i].fileName, "track_0" + std::to_string(i));
        const int bars = trackBars(plans[i]);
        EXPECT_EQ(bars % kBarsPerPhrase, 0);
        if (i >= 4) {
            EXPECT_EQ(bars, 64); // 120 s
        } else if (i >= 1) {
            EXPECT_GE(bars, 32); // 60 to 120 s
            EXPECT_LE(bars, 64);
        }
        const MusicScore score = composeTrack(plans[i]);
        EXPECT_EQ(score.bars, bars);
        for (const NoteEvent& event : score.events) {
            EXPECT_GE(event.beat, 0.0);
            ASSERT_LT(event.beat, double(bars * kBeatsPerBar));
        }
    }
}

bool isPitched(Instrument instrument) { return !isPercussion(instrument) && instrument != Instrument::Riser; }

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
    EXPECT_LT(drivePerBar(menu, 0, menu.bars), 10.0);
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
        const double drive = drivePerBar(score, 0, score.bars);
        if (i == 1 || i == 4) {
            previous = 0.0; // each mode's tracks rise on their own
        }
        EXPECT_GT(drive, previous) << plans[i].fileName;
        previous = drive;
        if (i >= 4) {
            EXPECT_GT(drivePerBar(score, 32, 64), drivePerBar(score, 0, 32)) << plans[i].fileName;
        }
    }
}

} // namespace
