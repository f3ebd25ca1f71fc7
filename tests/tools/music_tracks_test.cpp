// The generated music as a player hears it, measured on the decoded tracks of the built pack:
// tempos of their own, grooves apart, Endless tracks that rise and never drop at a zone change,
// light and shade in the track looped longest, width, small speakers, matched loudness and safe
// peaks.
#include "tools/audio_measure.h"
#include "tools/audio_music.h"
#include "tools/audio_music_analysis.h"
#include "tools/audio_score.h"

#include "audio_test_support.h"
#include "support/pack_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kAudioDir = std::string(GLOAMRUSH_DATA_DIR) + "/audio/";
constexpr int kTrackCount = 7;
constexpr int kFirstGameplayTrack = 1;
constexpr int kFirstEndlessTrack = 4;

const TrackPlan& planOf(int track) { return musicTrackPlans()[std::size_t(track)]; }

// Decoded once per test program: every case reads the same files.
const StereoBuffer& decodedTrack(int track) {
    static std::map<int, StereoBuffer> tracks;
    auto found = tracks.find(track);
    if (found == tracks.end()) {
        const std::string bytes = readFile(kAudioDir + planOf(track).fileName + ".ogg");
        const DecodedOgg ogg = decodeOgg(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_TRUE(ogg.ok) << planOf(track).fileName;
        found = tracks.emplace(track, StereoBuffer{ogg.left, ogg.right}).first;
    }
    return found->second;
}

const AudioBuffer& monoTrack(int track) {
    static std::map<int, AudioBuffer> tracks;
    auto found = tracks.find(track);
    if (found == tracks.end()) {
        found = tracks.emplace(track, monoMix(decodedTrack(track))).first;
    }
    return found->second;
}

// How sharply the onsets stand out of the pattern folded at the tempo: its spread over its mean.
double grooveSharpness(const AudioBuffer& mono, double beatsPerMinute) {
    const std::vector<double> pattern = foldedOnsetPattern(mono, beatsPerMinute);
    double mean = 0.0;
    for (const double value : pattern) {
        mean += value / double(pattern.size());
    }
    double variance = 0.0;
    for (const double value : pattern) {
        variance += (value - mean) * (value - mean) / double(pattern.size());
    }
    return std::sqrt(variance) / mean;
}

TEST(MusicTracks, GameplayTracksPlayAtTemposOfTheirOwnInWholeBars) {
    std::set<double> tempos;
    for (int track = 0; track < kTrackCount; ++track) {
        const TrackPlan& plan = planOf(track);
        SCOPED_TRACE(plan.fileName);
        if (track >= kFirstGameplayTrack) {
            tempos.insert(plan.beatsPerMinute);
        }
        const std::size_t frames = decodedTrack(track).left.size();
        EXPECT_EQ(frames, musicLoopSamples(trackBars(plan), plan.beatsPerMinute));
        if (track >= kFirstEndlessTrack) {
            // Exactly 120 s, a phrase every 15 s: 16 x (bars per phrase) beats a minute.
            EXPECT_EQ(frames, 120u * 44100u);
            EXPECT_EQ(plan.beatsPerMinute, 16.0 * plan.barsPerPhrase);
            EXPECT_EQ(plan.phrases.size(), 8u);
        } else if (track >= kFirstGameplayTrack) {
            EXPECT_GE(frames, 60u * 44100u);
            EXPECT_LE(frames, 120u * 44100u);
        }
        // The onsets line up with the plan's sixteenths, and with no tempo a little off it.
        const double own = grooveSharpness(monoTrack(track), plan.beatsPerMinute);
        for (const double off : {0.97, 0.99, 0.995, 1.005, 1.01, 1.03}) {
            EXPECT_GT(own, 1.5 * grooveSharpness(monoTrack(track), plan.beatsPerMinute * off)) << "tempo x" << off;
        }
    }
    EXPECT_GE(tempos.size(), 3u);
}

// Reasonable readings of the onset measure: grooves must stay apart under each, not just one.
// The dB reading lifts the quiet bins (hats, the top of every hit); centred frames catch a hit
// in the frame of its own step rather than from the frame's edge.
struct NamedReading {
    const char* name;
    OnsetReading reading;
};
const NamedReading kGrooveReadings[] = {
    {"frames from each step, log(1 + |X|)", {FrameAlignment::StartsOnStep, LogScale::LogOnePlus}},
    {"frames centred on each step, log(1 + |X|)", {FrameAlignment::CentredOnStep, LogScale::LogOnePlus}},
    {"frames centred on each step, log(1 + 1000 |X|)", {FrameAlignment::CentredOnStep, LogScale::LogOnePlusThousand}},
    {"frames from each step, dB", {FrameAlignment::StartsOnStep, LogScale::Decibels}},
    {"frames centred on each step, dB", {FrameAlignment::CentredOnStep, LogScale::Decibels}},
};

TEST(MusicTracks, EveryPairOfGameplayTracksGroovesApart) {
    for (const NamedReading& reading : kGrooveReadings) {
        SCOPED_TRACE(reading.name);
        std::vector<std::vector<double>> patterns(kTrackCount);
        for (int track = kFirstGameplayTrack; track < kTrackCount; ++track) {
            patterns[std::size_t(track)] =
                foldedOnsetPattern(monoTrack(track), planOf(track).beatsPerMinute, reading.reading);
        }
        for (int a = kFirstGameplayTrack; a < kTrackCount; ++a) {
            for (int b = a + 1; b < kTrackCount; ++b) {
                EXPECT_LE(patternCorrelation(patterns[std::size_t(a)], patterns[std::size_t(b)]), 0.85)
                    << planOf(a).fileName << " and " << planOf(b).fileName;
            }
        }
    }
}

TEST(MusicTracks, EachEndlessTrackRisesOnTheOneBeforeAndAZoneChangeNeverDrops) {
    for (int track = kFirstEndlessTrack + 1; track < kTrackCount; ++track) {
        SCOPED_TRACE(planOf(track).fileName);
        const AudioBuffer& before = monoTrack(track - 1);
        const AudioBuffer& after = monoTrack(track);
        EXPECT_GE(onsetDensity(after, wholeSpan(after)), 1.10 * onsetDensity(before, wholeSpan(before)));
        EXPECT_GE(energyShareAbove(after, wholeSpan(after), 2000.0),
                  1.10 * energyShareAbove(before, wholeSpan(before), 2000.0));
        // The game changes track at a phrase change: the new track's start against the end of
        // the one before, which is the furthest the old track gets before it loops.
        const SampleSpan opening = firstSeconds(after, kEndlessPhraseSeconds);
        const SampleSpan closing = lastSeconds(before, kEndlessPhraseSeconds);
        EXPECT_GE(musicLoudness(stereoSpan(decodedTrack(track), opening)),
                  musicLoudness(stereoSpan(decodedTrack(track - 1), closing)));
        EXPECT_GE(onsetDensity(after, opening), onsetDensity(before, closing));
    }
}

TEST(MusicTracks, TheLastEndlessTrackHasLightAndShadeBetweenItsPhrases) {
    // Endless zones 10 and up loop the last track for minutes: one of its phrases breaks down
    // well under the others instead of every phrase sitting at one level.
    const int track = kTrackCount - 1;
    const StereoBuffer& music = decodedTrack(track);
    const std::size_t phrase = std::size_t(std::llround(kEndlessPhraseSeconds * 44100.0));
    std::vector<float> loudness;
    for (std::size_t first = 0; first + phrase <= music.left.size(); first += phrase) {
        loudness.push_back(musicLoudness(stereoSpan(music, {first, first + phrase})));
    }
    ASSERT_EQ(loudness.size(), planOf(track).phrases.size());
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_GE(*loudest - *quietest, 3.0f) << planOf(track).fileName;
}

TEST(MusicTracks, GameplayTracksAreWideAndStayMatchedOnSmallSpeakers) {
    std::vector<float> withoutLows;
    for (int track = 0; track < kTrackCount; ++track) {
        SCOPED_TRACE(planOf(track).fileName);
        const StereoBuffer& music = decodedTrack(track);
        if (track >= kFirstGameplayTrack) {
            EXPECT_GE(sideToMidDecibels(music), -14.0);
        }
        withoutLows.push_back(musicLoudness(highPassed(music, kSmallSpeakerLowestHz)));
    }
    const auto [quietest, loudest] = std::minmax_element(withoutLows.begin(), withoutLows.end());
    EXPECT_LE(*loudest - *quietest, 1.0f);
}

TEST(MusicTracks, LoudnessIsMatchedUnderSafePeaksWithTheLowsLeavingRoomForTheRest) {
    std::vector<float> loudness;
    for (int track = 0; track < kTrackCount; ++track) {
        SCOPED_TRACE(planOf(track).fileName);
        const StereoBuffer& music = decodedTrack(track);
        loudness.push_back(musicLoudness(music));
        EXPECT_LE(gainToDecibels(measureStereoLevels(music.left, music.right).peak), -1.0f);
        const AudioBuffer& mono = monoTrack(track);
        EXPECT_LE(1.0 - energyShareAbove(mono, wholeSpan(mono), kSmallSpeakerLowestHz), 0.7);
    }
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LE(*loudest - *quietest, 1.0f);
}

} // namespace
