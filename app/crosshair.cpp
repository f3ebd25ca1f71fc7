// The crosshair: where it shows, and its five bordered bars.
#include "app/crosshair.h"

#include "app/app_flow.h"
#include "engine/renderer.h"
#include "game/game.h"

Vec2 gCrosshairPos;
float gCrosshairAngle = 0.0f;

namespace {

// Centre, right, left, lower and upper arm, in the crosshair's own frame.
constexpr Rect kCrosshairBars[] = {
    {-2.0f, -2.0f, 5.0f, 5.0f},
    {8.0f, -1.0f, 16.0f, 3.0f},
    {-24.0f, -1.0f, 16.0f, 3.0f},
    {-1.0f, 8.0f, 3.0f, 16.0f},
    {-1.0f, -24.0f, 3.0f, 16.0f},
};
// Each bar is first drawn as a black rect this much larger on every side.
constexpr float kBorder = 2.0f;
constexpr Color kBorderColour = {0, 0, 0, 255};
constexpr Color kBarColour = {255, 255, 255, 255};

// Two triangles split the rect along its diagonal from (x, y) to (x + w, y + h).
void addSolidRect(Renderer& renderer, Color colour, float x, float y, float w, float h) {
    renderer.addTriangle(colour, x, y, x + w, y, x + w, y + h);
    renderer.addTriangle(colour, x, y, x + w, y + h, x, y + h);
}

} // namespace

// Menus hides the crosshair only during a controller lead-in. Playing shows it only for keyboard
// and mouse, and Victory hides it during the end-of-run sequence.
bool crosshairVisibleFor(AppState state, bool gameStarting, ControlType control, bool endOfRun) {
    switch (state) {
    case Menus:
        return !(gameStarting && control == ControlType::Controller);
    case Playing:
        return control == ControlType::KeyboardMouse;
    case Paused:
    case GameOver:
        return true;
    case Victory:
        return !endOfRun;
    }
    return false;
}

bool isCrosshairVisible() {
    const bool endOfRun = gGame != nullptr && gGame->transition == TransitionKind::EndOfRun;
    return crosshairVisibleFor(gAppState, gGameStarting != 0, activeControlType(), endOfRun);
}

// All the borders are drawn before any bar, so the white always lands on top of the black.
void drawCrosshair(Renderer& renderer, float x, float y) {
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.rotate(gCrosshairAngle);
    for (const Rect& bar : kCrosshairBars) {
        addSolidRect(renderer, kBorderColour, bar.x - kBorder, bar.y - kBorder, bar.w + 2.0f * kBorder,
                     bar.h + 2.0f * kBorder);
    }
    for (const Rect& bar : kCrosshairBars) {
        addSolidRect(renderer, kBarColour, bar.x, bar.y, bar.w, bar.h);
    }
    renderer.popTransform();
}
