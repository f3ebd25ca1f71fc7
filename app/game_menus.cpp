// The in-game menus, their score and rival panels, and the handler behind all of them.
#include "app/game_menus.h"

#include "app/app_flow.h"
#include "app/app_state.h"
#include "app/gloamrush_app.h"
#include "app/leaderboards.h"
#include "app/options_menu.h"
#include "app/settings.h"
#include "app/stats_panel.h"
#include "engine/geometry.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/sound_cues.h"
#include "game/trinket.h"
#include "text/format.h"
#include "text/rich_text.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEntryTextSize = 3;
constexpr float kPanelCut = 18.0f;
constexpr float kColourCycleRate = 0.2f;     // colour cycles per second
// The right colour's phase is offset by this fraction of a cycle from the left's.
constexpr float kRightColourLead = 0.25f;    // the right edge runs a quarter cycle ahead
constexpr Color kPanelText{255, 255, 255, 255};

// This returns GameModeNone when there is no game or mode, so callers need no null checks.
GameModeType currentModeType() {
    if (gGame == nullptr || gGame->mode == nullptr) {
        return GameModeNone;
    }
    return gGame->mode->type();
}

MenuEntry button(const char* id, StringId label) {
    return makeButtonEntry(id, getString(label), kEntryTextSize);
}

// The selection starts on "no" and cancel maps to "no", so a stray confirm or back does nothing
// harmful.
ListMenu* confirmationMenu(const char* id, StringId title, const char* noId, const char* yesId) {
    auto* menu = new ListMenu(id, getString(title), {button(noId, StrNo), button(yesId, StrYes)});
    menu->selected = menu->findEntryIndex(noId);
    menu->cancelId = noId;
    menu->callback = onInGameMenuEntry;
    return menu;
}

// This is floor-based, so negative values also land in [0, 1): -0.25 gives 0.75.
float fractionalPart(float value) {
    return value - std::floor(value);
}

// The mode and the start wave are kept. resetGameState runs before createGame, so the old run's
// sounds, ripples and pulses are gone.
void restartGame() {
    if (gGame == nullptr) {
        return;   // nothing to restart: no game was ever made
    }
    const GameModeType type = currentModeType();
    resetGameState();
    createGame(type, gStartWave);
    setAppState(Playing);
}

} // namespace

// Each half runs its lerp fraction from 0 to 1: phase 0.25 and phase 0.75 both give 0.5. The cycle
// ends on the colour it started with.
Color newBestBoxColour(float phase) {
    if (phase < 0.5f) {
        return lerpColor(kHotPink, 2.0f * phase, kAzure);
    }
    return lerpColor(kAzure, 2.0f * (phase - 0.5f), kHotPink);
}

// setAppState records a new best before this menu is built, so the stored best may already equal
// the score. The max covers both cases: a stored 8000 and a score of 9000 give 9000.
GameOverMenu::GameOverMenu(const std::vector<MenuEntry>& entries, bool newBest, const std::string& id,
                           const std::string& title)
    : ListMenu(id, title, entries), modeType(currentModeType()), newBest(newBest) {
    const std::int64_t score = gGame != nullptr ? gGame->player.score : 0;
    bestScore = std::max(storedBestScore(modeType), score);
    const StringId heading = newBest ? StrYourNewHighScore : StrYourScore;
    scorePanel = buildScorePanel(heading, gGame != nullptr ? &gGame->runStats : nullptr, score, modeType);
    refreshRival();
}

// The menu owns both panels, so they are deleted here.
GameOverMenu::~GameOverMenu() {
    delete scorePanel;
    delete rivalPanel;
}

// There is one panel, the score panel at index 0. The rival panel is not a listed panel.
int GameOverMenu::panelCount() const {
    return 1;
}

float GameOverMenu::panelColumnWidth() const {
    return scorePanel->width;
}

float GameOverMenu::panelHeight(int i) const {
    return i == 0 ? scorePanel->height : 0.0f;
}

bool GameOverMenu::isPanelVisible(int i) const {
    return i == 0;
}

// The rival is refreshed before the list handles input, in every step the menu updates.
void GameOverMenu::update(float dt, const MenuInput& input) {
    refreshRival();
    ListMenu::update(dt, input);
}

void GameOverMenu::drawPanel(Renderer& renderer, int i, const MenuBox& box, float alpha) {
    if (i != 0) {
        return;
    }
    if (newBest) {
        // Drawn at full strength whatever the fade: the new best should not fade with the frame.
        const float phase = kColourCycleRate * gElapsedTime;
        // At gElapsedTime 2, the left phase is 0.4 and the right is 0.65.
        const Color left = newBestBoxColour(fractionalPart(phase));
        const Color right = newBestBoxColour(fractionalPart(phase + kRightColourLead));
        drawCutCornerBox(false, left, right, box.outer, renderer, kPanelCut);
    }
    scorePanel->draw(alpha, renderer, box.inner.x, box.inner.y);
}

void GameOverMenu::refreshRival() {
    // The old panel goes first, so asking again every step leaves nothing behind.
    delete rivalPanel;
    rivalPanel = nullptr;
    LeaderboardRow rival;
    // If no rival is found, rivalPanel stays null.
    if (findNextRival(modeType, bestScore, rival)) {
        rivalPanel = buildRivalPanel(rival.playerName, rival.score);
    }
}

