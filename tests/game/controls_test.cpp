// Control mapping: keyboard and mouse through the real key maps, controllers through SDL virtual pads,
// the device in effect, menu navigation with its repeat, the cursor and the hint texts.
#include "game/controls.h"

#include "engine/controllers.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "game/camera.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "support/private_x_server.h"
#include "support/virtual_pad.h"
#include "support/wait_for_events.h"
#include "support/window_only_app.h"
#include "text/format.h"
#include "text/strings.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// From GLFW's native access; its header would bring Xlib's macros, which clash with GoogleTest.
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace {

// One menu step is a thirtieth of a second, so the 0.25 s menu repeat delay is crossed on the
// eighth step after a move. After seven steps the timer holds 7/30 ≈ 0.233 s, and after eight it
// holds 8/30 ≈ 0.267 s.
constexpr float kStep = 1.0f / 30.0f;

// These helpers call the input callbacks directly with a null window, a zero scancode and no
// modifiers, so no GLFW window or event loop is needed to change the key and button state.
void press(int key) { onKey(nullptr, key, 0, GLFW_PRESS, 0); }
void release(int key) { onKey(nullptr, key, 0, GLFW_RELEASE, 0); }
void pressMouse(int button) { onMouseButton(nullptr, button, GLFW_PRESS, 0); }
void releaseMouse(int button) { onMouseButton(nullptr, button, GLFW_RELEASE, 0); }
// The step counter moves on after a step's update, as the run loop does.
void endStep() { ++gUpdateCounter; }

// Control state lives in globals: the chosen device, the controller id, the dead zone, the menu
// repeat timer and the held-over set. Each test therefore starts from a reset and ends with the
// input detached, so no key stays down into the next test.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        detachInput();
        gControlType = ControlType::KeyboardMouse;
        gActiveControllerId = -1;
        gStickDeadzone = 0.18f;
        // Clearing the input first means this call records nothing as held over from an earlier
        // test.
        ignoreHeldMenuInputsUntilReleased();   // nothing is down: nothing is held over
        // Starting at the repeat delay means the first menu step already has the timer past 0.25
        // s.
        gMenuRepeatTimer = 0.25f;
    }
    void TearDown() override { detachInput(); }

    // One application step of the menus: the repeat timer advances, then the menu reads its input.
    MenuInput menuStep() {
        // The timer must advance before the read so that the read compares this step's time
        // against the delay. endStep comes last, so a press made before the call still counts as
        // fresh in this read.
        gMenuRepeatTimer += kStep;
        const MenuInput input = readMenuInput();
        endStep();
        return input;
    }
};

// When opposite keys are both down in play, Left and Up win. Order does not matter: {D, A} gives
// -1. A diagonal is scaled to length one, at ±√0.5 ≈ 0.7071 per axis. In {Right, S, Up}, Up beats
// S, which gives (1, -1), scaled to (d, -d).
TEST_F(ControlsTest, KeysMoveWithLeftAndUpWinningAndDiagonalsOfLengthOne) {
    struct Case {
        std::vector<int> keys;
        float x;
        float y;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{}, 0.0f, 0.0f},
        {{kKeyLeft}, -1.0f, 0.0f},
        {{kKeyA}, -1.0f, 0.0f},
        {{kKeyRight}, 1.0f, 0.0f},
        {{kKeyD}, 1.0f, 0.0f},
        {{kKeyUp}, 0.0f, -1.0f},
        {{kKeyW}, 0.0f, -1.0f},
        {{kKeyDown}, 0.0f, 1.0f},
        {{kKeyS}, 0.0f, 1.0f},
        {{kKeyLeft, kKeyRight}, -1.0f, 0.0f},
        {{kKeyD, kKeyA}, -1.0f, 0.0f},
        {{kKeyUp, kKeyDown}, 0.0f, -1.0f},
        {{kKeyS, kKeyW}, 0.0f, -1.0f},
        {{kKeyW, kKeyD}, d, -d},
        {{kKeyDown, kKeyLeft}, -d, d},
        {{kKeyRight, kKeyS, kKeyUp}, d, -d},
    };
    for (const Case& c : cases) {
        // Each case starts with no keys down, so keys pressed in the previous case do not carry
        // over.
        detachInput();
        for (int key : c.keys) {
            press(key);
        }
        // Fresh presses and held keys move alike.
        for (int step = 0; step < 2; ++step) {
            const PlayerControls controls = readKeyboardControls(nullptr);
            EXPECT_NEAR(controls.moveX, c.x, 1e-6f) << c.keys.size() << " keys, step " << step;
            EXPECT_NEAR(controls.moveY, c.y, 1e-6f) << c.keys.size() << " keys, step " << step;
            // Moving the step counter turns this case's presses into held keys for the second
            // read.
            endStep();
        }
    }
}

