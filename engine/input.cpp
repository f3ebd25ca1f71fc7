// Keyboard and mouse: key and button events stamped with the step counter, read back as per-step
// edges, and the game's captured cursor.
#include "engine/input.h"

#include "engine/frame_pacer.h"
#include "engine/held_keys.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <set>

TavrikApp* gInputApp = nullptr;
HeldKeysQuery gHeldKeysQuery = windowSystemHeldKeys;

namespace {

// The action a release becomes when it arrives while the window is without the focus: it ends the
// press, and reads as up.
constexpr int kCancelledPress = -1;

// An action the windowing library reported and the step that sees it: the step counter when it
// arrived, or a later step when earlier actions still wait to be seen. A mouse button's action keeps
// where the game's cursor stood when it arrived, and where it stood when the button went down: a
// click lands where the player aimed it, whatever the cursor did later in the poll.
struct StampedAction {
    int action = GLFW_RELEASE;
    int stamp = 0;
    Vec2 place;
    Vec2 pressPlace;
};

// The actions of one key or button, oldest first: the one the current step reads and those that
// later steps will read, one step each.
using ActionQueue = std::deque<StampedAction>;

std::map<int, ActionQueue> gKeyMap;
std::map<int, ActionQueue> gMouseButtonMap;

// Keys that were down when the focus came and that the window never saw go down: they do nothing
// until let go.
std::set<int> gKeysHeldOverFocus;

// The latest action of any key or button: the step that sees it, and whether that step is closed
// to the actions after it (it ends in a release).
struct LatestAction {
    int stamp = 0;
    bool closesStep = false;
};
LatestAction gLatestAction;

// A move of the captured cursor that the windowing library makes and the player never did: when
// the pointer enters the window the cursor jumps to the pointer's place, and when the window takes
// the focus the library captures the pointer, which some X servers report as a move.
struct CursorJump {
    bool enterPending = false;   // the next move is the enter's jump
    bool focusPoll = false;      // every move of this poll is the capture's
    double x = 0.0;              // the cursor before the jump
    double y = 0.0;
};
CursorJump gCursorJump;

// The library places the cursor of a focused window only: until the focus comes, the game's
// cursor is held here.
struct HeldCursor {
    bool held = false;
    double x = 0.0;
    double y = 0.0;
};
HeldCursor gHeldCursor;

// The focus as the window's events told it.
struct WindowFocus {
    bool lost = false;     // the focus left and has not come back
    int freshPolls = 0;    // event polls left in which a press is the click that brought the focus
    double cameAt = -std::numeric_limits<double>::infinity();   // on the pacer's clock
};
WindowFocus gWindowFocus;
constexpr int kFocusingClickPolls = 2;

bool isFocusingClick() {
    return gWindowFocus.lost || gWindowFocus.freshPolls > 0 ||
           gPacerClock->now() - gWindowFocus.cameAt <= kFocusingClickTime;
}

bool endsPress(int action) { return action == GLFW_RELEASE || action == kCancelledPress; }

// A release counts only after a press this window saw: not one that went to an earlier window (the
// click that asked for a new one, a key pressed before the game started), nor the focusing click,
// nor a cancelled one; nor a second release of one press.
bool isButtonDown(const ActionQueue& actions) {
    return !actions.empty() && !endsPress(actions.back().action);
}

bool isKeyDown(int key) {
    const auto found = gKeyMap.find(key);
    return found != gKeyMap.end() && isButtonDown(found->second);
}

// The focus came: every key the window system has down and the engine does not is held over. A
// focus can come without a focus-out before it, so keys the engine has down stay as they are.
void holdKeysDownAsTheFocusCame() {
    gKeysHeldOverFocus.clear();
    for (int key : gHeldKeysQuery()) {
        if (!isKeyDown(key)) {
            gKeysHeldOverFocus.insert(key);
        }
    }
}

// A release the library reports while the window is without the focus is the library letting go
// of what it held as the focus left, not the player.
int releaseAction() {
    return gWindowFocus.lost ? kCancelledPress : GLFW_RELEASE;
}

bool capturesCursor(GLFWwindow* window) {
    return glfwGetInputMode(window, GLFW_CURSOR) == GLFW_CURSOR_DISABLED;
}

bool hasFocus(GLFWwindow* window) {
    return glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE;
}

// The game's cursor as the engine holds it or the library reports it, unbounded.
void heldOrLibraryCursor(GLFWwindow* window, double* x, double* y) {
    if (gHeldCursor.held) {
        *x = gHeldCursor.x;
        *y = gHeldCursor.y;
        return;
    }
    glfwGetCursorPos(window, x, y);
}

void moveCursor(GLFWwindow* window, double x, double y) {
    gHeldCursor = {!hasFocus(window), x, y};
    if (!gHeldCursor.held) {
        glfwSetCursorPos(window, x, y);
    }
}

GLFWwindow* inputWindow() {
    return gInputApp != nullptr ? gInputApp->window : nullptr;
}

Vec2 onVirtualScreen(Vec2 p) {
    return {std::clamp(p.x, 0.0f, float(gVirtualWidth)), std::clamp(p.y, 0.0f, float(gVirtualHeight))};
}

// The jump that is coming is undone to the cursor's place now; a jump already under way keeps
// the place from before it.
void expectCursorJump(GLFWwindow* window) {
    if (!gCursorJump.enterPending && !gCursorJump.focusPoll) {
        heldOrLibraryCursor(window, &gCursorJump.x, &gCursorJump.y);
    }
}

// The step that is to see a new action of the key or button whose actions these are. A step reads
// each key's state, not the order of its actions, so it may only hold actions whose order it cannot
// get wrong: one of each key (a tap is pressed, then released), and presses before at most one
// release (Enter's release seen with a later Down's press would choose the row Down moved to).
// Anything else waits for the step after the latest action, and holds back every action after it.
int nextStamp(const ActionQueue& actions) {
    const int latest = gLatestAction.stamp;
    if (latest < gUpdateCounter) {
        return gUpdateCounter;
    }
    const bool keyInLatestStep = !actions.empty() && actions.back().stamp == latest;
    return gLatestAction.closesStep || keyInLatestStep ? latest + 1 : latest;
}

// Every action of a poll is kept, in the order it came, so that a quick tap is never lost and keys
// typed during a hitch act in the order they were typed.
void stampAction(ActionQueue& actions, int action, Vec2 place = Vec2()) {
    while (actions.size() >= 2 && actions[1].stamp <= gUpdateCounter) {
        actions.pop_front();
    }
    // The same action again before the first is past changes nothing.
    if (!actions.empty() && actions.back().stamp >= gUpdateCounter && actions.back().action == action) {
        return;
    }
    const int stamp = nextStamp(actions);
    const bool continuesAPress = action != GLFW_PRESS && !actions.empty();
    actions.push_back({action, stamp, place, continuesAPress ? actions.back().pressPlace : place});
    // A cancel acts on nothing, so whatever follows it may share its step: every press the focus
    // took away reads up in one step.
    gLatestAction = {stamp, action != GLFW_PRESS && action != kCancelledPress};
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

const StampedAction* currentAction(const std::map<int, ActionQueue>& actions, int code) {
    const auto found = actions.find(code);
    return found == actions.end() ? nullptr : currentAction(found->second);
}

ButtonState stampedState(const StampedAction* current) {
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
    if (gKeysHeldOverFocus.count(key) != 0) {
        if (action == GLFW_RELEASE) {
            gKeysHeldOverFocus.erase(key);
        }
        return;
    }
    ActionQueue& actions = gKeyMap[key];
    if (action == GLFW_RELEASE) {
        if (!isButtonDown(actions)) {
            return;
        }
        action = releaseAction();
    }
    stampAction(actions, action);
}

void onMouseButton(GLFWwindow*, int button, int action, int) {
    ActionQueue& actions = gMouseButtonMap[button];
    if (action == GLFW_PRESS && isFocusingClick()) {
        return;
    }
    if (action == GLFW_RELEASE) {
        if (!isButtonDown(actions)) {
            return;
        }
        action = releaseAction();
    }
    stampAction(actions, action, gameCursor());
}

void onCursorEnter(GLFWwindow* window, int entered) {
    if (entered != GLFW_TRUE || !capturesCursor(window)) {
        return;
    }
    expectCursorJump(window);
    gCursorJump.enterPending = true;
}

void onWindowFocus(GLFWwindow* window, int focused) {
    gWindowFocus.lost = focused != GLFW_TRUE;
    gWindowFocus.freshPolls = focused == GLFW_TRUE ? kFocusingClickPolls : 0;
    if (focused == GLFW_TRUE) {
        gWindowFocus.cameAt = gPacerClock->now();
        holdKeysDownAsTheFocusCame();
    }
    if (focused != GLFW_TRUE || !capturesCursor(window)) {
        return;
    }
    expectCursorJump(window);
    gCursorJump.focusPoll = true;
}

void onCursorPos(GLFWwindow* window, double, double) {
    if (!gCursorJump.enterPending && !gCursorJump.focusPoll) {
        return;
    }
    // The move that follows an enter is its jump, and so is every move in a focus's poll; the rest
    // are the player's.
    gCursorJump.enterPending = false;
    moveCursor(window, gCursorJump.x, gCursorJump.y);
}

void finishEventPoll() {
    // The jump comes in the same poll as its enter or focus; with none, the pointer was already there.
    gCursorJump = CursorJump();
    if (gWindowFocus.freshPolls > 0) {
        --gWindowFocus.freshPolls;
    }
    GLFWwindow* window = inputWindow();
    if (gHeldCursor.held && window != nullptr && hasFocus(window)) {
        moveCursor(window, gHeldCursor.x, gHeldCursor.y);
    }
}

Vec2 gameCursor() {
    GLFWwindow* window = inputWindow();
    if (window == nullptr) {
        return {};
    }
    double x = 0.0;
    double y = 0.0;
    heldOrLibraryCursor(window, &x, &y);
    return onVirtualScreen({float(x), float(y)});
}

void placeGameCursor(Vec2 place) {
    if (GLFWwindow* window = inputWindow()) {
        moveCursor(window, double(place.x), double(place.y));
    }
}

void keepCursorInWindow() {
    GLFWwindow* window = inputWindow();
    if (window == nullptr) {
        return;
    }
    double x = 0.0;
    double y = 0.0;
    heldOrLibraryCursor(window, &x, &y);
    const Vec2 cursor = {float(x), float(y)};
    const Vec2 onScreen = onVirtualScreen(cursor);
    if (cursor != onScreen) {
        moveCursor(window, double(onScreen.x), double(onScreen.y));
    }
}

ButtonState keyState(int key) {
    return stampedState(currentAction(gKeyMap, key));
}

ButtonState mouseButtonState(int button) {
    return stampedState(currentAction(gMouseButtonMap, button));
}

MouseButtonReading mouseButtonReading(int button) {
    const StampedAction* current = currentAction(gMouseButtonMap, button);
    MouseButtonReading reading;
    reading.state = stampedState(current);
    if (reading.state != ButtonUp) {
        reading.pressPlace = current->pressPlace;
    }
    if (reading.state == ButtonReleased) {
        reading.releasePlace = current->place;
    }
    return reading;
}

void detachInput() {
    if (gInputApp != nullptr && gInputApp->window != nullptr) {
        glfwSetKeyCallback(gInputApp->window, nullptr);
        glfwSetMouseButtonCallback(gInputApp->window, nullptr);
        glfwSetCursorEnterCallback(gInputApp->window, nullptr);
        glfwSetCursorPosCallback(gInputApp->window, nullptr);
        glfwSetWindowFocusCallback(gInputApp->window, nullptr);
    }
    gInputApp = nullptr;
    gKeyMap.clear();
    gKeysHeldOverFocus.clear();
    gMouseButtonMap.clear();
    gLatestAction = LatestAction();
    gCursorJump = CursorJump();
    gHeldCursor = HeldCursor();
    gWindowFocus = WindowFocus();
}
