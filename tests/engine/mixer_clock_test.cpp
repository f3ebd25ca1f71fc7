// The mixer's clock: OpenAL Soft's device clock counting the samples mixed, and the wall clock
// where no device is current; and the time a played source plays from, however long after, on
// whichever of the two clocks is in use.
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

// A source holding a second of silence at the given rate, deleted with its buffer.
struct SilentSource {
    explicit SilentSource(int rate) {
        alGenBuffers(1, &buffer);
        const std::vector<std::int16_t> silence(std::size_t(rate), 0);
        alBufferData(buffer, AL_FORMAT_MONO16, silence.data(), ALsizei(silence.size() * 2), rate);
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, ALint(buffer));
    }
    ~SilentSource() {
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
    }
    ALuint buffer = 0;
    ALuint source = 0;
};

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
        const SilentSource silent(c.rate);
        alSourcef(silent.source, AL_PITCH, c.pitch);
        const double played = mixerClockSeconds();
        alSourcePlay(silent.source);
        loopback.render(c.framesMixedSince);
        ASSERT_NEAR(mixerClockSeconds() - played, double(c.framesMixedSince) / LoopbackAudio::kRate, 1e-6);
        EXPECT_NEAR(sourcePlaysFromSeconds(silent.source), played, 1e-4);
    }
}

// The source's reading of its start (AL_SOFT_source_latency) is on the device clock
// (ALC_SOFT_device_clock): a device that lacks either has the start read as the clock now, on the
// clock the starts are spaced by, never on another one.
TEST(MixerClock, APlayedSourcePlaysFromTheClockInUseWhateverTheDeviceOffers) {
    LoopbackAudio loopback;
    ASSERT_TRUE(loopback.ok());
    const MixerClockExtensions offered = currentMixerClockExtensions();
    ASSERT_TRUE(offered.deviceClock && offered.sourceLatency) << "OpenAL Soft offers both";
    struct Case {
        const char* name;
        MixerClockExtensions offered;
    };
    const Case cases[] = {
        {"both", {true, true}},
        {"the device clock alone", {true, false}},
        {"the source's reading alone", {false, true}},
        {"neither", {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loopback.render(777);
        const SilentSource silent(LoopbackAudio::kRate);
        const double played = mixerClockSeconds(c.offered);
        alSourcePlay(silent.source);
        loopback.render(2560);
        const double playsFrom = sourcePlaysFromSeconds(silent.source, c.offered);
        const double asked = mixerClockSeconds(c.offered);
        EXPECT_GE(playsFrom, played - 1e-4);
        EXPECT_LE(playsFrom, asked + 1e-4);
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