TEST_F(ControlsTest, MouseFiresSpaceOrRightButtonAskForTheSuperbeam) {
    EXPECT_FALSE(readKeyboardControls(nullptr).fire);
    pressMouse(kMouseLeft);
    // Fire follows the left button while it is down, in the step of the press and in later ones.
    EXPECT_TRUE(readKeyboardControls(nullptr).fire);
    endStep();
    EXPECT_TRUE(readKeyboardControls(nullptr).fire);
    // With a null game there is nothing to aim from, so the angle stays 0.
    EXPECT_EQ(readKeyboardControls(nullptr).aimAngle, 0.0f);   // no game: no aim
    releaseMouse(kMouseLeft);
    // The release is read in the same step and fire is already false, so fire tracks whether the
    // button is down, not its edges.
    EXPECT_FALSE(readKeyboardControls(nullptr).fire);

    EXPECT_FALSE(readKeyboardControls(nullptr).superbeam);
    // A press that comes after a release is seen by a later step than the release.
    endStep();
    pressMouse(kMouseRight);
    EXPECT_TRUE(readKeyboardControls(nullptr).superbeam);
    endStep();
    releaseMouse(kMouseRight);
    endStep();
    // Space asks for the superbeam as the right button does. It is pressed one step after the
    // right button's release, so the two never overlap.
    press(kKeySpace);
    EXPECT_TRUE(readKeyboardControls(nullptr).superbeam);
    endStep();
    EXPECT_TRUE(readKeyboardControls(nullptr).superbeam);
}

TEST_F(ControlsTest, ConfirmIsSpaceAndPauseIsEscapeWithTheirEdges) {
    press(kKeySpace);
    press(kKeyEscape);
    // Both keys were pressed in this step, so each reads as a fresh press.
    PlayerControls controls = readKeyboardControls(nullptr);
    EXPECT_EQ(controls.confirm, ButtonPressed);
    EXPECT_EQ(controls.pause, ButtonPressed);
    endStep();
    controls = readKeyboardControls(nullptr);
    // One step later the same keys read as held.
    EXPECT_EQ(controls.confirm, ButtonHeld);
    EXPECT_EQ(controls.pause, ButtonHeld);
    release(kKeyEscape);
    controls = readKeyboardControls(nullptr);
    // A release read in its own step gives ButtonReleased. The step after, it becomes ButtonUp.
    EXPECT_EQ(controls.pause, ButtonReleased);
    endStep();
    EXPECT_EQ(readKeyboardControls(nullptr).pause, ButtonUp);
}

TEST_F(ControlsTest, UnknownDeviceReadsARestRecordAndNamesNoControls) {
    // The value 5 is outside the named devices. activeControlType passes it through unchanged, and
    // readControls then returns an all-rest record even though keys and the mouse are down.
    gControlType = static_cast<ControlType>(5);
    EXPECT_EQ(int(activeControlType()), 5);
    press(kKeyLeft);
    pressMouse(kMouseLeft);
    press(kKeySpace);
    const PlayerControls controls = readControls(nullptr);
    EXPECT_EQ(controls.moveX, 0.0f);
    EXPECT_FALSE(controls.fire);
    EXPECT_FALSE(controls.superbeam);
    EXPECT_EQ(controls.confirm, ButtonUp);
    EXPECT_EQ(moveHintText(), "");
    EXPECT_EQ(fireHintText(), "");
    EXPECT_EQ(superbeamHintText(), "");
}

TEST_F(ControlsTest, ControllerChoiceWithoutThatPadFallsBackToKeyboard) {
    gControlType = ControlType::Controller;
    // This fixture opens no controllers, so id 42 names no open pad. The device in effect falls
    // back to keyboard and mouse while the chosen type stays Controller.
    gActiveControllerId = 42;
    EXPECT_EQ(activeControlType(), ControlType::KeyboardMouse);
    press(kKeyRight);
    EXPECT_EQ(readControls(nullptr).moveX, 1.0f);
    EXPECT_EQ(moveHintText(), getString(StrKeysMove));
    EXPECT_EQ(fireHintText(), getString(StrKeysShoot));
    EXPECT_EQ(superbeamHintText(), getString(StrKeysSuperbeam));
}

TEST_F(ControlsTest, MenuDirectionActsAtOnceAndRepeatsEveryQuarterSecondWhileHeld) {
    press(kKeyDown);
    std::vector<int> downSteps;
    for (int step = 0; step < 18; ++step) {
        const MenuInput input = menuStep();
        if (input.down) {
            downSteps.push_back(step);
        }
        EXPECT_FALSE(input.up || input.left || input.right);
    }
    // The key is fresh at step 0, so it moves at once. With kStep at 1/30 s, the timer then next
    // passes 0.25 s eight steps later, at steps 8 and 16.
    EXPECT_EQ(downSteps, (std::vector<int>{0, 8, 16}));
}

TEST_F(ControlsTest, TwoQuickTapsMoveTwice) {
    press(kKeyDown);
    EXPECT_TRUE(menuStep().down);
    // The release step moves nothing, and the second press is fresh again.
    release(kKeyDown);
    EXPECT_FALSE(menuStep().down);
    press(kKeyDown);
    EXPECT_TRUE(menuStep().down);
    // The timer is still below the delay, so the second move came from the fresh press and not
    // from a repeat.
    EXPECT_LT(gMenuRepeatTimer, 0.25f);
}

