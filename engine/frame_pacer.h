// Holds the frame loop to one frame per display refresh where the buffer swap does not wait for it
// (software GL, Xvfb, virtual machines, remote desktops), as a swap interval of 1 means, and leaves
// a swap that does wait alone.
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
// Seconds of the pacer's clock between two looks at the display under the window: it may have
// moved to another monitor, or the monitor may have changed its mode.
constexpr double kDisplayCheckInterval = 1.0;
// The share of the lead over the display each frame keeps. A swap that waits on a display up to
// about 1% faster than its rounded rate never builds a whole frame of lead; a loop 1.5% faster than
// the display does.
constexpr double kLeadKept = 0.985;

// What the pacer knows of the swap on the current display.
enum class SwapPacing {
    Unknown,      // not yet seen running ahead of the display
    Waits,        // the swap holds each frame to the display: never braked
    DoesNotWait,  // the loop runs ahead of the display: every frame is held to the period
};

struct FramePacer {
    int refreshRate = 0;                          // of the display under the window; 0 when unknown
    double period = 1.0 / kFallbackRefreshRate;   // seconds per refresh, 60 Hz when unknown
    SwapPacing swap = SwapPacing::Unknown;
    bool started = false;         // false until the first frame is let go
    double lastRelease = 0.0;     // when the previous frame was let go (its deadline when held)
    double swapStart = 0.0;       // when this frame's swap began
    double lastSwapTime = 0.0;    // how long the previous frame's swap took
    double lead = 0.0;            // frames run ahead of the display, fading by kLeadKept a frame
    double probePause = 0.0;      // a pause put before this frame to see whether its swap takes it up
    double probeInterval = 0.0;   // the frame interval before that pause
    double nextDisplayCheck = 0.0;
};

// Seconds per refresh at a rate in Hz; 60 Hz when the rate is unknown (0 or less).
double refreshPeriod(int refreshRate);
// The refresh rate of the monitor showing the window (the one under its centre, else the
// primary monitor); 0 when unknown.
int windowRefreshRate(GLFWwindow* window);
// A new window, or a display of another rate: the pacer learns the swap afresh at that rate.
void restartPacing(FramePacer& pacer, int refreshRate);
// Once per frame, just before its swap: notes the time and, every kDisplayCheckInterval, reads the
// rate of the display under the window again (no window: no display to follow).
void beforeSwap(FramePacer& pacer, PacerClock& clock, GLFWwindow* window);
// Once per frame, after its swap. While the loop keeps up with the display nothing waits. Once it
// has run a whole frame ahead of a display whose rate is known, the swap does not wait, and from
// then on every frame is held until a period after the previous one; a frame that came late lets the
// next one catch up, by one period at most. Where the rate is unknown, a display faster than 60 Hz
// may be one whose swap waits: one frame is paused before its work, and a swap that takes the pause
// up waits, so nothing is braked; one that does not is held to 60 Hz.
void paceFrame(FramePacer& pacer, PacerClock& clock);
