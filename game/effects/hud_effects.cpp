// Effects drawn over the HUD: multiplier and wave numbers, the lost life and the SUPERBEAM READY flash.
#include "game/effects/hud_effects.h"

// The effect classes these spawners build come with the effects work; until then they add nothing.

void spawnMultiplierText(Game&, int, bool, const Color*) {
    // The multiplier text is still to come.
}

void spawnMultiplierLevelUp(Game&, int, bool) {
    // The multiplier level-up text is still to come.
}

void spawnWaveBanner(Game&, int, const std::string&) {
    // The wave banner is still to come.
}

void spawnLifeLostIcon(Game&, const Player&) {
    // The lost-life icon is still to come.
}

void spawnSuperBeamReadyHud(Game&) {
    // The SUPERBEAM READY flash is still to come.
}
