// The main menu: its entries, what each one does (always with a click), the maker's logo with its
// hover, page and fading, and the menu drawn over the menus' backdrop.
#include "app/main_menu.h"

#include "app/gloamrush_app.h"
#include "app/menu.h"
#include "app/open_url.h"
#include "app/play_menu.h"
#include "app/settings.h"
#include "app/sprite_sheets.h"
#include "engine/input.h"
#include "engine/paths.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "screen_test_support.h"
#include "support/gl_context.h"
#include "support/pack_fixture.h"
#include "support/window_only_app.h"
#include "text/format.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

MainMenu* mainMenu() {
    // Looks the menu up by id on the global stack; the cast relies on that id belonging to the
    // MainMenu that AppMenus builds.
    return static_cast<MainMenu*>(gMainMenuStack->find(kMainMenuId));
}

void activate(const std::string& id) {
    MainMenu* menu = mainMenu();
    // Calls the main menu's handler directly, as an activation of that entry would, with no input
    // involved.
    onMainMenuEntry(gMainMenuStack, menu, menu->findEntry(id));
}

// Only the cursor is set, so an update with it can only hover.
MenuInput cursorAt(float x, float y) {
    MenuInput input;
    input.cursor = {x, y};
    return input;
}

// A hidden window that takes input and never has the focus: the engine holds the game's cursor
// where the test puts it, and a press is stamped with that place.
struct HeldCursorWindow {
    HeldCursorWindow() {
        // Input is detached from any earlier app before this window is attached.
        detachInput();
        app.window = gl.window;
        // The engine's input then reads from this window.
        gInputApp = &app;
    }
    // Only the pointer is cleared; the GlTestContext destroys the window itself.
    ~HeldCursorWindow() { app.window = nullptr; }   // the context's

    // Declared before app, so app is destroyed first.
    GlTestContext gl{64, 64};
    WindowOnlyApp app;
};

std::vector<Vertex> gDrawnLogoVertices;

void recordLogoVertices(const BatchSubmit& batch) {
    // Only batches that use the logos texture are kept.
    if (batch.texture == gLogosTexture.glTexture) {
        gDrawnLogoVertices.insert(gDrawnLogoVertices.end(), batch.vertices, batch.vertices + batch.count);
    }
}

// The alpha of the maker's logo quad in one draw of the main stack; -1 when it was not drawn.
int drawnMakerLogoAlpha(Renderer& renderer, const MenuTransition* transition) {
    // The list is emptied so only vertices from this call are searched.
    gDrawnLogoVertices.clear();
    gFlushObserver = recordLogoVertices;
    renderer.flush();
    // Drawn with the given transition, or none, so its fade shows in the logo's alpha.
    mainMenu()->draw(renderer, transition);
    renderer.flush();
    gFlushObserver = nullptr;
    const Rect logo = makerLogoRect();
    for (const Vertex& v : gDrawnLogoVertices) {
        // Exact comparison: the maker's logo quad has a vertex at the rect's top-left corner, and
        // the first match gives its alpha.
        if (v.x == logo.x && v.y == logo.y) {
            return v.colour.a;
        }
    }
    // -1 tells a logo that was not drawn apart from one drawn fully transparent.
    return -1;
}

} // namespace

TEST(MainMenu, HoldsTheFiveButtonsUnderTheTitleLogo) {
    // Built on its own and owned by the test, without the stacks AppMenus makes.
    std::unique_ptr<MainMenu> menu(buildMainMenu());
    EXPECT_EQ(menu->id, "main_menu");
    EXPECT_EQ(menu->title, "");
    EXPECT_EQ(menu->titleImage, &gLogoRegion);
    EXPECT_FLOAT_EQ(menu->titleImageRect.w, 380.8f);
    EXPECT_FLOAT_EQ(menu->titleImageRect.h, 128.8f);
    // The empty ids are the two spacers, one after Play and one before Exit.
    EXPECT_EQ(entryIds(*menu), (std::vector<std::string>{"play", "", "howtoplay", "options", "credits", "", "exit"}));
    EXPECT_EQ(entryLabels(*menu),
              (std::vector<std::string>{"Play", "", "How to Play", "Options", "Credits", "", "Exit"}));
    for (const MenuEntry& entry : menu->entries) {
        if (entry.id.empty()) {
            EXPECT_EQ(entry.kind, MenuEntrySpacer);
            EXPECT_FLOAT_EQ(entry.height, 4.0f);
        } else {
            EXPECT_EQ(entry.kind, MenuEntryButton) << entry.id;
            EXPECT_EQ(entry.textSize, 3) << entry.id;
        }
    }
    EXPECT_EQ(menu->selected, 0);
    // No cancelId, so back activates nothing on this menu.
    EXPECT_TRUE(menu->cancelId.empty());
    EXPECT_EQ(menu->callback, &onMainMenuEntry);
    EXPECT_FALSE(menu->logoHovered);
}

