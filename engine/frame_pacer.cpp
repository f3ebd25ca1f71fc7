// Holding the frame loop to the display's refresh where the buffer swap does not wait.
#include "engine/frame_pacer.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

SystemPacerClock gSystemPacerClock;

double secondsOf(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

bool monitorHolds(GLFWmonitor* monitor, int x, int y) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (mode == nullptr) {
        return false;
    }
    int left = 0;
    int top = 0;
    glfwGetMonitorPos(monitor, &left, &top);
    return x >= left && x < left + mode->width && y >= top && y < top + mode->height;
}

GLFWmonitor* monitorUnderCentre(GLFWwindow* window) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        if (monitorHolds(monitors[i], x + width / 2, y + height / 2)) {
            return monitors[i];
        }
    }
    return nullptr;
}

// Holds the frame until a period after the previous one. A frame that came late by less than a
// period keeps the schedule, so the next one catches up; one later than that starts it again.
void holdToPeriod(FramePacer& pacer, PacerClock& clock, double now) {
    const double deadline = pacer.lastRelease + pacer.period;
    if (now < deadline) {
        clock.waitUntil(deadline);
        // The next period counts from the deadline, so a sleep that wakes late does not slow the rate.
        pacer.lastRelease = deadline;
    } else {
        pacer.lastRelease = now < deadline + pacer.period ? deadline : now;
    }
}

// Pauses before the next frame for at least a quarter of a frame, and no more than half of what
// this frame waited, when it could. A swap that waits for the display takes the pause up, whether
// it waits in the swap or when the next frame starts drawing (or, when the next frame's work no
// longer fits before the refresh, shows it one refresh later); one that does not wait comes back
// the pause later.
void startProbe(FramePacer& pacer, PacerClock& clock, double now, double interval, double blocked) {
    const double pause = std::max(blocked / 2.0, interval / 4.0);
    pacer.lead = 0.0;
    pacer.probePause = pause;
    pacer.probeInterval = interval;
    clock.waitUntil(now + pause);
    pacer.lastRelease = now;
    // The pause itself is not the next frame's wait.
    pacer.frameStart = clock.now();
    pacer.frameStartCpu = clock.cpuNow();
}

// The verdict on the paused frame from how much longer it waited than the frame before.
SwapPacing probeVerdict(const FramePacer& pacer, double blockedChange) {
    const double pause = pacer.probePause;
    const double margin = pause / 2.0;
    if (std::fabs(blockedChange) < margin) {
        return SwapPacing::DoesNotWait;
    }
    const bool tookItUp = std::fabs(blockedChange + pause) < margin;
    const bool nextRefresh = std::fabs(blockedChange - (pacer.probeInterval - pause)) < margin;
    // Anything else, say a stall of the whole machine, proves nothing: tried again later.
    return tookItUp || nextRefresh ? SwapPacing::Waits : SwapPacing::Unknown;
}

// The paused frame's finding. Two paused frames in a row must agree: a busy machine can make one of
// them look either way.
void concludeProbe(FramePacer& pacer, double blocked, double now) {
    const SwapPacing finding = probeVerdict(pacer, blocked - pacer.lastBlocked);
    pacer.swap = finding == pacer.lastFinding ? finding : SwapPacing::Unknown;
    pacer.lastFinding = pacer.swap == SwapPacing::Unknown ? finding : SwapPacing::Unknown;
    pacer.probePause = 0.0;
    if (pacer.swap == SwapPacing::DoesNotWait) {
        pacer.nextSwapCheck = now + kBrakeRecheckInterval;
    }
}

// How far the loop has run ahead of the display's period, fading and in all. A swap that waits lets
// go of its frames on the display's refreshes: the lead it shows is its jitter and the frames its
// driver lets queue, never more than kDeepestSwapQueue.
void measureLead(FramePacer& pacer, double interval) {
    const double gained = 1.0 - interval / pacer.period;
    pacer.lead = std::max(0.0, pacer.lead * kLeadKept + gained);
    pacer.ahead = std::max(0.0, pacer.ahead + gained);
}

