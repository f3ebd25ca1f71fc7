// A virtual game controller for tests: SDL sees it as a pad with the standard layout.
#include "support/virtual_pad.h"

// With attach false the pad stays unplugged until plugIn, so a test can connect it later.
VirtualPad::VirtualPad(const char* name, bool attach) : name_(name) {
    if (attach) {
        plugIn();
    }
}

VirtualPad::~VirtualPad() { unplug(); }

void VirtualPad::plugIn() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // 15 buttons cover SDL's standard controller buttons, numbered from A up to the D-pad's right.
    desc.nbuttons = 15;
    desc.name = name_.c_str();
    const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    // On failure joystick_ stays null and ok() is false.
    if (deviceIndex >= 0) {
        joystick_ = SDL_JoystickOpen(deviceIndex);
        id = SDL_JoystickInstanceID(joystick_);
    }
}

// Device indexes shift as joysticks come and go, so the index to detach is looked up again by the
// stored instance id. A second call returns at once.
void VirtualPad::unplug() {
    if (joystick_ == nullptr) {
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
}

void VirtualPad::setButton(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }

void VirtualPad::setAxis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
