// The Endless mode: zones of enemy groups paced by the threat on the field, until the lives run out.
#pragma once

#include "game/game_mode.h"

class Enemy;

class EndlessMode : public GameMode {
public:
    GameModeType type() const override;
    void begin(Game* game) override;
    bool isGameOver() const override;
    int initialLives() const override;

    // A kill by the Player fills the trinket budget with the enemy's threat weight.
    void onEnemyKilled(Enemy* enemy);

    Game* game = nullptr;   // not owned; set by begin
    int zonesReached = 0;   // the HUD shows zonesReached + 1
    int trinketBudget = 0;
};
