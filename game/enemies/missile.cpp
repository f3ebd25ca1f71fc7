// The Missile: launched by an emitter, it darts out and homes on a point beside the player.
#include "game/enemies/missile.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/enemies/kill_worth.h"
#include "game/enemies/missile_emitter.h"
#include "game/enemies/missile_shape.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMissileSize = 24;
constexpr int kMissileHealth = 1;
constexpr float kMissileLife = 6.0f;
constexpr float kLaunchHitTime = 0.4f;
constexpr float kCruiseStart = 112.5f;
constexpr float kCruiseGain = 33.75f;   // per second
constexpr float kCruiseTop = 213.75f;
// The push out along the launch direction dies away over this long.
constexpr float kLaunchPushTime = 1.5f;
constexpr float kLaunchPush = 150.0f;
constexpr float kBodyPulse = 48.0f;
// A new missile grows from nothing over its first half second.
constexpr float kGrowTime = 0.5f;
// The contact wedge: its half size is this much of the radius, its centre this far ahead.
constexpr float kWedgeScale = 0.85f;
constexpr float kWedgeAhead = 8.0f;
const Color kDebrisColours[2] = {kRedInverse, kMint};

// In the Endless mode every launched missile uses up the stock.
bool returnsToStock(const Game& game) { return game.mode == nullptr || game.mode->type() != GameModeEndless; }

Vec2 dir(float angle) { return {std::cos(angle), std::sin(angle)}; }

} // namespace

Missile::Missile(Game* owner, int schedule, MissileEmitter* launcher, float x, float y) :
    Enemy(owner, schedule, kMissileSize, kMissileHealth, x, y),
    emitter(launcher) {
    cruiseSpeed = kCruiseStart;
    heading = randomUnit() * kTwoPi;
    life = kMissileLife;
    hitTimer = kLaunchHitTime;
    launchTime = 0.0f;
    speedFactor = 0.75f + 0.5f * randomUnit();
    colour = kRed;
    bodySize = 0.0f;
}

void Missile::expire() {
    if (emitter != nullptr && returnsToStock(*game)) {
        emitter->stock += 1;
    }
    returnTrinkets();
    alive = false;
}

void Missile::returnTrinkets() {
    if (emitter == nullptr) {
        return;
    }
    for (Trinket* trinket : carriedTrinkets) {
        emitter->addTrinket(trinket);
    }
    carriedTrinkets.clear();
}

void Missile::onHitPlayer(Player*) { expire(); }

void Missile::onRemoved() {
    if (emitter != nullptr) {
        emitter->removedCount += 1;
    }
    Enemy::releaseTrinkets();
}

void Missile::update(float dt) {
    if (spawnInStep(dt)) {
        return;
    }
    life -= dt;
    if (life <= 0.0f) {
        expire();
        return;
    }
    const float lifeFraction = life / kMissileLife;
    const float hitFraction = hitTimer / kLaunchHitTime;
    if (pulseTicker.tick()) {
        bodySize = (0.6f + 0.4f * randomUnit()) * (lifeFraction * 0.6f + 0.4f + 0.5f * hitFraction) * kBodyPulse;
    }
    const float boost = hitTimer > 0.0f ? hitFraction + 1.0f : 1.0f;

    launchTime = std::min(launchTime + dt, kLaunchPushTime);
    const Vec2 push = dir(heading) * ((1.0f - launchTime / kLaunchPushTime) * kLaunchPush);
    cruiseSpeed = std::min(cruiseSpeed + kCruiseGain * dt, kCruiseTop);

    // Home on a point beyond the player, on the side it was launched toward.
    const Player& player = game->player;
    const Vec2 toPlayer = player.position - position;
    const float distance = std::sqrt(dot(toPlayer, toPlayer));
    const Vec2 aimPoint = player.position + dir(heading) * (distance * 0.5f);
    velocity = push + normalized(aimPoint - position) * (cruiseSpeed * speedFactor * boost);

    // A protected or finished player is not hit; the missile just goes home.
    if (overlaps(player) && (player.hitTimer != 0.0f || player.lives < 0)) {
        expire();
        return;
    }
    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
    if (bounceInsideArena()) {
        expire();
    }
}

void Missile::drawBody(Renderer& renderer, float x, float y, float scale, float alpha) {
    if (spawnTimer > 0.0f) {
        return;
    }
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.rotate(std::atan2(velocity.y, velocity.x) + kHalfPi);
    renderer.scale(scale, scale);
    const float age = kMissileLife - life;
    const float grow = age < kGrowTime ? 2.0f * age : 1.0f;
    drawMissileShape(renderer, 3.0f * age, bodySize * grow, alpha);
    renderer.popTransform();
}

void Missile::collisionTriangles(std::vector<Triangle>& out) const {
    const float a = kWedgeScale * size.x * 0.5f;
    const float angle = std::atan2(velocity.y, velocity.x);
    const Vec2 along = dir(angle);
    const Vec2 across = dir(angle + kHalfPi);
    const Vec2 origin = position + along * kWedgeAhead;
    auto corner = [&](float u, float v) { return origin + along * u + across * v; };
    out.push_back(Triangle{corner(a, 0.0f), corner(-a, -a), corner(-a, a)});
}

int Missile::typeId() const { return int(EnemyType::Missile); }

int Missile::scoreValue() const { return killWorth(Kill::Missile); }

int Missile::threatWeight() const { return 3; }

int Missile::explosionSize() const { return int(ExplosionSize::Small); }

int Missile::drawLayer() const { return 5; }

int Missile::paletteSize() const { return 2; }

Color Missile::paletteColor(int index) const { return kDebrisColours[index]; }

bool Missile::hasTriangleBody() const { return true; }

float Missile::cameraWeight() const { return 0.2f; }
