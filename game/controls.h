// Devices become game input here: the ship's PlayerControls, the menus' MenuInput and the device in effect.
#pragma once

#include "engine/input.h"
#include "engine/types.h"

#include <string>

class Game;

// Stored as an int: any other value reads as no device.
enum class ControlType : int {
    KeyboardMouse = 0,
    Controller = 1,
};

// What the ship is asked to do this step; a default record is at rest.
struct PlayerControls {
    float moveX = 0.0f;        // move vector, length 0 to 1, y down
    float moveY = 0.0f;
    bool fire = false;
    float aimAngle = 0.0f;     // radians, y down; 0 when not aiming
    bool superbeam = false;
    ButtonState confirm = ButtonUp;
    ButtonState pause = ButtonUp;
};

// What a menu is asked to do this step; a default record does nothing.
struct MenuInput {
    bool up = false;
    bool right = false;
    bool down = false;
    bool left = false;
    bool select = false;
    bool back = false;
    Vec2 cursor;               // virtual units
    bool leftClick = false;    // released this step
    bool rightClick = false;   // released this step
    // Where the cursor stood when the button let go in this step went down, and when it came up
    // (virtual units): a click acts where it was made, not where the cursor went in the same poll.
    Vec2 clickPressPlace;
    Vec2 clickReleasePlace;
    bool tab = false;
};

// GLFW key codes and mouse buttons the mapping reads.
constexpr int kKeySpace = 32;
constexpr int kKeyA = 65;
constexpr int kKeyD = 68;
constexpr int kKeyS = 83;
constexpr int kKeyW = 87;
constexpr int kKeyEscape = 256;
constexpr int kKeyEnter = 257;
constexpr int kKeyTab = 258;
constexpr int kKeyRight = 262;
constexpr int kKeyLeft = 263;
constexpr int kKeyDown = 264;
constexpr int kKeyUp = 265;
constexpr int kKeyLeftShift = 340;
constexpr int kKeyRightShift = 344;
constexpr int kMouseLeft = 0;
constexpr int kMouseRight = 1;

constexpr int kDeadzoneStepCount = 7;
extern const float kDeadzoneSteps[kDeadzoneStepCount];
constexpr float kMenuRepeatDelay = 0.25f;   // a held direction repeats this often
constexpr float kFireStickThreshold = 0.4f; // right stick and trigger: above this counts
constexpr float kMenuStickThreshold = 0.5f; // move vector: beyond this counts as a held direction

extern ControlType gControlType;     // the device chosen for play and menus
extern int gActiveControllerId;      // joystick instance id of the controller in use; -1 none
extern float gStickDeadzone;         // left-stick dead zone in use
extern float gMenuRepeatTimer;       // seconds since the last menu direction; the application advances it

// Down: pressed or held.
bool isDown(ButtonState state);

// Controller only while it is chosen and the remembered pad is connected; KeyboardMouse when that pad
// is gone; any other stored value unchanged.
ControlType activeControlType();
// The controls of the device in effect; a rest record for an unknown device. game may be null (no aim).
PlayerControls readControls(const Game* game);
// Arrow keys or WASD, the left mouse button fires toward the cursor, Space or the right button for
// the SUPERBEAM. game may be null: then no aim angle is computed.
PlayerControls readKeyboardControls(const Game* game);
// The active controller: left stick past the dead zone moves, right stick aims and fires.
PlayerControls readGamepadControls();
// Menu navigation from every device at once; emitting a direction resets gMenuRepeatTimer.
MenuInput readMenuInput();
// A menu has just appeared: every key, mouse button and pad input the menus read that is down now
// (or went up in this very step) reads as up to readMenuInput until it has been let go, so a press
// held from play neither moves nor chooses, and its release is no click. The repeat delay runs on:
// a direction first pressed after the menu appeared moves it at once, the move keys and stick too.
void ignoreHeldMenuInputsUntilReleased();

// Control names for the hints, in the device in effect; empty for an unknown device.
std::string moveHintText();
std::string fireHintText();
std::string superbeamHintText();
