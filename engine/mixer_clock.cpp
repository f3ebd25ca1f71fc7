// The mixer's clock: OpenAL Soft's device clock, or the wall clock where there is none.
#include "engine/mixer_clock.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>

namespace {

double wallClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ALCdevice* currentDevice() {
    ALCcontext* context = alcGetCurrentContext();
    return context != nullptr ? alcGetContextsDevice(context) : nullptr;
}

} // namespace

MixerClockExtensions currentMixerClockExtensions() {
    ALCdevice* device = currentDevice();
    if (device == nullptr) {
        return {};
    }
    MixerClockExtensions offered;
    offered.deviceClock = alcIsExtensionPresent(device, "ALC_SOFT_device_clock") != ALC_FALSE;
    offered.sourceLatency = alIsExtensionPresent("AL_SOFT_source_latency") != AL_FALSE;
    return offered;
}

double mixerClockSeconds() { return mixerClockSeconds(currentMixerClockExtensions()); }

double mixerClockSeconds(const MixerClockExtensions& offered) {
    ALCdevice* device = currentDevice();
    if (device == nullptr || !offered.deviceClock) {
        return wallClockSeconds();
    }
    const auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (getInteger64 == nullptr) {
        return wallClockSeconds();
    }
    ALCint64SOFT nanoseconds = 0;
    getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return double(nanoseconds) * 1e-9;
}

double sourcePlaysFromSeconds(unsigned int source) {
    return sourcePlaysFromSeconds(source, currentMixerClockExtensions());
}

double sourcePlaysFromSeconds(unsigned int source, const MixerClockExtensions& offered) {
    // AL_SEC_OFFSET_CLOCK_SOFT is the device clock's: without it the query fails and reads 0, and
    // the start would land on another clock than the one starts are spaced by.
    if (currentDevice() == nullptr || !offered.sourceLatency || !offered.deviceClock) {
        return mixerClockSeconds(offered);
    }
    const auto getSourcedv = reinterpret_cast<LPALGETSOURCEDVSOFT>(alGetProcAddress("alGetSourcedvSOFT"));
    if (getSourcedv == nullptr) {
        return mixerClockSeconds(offered);
    }
    // The offset into the sound (its own seconds) and the device clock, as of one mixer update.
    ALdouble offsetAndClock[2] = {0.0, 0.0};
    getSourcedv(source, AL_SEC_OFFSET_CLOCK_SOFT, offsetAndClock);
    ALfloat pitch = 1.0f;
    alGetSourcef(source, AL_PITCH, &pitch);
    return offsetAndClock[1] - offsetAndClock[0] / double(pitch > 0.0f ? pitch : 1.0f);
}
