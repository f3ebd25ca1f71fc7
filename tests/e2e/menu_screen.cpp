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
#include <string_view>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every row of the bar holds a run at least this long beside its text; stars and the logo do not.
constexpr int kBarRunPixels = 60;
// A bar is a row of text tall; a pink rule is a few pixels.
constexpr int kBarMinRows = 16;
constexpr int kBarTolerance = 4;

// The game's virtual screen in any window, which its cursor cannot leave.
constexpr float kGameWidth = 1280.0f;
constexpr float kGameHeight = 720.0f;
// Bars compared in game units, which a window of another size scales.
constexpr float kGameBarTolerance = 4.0f;
// From the bottom of one row's bar to the top of the next: the gap between entries less the 4 units
// the bar reaches above its text.
constexpr float kGapBelowBar = 8.0f - 4.0f;

// How long the highlight must stay put to be at rest: longer than a menu transition (half a second),
// and through this many new frames, so that a stalled game's last frame is not taken for rest.
constexpr auto kRestTime = 700ms;
constexpr int kRestFrames = 4;
// A screen that shows no new frame for this long while the highlight stays is at rest all the same:
// a game stalled this long would be no busy machine's.
constexpr auto kStillTime = 3s;
constexpr auto kLookInterval = 50ms;
// A step is answered within a frame or two. The game has taken a step once it drew this many new
// frames after it: the first may have been drawn before the poll that took the step.
constexpr int kTakenFrames = 2;
// It left the step unanswered once it drew this many new frames and this much time passed (a menu
// glides in, a window is made anew), or once it stopped drawing for the stall limit after taking
// the step. It was stalled through the step, and only then is the step made again, when no frame
// drawn after taking the step came within the stall limit.
constexpr int kAnswerFrames = 6;
constexpr auto kAnswerTime = 3s;
constexpr auto kStallLimit = 15s;
// Steps made in all while the game stalls through them.
constexpr int kStepTries = 4;
// The share of a choice's bar, from its right end, that holds its value: a third.
constexpr int kValueShare = 3;
// Menu text is pure white, and the frame dims whatever lies behind it.
constexpr unsigned int kTextWhite = 0xFFFFFF;
// Where a row's label starts, from the bar's left (the frame's margin), and how much of it is read.
constexpr float kLabelInset = 24.0f;
constexpr float kLabelProbeWidth = 20.0f;
// How far a row's text may stand from where the rows' places put it.
constexpr float kTextTolerance = 3.0f;
// How far inside its black outline the game's cursor is white, in game units.
constexpr float kCursorReach = 3.0f;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The longest unbroken run of highlight pixels in row y, with the row's outermost ones.
int highlightRun(const ScreenImage& image, int y, int* left, int* right) {
    int longest = 0;
    int run = 0;
    for (int x = 0; x < image.width; ++x) {
        if (image.pixel(x, y) == kHighlightPink) {
            *left = std::min(*left, x);
            *right = std::max(*right, x);
            longest = std::max(longest, ++run);
        } else {
            run = 0;
        }
    }
    return longest;
}

std::size_t frameOf(const ScreenImage& image) {
    const std::string_view pixels(reinterpret_cast<const char*>(image.rgb.data()), image.rgb.size());
    return std::hash<std::string_view>{}(pixels);
}

bool sameBar(const Bar& a, const Bar& b) { return a.empty() ? b.empty() : a.near(b); }

// The bar once it has looked the same for kRestTime through kRestFrames new frames (or for
// kStillTime on a screen that stays the same), or the last look after the limit.
Bar restingScreenBar(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    Look seen = look();
    auto since = Clock::now();
    int frames = 0;
    while (Clock::now() < deadline) {
        pause(kLookInterval);
        const Look now = look();
        if (!sameBar(now.bar, seen.bar)) {
            since = Clock::now();
            frames = 0;
        } else {
            frames += now.frame != seen.frame ? 1 : 0;
            const auto still = Clock::now() - since;
            if ((still >= kRestTime && frames >= kRestFrames) || still >= kStillTime) {
                return now.bar;
            }
        }
        seen = now;
    }
    return seen.bar;
}

// What came of a step by the time it was given.
enum class Answer { Came, NotCame, Stalled };

