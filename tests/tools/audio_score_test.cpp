// Tests of the composed music: track lengths, notes in key, and intensity that rises from track
// to track and within every Endless track.
#include "tools/audio_score.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(MusicScore, EveryPitchedNoteBelongsToTheTracksMinorKey) {
    // Natural minor plus the raised seventh of the harmonic minor's dominant.
    const bool inKey[12] = {true, false, true, true, false, true, false, true, true, false, true, true};
    for (const TrackPlan& plan : musicTrackPlans()) {
        SCOPED_TRACE(plan.fileName);
        int pitched = 0;
        for (const NoteEvent& event : composeTrack(plan).events) {
            if (isPercussion(event.instrument) || event.instrument == Instrument::Riser) {
                continue;
            }
            ++pitched;
            const int interval = ((int(event.note) - plan.keyRoot) % 12 + 12) % 12;
            EXPECT_TRUE(inKey[interval]) << "note " << event.note << " at beat " << event.beat;
        }
        EXPECT_GT(pitched, 100);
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
