// Keyboard and mouse edges: events delivered through the window callbacks between passes of the
// real step loop, and real key events from the X server into the key map.
#include "engine/input.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "support/input_actions.h"
#include "support/no_pending_stop_signal.h"
#include "support/private_x_server.h"
#include "support/still_pacer_clock.h"
#include "support/wait_for_events.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// From GLFW's native access; its header would bring Xlib's macros, which clash with GoogleTest.
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace {

void noControllers() {}
void noMusic() {}
void noVoices(float) {}

// Records, at every step, what the watched key and mouse button read, and each of the other
// watched controls.
class InputRecorderApp : public TavrikApp {
public:
    InputRecorderApp() : TavrikApp(AppConfig()) {}
    void init() override {}
    void update(float) override {
        keys.push_back(keyState(watchedKey));
        buttons.push_back(mouseButtonState(watchedButton));
        readings.push_back(mouseButtonReading(watchedButton));
        controlStates.resize(watchedControls.size());
        for (std::size_t i = 0; i < watchedControls.size(); ++i) {
            controlStates[i].push_back(inputControlState(watchedControls[i]));
        }
    }
    void draw() override {}

    int watchedKey = GLFW_KEY_SPACE;
    int watchedButton = GLFW_MOUSE_BUTTON_LEFT;
    std::vector<ButtonState> keys;
    std::vector<ButtonState> buttons;
    std::vector<MouseButtonReading> readings;   // of the watched button
    std::vector<InputControl> watchedControls;
    std::vector<std::vector<ButtonState>> controlStates;   // one list per watched control
};

// Drives the real step loop with the device updates switched off; key events are handed to
// the callbacks between passes, just as event polling after a frame does.
class InputStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHooks = gStepDeviceHooks;
        gStepDeviceHooks = {noControllers, noMusic, noVoices};
    }
    void TearDown() override {
        detachInput();
        gStepDeviceHooks = savedHooks;
    }

    void key(int action) { onKey(nullptr, app.watchedKey, 0, action, 0); }
    void mouse(int action) { onMouseButton(nullptr, app.watchedButton, action, 0); }
    // One pass of the loop running `steps` whole steps.
    void pass(int steps = 1) { app.runSteps(kMaxStep * (double(steps) - 0.5)); }

    InputRecorderApp app;
    StepDeviceHooks savedHooks{};
};

using States = std::vector<ButtonState>;

// What a control reads step by step, a letter a step: Up, Pressed, Held, Released.
struct ControlReading {
    InputControl control;
    const char* states;
};
using ControlReadings = std::vector<ControlReading>;

States statesOf(const char* letters) {
    States states;
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        switch (*letter) {
        case 'P': states.push_back(ButtonPressed); break;
        case 'H': states.push_back(ButtonHeld); break;
        case 'R': states.push_back(ButtonReleased); break;
        default: states.push_back(ButtonUp); break;
        }
    }
    return states;
}

// The app records the controls the readings name, from its first step on.
void watch(InputRecorderApp& app, const ControlReadings& readings) {
    app.watchedControls.clear();
    for (const ControlReading& reading : readings) {
        app.watchedControls.push_back(reading.control);
    }
    app.controlStates.clear();
}

void expectReadings(const InputRecorderApp& app, const ControlReadings& readings) {
    ASSERT_EQ(app.controlStates.size(), readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const InputControl& control = readings[i].control;
        EXPECT_EQ(app.controlStates[i], statesOf(readings[i].states))
            << (control.device == InputKey ? "key " : "mouse button ") << control.code;
    }
}

