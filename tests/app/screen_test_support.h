// Shared by the screen tests: "menu_click" heard on silent OpenAL voices, the application's two menu
// stacks and flow globals around each test, and a window with the game's own packs for drawn screens.
#pragma once

#include "app/list_menu.h"
#include "engine/renderer.h"
#include "game/run_stats.h"
#include "support/gl_context.h"
#include "support/openal_test_context.h"
#include "support/sprite_sheets_guard.h"

#include <string>
#include <vector>

struct TextBlock;

// Only "menu_click" is in the cue table, on a silent sound: every live voice is one click.
class ClickCounter {
public:
    ClickCounter();
    ~ClickCounter();
    ClickCounter(const ClickCounter&) = delete;
    ClickCounter& operator=(const ClickCounter&) = delete;

    bool ok() const { return audio.ok(); }
    // Clicks since the last forget().
    int clicks() const;
    // Stops every voice.
    void forget();

private:
    OpenAlTestContext audio;
};

// Fresh settings, no game, the state Menus, and both stacks as the application's init builds them
// (the main menu; the game placeholder); everything undone afterwards.
class AppMenus {
public:
    AppMenus();
    ~AppMenus();
    AppMenus(const AppMenus&) = delete;
    AppMenus& operator=(const AppMenus&) = delete;
};

// A hidden window (1280 x 720 unless given) with the generated gfx pack loaded as the game loads
// it: the three sheets, their regions and white areas, the UI fonts, and the menus' background
// scene; the virtual screen set up for the window. The sheets and regions are put back as they were
// when it goes.
class GameScreen {
public:
    explicit GameScreen(int width = 1280, int height = 720);
    ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    bool ok() const { return loaded; }
    // Clears the window and draws the menus' backdrop behind whatever comes next.
    void beginMenuFrame();
    // Flushes and writes the window to GLOAMRUSH_SCREENSHOT_DIR/name.
    bool saveScreenshot(const std::string& name);
    // Mean brightness (0 to 255, r + g + b over 3) of a rectangle of the drawn frame.
    float brightness(int x, int y, int w, int h) const;
    // Pixels of a rectangle of the drawn frame that are near white: text.
    int whitePixels(int x, int y, int w, int h) const;

    SpriteSheetsGuard sheets;
    GlTestContext gl;
    Renderer renderer{6000};
    bool loaded = false;
};

// The ids of the entries, top first (empty for spacers and text lines).
std::vector<std::string> entryIds(const ListMenu& menu);
// The labels of the entries, top first.
std::vector<std::string> entryLabels(const ListMenu& menu);
// Every line of the block as its texts joined by "|".
std::vector<std::string> blockLines(const TextBlock& block);
// A valid run with the given trinket share and a few distinct counters.
RunStats sampleRun(int startWave, int lastWave, bool completed);
