// Mixing and mastering of the music: levels, panning, kick ducking, delay, the wrapped loop
// seam and matched loudness.
#pragma once

#include "tools/audio_ogg_writer.h"
#include "tools/audio_score.h"

constexpr float kMusicTargetRmsDecibels = -16.0f;
// Kept under -1 dBFS with room for the encoder's overshoot.
constexpr float kMusicCeilingDecibels = -2.0f;

// Samples per channel of a loop of whole bars (a bar is 82,687.5 samples, so an even count).
std::size_t musicLoopSamples(int bars);
// The score as a stereo loop exactly `score.bars` long; whatever rings past the end (delay
// echoes, releases) is folded onto the start, so the loop joins itself without a seam.
StereoBuffer mixMusic(const MusicScore& score);
// DC removed, scaled to the target RMS and softly limited under the ceiling.
void masterMusic(StereoBuffer& music);
