// The click counter, the application's menu globals and the game-pack screen of the screen tests.
#include "screen_test_support.h"

#include "app/app_flow.h"
#include "app/app_state.h"
#include "app/gloamrush_app.h"
#include "app/main_menu.h"
#include "app/menu.h"
#include "app/settings.h"
#include "app/sprite_sheets.h"
#include "engine/font.h"
#include "engine/resource_pack.h"
#include "engine/sound.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/background_scene.h"
#include "game/game.h"
#include "game/sound_cues.h"
#include "text/rich_text.h"
#include "text/ui_text.h"

#include <memory>

// Replaces the whole cue table so that "menu_click" is its only cue, with one layer naming
// "menu_confirm", and maps that name to a default Sound; any other cue has nothing to play.
ClickCounter::ClickCounter() {
    gCueTable.clear();
    gCueTable["menu_click"] = {CueLayer{{"menu_confirm"}, {}, {}, {}}};
    gCueSounds.clear();
    gCueSounds.emplace("menu_confirm", Sound());
}

// Stops the voices before dropping them and empties both tables, so the next test starts with no
// cues or sounds left over.
ClickCounter::~ClickCounter() {
    stopAllVoices();
    gVoices.clear();
    gCueTable.clear();
    gCueSounds.clear();
}

// Counts every voice whose state is not VoiceStopped; because forget() empties the list, the count
// restarts from zero after it.
int ClickCounter::clicks() const {
    int live = 0;
    for (const Voice& voice : gVoices) {
        live += voice.state != VoiceStopped;
    }
    return live;
}

void ClickCounter::forget() {
    stopAllVoices();
    gVoices.clear();
}

// Sets the virtual screen to 1280 × 720 at scale 1, fresh settings with no pending save, and the
// Menus state at time 0, then builds both stacks on the heap. The main stack's frame uses alpha
// 89, lighter than the game stack's 160.
AppMenus::AppMenus() {
    gVirtualWidth = 1280;
    gVirtualHeight = 720;
    gVirtualScale = 1.0f;
    gSettings = defaultSettings();
    gSaveLevel = SaveLevelNone;
    gAppState = Menus;
    gStateTime = 0.0f;
    gMainMenuStack = new MenuStack(buildMainMenu());
    gMainMenuStack->frameColour = Color{0, 0, 0, 89};
    gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    gGameMenuStack->frameColour = Color{0, 0, 0, 160};
}

// The background scene's game pointer is cleared before gGame is deleted, so the scene keeps no
// pointer to a freed game. The flow globals and settings are then reset so later tests start in
// the same state.
AppMenus::~AppMenus() {
    delete gMainMenuStack;
    gMainMenuStack = nullptr;
    delete gGameMenuStack;
    gGameMenuStack = nullptr;
    if (gBackgroundScene != nullptr) {
        gBackgroundScene->game = nullptr;
    }
    delete gGame;
    gGame = nullptr;
    gAppState = Menus;
    gGameStarting = 0;
    gLeadInTime = 0.0f;
    gStartWave = 0;
    gNewBest = false;
    gSettings = defaultSettings();
    gSaveLevel = SaveLevelNone;
}

// The virtual resolution is computed even when the GL context fails; on that failure or a missing
// gfx pack the constructor returns early and loaded stays false.
GameScreen::GameScreen(int width, int height) : gl(width, height) {
    computeVirtualResolution(width, height);
    if (!gl.ok()) {
        return;
    }
    std::unique_ptr<ResourcePack> gfx(openResourcePack(GLOAMRUSH_DATA_DIR, "gfx"));
    if (gfx == nullptr) {
        return;
    }
    gLogosTexture = loadTexture(gfx.get(), true, "logos.png");
    gGameTexture = loadTexture(gfx.get(), false, "game.png");
    gHelpTexture = loadTexture(gfx.get(), true, "help.png");
    // The sprite regions are cut only after the sheets are loaded, since they are cut from those
    // textures.
    cutSpriteRegions();
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gGameTexture, 40.0f, 4.0f, 16.0f, 16.0f)));
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gLogosTexture, 472.0f, 292.0f, 16.0f, 16.0f)));
    gUiFonts[UiFontThin] = Font(gfx.get(), "0Arame-Thin.ttf", "", &renderer, 0);
    gUiFonts[UiFontRegular] = Font(gfx.get(), "0Arame-Regular.ttf", "", &renderer, 0);
    // Everything is read from the pack by this point, so it is closed before the scene is built.
    gfx->close();
    gBackgroundScene = new BackgroundScene();
    // Only the logos texture and the two font ids decide success; the game and help textures are
    // not checked.
    loaded = gLogosTexture.glTexture != 0 && gUiFonts[UiFontThin].fontId >= 0 && gUiFonts[UiFontRegular].fontId >= 0;
}

