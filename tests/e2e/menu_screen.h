// The menus as the end-to-end tests see them: the highlight bar found on screen, the game window's
// place, and a driver that moves through the menus by keys and the mouse, reading after every step
// which row it landed on instead of trusting a delay or a tap's length.
#pragma once

#include "menu_rows.h"
#include "rest_watch.h"
#include "screen_capture.h"
#include "screen_look.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The place and size of a window on the screen, by its xdotool id.
WindowGeometry windowGeometry(const std::string& window);

// Waits until the game has drawn that many new frames; false when it stalled past the driver's
// bound first.
bool waitForNewFrames(int count);
// A key or button the game has taken: it draws a frame or two after the poll that read it.
constexpr int kFramesToTakeAnAction = 3;

// A key pressed and released at once, nearly always within one of the game's event polls: however
// long the game stalls, it never sees the key held past the menus' repeat delay.
bool quickTap(const std::string& key);

// The game hides and frees the pointer, reading only how far it moves: pushed far into a corner,
// its cursor stops there, and from the corner nearest (x, y) small steps walk it to that point in
// the cursor's units. Each step waits for the game to draw new frames, so that it has taken the step
// before the next comes; false when the game stalled past the driver's bound through one. The
// corners are those of the window's game screen; of no width, of the whole screen's.
bool walkGameCursorTo(int x, int y, const WindowGeometry& window = {});

// The highlight bar in the game's own units, so that bars of windows of other sizes compare; empty
// when no row is highlighted.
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

// How a wait ended: its verdict, the last look (the look at rest, when it came to rest) and, unless
// answered, why not.
struct Waited {
    Verdict verdict = Verdict::Waiting;
    ScreenLook look;
    std::string how;

    bool answered() const { return verdict == Verdict::Answered; }
};

// Drives the game's list menus and pages through the window it is told of. Every step (a quick tap
// or a click) starts from the screen at rest, is made once, and is waited for: a stalled game up to
// the driver's bound, a game that draws on until the step is answered or its answer span has passed.
// What came of it is read from the look at rest, by the index of its row in the open menu; a step
// answered wrongly, or not at all, fails, naming where the screen rests.
class MenuDriver {
public:
    // The game's window by its xdotool id; its geometry turns screen pixels into game units.
    void useWindow(const std::string& window);
    const WindowGeometry& geometry() const { return geometry_; }
    // Tells the driver whether the game still runs: a wait ends when it has ended.
    void watchGame(std::function<bool()> running) { gameRunning_ = std::move(running); }

    // One look at the highlight.
    GameBar barNow() const;
    // The screen once at rest, by the driver's one rule (see RestWatch): a look that held past the
    // longest menu transition through new frames.
    Waited rest() const;
    // The screen at rest on a look that accepted() takes; the verdict says when none came.
    Waited restOn(const std::function<bool(const ScreenLook&)>& accepted) const;
    // Play going on after a step that left the menus: no menu on the screen, held past the longest way
    // into play through new frames, by the driver's rule of rest. Play moves in every frame, so a look
    // here is only whether a menu shows.
    ::testing::AssertionResult playGoesOn() const;
    // The highlight at rest; empty when none rests there (or the screen never came to rest).
    GameBar restingBar() const;
    // Waits for a highlight to come and rest; false, with why, when none did.
    ::testing::AssertionResult restingHighlight(GameBar* bar) const;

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

    // From the screen at rest, a quick tap of the key, after which done() must come to hold.
    ::testing::AssertionResult tapUntil(const std::string& key, const std::function<bool()>& done,
                                        const std::string& what);
    // The same from the game in play, which takes keys at any time and never rests.
    ::testing::AssertionResult tapInPlay(const std::string& key, const std::function<bool()>& done,
                                         const std::string& what);
    // From the screen at rest, a left click, after which done() must come to hold.
    ::testing::AssertionResult clickUntil(const std::function<bool()>& done, const std::string& what);
    // Taps the key; the highlight must leave the place where it rested (or come, or go).
    ::testing::AssertionResult tapUntilTheHighlightLeaves(const std::string& key);
    // Clicks; the highlight must leave the place where it rested.
    ::testing::AssertionResult clickUntilTheHighlightLeaves();

