// The how-to-play pages: turning and closing (always with a click), the controls picture of the
// device in effect, the page layouts and content height, the meter animation, and drawn pages.
#include "app/how_to_play_menu.h"

#include "app/app_state.h"
#include "app/gloamrush_app.h"
#include "app/sprite_sheets.h"
#include "engine/controllers.h"
#include "engine/renderer.h"
#include "game/controls.h"
#include "screen_test_support.h"
#include "support/virtual_pad.h"
#include "text/rich_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pushes the how-to-play menu, then advances the stack by a whole second with no input so the
// pushed menu is on top when it is read. The cast relies on that top being a HowToPlayMenu.
HowToPlayMenu* openHowToPlay() {
    gMainMenuStack->pushHowToPlay();
    gMainMenuStack->update(1.0f, MenuInput());
    return static_cast<HowToPlayMenu*>(gMainMenuStack->top());
}

// recordHelpQuads fills this with the t coordinate of every vertex drawn from the help sheet, in
// submit order. drawnHelpRows empties it before each draw.
std::vector<float> gHelpQuadTopV;

// Batches on any other texture, such as text or the menu frame, are ignored. Only the controls
// picture is recorded, and its rows are then checked against the keyboard or controller part of
// the sheet.
void recordHelpQuads(const BatchSubmit& batch) {
    if (batch.texture == gHelpTexture.glTexture) {
        for (int i = 0; i < batch.count; ++i) {
            gHelpQuadTopV.push_back(batch.vertices[i].t);
        }
    }
}

// The texture rows of the help sheet the first page drew.
std::vector<float> drawnHelpRows(GameScreen& screen, Menu* menu) {
    gHelpQuadTopV.clear();
    // This flush runs before the observer is installed, so vertices queued by earlier drawing are
    // not counted as the menu's.
    screen.renderer.flush();
    gFlushObserver = recordHelpQuads;
    menu->draw(screen.renderer, nullptr);
    // The menu's quads reach the observer only when the batch is submitted, so this flush must run
    // while the observer is still set. Clearing the observer afterwards keeps later flushes from
    // recording.
    screen.renderer.flush();
    gFlushObserver = nullptr;
    return gHelpQuadTopV;
}

} // namespace

TEST(HowToPlay, ConfirmingInputsTurnThePagesAndTheLastOneCloses) {
    const char* titles[] = {"Controls", "Gameplay", "SUPERBEAM", "Trinkets", "Game Modes"};
    struct Case {
        const char* label;
        MenuInput input;
    };
    MenuInput select;
    select.select = true;
    MenuInput back;
    back.back = true;
    MenuInput click;
    click.leftClick = true;
    const Case cases[] = {{"select", select}, {"back", back}, {"left click", click}};
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppMenus menus;
        HowToPlayMenu* menu = openHowToPlay();
        EXPECT_EQ(menu->id, "how_to_play_menu");
        EXPECT_EQ(menu->titleImage, nullptr);
        // Each confirming input must turn exactly one page with exactly one click. After the fifth
        // page the menu is gone and the main menu is on top.
        for (int page = 0; page < kHowToPlayPageCount; ++page) {
            SCOPED_TRACE(page);
            ASSERT_EQ(gMainMenuStack->top(), menu);
            EXPECT_EQ(menu->page, page);
            EXPECT_EQ(menu->title, titles[page]);
            EXPECT_EQ(menu->pageText == nullptr, page == 0);
            clicks.forget();
            gMainMenuStack->update(0.01f, c.input);
            EXPECT_EQ(clicks.clicks(), 1);
            // The follow-up update carries no input, so only the 0.01-second update with c.input
            // can have turned the page.
            gMainMenuStack->update(1.0f, MenuInput());
        }
        EXPECT_EQ(gMainMenuStack->top()->id, "main_menu");
    }
}