TEST(MainMenu, EachEntryLeadsWhereItShouldAndClicks) {
    struct Case {
        const char* id;
        const char* topAfter;
        bool animates;
    };
    // An unknown id leaves the main menu on top with no transition, but still clicks.
    const Case cases[] = {
        {"play", "play_menu", true},
        {"credits", "credits_menu", true},
        {"howtoplay", "how_to_play_menu", true},
        {"options", "options_menu", true},
        {"no_such_entry", "main_menu", false},
    };
    // Counts clicks across all cases; forget() resets the count for each.
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case builds its own menus, so each starts from the main menu alone.
        AppMenus menus;
        clicks.forget();
        MainMenu* menu = mainMenu();
        MenuEntry probe = makeButtonEntry(c.id, "", 3);
        MenuEntry* entry = menu->findEntry(c.id) != nullptr ? menu->findEntry(c.id) : &probe;
        onMainMenuEntry(gMainMenuStack, menu, entry);
        EXPECT_EQ(gMainMenuStack->top()->id, c.topAfter);
        EXPECT_EQ(gMainMenuStack->transition != nullptr, c.animates);
        // Exactly one click, whatever the entry does.
        EXPECT_EQ(clicks.clicks(), 1);
    }
}

TEST(MainMenu, ExitClosesTheWindowAfterTheClick) {
    GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    ClickCounter clicks;
    AppMenus menus;
    WindowOnlyApp app;
    app.window = gl.window;
    // The exit path closes the window of the global app, so this test points it at its own.
    gApp = &app;
    ASSERT_FALSE(glfwWindowShouldClose(gl.window));
    activate("exit");
    EXPECT_TRUE(glfwWindowShouldClose(gl.window));
    EXPECT_EQ(clicks.clicks(), 1);
    // No menu is pushed on exit.
    EXPECT_EQ(gMainMenuStack->top()->id, "main_menu");
    // The globals are cleared before the window goes away with the context.
    gApp = nullptr;
    app.window = nullptr;
}

TEST(MainMenu, BackDoesNothing) {
    ClickCounter clicks;
    AppMenus menus;
    MenuInput back;
    back.back = true;
    // Back goes to the stack, which hands it to the main menu.
    gMainMenuStack->update(0.01f, back);
    EXPECT_EQ(gMainMenuStack->menus.size(), 1u);
    EXPECT_EQ(gMainMenuStack->transition, nullptr);
    EXPECT_EQ(clicks.clicks(), 0);
}

TEST(MainMenu, MakerLogoKeepsItsMarginsFromTheBottomRightCorner) {
    struct Case {
        int windowWidth;
        int windowHeight;
        Rect expected;
    };
    // The logo is 300 by 92 with its right edge 40 and its bottom 22 from the virtual corner: 1280
    // - 40 - 300 = 940 and 720 - 22 - 92 = 606; 800 high gives 686.
    const Case cases[] = {
        {1920, 1080, {940.0f, 606.0f, 300.0f, 92.0f}},    // 16:9: 1280 x 720 units
        {2560, 1080, {1366.0f, 606.0f, 300.0f, 92.0f}},   // 21:9: 1706 x 720
        {3840, 1080, {2220.0f, 606.0f, 300.0f, 92.0f}},   // 32:9: 2560 x 720
        {1920, 1200, {940.0f, 686.0f, 300.0f, 92.0f}},    // 16:10: 1280 x 800
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        // Sets the virtual size the logo rect is computed from: always 720 high for 1080, 800 for
        // 1200.
        computeVirtualResolution(c.windowWidth, c.windowHeight);
        const Rect r = makerLogoRect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
    }
    // Back to 1280 by 720 for the tests that follow.
    computeVirtualResolution(1280, 720);
}

