// The camera's shared geometry: the HUD bar, the margins beyond the arena and the clamped view centre.
#pragma once

#include "engine/types.h"

#include <vector>

class Entity;

constexpr float kHudBarHeight = 52.0f;   // top of the virtual screen kept for the HUD
constexpr float kCameraMargin = 88.0f;   // how far the view may show beyond the arena
constexpr float kMinCameraZoom = 0.86f;  // the focus box never zooms out further

// How far the view may show beyond each arena border; also the Player's distance from the view's edge.
extern float gCameraMarginX;
extern float gCameraMarginY;

// The arena view size at zoom z: the virtual screen below the HUD bar, in world units.
Vec2 viewSizeAtZoom(float zoom);
// The zoom that fits a w x h world rectangle below the HUD bar; 1 when either size is not positive.
float zoomToFit(float w, float h);
// The centre of a view of zoom z nearest to (x, y) that shows at most the margins beyond the arena;
// along an axis where the view is longer than the arena and both margins, the arena is centred.
Vec2 clampViewCentre(float zoom, float x, float y);
// The entity nearest to (x, y); the earlier one on a tie; null for an empty list.
Entity* nearestEntity(const std::vector<Entity*>& list, float x, float y);
