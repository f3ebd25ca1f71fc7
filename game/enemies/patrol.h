// A small spinning drone that runs round its station's box, turning a quarter at each corner.
#pragma once

#include "engine/model.h"
#include "game/enemies/enemy.h"

class PatrolStation;

// Seconds a patrol runs before it expires, and its speed along the box.
constexpr float kPatrolLife = 16.0f;
constexpr float kPatrolSpeed = 256.0f;

class Patrol : public Enemy {
public:
    // Direction, turning sense and box copied from the station; a random colour of its two.
    Patrol(Game* game, int scheduleId, PatrolStation* station, float x, float y);

    void update(float dt) override;
    // The spinning box shape facing its direction, once it has arrived; never scaled or faded.
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    bool isRequired() const override;
    int explosionSize() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;
    bool skipsSpawnPortal() const override;
    float cameraWeight() const override;
    bool canCarryTrinket() const override;

    // Unit vector of the running direction.
    Vec2 directionVector() const;
    // Back inside the box along the direction it came, then a quarter turn.
    void turnAtCorner(float dt);

    float life;              // seconds left
    int direction;           // 0 up, 1 right, 2 down, 3 left
    bool clockwise;          // turning sense at corners
    PatrolStation* station;  // not owned; only compared once launched
    Rect box;                // copy of the station's box
    float age;               // seconds since it arrived; drives the spin
    float animTime;          // age when last drawn
    TriangleModel model;     // kept empty
};

// Unit vector of a patrol direction: 0 up, 1 right, 2 down, 3 left.
Vec2 patrolDirectionVector(int direction);
// A box seen in perspective with a point at its back, spinning with t; always opaque.
void drawPatrolShape(Renderer& renderer, float t);
