// What the driver takes for one page: drawn screens, no game needed. A page is told by its title,
// whatever its pictures light as they turn and wherever the crosshair rests over it.
#include "screen_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr unsigned int kPanel = 0x3A2A3A;

struct Box {
    int left;
    int top;
    int width;
    int height;
};

// The game's crosshair where it rests, in the game's units, turned by an angle in radians.
struct Crosshair {
    float x;
    float y;
    float angle = 0.0f;
};

// The crosshair's bars about its centre as the game draws them, each white inside a black border
// of 2 units: 641 units in all, 217 of them white.
struct CrosshairBar {
    float x;
    float y;
    float width;
    float height;
};
const CrosshairBar kCrosshairBars[] = {
    {-2.0f, -2.0f, 5.0f, 5.0f},   {8.0f, -1.0f, 16.0f, 3.0f}, {-24.0f, -1.0f, 16.0f, 3.0f},
    {-1.0f, 8.0f, 3.0f, 16.0f}, {-1.0f, -24.0f, 3.0f, 16.0f},
};
constexpr float kCrosshairBorder = 2.0f;
constexpr float kCrosshairReach = 27.0f;   // past the end of an arm with its border

// A page in the game's window on a 1920 x 1080 screen, in the game's units: its title drawn as letter
// strokes, and its panel with a picture lighting the given keys.
struct DrawnPage {
    WindowGeometry window;
    std::vector<Box> title;
    unsigned int titleColour = kTextWhite;
    std::vector<Box> litKeys;
};