TEST(MainMenu, LogoHoverCountsItsBorder) {
    // Sets the virtual size directly, which puts the logo at 940..1240 by 606..698.
    gVirtualWidth = 1280;
    gVirtualHeight = 720;
    struct Case {
        Vec2 point;
        bool on;
    };
    // Corners and centre are on the logo; a tenth of a unit past any edge is off it.
    const Case cases[] = {
        {{940.0f, 606.0f}, true},  {{1240.0f, 698.0f}, true}, {{1090.0f, 650.0f}, true},
        {{939.9f, 650.0f}, false}, {{1240.1f, 650.0f}, false}, {{1090.0f, 605.9f}, false},
        {{1090.0f, 698.1f}, false},
    };
    std::unique_ptr<MainMenu> menu(buildMainMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(isOnMakerLogo(c.point), c.on);
        // The update turns the logo's hit test into the menu's hover flag.
        menu->update(0.01f, cursorAt(c.point.x, c.point.y));
        EXPECT_EQ(menu->logoHovered, c.on);
    }
}

// A stand-in opener on PATH that records each address it is given; PATH is restored at the end.
class RecordingOpener {
public:
    // The opener writes into the same scratch directory it lives in.
    RecordingOpener() : record(bin.file("opened.txt")) {
        const std::string opener = bin.file("xdg-open");
        // A shell script that appends each argument it gets as a line; ok needs both the write and
        // the chmod to succeed.
        ok = writeFile(opener, "#!/bin/sh\necho \"$1\" >> '" + record + "'\n") && chmod(opener.c_str(), 0755) == 0;
        const char* oldPath = std::getenv("PATH");
        savedPath = oldPath != nullptr ? oldPath : "";
        // The scratch directory goes first, so it is found before any real opener, with /usr/bin
        // and /bin kept for the shell.
        setenv("PATH", (bin.path + ":/usr/bin:/bin").c_str(), 1);
    }
    // Puts back the PATH saved at construction.
    ~RecordingOpener() { setenv("PATH", savedPath.c_str(), 1); }

    // What the opener recorded, once it has run (or after five seconds), and a little longer for
    // an opener run twice.
    std::string opened() const {
        std::string text;
        // Polls every 50 ms, up to 100 times (5 seconds), until something is recorded.
        for (int i = 0; i < 100 && text.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            text = readFile(record);
        }
        // Waits 200 ms more and reads again, so a second run of the opener shows up as a second
        // line.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return readFile(record);
    }

    bool ok = false;

private:
    ScratchDir bin;
    std::string record;
    std::string savedPath;
};

TEST(MainMenu, PressOnTheLogoOpensTheMakersPageOncePerPress) {
    HeldCursorWindow window;
    ASSERT_TRUE(window.gl.ok()) << "needs a display (run under Xvfb)";
    RecordingOpener opener;
    ASSERT_TRUE(opener.ok);
    AppMenus menus;
    // Starts in full screen to see that opening the page leaves it.
    gSettings.fullscreen = true;
    MainMenu* menu = mainMenu();
    const MenuInput onLogo = cursorAt(1000.0f, 650.0f);
    // The press below is stamped with this place.
    placeGameCursor(onLogo.cursor);
    // The GLFW mouse-button handler is called directly; the window is not needed.
    onMouseButton(nullptr, kMouseLeft, GLFW_PRESS, 0);
    menu->update(0.01f, onLogo);
    // With the counter advanced, the press is held rather than new, so the second update opens
    // nothing.
    ++gUpdateCounter;   // the press is now held: no second page
    menu->update(0.01f, onLogo);
    onMouseButton(nullptr, kMouseLeft, GLFW_RELEASE, 0);
    ++gUpdateCounter;
    const MenuInput offLogo = cursorAt(100.0f, 650.0f);
    placeGameCursor(offLogo.cursor);
    onMouseButton(nullptr, kMouseLeft, GLFW_PRESS, 0);
    // A new press, made off the logo: it must not open the page.
    menu->update(0.01f, offLogo);   // pressed, but off the logo

    // Exactly one line: one page for the first press only.
    EXPECT_EQ(opener.opened(), makerWebPageUrl() + "\n");
    EXPECT_FALSE(gSettings.fullscreen);   // the opener started: full screen is left for the page
    EXPECT_EQ(gMainMenuStack->top()->id, "main_menu");
    reapUrlOpeners();
    // The input hookup HeldCursorWindow made is undone.
    detachInput();
}

