// The arena's one backdrop, owned by the application and following the running game.
#pragma once

#include "game/height_map.h"

class Game;
class Renderer;

class BackgroundScene {
public:
    void update(float dt);
    void draw(Renderer& renderer);

    Game* game = nullptr;   // the game it follows, not owned; null in the menus
    LevelHeightMap heightMap;
};

// The application's scene; null until it is built.
extern BackgroundScene* gBackgroundScene;
