// Building a PatrolStation on an explicit box, as wave scripts place them.
#pragma once

#include "engine/types.h"

class Enemy;
class Game;

// A station on the given side (0-3) of box, at t (0..1) along it; null while the kind is not built.
Enemy* buildPatrolStationOnPath(Game* game, int scheduleId, int side, float t, Rect box);
