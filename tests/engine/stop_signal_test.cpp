// SIGTERM and SIGINT once caught: the run loop ends as if the window were closed, with the whole
// engine stop behind it; a second signal of the same kind still kills.
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/renderer.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "support/pack_fixture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Raises the signal from inside its third step, as a signal may land at any point of a step.
class SignalledApp : public TavrikApp {
public:
    SignalledApp(const AppConfig& config, int signal) : TavrikApp(config), signal_(signal) {}
    void init() override { setWindowMode(false); }
    void update(float) override {
        if (++steps == 3) {
            framesBeforeSignal = frames;
            std::raise(signal_);
        }
    }
    void draw() override {
        // A loop that ignores the signal is ended here rather than by the test's time limit.
        if (++frames == kGiveUpFrames) {
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        }
    }
    void shutdown() override { rendererAliveAtShutdown = renderer != nullptr; }

    static constexpr int kGiveUpFrames = 300;
    int steps = 0;
    int frames = 0;
    int framesBeforeSignal = -1;
    bool rendererAliveAtShutdown = false;

private:
    int signal_;
};

struct StopSignalCase {
    const char* name;
    int signal;
};

void PrintTo(const StopSignalCase& c, std::ostream* out) { *out << c.name; }

const StopSignalCase kStopSignals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};

// Once the test is over, no stop caught and the process's own actions for both stop signals: a
// caught stop would end every later run loop at once, and a handler left behind would catch a later
// test's signal (a one-shot handler is only reset for the signal that came).
class StopSignalActionsGuard {
public:
    StopSignalActionsGuard() {
        sigaction(SIGINT, nullptr, &interrupt);
        sigaction(SIGTERM, nullptr, &terminate);
    }
    ~StopSignalActionsGuard() {
        platformCatchStopSignals();   // forgets the stop caught
        sigaction(SIGINT, &interrupt, nullptr);
        sigaction(SIGTERM, &terminate, nullptr);
    }
    StopSignalActionsGuard(const StopSignalActionsGuard&) = delete;
    StopSignalActionsGuard& operator=(const StopSignalActionsGuard&) = delete;

private:
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

} // namespace

// Each case starts and stops the engine's libraries once, as the game does.
class StopSignalRun : public ::testing::TestWithParam<StopSignalCase> {};

TEST_P(StopSignalRun, ACaughtSignalEndsTheRunLoopThroughTheOrderlyStop) {
    const std::string logPath = userFilePath("GLOAMRUSH", "log.txt");
    ASSERT_FALSE(logPath.empty());
    AppConfig config;
    config.logFilePath = logPath;
    StopSignalActionsGuard actions;
    SignalledApp app(config, GetParam().signal);
    gApp = &app;
    platformCatchStopSignals();

    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;

    EXPECT_EQ(platformStopSignal(), GetParam().signal);
    // The pass that took the signal still draws its frame; the next pass's top ends the loop.
    ASSERT_GE(app.framesBeforeSignal, 0);
    EXPECT_EQ(app.frames, app.framesBeforeSignal + 1);
    EXPECT_TRUE(app.rendererAliveAtShutdown);
    EXPECT_EQ(app.renderer, nullptr);
    const std::vector<std::string> lines = readLines(logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Close Log");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalRun, ::testing::ValuesIn(kStopSignals),
                         [](const ::testing::TestParamInfo<StopSignalCase>& info) { return info.param.name; });

TEST(StopSignal, CatchingAgainForgetsTheLastStop) {
    StopSignalActionsGuard actions;
    platformCatchStopSignals();
    std::raise(SIGINT);
    EXPECT_EQ(platformStopSignal(), SIGINT);
    platformCatchStopSignals();
    EXPECT_EQ(platformStopSignal(), 0);
}

TEST(StopSignalDeathTest, ASecondSignalOfTheSameKindKills) {
    for (const StopSignalCase& c : kStopSignals) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                platformCatchStopSignals();
                std::raise(c.signal);
                std::raise(c.signal);
                std::exit(0);
            },
            ::testing::KilledBySignal(c.signal), "");
    }
}
