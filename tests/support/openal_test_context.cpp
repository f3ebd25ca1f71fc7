// The default OpenAL device and a current context for audio tests.
#include "support/openal_test_context.h"

#include "engine/audio_device.h"
#include "engine/sound.h"
#include "engine/tavrik_app.h"

OpenAlTestContext::OpenAlTestContext() { openAudioDevice(); }

OpenAlTestContext::~OpenAlTestContext() {
    stopAllVoices();
    gVoices.clear();
    closeAudioDevice();
}

bool OpenAlTestContext::ok() const {
    return gAudioContext != nullptr;
}
