// A headless player for long game tests: aims at the enemies that must die, collects trinkets,
// keeps clear of danger and walls, and fires the SUPERBEAM when it is ready.
#pragma once

#include "game/controls.h"

class Game;

// The controls the bot gives for the game's present state.
PlayerControls gameBotControls(const Game& game);

// Seeds the generator and resets the process-wide state a fresh game reads.
void resetGameProcessState(unsigned int seed);

// True when no enemy, the Player or a trinket holds a NaN or infinite position.
bool gameHasFinitePositions(const Game& game);
