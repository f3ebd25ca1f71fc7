// Mixing and mastering of the music: levels, panning, kick ducking, delay, the wrapped loop
// seam, lows balanced against the rest and matched loudness.
#pragma once

#include "tools/audio_ogg_writer.h"
#include "tools/audio_score.h"

// Integrated loudness every track is brought to (K-weighted, gated, in LUFS): tracks of
// different spectra then sound equally loud, which equal RMS does not give.
constexpr float kMusicTargetLoudness = -14.5f;
// A small speaker plays little under this.
constexpr double kSmallSpeakerLowestHz = 150.0;
// Kept under -1 dBFS with room for the encoder's overshoot.
constexpr float kMusicCeilingDecibels = -2.0f;

// Samples per channel of a loop of whole bars at the tempo (rounded to the nearest sample).
std::size_t musicLoopSamples(int bars, double beatsPerMinute);
// The score as a stereo loop exactly `score.bars` long at its tempo; whatever rings past the end
// (delay echoes, releases) is folded onto the start, so the loop joins itself without a seam.
// Kick and bass are scaled so that every track loses the same loudness on a small speaker.
StereoBuffer mixMusic(const MusicScore& score);
// Integrated loudness in LUFS: K-weighted, over 400 ms blocks, with the absolute (-70) and
// relative (-10 LU) gates. Very quiet or empty music gives -70.
float musicLoudness(const StereoBuffer& music);
// DC removed, scaled to the target loudness and softly limited under the ceiling.
void masterMusic(StereoBuffer& music);
