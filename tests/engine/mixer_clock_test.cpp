// The mixer's clock: OpenAL Soft's device clock counting the samples mixed, and the wall clock
// where no device is current; and the time a played source plays from, however long after.
#include "engine/mixer_clock.h"

#include "support/loopback_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(MixerClock, CountsTheSamplesTheDeviceMixedAndOnlyThose) {
    LoopbackAudio loopback;
    ASSERT_TRUE(loopback.ok());
    const double opened = mixerClockSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mixerClockSeconds(), opened) << "the clock moved with nothing mixed";
    loopback.render(1024);
    EXPECT_NEAR(mixerClockSeconds() - opened, 1024.0 / LoopbackAudio::kRate, 1e-6);
    loopback.render(3 * 1024);
    EXPECT_NEAR(mixerClockSeconds() - opened, 4096.0 / LoopbackAudio::kRate, 1e-6);
}

// A source played on the loopback device plays from the clock's reading at its play, asked before
// the mixer takes it or updates after, at any pitch and sample rate.
TEST(MixerClock, APlayedSourcePlaysFromTheUpdateItJoinedWhenEverAsked) {
    LoopbackAudio loopback;
    ASSERT_TRUE(loopback.ok());
    struct Case {
        int rate;
        float pitch;
        int framesMixedSince;
    };
    const Case cases[] = {
        {44100, 1.0f, 0}, {44100, 1.0f, 1024}, {44100, 1.0f, 2560}, {22050, 1.0f, 3 * 1024},
        {44100, 1.5f, 2560}, {8000, 0.75f, 2 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, pitch " << c.pitch << ", " << c.framesMixedSince);
        loopback.render(777);   // somewhere between updates
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const std::vector<std::int16_t> silence(std::size_t(c.rate), 0);
        alBufferData(buffer, AL_FORMAT_MONO16, silence.data(), ALsizei(silence.size() * 2), c.rate);
        ALuint source = 0;
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, ALint(buffer));
        alSourcef(source, AL_PITCH, c.pitch);
        const double played = mixerClockSeconds();
        alSourcePlay(source);
        loopback.render(c.framesMixedSince);
        ASSERT_NEAR(mixerClockSeconds() - played, double(c.framesMixedSince) / LoopbackAudio::kRate, 1e-6);
        EXPECT_NEAR(sourcePlaysFromSeconds(source), played, 1e-4);
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
    }
}

TEST(MixerClock, FallsBackToTheWallClockWithoutADevice) {
    ALCcontext* const previous = alcGetCurrentContext();
    alcMakeContextCurrent(nullptr);
    const double before = mixerClockSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double after = mixerClockSeconds();
    alcMakeContextCurrent(previous);
    EXPECT_GE(after - before, 0.030);
    EXPECT_LT(after - before, 10.0);
}

} // namespace