// In menus, opposing keys resolve the other way from play: Down beats Up and Right beats Left. A
// vertical and a horizontal key still both report.
TEST_F(ControlsTest, OppositeDirectionsInOneStepGoDownAndRight) {
    struct Case {
        std::vector<int> keys;
        bool up, right, down, left;
    };
    const Case cases[] = {
        {{kKeyDown, kKeyUp}, false, false, true, false},
        {{kKeyUp}, true, false, false, false},
        {{kKeyLeft, kKeyRight}, false, true, false, false},
        {{kKeyLeft}, false, false, false, true},
        {{kKeyUp, kKeyLeft}, true, false, false, true},   // one vertical and one horizontal step together
    };
    for (const Case& c : cases) {
        detachInput();
        for (int key : c.keys) {
            press(key);
        }
        const MenuInput input = menuStep();
        EXPECT_EQ(input.up, c.up) << c.keys.size();
        EXPECT_EQ(input.right, c.right) << c.keys.size();
        EXPECT_EQ(input.down, c.down) << c.keys.size();
        EXPECT_EQ(input.left, c.left) << c.keys.size();
    }
}

TEST_F(ControlsTest, MenuButtonsActWhenReleased) {
    // Nothing is the case where no menu field may act.
    enum Field { Select, Back, Tab, LeftClick, RightClick, Nothing };
    struct Case {
        const char* name;
        std::vector<int> heldKeys;     // held since an earlier step
        std::vector<int> tappedKeys;   // pressed and released in one poll: released in the next step
        std::vector<int> pressedKeys;  // only pressed
        int tappedButton;              // -1 for none
        Field expected;
    };
    const Case cases[] = {
        {"enter", {}, {kKeyEnter}, {}, -1, Select},
        {"space", {}, {kKeySpace}, {}, -1, Select},
        {"enter pressed", {}, {}, {kKeyEnter}, -1, Nothing},
        {"escape", {}, {kKeyEscape}, {}, -1, Back},
        {"escape pressed", {}, {}, {kKeyEscape}, -1, Nothing},
        {"tab", {}, {kKeyTab}, {}, -1, Tab},
        {"shift tab", {kKeyLeftShift}, {kKeyTab}, {}, -1, Nothing},
        {"right shift tab", {kKeyRightShift}, {kKeyTab}, {}, -1, Nothing},
        {"left click", {}, {}, {}, kMouseLeft, LeftClick},
        {"right click", {}, {}, {}, kMouseRight, RightClick},
    };
    for (const Case& c : cases) {
        detachInput();
        for (int key : c.heldKeys) {
            press(key);
        }
        // Moving the step counter here makes the held keys belong to an earlier step. The taps and
        // presses that follow are then seen as new in the next menu step.
        endStep();
        for (int key : c.tappedKeys) {
            press(key);
            release(key);
        }
        for (int key : c.pressedKeys) {
            press(key);
        }
        if (c.tappedButton >= 0) {
            pressMouse(c.tappedButton);
            releaseMouse(c.tappedButton);
        }
        // The first step sees the presses, and no button may act on a press.
        const MenuInput pressStep = menuStep();
        EXPECT_FALSE(pressStep.select || pressStep.back || pressStep.tab || pressStep.leftClick ||
                     pressStep.rightClick)
            << c.name << ": acted on the press";
        // The second step sees a tap's release, which is the point where a menu button acts. Keys
        // that were only pressed stay down and never act. With a Shift key held, Tab gives neither
        // tab nor any other field.
        const MenuInput input = menuStep();
        EXPECT_EQ(input.select, c.expected == Select) << c.name;
        EXPECT_EQ(input.back, c.expected == Back) << c.name;
        EXPECT_EQ(input.tab, c.expected == Tab) << c.name;
        EXPECT_EQ(input.leftClick, c.expected == LeftClick) << c.name;
        EXPECT_EQ(input.rightClick, c.expected == RightClick) << c.name;
        // None of these keys or buttons is a menu direction.
        EXPECT_FALSE(input.up || input.down || input.left || input.right) << c.name;
    }
}

