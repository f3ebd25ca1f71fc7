// The options menu: which entries show for the devices and the state it is built in, how it follows
// controllers that come and go, what each change does (always with a click), the save on leaving,
// a window-mode change that re-creates the window without losing textures or fonts, and one whose
// window cannot be made, which ends the game in order.
#include "app/options_menu.h"

#include "app/app_state.h"
#include "app/gloamrush_app.h"
#include "app/menu.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "app/sprite_sheets.h"
#include "engine/controllers.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "game/controls.h"
#include "screen_test_support.h"
#include "support/pack_fixture.h"
#include "support/virtual_pad.h"
#include "support/window_only_app.h"

#include <AL/al.h>
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Controllers started, keyboard and mouse in effect, the application's refresh registered.
class OptionsTest : public ::testing::Test {
protected:
    // The change callback is set so that updateControllers notifies the application when pads come
    // and go. The tests that unplug a pad rely on this.
    void SetUp() override {
        initControllers();
        gControllerChangeCallback = onControllersChanged;
        gControlType = ControlType::KeyboardMouse;
        gActiveControllerId = -1;
    }
    // Every global a test may change is restored, so the next test starts with keyboard and mouse.
    // The stick dead zone goes back to the second step, which the deadzone case of
    // EachChoiceIsApplied moves away from.
    void TearDown() override {
        gControllerChangeCallback = nullptr;
        shutdownControllers();
        gControlType = ControlType::KeyboardMouse;
        gActiveControllerId = -1;
        gStickDeadzone = kDeadzoneSteps[1];
    }
};

// Leaves out hidden entries and entries with an empty id. The result lists only the rows a player
// can reach, in menu order.
std::vector<std::string> visibleIds(const ListMenu& menu) {
    std::vector<std::string> ids;
    for (const MenuEntry& entry : menu.entries) {
        if (!entry.hidden && !entry.id.empty()) {
            ids.push_back(entry.id);
        }
    }
    return ids;
}

// The options menu pushed on a stack, its transition run out.
ListMenu* openOptions(MenuStack* stack) {
    // An update of a whole second runs the push transition to its end. The new menu is then on top
    // and takes input directly.
    stack->push(buildOptionsMenu(), true);
    stack->update(1.0f, MenuInput());
    return static_cast<ListMenu*>(stack->top());
}

// Sets exactly one of left and right, so one update steps a choice by one place in that direction.
MenuInput horizontal(bool right) {
    MenuInput input;
    input.right = right;
    input.left = !right;
    return input;
}

// Highlights an entry and steps its choice once, as the keys would.
void stepChoice(ListMenu* menu, const std::string& id, bool right) {
    // Moving the highlight first matters, because the menu applies left or right only to the
    // selected entry.
    menu->selected = menu->findEntryIndex(id);
    menu->update(0.01f, horizontal(right));
}

// The rows shown in the Menus state while keyboard and mouse are in use. There is no "deadzone"
// row, since it shows only with a pad in use.
const std::vector<std::string> kKeyboardIds = {"controls", "window", "sound", "music", "tutorial", "trinket_help",
                                               "back"};

} // namespace

