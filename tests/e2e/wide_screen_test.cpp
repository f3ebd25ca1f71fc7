// The real game full screen on screens wider than 16:9 (21:9 and 32:9), and on a 16:9 one beside
// them, each on an X server of the test's own of that size: every menu's frame and title, and the
// maker's logo and the version text in their corners, lie inside the screen, the menus centred on
// it; the pause menu's and the How to Play pages' titles stand below the HUD bar; the arena stands
// centred across a screen wider than it and its margins however the ship moves, where on 16:9 the
// view follows the ship. Screenshots of every stage land beside the test binary. Each step starts
// from the screen at rest, is made once, and reads where it landed.
#include "game_process.h"
#include "menu_screen.h"
#include "screen_capture.h"
#include "support/private_x_server.h"
#include "window_focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The top of the game screen the HUD bar takes, in game units.
constexpr float kHudBar = 52.0f;
// A list menu's frame reaches this far above its first row's highlight bar (the frame's padding and
// the list's top margin, less the 4 units the bar reaches above its text), and this far below its
// last row's.
constexpr float kFrameAboveFirstBar = 24.0f + 10.0f - 4.0f;
constexpr float kFrameBelowLastBar = 10.0f + 24.0f;
// The play menu's side panel column: centred as one block with the frame, it keeps its room beside
// the frame when no best run shows in it.
constexpr float kPlayMenuPanelColumn = 32.0f + 360.0f + 32.0f;
// The maker's logo: 300 x 92 units, 40 from the right and 22 from the bottom of the screen, looked
// for this far around its place.
constexpr float kLogoWidth = 300.0f;
constexpr float kLogoHeight = 92.0f;
constexpr float kLogoRightMargin = 40.0f;
constexpr float kLogoBottomMargin = 22.0f;
constexpr float kLogoSearch = 100.0f;
// The version text's top-left: 40 from the left, its line 40 above the bottom.
constexpr float kVersionMargin = 40.0f;
// The credits' frame: its 512 x 360 content and the frame's padding, centred on the screen.
constexpr float kCreditsFrameWidth = 512.0f + 48.0f;
constexpr float kCreditsFrameHeight = 360.0f + 48.0f;
// A page's title stands in the screen's top 150 units, above the page's frame.
constexpr float kPageTitleBandBottom = 150.0f;
// The title logo: a fill from white at its top to cyan at its foot, its red fading, outlined in the
// highlight's pink.
constexpr int kLogoFillLeast = 200;
constexpr int kLogoFillRedLeast = 150;
// The arena's floor is lit red (yellow at its top, magenta at its foot); space around it holds next
// to no red. A run of floor this long is no star.
constexpr int kFloorRed = 100;
constexpr float kFloorRunUnits = 16.0f;
// The ship's pale body, whatever it is drawn over; nothing else in play is of its colour.
constexpr int kShipRedLow = 190;
constexpr int kShipRedHigh = 240;
constexpr int kShipGreenBlue = 235;
// The ship stands at most this far inside the floor's left edge when held against the arena's wall.
constexpr float kShipAtTheWall = 120.0f;
// The floor's edge is ragged by a few units; the arena 45 units off-centre is a fault.
constexpr float kArenaCentreTolerance = 12.0f;
// The space the camera may show beyond each of the arena's side walls, in game units at zoom 1 (less
// zoomed out): a view that follows the ship keeps within it, a wide screen's view shows more.
constexpr float kArenaMargin = 88.0f;
// Where things are measured to, in game units: a pixel or two of rounding.
constexpr float kPlaceTolerance = 2.0f;
constexpr auto kArenaLookLimit = 60s;
constexpr auto kArenaLookInterval = 100ms;
// A hit or a kill swings the view for a moment, which may pass any place: a place is seen when it
// holds through this many looks in a row, over at least this long.
constexpr int kSteadyLooks = 5;
constexpr auto kSteadyTime = 1s;
constexpr int kHowToPlayPages = 5;

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// A rectangle in game units.
struct Area {
    float left = 0.0f;
    float top = 0.0f;
    float right = -1.0f;
    float bottom = -1.0f;

    bool empty() const { return right < left; }
};

std::ostream& operator<<(std::ostream& out, const Area& area) {
    if (area.empty()) {
        return out << "nothing";
    }
    return out << "(" << area.left << "," << area.top << " to " << area.right << "," << area.bottom << ")";
}

// A screen whose pixels are read in game units.
struct ScreenUnits {
    int width = 0;
    int height = 0;
    float scale = 1.0f;

