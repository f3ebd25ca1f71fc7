// Keyboard and mouse buttons: window events stamped with the step counter, read back as per-step edges.
#include "engine/input.h"

#include "engine/tavrik_app.h"

#include <GLFW/glfw3.h>

#include <deque>
#include <map>

TavrikApp* gInputApp = nullptr;

namespace {

// An action the windowing library reported and the step that sees it: the step counter when it
// arrived, or a later step when an earlier action of the same poll still waits to be seen.
struct StampedAction {
    int action = GLFW_RELEASE;
    int stamp = 0;
};

// The actions of one key or button, oldest first: the one the current step reads and those that
// later steps will read, one step each.
using ActionQueue = std::deque<StampedAction>;

std::map<int, ActionQueue> gKeyMap;
std::map<int, ActionQueue> gMouseButtonMap;

// The captured cursor where it was when the pointer entered the window, to be put back at the
// jump the windowing library makes to the pointer's place.
struct EnterJump {
    bool pending = false;
    double x = 0.0;
    double y = 0.0;
};
EnterJump gEnterJump;

// A press and its release in one poll would otherwise leave only the release, and a tap would
// never read as pressed: each action gets a step of its own, the first the current one.
void stampAction(ActionQueue& actions, int action) {
    while (actions.size() >= 2 && actions[1].stamp <= gUpdateCounter) {
        actions.pop_front();
    }
    if (actions.empty() || actions.back().stamp < gUpdateCounter) {
        actions.push_back({action, gUpdateCounter});
    } else if (actions.back().action != action) {
        actions.push_back({action, actions.back().stamp + 1});
    }
}

// The latest action the current step has reached; null when every one waits for a later step.
const StampedAction* currentAction(const ActionQueue& actions) {
    const StampedAction* current = nullptr;
    for (const StampedAction& stamped : actions) {
        if (stamped.stamp > gUpdateCounter) {
            break;
        }
        current = &stamped;
    }
    return current;
}

ButtonState stampedState(const std::map<int, ActionQueue>& actions, int code) {
    const auto found = actions.find(code);
    const StampedAction* current = found == actions.end() ? nullptr : currentAction(found->second);
    if (current == nullptr) {
        return ButtonUp;
    }
    const bool thisStep = current->stamp == gUpdateCounter;
    switch (current->action) {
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
    stampAction(gKeyMap[key], action);
}

void onMouseButton(GLFWwindow*, int button, int action, int) {
    // A release whose press went to an earlier window is no click in this one: the window was
    // re-created under a button held down (the click that asked for the new window).
    if (action == GLFW_RELEASE && gMouseButtonMap.count(button) == 0) {
        return;
    }
    stampAction(gMouseButtonMap[button], action);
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
