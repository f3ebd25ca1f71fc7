// Streamed Ogg Vorbis music over OpenAL buffer queues.
#include "engine/music.h"

#include "engine/audio_device.h"
#include "engine/openal_error.h"
#include "engine/resource_pack.h"

#include <AL/al.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keyed by the source name, which is also the handle callers get. Each entry owns its MusicStream
// until releaseMusic frees it.
std::map<unsigned int, MusicStream*> gMusicStreams;

namespace {

// Shared by all streams: each buffer is decoded here and uploaded before the next.
char gMusicDecodeBlock[kMusicBlockBytes];

// Also reported when the stream opens but has no channels or more than two.
void reportNotOgg() {
    fputs("input does not appear to be in an ogg bitstream\n", stderr);
}

MusicStream* findMusic(unsigned int handle) {
    auto found = gMusicStreams.find(handle);
    return found != gMusicStreams.end() ? found->second : nullptr;
}

// The cursor goes back to 0 so the decoder reads data from the start. The decoder gets &stream as
// the datasource of every callback.
bool openDecoder(MusicStream& stream) {
    const ov_callbacks callbacks = {musicRead, musicSeek, musicClose, musicTell};
    stream.cursor = 0;
    stream.decoderOpen = ov_open_callbacks(&stream, &stream.decoder, nullptr, 0, callbacks) == 0;
    return stream.decoderOpen;
}

// With no decoder open this only clears info, so destroyStream and rewindMusic can call it in any
// state.
void closeDecoder(MusicStream& stream) {
    if (stream.decoderOpen) {
        ov_clear(&stream.decoder);
        stream.decoderOpen = false;
    }
    stream.info = nullptr;
}

// Takes the format of the current logical stream; false for more than two channels.
bool takeStreamInfo(MusicStream& stream) {
    // -1 asks for the logical bitstream the decoder is on now.
    stream.info = ov_info(&stream.decoder, -1);
    if (stream.info == nullptr || stream.info->channels < 1 || stream.info->channels > 2) {
        return false;
    }
    stream.alFormat = stream.info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    stream.sampleRate = int(stream.info->rate);
    return true;
}

void destroyStream(MusicStream* stream) {
    closeDecoder(*stream);
    free(stream->data);
    delete stream;
}

// One byte is allocated for an empty resource so data is never null. stream.size is clamped to
// 0..size: with size 1000, a read of 800 gives 800 and a read of -1 gives 0.
bool readWholeResource(Resource* resource, MusicStream& stream) {
    const int size = resource->size();
    stream.data = static_cast<unsigned char*>(malloc(size > 0 ? size_t(size) : 1));
    if (stream.data == nullptr) {
        return false;
    }
    const int got = size > 0 ? resource->read(stream.data, 1, size) : 0;
    // A failed read (negative) counts as nothing read.
    stream.size = got > 0 ? (got < size ? got : size) : 0;
    stream.cursor = 0;
    return true;
}

// Earlier errors are cleared so the check below sees only these two calls. On failure, whatever
// was made is deleted and the stream keeps no AL names.
bool createAudioObjects(MusicStream& stream) {
    clearOpenAlError();
    ALuint source = 0;
    alGenSources(1, &source);
    ALuint buffers[kMusicBufferCount] = {};
    alGenBuffers(kMusicBufferCount, buffers);
    if (reportOpenAlError("Failed to create OpenAL source") || source == 0) {
        if (source != 0) {
            alDeleteSources(1, &source);
        }
        alDeleteBuffers(kMusicBufferCount, buffers);
        return false;
    }
    stream.source = source;
    for (int i = 0; i < kMusicBufferCount; ++i) {
        stream.buffers[i] = buffers[i];
    }
    return true;
}

// Capped at the ring size because names holds only kMusicBufferCount entries.
void refillProcessedBuffers(MusicStream& stream) {
    ALint processed = 0;
    alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
    if (processed <= 0) {
        return;
    }
    if (processed > kMusicBufferCount) {
        processed = kMusicBufferCount;
    }
    ALuint names[kMusicBufferCount];
    alSourceUnqueueBuffers(stream.source, processed, names);
    fillMusicBuffers(stream, names, processed);
}

} // namespace

// Capped at the bytes left, so at the end of data this returns 0, which the decoder takes as end
// of file.
size_t musicRead(void* buffer, size_t size, size_t count, void* datasource) {
    MusicStream& stream = *static_cast<MusicStream*>(datasource);
    const size_t left = size_t(stream.size - stream.cursor);
    size_t bytes = size * count;
    if (bytes > left) {
        bytes = left;
    }
    memcpy(buffer, stream.data + stream.cursor, bytes);
    stream.cursor += int(bytes);
    return bytes;
}

// A target outside 0..size moves the cursor to the nearer end and returns -1. With size 500,
// SEEK_END and offset -100 land on 400.
int musicSeek(void* datasource, ogg_int64_t offset, int whence) {
    MusicStream& stream = *static_cast<MusicStream*>(datasource);
    ogg_int64_t target = 0;
    if (whence == SEEK_SET) {
        target = offset;
    } else if (whence == SEEK_CUR) {
        target = stream.cursor + offset;
    } else if (whence == SEEK_END) {
        target = stream.size + offset;
    } else {
        return -1;
    }
    if (target < 0) {
        stream.cursor = 0;
        return -1;
    }
    if (target > stream.size) {
        stream.cursor = stream.size;
        return -1;
    }
    stream.cursor = int(target);
    return 0;
}

// Nothing is freed here; destroyStream frees data.
int musicClose(void*) {
    return 0;   // the stream owns its data
}