// Every action of a poll is seen, each by a step of its own in the order it came: a press whose
// release arrives in the same poll reads pressed, its release in the next step.
TEST_F(InputStepsTest, EveryActionOfAPollIsSeenByAStepOfItsOwn) {
    constexpr int P = GLFW_PRESS;
    constexpr int R = GLFW_RELEASE;
    constexpr int Repeat = GLFW_REPEAT;
    enum Device { Key, Mouse };
    // The actions delivered in one event poll, then one pass of the loop running that many steps.
    struct Poll {
        std::vector<int> actions;
        int steps;
    };
    struct Case {
        const char* name;
        Device device;
        std::vector<Poll> polls;
        States expected;
    };
    const ButtonState Up = ButtonUp;
    const ButtonState Pressed = ButtonPressed;
    const ButtonState Held = ButtonHeld;
    const ButtonState Released = ButtonReleased;
    const Case cases[] = {
        {"tap in one poll", Key, {{{P, R}, 1}, {{}, 1}, {{}, 1}}, {Pressed, Released, Up}},
        {"tap in one poll, a pass of three steps", Key, {{{P, R}, 3}, {{}, 1}}, {Pressed, Released, Up, Up}},
        {"two taps in one poll", Key, {{{P, R, P, R}, 1}, {{}, 3}, {{}, 1}}, {Pressed, Released, Pressed, Released, Up}},
        {"two taps in one poll, a pass of five steps", Key, {{{P, R, P, R}, 5}}, {Pressed, Released, Pressed, Released, Up}},
        {"tap, then a press in one poll", Key, {{{P, R, P}, 1}, {{}, 3}}, {Pressed, Released, Pressed, Held}},
        {"a tap's release waits, a tap in the next poll follows it", Key, {{{P, R}, 1}, {{P, R}, 1}, {{}, 3}},
         {Pressed, Released, Pressed, Released, Up}},
        {"taps in two polls with no step between", Key, {{{P, R}, 0}, {{P, R}, 1}, {{}, 3}},
         {Pressed, Released, Pressed, Released}},
        {"held key let go and pressed again in one poll", Key, {{{P}, 2}, {{R, P}, 1}, {{}, 2}},
         {Pressed, Held, Released, Pressed, Held}},
        {"press and release in polls of their own", Key, {{{P}, 1}, {{R}, 1}, {{}, 1}}, {Pressed, Released, Up}},
        {"a second press in one poll adds nothing", Key, {{{P, P}, 1}, {{}, 1}}, {Pressed, Held}},
        {"auto-repeat changes nothing", Key, {{{P, Repeat}, 1}, {{Repeat, Repeat}, 1}, {{R, Repeat}, 1}, {{}, 1}},
         {Pressed, Held, Released, Up}},
        {"auto-repeat of an unseen key", Key, {{{Repeat}, 1}}, {Up}},
        {"click in one poll", Mouse, {{{P, R}, 1}, {{}, 2}}, {Pressed, Released, Up}},
        {"two clicks in one poll", Mouse, {{{P, R, P, R}, 4}}, {Pressed, Released, Pressed, Released}},
        {"release of a press never seen", Mouse, {{{R}, 1}, {{P, R}, 1}, {{}, 1}}, {Up, Pressed, Released}},
        {"a repeat-valued action reads as up", Mouse, {{{P, Repeat}, 1}, {{}, 1}}, {Pressed, Up}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detachInput();
        app.keys.clear();
        app.buttons.clear();
        for (const Poll& poll : c.polls) {
            for (int action : poll.actions) {
                c.device == Key ? key(action) : mouse(action);
            }
            // A pass of whole steps; none at all when the pass took no time.
            app.runSteps(poll.steps == 0 ? 0.0 : kMaxStep * (double(poll.steps) - 0.5));
        }
        EXPECT_EQ(c.device == Key ? app.keys : app.buttons, c.expected);
    }
}

// Several keys and buttons: a step reads each one's state, not the order of their actions, so a
// step sees at most one action of each and its presses before at most one release, and whatever
// cannot join it waits, with everything after it. Enter's release read with a later Down's press
// would choose the row Down moved to.
TEST_F(InputStepsTest, ActionsOfSeveralKeysAndButtonsAreSeenInTheOrderTheyCame) {
    constexpr int P = GLFW_PRESS;
    constexpr int R = GLFW_RELEASE;
    const InputControl Return{InputKey, GLFW_KEY_ENTER};
    const InputControl Down{InputKey, GLFW_KEY_DOWN};
    const InputControl Shift{InputKey, GLFW_KEY_LEFT_SHIFT};
    const InputControl Tab{InputKey, GLFW_KEY_TAB};
    const InputControl Click{InputMouseButton, GLFW_MOUSE_BUTTON_LEFT};
    struct Case {
        const char* name;
        std::vector<InputPoll> polls;
        ControlReadings expected;
    };
    const Case cases[] = {
        {"Return then Down in one poll",
         {{{{Return, P}, {Return, R}, {Down, P}, {Down, R}}, 4}},
         {{Return, "PRUU"}, {Down, "UUPR"}}},
        {"Down then Return in one poll",
         {{{{Down, P}, {Down, R}, {Return, P}, {Return, R}}, 4}},
         {{Down, "PRUU"}, {Return, "UUPR"}}},
        {"Return held, then its release and Down's press in one poll",
         {{{{Return, P}}, 1}, {{{Return, R}, {Down, P}}, 2}},
         {{Return, "PRU"}, {Down, "UUP"}}},
        {"Return held, then Down's press and Return's release in one poll",
         {{{{Return, P}}, 1}, {{{Down, P}, {Return, R}}, 2}},
         {{Return, "PRU"}, {Down, "UPH"}}},
        {"two presses in one poll share a step",
         {{{{Shift, P}, {Tab, P}}, 2}},
         {{Shift, "PH"}, {Tab, "PH"}}},
        {"Shift+Tab typed in one poll: Tab goes up while Shift is held",
         {{{{Shift, P}, {Tab, P}, {Tab, R}, {Shift, R}}, 4}},
         {{Shift, "PHRU"}, {Tab, "PRUU"}}},
        {"Return then a click in one poll",
         {{{{Return, P}, {Return, R}, {Click, P}, {Click, R}}, 4}},
         {{Return, "PRUU"}, {Click, "UUPR"}}},
        {"a click then Down in one poll",
         {{{{Click, P}, {Click, R}, {Down, P}, {Down, R}}, 4}},
         {{Click, "PRUU"}, {Down, "UUPR"}}},
        {"a release still waiting holds back the next poll's press",
         {{{{Return, P}, {Return, R}}, 1}, {{{Down, P}}, 2}},
         {{Return, "PRU"}, {Down, "UUP"}}},
        {"what waits through a pass without steps goes before the next poll's actions",
         {{{{Return, P}, {Return, R}, {Down, P}, {Down, R}}, 0}, {{{Tab, P}}, 5}},
         {{Return, "PRUUU"}, {Down, "UUPRU"}, {Tab, "UUUUP"}}},
        {"once everything was seen, the next action goes to the next step",
         {{{{Return, P}, {Return, R}}, 3}, {{{Down, P}}, 1}},
         {{Return, "PRUU"}, {Down, "UUUP"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detachInput();
        watch(app, c.expected);
        for (const InputPoll& poll : c.polls) {
            deliverInputPoll(poll);
            app.runSteps(poll.steps == 0 ? 0.0 : kMaxStep * (double(poll.steps) - 0.5));
        }
        expectReadings(app, c.expected);
    }
}

TEST_F(InputStepsTest, HeldKeyReadsPressedOnceThenHeldAndRepeatsChangeNothing) {
    key(GLFW_PRESS);
    pass();
    pass();
    key(GLFW_REPEAT);
    pass();
    key(GLFW_REPEAT);
    key(GLFW_REPEAT);
    pass();
    key(GLFW_RELEASE);
    pass();
    pass();
    EXPECT_EQ(app.keys, (States{ButtonPressed, ButtonHeld, ButtonHeld, ButtonHeld, ButtonReleased, ButtonUp}));
}

TEST_F(InputStepsTest, RepeatOfAnUnseenKeyLeavesItUp) {
    key(GLFW_REPEAT);
    pass();
    EXPECT_EQ(app.keys, (States{ButtonUp}));
}

TEST_F(InputStepsTest, PassOfThreeStepsSeesTheEdgeInTheFirstOnly) {
    key(GLFW_PRESS);
    pass(3);
    key(GLFW_RELEASE);
    pass(3);
    EXPECT_EQ(app.keys, (States{ButtonPressed, ButtonHeld, ButtonHeld, ButtonReleased, ButtonUp, ButtonUp}));
}

TEST_F(InputStepsTest, PassWithoutStepsKeepsTheEdgeForTheNextPass) {
    key(GLFW_PRESS);
    app.runSteps(0.0);
    pass();
    EXPECT_EQ(app.keys, (States{ButtonPressed}));
}

TEST_F(InputStepsTest, EdgeIsReadByEveryQueryOfItsStep) {
    key(GLFW_PRESS);
    EXPECT_EQ(keyState(app.watchedKey), ButtonPressed);
    EXPECT_EQ(keyState(app.watchedKey), ButtonPressed);
    EXPECT_EQ(keyState(app.watchedKey + 1), ButtonUp);
}

// A window re-created under a held button (the click that asked for it) gets the release without
// the press: that is no click in the new window; the next whole click is.
TEST_F(InputStepsTest, ReleaseOfAPressTheWindowNeverSawIsNoClick) {
    mouse(GLFW_PRESS);
    pass();
    detachInput();
    mouse(GLFW_RELEASE);
    pass();
    mouse(GLFW_PRESS);
    mouse(GLFW_RELEASE);
    pass();
    pass();
    EXPECT_EQ(app.buttons, (States{ButtonPressed, ButtonUp, ButtonPressed, ButtonReleased}));
}

TEST_F(InputStepsTest, MouseButtonsRecordEveryAction) {
    for (int button : {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_RIGHT}) {
        SCOPED_TRACE(button);
        app.watchedButton = button;
        app.buttons.clear();
        mouse(GLFW_PRESS);
        pass(2);
        mouse(GLFW_RELEASE);
        pass();
        mouse(GLFW_PRESS);
        mouse(GLFW_RELEASE);
        pass(2);
        mouse(GLFW_PRESS);
        pass();
        // Unlike keys, a repeat-valued action is recorded and reads as up.
        mouse(GLFW_REPEAT);
        pass();
        EXPECT_EQ(app.buttons, (States{ButtonPressed, ButtonHeld, ButtonReleased, ButtonPressed, ButtonReleased,
                                       ButtonPressed, ButtonUp}));
    }
    EXPECT_EQ(mouseButtonState(GLFW_MOUSE_BUTTON_MIDDLE), ButtonUp);
}

TEST_F(InputStepsTest, DetachInputForgetsKeysAndButtonsWithOrWithoutAWindow) {
    for (bool withApp : {false, true}) {
        SCOPED_TRACE(withApp);
        gInputApp = withApp ? &app : nullptr;   // the app has no window
        key(GLFW_PRESS);
        mouse(GLFW_PRESS);
        pass();
        ASSERT_EQ(keyState(app.watchedKey), ButtonHeld);
        ASSERT_EQ(mouseButtonState(app.watchedButton), ButtonHeld);
        detachInput();
        EXPECT_EQ(gInputApp, nullptr);
        EXPECT_EQ(keyState(app.watchedKey), ButtonUp);
        EXPECT_EQ(mouseButtonState(app.watchedButton), ButtonUp);
    }
}

// A real window under the X server: xdotool sends keys to it and they reach the key map through
// event polling. The window is shown but never focused and keys are sent to it by id: xdotool
// types into a focused window through XTEST, which lands wherever the focus is by then, and
// other tests may be focusing their own windows on the same display at the same time.
class RealWindowInputTest : public InputStepsTest {
protected:
    void SetUp() override {
        InputStepsTest::SetUp();
        ASSERT_TRUE(glfwInit()) << "needs a display (run under Xvfb)";
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
        GLFWwindow* window = glfwCreateWindow(320, 240, "input test", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        app.attachWindow(window);
        glfwShowWindow(window);
        xWindow = glfwGetX11Window(window);
        waitForEvents([&] { return glfwGetWindowAttrib(app.window, GLFW_VISIBLE) == GLFW_TRUE; });
    }
    void TearDown() override {
        InputStepsTest::TearDown();
        if (app.window != nullptr) {
            glfwDestroyWindow(app.window);
            app.window = nullptr;
        }
        glfwTerminate();
    }

    // Runs an xdotool key command ("key", "keydown", "keyup") for our window.
    bool xdotool(const char* command, const char* keyName) {
        const std::string line = std::string("xdotool ") + command + " --window " + std::to_string(xWindow) + " " +
                                 keyName + " >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }

    unsigned long xWindow = 0;
};

TEST_F(RealWindowInputTest, HeldKeyArrivesThroughEventPolling) {
    app.watchedKey = GLFW_KEY_A;
    ASSERT_TRUE(xdotool("keydown", "a"));
    ASSERT_TRUE(waitForEvents([&] { return keyState(GLFW_KEY_A) == ButtonPressed; }));
    pass();
    pass();
    ASSERT_TRUE(xdotool("keyup", "a"));
    ASSERT_TRUE(waitForEvents([&] { return keyState(GLFW_KEY_A) == ButtonReleased; }));
    pass();
    pass();
    EXPECT_EQ(app.keys, (States{ButtonPressed, ButtonHeld, ButtonReleased, ButtonUp}));
}

// The left button's actions, the game's cursor's moves and the focus's comings and goings, handed to
// the engine as the real window's event polls hand them, at the times the pacer's clock is moved to;
// each step's reading of the button described as "pressed at 10,20", "held from 10,20",
// "released 10,20 to 30,40" or "up". The window never has the focus: the engine holds the cursor
// where it is put.
class MouseEventsTest : public RealWindowInputTest {
protected:
    enum Kind { Press = GLFW_PRESS, Release = GLFW_RELEASE, MoveTo = 10, FocusLost, FocusCame, Wait };
    struct Event {
        Kind kind;
        float x = 0.0f;   // MoveTo; Wait: milliseconds
        float y = 0.0f;
    };
    struct Poll {
        std::vector<Event> events;
        int steps;
    };
    struct Case {
        const char* name;
        std::vector<Poll> polls;
        std::vector<std::string> expected;
    };

    static std::string describe(const MouseButtonReading& r) {
        const auto place = [](Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); };
        switch (r.state) {
        case ButtonPressed:
            return "pressed at " + place(r.pressPlace);
        case ButtonHeld:
            return "held from " + place(r.pressPlace);
        case ButtonReleased:
            return "released " + place(r.pressPlace) + " to " + place(r.releasePlace);
        default:
            return "up";
        }
    }

    void run(const Case& c) {
        SCOPED_TRACE(c.name);
        detachInput();
        gInputApp = &app;
        app.readings.clear();
        for (const Poll& poll : c.polls) {
            for (const Event& e : poll.events) {
                if (e.kind == MoveTo) {
                    placeGameCursor({e.x, e.y});
                } else if (e.kind == Wait) {
                    clock.advanceMs(int(e.x));
                } else if (e.kind == FocusLost || e.kind == FocusCame) {
                    onWindowFocus(app.window, e.kind == FocusCame ? GLFW_TRUE : GLFW_FALSE);
                } else {
                    mouse(e.kind);
                }
            }
            finishEventPoll();
            pass(poll.steps);
        }
        std::vector<std::string> seen;
        for (const MouseButtonReading& reading : app.readings) {
            seen.push_back(describe(reading));
        }
        EXPECT_EQ(seen, c.expected);
    }

    static Event moveTo(float x, float y) { return {MoveTo, x, y}; }
    static Event waitMs(int milliseconds) { return {Wait, float(milliseconds)}; }
    StillPacerClock clock;
    const Event P{Press};
    const Event R{Release};
    const Event lost{FocusLost};
    const Event came{FocusCame};
};

// A button's actions keep where the game's cursor stood when each came, whatever the cursor did
// later in the poll, and a release the place of its press, also once later actions have come.
TEST_F(MouseEventsTest, AButtonsActionsKeepWhereTheCursorStoodWhenTheyCame) {
    const Case cases[] = {
        {"pressed, moved, let go and moved in one poll",
         {{{moveTo(10, 20), P, moveTo(30, 40), R, moveTo(50, 60)}, 3}},
         {"pressed at 10,20", "released 10,20 to 30,40", "up"}},
        {"held through polls of moves",
         {{{moveTo(10, 20), P}, 1}, {{moveTo(30, 40)}, 1}, {{moveTo(50, 60), R, moveTo(70, 80)}, 2}},
         {"pressed at 10,20", "held from 10,20", "released 10,20 to 50,60", "up"}},
        {"let go, then pressed again before the release is read",
         {{{moveTo(10, 20), P}, 1}, {{moveTo(30, 40), R, moveTo(50, 60), P, R}, 3}},
         {"pressed at 10,20", "released 10,20 to 30,40", "pressed at 50,60", "released 50,60 to 50,60"}},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

// While the window is without the focus the engine holds the game's cursor where the player left it:
// the click that brings the focus back would land there, not where the pointer clicked. A press while
// the focus is away, in the poll the focus comes back in or the next, or within 100 ms of the focus
// (the window manager may pass the click on a moment after the focus) is no click, and neither is
// its release.
TEST_F(MouseEventsTest, TheClickThatBringsTheFocusBackIsNoClick) {
    const Case cases[] = {
        {"a click while the focus is away", {{{moveTo(10, 20), lost}, 1}, {{waitMs(500), P, R}, 2}}, {"up", "up", "up"}},
        {"the click that brings the focus back", {{{moveTo(10, 20), lost}, 1}, {{came, P, R}, 2}}, {"up", "up", "up"}},
        {"a click in the poll after the focus came, 101 ms later",
         {{{moveTo(10, 20), lost}, 1}, {{came}, 1}, {{waitMs(101), P, R}, 2}},
         {"up", "up", "up", "up"}},
        {"a click two polls and 99 ms after the focus came",
         {{{moveTo(10, 20), lost}, 1}, {{came}, 1}, {{waitMs(60)}, 1}, {{waitMs(39), P, R}, 2}},
         {"up", "up", "up", "up", "up"}},
        {"a click two polls and 101 ms after the focus came",
         {{{moveTo(10, 20), lost}, 1}, {{came}, 1}, {{waitMs(60)}, 1}, {{waitMs(41), P, R}, 2}},
         {"up", "up", "up", "pressed at 10,20", "released 10,20 to 10,20"}},
        {"a click with the focus kept", {{{moveTo(10, 20), P, R}, 2}}, {"pressed at 10,20", "released 10,20 to 10,20"}},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

// As the focus leaves, the library lets go of the button it holds in the same poll; the player let
// go of nothing. That release, and the player's own release later, which the library passes on
// again, are no click: the press was cancelled. The next click is one.
TEST_F(MouseEventsTest, AButtonHeldAsTheFocusLeavesIsNeverReleased) {
    const Case cases[] = {
        {"held as the focus leaves",
         {{{moveTo(10, 20), P}, 1}, {{lost, R}, 1}, {{}, 1}},
         {"pressed at 10,20", "up", "up"}},
        {"pressed in the poll the focus leaves in",
         {{{moveTo(10, 20), P, lost, R}, 2}, {{}, 1}},
         {"pressed at 10,20", "up", "up"}},
        {"let go by the player while the focus is away",
         {{{moveTo(10, 20), P}, 1}, {{lost, R}, 1}, {{waitMs(300), R}, 1}, {{waitMs(300), came}, 1}, {{}, 1}},
         {"pressed at 10,20", "up", "up", "up", "up"}},
        {"let go by the player once the focus is back, then a click",
         {{{moveTo(10, 20), P}, 1}, {{lost, R}, 1}, {{waitMs(300), came}, 1}, {{waitMs(300), R}, 1},
          {{waitMs(300), P, R}, 2}},
         {"pressed at 10,20", "up", "up", "up", "pressed at 10,20", "released 10,20 to 10,20"}},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

// The keys the X server reports down as the focus comes, as a case sets them: the table's keys
// never reach the server's keymap.
std::vector<int> gKeysDownOnTheServer;
std::vector<int> keysDownOnTheServer() { return gKeysDownOnTheServer; }

// Sets what a focus's arrival finds down for as long as it lives.
class ScriptedHeldKeys {
public:
    ScriptedHeldKeys() : saved(gHeldKeysQuery) { gHeldKeysQuery = keysDownOnTheServer; }
    ~ScriptedHeldKeys() { gHeldKeysQuery = saved; }
    ScriptedHeldKeys(const ScriptedHeldKeys&) = delete;
    ScriptedHeldKeys& operator=(const ScriptedHeldKeys&) = delete;

private:
    HeldKeysQuery saved;
};

// What the library hands over as the focus leaves with keys and buttons held: the focus, then a
// release of each, in one poll. Each is a cancel, never a release. A key still held as the focus
// comes back does nothing until it is let go; a release the window never saw the press of is none.
TEST_F(RealWindowInputTest, AKeyActsOnlyOnAPressAndAReleaseSeenWithTheFocus) {
    constexpr int P = GLFW_PRESS;
    constexpr int R = GLFW_RELEASE;
    const InputControl Return{InputKey, GLFW_KEY_ENTER};
    const InputControl Escape{InputKey, GLFW_KEY_ESCAPE};
    const InputControl Click{InputMouseButton, GLFW_MOUSE_BUTTON_LEFT};
    // An action, or the focus leaving (lost) or coming (came) when the control is null; the focus
    // comes with the keys the server then reports down.
    struct Event {
        const InputControl* control;
        int action;
        std::vector<int> keysDown = {};
    };
    const Event lost{nullptr, GLFW_FALSE, {}};
    const Event came{nullptr, GLFW_TRUE, {}};
    const Event cameWithReturnDown{nullptr, GLFW_TRUE, {GLFW_KEY_ENTER}};
    const Event cameWithEscapeDown{nullptr, GLFW_TRUE, {GLFW_KEY_ESCAPE}};
    struct Poll {
        std::vector<Event> events;
        int steps;
    };
    struct Case {
        const char* name;
        std::vector<Poll> polls;
        ControlReadings expected;
    };
    const Case cases[] = {
        {"Return held as the focus leaves",
         {{{{&Return, P}}, 1}, {{lost, {&Return, R}}, 2}},
         {{Return, "PUU"}}},
        {"Escape, Return and the left button held: all read up in one step",
         {{{{&Escape, P}, {&Return, P}, {&Click, P}}, 1}, {{lost, {&Escape, R}, {&Return, R}, {&Click, R}}, 2}},
         {{Escape, "PUU"}, {Return, "PUU"}, {Click, "PUU"}}},
        {"Return pressed in the poll the focus leaves in",
         {{{{&Return, P}, lost, {&Return, R}}, 3}},
         {{Return, "PUU"}}},
        {"Return let go once the focus is back, with no new press",
         {{{{&Return, P}}, 1}, {{lost, {&Return, R}}, 1}, {{cameWithReturnDown}, 1}, {{{&Return, R}}, 2}},
         {{Return, "PUUUU"}}},
        {"Return still held as the focus comes back: auto-repeat's press and the release do nothing, "
         "the next press acts",
         {{{{&Return, P}}, 1},
          {{lost, {&Return, R}}, 1},
          {{cameWithReturnDown, {&Return, P}}, 2},
          {{{&Return, R}}, 2},
          {{{&Return, P}}, 1},
          {{{&Return, R}}, 1}},
         {{Return, "PUUUUUPR"}}},
        {"Return let go while the focus was away acts at once on its next press",
         {{{{&Return, P}}, 1}, {{lost, {&Return, R}}, 1}, {{came}, 1}, {{{&Return, P}}, 1}, {{{&Return, R}}, 1}},
         {{Return, "PUUPR"}}},
        {"Escape tapped, then pressed while the focus was away and let go once it is back",
         {{{{&Escape, P}}, 1}, {{{&Escape, R}}, 1}, {{lost}, 1}, {{cameWithEscapeDown}, 1}, {{{&Escape, R}}, 2}},
         {{Escape, "PRUUUU"}}},
        {"a release of a key the window never saw go down",
         {{{{&Return, R}}, 2}},
         {{Return, "UU"}}},
        {"a focus that comes with no focus-out before it leaves a key the window has down alone",
         {{{{&Return, P}}, 1}, {{cameWithReturnDown}, 1}, {{{&Return, R}}, 2}},
         {{Return, "PHRU"}}},
        {"a release with the focus kept",
         {{{{&Return, P}}, 1}, {{{&Return, R}}, 2}},
         {{Return, "PRU"}}},
    };
    ScriptedHeldKeys heldKeys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detachInput();
        gInputApp = &app;
        watch(app, c.expected);
        for (const Poll& poll : c.polls) {
            for (const Event& e : poll.events) {
                if (e.control == nullptr) {
                    gKeysDownOnTheServer = e.keysDown;
                    onWindowFocus(app.window, e.action);
                } else {
                    deliverInputAction({*e.control, e.action});
                }
            }
            finishEventPoll();
            pass(poll.steps);
        }
        expectReadings(app, c.expected);
    }
}

// A re-created window starts with no key held over: its own focus asks the server anew.
TEST_F(RealWindowInputTest, ANewWindowForgetsTheKeysHeldOverTheFocus) {
    ScriptedHeldKeys heldKeys;
    gKeysDownOnTheServer = {GLFW_KEY_SPACE};
    onWindowFocus(app.window, GLFW_TRUE);
    detachInput();
    gInputApp = &app;
    key(GLFW_PRESS);
    pass();
    EXPECT_EQ(app.keys, (States{ButtonPressed}));
}

// The keys the window's callback was handed, in order, each passed on to the engine.
std::vector<int> gArrivedKeys;
void keyArrives(GLFWwindow* window, int key, int scancode, int action, int mods) {
    gArrivedKeys.push_back(key);
    onKey(window, key, scancode, action, mods);
}

// xdotool's key sends each press and its release at once: they come in one event poll, or in
// several with no step between, and every one of them is seen, of every key in the order it came.
TEST_F(RealWindowInputTest, QuickTapsArriveThroughEventPollingAndEachReadsPressedThenReleased) {
    app.watchedKey = GLFW_KEY_DOWN;
    app.watchedControls = {{InputKey, GLFW_KEY_X}};
    gArrivedKeys.clear();
    glfwSetKeyCallback(app.window, keyArrives);
    ASSERT_TRUE(xdotool("key --delay 0", "Down Down Down x"));
    // The X server delivers a window's events in order: once the last key is in, so are the taps.
    // It is in before a step sees it, behind the taps.
    ASSERT_TRUE(waitForEvents([] { return !gArrivedKeys.empty() && gArrivedKeys.back() == GLFW_KEY_X; },
                              std::chrono::seconds(10)));
    for (int step = 0; step < 7; ++step) {
        pass();
    }
    EXPECT_EQ(app.keys, (States{ButtonPressed, ButtonReleased, ButtonPressed, ButtonReleased, ButtonPressed,
                                ButtonReleased, ButtonUp}));
    EXPECT_EQ(app.controlStates[0],
              (States{ButtonUp, ButtonUp, ButtonUp, ButtonUp, ButtonUp, ButtonUp, ButtonPressed}));
}

TEST_F(RealWindowInputTest, DetachedWindowDeliversNothing) {
    ASSERT_TRUE(xdotool("key", "b"));
    ASSERT_TRUE(waitForEvents([] { return keyState(GLFW_KEY_B) != ButtonUp; }, std::chrono::seconds(10)));

    detachInput();
    EXPECT_EQ(gInputApp, nullptr);
    EXPECT_EQ(keyState(GLFW_KEY_B), ButtonUp);
    EXPECT_EQ(glfwSetKeyCallback(app.window, nullptr), nullptr);
    EXPECT_EQ(glfwSetMouseButtonCallback(app.window, nullptr), nullptr);
    ASSERT_TRUE(xdotool("key", "b"));
    EXPECT_FALSE(waitForEvents([] { return keyState(GLFW_KEY_B) != ButtonUp; }, std::chrono::milliseconds(300)));
}

// The captured cursor through the real loop, on an X server of the test's own. Each step of a
// script runs in a frame's draw and is tried again in the frames that follow until it reports done,
// so a busy machine gets the time it needs; a step still not done after kStepLimit fails the test.
constexpr auto kStepLimit = std::chrono::seconds(20);

class CursorScriptApp : public TavrikApp {
public:
    using Step = std::function<bool()>;

    explicit CursorScriptApp(bool fullscreen) : TavrikApp(AppConfig()), fullscreen(fullscreen) {}
    void init() override { setWindowMode(fullscreen); }
    void update(float) override {
        leftButton.push_back(mouseButtonState(GLFW_MOUSE_BUTTON_LEFT));
        returnKey.push_back(keyState(GLFW_KEY_ENTER));
    }
    void draw() override {
        const auto now = std::chrono::steady_clock::now();
        if (step == 0 && stepStart == std::chrono::steady_clock::time_point()) {
            stepStart = now;
        }
        if (step >= script.size()) {
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            return;
        }
        if (script[step].second()) {
            ++step;
            stepStart = now;
        } else if (now - stepStart > kStepLimit) {
            failedStep = script[step].first;
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        }
    }

    static std::pair<double, double> cursor() {
        const Vec2 place = gameCursor();
        return {double(place.x), double(place.y)};
    }
    bool focused() const { return glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE; }
    // Asks for the focus, again every second until it has come.
    bool focus() {
        const auto now = std::chrono::steady_clock::now();
        if (!focused() && now - lastFocusRequest > std::chrono::seconds(1)) {
            glfwFocusWindow(window);
            lastFocusRequest = now;
        }
        return focused();
    }
    // Gives the focus to another window, made at the first call; true once the focus has left.
    bool focusElsewhere() {
        if (other == nullptr) {
            other = glfwCreateWindow(100, 100, "other", nullptr, nullptr);
        }
        if (other != nullptr && focused()) {
            glfwFocusWindow(other);
        }
        return other != nullptr && !focused();
    }

    bool fullscreen;
    std::vector<std::pair<const char*, Step>> script;   // what each step waits for, and the step
    std::size_t step = 0;
    std::chrono::steady_clock::time_point stepStart;
    std::chrono::steady_clock::time_point lastFocusRequest;
    GLFWwindow* other = nullptr;   // the window the focus leaves for
    const char* failedStep = nullptr;
    std::vector<ButtonState> leftButton;   // as each step read it
    std::vector<ButtonState> returnKey;
};

using Position = std::pair<double, double>;

// The library's enters, focuses and left-button releases as they come, handed on to the engine.
int gEnters = 0;
int gFocuses = 0;
int gLeftReleases = 0;
void countEnter(GLFWwindow* window, int entered) {
    gEnters += entered == GLFW_TRUE ? 1 : 0;
    onCursorEnter(window, entered);
}
void countFocus(GLFWwindow* window, int focused) {
    gFocuses += focused == GLFW_TRUE ? 1 : 0;
    onWindowFocus(window, focused);
}
void countLeftRelease(GLFWwindow* window, int button, int action, int mods) {
    gLeftReleases += button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_RELEASE ? 1 : 0;
    onMouseButton(window, button, action, mods);
}

// Full screen at 1920 x 1080, with no window manager to hand out the focus. The library centres the
// pointer on the new window, and the cursor starts there, in virtual units (1280 x 720). The
// enter of the pointer, reported at its place before the centring, and the capture of the pointer
// when the focus comes (which this X server reports as a move to its corner) are no moves; the
// player's motion that follows is one. So is the capture when the focus comes back from another window.
TEST(CapturedCursor, StartsAtThePointerInVirtualUnitsAndMovesOnlyByThePlayersMotion) {
    NoPendingStopSignal noStop;
    PrivateXServer xServer("1920x1080x24");
    ASSERT_TRUE(xServer.ok());
    ASSERT_EQ(std::system("xdotool mousemove 300 200 >/dev/null 2>&1"), 0);
    CursorScriptApp app(true);
    gApp = &app;
    gEnters = 0;
    gFocuses = 0;
    Position atStart;
    Position afterEnter;
    Position afterFocus;
    Position afterRefocus;
    Position afterMotion;
    app.script = {
        {"the window to be up", [&] {
             atStart = app.cursor();
             glfwSetCursorEnterCallback(app.window, countEnter);
             glfwSetWindowFocusCallback(app.window, countFocus);
             return true;
         }},
        {"the enter", [&] { return gEnters > 0; }},
        {"a frame after the enter", [&] {
             afterEnter = app.cursor();
             return true;
         }},
        {"the focus", [&] { return app.focus() && gFocuses > 0; }},
        {"a frame after the focus", [&] {
             afterFocus = app.cursor();
             return true;
         }},
        {"the focus to leave for another window", [&] { return app.focusElsewhere(); }},
        {"the focus to come back", [&] { return app.focus() && gFocuses > 1; }},
        {"a frame after the focus came back", [&] {
             afterRefocus = app.cursor();
             return std::system("xdotool mousemove_relative -- 30 20 >/dev/null 2>&1") == 0;
         }},
        {"the player's motion", [&] { return app.cursor() != afterRefocus; }},
        {"a frame after the motion", [&] {
             afterMotion = app.cursor();
             return true;
         }},
    };
    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;
    ASSERT_EQ(app.failedStep, nullptr) << "no " << app.failedStep << " within " << kStepLimit.count() << " s";
    EXPECT_EQ(atStart, Position(640.0, 360.0)) << "the screen's centre in virtual units";
    EXPECT_EQ(afterEnter, Position(640.0, 360.0));
    EXPECT_EQ(afterFocus, Position(640.0, 360.0));
    EXPECT_EQ(afterRefocus, Position(640.0, 360.0));
    EXPECT_EQ(afterMotion, Position(670.0, 380.0));
}

// The library's own moves, called as it would during a frame's event poll (the loop's own poll
// follows), on a focused window: the move that comes with an enter, or with the focus, is undone
// unless the pointer already stood where the cursor was; the player's moves in later frames count,
// and so does the player's move that follows an enter's jump in the same poll.
TEST(CapturedCursor, OnlyTheJumpThatComesWithAnEnterOrAFocusIsUndone) {
    struct Case {
        const char* name;
        void (*announce)(GLFWwindow*);   // the enter or the focus, as the library reports it
        bool jumpComes;                  // false: the pointer stood where the cursor was
        bool playerMovesInThePoll;       // the player's move follows the jump in the same poll
    };
    const auto enter = [](GLFWwindow* window) { onCursorEnter(window, GLFW_TRUE); };
    const auto focus = [](GLFWwindow* window) { onWindowFocus(window, GLFW_TRUE); };
    const Case cases[] = {
        {"enter with its jump", enter, true, false},
        {"enter with its jump, then the player's move in the same poll", enter, true, true},
        {"enter at the cursor's place", enter, false, false},
        {"focus with the capture's move", focus, true, false},
        {"focus at the cursor's place", focus, false, false},
    };
    NoPendingStopSignal noStop;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateXServer xServer;
        ASSERT_TRUE(xServer.ok());
        CursorScriptApp app(false);
        gApp = &app;
        // The library moving the captured cursor, and telling the application so.
        const auto cursorMovesTo = [&app](double x, double y) {
            glfwSetCursorPos(app.window, x, y);
            onCursorPos(app.window, x, y);
        };
        Position afterJump;
        Position afterMove;
        Position afterNextMove;
        app.script = {
            {"the focus", [&] { return app.focus(); }},
            {"a frame after the focus", [] { return true; }},
            {"a frame for the jump", [&] {
                 cursorMovesTo(100.0, 100.0);
                 c.announce(app.window);
                 if (c.jumpComes) {
                     cursorMovesTo(500.0, 300.0);
                 }
                 if (c.playerMovesInThePoll) {
                     cursorMovesTo(130.0, 110.0);
                 }
                 afterJump = app.cursor();
                 return true;
             }},
            {"a frame for the player's move", [&] {
                 cursorMovesTo(160.0, 120.0);
                 afterMove = app.cursor();
                 return true;
             }},
            {"a frame for the next move", [&] {
                 cursorMovesTo(200.0, 150.0);
                 afterNextMove = app.cursor();
                 return true;
             }},
        };
        EXPECT_EQ(app.run(), 0);
        gApp = nullptr;
        ASSERT_EQ(app.failedStep, nullptr) << "no " << app.failedStep << " within " << kStepLimit.count() << " s";
        EXPECT_EQ(afterJump, c.playerMovesInThePoll ? Position(130.0, 110.0) : Position(100.0, 100.0));
        EXPECT_EQ(afterMove, Position(160.0, 120.0));
        EXPECT_EQ(afterNextMove, Position(200.0, 150.0));
    }
}

// The real thing: the focus comes back to the full-screen window together with a click, as a window
// manager that focuses on click passes the click on. That click reaches no step; the next one does.
TEST(FocusingClick, TheClickThatBringsTheFocusBackReachesNoStep) {
    NoPendingStopSignal noStop;
    PrivateXServer xServer("1920x1080x24");
    ASSERT_TRUE(xServer.ok());
    CursorScriptApp app(true);
    gApp = &app;
    std::size_t focusingClickStep = 0;   // steps read before the focusing click was sent
    std::size_t nextClickStep = 0;
    double focusSeenAt = 0.0;
    const auto clicked = [&](std::size_t from) {
        return std::count(app.leftButton.begin() + std::ptrdiff_t(from), app.leftButton.end(), ButtonReleased) > 0;
    };
    app.script = {
        {"the focus", [&] { return app.focus(); }},
        {"the focus to leave for another window", [&] { return app.focusElsewhere(); }},
        {"the pointer over the game's window, away from the other",
         [] { return std::system("xdotool mousemove 900 500 >/dev/null 2>&1") == 0; }},
        {"the focus and a click sent together", [&] {
             focusingClickStep = app.leftButton.size();
             glfwFocusWindow(app.window);
             return std::system("xdotool click 1 >/dev/null 2>&1") == 0;
         }},
        {"the focus", [&] {
             focusSeenAt = gPacerClock->now();
             return app.focused();
         }},
        {"the focusing click's time to pass", [&] { return gPacerClock->now() - focusSeenAt > kFocusingClickTime; }},
        {"the next click sent", [&] {
             nextClickStep = app.leftButton.size();
             return std::system("xdotool click 1 >/dev/null 2>&1") == 0;
         }},
        {"the next click", [&] { return clicked(nextClickStep); }},
    };
    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;
    ASSERT_EQ(app.failedStep, nullptr) << "no " << app.failedStep << " within " << kStepLimit.count() << " s";
    ASSERT_LT(focusingClickStep, nextClickStep);
    const std::vector<ButtonState> withTheFocus(app.leftButton.begin() + std::ptrdiff_t(focusingClickStep),
                                                app.leftButton.begin() + std::ptrdiff_t(nextClickStep));
    EXPECT_EQ(std::count(withTheFocus.begin(), withTheFocus.end(), ButtonUp), std::ptrdiff_t(withTheFocus.size()))
        << "the focusing click reached a step";
    const auto next = std::find(app.leftButton.begin() + std::ptrdiff_t(nextClickStep), app.leftButton.end(), ButtonPressed);
    ASSERT_NE(next, app.leftButton.end()) << "the next click's press reached no step";
    EXPECT_NE(std::find(next, app.leftButton.end(), ButtonReleased), app.leftButton.end());
}

// The real thing: the left button and Return held as the focus leaves for another window, then let
// go. The library reports both as let go as the focus leaves, and passes the button's release on
// again when the player lets go; no step reads either as released. The next click is one.
TEST(FocusLoss, WhatIsHeldAsTheFocusLeavesIsNeverReleased) {
    NoPendingStopSignal noStop;
    PrivateXServer xServer("1920x1080x24");
    ASSERT_TRUE(xServer.ok());
    CursorScriptApp app(true);
    gApp = &app;
    gLeftReleases = 0;
    double focusSeenAt = 0.0;
    std::size_t heldFrom = 0;   // steps read before the press
    std::size_t nextClickStep = 0;
    const auto xdotool = [](const char* command) {
        return std::system((std::string("xdotool ") + command + " >/dev/null 2>&1").c_str()) == 0;
    };
    const auto seen = [&](const std::vector<ButtonState>& states, std::size_t from, ButtonState state) {
        return std::find(states.begin() + std::ptrdiff_t(from), states.end(), state) != states.end();
    };
    app.script = {
        {"the window to be up", [&] {
             glfwSetMouseButtonCallback(app.window, countLeftRelease);
             return true;
         }},
        {"the focus", [&] {
             focusSeenAt = gPacerClock->now();
             return app.focus();
         }},
        {"the focusing click's time to pass", [&] { return gPacerClock->now() - focusSeenAt > kFocusingClickTime; }},
        {"the button and Return pressed", [&] {
             heldFrom = app.leftButton.size();
             return xdotool("mousedown 1 keydown Return");
         }},
        {"both held", [&] {
             return seen(app.leftButton, heldFrom, ButtonHeld) && seen(app.returnKey, heldFrom, ButtonHeld);
         }},
        {"the focus to leave for another window", [&] { return app.focusElsewhere(); }},
        {"the library's release as the focus left", [] { return gLeftReleases > 0; }},
        // Over the game's window, away from the other, so the button's release comes to the game.
        {"the player letting go", [&] { return xdotool("mousemove 900 500 mouseup 1 keyup Return"); }},
        {"the player's release passed on", [] { return gLeftReleases > 1; }},
        {"the focus to come back", [&] {
             focusSeenAt = gPacerClock->now();
             return app.focus();
         }},
        {"the focusing click's time to pass again",
         [&] { return gPacerClock->now() - focusSeenAt > kFocusingClickTime; }},
        {"the next click sent", [&] {
             nextClickStep = app.leftButton.size();
             return xdotool("click 1");
         }},
        {"the next click", [&] { return seen(app.leftButton, nextClickStep, ButtonReleased); }},
    };
    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;
    ASSERT_EQ(app.failedStep, nullptr) << "no " << app.failedStep << " within " << kStepLimit.count() << " s";
    const std::vector<ButtonState> left(app.leftButton.begin() + std::ptrdiff_t(heldFrom),
                                        app.leftButton.begin() + std::ptrdiff_t(nextClickStep));
    const std::vector<ButtonState> enter(app.returnKey.begin() + std::ptrdiff_t(heldFrom), app.returnKey.end());
    EXPECT_EQ(std::count(left.begin(), left.end(), ButtonReleased), 0) << "the held button read as let go";
    EXPECT_EQ(std::count(enter.begin(), enter.end(), ButtonReleased), 0) << "the held Return read as let go";
    EXPECT_EQ(left.back(), ButtonUp);
    EXPECT_EQ(enter.back(), ButtonUp);
}

} // namespace
