// The spinning crosshair drawn over everything where the mouse aims or points.
#pragma once

#include "app/app_state.h"
#include "engine/types.h"
#include "game/controls.h"

class Renderer;

extern Vec2 gCrosshairPos;      // virtual units
extern float gCrosshairAngle;   // radians

// Whether the crosshair shows in the current state.
bool isCrosshairVisible();
// The rule itself: by state, lead-in, device in effect and whether the end-of-run sequence runs.
bool crosshairVisibleFor(AppState state, bool gameStarting, ControlType control, bool endOfRun);
// Five white bars with a black border, turned by gCrosshairAngle about (x, y).
void drawCrosshair(Renderer& renderer, float x, float y);
