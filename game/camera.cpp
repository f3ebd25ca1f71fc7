// The camera: a look-ahead target view that keeps the ship and its focus in sight, eased, plus reactions.
#include "game/camera.h"

#include "engine/entity.h"
#include "engine/geometry.h"
#include "engine/window.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/trinket.h"

#include <algorithm>
#include <cmath>

// These margins are shared by every view clamp and by the final step of updateCameraTarget that
// keeps the ship inside the view.
float gCameraMarginX = kCameraMargin;
float gCameraMarginY = kCameraMargin;

namespace {

constexpr float kTravelLookAhead = 128.0f;
constexpr float kBeamLookAhead = 96.0f;
constexpr float kEnemyPull = 160.0f;
constexpr float kTrinketPull = 80.0f;
constexpr float kBeamerPull = 0.75f;
constexpr float kZoomOutStart = 128.0f;
constexpr float kZoomOutRange = 256.0f;
constexpr float kZoomOutDepth = 0.14f;
constexpr float kSuperbeamZoomOut = 0.05f;
constexpr float kFocusReach = 936.0f;
constexpr float kFocusPadding = 64.0f;
constexpr float kShakeDistance = 64.0f;

float lengthOf(Vec2 v) {
    return std::sqrt(dot(v, v));
}

// Two pulls blended, each weighted by its own length; zero when both are.
Vec2 blendByLength(Vec2 a, Vec2 b) {
    // Each pull is weighted by its own length: with lengths 1 and 3 the result is (a + 3b) / 4, so
    // the stronger pull dominates.
    float la = lengthOf(a);
    float lb = lengthOf(b);
    if (la + lb == 0.0f) {
        return {0.0f, 0.0f};
    }
    return (a * la + b * lb) * (1.0f / (la + lb));
}

float roundHalfAway(float v) {
    // std::round sends halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return std::round(v);
}

float cubeMeterGain(const Trinket& trinket) {
    // Trinkets that are not cubes weigh 0.25. A cube weighs from 0.5 up to 1 by lifetime: a
    // lifetime of 3.5 gives 0.4375 / 0.875 = 0.5, so a weight of 0.75, and a lifetime of 7 or more
    // gives 1.
    if (trinket.kind != TrinketKind::Cube) {
        return 0.25f;
    }
    float remaining = trinket.lifetime * 0.125f;
    return 0.5f + 0.5f * std::min(remaining / 0.875f, 1.0f);
}

// Where the view starts along one axis: kept within the arena's margins, unless the view is longer
// than the arena and both margins, where no place shows only margins beyond the arena: the arena
// then stands in its middle, and the view no longer follows the ship along that axis.
float clampViewStart(float start, float view, float arena, float margin) {
    if (view > arena + 2.0f * margin) {
        // For example, with an arena of 1000, a margin of 100 and a view of 1300: 1300 > 1200, so
        // the start is (1000 - 1300) / 2 = -150.
        return (arena - view) * 0.5f;
    }
    // Otherwise the start is held in [-margin, arena + margin - view]: an arena of 1000, a margin
    // of 100 and a view of 600 give [-100, 500].
    return std::min(std::max(start, -margin), arena + margin - view);
}

}  // namespace

Vec2 viewSizeAtZoom(float zoom) {
    // The height leaves out the HUD bar, which the view never covers.
    return {float(gVirtualWidth) / zoom, (float(gVirtualHeight) - kHudBarHeight) / zoom};
}

float zoomToFit(float w, float h) {
    // A size that is zero or negative would divide by zero or flip the sign, so it gets zoom 1.
    if (w <= 0.0f || h <= 0.0f) {
        return 1.0f;
    }
    // The smaller of the two ratios is taken, so the whole width and height both fit.
    return std::min(float(gVirtualWidth) / w, (float(gVirtualHeight) - kHudBarHeight) / h);
}

