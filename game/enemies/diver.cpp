// The Diver: circles the player at a pulsing distance on a point that turns with his aim.
#include "game/enemies/diver.h"

#include "app/sprite_sheets.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/enemies/kill_worth.h"
#include "game/game.h"
#include "game/palette.h"

#include <cmath>

namespace {

constexpr int kDiverSize = 30;
constexpr int kDiverHealth = 3;
constexpr float kDiverMaxSpeed = 180.0f;
constexpr float kDiverThrust = 150.0f;
// The orbit radius pulses between -60 and 300 around the player.
constexpr float kOrbitRadius = 120.0f;
// Worked range: radius = 120 + 180·sin, which swings from -60 to 300.
constexpr float kOrbitPulse = 180.0f;
// Divers keep apart only while away from the player: not within 100, fully from 200.
constexpr float kSeparationRadius = 64.0f;
// Only other Divers nearer than 64 push, and the push counts only when this Diver is at least 100
// from the player.
constexpr float kSeparationReach = 200.0f;
constexpr float kSeparationPush = 32.0f;
// Each corner of the body jitters by up to this much.
constexpr float kJitter = 4.0f;
// The tail notch slides ±6 along local x with game time, so the arrowhead's back edge flexes.
constexpr float kNotchSwing = 6.0f;
// paletteColor indexes this table unchecked, so valid indices are 0 to 3, matching paletteSize.
const Color kDebrisColours[4] = {kCeruleanInverse, kOrangeRed, kOrange, kSunYellow};

Vec2 dir(float angle) { return {std::cos(angle), std::sin(angle)}; }

// Uniform in [-4, 4).
float jitter() { return 2.0f * kJitter * randomUnit() - kJitter; }

// 0 near the player, rising to 1 at the reach.
float separationWeight(float distance) {
    // Worked numbers: at 80 from the player f is 0.4, giving 0; at 150, f is 0.75 and the weight
    // is 0.5; from 200 on it is 1.
    const float f = distance / kSeparationReach;
    if (f < 0.5f) {
        return 0.0f;
    }
    return distance < kSeparationReach ? (f - 0.5f) * 2.0f : 1.0f;
}

} // namespace

Diver::Diver(Game* owner, int schedule, float x, float y) :
    Enemy(owner, schedule, kDiverSize, kDiverHealth, x, y) {
    maxSpeed = kDiverMaxSpeed;
    // Each Diver gets a random start phase within 8 seconds and a pulse rate from 1 to 3, so a
    // group does not swell and shrink in step.
    pulseTime = 8.0f * randomUnit();
    pulseRate = 1.0f + 2.0f * randomUnit();
    orbitAngle = kTwoPi * randomUnit();
    const float rate = 0.1f * kPi * randomUnit();
    // The orbit drifts at up to 0.1π radians per second, with the sign taken from the parity of a
    // random value.
    orbitRate = randomValue() % 2 == 1 ? -rate : rate;
    colour = kCerulean;
}

void Diver::rebuildModel() {
    model.clear();
    // The Enemy constructor makes width and height both kDiverSize, so the arrowhead is 30 by 30
    // before jitter.
    const float w = size.x;
    const float h = size.y;
    const float j1 = jitter();
    const float j2 = jitter();
    const float j3 = jitter();
    const float j4 = jitter();
    const float j5 = jitter();
    const float j6 = jitter();
    const float swing = kNotchSwing * std::sin(4.0f * game->time);
    const Vec2 nose{w / 2.0f + j2, j1};
    const Vec2 notch{-w / 2.0f + swing, 0.0f};
    const Vec2 top{-w / 2.0f + j4, -h / 2.0f + j3};
    const Vec2 bottom{-w / 2.0f + j6, h / 2.0f + j5};
    model.addTriangle(Triangle{nose, notch, top}, kCerulean);
    model.addTriangle(Triangle{nose, notch, bottom}, kCerulean);
}

void Diver::update(float dt) {
    if (shapeTicker.tick()) {
        rebuildModel();
    }
    // When the countdown passes zero it picks a new period of 4 to 12 s and a blink of 0.3 to 0.6
    // s; drawBody shows the blink during the last blinkLength seconds before the next reset.
    blinkTimer -= dt;
    if (blinkTimer < 0.0f) {
        blinkTimer = 4.0f + 8.0f * randomUnit();
        blinkLength = 0.3f + 0.3f * randomUnit();
    }
    // The shape and blink run first so the body animates while arriving; movement waits until
    // spawnInStep reports arrival.
    if (spawnInStep(dt)) {
        return;
    }

    const Player& player = game->player;
    orbitAngle += orbitRate * dt;
    pulseTime += dt;
    // A negative radius puts the point on the far side of the player.
    const float radius = kOrbitRadius + kOrbitPulse * std::sin(pulseRate * pulseTime);
    // The target rotates with the player's aim plus the slow orbitAngle drift; a radius of -60
    // puts it 60 behind the player on the opposite side.
    const Vec2 target = player.position + dir(player.aim + orbitAngle) * radius;
    acceleration = normalized(target - position) * kDiverThrust;

    const Vec2 toPlayer = player.position - position;
    const float distance = std::sqrt(dot(toPlayer, toPlayer));
    // separation sums the negated offsets of Divers within 64, then this is scaled by the distance
    // weight times 32.
    acceleration += separation(kSeparationRadius, int(EnemyType::Diver)) *
                    (separationWeight(distance) * kSeparationPush);

    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
    // Bouncing comes after the move, so a step that crosses a wall is pulled back the same frame.
    bounceInsideArena();
}

void Diver::drawBody(Renderer& renderer, float x, float y, float scale, float alpha) {
    // Heading comes from velocity, the same angle collisionTriangles uses, so the drawn and hit
    // shapes stay aligned.
    const float e = std::atan2(velocity.y, velocity.x);
    model.draw(renderer, x, y, e, scale, scale, alpha);
    const std::uint8_t alphaByte = std::uint8_t(int(255.0f * alpha));
    const bool blinking = blinkLength > blinkTimer;
    const TextureRegion& eye = blinking ? gDiverRegionB : gDiverRegionA;
    const Color eyeColour = blinking ? withAlpha(kCeruleanDark, alphaByte) : withAlpha(kWhite, alphaByte);
    // The eye sprite is turned a further quarter turn and anchored at its centre.
    renderer.addSprite(e + kHalfPi, eye, eyeColour, x, y, 0.5f, 0.5f, scale, scale);
}

void Diver::collisionTriangles(std::vector<Triangle>& out) const {
    const float angle = std::atan2(velocity.y, velocity.x);
    const Vec2 along = dir(angle);
    const Vec2 across = dir(angle + kHalfPi);
    auto corner = [&](float u, float v) { return position + along * u + across * v; };
    const float w = size.x * 0.5f;
    const float h = size.y * 0.5f;
    // One triangle, nose at +w along the heading and tail corners ±h across at -w; unlike the
    // drawn model it has no jitter or moving notch.
    out.push_back(Triangle{corner(w, 0.0f), corner(-w, -h), corner(-w, h)});
}

int Diver::typeId() const { return int(EnemyType::Diver); }

int Diver::scoreValue() const { return killWorth(Kill::Diver); }

int Diver::threatWeight() const { return 15; }

int Diver::paletteSize() const { return 4; }

Color Diver::paletteColor(int index) const { return kDebrisColours[index]; }

bool Diver::hasTriangleBody() const { return true; }
