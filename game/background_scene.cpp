// The arena's backdrop; its starfields, dust and drawing are still to come.
#include "game/background_scene.h"

BackgroundScene* gBackgroundScene = nullptr;

void BackgroundScene::update(float dt) {
    heightMap.update(dt);
}

// The gradient, starfields, dust and grid come with the backdrop's drawing.
void BackgroundScene::draw(Renderer&) {}
