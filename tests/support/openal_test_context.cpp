// The default OpenAL device and a current context for audio tests.
#include "support/openal_test_context.h"

#include "engine/sound.h"
#include "engine/tavrik_app.h"

#include <AL/alc.h>

OpenAlTestContext::OpenAlTestContext() {
    gAudioDevice = alcOpenDevice(nullptr);
    gAudioContext = gAudioDevice != nullptr ? alcCreateContext(gAudioDevice, nullptr) : nullptr;
    alcMakeContextCurrent(gAudioContext);
}

OpenAlTestContext::~OpenAlTestContext() {
    stopAllVoices();
    gVoices.clear();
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

bool OpenAlTestContext::ok() const {
    return gAudioContext != nullptr;
}