TEST(HowToPlay, OtherInputsLeaveThePageAsItIs) {
    ClickCounter clicks;
    AppMenus menus;
    HowToPlayMenu* menu = openHowToPlay();
    MenuInput moves;
    moves.up = moves.down = moves.left = moves.right = moves.tab = moves.rightClick = true;
    clicks.forget();
    gMainMenuStack->update(0.01f, moves);
    EXPECT_EQ(menu->page, 0);
    EXPECT_EQ(clicks.clicks(), 0);
}

TEST(HowToPlay, PageTitlesAndUnknownPages) {
    // Titles exist only for pages 0 to 4, so -1 and 5 give the empty string. No page text is built
    // for page 0 or for an unknown page.
    EXPECT_EQ(howToPlayPageTitle(-1), "");
    EXPECT_EQ(howToPlayPageTitle(5), "");
    HowToPlayMenu menu;
    EXPECT_EQ(menu.buildPageText(0), nullptr);
    EXPECT_EQ(menu.buildPageText(5), nullptr);
}

TEST(HowToPlay, PagesLayOutWithinTheirWidthAndSetTheContentHeight) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    struct Case {
        int page;
        float width;
        std::size_t marks;
    };
    // The gameplay page is held to 416 units, 224 fewer than the 640 of the other pages. marks is
    // the number of marked positions each page's text keeps for its pictures.
    const Case cases[] = {{1, 416.0f, 2}, {2, 640.0f, 0}, {3, 640.0f, 1}, {4, 640.0f, 0}};
    HowToPlayMenu menu;
    EXPECT_FLOAT_EQ(menu.contentSize().x, 640.0f);
    EXPECT_FLOAT_EQ(menu.contentSize().y, 360.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The menu owns pageText, so the previous block is deleted before the next one replaces
        // it. In the first case this deletes whatever the constructor left there.
        delete menu.pageText;
        menu.page = c.page;
        menu.pageText = menu.buildPageText(c.page);
        ASSERT_NE(menu.pageText, nullptr);
        EXPECT_LE(menu.pageText->width, c.width + 0.01f);
        EXPECT_EQ(menu.pageText->marks.size(), c.marks);
        EXPECT_FLOAT_EQ(menu.contentSize().x, 640.0f);
        // The content is never shorter than 360 units: a 500-unit page reports 500, and a 200-unit
        // page reports 360.
        EXPECT_FLOAT_EQ(menu.contentSize().y, std::max(360.0f, menu.pageText->height));
    }
    // The trinkets page keeps 96 + 24 units free below its mark for the value picture.
    std::unique_ptr<TextBlock> trinkets(buildHowToPlayTrinkets(640.0f));
    EXPECT_GT(trinkets->height, trinkets->marks[0].y + 120.0f);
}

TEST(HowToPlay, AHeadingWiderThanThePageWidensTheLayout) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    std::unique_ptr<TextBlock> narrow(buildHowToPlayModes(40.0f));
    // Asking for 40 units gives a wider block, because the heading does not fit in 40. Every line
    // must still fit inside the block's own width.
    ASSERT_GT(narrow->width, 40.0f);
    for (const TextLine& line : narrow->lines) {
        EXPECT_LE(lineWidth(line), narrow->width + 0.01f);
    }
    // Laid out again at the heading's width, wrapped paragraphs use that width too.
    std::unique_ptr<TextBlock> atWidth(buildHowToPlayModes(narrow->width));
    EXPECT_FLOAT_EQ(atWidth->height, narrow->height);
}

