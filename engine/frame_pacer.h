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
// Seconds of the pacer's clock a brake holds before the pacer lets the loop go and learns the swap
// afresh: a swap that waits is never braked for good. Where the swap does not wait, each look lets a
// few frames run ahead: the loop keeps under one frame a second above the display's rate.
constexpr double kBrakeRecheckInterval = 10.0;
// The most frames a GL driver lets the loop swap ahead of the display before the swap waits (triple
// buffering, a driver's frames rendered ahead): a swap that waits is never seen further ahead.
constexpr double kDeepestSwapQueue = 3.0;
// The share of the lead over the display each frame keeps. A swap that waits on a display up to
// about 1% faster than its rounded rate never builds a whole frame of lead; a loop 1.5% faster than
// the display does.
constexpr double kLeadKept = 0.985;

// What the pacer knows of the swap on the current display.
enum class SwapPacing {
    Unknown,      // not yet seen running ahead of the display
    Waits,        // the swap holds each frame to the display: never braked
    DoesNotWait,  // the loop runs ahead of the display: every frame is held to the period, for a while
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
    double ahead = 0.0;           // frames run ahead of the display since the swap was last learnt
    double probePause = 0.0;      // a pause put before this frame to see whether it is taken up
    double probeInterval = 0.0;   // the frame interval before that pause
    SwapPacing lastFinding = SwapPacing::Unknown;   // what the paused frame before showed
    double nextSwapCheck = 0.0;   // when a brake found is let go to learn the swap again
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
// display nothing waits. A loop that runs ahead of the display's period may have a swap that does not
// wait, a swap that waits but lets a few frames queue, or (where the rate is unknown) a faster
// display whose swap waits. Once it is further ahead than any queue lets it be, and a whole frame
// ahead of late, a frame is paused before it starts: when the frame's own wait for the display takes
// the pause up, the swap waits and nothing is braked; when it does not, the swap does not wait, and
// every frame is held until a period after the previous one (a frame that came late lets the next one
// catch up, by one period at most). Two such frames must agree before either is believed, and a brake
// is let go after kBrakeRecheckInterval to learn the swap afresh.
void paceFrame(FramePacer& pacer, PacerClock& clock, GLFWwindow* window);
