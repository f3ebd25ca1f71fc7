// Building a PatrolStation on an explicit box, as wave scripts place them.
#include "game/patrol_station_spawn.h"

Enemy* buildPatrolStationOnPath(Game*, int, int, float, Rect) {
    // The PatrolStation kind comes with the other enemy kinds; until then nothing is built.
    return nullptr;
}
