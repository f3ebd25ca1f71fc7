// The application's state machine and the flow of a game from its start to its end.
#include "app/app_flow.h"

#include "app/game_menus.h"
#include "app/gloamrush_app.h"
#include "app/menu.h"
#include "app/settings.h"
#include "engine/input.h"
#include "engine/renderer.h"
#include "engine/sound.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "game/background_scene.h"
#include "game/controls.h"
#include "game/endless_mode.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/sound_cues.h"
#include "game/vibration.h"
#include "game/waves_mode.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

// Set to 1 by startGame and back to 0 by endLeadIn. While it is nonzero, the Menus state gives the
// main stack an empty MenuInput and draws the game instead of the backdrop.
int gGameStarting = 0;
// Grows by dt in advanceLeadIn and drives the intro curve; endLeadIn sets it back to 0.
float gLeadInTime = 0.0f;
// Kept after startGame so restartGame and the restart label reuse the wave the game began from.
int gStartWave = 0;
// Written only by checkBestScore, which clears it before anything else.
bool gNewBest = false;
// Cleared by setAppState(GameOver) and set by updateGameOverState, so the "gameover" cue plays
// once per GameOver state.
bool gEndCuePlayed = false;
// Cleared by checkBestScore and set by playHiscoreCueOnce, so the new-best cue plays once per end
// state.
bool gHiscoreCuePlayed = false;

namespace {

// The in-game menu frame for Paused and GameOver; Victory uses the lighter kVictoryMenuFrame.
constexpr Color kGameMenuFrame = {0, 0, 0, 160};
constexpr Color kVictoryMenuFrame = {160, 160, 160, 64};
// The dim overlay reaches kDimMaxAlpha this many seconds after its start time.
constexpr float kDimFadeTime = 0.4f;
constexpr int kDimMaxAlpha = 128;
// The start ripple spreads over this radius for kStartRippleDuration seconds.
constexpr float kStartRippleRadius = 2048.0f;
constexpr float kStartRippleDuration = 2.0f;
// gameOverSlowdown runs at full speed up to this time and reaches zero at kGameOverStopTime.
constexpr float kGameOverFullSpeedTime = 1.0f;
constexpr float kGameOverStopTime = 4.0f;

// The game's menus have taken input in this state: from their first step on, what was held from
// play stays ignored until let go.
bool gGameMenusTakeInput = false;

// This is false for a null stack or an empty stack, so callers never touch a missing top.
bool isTopMenu(const MenuStack* stack, const char* id) {
    const Menu* top = stack != nullptr ? stack->top() : nullptr;
    return top != nullptr && top->id == id;
}

bool gameIsOver() {
    return gGame != nullptr && gGame->mode != nullptr && gGame->mode->isGameOver();
}

bool gameIsComplete() {
    return gGame != nullptr && gGame->mode != nullptr && gGame->mode->isComplete();
}

// The menu frame is set only while the game draws, so its hint panels can keep clear of it. It is
// reset afterwards so nothing else reads a stale frame.
void drawGame(Renderer& renderer) {
    if (gGame != nullptr) {
        gShownGameMenuFrame = shownGameMenuFrame();
        gGame->draw(renderer);
        gShownGameMenuFrame.reset();
    }
}

// The game's menu stack takes this step's input; on the step it first shows in a state, whatever
// is still held from play is set aside.
void updateShownGameMenus(float dt) {
    // setAppState and pauseGame clear this flag, so the held-input guard runs once per state.
    if (!gGameMenusTakeInput) {
        ignoreHeldMenuInputsUntilReleased();
        gGameMenusTakeInput = true;
    }
    gGameMenuStack->update(dt, readMenuInput());
}

// The stack is popped back to the placeholder without a transition, so at most one state menu sits
// above it. Only the new menu animates in. The placeholder must already be on the stack.
void showGameMenu(Menu* menu) {
    gGameMenuStack->popTo(kGamePlaceholderMenuId, false);
    gGameMenuStack->push(menu, true);
}

// The ripple is centred on the player, which is why startGame calls this only after createGame.
// With no game or no scene, no ripple is added.
void addStartRipple() {
    if (gGame == nullptr || gBackgroundScene == nullptr) {
        return;
    }
    Ripple ripple;
    ripple.x = gGame->player.position.x;
    ripple.y = gGame->player.position.y;
    ripple.radius = kStartRippleRadius;
    ripple.amplitude = 1.0f;
    ripple.duration = kStartRippleDuration;
    gBackgroundScene->heightMap.ripples.push_back(ripple);
}

// The intro is forced to finished with progress exactly 1, even if the last step overshot.
// setAppState(Playing) shows no menus.
void endLeadIn() {
    if (gGame != nullptr) {
        gGame->introActive = false;
        gGame->introProgress = 1.0f;
    }
    gLeadInTime = 0.0f;
    gGameStarting = 0;
    setAppState(Playing);
}

// Progress follows sin(kHalfPi * t), which rises fast and eases into 1 at t = 1 s. For example, t
// = 0.5 gives about 0.707.
void advanceLeadIn(float dt) {
    gLeadInTime += dt;
    if (gGame != nullptr) {
        gGame->introActive = true;
        gGame->introProgress = std::sin(kHalfPi * gLeadInTime);
    }
    // The test is >=, so the lead-in ends on the first step at or past kLeadInDuration.
    if (gLeadInTime >= kLeadInDuration) {
        endLeadIn();
    }
}

// The cue plays only after a new best, and only once until checkBestScore clears the flag again.
void playHiscoreCueOnce(const char* cue) {
    if (gNewBest && !gHiscoreCuePlayed) {
        playCue(cue);
        gHiscoreCuePlayed = true;
    }
}

} // namespace

