// A click in a menu acts on the row it was pressed and released on, whichever row is highlighted and
// wherever the crosshair goes later in the same event poll, and a press the focus took away acts on
// nothing: the game's own step, readMenuInput and the real menus, with the mouse, the keys, the
// crosshair's moves and the focus handed to the engine as a window's event poll hands them, at the
// times the pacer's clock is moved to.
#include "app/app_flow.h"
#include "app/app_state.h"
#include "app/game_menus.h"
#include "app/gloamrush_app.h"
#include "app/list_menu.h"
#include "app/menu.h"
#include "app/music_fade.h"
#include "app/music_tracks.h"
#include "app/options_menu.h"
#include "app/settings.h"
#include "engine/input.h"
#include "engine/tavrik_app.h"
#include "game/controls.h"
#include "game/game.h"
#include "screen_test_support.h"
#include "support/still_pacer_clock.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void noControllers() {}
void noMusic() {}
void noVoices(float) {}

// One thing a window's event poll hands the game.
enum class Event {
    LeftPress,
    LeftRelease,
    RightPress,
    RightRelease,
    TapUp,       // pressed and released
    TapDown,
    TapReturn,
    KeyDown,
    KeyUp,
    MoveOnto,    // the crosshair onto the middle of a row of the menu in front
    MoveOff,     // the crosshair off every row
    FocusLost,   // with it, the library lets go of every key and button it holds
    FocusCame,
    Wait,        // the pacer's clock moves on
};
struct PollEvent {
    Event event;
    const char* row = nullptr;   // MoveOnto
    int value = 0;               // KeyDown, KeyUp: the key; Wait: milliseconds
};
using Poll = std::vector<PollEvent>;

const PollEvent kLeftPress{Event::LeftPress};
const PollEvent kLeftRelease{Event::LeftRelease};
const PollEvent kRightPress{Event::RightPress};
const PollEvent kRightRelease{Event::RightRelease};
const PollEvent kTapUp{Event::TapUp};
const PollEvent kTapDown{Event::TapDown};
const PollEvent kTapReturn{Event::TapReturn};
const PollEvent kMoveOff{Event::MoveOff};
const PollEvent kFocusLost{Event::FocusLost};
const PollEvent kFocusCame{Event::FocusCame};
PollEvent moveOnto(const char* row) { return {Event::MoveOnto, row}; }
PollEvent keyDown(int key) { return {Event::KeyDown, nullptr, key}; }
PollEvent keyUp(int key) { return {Event::KeyUp, nullptr, key}; }
PollEvent waitMs(int milliseconds) { return {Event::Wait, nullptr, milliseconds}; }

// Where the case starts: the menu in front, with the crosshair resting (never moved while that menu
// took input) where the case says.
enum class Screen {
    MainMenu,
    Options,            // opened from the main menu
    Pause,              // over a Waves game
    GameOver,           // of a Waves game, once its menu has come
    GameOverWhileFiring, // the same, the ship firing (left button down) when it died
    MainMenuAfterGame,  // back from a Waves game left through its menus
};

constexpr int kStepsPerPoll = 4;
constexpr int kSettleStepLimit = 30 * 30;

class MenuClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
        savedHooks = gStepDeviceHooks;
        gStepDeviceHooks = {noControllers, noMusic, noVoices};
        savedControlType = gControlType;
        gControlType = ControlType::KeyboardMouse;
        savedRepeatTimer = gMenuRepeatTimer;
        savedElapsedTime = gElapsedTime;
    }
    // The application's step moves the clocks, the controls and the music on.
    void TearDown() override {
        gStepDeviceHooks = savedHooks;
        gControlType = savedControlType;
        gMenuRepeatTimer = savedRepeatTimer;
        gElapsedTime = savedElapsedTime;
        gStateTime = 0.0f;
        gControls = PlayerControls();
        gMusicFade = 0.0f;
        gCurrentMusicTrack = 0;
        gMusicTrackTime = 0.0f;
    }

    // A fresh application around the test's hidden window, which never has the focus (the engine
    // holds the crosshair where the test puts it). The window stays the screen's, also when a
    // window-mode change has replaced it.
    struct Application {
        explicit Application(GameScreen& screen) : screen(screen) {
            detachInput();
            app.window = screen.gl.window;
            gApp = &app;
            gInputApp = &app;
            glfwSetWindowShouldClose(app.window, GLFW_FALSE);
            ignoreHeldMenuInputsUntilReleased();   // nothing is down: nothing is held over
            gMenuRepeatTimer = kMenuRepeatDelay;
        }
        ~Application() {
            resetGameState();
            detachInput();
            glfwSetWindowShouldClose(app.window, GLFW_FALSE);
            screen.gl.window = app.window;
            gApp = nullptr;
        }
        GameScreen& screen;
        AppMenus menus;
        GloamrushApp app{AppConfig()};
    };

    // One pass of the run loop running that many steps.
    static void pass(Application& a, int steps) { a.app.runSteps(kMaxStep * (double(steps) - 0.5)); }

    static bool menusTakeInput() {
        if (gGameStarting != 0 || gMainMenuStack->transition != nullptr || gGameMenuStack->transition != nullptr) {
            return false;
        }
        return gAppState != GameOver || isGameMenuStackShown();
    }

    // Runs the game until the menu in front takes input, then one step more: its first look.
    static void settle(Application& a) {
        for (int i = 0; i < kSettleStepLimit && !menusTakeInput(); ++i) {
            pass(a, 1);
        }
        pass(a, 1);
    }

    static ListMenu* frontMenu() {
        Menu* top = (gAppState == Menus ? gMainMenuStack : gGameMenuStack)->top();
        return top != nullptr && top->kind() == kMenuKindList ? static_cast<ListMenu*>(top) : nullptr;
    }

    static Vec2 rowCentre(const ListMenu& menu, const char* id) {
        const int i = menu.findEntryIndex(id);
        EXPECT_GE(i, 0) << id << " is no row of " << menu.id;
        const Rect inner = menu.frameRect().inner;
        return {inner.x + inner.w / 2.0f, menu.entryTop(i) + menu.entrySize(i).y / 2.0f};
    }

    // The crosshair rests on the row of the menu that is about to take input.
    static void restOn(const ListMenu* menu, const char* row) {
        ASSERT_NE(menu, nullptr);
        placeGameCursor(rowCentre(*menu, row));
    }

    // A Waves game past its lead-in, playing.
    static void play() {
        createGame(GameModeWaves, 0);
        gStartWave = 0;
        setAppState(Playing);
    }

    static void bringUp(Application& a, Screen screen, const char* restRow) {
        switch (screen) {
        case Screen::MainMenu:
            restOn(frontMenu(), restRow);
            break;
        case Screen::Options:
            gMainMenuStack->push(buildOptionsMenu(), true);
            restOn(frontMenu(), restRow);
            break;
        case Screen::Pause:
            play();
            pauseGame();
            restOn(frontMenu(), restRow);
            break;
        case Screen::GameOver:
        case Screen::GameOverWhileFiring:
        {
            play();
            // Aimed in play at where the row of the end menu comes, as the ship dies.
            const std::unique_ptr<ListMenu> endMenu(buildGameOverMenu());
            restOn(endMenu.get(), restRow);
            gGame->player.lives = -1;   // the next step ends the game
            if (screen == Screen::GameOverWhileFiring) {
                onMouseButton(nullptr, kMouseLeft, GLFW_PRESS, 0);
            }
            pass(a, 1);
            ASSERT_EQ(gAppState, GameOver);
            ASSERT_EQ(gControls.fire, screen == Screen::GameOverWhileFiring);
            break;
        }
        case Screen::MainMenuAfterGame:
            startGame(GameModeWaves, 0);
            settle(a);
            ASSERT_NE(gAppState, Menus);
            // Aimed through the game at where the main menu's row lies.
            restOn(static_cast<ListMenu*>(gMainMenuStack->find(kMainMenuId)), restRow);
            resetGameState();
            setAppState(Menus);
            break;
        }
        settle(a);
    }

    void deliver(Application& a, const Poll& poll) {
        for (const PollEvent& e : poll) {
            switch (e.event) {
            case Event::LeftPress:
            case Event::LeftRelease:
                onMouseButton(nullptr, kMouseLeft, e.event == Event::LeftPress ? GLFW_PRESS : GLFW_RELEASE, 0);
                break;
            case Event::RightPress:
            case Event::RightRelease:
                onMouseButton(nullptr, kMouseRight, e.event == Event::RightPress ? GLFW_PRESS : GLFW_RELEASE, 0);
                break;
            case Event::TapUp:
            case Event::TapDown:
            case Event::TapReturn: {
                const int key = e.event == Event::TapUp ? kKeyUp : (e.event == Event::TapDown ? kKeyDown : kKeyEnter);
                onKey(nullptr, key, 0, GLFW_PRESS, 0);
                onKey(nullptr, key, 0, GLFW_RELEASE, 0);
                break;
            }
            case Event::KeyDown:
            case Event::KeyUp:
                onKey(nullptr, e.value, 0, e.event == Event::KeyDown ? GLFW_PRESS : GLFW_RELEASE, 0);
                break;
            case Event::MoveOnto:
                placeGameCursor(rowCentre(*frontMenu(), e.row));
                break;
            case Event::MoveOff:
                placeGameCursor({40.0f, 40.0f});
                break;
            case Event::FocusLost:
            case Event::FocusCame:
                onWindowFocus(a.app.window, e.event == Event::FocusCame ? GLFW_TRUE : GLFW_FALSE);
                break;
            case Event::Wait:
                clock.advanceMs(e.value);
                break;
            }
        }
        finishEventPoll();
        pass(a, kStepsPerPoll);
    }

    static std::string highlighted() {
        const ListMenu* menu = frontMenu();
        return menu != nullptr ? menu->entries[std::size_t(menu->selected)].id : std::string();
    }

    static std::string rowUnderCrosshair() {
        const ListMenu* menu = frontMenu();
        const int row = menu != nullptr ? menu->entryAt(gameCursor()) : -1;
        return row >= 0 ? menu->entries[std::size_t(row)].id : std::string();
    }

    // What the game shows: "quit", or the menu in front and its highlighted row, with every setting
    // the case may have changed.
    static std::string outcome(const Application& a) {
        if (glfwWindowShouldClose(a.app.window) != 0) {
            return "quit";
        }
        const Menu* top = (gAppState == Menus ? gMainMenuStack : gGameMenuStack)->top();
        std::string text = top != nullptr ? top->id : std::string("no menu");
        if (frontMenu() != nullptr) {
            text += ":" + highlighted();
        }
        const Settings defaults = defaultSettings();
        if (gSettings.fullscreen != defaults.fullscreen) {
            text += ", full screen left";
        }
        if (gSettings.soundVolume != defaults.soundVolume) {
            text += ", sound " + std::to_string(gSettings.soundVolume);
        }
        if (gSettings.musicVolume != defaults.musicVolume) {
            text += ", music " + std::to_string(gSettings.musicVolume);
        }
        return text;
    }

    GameScreen screen;
    StillPacerClock clock;
    StepDeviceHooks savedHooks{};
    ControlType savedControlType = ControlType::KeyboardMouse;
    float savedRepeatTimer = 0.0f;
    float savedElapsedTime = 0.0f;
};