// Runs before the members are destroyed, so the fonts are cleared while the renderer and GL
// context still exist; the sprite sheets are put back afterwards by the sheets member.
GameScreen::~GameScreen() {
    delete gBackgroundScene;
    gBackgroundScene = nullptr;
    deleteFontStashes();
    gUiFonts[UiFontThin] = Font();
    gUiFonts[UiFontRegular] = Font();
}

void GameScreen::beginMenuFrame() {
    gl.beginFrame();
    drawMenuBackdrop(renderer);
}

bool GameScreen::saveScreenshot(const std::string& name) {
    // Flushing first makes sure anything the renderer still holds is drawn before the window is
    // read.
    renderer.flush();
    return gl.saveScreenshot(std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/" + name);
}

// Reads the frame as four bytes per pixel at index (row × width + column) × 4. It averages (r + g
// + b) / 3 over the rectangle: all white gives 255, pure red (255, 0, 0) gives 85.
float GameScreen::brightness(int x, int y, int w, int h) const {
    const std::vector<unsigned char> pixels = gl.readPixels();
    double sum = 0.0;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            const unsigned char* p = &pixels[(std::size_t(row) * std::size_t(gl.width) + std::size_t(column)) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    }
    return float(sum / double(w * h));
}

// A pixel counts only when all three channels are above 220, so (230, 230, 200) is not counted.
int GameScreen::whitePixels(int x, int y, int w, int h) const {
    const std::vector<unsigned char> pixels = gl.readPixels();
    int count = 0;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            const unsigned char* p = &pixels[(std::size_t(row) * std::size_t(gl.width) + std::size_t(column)) * 4];
            count += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    }
    return count;
}

std::vector<std::string> entryIds(const ListMenu& menu) {
    std::vector<std::string> ids;
    for (const MenuEntry& entry : menu.entries) {
        ids.push_back(entry.id);
    }
    return ids;
}

std::vector<std::string> entryLabels(const ListMenu& menu) {
    std::vector<std::string> labels;
    for (const MenuEntry& entry : menu.entries) {
        labels.push_back(entry.label);
    }
    return labels;
}

// Non-text items are skipped, and the texts of a line are joined with "|". For example, "A", an
// icon and "B" give "A|B", and a line with no text gives "".
std::vector<std::string> blockLines(const TextBlock& block) {
    std::vector<std::string> lines;
    for (const TextLine& line : block.lines) {
        std::string text;
        for (const TextItem& item : line) {
            if (item.type != TextItemType::Text) {
                continue;
            }
            text += text.empty() ? item.text : "|" + item.text;
        }
        lines.push_back(text);
    }
    return lines;
}

// Every counter is fixed, so a test can compare drawn figures against known numbers: 999 of 1000
// trinkets, 12345 kills and so on.
RunStats sampleRun(int startWave, int lastWave, bool completed) {
    RunStats stats;
    stats.valid = true;
    stats.startWave = startWave;
    stats.lastWave = lastWave;
    stats.completed = completed;
    stats.zones = 2;
    stats.maxMultiplier = 12;
    stats.kills = 12345;
    stats.superbeamsUsed = 7;
    stats.trinketsCollected = 999;
    stats.trinketsSpawned = 1000;
    return stats;
}