ListMenu* buildPauseMenu() {
    const std::vector<MenuEntry> entries = {
        button("continue", StrContinue), makeRestartEntry("restart"), gMenuSpacer,
        button("howtoplay", StrHowToPlay), button("options", StrOptions), gMenuSpacer,
        button("exit", StrExitToMenu),
    };
    auto* menu = new ListMenu(kPauseMenuId, getString(StrPausedTitle), entries);
    // Back acts as Continue and closes the pause menu.
    menu->cancelId = "continue";
    menu->callback = onInGameMenuEntry;
    return menu;
}

ListMenu* buildRestartMenu() {
    return confirmationMenu(kRestartMenuId, StrRestartGameQuestion, "restart_no", "restart_yes");
}

ListMenu* buildExitMenu() {
    return confirmationMenu(kExitMenuId, StrExitToMenuQuestion, "exit_no", "exit_yes");
}

GameOverMenu* buildGameOverMenu() {
    // The ids "restart_yes" and "exit_yes" go straight to the action, with no confirmation menu.
    std::vector<MenuEntry> entries = {makeRestartEntry("restart_yes"), button("exit_yes", StrExitToMenu)};
    appendCheckpointRow(entries);
    auto* menu = new GameOverMenu(entries, gNewBest, kGameOverMenuId, getString(StrGameTitle));
    menu->callback = onInGameMenuEntry;
    return menu;
}

GameOverMenu* buildGameWonMenu() {
    // Continue uses "exit_yes", so it resets the game state and returns to the menus.
    std::vector<MenuEntry> entries = {button("exit_yes", StrContinue)};
    appendCheckpointRow(entries);
    auto* menu = new GameOverMenu(entries, gNewBest, kGameWonMenuId, getString(StrVictoryTitle));
    menu->callback = onInGameMenuEntry;
    return menu;
}

MenuEntry makeRestartEntry(const std::string& id) {
    // The wave label shows only in Waves, once the highest wave has reached kCheckpointSpacing.
    // gStartWave is shown plus one: 9 shows as 10.
    const bool fromCheckpoint = currentModeType() == GameModeWaves && gSettings.highestWave >= kCheckpointSpacing;
    const std::string label =
        fromCheckpoint ? getString(StrRestartFromWave, formatNumber(gStartWave + 1, false)) : getString(StrRestart);
    return makeButtonEntry(id, label, kEntryTextSize);
}

void appendCheckpointRow(std::vector<MenuEntry>& entries) {
    if (gGame == nullptr) {
        return;
    }
    // The row appears only if this run unlocked more checkpoints than there were at its start. It
    // names the newest one.
    const std::vector<int> before = checkpointWaves(gGame->highestWaveAtStart);
    const std::vector<int> now = checkpointWaves(gSettings.highestWave);
    if (now.size() <= before.size()) {
        return;
    }
    entries.push_back(gMenuSpacer);
    entries.push_back(gMenuSpacer);
    const std::string wave = formatNumber(now.back() + 1, true);
    const std::string text = std::string(gArrowUpRight) + " " + getString(StrCheckpointUnlocked, wave);
    appendWrappedText(entries, text, false, kEntryTextSize, kCheckpointTextWidth);
}

TextBlock* buildRivalPanel(const std::string& name, std::int64_t score) {
    const std::vector<TextItem> items = {
        makeTextItem(getString(StrNextRival), UiFontThin, 2.0f, kPanelText, TextAlign::Left),
        makeNewLineItem(),
        makeTextItem(name, UiFontRegular, 3.0f, kPanelText, TextAlign::Left),
        makeNewLineItem(),
        makeTextItem(formatNumber(score, true), UiFontRegular, 3.0f, kPanelText, TextAlign::Left),
    };
    // The panel has three rows: the heading, the name, then the score.
    return layoutText(items, kRivalPanelWidth);
}

// Every entry plays the click, including unknown ids and a restart that finds no game. "exit_yes"
// leaves gGame allocated until the next createGame.
void onInGameMenuEntry(MenuStack* stack, ListMenu*, MenuEntry* entry) {
    const std::string& id = entry->id;
    if (id == "continue" || id == "restart_no" || id == "exit_no") {
        stack->pop(true);
    } else if (id == "restart") {
        stack->push(buildRestartMenu(), true);
    } else if (id == "restart_yes") {
        restartGame();
    } else if (id == "howtoplay") {
        stack->pushHowToPlay();
    } else if (id == "options") {
        stack->push(buildOptionsMenu(), true);
    } else if (id == "exit") {
        stack->push(buildExitMenu(), true);
    } else if (id == "exit_yes") {
        resetGameState();
        setAppState(Menus);
    }
    playCue("menu_click");
}

std::optional<Rect> shownGameMenuFrame() {
    // A menu left on the stack by a restart or an exit is not shown: it takes no room.
    if (!isGameMenuStackShown()) {
        return std::nullopt;
    }
    const Menu* top = gGameMenuStack != nullptr ? gGameMenuStack->top() : nullptr;
    // The placeholder, and a top menu that is not visible, both count as no frame.
    if (top == nullptr || !top->isVisible() || top->kind() == kMenuKindGamePlaceholder) {
        return std::nullopt;
    }
    return top->frameRect().outer;
}
