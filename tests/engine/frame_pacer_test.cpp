// The frame brake on a scripted clock: a loop that runs ahead of the display is held to its refresh,
// uneven frames included; a swap that waits for the display is never braked, whether or not its rate
// is known and whatever frames it lets queue, and a brake is let go now and then; and in the real
// loop under Xvfb the brake holds and follows the display's mode.
#include "engine/frame_pacer.h"

#include "engine/random.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "support/no_pending_stop_signal.h"
#include "support/private_x_server.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Status, ...) would rename its names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Time moves only when the test says so, or when the pacer waits (waking lateBy after the deadline).
// Work moves both clocks; waiting moves only the wall clock, as does a busy machine taking the
// processor away at a look at the clock.
class ScriptedClock : public PacerClock {
public:
    double now() override {
        work(perCall);
        if (busy != nullptr && randomValue(*busy) < loseChance) {
            time += loseFor * double(randomValue(*busy)) / double(kRandomMax);
        }
        return time;
    }
    void waitUntil(double deadline) override {
        if (keepWaits) {
            waits.push_back(deadline);
        }
        if (deadline > time) {
            waited += deadline + lateBy - time;
            time = deadline + lateBy;
        }
    }
    double cpuNow() override { return cpu; }
    void work(double seconds) {
        time += seconds;
        cpu += seconds;
    }

    double time = 100.0;
    double cpu = 0.0;
    double perCall = 0.0;   // what each look at the clock costs: a frame's work in the loop test
    double lateBy = 0.0;
    std::vector<double> waits;
    bool keepWaits = true;
    double waited = 0.0;              // in all
    RandomStream* busy = nullptr;     // draws when the processor is lost, and for how long
    int loseChance = 0;               // out of kRandomMax + 1
    double loseFor = 0.0;             // at most
};

constexpr double k60Hz = 1.0 / 60.0;
constexpr double k144Hz = 1.0 / 144.0;

// The display the loop swaps to, with a swap that does or does not wait for its refresh. One that
// waits returns once no more than its queue of frames is left waiting for a refresh (a queue of 0:
// at the refresh that shows the frame), or (as some GL drivers do) at once, the next frame then
// waiting for the refresh that shows it before it can draw; one that does not returns once it has
// copied the frame. The refresh is the display's true one, which may differ from the rate reported.
enum class SwapKind { Waits, WaitsAtTheNextFrame, DoesNotWait };
struct Monitor {
    double refresh;
    SwapKind swap;
    std::size_t queue = 0;   // frames a waiting swap lets wait for their refresh before it waits itself
};
constexpr double kCopyTime = 0.0005;

double nextRefresh(double time, double refresh) { return (std::floor(time / refresh + 1e-9) + 1.0) * refresh; }

// What a run of frames did: when the pacer let each go, the refresh that showed it (where the swap
// waits), and how many the brake held.
struct ShownFrames {
    std::vector<double> released;
    std::vector<double> shown;
    int braked = 0;
    int firstBraked = -1;  // the first frame the brake held
    int lastBraked = -1;   // the last frame the brake held
};

// Swaps a frame at the clock's time onto a display whose swap waits, and returns once the display's
// queue has room for it.
void swapAndWait(ScriptedClock& clock, const Monitor& display, std::deque<double>& waiting, double& shownAt) {
    while (!waiting.empty() && waiting.front() <= clock.time) {
        waiting.pop_front();
    }
    shownAt = nextRefresh(std::max(clock.time, shownAt), display.refresh);
    waiting.push_back(shownAt);
    if (waiting.size() > display.queue) {
        clock.time = waiting[waiting.size() - 1 - display.queue];
    }
}

// Swaps a frame at the clock's time onto the display, and returns when its swap does; shownAt is the
// refresh that shows it (where the swap does not wait, the time it was copied).
void swapOnto(ScriptedClock& clock, const Monitor& display, std::deque<double>& waiting, double& shownAt) {
    switch (display.swap) {
    case SwapKind::Waits:
        swapAndWait(clock, display, waiting, shownAt);
        break;
    case SwapKind::WaitsAtTheNextFrame:
        shownAt = nextRefresh(std::max(clock.time, shownAt), display.refresh);
        break;
    case SwapKind::DoesNotWait:
        clock.work(kCopyTime);
        shownAt = clock.time;
        break;
    }
}