TEST(HowToPlay, MeterPictureFillsThenHoldsEveryThreeSeconds) {
    struct Case {
        float t;
        float fill;
    };
    // The fill rises from 0 to 1 by 3/1.75 seconds, about 1.714, and stays full until the 3-second
    // period ends. It then starts over, so 3.5 gives the same fill as 0.5.
    const Case cases[] = {
        {0.0f, 0.0f}, {0.5f, 0.4422887f}, {3.0f / 1.75f, 1.0f}, {2.9f, 1.0f}, {3.0f, 0.0f}, {3.5f, 0.4422887f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(howToPlayMeterFill(c.t), c.fill, 1e-4f);
    }
}

TEST(HowToPlay, ControlsPictureFollowsTheDeviceInEffect) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    AppMenus menus;
    initControllers();
    gControllerChangeCallback = onControllersChanged;
    HowToPlayMenu* menu = openHowToPlay();

    const std::vector<float> keyboard = drawnHelpRows(screen, menu);
    ASSERT_FALSE(keyboard.empty());
    for (float v : keyboard) {
        // No recorded row lies above the keyboard region's top, so no part of the controller
        // picture was drawn. The 1e-6 allows for rounding.
        EXPECT_GE(v, gHelpKeyboardRegion.t0 - 1e-6f);
    }
    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("how_to_play_keyboard.png"));

    {
        VirtualPad pad("Pad One");
        ASSERT_TRUE(pad.ok());
        // updateControllers picks up the new pad. The control type and active id are then set by
        // hand to make that pad the device in effect.
        updateControllers();
        gControlType = ControlType::Controller;
        gActiveControllerId = pad.id;
        const std::vector<float> controller = drawnHelpRows(screen, menu);
        ASSERT_FALSE(controller.empty());
        for (float v : controller) {
            EXPECT_LE(v, gHelpControllerRegion.t1 + 1e-6f);
        }
        screen.beginMenuFrame();
        gMainMenuStack->draw(screen.renderer);
        ASSERT_TRUE(screen.saveScreenshot("how_to_play_controller.png"));
    }
    // The pad in use is unplugged: the keyboard picture is back at the next frame.
    updateControllers();
    for (float v : drawnHelpRows(screen, menu)) {
        EXPECT_GE(v, gHelpKeyboardRegion.t0 - 1e-6f);
    }
    // The callback and controller globals are restored so later tests start with keyboard and
    // mouse and no active pad.
    gControllerChangeCallback = nullptr;
    shutdownControllers();
    gControlType = ControlType::KeyboardMouse;
    gActiveControllerId = -1;
}

TEST(HowToPlay, TextPagesAreDrawnWithTheirPictures) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    AppMenus menus;
    HowToPlayMenu* menu = openHowToPlay();
    const char* names[] = {"", "how_to_play_gameplay.png", "how_to_play_superbeam.png", "how_to_play_trinkets.png",
                           "how_to_play_modes.png"};
    gElapsedTime = 1.0f;
    for (int page = 1; page < kHowToPlayPageCount; ++page) {
        SCOPED_TRACE(page);
        MenuInput select;
        select.select = true;
        // One select followed by a second of no input turns exactly one page, so the loop visits
        // pages 1 to 4.
        gMainMenuStack->update(0.01f, select);
        gMainMenuStack->update(1.0f, MenuInput());
        ASSERT_EQ(menu->page, page);
        screen.beginMenuFrame();
        gMainMenuStack->draw(screen.renderer);
        ASSERT_TRUE(screen.saveScreenshot(names[page]));
        const MenuBox frame = menu->frameRect();
        // More than 50 white pixels in the 400 by 40 area at the inner frame's top left show that
        // the page's text was drawn.
        EXPECT_GT(screen.whitePixels(int(frame.inner.x), int(frame.inner.y), 400, 40), 50);
        if (page == 1) {
            // The picture column holds the spinning trinkets and the meter.
            const float column = frame.inner.x + frame.inner.w - kHowToPlayPictureColumn;
            // In the 224-unit picture column at the frame's right, the 100 rows from the first
            // mark's row down must be brighter than the 20 rows at its top.
            EXPECT_GT(screen.brightness(int(column), int(frame.inner.y + menu->pageText->marks[0].y), 224, 100),
                      screen.brightness(int(column), int(frame.inner.y), 224, 20));
        }
    }
    gElapsedTime = 0.0f;
}
