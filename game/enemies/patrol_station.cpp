// An invisible, unkillable emitter on one side of a box that keeps up to twelve Patrols running round it.
#include "game/enemies/patrol_station.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/effects/enemy_effects.h"
#include "game/enemies/kill_worth.h"
#include "game/enemies/patrol.h"
#include "game/game.h"
#include "game/palette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStationHealth = 9999;
// The first launch comes when the timer first runs out, and each later one 0.2 seconds after, so
// twelve patrols need at least 2.2 seconds after the first.
constexpr float kLaunchInterval = 0.2f;
// Once all twelve are out and have arrived, the station waits this long, then sends new patrols
// the other way round.
constexpr float kFullPause = 4.0f;
// Border points keep this far (in arena units) from the ends of their side.
constexpr float kBorderEndMargin = 96.0f;
// Explicit boxes shrink in from this much bigger while the station arrives.
constexpr float kGrowInInset = 32.0f;
constexpr float kEchoCycle = 3.0f;
// Four echoes 0.75 seconds apart fill the 3-second cycle, each a quarter cycle behind the last.
constexpr float kEchoSpacing = 0.75f;
constexpr int kEchoCount = 4;
const Color kFrameColourA = {255, 235, 0, 255};
const Color kFrameColourB = {0, 255, 201, 255};

// Exact float comparison; kDefaultPatrolBox is copied unchanged into default stations, so their
// box matches it exactly.
bool sameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Unlike Patrol's outsideBox test, a point on the edge counts as inside here, so border points
// touching the keep-out box are rejected.
bool insideOrOnEdge(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// A negative amount shrinks the rectangle by that much on every side.
Rect grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2.0f * by, r.h + 2.0f * by};
}

// The result stays in [0, 1) for negative x as well, e.g. -0.25 gives 0.75.
float fractionOf(float x) { return x - std::floor(x); }

Color withAlpha(Color colour, float alpha) {
    // The alpha is truncated to an integer, so 160 × 0.5 gives 80. The caller must keep it within
    // 0 to 255.
    colour.a = std::uint8_t(int(alpha));
    return colour;
}

} // namespace

// Any side other than 0 to 2 is the left side. For example, the default box with side 1 and t =
// 0.5 gives (1412, 400).
Vec2 pointOnBoxSide(const Rect& box, int side, float t) {
    switch (side) {
    case 0:
        return {box.x + t * box.w, box.y};
    case 1:
        return {box.x + box.w, box.y + t * box.h};
    case 2:
        return {box.x + t * box.w, box.y + box.h};
    default:
        return {box.x, box.y + t * box.h};
    }
}

PatrolStation::PatrolStation(Game* owner, int schedule, int stationSide) :
    PatrolStation(owner, schedule, stationSide, randomBorderPoint(*owner, stationSide), kDefaultPatrolBox) {}

PatrolStation::PatrolStation(Game* owner, int schedule, int stationSide, float t, float boxX, float boxY,
                             float boxW, float boxH) :
    PatrolStation(owner, schedule, stationSide, pointOnBoxSide({boxX, boxY, boxW, boxH}, stationSide, t),
                  Rect{boxX, boxY, boxW, boxH}) {}

PatrolStation::PatrolStation(Game* owner, int schedule, int stationSide, Vec2 at, Rect stationBox) :
    Enemy(owner, schedule, 0, kStationHealth, at.x, at.y),
    side(stationSide),
    box(stationBox) {
    pickPatrolDirection();
}

Vec2 PatrolStation::randomBorderPoint(const Game& game, int side) {
    const float sideLength = (side == 0 || side == 2) ? kArenaWidth : kArenaHeight;
    // The margin is a fraction of the arena side but is applied along the default box side, whose
    // length is close to it.
    const float margin = kBorderEndMargin / sideLength;
    const Rect keepOut = game.playerKeepOutBox(kSpawnKeepOutSide);
    Vec2 p;
    // Drawing repeats until the point lies outside the keep-out box, its edge included;
    // termination depends on some of the span lying outside it.
    do {
        const float f = margin + randomUnit() * (1.0f - 2.0f * margin);
        p = pointOnBoxSide(kDefaultPatrolBox, side, f);
    } while (insideOrOnEdge(keepOut, p));
    return p;
}