// Runs frames of the given work (seconds before the swap) on the display, the pacer after each swap.
ShownFrames runFrames(FramePacer& pacer, ScriptedClock& clock, const Monitor& display,
                      const std::vector<double>& work) {
    ShownFrames run;
    double shownAt = 0.0;   // the refresh that shows the frame last swapped
    std::deque<double> waiting;
    for (const double frameWork : work) {
        if (display.swap == SwapKind::WaitsAtTheNextFrame) {
            clock.time = std::max(clock.time, shownAt);
        }
        clock.work(frameWork);
        swapOnto(clock, display, waiting, shownAt);
        paceFrame(pacer, clock, nullptr);
        run.released.push_back(clock.time);
        run.shown.push_back(shownAt);
        if (pacer.braked) {
            ++run.braked;
            run.lastBraked = int(run.released.size()) - 1;
            run.firstBraked = run.firstBraked < 0 ? run.lastBraked : run.firstBraked;
        }
    }
    return run;
}

// Refreshes of the display that showed no new frame, from the given frame's on.
int missedRefreshes(const ShownFrames& run, const Monitor& display, std::size_t from = 0) {
    int missed = 0;
    for (std::size_t i = from + 1; i < run.shown.size(); ++i) {
        missed += int(std::lround((run.shown[i] - run.shown[i - 1]) / display.refresh)) - 1;
    }
    return missed;
}

// Frames of the given lengths, all work, with a swap that takes no time.
std::vector<double> releases(FramePacer& pacer, ScriptedClock& clock, const std::vector<double>& frames) {
    std::vector<double> released;
    for (const double frame : frames) {
        clock.work(frame);
        paceFrame(pacer, clock, nullptr);
        released.push_back(clock.time);
    }
    return released;
}

// The pattern repeated to a run of n frames.
std::vector<double> repeated(const std::vector<double>& pattern, std::size_t n) {
    std::vector<double> frames;
    while (frames.size() < n) {
        frames.push_back(pattern[frames.size() % pattern.size()]);
    }
    return frames;
}

// Frames per second over the releases from the first counted one on.
double framesPerSecond(const std::vector<double>& released, std::size_t first) {
    return double(released.size() - 1 - first) / (released.back() - released[first]);
}

// A rate within 1 fps of the one expected, or up to 2 fps above it: the frames a brake lets go while
// it tries the swap again.
void expectRate(double fps, double expected) {
    EXPECT_GT(fps, expected - 1.0);
    EXPECT_LT(fps, expected + 2.0);
}

