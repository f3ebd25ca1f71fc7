// The MissileEmitter: an invisible, unkillable launcher that releases its stock of missiles in volleys.
#include "game/enemies/missile_emitter.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/window.h"
#include "game/effects/enemy_effects.h"
#include "game/enemies/kill_worth.h"
#include "game/enemies/missile.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Health this high is never used up by beams, because update holds hitTimer at 1 every step and
// beam hits are ignored while it is positive.
constexpr int kEmitterHealth = 9999;
constexpr int kStock = 64;
constexpr int kEndlessStock = 88;
constexpr float kVolleyInterval = 0.5f;
constexpr int kVolleySize = 4;
// No volley while this many missiles are on the field.
constexpr int kMissileFieldCap = 40;
// When a missile is launched, this is the chance it takes the emitter's most recently added
// trinket.
constexpr float kTrinketHandOverChance = 0.3f;
// Seconds from the last missile's removal to the burst.
constexpr float kFinishTime = 0.8f;
constexpr int kFinishDebrisBursts = 3;
// Three times the ordinary limit of 4, because the emitter passes its trinkets on to its missiles.
constexpr int kCarryLimit = 12;
const Color kEmitterColour = {25, 202, 254, 255};

// The tunnel: six bands, each an octagon ring between two depths.
constexpr int kTunnelBands = 6;
constexpr int kBandSides = 8;
constexpr float kBandDepth = 0.1f;
constexpr float kTunnelSpeed = 0.7f;
constexpr float kTunnelLean = 160.0f;
constexpr float kSwirlRate = 4.0f;
const Color kTunnelNear = {246, 24, 46, 255};
const Color kTunnelFar = {25, 202, 254, 255};

Vec2 dir(float angle) { return {std::cos(angle), std::sin(angle)}; }

// One depth of the tunnel: its centre, radius and twist.
struct TunnelRing {
    Vec2 centre;
    float radius;
    float twist;

    // An index of kBandSides lands on the same angle as 0, so corner(j + 1) closes the octagon.
    Vec2 corner(int j) const { return centre + dir(float(j) / float(kBandSides) * kTwoPi + twist) * radius; }
};

// t is the depth from 0 to 1. The radius grows from 32·s to 128·s. The centre leans against n by
// up to 160 units at t = 0 and none at t = 1. The swirl offset vanishes at both ends and peaks at
// t = 0.5. The twist reaches 0.4π radians at t = 1.
TunnelRing tunnelRingAt(float t, float clock, Vec2 n, float s) {
    TunnelRing ring;
    ring.radius = s * (32.0f + 96.0f * t * t);
    ring.centre = Vec2{-kTunnelLean * n.x * (1.0f - t), -kTunnelLean * n.y * (1.0f - t)} +
                  dir(kSwirlRate * clock) * (ring.radius * 0.4f * std::sin(kPi * t));
    ring.twist = std::sin(kHalfPi * t) * kTwoPi * 0.2f;
    return ring;
}

// Each side between the two rings is a quad, drawn as two triangles in the two colours.
void drawOctagonBand(Renderer& renderer, const TunnelRing& inner, const TunnelRing& outer, Color first,
                     Color second) {
    for (int j = 0; j < kBandSides; ++j) {
        const Vec2 a0 = inner.corner(j);
        const Vec2 b0 = inner.corner(j + 1);
        const Vec2 a1 = outer.corner(j);
        const Vec2 b1 = outer.corner(j + 1);
        renderer.addTriangle(first, a0.x, a0.y, b0.x, b0.y, a1.x, a1.y);
        renderer.addTriangle(second, b0.x, b0.y, a1.x, a1.y, b1.x, b1.y);
    }
}

} // namespace

MissileEmitter::MissileEmitter(Game* owner, int schedule, float x, float y) :
    Enemy(owner, schedule, 0, kEmitterHealth, x, y) {
    const bool endless = owner != nullptr && owner->mode != nullptr && owner->mode->type() == GameModeEndless;
    stock = endless ? kEndlessStock : kStock;
    colour = kEmitterColour;
}

void MissileEmitter::launchVolley() {
    // The volley is clipped to what is left: a stock of 2 launches 2, and then stock is 0.
    const int n = std::min(stock, kVolleySize);
    for (int i = 0; i < n; ++i) {
        Missile* missile = new Missile(game, scheduleId, this, position.x, position.y);
        // Launched missiles appear at once, with no arrival or portal.
        missile->spawnTimer = 0.0f;
        if (!carriedTrinkets.empty() && randomUnit() < kTrinketHandOverChance) {
            missile->addTrinket(carriedTrinkets.back());
            carriedTrinkets.pop_back();
        }
        game->pendingSpawns.push_back(missile);
    }
    stock -= n;
    launchedCount += n;
}

