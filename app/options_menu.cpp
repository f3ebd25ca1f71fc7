// The options menu: its entries, how they follow the settings and devices, and what each change does.
#include "app/options_menu.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "engine/controllers.h"
#include "engine/window.h"
#include "game/controls.h"
#include "game/sound_cues.h"
#include "text/format.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kEntryTextSize = 3;
// A volume option's index is the setting itself, shown as index times ten percent: option 7 reads
// 70%.
constexpr int kVolumeSteps = kSettingsMaxVolume + 1;   // 0 % to 100 % in tens

std::string percentText(int percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    return text;
}

std::vector<std::string> deadzoneTexts() {
    std::vector<std::string> texts;
    // Options follow kDeadzoneSteps in order, so the chosen option is the step's index that
    // gSettings.deadzoneIndex stores.
    for (float step : kDeadzoneSteps) {
        texts.push_back(percentText(int(step * 100.0f)));
    }
    return texts;
}

std::vector<std::string> volumeTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < kVolumeSteps; ++i) {
        texts.push_back(percentText(i * 10));
    }
    return texts;
}

MenuEntry choice(const char* id, StringId label, const std::vector<std::string>& options) {
    return makeChoiceEntry(id, getString(label), kEntryTextSize, options);
}

std::vector<std::string> yesNo() { return {getString(StrYes), getString(StrNo)}; }

void setOption(ListMenu* menu, const char* id, int option) {
    // An id the menu lacks is skipped without effect.
    if (MenuEntry* entry = menu->findEntry(id)) {
        entry->option = option;
    }
}

// The "controls" option for the device in effect; -1 to leave it as it was.
int controlsOption() {
    if (gControlType == ControlType::KeyboardMouse) {
        return 0;
    }
    if (gControlType != ControlType::Controller) {
        return -1;
    }
    // Controllers are numbered from 1 in gControllers order, after keyboard and mouse at 0; a
    // controller that is disconnected or not in effect shows the keyboard option instead.
    const int index = controllerOptionIndex(gActiveControllerId);
    const bool inEffect = index > 0 && gControllers[std::size_t(index - 1)].state.connected &&
                          activeControlType() == ControlType::Controller;
    return inEffect ? index : 0;
}

void chooseControlDevice(int option) {
    if (option == 0) {
        gControlType = ControlType::KeyboardMouse;
        return;
    }
    gControlType = ControlType::Controller;
    // Option 2 picks gControllers[1]; an option past the list leaves the type Controller with id
    // -1.
    const std::size_t index = std::size_t(option - 1);
    gActiveControllerId = index < gControllers.size() ? gControllers[index].id : -1;
}

void chooseDeadzone(int option) {
    // Clamped so the stored index stays inside kDeadzoneSteps.
    gSettings.deadzoneIndex = std::clamp(option, 0, kDeadzoneStepCount - 1);
    gStickDeadzone = kDeadzoneSteps[gSettings.deadzoneIndex];
}

void chooseWindowMode(ListMenu* menu, int option) {
    menu->selected = menu->findEntryIndex("back");
    // Option 0 is Windowed and 1 is Fullscreen, the order of the entry's options.
    gSettings.fullscreen = option != 0;
    if (!setWindowMode(gSettings.fullscreen)) {
        // The game ends; the mode saved is the one that opened, so the next start opens too.
        gSettings.fullscreen = !gSettings.fullscreen;
    }
}

} // namespace

