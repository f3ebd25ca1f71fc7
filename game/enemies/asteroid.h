// The Asteroid: a large spinning rock that drifts straight across the arena from beyond one edge,
// hurt only by the SUPERBEAM.
#pragma once

#include "game/enemies/enemy.h"

constexpr int kAsteroidFaceCount = 13;
constexpr int kAsteroidHealth = 6;

// Radius and which of the 13 faces of the shared polygon are drawn in the accent row.
struct AsteroidShape {
    float radius = 0.0f;
    int accent[kAsteroidFaceCount] = {};
};

// Where an Asteroid starts beyond the arena and the edge it comes in through.
struct AsteroidStart {
    Vec2 position;
    int side = 0;  // 0 top, 1 right, 2 bottom, 3 left
};

class Asteroid : public Enemy {
public:
    // Variant 0 is small and fast, 1 large and slow; it starts beyond a random edge heading for the
    // Player. The caller sets its spawn timer (0: it arrives at once).
    Asteroid(Game* game, int scheduleId, int variant);

    void update(float dt) override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    bool isRequired() const override;
    int drawLayer() const override;
    int explosionSize() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;
    bool skipsSpawnPortal() const override;
    bool hasTriangleBody() const override;
    bool hasTriangleBeamShape() const override;
    void collisionTriangles(std::vector<Triangle>& out) const override;
    float cameraWeight() const override;
    bool canCarryTrinket() const override;

    // 0 to 1: how strongly the arena edge it comes in through warns of it.
    float edgeWarning() const;
    // Its position pushed onto its entry edge: where the floor warning centres.
    Vec2 entryPoint() const;
    // Units per second of its variant.
    float speed() const;

    // A start point b = speed x c + size + 16 beyond a random edge; draws the side, then the point along it.
    static AsteroidStart offEdgePoint(int variant, float c);
    // Five or six random accent faces; builds the shared shade table on first use.
    static AsteroidShape pickAccentFaces(float radius);

    int variant;
    float heading;       // direction of travel, fixed at construction
    bool entered;        // its box has once been wholly inside the arena
    int entrySide;       // 0 top, 1 right, 2 bottom, 3 left
    AsteroidShape shape;
    float spinAngle;
    float spinRate;      // radians per second, either sign
    float startDistance; // from the arena centre at the start: one that never entered leaves past it
};

// The shared polygon: point i of the 12, before scaling to an asteroid's radius (outer points at 46).
Vec2 asteroidPoint(int index);
// Face colour by accent row (0 or 1) and shade column (0 to 3), alpha 255.
Color asteroidShade(int accent, int shade);
