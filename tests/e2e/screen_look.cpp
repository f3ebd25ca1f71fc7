// What of the screen the end-to-end driver reads for rest.
#include "screen_look.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

// Every row of the bar holds a run at least this long beside its text; stars and the logo do not.
constexpr int kBarRunPixels = 60;
// A bar is a row of text tall; a pink rule is a few pixels.
constexpr int kBarMinRows = 16;
constexpr int kBarTolerance = 4;
// At least this share of a bar is its pink, around the text and the crosshair over it: one in two.
constexpr long kFilledShare = 2;
// The crosshair is drawn white inside a pure black outline; the bar and its text hold no pure black.
// Its white lies at most this many pixels (two units of the game at 1920 across, and a little) from
// its outline.
constexpr unsigned int kCursorOutline = 0x000000;
constexpr int kCursorMargin = 8;
// A page's title stands in the window's top 150 units of 720 (76 to 134 in English); its panel, with
// the text and pictures, starts at 155.
constexpr float kTitleBandBottom = 150.0f;
// Title pixels two looks at one page may differ by, where a pixel of the screen is a unit of the
// game's. The crosshair covers 641 units, its black borders with the 217 white units inside them:
// resting over a title it changes at most those, so at most 1,282 between two looks with it in two
// places. The game's page titles differ by 4,000 and more.
constexpr float kTitleTolerance = 1500.0f;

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

// The bar is filled; a pink outline (a key drawn on a page) is not, whatever its size.
bool filled(const ScreenImage& image, const Bar& band) {
    long pink = 0;
    for (int y = band.top; y <= band.bottom; ++y) {
        for (int x = band.left; x <= band.right; ++x) {
            pink += image.pixel(x, y) == kHighlightPink ? 1 : 0;
        }
    }
    const long area = long(band.right - band.left + 1) * long(band.bottom - band.top + 1);
    return pink * kFilledShare >= area;
}

std::size_t frameOf(const ScreenImage& image) {
    const std::string_view pixels(reinterpret_cast<const char*>(image.rgb.data()), image.rgb.size());
    return std::hash<std::string_view>{}(pixels);
}

Bar cursorOverBar(const ScreenImage& image, const Bar& bar) {
    Bar box;
    for (int y = bar.top; y <= bar.bottom; ++y) {
        for (int x = bar.left; x <= bar.right; ++x) {
            if (image.pixel(x, y) != kCursorOutline) {
                continue;
            }
            box.left = box.empty() ? x : std::min(box.left, x);
            box.right = box.empty() ? x : std::max(box.right, x);
            box.top = box.empty() ? y : std::min(box.top, y);
            box.bottom = box.empty() ? y : std::max(box.bottom, y);
        }
    }
    if (!box.empty()) {
        box.left -= kCursorMargin;
        box.top -= kCursorMargin;
        box.right += kCursorMargin;
        box.bottom += kCursorMargin;
    }
    return box;
}

bool underCursor(const ScreenLook& look, int x, int y) { return !look.cursor.empty() && look.cursor.contains(x, y); }

bool sameBarText(const ScreenLook& a, const ScreenLook& b) {
    const int left = std::max(a.bar.left, b.bar.left);
    const int right = std::min(a.bar.right, b.bar.right);
    const int top = std::max(a.bar.top, b.bar.top);
    const int bottom = std::min(a.bar.bottom, b.bar.bottom);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (!underCursor(a, x, y) && !underCursor(b, x, y) && a.textAt(x, y) != b.textAt(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// The window's rows above a page's panel, inside the screen.
Bar titleBandOf(const ScreenImage& image, const WindowGeometry& window, float scale) {
    Bar band;
    band.left = std::max(window.x, 0);
    band.top = std::max(window.y, 0);
    band.right = std::min(window.x + window.width, image.width) - 1;
    band.bottom = std::min(window.y + int(kTitleBandBottom * scale), image.height) - 1;
    return band;
}

} // namespace

float gameScale(int width, int height) { return std::min(float(width) / kGameWidth, float(height) / kGameHeight); }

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
            const bool tallEnough = band.bottom - band.top + 1 >= kBarMinRows && filled(image, band);
            best = tallEnough && (best.empty() || band.bottom - band.top > best.bottom - best.top) ? band : best;
            band = Bar{};
        }
    }
    return best;
}

bool ScreenLook::textAt(int x, int y) const {
    if (!bar.contains(x, y)) {
        return false;
    }
    const int width = bar.right - bar.left + 1;
    return barText[std::size_t(y - bar.top) * std::size_t(width) + std::size_t(x - bar.left)] != 0;
}

ScreenLook lookAt(const ScreenImage& image, const WindowGeometry& window) {
    const WindowGeometry whole{0, 0, image.width, image.height};
    const WindowGeometry& place = window.width > 0 ? window : whole;
    ScreenLook look;
    look.frame = frameOf(image);
    look.scale = gameScale(place.width, place.height);
    look.bar = highlightBar(image);
    const Bar title = titleBandOf(image, place, look.scale);
    for (int y = title.top; y <= title.bottom; ++y) {
        for (int x = title.left; x <= title.right; ++x) {
            look.titleText.push_back(image.pixel(x, y) == kTextWhite ? 1 : 0);
        }
    }
    if (look.bar.empty()) {
        return look;
    }
    look.cursor = cursorOverBar(image, look.bar);
    for (int y = look.bar.top; y <= look.bar.bottom; ++y) {
        for (int x = look.bar.left; x <= look.bar.right; ++x) {
            look.barText.push_back(image.pixel(x, y) == kTextWhite ? 1 : 0);
        }
    }
    return look;
}

ScreenLook lookNow(const WindowGeometry& window) { return lookAt(captureScreen(), window); }

bool alike(const ScreenLook& a, const ScreenLook& b) {
    if (a.bar.empty() != b.bar.empty()) {
        return false;
    }
    if (!a.bar.empty()) {
        return a.bar.near(b.bar) && sameBarText(a, b);
    }
    if (a.titleText.size() != b.titleText.size()) {
        return false;
    }
    long difference = 0;
    for (std::size_t i = 0; i < a.titleText.size(); ++i) {
        difference += a.titleText[i] != b.titleText[i] ? 1 : 0;
    }
    const float scale = std::max(a.scale, b.scale);
    return float(difference) < kTitleTolerance * scale * scale;
}

std::vector<unsigned char> barEndText(const ScreenLook& look, int share) {
    std::vector<unsigned char> text;
    if (look.bar.empty()) {
        return text;
    }
    const int left = look.bar.right - (look.bar.right - look.bar.left) / share;
    for (int y = look.bar.top; y <= look.bar.bottom; ++y) {
        for (int x = left; x <= look.bar.right; ++x) {
            text.push_back(!underCursor(look, x, y) && look.textAt(x, y) ? 1 : 0);
        }
    }
    return text;
}

LookNumbers::LookNumbers(const ScreenLook* before) : before_(before) {}

int LookNumbers::number(const ScreenLook& look) {
    if (before_ != nullptr && alike(look, *before_)) {
        lastNumber_ = 0;
    } else if (lastNumber_ <= 0 || !alike(look, last_)) {
        lastNumber_ = next_++;
    }
    last_ = look;
    return lastNumber_;
}
