// The game's own mixer with no sound card: sounds played through OpenAL Soft's loopback device,
// rendered into memory, and the gains it plays a cue and the music at, read off that output.
#pragma once

#include "tools/audio_ogg_writer.h"

#include <cstddef>
#include <vector>

// How the installed OpenAL Soft places the game's sounds on a stereo output, per output channel.
struct MixerGains {
    bool ok = false;
    float centredCue = 0.0f;   // a mono cue with no position, as the game plays every cue
    float musicSame = 0.0f;    // one channel of a stereo track into its own side
    float musicCross = 0.0f;   // one channel of a stereo track into the other side
};

// Read once, from test signals played at gain 1; not ok when the loopback device cannot be had.
const MixerGains& playedMixerGains();

// The first `frames` of the mixer's output (stereo, 44.1 kHz, its output limiter off) with the mono
// cue started at `gain` through the engine's own Sound and playSound, exactly as the game plays it.
// Empty when the loopback device cannot be had.
StereoBuffer renderCueThroughMixer(const std::vector<float>& cue, float gain, std::size_t frames);
// The same for a stereo track on a source of its own, as the music streams.
StereoBuffer renderMusicThroughMixer(const StereoBuffer& music, float gain, std::size_t frames);

// A stereo track playing on the current context's mixer, as the music streams.
struct MusicOnMixer {
    unsigned int source = 0;
    unsigned int buffer = 0;
};
// Starts the track at `gain` on a source of its own; stopMusicOnMixer deletes both.
MusicOnMixer playMusicOnMixer(const StereoBuffer& music, float gain);
void stopMusicOnMixer(const MusicOnMixer& playing);