Vec2 clampViewCentre(float zoom, float x, float y) {
    const Vec2 view = viewSizeAtZoom(zoom);
    const float left = clampViewStart(x - view.x * 0.5f, view.x, kArenaWidth, gCameraMarginX);
    const float top = clampViewStart(y - view.y * 0.5f, view.y, kArenaHeight, gCameraMarginY);
    return {left + view.x * 0.5f, top + view.y * 0.5f};
}

Entity* nearestEntity(const std::vector<Entity*>& list, float x, float y) {
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (Entity* entity : list) {
        float distance = lengthOf(entity->position - Vec2{x, y});
        // The first entity is always taken, and on equal distances the earlier one stays; an empty
        // list gives null.
        if (nearest == nullptr || distance < best) {
            nearest = entity;
            best = distance;
        }
    }
    return nearest;
}

std::vector<Entity*> Game::placedTrinkets() const {
    std::vector<Entity*> placed;
    for (Trinket* trinket : trinkets) {
        if (trinket->spawnDelay <= 0.0f) {
            placed.push_back(trinket);
        }
    }
    return placed;
}

Rect Game::viewAt(float zoom, Vec2 centre) const {
    Vec2 view = viewSizeAtZoom(zoom);
    return {centre.x - view.x * 0.5f, centre.y - view.y * 0.5f, view.x, view.y};
}

void Game::cameraLookAhead(std::vector<Vec2>& offsets) const {
    Vec2 ship = player.position;
    // The travel offset points along the velocity and its length is speed over top speed, so at
    // full speed the camera looks 128 units ahead.
    Vec2 travel = normalized(player.velocity) * (lengthOf(player.velocity) / kPlayerMaxSpeed);

    Vec2 sum;
    Vec2 beamerSum;
    for (const Enemy* enemy : enemies) {
        // Each enemy pulls toward itself with its own camera weight; beamers are also summed apart
        // so they can pull separately.
        Vec2 pull = normalized(enemy->position - ship) * enemy->cameraWeight();
        sum += pull;
        if (enemy->typeId() == int(EnemyType::Beamer)) {
            beamerSum += pull;
        }
    }
    // The average over all enemies is capped at length 1, so a crowd pulls no harder than one
    // full-weight enemy.
    Vec2 average = enemies.empty() ? Vec2{} : sum * (1.0f / float(enemies.size()));
    if (lengthOf(average) > 1.0f) {
        average = normalized(average);
    }
    Vec2 enemyPull = blendByLength(average, normalized(beamerSum) * kBeamerPull);

    Vec2 beamPull;
    if (player.beamHitting) {
        // The weight ramps in: it is twice timer / 0.75 until that share passes 0.5, then 1. A
        // timer of 0.15 gives 0.4. A running superbeam raises it by a factor of 1.35.
        float f = player.beamHitTimer / 0.75f;
        f = f > 0.5f ? 1.0f : 2.0f * f;
        if (player.superbeamRunning()) {
            f *= 1.35f;
        }
        beamPull = normalized(player.beamHitPoint - ship) * f;
    }

    Vec2 trinketPull;
    float gainSum = 0.0f;
    for (const Trinket* trinket : trinkets) {
        if (trinket->spawnDelay > 0.0f) {
            continue;
        }
        float gain = cubeMeterGain(*trinket);
        trinketPull += normalized(trinket->position - ship) * gain;
        gainSum += gain;
    }
    if (gainSum > 0.0f) {
        // Dividing by the summed gains turns the trinket pull into a weighted average of
        // directions, of length at most 1.
        trinketPull = trinketPull * (1.0f / gainSum);
    }

    // The enemy pull reaches up to 160 units and the trinket pull up to 80, blended by their
    // lengths.
    Vec2 pull = blendByLength(enemyPull * kEnemyPull, trinketPull * kTrinketPull);
    offsets.clear();
    // Both cameraZoomFor and cameraCentre use the three offsets only as a set and a sum, so their
    // order is not read.
    offsets.push_back(travel * kTravelLookAhead);
    offsets.push_back(beamPull * kBeamLookAhead);
    offsets.push_back(pull);
}

