// The Beamer: keeps its distance from the Player, wanders, then aims, charges behind a warning line and
// fires a BulletEnemy, recoiling from the shot.
#include "game/enemies/beamer.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/effects/enemy_effects.h"
#include "game/enemies/bullet_enemy.h"
#include "game/enemies/kill_worth.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/sound_cues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBeamerSize = 40;
constexpr int kBeamerHealth = 6;
constexpr float kBeamerMaxSpeed = 90.0f;
// Aim has no timer; update turns it into Charge on the same step it is entered.
constexpr float kStateLength = 0.5f;     // wander, charge and recoil each last this long
// chargeTicker period: one set of charge streaks per 0.05 seconds of charging.
constexpr float kChargeStreakPeriod = 0.05f;

constexpr float kWanderReach = 200.0f;
constexpr float kWanderArrival = 32.0f;
constexpr float kWanderMargin = 72.0f;
// After this many rejected candidates pickWanderTarget gives up and returns the last one, even if
// it is outside the margin or crowded.
constexpr int kWanderTries = 50;
// The walls push back from this far inside, hard.
constexpr float kWallZone = 160.0f;
constexpr float kWallPush = 10.0f;
// Weight of the wander target in the steering sum, against the raw vector to the Player.
constexpr float kWanderPull = 10.0f;
// Distance it keeps from the Player: nearer it backs away, farther it closes in.
constexpr float kKeepDistance = 400.0f;
// Speed factor is (distance − 400) / 400 · 8, capped at 1 but not bounded below. Example: 450
// gives 1, 350 gives −1 (backs away at full speed), and 0 gives −8.
constexpr float kKeepDistanceGain = 8.0f;

// Initial recoil speed. recoil brings it down linearly to 0 a third of a second into the state.
constexpr float kRecoilSpeed = 256.0f;

constexpr float kDashLength = 700.0f;
constexpr float kDashStep = 32.0f;
// Fraction of the dash line's length over which dashFade ramps alpha in at the start and out at
// the end.
constexpr float kDashEdgeFade = 0.2f;

constexpr float kBodyRadius = 24.0f;
const Color kDebrisColours[2] = {kGoldInverse, kBlueViolet};

Vec2 direction(float angle) { return {std::cos(angle), std::sin(angle)}; }

float lengthOf(Vec2 v) { return std::sqrt(dot(v, v)); }

// A push of gain per unit past either end of low..high, inward.
float wallPush(float p, float low, float high) {
    if (p < low) {
        // Example: p = 100 with low = 160 gives a push of 600 toward the interior.
        return (low - p) * kWallPush;
    }
    if (p > high) {
        return -(p - high) * kWallPush;
    }
    return 0.0f;
}

float dashStep(float d) {
    // Spacing grows from 6.4 to 32 along the line on a sine ease. Example: d = 350 gives
    // 25.6·sin(π/4) + 6.4 ≈ 24.5, and any d beyond 700 gives 32.
    float f = 0.0f;
    if (d > kDashLength) {
        f = 1.0f;
    } else if (d >= 0.0f) {
        f = std::sin(kHalfPi * d / kDashLength);
    }
    return kDashStep * 0.8f * f + 6.4f;
}

// Dashes fade in over the first fifth of the line and out over the last.
float dashFade(float e) {
    if (e <= 0.0f || e >= 1.0f) {
        return 0.0f;
    }
    if (e < kDashEdgeFade) {
        return e / kDashEdgeFade;
    }
    if (e > 1.0f - kDashEdgeFade) {
        return 1.0f - (e - (1.0f - kDashEdgeFade)) / kDashEdgeFade;
    }
    return 1.0f;
}

} // namespace

Beamer::Beamer(Game* owner, int schedule, float x, float y) :
    Enemy(owner, schedule, kBeamerSize, kBeamerHealth, x, y) {
    maxSpeed = kBeamerMaxSpeed;
    // The more Beamers already live, the longer the first wander, so they do not fire together.
    const int others = game->countEnemies(int(EnemyType::Beamer), kAnySchedule);
    // Remaining wander time is set by pre-loading stateTime. Example: no other Beamers gives 0.4,
    // so 0.1 s of wander is left; eight or more give 0, so the full 0.5 s remains.
    stateTime = (1.0f - std::min(0.1f * float(others) + 0.2f, 1.0f)) * kStateLength;
    wanderTarget = pickWanderTarget();
    colour = kGold;
    chargeTicker = Ticker(kChargeStreakPeriod, true, -1);
}

