// The Endless mode's rules; its zones, pacing and trinket budget are still to come.
#include "game/endless_mode.h"

#include "game/game.h"

GameModeType EndlessMode::type() const {
    return GameModeEndless;
}

void EndlessMode::begin(Game* game) {
    this->game = game;
}

bool EndlessMode::isGameOver() const {
    return game != nullptr && game->player.lives < 0;
}

int EndlessMode::initialLives() const {
    return 2;
}

// The budget and its trinket drops come with the zones.
void EndlessMode::onEnemyKilled(Enemy*) {}
