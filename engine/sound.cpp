// Short sound effects: WAV parsing, OpenAL buffers, and the voices that play them.
#include "engine/sound.h"

#include "engine/audio_device.h"
#include "engine/mixer_clock.h"
#include "engine/openal_error.h"
#include "engine/resource_pack.h"
#include "engine/sound_starts.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::vector<Voice> gVoices;

namespace {

// The latest start of every file, so that none starts twice within a few milliseconds of output.
SoundStartLog gSoundStarts;

constexpr int kWavHeaderBytes = 44;

// A negative result from a reader counts as nothing read.
bool readExactly(Resource* resource, void* out, int bytes) {
    return resource->read(out, 1, bytes) == bytes;
}

bool readU16(Resource* resource, std::uint16_t& value) {
    unsigned char bytes[2];
    if (!readExactly(resource, bytes, 2)) {
        return false;
    }
    value = std::uint16_t(bytes[0] | bytes[1] << 8);
    return true;
}

bool readU32(Resource* resource, std::uint32_t& value) {
    unsigned char bytes[4];
    if (!readExactly(resource, bytes, 4)) {
        return false;
    }
    value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
            std::uint32_t(bytes[3]) << 24;
    return true;
}

bool readTag(Resource* resource, const char* tag) {
    char bytes[4];
    return readExactly(resource, bytes, 4) && memcmp(bytes, tag, 4) == 0;
}

bool readWavHeader(Resource* resource, WavData& wav) {
    std::uint32_t ignored = 0;
    if (!readTag(resource, "RIFF") || !readU32(resource, ignored) || !readTag(resource, "WAVE") ||
        !readTag(resource, "fmt ") || !readU32(resource, ignored)) {
        return false;
    }
    if (!readU16(resource, wav.formatTag) || wav.formatTag != 1) {
        return false;
    }
    if (!readU16(resource, wav.channels) || !readU32(resource, wav.sampleRate) ||
        !readU32(resource, wav.byteRate)) {
        return false;
    }
    // Computed wide so that absurd fields cannot wrap into a match.
    if (!readU16(resource, wav.blockAlign) || !readU16(resource, wav.bitsPerSample)) {
        return false;
    }
    const std::uint64_t expectedByteRate =
        std::uint64_t(wav.bitsPerSample) * wav.channels * wav.sampleRate / 8;
    if (expectedByteRate != wav.byteRate) {
        return false;
    }
    return readTag(resource, "data") && readU32(resource, wav.sampleBytes);
}

bool readWavSamples(Resource* resource, WavData& wav) {
    // A declared length beyond the file is refused before anything is allocated.
    const std::int64_t available = std::int64_t(resource->size()) - kWavHeaderBytes;
    if (std::int64_t(wav.sampleBytes) > available) {
        return false;
    }
    unsigned char* samples = static_cast<unsigned char*>(malloc(wav.sampleBytes > 0 ? wav.sampleBytes : 1));
    if (samples == nullptr) {
        return false;
    }
    if (!readExactly(resource, samples, int(wav.sampleBytes))) {
        free(samples);
        return false;
    }
    wav.samples = samples;
    return true;
}

void setGain(unsigned int source, float gain) {
    // OpenAL clamps a source's gain to its AL_MAX_GAIN (1 by default), so a gain above 1 raises the
    // ceiling; the floor of 1 puts a reused name back to the default.
    alSourcef(source, AL_MAX_GAIN, std::max(gain, 1.0f));
    alSourcef(source, AL_GAIN, gain);
}

enum class StartOutcome { Playing, Held, Gone };

// Plays a source its start was granted to, noting where the mixer really put it.
StartOutcome play(unsigned int source) {
    alSourcePlay(source);
    gSoundStarts.notePlaysFrom(source, sourcePlaysFromSeconds(source));
    return StartOutcome::Playing;
}

// Starts the source unless its file starts within the spacing of another start: then it is merged
// into that one (its own source deleted), held for its turn, or dropped (deleted).
// A sound that failed to load plays nothing, and nothing of it adds up.
StartOutcome startSpaced(unsigned int source) {
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    if (buffer == 0) {
        alSourcePlay(source);
        return StartOutcome::Playing;
    }
    const double now = mixerClockSeconds();
    StartDecision decision;
    if (gSoundStarts.holds(source)) {
        decision = gSoundStarts.askHeld(source, now);
    } else {
        ALfloat gain = 1.0f;
        alGetSourcef(source, AL_GAIN, &gain);
        decision = gSoundStarts.ask(unsigned(buffer), source, gain, now);
    }
    switch (decision.choice) {
    case StartChoice::Start:
        return play(source);
    case StartChoice::Hold:
        return StartOutcome::Held;
    case StartChoice::Merge:
        setGain(decision.source, decision.gain);
        break;
    case StartChoice::Drop:
        break;
    }
    deleteSource(source);
    return StartOutcome::Gone;
}

// True when the voice is done and leaves the list.
bool advanceVoice(Voice& voice, float dt) {
    switch (voice.state) {
    case VoiceWaiting: {
        voice.delay = std::max(voice.delay - dt, 0.0f);
        if (voice.delay > 0.0f) {
            return false;
        }
        const StartOutcome outcome = startSpaced(voice.source);
        if (outcome == StartOutcome::Playing) {
            voice.state = VoicePlaying;
        }
        return outcome == StartOutcome::Gone;
    }
    case VoicePlaying: {
        clearOpenAlError();
        ALint sourceState = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &sourceState);
        const bool queryFailed = alGetError() != AL_NO_ERROR;
        if (!queryFailed && sourceState != AL_STOPPED) {
            return false;
        }
        deleteSource(voice.source);
        return true;
    }
    case VoiceStopped:
        return true;
    default:
        return false;
    }
}

} // namespace

