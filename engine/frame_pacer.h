// Holds the frame loop to one frame per display refresh where the buffer swap does not wait for it
// (software GL, Xvfb, virtual machines, remote desktops), as a swap interval of 1 means.
#pragma once

struct GLFWwindow;

// A monotonic clock in seconds and a wait until one of its times: the system's in the game, a
// scripted one in tests.
class PacerClock {
public:
    virtual ~PacerClock() = default;
    virtual double now() = 0;
    virtual void waitUntil(double deadline) = 0;
};

// The monotonic system clock, and a sleep to an absolute deadline on it.
class SystemPacerClock : public PacerClock {
public:
    double now() override;
    void waitUntil(double deadline) override;
};

// The clock the run loop paces with; tests may replace it.
extern PacerClock* gPacerClock;

constexpr int kFallbackRefreshRate = 60;
// A frame back within this share of the period did not wait for the display. The margin keeps a
// swap that does wait, on a display a little faster than its rounded rate, from being braked.
constexpr double kQuickFrameShare = 0.9;
// Quick frames in a row before the brake holds: a single one is the jitter of a swap that waits.
constexpr int kQuickFramesToBrake = 3;

struct FramePacer {
    double period = 1.0 / kFallbackRefreshRate;   // seconds per display refresh
    bool enabled = true;
    bool started = false;      // false until the first frame is let go
    double lastRelease = 0.0;  // when the previous frame was let go
    int quickFrames = 0;       // frames in a row that came back well inside the period
};

// Seconds per refresh at a rate in Hz; 60 Hz when the rate is unknown (0 or less).
double refreshPeriod(int refreshRate);
// The refresh rate of the monitor showing the window (the one under its centre, else the
// primary monitor); 0 when unknown.
int windowRefreshRate(GLFWwindow* window);
// Once per frame, after its swap: a frame that came back sooner than the period, while the swap
// has not been waiting, is held until the period has passed since the previous frame.
void paceFrame(FramePacer& pacer, PacerClock& clock);
