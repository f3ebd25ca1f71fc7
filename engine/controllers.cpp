// Game controllers through SDL's game-controller layer: the list in order of arrival and per-step states.
#include "engine/controllers.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

// Each entry owns its SDL handle; entries are appended as devices appear, so the order is the
// order of arrival.
std::vector<ControllerEntry> gControllers;
ControllerChangeCallback gControllerChangeCallback = nullptr;

namespace {

// True only after SDL's controller subsystem started; without it polling returns no snapshots and
// shut-down does not quit the subsystem.
bool gSdlControllersStarted = false;

// Ties an SDL axis to the matching member of the snapshot and of the state, so one table drives
// both the reading and the copying.
struct AxisField {
    SDL_GameControllerAxis axis;
    float ControllerSnapshot::*snapshotField;
    float ControllerState::*stateField;
};

// SDL's standard axis order: left x, left y, right x, right y, left trigger, right trigger.
const AxisField kAxisFields[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, &ControllerSnapshot::leftX, &ControllerState::leftX},
    {SDL_CONTROLLER_AXIS_LEFTY, &ControllerSnapshot::leftY, &ControllerState::leftY},
    {SDL_CONTROLLER_AXIS_RIGHTX, &ControllerSnapshot::rightX, &ControllerState::rightX},
    {SDL_CONTROLLER_AXIS_RIGHTY, &ControllerSnapshot::rightY, &ControllerState::rightY},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, &ControllerSnapshot::leftTrigger, &ControllerState::leftTrigger},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, &ControllerSnapshot::rightTrigger, &ControllerState::rightTrigger},
};

// The same for buttons: the snapshot holds whether a button is down, the state holds its edge
// state.
struct ButtonField {
    SDL_GameControllerButton button;
    bool ControllerSnapshot::*snapshotField;
    ButtonState ControllerState::*stateField;
};

// SDL's standard button order.
const ButtonField kButtonFields[] = {
    {SDL_CONTROLLER_BUTTON_A, &ControllerSnapshot::a, &ControllerState::a},
    {SDL_CONTROLLER_BUTTON_B, &ControllerSnapshot::b, &ControllerState::b},
    {SDL_CONTROLLER_BUTTON_X, &ControllerSnapshot::x, &ControllerState::x},
    {SDL_CONTROLLER_BUTTON_Y, &ControllerSnapshot::y, &ControllerState::y},
    {SDL_CONTROLLER_BUTTON_BACK, &ControllerSnapshot::back, &ControllerState::back},
    {SDL_CONTROLLER_BUTTON_GUIDE, &ControllerSnapshot::guide, &ControllerState::guide},
    {SDL_CONTROLLER_BUTTON_START, &ControllerSnapshot::start, &ControllerState::start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, &ControllerSnapshot::leftStick, &ControllerState::leftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, &ControllerSnapshot::rightStick, &ControllerState::rightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, &ControllerSnapshot::leftShoulder, &ControllerState::leftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, &ControllerSnapshot::rightShoulder, &ControllerState::rightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, &ControllerSnapshot::dpadUp, &ControllerState::dpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, &ControllerSnapshot::dpadDown, &ControllerState::dpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, &ControllerSnapshot::dpadLeft, &ControllerState::dpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, &ControllerSnapshot::dpadRight, &ControllerState::dpadRight},
};

// Linear search by joystick instance id; the pointer is only good until gControllers next grows or
// loses an entry.
ControllerEntry* findEntry(int id) {
    for (ControllerEntry& entry : gControllers) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

const ControllerSnapshot* findSnapshot(const std::vector<ControllerSnapshot>& snapshots, int id) {
    for (const ControllerSnapshot& snapshot : snapshots) {
        if (snapshot.id == id) {
            return &snapshot;
        }
    }
    return nullptr;
}

// Lets SDL look at the devices, then empties its event queue: nothing else reads it, and
// unread device events would pile up for as long as the game runs.
void pumpSdlDevices() {
    SDL_JoystickUpdate();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Tolerates null, for entries and snapshots that never got a handle.
void closeController(SDL_GameController* controller) {
    if (controller != nullptr) {
        SDL_GameControllerClose(controller);
    }
}

// The handle a listed controller already holds, or a newly opened one for a device not yet listed.
SDL_GameController* controllerForDevice(int deviceIndex) {
    // An id already listed with a handle reuses that handle, so a device is opened once; otherwise
    // a fresh handle is opened, which may be null.
    const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    const ControllerEntry* entry = findEntry(id);
    if (entry != nullptr && entry->controller != nullptr) {
        return entry->controller;
    }
    return openControllerById(id);
}

// Tells a handle owned by an entry from a fresh one that no entry will take over.
bool isListedHandle(SDL_GameController* controller) {
    return std::any_of(gControllers.begin(), gControllers.end(),
                       [controller](const ControllerEntry& entry) { return entry.controller == controller; });
}

} // namespace

void resetControllerState(ControllerState& state) {
    state = ControllerState();
}

// Down after Pressed or Held gives Held, down after Up or Released gives Pressed; up after Pressed
// or Held gives Released, otherwise Up. A press lasting three steps reads Pressed, Held, Held,
// then Released on the step it is let go.
ButtonState nextButtonState(ButtonState previous, bool down) {
    const bool wasDown = previous == ButtonPressed || previous == ButtonHeld;
    if (down) {
        return wasDown ? ButtonHeld : ButtonPressed;
    }
    return wasDown ? ButtonReleased : ButtonUp;
}

void ControllerState::updateFrom(const ControllerSnapshot& snapshot) {
    connected = snapshot.connected;
    // A detached reading leaves axes and buttons at their last values.
    if (!connected) {
        return;
    }
    for (const AxisField& field : kAxisFields) {
        this->*field.stateField = snapshot.*field.snapshotField;
    }
    for (const ButtonField& field : kButtonFields) {
        this->*field.stateField = nextButtonState(this->*field.stateField, snapshot.*field.snapshotField);
    }
}

// On failure the message is printed and start-up goes on; polling then yields nothing and the list
// stays empty.
void initControllers() {
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::printf("Couldn't initialize SDL: %s\n", SDL_GetError());
        std::fflush(stdout);
    } else {
        gSdlControllersStarted = true;
    }
    syncControllers(pollControllers());
}

