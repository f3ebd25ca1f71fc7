// Drawing a game frame: the trinket markers and screen labels; the frame itself is still to come.
#include "game/game.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "game/camera.h"
#include "game/game_mode.h"
#include "game/trinket.h"
#include "game/waves_mode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLateMarkerWave = 10;
constexpr float kLabelInset = 40.0f;
constexpr float kLabelClearance = 12.0f;
constexpr float kCollectPanelHoldTime = 5.0f;

bool rectsTouch(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

// The background, arena, enemy bands, beams, overlay and HUD come with the game's drawing.
void Game::draw(Renderer&) {}
int Game::drawEnemyBand(Renderer&, int first, int) { return first; }
void Game::drawAsteroidWarnings(Renderer&, Color) {}
void Game::drawEndOfRunOverlay(Renderer&) {}

Rect pushRectClear(Rect r, const std::vector<Rect>& taken) {
    for (const Rect& t : taken) {
        if (!rectsTouch(r, t)) {
            continue;
        }
        const Vec2 moves[4] = {{t.x - (r.x + r.w) - kLabelClearance, 0.0f},
                               {t.x + t.w - r.x + kLabelClearance, 0.0f},
                               {0.0f, t.y - (r.y + r.h) - kLabelClearance},
                               {0.0f, t.y + t.h - r.y + kLabelClearance}};
        Vec2 best = moves[0];
        for (const Vec2& move : moves) {
            if (std::abs(move.x) + std::abs(move.y) < std::abs(best.x) + std::abs(best.y)) {
                best = move;
            }
        }
        r.x += best.x;
        r.y += best.y;
    }
    return r;
}

Rect Game::placeScreenLabel(float d, float w, float h, const std::vector<Rect>& taken, float x, float y) const {
    float zoom = effectiveZoom();
    Vec2 p = cameraPosition();
    Vec2 view = viewSizeAtZoom(zoom);
    Vec2 c = clampViewCentre(zoom, p.x, p.y);
    Rect box{x + d, y + d, w, h};
    Rect area{c.x - view.x * 0.5f + kLabelInset, c.y - view.y * 0.5f + kLabelInset, view.x - 2.0f * kLabelInset,
              view.y - 2.0f * kLabelInset};
    if (box.x < area.x) {
        box.x = area.x;
    }
    if (box.y < area.y) {
        box.y = area.y;
    }
    if (box.x + box.w > area.x + area.w) {
        box.x = area.x + area.w - box.w;
    }
    if (box.y + box.h > area.y + area.h) {
        box.y = area.y + area.h - box.h;
    }
    return pushRectClear(box, taken);
}

void Game::drawTrinketMarkers(Renderer& renderer) {
    bool late = mode->type() == GameModeWaves && static_cast<const WavesMode*>(mode)->waveIndex >= kLateMarkerWave;
    // The tutorial's own trinket panel takes the marker's place while it is up.
    bool panelUp = false;
    if (gAppState != Paused && !mode->isGameOver() && !mode->isComplete()) {
        const TutorialHint* hint = hints.find(HintCollect);
        panelUp = hint != nullptr && hint->shown && (!hint->done || hint->timer < kCollectPanelHoldTime);
    }
    bool diamondMarked = false;
    for (Trinket* trinket : trinkets) {
        if (trinket->spawnDelay > 0.0f) {
            continue;
        }
        bool marked = false;
        if (trinket->required) {
            marked = true;
        } else if (!late) {
            if (trinket->kind == TrinketKind::Cube) {
                marked = cubeMarkersLeft > 0;
            } else if (diamondMarkersLeft > 0 && !diamondMarked) {
                marked = true;
                diamondMarked = true;
            }
        }
        if (marked && !panelUp) {
            trinket->drawCollectMarker(renderer);
        }
    }
}
