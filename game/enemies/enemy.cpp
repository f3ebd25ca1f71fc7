// The base of every hostile object in the arena: the shared step, trinket carrying and spawn-in look.
#include "game/enemies/enemy.h"

#include "engine/renderer.h"
#include "game/game.h"
#include "game/sound_cues.h"
#include "game/trinket.h"

#include <algorithm>
#include <cmath>

namespace {

// Arriving bodies zoom in from nine times their size.
constexpr float kSpawnInZoom = 8.0f;
// A kind with a portal shows its body only in the last half second.
constexpr float kPortalBodyTime = 0.5f;
// Debug outlines: white for the hit shape, grey for a differing beam shape.
const Color kCollisionShapeColour = {255, 255, 255, 255};
const Color kBeamShapeColour = {128, 128, 128, 255};

void outlineTriangles(Renderer& renderer, const std::vector<Triangle>& triangles, Color colour) {
    for (const Triangle& t : triangles) {
        renderer.addTriangleOutline(colour, t.p0.x, t.p0.y, t.p1.x, t.p1.y, t.p2.x, t.p2.y);
    }
}

} // namespace

Enemy::Enemy(Game* owner, int schedule, int size, int startHealth, float x, float y) :
    TopdownEntity(owner, CircleShape, float(size), float(size), x, y),
    game(owner),
    scheduleId(schedule),
    health(startHealth),
    maxHealth(startHealth) {
    // The portal takes its position and colour here; drawArriving refreshes both on every draw.
    spawnPortal.init(position, colour, float(size), kEnemySpawnTime);
}

Enemy::~Enemy() {
    // Trinkets still carried are deleted here; releaseTrinkets empties this list when it hands
    // them to the game, so released ones are not deleted. With a null game they stay carried and
    // end here.
    for (Trinket*& trinket : carriedTrinkets) {
        delete trinket;
        trinket = nullptr;
    }
    if (game != nullptr) {
        // Beam entries owned by this enemy are erased so the game's list holds no pointer to a
        // deleted owner.
        std::vector<EnemyBeam>& beams = game->enemyBeams;
        beams.erase(std::remove_if(beams.begin(), beams.end(),
                                   [this](const EnemyBeam& entry) { return entry.owner == this; }),
                    beams.end());
    }
}

void Enemy::update(float dt) {
    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
}

void Enemy::draw(Renderer&) {}

void Enemy::onRemoved() { releaseTrinkets(); }

bool Enemy::isRequired() const { return true; }

void Enemy::drawBody(Renderer&, float, float, float, float) {}

void Enemy::drawUnderlay(Renderer&, float, float, float, float) {}

bool Enemy::hasUnderlay() const { return false; }

int Enemy::drawLayer() const { return 4; }

void Enemy::drawCollisionShape(Renderer& renderer) {
    std::vector<Triangle> triangles;
    collisionTriangles(triangles);
    const float radius = size.x * 0.5f;
    if (hasTriangleBody()) {
        outlineTriangles(renderer, triangles, kCollisionShapeColour);
    } else {
        renderer.addCircleOutline(position.x, position.y, radius, kCollisionShapeColour);
    }
    // When the beam shape is the same kind as the body, it matches the outline already drawn, so
    // nothing more is added.
    if (hasTriangleBeamShape() == hasTriangleBody()) {
        return;
    }
    if (hasTriangleBeamShape()) {
        outlineTriangles(renderer, triangles, kBeamShapeColour);
    } else {
        renderer.addCircleOutline(position.x, position.y, radius, kBeamShapeColour);
    }
}

void Enemy::onHitPlayer(Player*) {}

int Enemy::explosionSize() const { return int(ExplosionSize::Medium); }

int Enemy::paletteSize() const { return 1; }

Color Enemy::paletteColor(int) const {
    // The default debris colour is the opaque inverse of the enemy's colour.
    return {std::uint8_t(255 - colour.r), std::uint8_t(255 - colour.g), std::uint8_t(255 - colour.b), 255};
}

bool Enemy::skipsSpawnPortal() const { return false; }

bool Enemy::hasTriangleBody() const { return false; }

bool Enemy::hasTriangleBeamShape() const { return false; }

void Enemy::collisionTriangles(std::vector<Triangle>&) const {}

float Enemy::cameraWeight() const { return 1.0f; }

// The check is on the value before adding, so one more trinket can push the total past the limit.
bool Enemy::canCarryTrinket() const { return carriedValue() < kEnemyCarryLimit; }

void Enemy::addTrinket(Trinket* trinket) { carriedTrinkets.push_back(trinket); }

void Enemy::releaseTrinkets() {
    if (carriedTrinkets.empty() || game == nullptr) {
        return;
    }
    playCue("trinket_spawn");
    for (Trinket* trinket : carriedTrinkets) {
        // Diamonds land near this enemy and other kinds anywhere free; each is stamped with the
        // game time, moved into the game's list and counted in the run stats.
        trinket->position = trinket->kind == TrinketKind::Diamond ? game->trinketPositionNear(this)
                                                                  : game->freeTrinketPosition();
        trinket->spawnTime = game->time;
        game->trinkets.push_back(trinket);
        game->runStats.trinketsSpawned += trinket->value();
    }
    carriedTrinkets.clear();
}