// A key or mouse button still down from play when a menu appears: the menu ignores it, its release
// included, however long it is held; pressed again, it acts as ever. Let go in the very step the
// menu appears, its release is no click either.
TEST_F(ControlsTest, KeysAndButtonsDownWhenAMenuAppearsActOnlyOncePressedAgain) {
    struct Case {
        const char* name;
        int key;           // -1 for a mouse button
        int mouseButton;   // -1 for a key
        // This member pointer picks the MenuInput field that counts as the key acting, so one loop
        // covers directions and buttons alike.
        bool MenuInput::*acts;
    };
    const Case cases[] = {
        {"S, the move", kKeyS, -1, &MenuInput::down},
        {"D, the move", kKeyD, -1, &MenuInput::right},
        {"Down", kKeyDown, -1, &MenuInput::down},
        {"Up", kKeyUp, -1, &MenuInput::up},
        {"Left", kKeyLeft, -1, &MenuInput::left},
        {"Space", kKeySpace, -1, &MenuInput::select},
        {"Enter", kKeyEnter, -1, &MenuInput::select},
        {"Escape", kKeyEscape, -1, &MenuInput::back},
        {"Tab", kKeyTab, -1, &MenuInput::tab},
        {"left button", -1, kMouseLeft, &MenuInput::leftClick},
        {"right button", -1, kMouseRight, &MenuInput::rightClick},
    };
    for (const Case& c : cases) {
        const auto hold = [&c] { c.key >= 0 ? press(c.key) : pressMouse(c.mouseButton); };
        const auto letGo = [&c] { c.key >= 0 ? release(c.key) : releaseMouse(c.mouseButton); };
        // Each input is run twice: held on through the menu's first 30 steps, and let go in the
        // very step the menu appears.
        for (const bool letGoAsTheMenuAppears : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (letGoAsTheMenuAppears ? ", let go as the menu appears" : ""));
            detachInput();
            // Called while nothing is down, this clears the held-over set left by the previous
            // case.
            ignoreHeldMenuInputsUntilReleased();
            hold();
            // Moving the step counter makes the hold belong to play, a step before the menu.
            endStep();
            gMenuRepeatTimer = 5.0f;   // long past the repeat delay, as after a game
            if (letGoAsTheMenuAppears) {
                letGo();
            }
            // The menu appears now, and whatever is down at this moment is held over.
            ignoreHeldMenuInputsUntilReleased();
            int acted = 0;
            // Thirty steps at 1/30 s is a whole second, several repeat delays, and still nothing
            // may act.
            for (int step = 0; step < 30; ++step) {
                acted += (menuStep().*c.acts) ? 1 : 0;
            }
            if (!letGoAsTheMenuAppears) {
                letGo();
            }
            // These three steps include the release step itself, which must not count as a click
            // either.
            for (int step = 0; step < 3; ++step) {
                acted += (menuStep().*c.acts) ? 1 : 0;
            }
            EXPECT_EQ(acted, 0) << "held from before the menu";

            hold();
            for (int step = 0; step < 10; ++step) {
                acted += (menuStep().*c.acts) ? 1 : 0;
            }
            letGo();
            acted += (menuStep().*c.acts) ? 1 : 0;
            // At least one is expected, not an exact count. A direction acts on its press and may
            // repeat within ten steps, while a button acts only on the release in the last step.
            EXPECT_GE(acted, 1) << "pressed again";
        }
    }
}

// A menu has just appeared, long after the last menu direction: a tap of any direction key moves it
// once, at once, the move keys too, which have no fresh press of their own.
TEST_F(ControlsTest, ATapRightAfterAMenuAppearsMovesItOnce) {
    struct Case {
        const char* name;
        int key;
        bool MenuInput::*moves;
    };
    const Case cases[] = {
        {"W", kKeyW, &MenuInput::up},       {"A", kKeyA, &MenuInput::left},   {"S", kKeyS, &MenuInput::down},
        {"D", kKeyD, &MenuInput::right},    {"Up", kKeyUp, &MenuInput::up},   {"Down", kKeyDown, &MenuInput::down},
        {"Left", kKeyLeft, &MenuInput::left}, {"Right", kKeyRight, &MenuInput::right},
    };
    for (const Case& c : cases) {
        for (const bool inOnePoll : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (inOnePoll ? ", pressed and released in one poll" : ", held a step"));
            detachInput();
            // The timer is long past the delay, as after play. The menu then appears with nothing
            // down.
            gMenuRepeatTimer = 5.0f;
            endStep();
            ignoreHeldMenuInputsUntilReleased();
            press(c.key);
            if (inOnePoll) {
                // In the one-poll variant the key is already up when the first menu step reads it,
                // yet the press must still move the menu.
                release(c.key);
            }
            std::vector<int> moveSteps;
            for (int step = 0; step < 12; ++step) {
                if (menuStep().*c.moves) {
                    moveSteps.push_back(step);
                }
                if (!inOnePoll && step == 0) {
                    // In the held variant the key is let go after step 0. Its release must add no
                    // second move.
                    release(c.key);
                }
            }
            // Only step 0 may move: no repeat while held, nothing on the release, and nothing in
            // any later step.
            EXPECT_EQ(moveSteps, (std::vector<int>{0}));
        }
    }
}

// Pressed after the menu appeared, a held direction repeats as ever beside one held over.
TEST_F(ControlsTest, ADirectionPressedInTheMenuRepeatsBesideOneHeldFromBefore) {
    // S is down from play and is held over when the ignore call is made.
    press(kKeyS);
    endStep();
    ignoreHeldMenuInputsUntilReleased();
    // One menu step passes with S held over, so Right's press lands in a later step than the
    // menu's appearance.
    menuStep();
    press(kKeyRight);
    std::vector<int> rightSteps;
    for (int step = 0; step < 18; ++step) {
        const MenuInput input = menuStep();
        if (input.right) {
            rightSteps.push_back(step);
        }
        EXPECT_FALSE(input.down) << step;
    }
    // Right follows the plain repeat schedule of 0, 8 and 16, as if S were not down. S itself
    // never moves the menu.
    EXPECT_EQ(rightSteps, (std::vector<int>{0, 8, 16}));
}

TEST_F(ControlsTest, CursorWithoutAWindowIsTheOrigin) {
    // With no application attached there is no window to read the pointer from.
    gInputApp = nullptr;
    EXPECT_EQ(gameCursor(), (Vec2{0.0f, 0.0f}));
    // With no window, keeping the cursor in it leaves the menu cursor at the origin.
    keepCursorInWindow();
    EXPECT_EQ(readMenuInput().cursor, (Vec2{0.0f, 0.0f}));
}

