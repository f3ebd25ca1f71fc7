// The play menu: Waves (from wave 1 or an unlocked checkpoint) or Endless, with the best score and
// best-run statistics of the highlighted mode beside the list.
#pragma once

#include "app/list_menu.h"
#include "game/game_mode_type.h"

struct TextBlock;

class PlayMenu : public ListMenu {
public:
    // Builds the panel for Waves.
    explicit PlayMenu(const std::vector<MenuEntry>& entries);
    // Deletes the panel.
    ~PlayMenu() override;

    int panelCount() const override;
    float panelColumnWidth() const override;
    float panelWidth(int i) const override;
    float panelHeight(int i) const override;
    // Shown while the highlighted mode has a stored best run.
    bool isPanelVisible(int i) const override;
    // Runs the list, then follows the highlighted mode with the panel.
    void update(float dt, const MenuInput& input) override;
    void drawPanel(Renderer& renderer, int i, const MenuBox& box, float alpha) override;

    // Replaces the panel with the stored best of the mode.
    void rebuildStatsPanel(GameModeType mode);

    GameModeType highlightedMode = GameModeWaves;
    TextBlock* statsPanel = nullptr;   // owned
};

// The mode an entry of the play menu stands for; None for "back" and anything else.
GameModeType modeOfPlayEntry(const std::string& id);
// Fresh from the settings: the checkpoint choice appears once wave index 10 has been reached.
PlayMenu* buildPlayMenu();
// The handler of the play menu's entries.
void onPlayMenuEntry(MenuStack* stack, ListMenu* menu, MenuEntry* entry);