int Enemy::carriedValue() const {
    int value = 0;
    for (const Trinket* trinket : carriedTrinkets) {
        value += trinket->value();
    }
    return value;
}

Vec2 Enemy::separation(float radius, int type) const {
    Vec2 sum;
    if (game == nullptr) {
        return sum;
    }
    for (const Enemy* other : game->enemies) {
        // A type of -1 counts every kind of enemy.
        if (other == this || (type != -1 && other->typeId() != type)) {
            continue;
        }
        const Vec2 offset = other->position - position;
        if (std::sqrt(dot(offset, offset)) < radius) {
            // The push per neighbour equals its offset, so with a radius of 64 a neighbour 10 away
            // adds 10 and one 60 away adds 60.
            sum -= offset;
        }
    }
    return sum;
}

void Enemy::startDying() {
    dying = true;
    dyingTime = 0.0f;
}

SpawnInLook Enemy::spawnInLook() const {
    SpawnInLook look;
    const float t = spawnTimer;
    // A timer of exactly 0 means fully arrived; above the spawn time (an extra delay) or below 0,
    // nothing is shown.
    if (t == 0.0f) {
        look.showBody = true;
        return look;
    }
    if (t < 0.0f || t > kEnemySpawnTime) {
        return look;
    }
    const bool withPortal = !skipsSpawnPortal();
    const float zoomTime = withPortal ? kPortalBodyTime : kEnemySpawnTime;
    look.showPortal = withPortal;
    // The body zooms in only while t < the zoom time: at exactly 1.5 a kind without a portal shows nothing.
    look.showBody = t < zoomTime;
    // Worked numbers with a portal: t = 0.25 gives m = sin(π/4) ≈ 0.707, scale ≈ 6.66 and alpha ≈
    // 0.29; as t nears 0 both settle to 1.
    const float m = std::sin(t / zoomTime * kHalfPi);
    look.scale = 1.0f + kSpawnInZoom * m;
    look.alpha = 1.0f - m;
    return look;
}

void Enemy::drawArriving(Renderer& renderer) {
    const SpawnInLook look = spawnInLook();
    if (look.showPortal) {
        spawnPortal.position = position;
        spawnPortal.colour = colour;
        // The portal's elapsed time rises as spawnTimer falls.
        spawnPortal.elapsed = kEnemySpawnTime - spawnTimer;
        spawnPortal.draw(renderer);
    }
    if (look.showBody) {
        drawBody(renderer, std::round(position.x), std::round(position.y), look.scale, look.alpha);
    }
}

void Enemy::drawUnderlayArriving(Renderer& renderer) {
    if (!hasUnderlay()) {
        return;
    }
    const SpawnInLook look = spawnInLook();
    if (look.showBody) {
        drawUnderlay(renderer, std::round(position.x), std::round(position.y), look.scale, look.alpha);
    }
}

bool Enemy::spawnInStep(float dt) {
    if (spawnTimer <= 0.0f) {
        return false;
    }
    // On the step the timer falls out of the extra delay into the spawn window, the game picks a
    // fresh position, so the enemy appears wherever suits that moment.
    const bool delayed = spawnTimer > kEnemySpawnTime;
    // Clamping to 0 lets spawnInLook's exact-zero test mark arrival; this call still returns true
    // on that final step.
    spawnTimer = std::max(spawnTimer - dt, 0.0f);
    if (delayed && spawnTimer <= kEnemySpawnTime && game != nullptr) {
        position = game->randomEnemyPosition(typeId());
    }
    return true;
}

bool Enemy::hitTimerAndFadeStep(float dt) {
    hitTimer = std::max(hitTimer - dt, 0.0f);
    if (!dying) {
        return false;
    }
    dyingTime += dt;
    // Once the fade has run its full time it is clamped, the enemy is marked dead and true tells
    // the caller to skip movement.
    if (dyingTime < kEnemyDeathFadeTime) {
        return false;
    }
    dyingTime = kEnemyDeathFadeTime;
    alive = false;
    return true;
}

bool Enemy::bounceInsideArena() {
    const float half = size.x * 0.5f;
    bool bounced = false;
    if (position.x - half < 0.0f) {
        // Each axis is pushed 1 unit inside the wall it crossed and its velocity is reversed and
        // cut to 80%; at most one wall per axis is handled per call.
        position.x = half + 1.0f;
        velocity.x *= -0.8f;
        bounced = true;
    } else if (position.x + half >= kArenaWidth) {
        position.x = kArenaWidth - 1.0f - half;
        velocity.x *= -0.8f;
        bounced = true;
    }
    const float halfHeight = size.y * 0.5f;
    if (position.y - halfHeight < 0.0f) {
        position.y = halfHeight + 1.0f;
        velocity.y *= -0.8f;
        bounced = true;
    } else if (position.y + halfHeight >= kArenaHeight) {
        position.y = kArenaHeight - 1.0f - halfHeight;
        velocity.y *= -0.8f;
        bounced = true;
    }
    return bounced;
}
