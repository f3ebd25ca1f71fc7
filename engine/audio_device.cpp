// The default OpenAL device and its context.
#include "engine/audio_device.h"

#include "engine/log.h"

ALCdevice* gAudioDevice = nullptr;
ALCcontext* gAudioContext = nullptr;

void openAudioDevice() {
    gAudioDevice = alcOpenDevice(nullptr);
    gAudioContext = gAudioDevice != nullptr ? alcCreateContext(gAudioDevice, nullptr) : nullptr;
    if (gAudioDevice == nullptr || gAudioContext == nullptr) {
        logMessage("Could not init audio device & context");
    }
    // A null context leaves audio silent; the audio code reports its own failures.
    alcMakeContextCurrent(gAudioContext);
}

void closeAudioDevice() {
    alcMakeContextCurrent(nullptr);
    if (gAudioContext != nullptr) {
        alcDestroyContext(gAudioContext);
        gAudioContext = nullptr;
    }
    if (gAudioDevice != nullptr) {
        alcCloseDevice(gAudioDevice);
        gAudioDevice = nullptr;
    }
}

bool audioDeviceOpen() {
    return alcGetCurrentContext() != nullptr;
}
