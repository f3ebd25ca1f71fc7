// The rule set of one game: how it begins, steps, ends, its lives and its music.
#pragma once

#include "game/game_mode_type.h"

#include <string>

class Game;

// The base of the game modes; never used by itself.
class GameMode {
public:
    // Frees what the mode owns (its spawn schedules).
    virtual ~GameMode();
    // Which mode this is; also the key of the per-mode best results.
    virtual GameModeType type() const;
    // Called once by Game::Game, after the Game is built: store the game and start play.
    virtual void begin(Game* game);
    // One step with the scaled step time: runs the scripts or the pacing.
    virtual void update(float dt);
    // The game is lost: the application moves to its game-over state.
    virtual bool isGameOver() const;
    // The game is won: the application moves to its victory state.
    virtual bool isComplete() const;
    // The Player's life count at the start.
    virtual int initialLives() const;
    // The music handle this mode wants now; 0 for none.
    virtual unsigned int musicTrack();
};

// The localised name of a mode; empty for None.
std::string gameModeName(GameModeType type);
