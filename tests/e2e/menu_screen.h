// The menus as the end-to-end tests see them: the highlight bar found on screen, the game window's
// place, move-key taps that wait for the highlight, and walks of the game's hidden cursor.
#pragma once

#include "screen_capture.h"

#include <ostream>
#include <string>

// The menus' highlight bar; the only large area of this exact colour.
constexpr unsigned int kHighlightPink = 0xFD0BAD;

// The menus' highlight bar in screen pixels, edges included; empty when no row is highlighted.
struct Bar {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool empty() const { return right < left; }
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
    bool near(const Bar& other) const;
};

std::ostream& operator<<(std::ostream& out, const Bar& bar);

// The bar is the tallest band of rows crossed by a long highlight run; the logo's pink outline
// gives only short runs.
Bar highlightBar(const ScreenImage& image);

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The place and size of a window on the screen, by its xdotool id.
WindowGeometry windowGeometry(const std::string& window);

// A move key held shorter than a confirming tap: on a busy machine a late frame must not see it held
// past the menus' repeat delay.
void tapMoveKey(const std::string& key);

// A move up or down a list. A slow frame may see the tap late, or (press and release in one poll)
// not at all: the highlight is waited for before pressing again, never twice for one move. Returns
// the highlight after the move, or where it stayed after three tries.
Bar tapUntilTheHighlightMoves(const std::string& key);

// The game hides and frees the pointer, reading only how far it moves: pushed far up and left, its
// cursor stops in the corner, and from there small steps walk it to (x, y) in the cursor's units.
void walkGameCursorTo(int x, int y);
