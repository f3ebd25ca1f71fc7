// Drawing of the ship, its protection ring and its SUPERBEAM gauge around the current origin.
#pragma once

#include "engine/types.h"

class Renderer;
struct ShipDrawState;

// The four corners of one gauge cell: inner at a0, inner at a1, outer at a0, outer at a1.
struct ArcSegmentCorners {
    Vec2 innerStart;
    Vec2 innerEnd;
    Vec2 outerStart;
    Vec2 outerEnd;
};

// The twelve-point body and the diamond core; appear scales every alpha.
void drawPlayerShip(Renderer& renderer, const ShipDrawState& s, float appear);
// The protection ring of strength t.
void drawWavyRing(Renderer& renderer, const ShipDrawState& s, float t);
// The eight-cell gauge of SUPERBEAM time left, its cells grown by growth.
void drawArcFan(Renderer& renderer, const ShipDrawState& s, float level, float growth);
// One cell's corners with its chords shortened by the bevel at both ends.
ArcSegmentCorners arcSegmentCorners(float a0, float a1, float rIn, float rOut, float bevel, float pad,
                                    float cx, float cy);