// For end states the first menu pass is skipped, because the end menu depends on gNewBest. For
// Paused, the cursor is saved after the pause menu is up. Only GameOver re-arms the end cue.
void setAppState(AppState state) {
    gAppState = state;
    gStateTime = 0.0f;
    gGameMenusTakeInput = false;
    const bool endOfGame = state == GameOver || state == Victory;
    if (!endOfGame) {
        showMenusForState();
    }
    if (state == Paused) {
        gSavedCursorPos = gameCursor();
        return;
    }
    if (state == GameOver) {
        gEndCuePlayed = false;
    }
    if (!endOfGame) {
        return;
    }
    checkBestScore();
    // After the check, so the end-of-game menu is built knowing whether the run was a new best.
    showMenusForState();
}

// The frame colour is set for every state before the switch. That way Victory gets its lighter
// frame before buildGameWonMenu pushes.
void showMenusForState() {
    if (gGameMenuStack != nullptr) {
        gGameMenuStack->frameColour = gAppState == Victory ? kVictoryMenuFrame : kGameMenuFrame;
    }
    switch (gAppState) {
    case Menus:
        if (gMainMenuStack == nullptr) {
            return;
        }
        // The main menu takes priority over the splash. A main stack holding neither menu is left
        // as it is.
        if (gMainMenuStack->find(kMainMenuId) != nullptr) {
            gMainMenuStack->popTo(kMainMenuId, false);
        } else if (gMainMenuStack->find(kSplashMenuId) != nullptr) {
            gMainMenuStack->popTo(kSplashMenuId, false);
        }
        return;
    case Playing:
        return;
    case Paused:
        if (gGameMenuStack != nullptr) {
            showGameMenu(buildPauseMenu());
        }
        return;
    case GameOver:
        if (gGameMenuStack != nullptr) {
            showGameMenu(buildGameOverMenu());
        }
        return;
    case Victory:
        if (gGameMenuStack != nullptr) {
            showGameMenu(buildGameWonMenu());
        }
        return;
    }
}

// The old game is deleted before the new one is made, and the scene always follows gGame, even to
// null. startWave is used only by Waves.
void createGame(GameModeType type, int startWave) {
    delete gGame;
    gGame = nullptr;
    if (type == GameModeWaves) {
        gGame = new Game(new WavesMode(startWave));
    } else if (type == GameModeEndless) {
        gGame = new Game(new EndlessMode());
    }
    if (gBackgroundScene != nullptr) {
        gBackgroundScene->game = gGame;
    }
}

// gMainMenuStack must exist, because it is dereferenced here. The state stays Menus while the
// placeholder slides in, and endLeadIn later moves to Playing. The ripple comes last because it
// reads the new player's position.
void startGame(GameModeType type, int startWave) {
    gMainMenuStack->push(new GamePlaceholderMenu(), true);
    gGameStarting = 1;
    gStartWave = startWave;
    createGame(type, startWave);
    addStartRipple();
}

// The scene's game pointer and its ripples are cleared here, and all voices are stopped rather
// than paused, so none carry into the next game.
void resetGameState() {
    if (gBackgroundScene != nullptr) {
        gBackgroundScene->game = nullptr;
        gBackgroundScene->heightMap.ripples.clear();
    }
    stopAllVoices();
    resetCueLoops();
    gVibrationPulses.clear();
}

