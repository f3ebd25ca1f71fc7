// OpenAL Soft's loopback device with a current context, for tests that hear the mix.
#include "support/loopback_audio.h"

#include <AL/alext.h>

LoopbackAudio::LoopbackAudio() {
    // The loopback opener is an extension looked up by name; if it is absent, device_ stays null
    // and ok() is false.
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    device_ = open != nullptr ? open(nullptr) : nullptr;
    if (device_ == nullptr) {
        return;
    }
    // The zero-terminated list asks for 44.1 kHz stereo float output with the output limiter off.
    const ALCint attributes[] = {ALC_FREQUENCY,       kRate,          ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                                 0};
    context_ = alcCreateContext(device_, attributes);
    // The context that was current before is saved so the destructor can make it current again.
    previous_ = alcGetCurrentContext();
    // If the new context cannot be made current it is destroyed, so ok() turns false, while the
    // open device is still closed by the destructor.
    if (context_ != nullptr && !alcMakeContextCurrent(context_)) {
        alcDestroyContext(context_);
        context_ = nullptr;
    }
}

LoopbackAudio::~LoopbackAudio() {
    if (context_ != nullptr) {
        alcMakeContextCurrent(previous_);
        alcDestroyContext(context_);
    }
    if (device_ != nullptr) {
        alcCloseDevice(device_);
    }
}

std::vector<float> LoopbackAudio::render(int frames) {
    // Two floats per frame, interleaved left and right, zero-filled so that any failure below
    // returns silence.
    std::vector<float> mix(std::size_t(frames) * 2, 0.0f);
    const auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    if (ok() && renderSamples != nullptr) {
        renderSamples(device_, mix.data(), frames);
    }
    return mix;
}
