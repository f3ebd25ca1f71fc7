// The game's application: the start-up stages, the step, the frame and the shut-down.
#include "app/gloamrush_app.h"

#include "app/app_flow.h"
#include "app/app_state.h"
#include "app/crosshair.h"
#include "app/main_menu.h"
#include "app/menu.h"
#include "app/music_fade.h"
#include "app/music_tracks.h"
#include "app/open_url.h"
#include "app/options_menu.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "app/sprite_sheets.h"
#include "engine/controllers.h"
#include "engine/font.h"
#include "engine/log.h"
#include "engine/music.h"
#include "engine/paths.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/background_scene.h"
#include "game/controls.h"
#include "game/game.h"
#include "game/sound_cues.h"
#include "game/vibration.h"
#include "text/language.h"
#include "text/ui_text.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

// Rebuilt at the start of each step by GloamrushApp::update, before the current state runs, so
// every state reads the same controls for the whole step.
PlayerControls gControls;
Vec2 gSavedCursorPos;
MenuStack* gMainMenuStack = nullptr;
MenuStack* gGameMenuStack = nullptr;

namespace {

// Handed to the engine through makeAppConfig as the renderer's vertex capacity.
constexpr int kVertexCapacity = 6000;
// Alpha of 89 of 255 over the front end and 160 over a game, so the menus over a running game hide
// more of it.
constexpr Color kMainMenuFrame = {0, 0, 0, 89};
constexpr Color kGameMenuFrame = {0, 0, 0, 160};
// The sprite table is cut in rows of 8 square cells, 16 units a side, as traced in
// cutSpriteRegions.
constexpr int kSpriteTableColumns = 8;
constexpr float kSpriteCell = 16.0f;

// A null pack is skipped, so callers close whatever openResourcePack gave them without checking
// it.
void closePack(ResourcePack* pack) {
    if (pack != nullptr) {
        pack->close();
        delete pack;
    }
}

// cutSpriteRegions reads all three textures, so it runs only after they are loaded; the white
// regions are handed to the renderer, which keeps the pointers.
void loadGraphics(Renderer* renderer, ResourcePack* pack) {
    gLogosTexture = loadTexture(pack, true, "logos.png");
    gGameTexture = loadTexture(pack, false, "game.png");
    gHelpTexture = loadTexture(pack, true, "help.png");
    cutSpriteRegions();
    // Solid shapes drawn while a sheet is current use its white area and share its batch.
    renderer->addWhiteRegion(new TextureRegion(cutWhiteRegion(gGameTexture, 40.0f, 4.0f, 16.0f, 16.0f)));
    renderer->addWhiteRegion(new TextureRegion(cutWhiteRegion(gLogosTexture, 472.0f, 292.0f, 16.0f, 16.0f)));
}

// The fonts read from the graphics pack, so init calls this before closing that pack.
void loadFonts(Renderer* renderer, ResourcePack* pack) {
    gUiFonts[UiFontThin] = Font(pack, "0Arame-Thin.ttf", "", renderer, 0);
    gUiFonts[UiFontRegular] = Font(pack, "0Arame-Regular.ttf", "", renderer, 0);
}

// Track i is read as "track_" plus i in two digits, e.g. i = 3 gives "track_03.ogg"; 16 bytes also
// fit a three-digit index.
void loadMusicTracks(ResourcePack* pack) {
    for (int i = 0; i < kMusicTrackCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "track_%02d.ogg", i);
        gMusicTracks[i] = loadMusic(name, pack);
    }
}

// The first listed controller wins when any is connected; otherwise keyboard and mouse.
void chooseControlDevice() {
    if (!gControllers.empty()) {
        gControlType = ControlType::Controller;
        gActiveControllerId = gControllers.front().id;
    } else {
        gControlType = ControlType::KeyboardMouse;
    }
}

// Extra mappings the user may keep beside the settings; a missing file adds nothing.
void addUserControllerMappings() {
    const std::string path = userFilePath(productTitle(), "controllers.txt");
    // The 1 hands the stream to SDL, which closes it after reading.
    SDL_GameControllerAddMappingsFromRW(SDL_RWFromFile(path.c_str(), "rb"), 1);
}

