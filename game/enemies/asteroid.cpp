// The Asteroid: a large spinning rock that drifts straight across the arena from beyond one edge,
// hurt only by the SUPERBEAM.
#include "game/enemies/asteroid.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/effects/enemy_effects.h"
#include "game/enemies/kill_worth.h"
#include "game/game.h"
#include "game/palette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPointCount = 12;
constexpr int kShadeCount = 4;
// Point 6 + i sits at 30 + 60·i degrees on this radius, and drawBody scales by shape.radius /
// kOuterRadius, so an asteroid's outer points land exactly on its radius.
constexpr float kOuterRadius = 46.0f;
constexpr float kEdgeMargin = 16.0f;
constexpr float kFirstDistanceFactor = 0.7f;
// The first asteroid counted uses c = 0.7 and later ones draw c from 0.7 to 1.9. Example of b for
// a first one: small 200·0.7 + 72 + 16 = 228, large 120·0.7 + 128 + 16 = 228, so both start the
// same distance out.
constexpr float kDistanceFactorSpread = 1.2f;
// Outside the arena it drifts slower, so it takes its time to arrive and to go.
constexpr float kOutsideSpeedFactor = 0.75f;
// Warning begins 96 units before the entry edge. Over the first 40% of that approach it ramps up,
// then it holds at full. Example: 72 away gives k = 0.25 and strength 0.625; 57.6 or less gives 1.
constexpr float kWarningReach = 96.0f;
constexpr float kWarningRamp = 0.4f;
// Number of spawnHitDebris calls made on the step hitTimerAndFadeStep reports true.
constexpr int kDebrisBursts = 3;

struct Variant {
    int size;
    float speed;
};
// Variant 0 is size 72 at 200 units per second, variant 1 is size 128 at 120. variantOf maps any
// kind but 0 to entry 1.
constexpr Variant kVariants[2] = {{72, 200.0f}, {128, 120.0f}};

struct Face {
    int points[3];
    int shade;
};
// Each face is three indices into the 12 polygon points plus a shade column. Column 0 is the
// central triangle, 1 the three faces against the inner triangle, and 2 and 3 the outer ring.
constexpr Face kFaces[kAsteroidFaceCount] = {
    {{0, 1, 2}, 0},  {{0, 1, 3}, 1},  {{1, 2, 4}, 1},  {{2, 0, 5}, 1},  {{0, 3, 6}, 2},
    {{1, 3, 7}, 2},  {{1, 4, 8}, 2},  {{2, 4, 9}, 2},  {{2, 5, 10}, 2}, {{5, 0, 11}, 2},
    {{0, 6, 11}, 3}, {{1, 7, 8}, 3},  {{2, 9, 10}, 3},
};
// Fraction of the way toward black for shade columns 0 to 3; column 0 keeps the base colour.
constexpr float kShadeDarkening[kShadeCount] = {0.0f, 0.18f, 0.275f, 0.4f};

Vec2 direction(float angle) { return {std::cos(angle), std::sin(angle)}; }

const Variant& variantOf(int variant) { return kVariants[variant == 0 ? 0 : 1]; }

struct Polygon {
    Vec2 points[kPointCount];
};

Polygon buildPolygon() {
    Polygon polygon;
    for (int i = 0; i < 3; ++i) {
        // Inner triangle at radius 24 on 0, 120 and 240 degrees; the middle triangle at radius 40
        // is turned 60 degrees from it.
        polygon.points[i] = direction(float(i) * kTwoPi / 3.0f) * 24.0f;
        polygon.points[3 + i] = direction(kPi / 3.0f + float(i) * kTwoPi / 3.0f) * 40.0f;
    }
    for (int i = 0; i < 6; ++i) {
        polygon.points[6 + i] = direction(kPi / 6.0f + float(i) * kPi / 3.0f) * kOuterRadius;
    }
    return polygon;
}

const Polygon& polygon() {
    // A function-local static, built on the first call and shared by every asteroid afterwards.
    static const Polygon shared = buildPolygon();
    return shared;
}

struct ShadeTable {
    Color colours[2][kShadeCount];
};

ShadeTable buildShadeTable() {
    ShadeTable table;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < kShadeCount; ++column) {
            // Row is the accent (kBlueColors[0] or [1]) and column is the shade, so
            // asteroidShade(accent, shade) is a plain lookup.
            table.colours[row][column] = lerpColor(kBlueColors[row], kShadeDarkening[column], kBlack);
        }
    }
    return table;
}

const ShadeTable& shadeTable() {
    static const ShadeTable shared = buildShadeTable();
    return shared;
}

Rect boxAround(Vec2 centre, float side) { return {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side}; }

bool whollyInsideArena(const Rect& box) {
    // The far edges use strict less-than, so a box touching the right or bottom edge exactly is
    // not yet wholly inside.
    return box.x >= 0.0f && box.y >= 0.0f && box.x + box.w < kArenaWidth && box.y + box.h < kArenaHeight;
}

