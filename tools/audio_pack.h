// Writes every sound cue WAV and the music tracks into one directory.
#pragma once

#include "tools/audio_score.h"

#include <string>
#include <vector>

// Ogg Vorbis quality of the music (libvorbisenc's scale, -0.1 to 1.0).
constexpr float kMusicQuality = 0.4f;
// Stream serial number of every track; fixed, so the files repeat byte for byte.
constexpr int kMusicSerialNumber = 0x474c4d52;

// Synthesises all cue WAVs and "track_00.ogg" .. "track_06.ogg" into `directory` (which must exist),
// on at most `jobs` threads at once; the files are the same whatever the count. Returns false if any
// file could not be written.
bool writeAudioPack(const std::string& directory, int jobs);
// The same with the given tracks in place of the game's seven.
bool writeAudioPack(const std::string& directory, const std::vector<TrackPlan>& tracks, int jobs);
