// Holds the frame loop to one frame per display refresh where the buffer swap does not wait for it
// (software GL, Xvfb, virtual machines, remote desktops), as a swap interval of 1 means, and leaves
// a swap that does wait alone.
#pragma once

#include "engine/random.h"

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
// The brake's rule. Each paused frame that proves something moves the evidence one step its way, up
// to kEvidenceCap either way, and the brake goes on when the evidence reaches the cap that the swap
// does not wait and stays on while the evidence leans that way. It holds every frame but those of a
// recheck every kSwapRecheckInterval, which run free until one more paused frame proves something (a
// swap that lets frames queue waits only with its queue full, which a held loop never fills); without
// the brake, frames are paused one to four apart, and every kSwapRecheckInterval once the evidence
// stands at the cap that the swap waits.
// So the brake, once on, lets go only once the evidence is down to zero, one step a recheck: after
// eight rechecks at the least, kEvidenceCap * kSwapRecheckInterval = 80 s. Put on for a 144 Hz
// display of unknown rate whose swap waits, it holds the loop to 60 Hz at least that long: 84 of
// 144 refreshes a second show no new frame, about 6,700 in all (docs/frame-brake.md).
constexpr int kEvidenceCap = 8;
constexpr double kSwapRecheckInterval = 10.0;
// The shortest pause that is told from the jitter of a waiting swap; a frame left with less time
// before its refresh is paused a quarter of its interval.
constexpr double kShortestPause = 0.0005;
// The free frames whose shortest wait is taken for one no stall lengthened, and for what a frame of
// the heaviest work lately has to spare before its refresh: a loop let go runs as many before a pause.
constexpr int kQuietFrames = 8;
// The most frames a GL driver lets the loop swap ahead of the display before the swap waits (triple
// buffering, a driver's frames rendered ahead), and the part of a refresh the first frame came before
// the one that showed it: a swap that waits is never seen further ahead.
constexpr double kDeepestSwapQueue = 3.0;
constexpr double kFurthestAheadWaiting = kDeepestSwapQueue + 1.0;
// The share of the lead over the display each frame keeps. A swap that waits on a display up to
// about 1% faster than its rounded rate never builds a whole frame of lead; a loop 1.5% faster than
// the display does.
constexpr double kLeadKept = 0.985;

struct FramePacer {
    int refreshRate = 0;                          // of the display under the window; 0 when unknown
    double period = 1.0 / kFallbackRefreshRate;   // seconds per refresh, 60 Hz when unknown
    bool started = false;         // false until the first frame is let go
    double lastRelease = 0.0;     // when the previous frame was let go (its deadline when held)
    double frameStart = 0.0;      // when this frame began, after anything the pacer waited
    double frameStartCpu = 0.0;   // the thread's processor time then
    double lastBlocked = 0.0;     // how long the previous frame waited rather than worked
    double lastWork = 0.0;        // and how long it worked
    double earlierWork = 0.0;     // how long the frame before that worked
    double recentBlocked[kQuietFrames] = {}; // the waits of the last free frames: the least is the one
                                             // no stall lengthened
    double lead = 0.0;            // frames run ahead of the display, fading by kLeadKept a frame
    double ahead = 0.0;           // frames run ahead of the display since the loop was last let go
    double pause = 0.0;           // put before this frame to see whether its wait takes it up
    double intervalBeforePause = 0.0;   // the frame interval before that pause
    int evidence = 0;             // findings that the swap does not wait, less those that it waits
    bool brakeOn = false;         // the evidence reached the cap that the swap does not wait, and leans
                                  // that way still
    double nextPauseDue = 0.0;    // no frame is paused before this time
    bool braked = false;          // whether the previous frame was held to the period
    int framesUnpaused = 0;       // frames let go since the last pause or since the brake let go
    int framesBeforePause = kQuietFrames;   // how many of them the next pause waits for
    RandomStream spacing;         // draws those counts, apart from the game's own draws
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
// ahead of late, a frame may be paused before it starts: when the frame's own wait for the display
// takes the pause up, the swap waits; when it does not, the swap does not wait. The brake holds a
// frame until a period after the previous one (a frame that came late lets the next one catch up, by
// one period at most).
void paceFrame(FramePacer& pacer, PacerClock& clock, GLFWwindow* window);
