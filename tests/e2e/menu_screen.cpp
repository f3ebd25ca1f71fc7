// The menus as the end-to-end tests see them.
#include "menu_screen.h"

#include "game_process.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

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

// How long the highlight must stay put to be at rest: longer than a menu transition (half a second)
// and than a stalled frame.
constexpr auto kRestTime = 700ms;
constexpr auto kLookInterval = 100ms;
// How long the game is given to answer a tap or a click before it is made again.
constexpr auto kAnswerTime = 3s;
constexpr int kPressTries = 4;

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

Bar barOnScreen() { return highlightBar(captureScreen()); }

// Down for 50 ms: a stall of under 0.2 s between press and release leaves it short of the menus'
// 0.25-s repeat delay.
void tapShort(const std::string& key) { xdotool({"keydown", key, "sleep", "0.05", "keyup", key}); }

// The bar once it has looked the same for kRestTime, or the last look after the limit.
template <typename Look, typename Same>
auto restingLook(Look look, Same same, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    auto seen = look();
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        pause(kLookInterval);
        const auto now = look();
        if (!same(now, seen)) {
            seen = now;
            since = Clock::now();
        } else if (Clock::now() - since >= kRestTime) {
            break;
        }
    }
    return seen;
}

bool sameBar(const Bar& a, const Bar& b) { return a.empty() ? b.empty() : a.near(b); }

bool sameGameBar(const GameBar& a, const GameBar& b) { return a.empty() ? b.empty() : a.near(b); }

// The screen's pixels inside the bar, its text and a choice's value among them.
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

void tapMoveKey(const std::string& key) {
    tapShort(key);
    pause(400ms);
}

Bar tapUntilTheHighlightMoves(const std::string& key) {
    const Bar before = restingLook(barOnScreen, sameBar, 20s);
    for (int attempt = 0; attempt < 3; ++attempt) {
        tapShort(key);
        const auto deadline = Clock::now() + kAnswerTime;
        Bar after = barOnScreen();
        while (sameBar(after, before) && Clock::now() < deadline) {
            pause(kLookInterval);
            after = barOnScreen();
        }
        if (!sameBar(after, before)) {
            break;
        }
    }
    return restingLook(barOnScreen, sameBar, 20s);
}

