// A pacer clock that stands still until the test moves it, in place of the run loop's for as long
// as it lives: rules timed on the pacer's clock read the times a test states.
#pragma once

#include "engine/frame_pacer.h"

#include <algorithm>

class StillPacerClock : public PacerClock {
public:
    StillPacerClock() : replaced_(gPacerClock) { gPacerClock = this; }
    ~StillPacerClock() override { gPacerClock = replaced_; }
    StillPacerClock(const StillPacerClock&) = delete;
    StillPacerClock& operator=(const StillPacerClock&) = delete;

    double now() override { return time; }
    void waitUntil(double deadline) override { time = std::max(time, deadline); }
    double cpuNow() override { return 0.0; }
    void advanceMs(int milliseconds) { time += milliseconds / 1000.0; }

    double time = 100.0;

private:
    PacerClock* replaced_;
};
