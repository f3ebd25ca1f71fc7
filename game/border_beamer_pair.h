// Putting a linked BorderBeamer pair on the field, for the enemy factory and the Endless zones.
#pragma once

class Game;

// Builds a pair and appends it to the game's enemies (the bottom member first); the top member's
// spawn-in waits extraDelay seconds longer.
void appendBorderBeamerPair(Game& game, int scheduleId, float extraDelay);
