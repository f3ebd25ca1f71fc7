// The end-to-end driver's one notion of rest, kept apart from the screen so that scripted glances
// can test it: a look that has held for longer than the longest menu transition while the game drew
// new frames; and what came of a step made once: its answer, a game that drew on without answering,
// one that never came to rest, or one that stalled past the driver's bound.
#pragma once

#include <string>

// Numbers the caller gives looks: alike looks share one. No look yet, or none before a wait.
constexpr int kNoLook = -1;

// One look at the screen during a wait.
struct Glance {
    double seconds = 0.0;   // since the wait began (after the step, for a step)
    int look = kNoLook;
    bool newFrame = false;  // the game drew a frame since the last glance
    // Resting: the wait may end on this look. Leaving: what the step should bring holds.
    bool accepted = true;
};

struct RestRules {
    // The longest menu transition takes half a second; the game's clock follows the wall clock
    // through stalls, so a frame drawn this long after a look came still showing it is past any.
    double restSpan = 0.7;
    int restFrames = 3;
    // A step is answered a frame or two after the game takes it: one not answered through this much
    // drawing and this many new frames was not taken.
    double answerSpan = 3.0;
    int answerFrames = 6;
    // Drawing this long without coming to rest on an accepted look: the screen never settled.
    double settleBound = 30.0;
    // No new frame for this long: stalled past what the driver waits for (the tests' ctest
    // timeout is ten minutes; a test with a stall or two keeps half of it spare).
    double stallBound = 30.0;
    // Drawing time counts at most this much from one new frame to the next: the rest is a stall.
    double longestFrame = 1.0;
};

enum class Verdict {
    Waiting,
    Answered,    // resting: an accepted look other than the one before came to rest; leaving: it came
    Unanswered,  // the look before held through the answer span of drawing
    Unsettled,   // the game drew on for the settle bound without resting on an accepted look
    Stalled,     // no new frame for the stall bound
};

const char* verdictName(Verdict verdict);

// How a wait ends: on a look at rest, or on the first glance that shows what a step should bring
// (a screen that moves on its own, as play or the credits do, never rests).
enum class WaitFor { Rest, Leaving };

// Watches one wait, glance by glance. A wait for rest alone has no look before it.
class RestWatch {
public:
    explicit RestWatch(WaitFor waitFor = WaitFor::Rest, int before = kNoLook, RestRules rules = {});

    Verdict see(const Glance& glance);

    // The look of the last glance; the look at rest once answered by rest.
    int look() const { return held_; }
    // Seconds of drawing since the wait began, and new frames seen.
    double drawing() const { return drawing_; }
    int frames() const { return frames_; }
    // Seconds since the last new frame, at the last glance.
    double sinceFrame() const { return lastSeconds_ - lastFrameAt_; }

private:
    bool rests(const Glance& glance);

    WaitFor waitFor_;
    int before_;
    RestRules rules_;
    bool started_ = false;
    int held_ = kNoLook;
    double heldSince_ = 0.0;
    int heldFrames_ = 0;
    bool rested_ = false;
    double lastSeconds_ = 0.0;
    double lastFrameAt_ = 0.0;
    double drawing_ = 0.0;
    int frames_ = 0;
};

// One line saying how a wait ended, for a failure's message.
std::string describeWait(Verdict verdict, const RestWatch& watch, const RestRules& rules = {});
