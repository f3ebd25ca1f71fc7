// Tracks the first wave's hints: when each comes up and when the player has done it.
#include "game/tutorial_hints.h"

#include "app/settings.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/trinket.h"
#include "game/waves_mode.h"

#include <cmath>

namespace {

bool startsAtFirstWave(const Game* game) {
    const GameMode* mode = game->mode;
    return mode != nullptr && mode->type() == GameModeWaves && static_cast<const WavesMode*>(mode)->waveIndex == 0;
}

bool superbeamWaiting(const Player& player) {
    return player.superbeamMeter == kSuperbeamMeterFull && !(player.superbeamTimer > 0.0f);
}

}  // namespace

TutorialHints::TutorialHints(Game* game) : game(game) {
    active = gSettings.showTutorial && startsAtFirstWave(game);
    if (!active) {
        return;
    }
    for (int id : {HintMove, HintShoot, HintCollect, HintSuperbeam}) {
        TutorialHint hint;
        hint.id = id;
        hints.push_back(hint);
    }
}

TutorialHint* TutorialHints::find(int id) {
    for (TutorialHint& hint : hints) {
        if (hint.id == id) {
            return &hint;
        }
    }
    return nullptr;
}

bool TutorialHints::shouldShow(int id) {
    switch (id) {
    case HintMove:
    case HintShoot:
        return true;
    case HintCollect:
        for (const Trinket* trinket : game->trinkets) {
            if (trinket->required && trinket->spawnDelay <= 0.0f) {
                targetX = trinket->position.x;
                targetY = trinket->position.y;
                return true;
            }
        }
        return false;
    case HintSuperbeam:
        return superbeamWaiting(game->player);
    default:
        return false;
    }
}

bool TutorialHints::isDone(int id) const {
    switch (id) {
    case HintMove:
        return movedDistance > 300.0f;
    case HintShoot:
        return fireTime > 2.0f;
    case HintCollect:
        for (const Trinket* trinket : game->trinkets) {
            if (trinket->required) {
                return false;
            }
        }
        return true;
    case HintSuperbeam:
        return !superbeamWaiting(game->player);
    default:
        return false;
    }
}

void TutorialHints::update(float dt) {
    for (TutorialHint& hint : hints) {
        if (!hint.shown && shouldShow(hint.id)) {
            hint.shown = true;
        }
    }
    const Player& player = game->player;
    movedDistance += std::sqrt(dot(player.velocity, player.velocity)) * dt;
    if (player.firing) {
        fireTime += dt;
    }
    for (TutorialHint& hint : hints) {
        if (hint.done) {
            hint.timer += dt;
        } else if (hint.shown && isDone(hint.id)) {
            hint.done = true;
            hint.timer = 0.0f;
            if (hint.id == HintSuperbeam && gSettings.showTutorial) {
                gSettings.showTutorial = false;
                requestSave(SaveLevelTutorial);
            }
        }
    }
}

// The hint panels and their arrows come with the game's drawing.
void TutorialHints::draw(Renderer&) {}
