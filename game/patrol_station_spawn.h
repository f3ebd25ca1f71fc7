// Building a PatrolStation on an explicit box, as wave scripts place them.
#pragma once

#include "engine/types.h"

class Enemy;
class Game;

// A new station on the given side (0 top, 1 right, 2 bottom, 3 left; other values wrap round) of box,
// at t (0..1) along it; the caller appends it to the enemy list.
Enemy* buildPatrolStationOnPath(Game* game, int scheduleId, int side, float t, Rect box);
