// Moving game objects: Entity, TopdownEntity, the World they collide with, and their owning lists.
#include "engine/entity.h"

#include "engine/geometry.h"
#include "engine/renderer.h"

#include <cmath>

namespace {

// Contacts are pushed this far off the surface along its normal.
constexpr float kContactMargin = 2.0f;

// Euclidean length: (3, 4) gives 5.
float length(Vec2 v) { return std::sqrt(dot(v, v)); }

// On a one-way surface only the corners leading into the open side are stopped.
bool hitCounts(int surfaceKind, const WorldHit& hit, Vec2 corner, Vec2 half, float dy) {
    // Only kOneWaySurfaceKind has one-way sides; on any other kind every hit stops the movement.
    if (surfaceKind != kOneWaySurfaceKind) {
        return true;
    }
    // Moving down (dy > 0) onto a side with the top bit, only the bottom corners (corner.y equal
    // to half.y) are stopped; the upper corners, at -half.y, pass through.
    if ((hit.sides & kOneWayTopSide) != 0 && dy > 0.0f && corner.y < half.y) {
        return false;
    }
    // The mirror case: moving up onto a side with the bottom bit, only the top corners (corner.y
    // equal to -half.y) are stopped.
    if ((hit.sides & kOneWayBottomSide) != 0 && dy < 0.0f && corner.y > -half.y) {
        return false;
    }
    return true;
}

} // namespace

// Clearing here keeps the flags to a single step; TopdownEntity::update calls this first and only
// then sets them from its own movement.
void Entity::update(float) {
    collided = false;
    collisionSides = 0;
}

Rect Entity::bounds() const {
    // Converts centre and size to a top-left box: position (10, 20) and size (4, 6) give {8, 17,
    // 4, 6}.
    return {position.x - size.x / 2.0f, position.y - size.y / 2.0f, size.x, size.y};
}

void Entity::draw(Renderer& renderer) {
    const Rect box = bounds();
    const float right = box.x + box.w;
    const float bottom = box.y + box.h;
    // The box is filled as two triangles that share the top-left to bottom-right diagonal.
    renderer.addTriangle(colour, box.x, box.y, right, box.y, right, bottom);
    renderer.addTriangle(colour, box.x, box.y, right, bottom, box.x, bottom);
}

bool Entity::overlaps(const Entity& other) const {
    // An empty entity overlaps nothing, whatever its shape.
    if (size.x == 0.0f || size.y == 0.0f || other.size.x == 0.0f || other.size.y == 0.0f) {
        return false;
    }
    if (shape == BoxShape && other.shape == BoxShape) {
        return rectsOverlap(bounds(), other.bounds());
    }
    if (shape == BoxShape && other.shape == CircleShape) {
        // A circle's radius comes from its width alone; its height is ignored.
        return Circle{other.position, other.size.x / 2.0f}.overlapsRect(bounds());
    }
    if (shape == CircleShape && other.shape == BoxShape) {
        return Circle{position, size.x / 2.0f}.overlapsRect(other.bounds());
    }
    if (shape == CircleShape && other.shape == CircleShape) {
        // The test is strict, so two circles that only touch do not overlap.
        return length(other.position - position) < size.x / 2.0f + other.size.x / 2.0f;
    }
    // Any shape value other than the two kinds overlaps nothing.
    return false;
}

TopdownEntity::TopdownEntity(World* world, ShapeKind shape, float width, float height, float x, float y) {
    this->world = world;
    this->shape = shape;
    size = {width, height};
    position = {x, y};
}

void TopdownEntity::update(float dt) {
    // The base runs first so the previous step's collision flags are gone before this movement can
    // set them again.
    Entity::update(dt);
    velocity = integrateVelocity(velocity, acceleration, drag, maxSpeed, dt);
    WorldHit record{};
    if (moveAgainstWorld(world, &record, *this, velocity.x * dt, velocity.y * dt)) {
        collided = true;
        // The sides are OR-ed into the bits that Entity::update cleared at the start of this step.
        collisionSides |= record.sides;
        lastHit = record;
    }
}

bool TopdownEntity::moveAgainstWorld(World* world, WorldHit* out, Entity& entity, float dx, float dy) {
    const Vec2 half = entity.size * 0.5f;
    // Corners relative to the centre, in order top-left, top-right, bottom-right, bottom-left;
    // circles are swept as their box too.
    const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    const Vec2 displacement{dx, dy};
    WorldHit best{};
    // The start is the full, unblocked displacement, so any accepted hit nearer to the start
    // replaces it.
    best.position = entity.position + displacement;
    bool hitAny = false;
    if (world != nullptr) {
        const int surfaceKind = world->surfaceKind();
        for (const Vec2& corner : corners) {
            const Vec2 start = entity.position + corner;
            const Vec2 end = start + displacement;
            WorldHit hit{};
            if (!world->sweepTest(start.x, start.y, end.x, end.y, 0, &hit)) {
                continue;
            }
            // The world reports where the corner touched; subtracting the corner gives the centre
            // at contact, e.g. corner (8, 8) touching at (108, 50) puts the centre at (100, 42).
            hit.position -= corner;
            hitAny = true;
            if (!hitCounts(surfaceKind, hit, corner, half, dy)) {
                continue;
            }
            // The accepted hit whose centre is nearest the start wins; on a tie the earlier corner
            // is kept.
            if (length(hit.position - entity.position) < length(best.position - entity.position)) {
                best = hit;
            }
        }
    }
    if (hitAny) {
        // Pushes the centre off the surface along the normal, e.g. a contact at (50, 100) with
        // normal (0, -1) ends at (50, 98).
        best.position += kContactMargin * best.normal;
        if (out != nullptr) {
            *out = best;
        }
    }
    // The entity always moves, either to the contact or by the whole displacement.
    entity.position = best.position;
    return hitAny;
}

Vec2 integrateVelocity(Vec2 velocity, Vec2 acceleration, float drag, float maxSpeed, float dt) {
    float speed = 0.0f;
    // While accelerating, drag is not applied; the speed is only measured for the limit below.
    if (acceleration != Vec2{0.0f, 0.0f}) {
        velocity += acceleration * dt;
        speed = length(velocity);
    } else {
        const float current = length(velocity);
        // Drag removes speed, not velocity per axis, so the direction is kept: (30, 40) at drag
        // 100 and dt 0.1 goes from speed 50 to 40, giving (24, 32).
        speed = current - drag * dt;
        if (speed > 0.0f) {
            velocity = normalized(velocity) * speed;
        } else {
            // Drag stops the entity at zero and never turns it around.
            velocity = {0.0f, 0.0f};
            speed = 0.0f;
        }
    }
    // A limit of 0 means none; with maxSpeed 30 the velocity (24, 32) becomes (18, 24).
    if (maxSpeed != 0.0f && speed > maxSpeed) {
        velocity = normalized(velocity) * maxSpeed;
    }
    return velocity;
}

void drawEntityOutline(Renderer& renderer, const Entity& entity, const Color& colour) {
    // Shapes other than box and circle draw no outline.
    if (entity.shape == BoxShape) {
        const Rect box = entity.bounds();
        renderer.addRectOutline(colour, box.x, box.y, box.w, box.h);
    } else if (entity.shape == CircleShape) {
        renderer.addCircleOutline(entity.position.x, entity.position.y, entity.size.x / 2.0f, colour);
    }
}
