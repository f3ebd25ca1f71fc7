// The HUD bar: score, multiplier with its progress, SUPERBEAM meter, lives and wave or zone.
#pragma once

#include "engine/types.h"

class Game;
class Renderer;

// One widget's place on the bar.
struct HudSlot {
    float x = 0.0f;
    float width = 0.0f;
};

// The widgets in bar order.
constexpr int kHudSlotCount = 5;
enum HudSlotIndex { HudScore = 0, HudMultiplier = 1, HudSuperbeamMeter = 2, HudLives = 3, HudWaveOrZone = 4 };

// Which parts a widget draws in one pass: shapes first, then the UI-font text.
enum HudPass : int { HudPassText = 1, HudPassShapes = 2 };

// The whole bar at the given alpha, in HUD coordinates.
void drawHud(Renderer& renderer, float alpha);

// Widgets: with a null renderer each only returns its width.
float drawHudScore(Game* game, float x, Renderer* renderer, int passes, float alpha);
float drawHudMultiplier(Game* game, float x, Renderer* renderer, int passes, float alpha);
float drawHudSuperbeamMeter(Game* game, float x, Renderer* renderer, int passes, float alpha);
float drawHudLives(Game* game, float x, Renderer* renderer, int passes, float alpha);
float drawHudWaveOrZone(Game* game, float x, Renderer* renderer, int passes, float alpha);

// Pink to blue and back each second, shifted along the screen by x.
Color hudCycleColor(float x);
// Seven leaning cells from `from` over `amount` cells, flashing toward the cycle colour.
void drawCellBar(Renderer& renderer, const Color& colour, float from, float amount, float flash, float x, float y);
