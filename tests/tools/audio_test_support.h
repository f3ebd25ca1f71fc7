// Readers the audio tests check generated files with (WAV through the game's own parser, Ogg
// Vorbis through vorbisfile), and a fight's mix as the game plays it: music, a beam loop and kills.
#pragma once

#include "tools/audio_ogg_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedWav {
    bool ok = false;
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;
};

// Parses with the engine's parseWav, exactly as the game loads a cue file.
DecodedWav decodeWav(const std::vector<std::uint8_t>& bytes);
// The samples as floats in [-1, 1).
std::vector<float> wavToFloat(const DecodedWav& wav);

struct DecodedOgg {
    bool ok = false;
    int channels = 0;
    long sampleRate = 0;
    std::vector<float> left;
    std::vector<float> right;
};

DecodedOgg decodeOgg(const std::vector<std::uint8_t>& bytes);

// The mix as OpenAL Soft plays it, with the gains read off the mixer itself (loopback_mixer.h).
// Cues have no position: a mono cue plays centred, alike on both channels, its volume times the
// mixer's centred gain. The music streams through a stereo source of its own.

// The mixer's gain on each output channel for a mono cue at volume 1.
float centredCueGain();
// `length` samples of the track from `from` on, as the mixer plays it at `gain`; nothing if the
// track is shorter.
StereoBuffer musicAsPlayed(const DecodedOgg& track, float gain, std::size_t from, std::size_t length);

// A swarm scene: a stretch of a gameplay track with the firing loop under it and a swarm of kills
// landing on the game's steps (mixer_scene.h).
constexpr double kSwarmSceneStartSeconds = 30.0;
constexpr double kSwarmSceneSeconds = 8.0;

// The scene's stretch of the track at the music gain, or nothing if the track is shorter.
StereoBuffer swarmSceneMusic(const DecodedOgg& track, float gain);
// The mono loop at `volume`, looped from `fromSeconds` into the mix to its end.
void addCentredLoop(StereoBuffer& mix, const std::vector<float>& loop, float volume, double fromSeconds = 0.0);
// One play of the mono sound at `volume`, starting `seconds` into the mix; what runs past its end is cut.
void addCentredAt(StereoBuffer& mix, const std::vector<float>& sound, float volume, double seconds);
struct SwarmRise {
    float riseDb = 0.0f;        // loudest 400 ms of the scene over the loudest 400 ms of its bed
    double pastFullScale = 0.0; // share of the scene's samples past full scale
};

// How far the scene rises over what it was built on (music and loop alone).
SwarmRise measureSwarmRise(const StereoBuffer& bed, const StereoBuffer& scene);

// Writes a spectrogram of both channels' mean (time left to right, 20 Hz to 20 kHz on a log scale
// upward, -10 to -80 dB from white to black, a full-scale sine at 0 dB) to a PNG, for looking at a mix.
bool writeSpectrogramPng(const std::string& path, const StereoBuffer& mix);
