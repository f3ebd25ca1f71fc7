// Devices become game input here: the ship's PlayerControls, the menus' MenuInput and the device in effect.
#include "game/controls.h"

#include "engine/controllers.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "game/camera.h"
#include "game/game.h"
#include "text/format.h"
#include "text/strings.h"

#include <algorithm>
#include <cmath>

const float kDeadzoneSteps[kDeadzoneStepCount] = {0.10f, 0.15f, 0.18f, 0.20f, 0.25f, 0.30f, 0.40f};

ControlType gControlType = ControlType::KeyboardMouse;
int gActiveControllerId = -1;
float gStickDeadzone = 0.18f;
float gMenuRepeatTimer = kMenuRepeatDelay;

namespace {

bool keyDown(int key) { return isDown(keyState(key)); }

// -1 when the first is held, else +1 when the second is, else 0: the first wins a tie.
float keyAxis(bool negative, bool positive) {
    if (negative) {
        return -1.0f;
    }
    return positive ? 1.0f : 0.0f;
}

// The later of two button states in the order up, pressed, held, released.
ButtonState laterButtonState(ButtonState a, ButtonState b) { return std::max(a, b); }

// The screen point c under the game's camera, in arena units.
Vec2 screenToArena(const Game& game, Vec2 c) {
    const float z = game.effectiveZoom();
    const Vec2 p = game.cameraPosition();
    const float w = float(gVirtualWidth);
    const float h = float(gVirtualHeight);
    return {p.x + (c.x - w / 2.0f) / z, p.y + (c.y - (h - kHudBarHeight) / 2.0f) / z - kHudBarHeight};
}

// The state of the active controller when it is in effect, else a pad at rest.
ControllerState menuControllerState() {
    if (activeControlType() == ControlType::Controller) {
        return controllerState(gActiveControllerId);
    }
    return ControllerState{};
}

// The keys the menus read; the four directions come first, in the order up, right, down, left.
enum MenuKey {
    MenuKeyUp,
    MenuKeyRight,
    MenuKeyDown,
    MenuKeyLeft,
    MenuKeySpace,
    MenuKeyEnter,
    MenuKeyEscape,
    MenuKeyTab,
    kMenuKeyCount
};
const int kMenuKeyCodes[kMenuKeyCount] = {kKeyUp, kKeyRight, kKeyDown, kKeyLeft,
                                          kKeySpace, kKeyEnter, kKeyEscape, kKeyTab};
constexpr int kMenuMouseButtonCount = 2;
const int kMenuMouseButtons[kMenuMouseButtonCount] = {kMouseLeft, kMouseRight};
// The pad buttons the menus read; the d-pad first, in the order of the directions.
constexpr int kMenuPadButtonCount = 7;
ButtonState ControllerState::*const kMenuPadButtons[kMenuPadButtonCount] = {
    &ControllerState::dpadUp, &ControllerState::dpadRight, &ControllerState::dpadDown, &ControllerState::dpadLeft,
    &ControllerState::a,      &ControllerState::b,         &ControllerState::y};

// What was down when the menu in front appeared: each reads as up to the menus until let go.
struct HeldOverInputs {
    bool keys[kMenuKeyCount] = {};
    bool mouseButtons[kMenuMouseButtonCount] = {};
    bool padButtons[kMenuPadButtonCount] = {};
    bool moves[4] = {};   // directions of the move vector, up, right, down, left
    int step = 0;         // gUpdateCounter when they were set aside
};
HeldOverInputs gHeldOverInputs;

// A held-over button reads as up, its release included. Pressed in a later step, it was let go in
// between and the new press counts.
ButtonState menuButtonState(bool& heldOver, ButtonState state) {
    if (!heldOver) {
        return state;
    }
    const bool pressedAgain = state == ButtonPressed && gUpdateCounter != gHeldOverInputs.step;
    if (isDown(state) && !pressedAgain) {
        return ButtonUp;
    }
    heldOver = false;
    return pressedAgain ? state : ButtonUp;
}

// A held-over direction of the move vector, which has no edges, reads as not held until it ends.
bool menuMove(bool& heldOver, bool held) {
    if (heldOver && held) {
        return false;
    }
    heldOver = false;
    return held;
}

// The move vector past the menu threshold, in the order up, right, down, left.
void moveDirections(const PlayerControls& controls, bool moves[4]) {
    moves[0] = controls.moveY < -kMenuStickThreshold;
    moves[1] = controls.moveX > kMenuStickThreshold;
    moves[2] = controls.moveY > kMenuStickThreshold;
    moves[3] = controls.moveX < -kMenuStickThreshold;
}

// One step of everything the menus read, held-over inputs reading as up.
struct MenuSources {
    ButtonState keys[kMenuKeyCount];
    MouseButtonReading mouseButtons[kMenuMouseButtonCount];
    ControllerState pad;
    bool moves[4];
};

MenuSources readMenuSources() {
    MenuSources sources;
    for (int i = 0; i < kMenuKeyCount; ++i) {
        sources.keys[i] = menuButtonState(gHeldOverInputs.keys[i], keyState(kMenuKeyCodes[i]));
    }
    for (int i = 0; i < kMenuMouseButtonCount; ++i) {
        MouseButtonReading& button = sources.mouseButtons[i];
        button = mouseButtonReading(kMenuMouseButtons[i]);
        button.state = menuButtonState(gHeldOverInputs.mouseButtons[i], button.state);
    }
    sources.pad = menuControllerState();
    for (int i = 0; i < kMenuPadButtonCount; ++i) {
        ButtonState& button = sources.pad.*kMenuPadButtons[i];
        button = menuButtonState(gHeldOverInputs.padButtons[i], button);
    }
    bool moves[4];
    moveDirections(readControls(nullptr), moves);
    for (int i = 0; i < 4; ++i) {
        sources.moves[i] = menuMove(gHeldOverInputs.moves[i], moves[i]);
    }
    return sources;
}

// Held directions and fresh presses of one step, in the order up, right, down, left.
struct MenuDirections {
    bool held[4] = {false, false, false, false};
    bool pressed[4] = {false, false, false, false};
};

MenuDirections menuDirections(const MenuSources& sources) {
    MenuDirections directions;
    for (int i = 0; i < 4; ++i) {
        const ButtonState key = sources.keys[i];
        const ButtonState dpad = sources.pad.*kMenuPadButtons[i];
        directions.held[i] = sources.moves[i] || isDown(key) || isDown(dpad);
        directions.pressed[i] = key == ButtonPressed || dpad == ButtonPressed;
    }
    return directions;
}

// Emits at most one of the two opposite directions (the first wins) and restarts the repeat delay.
void emitMenuDirection(bool firstFires, bool secondFires, bool& first, bool& second) {
    if (firstFires) {
        first = true;
        gMenuRepeatTimer = 0.0f;
    } else if (secondFires) {
        second = true;
        gMenuRepeatTimer = 0.0f;
    }
}

std::string hintText(StringId keyboardMouse, StringId controller) {
    switch (activeControlType()) {
    case ControlType::KeyboardMouse:
        return getString(keyboardMouse);
    case ControlType::Controller:
        return getString(controller);
    }
    return std::string();
}

} // namespace