// In each case controlsOption is padInUse + 1, because index 0 of the device list is always
// "Keyboard + Mouse". For example, "two pads, the second in use" expects option 2.
TEST_F(OptionsTest, EntriesFollowTheDevicesAndTheStateItIsBuiltIn) {
    struct Case {
        const char* label;
        int pads;
        int padInUse;   // index of the chosen pad, -1: keyboard and mouse
        AppState state;
        std::vector<std::string> visible;
        std::vector<std::string> devices;
        int controlsOption;
    };
    const std::vector<std::string> padIds = {"controls", "deadzone", "window", "sound", "music", "tutorial",
                                             "trinket_help", "back"};
    // Built while paused, the menu drops "tutorial". With a pad in use it adds "deadzone" right
    // after "controls".
    const Case cases[] = {
        {"no pad", 0, -1, Menus, kKeyboardIds, {"Keyboard + Mouse"}, 0},
        {"one pad, keyboard in use", 1, -1, Menus, kKeyboardIds, {"Keyboard + Mouse", "Pad One"}, 0},
        {"one pad in use", 1, 0, Menus, padIds, {"Keyboard + Mouse", "Pad One"}, 1},
        {"two pads, the second in use", 2, 1, Menus, padIds, {"Keyboard + Mouse", "Pad One", "Pad Two"}, 2},
        {"paused, no pad", 0, -1, Paused,
         {"controls", "window", "sound", "music", "trinket_help", "back"}, {"Keyboard + Mouse"}, 0},
        {"paused, two pads, the first in use", 2, 0, Paused,
         {"controls", "deadzone", "window", "sound", "music", "trinket_help", "back"},
         {"Keyboard + Mouse", "Pad One", "Pad Two"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppMenus menus;
        std::vector<std::unique_ptr<VirtualPad>> pads;
        const char* names[] = {"Pad One", "Pad Two"};
        // c.pads is at most 2, the number of names given.
        for (int i = 0; i < c.pads; ++i) {
            pads.push_back(std::make_unique<VirtualPad>(names[i]));
            ASSERT_TRUE(pads.back()->ok()) << SDL_GetError();
        }
        // Makes the new virtual pads known, so gControllers holds exactly c.pads entries before
        // the menu is built.
        updateControllers();
        ASSERT_EQ(int(gControllers.size()), c.pads);
        gControlType = c.padInUse >= 0 ? ControlType::Controller : ControlType::KeyboardMouse;
        gActiveControllerId = c.padInUse >= 0 ? pads[std::size_t(c.padInUse)]->id : -1;
        gAppState = c.state;

        std::unique_ptr<ListMenu> menu(buildOptionsMenu());
        EXPECT_EQ(menu->id, "options_menu");
        EXPECT_EQ(menu->title, "Options");
        EXPECT_EQ(menu->cancelId, "back");
        EXPECT_EQ(menu->callback, &onOptionsEntry);
        EXPECT_EQ(visibleIds(*menu), c.visible);
        EXPECT_EQ(menu->findEntry("controls")->options, c.devices);
        EXPECT_EQ(menu->findEntry("controls")->option, c.controlsOption);
        // The pads are destroyed and the controller list refreshed, so the next case starts with
        // no controllers.
        pads.clear();
        updateControllers();
    }
}

// The shown text is options[option], so each case checks where the default settings put the index
// as well as the option count.
TEST_F(OptionsTest, DefaultSettingsShowTheirOptions) {
    AppMenus menus;
    std::unique_ptr<ListMenu> menu(buildOptionsMenu());
    struct Case {
        const char* id;
        const char* shown;
        std::size_t optionCount;
    };
    // Sound has 11 options and shows "100%" by default, so its default is the last index, 10. This
    // is why stepping it left later gives 9.
    const Case cases[] = {
        {"deadzone", "15%", 7}, {"window", "Fullscreen (native)", 2}, {"sound", "100%", 11},
        {"music", "80%", 11},   {"tutorial", "Yes", 2},               {"trinket_help", "Yes", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const MenuEntry* entry = menu->findEntry(c.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, MenuEntryChoice);
        EXPECT_EQ(entry->textSize, 3);
        ASSERT_EQ(entry->options.size(), c.optionCount);
        EXPECT_EQ(entry->options[std::size_t(entry->option)], c.shown);
    }
    EXPECT_EQ(menu->findEntry("deadzone")->options,
              (std::vector<std::string>{"10%", "15%", "18%", "20%", "25%", "30%", "40%"}));
    EXPECT_EQ(menu->findEntry("back")->kind, MenuEntryButton);
}

TEST_F(OptionsTest, ChoosingAPadShowsTheDeadZoneAndTheKeyboardHidesIt) {
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    AppMenus menus;
    VirtualPad pad("Pad One");
    ASSERT_TRUE(pad.ok());
    updateControllers();
    ListMenu* menu = openOptions(gMainMenuStack);
    ASSERT_TRUE(menu->findEntry("deadzone")->hidden);

    // Clicks made while the menu was being pushed are dropped, so only the two choice changes are
    // counted.
    clicks.forget();
    stepChoice(menu, "controls", true);
    EXPECT_EQ(gControlType, ControlType::Controller);
    EXPECT_EQ(gActiveControllerId, pad.id);
    EXPECT_EQ(menu->findEntry("controls")->option, 1);
    EXPECT_FALSE(menu->findEntry("deadzone")->hidden);
    EXPECT_EQ(clicks.clicks(), 1);

    // With one pad the list has two devices. Stepping right from index 1 wraps to index 0, which
    // is the keyboard.
    stepChoice(menu, "controls", true);   // wraps back to the keyboard
    EXPECT_EQ(gControlType, ControlType::KeyboardMouse);
    EXPECT_EQ(menu->findEntry("controls")->option, 0);
    EXPECT_TRUE(menu->findEntry("deadzone")->hidden);
    EXPECT_EQ(clicks.clicks(), 2);
}

// "Pad Two" is the pad in use, at option 2. Unplugging it must both shrink the list and move
// control back to the keyboard.
TEST_F(OptionsTest, APadUnpluggedWhileOpenFallsBackToTheKeyboardOnEitherStack) {
    for (bool overGame : {false, true}) {
        SCOPED_TRACE(overGame ? "over a paused game" : "from the main menu");
        AppMenus menus;
        gAppState = overGame ? Paused : Menus;
        VirtualPad keep("Pad One");
        VirtualPad pulled("Pad Two");
        updateControllers();
        gControlType = ControlType::Controller;
        gActiveControllerId = pulled.id;
        // Paused, the menu sits on the game stack. The fallback has to reach the menu on whichever
        // stack holds it.
        ListMenu* menu = openOptions(overGame ? gGameMenuStack : gMainMenuStack);
        ASSERT_FALSE(menu->findEntry("deadzone")->hidden);
        ASSERT_EQ(menu->findEntry("controls")->option, 2);
        menu->selected = menu->findEntryIndex("deadzone");

        // The highlight was left on "deadzone", which is about to hide. This checks that the
        // selection moves off a row that disappears.
        pulled.unplug();
        updateControllers();   // calls the application back
        EXPECT_EQ(menu->findEntry("controls")->options, (std::vector<std::string>{"Keyboard + Mouse", "Pad One"}));
        EXPECT_EQ(menu->findEntry("controls")->option, 0);
        EXPECT_EQ(activeControlType(), ControlType::KeyboardMouse);
        EXPECT_TRUE(menu->findEntry("deadzone")->hidden);
        // The hidden deadzone row can no longer be highlighted, so the selection moves to
        // "controls", the row just above it.
        EXPECT_EQ(menu->selected, menu->findEntryIndex("controls"));

        // A pad arriving is listed at once too.
        VirtualPad added("Pad Three");
        // The new pad is appended after "Pad One". The unplugged "Pad Two" does not come back.
        updateControllers();
        EXPECT_EQ(menu->findEntry("controls")->options,
                  (std::vector<std::string>{"Keyboard + Mouse", "Pad One", "Pad Three"}));
    }
}

TEST_F(OptionsTest, EachChoiceIsAppliedAtOnceClicksAndKeepsTheHighlight) {
    struct Case {
        const char* id;
        bool right;
    };
    // Each change steps one place from the setting it starts with. For example, deadzone goes
    // right from index 1 to 2, which is "18%" and 0.18; music goes right from 8 to 9; the two
    // Yes/No toggles go to No.
    const Case cases[] = {
        {"controls", true}, {"deadzone", true}, {"sound", false},
        {"music", true},    {"tutorial", true}, {"trinket_help", true},
    };
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        AppMenus menus;
        VirtualPad pad("Pad One");
        updateControllers();
        gControlType = ControlType::Controller;
        gActiveControllerId = pad.id;
        ListMenu* menu = openOptions(gMainMenuStack);
        clicks.forget();
        // Each case builds a fresh menu stack, and the click counter is cleared just before the
        // step. Exactly one click proves that every kind of change makes a sound.
        stepChoice(menu, c.id, c.right);
        EXPECT_EQ(clicks.clicks(), 1);
        EXPECT_EQ(menu->selected, menu->findEntryIndex(c.id));   // only a window change leaves for Back
        const std::string id = c.id;
        // One pad in use is option 1. Stepping right goes past the end and wraps to option 0, the
        // keyboard.
        if (id == "controls") {
            EXPECT_EQ(gControlType, ControlType::KeyboardMouse);   // wrapped past the one pad
        } else if (id == "deadzone") {
            EXPECT_EQ(gSettings.deadzoneIndex, 2);
            EXPECT_FLOAT_EQ(gStickDeadzone, 0.18f);
        } else if (id == "sound") {
            // The default of 10 (100%) stepped left gives 9.
            EXPECT_EQ(gSettings.soundVolume, 9);
        } else if (id == "music") {
            EXPECT_EQ(gSettings.musicVolume, 9);
        } else if (id == "tutorial") {
            // Turning the tutorial off asks for its own save level at once. Every other change
            // only marks the settings for saving when the menu is left.
            EXPECT_FALSE(gSettings.showTutorial);
            EXPECT_EQ(gSaveLevel, SaveLevelTutorial);
        } else {
            EXPECT_FALSE(gSettings.showTrinketHelp);
        }
        if (id != "tutorial") {
            EXPECT_EQ(gSaveLevel, SaveLevelNone);   // only leaving asks for the save
        }
    }
}

// The click made by the change plays at the volume just chosen, so its gain is the new volume over
// 10.
TEST_F(OptionsTest, TheSoundVolumeChangeClicksAtTheNewVolume) {
    struct Case {
        int before;
        bool right;
        float gain;
    };
    // Traced: 1 down gives 0 and gain 0. 0 up gives 1 and gain 0.1. 0 down wraps to 10 and gain 1.
    // 9 up gives 10 and gain 1.
    const Case cases[] = {{1, false, 0.0f}, {0, true, 0.1f}, {0, false, 1.0f}, {9, true, 1.0f}};
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << (c.right ? " up" : " down"));
        AppMenus menus;
        gSettings.soundVolume = c.before;
        ListMenu* menu = openOptions(gMainMenuStack);
        clicks.forget();
        stepChoice(menu, "sound", c.right);
        // The click is the only voice playing, so gVoices[0] is its source.
        ASSERT_EQ(gVoices.size(), 1u);
        float gain = -1.0f;
        alGetSourcef(gVoices[0].source, AL_GAIN, &gain);
        EXPECT_NEAR(gain, c.gain, 1e-5f);
    }
}

