// Moving game objects: Entity, TopdownEntity, the World they collide with, and their owning lists.
#pragma once

#include "engine/types.h"

#include <cstddef>
#include <type_traits>
#include <vector>

class Renderer;

// Fixed to int so any stored value stays valid; unknown shapes overlap nothing.
enum ShapeKind : int {
    BoxShape = 0,    // axis-aligned box of the entity's size, centred on its position
    CircleShape = 1, // circle of radius width / 2 around its position
};

// What the collision interface reports about one hit.
struct WorldHit {
    Vec2 position;   // the touching point; the movement turns it into the entity centre at contact
    Vec2 normal;     // surface normal at the contact
    int sides = 0;   // side bits of the surface; 1 and 4 are one-way on surface kind 3
    int extra1 = 0;  // passed from the World to the entity unchanged
    int extra2 = 0;  // passed from the World to the entity unchanged
};

// Surface kind that makes the sides 1 and 4 one-way.
constexpr int kOneWaySurfaceKind = 3;
constexpr int kOneWayTopSide = 1;
constexpr int kOneWayBottomSide = 4;

// The collision interface entity movement queries; the game embeds its one implementation.
class World {
public:
    // kOneWaySurfaceKind makes the sides 1 and 4 one-way; any other value makes every hit solid.
    virtual int surfaceKind() = 0;
    // Does the segment from (x0, y0) to (x1, y1) hit the world? On a hit, fills out.
    virtual bool sweepTest(float x0, float y0, float x1, float y1, int flags, WorldHit* out) = 0;
    // A second segment query with the same contract.
    virtual bool sweepTest2(float x0, float y0, float x1, float y1, int flags, WorldHit* out) = 0;
    // A per-step hook for worlds that change.
    virtual void tick(float dt) = 0;

protected:
    // Worlds are embedded in their owner, never deleted through this interface.
    ~World() = default;
};

// A shape with a position, an alive flag and a colour. Made only through TopdownEntity.
class Entity {
public:
    // Entities are deleted through this base by the list that owns them.
    virtual ~Entity() = default;
    // One step of dt seconds; the base forgets the previous step's collision.
    virtual void update(float dt);
    // Draws the entity; the base fills its box with its colour, also for circles.
    virtual void draw(Renderer& renderer);
    // Last word of a dead entity, just before its list deletes it.
    virtual void onRemoved() {}

    // Shape against shape; a zero width or height overlaps nothing.
    bool overlaps(const Entity& other) const;
    // The box of its size centred on its position.
    Rect bounds() const;

    World* world = nullptr;
    Vec2 position;
    ShapeKind shape = BoxShape;
    Vec2 size;
    bool alive = true;
    bool collided = false;      // the latest movement hit the world
    int collisionSides = 0;     // side bits of the latest hit, cleared at each update
    WorldHit lastHit;
    Color colour{255, 255, 255, 255};

protected:
    Entity() = default;
};

// An entity that moves: velocity under acceleration, drag and a speed limit, swept through its World.
class TopdownEntity : public Entity {
public:
    // No world, zero position and size, a box; the owner fills the fields afterwards.
    TopdownEntity() = default;
    TopdownEntity(World* world, ShapeKind shape, float width, float height, float x, float y);

    // Integrates the velocity and moves against the world, noting any hit.
    void update(float dt) override;

    // Sweeps the entity's four box corners by (dx, dy) and moves it to the nearest contact, 2 units
    // off the surface, or by the whole displacement. Fills out (if given) and returns true on a hit.
    // A null world blocks nothing.
    static bool moveAgainstWorld(World* world, WorldHit* out, Entity& entity, float dx, float dy);

    Vec2 acceleration;     // units/s²; while non-zero it is added to the velocity
    Vec2 velocity;         // units/s
    float drag = 0.0f;     // speed lost per second while the acceleration is zero
    float maxSpeed = 0.0f; // 0: no limit
};

// The velocity after dt: accelerated, or slowed by drag to a stop (never reversed), then limited.
Vec2 integrateVelocity(Vec2 velocity, Vec2 acceleration, float drag, float maxSpeed, float dt);

// Outline of the entity's shape: its box, or its circle.
void drawEntityOutline(Renderer& renderer, const Entity& entity, const Color& colour);

// Updates every live entity of an owning list; a dead one (already, or by its own update) gets
// onRemoved, is deleted, and the last element moves into its slot, which is visited again.
// Entities appended during the pass are visited in the same pass.
template <class T>
void updateEntities(std::vector<T*>& list, float dt) {
    static_assert(std::is_base_of<Entity, T>::value, "lists hold entities");
    for (std::size_t i = 0; i < list.size();) {
        Entity* entity = list[i];
        if (entity != nullptr && entity->alive) {
            entity->update(dt);
        }
        if (entity != nullptr && entity->alive) {
            ++i;
            continue;
        }
        if (entity != nullptr) {
            entity->onRemoved();
            delete entity;
        }
        list[i] = list.back();
        list.pop_back();
    }
}

// Deletes every entity of an owning list and empties it.
template <class T>
void deleteEntities(std::vector<T*>& list) {
    static_assert(std::is_base_of<Entity, T>::value, "lists hold entities");
    for (T* entity : list) {
        delete entity;
    }
    list.clear();
}
