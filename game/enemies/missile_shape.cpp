// The Missile's spinning double-pyramid body, shared by the Missile and its fade-out effect.
#include "game/enemies/missile_shape.h"

#include "engine/renderer.h"

#include <cmath>

// Four faces run from a square base, turned by the quarter-turn fraction f, to the apex. The base
// corners lie width/2 from the centre, with y halved so the base looks tilted.
void drawSpinningPyramid(Renderer& renderer, int step, float width, float f, Vec2 apex, Color even, Color odd) {
    const float e = kHalfPi * f;
    const float h = width / 2.0f;
    const Vec2 c0 = {std::cos(e + kHalfPi) * h, std::sin(e + kHalfPi) * h / 2.0f};
    const Vec2 c1 = {std::cos(e) * h, std::sin(e) * h / 2.0f};
    const Vec2 corners[4] = {c0, c1, {-c0.x, -c0.y}, {-c1.x, -c1.y}};
    // Back faces first, so the front ones cover them.
    const int faceOrder[4] = {2, 1, 3, 0};
    for (int i : faceOrder) {
        const Vec2 a = corners[i];
        const Vec2 b = corners[(i + 1) % 4];
        // The colours alternate by face, shifted by step. When f wraps to 0 and step grows by one,
        // the pattern moves on by one face, so the spin looks continuous.
        const Color colour = (step + i) % 2 == 0 ? even : odd;
        renderer.addTriangle(colour, a.x, a.y, b.x, b.y, apex.x, apex.y);
    }
}

// The Missile passes 3·age as phase, which gives three quarter turns per second.
void drawMissileShape(Renderer& renderer, float phase, float size, float alpha) {
    const int step = int(phase);
    const float f = phase - float(step);
    const auto alphaByte = std::uint8_t(int(255.0f * alpha));
    // The small pyramid, pointing to +size, is drawn only once size is above 8.
    if (size > 8.0f) {
        drawSpinningPyramid(renderer, step, 12.0f, f, {0.0f, size}, {20, 161, 203, alphaByte},
                            {25, 202, 254, alphaByte});
    }
    drawSpinningPyramid(renderer, step, 24.0f, f, {0.0f, -20.0f}, {230, 0, 0, alphaByte}, {160, 0, 0, alphaByte});
}
