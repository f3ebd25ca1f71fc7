// Effects of the player: hit shards, the game-over burst, SUPERBEAM effects, sparks, pickups, scores.
#pragma once

#include <string>

class Enemy;
class Game;
class Lightning;
class Player;
class Trinket;
struct FxList;

// 64 dark shards fanning out away from the hitter, into fxLowUnscaled.
void spawnPlayerHitShards(Game& game, const Player& player, const Enemy& hitter);
// The game-over burst of triangles and rings, and a camera attractor.
void spawnPlayerDeathBurst(Game& game, const Player& player);
// Six rings closing in on the player when the SUPERBEAM meter becomes full.
void spawnSuperBeamReadyRings(Game& game, const Player& player);
// The pulse around the player while the SUPERBEAM waits to be triggered.
void spawnSuperBeamPulse(Game& game, const Player& player);
// Five shards collapsing into the player; durationFactor stretches their time.
void spawnSuperBeamShards(Game& game, const Player& player, float delay, float durationFactor);
// The SUPERBEAM activation: a hundred shards and four growing rings.
void spawnSuperBeamStart(Game& game, const Player& player);
// One spark somewhere along the player's beam.
void spawnPlayerSparkle(Game& game, const Lightning& beam);
// The sparkles of a collected trinket, drawn into the player.
void spawnTrinketPickup(FxList& list, const Player& player, const Trinket& trinket);
// A floating score text thrown away from the player.
void spawnScorePopup(Game& game, const std::string& text, float x, float y);
