// What a hit or a kill does to score, statistics, camera and background, and what touches what.
#include "game/game.h"

#include "engine/geometry.h"
#include "game/background_scene.h"
#include "game/effects/enemy_effects.h"
#include "game/endless_mode.h"
#include "game/enemies/enemy.h"
#include "game/game_mode.h"
#include "game/lightning.h"
#include "game/sound_cues.h"

namespace {

// A player kill's ripple spreads over this radius for one second.
constexpr float kKillRippleRadius = 1024.0f;
constexpr float kKillRippleDuration = 1.0f;
// During the SUPERBEAM a Medium kill pulls with 16 x 1.2 = 19.2.
constexpr float kSuperbeamPullFactor = 1.2f;

// The camera pull of a death by explosion size; strength 0 for sizes without one.
struct KillPull {
    float strength;
    float duration;
    float rippleAmplitude;
};

// Sizes outside the three give no pull and a ripple amplitude of 1.
KillPull killPullFor(int explosionSize) {
    switch (ExplosionSize(explosionSize)) {
    case ExplosionSize::Small:
        return {8.0f, 0.5f, 0.75f};
    case ExplosionSize::Medium:
        return {16.0f, 0.65f, 1.0f};
    case ExplosionSize::Large:
        return {25.0f, 0.75f, 4.0f};
    }
    return {0.0f, 0.0f, 1.0f};
}

// The hit tests run many times a step: one buffer, emptied for each enemy, keeps them off the heap.
std::vector<Triangle>& scratchTriangles() {
    static std::vector<Triangle> gHitTriangles;
    gHitTriangles.clear();
    return gHitTriangles;
}

}  // namespace

void Game::hitEnemy(Enemy* enemy, bool byPlayer) {
    // Hits are ignored while the enemy is spawning or still in its hit timer, and once the
    // player's lives are below 0.
    if (enemy->spawnTimer > 0.0f || enemy->hitTimer > 0.0f || player.lives < 0) {
        return;
    }
    enemy->health -= 1;
    spawnHitDebris(*this, player, *enemy);
    playCue("enemy_hit");
    if (enemy->health > 0) {
        return;
    }
    // e.g. a score value of 50 at factor 3 scores 150; a kill counts in the statistics only when
    // it scores.
    int points = enemy->scoreValue() * player.scoringFactor();
    player.addScore(points, enemy->position.x, enemy->position.y);
    if (points > 0) {
        runStats.kills += 1;
    }
    // Only player kills are reported to the endless mode.
    if (byPlayer && mode->type() == GameModeEndless) {
        static_cast<EndlessMode*>(mode)->onEnemyKilled(enemy);
    }
    killEnemy(enemy, byPlayer);
}

void Game::killEnemy(Enemy* enemy, bool byPlayer) {
    spawnEnemyExplosion(*this, *enemy);
    noteKillCue(*this, *enemy, byPlayer);
    int size = enemy->explosionSize();
    KillPull pull = killPullFor(size);
    if (pull.strength > 0.0f) {
        float strength = player.superbeamRunning() ? pull.strength * kSuperbeamPullFactor : pull.strength;
        attractors.push_back({enemy->position.x, enemy->position.y, strength, 0.0f, pull.duration});
    }
    // Only player kills ripple the background, with the amplitude from the size table.
    if (byPlayer && background != nullptr) {
        background->heightMap.ripples.push_back({enemy->position.x, enemy->position.y, kKillRippleRadius,
                                                 pull.rippleAmplitude, 0.0f, kKillRippleDuration});
    }
    // The enemy is only marked dead here; it is deleted later when the enemies are updated.
    enemy->alive = false;
}

bool Game::beamHitsEnemy(const Lightning& beam, Enemy* enemy) const {
    if (!enemy->hasTriangleBeamShape()) {
        return beam.hitsCircle(*enemy);
    }
    // The scratch buffer is shared with touchesPlayer and cleared on each call, so the two tests
    // must not run nested.
    std::vector<Triangle>& shape = scratchTriangles();
    enemy->collisionTriangles(shape);
    Triangle beamShape[2];
    beam.hitTriangles(beamShape);
    for (const Triangle& triangle : shape) {
        if (beamShape[0].overlaps(triangle) || beamShape[1].overlaps(triangle)) {
            return true;
        }
    }
    return false;
}

bool Game::touchesPlayer(const Player& player, Enemy* enemy) const {
    if (!enemy->hasTriangleBody()) {
        return player.overlaps(*enemy);
    }
    std::vector<Triangle>& shape = scratchTriangles();
    enemy->collisionTriangles(shape);
    // The player counts as a circle of half its width.
    Circle body{player.position, player.size.x * 0.5f};
    for (const Triangle& triangle : shape) {
        if (body.overlapsTriangle(triangle)) {
            return true;
        }
    }
    return false;
}
