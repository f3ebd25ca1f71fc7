// Holds the frame loop to one frame per display refresh where the buffer swap does not wait for it
// (software GL, Xvfb, virtual machines, remote desktops), as a swap interval of 1 means, and leaves
// a swap that does wait alone.
#pragma once

struct GLFWwindow;

// A monotonic clock in seconds, a wait until one of its times, and the processor time the calling
// thread has used: the system's in the game, a scripted one in tests.
class PacerClock {
public:
    virtual ~PacerClock() = default;
    // Seconds on a clock that never goes back.
    virtual double now() = 0;
    // Returns once now() has reached the deadline.
    virtual void waitUntil(double deadline) = 0;
    // Seconds of processor time the thread has used: what is not working is waiting.
    virtual double cpuNow() = 0;
};

// The monotonic system clock, a sleep to an absolute deadline on it, and the thread's CPU clock.
class SystemPacerClock : public PacerClock {
public:
    double now() override;
    void waitUntil(double deadline) override;
    double cpuNow() override;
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
    double frameStart = 0.0;      // when this frame began, after anything the pacer waited
    double frameStartCpu = 0.0;   // the thread's processor time then
    double lastBlocked = 0.0;     // how long the previous frame waited rather than worked
    double lead = 0.0;            // frames run ahead of the display, fading by kLeadKept a frame
    double probePause = 0.0;      // a pause put before this frame to see whether it is taken up
    double probeInterval = 0.0;   // the frame interval before that pause
    SwapPacing lastFinding = SwapPacing::Unknown;   // what the paused frame before showed
    double nextDisplayCheck = 0.0;
};

// Seconds per refresh at a rate in Hz; 60 Hz when the rate is unknown (0 or less).
double refreshPeriod(int refreshRate);
// The refresh rate of the monitor showing the window (the one under its centre, else the
// primary monitor); 0 when unknown.
int windowRefreshRate(GLFWwindow* window);
// A new window, or a display of another rate: the pacer learns the swap afresh at that rate.
void restartPacing(FramePacer& pacer, int refreshRate);
// Once per frame, after its swap; every kDisplayCheckInterval it reads the rate of the display
// under the window again (no window: no display to follow). While the loop keeps up with the
// display nothing waits. Once it has run a whole frame ahead of a display whose rate is known, the
// swap does not wait, and from then on every frame is held until a period after the previous one; a
// frame that came late lets the next one catch up, by one period at most. Where the rate is unknown,
// a loop faster than 60 Hz may be drawing for a faster display whose swap waits: a frame is paused
// before it starts, and when the frame's own wait for the display takes the pause up, the swap
// waits and nothing is braked; when it does not, the loop is held to 60 Hz. Two such frames must
// agree before either is believed.
void paceFrame(FramePacer& pacer, PacerClock& clock, GLFWwindow* window);
