// Stereo Ogg Vorbis files encoded with libvorbisenc, byte-for-byte repeatable.
#pragma once

#include "tools/audio_synth.h"

#include <cstdint>
#include <vector>

struct StereoBuffer {
    AudioBuffer left;
    AudioBuffer right;
};

// VBR at the given quality (-0.1 to 1.0) with a fixed stream serial number, so the same samples
// always give the same bytes. Returns an empty vector when the encoder refuses the setup.
std::vector<std::uint8_t> encodeOggVorbis(const StereoBuffer& music, float quality, int serialNumber);
