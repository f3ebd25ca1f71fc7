// The menus as the end-to-end tests see them.
#include "menu_screen.h"

#include "game_process.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Bars compared in game units, which a window of another size scales.
constexpr float kGameBarTolerance = 4.0f;
// From the bottom of one row's bar to the top of the next: the gap between entries less the 4 units
// the bar reaches above its text.
constexpr float kGapBelowBar = 8.0f - 4.0f;

constexpr auto kLookInterval = 50ms;
// The longest way from the menus into play is the lead-in to a game, a second of the game's time
// (the pause menu leaves in a quarter of one): no menu held this long, through new frames, is play.
constexpr double kIntoPlaySpan = 1.2;
// Looks taken for the window to go once the game has ended: a second's worth.
constexpr int kEndLooks = 20;
// A step's first frame may have been drawn before the poll that took it: two new frames after it, the
// game has taken it.
constexpr int kTakenFrames = 2;
// The share of a choice's bar, from its right end, that holds its value: a third.
constexpr int kValueShare = 3;
// Where a row's label starts, from the bar's left (the frame's margin), and how much of it is read.
constexpr float kLabelInset = 24.0f;
constexpr float kLabelProbeWidth = 20.0f;
// How far a row's text may stand from where the rows' places put it.
constexpr float kTextTolerance = 3.0f;
// How far inside its black outline the game's cursor is white, in game units.
constexpr float kCursorReach = 3.0f;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

} // namespace

bool waitForNewFrames(int count) {
    const RestRules rules;
    const auto start = Clock::now();
    auto lastFrameAt = start;
    std::size_t frame = lookNow().frame;
    for (int seen = 0; seen < count;) {
        if (secondsSince(lastFrameAt) >= rules.stallBound) {
            return false;
        }
        pause(kLookInterval);
        const std::size_t now = lookNow().frame;
        if (now != frame) {
            ++seen;
            lastFrameAt = Clock::now();
        }
        frame = now;
    }
    return true;
}

namespace {

bool rowHoldsText(const ScreenImage& image, int y, int left, int right) {
    if (y < 0 || y >= image.height) {
        return false;
    }
    for (int x = std::max(left, 0); x <= right && x < image.width; ++x) {
        if (image.pixel(x, y) == kTextWhite) {
            return true;
        }
    }
    return false;
}

// The first row of screen pixels from top to bottom (bottom excluded) where text starts in the
// column from left to right, the row above holding none: the top of a line of text, not the foot of
// the line above. -1 when no text starts there.
int textTop(const ScreenImage& image, int left, int right, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
        if (rowHoldsText(image, y, left, right) && !rowHoldsText(image, y - 1, left, right)) {
            return y;
        }
    }
    return -1;
}

// The game's cursor is drawn white inside a pure black outline; the highlight bar and the menus'
// text hold no pure black, so a black pixel there means the cursor lies over it. A menu's panel is
// no such proof: a dark game dimmed behind it shows through as pure black.
constexpr unsigned int kCursorOutline = 0x000000;