// The voices are paused, not stopped, so resumeGame can continue them. The click plays after the
// pause menu is shown.
void pauseGame() {
    pauseAllVoices();
    // Straight to Paused: a pause is no end of a game, so no best-score check.
    gAppState = Paused;
    gStateTime = 0.0f;
    gGameMenusTakeInput = false;
    showMenusForState();
    gSavedCursorPos = gameCursor();
    playCue("menu_click");
}

// Voices and cursor are restored before the state change. setAppState(Playing) pushes no menu.
void resumeGame() {
    resumeAllVoices();
    placeGameCursor(gSavedCursorPos);
    setAppState(Playing);
}

// This fires on the button's release, not its press. While the window stays unfocused, a resumed
// game pauses again on its next Playing step.
bool shouldPause() {
    if (gControls.pause == ButtonReleased) {
        return true;
    }
    GLFWwindow* window = gApp != nullptr ? gApp->window : nullptr;
    return window != nullptr && glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_FALSE;
}

// GameModeNone falls into the default branch.
std::int64_t storedBestScore(GameModeType type) {
    switch (type) {
    case GameModeWaves:
        return gSettings.bestScoreWaves;
    case GameModeEndless:
        return gSettings.bestScoreEndless;
    default:
        return 0;
    }
}

// Both flags are cleared before the early return, so a missing game never keeps the last run's
// result. The comparison is strict: with a stored 5000, a score of 5000 is no new best and 5001
// is.
bool checkBestScore() {
    gHiscoreCuePlayed = false;
    gNewBest = false;
    if (gGame == nullptr || gGame->mode == nullptr) {
        return false;
    }
    const std::int64_t score = gGame->player.score;
    const GameModeType type = gGame->mode->type();
    if (score > storedBestScore(type)) {
        gNewBest = true;
        recordBestRun(type, score, gGame->runStats);
    }
    return gNewBest;
}

// The speed falls linearly between the two times. For example, t = 2.5 gives 1 - 1.5 / 3 = 0.5.
// The curve is continuous at both ends.
float gameOverSlowdown(float t) {
    if (t <= kGameOverFullSpeedTime) {
        return 1.0f;
    }
    if (t < kGameOverStopTime) {
        return 1.0f - (t - kGameOverFullSpeedTime) / (kGameOverStopTime - kGameOverFullSpeedTime);
    }
    return 0.0f;
}

// Strictly past kVictoryMenuTime, and only during the EndOfRun transition.
bool isVictoryMenuTime() {
    return gGame != nullptr && gGame->transition == TransitionKind::EndOfRun &&
           gGame->transitionTime > kVictoryMenuTime;
}

// GameOver uses >= kEndMenuDelay, the same test updateGameOverState uses to start feeding the
// menus.
bool isGameMenuStackShown() {
    switch (gAppState) {
    case Paused:
        return true;
    case GameOver:
        return gStateTime >= kEndMenuDelay;
    case Victory:
        return isVictoryMenuTime();
    default:
        return false;
    }
}

// During the lead-in the main stack still updates, so its transition animates, but it gets no
// input. Held play buttons therefore press nothing. The background scene updates in every Menus
// step.
void updateMenusState(float dt) {
    const MenuInput input = gGameStarting != 0 ? MenuInput() : readMenuInput();
    gMainMenuStack->update(dt, input);
    if (gGameStarting != 0) {
        advanceLeadIn(dt);
    }
    if (gBackgroundScene != nullptr) {
        gBackgroundScene->update(dt);
    }
}

// A zero dt skips the world update but still runs the end and pause checks. Game over is checked
// first, so a step that both loses and completes goes to GameOver. completed is set before
// setAppState, so recordBestRun sees it.
void updatePlayingState(float dt) {
    if (gGame == nullptr) {
        return;
    }
    if (dt > 0.0f) {
        gGame->update(dt, gControls);
    }
    if (gameIsOver()) {
        setAppState(GameOver);
    } else if (gameIsComplete()) {
        gGame->runStats.completed = true;
        setAppState(Victory);
    } else if (shouldPause()) {
        pauseGame();
    }
}

// The pause button closes only the pause menu itself. On a submenu, the stack handles the step's
// input instead. The gAppState test matters because a menu entry can already have left Paused
// through a restart or an exit.
void updatePausedState(float dt) {
    if (gControls.pause == ButtonReleased && isTopMenu(gGameMenuStack, kPauseMenuId)) {
        gGameMenuStack->pop(true);
        playCue("menu_click");
    } else {
        updateShownGameMenus(dt);
    }
    // Only once the pause menu has finished leaving does play go on.
    if (gAppState == Paused && gGameMenuStack->transition == nullptr &&
        isTopMenu(gGameMenuStack, kGamePlaceholderMenuId)) {
        resumeGame();
    }
}

