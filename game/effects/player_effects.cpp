// Effects of the player: hit shards, the game-over burst, SUPERBEAM effects, sparks, pickups, scores.
#include "game/effects/player_effects.h"

// The effect classes these spawners build come with the effects work; until then they add nothing.

void spawnPlayerHitShards(Game&, const Player&, const Enemy&) {
    // The player hit shards are still to come.
}

void spawnPlayerDeathBurst(Game&, const Player&) {
    // The game-over burst and its camera attractor are still to come.
}

void spawnSuperBeamReadyRings(Game&, const Player&) {
    // The SUPERBEAM ready rings are still to come.
}

void spawnSuperBeamPulse(Game&, const Player&) {
    // The SUPERBEAM waiting pulse is still to come.
}

void spawnSuperBeamShards(Game&, const Player&, float, float) {
    // The SUPERBEAM shards are still to come.
}

void spawnSuperBeamStart(Game&, const Player&) {
    // The SUPERBEAM activation burst is still to come.
}

void spawnPlayerSparkle(Game&, const Lightning&) {
    // The beam sparks are still to come.
}

void spawnTrinketPickup(FxList&, const Player&, const Trinket&) {
    // The trinket sparkles are still to come.
}

void spawnScorePopup(Game&, const std::string&, float, float) {
    // The floating score texts are still to come.
}
