// The Missile: launched by an emitter, it darts out and homes on a point beside the player.
#pragma once

#include "game/enemies/enemy.h"
#include "game/ticker.h"

class MissileEmitter;

class Missile : public Enemy {
public:
    // Launched missiles are given spawnTimer 0 by their emitter; a new one cannot be hit for 0.4 s.
    Missile(Game* game, int scheduleId, MissileEmitter* emitter, float x, float y);

    void update(float dt) override;
    // Counts itself as gone from its emitter and drops what it still carries (shot down).
    void onRemoved() override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;
    // Touching the player sends it back to its emitter.
    void onHitPlayer(Player* player) override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    int explosionSize() const override;
    int drawLayer() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;
    bool hasTriangleBody() const override;
    // A wedge pointing where it moves.
    void collisionTriangles(std::vector<Triangle>& out) const override;
    float cameraWeight() const override;

    // Gone without being shot: back into the emitter's stock (not in Endless), trinkets returned.
    void expire();
    // Hands every carried trinket back to the emitter; without one they stay, to drop on removal.
    void returnTrinkets();

    float life = 6.0f;                 // seconds left
    float heading = 0.0f;              // launch direction; never changes
    float cruiseSpeed = 112.5f;        // grows to 213.75
    float speedFactor = 1.0f;          // 0.75 to 1.25
    float launchTime = 0.0f;           // seconds since launch, capped at 1.5
    MissileEmitter* emitter = nullptr; // not owned; cleared when the emitter leaves the field first
    float bodySize = 0.0f;             // drawn size, re-rolled at each pulse tick
    Ticker pulseTicker{0.05f, true, -1};
};