TEST(FramePacer, TheBrakeFollowsTheDisplay) {
    const std::vector<double> uneven = {0.004, 0.0155, 0.009, 0.0160, 0.002, 0.0150, 0.011, 0.0158};
    const std::vector<double> fourthHeavy = {0.004, 0.004, 0.004, 0.0158};   // 0.95 of 60 Hz
    const std::vector<double> unevenAt144 = {0.001, 0.0066, 0.003, 0.0064, 0.002};
    const std::vector<double> lightAt144 = {0.001, 0.002, 0.0015, 0.003};
    struct Case {
        const char* name;
        int reportedRate;   // what the windowing library tells; 0: unknown
        Monitor display;
        std::vector<double> work;
        double fps;              // the rate the loop must keep, within 1 fps
        int missedRefreshes;     // for a swap that waits: refreshes that showed no new frame
    };
    const Case cases[] = {
        {"a waiting 144 Hz swap", 144, {k144Hz, SwapKind::Waits}, lightAt144, 144.0, 0},
        {"a waiting 144 Hz swap whose rate is unknown", 0, {k144Hz, SwapKind::Waits}, lightAt144, 144.0, 0},
        {"a 144 Hz swap waiting at the next frame, rate unknown", 0, {k144Hz, SwapKind::WaitsAtTheNextFrame},
         lightAt144, 144.0, 0},
        // The pauses that bring the evidence to its cap no longer fit before the refresh.
        {"a waiting 144 Hz swap of heavy frames whose rate is unknown", 0, {k144Hz, SwapKind::Waits}, {0.0062},
         144.0, kEvidenceCap},
        // Frames of 0.8 of a refresh fill a queue of three only over a dozen refreshes: the first paused
        // frames find that the swap does not wait, and the brake must not go on for them.
        {"a waiting 144 Hz swap of frames filling a queue of three slowly, rate unknown", 0,
         {k144Hz, SwapKind::Waits, 3}, {0.8 * k144Hz}, 144.0, 0},
        {"a waiting 60 Hz swap of uneven frames", 60, {k60Hz, SwapKind::Waits}, uneven, 60.0, 0},
        {"uneven frames", 60, {k60Hz, SwapKind::DoesNotWait}, uneven, 60.0, -1},
        {"every fourth frame heavy", 60, {k60Hz, SwapKind::DoesNotWait}, fourthHeavy, 60.0, -1},
        {"frames late and early", 60, {k60Hz, SwapKind::DoesNotWait}, {0.020, 0.008, 0.010, 0.012}, 60.0, -1},
        {"uneven frames at 144 Hz", 144, {k144Hz, SwapKind::DoesNotWait}, unevenAt144, 144.0, -1},
        {"uneven frames, rate unknown", 0, {k60Hz, SwapKind::DoesNotWait}, uneven, 60.0, -1},
        {"every fourth frame heavy, rate unknown", 0, {k60Hz, SwapKind::DoesNotWait}, fourthHeavy, 60.0, -1},
        {"quick frames, rate unknown", 0, {k60Hz, SwapKind::DoesNotWait}, {0.002}, 60.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        restartPacing(pacer, c.reportedRate);
        ScriptedClock clock;
        clock.time = 0.0;
        const ShownFrames run = runFrames(pacer, clock, c.display, repeated(c.work, 1200));
        // Once the paused frames have settled the evidence; a brake let go to try the swap again lets a
        // few frames run free every kSwapRecheckInterval.
        expectRate(framesPerSecond(run.released, 600), c.fps);
        if (c.missedRefreshes < 0) {
            EXPECT_TRUE(pacer.braked);
            continue;
        }
        // A swap that waits shows each frame at the refresh after the one before.
        EXPECT_EQ(missedRefreshes(run, c.display), c.missedRefreshes);
        EXPECT_EQ(run.braked, 0);
        if (c.reportedRate != 0) {
            EXPECT_TRUE(clock.waits.empty()) << clock.waits.size() << " waits";
        }
    }
}

// Over a minute of frames light and heavy, a swap that waits paces the loop by itself whatever
// frames its driver lets queue and however far the display's true rate is from the whole number
// reported: the brake holds no frame and every refresh shows a new one. Where the swap does not
// wait, the loop is held to the reported rate all the minute.
TEST(FramePacer, OnlyASwapThatDoesNotWaitIsBrakedWhateverItsQueueAndTrueRate) {
    struct Display {
        int reportedRate;
        double trueRate;
    };
    const Display displays[] = {{60, 60.0}, {60, 60.05}, {60, 60.5}, {144, 144.0}};
    // Work before each swap, in refreshes.
    struct Load {
        const char* name;
        std::vector<double> shares;
    };
    const Load loads[] = {{"light", {0.12}}, {"heavy", {0.8}}, {"uneven", {0.25, 0.7, 0.4, 0.85, 0.3}}};
    constexpr double kMinute = 60.0;
    for (const Display& d : displays) {
        for (const Load& load : loads) {
            std::vector<double> work;
            for (const double share : load.shares) {
                work.push_back(share / d.trueRate);
            }
            const std::vector<double> frames = repeated(work, std::size_t(kMinute * d.trueRate));
            const std::string name = std::to_string(d.trueRate) + " Hz, " + load.name + " frames, ";
            for (const std::size_t queue : {0, 1, 2, 3}) {
                SCOPED_TRACE(name + "a swap that waits with a queue of " + std::to_string(queue));
                const Monitor display{1.0 / d.trueRate, SwapKind::Waits, queue};
                FramePacer pacer;
                restartPacing(pacer, d.reportedRate);
                ScriptedClock clock;
                clock.time = 0.0;
                const ShownFrames run = runFrames(pacer, clock, display, frames);
                EXPECT_EQ(run.braked, 0);
                EXPECT_EQ(missedRefreshes(run, display), 0);
            }
            SCOPED_TRACE(name + "a swap that does not wait");
            FramePacer pacer;
            restartPacing(pacer, d.reportedRate);
            ScriptedClock clock;
            const ShownFrames run = runFrames(pacer, clock, {1.0 / d.trueRate, SwapKind::DoesNotWait}, frames);
            expectRate(framesPerSecond(run.released, 0), double(d.reportedRate));
        }
    }
}

// A swap that starts to wait (a compositor or a driver setting turned on) after the brake found it
// did not is let go within a few seconds, and from then on every refresh shows a new frame.
TEST(FramePacer, ABrakeOnASwapThatNowWaitsIsLetGo) {
    for (const std::size_t queue : {0, 1, 2}) {
        SCOPED_TRACE(queue);
        FramePacer pacer;
        restartPacing(pacer, 60);
        ScriptedClock clock;
        clock.time = 0.0;
        const Monitor notWaiting{k60Hz, SwapKind::DoesNotWait};
        ASSERT_GT(runFrames(pacer, clock, notWaiting, std::vector<double>(240, 0.002)).braked, 180);
        const double switchedAt = clock.time;
        const Monitor display{1.0 / 60.5, SwapKind::Waits, queue};
        const ShownFrames run = runFrames(pacer, clock, display, std::vector<double>(3600, 0.002));
        ASSERT_GE(run.lastBraked, 0);
        EXPECT_LT(run.released[std::size_t(run.lastBraked)] - switchedAt, kSwapRecheckInterval + 1.0);
        EXPECT_EQ(missedRefreshes(run, display, std::size_t(run.lastBraked) + 1), 0);
    }
}

// A swap found to wait is tried again too: one that stops waiting (the rate unknown, a 144 Hz
// display's swap that waited, then a compositor that does not) is braked within a few seconds.
TEST(FramePacer, ASwapFoundToWaitThatNoLongerDoesIsBraked) {
    FramePacer pacer;
    restartPacing(pacer, 0);
    ScriptedClock clock;
    clock.time = 0.0;
    // Paused frames find it waits: it runs ahead of the 60 Hz taken for an unknown rate, unbraked.
    ASSERT_EQ(runFrames(pacer, clock, {k144Hz, SwapKind::Waits}, std::vector<double>(1440, 0.002)).braked, 0);
    ASSERT_FALSE(clock.waits.empty());
    const double switchedAt = clock.time;
    const ShownFrames run = runFrames(pacer, clock, {k60Hz, SwapKind::DoesNotWait}, std::vector<double>(6000, 0.002));
    ASSERT_GE(run.firstBraked, 0);
    EXPECT_LT(run.released[std::size_t(run.firstBraked)] - switchedAt, kSwapRecheckInterval + 1.0);
}

TEST(FramePacer, FramesThatComeBackAtOnceAreHeldToThePeriod) {
    for (const int rate : {60, 144}) {
        SCOPED_TRACE(rate);
        FramePacer pacer;
        restartPacing(pacer, rate);
        ScriptedClock clock;
        const double period = refreshPeriod(rate);
        const std::vector<double> frames(120, 0.004);
        const ShownFrames run = runFrames(pacer, clock, {period, SwapKind::DoesNotWait}, frames);
        // The first frames run free until the loop is further ahead of the display than any queue
        // of frames lets a swap that waits be, and paused frames settle that the swap does not wait.
        ASSERT_GE(run.braked, 60);
        const std::size_t firstBraked = run.released.size() - std::size_t(run.braked);
        for (std::size_t i = firstBraked + 1; i < run.released.size(); ++i) {
            EXPECT_NEAR(run.released[i] - run.released[i - 1], period, 1e-9) << "frame " << i;
        }
    }
}

TEST(FramePacer, FramesTheSwapOrTheWorkAlreadyPacedAreNeverHeld) {
    struct Case {
        const char* name;
        std::vector<double> frames;
    };
    const Case cases[] = {
        {"a swap that waits for the display", std::vector<double>(600, k60Hz)},
        // A display a little faster than its rounded rate, and a swap that returns unevenly.
        {"a waiting swap on a faster display", std::vector<double>(3000, 1.0 / 60.4)},
        {"a waiting swap with jitter",
         repeated({k60Hz, 0.0187, 0.0147, 0.0167, 0.0181, 0.0153, 0.0167, 0.0190, 0.0151, 0.0140, 0.0194}, 600)},
        {"one late frame and one early one", {k60Hz, k60Hz, 0.030, 0.003, k60Hz, k60Hz}},
        {"frames slower than the period", std::vector<double>(30, 0.025)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        restartPacing(pacer, 60);
        ScriptedClock clock;
        releases(pacer, clock, c.frames);
        EXPECT_TRUE(clock.waits.empty()) << clock.waits.size() << " waits";
    }
}

TEST(FramePacer, ASleepThatWakesLateDoesNotSlowTheRate) {
    FramePacer pacer;
    restartPacing(pacer, 60);
    ScriptedClock clock;
    clock.lateBy = 0.0008;
    const ShownFrames run = runFrames(pacer, clock, {k60Hz, SwapKind::DoesNotWait}, std::vector<double>(120, 0.004));
    // Every braked frame waited once, after the pauses that tried the swap.
    ASSERT_GT(run.braked, 60);
    for (std::size_t i = clock.waits.size() - std::size_t(run.braked) + 1; i < clock.waits.size(); ++i) {
        EXPECT_NEAR(clock.waits[i] - clock.waits[i - 1], k60Hz, 1e-9) << "wait " << i;
    }
}

TEST(FramePacer, WorkThatGrowsPastThePeriodLetsTheFramesGoAtOnce) {
    FramePacer pacer;
    restartPacing(pacer, 60);
    ScriptedClock clock;
    const Monitor display{k60Hz, SwapKind::DoesNotWait};
    ASSERT_GT(runFrames(pacer, clock, display, std::vector<double>(120, 0.004)).braked, 0);
    const std::size_t waitsBefore = clock.waits.size();
    runFrames(pacer, clock, display, std::vector<double>(10, 0.020));
    EXPECT_EQ(clock.waits.size(), waitsBefore);
}

TEST(FramePacer, ADisplayOfAnotherRateIsLearntAfresh) {
    FramePacer pacer;
    restartPacing(pacer, 60);
    ScriptedClock clock;
    runFrames(pacer, clock, {k60Hz, SwapKind::DoesNotWait}, std::vector<double>(120, 0.002));
    ASSERT_TRUE(pacer.braked);
    // Moved to a 144 Hz display whose swap waits: nothing is braked there.
    restartPacing(pacer, 144);
    EXPECT_EQ(pacer.period, k144Hz);
    const std::size_t waitsBefore = clock.waits.size();
    runFrames(pacer, clock, {k144Hz, SwapKind::Waits}, std::vector<double>(300, 0.002));
    EXPECT_EQ(clock.waits.size(), waitsBefore);
}

TEST(FramePacer, PeriodFollowsTheRefreshRateAndIs60HzWhenUnknown) {
    EXPECT_DOUBLE_EQ(refreshPeriod(60), k60Hz);
    EXPECT_DOUBLE_EQ(refreshPeriod(144), k144Hz);
    EXPECT_DOUBLE_EQ(refreshPeriod(75), 1.0 / 75.0);
    EXPECT_DOUBLE_EQ(refreshPeriod(0), k60Hz);
    EXPECT_DOUBLE_EQ(refreshPeriod(-1), k60Hz);
}

// ---------------------------------------------------------------- the rule, finding by finding

// Frames of 2 ms of work on a 60 Hz display whose swap returns after 4 ms, and a paused frame's as the
// script answers: 'D' after 4 ms as well (the swap does not wait), 'W' the pause sooner (it took the
// pause up: the swap waits), 'P' the pause later (that proves nothing).
constexpr double kScriptedWork = 0.002;
constexpr double kScriptedSwap = 0.004;

// What came before an answered pause: 's' the first frames, free; 'q' one to four free frames;
// 'r' a brake's recheck, held for kSwapRecheckInterval and then let go for a few free frames; 'f'
// kSwapRecheckInterval of free frames.
struct AnsweredPause {
    char before;
    bool braked;   // after the answer
};

// Runs frames until the pacer pauses one, answers it, and says what came before and whether the brake
// holds after the answer.
AnsweredPause answerNextPause(FramePacer& pacer, ScriptedClock& clock, char answer) {
    const double start = clock.time;
    int held = 0;
    int free = 0;
    while (pacer.pause == 0.0 && held + free < 10000) {
        clock.work(kScriptedWork);
        clock.time += kScriptedSwap;
        paceFrame(pacer, clock, nullptr);
        (pacer.braked ? held : free) += 1;
    }
    const double spent = clock.time - start;
    clock.work(kScriptedWork);
    clock.time += kScriptedSwap + (answer == 'D' ? 0.0 : answer == 'W' ? -pacer.pause : pacer.pause);
    paceFrame(pacer, clock, nullptr);
    const bool afterFreeFrames = free >= kQuietFrames && free <= kQuietFrames + 4;
    char before = '?';
    if (held == 0 && spent < kSwapRecheckInterval) {
        before = free >= 1 && free <= 4 ? 'q' : afterFreeFrames ? 's' : '?';
    } else if (spent >= kSwapRecheckInterval) {
        before = held == 0 ? 'f' : afterFreeFrames ? 'r' : '?';
    }
    return {before, pacer.braked};
}

TEST(FramePacer, TheBrakeFollowsItsRuleFindingByFinding) {
    struct Case {
        const char* name;
        std::string answers;   // to the paused frames in turn
        std::string before;    // what came before each
        std::string braked;    // after each: '1' held
    };
    const std::string eightSayItDoesNotWait(std::size_t(kEvidenceCap), 'D');
    const std::string onAtTheCap = "00000001";
    const std::string firstPauses = "sqqqqqqq";
    const Case cases[] = {
        {"turns on at the cap that the swap does not wait", eightSayItDoesNotWait, firstPauses, onAtTheCap},
        {"a recheck that agrees puts it straight back on", eightSayItDoesNotWait + "DD", firstPauses + "rr",
         onAtTheCap + "11"},
        {"holds against contrary findings while the evidence leans its way",
         eightSayItDoesNotWait + "WWDWWWWWW", firstPauses + "rrrrrrrrr", onAtTheCap + "111111111"},
        {"lets go once the evidence no longer leans its way, and pauses frames again",
         eightSayItDoesNotWait + "WWWWWWWW" + "DW", firstPauses + "rrrrrrrr" + "qq", onAtTheCap + "11111110" + "00"},
        {"a recheck whose paused frame proves nothing runs free until one does",
         eightSayItDoesNotWait + "PPD", firstPauses + "rqq", onAtTheCap + "001"},
        {"a swap found to wait is rechecked every interval, and again at once when a finding disagrees",
         std::string(std::size_t(kEvidenceCap), 'W') + "DW" + "DDDDDDDDDDDDDDDD",
         firstPauses + "fq" + "fqqqqqqqqqqqqqqq", "00000000" + std::string("00") + "0000000000000001"},
        {"turns on when the evidence reaches the cap, however the findings came", "DDWDDDDDDDWDD",
         "sqqqqqqqqqrrr", "0000000001111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.answers.size(), c.before.size());
        ASSERT_EQ(c.answers.size(), c.braked.size());
        FramePacer pacer;
        restartPacing(pacer, 60);
        ScriptedClock clock;
        std::string before;
        std::string braked;
        for (const char answer : c.answers) {
            const AnsweredPause step = answerNextPause(pacer, clock, answer);
            before += step.before;
            braked += step.braked ? '1' : '0';
        }
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(braked, c.braked);
    }
}

// ---------------------------------------------------------------- on a busy machine

// Every look at the clock loses the processor, with this chance, for up to this long.
struct Busy {
    double chance;
    double upTo;
};

// What a session did, second by second: the frames let go, the time they were held by the brake,
// and the refreshes that showed no new frame only because the pacer held or paused it.
struct Seconds {
    std::vector<int> frames;
    std::vector<double> braked;
    std::vector<int> missedThroughBrake;
    int missed = 0;   // every refresh that showed no new frame, whatever the cause
};

constexpr int kSessionSeconds = 600;
constexpr int kSessions = 100;

// The refreshes a frame swapped at the given time missed after the one before, shown at shownBefore.
int refreshesLate(double swappedAt, double shownBefore, double shownAt, double refresh) {
    return int(std::lround((shownAt - nextRefresh(std::max(swappedAt, shownBefore), refresh)) / refresh));
}

// Ten minutes of frames of the given work, repeated, on the display, the machine busy as given.
Seconds runSession(int reportedRate, const Monitor& display, const std::vector<double>& work, const Busy& busy,
                   unsigned seed) {
    FramePacer pacer;
    restartPacing(pacer, reportedRate);
    RandomStream stream{seed};
    ScriptedClock clock;
    clock.time = 0.0;
    clock.keepWaits = false;
    clock.busy = &stream;
    clock.loseChance = int(busy.chance * (kRandomMax + 1));
    clock.loseFor = busy.upTo;
    Seconds run;
    run.frames.assign(kSessionSeconds, 0);
    run.braked.assign(kSessionSeconds, 0.0);
    run.missedThroughBrake.assign(kSessionSeconds, 0);
    double shownAt = 0.0;
    std::deque<double> waiting;
    double released = 0.0;
    double pacerWaited = 0.0;   // before this frame
    for (std::size_t i = 0; clock.time < kSessionSeconds; ++i) {
        if (display.swap == SwapKind::WaitsAtTheNextFrame) {
            clock.time = std::max(clock.time, shownAt);
        }
        clock.work(work[i % work.size()]);
        const double shownBefore = shownAt;
        const double swappedAt = clock.time;
        swapOnto(clock, display, waiting, shownAt);
        const int second = std::min(int(swappedAt), kSessionSeconds - 1);
        if (display.swap != SwapKind::DoesNotWait) {
            run.missed += int(std::lround((shownAt - shownBefore) / display.refresh)) - 1;
            // Against the refresh the frame would have made had the pacer not waited before it.
            run.missedThroughBrake[std::size_t(second)] +=
                std::max(0, refreshesLate(swappedAt - pacerWaited, shownBefore, shownAt, display.refresh));
        }
        const double waitedBefore = clock.waited;
        paceFrame(pacer, clock, nullptr);
        pacerWaited = clock.waited - waitedBefore;
        const std::size_t at = std::size_t(std::min(int(clock.time), kSessionSeconds - 1));
        ++run.frames[at];
        if (pacer.braked) {
            run.braked[at] += clock.time - released;
        }
        released = clock.time;
    }
    return run;
}

// The most of the given count over any run of the given whole seconds from the given second on.
template <typename T> T mostInAnyWindow(const std::vector<T>& perSecond, int seconds, int from = 0) {
    T most = 0;
    for (int start = from; start + seconds <= int(perSecond.size()); ++start) {
        T sum = 0;
        for (int s = start; s < start + seconds; ++s) {
            sum += perSecond[std::size_t(s)];
        }
        most = std::max(most, sum);
    }
    return most;
}

struct Load {
    const char* name;
    std::vector<double> shares;   // of a refresh of the display's true rate, before each swap
};
const Load kLoads[] = {{"light", {0.12}}, {"heavy", {0.8}}, {"uneven", {0.25, 0.7, 0.4, 0.85, 0.3}}};
const Busy kBusyMachines[] = {{0.05, 0.003}, {0.2, 0.003}, {0.2, 0.008}};

std::vector<double> workOf(const Load& load, double refresh) {
    std::vector<double> work;
    for (const double share : load.shares) {
        work.push_back(share * refresh);
    }
    return work;
}

// A display as the windowing library reports it: its rate (0: unknown) and its true one.
struct ReportedDisplay {
    const char* name;
    int reportedRate;
    double trueRate;
};
const ReportedDisplay kDisplays[] = {{"60 Hz", 60, 60.0}, {"144 Hz", 144, 144.0}, {"a 60 Hz rate unknown", 0, 60.0}};

// The display and the frames' load.
class FramePacerOnABusyMachine : public testing::TestWithParam<std::tuple<ReportedDisplay, Load>> {};

// The display, a swap that waits at the next frame (-1) or with a queue of so many frames, the frames'
// load and the busy machine.
class FramePacerWaitingOnABusyMachine
    : public testing::TestWithParam<std::tuple<ReportedDisplay, int, Load, Busy>> {};

std::string busyName(const Busy& busy) {
    return "the processor lost at a chance of " + std::to_string(busy.chance) + " for up to " +
           std::to_string(busy.upTo) + " s";
}

// Where the swap does not wait, a busy machine may fool a paused frame now and then, never the
// brake: from 20 s on, no ten seconds run more than a tenth above the brake's rate.
TEST_P(FramePacerOnABusyMachine, ASwapThatDoesNotWaitStaysBraked) {
    const auto& [d, load] = GetParam();
    const double period = refreshPeriod(d.reportedRate);
    const Monitor display{period, SwapKind::DoesNotWait};
    for (const Busy& busy : kBusyMachines) {
        SCOPED_TRACE(busyName(busy));
        int most = 0;
        for (int session = 0; session < kSessions; ++session) {
            const Seconds run = runSession(d.reportedRate, display, workOf(load, period), busy, unsigned(session));
            most = std::max(most, mostInAnyWindow(run.frames, 10, 20));
        }
        EXPECT_LE(double(most) / 10.0, 1.1 / period);
    }
}

// Where the swap waits, whatever frames its driver lets queue, a busy machine costs a brake of at
// most a second in any minute and a refresh a minute through it; a quiet one, no brake and no refresh.
TEST_P(FramePacerWaitingOnABusyMachine, ASwapThatWaitsIsAlmostNeverBraked) {
    const auto& [d, queue, load, busy] = GetParam();
    const double refresh = 1.0 / d.trueRate;
    const Monitor display = queue < 0 ? Monitor{refresh, SwapKind::WaitsAtTheNextFrame}
                                      : Monitor{refresh, SwapKind::Waits, std::size_t(queue)};
    const Seconds quiet = runSession(d.reportedRate, display, workOf(load, refresh), {0.0, 0.0}, 1);
    EXPECT_EQ(mostInAnyWindow(quiet.braked, kSessionSeconds), 0.0);
    EXPECT_EQ(quiet.missed, 0);
    SCOPED_TRACE(busyName(busy));
    double braked = 0.0;
    int missed = 0;
    for (int session = 0; session < kSessions; ++session) {
        const Seconds run = runSession(d.reportedRate, display, workOf(load, refresh), busy, unsigned(session));
        braked = std::max(braked, mostInAnyWindow(run.braked, 60));
        missed = std::max(missed, mostInAnyWindow(run.missedThroughBrake, 60));
    }
    EXPECT_LE(braked, 1.0);
    EXPECT_LE(missed, 1);
}

INSTANTIATE_TEST_SUITE_P(Displays, FramePacerOnABusyMachine,
                         testing::Combine(testing::ValuesIn(kDisplays), testing::ValuesIn(kLoads)));
INSTANTIATE_TEST_SUITE_P(Displays, FramePacerWaitingOnABusyMachine,
                         testing::Combine(testing::ValuesIn(kDisplays), testing::Values(-1, 0, 1, 2, 3),
                                          testing::ValuesIn(kLoads), testing::ValuesIn(kBusyMachines)));

// ---------------------------------------------------------------- in the run loop, under Xvfb

class FramesApp : public TavrikApp {
public:
    explicit FramesApp(int lastFrame) : TavrikApp(AppConfig()), lastFrame(lastFrame) {}
    void init() override { setWindowMode(false); }
    void update(float) override {}
    void draw() override {
        ++frames;
        if (frames == switchAt && onSwitch) {
            onSwitch();
        }
        if (frames >= lastFrame) {
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        }
    }
    int lastFrame;
    int frames = 0;
    int switchAt = 0;
    void (*onSwitch)() = nullptr;
};

// Runs the app with the scripted clock in place of the system's.
int runWithClock(FramesApp& app, ScriptedClock& clock) {
    PacerClock* const systemClock = gPacerClock;
    NoPendingStopSignal noStop;
    gPacerClock = &clock;
    gApp = &app;
    const int result = app.run();
    gApp = nullptr;
    gPacerClock = systemClock;
    return result;
}

// The waits from the end back to the first that is not one period after the one before.
std::size_t waitsApartAtTheEnd(const std::vector<double>& waits, double period) {
    std::size_t first = waits.size();
    while (first > 1 && std::fabs(waits[first - 1] - waits[first - 2] - period) < 1e-9) {
        --first;
    }
    return waits.size() - first;
}

// Xvfb's swap returns at once and its display tells no rate: the loop tries whether the swap waits,
// finds it does not, and brakes to 60 Hz.
TEST(FramePacerInTheLoop, TheLoopBrakesWhereTheSwapDoesNotWait) {
    ScriptedClock clock;
    clock.perCall = 0.002;
    FramesApp app(120);
    EXPECT_EQ(runWithClock(app, clock), 0);
    // Pauses to try the swap, then a brake on every frame.
    EXPECT_GT(waitsApartAtTheEnd(clock.waits, k60Hz), std::size_t(60));
}

// The X server's one output given a 144 Hz mode, which GLFW reads as that monitor's rate.
void switchTo144Hz() {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    ASSERT_NE(resources, nullptr);
    ASSERT_GT(resources->noutput, 0);
    char name[] = "gloamrush144";
    XRRModeInfo* info = XRRAllocModeInfo(name, int(sizeof name) - 1);
    info->width = 1280;
    info->height = 800;
    info->hTotal = 1400;
    info->vTotal = 900;
    info->dotClock = 1400UL * 900UL * 144UL;
    const RRMode mode = XRRCreateMode(display, root, info);
    XRRAddOutputMode(display, resources->outputs[0], mode);
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[0]);
    ASSERT_NE(output, nullptr);
    const Status status = XRRSetCrtcConfig(display, resources, output->crtc, CurrentTime, 0, 0, mode, RR_Rotate_0,
                                           &resources->outputs[0], 1);
    XSync(display, False);
    EXPECT_EQ(status, Success);
    XRRFreeOutputInfo(output);
    XRRFreeModeInfo(info);
    XRRFreeScreenResources(resources);
    XCloseDisplay(display);
}

// The monitor under the window changes its mode to 144 Hz while the game runs: the brake learns the
// swap afresh at the new rate and holds the loop to it.
TEST(FramePacerInTheLoop, TheBrakeFollowsTheMonitorsNewRate) {
    PrivateXServer server("1280x800x24");
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    ScriptedClock clock;
    clock.perCall = 0.002;
    FramesApp app(400);
    app.switchAt = 120;
    app.onSwitch = switchTo144Hz;
    EXPECT_EQ(runWithClock(app, clock), 0);
    ASSERT_FALSE(HasFatalFailure());
    // Braked at 144 Hz at the end, and at 60 Hz before the change.
    const std::size_t at144 = waitsApartAtTheEnd(clock.waits, k144Hz);
    EXPECT_GT(at144, std::size_t(100));
    std::size_t at60 = 0;
    for (std::size_t i = 1; i < clock.waits.size(); ++i) {
        at60 += std::fabs(clock.waits[i] - clock.waits[i - 1] - k60Hz) < 1e-9 ? 1 : 0;
    }
    EXPECT_GT(at60, std::size_t(40));
}

} // namespace
