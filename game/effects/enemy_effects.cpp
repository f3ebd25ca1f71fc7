// Effects of enemies: the death explosion, hit debris and the signature effects of four kinds.
#include "game/effects/enemy_effects.h"

// The effect classes these spawners build come with the effects work; until then they add nothing.

void spawnExplosionFlash(Game&, ExplosionSize, float, float) {
    // The explosion flash is still to come.
}

void spawnHollowRings(FxList&, float, float, float, Color, float, float) {
    // The hollow rings are still to come.
}

void spawnMorphShards(FxList&, int, float, float, Color, float, float, float) {
    // The explosion shards are still to come.
}

void spawnEnemyExplosion(Game&, const Enemy&) {
    // The enemy explosion is still to come.
}

void spawnHitDebris(Game&, const Player&, const Enemy&) {
    // The hit debris is still to come.
}

void spawnPatrolLaunch(Game&, const Patrol&) {
    // The patrol launch mark is still to come.
}

void spawnBeamerChargeStreaks(const Beamer&) {
    // The beamer charge streaks are still to come.
}

void spawnTadpoleDartTrail(const Tadpole&) {
    // The tadpole dart trail is still to come.
}

void spawnMissileDisappear(const Missile&, bool) {
    // The missile fade-out is still to come.
}