// The menus are cleared before the stack is deleted, and the global is nulled so
// onControllersChanged skips it afterwards.
void deleteMenuStack(MenuStack*& stack) {
    if (stack != nullptr) {
        stack->clear();
        delete stack;
        stack = nullptr;
    }
}

// One state's step per frame; a state not listed here does nothing.
void updateCurrentState(float dt) {
    switch (gAppState) {
    case Menus:
        updateMenusState(dt);
        break;
    case Playing:
        updatePlayingState(dt);
        break;
    case Paused:
        updatePausedState(dt);
        break;
    case GameOver:
        updateGameOverState(dt);
        break;
    case Victory:
        updateVictoryState(dt);
        break;
    }
}

void drawCurrentState(Renderer& renderer) {
    switch (gAppState) {
    case Menus:
        drawMenusState(renderer);
        break;
    case Playing:
        // Playing draws the game itself, and nothing while no game exists.
        if (gGame != nullptr) {
            gGame->draw(renderer);
        }
        break;
    case Paused:
        drawPausedState(renderer);
        break;
    case GameOver:
        drawGameOverState(renderer);
        break;
    case Victory:
        drawVictoryState(renderer);
        break;
    }
}

} // namespace

// Used for the per-user folder of the log, the settings helpers and controllers.txt.
std::string productTitle() { return "GLOAMRUSH"; }

AppConfig makeAppConfig() {
    AppConfig config;
    config.vertexCapacity = kVertexCapacity;
    config.logFilePath = userFilePath(productTitle(), "log.txt");
    return config;
}

void onControllersChanged() {
    // Only the options menu lists the devices; an open one follows them at once.
    for (MenuStack* stack : {gMainMenuStack, gGameMenuStack}) {
        // Before init builds the stacks or after shutdown deletes them, the pointers are null.
        if (stack == nullptr) {
            continue;
        }
        if (Menu* options = stack->find(kOptionsMenuId)) {
            refreshOptionsMenu(static_cast<ListMenu*>(options));
        }
    }
}

// Table frame i sits at column i % 8 and row i / 8; e.g. i = 10 gives column 2, row 1, so x = 4 +
// 32 = 36 and y = 76 + 16 = 92.
void cutSpriteRegions() {
    gLogoRegion = cutRegion(gLogosTexture, 4.0f, 4.0f, 816.0f, 276.0f);
    gMakerLogoRegion = cutRegion(gLogosTexture, 4.0f, 292.0f, 450.0f, 138.0f);
    for (int i = 0; i < kSpriteTableFrames; ++i) {
        const float x = 4.0f + kSpriteCell * float(i % kSpriteTableColumns);
        const float y = 76.0f + kSpriteCell * float(i / kSpriteTableColumns);
        gSpriteTable[i] = cutRegion(gGameTexture, x, y, kSpriteCell, kSpriteCell);
    }
    gGruntEyeRegion = cutRegion(gGameTexture, 4.0f, 4.0f, 32.0f, 16.0f);
    gDiverRegionA = cutRegion(gGameTexture, 4.0f, 40.0f, 20.0f, 12.0f);
    gDiverRegionB = cutRegion(gGameTexture, 40.0f, 40.0f, 20.0f, 12.0f);
    gHelpControllerRegion = cutRegion(gHelpTexture, 0.0f, 0.0f, 960.0f, 512.0f);
    gHelpKeyboardRegion = cutRegion(gHelpTexture, 0.0f, 512.0f, 960.0f, 512.0f);
}

