// The frame brake on a scripted clock: frames that come back at once are held to the display's
// period, frames a waiting swap already paced are left alone, and the run loop brakes through it.
#include "engine/frame_pacer.h"

#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "support/no_pending_stop_signal.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Time moves only when the test says so, or when the pacer waits (waking lateBy after the deadline).
class ScriptedClock : public PacerClock {
public:
    double now() override {
        time += perCall;
        return time;
    }
    void waitUntil(double deadline) override {
        waits.push_back(deadline);
        if (deadline > time) {
            time = deadline + lateBy;
        }
    }

    double time = 100.0;
    double perCall = 0.0;   // what each look at the clock costs: a frame's work in the loop test
    double lateBy = 0.0;
    std::vector<double> waits;
};

constexpr double k60Hz = 1.0 / 60.0;

// Runs frames of the given lengths (seconds of work and swap each) and returns when each was let go.
std::vector<double> releases(FramePacer& pacer, ScriptedClock& clock, const std::vector<double>& frames) {
    std::vector<double> released;
    for (const double frame : frames) {
        clock.time += frame;
        paceFrame(pacer, clock);
        released.push_back(clock.time);
    }
    return released;
}

TEST(FramePacer, FramesThatComeBackAtOnceAreHeldToThePeriod) {
    for (const int rate : {60, 144}) {
        SCOPED_TRACE(rate);
        FramePacer pacer;
        pacer.period = refreshPeriod(rate);
        ScriptedClock clock;
        const std::vector<double> released = releases(pacer, clock, std::vector<double>(40, 0.004));
        // The first frames run free until it is plain that the swap does not wait.
        const size_t braked = size_t(kQuickFramesToBrake);
        EXPECT_EQ(clock.waits.size(), released.size() - braked);
        for (size_t i = braked + 1; i < released.size(); ++i) {
            EXPECT_NEAR(released[i] - released[i - 1], pacer.period, 1e-9) << "frame " << i;
        }
    }
}

TEST(FramePacer, FramesTheSwapOrTheWorkAlreadyPacedAreNeverHeld) {
    struct Case {
        const char* name;
        std::vector<double> frames;
    };
    const Case cases[] = {
        {"a swap that waits for the display", std::vector<double>(30, k60Hz)},
        // A display a little faster than its rounded rate, and a swap that returns unevenly.
        {"a waiting swap on a faster display", std::vector<double>(30, 1.0 / 60.4)},
        {"a waiting swap with jitter", {k60Hz, 0.0187, 0.0147, 0.0167, 0.0181, 0.0153, 0.0167, 0.0190, 0.0151}},
        {"one late frame and one early one", {k60Hz, k60Hz, 0.030, 0.003, k60Hz, k60Hz}},
        {"frames slower than the period", std::vector<double>(30, 0.025)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        ScriptedClock clock;
        releases(pacer, clock, c.frames);
        EXPECT_TRUE(clock.waits.empty()) << clock.waits.size() << " waits";
    }
}

TEST(FramePacer, ASleepThatWakesLateDoesNotSlowTheRate) {
    FramePacer pacer;
    ScriptedClock clock;
    clock.lateBy = 0.0008;
    releases(pacer, clock, std::vector<double>(30, 0.004));
    ASSERT_GT(clock.waits.size(), 2u);
    for (size_t i = 1; i < clock.waits.size(); ++i) {
        EXPECT_NEAR(clock.waits[i] - clock.waits[i - 1], k60Hz, 1e-9) << "wait " << i;
    }
}

TEST(FramePacer, WorkThatGrowsPastThePeriodLetsTheFramesGoAtOnce) {
    FramePacer pacer;
    ScriptedClock clock;
    releases(pacer, clock, std::vector<double>(10, 0.004));
    const size_t waitsBefore = clock.waits.size();
    ASSERT_GT(waitsBefore, 0u);
    releases(pacer, clock, std::vector<double>(10, 0.020));
    EXPECT_EQ(clock.waits.size(), waitsBefore);
}

TEST(FramePacer, ADisabledPacerNeverWaits) {
    FramePacer pacer;
    pacer.enabled = false;
    ScriptedClock clock;
    releases(pacer, clock, std::vector<double>(30, 0.001));
    EXPECT_TRUE(clock.waits.empty());
}

TEST(FramePacer, PeriodFollowsTheRefreshRateAndIs60HzWhenUnknown) {
    EXPECT_DOUBLE_EQ(refreshPeriod(60), k60Hz);
    EXPECT_DOUBLE_EQ(refreshPeriod(144), 1.0 / 144.0);
    EXPECT_DOUBLE_EQ(refreshPeriod(75), 1.0 / 75.0);
    EXPECT_DOUBLE_EQ(refreshPeriod(0), k60Hz);
    EXPECT_DOUBLE_EQ(refreshPeriod(-1), k60Hz);
}

// ---------------------------------------------------------------- in the run loop, under Xvfb

class FramesApp : public TavrikApp {
public:
    FramesApp() : TavrikApp(AppConfig()) {}
    void init() override { setWindowMode(false); }
    void update(float) override {}
    void draw() override {
        if (++frames >= 12) {
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        }
    }
    int frames = 0;
};

// Xvfb's swap returns at once and its display tells no rate: the loop brakes to 60 Hz, unless the
// brake is switched off for a benchmark.
TEST(FramePacerInTheLoop, TheLoopBrakesUnlessTheSwitchTurnsTheBrakeOff) {
    const char* before = getenv("GLOAMRUSH_NO_FRAME_BRAKE");
    const std::string saved = before != nullptr ? before : "";
    PacerClock* const systemClock = gPacerClock;
    NoPendingStopSignal noStop;
    for (const bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff ? "switched off" : "braking");
        if (switchedOff) {
            setenv("GLOAMRUSH_NO_FRAME_BRAKE", "1", 1);
        } else {
            unsetenv("GLOAMRUSH_NO_FRAME_BRAKE");
        }
        ScriptedClock clock;
        clock.perCall = 0.002;
        gPacerClock = &clock;
        FramesApp app;
        gApp = &app;
        EXPECT_EQ(app.run(), 0);
        gApp = nullptr;
        gPacerClock = systemClock;
        if (switchedOff) {
            EXPECT_TRUE(clock.waits.empty());
            continue;
        }
        EXPECT_EQ(clock.waits.size(), size_t(app.frames - kQuickFramesToBrake));
        for (size_t i = 1; i < clock.waits.size(); ++i) {
            EXPECT_NEAR(clock.waits[i] - clock.waits[i - 1], k60Hz, 1e-9) << "wait " << i;
        }
    }
    if (before != nullptr) {
        setenv("GLOAMRUSH_NO_FRAME_BRAKE", saved.c_str(), 1);
    } else {
        unsetenv("GLOAMRUSH_NO_FRAME_BRAKE");
    }
}

} // namespace
