// The menus as the end-to-end tests see them: the highlight bar found on screen, the game window's
// place, and a driver that moves through the menus by keys and the mouse, reading after every step
// which row it landed on instead of trusting a delay or a tap's length.
#pragma once

#include "menu_rows.h"
#include "screen_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

// The bar is the tallest band of rows crossed by a long highlight run, or by the band's own two
// edges where the game's cursor lies over it; the logo's pink outline gives only short runs, and a
// thin pink rule on a page is no bar.
Bar highlightBar(const ScreenImage& image);

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The place and size of a window on the screen, by its xdotool id.
WindowGeometry windowGeometry(const std::string& window);

// A key held down for 50 ms, then a pause for the frame that answers it: a stall of under 0.2 s
// between its press and its release leaves it short of the menus' repeat delay. A longer stall can
// make it two moves, and one that swallows the whole tap can lose it (press and release in one
// poll), so whoever taps reads what came of it.
void tapMoveKey(const std::string& key);

// A move up or down a list: quick taps until the highlight moves, never a second tap while the first
// may still be on its way. Returns the highlight once it rests, or where it stayed after three tries.
Bar tapUntilTheHighlightMoves(const std::string& key);

// The game hides and frees the pointer, reading only how far it moves: pushed far into a corner,
// its cursor stops there, and from the corner nearest (x, y) small steps walk it to that point in
// the cursor's units. A game stalled through a step can lose it: whoever walks checks the landing.
void walkGameCursorTo(int x, int y);

// The highlight bar in the game's own units, 1280 across whatever the window's size, so that bars of
// windows of other sizes compare; empty when no row is highlighted.
struct GameBar {
    float left = 0.0f;
    float top = 0.0f;
    float right = -1.0f;
    float bottom = -1.0f;   // below the last row of pixels

    bool empty() const { return bottom < top; }
    float height() const { return bottom - top; }
    float centreX() const { return (left + right) / 2.0f; }
    float centreY() const { return (top + bottom) / 2.0f; }
    bool near(const GameBar& other) const;
};

std::ostream& operator<<(std::ostream& out, const GameBar& bar);

GameBar inGameUnits(const Bar& bar, const WindowGeometry& window);

// Drives the game's list menus through the window it is told of. A step is a quick tap or a click;
// the highlight is read once it rests, by the index of its row in the open menu, and a tap the game
// lost is made again, a move that went too far is come back from. Whatever it cannot do it says in
// its failure, naming the rows.
class MenuDriver {
public:
    // The game's window by its xdotool id; its geometry turns screen pixels into game units.
    void useWindow(const std::string& window);
    const WindowGeometry& geometry() const { return geometry_; }

    // One look at the highlight.
    GameBar barNow() const;
    // The highlight once it has stayed put for a while: a transition glides the menus' box, and a
    // stalled game stops drawing for a moment. After the limit, the last look.
    GameBar restingBar(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // Waits for a highlight to show and then to rest; empty when none showed within the limit (a
    // menu gliding in, or a game stalled a moment, shows none for a while).
    GameBar highlightWithin(std::chrono::milliseconds limit) const;

    // The menu now shown, its highlight resting on the named row: where its other rows lie follows
    // from that bar, one row pitch (the bar's height and a gap) apart plus what the table adds.
    ::testing::AssertionResult open(const MenuRows& menu, const std::string& row);
    // The row of the open menu the bar is on; -1 when it lies on none.
    int rowOf(const GameBar& bar) const;
    // Where the named row's bar lies in the open menu.
    GameBar rowBar(const std::string& row) const;
    // The highlight rests on the named row.
    ::testing::AssertionResult isOn(const std::string& row) const;

    // Up and Down taps, the shorter way round the list, until the highlight rests on the row.
    ::testing::AssertionResult moveTo(const std::string& row);
    // Walks the game's cursor onto the row, which the hover highlights; again when a stalled game lost
    // a step of the walk. Another row must be highlighted at first, for the hover to show.
    ::testing::AssertionResult hover(const std::string& row);
    // Quick taps of a left or right key on the highlighted choice until its value on screen changes:
    // one change of the value, whether or not the game lost a tap.
    ::testing::AssertionResult changeChoice(const std::string& key);

    // Quick taps of the key, one at a time, until done() holds; the game is given a few seconds to
    // answer each before the next.
    ::testing::AssertionResult tapUntil(const std::string& key, const std::function<bool()>& done,
                                        const std::string& what);
    // Left clicks, one at a time, until done() holds; aim() (a walk of the cursor, say) before each.
    ::testing::AssertionResult clickUntil(const std::function<bool()>& done, const std::string& what,
                                          const std::function<void()>& aim = {});
    // Taps the key until the highlight leaves the place where it rested (or comes, or goes).
    ::testing::AssertionResult tapUntilTheHighlightLeaves(const std::string& key);
    // Clicks until the highlight leaves the place where it rested.
    ::testing::AssertionResult clickUntilTheHighlightLeaves();

private:
    std::string rowName(int index) const;
    std::string rowsText() const;
    // Waits up to limit for a look at the highlight that differs from `from`.
    bool highlightLeaves(const GameBar& from, std::chrono::milliseconds limit) const;

    std::string window_;
    WindowGeometry geometry_;
    const MenuRows* menu_ = nullptr;
    std::vector<float> rowTops_;
    float rowLeft_ = 0.0f;
    float rowRight_ = 0.0f;
    float rowHeight_ = 0.0f;
    float pitch_ = 0.0f;
};
