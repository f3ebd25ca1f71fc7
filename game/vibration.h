// Timed vibration requests: added by the player, aged by the application, cleared at a game's end.
#pragma once

#include <vector>

struct VibrationPulse {
    int strength = 0;       // 0, 1 or 2
    float elapsed = 0.0f;   // age in seconds; negative: not begun
    float duration = 0.0f;  // seconds
};

// Pulses in the order added.
extern std::vector<VibrationPulse> gVibrationPulses;

// Appends a copy.
void addVibration(const VibrationPulse& pulse);
// Erases the pulse (an element of gVibrationPulses), keeping the order of the others.
void removeVibration(VibrationPulse* pulse);
// Ages every pulse and drops the finished ones; only with vibration on and a game being played or ended.
void updateVibration(float dt);
