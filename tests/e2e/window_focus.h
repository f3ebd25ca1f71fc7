// The keyboard focus on a test's X server, which has no window manager to hand it out: the game's
// window asks for it when it is made, and the tests give it and take it away, as a player switching
// windows does. Every end-to-end test moves the focus through these alone.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Gives the window the focus and waits until the game has taken it and a click counts again: the
// game takes a press for the click that brought the focus in the event poll that brings it, in the
// next, and for a short time after it.
::testing::AssertionResult giveFocus(const std::string& window);

// Gives the focus to no window and waits until the game has drawn frames since, so it has seen the
// focus go. Not to whatever lies under the pointer: over the game, X would give it the focus back.
::testing::AssertionResult takeFocusAway();
