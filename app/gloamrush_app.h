// The game's application: loads every asset and builds the long-lived objects at start-up, runs
// the step and the frame of the current state, and releases everything at shut-down.
#pragma once

#include "engine/tavrik_app.h"
#include "engine/types.h"
#include "game/controls.h"

#include <string>

class MenuStack;

class GloamrushApp : public TavrikApp {
public:
    explicit GloamrushApp(const AppConfig& config) : TavrikApp(config) {}

    void init() override;
    void shutdown() override;
    void update(float dt) override;
    void draw() override;
};

extern PlayerControls gControls;    // the controls of the current step
extern Vec2 gSavedCursorPos;        // cursor position remembered while paused
extern MenuStack* gMainMenuStack;   // the front-end menus; owned
extern MenuStack* gGameMenuStack;   // the menus over a game; owned

// "GLOAMRUSH": names the per-user folder.
std::string productTitle();
// The engine defaults with the game's batch size and its log in the per-user folder.
AppConfig makeAppConfig();
// Registered with the engine: controllers came or went.
void onControllersChanged();
// Cuts the named sprite regions and the sprite table out of the three loaded sheets.
void cutSpriteRegions();
