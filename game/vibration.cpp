// Timed vibration requests: added by the player, aged by the application, cleared at a game's end.
#include "game/vibration.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "game/game.h"

#include <cstddef>

std::vector<VibrationPulse> gVibrationPulses;

namespace {

// Pulses age only while a game is being played or has just ended, and only with vibration on.
bool pulsesAge() {
    if (!gSettings.vibration || gGame == nullptr) {
        return false;
    }
    return gAppState == Playing || gAppState == GameOver || gAppState == Victory;
}

} // namespace

void addVibration(const VibrationPulse& pulse) { gVibrationPulses.push_back(pulse); }

void removeVibration(VibrationPulse* pulse) {
    // A pointer that is not into the list removes nothing.
    for (auto it = gVibrationPulses.begin(); it != gVibrationPulses.end(); ++it) {
        if (&*it == pulse) {
            gVibrationPulses.erase(it);
            return;
        }
    }
}

void updateVibration(float dt) {
    if (!pulsesAge()) {
        return;
    }
    for (std::size_t i = 0; i < gVibrationPulses.size();) {
        VibrationPulse& pulse = gVibrationPulses[i];
        pulse.elapsed += dt;
        if (pulse.elapsed >= 0.0f && pulse.elapsed >= pulse.duration) {
            removeVibration(&pulse);
            continue;
        }
        ++i;
    }
}
