// The menu framework: transition timings and looks, frame and panel geometry, what a menu draws
// in a transition, cut-corner boxes, and the stack's ownership of its menus (run under ASan).
#include "app/menu.h"

#include "engine/renderer.h"
#include "menu_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Absolute tolerance for the EXPECT_NEAR checks on coordinates and alphas. The expected look
// values in the tables are written to about six significant figures, so this bound still catches a
// wrong easing curve.
constexpr float kTolerance = 1e-4f;

// Each test starts from the same test screen. The frame positions below assume its centre is at
// (640, 360); for example, outer x 516 plus half of 248 gives 640. Loops whose cases count live or
// deleted probe menus call resetMenuTestScreen again for each case.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { resetMenuTestScreen(); }
};

// Bounds of a run of vertices, as a rectangle.
Rect vertexBounds(const std::vector<Vertex>& vertices, std::size_t first, std::size_t count) {
    // Starts from the first vertex of the run rather than from infinities. The caller must make
    // sure the run exists, as the ASSERT_GE before the title checks does.
    float left = vertices[first].x;
    float top = vertices[first].y;
    float right = left;
    float bottom = top;
    for (std::size_t i = first; i < first + count; ++i) {
        left = std::min(left, vertices[i].x);
        top = std::min(top, vertices[i].y);
        right = std::max(right, vertices[i].x);
        bottom = std::max(bottom, vertices[i].y);
    }
    // The bounds of a cut-corner box still equal its rectangle, because every edge keeps at least
    // one vertex on it. For instance, the both-corners case below spans x 10..110 and y 20..70.
    return {left, top, right - left, bottom - top};
}

// Compares the four components separately, so a failure names the component, and `what` tells
// which rectangle it was.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, kTolerance) << what;
    EXPECT_NEAR(actual.h, expected.h, kTolerance) << what;
}

// A cut-corner frame is four triangles.
constexpr std::size_t kBoxVertices = 12;

// ---------------------------------------------------------------------------------------------
// Transition timings and looks

TEST_F(MenuTest, TransitionDurationsByTheKindsOfTheTwoMenus) {
    // The duration depends only on whether each side is the game placeholder. Two real menus take
    // 0.5 s, one placeholder halves that to 0.25 s, and two placeholders give no transition time
    // at all.
    ProbeMenu a("a");
    ProbeMenu b("b");
    GamePlaceholderMenu p1;
    GamePlaceholderMenu p2;
    struct Case {
        const char* name;
        Menu* from;
        Menu* to;
        float seconds;
    };
    const Case cases[] = {
        {"menu to menu", &a, &b, 0.5f},
        {"placeholder to menu (pause)", &p1, &a, 0.25f},
        {"menu to placeholder (unpause, game start)", &a, &p1, 0.25f},
        {"placeholder to placeholder", &p1, &p2, 0.0f},
    };
    for (const Case& c : cases) {
        // The third value is false, making this a push. Progress is irrelevant here because the
        // duration does not depend on it.
        const MenuTransition t{c.from, c.to, false, 0.0f};
        EXPECT_FLOAT_EQ(transitionDuration(t), c.seconds) << c.name;
    }
}

// A null transition means the menu is at rest: everything is opaque and the frame is in its own
// place.
TEST_F(MenuTest, WithoutATransitionAMenuLooksAtRest) {
    ProbeMenu a("a");
    const MenuLook look = menuTransitionLook(&a, nullptr);
    EXPECT_FLOAT_EQ(look.contentAlpha, 1.0f);
    EXPECT_TRUE(look.showFrame);
    EXPECT_FLOAT_EQ(look.morph, 0.0f);
    EXPECT_FLOAT_EQ(look.titleAlpha, 1.0f);
    EXPECT_FLOAT_EQ(look.titleSlide, 0.0f);
    EXPECT_FLOAT_EQ(look.panelAlpha, 1.0f);
}

// A single alpha stands for content, title and panels, because in every case of these tables the
// three are equal.
struct LookCase {
    const char* name;
    float progress;
    bool pop;
    bool outgoing;
    float alpha;     // content, title and panels alike
    bool showFrame;
    float morph;
    float slide;
};

// Checks all three alphas against the one expected value, and reports the case name on failure.
void expectLook(const MenuLook& look, const LookCase& c) {
    EXPECT_NEAR(look.contentAlpha, c.alpha, kTolerance) << c.name;
    EXPECT_NEAR(look.titleAlpha, c.alpha, kTolerance) << c.name;
    EXPECT_NEAR(look.panelAlpha, c.alpha, kTolerance) << c.name;
    EXPECT_EQ(look.showFrame, c.showFrame) << c.name;
    EXPECT_NEAR(look.morph, c.morph, kTolerance) << c.name;
    EXPECT_NEAR(look.titleSlide, c.slide, kTolerance) << c.name;
}