long musicTell(void* datasource) {
    return static_cast<MusicStream*>(datasource)->cursor;
}

// The resource is closed and deleted whatever the result, since createMusicStream copies every
// byte it needs into the stream.
unsigned int loadMusic(const std::string& name, ResourcePack* pack) {
    if (pack == nullptr || !audioDeviceOpen()) {
        return 0;
    }
    Resource* resource = pack->open(name);
    if (resource == nullptr) {
        return 0;
    }
    const unsigned int handle = createMusicStream(resource);
    resource->close();
    delete resource;
    return handle;
}

// Steps run in this order: read the data, open the decoder, take the format, make the AL objects.
// Each failure goes through destroyStream, which frees only what exists so far.
unsigned int createMusicStream(Resource* resource) {
    if (resource == nullptr || !audioDeviceOpen()) {
        return 0;
    }
    MusicStream* stream = new MusicStream();
    if (!readWholeResource(resource, *stream)) {
        destroyStream(stream);
        return 0;
    }
    if (!openDecoder(*stream) || !takeStreamInfo(*stream)) {
        reportNotOgg();
        destroyStream(stream);
        return 0;
    }
    stream->ended = false;
    stream->state = MusicStopped;
    stream->loop = false;
    if (!createAudioObjects(*stream)) {
        destroyStream(stream);
        return 0;
    }
    // The source is never 0 here, since createAudioObjects rejects 0, so a handle of 0 always
    // means failure.
    gMusicStreams[stream->source] = stream;
    return stream->source;
}

// The decoder is opened again over the same data, and the format is taken again for the new pass.
void rewindMusic(MusicStream& stream) {
    closeDecoder(stream);
    if (!openDecoder(stream) || !takeStreamInfo(stream)) {
        reportNotOgg();
        closeDecoder(stream);
        stream.ended = true;
        return;
    }
    stream.ended = false;
}

int decodeMusicBlock(MusicStream& stream, char* block, int capacity) {
    int filled = 0;
    // Set by a rewind and cleared by decoded bytes: a second end in a row means the track has
    // no samples at all, and looping it would never fill the block.
    bool rewoundWithoutSamples = false;
    while (filled < capacity && !stream.ended) {
        // The arguments ask for little-endian (0), 2-byte (2), signed (1) samples, the layout of
        // the 16-bit AL formats.
        const long n = ov_read(&stream.decoder, block + filled, capacity - filled, 0, 2, 1, &stream.bitstream);
        if (n > 0) {
            filled += int(n);
            rewoundWithoutSamples = false;
        } else if (n < 0) {
            break;   // a decoding error ends this block; the next block carries on
        } else if (!stream.loop || rewoundWithoutSamples) {
            stream.ended = true;
        } else {
            rewindMusic(stream);   // same block, so the loop point has no gap
            rewoundWithoutSamples = true;
        }
    }
    return filled;
}

void fillMusicBuffers(MusicStream& stream, const unsigned int* buffers, int count) {
    for (int i = 0; i < count; ++i) {
        // Once the stream has ended, each buffer is still uploaded and queued, with 0 bytes.
        const int filled = stream.ended ? 0 : decodeMusicBlock(stream, gMusicDecodeBlock, kMusicBlockBytes);
        alBufferData(buffers[i], stream.alFormat, gMusicDecodeBlock, filled, stream.sampleRate);
    }
    alSourceQueueBuffers(stream.source, count, buffers);
}

void playMusic(unsigned int handle) {
    MusicStream* stream = findMusic(handle);
    if (stream == nullptr) {
        return;
    }
    stream->loop = true;
    // Only a stopped stream has an empty queue; filling it again while it plays would queue the
    // same buffer names twice.
    if (stream->state == MusicStopped) {
        fillMusicBuffers(*stream, stream->buffers, kMusicBufferCount);
    }
    alSourcePlay(stream->source);
    stream->state = MusicPlaying;
}

void stopMusic(unsigned int handle) {
    MusicStream* stream = findMusic(handle);
    if (stream == nullptr) {
        return;
    }
    alSourceStop(stream->source);
    // Setting AL_BUFFER to 0 on the stopped source unqueues every buffer, so the next play fills
    // the whole ring afresh.
    alSourcei(stream->source, AL_BUFFER, 0);
    stream->state = MusicStopped;
    rewindMusic(*stream);
}

void releaseMusic(unsigned int handle) {
    MusicStream* stream = findMusic(handle);
    if (stream == nullptr) {
        return;
    }
    // Queued buffers cannot be deleted: empty the queue first.
    alSourceStop(stream->source);
    alSourcei(stream->source, AL_BUFFER, 0);
    alDeleteSources(1, &stream->source);
    alDeleteBuffers(kMusicBufferCount, stream->buffers);
    // Erased before the stream is freed, so the map never holds a freed pointer.
    gMusicStreams.erase(handle);
    destroyStream(stream);
}

void updateMusicStreams() {
    for (auto& entry : gMusicStreams) {
        MusicStream& stream = *entry.second;
        if (stream.state != MusicPlaying) {
            continue;
        }
        ALint sourceState = 0;
        // The state is read before refilling: a source that ran out of queued data has stopped and
        // is played again once refilled.
        alGetSourcei(stream.source, AL_SOURCE_STATE, &sourceState);
        // An ended track plays out what is queued and is not restarted.
        if (stream.ended) {
            continue;
        }
        refillProcessedBuffers(stream);
        // Restarts a source that ran dry between updates.
        if (sourceState == AL_STOPPED) {
            alSourcePlay(stream.source);
        }
    }
}