void MissileEmitter::update(float dt) {
    if (spawnInStep(dt)) {
        return;
    }
    // Reset every step so the emitter can never be hit, even though hitTimerAndFadeStep counts it
    // down later in the step.
    hitTimer = 1.0f;
    launchTimer += dt;
    // The field cap is tested before the volley, so a full volley may pass it.
    if (launchTimer >= kVolleyInterval && stock > 0 &&
        game->countEnemies(int(EnemyType::Missile), kAnySchedule) < kMissileFieldCap) {
        // Subtracting instead of zeroing keeps the 0.5 s rhythm. If the field cap held volleys
        // back, the timer has kept growing, so volleys can follow on consecutive steps once the
        // cap lifts.
        launchTimer -= kVolleyInterval;
        launchVolley();
    }
    // Missile::onRemoved counts up removedCount, so this waits until the stock is empty and every
    // launched missile has left the field.
    if (stock == 0 && removedCount == launchedCount) {
        finishTimer += dt;
        if (finishTimer >= kFinishTime) {
            for (int i = 0; i < kFinishDebrisBursts; ++i) {
                spawnHitDebris(*game, game->player, *this);
            }
            game->killEnemy(this, false);
        }
    }
    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
}

void MissileEmitter::onRemoved() {
    // Missiles still flying (or about to join) outlive it: they must not reach back to it.
    for (std::vector<Enemy*>* list : {&game->enemies, &game->pendingSpawns}) {
        for (Enemy* enemy : *list) {
            // typeId is checked first, so the static_cast only ever sees a Missile.
            if (enemy != this && enemy->typeId() == int(EnemyType::Missile)) {
                Missile* missile = static_cast<Missile*>(enemy);
                if (missile->emitter == this) {
                    missile->emitter = nullptr;
                }
            }
        }
    }
    Enemy::onRemoved();
}

void MissileEmitter::drawBody(Renderer& renderer, float x, float y, float, float alpha) {
    // grow goes from 0 to 1 over the arrival. k reaches 1 halfway, and s overshoots: k = 0.5 gives
    // 1.25, and k = 1 settles at 1.
    const float grow = spawnTimer > 0.0f ? 1.0f - spawnTimer / kEnemySpawnTime : 0.0f;
    const float finish = finishTimer > 0.0f ? finishTimer / kFinishTime : 0.0f;
    float s = 1.0f;
    if (grow > 0.0f) {
        const float k = std::min(2.0f * grow, 1.0f);
        alpha = 0.75f + 0.25f * k;
        s = k + 0.75f * std::sin(k * kPi);
    } else if (finish > 0.0f) {
        const float g = 1.0f - finish;
        s = std::sin(kHalfPi * g) + 0.6f * std::sin(kPi * g);
        alpha *= g;
    }
    const Vec2 p = game->viewPoint(position.x, position.y);
    const float halfWidth = float(gVirtualWidth) * 0.5f;
    const float halfHeight = float(gVirtualHeight) * 0.5f;
    // n is the on-screen position mapped to -1 at the left or top edge, 0 at the centre and 1 at
    // the right or bottom edge.
    const Vec2 n{(p.x - halfWidth) / halfWidth, (p.y - halfHeight) / halfHeight};

    renderer.pushTransform();
    renderer.translate(x, y);
    drawMissileEmitterShape(renderer, game->time, n, s, alpha);
    renderer.popTransform();
}

void drawMissileEmitterShape(Renderer& renderer, float clock, Vec2 n, float s, float alpha) {
    for (int i = 0; i < kTunnelBands; ++i) {
        // Bands are 1/6 of the depth apart and travel 0.7 per second; the fractional part wraps
        // each band from the far end back to 0.
        const float depth = float(i) / float(kTunnelBands) + kTunnelSpeed * clock;
        const float h = depth - std::floor(depth);
        const float h2 = std::min(h + kBandDepth, 1.0f);
        Color first = lerpColor(kTunnelNear, h * h, kTunnelFar);
        Color second = lerpColor(first, 0.1f, kBlack);
        // Each band fades in over its first 0.4 of depth, at most 0.65 of alpha. For example, h =
        // 0.2 and alpha 1 give 0.5 · 0.65 · 255, which is 82.
        const std::uint8_t a = std::uint8_t(int(std::min(h / 0.4f, 1.0f) * 0.65f * alpha * 255.0f));
        first.a = a;
        second.a = a;
        drawOctagonBand(renderer, tunnelRingAt(h, clock, n, s), tunnelRingAt(h2, clock, n, s), first, second);
    }
}

int MissileEmitter::typeId() const { return int(EnemyType::MissileEmitter); }

int MissileEmitter::scoreValue() const { return killWorth(Kill::MissileEmitter); }

// A full stock of 64 weighs 194; an empty stock weighs 2.
int MissileEmitter::threatWeight() const { return 3 * stock + 2; }

int MissileEmitter::explosionSize() const { return int(ExplosionSize::Large); }

int MissileEmitter::drawLayer() const { return 0; }

int MissileEmitter::paletteSize() const { return 2; }

Color MissileEmitter::paletteColor(int index) const { return kIceRedColors[index]; }

bool MissileEmitter::skipsSpawnPortal() const { return true; }

float MissileEmitter::cameraWeight() const { return 1.5f; }

bool MissileEmitter::canCarryTrinket() const { return carriedValue() < kCarryLimit; }