TEST_F(MenuClickTest, AClickActsOnTheRowItWasPressedAndReleasedOn) {
    const Poll click = {kLeftPress, kLeftRelease};
    struct Case {
        const char* name;
        Screen screen;
        const char* restsOn;          // the crosshair, not moved while the menu takes input
        std::vector<Poll> beforehand; // what brings the highlight where the case wants it
        const char* highlighted;
        std::vector<Poll> polls;
        const char* expected;
    };
    const Case cases[] = {
        // The rows a new player met.
        {"main menu: Exit highlighted by Up from Play, a click on Play", Screen::MainMenu, "play", {{kTapUp}}, "exit",
         {click}, "play_menu:play_waves"},
        {"options: Window Mode highlighted by Down, a click on Music Volume", Screen::Options, "music", {{kTapDown}},
         "window", {click}, "options_menu:music, music 9"},
        {"pause menu: a click on Exit to Menu", Screen::Pause, "exit", {}, "continue", {click}, "exit_menu:exit_no"},
        {"end of a Waves game: a click on Exit to Menu, aimed at in play", Screen::GameOver, "exit_yes", {},
         "restart_yes", {click}, "main_menu:play"},
        {"main menu back from a game on Play: a click on Exit", Screen::MainMenuAfterGame, "exit", {}, "play",
         {click}, "quit"},
        // The click's place is where the crosshair stood when the button's events came.
        {"a click on Options, then a move onto Exit, in one poll", Screen::MainMenu, "options", {}, "play",
         {{kLeftPress, kLeftRelease, moveOnto("exit")}}, "options_menu:controls"},
        {"a move onto Exit, then a click, in one poll", Screen::MainMenu, "options", {}, "play",
         {{moveOnto("exit"), kLeftPress, kLeftRelease}}, "quit"},
        {"pressed on Options, moved onto Exit and released there", Screen::MainMenu, "options", {}, "play",
         {{kLeftPress}, {moveOnto("exit")}, {kLeftRelease}}, "main_menu:exit"},
        {"pressed on Options, released off every row", Screen::MainMenu, "options", {}, "play",
         {{kLeftPress, kMoveOff, kLeftRelease}}, "main_menu:play"},
        // Choices, and what clicks do on buttons.
        {"options: a right click on Sound Volume", Screen::Options, "sound", {}, "controls",
         {{kRightPress, kRightRelease}}, "options_menu:sound, sound 9"},
        {"main menu: a right click on Exit", Screen::MainMenu, "exit", {}, "play", {{kRightPress, kRightRelease}},
         "main_menu:play"},
        {"main menu: Return still chooses the highlighted row", Screen::MainMenu, "exit", {}, "play", {{kTapReturn}},
         "play_menu:play_waves"},
        // The click that brings the focus back lands where the crosshair was held, not where the
        // player clicked.
        {"the click that brings the focus back", Screen::MainMenu, "options", {{kFocusLost}}, "play",
         {{kFocusCame, kLeftPress, kLeftRelease}}, "main_menu:play"},
        {"the click a poll after the focus came", Screen::MainMenu, "options", {{kFocusLost}}, "play",
         {{kFocusCame}, click}, "main_menu:play"},
        {"a click two polls and 99 ms after the focus came", Screen::MainMenu, "options", {{kFocusLost}}, "play",
         {{kFocusCame}, {waitMs(60)}, {waitMs(39), kLeftPress, kLeftRelease}}, "main_menu:play"},
        {"a click two polls and 101 ms after the focus came", Screen::MainMenu, "options", {{kFocusLost}}, "play",
         {{kFocusCame}, {waitMs(60)}, {waitMs(41), kLeftPress, kLeftRelease}}, "options_menu:controls"},
        // A press the focus took away: the library lets go of it as the focus leaves, and passes the
        // player's own release on later.
        {"a press on Exit, the focus lost, let go once it came back", Screen::MainMenu, "exit", {}, "play",
         {{kLeftPress}, {kFocusLost, kLeftRelease}, {waitMs(300), kFocusCame}, {waitMs(300), kLeftRelease}},
         "main_menu:play"},
        {"a press on Options, the focus lost, let go while it is away", Screen::MainMenu, "options", {}, "play",
         {{kLeftPress}, {kFocusLost, kLeftRelease}, {waitMs(300), kLeftRelease}, {waitMs(300), kFocusCame}},
         "main_menu:play"},
        {"a press on Options, the focus lost, let go once it came back, then a click", Screen::MainMenu, "options",
         {}, "play",
         {{kLeftPress}, {kFocusLost, kLeftRelease}, {waitMs(300), kFocusCame}, {waitMs(300), kLeftRelease},
          {waitMs(300), kLeftPress, kLeftRelease}},
         "options_menu:controls"},
        {"main menu: Return held on Exit as the focus leaves", Screen::MainMenu, "play", {{kTapUp}}, "exit",
         {{keyDown(kKeyEnter)}, {kFocusLost, keyUp(kKeyEnter)}}, "main_menu:exit"},
        {"pause menu: Escape held on Restart as the focus leaves", Screen::Pause, "exit", {{kTapDown}}, "restart",
         {{keyDown(kKeyEscape)}, {kFocusLost, keyUp(kKeyEscape)}}, "pause_menu:restart"},
        // A button held from play.
        {"end of a Waves game: the fire button let go over Exit to Menu", Screen::GameOverWhileFiring, "exit_yes",
         {}, "restart_yes", {{kLeftRelease}}, "gameover_menu:restart_yes"},
        {"end of a Waves game: the fire button let go, then a click on Exit to Menu", Screen::GameOverWhileFiring,
         "exit_yes", {}, "restart_yes", {{kLeftRelease}, click}, "main_menu:play"},
        {"end of a Waves game: the fire button held as the focus leaves, then a click on Exit to Menu",
         Screen::GameOverWhileFiring, "exit_yes", {}, "restart_yes",
         {{kFocusLost, kLeftRelease}, {waitMs(300), kFocusCame}, {waitMs(300)}, click}, "main_menu:play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application a(screen);
        ASSERT_NO_FATAL_FAILURE(bringUp(a, c.screen, c.restsOn));
        for (const Poll& poll : c.beforehand) {
            deliver(a, poll);
        }
        settle(a);
        ASSERT_EQ(highlighted(), c.highlighted);
        ASSERT_EQ(rowUnderCrosshair(), c.restsOn);
        for (const Poll& poll : c.polls) {
            deliver(a, poll);
        }
        settle(a);
        EXPECT_EQ(outcome(a), c.expected);
    }
}

} // namespace
