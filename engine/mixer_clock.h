// The mixer's clock: the output time a sound started now begins to play at.
#pragma once

// The clock extensions a device offers. Each function below reads them from the current device;
// the forms that take them let a test see the fallbacks on a device that has both.
struct MixerClockExtensions {
    bool deviceClock = false;     // ALC_SOFT_device_clock: the clock, and a source's reading of it
    bool sourceLatency = false;   // AL_SOFT_source_latency: the call that reads a source against it
};
// Both false without a current device.
MixerClockExtensions currentMixerClockExtensions();

// Seconds on the current device's own clock (OpenAL Soft's ALC_SOFT_device_clock), which counts
// the samples mixed: a source started now plays its first sample on the next update, at the time it
// reads. Without the extension, or without a device, the wall clock: sounds then start about when
// asked. Either only ever runs forward; a new device starts its clock again.
double mixerClockSeconds();
double mixerClockSeconds(const MixerClockExtensions& offered);

// The mixer time a source that was played plays its first sample from, on the clock above: the
// clock less how far into its sound the source has got, both read at one moment
// (AL_SOFT_source_latency, asking for the device clock). A play that reached the mixer just after an
// update began joins the next one, which a clock read before the play cannot tell. Without both
// extensions, the clock now.
double sourcePlaysFromSeconds(unsigned int source);
double sourcePlaysFromSeconds(unsigned int source, const MixerClockExtensions& offered);
