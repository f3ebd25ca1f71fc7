// Keyboard and mouse: key and button events stamped with the step counter, read back as per-step
// edges, and the game's captured cursor.
#pragma once

#include "engine/types.h"

#include <vector>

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

// Key callback for the windowing library: auto-repeat, a key held over the focus's arrival and the
// release of a key that is not down are ignored; anything else is stamped.
void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
// Mouse-button callback for the windowing library: every action is stamped with the place of the
// game's cursor, except the click that brings the window its focus back (see kFocusingClickTime) and
// a release of a button whose press this window did not take.
void onMouseButton(GLFWwindow* window, int button, int action, int mods);

// A key acts only on a press and a release that both reach the window while it has the focus: a
// release counts only while the key is down in the engine's record, as a mouse button's does.
//
// As the focus leaves, the windowing library reports every key and button it holds as let go, in
// the same event poll; the player let go of nothing. A release that arrives while the window is
// without the focus cancels the press: the key or button reads as up from then on, but no step
// reads it as released, and the player's own release of it later is dropped.
//
// A key held as the focus comes does nothing until it is let go: auto-repeat would press it again,
// and its release ends a press the window never saw. When the poll handles the focus, the window
// system is asked which keys are down; each that is not down in the engine's record is held over,
// and neither its presses nor its release act; the release ends the hold. So a key pressed in a
// hitch between the focus's arrival and that poll counts as held. A key let go while the focus was
// away is no longer held, and acts on its next press.
//
// While the window is without the focus the engine holds the game's cursor where the player left
// it, so the click that brings the focus back would land there, on whatever the player aimed at
// before leaving: it is no click. It comes with the focus or, when the window manager hands the
// focus over a moment before it passes the click on, a little later: a press in the poll that
// brings the focus, in the next one, or within this many seconds of the focus on the pacer's clock
// is the focusing click.
constexpr double kFocusingClickTime = 0.1;

// The game's cursor is the captured (hidden) one, in virtual units (one per pixel the pointer moves),
// and only the player's motion moves it. The windowing library makes moves the player never made: it
// puts the cursor at the pointer's place when the pointer enters the window (also after a window
// re-creation), and capturing the pointer when the window takes the focus may be reported as a
// move. Those moves are undone. The library places the cursor of a focused window only: until the
// focus comes, the engine holds the game's cursor, so everything reads and places it through
// gameCursor and placeGameCursor.
void onCursorEnter(GLFWwindow* window, int entered);
void onWindowFocus(GLFWwindow* window, int focused);
void onCursorPos(GLFWwindow* window, double x, double y);
// After every event poll: an enter or a focus that brought no jump (the pointer already stood where
// the captured cursor was) has nothing to undo, so the player's next move is kept; a cursor held
// for a window without the focus is put in place once it has it.
void finishEventPoll();
// The game's cursor of the window that takes input, on the virtual screen (a place past its edge
// reads as the edge); (0, 0) while no window takes input.
Vec2 gameCursor();
// Moves the game's cursor of the window that takes input: at once when the window has the focus,
// else held until it has. Nothing while no window takes input.
void placeGameCursor(Vec2 place);
// The library's cursor is unbounded: one that went past the virtual screen's edge is put back on
// it, so that moving back in acts at once.
void keepCursorInWindow();

// Every action reported in an event poll is seen, of all keys and buttons in the order it came. A
// step sees at most one action of each key and button, and its presses before at most one release;
// the actions that cannot join it wait for later steps. So a press and its release in one poll read
// ButtonPressed in the next step and ButtonReleased in the one after, and a quick tap is never lost;
// Enter then Down in one poll read Enter's release a step before Down's press.
//
// Edge state of a key (GLFW key code); never-seen keys read ButtonUp.
ButtonState keyState(int key);
// Edge state of a mouse button (GLFW button number); never-seen buttons read ButtonUp.
ButtonState mouseButtonState(int button);

// A mouse button's edge state, with where the game's cursor stood (as gameCursor reads it) when the
// actions it comes from arrived, not where it stands when the step reads it.
struct MouseButtonReading {
    ButtonState state = ButtonUp;
    Vec2 pressPlace;     // where the button went down; pressed, held or released
    Vec2 releasePlace;   // where it came up; released only
};
MouseButtonReading mouseButtonReading(int button);

// Asks the window system which keys are down now, by GLFW key code.
using HeldKeysQuery = std::vector<int> (*)();
// What a focus's arrival asks: windowSystemHeldKeys, unless a test that hands the engine its own
// focus changes sets another.
extern HeldKeysQuery gHeldKeysQuery;

// Unhooks the callbacks from gInputApp's window, clears gInputApp and forgets every key and button.
void detachInput();