    float unitsAcross() const { return float(width) / scale; }
    float unitsDown() const { return float(height) / scale; }
    int toPixel(float units) const { return int(std::lround(units * scale)); }

    // The bounds of the pixels within the area that `wanted` takes; empty when it takes none.
    Area find(const ScreenImage& image, const Area& within, const std::function<bool(unsigned int)>& wanted) const {
        const int left = std::max(toPixel(within.left), 0);
        const int right = std::min(toPixel(within.right), image.width);
        const int top = std::max(toPixel(within.top), 0);
        const int bottom = std::min(toPixel(within.bottom), image.height);
        int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (wanted(image.pixel(x, y))) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        if (maxX < 0) {
            return {};
        }
        return {float(minX) / scale, float(minY) / scale, float(maxX + 1) / scale, float(maxY + 1) / scale};
    }
};

bool isText(unsigned int pixel) { return pixel == kTextWhite; }

bool isTitleLogo(unsigned int pixel) {
    const int red = int(pixel >> 16) & 255;
    const int green = int(pixel >> 8) & 255;
    const int blue = int(pixel) & 255;
    const bool fill = red >= kLogoFillRedLeast && green >= kLogoFillLeast && blue >= kLogoFillLeast &&
                      std::abs(green - blue) <= 3;
    return fill || pixel == kHighlightPink;
}

bool isFloor(unsigned int pixel) {
    const int red = int(pixel >> 16) & 255;
    const int blue = int(pixel) & 255;
    return red >= kFloorRed && red > blue;
}

bool isShip(unsigned int pixel) {
    const int red = int(pixel >> 16) & 255;
    const int green = int(pixel >> 8) & 255;
    const int blue = int(pixel) & 255;
    return red >= kShipRedLow && red <= kShipRedHigh && green >= kShipGreenBlue && blue >= kShipGreenBlue;
}

// Where the ship's body shows across the screen, in game units: the middle of its pixels; negative
// when it does not show.
float shipAcross(const ScreenImage& image, const ScreenUnits& screen) {
    long sum = 0;
    long count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (isShip(image.pixel(x, y))) {
                sum += x;
                ++count;
            }
        }
    }
    return count > 0 ? float(sum) / float(count) / screen.scale : -1.0f;
}