void PatrolStation::pickPatrolDirection() {
    launchTimer = 0.0f;
    // Adding one to the side gives the clockwise way along it: top (0) runs right (1), and right
    // (1) runs down (2). An odd draw turns this half round and flips the sense.
    direction = (side + 1) % 4;
    clockwise = true;
    if (randomValue() % 2 != 0) {
        direction = (direction + 2) % 4;
        clockwise = false;
    }
    // launchCount is reset only here, which gives the colour alternation in launchPatrol its
    // starting point.
    launchCount = 0;
}

void PatrolStation::reverseDirection() {
    direction = (direction + 2) % 4;
    clockwise = !clockwise;
}

int PatrolStation::countPatrols(bool onlyActive) const {
    int n = 0;
    // Only game->enemies is scanned, so patrols still in pendingSpawns are not counted.
    for (const Enemy* enemy : game->enemies) {
        if (!isPatrolOfThis(enemy)) {
            continue;
        }
        if (!onlyActive || enemy->spawnTimer <= 0.0f) {
            ++n;
        }
    }
    return n;
}

bool PatrolStation::isPatrolOfThis(const Enemy* enemy) const {
    // The static_cast relies on the type id check before it to hold only for Patrols.
    return enemy->typeId() == int(EnemyType::Patrol) && static_cast<const Patrol*>(enemy)->station == this;
}

bool PatrolStation::onDefaultBox() const { return sameRect(box, kDefaultPatrolBox); }

void PatrolStation::update(float dt) {
    // The end of a spawn delay picks a random arena point; a station stays on its side of the box.
    const Vec2 onSide = position;
    if (spawnInStep(dt)) {
        position = onSide;
        return;
    }
    hitTimer = 1.0f;
    launchTimer -= dt;
    if (launchTimer <= 0.0f) {
        // The new patrol goes to pendingSpawns, which countPatrols does not scan, so n is bumped
        // by hand to include it.
        int n = countPatrols(false);
        if (n < kMaxPatrolsPerStation) {
            launchPatrol();
            ++n;
        }
        // Patrols still arriving keep the check going every step until all twelve run.
        if (n == kMaxPatrolsPerStation && countPatrols(true) == kMaxPatrolsPerStation) {
            launchTimer = kFullPause;
            reverseDirection();
        }
    }
    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
}

void PatrolStation::launchPatrol() {
    Patrol* patrol = new Patrol(game, scheduleId, this, position.x, position.y);
    // The two colours alternate down the line.
    patrol->colour = patrol->paletteColor(launchCount % patrol->paletteSize());
    // The patrol is queued in pendingSpawns, not the enemy list; onRemoved deletes it from there
    // if the station goes first.
    game->pendingSpawns.push_back(patrol);
    spawnPatrolLaunch(*game, *patrol);
    ++launchCount;
    launchTimer = kLaunchInterval;
}

void PatrolStation::onRemoved() {
    for (Enemy* enemy : game->enemies) {
        // One already dead this step (shot or expired) must not explode a second time.
        if (!isPatrolOfThis(enemy) || !enemy->alive) {
            continue;
        }
        // Arrived patrols explode (for no score); the others just vanish.
        if (enemy->spawnTimer <= 0.0f && enemy->hitTimer <= 0.0f && game->player.lives >= 0) {
            game->hitEnemy(enemy, false);
        } else {
            enemy->alive = false;
        }
    }
    // Patrols launched this step never reach the enemy list.
    std::vector<Enemy*>& pending = game->pendingSpawns;
    // Kept entries are compacted to the front in their order, then the vector is cut to that
    // length. Each entry is read before its slot can be overwritten, because kept never passes the
    // loop position.
    std::size_t kept = 0;
    for (Enemy* enemy : pending) {
        if (isPatrolOfThis(enemy)) {
            delete enemy;
        } else {
            pending[kept++] = enemy;
        }
    }
    pending.resize(kept);
    releaseTrinkets();
}

