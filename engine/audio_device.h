// The default OpenAL device and its context, opened by the engine start.
#pragma once

#include <AL/alc.h>

// Null while no device or no context is open.
extern ALCdevice* gAudioDevice;
extern ALCcontext* gAudioContext;

// Opens the default device and makes a context current; on failure logs it and leaves audio silent.
void openAudioDevice();
// Releases the context and closes the device.
void closeAudioDevice();
// True while an OpenAL context is current. Without one every OpenAL call fails, so the audio code
// loads and plays nothing and reports nothing: a machine without a sound device runs silent.
bool audioDeviceOpen();