// The order matters: settings before the window (it needs the fullscreen flag), the window before
// any asset, and the fonts before the graphics pack closes.
void GloamrushApp::init() {
    logMessage("Init settings...");
    gSettings = defaultSettings();
    loadSettings();

    logMessage("Init window...");
    if (!setWindowMode(gSettings.fullscreen)) {
        return;   // nothing to load into: the engine ends the program in order
    }

    seedRandom(unsigned(std::time(nullptr)));
    gElapsedTime = 0.0f;

    selectLanguage();

    logMessage("Load gfx...");
    ResourcePack* gfxPack = openResourcePack(resourceBasePath(), "data/gfx");
    loadGraphics(renderer, gfxPack);
    logMessage("Load fonts...");
    loadFonts(renderer, gfxPack);
    closePack(gfxPack);

    ResourcePack* audioPack = openResourcePack(resourceBasePath(), "data/audio");
    logMessage("Load sfx...");
    // The cue table is built before its sounds are loaded from the audio pack.
    buildCueTable();
    loadCueSounds(audioPack);
    logMessage("Load music...");
    loadMusicTracks(audioPack);
    closePack(audioPack);

    gCrosshairPos = {};
    gSavedCursorPos = {};
    gCrosshairAngle = 0.0f;

    gBackgroundScene = new BackgroundScene();
    gAppState = Menus;

    gMainMenuStack = new MenuStack(buildMainMenu());
    gMainMenuStack->frameColour = kMainMenuFrame;
    // The game stack starts with only the placeholder, which shownGameMenuFrame ignores.
    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    gGameMenuStack->frameColour = kGameMenuFrame;

    chooseControlDevice();
    // Registered only once both stacks exist, so the callback finds them.
    gControllerChangeCallback = onControllersChanged;
    // A stored index out of range is clamped: a negative one picks the first step, a too-large one
    // the last.
    gStickDeadzone = kDeadzoneSteps[std::clamp(gSettings.deadzoneIndex, 0, kDeadzoneStepCount - 1)];
    addUserControllerMappings();
    gAppState = Menus;
}

// The timers advance and the controls are read before the state step; crosshair, vibration, music,
// cues and saving follow, so they see the state as this step left it.
void GloamrushApp::update(float dt) {
    keepCursorInWindow();
    gElapsedTime += dt;
    gStateTime += dt;
    gMenuRepeatTimer += dt;
    // In the menus the controls are read without a game.
    gControls = readControls(gAppState == Menus ? nullptr : gGame);

    updateCurrentState(dt);

    if (isCrosshairVisible()) {
        // The crosshair follows the cursor and turns 4 angle units per second, only while it is
        // shown.
        gCrosshairPos = gameCursor();
        gCrosshairAngle += 4.0f * dt;
    }
    updateVibration(dt);
    updateMusic(dt);
    updateCues();
    saveSettingsIfDue(gAppState == Playing, dt);
    reapUrlOpeners();
}

// The virtual scale is updated first, since the line width and the transform both use it.
void GloamrushApp::draw() {
    updateVirtualResolution();
    renderer->setBlendMode(AlphaBlend);
    // Lines scale with the view but never thinner than 1: a scale of 2.6 gives 3, a scale of 0.4
    // rounds to 0 and becomes 1.
    renderer->setLineWidth(std::max(std::round(gVirtualScale), 1.0f));
    const bool scaled = gVirtualScale != 1.0f;
    if (scaled) {
        // Everything below is drawn in virtual units.
        renderer->pushTransform();
        renderer->scale(gVirtualScale, gVirtualScale);
    }
    drawCurrentState(*renderer);
    if (isCrosshairVisible()) {
        drawCrosshair(*renderer, gCrosshairPos.x, gCrosshairPos.y);
    }
    // The pop is keyed on the same flag as the push, so the transform stack stays balanced.
    if (scaled) {
        renderer->popTransform();
    }
    renderer->flush();
}

void GloamrushApp::shutdown() {
    // The menus go first, before the settings are saved and the music released.
    deleteMenuStack(gMainMenuStack);
    deleteMenuStack(gGameMenuStack);
    saveSettings();
    releaseMusic();
    // The last game and the scene go while audio still exists, so nothing outlives the engine.
    delete gGame;
    gGame = nullptr;
    delete gBackgroundScene;
    gBackgroundScene = nullptr;
    // The engine stop closes the audio device and the GL context: no global may keep naming a
    // buffer or a texture of theirs, which a later device or context hands out again.
    freeCueSounds();
    forgetSpriteSheets();
}