bool cursorOver(const ScreenImage& image, int left, int right, int top, int bottom) {
    for (int y = std::max(top, 0); y < bottom && y < image.height; ++y) {
        for (int x = std::max(left, 0); x <= right && x < image.width; ++x) {
            if (image.pixel(x, y) == kCursorOutline) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

WindowGeometry windowGeometry(const std::string& window) {
    WindowGeometry geometry;
    std::string output;
    if (!runProgram({"xdotool", "getwindowgeometry", "--shell", window}, &output)) {
        return geometry;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::string value = line.substr(line.find('=') + 1);
        if (startsWith(line, "X=")) {
            geometry.x = std::stoi(value);
        } else if (startsWith(line, "Y=")) {
            geometry.y = std::stoi(value);
        } else if (startsWith(line, "WIDTH=")) {
            geometry.width = std::stoi(value);
        } else if (startsWith(line, "HEIGHT=")) {
            geometry.height = std::stoi(value);
        }
    }
    return geometry;
}

bool quickTap(const std::string& key) { return xdotool({"key", "--delay", "0", key}); }

bool walkGameCursorTo(int x, int y, const WindowGeometry& window) {
    // The game's screen in its units, which its cursor cannot leave.
    WindowGeometry place = window;
    if (place.width <= 0) {
        const ScreenImage screen = captureScreen();
        place = {0, 0, screen.width, screen.height};
    }
    const float scale = gameScale(place.width, place.height);
    const int width = int(float(place.width) / scale);
    const int height = int(float(place.height) / scale);
    // From the corner nearest the point: the fewer the steps, the sooner the walk is done.
    const int cornerX = x < width / 2 ? 0 : width;
    const int cornerY = y < height / 2 ? 0 : height;
    const std::string pushX = cornerX == 0 ? "-300" : "300";
    const std::string pushY = cornerY == 0 ? "-300" : "300";
    for (int i = 0; i * 300 < std::max(width, height) + 300; ++i) {
        xdotool({"mousemove_relative", "--", pushX, pushY});
        if (!waitForNewFrames(kTakenFrames)) {
            return false;
        }
    }
    constexpr int kStep = 150;   // well inside half the window, where the game re-centres it
    int atX = cornerX;
    int atY = cornerY;
    while (atX != x || atY != y) {
        const int dx = std::clamp(x - atX, -kStep, kStep);
        const int dy = std::clamp(y - atY, -kStep, kStep);
        xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
        atX += dx;
        atY += dy;
        if (!waitForNewFrames(kTakenFrames)) {
            return false;
        }
    }
    return true;
}

bool GameBar::near(const GameBar& other) const {
    return !empty() && !other.empty() && std::abs(top - other.top) <= kGameBarTolerance &&
           std::abs(bottom - other.bottom) <= kGameBarTolerance && std::abs(left - other.left) <= kGameBarTolerance &&
           std::abs(right - other.right) <= kGameBarTolerance;
}

std::ostream& operator<<(std::ostream& out, const GameBar& bar) {
    if (bar.empty()) {
        return out << "no highlight";
    }
    return out << "bar(" << bar.left << "," << bar.top << " to " << bar.right << "," << bar.bottom << ")";
}

GameBar inGameUnits(const Bar& bar, const WindowGeometry& window) {
    if (bar.empty() || window.width <= 0) {
        return {};
    }
    const float scale = gameScale(window.width, window.height);
    return {float(bar.left - window.x) / scale, float(bar.top - window.y) / scale,
            float(bar.right + 1 - window.x) / scale, float(bar.bottom + 1 - window.y) / scale};
}

void MenuDriver::useWindow(const std::string& window) {
    window_ = window;
    geometry_ = windowGeometry(window);
}

GameBar MenuDriver::barNow() const { return inGameUnits(lookNow().bar, geometry_); }

Waited MenuDriver::wait(WaitFor waitFor, const ScreenLook* before,
                        const std::function<bool(const ScreenLook&)>& accepted) const {
    LookNumbers numbers(before);
    return watchScreen(RestWatch(waitFor, before != nullptr ? 0 : kNoLook), waitFor,
                 [&](const ScreenLook& look) { return numbers.number(look); }, accepted);
}

Waited MenuDriver::watchScreen(RestWatch watcher, WaitFor waitFor,
                               const std::function<int(const ScreenLook&)>& number,
                               const std::function<bool(const ScreenLook&)>& accepted) const {
    const auto start = Clock::now();
    Waited waited;
    for (bool first = true;; first = false) {
        ScreenLook now = lookHere();
        const Glance glance{secondsSince(start), number(now), !first && now.frame != waited.look.frame,
                            !accepted || accepted(now)};
        waited.look = std::move(now);
        waited.verdict = watcher.see(glance);
        if (waited.verdict != Verdict::Waiting) {
            waited.how = describeWait(waited.verdict, watcher);
            return waited;
        }
        if (gameRunning_ && !gameRunning_()) {
            return ended(waitFor, accepted);
        }
        pause(kLookInterval);
    }
}

ScreenLook MenuDriver::lookHere() const {
    return lookNow(geometry_);
}

Waited MenuDriver::ended(WaitFor waitFor, const std::function<bool(const ScreenLook&)>& accepted) const {
    // Its window goes a moment after the game ends: a step that was to leave the screen, and sees it
    // gone, was answered.
    Waited waited;
    waited.verdict = Verdict::Stalled;
    waited.how = "the game ended";
    for (int looks = 0; looks < kEndLooks; ++looks) {
        waited.look = lookHere();
        if (waitFor == WaitFor::Leaving && (!accepted || accepted(waited.look))) {
            waited.verdict = Verdict::Answered;
            return waited;
        }
        pause(kLookInterval);
    }
    return waited;
}

Waited MenuDriver::rest() const { return wait(WaitFor::Rest, nullptr); }

Waited MenuDriver::restOn(const std::function<bool(const ScreenLook&)>& accepted) const {
    return wait(WaitFor::Rest, nullptr, accepted);
}

::testing::AssertionResult MenuDriver::playGoesOn() const {
    RestRules rules;
    rules.restSpan = kIntoPlaySpan;
    constexpr int kPlay = 1;
    constexpr int kMenu = 2;
    const Waited waited = watchScreen(
        RestWatch(WaitFor::Rest, kNoLook, rules), WaitFor::Rest,
        [](const ScreenLook& look) { return look.bar.empty() ? kPlay : kMenu; },
        [](const ScreenLook& look) { return look.bar.empty(); });
    if (!waited.answered()) {
        return ::testing::AssertionFailure() << "waiting for play to go on: " << waited.how << "; "
                                             << where(waited.look);
    }
    return ::testing::AssertionSuccess();
}

GameBar MenuDriver::restingBar() const {
    const Waited rested = rest();
    if (!rested.answered()) {
        std::printf("no rest: %s\n", rested.how.c_str());
        return {};
    }
    return inGameUnits(rested.look.bar, geometry_);
}

::testing::AssertionResult MenuDriver::restingHighlight(GameBar* bar) const {
    const Waited rested = restOn([](const ScreenLook& look) { return !look.bar.empty(); });
    *bar = inGameUnits(rested.look.bar, geometry_);
    if (!rested.answered()) {
        return ::testing::AssertionFailure() << "no highlight came to rest: " << rested.how << "; "
                                             << where(rested.look);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MenuDriver::open(const MenuRows& menu, const std::string& row) {
    const int at = menu.indexOf(row);
    if (at < 0) {
        return ::testing::AssertionFailure() << menu.name << " has no row \"" << row << "\"";
    }
    GameBar bar;
    const ::testing::AssertionResult rested = restingHighlight(&bar);
    if (!rested) {
        return ::testing::AssertionFailure() << menu.name << " is not up: " << rested.message();
    }
    placeRows(menu, at, bar);
    const ::testing::AssertionResult shown = rowsShowText();
    if (shown) {
        return shown;
    }
    const std::string expected = rowsText();
    // Name the row it opened on: the one whose place puts every row's text where it stands.
    std::string opened = "no row of it";
    for (int other = 0; other < int(menu.rows.size()); ++other) {
        placeRows(menu, other, bar);
        if (other != at && rowsShowText()) {
            opened = rowName(other);
        }
    }
    menu_ = nullptr;
    return ::testing::AssertionFailure() << menu.name << " opened with its highlight (" << bar << ") on " << opened
                                         << ", not on " << row << ": " << shown.message() << " " << expected;
}

void MenuDriver::placeRows(const MenuRows& menu, int at, const GameBar& bar) {
    menu_ = &menu;
    // The rows of a list are as wide as its box.
    rowLeft_ = bar.left;
    rowRight_ = bar.right;
    rowHeight_ = bar.height();
    pitch_ = rowHeight_ + kGapBelowBar;
    rowTops_.assign(menu.rows.size(), 0.0f);
    for (std::size_t i = 1; i < menu.rows.size(); ++i) {
        rowTops_[i] = rowTops_[i - 1] + pitch_ + menu.rows[i].extraAbove;
    }
    const float first = bar.top - rowTops_[std::size_t(at)];
    for (float& top : rowTops_) {
        top += first;
    }
}

int MenuDriver::rowOf(const GameBar& bar) const {
    if (menu_ == nullptr || bar.empty()) {
        return -1;
    }
    // Within a quarter pitch: a bar half a row off, or of another size, is on no row.
    for (std::size_t i = 0; i < rowTops_.size(); ++i) {
        if (std::abs(bar.top - rowTops_[i]) < pitch_ / 4.0f && std::abs(bar.height() - rowHeight_) < pitch_ / 4.0f) {
            return int(i);
        }
    }
    return -1;
}

GameBar MenuDriver::rowBar(const std::string& row) const {
    const int at = menu_ != nullptr ? menu_->indexOf(row) : -1;
    if (at < 0) {
        return {};
    }
    const float top = rowTops_[std::size_t(at)];
    return {rowLeft_, top, rowRight_, top + rowHeight_};
}

::testing::AssertionResult MenuDriver::isOn(const std::string& row) const {
    const Waited rested = rest();
    if (!rested.answered()) {
        return ::testing::AssertionFailure() << "waiting to see " << row << ": " << rested.how << "; "
                                             << where(rested.look);
    }
    return rests(row, inGameUnits(rested.look.bar, geometry_));
}

::testing::AssertionResult MenuDriver::rests(const std::string& row, const GameBar& bar) const {
    if (menu_ == nullptr) {
        return ::testing::AssertionFailure() << "no menu is open";
    }
    const int wanted = menu_->indexOf(row);
    if (wanted < 0) {
        return ::testing::AssertionFailure() << menu_->name << " has no row \"" << row << "\"";
    }
    const int at = rowOf(bar);
    if (at == wanted) {
        return ::testing::AssertionSuccess() << "on " << row;
    }
    return ::testing::AssertionFailure() << "the highlight rests on " << rowName(at) << " (" << bar << "), not on "
                                         << row << ", in " << menu_->name << " " << rowsText();
}

::testing::AssertionResult MenuDriver::tapTo(const std::string& key, const std::string& row) {
    const Waited from = rest();
    if (!from.answered()) {
        return ::testing::AssertionFailure() << "before " << key << " to " << row << ": " << from.how;
    }
    ScreenLook landed;
    return tapTo(key, row, from.look, &landed);
}

::testing::AssertionResult MenuDriver::tapTo(const std::string& key, const std::string& row, const ScreenLook& from,
                                             ScreenLook* landed) {
    if (menu_ == nullptr) {
        return ::testing::AssertionFailure() << "no menu is open";
    }
    const GameBar fromBar = inGameUnits(from.bar, geometry_);
    const std::string what = key + " from " + rowName(rowOf(fromBar)) + " to " + row;
    const ::testing::AssertionResult moved = step([&] { quickTap(key); }, what, WaitFor::Rest, {}, &from, landed);
    if (!moved) {
        return moved;
    }
    const ::testing::AssertionResult on = rests(row, inGameUnits(landed->bar, geometry_));
    if (!on) {
        return ::testing::AssertionFailure() << what << ": " << on.message();
    }
    return on;
}

::testing::AssertionResult MenuDriver::moveTo(const std::string& row) {
    if (menu_ == nullptr) {
        return ::testing::AssertionFailure() << "no menu is open";
    }
    const int target = menu_->indexOf(row);
    if (target < 0) {
        return ::testing::AssertionFailure() << menu_->name << " has no row \"" << row << "\"";
    }
    const int count = int(rowTops_.size());
    // Each step starts from where the last one came to rest.
    Waited rested = rest();
    if (!rested.answered()) {
        return ::testing::AssertionFailure() << "on the way to " << row << ": " << rested.how;
    }
    int at = rowOf(inGameUnits(rested.look.bar, geometry_));
    if (at < 0) {
        return ::testing::AssertionFailure() << "on the way to " << row << ": " << where(rested.look);
    }
    while (at != target) {
        const int down = (target - at + count) % count;
        const bool goDown = down <= count - down;
        const int next = (at + (goDown ? 1 : count - 1)) % count;
        const ScreenLook from = rested.look;
        const ::testing::AssertionResult step =
            tapTo(goDown ? "Down" : "Up", menu_->rows[std::size_t(next)].label, from, &rested.look);
        if (!step) {
            return ::testing::AssertionFailure() << "on the way to " << row << ": " << step.message();
        }
        at = next;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MenuDriver::hover(const std::string& row) {
    const GameBar target = rowBar(row);
    if (target.empty()) {
        return ::testing::AssertionFailure() << "no row \"" << row << "\" to hover";
    }
    if (isOn(row)) {
        return ::testing::AssertionFailure() << row << " is highlighted already: a hover there would show nothing";
    }
    if (!walkGameCursorTo(int(std::lround(target.centreX())), int(std::lround(target.centreY())), geometry_)) {
        return ::testing::AssertionFailure() << "the game stalled past the driver's bound through a walk of the "
                                                "cursor to "
                                             << row;
    }
    const ::testing::AssertionResult on = isOn(row);
    if (!on) {
        return ::testing::AssertionFailure() << "the cursor walked to " << row << ": " << on.message();
    }
    return on;
}

namespace {

// A choice's value by the name the driver knows it by; none for a look not seen before.
std::string valueName(const std::string& known) { return known.empty() ? "a value not seen before" : known; }

} // namespace

::testing::AssertionResult MenuDriver::changeChoice(const std::string& key, const std::string& from,
                                                    const std::string& to) {
    const Waited rested = rest();
    const int at = rowOf(inGameUnits(rested.look.bar, geometry_));
    if (!rested.answered() || at < 0) {
        return ::testing::AssertionFailure() << "no highlighted choice to change: " << rested.how << " "
                                             << where(rested.look);
    }
    // The value stands right-aligned at the bar's right end; the label, and the game's cursor where
    // it rests over the middle of the menus, lie further left.
    std::map<std::string, std::vector<unsigned char>>& looks = choiceLooks_[rowName(at)];
    // The name of the value whose look the text is; empty for a look not seen before.
    const auto known = [&](const std::vector<unsigned char>& text) {
        for (const auto& [value, seen] : looks) {
            if (seen == text) {
                return value;
            }
        }
        return std::string();
    };
    const std::vector<unsigned char> before = barEndText(rested.look, kValueShare);
    if (looks.count(from) == 0) {
        looks[from] = before;
    } else if (looks[from] != before) {
        return ::testing::AssertionFailure() << rowName(at) << " shows " << valueName(known(before)) << ", not "
                                             << from;
    }
    ScreenLook landed;
    const ::testing::AssertionResult changed =
        step([&] { quickTap(key); }, key + " to change " + rowName(at) + " from " + from, WaitFor::Rest, {},
             &rested.look, &landed);
    if (!changed) {
        return changed;
    }
    const std::vector<unsigned char> after = barEndText(landed, kValueShare);
    const ChoiceTap tap{key, rowName(at), rowName(rowOf(inGameUnits(landed.bar, geometry_))), from, to,
                        known(after), looks.count(to) != 0};
    const std::string fault = choiceTapFault(tap);
    if (!fault.empty()) {
        return ::testing::AssertionFailure() << fault << ": " << where(landed);
    }
    looks[to] = after;
    return ::testing::AssertionSuccess();
}

std::string choiceTapFault(const ChoiceTap& tap) {
    const std::string on = tap.key + " on " + tap.row;
    if (tap.landedRow != tap.row) {
        return on + " moved the highlight to " + tap.landedRow;
    }
    // A look not seen before is taken for `to` the first time it is due.
    if (tap.shown == tap.to || (tap.shown.empty() && !tap.toSeenBefore)) {
        return {};
    }
    return on + " changed " + tap.from + " to " + valueName(tap.shown) + ", not to " + tap.to;
}

::testing::AssertionResult MenuDriver::tapUntil(const std::string& key, const std::function<bool()>& done,
                                                const std::string& what) {
    return step([&] { quickTap(key); }, key + " to bring " + what, WaitFor::Leaving,
                [&](const ScreenLook&) { return done(); }, nullptr, nullptr);
}

::testing::AssertionResult MenuDriver::tapInPlay(const std::string& key, const std::function<bool()>& done,
                                                 const std::string& what) {
    return step([&] { quickTap(key); }, key + " in play to bring " + what, WaitFor::Leaving,
                [&](const ScreenLook&) { return done(); }, nullptr, nullptr, true);
}

namespace {

// A left click held a little: a click acts on its release, or on its press for the maker's logo.
void click() {
    xdotool({"mousedown", "1"});
    pause(100ms);
    xdotool({"mouseup", "1"});
}

} // namespace

::testing::AssertionResult MenuDriver::clickUntil(const std::function<bool()>& done, const std::string& what) {
    return step(click, "a click to bring " + what, WaitFor::Leaving, [&](const ScreenLook&) { return done(); },
                nullptr, nullptr);
}

::testing::AssertionResult MenuDriver::tapUntilTheHighlightLeaves(const std::string& key) {
    return stepUntilTheHighlightLeaves([&] { quickTap(key); }, key);
}

::testing::AssertionResult MenuDriver::clickUntilTheHighlightLeaves() {
    return stepUntilTheHighlightLeaves(click, "a click");
}

::testing::AssertionResult MenuDriver::stepUntilTheHighlightLeaves(const std::function<void()>& action,
                                                                   const std::string& what) {
    const Waited from = rest();
    if (!from.answered()) {
        return ::testing::AssertionFailure() << "before " << what << ": " << from.how << "; " << where(from.look);
    }
    const auto left = [&](const ScreenLook& look) {
        return look.bar.empty() ? !from.look.bar.empty() : !look.bar.near(from.look.bar);
    };
    return step(action, what + " to move the highlight from where it rested", WaitFor::Leaving, left, &from.look,
                nullptr);
}

::testing::AssertionResult MenuDriver::pageThrough(const std::string& key, int count,
                                                   const std::function<void(int)>& shot) {
    const Waited first = rest();
    if (!first.answered() || !first.look.bar.empty()) {
        return ::testing::AssertionFailure() << "no first page came to rest: " << first.how << " " << where(first.look);
    }
    std::vector<ScreenLook> pages = {first.look};
    for (int page = 1; page <= count; ++page) {
        shot(page);
        ScreenLook landed;
        const ::testing::AssertionResult turned =
            step([&] { quickTap(key); }, key + " on page " + std::to_string(page) + " of " + std::to_string(count),
                 WaitFor::Rest, {}, &pages.back(), &landed);
        if (!turned) {
            return turned;
        }
        int alikePage = 0;
        for (std::size_t i = 0; i < pages.size() && alikePage == 0; ++i) {
            alikePage = alike(landed, pages[i]) ? int(i) + 1 : 0;
        }
        const std::string fault = pageTurnFault(key, page, count, alikePage, !landed.bar.empty());
        if (!fault.empty()) {
            return ::testing::AssertionFailure() << fault << ": " << where(landed);
        }
        pages.push_back(std::move(landed));
    }
    return ::testing::AssertionSuccess();
}

std::string pageTurnFault(const std::string& key, int page, int count, int alikePage, bool menu) {
    const std::string on = key + " on page " + std::to_string(page) + " of " + std::to_string(count);
    if (page < count && menu) {
        return on + " closed the pages: a page short";
    }
    if (page == count && !menu) {
        return on + " brought another page, not the menu back: a page too many";
    }
    if (!menu && alikePage > 0) {
        return on + " brought page " + std::to_string(alikePage) + " again, not page " + std::to_string(page + 1);
    }
    return {};
}

::testing::AssertionResult MenuDriver::step(const std::function<void()>& action, const std::string& what,
                                            WaitFor waitFor, const std::function<bool(const ScreenLook&)>& accepted,
                                            const ScreenLook* from, ScreenLook* landed, bool inPlay) {
    Waited before;
    if (from == nullptr && !inPlay) {
        before = rest();
        if (!before.answered()) {
            return ::testing::AssertionFailure() << "before " << what << ": " << before.how << "; "
                                                 << where(before.look);
        }
        from = &before.look;
    }
    action();
    const Waited answer = wait(waitFor, from, accepted);
    if (landed != nullptr) {
        *landed = answer.look;
    }
    if (answer.answered()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << what << ": " << answer.how << "; " << where(answer.look);
}

std::string MenuDriver::rowName(int index) const {
    if (menu_ == nullptr || index < 0 || index >= int(menu_->rows.size())) {
        return "no row";
    }
    return "\"" + menu_->rows[std::size_t(index)].label + "\"";
}

std::string MenuDriver::rowsText() const {
    std::ostringstream text;
    text << "(rows at";
    for (std::size_t i = 0; i < rowTops_.size(); ++i) {
        text << (i == 0 ? " " : ", ") << menu_->rows[i].label << " " << rowTops_[i];
    }
    text << "; " << rowHeight_ << " tall)";
    return text.str();
}

std::string MenuDriver::where(const ScreenLook& look) const {
    const GameBar bar = inGameUnits(look.bar, geometry_);
    if (bar.empty()) {
        return "no highlight shows";
    }
    std::ostringstream text;
    text << "the highlight is on " << rowName(rowOf(bar)) << " (" << bar << ")";
    if (menu_ != nullptr) {
        text << " in " << menu_->name << " " << rowsText();
    }
    return text.str();
}

::testing::AssertionResult MenuDriver::rowsShowText() const {
    const ScreenImage image = captureScreen();
    const float scale = gameScale(geometry_.width, geometry_.height);
    const auto toScreenX = [&](float x) { return geometry_.x + int(std::lround(x * scale)); };
    const auto toScreenY = [&](float y) { return geometry_.y + int(std::lround(y * scale)); };
    const int left = toScreenX(rowLeft_ + kLabelInset);
    const int right = toScreenX(rowLeft_ + kLabelInset + kLabelProbeWidth);
    // The cursor's white lies this close inside its outline.
    const int reach = int(std::ceil(kCursorReach * scale));
    const auto cursorOverBand = [&](float top, float bottom) {
        return cursorOver(image, left - reach, right + reach, toScreenY(top) - reach, toScreenY(bottom) + reach);
    };
    // How far below its bar's top each row's text starts, as the highlighted row shows it.
    const int highlighted = rowOf(inGameUnits(highlightBar(image), geometry_));
    if (highlighted < 0) {
        return ::testing::AssertionFailure() << "the highlight moved while the rows were read";
    }
    // Inside the highlight's pink only the cursor is pure black; the panel around it is not read
    // for the cursor, as a dark game dimmed behind a menu can show pure black through it.
    const float barTop = rowTops_[std::size_t(highlighted)];
    if (cursorOver(image, left - reach, right + reach, toScreenY(barTop), toScreenY(barTop + rowHeight_))) {
        return ::testing::AssertionFailure() << "the game's cursor lies over the label of the highlighted row";
    }
    const int ownText = textTop(image, left, right, toScreenY(barTop), toScreenY(barTop + rowHeight_));
    if (ownText < 0) {
        return ::testing::AssertionFailure() << "the highlighted row shows no text";
    }
    const float textBelowTop = float(ownText - geometry_.y) / scale - barTop;
    for (std::size_t i = 0; i < rowTops_.size(); ++i) {
        const float expected = rowTops_[i] + textBelowTop;
        // A label under the cursor cannot be read; the other rows still place the menu. Pure black
        // of a dark game behind the panel is taken for the cursor too: that row is only not read.
        if (int(i) != highlighted && cursorOverBand(expected - pitch_ / 2.0f, expected + pitch_ / 2.0f)) {
            continue;
        }
        const int found = textTop(image, left, right, toScreenY(expected - pitch_ / 2.0f),
                                       toScreenY(expected + pitch_ / 2.0f));
        const float foundAt = float(found - geometry_.y) / scale;
        if (found < 0 || std::abs(foundAt - expected) > kTextTolerance) {
            std::ostringstream where;
            where << (found < 0 ? std::string("none near") : "at " + std::to_string(foundAt) + ", not at");
            return ::testing::AssertionFailure() << "the text of " << rowName(int(i)) << " stands " << where.str()
                                                 << " " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}