Sound::Sound(ResourcePack* pack, const std::string& path) {
    if (pack == nullptr || !audioDeviceOpen()) {
        return;
    }
    Resource* resource = pack->open(path);
    if (resource == nullptr) {
        return;
    }
    load(resource);
    resource->close();
    delete resource;
}

void Sound::load(Resource* resource) {
    buffer = 0;
    WavData wav;
    if (!audioDeviceOpen() || !parseWav(resource, wav)) {
        return;
    }
    clearOpenAlError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (reportOpenAlError("Failed to allocate OpenAL buffer")) {
        free(wav.samples);
        return;
    }
    clearOpenAlError();
    alBufferData(name, alFormatFor(wav.channels, wav.bitsPerSample), wav.samples, ALsizei(wav.sampleBytes),
                 ALsizei(wav.sampleRate));
    if (reportOpenAlError("Failed to fill OpenAL buffers")) {
        alDeleteBuffers(1, &name);   // an empty buffer is of no use and would only leak
    } else {
        buffer = name;
    }
    free(wav.samples);
}

bool parseWav(Resource* resource, WavData& wav) {
    if (resource == nullptr) {
        return false;
    }
    WavData parsed;
    if (!readWavHeader(resource, parsed) || !readWavSamples(resource, parsed)) {
        return false;
    }
    wav = parsed;
    return true;
}

int alFormatFor(int channels, int bits) {
    if (channels == 1 && bits == 8) {
        return AL_FORMAT_MONO8;
    }
    if (channels == 1 && bits == 16) {
        return AL_FORMAT_MONO16;
    }
    if (channels == 2 && bits == 8) {
        return AL_FORMAT_STEREO8;
    }
    if (channels == 2 && bits == 16) {
        return AL_FORMAT_STEREO16;
    }
    return -1;
}

unsigned int playSound(const Sound& sound, bool loop, const SoundParams& params, bool startNow) {
    if (!audioDeviceOpen()) {
        return 0;
    }
    clearOpenAlError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (source != 0) {
        alSourcei(source, AL_BUFFER, ALint(sound.buffer));
    }
    if (reportOpenAlError("Failed to create OpenAL source")) {
        if (source != 0) {
            alDeleteSources(1, &source);
        }
        return 0;
    }
    setGain(source, params.gain);
    alSourcef(source, AL_PITCH, params.pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (startNow && startSpaced(source) == StartOutcome::Gone) {
        return 0;
    }
    return source;
}

void addVoice(const Voice& voice) {
    gVoices.push_back(voice);
    // A start held back for the spacing waits for its turn.
    if (voice.state == VoicePlaying && gSoundStarts.holds(voice.source)) {
        gVoices.back().state = VoiceWaiting;
        gVoices.back().delay = 0.0f;
    }
}

void deleteSource(unsigned int source) {
    if (!audioDeviceOpen()) {
        return;   // no source was ever made
    }
    clearOpenAlError();
    const ALuint name = source;
    alSourceStop(name);
    alSourcei(name, AL_BUFFER, 0);
    alDeleteSources(1, &name);
    reportOpenAlError("Failed to delete OpenAL source");
    gSoundStarts.forgetSource(source);
}

void updateVoices(float dt) {
    size_t index = 0;
    while (index < gVoices.size()) {
        if (advanceVoice(gVoices[index], dt)) {
            gVoices[index] = gVoices.back();
            gVoices.pop_back();
        } else {
            ++index;
        }
    }
}

void pauseAllVoices() {
    for (Voice& voice : gVoices) {
        if (voice.state == VoicePlaying) {
            alSourcePause(voice.source);
            voice.state = VoicePaused;
        } else if (voice.state == VoiceWaiting) {
            voice.state = VoiceWaitingPaused;
        }
    }
}

void resumeAllVoices() {
    for (Voice& voice : gVoices) {
        if (voice.state == VoicePaused) {
            alSourcePlay(voice.source);
            voice.state = VoicePlaying;
        } else if (voice.state == VoiceWaitingPaused) {
            voice.state = VoiceWaiting;
        }
    }
}

void stopAllVoices() {
    for (Voice& voice : gVoices) {
        if (voice.state != VoiceStopped) {
            deleteSource(voice.source);
            voice.state = VoiceStopped;
        }
    }
    gSoundStarts.clear();
}
