// The mixer's clock: the output time a sound started now begins to play at.
#pragma once

// Seconds on the current device's own clock (OpenAL Soft's ALC_SOFT_device_clock), which counts
// the samples mixed: a source started now plays its first sample on the next update, at the time it
// reads. Without the extension, or without a device, the wall clock: sounds then start about when
// asked. Either only ever runs forward; a new device starts its clock again.
double mixerClockSeconds();

// The mixer time a source that was played plays its first sample from, on the clock above: the
// clock less how far into its sound the source has got, both read at one moment
// (AL_SOFT_source_latency). A play that reached the mixer just after an update began joins the
// next one, which a clock read before the play cannot tell. Without the extension, the clock now.
double sourcePlaysFromSeconds(unsigned int source);
