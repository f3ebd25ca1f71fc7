// Building a PatrolStation on an explicit box, as wave scripts place them.
#include "game/patrol_station_spawn.h"

#include "game/enemies/patrol_station.h"

Enemy* buildPatrolStationOnPath(Game* game, int scheduleId, int side, float t, Rect box) {
    // Script words are plain integers: any side number names one of the four.
    const int wrappedSide = ((side % 4) + 4) % 4;
    return new PatrolStation(game, scheduleId, wrappedSide, t, box.x, box.y, box.w, box.h);
}
