// Missiles giving up when the player is hit: each fades out and goes back to its emitter.
#include "game/missile_recall.h"

#include "game/effects/enemy_effects.h"
#include "game/enemies/missile.h"

void recallMissile(Enemy* missile, bool wasHitter) {
    // One already gone this step has gone home once; it must not return twice.
    if (missile == nullptr || !missile->alive || missile->typeId() != int(EnemyType::Missile)) {
        return;
    }
    Missile* recalled = static_cast<Missile*>(missile);
    spawnMissileDisappear(*recalled, wasHitter);
    recalled->expire();
}