// A controller plugged in as an SDL virtual pad and chosen as the device.
class GamepadControlsTest : public ControlsTest {
protected:
    void SetUp() override {
        // The base reset runs first, so the controller globals set below are not overwritten.
        ControlsTest::SetUp();
        initControllers();
        pad = std::make_unique<VirtualPad>("Test Pad");
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        // The pad must be seen by an update before it can be chosen as the active device by its
        // id.
        updateControllers();
        // If SetUp stopped at the assert, these lines do not run and the test body is skipped.
        gControlType = ControlType::Controller;
        gActiveControllerId = pad->id;
    }
    void TearDown() override {
        // The pad is dropped while the controller system is still up, and the base TearDown runs
        // last.
        pad.reset();
        shutdownControllers();
        ControlsTest::TearDown();
    }

    // The pad's new reading becomes this step's state.
    void padStep() { updateControllers(); }
    void setSticks(Sint16 leftX, Sint16 leftY, Sint16 rightX, Sint16 rightY) {
        pad->setAxis(SDL_CONTROLLER_AXIS_LEFTX, leftX);
        pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, leftY);
        pad->setAxis(SDL_CONTROLLER_AXIS_RIGHTX, rightX);
        pad->setAxis(SDL_CONTROLLER_AXIS_RIGHTY, rightY);
        // All four axes are set before a single update, so they land in the same step.
        padStep();
    }
    MenuInput padMenuStep() {
        // The pad update comes first, so the menu step reads the pad's newest state.
        padStep();
        return menuStep();
    }

    std::unique_ptr<VirtualPad> pad;
};

TEST_F(GamepadControlsTest, PluggedPadIsTheDeviceInEffect) {
    EXPECT_EQ(activeControlType(), ControlType::Controller);
    EXPECT_EQ(moveHintText(), getString(StrPadMove));
    EXPECT_EQ(fireHintText(), getString(StrPadShoot));
    EXPECT_EQ(superbeamHintText(), getString(StrPadSuperbeam));
    // This makes sure the pad and key strings differ, so the checks above really tell the devices
    // apart.
    EXPECT_NE(getString(StrPadMove), getString(StrKeysMove));
}

