// Game controllers through SDL's game-controller layer: the list in order of arrival and per-step states.
#pragma once

#include "engine/input.h"

#include <string>
#include <vector>

typedef struct _SDL_GameController SDL_GameController;
typedef struct _SDL_Joystick SDL_Joystick;

// One raw reading of a device, made fresh every poll; a disconnected one keeps its defaults.
struct ControllerSnapshot {
    bool connected = false;
    int id = -1;                  // joystick instance id; -1 without an open joystick
    std::string name;             // the mapping's name, or "Unknown Controller"
    float leftX = 0.0f, leftY = 0.0f, rightX = 0.0f, rightY = 0.0f;   // raw / 32767
    bool leftStick = false, rightStick = false;
    float leftTrigger = 0.0f, rightTrigger = 0.0f;                    // raw / 32767
    bool leftShoulder = false, rightShoulder = false;
    bool dpadUp = false, dpadRight = false, dpadDown = false, dpadLeft = false;
    bool a = false, b = false, x = false, y = false;
    bool start = false, back = false, guide = false;
    SDL_GameController* controller = nullptr;   // the open handle it was read from
};

// What the game reads of one controller; default-constructed it is the rest state.
struct ControllerState {
    bool connected = false;
    float leftX = 0.0f, leftY = 0.0f, rightX = 0.0f, rightY = 0.0f;
    ButtonState leftStick = ButtonUp, rightStick = ButtonUp;
    float leftTrigger = 0.0f, rightTrigger = 0.0f;
    ButtonState leftShoulder = ButtonUp, rightShoulder = ButtonUp;
    ButtonState dpadUp = ButtonUp, dpadRight = ButtonUp, dpadDown = ButtonUp, dpadLeft = ButtonUp;
    ButtonState a = ButtonUp, b = ButtonUp, x = ButtonUp, y = ButtonUp;
    ButtonState start = ButtonUp, back = ButtonUp, guide = ButtonUp;

    // One step: copies axes and works out button edges; a detached reading changes only `connected`.
    void updateFrom(const ControllerSnapshot& snapshot);
};

// A listed controller; it owns its open SDL handle from arrival until removal or shut-down.
struct ControllerEntry {
    int id = -1;
    std::string name;
    ControllerState state;
    SDL_GameController* controller = nullptr;
};

typedef void (*ControllerChangeCallback)();

// Connected controllers in order of arrival.
extern std::vector<ControllerEntry> gControllers;
// Called after a poll that added or removed at least one controller; null until the game sets it.
extern ControllerChangeCallback gControllerChangeCallback;

// Not connected, every axis 0, every button ButtonUp.
void resetControllerState(ControllerState& state);
// A button's next edge state from its previous one and whether it is down now.
ButtonState nextButtonState(ButtonState previous, bool down);

// Starts SDL's game-controller support (no video, no signal handlers) and lists the pads present.
void initControllers();
// Once per step: polls the devices, brings gControllers in step and updates every state.
void updateControllers();
// Closes every controller, empties the list and stops SDL's controller support.
void shutdownControllers();

// A copy of the controller's state, or the rest state when no entry has that id.
ControllerState controllerState(int id);
// The controller's name, or "" when no entry has that id.
std::string controllerName(int id);

// Reads every game controller SDL knows; devices not yet listed are opened here, once, and their
// handles pass to syncControllers, which must receive the result.
std::vector<ControllerSnapshot> pollControllers();
// One reading of an open controller.
ControllerSnapshot readControllerSnapshot(SDL_GameController* controller, SDL_Joystick* joystick);
// Lists new ids (taking over their handles), drops vanished ones (closing theirs), in order.
void syncControllers(const std::vector<ControllerSnapshot>& snapshots);
// Opens the game controller with that joystick instance id: a new handle the caller closes, or null.
SDL_GameController* openControllerById(int id);