// Looks until answered() holds, counting the game's new frames: slow frames are waited for, and
// the step counts as stalled through only when the game, not having taken it, drew no frame for the
// stall limit.
Answer awaitAnswer(const std::function<bool()>& answered) {
    const auto start = Clock::now();
    auto lastFrameAt = start;
    std::size_t frame = look().frame;
    int frames = 0;
    while (true) {
        if (answered()) {
            return Answer::Came;
        }
        const auto now = Clock::now();
        if (frames >= kAnswerFrames && now - start >= kAnswerTime) {
            return Answer::NotCame;
        }
        if (now - lastFrameAt >= kStallLimit) {
            return frames >= kTakenFrames ? Answer::NotCame : Answer::Stalled;
        }
        pause(kLookInterval);
        const std::size_t seen = look().frame;
        if (seen != frame) {
            ++frames;
            lastFrameAt = Clock::now();
        }
        frame = seen;
    }
}

} // namespace

bool waitForNewFrames(int count, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::size_t frame = look().frame;
    for (int seen = 0; seen < count;) {
        if (Clock::now() >= deadline) {
            return false;
        }
        pause(kLookInterval);
        const std::size_t now = look().frame;
        seen += now != frame ? 1 : 0;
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

// The game's cursor is drawn white inside a pure black outline; the menus' text and boxes hold no
// pure black, so a black pixel in a place to be read means the cursor lies over it.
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

bool sameGameBar(const GameBar& a, const GameBar& b) { return a.empty() ? b.empty() : a.near(b); }

// The screen's pixels inside the bar.
std::vector<unsigned int> pixelsInside(const ScreenImage& image, const Bar& bar) {
    std::vector<unsigned int> pixels;
    for (int y = std::max(bar.top, 0); y <= bar.bottom && y < image.height; ++y) {
        for (int x = std::max(bar.left, 0); x <= bar.right && x < image.width; ++x) {
            pixels.push_back(image.pixel(x, y));
        }
    }
    return pixels;
}

} // namespace

bool Bar::near(const Bar& other) const {
    return !empty() && !other.empty() && std::abs(left - other.left) <= kBarTolerance &&
           std::abs(top - other.top) <= kBarTolerance && std::abs(right - other.right) <= kBarTolerance &&
           std::abs(bottom - other.bottom) <= kBarTolerance;
}

std::ostream& operator<<(std::ostream& out, const Bar& bar) {
    return out << "bar(" << bar.left << "," << bar.top << " to " << bar.right << "," << bar.bottom << ")";
}

Bar highlightBar(const ScreenImage& image) {
    Bar best;
    Bar band;
    for (int y = 0; y <= image.height; ++y) {
        int left = image.width;
        int right = -1;
        // Where the game's cursor crosses a row of the bar, the row may hold no long run between the
        // letters and the cursor; the bar's own two edges still show in it.
        const bool barRow = y < image.height && (highlightRun(image, y, &left, &right) >= kBarRunPixels ||
                                                 (!band.empty() && image.pixel(band.left, y) == kHighlightPink &&
                                                  image.pixel(band.right, y) == kHighlightPink));
        if (barRow) {
            band.top = band.empty() ? y : band.top;
            band.left = band.empty() ? left : std::min(band.left, left);
            band.right = std::max(band.right, right);
            band.bottom = y;
        } else if (!band.empty()) {
            const bool tallEnough = band.bottom - band.top + 1 >= kBarMinRows;
            best = tallEnough && (best.empty() || band.bottom - band.top > best.bottom - best.top) ? band : best;
            band = Bar{};
        }
    }
    return best;
}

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

Look look() {
    const ScreenImage image = captureScreen();
    return {highlightBar(image), frameOf(image)};
}

bool quickTap(const std::string& key) { return xdotool({"key", "--delay", "0", key}); }

bool walkGameCursorTo(int x, int y) {
    // From the corner nearest the point: the fewer the steps, the fewer a stalled game can lose.
    const int cornerX = x < int(kGameWidth) / 2 ? 0 : int(kGameWidth);
    const int cornerY = y < int(kGameHeight) / 2 ? 0 : int(kGameHeight);
    const std::string pushX = cornerX == 0 ? "-300" : "300";
    const std::string pushY = cornerY == 0 ? "-300" : "300";
    bool followed = true;
    for (int i = 0; i < 6; ++i) {
        xdotool({"mousemove_relative", "--", pushX, pushY});
        followed = waitForNewFrames(kTakenFrames) && followed;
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
        followed = waitForNewFrames(kTakenFrames) && followed;
    }
    return followed;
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
    const float scale = float(window.width) / kGameWidth;
    return {float(bar.left - window.x) / scale, float(bar.top - window.y) / scale,
            float(bar.right + 1 - window.x) / scale, float(bar.bottom + 1 - window.y) / scale};
}

void MenuDriver::useWindow(const std::string& window) {
    window_ = window;
    geometry_ = windowGeometry(window);
}

GameBar MenuDriver::barNow() const { return inGameUnits(look().bar, geometry_); }

GameBar MenuDriver::restingBar(std::chrono::milliseconds limit) const {
    return inGameUnits(restingScreenBar(limit), geometry_);
}

GameBar MenuDriver::highlightWithin(std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    GameBar bar = restingBar(limit);
    while (bar.empty() && Clock::now() < deadline) {
        pause(kLookInterval);
        bar = barNow();
        if (!bar.empty()) {
            bar = restingBar(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()) + kRestTime);
        }
    }
    return bar;
}