// Beyond the dead zone, length is (r - dz) / (1 - dz), capped at one, with the direction kept. For
// example, 6554/32767 ≈ 0.20002 gives (0.20002 - 0.18) / 0.82 ≈ 0.0244. At 0.18, 5898/32767 ≈
// 0.17999 is still inside and gives zero. A full diagonal has raw length ≈ 1.414 and is capped to
// 1 at π/4.
TEST_F(GamepadControlsTest, LeftStickMovesFromTheEdgeOfTheDeadZoneUpToLengthOne) {
    struct Case {
        float deadzone;
        Sint16 x;
        Sint16 y;
        float length;
        float angle;
    };
    const Case cases[] = {
        {0.18f, 0, 0, 0.0f, 0.0f},
        {0.18f, 5898, 0, 0.0f, 0.0f},                          // 0.17999: inside
        {0.18f, 6554, 0, (6554.0f / 32767.0f - 0.18f) / 0.82f, 0.0f},   // just outside: near 0
        {0.18f, 32767, 0, 1.0f, 0.0f},
        {0.18f, -32768, 0, 1.0f, kPi},
        {0.18f, 32767, 32767, 1.0f, kPi / 4.0f},              // a full diagonal is not longer
        {0.18f, 0, -16384, (0.5f - 0.18f) / 0.82f, -kHalfPi},
        {0.40f, 16384, 0, (0.5f - 0.4f) / 0.6f, 0.0f},
        {0.10f, 0, 3000, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The dead zone is a global read at the time of the call, so it can change between cases
        // without a new pad.
        gStickDeadzone = c.deadzone;
        setSticks(c.x, c.y, 0, 0);
        const PlayerControls controls = readControls(nullptr);
        // The expected vector is built from length and angle. Negative y on the stick points up,
        // giving -π/2 for the case (0, -16384).
        EXPECT_NEAR(controls.moveX, std::cos(c.angle) * c.length, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(controls.moveY, std::sin(c.angle) * c.length, 1e-4f) << c.x << "," << c.y;
    }
}

TEST_F(GamepadControlsTest, RightStickPastFourTenthsFiresAndAims) {
    struct Case {
        Sint16 x;
        Sint16 y;
        bool fire;
        float aim;
    };
    const Case cases[] = {
        {0, 0, false, 0.0f},
        {13106, 0, false, 0.0f},             // 0.39997
        {13435, 0, true, 0.0f},              // 0.41
        {0, -32768, true, -kHalfPi},
        {-20000, 20000, true, 3.0f * kPi / 4.0f},
        {-9000, -9000, false, 0.0f},         // 0.388 along a diagonal
    };
    for (const Case& c : cases) {
        setSticks(0, 0, c.x, c.y);
        const PlayerControls controls = readControls(nullptr);
        EXPECT_EQ(controls.fire, c.fire) << c.x << "," << c.y;
        EXPECT_NEAR(controls.aimAngle, c.aim, 1e-4f) << c.x << "," << c.y;
    }
}

TEST_F(GamepadControlsTest, RightShoulderOrTriggerAsksForTheSuperbeam) {
    // Both triggers start at their lowest raw value, so neither trigger counts as pressed at the
    // first check.
    pad->setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    pad->setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    padStep();
    EXPECT_FALSE(readControls(nullptr).superbeam);
    // The left shoulder and a fully pulled left trigger must not ask for the superbeam.
    pad->setButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    pad->setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    padStep();
    EXPECT_FALSE(readControls(nullptr).superbeam);
    pad->setButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    padStep();
    EXPECT_TRUE(readControls(nullptr).superbeam);
    // Holding the right shoulder keeps the request up in later steps too.
    padStep();
    EXPECT_TRUE(readControls(nullptr).superbeam);
    pad->setButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    // With the shoulder let go, the right trigger at full asks on its own.
    pad->setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    padStep();
    EXPECT_TRUE(readControls(nullptr).superbeam);
}

TEST_F(GamepadControlsTest, ConfirmIsTheAButtonAndEscapeOrStartPause) {
    pad->setButton(SDL_CONTROLLER_BUTTON_A, true);
    padStep();
    // The A button gives the same four-state edges as Space: pressed in its first step, held after
    // it.
    EXPECT_EQ(readControls(nullptr).confirm, ButtonPressed);
    padStep();
    EXPECT_EQ(readControls(nullptr).confirm, ButtonHeld);
    EXPECT_EQ(readControls(nullptr).pause, ButtonUp);

    // Escape pauses in controller play too.
    press(kKeyEscape);
    EXPECT_EQ(readControls(nullptr).pause, ButtonPressed);
    endStep();
    pad->setButton(SDL_CONTROLLER_BUTTON_START, true);
    padStep();
    EXPECT_EQ(readControls(nullptr).pause, ButtonHeld);   // START pressed, Escape held: the later wins
    release(kKeyEscape);
    padStep();
    EXPECT_EQ(readControls(nullptr).pause, ButtonReleased);

    // START does nothing while playing with keyboard and mouse.
    gControlType = ControlType::KeyboardMouse;
    endStep();
    pad->setButton(SDL_CONTROLLER_BUTTON_START, false);
    padStep();
    pad->setButton(SDL_CONTROLLER_BUTTON_START, true);
    padStep();
    // This shows the pad did see START pressed, so the pause reading below is Up only because of
    // the device choice.
    EXPECT_EQ(controllerState(pad->id).start, ButtonPressed);
    EXPECT_EQ(readControls(nullptr).pause, ButtonUp);
}

TEST_F(GamepadControlsTest, UnpluggedPadHandsPlayBackToTheKeyboard) {
    const int id = pad->id;
    pad->unplug();
    // The pad is only noticed as gone after an update.
    padStep();
    EXPECT_EQ(activeControlType(), ControlType::KeyboardMouse);
    // The choice and the id are kept as they were. Only the device in effect falls back.
    EXPECT_EQ(gControlType, ControlType::Controller);
    EXPECT_EQ(gActiveControllerId, id);
    press(kKeyA);
    EXPECT_EQ(readControls(nullptr).moveX, -1.0f);
    EXPECT_EQ(moveHintText(), getString(StrKeysMove));
}

TEST_F(GamepadControlsTest, DpadAndStickNavigateMenusWithTheRepeat) {
    pad->setButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    std::vector<int> downSteps;
    for (int step = 0; step < 10; ++step) {
        if (padMenuStep().down) {
            downSteps.push_back(step);
        }
    }
    // The d-pad is a button with a fresh press, so it moves at once and repeats at step 8, eight
    // thirtieths of a second later.
    EXPECT_EQ(downSteps, (std::vector<int>{0, 8}));
    // No pad update runs between this release and the stick push. The first stick step reads both
    // changes at once.
    pad->setButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);

    // A stick has no fresh press: it waits for the repeat delay.
    pad->setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    std::vector<int> rightSteps;
    for (int step = 0; step < 10; ++step) {
        if (padMenuStep().right) {
            rightSteps.push_back(step);
        }
    }
    // The stick has no fresh press, so it waits on the timer that counts from the d-pad's move at
    // step 8. That is step 9, then stick steps 0 to 6, eight steps in all, giving 8/30 ≈ 0.267 s,
    // the first value past 0.25.
    EXPECT_EQ(rightSteps, (std::vector<int>{6}));
}

// The cases run back to back without a reset. Each button is pressed in one step and released in
// the next, so only that release should act: A selects, B goes back, Y tabs, and X does nothing.
TEST_F(GamepadControlsTest, PadButtonsSelectGoBackAndTab) {
    struct Case {
        int button;
        bool select;
        bool back;
        bool tab;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, true, false, false},
        {SDL_CONTROLLER_BUTTON_B, false, true, false},
        {SDL_CONTROLLER_BUTTON_Y, false, false, true},
        {SDL_CONTROLLER_BUTTON_X, false, false, false},
    };
    for (const Case& c : cases) {
        pad->setButton(c.button, true);
        MenuInput input = padMenuStep();
        EXPECT_FALSE(input.select || input.back || input.tab) << c.button;   // only a release acts
        pad->setButton(c.button, false);
        input = padMenuStep();
        EXPECT_EQ(input.select, c.select) << c.button;
        EXPECT_EQ(input.back, c.back) << c.button;
        EXPECT_EQ(input.tab, c.tab) << c.button;
    }
}

