// Holding the frame loop to the display's refresh where the buffer swap does not wait.
#include "engine/frame_pacer.h"

#include "engine/random.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <iterator>

namespace {

SystemPacerClock gSystemPacerClock;

// What a paused frame shows of the swap.
enum class SwapFinding {
    ProvesNothing,  // the machine may have stalled, or the frame's wait fits both answers
    Waits,          // the frame's wait took the pause up
    DoesNotWait,    // the frame waited as long as the frames before it
};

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

// The shortest wait of the last free frames. A stall of the machine lengthens a frame's wait where
// the swap does not wait, and never shortens it.
double quietBlocked(const FramePacer& pacer) {
    return *std::min_element(std::begin(pacer.recentBlocked), std::end(pacer.recentBlocked));
}

void rememberBlocked(FramePacer& pacer, double blocked) {
    std::copy_backward(std::begin(pacer.recentBlocked), std::end(pacer.recentBlocked) - 1, std::end(pacer.recentBlocked));
    pacer.recentBlocked[0] = blocked;
}

// Half of what the frames lately had to spare before their refresh, so a swap that waits still
// shows the paused frame in time; a quarter of the interval where that is too short to tell from
// jitter (a swap that does not wait spares nothing, and any pause is free).
double pauseLength(const FramePacer& pacer, double interval) {
    const double half = quietBlocked(pacer) / 2.0;
    return half >= kShortestPause ? half : std::max(half, interval / 4.0);
}

// Pauses the frame about to start from the given time. A swap that waits for the display takes the
// pause up, whether it waits in the swap or when the next frame starts drawing (or, when the frame's
// work no longer fits before the refresh, shows it one refresh later); one that does not wait comes
// back the pause later.
void pauseFrame(FramePacer& pacer, PacerClock& clock, double start, double interval) {
    const double pause = pauseLength(pacer, interval);
    pacer.framesUnpaused = 0;
    // One to four frames before the next pause, so uneven frames that repeat cannot put every pause
    // on the same frame of their pattern.
    pacer.framesBeforePause = 1 + randomInt(pacer.spacing, 4);
    pacer.pause = pause;
    pacer.intervalBeforePause = interval;
    clock.waitUntil(start + pause);
    pacer.lastRelease = start;
    // The pause itself is not the frame's wait.
    pacer.frameStart = clock.now();
    pacer.frameStartCpu = clock.cpuNow();
}

// The paused frame's finding from its wait. Where the swap does not wait, the frame waits as long as
// the frame before and as a frame no stall lengthened. Where it waits, the frame waits what the frame
// before left it, less the pause, and less the work it did beyond that frame's: its own where the swap
// waits, the frame before's where the next frame waits to draw (or a refresh more). Both, or
// neither, prove nothing.
SwapFinding pausedFrameFinding(const FramePacer& pacer, double blocked, double work) {
    const double margin = pacer.pause / 2.0;
    // A frame before that waited a pause longer than any lately may have lost the processor.
    if (pacer.lastBlocked > quietBlocked(pacer) + pacer.pause) {
        return SwapFinding::ProvesNothing;
    }
    const bool unchanged =
        std::fabs(blocked - pacer.lastBlocked) < margin && std::fabs(blocked - quietBlocked(pacer)) < margin;
    bool tookItUp = false;
    for (const double extraWork : {work - pacer.lastWork, pacer.lastWork - pacer.earlierWork}) {
        const double leftOver = pacer.lastBlocked - extraWork - pacer.pause;
        tookItUp = tookItUp || std::fabs(blocked - leftOver) < margin ||
                   std::fabs(blocked - (leftOver + pacer.intervalBeforePause)) < margin;
    }
    if (unchanged == tookItUp) {
        return SwapFinding::ProvesNothing;
    }
    return unchanged ? SwapFinding::DoesNotWait : SwapFinding::Waits;
}

// Whether this frame is paused: once one is due, a few free frames after the last pause (after the
// brake let go, enough that the shortest wait is a free frame's), and the loop runs further ahead than
// any queue of frames lets a swap that waits be, and a whole frame ahead of late.
bool pauseDue(const FramePacer& pacer, double now) {
    return now >= pacer.nextPauseDue && pacer.framesUnpaused >= pacer.framesBeforePause && pacer.lead >= 1.0 &&
           pacer.ahead > kFurthestAheadWaiting;
}

// How far the loop has run ahead of the display's period, fading and in all. A swap that waits lets
// go of its frames on the display's refreshes: the lead it shows is its jitter and the frames its
// driver lets queue, never more than kFurthestAheadWaiting.
void measureLead(FramePacer& pacer, double interval) {
    const double gained = 1.0 - interval / pacer.period;
    pacer.lead = std::max(0.0, pacer.lead * kLeadKept + gained);
    pacer.ahead = std::max(0.0, pacer.ahead + gained);
}

// The loop runs free from now on: how far it runs ahead is measured afresh, over as many free frames
// as the shortest wait is read from.
void letGo(FramePacer& pacer) {
    pacer.braked = false;
    pacer.lead = 0.0;
    pacer.ahead = 0.0;
    pacer.framesUnpaused = 0;
    pacer.framesBeforePause = kQuietFrames;
}

// The brake's rule (see the header), on a paused frame's finding at the given time.
void weighFinding(FramePacer& pacer, SwapFinding finding, double now) {
    if (finding == SwapFinding::ProvesNothing) {
        return;
    }
    pacer.evidence =
        std::clamp(pacer.evidence + (finding == SwapFinding::DoesNotWait ? 1 : -1), -kEvidenceCap, kEvidenceCap);
    pacer.brakeOn = pacer.evidence == kEvidenceCap || (pacer.brakeOn && pacer.evidence > 0);
    const bool settled = pacer.brakeOn || pacer.evidence == -kEvidenceCap;
    pacer.nextPauseDue = settled ? now + kSwapRecheckInterval : now;
}

// The brake's rule on every frame: on, it holds all but a recheck's.
bool brakeHolds(const FramePacer& pacer, double now) { return pacer.brakeOn && now < pacer.nextPauseDue; }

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
    pacer.pause = 0.0;
    pacer.evidence = 0;
    pacer.brakeOn = false;
    pacer.nextPauseDue = 0.0;
    letGo(pacer);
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
    const double work = cpu - pacer.frameStartCpu;
    const double blocked = (now - pacer.frameStart) - work;
    pacer.frameStartCpu = cpu;
    const bool paused = pacer.pause > 0.0;
    if (paused) {
        weighFinding(pacer, pausedFrameFinding(pacer, blocked, work), now);
        pacer.pause = 0.0;
    } else {
        rememberBlocked(pacer, blocked);
        ++pacer.framesUnpaused;
    }
    pacer.lastBlocked = blocked;
    pacer.earlierWork = pacer.lastWork;
    pacer.lastWork = work;
    if (brakeHolds(pacer, now)) {
        pacer.braked = true;
        holdToPeriod(pacer, clock, now);
        pacer.frameStart = pacer.lastRelease;
        return;
    }
    if (pacer.braked) {
        letGo(pacer);
    }
    measureLead(pacer, interval);
    // A free frame lies between two paused ones: the second is measured against it.
    if (!paused && pauseDue(pacer, now)) {
        pauseFrame(pacer, clock, now, interval);
        return;
    }
    pacer.lastRelease = now;
    pacer.frameStart = now;
}