float Game::cameraZoomFor(const std::vector<Vec2>& offsets) const {
    float longest = 0.0f;
    Vec2 sum;
    for (Vec2 offset : offsets) {
        longest = std::max(longest, lengthOf(offset));
        sum += offset;
    }
    // Zoom drops linearly past a reach of 128: a reach of 256 gives 1 - (128 / 256) × 0.14 = 0.93,
    // and any reach of 384 or more bottoms out at 0.86.
    float reach = std::max(lengthOf(sum) * 0.85f, longest);
    float zoom = 1.0f;
    if (reach > kZoomOutStart) {
        zoom = 1.0f - std::min((reach - kZoomOutStart) / kZoomOutRange, 1.0f) * kZoomOutDepth;
    }
    if (player.superbeamRunning()) {
        // A running superbeam zooms out 0.05 further, but never below kMinCameraZoom.
        zoom = std::max(zoom - kSuperbeamZoomOut, kMinCameraZoom);
    }
    return zoom;
}

Vec2 Game::cameraCentre(float zoom, const std::vector<Vec2>& offsets) const {
    Vec2 clamped = clampViewCentre(zoom, player.position.x, player.position.y);
    // The base is halfway between the ship and the clamped centre, so near an arena edge the
    // camera leans only half the way toward the clamp.
    Vec2 centre = (player.position + clamped) * 0.5f;
    for (Vec2 offset : offsets) {
        centre += offset;
    }
    return centre;
}

// Runs every step: the nearest placed trinket and required enemy are found without building lists.
Rect Game::cameraFocusBox() const {
    Vec2 ship = player.position;
    Vec2 points[3];
    int count = 0;
    const Trinket* trinket = nullptr;
    float trinketDistance = 0.0f;
    for (const Trinket* candidate : trinkets) {
        const float distance = lengthOf(candidate->position - ship);
        // Trinkets still waiting to spawn are left out, as in placedTrinkets.
        if (candidate->spawnDelay <= 0.0f && (trinket == nullptr || distance < trinketDistance)) {
            trinket = candidate;
            trinketDistance = distance;
        }
    }
    if (trinket != nullptr) {
        Vec2 p = trinket->position;
        // An optional trinket farther than 936 units is pulled in to 936 along the same direction;
        // a required trinket keeps its real position.
        if (!trinket->required && lengthOf(p - ship) > kFocusReach) {
            p = ship + normalized(p - ship) * kFocusReach;
        }
        points[count++] = p;
    }
    const Enemy* enemy = nullptr;
    float enemyDistance = 0.0f;
    for (const Enemy* candidate : enemies) {
        if (!candidate->isRequired()) {
            continue;
        }
        const float distance = lengthOf(candidate->position - ship);
        if (enemy == nullptr || distance < enemyDistance) {
            enemy = candidate;
            enemyDistance = distance;
        }
    }
    if (enemy != nullptr) {
        points[count++] = enemy->position;
    }
    // The ship is always a point, so the box holds between one and three points.
    points[count++] = ship;

    float minX = ship.x, maxX = ship.x, minY = ship.y, maxY = ship.y;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = points[i];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The box is padded by 64 units on every side plus one unit, so its width and height are both
    // at least 129.
    return {minX - kFocusPadding, minY - kFocusPadding, maxX - minX + 1.0f + 2.0f * kFocusPadding,
            maxY - minY + 1.0f + 2.0f * kFocusPadding};
}

