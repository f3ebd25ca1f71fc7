// Readers the audio tests check generated files with: WAV through the game's own parser, Ogg
// Vorbis through vorbisfile.
#pragma once

#include <cstdint>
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