bool isDown(ButtonState state) { return state == ButtonPressed || state == ButtonHeld; }

ControlType activeControlType() {
    if (gControlType != ControlType::Controller) {
        return gControlType;
    }
    for (const ControllerEntry& entry : gControllers) {
        if (entry.id == gActiveControllerId && entry.state.connected) {
            return ControlType::Controller;
        }
    }
    return ControlType::KeyboardMouse;
}

PlayerControls readControls(const Game* game) {
    switch (activeControlType()) {
    case ControlType::KeyboardMouse:
        return readKeyboardControls(game);
    case ControlType::Controller:
        return readGamepadControls();
    }
    return PlayerControls{};
}

PlayerControls readKeyboardControls(const Game* game) {
    PlayerControls controls;
    const float x = keyAxis(keyDown(kKeyLeft) || keyDown(kKeyA), keyDown(kKeyRight) || keyDown(kKeyD));
    const float y = keyAxis(keyDown(kKeyUp) || keyDown(kKeyW), keyDown(kKeyDown) || keyDown(kKeyS));
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.0f) {
        controls.moveX = x / length;
        controls.moveY = y / length;
    }
    controls.fire = isDown(mouseButtonState(kMouseLeft));
    if (controls.fire && game != nullptr) {
        const Vec2 target = screenToArena(*game, gameCursor());
        const Vec2 ship = game->player.position;
        controls.aimAngle = std::atan2(target.y - ship.y, target.x - ship.x);
    }
    controls.superbeam = keyDown(kKeySpace) || isDown(mouseButtonState(kMouseRight));
    controls.confirm = keyState(kKeySpace);
    controls.pause = keyState(kKeyEscape);
    return controls;
}