const Rect kArena = {0.0f, 0.0f, kArenaWidth, kArenaHeight};
const Vec2 kArenaCentre = {kArenaWidth * 0.5f, kArenaHeight * 0.5f};

float distanceFromArenaCentre(Vec2 p) {
    const Vec2 d = p - kArenaCentre;
    return std::sqrt(dot(d, d));
}

} // namespace

Vec2 asteroidPoint(int index) { return polygon().points[index]; }

Color asteroidShade(int accent, int shade) { return shadeTable().colours[accent][shade]; }

Asteroid::Asteroid(Game* owner, int schedule, int kind) :
    Enemy(owner, schedule, variantOf(kind).size, kAsteroidHealth, 0.0f, 0.0f),
    variant(kind == 0 ? 0 : 1) {
    // With no Asteroid counted yet, c stays at 0.7 and this one arrives soonest. Otherwise it
    // starts farther out.
    const bool firstOne = game->countEnemies(int(EnemyType::Asteroid), kAnySchedule) == 0;
    const float c = firstOne ? kFirstDistanceFactor : kFirstDistanceFactor + kDistanceFactorSpread * randomUnit();
    const AsteroidStart start = offEdgePoint(variant, c);
    position = start.position;
    entrySide = start.side;
    const Vec2 toPlayer = game->player.position - position;
    // Aimed at where the Player is now. The heading is never re-aimed, so the rock crosses on a
    // straight line.
    heading = std::atan2(toPlayer.y, toPlayer.x);
    entered = false;
    colour = kPaleBlue;
    // Radius is half the box side: 36 for variant 0, 64 for variant 1.
    shape = pickAccentFaces(size.x * 0.5f);
    spinAngle = randomUnit() * kTwoPi;
    const float rate = 0.8f + 0.2f * randomUnit();
    // Spin magnitude is 0.8 to 1.0 radians per second. The parity of randomValue picks its sign.
    spinRate = randomValue() % 2 == 0 ? -rate : rate;
    // Kept for the leave test in update. A rock that never got wholly inside starts dying once it
    // is farther from the centre than this.
    startDistance = distanceFromArenaCentre(position);
}

AsteroidStart Asteroid::offEdgePoint(int variant, float c) {
    const Variant& v = variantOf(variant);
    const float b = v.speed * c + float(v.size) + kEdgeMargin;
    AsteroidStart start;
    start.side = randomInt(4);
    const bool horizontal = start.side == 0 || start.side == 2;
    const float length = horizontal ? kArenaWidth : kArenaHeight;
    // The span runs from −b to length + b, so a start can lie beyond a corner as well as beyond
    // the edge itself.
    const float along = randomUnit() * (length + 2.0f * b) - b;
    switch (start.side) {
    case 0:
        start.position = {along, -b};
        break;
    case 1:
        start.position = {kArenaWidth + b, along};
        break;
    case 2:
        start.position = {along, kArenaHeight + b};
        break;
    default:
        start.position = {-b, along};
        break;
    }
    return start;
}

AsteroidShape Asteroid::pickAccentFaces(float radius) {
    // Called only for its side effect: it builds the shade table before any drawing needs it.
    shadeTable();
    AsteroidShape result;
    result.radius = radius;
    int candidates[kAsteroidFaceCount];
    for (int i = 0; i < kAsteroidFaceCount; ++i) {
        candidates[i] = i;
    }
    int remaining = kAsteroidFaceCount;
    const int n = 5 + randomInt(2);
    for (int i = 0; i < n; ++i) {
        // The picked slot is removed by shifting the tail left and shrinking remaining, so no face
        // is marked twice.
        const int pick = randomInt(remaining);
        result.accent[candidates[pick]] = 1;
        std::copy(candidates + pick + 1, candidates + remaining, candidates + pick);
        --remaining;
    }
    return result;
}

float Asteroid::speed() const { return variantOf(variant).speed; }

void Asteroid::update(float dt) {
    // The end of a spawn delay picks a random arena point; an asteroid keeps its start beyond the
    // edge, so it still comes in from there, warned of, on the course it was given.
    const Vec2 offEdge = position;
    if (spawnInStep(dt)) {
        // Undoes the arena point chosen when the delay ends, keeping the start beyond the edge.
        position = offEdge;
        return;
    }
    // Only while the Player's superbeam timer runs is hitTimer cleared. Otherwise health is
    // refilled every step, so no damage carries over between superbeams.
    if (game->player.superbeamTimer > 0.0f) {
        hitTimer = 0.0f;
    } else {
        // Out of reach of the ordinary beam, and whatever it took is undone.
        health = kAsteroidHealth;
        hitTimer = 1.0f;
    }
    spinAngle += spinRate * dt;

    const Rect box = boxAround(position, size.x);
    // Latches: once wholly inside, entered stays true.
    if (!entered && whollyInsideArena(box)) {
        entered = true;
    }
    float factor = 1.0f;
    // The slower factor applies only when the box lies entirely outside the arena, which covers
    // both the approach and the exit.
    if (!rectsOverlap(box, kArena)) {
        factor = kOutsideSpeedFactor;
        // One that only grazed the arena goes once it is farther out than where it began.
        const bool leaving = entered || distanceFromArenaCentre(position) > startDistance;
        // The !dying test keeps startDying from restarting the fade on every later step.
        if (leaving && !dying) {
            startDying();
        }
    }
    // Velocity is rebuilt each step from the fixed heading, so only the outside factor changes the
    // speed.
    velocity = direction(heading) * (speed() * factor);

    if (hitTimerAndFadeStep(dt)) {
        // On the step the fade step reports true, three debris bursts are spawned and the step
        // ends without moving.
        for (int i = 0; i < kDebrisBursts; ++i) {
            spawnHitDebris(*game, game->player, *this);
        }
        return;
    }
    TopdownEntity::update(dt);
}

