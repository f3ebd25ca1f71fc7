// Game controllers: arrival, removal, order, per-step edges and axes, read from SDL virtual pads.
#include "engine/controllers.h"
#include "support/virtual_pad.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts calls of the change callback while countChange is installed; the fixture's SetUp and the
// start test set it back to 0, so each expected count covers one test only.
int gChangeCalls = 0;
void countChange() { ++gChangeCalls; }

// Collects the ids of gControllers in list order, so the order of arrival and removal can be
// checked with one vector comparison.
std::vector<int> listedIds() {
    std::vector<int> ids;
    for (const ControllerEntry& entry : gControllers) {
        ids.push_back(entry.id);
    }
    return ids;
}

class ControllersTest : public ::testing::Test {
protected:
    // The counter is installed only after initControllers, so nothing listed during start-up
    // reaches it; TearDown clears it before shutdownControllers runs.
    void SetUp() override {
        gChangeCalls = 0;
        initControllers();
        gControllerChangeCallback = countChange;
    }
    void TearDown() override {
        gControllerChangeCallback = nullptr;
        shutdownControllers();
    }
};

// One arrival gives exactly one callback, on the step that lists the pad.
TEST_F(ControllersTest, ArrivalListsThePadOnceAndCallsBackOnce) {
    ASSERT_TRUE(gControllers.empty());
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.ok()) << SDL_GetError();

    updateControllers();
    ASSERT_EQ(gControllers.size(), 1u);
    EXPECT_EQ(gControllers[0].id, pad.id);
    EXPECT_EQ(controllerName(pad.id), "Test Pad");
    EXPECT_TRUE(controllerState(pad.id).connected);
    EXPECT_EQ(gChangeCalls, 1);

    // Steps with nothing plugged or unplugged must neither list the pad again nor call back again.
    for (int step = 0; step < 5; ++step) {
        updateControllers();
    }
    EXPECT_EQ(gControllers.size(), 1u);
    EXPECT_EQ(gChangeCalls, 1);

    // Unknown ids give the rest state and no name.
    const ControllerState unknown = controllerState(pad.id + 100);
    EXPECT_FALSE(unknown.connected);
    EXPECT_EQ(unknown.a, ButtonUp);
    EXPECT_EQ(controllerName(pad.id + 100), "");
}

TEST_F(ControllersTest, EachPadIsOpenedOnceAndClosedWhenItLeaves) {
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.ok());
    updateControllers();
    ASSERT_EQ(gControllers.size(), 1u);
    // The handle stored by the first step must still be the one stored after each of the twenty
    // following steps.
    SDL_GameController* handle = gControllers[0].controller;
    ASSERT_NE(handle, nullptr);
    for (int step = 0; step < 20; ++step) {
        updateControllers();
        EXPECT_EQ(gControllers[0].controller, handle);
    }

    // Unplugging is the second change after the arrival, so the count reaches 2 on the step that
    // sees it.
    pad.unplug();
    updateControllers();
    EXPECT_TRUE(gControllers.empty());
    EXPECT_EQ(gChangeCalls, 2);
    // One close undid the one open: SDL no longer holds the controller after twenty steps.
    EXPECT_EQ(SDL_GameControllerFromInstanceID(pad.id), nullptr);
}

TEST_F(ControllersTest, ListKeepsOrderOfArrival) {
    // Both pads exist before the first step, so they arrive together: one callback for the two,
    // listed in the order they were plugged.
    VirtualPad first("Pad One");
    VirtualPad second("Pad Two");
    updateControllers();
    ASSERT_EQ(listedIds(), (std::vector<int>{first.id, second.id}));
    EXPECT_EQ(gChangeCalls, 1);

    VirtualPad third("Pad Three");
    updateControllers();
    EXPECT_EQ(listedIds(), (std::vector<int>{first.id, second.id, third.id}));
    EXPECT_EQ(gChangeCalls, 2);

    // Removing the first pad closes the gap without reordering the other two, and their names
    // still match their ids.
    first.unplug();
    updateControllers();
    EXPECT_EQ(listedIds(), (std::vector<int>{second.id, third.id}));
    EXPECT_EQ(controllerName(second.id), "Pad Two");
    EXPECT_EQ(controllerName(third.id), "Pad Three");
    EXPECT_EQ(gChangeCalls, 3);
}

// Pairs an SDL button with the ControllerState member it feeds, through a pointer to member, so
// one loop can check every button; the label names the case in failure traces.
struct ButtonCase {
    SDL_GameControllerButton button;
    ButtonState ControllerState::*field;
    const char* label;
};

