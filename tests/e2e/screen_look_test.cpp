// What the driver takes for one page: drawn screens, no game needed. A page is told by its title,
// whatever its pictures light as they turn.
#include "screen_look.h"

#include <gtest/gtest.h>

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

// A page in the game's window on a 1920 x 1080 screen, in the game's units: its title drawn as letter
// strokes, and its panel with a picture lighting the given keys.
struct DrawnPage {
    WindowGeometry window;
    std::vector<Box> title;
    unsigned int titleColour = kTextWhite;
    std::vector<Box> litKeys;
};

ScreenImage draw(const DrawnPage& page) {
    ScreenImage image;
    image.width = 1920;
    image.height = 1080;
    image.rgb.assign(std::size_t(image.width) * std::size_t(image.height) * 3, 0);
    const float scale = float(page.window.width) / kGameWidth;
    const auto fill = [&](const Box& box, unsigned int colour) {
        const int top = page.window.y + int(float(box.top) * scale);
        const int left = page.window.x + int(float(box.left) * scale);
        for (int y = top; y < top + int(float(box.height) * scale); ++y) {
            for (int x = left; x < left + int(float(box.width) * scale); ++x) {
                unsigned char* pixel = &image.rgb[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
                pixel[0] = (colour >> 16) & 0xFF;
                pixel[1] = (colour >> 8) & 0xFF;
                pixel[2] = colour & 0xFF;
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

} // namespace