// A click whose press and release come in one event poll, as tap-to-click and remote desktops give.
TEST(MainMenu, QuickClickOnTheLogoOpensTheMakersPageOnce) {
    HeldCursorWindow window;
    ASSERT_TRUE(window.gl.ok()) << "needs a display (run under Xvfb)";
    RecordingOpener opener;
    ASSERT_TRUE(opener.ok);
    AppMenus menus;
    gSettings.fullscreen = false;
    MainMenu* menu = mainMenu();
    const MenuInput onLogo = cursorAt(1000.0f, 650.0f);
    placeGameCursor(onLogo.cursor);
    onMouseButton(nullptr, kMouseLeft, GLFW_PRESS, 0);
    // Both events before any update, so the menu never sees the button held.
    onMouseButton(nullptr, kMouseLeft, GLFW_RELEASE, 0);
    // Several steps, so a click still being seen later would open the page twice.
    for (int step = 0; step < 3; ++step) {
        menu->update(0.01f, onLogo);
        ++gUpdateCounter;
    }

    EXPECT_EQ(opener.opened(), makerWebPageUrl() + "\n");
    EXPECT_EQ(gMainMenuStack->top()->id, "main_menu");
    reapUrlOpeners();
    detachInput();
}

// The press opens the page where it was made: a press on a row followed in the same poll by a move
// onto the logo opens nothing; a move onto the logo followed by a press opens the page.
TEST(MainMenu, APressOpensTheMakersPageOnlyWhenMadeOnTheLogo) {
    HeldCursorWindow window;
    ASSERT_TRUE(window.gl.ok()) << "needs a display (run under Xvfb)";
    RecordingOpener opener;
    ASSERT_TRUE(opener.ok);
    AppMenus menus;
    gSettings.fullscreen = false;
    MainMenu* menu = mainMenu();
    const Rect inner = menu->frameRect().inner;
    const int play = menu->findEntryIndex("play");
    // The middle of Play's row, which lies off the logo.
    const Vec2 onPlay = {inner.x + inner.w / 2.0f, menu->entryTop(play) + menu->entrySize(play).y / 2.0f};
    const Vec2 onLogo = {1000.0f, 650.0f};
    // Every step reports the cursor on the logo, so only where each press was made differs.
    const auto step = [&] {
        menu->update(0.01f, cursorAt(onLogo.x, onLogo.y));
        ++gUpdateCounter;
    };

    placeGameCursor(onPlay);
    // The press is stamped on Play; the cursor moves onto the logo before the update.
    onMouseButton(nullptr, kMouseLeft, GLFW_PRESS, 0);
    placeGameCursor(onLogo);
    step();
    onMouseButton(nullptr, kMouseLeft, GLFW_RELEASE, 0);
    step();
    // A new press, this time on the logo.
    onMouseButton(nullptr, kMouseLeft, GLFW_PRESS, 0);
    step();

    EXPECT_EQ(opener.opened(), makerWebPageUrl() + "\n") << "the second press only";
    reapUrlOpeners();
}

