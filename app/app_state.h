// The application's state and clocks, which the game world reads.
#pragma once

#include "engine/types.h"

#include <optional>

enum AppState { Menus = 0, Playing = 1, Paused = 2, GameOver = 3, Victory = 4 };

extern AppState gAppState;   // Menus at start-up
extern float gElapsedTime;   // seconds since the application's init; the animation clock
extern float gStateTime;     // seconds since the last state change
// The screen frame (virtual units) of the in-game menu the state shows over the game it is
// drawing: handed down only while the game is drawn, so the hint panels keep clear of it.
extern std::optional<Rect> gShownGameMenuFrame;
