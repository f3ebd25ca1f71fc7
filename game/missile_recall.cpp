// Missiles giving up when the player is hit: each fades out and goes back to its emitter.
#include "game/missile_recall.h"

// Still to come with the missile kind: the fade-out effect and the return to the emitter's stock.
void recallMissile(Enemy* /*missile*/, bool /*wasHitter*/) {}
