// A headless player for long game tests: aims at the enemies that must die, collects trinkets,
// keeps clear of danger and walls, and fires the SUPERBEAM when it is ready.
#include "game_bot.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/window.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/player.h"
#include "game/trinket.h"

#include <cmath>

namespace {

// An enemy pushes the ship away when the ship is within this distance plus half the enemy's width.
constexpr float kSafeDistance = 200.0f;
// Within 120 units of an arena edge the ship is pushed back toward the middle.
constexpr float kWallMargin = 120.0f;
// The bot closes in on its target until it is this near.
constexpr float kPreferredRange = 320.0f;
// Enemies with health at or above this are never aimed at.
constexpr int kUnkillableHealth = 9999;

float lengthOf(Vec2 v) {
    return std::sqrt(dot(v, v));
}

// This rejects dead, dying and still-spawning enemies, unkillable ones and Asteroids. requiredOnly
// then narrows the rest to enemies that must die.
bool isTarget(const Enemy* enemy, bool requiredOnly) {
    if (!enemy->alive || enemy->dying || enemy->spawnTimer > 0.0f || enemy->health >= kUnkillableHealth) {
        return false;
    }
    if (enemy->typeId() == int(EnemyType::Asteroid)) {
        return false;
    }
    return !requiredOnly || enemy->isRequired();
}

// Nearest means straight-line distance from the ship. Because the comparison is strict, the
// earlier enemy in the list wins a tie, and the result is null when no enemy qualifies.
const Enemy* nearestTarget(const Game& game, bool requiredOnly) {
    const Vec2 ship = game.player.position;
    const Enemy* best = nullptr;
    for (const Enemy* enemy : game.enemies) {
        if (isTarget(enemy, requiredOnly) &&
            (best == nullptr || lengthOf(enemy->position - ship) < lengthOf(best->position - ship))) {
            best = enemy;
        }
    }
    return best;
}

// Only trinkets whose spawnDelay has run out are considered.
const Trinket* nearestTrinket(const Game& game) {
    const Vec2 ship = game.player.position;
    const Trinket* best = nullptr;
    for (const Trinket* trinket : game.trinkets) {
        if (trinket->spawnDelay <= 0.0f &&
            (best == nullptr || lengthOf(trinket->position - ship) < lengthOf(best->position - ship))) {
            best = trinket;
        }
    }
    return best;
}

// Each enemy within reach adds a push along the line from it to the ship, weighted by (reach -
// distance) / reach x 3. An enemy 40 wide has reach 220, so at 110 units its weight is 1.5.
// Enemies due to arrive within 0.5 s already count.
Vec2 awayFromDanger(const Game& game) {
    const Vec2 ship = game.player.position;
    Vec2 push;
    for (const Enemy* enemy : game.enemies) {
        if (enemy->dying || enemy->spawnTimer > 0.5f) {
            continue;
        }
        const Vec2 away = ship - enemy->position;
        const float reach = kSafeDistance + enemy->size.x * 0.5f;
        const float distance = lengthOf(away);
        if (distance < reach) {
            push += normalized(away) * ((reach - distance) / reach * 3.0f);
        }
    }
    return push;
}

// Each axis gets plus or minus 1 per wall that is too near, so in a corner both axes are pushed.
Vec2 awayFromWalls(Vec2 ship) {
    Vec2 push;
    if (ship.x < kWallMargin) push.x += 1.0f;
    if (ship.x > kArenaWidth - kWallMargin) push.x -= 1.0f;
    if (ship.y < kWallMargin) push.y += 1.0f;
    if (ship.y > kArenaHeight - kWallMargin) push.y -= 1.0f;
    return push;
}

} // namespace

// Required enemies are preferred, and any other target is the fallback. The bot fires whenever it
// has a target and steps toward it at weight 0.6 only when it is beyond 320 units. The trinket,
// danger and wall pushes are added on top of that.
PlayerControls gameBotControls(const Game& game) {
    PlayerControls controls;
    const Vec2 ship = game.player.position;
    const Enemy* target = nearestTarget(game, true);
    if (target == nullptr) {
        target = nearestTarget(game, false);
    }
    Vec2 move;
    if (target != nullptr) {
        const Vec2 d = target->position - ship;
        controls.aimAngle = std::atan2(d.y, d.x);
        controls.fire = true;
        if (lengthOf(d) > kPreferredRange) {
            move += normalized(d) * 0.6f;
        }
    }
    const Trinket* goal = nearestTrinket(game);
    if (goal != nullptr) {
        move += normalized(goal->position - ship);
    }
    move += awayFromDanger(game);
    move += awayFromWalls(ship);
    // A total longer than 1 is scaled down to 1. Shorter totals are kept as they are, so the bot
    // can move slowly.
    if (lengthOf(move) > 1.0f) {
        move = normalized(move);
    }
    controls.moveX = move.x;
    controls.moveY = move.y;
    // The SUPERBEAM is pressed on every frame in which it is ready.
    controls.superbeam = game.player.superbeamReady();
    return controls;
}

// This resets the globals a new Game reads. Call it before building a game so that each test
// starts from the same 1280 x 720 view, the default settings with the tutorial off, no save level
// and the Playing state at time 0.
void resetGameProcessState(unsigned int seed) {
    seedRandom(seed);
    gVirtualWidth = 1280;
    gVirtualHeight = 720;
    gSettings = defaultSettings();
    gSettings.showTutorial = false;
    gSaveLevel = SaveLevelNone;
    gPrevSuperbeamControl = false;
    gAppState = Playing;
    gStateTime = 0.0f;
}

// Positions and velocities are checked for the player and for each enemy, but only positions for
// trinkets.
bool gameHasFinitePositions(const Game& game) {
    auto finite = [](Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    if (!finite(game.player.position) || !finite(game.player.velocity)) {
        return false;
    }
    for (const Enemy* enemy : game.enemies) {
        if (!finite(enemy->position) || !finite(enemy->velocity)) {
            return false;
        }
    }
    for (const Trinket* trinket : game.trinkets) {
        if (!finite(trinket->position)) {
            return false;
        }
    }
    return true;
}
