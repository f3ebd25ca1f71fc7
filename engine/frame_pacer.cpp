// Holding the frame loop to the display's refresh where the buffer swap does not wait.
#include "engine/frame_pacer.h"

#include <GLFW/glfw3.h>

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

SystemPacerClock gSystemPacerClock;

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

} // namespace

PacerClock* gPacerClock = &gSystemPacerClock;

double SystemPacerClock::now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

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

void paceFrame(FramePacer& pacer, PacerClock& clock) {
    const double now = clock.now();
    if (!pacer.started) {
        pacer.started = true;
        pacer.lastRelease = now;
        return;
    }
    const double sinceLast = now - pacer.lastRelease;
    pacer.quickFrames = sinceLast < pacer.period * kQuickFrameShare ? pacer.quickFrames + 1 : 0;
    const double deadline = pacer.lastRelease + pacer.period;
    if (pacer.enabled && pacer.quickFrames >= kQuickFramesToBrake && now < deadline) {
        clock.waitUntil(deadline);
        // The next period counts from the deadline, so a sleep that wakes late does not slow the rate.
        pacer.lastRelease = deadline;
        return;
    }
    pacer.lastRelease = now;
}