::testing::AssertionResult MenuDriver::open(const MenuRows& menu, const std::string& row) {
    const int at = menu.indexOf(row);
    if (at < 0) {
        return ::testing::AssertionFailure() << menu.name << " has no row \"" << row << "\"";
    }
    const GameBar bar = highlightWithin(20s);
    if (bar.empty()) {
        return ::testing::AssertionFailure() << "no highlight came to rest on screen: " << menu.name << " is not up";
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

::testing::AssertionResult MenuDriver::isOn(const std::string& row) const { return rests(row, restingBar()); }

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
    GameBar landed;
    return tapTo(key, row, restingBar(), &landed);
}

::testing::AssertionResult MenuDriver::tapTo(const std::string& key, const std::string& row, const GameBar& from,
                                             GameBar* landed) {
    if (menu_ == nullptr) {
        return ::testing::AssertionFailure() << "no menu is open";
    }
    const ::testing::AssertionResult moved = stepUntil([&] { quickTap(key); },
                                                       [&] { return !sameGameBar(barNow(), from); },
                                                       key + " to move the highlight to " + row);
    if (!moved) {
        return moved;
    }
    *landed = restingBar();
    const ::testing::AssertionResult on = rests(row, *landed);
    if (!on) {
        return ::testing::AssertionFailure() << key << " from " << rowName(rowOf(from)) << ": " << on.message();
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
    // Each step starts from where the last one was seen to rest.
    GameBar rested = restingBar();
    int at = rowOf(rested);
    if (at < 0) {
        return ::testing::AssertionFailure() << "the highlight rests on no row: " << landing();
    }
    while (at != target) {
        const int down = (target - at + count) % count;
        const bool goDown = down <= count - down;
        const int next = (at + (goDown ? 1 : count - 1)) % count;
        const GameBar from = rested;
        const ::testing::AssertionResult step =
            tapTo(goDown ? "Down" : "Up", menu_->rows[std::size_t(next)].label, from, &rested);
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
    const int x = int(std::lround(target.centreX()));
    const int y = int(std::lround(target.centreY()));
    for (int walk = 1; walk < kStepTries && !walkGameCursorTo(x, y); ++walk) {
        std::printf("the game stalled through a walk of the cursor to %s: walked again\n", row.c_str());
    }
    const ::testing::AssertionResult on = isOn(row);
    if (!on) {
        return ::testing::AssertionFailure() << "the cursor walked to " << row << ": " << on.message();
    }
    return on;
}

::testing::AssertionResult MenuDriver::changeChoice(const std::string& key, const std::string& from,
                                                    const std::string& to) {
    const GameBar bar = restingBar();
    const int at = rowOf(bar);
    if (at < 0) {
        return ::testing::AssertionFailure() << "no highlighted choice to change: " << landing();
    }
    // The value stands right-aligned at the bar's right end; the label, and the game's spinning
    // cursor where it rests over the middle of the menus, lie further left.
    const auto valueLook = [] {
        const ScreenImage image = captureScreen();
        Bar valueEnd = highlightBar(image);
        valueEnd.left = valueEnd.right - (valueEnd.right - valueEnd.left) / kValueShare;
        return pixelsInside(image, valueEnd);
    };
    // A look may catch a frame half drawn over the last: a value's look is one that holds through
    // new frames.
    const auto settledValueLook = [&] {
        std::vector<unsigned int> seen = valueLook();
        for (int looks = 0; looks < kRestFrames * 10; ++looks) {
            waitForNewFrames(1);
            std::vector<unsigned int> now = valueLook();
            if (now == seen) {
                break;
            }
            seen = std::move(now);
        }
        return seen;
    };
    std::map<std::string, std::vector<unsigned int>>& looks = choiceLooks_[rowName(at)];
    const auto known = [&](const std::vector<unsigned int>& pixels) {
        for (const auto& [value, seen] : looks) {
            if (seen == pixels) {
                return value;
            }
        }
        return std::string("a value not seen before");
    };
    const std::vector<unsigned int> before = settledValueLook();
    if (looks.count(from) == 0) {
        looks[from] = before;
    } else if (looks[from] != before) {
        return ::testing::AssertionFailure() << rowName(at) << " shows " << known(before) << ", not " << from;
    }
    const ::testing::AssertionResult changed = stepUntil([&] { quickTap(key); },
                                                         [&] { return valueLook() != before; },
                                                         key + " to change " + rowName(at) + " from " + from);
    if (!changed) {
        return changed;
    }
    const int now = rowOf(restingBar());
    const std::vector<unsigned int> after = settledValueLook();
    if (now != at) {
        return ::testing::AssertionFailure() << key << " on " << rowName(at) << " moved the highlight: " << landing();
    }
    const std::string seen = known(after);
    const bool seenAsAnother = looks.count(seen) != 0 && seen != to;
    if (seenAsAnother || (looks.count(to) != 0 && looks[to] != after)) {
        return ::testing::AssertionFailure() << key << " on " << rowName(at) << " changed " << from << " to " << seen
                                             << ", not to " << to;
    }
    looks[to] = after;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MenuDriver::tapUntil(const std::string& key, const std::function<bool()>& done,
                                                const std::string& what) {
    return stepUntil([&] { quickTap(key); }, done, key + " to bring " + what);
}

::testing::AssertionResult MenuDriver::clickUntil(const std::function<bool()>& done, const std::string& what,
                                                  const std::function<void()>& aim) {
    return stepUntil(
        [&] {
            if (aim) {
                aim();
            }
            // Held a little: a click acts on its release, or on its press for the maker's logo.
            xdotool({"mousedown", "1"});
            pause(100ms);
            xdotool({"mouseup", "1"});
        },
        done, "a click to bring " + what);
}

::testing::AssertionResult MenuDriver::tapUntilTheHighlightLeaves(const std::string& key) {
    const GameBar from = restingBar();
    return tapUntil(key, [&] { return !sameGameBar(barNow(), from); }, "the highlight away from where it rested");
}

::testing::AssertionResult MenuDriver::clickUntilTheHighlightLeaves() {
    const GameBar from = restingBar();
    return clickUntil([&] { return !sameGameBar(barNow(), from); }, "the highlight away from where it rested");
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

std::string MenuDriver::landing() const {
    const GameBar bar = restingBar();
    std::ostringstream text;
    text << "the highlight rests on " << rowName(rowOf(bar)) << " (" << bar << ")";
    if (menu_ != nullptr) {
        text << " in " << menu_->name << " " << rowsText();
    }
    return text.str();
}

::testing::AssertionResult MenuDriver::stepUntil(const std::function<void()>& step,
                                                 const std::function<bool()>& answered, const std::string& what) {
    for (int tries = 1;; ++tries) {
        step();
        switch (awaitAnswer(answered)) {
        case Answer::Came:
            return ::testing::AssertionSuccess();
        case Answer::NotCame:
            return ::testing::AssertionFailure() << "the game drew on and did not answer " << what << ": "
                                                 << landing();
        case Answer::Stalled:
            break;
        }
        if (tries == kStepTries) {
            return ::testing::AssertionFailure() << "the game drew no frame for " << kStallLimit.count()
                                                 << " s after each of " << kStepTries << " tries of " << what
                                                 << ": " << landing();
        }
        std::printf("the game stalled before it took %s: made again\n", what.c_str());
    }
}

::testing::AssertionResult MenuDriver::rowsShowText() const {
    const ScreenImage image = captureScreen();
    const float scale = float(geometry_.width) / kGameWidth;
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
    const float barTop = rowTops_[std::size_t(highlighted)];
    if (cursorOverBand(barTop, barTop + rowHeight_)) {
        return ::testing::AssertionFailure() << "the game's cursor lies over the label of the highlighted row";
    }
    const int ownText = textTop(image, left, right, toScreenY(barTop), toScreenY(barTop + rowHeight_));
    if (ownText < 0) {
        return ::testing::AssertionFailure() << "the highlighted row shows no text";
    }
    const float textBelowTop = float(ownText - geometry_.y) / scale - barTop;
    for (std::size_t i = 0; i < rowTops_.size(); ++i) {
        const float expected = rowTops_[i] + textBelowTop;
        // A label under the cursor cannot be read; the other rows still place the menu.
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
