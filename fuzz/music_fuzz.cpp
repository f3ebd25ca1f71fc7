// Fuzz target: an Ogg Vorbis track decoded block by block, as the music streams do, without an
// audio device.
#include "fuzz/fuzz_targets.h"

#include "engine/music.h"

#include <cstdlib>
#include <cstring>

namespace {

// Enough blocks for a looping track to wrap at least once on the short seeds.
constexpr int kMostBlocks = 64;

char gBlock[kMusicBlockBytes];

} // namespace

int fuzzMusicStream(const std::uint8_t* data, std::size_t size) {
    MusicStream stream;
    stream.data = static_cast<unsigned char*>(malloc(size > 0 ? size : 1));
    if (size > 0) {
        memcpy(stream.data, data, size);
    }
    stream.size = int(size);
    // Opens the decoder at the start of the data, as a stream is made and rewound.
    rewindMusic(stream);
    stream.loop = size % 2 == 1;   // both the ending and the wrapping path
    for (int i = 0; i < kMostBlocks && !stream.ended; ++i) {
        const int filled = decodeMusicBlock(stream, gBlock, kMusicBlockBytes);
        if (filled < 0 || filled > kMusicBlockBytes) {
            abort();
        }
        if (filled == 0 && !stream.ended) {
            break;   // a decoding error: the player would try again next block
        }
    }
    if (stream.decoderOpen) {
        ov_clear(&stream.decoder);
    }
    free(stream.data);
    return 0;
}

GLOAMRUSH_FUZZ_MAIN(fuzzMusicStream)
