// The basic enemy: wanders toward the player on a wobbling course and speeds up as its kind thins out.
#pragma once

#include "game/enemies/enemy.h"

class Grunt : public Enemy {
public:
    Grunt(Game* game, int scheduleId, float x, float y);

    void update(float dt) override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;

    // Step multiplier: 2 for the last Grunt, falling by 0.1 per other, 1 from eleven on.
    float boost() const;
    // Body colour by height: pink near the top, blue near the bottom (alpha 255).
    Color bodyColour() const;

    float speed;       // cruising speed, 70 to 90 units/s
    float heading;     // direction of travel, radians
    float wobblePhase;
    float wobbleRate;  // radians per second of the wobble phase, either sign
    float flipTimer;   // seconds until the next chance to reverse the wobble
    float animPhase;   // offset of the body animation, 0 to 1
};