TEST_F(MenuTest, MenuToMenuLooksByProgress) {
    ProbeMenu from("from");
    ProbeMenu to("to");
    const LookCase cases[] = {
        // The outgoing menu fades in the first fifth while its title slides away.
        {"out, start", 0.0f, false, true, 1.0f, true, 0.0f, 0.0f},
        {"out, mid fade", 0.1f, false, true, 0.5f, true, 0.0f, -0.707107f},
        {"out, mid fade, pop", 0.1f, true, true, 0.5f, true, 0.0f, 0.707107f},
        {"out, glide begins", 0.18f, false, true, 0.0244717f, true, 0.0f, -0.987688f},
        {"out, faded", 0.2f, false, true, 0.0f, true, 0.0096074f, -1.0f},
        {"out, faded, pop", 0.2f, true, true, 0.0f, true, 0.0096074f, 1.0f},
        // ...and its frame glides into the incoming menu's by half-way.
        {"out, half glide", 0.34f, false, true, 0.0f, true, 0.5f, 0.0f},
        {"out, glided", 0.5f, false, true, 0.0f, true, 1.0f, 0.0f},
        {"out, end", 1.0f, false, true, 0.0f, true, 1.0f, 0.0f},
        // The incoming menu stays hidden until 0.4, then fades in while its title slides home.
        {"in, hidden", 0.39f, false, false, 0.0f, false, 0.0f, 0.0f},
        {"in, appears", 0.4f, false, false, 0.0f, false, 0.0f, 1.0f},
        {"in, appears, pop", 0.4f, true, false, 0.0f, false, 0.0f, -1.0f},
        {"in, mid fade", 0.7f, false, false, 0.5f, false, 0.0f, 0.292893f},
        {"in, mid fade, pop", 0.7f, true, false, 0.5f, false, 0.0f, -0.292893f},
        {"in, end", 1.0f, false, false, 1.0f, false, 0.0f, 0.0f},
    };
    // The same transition is asked about from either side. Which menu's look is taken depends only
    // on which pointer is passed.
    for (const LookCase& c : cases) {
        const MenuTransition t{&from, &to, c.pop, c.progress};
        expectLook(menuTransitionLook(c.outgoing ? &from : &to, &t), c);
    }
}

