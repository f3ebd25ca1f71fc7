// The keyboard focus on a test's X server.
#include "window_focus.h"

#include "engine/input.h"
#include "game_process.h"
#include "menu_screen.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {

// The game polls its events after each frame it draws. A frame seen new was drawn after the focus
// changed, so the poll that follows it has read the change, if none before it did; the game takes a
// press in that poll and the next for the click that brought the focus. The third new frame comes
// after both.
constexpr int kFramesPastAFocusChange = 3;

} // namespace

::testing::AssertionResult giveFocus(const std::string& window) {
    if (!xdotool({"windowfocus", "--sync", window})) {
        return ::testing::AssertionFailure() << "xdotool could not give window " << window << " the focus";
    }
    if (!waitForNewFrames(kFramesPastAFocusChange)) {
        return ::testing::AssertionFailure() << "the game stalled past the driver's bound as the focus came";
    }
    // The game's clock follows the wall clock, stalls and all: from a frame it drew after taking the
    // focus on, this long is as long for it.
    std::this_thread::sleep_for(std::chrono::duration<double>(2.0 * kFocusingClickTime));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult takeFocusAway() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return ::testing::AssertionFailure() << "cannot open the display";
    }
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    if (!waitForNewFrames(kFramesPastAFocusChange)) {
        return ::testing::AssertionFailure() << "the game drew no new frames after the focus left";
    }
    return ::testing::AssertionSuccess();
}
