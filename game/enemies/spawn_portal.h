// The turning hexagonal warning that marks where an enemy is about to appear.
#pragma once

#include "engine/types.h"

class Renderer;

// One hexagonal ring of a portal as it is drawn.
struct PortalRing {
    Vec2 centre;
    float rotation = 0.0f;
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
    int alpha = 0;
};

// The main ring and the five trailing rings that converge on it.
constexpr int kPortalRingCount = 6;

// A plain record inside every enemy; the game refreshes position, colour and elapsed before drawing.
struct SpawnPortal {
    Vec2 position;
    float size = 0.0f;        // the enemy's diameter
    Color colour;             // r, g, b of the rings; alpha is replaced when drawing
    float elapsed = 0.0f;     // seconds since the portal started
    float duration = 0.0f;    // total time of the portal
    float startAngle = 0.0f;  // random, 0 to 2 pi
    float spin = 0.0f;        // plus or minus 0.8 to 1.0
    float delay = 0.0f;       // random wait before it shows, 0 to 0.4 x duration

    // Stores the given values, then draws startAngle, the spin's size and sign and the delay.
    void init(Vec2 position, const Color& colour, float size, float duration);
    // Fills out with the rings to draw now (the main ring first); 0 while the delay runs.
    int rings(PortalRing out[kPortalRingCount]) const;
    // Draws the rings as hexagonal outlines.
    void draw(Renderer& renderer) const;
};
