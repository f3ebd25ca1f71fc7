// The first wave's hint panels: move, shoot, collect trinkets and the SUPERBEAM.
#pragma once

#include <vector>

class Game;
class Renderer;

enum TutorialHintId { HintMove = 0, HintShoot = 1, HintCollect = 2, HintSuperbeam = 3 };

struct TutorialHint {
    int id = 0;
    bool shown = false;
    bool done = false;
    float timer = 0.0f;   // seconds since done
};

// Active only on a Waves game started at the first wave with the tutorial option on.
struct TutorialHints {
    TutorialHints() = default;
    explicit TutorialHints(Game* game);

    // Real step: shows hints whose situation arose and marks the done ones.
    void update(float dt);
    void draw(Renderer& renderer);
    TutorialHint* find(int id);
    bool shouldShow(int id);
    bool isDone(int id) const;

    Game* game = nullptr;
    bool active = false;
    std::vector<TutorialHint> hints;
    float movedDistance = 0.0f;
    float fireTime = 0.0f;
    float targetX = 0.0f;   // the required trinket the collect hint points at
    float targetY = 0.0f;
};