Vec2 Beamer::pickWanderTarget() {
    Vec2 candidate;
    for (int i = 0; i < kWanderTries; ++i) {
        candidate = position + direction(randomUnit() * kTwoPi) * kWanderReach;
        const bool inside = candidate.x >= kWanderMargin && candidate.x <= kArenaWidth - kWanderMargin &&
                            candidate.y >= kWanderMargin && candidate.y <= kArenaHeight - kWanderMargin;
        // A candidate must lie inside the margin box and pass the game's spacing test for Beamers.
        if (inside && game->isSpacedForType(int(EnemyType::Beamer), candidate.x, candidate.y)) {
            return candidate;
        }
    }
    return candidate;
}

void Beamer::update(float dt) {
    if (spawnInStep(dt)) {
        return;
    }
    stateTime += dt;
    // Velocity is cleared every step, so it stands still through Aim and Charge, where nothing
    // sets it.
    velocity = {0.0f, 0.0f};
    // Rate of animPhase. Wander rises from 0.75 to 1.25, charge rises from 1.25 to 7.25, recoil
    // holds 7.25, and Aim's single step uses 0.75.
    float rate = 0.75f;
    switch (state) {
    case BeamerState::Wander:
        wander();
        rate = stateTime + 0.75f;
        if (stateTime >= kStateLength) {
            state = BeamerState::Aim;
            stateTime = 0.0f;
        }
        break;
    case BeamerState::Aim:
        beginCharge();
        break;
    case BeamerState::Charge:
        rate = charge();
        break;
    case BeamerState::Recoil:
        rate = 7.25f;
        recoil();
        break;
    }
    animPhase += rate * dt;
    // The loop wraps the phase back into 0..1 even after a large step.
    while (animPhase > 1.0f) {
        animPhase -= 1.0f;
    }
    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
    bounceInsideArena();
}

void Beamer::wander() {
    if (lengthOf(wanderTarget - position) < kWanderArrival) {
        wanderTarget = pickWanderTarget();
    }
    const Vec2 push = {wallPush(position.x, kWallZone, kArenaWidth - kWallZone),
                       wallPush(position.y, kWallZone, kArenaHeight - kWallZone)};
    const Vec2 toPlayer = game->player.position - position;
    // Negative when the Player is too near: it backs away along the same pulls.
    const float factor = std::min((lengthOf(toPlayer) - kKeepDistance) / kKeepDistance * kKeepDistanceGain, 1.0f);
    const Vec2 pull = toPlayer + push + (wanderTarget - position) * kWanderPull;
    // Only the direction of the summed pulls is used. Distance to the Player sets speed and sign
    // through factor.
    velocity = normalized(pull) * (maxSpeed * factor);
}

void Beamer::beginCharge() {
    state = BeamerState::Charge;
    stateTime = 0.0f;
    const Vec2 toPlayer = game->player.position - position;
    // Aim is fixed here for the whole charge, the shot and the recoil direction.
    aimAngle = std::atan2(toPlayer.y, toPlayer.x);
    playCue("enemy_beamer_aim");
}

float Beamer::charge() {
    const float rate = stateTime * 12.0f + 1.25f;
    if (chargeTicker.tick()) {
        spawnBeamerChargeStreaks(*this);
    }
    // After 0.5 s exactly one BulletEnemy is made, because the state leaves Charge on the same
    // step.
    if (stateTime >= kStateLength) {
        playCue("enemy_beamer_fire");
        state = BeamerState::Recoil;
        stateTime = 0.0f;
        auto* bullet = new BulletEnemy(game, scheduleId, position.x, position.y, aimAngle);
        // A zero spawn timer makes the bullet active at once. It shares the Beamer's schedule id.
        bullet->spawnTimer = 0.0f;
        game->pendingSpawns.push_back(bullet);
    }
    return rate;
}

void Beamer::recoil() {
    // Example: stateTime 0.1 gives 0.7 · 256 ≈ 179; from 1/3 s on the speed is 0 until the state
    // ends at 0.5 s.
    const float speed = (1.0f - std::min(3.0f * stateTime, 1.0f)) * kRecoilSpeed;
    velocity = direction(aimAngle + kPi) * speed;
    if (stateTime >= kStateLength) {
        state = BeamerState::Wander;
        stateTime = 0.0f;
        // A fresh target, so wandering does not resume toward the one picked before the charge.
        wanderTarget = pickWanderTarget();
    }
}