float Asteroid::edgeWarning() const {
    // Distance from the position to each edge, in entrySide order: top, right, bottom, left. The
    // `& 3` keeps the index in 0..3.
    const float distances[4] = {position.y, kArenaWidth - position.x, kArenaHeight - position.y, position.x};
    // Beyond the edge the distance is negative and clamps to 0, which gives full strength.
    const float d = std::max(distances[entrySide & 3], 0.0f);
    float strength = 0.0f;
    if (d < kWarningReach) {
        const float k = 1.0f - d / kWarningReach;
        strength = k < kWarningRamp ? k / kWarningRamp : 1.0f;
    }
    if (dying) {
        // While dying, the warning fades out with the same progress as the death fade.
        strength *= 1.0f - dyingTime / kEnemyDeathFadeTime;
    }
    return strength;
}

Vec2 Asteroid::entryPoint() const {
    // Only the entry-side coordinate is clamped. A rock still beyond the edge keeps its own value,
    // and one inside is moved onto the edge line.
    Vec2 q = position;
    switch (entrySide & 3) {
    case 0:
        q.y = std::min(q.y, 0.0f);
        break;
    case 1:
        q.x = std::max(q.x, kArenaWidth);
        break;
    case 2:
        q.y = std::max(q.y, kArenaHeight);
        break;
    default:
        q.x = std::min(q.x, 0.0f);
        break;
    }
    return q;
}

void Asteroid::drawBody(Renderer& renderer, float x, float y, float scale, float alpha) {
    if (dying) {
        const float e = 1.0f - dyingTime / kEnemyDeathFadeTime;
        scale = std::sin(e * scale * kHalfPi) + 0.5f * std::sin(e * scale * kPi);
        alpha *= e;
    }
    if (spawnTimer > 0.0f) {
        // Nothing is drawn during a spawn delay; the edge warning stands in for the rock then.
        return;
    }
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.rotate(spinAngle);
    renderer.scale(scale, scale);
    // Scales the 46-radius shared polygon to this rock: 36/46 for the small one, 64/46 for the
    // large one.
    const float k = shape.radius / kOuterRadius;
    const std::uint8_t alphaByte = std::uint8_t(int(255.0f * alpha));
    for (int i = 0; i < kAsteroidFaceCount; ++i) {
        const Face& face = kFaces[i];
        const Vec2 a = asteroidPoint(face.points[0]) * k;
        const Vec2 b = asteroidPoint(face.points[1]) * k;
        const Vec2 c = asteroidPoint(face.points[2]) * k;
        const Color faceColour = withAlpha(asteroidShade(shape.accent[i], face.shade), alphaByte);
        renderer.addTriangle(faceColour, a.x, a.y, b.x, b.y, c.x, c.y);
    }
    renderer.popTransform();
}

void Asteroid::collisionTriangles(std::vector<Triangle>& out) const {
    // Collision is a fan of six triangles on the half box side at 30 + 60·i degrees. Unlike
    // drawBody, it is not rotated by spinAngle.
    const float r = size.x * 0.5f;
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * kPi / 3.0f + kPi / 6.0f;
        out.push_back({position, position + direction(a) * r, position + direction(a + kPi / 3.0f) * r});
    }
}

int Asteroid::typeId() const { return int(EnemyType::Asteroid); }

int Asteroid::scoreValue() const { return killWorth(Kill::Worthless); }

int Asteroid::threatWeight() const { return 10; }

bool Asteroid::isRequired() const { return false; }

// The large one lies under the small ones.
int Asteroid::drawLayer() const { return variant == 0 ? 2 : 1; }

int Asteroid::explosionSize() const { return int(ExplosionSize::Large); }

int Asteroid::paletteSize() const { return 2; }

Color Asteroid::paletteColor(int index) const { return kBlueColors[index]; }

bool Asteroid::skipsSpawnPortal() const { return true; }

bool Asteroid::hasTriangleBody() const { return true; }

bool Asteroid::hasTriangleBeamShape() const { return true; }

float Asteroid::cameraWeight() const { return 0.5f; }

bool Asteroid::canCarryTrinket() const { return false; }