// Against the placeholder there is no glide or title slide. The visible menu fades linearly with
// progress, and the fade runs up for a push and down for a pop.
TEST_F(MenuTest, AgainstThePlaceholderTheVisibleMenuFadesAsAWhole) {
    ProbeMenu pause("pause_menu");
    GamePlaceholderMenu game;
    struct Case {
        const char* name;
        bool pauseComesIn;  // pushed over the game, else popped back to it
        float progress;
        float alpha;
    };
    const Case cases[] = {
        {"pause in, start", true, 0.0f, 0.0f},  {"pause in, half", true, 0.5f, 0.5f},
        {"pause in, end", true, 1.0f, 1.0f},    {"pause out, start", false, 0.0f, 1.0f},
        {"pause out, half", false, 0.5f, 0.5f}, {"pause out, end", false, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const MenuTransition t = c.pauseComesIn ? MenuTransition{&game, &pause, false, c.progress}
                                                : MenuTransition{&pause, &game, true, c.progress};
        // Morph is expected to be 1 at every progress, so the frame is already where it belongs.
        // Pop mirrors the direction, and the outgoing flag is not read by expectLook.
        const LookCase expected{c.name, c.progress, !c.pauseComesIn, !c.pauseComesIn, c.alpha, true, 1.0f, 0.0f};
        expectLook(menuTransitionLook(&pause, &t), expected);
    }
}

// Seconds into a push of one menu over another, as the stack advances it.
TEST_F(MenuTest, PushOverAMenuInSeconds) {
    // The stack's duration is 0.5 s, so progress is seconds / 0.5 and the title slide is a
    // fraction of 24 px. At 0.25 s, progress is 0.5: incoming alpha is (1-cos(30°))/2 ≈ 0.067, and
    // its slide is (1-sin(15°))*24 ≈ 17.79 px.
    struct Case {
        const char* name;
        float seconds;
        float outgoingAlpha;
        float outgoingSlidePixels;
        float morph;
        float incomingAlpha;
        float incomingSlidePixels;
    };
    const Case cases[] = {
        {"old content half faded", 0.05f, 0.5f, -16.97f, 0.0f, 0.0f, 0.0f},
        {"frame starts gliding", 0.09f, 0.0245f, -23.7f, 0.0f, 0.0f, 0.0f},
        {"old content gone, title 24 px left", 0.1f, 0.0f, -24.0f, 0.0096f, 0.0f, 0.0f},
        {"new menu appears 24 px right", 0.2f, 0.0f, 0.0f, 0.7778f, 0.0f, 24.0f},
        {"frame glided", 0.25f, 0.0f, 0.0f, 1.0f, 0.0670f, 17.79f},
        {"new content half in", 0.35f, 0.0f, 0.0f, 1.0f, 0.5f, 7.03f},
        {"new menu in place", 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // A fresh stack is built for each case because update only moves time forward.
        resetMenuTestScreen();
        ProbeMenu* old = new ProbeMenu("old");
        ProbeMenu* next = new ProbeMenu("next");
        MenuStack stack(old);
        // The second argument starts an animated transition, and the following update advances it
        // by the case's seconds.
        stack.push(next, true);
        EXPECT_FLOAT_EQ(stack.duration, 0.5f);
        stack.update(c.seconds, MenuInput());
        ASSERT_NE(stack.transition, nullptr) << c.name;
        const MenuLook out = menuTransitionLook(old, stack.transition);
        const MenuLook in = menuTransitionLook(next, stack.transition);
        EXPECT_NEAR(out.contentAlpha, c.outgoingAlpha, 1e-3f) << c.name;
        // titleSlide is a fraction of 24 px, so it is turned into pixels here and compared to
        // within 0.05 px.
        EXPECT_NEAR(out.titleSlide * 24.0f, c.outgoingSlidePixels, 0.05f) << c.name;
        EXPECT_NEAR(out.morph, c.morph, 1e-3f) << c.name;
        EXPECT_NEAR(in.contentAlpha, c.incomingAlpha, 1e-3f) << c.name;
        EXPECT_NEAR(in.titleSlide * 24.0f, c.incomingSlidePixels, 0.05f) << c.name;
    }
}

// At exactly its length a transition stays in place with progress 1, so its final frame can still
// be drawn. It is removed only by the next update that passes the length.
TEST_F(MenuTest, TransitionsEndOnceTheirTimeHasPassed) {
    struct Case {
        const char* name;
        bool overGame;
        bool pop;
        float seconds;
    };
    const Case cases[] = {
        {"menu push", false, false, 0.5f},
        {"menu pop", false, true, 0.5f},
        {"pause push over the game", true, false, 0.25f},
        {"pause pop to the game", true, true, 0.25f},
    };
    for (const Case& c : cases) {
        resetMenuTestScreen();
        // The cast gives both operands of the conditional the same pointer type.
        Menu* root = c.overGame ? static_cast<Menu*>(new GamePlaceholderMenu) : new ProbeMenu("root");
        MenuStack stack(root);
        // Pop cases push without animation and then pop with animation, so the transition measured
        // is the pop.
        stack.push(new ProbeMenu("top"), !c.pop);
        if (c.pop) {
            stack.pop(true);
        }
        EXPECT_FLOAT_EQ(stack.duration, c.seconds) << c.name;
        stack.update(c.seconds, MenuInput());
        ASSERT_NE(stack.transition, nullptr) << c.name << ": still running at exactly its length";
        EXPECT_NEAR(stack.transition->progress, 1.0f, kTolerance) << c.name;
        stack.update(0.001f, MenuInput());
        EXPECT_EQ(stack.transition, nullptr) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST_F(MenuTest, FrameIsCentredAroundTheContent) {
    // The frame pads the content by 24 px on every side, giving 248 x 148. Centred on (640, 360),
    // it lands at 640-124 = 516 and 360-74 = 286.
    ProbeMenu menu("m", {200.0f, 100.0f});
    const MenuBox box = menu.frameRect();
    expectRect(box.outer, {516.0f, 286.0f, 248.0f, 148.0f}, "outer");
    expectRect(box.inner, {540.0f, 310.0f, 200.0f, 100.0f}, "inner is the content");
}

// Worked widths for the first case: the frame is 248, the gap 32, and the panel 300 + 2*16 = 332,
// making a 612-wide block starting at 640-306 = 334. The panel then sits at 334+248+32 = 614. The
// second panel starts at 248+182+20 = 450.
TEST_F(MenuTest, PanelsAreCentredAsOneBlockWithTheFrame) {
    TextureRegion logo;
    struct Case {
        const char* name;
        std::vector<float> panelHeights;
        float titleHeight;
        Rect outer;
        std::vector<Rect> panels;
    };
    const Case cases[] = {
        // Block 612 wide; panel column 20 + 182 + 82 = 284 high, less the title's 40 + 20.
        {"two panels taller than the frame", {150.0f, 50.0f}, 40.0f, {334.0f, 248.0f, 248.0f, 148.0f},
         {{614.0f, 248.0f, 332.0f, 182.0f}, {614.0f, 450.0f, 332.0f, 82.0f}}},
        // A short panel leaves the frame's height as the block's.
        {"one short panel", {40.0f}, 40.0f, {334.0f, 286.0f, 248.0f, 148.0f}, {{614.0f, 286.0f, 332.0f, 72.0f}}},
    };
    for (const Case& c : cases) {
        ProbeMenu menu("m", {200.0f, 100.0f});
        menu.panelHeights = c.panelHeights;
        menu.columnWidth = 300.0f;
        // Setting a title image makes its height take part in the vertical layout, as the case
        // comments describe.
        menu.titleImage = &logo;
        menu.titleImageRect = {0.0f, 0.0f, 100.0f, c.titleHeight};
        expectRect(menu.frameRect().outer, c.outer, c.name);
        for (std::size_t i = 0; i < c.panels.size(); ++i) {
            const MenuBox panel = menu.panelRect(int(i));
            expectRect(panel.outer, c.panels[i], std::string(c.name) + " panel " + std::to_string(i));
            // Panel content is inset 16 px on every side of the panel's outer rectangle.
            const Rect inner{c.panels[i].x + 16, c.panels[i].y + 16, c.panels[i].w - 32, c.panels[i].h - 32};
            expectRect(panel.inner, inner, std::string(c.name) + " panel inner " + std::to_string(i));
        }
    }
}

// The title image is drawn straight after the frame's four triangles.
TEST_F(MenuTest, TitleSitsAboveTheFrameAndIsCentredWhenTooWide) {
    // The title sits 20 px above the frame. It starts at the content's left edge when it fits.
    // Otherwise it is centred on the available span: the content alone (centre 640, so a 300-wide
    // title starts at 490), or, with a panel, from the content's left at 358 to the panel's inner
    // right at 614+16+300 = 930 (centre 644).
    TextureRegion logo;
    struct Case {
        const char* name;
        float titleWidth;
        int panels;
        float x;
    };
    const Case cases[] = {
        {"fits: at the content's left", 150.0f, 0, 540.0f},
        {"wider than the content: centred over it", 300.0f, 0, 540.0f + 100.0f - 150.0f},
        // With panels the available width is 300 + 72 + 200 = 572.
        {"fits beside the panels", 500.0f, 1, 358.0f},
        {"wider than content and panels", 700.0f, 1, 358.0f + 286.0f - 350.0f},
    };
    for (const Case& c : cases) {
        ProbeMenu menu("m", {200.0f, 100.0f});
        menu.titleImage = &logo;
        menu.titleImageRect = {0.0f, 0.0f, c.titleWidth, 30.0f};
        if (c.panels > 0) {
            menu.panelHeights = {20.0f};
            menu.columnWidth = 300.0f;
        }
        Renderer renderer(100000);
        menu.draw(renderer, nullptr);
        // The frame and then each panel come first, at 12 vertices each. The title follows as six
        // vertices, two triangles.
        const std::size_t titleFirst = kBoxVertices * std::size_t(1 + c.panels);
        ASSERT_GE(renderer.vertices.size(), titleFirst + 6) << c.name;
        const Rect title = vertexBounds(renderer.vertices, titleFirst, 6);
        const MenuBox frame = menu.frameRect();
        expectRect(title, {c.x, frame.outer.y - 20.0f - 30.0f, c.titleWidth, 30.0f}, c.name);
        // At rest the title image is drawn in opaque white.
        EXPECT_EQ(renderer.vertices[titleFirst].colour, (Color{255, 255, 255, 255})) << c.name;
    }
}

// At progress 0.1 the slide is -16.97 px, and the title lands on the whole pixel 540-17.
TEST_F(MenuTest, TitleSlidesInWholeUnits) {
    TextureRegion logo;
    ProbeMenu from("from");
    ProbeMenu to("to");
    from.titleImage = &logo;
    from.titleImageRect = {0.0f, 0.0f, 50.0f, 30.0f};
    const MenuTransition t{&from, &to, false, 0.1f};  // slide -0.7071 x 24 = -16.97
    Renderer renderer(100000);
    from.draw(renderer, &t);
    const Rect title = vertexBounds(renderer.vertices, kBoxVertices, 6);
    EXPECT_FLOAT_EQ(title.x, 540.0f - 17.0f);
    // 255 * 0.5 is 127.5, and the expected byte 127 shows the alpha is truncated rather than
    // rounded.
    EXPECT_EQ(renderer.vertices[kBoxVertices].colour.a, 127);  // alpha 0.5
}

// ---------------------------------------------------------------------------------------------
// Drawing in a transition

TEST_F(MenuTest, OutgoingFrameGlidesIntoTheIncomingOne) {
    // The outgoing frame's outer rectangle is interpolated linearly by morph between the two
    // menus' frames. Its content is drawn only while its own alpha is still above zero, and it is
    // drawn into the moving rectangle.
    ProbeMenu from("from", {200.0f, 100.0f});
    ProbeMenu to("to", {400.0f, 300.0f});
    const Rect a = from.frameRect().outer;
    const Rect b = to.frameRect().outer;
    struct Case {
        float progress;
        float morph;
        bool contentDrawn;
    };
    const Case cases[] = {{0.0f, 0.0f, true}, {0.1f, 0.0f, true}, {0.34f, 0.5f, false}, {0.5f, 1.0f, false}};
    for (const Case& c : cases) {
        const MenuTransition t{&from, &to, false, c.progress};
        Renderer renderer(100000);
        // The same menu is drawn in every case, so its draw counter is reset each time.
        from.contentDraws = 0;
        from.draw(renderer, &t);
        ASSERT_EQ(renderer.vertices.size(), kBoxVertices) << c.progress;
        const Rect expected{a.x + (b.x - a.x) * c.morph, a.y + (b.y - a.y) * c.morph, a.w + (b.w - a.w) * c.morph,
                            a.h + (b.h - a.h) * c.morph};
        expectRect(vertexBounds(renderer.vertices, 0, kBoxVertices), expected, "frame");
        EXPECT_EQ(from.contentDraws, c.contentDrawn ? 1 : 0) << c.progress;
        if (c.contentDrawn) {
            expectRect(from.lastContentBox.outer, expected, "content box follows the frame");
        }
    }
}

// The incoming menu never draws a frame; only the outgoing one does. Before progress 0.4 it does
// not call its content draw at all, which the -1 sentinel left in lastContentAlpha shows.
TEST_F(MenuTest, IncomingMenuDrawsNothingUntilItFadesInWithoutAFrame) {
    ProbeMenu from("from");
    ProbeMenu to("to");
    struct Case {
        float progress;
        int contentDraws;
        float alpha;
    };
    const Case cases[] = {{0.3f, 0, -1.0f}, {0.7f, 1, 0.5f}, {1.0f, 1, 1.0f}};
    for (const Case& c : cases) {
        const MenuTransition t{&from, &to, false, c.progress};
        Renderer renderer(100000);
        to.contentDraws = 0;
        to.lastContentAlpha = -1.0f;
        to.draw(renderer, &t);
        EXPECT_TRUE(renderer.vertices.empty()) << "no frame while coming in, at " << c.progress;
        EXPECT_EQ(to.contentDraws, c.contentDraws) << c.progress;
        EXPECT_NEAR(to.lastContentAlpha, c.alpha, kTolerance) << c.progress;
    }
}

// 0.125 s of the 0.25 s pause transition is half-way. The frame stays on the pause menu's own
// rectangle and its alpha is scaled: 160 * 0.5 = 80.
TEST_F(MenuTest, OverTheGameTheFrameStaysInPlaceAndFadesWithTheContent) {
    MenuStack stack(new GamePlaceholderMenu);
    stack.frameColour = {0, 0, 0, 160};
    ProbeMenu* pause = new ProbeMenu("pause_menu");
    stack.push(pause, true);
    stack.update(0.125f, MenuInput());  // half-way
    Renderer renderer(100000);
    // The placeholder under the pause menu adds no vertices, so only the pause frame's 12 remain.
    stack.draw(renderer);
    ASSERT_EQ(renderer.vertices.size(), kBoxVertices);
    expectRect(vertexBounds(renderer.vertices, 0, kBoxVertices), pause->frameRect().outer, "frame in place");
    EXPECT_EQ(renderer.vertices[0].colour, (Color{0, 0, 0, 80}));
    EXPECT_NEAR(pause->lastContentAlpha, 0.5f, kTolerance);
}

// The hidden panel is neither drawn nor does it close the gap. Panel 2 keeps the rectangle
// panelRect gives it, and the panel boxes take the stack's frame colour.
TEST_F(MenuTest, PanelsTakeTheStackColourAndHiddenOnesAreSkipped) {
    ProbeMenu menu("m");
    menu.panelHeights = {50.0f, 60.0f, 70.0f};
    menu.columnWidth = 200.0f;
    menu.hiddenPanel = 1;
    MenuStack stack(new ProbeMenu("root"));
    stack.frameColour = {10, 20, 30, 200};
    // The menu is linked to the stack by hand, without a push, so the stack never owns or deletes
    // this local menu.
    menu.stack = &stack;
    Renderer renderer(100000);
    menu.draw(renderer, nullptr);
    EXPECT_EQ(menu.drawnPanels, (std::vector<int>{0, 2}));
    ASSERT_EQ(renderer.vertices.size(), 3 * kBoxVertices);
    expectRect(vertexBounds(renderer.vertices, kBoxVertices, kBoxVertices), menu.panelRect(0).outer, "panel 0");
    expectRect(vertexBounds(renderer.vertices, 2 * kBoxVertices, kBoxVertices), menu.panelRect(2).outer,
               "panel 2 keeps its place below the hidden one");
    EXPECT_EQ(renderer.vertices[kBoxVertices].colour, (Color{10, 20, 30, 200}));
}

// The placeholder has a fixed id, reports kind 2, and is invisible. Drawing it adds no vertices.
TEST_F(MenuTest, ThePlaceholderDrawsNothing) {
    GamePlaceholderMenu game;
    EXPECT_EQ(game.id, "game_placeholder_menu");
    EXPECT_EQ(game.kind(), 2);
    EXPECT_FALSE(game.isVisible());
    Renderer renderer(1000);
    game.draw(renderer, nullptr);
    EXPECT_TRUE(renderer.vertices.empty());
}

// ---------------------------------------------------------------------------------------------
// Cut-corner boxes

TEST_F(MenuTest, CutCornerBoxTriangles) {
    // With a 16 px cut on the 10,20,100x50 rectangle, the first two triangles cut the top-left
    // corner (36 = 20+16, 26 = 10+16). Cutting both corners replaces the plain bottom-right
    // triangle with two that cut it (54 = 70-16, 94 = 110-16). So only the both-corners box has 12
    // vertices; the other has 9.
    struct Case {
        const char* name;
        bool cutBoth;
        std::vector<Vec2> corners;
    };
    const Rect r{10.0f, 20.0f, 100.0f, 50.0f};
    const Case cases[] = {
        {"both corners cut",
         true,
         {{10, 36}, {26, 20}, {10, 70}, {110, 20}, {26, 20}, {10, 70},
          {110, 54}, {94, 70}, {110, 20}, {110, 20}, {94, 70}, {10, 70}}},
        {"top-left only",
         false,
         {{10, 36}, {26, 20}, {10, 70}, {110, 20}, {26, 20}, {10, 70}, {110, 20}, {110, 70}, {10, 70}}},
    };
    for (const Case& c : cases) {
        Renderer renderer(1000);
        drawCutCornerBox(c.cutBoth, {0, 0, 0, 255}, {0, 0, 0, 255}, r, renderer, 16.0f);
        ASSERT_EQ(renderer.vertices.size(), c.corners.size()) << c.name;
        for (std::size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_FLOAT_EQ(renderer.vertices[i].x, c.corners[i].x) << c.name << " vertex " << i;
            EXPECT_FLOAT_EQ(renderer.vertices[i].y, c.corners[i].y) << c.name << " vertex " << i;
        }
    }
}

// Colour is interpolated by each vertex's x across the box width. Vertex 1 sits at x 10, a tenth
// of 100, so blue runs 200 + (100-200)*0.1 = 190 and alpha 255 - 20 = 235.
TEST_F(MenuTest, GradientRunsFromLeftToRightAcrossTheBox) {
    const Color left{0, 100, 200, 255};
    const Color right{200, 0, 100, 55};
    Renderer renderer(1000);
    drawCutCornerBox(false, left, right, {0.0f, 0.0f, 100.0f, 40.0f}, renderer, 10.0f);
    struct Case {
        std::size_t vertex;
        Color colour;
    };
    const Case cases[] = {
        {0, left},                   // x 0
        {1, {20, 90, 190, 235}},     // x 10: a tenth of the way
        {3, right},                  // x 100
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderer.vertices[c.vertex].colour, c.colour) << "vertex " << c.vertex;
    }
    Renderer flat(1000);
    // A zero-size box must still produce vertices in the left colour, with no degenerate
    // interpolation.
    drawCutCornerBox(true, left, left, {0.0f, 0.0f, 0.0f, 0.0f}, flat, 10.0f);
    EXPECT_EQ(flat.vertices[0].colour, left) << "an empty box still has its colour";
}

// ---------------------------------------------------------------------------------------------
// The stack and its ownership of menus

TEST_F(MenuTest, RootAndPushedMenusBelongToTheStack) {
    // gLiveProbeMenus counts probe menus constructed and not yet destroyed. Both the constructor
    // and push set each menu's stack pointer. With duplicate ids, find searches from the bottom.
    ProbeMenu* root = new ProbeMenu("root");
    {
        MenuStack stack(root);
        EXPECT_EQ(root->stack, &stack);
        EXPECT_EQ(stack.transition, nullptr);
        EXPECT_EQ(stack.frameColour, (Color{0, 0, 0, 255}));
        ProbeMenu* first = new ProbeMenu("twin");
        stack.push(first, false);
        stack.push(new ProbeMenu("twin"), false);
        EXPECT_EQ(first->stack, &stack);
        EXPECT_EQ(stack.find("twin"), first) << "the first from the bottom";
        EXPECT_EQ(stack.find("none"), nullptr);
        EXPECT_EQ(gLiveProbeMenus, 3);
    }
    EXPECT_EQ(gLiveProbeMenus, 0) << "the stack deletes its menus";
}

// An animated pop removes the menu from menus at once, but the transition keeps it alive with
// deleteFrom set. It is deleted only when the transition ends, at 0.6 s of 0.5. Drawing mid-way
// must still find it.
TEST_F(MenuTest, AnimatedPopKeepsTheMenuUntilTheTransitionEnds) {
    MenuStack stack(new ProbeMenu("a"));
    stack.push(new ProbeMenu("b"), false);
    stack.pop(true);
    EXPECT_EQ(stack.menus.size(), 1u);
    ASSERT_NE(stack.transition, nullptr);
    EXPECT_TRUE(stack.transition->deleteFrom);
    EXPECT_EQ(gLiveProbeMenus, 2);
    stack.update(0.3f, MenuInput());
    Renderer renderer(100000);
    stack.draw(renderer);
    EXPECT_EQ(gLiveProbeMenus, 2);
    stack.update(0.3f, MenuInput());
    EXPECT_EQ(stack.transition, nullptr);
    EXPECT_EQ(gDeletedProbeMenus, (std::vector<std::string>{"b"}));
}

// A push during a pop deletes the popped menu immediately. The new transition starts from the
// current top, the menu that was under it, with elapsed reset to zero.
TEST_F(MenuTest, APushDuringAPopDeletesThePoppedMenuAtOnce) {
    MenuStack stack(new ProbeMenu("a"));
    stack.push(new ProbeMenu("b"), false);
    stack.pop(true);
    stack.update(0.1f, MenuInput());
    ProbeMenu* c = new ProbeMenu("c");
    stack.push(c, true);
    EXPECT_EQ(gDeletedProbeMenus, (std::vector<std::string>{"b"}));
    ASSERT_NE(stack.transition, nullptr);
    EXPECT_EQ(stack.transition->from, stack.menus[0]);
    EXPECT_EQ(stack.transition->to, c);
    EXPECT_FALSE(stack.transition->deleteFrom);
    EXPECT_FLOAT_EQ(stack.elapsed, 0.0f);
}

// A pop without animation or a popTo while a transition runs must not leave the transition
// pointing at a deleted menu: drawing and updating afterwards would read freed memory.
TEST_F(MenuTest, PopAndPopToEndARunningTransitionFirst) {
    enum Running { RunningPush, RunningPop };
    enum Call { PopPlain, PopToRoot, PopToRootAnimated };
    struct Case {
        const char* name;
        Running running;
        Call call;
        std::size_t menusLeft;
        bool transitionAfter;
    };
    const Case cases[] = {
        {"pop during a push", RunningPush, PopPlain, 2, false},
        {"pop during a pop", RunningPop, PopPlain, 1, false},
        {"popTo during a push", RunningPush, PopToRoot, 1, false},
        {"popTo during a pop", RunningPop, PopToRoot, 1, false},
        {"animated popTo during a push", RunningPush, PopToRootAnimated, 1, true},
    };
    for (const Case& c : cases) {
        resetMenuTestScreen();
        {
            // Both push and pop set-ups leave the stack as root, b, c, with c either coming in or
            // going out. A plain pop during the push leaves root and b. During the pop it removes
            // b, leaving only root.
            MenuStack stack(new ProbeMenu("root"));
            stack.push(new ProbeMenu("b"), false);
            if (c.running == RunningPush) {
                stack.push(new ProbeMenu("c"), true);
            } else {
                stack.push(new ProbeMenu("c"), false);
                stack.pop(true);
            }
            stack.update(0.1f, MenuInput());
            ASSERT_NE(stack.transition, nullptr) << c.name;
            if (c.call == PopPlain) {
                // After the call, drawing and two updates, one of which ends any transition,
                // exercise every pointer the stack still holds. The live count must then match the
                // menus left.
                stack.pop(false);
            } else {
                stack.popTo("root", c.call == PopToRootAnimated);
            }
            EXPECT_EQ(stack.menus.size(), c.menusLeft) << c.name;
            EXPECT_EQ(stack.transition != nullptr, c.transitionAfter) << c.name;
            Renderer renderer(100000);
            stack.draw(renderer);
            stack.update(0.1f, MenuInput());
            stack.update(1.0f, MenuInput());
            stack.draw(renderer);
            EXPECT_EQ(gLiveProbeMenus, int(stack.menus.size())) << c.name;
        }
        EXPECT_EQ(gLiveProbeMenus, 0) << c.name;
    }
}

// popTo deletes the menus between the target and the top at once. The old top is kept only as the
// outgoing menu of the transition, and is deleted when that ends.
TEST_F(MenuTest, PopToRemovesTheMenusAboveTheNamedOne) {
    MenuStack stack(new ProbeMenu("a"));
    stack.push(new ProbeMenu("b"), false);
    stack.push(new ProbeMenu("c"), false);
    stack.push(new ProbeMenu("d"), false);
    stack.popTo("b", true);
    EXPECT_EQ(gDeletedProbeMenus, (std::vector<std::string>{"c"})) << "the ones between go at once";
    ASSERT_EQ(stack.menus.size(), 2u);
    EXPECT_EQ(stack.top()->id, "b");
    ASSERT_NE(stack.transition, nullptr);
    EXPECT_EQ(stack.transition->from->id, "d");
    EXPECT_EQ(stack.transition->to->id, "b");
    stack.update(1.0f, MenuInput());
    EXPECT_EQ(gDeletedProbeMenus, (std::vector<std::string>{"c", "d"}));

    stack.push(new ProbeMenu("e"), false);
    // A plain popTo deletes b and e together and starts no transition, leaving only the root
    // alive.
    stack.popTo("a", false);
    EXPECT_EQ(stack.menus.size(), 1u);
    EXPECT_EQ(stack.transition, nullptr);
    EXPECT_EQ(gLiveProbeMenus, 1);
}

// popTo changes nothing when the named id is already on top, even if a copy sits below, or when
// the id is absent. A transition already running is kept as the same object.
TEST_F(MenuTest, PopToLeavesTheStackAloneForTheTopOrAnAbsentId) {
    struct Case {
        const char* name;
        const char* id;
        bool animate;
        bool transitionRunning;
    };
    const Case cases[] = {
        {"top id, with a copy below", "x", false, false},
        {"top id, animated", "x", true, false},
        {"absent id", "nowhere", false, false},
        {"absent id, animated", "nowhere", true, false},
        {"absent id during a push", "nowhere", false, true},
    };
    for (const Case& c : cases) {
        resetMenuTestScreen();
        MenuStack stack(new ProbeMenu("x"));
        stack.push(new ProbeMenu("b"), false);
        stack.push(new ProbeMenu("x"), c.transitionRunning);
        // Keeps the pointer so the check can compare identity, not just null-ness.
        MenuTransition* running = stack.transition;
        stack.popTo(c.id, c.animate);
        EXPECT_EQ(stack.menus.size(), 3u) << c.name;
        EXPECT_TRUE(gDeletedProbeMenus.empty()) << c.name;
        EXPECT_EQ(stack.transition, running) << c.name;
    }
}

// An animated pop on a single menu has nothing to show beneath it, so it deletes the menu plainly.
// Pops and popTo on an empty stack then do nothing. An animated push onto an empty stack has
// nothing to come from, so its menu becomes the top at once and is updated straight away.
TEST_F(MenuTest, AnimatedCallsOnTooFewMenusFallBackToPlainOnes) {
    MenuStack stack(new ProbeMenu("only"));
    stack.pop(true);
    EXPECT_TRUE(stack.menus.empty());
    EXPECT_EQ(stack.transition, nullptr);
    EXPECT_EQ(gLiveProbeMenus, 0);
    stack.pop(true);
    stack.pop(false);
    stack.popTo("only", true);
    ProbeMenu* next = new ProbeMenu("next");
    stack.push(next, true);
    EXPECT_EQ(stack.transition, nullptr);
    EXPECT_EQ(stack.top(), next);
    Renderer renderer(100000);
    stack.update(0.1f, MenuInput());
    stack.draw(renderer);
    EXPECT_EQ(next->updates, 1);
}

// No menu receives update calls while a transition runs. Afterwards only the top menu does.
TEST_F(MenuTest, NoMenuGetsInputDuringATransition) {
    ProbeMenu* root = new ProbeMenu("root");
    MenuStack stack(root);
    ProbeMenu* top = new ProbeMenu("top");
    stack.push(top, true);
    MenuInput select;
    select.select = true;
    // The 100-frame cap is about 1.67 s, well past 0.5 s, so a transition that never ended would
    // fail the ASSERT rather than hang.
    for (int i = 0; i < 100 && stack.transition != nullptr; ++i) {
        stack.update(1.0f / 60.0f, select);
    }
    ASSERT_EQ(stack.transition, nullptr);
    EXPECT_EQ(top->updates, 0);
    EXPECT_EQ(root->updates, 0);
    stack.update(1.0f / 60.0f, select);
    EXPECT_EQ(top->updates, 1);
    EXPECT_EQ(root->updates, 0) << "only the top menu";
}

// At 0.05 s, progress is 0.1: the outgoing root is still fading and is drawn, while the incoming
// top waits until 0.4. Once the transition is over, only the top is drawn, at full alpha.
TEST_F(MenuTest, DrawShowsBothMenusOfATransitionOrTheTopAlone) {
    ProbeMenu* root = new ProbeMenu("root");
    MenuStack stack(root);
    ProbeMenu* top = new ProbeMenu("top");
    stack.push(top, true);
    stack.update(0.05f, MenuInput());
    Renderer renderer(100000);
    stack.draw(renderer);
    EXPECT_EQ(root->contentDraws, 1) << "outgoing, fading";
    EXPECT_EQ(top->contentDraws, 0) << "incoming, not yet visible";
    stack.update(1.0f, MenuInput());
    stack.draw(renderer);
    EXPECT_EQ(root->contentDraws, 1);
    EXPECT_EQ(top->contentDraws, 1);
    EXPECT_EQ(top->lastContentAlpha, 1.0f);
}

// After the animated pop, menus holds a and b while c lives only in the transition. clear deletes
// the stack top down and then the popped menu. A second clear on the empty stack does nothing.
TEST_F(MenuTest, ClearDeletesEverythingAlsoDuringAPop) {
    MenuStack stack(new ProbeMenu("a"));
    stack.push(new ProbeMenu("b"), false);
    stack.push(new ProbeMenu("c"), false);
    stack.pop(true);
    stack.clear();
    EXPECT_EQ(gLiveProbeMenus, 0);
    EXPECT_TRUE(stack.menus.empty());
    EXPECT_EQ(stack.transition, nullptr);
    EXPECT_EQ(gDeletedProbeMenus, (std::vector<std::string>{"b", "a", "c"})) << "top down, then the popped one";
    stack.clear();
    EXPECT_EQ(gLiveProbeMenus, 0);
}

} // namespace
