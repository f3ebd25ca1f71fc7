// The crosshair: in which states it shows, and its bordered bars as drawn.
#include "app/crosshair.h"

#include "engine/renderer.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr ControlType kMouse = ControlType::KeyboardMouse;
constexpr ControlType kPad = ControlType::Controller;

TEST(Crosshair, ShowsByStateDeviceLeadInAndEndOfRun) {
    struct Case {
        AppState state;
        bool starting;
        ControlType control;
        bool endOfRun;
        bool visible;
    };
    const Case cases[] = {
        {Menus, false, kMouse, false, true},
        {Menus, false, kPad, false, true},      // menus always point
        {Menus, true, kMouse, false, true},
        {Menus, true, kPad, false, false},      // a pad's lead-in has nothing to aim
        {Playing, false, kMouse, false, true},
        {Playing, false, kPad, false, false},
        {Paused, false, kPad, false, true},
        {GameOver, false, kPad, true, true},
        {Victory, false, kPad, false, true},
        {Victory, false, kMouse, true, false},  // the end-of-run sequence hides it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crosshairVisibleFor(c.state, c.starting, c.control, c.endOfRun), c.visible)
            << "state " << c.state << " starting " << c.starting << " pad " << (c.control == kPad)
            << " end of run " << c.endOfRun;
    }
}

// The bounds of six vertices: one rectangle of two triangles.
Rect boundsOf(const std::vector<Vertex>& vertices, int first) {
    float x0 = vertices[first].x, x1 = x0, y0 = vertices[first].y, y1 = y0;
    for (int i = first; i < first + 6; ++i) {
        x0 = std::min(x0, vertices[i].x);
        x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        y1 = std::max(y1, vertices[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST(Crosshair, DrawsFiveBlackBordersThenFiveWhiteBarsAroundThePoint) {
    Renderer renderer(1000);
    gCrosshairAngle = 0.0f;
    drawCrosshair(renderer, 100.0f, 50.0f);
    ASSERT_EQ(renderer.vertices.size(), 60u);
    EXPECT_EQ(renderer.transforms.size(), 1u);
    const Rect bars[] = {{-2, -2, 5, 5}, {8, -1, 16, 3}, {-24, -1, 16, 3}, {-1, 8, 3, 16}, {-1, -24, 3, 16}};
    for (int i = 0; i < 5; ++i) {
        const Rect border = boundsOf(renderer.vertices, i * 6);
        const Rect bar = boundsOf(renderer.vertices, 30 + i * 6);
        EXPECT_EQ(renderer.vertices[i * 6].colour, (Color{0, 0, 0, 255}));
        EXPECT_EQ(renderer.vertices[30 + i * 6].colour, (Color{255, 255, 255, 255}));
        EXPECT_FLOAT_EQ(bar.x, 100.0f + bars[i].x);
        EXPECT_FLOAT_EQ(bar.y, 50.0f + bars[i].y);
        EXPECT_FLOAT_EQ(bar.w, bars[i].w);
        EXPECT_FLOAT_EQ(bar.h, bars[i].h);
        EXPECT_FLOAT_EQ(border.x, bar.x - 2.0f);
        EXPECT_FLOAT_EQ(border.y, bar.y - 2.0f);
        EXPECT_FLOAT_EQ(border.w, bar.w + 4.0f);
        EXPECT_FLOAT_EQ(border.h, bar.h + 4.0f);
    }
}

TEST(Crosshair, TurnsWithItsAngleOnScreen) {
    GlTestContext gl(128, 128);
    ASSERT_TRUE(gl.ok()) << "needs an X display (run under Xvfb)";
    Renderer renderer(1000);
    gCrosshairAngle = kHalfPi;   // the right arm points down
    gl.beginFrame();
    drawCrosshair(renderer, 64.0f, 64.0f);
    renderer.flush();
    gl.saveScreenshot("crosshair_turned.png");
    gCrosshairAngle = 0.0f;

    const auto white = Color{255, 255, 255, 255}.packed();
    const auto black = Color{0, 0, 0, 255}.packed();
    EXPECT_EQ(gl.pixelAt(64, 64), white);   // centre
    EXPECT_EQ(gl.pixelAt(64, 80), white);   // right arm, now below
    EXPECT_EQ(gl.pixelAt(64, 48), white);   // left arm, now above
    EXPECT_EQ(gl.pixelAt(80, 64), white);   // upper arm, now to the right
    EXPECT_EQ(gl.pixelAt(64, 89), black);   // border past the arm's end
    EXPECT_EQ(gl.pixelAt(89, 70), Color().packed());   // beside the arms nothing is drawn
}

} // namespace
