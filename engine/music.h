// Streamed Ogg Vorbis music: each track is held whole in memory and decoded a block at a time
// into a ring of OpenAL buffers queued on its own source. The source name is the track's handle.
#pragma once

#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <map>
#include <string>

class Resource;
class ResourcePack;

constexpr int kMusicBufferCount = 16;
// One decode block, and the most one ring buffer holds.
constexpr int kMusicBlockBytes = 16384;

enum MusicState {
    MusicPlaying = 0,
    MusicStopped = 2,
};

struct MusicStream {
    OggVorbis_File decoder{};
    bool decoderOpen = false;        // false once a rewind could not open the track again
    vorbis_info* info = nullptr;     // the current logical stream's information
    int alFormat = 0;                // mono or stereo 16-bit, from info
    int sampleRate = 0;              // from info
    bool ended = false;              // decoding is over: nothing more is queued
    int bitstream = 0;               // current logical bitstream, kept for the decoder
    unsigned char* data = nullptr;   // the whole file (malloc)
    int cursor = 0;                  // the decoder's read position in data
    int size = 0;                    // bytes in data
    MusicState state = MusicStopped;
    bool loop = false;               // restart at the end; set by every play
    unsigned int source = 0;
    unsigned int buffers[kMusicBufferCount] = {};
};

// Every open stream by handle, in ascending order.
extern std::map<unsigned int, MusicStream*> gMusicStreams;

// Opens name in pack and makes a stream of it; 0 when the pack or file is missing or unreadable,
// or there is no audio device.
unsigned int loadMusic(const std::string& name, ResourcePack* pack);
// Reads the whole resource and opens a decoder over it; 0 (everything freed) when it is not an
// Ogg Vorbis stream of one or two channels, no source could be made or there is no audio device.
unsigned int createMusicStream(Resource* resource);
// Starts the track (looping), filling the ring when it was stopped.
void playMusic(unsigned int handle);
// Stops the track, empties its queue and rewinds it, so the next play starts from the beginning.
void stopMusic(unsigned int handle);
// Stops the track and frees its buffers, source, decoder and data.
void releaseMusic(unsigned int handle);
// Once per step: refills the buffers each playing track has finished with.
void updateMusicStreams();

// Opens the decoder again at the start of the data; a failure ends the stream.
void rewindMusic(MusicStream& stream);
// Decodes up to capacity bytes of 16-bit samples, wrapping to the start when the stream loops;
// stops early when the stream ends or the decoder reports an error. Returns the bytes written.
int decodeMusicBlock(MusicStream& stream, char* block, int capacity);
// Decodes one block into each named buffer and queues them all on the stream's source.
void fillMusicBuffers(MusicStream& stream, const unsigned int* buffers, int count);

// The decoder's callbacks over the in-memory file; datasource is the MusicStream.
size_t musicRead(void* buffer, size_t size, size_t count, void* datasource);
int musicSeek(void* datasource, ogg_int64_t offset, int whence);
int musicClose(void* datasource);
long musicTell(void* datasource);