// A pad button or stick direction still down from play when a menu appears waits for its release,
// as a key does; pressed again, it acts.
TEST_F(GamepadControlsTest, PadInputsDownWhenAMenuAppearsActOnlyOncePressedAgain) {
    struct Case {
        const char* name;
        int button;   // -1 for a stick
        int axis;
        Sint16 value;
        bool MenuInput::*acts;
    };
    const Case cases[] = {
        {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 32767, &MenuInput::down},
        {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -32768, &MenuInput::left},
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, &MenuInput::up},
        {"A", SDL_CONTROLLER_BUTTON_A, -1, 0, &MenuInput::select},
        {"B", SDL_CONTROLLER_BUTTON_B, -1, 0, &MenuInput::back},
        {"Y", SDL_CONTROLLER_BUTTON_Y, -1, 0, &MenuInput::tab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stick is let go by putting its axis back to 0.
        const auto set = [&](bool down) {
            if (c.button >= 0) {
                pad->setButton(c.button, down);
            } else {
                pad->setAxis(c.axis, down ? c.value : 0);
            }
        };
        set(true);
        // The pad update records the input as down, and the step counter then makes that a step
        // before the menu.
        padStep();
        endStep();
        gMenuRepeatTimer = 5.0f;
        ignoreHeldMenuInputsUntilReleased();
        int acted = 0;
        // Thirty steps is a whole second with the timer far past the delay, and still the
        // held-over input must not act.
        for (int step = 0; step < 30; ++step) {
            acted += (padMenuStep().*c.acts) ? 1 : 0;
        }
        set(false);
        for (int step = 0; step < 3; ++step) {
            acted += (padMenuStep().*c.acts) ? 1 : 0;
        }
        EXPECT_EQ(acted, 0) << "held from before the menu";

        set(true);
        for (int step = 0; step < 10; ++step) {
            acted += (padMenuStep().*c.acts) ? 1 : 0;
        }
        set(false);
        acted += (padMenuStep().*c.acts) ? 1 : 0;
        EXPECT_GE(acted, 1) << "pressed again";
    }
}

// The stick has no fresh press: right after a menu appears, a flick of it moves the menu once all
// the same.
TEST_F(GamepadControlsTest, AStickFlickRightAfterAMenuAppearsMovesItOnce) {
    gMenuRepeatTimer = 5.0f;
    // The pad is read at rest, then a step passes, so the ignore call finds nothing held.
    padStep();
    endStep();
    ignoreHeldMenuInputsUntilReleased();
    pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    std::vector<int> downSteps;
    for (int step = 0; step < 12; ++step) {
        if (padMenuStep().down) {
            downSteps.push_back(step);
        }
        // The stick is put back to rest after every step, so only the first step reads it pushed.
        // A move from the timer alone at a later step would show up here.
        pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    }
    EXPECT_EQ(downSteps, (std::vector<int>{0}));
}

// The pad is open but keyboard and mouse are in effect. A, B and Y are pressed and then released,
// which would act in the second step under pad control, while d-pad up stays down throughout.
TEST_F(GamepadControlsTest, PadIsIgnoredByMenusWhileTheKeyboardIsInEffect) {
    gControlType = ControlType::KeyboardMouse;
    for (int button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_Y,
                       SDL_CONTROLLER_BUTTON_DPAD_UP}) {
        pad->setButton(button, true);
    }
    padMenuStep();
    for (int button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_Y}) {
        pad->setButton(button, false);
    }
    const MenuInput input = padMenuStep();
    EXPECT_FALSE(input.select || input.back || input.tab || input.up);
}

// A real window under an X server of the test's own (the pointer is one per display);
// xdotool moves the pointer over it.
class CursorTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The private X server is a member, so it starts before SetUp runs. Both asserts stop the
        // test when no display can be had.
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(glfwInit()) << "needs a display (run under Xvfb)";
        glfwDefaultWindowHints();
        // The window is created hidden and without taking focus on show. It is placed and then
        // shown, so it appears at the chosen position.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
        // The window is the same size as the virtual resolution set below, so a window pixel maps
        // one to one onto a virtual one, and the expected values can match the pixels sent.
        GLFWwindow* window = glfwCreateWindow(1280, 720, "controls test", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        app.attachWindow(window);
        glfwSetWindowPos(window, 200, 100);
        glfwShowWindow(window);
        // xdotool addresses the window by this X id.
        xWindow = glfwGetX11Window(window);
        computeVirtualResolution(1280, 720);
    }
    void TearDown() override {
        // The input is detached before the window it was attached to is destroyed, and GLFW is
        // terminated last.
        ControlsTest::TearDown();
        if (app.window != nullptr) {
            glfwDestroyWindow(app.window);
            app.window = nullptr;
        }
        glfwTerminate();
    }

    bool cursorAt(double x, double y) {
        double cx = 0.0;
        double cy = 0.0;
        glfwGetCursorPos(app.window, &cx, &cy);
        // Exact comparison is used because xdotool moves by whole pixels, which GLFW reports as
        // whole-valued doubles.
        return cx == x && cy == y;
    }
    // Moves the pointer to (x, y) of the window and waits until the window reports it there.
    bool moveCursor(int x, int y) {
        // The "--" ends the options, so negative coordinates such as -50 are not read as flags.
        // The tool's output is discarded.
        const std::string line = "xdotool mousemove --window " + std::to_string(xWindow) + " -- " +
                                 std::to_string(x) + " " + std::to_string(y) + " >/dev/null 2>&1";
        // Up to three tries are made. A failing xdotool run gives up at once, while a pointer
        // event that did not arrive in time is sent again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (std::system(line.c_str()) != 0) {
                return false;
            }
            if (waitForEvents([&] { return cursorAt(x, y); })) {
                return true;
            }
        }
        return false;
    }
    PrivateXServer xServer;
    WindowOnlyApp app;
    unsigned long xWindow = 0;
};