PlayerControls readGamepadControls() {
    const ControllerState pad = controllerState(gActiveControllerId);
    PlayerControls controls;
    const float stick = std::sqrt(pad.leftX * pad.leftX + pad.leftY * pad.leftY);
    if (stick > gStickDeadzone) {
        const float angle = std::atan2(pad.leftY, pad.leftX);
        const float magnitude = std::min((stick - gStickDeadzone) / (1.0f - gStickDeadzone), 1.0f);
        controls.moveX = std::cos(angle) * magnitude;
        controls.moveY = std::sin(angle) * magnitude;
    }
    const float aim = std::sqrt(pad.rightX * pad.rightX + pad.rightY * pad.rightY);
    controls.fire = aim > kFireStickThreshold;
    if (controls.fire) {
        controls.aimAngle = std::atan2(pad.rightY, pad.rightX);
    }
    controls.superbeam = isDown(pad.rightShoulder) || pad.rightTrigger > kFireStickThreshold;
    controls.confirm = pad.a;
    controls.pause = laterButtonState(pad.start, keyState(kKeyEscape));
    return controls;
}

MenuInput readMenuInput() {
    const MenuSources sources = readMenuSources();
    MenuInput input;
    input.cursor = gameCursor();
    input.leftClick = sources.mouseButtons[0].state == ButtonReleased;
    input.rightClick = sources.mouseButtons[1].state == ButtonReleased;
    // A step sees at most one release of all buttons and keys.
    const MouseButtonReading& click = input.leftClick ? sources.mouseButtons[0] : sources.mouseButtons[1];
    if (input.leftClick || input.rightClick) {
        input.clickPressPlace = click.pressPlace;
        input.clickReleasePlace = click.releasePlace;
    }

    const MenuDirections directions = menuDirections(sources);
    const bool ready = gMenuRepeatTimer >= kMenuRepeatDelay;
    bool fires[4];
    for (int i = 0; i < 4; ++i) {
        fires[i] = (directions.held[i] && ready) || directions.pressed[i];
    }
    emitMenuDirection(fires[2], fires[0], input.down, input.up);
    emitMenuDirection(fires[1], fires[3], input.right, input.left);

    // The pad is at rest unless it is the device in effect, so its A is the confirm of readControls.
    input.select = sources.pad.a == ButtonReleased || sources.keys[MenuKeyEnter] == ButtonReleased ||
                   sources.keys[MenuKeySpace] == ButtonReleased;
    input.back = sources.keys[MenuKeyEscape] == ButtonReleased || sources.pad.b == ButtonReleased;
    const bool shiftDown = keyDown(kKeyLeftShift) || keyDown(kKeyRightShift);
    input.tab = (sources.keys[MenuKeyTab] == ButtonReleased && !shiftDown) || sources.pad.y == ButtonReleased;
    return input;
}

void ignoreHeldMenuInputsUntilReleased() {
    HeldOverInputs held;
    held.step = gUpdateCounter;
    for (int i = 0; i < kMenuKeyCount; ++i) {
        held.keys[i] = keyState(kMenuKeyCodes[i]) != ButtonUp;
    }
    for (int i = 0; i < kMenuMouseButtonCount; ++i) {
        held.mouseButtons[i] = mouseButtonState(kMenuMouseButtons[i]) != ButtonUp;
    }
    const ControllerState pad = menuControllerState();
    for (int i = 0; i < kMenuPadButtonCount; ++i) {
        held.padButtons[i] = pad.*kMenuPadButtons[i] != ButtonUp;
    }
    moveDirections(readControls(nullptr), held.moves);
    gHeldOverInputs = held;
}

std::string moveHintText() { return hintText(StrKeysMove, StrPadMove); }

std::string fireHintText() { return hintText(StrKeysShoot, StrPadShoot); }

std::string superbeamHintText() { return hintText(StrKeysSuperbeam, StrPadSuperbeam); }