void Beamer::drawUnderlay(Renderer& renderer, float x, float y, float, float) {
    if (state != BeamerState::Charge) {
        return;
    }
    // stateTime runs 0 to 0.5 while charging, so this runs 0 to 1. It is only refreshed here, in
    // drawing.
    chargeProgress = 2.0f * stateTime;
    // The two lines start spread and close onto the aim by two thirds of the charge.
    const float k = std::min(1.5f * chargeProgress, 1.0f);
    // Goes from 1 to 0 as k rises. Each line starts turned π/8 off the aim, one to each side.
    const float closing = 1.0f - std::sin(k * kHalfPi);
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.rotate(aimAngle);
    for (float side : {1.0f, -1.0f}) {
        renderer.pushTransform();
        renderer.rotate(-closing * kPi / 8.0f * side);
        drawAimDashes(renderer, chargeProgress, side);
        renderer.popTransform();
    }
    renderer.popTransform();
}

void drawAimDashes(Renderer& renderer, float scroll, float side) {
    float d = scroll * kDashStep;
    // Steps back from scroll·32 until below zero by the local spacing. Raising scroll then slides
    // the dashes outward from the body.
    while (d > 0.0f) {
        d -= dashStep(d);
    }
    while (d < kDashLength) {
        const float g = dashStep(d);
        // Dash thickness along the line, never under 2 units.
        const float l = std::max(0.4f * g, 2.0f);
        const float h = -(g * side);
        const Color colour = withAlpha(kOrangeRed, std::uint8_t(int(255.0f * dashFade(d / kDashLength))));
        // Two triangles form one slanted dash leaning to side, offset h across the line.
        renderer.addTriangle(colour, d + g - l, 0.0f, d + g, 0.0f, d, h);
        renderer.addTriangle(colour, d + g, 0.0f, d, h, d + l, h);
        d += g;
    }
}

void Beamer::drawBody(Renderer& renderer, float x, float y, float scale, float alpha) {
    float facing = aimAngle;
    // While wandering it faces the Player; in every other state it faces the fixed aim.
    if (state == BeamerState::Wander) {
        const Vec2 toPlayer = game->player.position - position;
        facing = std::atan2(toPlayer.y, toPlayer.x);
    }
    float recoilSwell = 0.0f;
    if (state == BeamerState::Recoil) {
        recoilSwell = stateTime < 0.0f ? 1.0f : (0.5f - stateTime) * 2.0f;
    }
    const float t = game != nullptr ? game->time : 0.0f;
    // Breathes between 0 and 0.25 with a one-second period of game time.
    const float breathe = std::fabs(std::sin(kPi * t)) * 0.25f;
    const float spread = 1.0f + 0.2f * (breathe + std::sin(kHalfPi * recoilSwell));

    const Vec2 centre = {x, y};
    const float s = kBodyRadius * scale;
    const float r = s * spread;
    const Vec2 p1 = centre + direction(facing - 3.0f * kPi / 4.0f) * s;
    const Vec2 p2 = centre + direction(facing + 3.0f * kPi / 4.0f) * s;
    const Vec2 back = centre + direction(facing - kPi) * s;

    const std::uint8_t alphaByte = std::uint8_t(int(180.0f * alpha));
    const Color plain = withAlpha(kGold, alphaByte);
    // Hot colour swings from gold toward orange-red and back once per animPhase cycle.
    const Color hot = withAlpha(lerpColor(kGold, std::sin(kPi * animPhase), kOrangeRed), alphaByte);
    for (float side : {-1.0f, 1.0f}) {
        for (int j = 0; j < 3; ++j) {
            // For j = 2 the tip lies on facing; j = 1 and j = 0 turn a quarter and a half of (π/2
            // · spread) to each side. Both sides draw the j = 2 tip, in the hot colour.
            const float tipAngle = facing + float(j - 2) * 0.5f * side * (kHalfPi * spread);
            const Vec2 tip = centre + direction(tipAngle) * r;
            const Color c = j == 2 ? hot : plain;
            renderer.addTriangle(c, tip.x, tip.y, p1.x, p1.y, p2.x, p2.y);
            renderer.addTriangle(c, back.x, back.y, p1.x, p1.y, p2.x, p2.y);
        }
    }
}

int Beamer::typeId() const { return int(EnemyType::Beamer); }

int Beamer::scoreValue() const { return killWorth(Kill::Beamer); }

int Beamer::threatWeight() const { return 30; }

bool Beamer::hasUnderlay() const { return true; }

int Beamer::drawLayer() const { return 6; }

int Beamer::explosionSize() const { return int(ExplosionSize::Large); }

int Beamer::paletteSize() const { return 2; }

Color Beamer::paletteColor(int index) const { return kDebrisColours[index]; }

float Beamer::cameraWeight() const { return 8.0f; }