void PatrolStation::drawUnderlay(Renderer& renderer, float, float, float, float alpha) {
    // While spawning, g climbs from 0 toward 2 as spawnTimer falls, so s reaches 1 halfway through
    // the spawn. Once spawned, g is 0 and the full box is drawn.
    const float g = spawnTimer > 0.0f ? 2.0f * (1.0f - spawnTimer / kEnemySpawnTime) : 0.0f;
    const float s = std::sin(std::min(g, 1.0f) * kHalfPi);
    // A negative grow shrinks the frame. At s = 0.707 the frame sits 32 × 0.293 ≈ 9.4 units inside
    // the box, and at s = 1 it matches the box.
    const Rect frame = s > 0.0f ? grown(box, -kGrowInInset * (1.0f - s)) : box;
    const float spread = s > 0.0f ? 48.0f + 16.0f * s : 64.0f;

    const float time = game->time;
    const float f = fractionOf(time / kEchoCycle);
    // This is a triangle wave over the cycle. f = 0 gives colour A, f = 0.5 gives colour B, and f
    // = 0.25 or 0.75 gives the midpoint.
    const float c = f < 0.5f ? 2.0f * f : 1.0f - 2.0f * (f - 0.5f);
    const Color colour = lerpColor(kFrameColourA, c, kFrameColourB);
    drawRectFrame(renderer, frame, 2.0f, withAlpha(colour, 160.0f * alpha));

    for (int i = 0; i < kEchoCount; ++i) {
        const float phase = fractionOf((kEchoSpacing * float(i) + time) / kEchoCycle);
        // The expression equals 1 - cos(phase·π/2), so l runs from 0 to 1 over the cycle and each
        // echo expands faster as it goes.
        const float l = 1.0f - std::sin(phase * kHalfPi + kHalfPi);
        // The offset is rounded to whole units. For example, at phase 0.5 with spread 64, l ≈
        // 0.293 and m = round(19.46) = 19, and the echo's alpha is about 57 × alpha.
        const float m = std::round((spread - 1.0f) * l + 1.0f);
        drawRectFrame(renderer, grown(frame, m), 1.0f, withAlpha(colour, (1.0f - l) * 80.0f * alpha));
    }
}

void drawRectFrame(Renderer& renderer, const Rect& rect, float thickness, Color colour) {
    const float x0 = rect.x;
    const float y0 = rect.y;
    const float x1 = rect.x + rect.w;
    const float y1 = rect.y + rect.h;
    const float t = thickness;
    // Each band is a trapezoid from the outer edge to the inner one, as two triangles.
    auto band = [&](float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
        renderer.addTriangle(colour, ax, ay, bx, by, cx, cy);
        renderer.addTriangle(colour, ax, ay, cx, cy, dx, dy);
    };
    band(x0, y0, x1, y0, x1 - t, y0 + t, x0 + t, y0 + t);   // top
    band(x0, y1, x1, y1, x1 - t, y1 - t, x0 + t, y1 - t);   // bottom
    band(x0, y0, x0, y1, x0 + t, y1 - t, x0 + t, y0 + t);   // left
    band(x1, y0, x1, y1, x1 - t, y1 - t, x1 - t, y0 + t);   // right
}

int PatrolStation::typeId() const {
    // Only the default box counts as the first type; any other box, even one of the same size at
    // another spot, counts as the second.
    return onDefaultBox() ? int(EnemyType::PatrolStation) : int(EnemyType::PatrolStationPath);
}

int PatrolStation::scoreValue() const { return killWorth(Kill::Worthless); }

int PatrolStation::threatWeight() const { return 0; }

bool PatrolStation::isRequired() const { return false; }

bool PatrolStation::hasUnderlay() const { return !onDefaultBox(); }

int PatrolStation::drawLayer() const { return 2; }

bool PatrolStation::skipsSpawnPortal() const { return true; }

bool PatrolStation::canCarryTrinket() const { return false; }
