// An invisible, unkillable emitter on one side of a box that keeps up to twelve Patrols running round it.
#pragma once

#include "game/enemies/enemy.h"

// The box stations of the default kind send their patrols round: the arena inset by 28.
constexpr Rect kDefaultPatrolBox = {28.0f, 28.0f, 1384.0f, 744.0f};
// Patrols a station keeps out at most.
constexpr int kMaxPatrolsPerStation = 12;

class PatrolStation : public Enemy {
public:
    // On the default box, at a random point of the side away from the player (side 0 top, 1 right,
    // 2 bottom, 3 left). The border point is drawn before the base's own draws.
    PatrolStation(Game* game, int scheduleId, int side);
    // On an explicit box, at fraction t along the given side.
    PatrolStation(Game* game, int scheduleId, int side, float t, float boxX, float boxY, float boxW, float boxH);

    void update(float dt) override;
    // Its patrols die with it; patrols still pending are deleted.
    void onRemoved() override;
    // The box frame with its expanding echoes (explicit boxes only).
    void drawUnderlay(Renderer& renderer, float x, float y, float scale, float alpha) override;

    // 9 on the default box, 10 on any other.
    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    bool isRequired() const override;
    bool hasUnderlay() const override;
    int drawLayer() const override;
    bool skipsSpawnPortal() const override;
    bool canCarryTrinket() const override;

    // A point of the given side of the default box, 96 units (of the arena side) from its ends,
    // outside the player's 320 keep-out square.
    static Vec2 randomBorderPoint(const Game& game, int side);
    // Launch timer 0, count 0, and the running direction along the side: clockwise, or on an odd
    // draw the other way round.
    void pickPatrolDirection();
    // New patrols run the other way round.
    void reverseDirection();
    // Patrols of this station in the enemy list (not the pending ones); with onlyActive only
    // those that have arrived.
    int countPatrols(bool onlyActive) const;
    bool onDefaultBox() const;
    // A Patrol launched by this station.
    bool isPatrolOfThis(const Enemy* enemy) const;

    int side;            // 0 top, 1 right, 2 bottom, 3 left
    Rect box;            // the box its patrols run in
    float launchTimer;   // seconds to the next launch check
    int direction;       // given to new patrols: 0 up, 1 right, 2 down, 3 left
    bool clockwise;      // given to new patrols: turning +1 at a corner, else -1
    int launchCount;     // patrols launched so far

private:
    PatrolStation(Game* game, int scheduleId, int side, Vec2 position, Rect box);
    void launchPatrol();
};

// The point at fraction t along the given side of the box (left to right, top to bottom).
Vec2 pointOnBoxSide(const Rect& box, int side, float t);
// A frame of the given thickness just inside the rectangle, with mitred corners.
void drawRectFrame(Renderer& renderer, const Rect& rect, float thickness, Color colour);
