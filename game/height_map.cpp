// The background floor's ripples; the grid itself, its wave and its drawing are still to come.
#include "game/height_map.h"

#include <cstddef>

void HeightMap::update(float dt) {
    clock += dt;
    for (std::size_t i = 0; i < ripples.size();) {
        ripples[i].time += dt;
        if (ripples[i].time >= ripples[i].duration) {
            ripples[i] = ripples.back();
            ripples.pop_back();
            continue;
        }
        ++i;
    }
}

// The shaded grid comes with the backdrop's drawing.
void HeightMap::draw(Renderer&) {}
