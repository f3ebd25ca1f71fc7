// A virtual game controller for tests: SDL sees it as a pad with the standard layout.
#pragma once

#include <SDL2/SDL.h>

#include <string>

class VirtualPad {
public:
    // Attaches the pad at once unless told otherwise.
    explicit VirtualPad(const char* name, bool attach = true);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void plugIn();
    void unplug();
    // SDL_CONTROLLER_BUTTON_* and SDL_CONTROLLER_AXIS_* numbering.
    void setButton(int button, bool down);
    void setAxis(int axis, Sint16 value);
    bool ok() const { return joystick_ != nullptr; }

    int id = -1;   // joystick instance id while attached

private:
    std::string name_;
    SDL_Joystick* joystick_ = nullptr;
};
