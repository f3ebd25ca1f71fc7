// The timing of the end-of-run finale and the transition factors for background and grid.
#include "game/end_of_run.h"

#include "engine/types.h"

#include <algorithm>
#include <cmath>

// Lists the finale's sound cues at the start times of their keys, and turns seconds into a
// transition into speed and grid-lift factors, each a piecewise function of t.
const EndSequenceCue kEndSequenceCues[kEndSequenceCueCount] = {
    {"end_level_warp", kEndWarp1.start},
    {"end_level_warp", kEndWarp2.start},
    {"end_level_warp_full", kEndWarpFull.start},
    {"end_powerup", kEndPowerup.start},
    {"end_flash", kEndFlash1.start},
    {"end_flash", kEndFlash2.start},
    {"end_flash", kEndFlash3.start},
    {"end_flash", kEndFlash4.start},
    {"end_flash_long", kEndFlashLong.start},
};

float waveCompleteBackgroundSpeed(float t) {
    // Runs 1, 5, 1 over the transition.
    return 3.0f + 2.0f * std::sin(kTwoPi * (t / kWaveCompleteDuration + 0.75f));
}

// With the keys as defined: 1 until 5.5 s, a ramp to 6 at 7.5 s, 6 held until 18 s, then 2 from
// the long flash on.
float endOfRunBackgroundSpeed(float t) {
    if (t >= kEndFlashLong.start) return 2.0f;
    const float p = (t - kEndPowerup.start) / kEndPowerup.length;
    if (p < 0.0f) return 1.0f;
    if (p <= 1.0f) return 1.0f + 5.0f * p;
    return 6.0f;
}

float waveCompleteGridLift(float t) { return std::sin(kPi * t / kWaveCompleteDuration); }

// Two bumps, peaking at 0.25 at 3.25 s and 0.5 at 4.375 s, with 0 between them; from 5.5 s the
// lift rises to 1 at 6 s and stays there.
float endOfRunGridLift(float t) {
    const float d = (t - kEndWarp1.start) / kEndWarp1.length;
    if (d >= 0.0f && d < 1.0f) return 0.25f * std::sin(kPi * d);
    const float f = (t - kEndWarp2.start) / kEndWarp2.length;
    if (f >= 0.0f && f < 1.0f) return 0.5f * std::sin(kPi * f);
    const float h = (t - kEndWarpFull.start) / kEndWarpFull.length;
    if (h >= 0.0f) return std::sin(kHalfPi * std::min(h, 1.0f));
    return 0.0f;
}
