// The menus as the end-to-end tests see them.
#include "menu_screen.h"

#include "game_process.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Every row of the bar holds a run at least this long beside its text; stars and the logo do not.
constexpr int kBarRunPixels = 60;
constexpr int kBarTolerance = 4;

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
        const bool barRow = y < image.height && highlightRun(image, y, &left, &right) >= kBarRunPixels;
        if (barRow) {
            band.top = band.empty() ? y : band.top;
            band.left = band.empty() ? left : std::min(band.left, left);
            band.right = std::max(band.right, right);
            band.bottom = y;
        } else if (!band.empty()) {
            best = best.empty() || band.bottom - band.top > best.bottom - best.top ? band : best;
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
    xdotool({"keydown", key});
    pause(100ms);
    xdotool({"keyup", key});
    pause(400ms);
}

Bar tapUntilTheHighlightMoves(const std::string& key) {
    const Bar before = barOnScreen();
    Bar after = before;
    for (int attempt = 0; attempt < 3 && after.near(before); ++attempt) {
        tapMoveKey(key);
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        after = barOnScreen();
        while (after.near(before) && std::chrono::steady_clock::now() < deadline) {
            pause(150ms);
            after = barOnScreen();
        }
    }
    // Let a frame that is still drawing the move finish before the next key.
    pause(200ms);
    return barOnScreen();
}

void walkGameCursorTo(int x, int y) {
    for (int i = 0; i < 6; ++i) {
        xdotool({"mousemove_relative", "--", "-300", "-300"});
        pause(150ms);
    }
    constexpr int kStep = 150;   // well inside half the window, where the game re-centres it
    int atX = 0;
    int atY = 0;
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
