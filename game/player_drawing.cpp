// Drawing of the ship, its protection ring and its SUPERBEAM gauge around the current origin.
#include "game/player_drawing.h"

#include "game/player.h"

// Still to come: the ship's body and core under the lead-in scale.
void Player::draw(Renderer& /*renderer*/) {}

// Still to come: the protection ring and the SUPERBEAM gauge.
void Player::drawEffects(Renderer& /*renderer*/) {}

// Still to come: the twelve-point body and the diamond core.
void drawPlayerShip(Renderer& /*renderer*/, const ShipDrawState& /*s*/, float /*appear*/) {}

// Still to come: the sixteen-cell wavy ring.
void drawWavyRing(Renderer& /*renderer*/, const ShipDrawState& /*s*/, float /*t*/) {}

// Still to come: the eight gauge cells with their backings.
void drawArcFan(Renderer& /*renderer*/, const ShipDrawState& /*s*/, float /*level*/, float /*growth*/) {}

// Still to come: the cell's corners and their bevel.
ArcSegmentCorners arcSegmentCorners(float /*a0*/, float /*a1*/, float /*rIn*/, float /*rOut*/, float /*bevel*/,
                                    float /*pad*/, float /*cx*/, float /*cy*/) {
    return {};
}
