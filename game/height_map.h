// The rolling floor of the background, dented by ripples from kills and the start of a game.
#pragma once

#include <vector>

class Renderer;

// A dent travelling outward through the height map.
struct Ripple {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float amplitude = 0.0f;
    float time = 0.0f;       // seconds since it began
    float duration = 0.0f;
};

class HeightMap {
public:
    virtual ~HeightMap() = default;

    // Ages the ripples and drops the finished ones.
    void update(float dt);
    void draw(Renderer& renderer);

    std::vector<Ripple> ripples;
    float clock = 0.0f;
};

class LevelHeightMap : public HeightMap {};
