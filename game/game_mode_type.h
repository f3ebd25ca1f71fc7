// The kinds of game mode; also the key of the best results kept per mode.
#pragma once

enum GameModeType { GameModeNone = 0, GameModeWaves = 1, GameModeEndless = 2 };
