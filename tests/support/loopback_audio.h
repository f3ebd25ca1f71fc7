// OpenAL Soft's loopback device with a current context: the game's own mixer, rendering into memory
// when asked, with no sound card. Stereo floats at 44.1 kHz without the output limiter, so a loud
// mix is heard as it is rather than squeezed.
#pragma once

#include <AL/alc.h>

#include <vector>

class LoopbackAudio {
public:
    // Opens the device and makes its context current; ok() tells whether that worked.
    LoopbackAudio();
    // Closes them and makes the context that was current before current again.
    ~LoopbackAudio();
    LoopbackAudio(const LoopbackAudio&) = delete;
    LoopbackAudio& operator=(const LoopbackAudio&) = delete;

    bool ok() const { return context_ != nullptr; }

    static constexpr int kRate = 44100;

    // The next `frames` of the mix, left and right interleaved; silence when not ok().
    std::vector<float> render(int frames);

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALCcontext* previous_ = nullptr;
};
