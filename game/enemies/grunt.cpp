// The basic enemy: wanders toward the player on a wobbling course and speeds up as its kind thins out.
#include "game/enemies/grunt.h"

#include "app/sprite_sheets.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/enemies/kill_worth.h"
#include "game/game.h"
#include "game/palette.h"

#include <cmath>

namespace {

// Diameter of the contact circle handed to the Enemy constructor; two beam hits kill a Grunt.
constexpr int kGruntSize = 32;
constexpr int kGruntHealth = 2;
// Pull toward the player by distance: closer pulls harder.
constexpr float kNearPull = 96.0f;
constexpr float kMidPull = 64.0f;
constexpr float kFarPull = 32.0f;
constexpr float kNearDistance = 150.0f;
constexpr float kMidDistance = 300.0f;
// Each time flipTimer runs out it is re-rolled below 0.1 scaled seconds, and this is the chance
// that the wobble then reverses direction.
constexpr float kWobbleFlipChance = 0.3f;
constexpr int kBodyBars = 6;
const Color kTopColour = {255, 0, 150, 255};
const Color kBottomColour = {64, 0, 255, 255};
const Color kDebrisColours[3] = {kSpringGreenInverse, kCrimson, kViolet};

// Pull strength by distance: 100 gives 96, exactly 150 gives 64, and 300 or more gives 32.
float pullAt(float distance) {
    if (distance < kNearDistance) {
        return kNearPull;
    }
    return distance < kMidDistance ? kMidPull : kFarPull;
}

} // namespace

Grunt::Grunt(Game* owner, int schedule, float x, float y) :
    Enemy(owner, schedule, kGruntSize, kGruntHealth, x, y) {
    speed = 70.0f + 20.0f * randomUnit();
    heading = randomUnit() * kTwoPi;
    wobblePhase = randomUnit() * kTwoPi;
    const float rate = 0.75f + 0.5f * randomUnit();
    // The parity of randomValue picks the sign, so a Grunt is equally likely to start wobbling
    // either way.
    wobbleRate = (randomValue() % 2 != 0) ? -rate : rate;
    flipTimer = 0.1f * randomUnit();
    animPhase = randomUnit();
    colour = kSpringGreen;
}

float Grunt::boost() const {
    // n is at least 1 while this Grunt is counted. n = 1 gives 2.0, n = 6 gives 1.5, n = 10 gives
    // 1.1, and 11 or more give 1.0.
    const int n = game->countEnemies(int(EnemyType::Grunt), kAnySchedule);
    if (n > 10) {
        return 1.0f;
    }
    return 2.0f - float(n - 1) / 10.0f;
}

void Grunt::update(float dt) {
    if (spawnInStep(dt)) {
        return;
    }
    const float boostFactor = boost();
    // Every timer, the turn, the hit timer, the death fade and the movement run on this boosted
    // time.
    const float s = dt * boostFactor;

    flipTimer -= s;
    if (flipTimer <= 0.0f) {
        flipTimer = 0.1f * randomUnit();
        const float flipDraw = randomUnit();
        if (flipDraw < kWobbleFlipChance) {
            wobbleRate = -wobbleRate;
        }
    }
    wobblePhase += wobbleRate * s;
    // The turn rate follows the sine of the wobble phase, at most 0.3π radians per scaled second,
    // so the course weaves.
    heading += std::sin(wobblePhase) * 0.3f * kPi * s;
    velocity = Vec2{std::cos(heading), std::sin(heading)} * speed;

    const Vec2 toPlayer = game->player.position - position;
    const float distance = std::sqrt(dot(toPlayer, toPlayer));
    if (distance > 0.0f) {
        // The pull is scaled by s and again by boostFactor, so a lone Grunt homes four times as
        // hard. Because heading is read back from this velocity, the pull bends the course for
        // later steps too.
        velocity += toPlayer * (1.0f / distance) * (s * pullAt(distance) * boostFactor);
    }
    heading = std::atan2(velocity.y, velocity.x);

    if (hitTimerAndFadeStep(s)) {
        return;
    }
    TopdownEntity::update(s);
    // After a bounce, heading is re-aimed along the reflected velocity; without this, the next
    // step would rebuild velocity from the old heading and drive it back out.
    if (bounceInsideArena()) {
        heading = std::atan2(velocity.y, velocity.x);
    }
}

Color Grunt::bodyColour() const {
    // For example, y = 520 gives v = 0.65, which is halfway from pink to blue.
    const float v = position.y / kArenaHeight;
    if (v <= 0.5f) {
        return kTopColour;
    }
    if (v >= 0.8f) {
        return kBottomColour;
    }
    return lerpColor(kTopColour, (v - 0.5f) / 0.3f, kBottomColour);
}

void Grunt::drawBody(Renderer& renderer, float x, float y, float scale, float alpha) {
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.rotate(heading + kHalfPi);
    renderer.scale(scale, scale);

    const std::uint8_t alphaByte = std::uint8_t(int(255.0f * alpha));
    Color barColour = bodyColour();
    barColour.a = alphaByte;
    const float t = game->time;
    for (int i = 0; i < kBodyBars; ++i) {
        // Each bar is 2 units wide and 4 apart, starting 5 in from the left edge; for size 32 the
        // left edges run -11, -7 up to 9.
        const float left = 4.0f * float(i) + 5.0f - size.x * 0.5f;
        const float wave = 6.0f * std::sin(float(i) * kPi / 6.0f + 4.0f * t + 4.0f * animPhase) + 14.0f;
        // The wave runs from 8 to 20, and rounding to an even number keeps each bar's length in
        // steps of 2.
        const float length = 2.0f * std::round(wave / 2.0f);
        // Two triangles make one rectangular bar from y = 0 down to its length.
        renderer.addTriangle(barColour, left, 0.0f, left + 2.0f, 0.0f, left + 2.0f, length);
        renderer.addTriangle(barColour, left, 0.0f, left + 2.0f, length, left, length);
    }
    const Color eyeColour = {kSpringGreen.r, kSpringGreen.g, kSpringGreen.b, alphaByte};
    renderer.addSprite(0.0f, gGruntEyeRegion, eyeColour, 0.0f, -4.0f, 0.5f, 0.5f, 1.0f, 1.0f);

    renderer.popTransform();
}

int Grunt::typeId() const { return int(EnemyType::Grunt); }

int Grunt::scoreValue() const { return killWorth(Kill::Grunt); }

int Grunt::threatWeight() const { return 8; }

int Grunt::paletteSize() const { return 3; }

// index must be below 3; the array is read without a check.
Color Grunt::paletteColor(int index) const { return kDebrisColours[index]; }
