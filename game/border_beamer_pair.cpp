// Putting a linked BorderBeamer pair on the field, for the enemy factory and the Endless zones.
#include "game/border_beamer_pair.h"

#include "game/enemies/border_beamer.h"
#include "game/game.h"

void appendBorderBeamerPair(Game& game, int scheduleId, float extraDelay) {
    const BorderBeamerPair pair = buildBorderBeamerPair(&game, scheduleId);
    pair.first->spawnTimer += extraDelay;
    game.enemies.push_back(pair.second);
    game.enemies.push_back(pair.first);
}
