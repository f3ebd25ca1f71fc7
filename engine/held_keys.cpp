// Which keys the window system holds down right now: the X server's keymap, read through GLFW's
// display and its key-to-keycode table.
#include "engine/held_keys.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace {

// XQueryKeymap's answer: one bit per X keycode.
constexpr int kKeymapBytes = 32;

bool isDown(const char (&keymap)[kKeymapBytes], int keycode) {
    if (keycode < 0 || keycode >= kKeymapBytes * 8) {
        return false;
    }
    return (static_cast<unsigned char>(keymap[keycode / 8]) & (1u << (keycode % 8))) != 0;
}

} // namespace

std::vector<int> windowSystemHeldKeys() {
    std::vector<int> held;
    Display* display = glfwGetX11Display();
    if (display == nullptr) {
        return held;
    }
    char keymap[kKeymapBytes] = {};
    XQueryKeymap(display, keymap);
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) {
        // On X11 a key's scancode is its X keycode; keys the keyboard lacks have none (-1).
        if (isDown(keymap, glfwGetKeyScancode(key))) {
            held.push_back(key);
        }
    }
    return held;
}