void Game::updateCameraTarget() {
    // One list for every step's three offsets keeps the step off the heap.
    static std::vector<Vec2> gLookAheadOffsets;
    std::vector<Vec2>& offsets = gLookAheadOffsets;
    cameraLookAhead(offsets);
    float zoom = cameraZoomFor(offsets);
    Vec2 centre = cameraCentre(zoom, offsets);
    // The first target comes from the look-ahead zoom and centre only, clamped to the arena.
    viewRect = viewAt(zoom, clampViewCentre(zoom, centre.x, centre.y));

    Rect focus = cameraFocusBox();
    // The view grows to the union of itself and the focus box. It is zoomed to fit that union,
    // though never below kMinCameraZoom, then clamped again around the union's centre.
    if (focus.w != 0.0f && focus.h != 0.0f) {
        float left = std::min(viewRect.x, focus.x);
        float top = std::min(viewRect.y, focus.y);
        float right = std::max(viewRect.x + viewRect.w, focus.x + focus.w);
        float bottom = std::max(viewRect.y + viewRect.h, focus.y + focus.h);
        float fitted = std::max(zoomToFit(right - left, bottom - top), kMinCameraZoom);
        Vec2 unionCentre{(left + right) * 0.5f, (top + bottom) * 0.5f};
        viewRect = viewAt(fitted, clampViewCentre(fitted, unionCentre.x, unionCentre.y));
    }

    Vec2 ship = player.position;
    // This step runs last, after every arena clamp: it shifts the view so the ship stays at least
    // a margin inside it on each axis.
    if (viewRect.x > ship.x - gCameraMarginX) {
        viewRect.x = ship.x - gCameraMarginX;
    } else if (viewRect.x + viewRect.w < ship.x + gCameraMarginX) {
        viewRect.x = ship.x + gCameraMarginX - viewRect.w;
    }
    if (viewRect.y > ship.y - gCameraMarginY) {
        viewRect.y = ship.y - gCameraMarginY;
    } else if (viewRect.y + viewRect.h < ship.y + gCameraMarginY) {
        viewRect.y = ship.y + gCameraMarginY - viewRect.h;
    }
}

void Game::followCamera(float dt) {
    updateCameraTarget();
    Vec2 targetCentre{viewRect.x + viewRect.w * 0.5f, viewRect.y + viewRect.h * 0.5f};
    float targetZoom = zoomToFit(viewRect.w, viewRect.h);
    // This easing does not depend on the frame rate. After one second 18% of the gap remains, and
    // a step of 1/60 s closes about 2.8% of it.
    viewCentre += (targetCentre - viewCentre) * float(1.0 - std::pow(0.18, double(dt)));
    // Zoom is eased as a ratio, which is linear in log space. Going from 1 toward 0.8 over one
    // second gives 0.8^0.8 ≈ 0.84, since 20% of the log gap remains.
    viewZoom = float(double(viewZoom) * std::pow(double(targetZoom) / double(viewZoom), 1.0 - std::pow(0.2, double(dt))));
}

float Game::effectiveZoom() const {
    if (introActive) {
        // During the intro the zoom rises from 0.75 to 1 along a quarter sine, and zoom punch and
        // easing are ignored.
        return 0.75f + 0.25f * std::sin(introProgress * kHalfPi);
    }
    return player.zoomPunch() * viewZoom;
}

Vec2 Game::cameraPosition() const {
    float zoom = effectiveZoom();
    Vec2 ship = player.position;
    Vec2 middle = (ship + clampViewCentre(zoom, ship.x, ship.y)) * 0.5f;
    // cameraPull blends from the eased view centre, at 0, to the point halfway between the ship
    // and its clamped centre, at 1.
    Vec2 p = viewCentre + (middle - viewCentre) * player.cameraPull();
    p -= (attractorOffset + attractorWobble) * 2.5f;
    if (player.hitStop > 0.0f) {
        // The shake peaks at 64 units when hitStop is 0.5, since sin(π / 2) = 1, and it pushes
        // along the angle of the last hit.
        float shake = kShakeDistance * std::sin((1.0f - player.hitStop) * kPi);
        p += Vec2{std::cos(player.lastHitAngle), std::sin(player.lastHitAngle)} * shake;
    }
    // The position is rounded to whole arena units before anything is drawn with it.
    return {roundHalfAway(p.x), roundHalfAway(p.y)};
}

Vec2 Game::viewPoint(float x, float y) const {
    float zoom = effectiveZoom();
    Vec2 p = cameraPosition();
    Vec2 view = viewSizeAtZoom(zoom);
    // The HUD bar is added on y because the view area starts below it.
    return {x / zoom - p.x + view.x * 0.5f, y / zoom - p.y + view.y * 0.5f + kHudBarHeight};
}
