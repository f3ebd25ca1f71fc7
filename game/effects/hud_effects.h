// Effects drawn over the HUD: multiplier and wave numbers, the lost life and the SUPERBEAM READY flash.
#pragma once

#include "engine/types.h"

#include <string>

class Game;
class Player;

// The multiplier number popping out of its widget; a level-up grows bigger and faster.
void spawnMultiplierText(Game& game, int value, bool levelUp, const Color* color);
// A multiplier rise: doubled and in the HUD's cycling colour while the SUPERBEAM runs.
void spawnMultiplierLevelUp(Game& game, int multiplier, bool superBeamRunning);
// The wave or zone number popping out of its widget, placed after the widget's label.
void spawnWaveBanner(Game& game, int number, const std::string& label);
// The life icon dropping out of the lives widget; nothing for the hit that ends the game.
void spawnLifeLostIcon(Game& game, const Player& player);
// The SUPERBEAM READY flash over the HUD.
void spawnSuperBeamReadyHud(Game& game);