// t is read once at the start. The cue needs t > kEndMenuDelay while the menus need >=, so the cue
// can come one step after the menu appears. Past 4 s the world no longer updates.
void updateGameOverState(float dt) {
    const float t = gStateTime;
    const float slowdown = gameOverSlowdown(t);
    if (t > kEndMenuDelay && !gEndCuePlayed) {
        playCue("gameover");
        gEndCuePlayed = true;
    }
    if (slowdown > 0.0f && gGame != nullptr) {
        gGame->update(dt * slowdown, PlayerControls());
    }
    if (t >= kEndMenuDelay) {
        updateShownGameMenus(dt);
        playHiscoreCueOnce("new_hiscore");
    }
}

// Before the menu time the player can steer but not fire or superbeam. After it, the world runs
// with default controls. Either way the world keeps updating, so the transition clock advances.
void updateVictoryState(float dt) {
    if (gGame == nullptr) {
        return;
    }
    PlayerControls controls;
    if (isVictoryMenuTime()) {
        updateShownGameMenus(dt);
        // The menu's "Continue" ends the game: a finished game makes no more sound.
        if (gAppState != Victory) {
            return;
        }
        playHiscoreCueOnce("new_hiscore_win");
    } else {
        controls = readControls(gGame);
        controls.fire = false;
        controls.superbeam = false;
    }
    gGame->update(dt, controls);
}

// During the lead-in the full game is drawn in place of the scaled backdrop, with the main stack
// on top.
void drawMenusState(Renderer& renderer) {
    if (gGameStarting != 0 && gGame != nullptr) {
        gGame->draw(renderer);
    } else {
        drawMenuBackdrop(renderer);
    }
    gMainMenuStack->draw(renderer);
}

// An offset of 0 means the dim fades in from the moment of the pause.
void drawPausedState(Renderer& renderer) {
    drawGame(renderer);
    drawDimOverlay(renderer, 0.0f);
    gGameMenuStack->draw(renderer);
}

// The offset delays the dim by kEndMenuDelay. At state time 2.2, f = 0.2 / 0.4 = 0.5, which gives
// alpha 64.
void drawGameOverState(Renderer& renderer) {
    drawGame(renderer);
    drawDimOverlay(renderer, -kEndMenuDelay);
    if (isGameMenuStackShown()) {
        gGameMenuStack->draw(renderer);
    }
}

// No dim is drawn here; the victory menu shows over the undimmed game.
void drawVictoryState(Renderer& renderer) {
    drawGame(renderer);
    if (isGameMenuStackShown()) {
        gGameMenuStack->draw(renderer);
    }
}

// The push and pop keep the scale and offset from reaching the menus drawn after it.
void drawMenuBackdrop(Renderer& renderer) {
    if (gBackgroundScene == nullptr) {
        return;
    }
    const float w = float(gVirtualWidth);
    const float h = float(gVirtualHeight);
    renderer.pushTransform();
    renderer.scale(0.75f, 0.75f);
    renderer.translate(w * 2.0f / 3.0f - 720.0f, (h - 52.0f) * 2.0f / 3.0f + 52.0f - 400.0f);
    gBackgroundScene->draw(renderer);
    renderer.popTransform();
}

// While a leaving menu animates back to the placeholder, f follows 1 - progress, so the dim fades
// out with it. A negative f, which happens before a positive offset has elapsed, draws nothing.
// Two triangles cover the whole virtual screen.
void drawDimOverlay(Renderer& renderer, float offset) {
    float f = std::min((gStateTime + offset) / kDimFadeTime, 1.0f);
    if (gGameMenuStack != nullptr && gGameMenuStack->transition != nullptr &&
        isTopMenu(gGameMenuStack, kGamePlaceholderMenuId)) {
        f = 1.0f - gGameMenuStack->transition->progress;
    }
    if (f <= 0.0f) {
        return;
    }
    const Color dim = {0, 0, 0, std::uint8_t(int(f * float(kDimMaxAlpha)))};
    const float w = float(gVirtualWidth);
    const float h = float(gVirtualHeight);
    renderer.addTriangle(dim, 0.0f, 0.0f, w, 0.0f, w, h);
    renderer.addTriangle(dim, 0.0f, 0.0f, w, h, 0.0f, h);
}
