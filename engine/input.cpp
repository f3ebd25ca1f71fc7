// Keyboard and mouse buttons: window events stamped with the step counter, read back as per-step edges.
#include "engine/input.h"

#include "engine/tavrik_app.h"

#include <GLFW/glfw3.h>

#include <map>

TavrikApp* gInputApp = nullptr;

namespace {

// The last action the windowing library reported and the step counter when it arrived.
struct StampedAction {
    int action = GLFW_RELEASE;
    int stamp = 0;
};

std::map<int, StampedAction> gKeyMap;
std::map<int, StampedAction> gMouseButtonMap;

// The captured cursor where it was when the pointer entered the window, to be put back at the
// jump the windowing library makes to the pointer's place.
struct EnterJump {
    bool pending = false;
    double x = 0.0;
    double y = 0.0;
};
EnterJump gEnterJump;

ButtonState stampedState(const std::map<int, StampedAction>& actions, int code) {
    const auto found = actions.find(code);
    if (found == actions.end()) {
        return ButtonUp;
    }
    const bool thisStep = found->second.stamp == gUpdateCounter;
    switch (found->second.action) {
    case GLFW_PRESS:
        return thisStep ? ButtonPressed : ButtonHeld;
    case GLFW_RELEASE:
        return thisStep ? ButtonReleased : ButtonUp;
    default:
        return ButtonUp;
    }
}

} // namespace

void onKey(GLFWwindow*, int key, int, int action, int) {
    // Auto-repeat would otherwise turn a held key back into a fresh press.
    if (action == GLFW_REPEAT) {
        return;
    }
    gKeyMap[key] = {action, gUpdateCounter};
}

void onMouseButton(GLFWwindow*, int button, int action, int) {
    // A release whose press went to an earlier window is no click in this one: the window was
    // re-created under a button held down (the click that asked for the new window).
    if (action == GLFW_RELEASE && gMouseButtonMap.count(button) == 0) {
        return;
    }
    gMouseButtonMap[button] = {action, gUpdateCounter};
}

void onCursorEnter(GLFWwindow* window, int entered) {
    if (entered != GLFW_TRUE || glfwGetInputMode(window, GLFW_CURSOR) != GLFW_CURSOR_DISABLED) {
        return;
    }
    gEnterJump.pending = true;
    glfwGetCursorPos(window, &gEnterJump.x, &gEnterJump.y);
}

void onCursorPos(GLFWwindow* window, double, double) {
    if (!gEnterJump.pending) {
        return;
    }
    // The move that follows an enter is the jump; every later one is the player's.
    gEnterJump.pending = false;
    glfwSetCursorPos(window, gEnterJump.x, gEnterJump.y);
}

void finishEventPoll() {
    // The jump comes in the same poll as its enter; with none, the pointer was already there.
    gEnterJump.pending = false;
}

ButtonState keyState(int key) {
    return stampedState(gKeyMap, key);
}

ButtonState mouseButtonState(int button) {
    return stampedState(gMouseButtonMap, button);
}

void detachInput() {
    if (gInputApp != nullptr && gInputApp->window != nullptr) {
        glfwSetKeyCallback(gInputApp->window, nullptr);
        glfwSetMouseButtonCallback(gInputApp->window, nullptr);
        glfwSetCursorEnterCallback(gInputApp->window, nullptr);
        glfwSetCursorPosCallback(gInputApp->window, nullptr);
    }
    gInputApp = nullptr;
    gKeyMap.clear();
    gMouseButtonMap.clear();
    gEnterJump = EnterJump();
}
