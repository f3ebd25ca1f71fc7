// Key and mouse-button actions handed to the engine's input callbacks, as a window's event poll
// hands them, and read back as the steps see them.
#pragma once

#include "engine/input.h"

#include <vector>

enum InputDevice { InputKey, InputMouseButton };

// A key (GLFW key code) or a mouse button (GLFW button number).
struct InputControl {
    InputDevice device;
    int code;
};

// One action (GLFW_PRESS, GLFW_RELEASE, ...) of a control.
struct InputAction {
    InputControl control;
    int action;
};

inline void deliverInputAction(const InputAction& action) {
    if (action.control.device == InputKey) {
        onKey(nullptr, action.control.code, 0, action.action, 0);
    } else {
        onMouseButton(nullptr, action.control.code, action.action, 0);
    }
}

inline ButtonState inputControlState(const InputControl& control) {
    return control.device == InputKey ? keyState(control.code) : mouseButtonState(control.code);
}

// The actions delivered in one event poll, then one pass of the loop running that many steps.
struct InputPoll {
    std::vector<InputAction> actions;
    int steps;
};

inline void deliverInputPoll(const InputPoll& poll) {
    for (const InputAction& action : poll.actions) {
        deliverInputAction(action);
    }
}