ListMenu* buildOptionsMenu() {
    MenuEntry tutorial = choice("tutorial", StrOptShowTutorial, yesNo());
    // Offered only from the Menus state; elsewhere the entry is hidden.
    tutorial.hidden = gAppState != Menus;
    // Controls starts with the keyboard alone; refreshOptionsMenu below adds the controllers and
    // sets every option from the settings.
    const std::vector<MenuEntry> entries = {
        choice("controls", StrOptControlType, {getString(StrOptKeyboardMouse)}),
        choice("deadzone", StrOptDeadzone, deadzoneTexts()),
        gMenuSpacer,
        choice("window", StrOptWindowMode, {getString(StrOptWindowed), getString(StrOptFullscreen)}),
        choice("sound", StrOptSoundVolume, volumeTexts()),
        choice("music", StrOptMusicVolume, volumeTexts()),
        gMenuSpacer,
        tutorial,
        choice("trinket_help", StrOptShowCollect, yesNo()),
        gMenuSpacer,
        makeButtonEntry("back", getString(StrBack), kEntryTextSize),
    };
    auto* menu = new ListMenu(kOptionsMenuId, getString(StrOptions), entries);
    // Every change to an entry reaches onOptionsEntry.
    menu->callback = onOptionsEntry;
    menu->cancelId = "back";
    refreshOptionsMenu(menu);
    return menu;
}

void refreshControlsChoice(ListMenu* menu) {
    const bool keyboardInEffect = activeControlType() == ControlType::KeyboardMouse;
    if (MenuEntry* controls = menu->findEntry("controls")) {
        // Rebuilt on each call so the list follows the controllers present; its order matches
        // controllerOptionIndex.
        controls->options = {getString(StrOptKeyboardMouse)};
        for (const ControllerEntry& pad : gControllers) {
            controls->options.push_back(controllerName(pad.id));
        }
        const int option = controlsOption();
        // -1 keeps whatever option was shown.
        if (option >= 0) {
            controls->option = option;
        }
    }
    const int deadzoneIndex = menu->findEntryIndex("deadzone");
    if (deadzoneIndex < 0) {
        return;
    }
    MenuEntry& deadzone = menu->entries[std::size_t(deadzoneIndex)];
    // The deadzone is hidden while keyboard and mouse are in effect; a selection resting on it
    // moves to controls so it does not sit on a hidden entry.
    deadzone.hidden = keyboardInEffect;
    deadzone.option = gSettings.deadzoneIndex;
    if (deadzone.hidden && menu->selected == deadzoneIndex) {
        menu->selected = menu->findEntryIndex("controls");
    }
}

void refreshOptionsMenu(ListMenu* menu) {
    refreshControlsChoice(menu);
    setOption(menu, "window", gSettings.fullscreen ? 1 : 0);
    // Yes/no entries put Yes at 0, so a true setting maps to option 0.
    setOption(menu, "tutorial", gSettings.showTutorial ? 0 : 1);
    setOption(menu, "trinket_help", gSettings.showTrinketHelp ? 0 : 1);
    setOption(menu, "sound", gSettings.soundVolume);
    setOption(menu, "music", gSettings.musicVolume);
}

int controllerOptionIndex(int controllerId) {
    for (std::size_t i = 0; i < gControllers.size(); ++i) {
        if (gControllers[i].id == controllerId) {
            return int(i) + 1;
        }
    }
    // Not found gives 0, the keyboard option.
    return 0;
}

void onOptionsEntry(MenuStack* stack, ListMenu* menu, MenuEntry* entry) {
    // Id and option are read once here, before the handlers below refresh the menu.
    const std::string id = entry->id;
    const int option = entry->option;
    if (id == "controls") {
        chooseControlDevice(option);
        // Refreshed because the device choice changes whether the deadzone shows and which
        // controller is marked.
        refreshOptionsMenu(menu);
    } else if (id == "deadzone") {
        chooseDeadzone(option);
    } else if (id == "window") {
        chooseWindowMode(menu, option);
    } else if (id == "sound") {
        gSettings.soundVolume = std::clamp(option, 0, kSettingsMaxVolume);
    } else if (id == "music") {
        gSettings.musicVolume = std::clamp(option, 0, kSettingsMaxVolume);
    } else if (id == "tutorial") {
        setShowTutorial(option == 0);
    } else if (id == "trinket_help") {
        gSettings.showTrinketHelp = option == 0;
    } else if (id == "back") {
        // The settings save is requested here, then the menu pops with animation.
        requestSave(SaveLevelSettings);
        stack->pop(true);
    }
    // The click plays for every entry, back included.
    playCue("menu_click");
}
