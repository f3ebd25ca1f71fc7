// What of the screen the end-to-end driver reads for rest: the menus' highlight bar with the text of
// its row, or a page's title, and which frame the game had drawn. The backdrop, the crosshair and a
// page's pictures move in every frame and are left out.
#pragma once

#include "screen_capture.h"

#include <cstddef>
#include <ostream>
#include <vector>

// The menus' highlight bar; the only large area of this exact colour.
constexpr unsigned int kHighlightPink = 0xFD0BAD;
// Menu and page text at rest is pure white; text fading in or out is not.
constexpr unsigned int kTextWhite = 0xFFFFFF;
// The game's own units: 1280 x 720 across and down a 16:9 window, more across a wider one (up to
// 32:9) and more down a narrower one.
constexpr float kGameWidth = 1280.0f;
constexpr float kGameHeight = 720.0f;

// A window's place and size on the screen, in screen pixels.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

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
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

std::ostream& operator<<(std::ostream& out, const Bar& bar);

// Screen pixels a unit of the game across, in a window of that size.
float gameScale(int width, int height);

// The bar is the tallest filled band of rows crossed by a long highlight run, or by the band's own
// two edges where the game's cursor lies over it; the logo's pink outline gives only short runs, and
// a thin pink rule or a key's pink outline on a page is no bar.
Bar highlightBar(const ScreenImage& image);

struct ScreenLook {
    Bar bar;
    // Where the crosshair lies over the bar, with room for its white inside its black outline;
    // empty when it lies off the bar.
    Bar cursor;
    // One byte a pixel of the bar, row by row: 1 where it shows text.
    std::vector<unsigned char> barText;
    // The band of the window above a page's panel, where its title stands: one byte a pixel, row by
    // row, 1 where it shows text. The pictures in the panel light parts in the text's white as they
    // turn, so only the title tells a page at rest.
    std::vector<unsigned char> titleText;
    // Screen pixels a unit of the game across: text pixels grow with its square.
    float scale = 1.5f;
    // A hash of every pixel: the backdrop moves in every frame, so a new hash is a new frame.
    std::size_t frame = 0;

    bool textAt(int x, int y) const;
};

// The look of the game's window on the screen; a window of no width is the whole screen, taken for
// full screen.
ScreenLook lookAt(const ScreenImage& image, const WindowGeometry& window = {});
ScreenLook lookNow(const WindowGeometry& window = {});

// Whether two looks show the same: the same bar with the same text outside the crosshair, or with no
// bar, titles that differ by less than the crosshair's turning over them changes.
bool alike(const ScreenLook& a, const ScreenLook& b);

// The text pixels of the part of the bar from `share` of its width before its right end to the end,
// where a choice shows its value, outside the crosshair.
std::vector<unsigned char> barEndText(const ScreenLook& look, int share);

// Numbers looks for a wait: 0 for one alike the look before the step, the last number for one alike
// the last look, a new number for any other.
class LookNumbers {
public:
    explicit LookNumbers(const ScreenLook* before);
    int number(const ScreenLook& look);

private:
    const ScreenLook* before_;
    ScreenLook last_;
    int lastNumber_ = -1;
    int next_ = 1;
};
