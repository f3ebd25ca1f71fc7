// Where enemies and trinkets appear, the enemy factory, live-enemy counts and trinket drops.
#include "game/game.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "game/border_beamer_pair.h"
#include "game/enemies/asteroid.h"
#include "game/enemies/beamer.h"
#include "game/enemies/diver.h"
#include "game/enemies/enemy.h"
#include "game/enemies/grunt.h"
#include "game/enemies/missile_emitter.h"
#include "game/enemies/patrol_station.h"
#include "game/enemies/snake.h"
#include "game/enemies/tadpole.h"
#include "game/trinket.h"

#include <cmath>
#include <cstdio>

namespace {

// Every placement loop below gives up after this many tries, logs a message and returns its last
// candidate even when that candidate failed the checks.
constexpr int kPlacementTries = 50;
constexpr float kSpawnMargin = 48.0f;
constexpr float kGroupCentreMargin = 96.0f;
// Cluster members fall within this distance of the group centre; the radius is drawn uniformly, so
// members gather more densely near the centre than an even spread would.
constexpr float kClusterRadius = 192.0f;
// trinketPositionNear runs 31 tests (i = 0 to 30) and freeTrinketPosition runs 30 (tested = 1 to
// 30); in both, the first 20 also require an enemy within kTrinketNearEnemyRange.
constexpr int kTrinketSpotTests = 31;
constexpr int kTrinketNearEnemyTests = 20;
constexpr float kEmitterTrinketClearance = 200.0f;
constexpr float kTrinketSpacing = 40.0f;
constexpr float kTrinketNearEnemyRange = 360.0f;
// Each drop rolls once: below 0.7 it yields one cube, otherwise kDiamondsPerDrop diamonds.
constexpr float kCubeDropChance = 0.7f;
constexpr int kDiamondsPerDrop = 4;
constexpr int kSideCount = 4;

float distanceBetween(Vec2 a, Vec2 b) {
    Vec2 d = a - b;
    return std::sqrt(dot(d, d));
}

// Edges count as inside.
bool insideRect(const Rect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// A uniform point of the arena less the margin; y is drawn first.
Vec2 uniformArenaPoint(float margin) {
    float v = randomUnit();
    float u = randomUnit();
    return {margin + u * (kArenaWidth - 2.0f * margin), margin + v * (kArenaHeight - 2.0f * margin)};
}

bool typeOf(const Enemy* enemy, EnemyType type) {
    return enemy->typeId() == int(type);
}

// The kinds whose factory call places them at a point of their own.
bool takesSpawnPosition(int type) {
    switch (EnemyType(type)) {
    case EnemyType::Grunt:
    case EnemyType::MissileEmitter:
    case EnemyType::Tadpole:
    case EnemyType::Diver:
    case EnemyType::Beamer:
    case EnemyType::Snake:
    case EnemyType::SnakeSmall:
    case EnemyType::SnakeLarge:
        return true;
    default:
        return false;
    }
}

// Same-type spacing: the minimum distance to every enemy of the type, or 0 when none applies.
float sameTypeSpacing(int type) {
    switch (EnemyType(type)) {
    case EnemyType::MissileEmitter:
        return 80.0f * 1.5f;
    case EnemyType::Beamer:
        return 48.0f * 1.5f;
    case EnemyType::Asteroid:
        return 64.0f * 1.5f;
    default:
        return 0.0f;
    }
}

// Snakes keep their distance from the Player instead; 0 when none applies.
float playerSpacing(int type) {
    switch (EnemyType(type)) {
    case EnemyType::Snake:
        return 160.0f;
    case EnemyType::SnakeSmall:
        return 100.0f;
    case EnemyType::SnakeLarge:
        return 320.0f;
    default:
        return 0.0f;
    }
}

// The side a default-box PatrolStation stands on; -1 for anything else answering its type.
int patrolStationSide(const Enemy* enemy) {
    // An enemy whose typeId reports PatrolStation but which is not a PatrolStation object fails
    // the cast and yields -1, so pickPatrolStationSide ignores it.
    const PatrolStation* station = dynamic_cast<const PatrolStation*>(enemy);
    return station != nullptr ? station->side : -1;
}

// Chains of the three snake types come in size types 0, 1 and 2.
bool isSnakeType(int type) {
    return type == int(EnemyType::Snake) || type == int(EnemyType::SnakeSmall) || type == int(EnemyType::SnakeLarge);
}

// The candidate sides for a new station given the sides in use.
int chooseStationSide(const bool used[kSideCount]) {
    int usedCount = 0;
    int onlySide = 0;
    for (int side = 0; side < kSideCount; ++side) {
        if (used[side]) {
            ++usedCount;
            onlySide = side;
        }
    }
    int candidates[kSideCount];
    int count = 0;
    if (usedCount == 1) {
        candidates[count++] = (onlySide + 2) % kSideCount;
    } else {
        for (int side = 0; side < kSideCount; ++side) {
            if (usedCount == kSideCount || !used[side]) {
                candidates[count++] = side;
            }
        }
    }
    return candidates[randomInt(count)];
}

}  // namespace

// The box is centred ahead of the Player along its velocity, at 120 * (0.4 + 0.6 * speed / 360)
// units. E.g. speed 180 gives 120 * 0.7 = 84 units ahead, so fast movement pushes the forbidden
// area further forward.
Rect Game::playerKeepOutBox(float side) const {
    Vec2 velocity = player.velocity;
    float speed = std::sqrt(dot(velocity, velocity));
    Vec2 centre = player.position + normalized(velocity) * (120.0f * (speed / 360.0f * 0.6f + 0.4f));
    return {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
}

// Group centres keep a 96-unit margin and single points a 48-unit margin. Points inside the
// keep-out box are rejected. After 50 rejections the last sample is returned anyway, still inside
// the box.
Vec2 Game::randomArenaPoint(bool groupCentre) {
    float margin = groupCentre ? kGroupCentreMargin : kSpawnMargin;
    Rect keepOut = playerKeepOutBox(kSpawnKeepOutSide);
    Vec2 p;
    for (int i = 0; i < kPlacementTries; ++i) {
        p = uniformArenaPoint(margin);
        if (!insideRect(keepOut, p.x, p.y)) {
            return p;
        }
    }
    std::printf("Exceeded maximum random spawn position tries (group? %d)\n", groupCentre ? 1 : 0);
    return p;
}

// Each outer try calls randomArenaPoint, which already retries up to 50 times against the same
// box, so this loop mostly retries for type spacing. The worst case is 2500 samples before the
// final unchecked point is used.
Vec2 Game::randomEnemyPosition(int type) {
    Rect keepOut = playerKeepOutBox(kSpawnKeepOutSide);
    Vec2 p;
    for (int i = 0; i < kPlacementTries; ++i) {
        p = randomArenaPoint(false);
        if (!insideRect(keepOut, p.x, p.y) && isSpacedForType(type, p.x, p.y)) {
            return p;
        }
    }
    std::printf("Exceeded maximum random spawn position tries for enemyType %d\n", type);
    return p;
}

// Player spacing takes precedence: a type with a player distance never checks other enemies. Dying
// enemies are not excluded from the same-type check.
bool Game::isSpacedForType(int type, float x, float y) const {
    Vec2 p{x, y};
    float fromPlayer = playerSpacing(type);
    if (fromPlayer > 0.0f) {
        return distanceBetween(p, player.position) >= fromPlayer;
    }
    float fromOthers = sameTypeSpacing(type);
    if (fromOthers <= 0.0f) {
        return true;
    }
    for (const Enemy* enemy : enemies) {
        if (enemy->typeId() == type && distanceBetween(p, enemy->position) < fromOthers) {
            return false;
        }
    }
    return true;
}

// Samples in polar form around the centre, then clamps into the spawn area. E.g. with centre x =
// 100, radius 192 and angle pi, x = -92 is clamped to 48. Clamping can pile several members onto
// the border line.
Vec2 Game::clusterMemberPosition(int type, float centreX, float centreY) {
    Rect keepOut = playerKeepOutBox(kClusterKeepOutSide);
    Vec2 p;
    for (int i = 0; i < kPlacementTries; ++i) {
        float radius = randomUnit() * kClusterRadius;
        float angle = randomUnit() * kTwoPi;
        p = {centreX + std::cos(angle) * radius, centreY + std::sin(angle) * radius};
        // The right and bottom edges clamp one unit short of the spawn area's border.
        if (p.x < kSpawnMargin) {
            p.x = kSpawnMargin;
        } else if (p.x >= kArenaWidth - kSpawnMargin) {
            p.x = kArenaWidth - kSpawnMargin - 1.0f;
        }
        if (p.y < kSpawnMargin) {
            p.y = kSpawnMargin;
        } else if (p.y >= kArenaHeight - kSpawnMargin) {
            p.y = kArenaHeight - kSpawnMargin - 1.0f;
        }
        if (!insideRect(keepOut, p.x, p.y) && isSpacedForType(type, p.x, p.y)) {
            return p;
        }
    }
    std::printf("Exceeded maximum random spawn group position tries\n");
    return p;
}

// Marks the sides held by stations already in the list, dying ones included, and lets
// chooseStationSide pick among the rest.
int Game::pickPatrolStationSide() {
    bool used[kSideCount] = {false, false, false, false};
    for (const Enemy* enemy : enemies) {
        int side = typeOf(enemy, EnemyType::PatrolStation) ? patrolStationSide(enemy) : -1;
        if (side >= 0 && side < kSideCount) {
            used[side] = true;
        }
    }
    return chooseStationSide(used);
}

// A spot is refused in four cases: inside the Player's trinket keep-out box, within 200 of a
// missile emitter, within twice the width of a Patrol or PatrolStation, or within 40 of another
// trinket.
bool Game::isTrinketSpotFree(bool nearEnemy, float x, float y) const {
    if (insideRect(playerKeepOutBox(kTrinketKeepOutSide), x, y)) {
        return false;
    }
    Vec2 p{x, y};
    bool enemyInRange = false;
    for (const Enemy* enemy : enemies) {
        float distance = distanceBetween(p, enemy->position);
        if (typeOf(enemy, EnemyType::MissileEmitter) && distance < kEmitterTrinketClearance) {
            return false;
        }
        bool patrolling = typeOf(enemy, EnemyType::Patrol) || typeOf(enemy, EnemyType::PatrolStation);
        if (patrolling && distance < 2.0f * enemy->size.x) {
            return false;
        }
        enemyInRange = enemyInRange || distance <= kTrinketNearEnemyRange;
    }
    for (const Trinket* trinket : trinkets) {
        if (distanceBetween(p, trinket->position) <= kTrinketSpacing) {
            return false;
        }
    }
    // When nearEnemy is false, passing the refusals is enough. When it is true, some enemy must
    // lie within 360, so with no enemies every near-enemy test fails.
    return !nearEnemy || enemyInRange;
}

// After the 30th failed test the loop draws one more point, which is returned without being
// checked.
Vec2 Game::freeTrinketPosition() {
    Vec2 p = uniformArenaPoint(kSpawnMargin);
    for (int tested = 1; tested < kTrinketSpotTests; ++tested) {
        if (isTrinketSpotFree(tested <= kTrinketNearEnemyTests, p.x, p.y)) {
            return p;
        }
        p = uniformArenaPoint(kSpawnMargin);
    }
    return p;
}

// The sampling ring widens with each try: inner radius 1.5r, outer radius (3 + 0.25i)r. E.g. with
// r = 20, try 0 samples between 30 and 60 and try 30 samples between 30 and 210. Points outside
// the spawn area are rejected outright, and after 31 misses the search falls back to
// freeTrinketPosition.
Vec2 Game::trinketPositionNear(Enemy* enemy) {
    float r = enemy->size.x * 0.5f;
    for (int i = 0; i < kTrinketSpotTests; ++i) {
        float inner = 1.5f * r;
        float outer = (3.0f + 0.25f * float(i)) * r;
        float radius = inner + randomUnit() * (outer - inner);
        float angle = randomUnit() * kTwoPi;
        Vec2 p = enemy->position + Vec2{std::cos(angle), std::sin(angle)} * radius;
        bool inSpawnArea = p.x >= kSpawnMargin && p.x <= kArenaWidth - kSpawnMargin &&
                           p.y >= kSpawnMargin && p.y <= kArenaHeight - kSpawnMargin;
        if (inSpawnArea && isTrinketSpotFree(i < kTrinketNearEnemyTests, p.x, p.y)) {
            return p;
        }
    }
    return freeTrinketPosition();
}

// Dying enemies are not counted. kAnySchedule matches every enemy whatever its scheduleId.
int Game::countEnemies(int type, int scheduleId) const {
    int count = 0;
    for (const Enemy* enemy : enemies) {
        bool ofSchedule = scheduleId == kAnySchedule || enemy->scheduleId == scheduleId;
        if (enemy->typeId() == type && !enemy->dying && ofSchedule) {
            ++count;
        }
    }
    return count;
}

// Counts live enemies of any type for which isRequired() is false.
int Game::countOptionalEnemies(int scheduleId) const {
    int count = 0;
    for (const Enemy* enemy : enemies) {
        bool ofSchedule = scheduleId == kAnySchedule || enemy->scheduleId == scheduleId;
        if (ofSchedule && !enemy->dying && !enemy->isRequired()) {
            ++count;
        }
    }
    return count;
}

// A positive difference spawns unscheduled enemies at random points, and toRetire is then
// negative, so the retire loop does nothing. A negative difference spawns nothing and marks the
// earliest live matches in list order as dying, with their death timers restarted at 0.
void Game::setEnemyCount(int type, int n) {
    int difference = n - countEnemies(type, kAnySchedule);
    for (int i = 0; i < difference; ++i) {
        spawnEnemy(type, kNoSchedule, std::nullopt, 0.0f);
    }
    int toRetire = -difference;
    for (std::size_t i = 0; i < enemies.size() && toRetire > 0; ++i) {
        Enemy* enemy = enemies[i];
        if (enemy->typeId() == type && !enemy->dying) {
            enemy->dying = true;
            enemy->dyingTime = 0.0f;
            --toRetire;
        }
    }
}

Enemy* Game::buildEnemy(int type, int scheduleId, Vec2 p) {
    switch (EnemyType(type)) {
    case EnemyType::Grunt:
        return new Grunt(this, scheduleId, p.x, p.y);
    case EnemyType::MissileEmitter:
        return new MissileEmitter(this, scheduleId, p.x, p.y);
    case EnemyType::Tadpole:
        return new Tadpole(this, scheduleId, p.x, p.y);
    case EnemyType::Diver:
        return new Diver(this, scheduleId, p.x, p.y);
    case EnemyType::Beamer:
        return new Beamer(this, scheduleId, p.x, p.y);
    case EnemyType::PatrolStation:
        // A PatrolStation ignores p and takes a side chosen from the stations already present.
        return new PatrolStation(this, scheduleId, pickPatrolStationSide());
    default:
        // Missiles, Patrols, path stations and bullets are made by their launchers or by the script tag.
        return nullptr;
    }
}

Enemy* Game::buildAsteroid(int scheduleId) {
    return new Asteroid(this, scheduleId, randomInt(2));
}

void Game::spawnEnemy(int type, int scheduleId, std::optional<Vec2> position, float extraDelay) {
    Vec2 p;
    if (position) {
        p = *position;
    } else if (takesSpawnPosition(type)) {
        p = randomEnemyPosition(type);
    }
    if (isSnakeType(type)) {
        // A chain arrives whole and on time: no extra delay.
        spawnSnake(this, scheduleId, type - int(EnemyType::Snake), p);
        spawnedThisStep = true;
        return;
    }
    if (type == int(EnemyType::BorderBeamer)) {
        appendBorderBeamerPair(*this, scheduleId, extraDelay);
        spawnedThisStep = true;
        return;
    }
    Enemy* enemy = type == int(EnemyType::Asteroid) ? buildAsteroid(scheduleId) : buildEnemy(type, scheduleId, p);
    // An unbuildable type returns here without setting spawnedThisStep, unlike every other path.
    if (enemy == nullptr) {
        return;
    }
    if (type == int(EnemyType::Asteroid)) {
        // It places itself beyond an edge and arrives at once.
        enemy->spawnTimer = 0.0f;
    }
    // For asteroids the timer was zeroed just above, so only the extra delay remains; other
    // enemies keep their constructor's timer plus the delay.
    enemy->spawnTimer += extraDelay;
    enemies.push_back(enemy);
    spawnedThisStep = true;
}

// Makes n drops, each one cube or four diamonds. Trinkets go, last made first, to random
// candidates that can still carry. Once no carrier is left, the rest are placed at random arena
// points, added to the trinket list and counted in runStats by trinketValue. Carried trinkets are
// not counted here.
void Game::dropTrinkets(const std::vector<Enemy*>& candidates, int n) {
    std::vector<Trinket*> made;
    for (int i = 0; i < n; ++i) {
        float roll = randomUnit();
        if (roll < kCubeDropChance) {
            made.push_back(new Trinket(this, TrinketKind::Cube));
            continue;
        }
        for (int d = 0; d < kDiamondsPerDrop; ++d) {
            made.push_back(new Trinket(this, TrinketKind::Diamond));
        }
    }
    std::vector<Enemy*> carriers;
    for (Enemy* enemy : candidates) {
        if (enemy->canCarryTrinket()) {
            carriers.push_back(enemy);
        }
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        Trinket* trinket = *it;
        if (!carriers.empty()) {
            int index = randomInt(int(carriers.size()));
            Enemy* carrier = carriers[std::size_t(index)];
            carrier->addTrinket(trinket);
            // A carrier that has become full is removed, so later picks go only to enemies with
            // room.
            if (!carrier->canCarryTrinket()) {
                carriers.erase(carriers.begin() + index);
            }
            continue;
        }
        trinket->position = randomArenaPoint(false);
        trinkets.push_back(trinket);
        runStats.trinketsSpawned += trinketValue(trinket->kind);
    }
}