// Fifteen buttons, one entry each; buttonsNotUp counts over this same table, so a field left out
// here is checked by neither.
const ButtonCase kButtonCases[] = {
    {SDL_CONTROLLER_BUTTON_A, &ControllerState::a, "a"},
    {SDL_CONTROLLER_BUTTON_B, &ControllerState::b, "b"},
    {SDL_CONTROLLER_BUTTON_X, &ControllerState::x, "x"},
    {SDL_CONTROLLER_BUTTON_Y, &ControllerState::y, "y"},
    {SDL_CONTROLLER_BUTTON_BACK, &ControllerState::back, "back"},
    {SDL_CONTROLLER_BUTTON_GUIDE, &ControllerState::guide, "guide"},
    {SDL_CONTROLLER_BUTTON_START, &ControllerState::start, "start"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, &ControllerState::leftStick, "leftStick"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, &ControllerState::rightStick, "rightStick"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, &ControllerState::leftShoulder, "leftShoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, &ControllerState::rightShoulder, "rightShoulder"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, &ControllerState::dpadUp, "dpadUp"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, &ControllerState::dpadDown, "dpadDown"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, &ControllerState::dpadLeft, "dpadLeft"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, &ControllerState::dpadRight, "dpadRight"},
};

// How many of the pad's fifteen buttons read anything but ButtonUp.
int buttonsNotUp(const ControllerState& state) {
    int count = 0;
    for (const ButtonCase& other : kButtonCases) {
        // state.*other.field reads the member the pointer names: for the first entry,
        // &ControllerState::a reads state.a.
        count += state.*other.field != ButtonUp ? 1 : 0;
    }
    return count;
}

TEST_F(ControllersTest, EveryButtonHasOneEdgePerStepAndOnlyItsOwnField) {
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.ok());
    // A first step lists the pad, so its arrival does not fall on the same step as the first
    // press.
    updateControllers();
    for (const ButtonCase& c : kButtonCases) {
        SCOPED_TRACE(c.label);
        pad.setButton(c.button, true);
        updateControllers();
        EXPECT_EQ(controllerState(pad.id).*c.field, ButtonPressed);
        // Only the pressed button may read anything but ButtonUp, which catches one SDL button
        // feeding two fields.
        EXPECT_EQ(buttonsNotUp(controllerState(pad.id)), 1);
        // The cycle per button: ButtonPressed on the step that sees the press, ButtonHeld on each
        // step after while it stays down, ButtonReleased on the step that sees it let go, ButtonUp
        // on the next.
        for (int step = 0; step < 3; ++step) {
            updateControllers();
            EXPECT_EQ(controllerState(pad.id).*c.field, ButtonHeld);
        }
        pad.setButton(c.button, false);
        updateControllers();
        EXPECT_EQ(controllerState(pad.id).*c.field, ButtonReleased);
        updateControllers();
        EXPECT_EQ(controllerState(pad.id).*c.field, ButtonUp);
        // All fifteen are back at ButtonUp, so the next case starts from rest.
        EXPECT_EQ(buttonsNotUp(controllerState(pad.id)), 0);
    }
}

TEST_F(ControllersTest, ButtonHeldWhilePluggingInReadsPressedFirst) {
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.ok());
    // The button is down before the first step lists the pad, and still the first reading is the
    // press edge rather than ButtonHeld.
    pad.setButton(SDL_CONTROLLER_BUTTON_START, true);
    updateControllers();
    EXPECT_EQ(controllerState(pad.id).start, ButtonPressed);
    updateControllers();
    EXPECT_EQ(controllerState(pad.id).start, ButtonHeld);
}

// One raw axis value, the ControllerState member it should reach and the float it should read
// there.
struct AxisCase {
    SDL_GameControllerAxis axis;
    float ControllerState::*field;
    Sint16 raw;
    float expected;
};

// Stick values are raw / 32767: 16384 gives about 0.50002 and -100 about -0.00305; the trigger
// rows expect 1 for 32767 and 0 for -32768.
TEST_F(ControllersTest, SticksAndTriggersAreRawOver32767) {
    const AxisCase cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, &ControllerState::leftX, 32767, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, &ControllerState::leftX, -32768, -32768.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, &ControllerState::leftY, 16384, 16384.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, &ControllerState::rightX, -100, -100.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, &ControllerState::rightY, 32767, 1.0f},
        // Triggers span the whole joystick range: fully pulled is 1, at rest 0.
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, &ControllerState::leftTrigger, 32767, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, &ControllerState::leftTrigger, -32768, 0.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, &ControllerState::rightTrigger, 32767, 1.0f},
    };
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.ok());
    // All cases run on one pad in turn and each sets a single axis, so earlier axes keep their
    // last value: leftX still holds -32768 from the second row when it is read after the loop, and
    // -32768 / 32767 is about -1.00003.
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " raw " << c.raw);
        pad.setAxis(c.axis, c.raw);
        updateControllers();
        const ControllerState state = controllerState(pad.id);
        EXPECT_FLOAT_EQ(state.*c.field, c.expected);
    }
    EXPECT_LT(controllerState(pad.id).leftX, -1.0f);   // -32768 reads slightly below -1
}

