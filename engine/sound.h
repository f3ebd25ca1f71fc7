// Short sound effects: WAV files parsed into OpenAL buffers, and the list of voices playing them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Resource;
class ResourcePack;

// One WAV file in one OpenAL buffer. Buffer 0 means loading failed: such a sound still plays,
// silently.
class Sound {
public:
    Sound() = default;
    // Loads path from pack; a null pack, a missing file or no audio device leaves buffer 0.
    Sound(ResourcePack* pack, const std::string& path);

    // Parses the WAV in resource and uploads it; buffer 0 on any failure or without an audio device.
    void load(Resource* resource);

    unsigned int buffer = 0;
};

struct SoundParams {
    float gain = 1.0f;
    float pitch = 1.0f;
};

enum VoiceState {
    VoiceWaiting = 0,         // delay running
    VoiceWaitingPaused = 1,   // delay frozen
    VoicePlaying = 2,
    VoicePaused = 3,
    VoiceStopped = 4,         // source already deleted; leaves the list at the next update
};

// A playing (or waiting) sound on its own OpenAL source.
struct Voice {
    unsigned int source = 0;
    VoiceState state = VoicePlaying;
    float delay = 0.0f;   // seconds left before a waiting voice starts
};

extern std::vector<Voice> gVoices;

// A PCM WAV file as parseWav reads it; samples are malloc'ed and freed by the reader's caller.
struct WavData {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    unsigned char* samples = nullptr;
    std::uint32_t sampleBytes = 0;
};

// Reads the canonical 44-byte header ("RIFF", "WAVE", a 16-byte PCM "fmt " chunk, then "data")
// and the samples. False, with nothing allocated, for anything else, a short header, or a data
// length beyond the end of the file.
bool parseWav(Resource* resource, WavData& wav);

// The OpenAL format for 8- or 16-bit mono or stereo; -1 for anything else.
int alFormatFor(int channels, int bits);

// Creates a source on the sound's buffer with the given gain, pitch and looping, starting it when
// startNow; returns the source, or 0 when none could be made (with a message, unless there is no
// audio device). Every start, here or when a delay runs out, keeps one file from starting twice
// within 30 ms of output time (see sound_starts.h): it may be held back up to 30 ms, or merged
// into the start already on that sample (which plays louder) or dropped, and then this returns 0.
// A sound that failed to load (buffer 0) plays nothing and always starts.
// The caller registers the source with addVoice.
unsigned int playSound(const Sound& sound, bool loop, const SoundParams& params, bool startNow);
// A voice registered as playing whose start is held back waits for its turn.
void addVoice(const Voice& voice);

// Stops the source, detaches its buffer and deletes it; the caller marks its voice stopped.
void deleteSource(unsigned int source);

// Once per step: starts waiting voices whose delay has run out (or whose held start is due) and
// drops finished ones.
void updateVoices(float dt);
// Freezes playing voices and running delays, and lets them go on again.
void pauseAllVoices();
void resumeAllVoices();
// Deletes the source of every voice not yet stopped; the voices leave at the next update.
void stopAllVoices();