void setPixel(ScreenImage& image, int x, int y, unsigned int colour) {
    unsigned char* pixel = &image.rgb[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
    pixel[0] = (colour >> 16) & 0xFF;
    pixel[1] = (colour >> 8) & 0xFF;
    pixel[2] = colour & 0xFF;
}

ScreenImage draw(const DrawnPage& page) {
    ScreenImage image;
    image.width = 1920;
    image.height = 1080;
    image.rgb.assign(std::size_t(image.width) * std::size_t(image.height) * 3, 0);
    const float scale = gameScale(page.window.width, page.window.height);
    const auto fill = [&](const Box& box, unsigned int colour) {
        const int top = page.window.y + int(float(box.top) * scale);
        const int left = page.window.x + int(float(box.left) * scale);
        for (int y = top; y < top + int(float(box.height) * scale); ++y) {
            for (int x = left; x < left + int(float(box.width) * scale); ++x) {
                setPixel(image, x, y, colour);
            }
        }
    };
    fill({200, 156, 700, 420}, kPanel);
    for (const Box& stroke : page.title) {
        fill(stroke, page.titleColour);
    }
    for (const Box& key : page.litKeys) {
        fill(key, kTextWhite);
    }
    return image;
}

// A word of 25 letter strokes, the size of the pages' titles; words whose strokes start at other
// places are other titles.
std::vector<Box> word(int shift) {
    std::vector<Box> boxes;
    for (int i = 0; i < 25; ++i) {
        boxes.push_back({240 + shift + i * 12, 80, 6, 50});
    }
    return boxes;
}

const std::vector<Box> kControlsKeys = {{260, 210, 40, 40}, {310, 210, 40, 40}, {360, 210, 40, 40}};
const std::vector<Box> kOtherKeys = {{260, 260, 40, 40}, {310, 260, 40, 40}, {560, 220, 150, 40}};

TEST(ScreenLookTest, APageIsToldByItsTitleNotByItsTurningPictures) {
    struct Case {
        std::string what;
        DrawnPage first;
        DrawnPage second;
        WindowGeometry window;
        bool alikeExpected;
    };
    const WindowGeometry full{0, 0, 1920, 1080};
    const WindowGeometry window{300, 200, 1280, 720};
    const std::vector<Case> cases = {
        {"the picture lights other keys", {full, word(0), kTextWhite, kControlsKeys},
         {full, word(0), kTextWhite, kOtherKeys}, full, true},
        {"another title", {full, word(0), kTextWhite, {}}, {full, word(6), kTextWhite, {}}, full, false},
        {"the title still fading in", {full, word(0), kTextWhite, {}}, {full, word(0), 0xE0E0E0, {}}, full,
         false},
        {"the whole screen taken for full screen", {full, word(0), kTextWhite, kControlsKeys},
         {full, word(0), kTextWhite, kOtherKeys}, {}, true},
        {"a window off the corner, its picture turning", {window, word(0), kTextWhite, kControlsKeys},
         {window, word(0), kTextWhite, kOtherKeys}, window, true},
        {"a window off the corner, another title", {window, word(0), kTextWhite, {}},
         {window, word(6), kTextWhite, {}}, window, false},
    };
    for (const Case& c : cases) {
        const ScreenLook first = lookAt(draw(c.first), c.window);
        const ScreenLook second = lookAt(draw(c.second), c.window);
        EXPECT_TRUE(first.bar.empty() && second.bar.empty()) << c.what;
        EXPECT_EQ(alike(first, second), c.alikeExpected) << c.what;
    }
}

// The crosshair drawn over a screen, in the game's window there: each pixel whose centre lies in a
// bar, turned back into the crosshair's own frame; the borders first, the white over them.
ScreenImage withCrosshair(ScreenImage image, const WindowGeometry& window, const Crosshair& crosshair) {
    const float scale = gameScale(window.width, window.height);
    const float centreX = float(window.x) + crosshair.x * scale;
    const float centreY = float(window.y) + crosshair.y * scale;
    const int reach = int(std::ceil(kCrosshairReach * std::sqrt(2.0f) * scale));
    const float cosine = std::cos(crosshair.angle);
    const float sine = std::sin(crosshair.angle);
    for (const float border : {kCrosshairBorder, 0.0f}) {
        const unsigned int colour = border > 0.0f ? 0x000000 : kTextWhite;
        for (int y = std::max(int(centreY) - reach, 0); y <= int(centreY) + reach && y < image.height; ++y) {
            for (int x = std::max(int(centreX) - reach, 0); x <= int(centreX) + reach && x < image.width; ++x) {
                const float dx = (float(x) + 0.5f - centreX) / scale;
                const float dy = (float(y) + 0.5f - centreY) / scale;
                const float u = dx * cosine + dy * sine;
                const float v = dy * cosine - dx * sine;
                for (const CrosshairBar& bar : kCrosshairBars) {
                    if (u >= bar.x - border && u < bar.x + bar.width + border && v >= bar.y - border &&
                        v < bar.y + bar.height + border) {
                        setPixel(image, x, y, colour);
                    }
                }
            }
        }
    }
    return image;
}

// Where the crosshair can rest over a title: the game keeps it inside its window, so from a corner
// of the window to the foot of the title's band, over the title's strokes and clear of them, upright
// or turned as it spins.
const std::vector<Crosshair> kCrosshairsOverTheTitle = {
    {0.0f, 0.0f},           {1280.0f, 0.0f, 0.4f},  {300.0f, 105.0f},        {303.0f, 100.0f, 0.785f},
    {530.0f, 130.0f, 1.2f}, {700.0f, 40.0f, 0.3f}, {400.0f, 150.0f, 0.785f}, {250.0f, 76.0f, 2.0f},
};

// The same word with its last seven strokes moved by half a stroke's pitch: 4,200 units changed, about
// what tells the two closest of the game's page titles apart.
std::vector<Box> nearlyTheSameWord() {
    std::vector<Box> boxes = word(0);
    for (std::size_t i = boxes.size() - 7; i < boxes.size(); ++i) {
        boxes[i].left += 6;
    }
    return boxes;
}

// Two looks at one page with the crosshair resting over its title in two places are one page,
// full screen and in a window; a title about as close as the game's closest two is another page,
// with the crosshair over either.
TEST(ScreenLookTest, APageIsOneWhereverTheCrosshairRestsOverItsTitle) {
    const WindowGeometry full{0, 0, 1920, 1080};
    const WindowGeometry window{300, 200, 1280, 720};
    for (const WindowGeometry& place : {full, window}) {
        const std::string where = place.width == 1920 ? "full screen" : "in a window";
        const ScreenImage title = draw({place, word(0), kTextWhite, {}});
        const ScreenImage other = draw({place, nearlyTheSameWord(), kTextWhite, {}});
        // The title bare, then under the crosshair in each place.
        std::vector<ScreenLook> looks = {lookAt(title, place)};
        std::vector<ScreenLook> others = {lookAt(other, place)};
        for (const Crosshair& crosshair : kCrosshairsOverTheTitle) {
            looks.push_back(lookAt(withCrosshair(title, place, crosshair), place));
            others.push_back(lookAt(withCrosshair(other, place, crosshair), place));
        }
        for (std::size_t i = 0; i < looks.size(); ++i) {
            for (std::size_t j = 0; j < looks.size(); ++j) {
                EXPECT_TRUE(alike(looks[i], looks[j])) << where << ": one title, crosshair places " << i << ", " << j;
                EXPECT_FALSE(alike(looks[i], others[j])) << where << ": two titles, crosshair places " << i << ", " << j;
            }
        }
    }
}

} // namespace
