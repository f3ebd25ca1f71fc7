// Turns a continuous clock into discrete ticks of a fixed period.
#pragma once

// A plain record owned by the object that ticks.
struct Ticker {
    Ticker() = default;
    Ticker(float period, bool useWorldClock, int lastIndex) :
        period(period), useWorldClock(useWorldClock), lastIndex(lastIndex) {}

    // True once whenever int(clock / period) differs from the last index seen; a clock that
    // jumps several periods gives one tick.
    bool tick();

    float period = 1.0f;
    bool useWorldClock = false; // true: the current game's time (0 without one); false: gElapsedTime
    int lastIndex = -1;
};