// Both ways out must request the settings save, start the pop transition and click once. The main
// menu is on top once the transition has run.
TEST_F(OptionsTest, LeavingByBackOrTheBackInputRequestsTheSaveAndPops) {
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    for (bool backInput : {false, true}) {
        SCOPED_TRACE(backInput ? "back input" : "back entry");
        AppMenus menus;
        ListMenu* menu = openOptions(gMainMenuStack);
        clicks.forget();
        // The back input goes to the stack, not to the menu. The stack passes it to the top menu,
        // which uses its cancelId, "back".
        if (backInput) {
            MenuInput input;
            input.back = true;
            gMainMenuStack->update(0.01f, input);
        } else {
            menu->selected = menu->findEntryIndex("back");
            MenuInput input;
            input.select = true;
            gMainMenuStack->update(0.01f, input);
        }
        EXPECT_EQ(gSaveLevel, SaveLevelSettings);
        EXPECT_NE(gMainMenuStack->transition, nullptr);
        EXPECT_EQ(clicks.clicks(), 1);
        gMainMenuStack->update(1.0f, MenuInput());
        EXPECT_EQ(gMainMenuStack->top()->id, "main_menu");
    }
}

// The fixture's GL window stands in as the application's window, so the menu's window change
// re-creates a real GLFW window.
TEST_F(OptionsTest, WindowModeChangeReCreatesTheWindowAndKeepsTexturesAndFonts) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    ClickCounter clicks;
    AppMenus menus;
    WindowOnlyApp app;
    app.window = screen.gl.window;
    gApp = &app;
    ListMenu* menu = openOptions(gMainMenuStack);
    GLFWwindow* before = app.window;

    // Stepping left moves "window" from "Fullscreen (native)" to option 0, a window, and applies
    // it at once.
    stepChoice(menu, "window", false);
    GLFWwindow* after = app.window;
    screen.gl.window = after;   // the test context now owns the new window
    EXPECT_NE(after, before);
    EXPECT_FALSE(gSettings.fullscreen);
    EXPECT_EQ(glfwGetWindowMonitor(after), nullptr);
    EXPECT_EQ(gWindowWidth, 1280);
    EXPECT_EQ(gWindowHeight, 720);
    // After a window change the highlight moves to "back", unlike every other choice, which keeps
    // its row.
    EXPECT_EQ(menu->selected, menu->findEntryIndex("back"));
    EXPECT_EQ(menu->findEntry("window")->option, 0);
    // The textures loaded before the switch are still valid texture names in the new window's
    // context.
    EXPECT_EQ(glIsTexture(gLogosTexture.glTexture), GL_TRUE);
    EXPECT_EQ(glIsTexture(gHelpTexture.glTexture), GL_TRUE);

    // The menu draws in the new window with its fonts.
    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("options_menu_windowed.png"));
    const MenuBox frame = menu->frameRect();
    // The row band of the "window" entry, 20 pixels high and as wide as the frame's inside, must
    // hold at least 50 white pixels. This shows the label was drawn with working fonts.
    EXPECT_GT(screen.whitePixels(int(frame.inner.x), int(menu->entryTop(menu->findEntryIndex("window"))),
                                 int(frame.inner.w), 20),
              50);
}