    // From the first of `count` pages shown one after another, a tap of the key on each at rest: the
    // next page must come to rest, told from every page before it by its look, and the tap on the
    // last page must bring a menu back. shot(page) is called on each page at rest.
    ::testing::AssertionResult pageThrough(const std::string& key, int count, const std::function<void(int)>& shot);

private:
    // Waits as `waitFor` says, numbering looks against `before` (none: a wait for rest alone);
    // accepted() says which looks the wait may end on.
    Waited wait(WaitFor waitFor, const ScreenLook* before,
                const std::function<bool(const ScreenLook&)>& accepted = {}) const;
    // Glances at the screen until `watcher` ends the wait, each look numbered by number().
    Waited watchScreen(RestWatch watcher, WaitFor waitFor, const std::function<int(const ScreenLook&)>& number,
                       const std::function<bool(const ScreenLook&)>& accepted) const;
    // A look at the screen, scaled by the window's width.
    ScreenLook lookHere() const;
    // How a wait ends once the game has ended: answered when it was to leave the screen and the screen
    // shows what it should bring.
    Waited ended(WaitFor waitFor, const std::function<bool(const ScreenLook&)>& accepted) const;
    // Makes the step once from the look at rest `from` (null: waits for rest first, unless in play)
    // and waits for its answer; the look it ended on lands in *landed.
    ::testing::AssertionResult step(const std::function<void()>& action, const std::string& what, WaitFor waitFor,
                                    const std::function<bool(const ScreenLook&)>& accepted, const ScreenLook* from,
                                    ScreenLook* landed, bool inPlay = false);
    // The action from the screen at rest; the highlight must leave the place where it rested.
    ::testing::AssertionResult stepUntilTheHighlightLeaves(const std::function<void()>& action, const std::string& what);
    // The tap from the look at rest `from` (a highlight on a row); where it came to rest lands in *landed.
    ::testing::AssertionResult tapTo(const std::string& key, const std::string& row, const ScreenLook& from,
                                     ScreenLook* landed);
    // The bar, seen at rest, lies on the named row.
    ::testing::AssertionResult rests(const std::string& row, const GameBar& bar) const;
    // Where each row of the menu lies, its highlight bar on row `at`.
    void placeRows(const MenuRows& menu, int at, const GameBar& bar);
    std::string rowName(int index) const;
    std::string rowsText() const;
    // Where the look shows the highlight, by row, for a failure's message.
    std::string where(const ScreenLook& look) const;
    // Whether the text of every row stands where the rows' places say, in a look at the screen.
    ::testing::AssertionResult rowsShowText() const;

    std::string window_;
    WindowGeometry geometry_;
    std::function<bool()> gameRunning_;
    const MenuRows* menu_ = nullptr;
    std::vector<float> rowTops_;
    float rowLeft_ = 0.0f;
    float rowRight_ = 0.0f;
    float rowHeight_ = 0.0f;
    float pitch_ = 0.0f;
    // The looks of choice values seen so far, by row and value: text pixels at the bar's end.
    std::map<std::string, std::map<std::string, std::vector<unsigned char>>> choiceLooks_;
};

// What a page turn brought, told by the driver from the pages before it: `alikePage`, the number
// (from 1) of an earlier page it looks like, 0 for none; `menu`, whether a highlight came. Empty when
// it brought what was due after page `page` of `count`, else what went wrong there.
std::string pageTurnFault(const std::string& key, int page, int count, int alikePage, bool menu);

// A tap of a left or right key on a choice, as the driver saw it come to rest: the rows by name,
// and the value shown after it by the name of a value whose look it shows, empty for a look not
// seen before.
struct ChoiceTap {
    std::string key;
    std::string row;
    std::string landedRow;   // where the highlight rests after the tap
    std::string from;
    std::string to;
    std::string shown;
    bool toSeenBefore = false;   // the driver knows how `to` looks
};

// Empty when the tap left the highlight on the choice's row and changed its value from `from` to
// `to`, else what went wrong.
std::string choiceTapFault(const ChoiceTap& tap);
