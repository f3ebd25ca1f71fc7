// Which keys the window system holds down right now, whatever window has the focus.
#pragma once

#include <vector>

// GLFW key codes of the keys the X server reports down; none without an X display.
std::vector<int> windowSystemHeldKeys();
