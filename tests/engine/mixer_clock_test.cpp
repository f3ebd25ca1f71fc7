// The mixer's clock: OpenAL Soft's device clock counting the samples mixed, and the wall clock
// where no device is current.
#include "engine/mixer_clock.h"

#include "support/loopback_audio.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
