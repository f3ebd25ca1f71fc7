// The play menu: its entries from the settings, the mode panel that follows the highlight, and
// the handler that starts games.
#include "app/play_menu.h"

#include "app/app_flow.h"
#include "app/settings.h"
#include "app/stats_panel.h"
#include "game/run_stats.h"
#include "game/sound_cues.h"
#include "text/format.h"
#include "text/rich_text.h"

namespace {

// Text size shared by every button and choice this menu builds.
constexpr int kEntryTextSize = 3;

// One label per checkpoint, shown one-based: option k stands for wave index k *
// kCheckpointSpacing, so option 0 reads "1".
std::vector<std::string> checkpointOptions() {
    std::vector<std::string> options;
    for (int wave : checkpointWaves(gSettings.highestWave)) {
        options.push_back(formatNumber(wave + 1, false));
    }
    return options;
}

// Below one spacing, checkpointWaves would offer only wave index 0, so the choice is left out.
bool checkpointsUnlocked() {
    return gSettings.highestWave >= kCheckpointSpacing;
}

// Wave 1, or the checkpoint the choice shows.
int chosenStartWave(ListMenu& menu) {
    if (!checkpointsUnlocked()) {
        return 0;
    }
    // The options were built from 0 in steps of kCheckpointSpacing, so the option index times the
    // spacing gives back the wave index. A missing choice starts at 0.
    const MenuEntry* choice = menu.findEntry("startwave");
    return choice != nullptr ? kCheckpointSpacing * choice->option : 0;
}

} // namespace

// highlightedMode already holds Waves when this body runs, so the first panel is built for Waves.
PlayMenu::PlayMenu(const std::vector<MenuEntry>& entries) : ListMenu(kPlayMenuId, getString(StrPlay), entries) {
    rebuildStatsPanel(highlightedMode);
}

PlayMenu::~PlayMenu() {
    delete statsPanel;
}

// Zero only while no panel exists. panelWidth, panelHeight and drawPanel read statsPanel without a
// null check.
int PlayMenu::panelCount() const {
    return statsPanel != nullptr ? 1 : 0;
}

float PlayMenu::panelColumnWidth() const {
    return kScorePanelWidth;
}

float PlayMenu::panelWidth(int) const {
    return statsPanel->width;
}

float PlayMenu::panelHeight(int) const {
    return statsPanel->height;
}

// Hidden while "back" is highlighted (mode None) or while the mode has no valid stored best run,
// even though the panel still exists.
bool PlayMenu::isPanelVisible(int) const {
    return highlightedMode != GameModeNone && bestRunStats(highlightedMode).valid;
}

// The base update runs first, so selected already reflects this frame's move. The panel is rebuilt
// only when the mode changes, so moving between "play_waves" and "startwave" (both Waves) keeps
// it.
void PlayMenu::update(float dt, const MenuInput& input) {
    ListMenu::update(dt, input);
    const bool hasSelection = selected >= 0 && selected < int(entries.size());
    const GameModeType mode = hasSelection ? modeOfPlayEntry(entries[std::size_t(selected)].id) : GameModeNone;
    if (mode == highlightedMode) {
        return;
    }
    highlightedMode = mode;
    // Highlighting "back" keeps the old panel: it is only hidden.
    if (mode != GameModeNone) {
        rebuildStatsPanel(mode);
    }
}

void PlayMenu::drawPanel(Renderer& renderer, int, const MenuBox& box, float alpha) {
    statsPanel->draw(alpha, renderer, box.inner.x, box.inner.y);
}

// The old panel is freed first. The new one comes from that mode's stored best run and score.
void PlayMenu::rebuildStatsPanel(GameModeType mode) {
    delete statsPanel;
    const RunStats best = bestRunStats(mode);
    statsPanel = buildScorePanel(StrYourHighScore, &best, storedBestScore(mode), mode);
}

GameModeType modeOfPlayEntry(const std::string& id) {
    if (id == "play_waves" || id == "startwave") {
        return GameModeWaves;
    }
    if (id == "play_endless") {
        return GameModeEndless;
    }
    return GameModeNone;
}

PlayMenu* buildPlayMenu() {
    // The order is Waves, then the optional start-wave choice with a spacer, then Endless, a
    // spacer and back.
    std::vector<MenuEntry> entries = {makeButtonEntry("play_waves", getString(StrPlayWaves), kEntryTextSize)};
    if (checkpointsUnlocked()) {
        MenuEntry choice =
            makeChoiceEntry("startwave", getString(StrStartFromWave), kEntryTextSize, checkpointOptions());
        choice.thin = true;
        entries.push_back(choice);
        entries.push_back(gMenuSpacer);
    }
    entries.push_back(makeButtonEntry("play_endless", getString(StrPlayEndless), kEntryTextSize));
    entries.push_back(gMenuSpacer);
    entries.push_back(makeButtonEntry("back", getString(StrBack), kEntryTextSize));
    auto* menu = new PlayMenu(entries);
    menu->callback = onPlayMenuEntry;
    menu->cancelId = "back";
    return menu;
}

void onPlayMenuEntry(MenuStack* stack, ListMenu* menu, MenuEntry* entry) {
    const std::string& id = entry->id;
    if (id == "play_waves") {
        // The start wave is read from the choice at the moment Waves is pressed.
        startGame(GameModeWaves, chosenStartWave(*menu));
    } else if (id == "play_endless") {
        startGame(GameModeEndless, 0);
    } else if (id == "back") {
        stack->pop(true);
    }
    // The click plays after every entry, including ids this handler ignores.
    playCue("menu_click");
}
