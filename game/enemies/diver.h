// The Diver: circles the player at a pulsing distance on a point that turns with his aim.
#pragma once

#include "engine/model.h"
#include "game/enemies/enemy.h"
#include "game/ticker.h"

class Diver : public Enemy {
public:
    Diver(Game* game, int scheduleId, float x, float y);

    void update(float dt) override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;
    bool hasTriangleBody() const override;
    // An arrowhead turned to where it flies.
    void collisionTriangles(std::vector<Triangle>& out) const override;

    // A new jittery arrowhead body in its local frame (x along the heading).
    void rebuildModel();

    float pulseTime = 0.0f;   // seconds for the pulsing radius
    float pulseRate = 1.0f;   // angular frequency of the radius pulse
    float orbitAngle = 0.0f;  // offset from the player's aim
    float orbitRate = 0.0f;   // radians per second of orbitAngle
    TriangleModel model;      // rebuilt every 0.1 s
    Ticker shapeTicker{0.1f, true, -1};
    float blinkTimer = 0.0f;  // seconds to the next blink period
    float blinkLength = 0.0f; // the blink shows while blinkTimer is below it
};