// Forgets what was learnt of the swap: the next frames show again whether the loop runs ahead.
void forgetSwap(FramePacer& pacer) {
    pacer.swap = SwapPacing::Unknown;
    pacer.lead = 0.0;
    pacer.ahead = 0.0;
    pacer.probePause = 0.0;
    pacer.lastFinding = SwapPacing::Unknown;
}

// Every kDisplayCheckInterval, the rate of the display under the window again.
void followDisplay(FramePacer& pacer, GLFWwindow* window, double now) {
    if (window == nullptr || now < pacer.nextDisplayCheck) {
        return;
    }
    pacer.nextDisplayCheck = now + kDisplayCheckInterval;
    const int rate = windowRefreshRate(window);
    if (rate != pacer.refreshRate) {
        restartPacing(pacer, rate);
    }
}

} // namespace

PacerClock* gPacerClock = &gSystemPacerClock;

double SystemPacerClock::now() { return secondsOf(CLOCK_MONOTONIC); }

double SystemPacerClock::cpuNow() { return secondsOf(CLOCK_THREAD_CPUTIME_ID); }

void SystemPacerClock::waitUntil(double deadline) {
    // An absolute deadline: a sleep cut short by a signal resumes without drifting.
    const double seconds = std::floor(deadline);
    timespec until{};
    until.tv_sec = time_t(seconds);
    until.tv_nsec = long((deadline - seconds) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

double refreshPeriod(int refreshRate) {
    return 1.0 / double(refreshRate > 0 ? refreshRate : kFallbackRefreshRate);
}

int windowRefreshRate(GLFWwindow* window) {
    GLFWmonitor* monitor = glfwGetWindowMonitor(window);
    if (monitor == nullptr) {
        monitor = monitorUnderCentre(window);
    }
    if (monitor == nullptr) {
        monitor = glfwGetPrimaryMonitor();
    }
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    return mode != nullptr ? mode->refreshRate : 0;
}

void restartPacing(FramePacer& pacer, int refreshRate) {
    pacer.refreshRate = refreshRate > 0 ? refreshRate : 0;
    pacer.period = refreshPeriod(refreshRate);
    pacer.started = false;
    forgetSwap(pacer);
}

void paceFrame(FramePacer& pacer, PacerClock& clock, GLFWwindow* window) {
    const double now = clock.now();
    const double cpu = clock.cpuNow();
    followDisplay(pacer, window, now);
    if (!pacer.started) {
        pacer.started = true;
        pacer.lastRelease = now;
        pacer.frameStart = now;
        pacer.frameStartCpu = cpu;
        return;
    }
    const double interval = now - pacer.lastRelease;
    // The time the frame spent waiting rather than working: for the swap, for the GL driver.
    const double blocked = (now - pacer.frameStart) - (cpu - pacer.frameStartCpu);
    pacer.frameStartCpu = cpu;
    if (pacer.probePause > 0.0) {
        concludeProbe(pacer, blocked, now);
    } else if (pacer.swap == SwapPacing::Unknown) {
        measureLead(pacer, interval);
    }
    pacer.lastBlocked = blocked;
    // A swap that waits runs ahead too, while its driver lets frames queue, and for good on a display
    // faster than the rate it tells: a paused frame, once the loop is past any queue, tells them from a
    // swap that does not wait.
    if (pacer.swap == SwapPacing::Unknown && pacer.lead >= 1.0 && pacer.ahead > kDeepestSwapQueue) {
        startProbe(pacer, clock, now, interval, blocked);
        return;
    }
    // Two paused frames can both be fooled by a busy machine, or the swap can start to wait: a brake
    // is let go now and then, and the swap learnt afresh.
    if (pacer.swap == SwapPacing::DoesNotWait && now >= pacer.nextSwapCheck) {
        forgetSwap(pacer);
    }
    if (pacer.swap == SwapPacing::DoesNotWait) {
        holdToPeriod(pacer, clock, now);
        pacer.frameStart = pacer.lastRelease;
        return;
    }
    pacer.lastRelease = now;
    pacer.frameStart = now;
}