// A snapshot with connected false leaves axes and buttons as they were: a stays ButtonPressed
// through two such updates instead of moving on to ButtonHeld, and only connected changes.
TEST(ControllerStateTest, DetachedReadingKeepsLastValues) {
    ControllerState state;
    ControllerSnapshot live;
    live.connected = true;
    live.leftX = 0.5f;
    live.rightTrigger = 0.75f;
    // A true button in the first connected snapshot is the press edge.
    live.a = true;
    state.updateFrom(live);
    ASSERT_EQ(state.a, ButtonPressed);

    ControllerSnapshot detached;   // defaults: not connected, everything at rest
    state.updateFrom(detached);
    state.updateFrom(detached);
    EXPECT_FALSE(state.connected);
    EXPECT_FLOAT_EQ(state.leftX, 0.5f);
    EXPECT_FLOAT_EQ(state.rightTrigger, 0.75f);
    EXPECT_EQ(state.a, ButtonPressed);

    // resetControllerState is what brings the kept values back to rest.
    resetControllerState(state);
    EXPECT_FALSE(state.connected);
    EXPECT_FLOAT_EQ(state.leftX, 0.0f);
    EXPECT_EQ(state.a, ButtonUp);
}

// SDL_PeepEvents with SDL_PEEKEVENT and no array counts the queued events of every type without
// removing them, so any event a step left behind shows as a nonzero count.
TEST_F(ControllersTest, StepsLeaveNoEventsInSdlsQueue) {
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.ok());
    for (int step = 0; step < 10; ++step) {
        // The button flips and the axis moves on every step, so each step has input that SDL could
        // have queued as events.
        pad.setButton(SDL_CONTROLLER_BUTTON_A, step % 2 == 0);
        pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, Sint16(step * 1000));
        updateControllers();
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
    }
}

TEST(ControllersStartTest, PadsPresentAtStartAreListedBeforeTheFirstStep) {
    // The joystick subsystem is started here so the virtual pad can exist before initControllers;
    // it is quit at the end, after the check that shutdownControllers left the game controller
    // subsystem down.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    gChangeCalls = 0;
    {
        VirtualPad pad("Early Pad");
        ASSERT_TRUE(pad.ok());
        initControllers();
        EXPECT_EQ(listedIds(), std::vector<int>{pad.id});
        // Listed before the game sets its callback, so its first step sees no change.
        gControllerChangeCallback = countChange;
        updateControllers();
        EXPECT_EQ(listedIds(), std::vector<int>{pad.id});
        EXPECT_EQ(gChangeCalls, 0);
        // Only the controller layer runs: no video, which would bring a second display connection.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        // Cleared before shutdownControllers, as the fixture's TearDown does.
        gControllerChangeCallback = nullptr;
    }
    shutdownControllers();
    EXPECT_TRUE(gControllers.empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// A second initControllers after shutdownControllers must still pick up a newly plugged pad on its
// first step.
TEST(ControllersStartTest, RestartsAfterShutdown) {
    initControllers();
    shutdownControllers();
    initControllers();
    {
        VirtualPad pad("Second Life");
        ASSERT_TRUE(pad.ok());
        updateControllers();
        EXPECT_EQ(listedIds(), std::vector<int>{pad.id});
    }
    shutdownControllers();
    EXPECT_TRUE(gControllers.empty());
}

// SDL must not swallow the signals that end the program: a child with controllers started
// still dies of them.
TEST(ControllersStartTest, InterruptAndTerminateStillEndTheProgram) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // Each signal gets its own child, so the first signal's death does not stop the second
        // case.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As the game starts: the signal's default action, whatever this process set before.
            std::signal(signal, SIG_DFL);
            initControllers();
            // With the default action the process ends here; if the signal were caught instead,
            // the child would go on to update and _exit(0), which the parent then sees as a normal
            // exit.
            raise(signal);
            updateControllers();
            // _exit skips the atexit handlers and stdio flushing the child inherited from the test
            // runner.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // On a normal exit the message shows the child's exit status.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

} // namespace
