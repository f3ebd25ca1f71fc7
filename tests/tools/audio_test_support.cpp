// Readers the audio tests check generated files with: WAV through the game's own parser, Ogg
// Vorbis through vorbisfile.
#include "audio_test_support.h"

#include "engine/sound.h"
#include "support/memory_resource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct ByteCursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

std::size_t readBytes(void* buffer, std::size_t size, std::size_t count, void* source) {
    ByteCursor& cursor = *static_cast<ByteCursor*>(source);
    const std::size_t wanted = std::min(size * count, cursor.bytes->size() - cursor.position);
    std::memcpy(buffer, cursor.bytes->data() + cursor.position, wanted);
    cursor.position += wanted;
    return wanted;
}

} // namespace

DecodedWav decodeWav(const std::vector<std::uint8_t>& bytes) {
    MemoryResource resource(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    WavData wav;
    DecodedWav decoded;
    if (!parseWav(&resource, wav)) {
        return decoded;
    }
    decoded.ok = true;
    decoded.formatTag = wav.formatTag;
    decoded.channels = wav.channels;
    decoded.sampleRate = int(wav.sampleRate);
    decoded.bitsPerSample = wav.bitsPerSample;
    decoded.samples.resize(wav.sampleBytes / 2);
    std::memcpy(decoded.samples.data(), wav.samples, decoded.samples.size() * 2);
    std::free(wav.samples);
    return decoded;
}

std::vector<float> wavToFloat(const DecodedWav& wav) {
    std::vector<float> samples;
    samples.reserve(wav.samples.size());
    for (const std::int16_t value : wav.samples) {
        samples.push_back(float(value) / 32768.0f);
    }
    return samples;
}

DecodedOgg decodeOgg(const std::vector<std::uint8_t>& bytes) {
    DecodedOgg decoded;
    ByteCursor cursor{&bytes, 0};
    // Read-only callbacks: no seeking, the decoder streams the bytes once.
    const ov_callbacks callbacks{readBytes, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0) {
        return decoded;
    }
    const vorbis_info* info = ov_info(&file, -1);
    decoded.channels = info->channels;
    decoded.sampleRate = info->rate;
    decoded.ok = true;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames < 0) {
            decoded.ok = false;
            break;
        }
        if (frames == 0) {
            break;
        }
        decoded.left.insert(decoded.left.end(), pcm[0], pcm[0] + frames);
        decoded.right.insert(decoded.right.end(), pcm[decoded.channels > 1 ? 1 : 0],
                             pcm[decoded.channels > 1 ? 1 : 0] + frames);
    }
    ov_clear(&file);
    return decoded;
}