void walkGameCursorTo(int x, int y) {
    // From the corner nearest the point: the fewer the steps, the fewer a stalled game can lose.
    const int cornerX = x < int(kGameWidth) / 2 ? 0 : int(kGameWidth);
    const int cornerY = y < int(kGameHeight) / 2 ? 0 : int(kGameHeight);
    const std::string pushX = cornerX == 0 ? "-300" : "300";
    const std::string pushY = cornerY == 0 ? "-300" : "300";
    for (int i = 0; i < 6; ++i) {
        xdotool({"mousemove_relative", "--", pushX, pushY});
        pause(150ms);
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
        pause(150ms);
    }
    pause(300ms);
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

GameBar MenuDriver::barNow() const { return inGameUnits(barOnScreen(), geometry_); }

GameBar MenuDriver::restingBar(std::chrono::milliseconds limit) const {
    return restingLook([this] { return barNow(); }, sameGameBar, limit);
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
    return ::testing::AssertionSuccess();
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
    if (menu_ == nullptr) {
        return ::testing::AssertionFailure() << "no menu is open";
    }
    const int wanted = menu_->indexOf(row);
    if (wanted < 0) {
        return ::testing::AssertionFailure() << menu_->name << " has no row \"" << row << "\"";
    }
    const GameBar bar = restingBar();
    const int at = rowOf(bar);
    if (at == wanted) {
        return ::testing::AssertionSuccess() << "on " << row;
    }
    return ::testing::AssertionFailure() << "the highlight rests on " << rowName(at) << " (" << bar << "), not on "
                                         << row << ", in " << menu_->name << " " << rowsText();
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
    GameBar bar = restingBar();
    // Enough for every row twice over, with a lost or doubled tap now and then.
    for (int taps = 0; taps <= 2 * count + 4; ++taps) {
        const int at = rowOf(bar);
        if (at < 0) {
            return ::testing::AssertionFailure() << "the highlight rests at " << bar << ", on no row of " << menu_->name
                                                 << " " << rowsText();
        }
        if (at == target) {
            return ::testing::AssertionSuccess();
        }
        const int down = (target - at + count) % count;
        const bool goDown = down <= count - down;
        const char* key = goDown ? "Down" : "Up";
        tapShort(key);
        if (!highlightLeaves(bar, kAnswerTime)) {
            std::printf("%s on %s was lost: tapped again\n", key, rowName(at).c_str());
        }
        bar = restingBar();
        // One row pitch from the last, or round the end of the list; anywhere else is come back from.
        const int landed = rowOf(bar);
        const int expected = (at + (goDown ? 1 : count - 1)) % count;
        if (landed != expected && landed != at) {
            std::printf("%s from %s landed on %s, not on %s: course corrected\n", key, rowName(at).c_str(),
                        rowName(landed).c_str(), rowName(expected).c_str());
        }
    }
    return ::testing::AssertionFailure() << "taps never brought the highlight to " << row << ": "
                                         << isOn(row).message();
}

::testing::AssertionResult MenuDriver::hover(const std::string& row) {
    const GameBar target = rowBar(row);
    if (target.empty()) {
        return ::testing::AssertionFailure() << "no row \"" << row << "\" to hover";
    }
    if (isOn(row)) {
        return ::testing::AssertionFailure() << row << " is highlighted already: a hover there would show nothing";
    }
    ::testing::AssertionResult on = ::testing::AssertionFailure();
    for (int walk = 0; walk < 3 && !on; ++walk) {
        walkGameCursorTo(int(std::lround(target.centreX())), int(std::lround(target.centreY())));
        on = isOn(row);
    }
    return on;
}

::testing::AssertionResult MenuDriver::changeChoice(const std::string& key) {
    const GameBar bar = restingBar();
    if (bar.empty()) {
        return ::testing::AssertionFailure() << "no highlighted choice to change";
    }
    const auto rowPixels = [] {
        const ScreenImage image = captureScreen();
        return pixelsInside(image, highlightBar(image));
    };
    const std::vector<unsigned int> before = rowPixels();
    return tapUntil(key, [&] { return rowPixels() != before; }, "the highlighted value to change");
}

::testing::AssertionResult MenuDriver::tapUntil(const std::string& key, const std::function<bool()>& done,
                                                const std::string& what) {
    for (int tap = 0; tap < kPressTries; ++tap) {
        tapShort(key);
        const auto deadline = Clock::now() + kAnswerTime;
        while (Clock::now() < deadline) {
            if (done()) {
                return ::testing::AssertionSuccess();
            }
            pause(kLookInterval);
        }
        std::printf("%s was lost: tapped again\n", key.c_str());
    }
    return ::testing::AssertionFailure() << kPressTries << " taps of " << key << " did not bring " << what;
}

::testing::AssertionResult MenuDriver::clickUntil(const std::function<bool()>& done, const std::string& what,
                                                  const std::function<void()>& aim) {
    for (int click = 0; click < kPressTries; ++click) {
        if (aim) {
            aim();
        }
        // Held a little: a click acts on its release, or on its press for the maker's logo.
        xdotool({"mousedown", "1"});
        pause(100ms);
        xdotool({"mouseup", "1"});
        const auto deadline = Clock::now() + kAnswerTime;
        while (Clock::now() < deadline) {
            if (done()) {
                return ::testing::AssertionSuccess();
            }
            pause(kLookInterval);
        }
        std::printf("a click was lost: clicked again\n");
    }
    return ::testing::AssertionFailure() << kPressTries << " clicks did not bring " << what;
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

bool MenuDriver::highlightLeaves(const GameBar& from, std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (!sameGameBar(barNow(), from)) {
            return true;
        }
        pause(kLookInterval);
    }
    return false;
}
