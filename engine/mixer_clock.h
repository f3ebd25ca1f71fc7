// The mixer's clock: the output time a sound started now begins to play at.
#pragma once

// Seconds on the current device's own clock (OpenAL Soft's ALC_SOFT_device_clock), which counts
// the samples mixed: a source started now plays its first sample on the next update, at the time it
// reads. Without the extension, or without a device, the wall clock: sounds then start about when
// asked. Either only ever runs forward; a new device starts its clock again.
double mixerClockSeconds();
