// Keys and clicks that reach the game in one event poll (a hitch, a remote desktop, a macro key)
// choose in a list menu what they would have chosen one by one: through the real step loop,
// readMenuInput and a ListMenu, to the row the menu chooses.
#include "app/list_menu.h"
#include "engine/input.h"
#include "engine/tavrik_app.h"
#include "game/controls.h"
#include "menu_test_support.h"
#include "support/input_actions.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void noControllers() {}
void noMusic() {}
void noVoices(float) {}

std::vector<std::string> gChosen;

void recordChoice(MenuStack*, ListMenu*, MenuEntry* entry) { gChosen.push_back(entry->id); }

// Each step, as the application's: the repeat delay runs on and the menus read their input.
class MenuStepsApp : public TavrikApp {
public:
    explicit MenuStepsApp(MenuStack& stack) : TavrikApp(AppConfig()), stack(stack) {}
    ~MenuStepsApp() override {
        if (gInputApp == this) {
            detachInput();
        }
    }
    void init() override {}
    void update(float dt) override {
        gMenuRepeatTimer += dt;
        stack.update(dt, readMenuInput());
    }
    void draw() override {}

    MenuStack& stack;
};

class MenuKeyOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the DejaVu fonts";
        savedHooks = gStepDeviceHooks;
        gStepDeviceHooks = {noControllers, noMusic, noVoices};
        savedControlType = gControlType;
        savedRepeatTimer = gMenuRepeatTimer;
        gControlType = ControlType::KeyboardMouse;
        detachInput();
        ignoreHeldMenuInputsUntilReleased();   // nothing is down: nothing is held over
        gChosen.clear();
    }
    void TearDown() override {
        detachInput();
        gStepDeviceHooks = savedHooks;
        gControlType = savedControlType;
        gMenuRepeatTimer = savedRepeatTimer;
        gChosen.clear();
    }

    UiFontScreen screen;
    StepDeviceHooks savedHooks{};
    ControlType savedControlType = ControlType::KeyboardMouse;
    float savedRepeatTimer = 0.0f;
};

// The main menu's first rows, "Play" highlighted, the game's cursor resting over "Options": a click
// chooses the row under the cursor, whatever Down did to the highlight before or after it.
TEST_F(MenuKeyOrderTest, KeysAndClicksOfOnePollChooseTheRowTheyWouldOneByOne) {
    constexpr int P = GLFW_PRESS;
    constexpr int R = GLFW_RELEASE;
    const InputControl Return{InputKey, kKeyEnter};
    const InputControl Down{InputKey, kKeyDown};
    const InputControl Click{InputMouseButton, kMouseLeft};
    struct Case {
        const char* name;
        std::vector<InputPoll> polls;
        const char* chosen;
    };
    const Case cases[] = {
        {"Return then Down", {{{{Return, P}, {Return, R}, {Down, P}, {Down, R}}, 5}}, "play"},
        {"Down then Return", {{{{Down, P}, {Down, R}, {Return, P}, {Return, R}}, 5}}, "how_to_play"},
        {"Return held, then its release and Down in one poll",
         {{{{Return, P}}, 1}, {{{Return, R}, {Down, P}, {Down, R}}, 4}},
         "play"},
        {"Down pressed and let go while Return is held, then Return let go",
         {{{{Return, P}}, 1}, {{{Down, P}, {Down, R}, {Return, R}}, 4}},
         "how_to_play"},
        {"a click then Down", {{{{Click, P}, {Click, R}, {Down, P}, {Down, R}}, 5}}, "options"},
        {"Down then a click", {{{{Down, P}, {Down, R}, {Click, P}, {Click, R}}, 5}}, "options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detachInput();
        gChosen.clear();
        gMenuRepeatTimer = kMenuRepeatDelay;
        ListMenu* menu = new ListMenu("main_menu", "", {makeButtonEntry("play", "Play", 3),
                                                        makeButtonEntry("how_to_play", "How to Play", 3),
                                                        makeButtonEntry("options", "Options", 3),
                                                        makeButtonEntry("exit", "Exit", 3)});
        menu->callback = recordChoice;
        MenuStack stack(menu);
        MenuStepsApp app(stack);
        app.window = screen.gl.window;
        gInputApp = &app;
        const Rect inner = menu->frameRect().inner;
        const int options = menu->findEntryIndex("options");
        // The window is hidden and never has the focus: the engine holds the game's cursor.
        placeGameCursor({inner.x + inner.w / 2.0f, menu->entryTop(options) + menu->entrySize(options).y / 2.0f});
        ASSERT_EQ(menu->entryAt(readMenuInput().cursor), options) << "the cursor should rest over Options";
        app.runSteps(kMaxStep / 2.0);   // the menu's first look: a resting cursor is no move
        ASSERT_EQ(menu->selected, 0);

        for (const InputPoll& poll : c.polls) {
            deliverInputPoll(poll);
            app.runSteps(kMaxStep * (double(poll.steps) - 0.5));
        }
        EXPECT_EQ(gChosen, std::vector<std::string>{c.chosen});
        detachInput();
    }
}

} // namespace
