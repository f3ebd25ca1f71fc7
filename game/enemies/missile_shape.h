// The Missile's spinning double-pyramid body, shared by the Missile and its fade-out effect.
#pragma once

#include "engine/types.h"

class Renderer;

// A square base seen at a slant, turned a quarter as f runs from 0 to 1, with four faces to the apex;
// even faces (step + i even) take even, the others odd, so the colours swap at the next step.
void drawSpinningPyramid(Renderer& renderer, int step, float width, float f, Vec2 apex, Color even, Color odd);
// The Missile body in its local frame (nose toward -y): a tail pyramid once size exceeds 8 and the head.
void drawMissileShape(Renderer& renderer, float phase, float size, float alpha);