TEST_F(CursorTest, CursorIsClampedToTheVirtualScreen) {
    struct Case {
        int x;
        int y;
        Vec2 expected;
    };
    // Coordinates are clamped to 0–1280 by 0–720, edges included. For example, 1500 becomes 1280,
    // -50 and -20 become 0, and 900 becomes 720. Points inside pass unchanged.
    const Case cases[] = {
        {100, 200, {100.0f, 200.0f}},
        {1500, 300, {1280.0f, 300.0f}},
        {-50, -20, {0.0f, 0.0f}},
        {640, 900, {640.0f, 720.0f}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(moveCursor(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(gameCursor(), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(readMenuInput().cursor, c.expected) << c.x << "," << c.y;
    }
}

TEST_F(CursorTest, MouseAimPointsFromTheShipToTheCursorInTheArena) {
    Game game(new GameMode());
    game.player.position = {500.0f, 300.0f};
    const float z = game.effectiveZoom();
    const Vec2 p = game.cameraPosition();
    const float w = float(gVirtualWidth);
    const float h = float(gVirtualHeight);
    // The camera's view transform, forward: the screen point where an arena point is drawn.
    auto screenPoint = [&](Vec2 arena) {
        // Arena offsets from the camera are scaled by the zoom and centred horizontally.
        // Vertically they are centred in the area under the HUD bar, then shifted down by the bar
        // height times the zoom.
        return Vec2{z * (arena.x - p.x) + w / 2.0f, z * (arena.y - p.y) + (h - kHudBarHeight) / 2.0f + kHudBarHeight * z};
    };
    // The button is pressed a step before the loop, so fire is seen as held throughout.
    pressMouse(kMouseLeft);
    endStep();
    const Vec2 offsets[] = {{200.0f, -150.0f}, {-120.0f, 0.0f}, {0.0f, 160.0f}, {-90.0f, -90.0f}};
    for (Vec2 offset : offsets) {
        const Vec2 screen = screenPoint(game.player.position + offset);
        // The screen point is rounded to the nearest pixel. The 0.01 rad tolerance on the angle
        // allows for that rounding.
        ASSERT_TRUE(moveCursor(int(std::lround(screen.x)), int(std::lround(screen.y))));
        const PlayerControls controls = readKeyboardControls(&game);
        EXPECT_TRUE(controls.fire);
        // The aim is the angle of the offset from the ship. For example, (200, -150) gives
        // atan2(-150, 200) ≈ -0.6435.
        EXPECT_NEAR(controls.aimAngle, std::atan2(offset.y, offset.x), 0.01f) << offset.x << "," << offset.y;
    }
    releaseMouse(kMouseLeft);
    // Once the button is let go, the aim reads 0 again even with a game present.
    EXPECT_EQ(readKeyboardControls(&game).aimAngle, 0.0f);
}

TEST_F(CursorTest, CursorThatLeftTheScreenIsPutBackOnItsEdge) {
    // Moving the cursor needs the focus; a busy X server may take a while to hand it over.
    bool focused = false;
    // Up to twenty focus requests are made, each waiting up to a second.
    for (int attempt = 0; attempt < 20 && !focused; ++attempt) {
        glfwFocusWindow(app.window);
        focused = waitForEvents([&] { return glfwGetWindowAttrib(app.window, GLFW_FOCUSED) == GLFW_TRUE; },
                                std::chrono::seconds(1));
    }
    ASSERT_TRUE(focused) << "the X server gave the window no focus";
    // The pointer is placed 120 pixels past the window's right edge.
    ASSERT_TRUE(moveCursor(1400, 300));
    keepCursorInWindow();
    // The pointer comes back to the right edge at x = 1280 with y unchanged. The wait is needed
    // because the move reaches the window as an event.
    EXPECT_TRUE(waitForEvents([&] { return cursorAt(1280.0, 300.0); }));
    ASSERT_TRUE(moveCursor(600, 400));
    keepCursorInWindow();
    // A pointer already inside is left where it is, so no event needs waiting for here.
    EXPECT_TRUE(cursorAt(600.0, 400.0));
}

} // namespace