// Where the arena's floor reaches across the screen, in game units: the median over the rows of
// the lower screen (below the HUD and any menu title) of where each row's first and last long run
// of floor lies. Empty when too few rows show floor.
Area floorAcross(const ScreenImage& image, const ScreenUnits& screen) {
    const int run = std::max(1, screen.toPixel(kFloorRunUnits));
    std::vector<float> lefts;
    std::vector<float> rights;
    for (int y = image.height * 3 / 10; y < image.height * 9 / 10; y += 4) {
        int first = -1;
        int last = -1;
        int length = 0;
        for (int x = 0; x < image.width; ++x) {
            length = isFloor(image.pixel(x, y)) ? length + 1 : 0;
            if (length == run) {
                first = first < 0 ? x - run + 1 : first;
            }
            if (length >= run) {
                last = x;
            }
        }
        if (first >= 0) {
            lefts.push_back(float(first) / screen.scale);
            rights.push_back(float(last + 1) / screen.scale);
        }
    }
    if (lefts.size() < 10) {
        return {};
    }
    const auto median = [](std::vector<float>& values) {
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    return {median(lefts), 0.0f, median(rights), screen.unitsDown()};
}

struct WideScreen {
    const char* name;
    const char* xScreen;
    int width;
    int height;
    // Whether the arena and both its margins fit across the view, which then shows it centred.
    bool arenaCentred;
};

class WideScreenTest : public ::testing::TestWithParam<WideScreen> {
protected:
    void SetUp() override {
        ASSERT_TRUE(xServer.ok()) << "Xvfb did not start";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is missing";
        // Out of the way: the game puts its cursor mid-screen in full screen.
        ASSERT_TRUE(xdotool({"mousemove", "0", "0"}));
        // The language and the audio device are pinned: the texts are English.
        ASSERT_TRUE(game.start({"LC_ALL=C.UTF-8", "ALSOFT_DRIVERS=null"})) << "cannot start " << GLOAMRUSH_EXECUTABLE;
        ASSERT_TRUE(game.waitForLogLine("Init done.", 120s)) << game.output();
        window = game.findWindow();
        ASSERT_FALSE(window.empty()) << "no window came";
        // The window asks for the focus; the test gives it too, and waits until a click counts.
        ASSERT_TRUE(giveFocus(window));
        menus.useWindow(window);
        menus.watchGame([this] { return game.running(); });
        const WindowGeometry& place = menus.geometry();
        ASSERT_EQ(place.width, GetParam().width) << "the game starts full screen";
        ASSERT_EQ(place.height, GetParam().height) << "the game starts full screen";
        screen = {place.width, place.height, gameScale(place.width, place.height)};
    }

    ScreenImage shoot(const std::string& name) {
        const ScreenImage image = captureScreen();
        save(image, name);
        return image;
    }

    void save(const ScreenImage& image, const std::string& name) const {
        EXPECT_EQ(image.width, screen.width) << name;
        const std::string file = "wide_" + std::string(GetParam().name) + "_" + name + ".png";
        EXPECT_TRUE(writePng(image, (fs::path(GLOAMRUSH_SCREENSHOT_DIR) / file).string())) << file;
    }

    // The open list menu's frame, from its rows' bars: as wide as a bar, from above the first row's
    // to below the last's. The driver has seen every row's text where the bars put it.
    Area listFrame(const MenuRows& rows) const {
        const GameBar first = menus.rowBar(rows.rows.front().label);
        const GameBar last = menus.rowBar(rows.rows.back().label);
        return {first.left, first.top - kFrameAboveFirstBar, first.right, last.bottom + kFrameBelowLastBar};
    }

    // The area lies inside the screen, none of it at an edge, and at least `top` from the top.
    void expectInside(const Area& area, const std::string& what, float top = 0.0f) const {
        EXPECT_FALSE(area.empty()) << what << " does not show";
        EXPECT_GT(area.left, 0.0f) << what << " " << area << " reaches the left edge";
        EXPECT_GT(area.top, top) << what << " " << area << " reaches above " << top;
        EXPECT_LT(area.right, screen.unitsAcross()) << what << " " << area << " reaches the right edge of "
                                                    << screen.unitsAcross();
        EXPECT_LT(area.bottom, screen.unitsDown()) << what << " " << area << " reaches the bottom edge of "
                                                   << screen.unitsDown();
    }

    // The frame, with a panel column of that width beside it, lies inside the screen centred on it.
    void expectCentredFrame(const Area& frame, const std::string& what, float panelColumn) const {
        expectInside(frame, what);
        EXPECT_NEAR((frame.left + frame.right + panelColumn) / 2.0f, screen.unitsAcross() / 2.0f, kPlaceTolerance)
            << what << " " << frame;
        EXPECT_NEAR((frame.top + frame.bottom) / 2.0f, screen.unitsDown() / 2.0f, kPlaceTolerance)
            << what << " " << frame;
    }

    // The open list menu's frame (with a panel column of that width) is centred inside the screen,
    // and its title, of the pixels `isTitle` takes, stands inside it above the frame and at least
    // `top` from the screen's top.
    void expectListMenu(const ScreenImage& image, const MenuRows& rows,
                        const std::function<bool(unsigned int)>& isTitle, float top = 0.0f,
                        float panelColumn = 0.0f) const {
        const Area frame = listFrame(rows);
        expectCentredFrame(frame, rows.name + "'s frame", panelColumn);
        const Area title = screen.find(image, {0.0f, 0.0f, screen.unitsAcross(), frame.top}, isTitle);
        expectInside(title, rows.name + "'s title", top);
    }

    // Looks at the game in play until the arena's floor and the ship are seen placed as `placed`
    // says, steadily, and shoots the last look; fails naming the last places seen when they are not
    // by the limit.
    ::testing::AssertionResult arenaSeen(const std::string& shotName,
                                         const std::function<bool(const Area&, float)>& placed,
                                         const std::string& what) {
        const auto deadline = Clock::now() + kArenaLookLimit;
        Area floor;
        float ship = -1.0f;
        ScreenImage image;
        int steadyLooks = 0;
        auto steadyFrom = Clock::now();
        while (Clock::now() < deadline && game.running()) {
            image = captureScreen();
            floor = floorAcross(image, screen);
            ship = shipAcross(image, screen);
            if (!hudShown(image) || floor.empty() || !placed(floor, ship)) {
                steadyLooks = 0;
            } else if (steadyLooks++ == 0) {
                steadyFrom = Clock::now();
            }
            if (steadyLooks >= kSteadyLooks && Clock::now() - steadyFrom >= kSteadyTime) {
                save(image, shotName);
                return ::testing::AssertionSuccess();
            }
            pause(kArenaLookInterval);
        }
        save(image, shotName);
        return ::testing::AssertionFailure() << "the arena was never seen " << what << "; last seen across "
                                             << floor.left << " to " << floor.right << " of "
                                             << screen.unitsAcross() << ", the ship at " << ship;
    }

    // The HUD at full strength, in pure white, only once the game's lead-in is over: the game is in
    // play, and takes the pause key.
    bool hudShown(const ScreenImage& image) const {
        return !screen.find(image, {0.0f, 0.0f, screen.unitsAcross() / 2.0f, kHudBar}, isText).empty();
    }

    bool centredAcross(const Area& floor) const {
        return floor.left > 0.0f && floor.right < screen.unitsAcross() &&
               std::abs((floor.left + floor.right) / 2.0f - screen.unitsAcross() / 2.0f) <= kArenaCentreTolerance;
    }

    // No more than the arena's margin shows beyond either wall.
    bool withinTheMargins(const Area& floor) const {
        const float most = kArenaMargin + kArenaCentreTolerance;
        return floor.left <= most && floor.right >= screen.unitsAcross() - most;
    }

    // The arena's left edge shows, its right one lies beyond the screen: the view followed the ship
    // to the left.
    bool followedLeft(const Area& floor) const {
        return floor.left > 1.0f && floor.right >= screen.unitsAcross() - 1.0f;
    }

    PrivateXServer xServer{GetParam().xScreen};
    GameProcess game{GLOAMRUSH_EXECUTABLE, std::getenv("HOME")};
    std::string window;
    MenuDriver menus;
    ScreenUnits screen;
};

TEST_P(WideScreenTest, MenusLieInsideTheScreenAndTheArenaStandsCentredAcrossIt) {
    // First the title logo above the highlight, whole: on a screen laid out for another height it
    // loses its top, and no row stands where the driver looks for it.
    const Waited first = menus.restOn([](const ScreenLook& look) { return !look.bar.empty(); });
    ASSERT_TRUE(first.answered()) << "no main menu came to rest: " << first.how;
    {
        const ScreenImage image = shoot("01_main_menu");
        const float barTop = inGameUnits(first.look.bar, menus.geometry()).top;
        const Area title = screen.find(image, {0.0f, 0.0f, screen.unitsAcross(), barTop - kFrameAboveFirstBar},
                                       isTitleLogo);
        expectInside(title, "the main menu's title logo");
    }
    ASSERT_TRUE(menus.open(kMainMenuRows, "Play"));
    {
        const ScreenImage image = captureScreen();
        expectListMenu(image, kMainMenuRows, isTitleLogo);
        const float w = screen.unitsAcross();
        const float h = screen.unitsDown();
        const Area corner{w - kLogoRightMargin - kLogoWidth - kLogoSearch,
                          h - kLogoBottomMargin - kLogoHeight - kLogoSearch, w, h};
        const Area logo = screen.find(image, corner, isText);
        EXPECT_FALSE(logo.empty()) << "no maker's logo in the bottom-right corner";
        EXPECT_GE(logo.left, w - kLogoRightMargin - kLogoWidth - kPlaceTolerance) << "the maker's logo " << logo;
        EXPECT_GE(logo.top, h - kLogoBottomMargin - kLogoHeight - kPlaceTolerance) << "the maker's logo " << logo;
        EXPECT_LE(logo.right, w - kLogoRightMargin + kPlaceTolerance) << "the maker's logo " << logo;
        EXPECT_LE(logo.bottom, h - kLogoBottomMargin + kPlaceTolerance) << "the maker's logo " << logo;
    }

    ASSERT_TRUE(menus.moveTo("Options"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_TRUE(menus.open(kOptionsMenuRows, "Control Type"));
    expectListMenu(shoot("02_options"), kOptionsMenuRows, isText);
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Escape"));
    ASSERT_TRUE(menus.open(kMainMenuRows, "Options"));

    ASSERT_TRUE(menus.moveTo("Credits"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    const Waited credits = menus.rest();
    ASSERT_TRUE(credits.answered()) << "the credits never came to rest: " << credits.how;
    ASSERT_TRUE(credits.look.bar.empty()) << "a menu rests where the credits should be";
    {
        const ScreenImage image = shoot("03_credits");
        const float w = screen.unitsAcross();
        const float h = screen.unitsDown();
        const float frameTop = (h - kCreditsFrameHeight) / 2.0f;
        const Area title = screen.find(image, {0.0f, 0.0f, w, frameTop}, isText);
        expectInside(title, "the credits' title");
        EXPECT_GE(title.left, (w - kCreditsFrameWidth) / 2.0f) << "the credits' title " << title
                                                               << " stands over the frame";
        const Area version = screen.find(image, {0.0f, h / 2.0f, (w - kCreditsFrameWidth) / 2.0f, h}, isText);
        expectInside(version, "the version text");
        EXPECT_NEAR(version.left, kVersionMargin, 4.0f) << "the version text " << version;
        EXPECT_LE(version.bottom, h - kVersionMargin + kPlaceTolerance) << "the version text " << version;
        EXPECT_GE(version.top, h - kVersionMargin - 30.0f) << "the version text " << version;
    }
    ASSERT_TRUE(menus.tapUntil("Return", [&] { return !menus.barNow().empty(); }, "the main menu"));
    ASSERT_TRUE(menus.open(kMainMenuRows, "Credits"));

    ASSERT_TRUE(menus.moveTo("Play"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_TRUE(menus.open(kPlayMenuRows, "Play Waves"));
    expectListMenu(shoot("04_play_menu"), kPlayMenuRows, isText, 0.0f, kPlayMenuPanelColumn);
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));

    // On the wide screens the whole arena shows, centred. On 16:9 the view follows the ship within
    // the arena's margins; it leans towards the nearest enemy or trinket, so where it stands in them
    // is the game's, not the test's.
    if (GetParam().arenaCentred) {
        EXPECT_TRUE(arenaSeen("05_playing", [&](const Area& floor, float) { return centredAcross(floor); }, "centred"));
    } else {
        EXPECT_TRUE(arenaSeen("05_playing", [&](const Area& floor, float) { return withinTheMargins(floor); },
                              "with no more than its margins beyond its walls"));
    }

    ASSERT_TRUE(menus.tapInPlay("Escape", [&] { return !menus.barNow().empty(); }, "the pause menu"));
    ASSERT_TRUE(menus.open(kPauseMenuRows, "Continue"));
    expectListMenu(shoot("06_pause_menu"), kPauseMenuRows, isText, kHudBar);

    ASSERT_TRUE(menus.moveTo("How to Play"));
    ASSERT_TRUE(menus.tapUntilTheHighlightLeaves("Return"));
    ASSERT_TRUE(menus.pageThrough("Return", kHowToPlayPages, [&](int page) {
        const ScreenImage image = shoot("07_how_to_play_page_" + std::to_string(page));
        const Area title = screen.find(image, {0.0f, 0.0f, screen.unitsAcross(), kPageTitleBandBottom}, isText);
        expectInside(title, "the title of How to Play page " + std::to_string(page), kHudBar);
    }));
    ASSERT_TRUE(menus.open(kPauseMenuRows, "How to Play"));

    // Back in play, the ship flies to the arena's left edge: on the wide screens the arena stays
    // centred; on 16:9 the view follows the ship until the arena's edge shows.
    ASSERT_TRUE(menus.tapUntil("Escape", [&] { return menus.barNow().empty(); }, "the game"));
    ASSERT_TRUE(xdotool({"keydown", "a"}));
    const auto atTheWall = [](const Area& floor, float ship) {
        return ship >= 0.0f && ship < floor.left + kShipAtTheWall;
    };
    if (GetParam().arenaCentred) {
        EXPECT_TRUE(arenaSeen(
            "08_ship_at_the_left",
            [&](const Area& floor, float ship) { return atTheWall(floor, ship) && centredAcross(floor); },
            "centred with the ship at its left wall"));
    } else {
        EXPECT_TRUE(arenaSeen(
            "08_ship_at_the_left",
            [&](const Area& floor, float ship) { return atTheWall(floor, ship) && followedLeft(floor); },
            "with its left edge shown as the view follows the ship to the wall"));
    }
    xdotool({"keyup", "a"});
}

INSTANTIATE_TEST_SUITE_P(Screens, WideScreenTest,
                         ::testing::Values(WideScreen{"21_to_9", "2560x1080x24", 2560, 1080, true},
                                           WideScreen{"32_to_9", "3840x1080x24", 3840, 1080, true},
                                           WideScreen{"16_to_9", "1920x1080x24", 1920, 1080, false}),
                         [](const ::testing::TestParamInfo<WideScreen>& info) { return std::string(info.param.name); });

} // namespace