// With a pad in use, the drawn menu includes the deadzone row. Each checked row must show more
// than 30 white pixels.
TEST_F(OptionsTest, DrawnOverTheBackdropWithAPadInUse) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    AppMenus menus;
    VirtualPad pad("Pad One");
    updateControllers();
    gControlType = ControlType::Controller;
    gActiveControllerId = pad.id;
    ListMenu* menu = openOptions(gMainMenuStack);
    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("options_menu.png"));
    const MenuBox frame = menu->frameRect();
    // "deadzone" appears only with a pad in use, so it proves the pad layout was drawn. "controls"
    // and "back" are the first and last rows.
    for (const char* id : {"controls", "deadzone", "back"}) {
        SCOPED_TRACE(id);
        EXPECT_GT(screen.whitePixels(int(frame.inner.x), int(menu->entryTop(menu->findEntryIndex(id))),
                                     int(frame.inner.w), 20),
                  30);
    }
}

namespace {

// The whole game, switched in its options from full screen to a window that cannot be made (no
// visual of the X server is stereo): it ends as it always does, with code 1, and saves the settings:
// the change made before the switch, and the window mode that opened, so the next start opens too.
class WindowSwitchFailureApp : public GloamrushApp {
public:
    // Runs the full game loop. The switch is made from inside draw(), so the failure happens in
    // the middle of a real frame.
    WindowSwitchFailureApp() : GloamrushApp(makeAppConfig()) {}
    // On the second frame it opens the options, lowers the sound one step as the change that must
    // be saved, and then asks for a window with the stereo hint set, so the window cannot be made.
    void draw() override {
        GloamrushApp::draw();
        // frames counts every drawn frame. The test reads it afterwards to prove that no frame was
        // drawn after the failed switch.
        if (++frames == 2) {
            fullscreenBefore = gSettings.fullscreen;
            ListMenu* menu = openOptions(gMainMenuStack);
            stepChoice(menu, "sound", false);
            // Set after the sound change, so only the window re-creation is affected.
            glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
            stepChoice(menu, "window", false);
        } else if (frames == 10) {
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        }
    }
    int frames = 0;
    bool fullscreenBefore = false;
};

} // namespace