TEST(MainMenu, MakersPageIsAFileAddressBesideTheExecutable) {
    struct Case {
        const char* path;
        const char* url;
    };
    // Spaces and '#' are percent-encoded, '~', '_', '-' and '.' stay, and each byte above 127
    // becomes an uppercase hex escape.
    const Case cases[] = {
        {"/opt/game/data/about/index.html", "file:///opt/game/data/about/index.html"},
        {"/home/a b/Spiele #1/x.html", "file:///home/a%20b/Spiele%20%231/x.html"},
        {"/t/\xc3\xa9~_-.html", "file:///t/%C3%A9~_-.html"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileUrl(c.path), c.url);
    }
    // Built from the directory the resources are found in.
    EXPECT_EQ(makerWebPageUrl(), fileUrl(resourceBasePath() + "/data/about/index.html"));
    EXPECT_EQ(std::string(kMakerSiteName), "Lumenfold");
}

TEST(MainMenu, LogoFadesWithTheMenuInTransitions) {
    std::unique_ptr<MainMenu> menu(buildMainMenu());
    std::unique_ptr<Menu> other(buildPlayMenu());
    struct Case {
        bool outgoing;
        float progress;
        float alpha;
    };
    // Outgoing alpha is 1 - 2p until it reaches 0 at half way (0.25 gives 0.5); incoming stays 0
    // until half way and then is 2p - 1 (0.75 gives 0.5).
    const Case cases[] = {
        {true, 0.0f, 1.0f},  {true, 0.25f, 0.5f},  {true, 0.5f, 0.0f},  {true, 0.9f, 0.0f},
        {false, 0.0f, 0.0f}, {false, 0.49f, 0.0f}, {false, 0.5f, 0.0f}, {false, 0.75f, 0.5f},
        {false, 1.0f, 1.0f},
    };
    // With no transition the logo is fully opaque.
    EXPECT_FLOAT_EQ(mainMenuLogoAlpha(menu.get(), nullptr), 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.outgoing ? "outgoing " : "incoming ") << c.progress);
        MenuTransition t;
        t.from = c.outgoing ? static_cast<Menu*>(menu.get()) : other.get();
        t.to = c.outgoing ? other.get() : static_cast<Menu*>(menu.get());
        // Only progress and which side the main menu is on decide the alpha in the checks.
        t.deleteFrom = !c.outgoing;
        t.progress = c.progress;
        EXPECT_NEAR(mainMenuLogoAlpha(menu.get(), &t), c.alpha, 1e-5f);
    }
}

TEST(MainMenu, DrawnWithItsLogosOverTheBackdrop) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    // The menus are built inside the screen's context, so the logos are drawn from its textures.
    AppMenus menus;
    MainMenu* menu = mainMenu();
    const Rect logo = makerLogoRect();

    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("main_menu.png"));
    const MenuBox frame = menu->frameRect();
    // The title logo is drawn above the frame: 20 + 128 above its outer top, 380 wide.
    EXPECT_GT(screen.brightness(int(frame.inner.x), int(frame.outer.y - 20.0f - 128.0f), 380, 128), 30.0f);
    // A 20-high band at the first entry's top, across the frame: the first row's text.
    EXPECT_GT(screen.brightness(int(frame.outer.x), int(menu->entryTop(0)), int(frame.outer.w), 20), 60.0f);

    // 10 inside the logo's corner: hovered.
    menu->update(0.01f, cursorAt(logo.x + 10.0f, logo.y + 10.0f));
    ASSERT_TRUE(menu->logoHovered);
    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("main_menu_logo_hovered.png"));

    // The maker's logo quad as drawn: full strength at rest, a quarter while hovered, and faded
    // with the menu while a submenu comes in.
    EXPECT_EQ(drawnMakerLogoAlpha(screen.renderer, nullptr), 63);
    // The cursor moves off the logo, so it is drawn at full strength again.
    menu->update(0.01f, cursorAt(10.0f, 10.0f));
    EXPECT_EQ(drawnMakerLogoAlpha(screen.renderer, nullptr), 255);
    gMainMenuStack->push(buildPlayMenu(), true);
    // 0.125 s is a quarter of the transition, so the outgoing main menu is at 0.5 alpha: 255 × 0.5
    // = 127.5, drawn as 127.
    gMainMenuStack->update(0.125f, MenuInput());   // a quarter of the way
    EXPECT_EQ(drawnMakerLogoAlpha(screen.renderer, gMainMenuStack->transition), 127);
}
