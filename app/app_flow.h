// The application's state machine: moving between states, starting and ending games, the best-score
// check, and what each state does in a step and draws in a frame.
#pragma once

#include "app/app_state.h"
#include "game/game_mode_type.h"

#include <cstdint>

class Renderer;

extern int gGameStarting;        // 1 during the lead-in after startGame
extern float gLeadInTime;        // seconds into the lead-in
extern int gStartWave;           // wave index the current Waves game started from
extern bool gNewBest;            // the game that just ended beat its mode's stored best
extern bool gEndCuePlayed;       // "gameover" was played in this GameOver state
extern bool gHiscoreCuePlayed;   // the new-best sound was played in this end state

constexpr float kLeadInDuration = 1.0f;
constexpr float kEndMenuDelay = 2.0f;        // GameOver: the end menu, its sound and the dim come after this
constexpr float kVictoryMenuTime = 23.0f;    // end-of-run time at which the victory menu shows

// Moves to a state: resets the state clock, brings up that state's menus and, for GameOver and
// Victory, runs the best-score check first.
void setAppState(AppState state);
// Puts the menus of the current state on their stack.
void showMenusForState();

// Replaces gGame with a new game of the mode (Waves from startWave); the scene follows it.
// Any other mode leaves no game.
void createGame(GameModeType type, int startWave);
// From the play menu: a new game behind the placeholder menu, with its ripple and lead-in.
void startGame(GameModeType type, int startWave);
// End of a game, before a restart or the return to the menus: silence, no loops, no pulses.
// gGame itself stays until the next createGame.
void resetGameState();
void pauseGame();
void resumeGame();
// The pause button was released, or the game window lost focus.
bool shouldPause();

// The stored best score of a mode; 0 for a mode without one.
std::int64_t storedBestScore(GameModeType type);
// The best-score check of a finished game: records score and run as the mode's new best when the
// score is strictly above the stored one, and returns whether it was.
bool checkBestScore();
// How fast a lost game keeps running t seconds into GameOver: 1, slowing from 1 s to a stop at 4 s.
float gameOverSlowdown(float t);
// The victory menu shows once the end-of-run sequence has run its course.
bool isVictoryMenuTime();
// Whether the current state shows the in-game menu stack: paused, or the end-of-game menu's time.
bool isGameMenuStackShown();

void updateMenusState(float dt);
void updatePlayingState(float dt);
void updatePausedState(float dt);
void updateGameOverState(float dt);
void updateVictoryState(float dt);

void drawMenusState(Renderer& renderer);
void drawPausedState(Renderer& renderer);
void drawGameOverState(Renderer& renderer);
void drawVictoryState(Renderer& renderer);
// The background scene at three-quarter scale, centred under the HUD bar.
void drawMenuBackdrop(Renderer& renderer);
// Black at up to alpha 128 over the virtual screen, fading in 0.4 s from offset seconds into the
// state, and out with a leaving in-game menu.
void drawDimOverlay(Renderer& renderer, float offset);
