// Turns a continuous clock into discrete ticks of a fixed period.
#include "game/ticker.h"

#include "app/app_state.h"
#include "game/game.h"

namespace {

float tickerClock(bool useWorldClock) {
    if (!useWorldClock) {
        return gElapsedTime;
    }
    return gGame != nullptr ? gGame->time : 0.0f;
}

} // namespace

bool Ticker::tick() {
    const int index = int(tickerClock(useWorldClock) / period);
    if (index == lastIndex) {
        return false;
    }
    lastIndex = index;
    return true;
}
