// The application's state and clocks, which the game world reads.
#pragma once

enum AppState { Menus = 0, Playing = 1, Paused = 2, GameOver = 3, Victory = 4 };

extern AppState gAppState;   // Menus at start-up
extern float gElapsedTime;   // seconds since the application's init; the animation clock
extern float gStateTime;     // seconds since the last state change