void updateControllers() {
    // Poll before sync, so new handles are listed first; each entry then takes its snapshot,
    // including entries added by this very poll.
    const std::vector<ControllerSnapshot> snapshots = pollControllers();
    syncControllers(snapshots);
    // Sync drops every entry without a snapshot, so each remaining entry finds one.
    for (ControllerEntry& entry : gControllers) {
        const ControllerSnapshot* snapshot = findSnapshot(snapshots, entry.id);
        if (snapshot != nullptr) {
            entry.state.updateFrom(*snapshot);
        }
    }
}

void shutdownControllers() {
    // Handles are closed before the list is cleared, since the entries own them.
    for (ControllerEntry& entry : gControllers) {
        closeController(entry.controller);
    }
    gControllers.clear();
    if (gSdlControllersStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        gSdlControllersStarted = false;
    }
}

// A copy: later updates do not change what the caller holds.
ControllerState controllerState(int id) {
    const ControllerEntry* entry = findEntry(id);
    return entry != nullptr ? entry->state : ControllerState();
}

std::string controllerName(int id) {
    const ControllerEntry* entry = findEntry(id);
    return entry != nullptr ? entry->name : std::string();
}

std::vector<ControllerSnapshot> pollControllers() {
    std::vector<ControllerSnapshot> snapshots;
    if (!gSdlControllersStarted) {
        return snapshots;
    }
    pumpSdlDevices();
    // Devices SDL does not map as game controllers, and those that cannot be opened, are skipped.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) {
            continue;
        }
        SDL_GameController* controller = controllerForDevice(i);
        if (controller == nullptr) {
            continue;
        }
        SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
        if (joystick == nullptr) {
            // A handle without a joystick is closed only when no entry owns it, so a listed
            // controller's handle stays open.
            if (!isListedHandle(controller)) {
                closeController(controller);
            }
            continue;
        }
        snapshots.push_back(readControllerSnapshot(controller, joystick));
    }
    return snapshots;
}

ControllerSnapshot readControllerSnapshot(SDL_GameController* controller, SDL_Joystick* joystick) {
    ControllerSnapshot snapshot;
    snapshot.controller = controller;
    // Without a joystick the id stays -1.
    snapshot.id = joystick != nullptr ? SDL_JoystickInstanceID(joystick) : -1;
    const char* name = SDL_GameControllerName(controller);
    snapshot.name = name != nullptr ? name : "Unknown Controller";
    snapshot.connected = SDL_GameControllerGetAttached(controller) == SDL_TRUE;
    // A detached controller's reading keeps the default axes and buttons.
    if (!snapshot.connected) {
        return snapshot;
    }
    for (const AxisField& field : kAxisFields) {
        // SDL axes run from -32768 to 32767, so sticks give about -1 to 1 and triggers 0 to 1; a
        // raw 16384 gives about 0.5.
        snapshot.*field.snapshotField = float(SDL_GameControllerGetAxis(controller, field.axis)) / 32767.0f;
    }
    for (const ButtonField& field : kButtonFields) {
        snapshot.*field.snapshotField = SDL_GameControllerGetButton(controller, field.button) != 0;
    }
    return snapshot;
}

void syncControllers(const std::vector<ControllerSnapshot>& snapshots) {
    bool changed = false;
    // A new id is appended with the snapshot's handle; a listed entry that has no handle adopts
    // this one.
    for (const ControllerSnapshot& snapshot : snapshots) {
        ControllerEntry* entry = findEntry(snapshot.id);
        if (entry == nullptr) {
            gControllers.push_back({snapshot.id, snapshot.name, ControllerState(), snapshot.controller});
            changed = true;
        } else if (entry->controller == nullptr) {
            entry->controller = snapshot.controller;
        }
    }
    // Entries whose id no snapshot has are closed and erased; erase returns the next entry, so the
    // loop does not step past one.
    for (auto entry = gControllers.begin(); entry != gControllers.end();) {
        if (findSnapshot(snapshots, entry->id) == nullptr) {
            closeController(entry->controller);
            entry = gControllers.erase(entry);
            changed = true;
        } else {
            ++entry;
        }
    }
    // At most one callback per call, however many controllers came or went.
    if (changed && gControllerChangeCallback != nullptr) {
        gControllerChangeCallback();
    }
}

// Scans the device indices for the one with that instance id; null when none matches, when it is
// not a game controller, or when opening fails.
SDL_GameController* openControllerById(int id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id && SDL_IsGameController(i)) {
            return SDL_GameControllerOpen(i);
        }
    }
    return nullptr;
}
