// The menus as the end-to-end tests see them: the highlight bar found on screen, the game window's
// place, and a driver that moves through the menus by keys and the mouse, reading after every step
// which row it landed on instead of trusting a delay or a tap's length.
#pragma once

#include "menu_rows.h"
#include "screen_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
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

// One look at the screen: the highlight and which frame the game had drawn (a hash of the pixels:
// the backdrop and the game move in every frame, so a new hash is a new frame).
struct Look {
    Bar bar;
    std::size_t frame = 0;
};

Look look();

// Waits until the game has drawn that many new frames; false when it drew fewer within the limit.
bool waitForNewFrames(int count, std::chrono::milliseconds limit = std::chrono::seconds(15));

// A key pressed and released at once, nearly always within one of the game's event polls: however
// long the game stalls, it never sees the key held past the menus' repeat delay.
bool quickTap(const std::string& key);

// The game hides and frees the pointer, reading only how far it moves: pushed far into a corner,
// its cursor stops there, and from the corner nearest (x, y) small steps walk it to that point in
// the cursor's units. Each step waits for the game to draw new frames, so that it has taken the step
// before the next comes. False when the game drew none through a step: stalled, it may have taken
// steps together, and the walk may be made again.
bool walkGameCursorTo(int x, int y);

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

// Drives the game's list menus through the window it is told of. A step is a quick tap, a click or
// a walk of the cursor; what came of it is read once the highlight rests, by the index of its row in
// the open menu. A step is made again only when the game drew no frame after taking it (it was
// stalled); a step the game took and answered wrongly, or not at all, fails, naming the row where
// the highlight landed.
class MenuDriver {
public:
    // The game's window by its xdotool id; its geometry turns screen pixels into game units.
    void useWindow(const std::string& window);
    const WindowGeometry& geometry() const { return geometry_; }

    // One look at the highlight.
    GameBar barNow() const;
    // The highlight once it has stayed put through new frames for a while: a transition glides the
    // menus' box, and a stalled game stops drawing for a moment. After the limit, the last look.
    GameBar restingBar(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // Waits for a highlight to show and then to rest; empty when none showed within the limit (a
    // menu gliding in, or a game stalled a moment, shows none for a while).
    GameBar highlightWithin(std::chrono::milliseconds limit) const;

    // The menu now shown, its highlight resting on the named row: where its other rows lie follows
    // from that bar, one row pitch (the bar's height and a gap) apart plus what the table adds. Fails
    // unless every other row's text stands where that puts it, so a menu that opened on another row,
    // or another menu, is named as such.
    ::testing::AssertionResult open(const MenuRows& menu, const std::string& row);
    // The row of the open menu the bar is on; -1 when it lies on none.
    int rowOf(const GameBar& bar) const;
    // Where the named row's bar lies in the open menu.
    GameBar rowBar(const std::string& row) const;
    // The highlight rests on the named row.
    ::testing::AssertionResult isOn(const std::string& row) const;

    // One quick tap of the key, after which the highlight must rest on the named row.
    ::testing::AssertionResult tapTo(const std::string& key, const std::string& row);
    // Up or Down taps, the shorter way round the list, each landing one row on, until the highlight
    // rests on the row.
    ::testing::AssertionResult moveTo(const std::string& row);
    // Walks the game's cursor onto the row, which the hover highlights. Another row must be
    // highlighted at first, for the hover to show.
    ::testing::AssertionResult hover(const std::string& row);
    // One tap of a left or right key on the highlighted choice, whose value must change from `from`
    // to `to`. A value is known by its look on screen, learnt the first time the driver is told it.
    ::testing::AssertionResult changeChoice(const std::string& key, const std::string& from, const std::string& to);

    // A quick tap of the key, after which done() must come to hold.
    ::testing::AssertionResult tapUntil(const std::string& key, const std::function<bool()>& done,
                                        const std::string& what);
    // A left click, after aim() (a walk of the cursor, say), after which done() must come to hold.
    ::testing::AssertionResult clickUntil(const std::function<bool()>& done, const std::string& what,
                                          const std::function<void()>& aim = {});
    // Taps the key; the highlight must leave the place where it rested (or come, or go).
    ::testing::AssertionResult tapUntilTheHighlightLeaves(const std::string& key);
    // Clicks; the highlight must leave the place where it rested.
    ::testing::AssertionResult clickUntilTheHighlightLeaves();

private:
    // The tap from the highlight resting on `from`; where it came to rest lands in *landed.
    ::testing::AssertionResult tapTo(const std::string& key, const std::string& row, const GameBar& from,
                                     GameBar* landed);
    // The bar, seen at rest, lies on the named row.
    ::testing::AssertionResult rests(const std::string& row, const GameBar& bar) const;
    // Where each row of the menu lies, its highlight bar on row `at`.
    void placeRows(const MenuRows& menu, int at, const GameBar& bar);
    std::string rowName(int index) const;
    std::string rowsText() const;
    // Where the highlight rests now, by row, for a failure's message.
    std::string landing() const;
    // Makes the step, again while the game was stalled through it, until answered() holds.
    ::testing::AssertionResult stepUntil(const std::function<void()>& step, const std::function<bool()>& answered,
                                         const std::string& what);
    // Whether the text of every row stands where the rows' places say, in a look at the screen.
    ::testing::AssertionResult rowsShowText() const;

    std::string window_;
    WindowGeometry geometry_;
    const MenuRows* menu_ = nullptr;
    std::vector<float> rowTops_;
    float rowLeft_ = 0.0f;
    float rowRight_ = 0.0f;
    float rowHeight_ = 0.0f;
    float pitch_ = 0.0f;
    // The looks of choice values seen so far, by row and value: pixels inside the highlight bar.
    std::map<std::string, std::map<std::string, std::vector<unsigned int>>> choiceLooks_;
};
