// The menus over a running or finished game: pause, the restart and exit confirmations, and the
// end-of-game menus with the score panel, all served by one handler.
#pragma once

#include "app/list_menu.h"
#include "game/game_mode_type.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TextBlock;

constexpr float kRivalPanelWidth = 360.0f;
constexpr float kCheckpointTextWidth = 480.0f;

// The end-of-game menu: the entries, and beside them the score of the run just ended with its
// statistics; a new best makes the panel's box cycle between hot pink and azure.
class GameOverMenu : public ListMenu {
public:
    // Reads the mode, score and statistics of gGame's run.
    GameOverMenu(const std::vector<MenuEntry>& entries, bool newBest, const std::string& id,
                 const std::string& title);
    // Deletes both panels.
    ~GameOverMenu() override;

    int panelCount() const override;
    float panelColumnWidth() const override;
    float panelHeight(int i) const override;
    bool isPanelVisible(int i) const override;
    // Asks for the rival again, then runs the list.
    void update(float dt, const MenuInput& input) override;
    void drawPanel(Renderer& renderer, int i, const MenuBox& box, float alpha) override;

    // Rebuilds the rival panel from the leaderboards; none while nobody scores above bestScore.
    void refreshRival();

    GameModeType modeType = GameModeNone;
    std::int64_t bestScore = 0;        // the larger of the stored best and this run's score
    bool newBest = false;
    TextBlock* scorePanel = nullptr;   // owned
    TextBlock* rivalPanel = nullptr;   // owned; null without a rival; the menu shows one panel only
};

ListMenu* buildPauseMenu();
ListMenu* buildRestartMenu();
ListMenu* buildExitMenu();
// Built with gNewBest.
GameOverMenu* buildGameOverMenu();
GameOverMenu* buildGameWonMenu();

// "Restart from Wave n" in a Waves game once a checkpoint is unlocked, else "Restart".
MenuEntry makeRestartEntry(const std::string& id);
// Two spacers and the "checkpoint unlocked" line when this run unlocked one.
void appendCheckpointRow(std::vector<MenuEntry>& entries);
// "Your next rival is", the rival's name and score, laid out 360 wide. The caller owns the block.
TextBlock* buildRivalPanel(const std::string& name, std::int64_t score);
// The new-best panel colour at a phase of its cycle (0 to 1): hot pink to azure and back.
Color newBestBoxColour(float phase);
// The handler of every in-game menu.
void onInGameMenuEntry(MenuStack* stack, ListMenu* menu, MenuEntry* entry);
// The frame of the in-game stack's top menu while the state shows that stack and the top is a
// visible menu other than the game's placeholder; none otherwise.
std::optional<Rect> shownGameMenuFrame();
