// Canonical 44-byte-header WAV files: 16-bit PCM, mono, 44.1 kHz.
#pragma once

#include "tools/audio_synth.h"

#include <cstdint>
#include <vector>

constexpr int kWavHeaderBytes = 44;

// The complete file: RIFF/WAVE, a 16-byte "fmt " chunk and the "data" chunk, nothing else.
// Samples are rounded to 16 bits and clamped to full scale.
std::vector<std::uint8_t> encodeWav(const AudioBuffer& samples);
