// A small spinning drone that runs round its station's box, turning a quarter at each corner.
#include "game/enemies/patrol.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/enemies/kill_worth.h"
#include "game/enemies/patrol_station.h"
#include "game/palette.h"

#include <cmath>

namespace {

constexpr int kPatrolSize = 24;
constexpr int kPatrolHealth = 1;
constexpr int kDirectionCount = 4;
// How far the keep-inside rule puts a patrol back from an edge it sits on.
constexpr float kEdgeInset = 4.0f;
// Step-backs beyond this step's travel cannot help: the box is too small to step inside.
constexpr int kExtraStepBacks = 8;
const Color kFaceColour = kYellowAquaColors[0];
const Color kSideColour = kYellowAquaColors[1];

bool outsideBox(const Rect& box, Vec2 p) {
    return p.x < box.x || p.x > box.x + box.w || p.y < box.y || p.y > box.y + box.h;
}

// x kept off the edges of [low, low + extent], as the patrol nudges itself inside.
float nudgeInside(float x, float low, float extent) {
    if (x <= low) {
        return low + kEdgeInset;
    }
    if (x >= low + extent) {
        return low + extent - kEdgeInset;
    }
    return x;
}

float clampTo(float x, float low, float high) {
    return x < low ? low : (x > high ? high : x);
}

void addTriangle(Renderer& renderer, Color colour, Vec2 a, Vec2 b, Vec2 c) {
    renderer.addTriangle(colour, a.x, a.y, b.x, b.y, c.x, c.y);
}

} // namespace

// The direction must be 0 to 3, since it indexes the table as is. Screen y grows downward here, so
// up is -y, and the order runs clockwise: up, right, down, left.
Vec2 patrolDirectionVector(int direction) {
    static const Vec2 kVectors[kDirectionCount] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
    return kVectors[direction];
}

// Direction, turning sense and box are copied once, so a later reverseDirection on the station
// only affects patrols launched after it.
Patrol::Patrol(Game* owner, int schedule, PatrolStation* launcher, float x, float y) :
    Enemy(owner, schedule, kPatrolSize, kPatrolHealth, x, y),
    life(kPatrolLife),
    direction(launcher->direction),
    clockwise(launcher->clockwise),
    station(launcher),
    box(launcher->box),
    age(0.0f),
    animTime(0.0f) {
    // A random colour of the two; launchPatrol overwrites it at once with an alternating one.
    colour = paletteColor(randomValue() % paletteSize());
}

Vec2 Patrol::directionVector() const { return patrolDirectionVector(direction); }

void Patrol::update(float dt) {
    // While the patrol is still arriving, neither age nor life advances, so the 16 seconds of life
    // count from arrival.
    if (spawnInStep(dt)) {
        return;
    }
    age += dt;
    life -= dt;
    // Expiry only marks the patrol dead; the rest of this step still runs.
    if (life <= 0.0f) {
        alive = false;
    }
    // Run before moving, so a patrol that turnAtCorner clamped onto a corner of the default box,
    // say (1412, 28), starts its new leg from (1408, 32) instead.
    position.x = nudgeInside(position.x, box.x, box.w);
    position.y = nudgeInside(position.y, box.y, box.h);
    // Velocity is rebuilt every step from direction, so a turn takes effect on the next move.
    velocity = directionVector() * kPatrolSpeed;

    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
    // Edge points count as inside, so the turn only happens once the move has carried the patrol
    // past an edge.
    if (outsideBox(box, position)) {
        turnAtCorner(dt);
    }
}

void Patrol::turnAtCorner(float dt) {
    const Vec2 back = directionVector() * -1.0f;
    // Backing up one unit at a time, the budget is this step's travel plus eight spare steps. At
    // dt = 1/60 that is ceil(4.27) + 8 = 13 steps.
    int stepsLeft = int(std::ceil(kPatrolSpeed * dt)) + kExtraStepBacks;
    while (outsideBox(box, position) && stepsLeft > 0) {
        position += back;
        --stepsLeft;
    }
    // A box too small to step inside along the direction: sit on its nearest point.
    position.x = clampTo(position.x, box.x, box.x + box.w);
    position.y = clampTo(position.y, box.y, box.y + box.h);
    // Clockwise adds 1 and counter-clockwise adds 3, which is -1 mod 4. For example, left (3)
    // turns to up (0) clockwise, or to down (2) the other way.
    direction = (direction + (clockwise ? 1 : kDirectionCount - 1)) % kDirectionCount;
}

void Patrol::drawBody(Renderer& renderer, float x, float y, float, float) {
    if (spawnTimer > 0.0f) {
        return;
    }
    renderer.pushTransform();
    renderer.translate(x, y);
    // The shape's nose points along local +x, so direction 1 (right) needs no rotation and
    // direction 0 (up) needs a quarter turn back.
    renderer.rotate(float(direction) * kHalfPi - kHalfPi);
    animTime = age;
    drawPatrolShape(renderer, animTime);
    renderer.popTransform();
}

void drawPatrolShape(Renderer& renderer, float t) {
    const float spin = 2.5f * t;
    // k swings between 0.55 and 0.75, so the back ring breathes while the front ring keeps its
    // size.
    const float k = 0.65f + 0.1f * std::sin(2.0f * t);
    Vec2 front[4];
    Vec2 back[4];
    for (int i = 0; i < 4; ++i) {
        const float b = spin + float(i) * kHalfPi;
        // Both rings are ellipses 16 wide and 32 tall, turning with spin. The front one is centred
        // at x = 8 and the back one, scaled by k, at x = -7.
        front[i] = {8.0f * std::cos(b) + 8.0f, 16.0f * std::sin(b)};
        back[i] = {8.0f * k * std::cos(b) - 7.0f, 16.0f * k * std::sin(b)};
    }
    const Vec2 tail = {-22.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        // Four triangles fan from the back ring to the point at the tail.
        addTriangle(renderer, kFaceColour, back[i], back[(i + 1) % 4], tail);
    }
    // The sides between the rings: each pair of neighbouring corners as two triangles.
    static const int kSidePairs[4][2] = {{0, 1}, {2, 3}, {1, 2}, {0, 3}};
    // The pairs cover the four ring edges 0-1, 2-3, 1-2 and 0-3. Each edge is joined to the
    // matching back edge as a quad.
    for (const auto& pair : kSidePairs) {
        const int i = pair[0];
        const int j = pair[1];
        addTriangle(renderer, kSideColour, front[i], front[j], back[i]);
        addTriangle(renderer, kSideColour, front[j], back[i], back[j]);
    }
    // The front ring is drawn last, as a quad split on its 0-2 diagonal, so it lies over the sides
    // and the tail.
    addTriangle(renderer, kFaceColour, front[0], front[1], front[2]);
    addTriangle(renderer, kFaceColour, front[0], front[2], front[3]);
}

int Patrol::typeId() const { return int(EnemyType::Patrol); }

int Patrol::scoreValue() const { return killWorth(Kill::Worthless); }

int Patrol::threatWeight() const { return 0; }

bool Patrol::isRequired() const { return false; }

int Patrol::explosionSize() const { return int(ExplosionSize::Small); }

// This size bounds both the random colour index in the constructor and the modulo in
// PatrolStation::launchPatrol.
int Patrol::paletteSize() const { return 2; }

Color Patrol::paletteColor(int index) const { return kYellowAquaColors[index]; }

bool Patrol::skipsSpawnPortal() const { return true; }

float Patrol::cameraWeight() const { return 0.4f; }

bool Patrol::canCarryTrinket() const { return false; }
