// Keyboard and mouse buttons: window events stamped with the step counter, read back as per-step edges.
#pragma once

struct GLFWwindow;
class TavrikApp;

// The answer for keys, mouse buttons and controller buttons.
enum ButtonState {
    ButtonUp = 0,        // up, and did not go up in this step
    ButtonPressed = 1,   // went down since the previous step (seen by exactly one step)
    ButtonHeld = 2,      // down, and went down in an earlier step
    ButtonReleased = 3,  // went up since the previous step (seen by exactly one step)
};

// The application whose window feeds the callbacks; null while none does.
extern TavrikApp* gInputApp;

// Key callback for the windowing library: auto-repeat is ignored, anything else is stamped.
void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
// Mouse-button callback for the windowing library: every action is stamped, except a release of a
// button whose press this window never saw.
void onMouseButton(GLFWwindow* window, int button, int action, int mods);

// Cursor callbacks: the windowing library puts the captured (hidden) cursor at the pointer's place
// when the pointer enters the window, a move the player never made, as after a window re-creation.
// That jump is undone; the captured cursor moves only by the pointer's motion.
void onCursorEnter(GLFWwindow* window, int entered);
void onCursorPos(GLFWwindow* window, double x, double y);
// After every event poll: an enter that brought no jump (the pointer already stood where the
// captured cursor was) has nothing to undo, so the player's next move is kept.
void finishEventPoll();

// Every action reported in one event poll is seen, each by a step of its own in the order it came:
// a press and its release in one poll read ButtonPressed in the next step and ButtonReleased in the
// one after, so a quick tap is never lost.

// Edge state of a key (GLFW key code); never-seen keys read ButtonUp.
ButtonState keyState(int key);
// Edge state of a mouse button (GLFW button number); never-seen buttons read ButtonUp.
ButtonState mouseButtonState(int button);

// Unhooks the callbacks from gInputApp's window, clears gInputApp and forgets every key and button.
void detachInput();
