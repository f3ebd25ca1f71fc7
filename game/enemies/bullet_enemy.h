// The Beamer's shot: a fast jagged bolt that cannot be hit and vanishes when it leaves the arena,
// ends its life or hits the Player.
#pragma once

#include "engine/model.h"
#include "game/enemies/enemy.h"
#include "game/ticker.h"

constexpr float kBulletSpeed = 640.0f;
constexpr float kBulletLife = 3.0f;

class BulletEnemy : public Enemy {
public:
    // Flying along heading at full speed; the caller sets its spawn timer (a Beamer uses 0).
    BulletEnemy(Game* game, int scheduleId, float x, float y, float heading);

    void update(float dt) override;
    // Stops touching and drifts back slowly while it fades.
    void onHitPlayer(Player* player) override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    bool isRequired() const override;
    int drawLayer() const override;
    float cameraWeight() const override;
    bool canCarryTrinket() const override;

    // A fresh random jagged shape: four nested spindles of five triangles.
    void rebuildModel();

    float life = kBulletLife;  // seconds left
    float heading;             // radians, the direction it was fired in
    bool dismissed = false;    // it hit the Player
    float dismissTime = 0.0f;  // seconds since dismissed
    TriangleModel model;
    Ticker rebuildTicker;
};
