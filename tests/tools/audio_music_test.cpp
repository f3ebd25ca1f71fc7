// Tests of the music mix: loop lengths in whole bars, a seam identical to playing on, the
// loudness meter, and mastering that evens out loudness under the ceiling.
#include "tools/audio_measure.h"
#include "tools/audio_music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

NoteEvent note(Instrument instrument, double beat, double beats, float pitch) {
    NoteEvent event;
    event.instrument = instrument;
    event.beat = beat;
    event.beats = beats;
    event.note = pitch;
    event.velocity = 0.9f;
    event.brightness = 0.6f;
    return event;
}

// Two bars whose pad and lead echoes ring on well past the end of the loop. (Noise drums are
// left out: each hit reads the noise table at a place chosen by its beat, so a copy shifted by
// a loop would not sound the same.)
MusicScore shortScore() {
    MusicScore score;
    score.bars = 2;
    for (int beat = 0; beat < 8; ++beat) {
        score.events.push_back(note(Instrument::Kick, beat, 0.25, 0.0f));
        score.events.push_back(note(Instrument::Arp, beat + 0.5, 0.2, 69.0f + float(beat % 3) * 3.0f));
        score.events.push_back(note(Instrument::Bass, beat + 0.5, 0.4, 45.0f));
    }
    score.events.push_back(note(Instrument::Pad, 4.0, 4.0, 60.0f));
    score.events.push_back(note(Instrument::Lead, 6.5, 1.5, 76.0f));
    return score;
}

// The same score played twice in a row.
MusicScore repeated(const MusicScore& score) {
    MusicScore twice = score;
    twice.bars = score.bars * 2;
    for (NoteEvent event : score.events) {
        event.beat += score.bars * 4;
        twice.events.push_back(event);
    }
    return twice;
}

TEST(MusicMix, LoopsAreWholeBarsAndAnEndlessTrackIsExactly120Seconds) {
    // Eight phrases of 15 s at 16 x (bars per phrase) beats a minute.
    EXPECT_EQ(musicLoopSamples(64, 128.0), 5292000u);
    EXPECT_EQ(musicLoopSamples(72, 144.0), 5292000u);
    EXPECT_EQ(musicLoopSamples(80, 160.0), 5292000u);
    EXPECT_EQ(musicLoopSamples(8, 128.0), 661500u); // one 15-second phrase
    EXPECT_EQ(musicLoopSamples(2, 128.0), 165375u);
    EXPECT_EQ(musicLoopSamples(2, 120.0), 176400u);
    const StereoBuffer loop = mixMusic(shortScore());
    EXPECT_EQ(loop.left.size(), 165375u);
    EXPECT_EQ(loop.right.size(), 165375u);
    MusicScore faster = shortScore();
    faster.beatsPerMinute = 160.0;
    EXPECT_EQ(mixMusic(faster).left.size(), 132300u); // 2 bars of 1.5 s
}

TEST(MusicMix, TheFoldedLoopEqualsThePassAfterItWhenPlayedTwice) {
    // Playing the loop on means each pass hears the tails of the passes before it. The second
    // pass of a twice-played score hears exactly those, so the single folded loop must match it.
    const MusicScore score = shortScore();
    const StereoBuffer once = mixMusic(score);
    const StereoBuffer twice = mixMusic(repeated(score));
    const std::size_t loop = once.left.size();
    ASSERT_EQ(twice.left.size(), 2 * loop);
    float largestDifference = 0.0f;
    float peak = 0.0f;
    for (std::size_t i = 0; i < loop; ++i) {
        largestDifference = std::max(largestDifference, std::fabs(once.left[i] - twice.left[loop + i]));
        largestDifference = std::max(largestDifference, std::fabs(once.right[i] - twice.right[loop + i]));
        peak = std::max(peak, std::fabs(once.left[i]));
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(largestDifference, 1e-4f * peak);
}

StereoBuffer sine(float hz, float leftAmplitude, float rightAmplitude, int samples) {
    StereoBuffer music;
    for (int i = 0; i < samples; ++i) {
        const float value = std::sin(6.2831853f * hz * float(i) / 44100.0f);
        music.left.push_back(leftAmplitude * value);
        music.right.push_back(rightAmplitude * value);
    }
    return music;
}

TEST(MusicMix, LoudnessReadsTheReferenceToneAndWeighsBassBelowPresence) {
    // The loudness standard's reference: a 1 kHz sine at 0 dBFS peak in one channel reads -3.01.
    EXPECT_NEAR(musicLoudness(sine(1000.0f, 0.1f, 0.0f, 132300)), -23.01f, 0.15f);
    EXPECT_NEAR(musicLoudness(sine(1000.0f, 0.1f, 0.1f, 132300)), -20.0f, 0.15f);
    // At equal RMS, 40 Hz reads quieter and 4 kHz louder than 1 kHz.
    const float presence = musicLoudness(sine(4000.0f, 0.1f, 0.1f, 132300));
    const float rumble = musicLoudness(sine(40.0f, 0.1f, 0.1f, 132300));
    EXPECT_GT(presence, -20.0f + 2.5f);
    EXPECT_LT(rumble, -20.0f - 2.0f);
    EXPECT_LE(musicLoudness(StereoBuffer{}), -70.0f);
}

TEST(MusicMix, MasteringBringsQuietSpikyAndBassHeavyMixesToOneLoudnessUnderTheCeiling) {
    const float minusOneDb = std::pow(10.0f, -1.0f / 20.0f);
    StereoBuffer quiet;
    StereoBuffer spiky;
    StereoBuffer bassHeavy;
    for (int i = 0; i < 88200; ++i) {
        const float tone = std::sin(6.2831853f * 220.0f * float(i) / 44100.0f);
        quiet.left.push_back(0.03f * tone + 0.01f); // with a DC offset to remove
        quiet.right.push_back(0.02f * tone);
        const float spike = i % 20000 < 40 ? 0.9f : 0.0f; // kicks far above the body
        spiky.left.push_back(0.05f * tone + spike);
        spiky.right.push_back(0.05f * tone - spike);
        const float bass = std::sin(6.2831853f * 50.0f * float(i) / 44100.0f);
        bassHeavy.left.push_back(0.3f * bass + 0.01f * tone);
        bassHeavy.right.push_back(0.3f * bass + 0.01f * tone);
    }
    for (StereoBuffer* music : {&quiet, &spiky, &bassHeavy}) {
        masterMusic(*music);
        EXPECT_NEAR(musicLoudness(*music), kMusicTargetLoudness, 0.25f);
        const SignalLevels levels = measureStereoLevels(music->left, music->right);
        EXPECT_LT(levels.peak, minusOneDb);
        EXPECT_LT(std::fabs(measureLevels(music->left).dc), 1e-4f);
    }
}

} // namespace
