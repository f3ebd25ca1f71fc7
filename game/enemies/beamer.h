// The Beamer: keeps its distance from the Player, wanders, then aims, charges behind a warning line and
// fires a BulletEnemy, recoiling from the shot.
#pragma once

#include "game/enemies/enemy.h"
#include "game/ticker.h"

enum class BeamerState : int { Wander = 0, Aim = 1, Charge = 2, Recoil = 3 };

class Beamer : public Enemy {
public:
    // Its first wander is shorter the fewer Beamers are already live.
    Beamer(Game* game, int scheduleId, float x, float y);

    void update(float dt) override;
    // The two closing warning lines while charging.
    void drawUnderlay(Renderer& renderer, float x, float y, float scale, float alpha) override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    bool hasUnderlay() const override;
    int drawLayer() const override;
    int explosionSize() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;
    float cameraWeight() const override;

    // A point 200 units away inside 72..1368 x 72..728 spaced from the other Beamers; after 50
    // candidates the last one is kept, so a crowded field cannot stall the game.
    Vec2 pickWanderTarget();

    Vec2 wanderTarget;
    float aimAngle = 0.0f;              // fixed when the charge begins
    BeamerState state = BeamerState::Wander;
    float stateTime = 0.0f;             // seconds in the current state
    float chargeProgress = 0.0f;        // 0 to 1 while charging, refreshed by the underlay drawing
    Ticker chargeTicker;
    float animPhase = 0.0f;             // 0 to 1

private:
    void wander();
    void beginCharge();
    float charge();
    void recoil();
};

// Slanted warning dashes along local +x from 0 to 700, scrolled outward by scroll, leaning to side.
void drawAimDashes(Renderer& renderer, float scroll, float side);