TEST(OptionsWindowFailure, AWindowModeThatCannotOpenEndsTheGameInOrderWithTheSettingsSaved) {
    WindowSwitchFailureApp app;
    gApp = &app;
    ::testing::internal::CaptureStderr();
    // The failed switch must make run() return 1 instead of throwing or aborting, with the reason
    // written to standard error.
    const int result = app.run();
    const std::string said = ::testing::internal::GetCapturedStderr();
    gApp = nullptr;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(app.frames, 2) << "the loop ends at the top of the next pass";
    EXPECT_NE(said.find("GLOAMRUSH: could not open the window: "), std::string::npos) << said;
    // The log must still be closed properly, with "Close Log" as its last line, and must name the
    // window size that failed.
    const std::vector<std::string> log = readLines(makeAppConfig().logFilePath);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Close Log");
    EXPECT_NE(std::find(log.begin(), log.end(), "Failed to open GLFW window, 1280x720"), log.end());

    // Settings that differ from both saved values (sound 0, windowed) are loaded over. The load
    // must therefore overwrite them: sound 9 from the change, and the full screen the game opened
    // in.
    ASSERT_TRUE(app.fullscreenBefore);
    gSettings = defaultSettings();
    gSettings.soundVolume = 0;
    gSettings.fullscreen = false;
    loadSettings();
    EXPECT_EQ(gSettings.soundVolume, 9);
    EXPECT_TRUE(gSettings.fullscreen);
    // Put back so that the loaded values do not leak into later tests.
    gSettings = defaultSettings();
}
