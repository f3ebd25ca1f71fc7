// Writes every sound cue WAV and the music tracks into one directory.
#pragma once

#include <string>

// Ogg Vorbis quality of the music (libvorbisenc's scale, -0.1 to 1.0).
constexpr float kMusicQuality = 0.4f;
// Stream serial number of every track; fixed, so the files repeat byte for byte.
constexpr int kMusicSerialNumber = 0x474c4d52;

// Synthesises all cue WAVs and "track_00.ogg" .. "track_06.ogg" into `directory`
// (which must exist). Returns false if any file could not be written.
bool writeAudioPack(const std::string& directory);
