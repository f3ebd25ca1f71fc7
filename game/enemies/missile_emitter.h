// The MissileEmitter: an invisible, unkillable launcher that releases its stock of missiles in volleys.
#pragma once

#include "engine/types.h"
#include "game/enemies/enemy.h"

class MissileEmitter : public Enemy {
public:
    // Stock 88 in the Endless mode, else 64.
    MissileEmitter(Game* game, int scheduleId, float x, float y);

    void update(float dt) override;
    // Leaves its missiles without an emitter (when it goes before them), then drops its trinkets.
    void onRemoved() override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;

    int typeId() const override;
    int scoreValue() const override;
    // 3 per missile in stock, plus 2.
    int threatWeight() const override;
    int explosionSize() const override;
    int drawLayer() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;
    bool skipsSpawnPortal() const override;
    float cameraWeight() const override;
    // Carries a value below 12, to hand to its missiles.
    bool canCarryTrinket() const override;

    // Up to four missiles into the game's pending spawns, some carrying one of its trinkets.
    void launchVolley();

    float launchTimer = -0.5f; // a volley is due each time it reaches 0.5
    float finishTimer = 0.0f;  // seconds since it ran dry with every missile gone
    int stock = 64;            // missiles left to launch
    int removedCount = 0;      // launched missiles that have been removed
    int launchedCount = 0;
};

// The emitter's look: six octagonal bands of a tunnel rushing out of the screen, leaning away from
// the screen centre by n (-1 to 1 per axis), scaled by s.
void drawMissileEmitterShape(Renderer& renderer, float clock, Vec2 n, float s, float alpha);
