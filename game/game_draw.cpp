// Drawing a game frame: the arena back to front under the camera, the end-of-run overlay, then the HUD.
#include "game/game.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "app/sprite_sheets.h"
#include "engine/renderer.h"
#include "engine/random.h"
#include "engine/window.h"
#include "game/background_scene.h"
#include "game/camera.h"
#include "game/end_of_run.h"
#include "game/enemies/asteroid.h"
#include "game/enemies/enemy.h"
#include "game/game_draw.h"
#include "game/game_mode.h"
#include "game/lightning.h"
#include "game/palette.h"
#include "game/trinket.h"
#include "game/waves_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Filled once by floorPattern(); while it stays non-empty every later warning frame reuses the
// same 96 triangles without drawing random numbers.
std::vector<Triangle> gFloorPatternTriangles;

namespace {

// From this wave index on, in the waves mode, only required trinkets get a collect marker.
constexpr int kLateMarkerWave = 10;
// Screen labels are kept this many world units inside each edge of the view.
constexpr float kLabelInset = 40.0f;
// The gap pushRectClear leaves between a moved label and the rectangle it was moved off.
constexpr float kLabelClearance = 12.0f;
// Seconds the collect hint's timer must pass after the hint is done before markers return.
constexpr float kCollectPanelHoldTime = 5.0f;

// Enemy bands: bodies up to layer 3, then the beams, then layers 4 to 6, then 7 drawn additive.
constexpr int kLowBandLayer = 2;
// Layer-3 enemies form the beam band: only beams whose owner lies in that band are drawn in the
// additive beam pass.
constexpr int kBeamBandLayer = 3;
// Layers 4 to 6 are drawn after the trinkets and their markers.
constexpr int kHighBandLayer = 6;
// Whatever is left after the high band is drawn additive up to this layer.
constexpr int kGlowBandLayer = 7;

// The warning colour eases in and out over this part of the wave-complete transition.
constexpr float kWarningEase = 0.1f;
// A warning reaches half the Asteroid's width plus this, e.g. 60 + 180 = 240 for a 120-wide
// Asteroid.
constexpr float kWarningReachBeyondAsteroid = 180.0f;
// A full-strength warning adds 192 to a cell in the inner half of its reach; two overlapping ones
// reach 384, later clamped to 255.
constexpr float kWarningIntensity = 192.0f;
// Cell alpha is min(intensity, 255) x 0.6, so at most 153.
constexpr float kWarningAlphaShare = 0.6f;

// End-of-run rings and flashes.
constexpr float kRingTravel = 640.0f;
// Scaled by the ring's size factor too: at f = 1 and k = 640 the ring spans radii 544 to 640.
constexpr float kRingThickness = 96.0f;
// The ring centre is pushed out from the arena centre by 0.7 x f squared of its offset.
constexpr float kRingPush = 0.7f;
// Ring alpha before the rise-hold-fall envelope scales it.
constexpr std::uint8_t kRingAlpha = 160;
// Checked in this order, and only the first one running is drawn.
constexpr EndSequenceKey kEndFlashes[] = {kEndFlash1, kEndFlash2, kEndFlash3, kEndFlash4, kEndFlashLong};

// The HUD slides up by this much as it fades.
constexpr float kHudInset = 8.0f;
// As the HUD alpha h drops from 1 to 0, its vertical offset goes from 8 to -1.
constexpr float kHudSlide = 9.0f;

// Edges are inclusive, so rectangles that only share an edge count as touching.
bool rectsTouch(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// The game sheet stays current for the arena so its sprites and untextured shapes share one batch.
void useGameSheet(Renderer& renderer) {
    if (renderer.currentTexture != gGameTexture.glTexture) {
        renderer.addVertices(gGameTexture, renderer.primitive, 0);
    }
}

void drawBeam(Renderer& renderer, Lightning& beam) {
    // Beams with no length or no model length are skipped, which also keeps the length ratio from
    // dividing by zero.
    if (beam.length > 0.0f && beam.modelLength > 0.0f) {
        // The model is stretched along the beam only, e.g. a 300-long beam of a 150-long model is
        // scaled by 2.
        beam.shown.draw(renderer, beam.x, beam.y, beam.angle, beam.length / beam.modelLength, 1.0f, 1.0f);
    }
}

// The alpha envelope of the end rings: rises over the first fifth of s, holds, falls over the last fifth.
float ringEnvelope(float s) {
    // For example, s = 0.1 gives sin(pi/4), about 0.71, s = 0.9 gives the same on the way down,
    // and s of 1 or more gives 0.
    if (s < 0.2f) {
        return std::sin(s / 0.2f * kHalfPi);
    }
    if (s < 0.8f) {
        return 1.0f;
    }
    if (s < 1.0f) {
        return std::cos((s - 0.8f) / 0.2f * kHalfPi);
    }
    return 0.0f;
}

// The ring gains a side with each flash that has started, from 3 at the first to 6 at the fourth;
// 0 means no rings yet.
int endRingSides(float t) {
    if (t >= kEndFlash4.start) {
        return 6;
    }
    if (t >= kEndFlash3.start) {
        return 5;
    }
    if (t >= kEndFlash2.start) {
        return 4;
    }
    if (t >= kEndFlash1.start) {
        return 3;
    }
    return 0;
}

// Every entry starts as the same right triangle filling half a cell and is mirrored on each axis
// by a coin flip, one of four orientations, so each entry costs exactly two random draws.
std::vector<Triangle> buildFloorPattern() {
    std::vector<Triangle> pattern;
    for (int i = 0; i < kFloorPatternCount; ++i) {
        Triangle t{{0.0f, 0.0f}, {0.0f, kFloorCellSize}, {kFloorCellSize, kFloorCellSize}};
        bool mirrorX = randomValue() % 2 != 0;
        bool mirrorY = randomValue() % 2 != 0;
        // Mirroring maps a coordinate v to 24 - v, which keeps the triangle inside its cell.
        for (Vec2* p : {&t.p0, &t.p1, &t.p2}) {
            if (mirrorX) {
                p->x = kFloorCellSize - p->x;
            }
            if (mirrorY) {
                p->y = kFloorCellSize - p->y;
            }
        }
        pattern.push_back(t);
    }
    return pattern;
}

const std::vector<Triangle>& floorPattern() {
    if (gFloorPatternTriangles.empty()) {
        gFloorPatternTriangles = buildFloorPattern();
    }
    return gFloorPatternTriangles;
}

}  // namespace

// Inverts the translate and scale that Game::draw applies, so the virtual screen's corners (0, 0)
// and (width, height) become world points; the HUD bar shift must match draw's.
Rect visibleWorldRect(const Game& game) {
    float zoom = game.effectiveZoom();
    Vec2 p = game.cameraPosition();
    Vec2 view = viewSizeAtZoom(zoom);
    Vec2 shift{view.x * 0.5f - p.x, view.y * 0.5f + kHudBarHeight - p.y};
    Vec2 topLeft = Vec2{0.0f, 0.0f} - shift;
    Vec2 bottomRight = Vec2{float(gVirtualWidth) / zoom, float(gVirtualHeight) / zoom} - shift;
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

// p is the share of the transition elapsed: a sine rise over the first 10 %, full level, then a
// cosine fall over the last 10 %; at p = 0.05 the level is sin(pi/4), about 0.71.
float waveCompleteWarningLevel(float t) {
    float p = t / kWaveCompleteDuration;
    if (p < kWarningEase) {
        return std::sin(p / kWarningEase * kHalfPi);
    }
    if (p < 1.0f - kWarningEase) {
        return 1.0f;
    }
    return std::cos((p - (1.0f - kWarningEase)) / kWarningEase * kHalfPi);
}

// The end of run is checked first, so it wins over a running intro; its fade reaches 0 one second
// in.
float hudAlpha(const Game& game) {
    if (game.transition == TransitionKind::EndOfRun) {
        return 1.0f - std::min(game.transitionTime, 1.0f);
    }
    if (game.introActive) {
        return std::sin(game.introProgress * kHalfPi);
    }
    return 1.0f;
}

std::vector<EdgeWarning> collectEdgeWarnings(const Game& game) {
    std::vector<EdgeWarning> warnings;
    for (const Enemy* enemy : game.enemies) {
        // Only Asteroids with a positive edge warning contribute.
        if (enemy->typeId() != int(EnemyType::Asteroid)) {
            continue;
        }
        const Asteroid* asteroid = static_cast<const Asteroid*>(enemy);
        float strength = asteroid->edgeWarning();
        if (strength <= 0.0f) {
            continue;
        }
        Vec2 entry = asteroid->position;
        // The two low bits select the side: 0 top, 1 right, 2 bottom, 3 left; the position is
        // pulled onto that edge unless already beyond it, e.g. (300, 50) entering at the top
        // becomes (300, 0).
        switch (asteroid->entrySide & 3) {
        case 0:
            entry.y = std::min(entry.y, 0.0f);
            break;
        case 1:
            entry.x = std::max(entry.x, kArenaWidth);
            break;
        case 2:
            entry.y = std::max(entry.y, kArenaHeight);
            break;
        default:
            entry.x = std::min(entry.x, 0.0f);
            break;
        }
        warnings.push_back({entry, asteroid->size.x * 0.5f + kWarningReachBeyondAsteroid, strength});
    }
    return warnings;
}

// The index must lie in 0 to 95; the table is built on first use.
const Triangle& floorPatternTriangle(int index) { return floorPattern()[std::size_t(index)]; }

void drawEdgeWarningPattern(Renderer& renderer, Color colour, const std::vector<EdgeWarning>& warnings,
                            const Rect& world) {
    // Returning before floorPattern() keeps the pattern unbuilt, and its random draws unspent,
    // while no warning is up.
    if (warnings.empty()) {
        return;
    }
    // Built with the first warning drawn, lit cells or not, so its 192 random draws (two per
    // triangle) fall in that frame of a seeded run.
    const std::vector<Triangle>& pattern = floorPattern();
    // The cell range runs two cells before the view and four past it; int() truncates toward zero,
    // e.g. world.x = -30 gives int(-3.25) = -3.
    int cx0 = int(world.x / kFloorCellSize - 2.0f);
    int cx1 = int((world.x + world.w) / kFloorCellSize + 4.0f);
    int cy0 = int(world.y / kFloorCellSize - 2.0f);
    int cy1 = int((world.y + world.h) / kFloorCellSize + 4.0f);
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            Vec2 centre{(float(cx) + 0.5f) * kFloorCellSize, (float(cy) + 0.5f) * kFloorCellSize};
            int intensity = 0;
            for (const EdgeWarning& warning : warnings) {
                Vec2 d = centre - warning.entry;
                float distance = std::sqrt(dot(d, d));
                if (distance > warning.reach) {
                    continue;
                }
                float f = distance / warning.reach;
                // Full weight within half the reach, then a linear fall to 0 at the reach: with
                // reach 240 and distance 180, f = 0.75 and w = 0.5, adding 96 at strength 1.
                float w = f < 0.5f ? 1.0f : 1.0f - (f - 0.5f) * 2.0f;
                // Truncated at each addition, so a contribution under 1 adds nothing.
                intensity = int(float(intensity) + warning.strength * w * kWarningIntensity);
            }
            if (intensity == 0) {
                continue;
            }
            // Each cell always picks the same entry: cell (5, 2) takes |5 + 64| % 96 = 69; abs
            // makes negative cells pick from the table too.
            const Triangle& t = pattern[std::size_t(std::abs(cx + 32 * cy) % kFloorPatternCount)];
            Vec2 o{kFloorCellSize * float(cx), kFloorCellSize * float(cy)};
            Color c = colour;
            c.a = std::uint8_t(int(float(std::min(intensity, 255)) * kWarningAlphaShare));
            renderer.addTriangle(c, t.p0.x + o.x, t.p0.y + o.y, t.p1.x + o.x, t.p1.y + o.y, t.p2.x + o.x,
                                 t.p2.y + o.y);
        }
    }
}

// s = sin(t x pi/2) sets the size factor f = r0 + g x s; the alpha envelope is taken on s, not t,
// and the offset from (cx, cy) is (cx - half arena width) x 0.7 x f squared, e.g. 100 right of
// centre at f = 1 moves the ring 70 further right.
void drawEndRing(Renderer& renderer, int sides, float t, float r0, float g, float k, float rotation,
                 const Color& colour, float cx, float cy) {
    float s = std::sin(t * kHalfPi);
    float f = r0 + g * s;
    float push = kRingPush * f * f;
    float x = cx + (cx / kArenaWidth - 0.5f) * kArenaWidth * push;
    float y = cy + (cy / kArenaHeight - 0.5f) * kArenaHeight * push;
    Color c = colour;
    c.a = std::uint8_t(int(float(colour.a) * ringEnvelope(s)));
    drawPolygonRing(renderer, sides, rotation, f * k - f * kRingThickness, f * k, c, x, y);
}

void Game::draw(Renderer& renderer) {
    // The world transform: scale by zoom, then shift so the camera position lands at the view
    // centre, lowered by the HUD bar.
    renderer.pushTransform();
    float zoom = effectiveZoom();
    Vec2 p = cameraPosition();
    Vec2 view = viewSizeAtZoom(zoom);
    renderer.scale(zoom, zoom);
    renderer.translate(view.x * 0.5f - p.x, view.y * 0.5f + kHudBarHeight - p.y);
    useGameSheet(renderer);

    if (background != nullptr) {
        background->draw(renderer);
    }
    // The warning colour leaves navy only during a wave-complete transition.
    float warning = transition == TransitionKind::WaveComplete ? waveCompleteWarningLevel(transitionTime) : 0.0f;
    drawAsteroidWarnings(renderer, lerpColor(kNavy, warning, kSlate));
    fxLow.draw(renderer);
    fxLowUnscaled.draw(renderer);
    // The blend mode is switched only when there is glow to draw.
    if (!fxGlow.items.empty()) {
        renderer.setBlendMode(AdditiveBlend);
        fxGlow.draw(renderer);
        renderer.setBlendMode(AlphaBlend);
    }
    for (Trinket* trinket : trinkets) {
        trinket->drawUnderlay(renderer);
    }
    for (Enemy* enemy : enemies) {
        enemy->drawUnderlayArriving(renderer);
    }
    player.drawEffects(renderer);

    // The bands rely on enemies being sorted by draw layer: a band stops at the first enemy above
    // its layer.
    int lowEnd = drawEnemyBand(renderer, 0, kLowBandLayer);
    int beamEnd = drawEnemyBand(renderer, lowEnd, kBeamBandLayer);
    hints.draw(renderer);
    // Every layer-3 enemy is matched against the whole beam list, so this pass costs enemies x
    // beams.
    if (player.firing || beamEnd > lowEnd) {
        renderer.setBlendMode(AdditiveBlend);
        for (int i = lowEnd; i < beamEnd; ++i) {
            for (const EnemyBeam& enemyBeam : enemyBeams) {
                if (enemyBeam.owner == enemies[std::size_t(i)]) {
                    drawBeam(renderer, *enemyBeam.beam);
                }
            }
        }
        if (player.firing) {
            drawBeam(renderer, player.beam);
        }
        renderer.setBlendMode(AlphaBlend);
        // Makes the game sheet current again for the drawing that follows.
        useGameSheet(renderer);
    }
    fxHigh.draw(renderer);
    for (Trinket* trinket : trinkets) {
        trinket->draw(renderer);
    }
    // Markers show only in live play, with the help setting on.
    if (gSettings.showTrinketHelp && gAppState != Paused && !mode->isGameOver() && !mode->isComplete()) {
        drawTrinketMarkers(renderer);
    }
    int upperEnd = drawEnemyBand(renderer, beamEnd, kHighBandLayer);
    // The glow band runs only when enemies remain past layer 6.
    if (upperEnd < int(enemies.size())) {
        renderer.setBlendMode(AdditiveBlend);
        drawEnemyBand(renderer, upperEnd, kGlowBandLayer);
        renderer.setBlendMode(AlphaBlend);
        useGameSheet(renderer);
    }
    // The ship disappears once the long flash starts.
    bool shipGone = transition == TransitionKind::EndOfRun && transitionTime >= kEndFlashLong.start;
    if (!shipGone) {
        player.draw(renderer);
    }
    drawEndOfRunOverlay(renderer);
    renderer.popTransform();

    // The HUD is drawn outside the world transform, in screen units, sliding as it fades.
    float h = hudAlpha(*this);
    renderer.pushTransform();
    renderer.translate(kHudInset, kHudInset - kHudSlide * (1.0f - h));
    fxHud.draw(renderer);
    drawHud(renderer, h);
    renderer.popTransform();
}

// Returns the index of the first enemy not drawn, which starts the next band: for layers [1, 2, 3,
// 3, 5], (0, 2) returns 2 and (2, 3) returns 4.
int Game::drawEnemyBand(Renderer& renderer, int first, int maxLayer) {
    int i = first;
    while (i < int(enemies.size()) && enemies[std::size_t(i)]->drawLayer() <= maxLayer) {
        enemies[std::size_t(i)]->drawArriving(renderer);
        ++i;
    }
    return i;
}

void Game::drawAsteroidWarnings(Renderer& renderer, Color colour) {
    std::vector<EdgeWarning> warnings = collectEdgeWarnings(*this);
    if (!warnings.empty()) {
        drawEdgeWarningPattern(renderer, colour, warnings, visibleWorldRect(*this));
    }
}

void Game::drawEndOfRunOverlay(Renderer& renderer) {
    if (transition != TransitionKind::EndOfRun) {
        return;
    }
    float t = transitionTime;
    int sides = endRingSides(t);
    // Rings run from the first flash until the long flash begins.
    if (sides > 0 && t < kEndFlashLong.start) {
        // Ring count by sides: 3 gives 8, 4 gives 9, 5 gives 11, 6 gives 12.
        int n = int(float(sides - 3) * 1.5f + 8.0f);
        float phase = t - kEndFlash1.start;
        for (int i = 0; i < n; ++i) {
            // Rings are spaced 1/n apart in phase and cycle once per second of t: with n = 8, i =
            // 2 and phase 1.3, u = 1.55 and f = 0.55, so each ring shrinks and turns from pink to
            // azure as f rises.
            float u = float(i) / float(n) + phase;
            float f = u - float(int(u));
            Color colour = lerpColor(kHotPink, f, kAzure);
            colour.a = kRingAlpha;
            drawEndRing(renderer, sides, f, 1.0f, -1.0f, kRingTravel, float(i) / float(n) * kPi + phase, colour,
                        player.position.x, player.position.y);
        }
    }
    for (const EndSequenceKey& key : kEndFlashes) {
        // Each flash covers the view, grown one unit on every side, in white fading from 255 to 0
        // over its length.
        float p = (t - key.start) / key.length;
        if (p >= 0.0f && p < 1.0f) {
            Rect r = visibleWorldRect(*this);
            r = {r.x - 1.0f, r.y - 1.0f, r.w + 2.0f, r.h + 2.0f};
            Color white{255, 255, 255, std::uint8_t(int((1.0f - p) * 255.0f))};
            renderer.addTriangle(white, r.x, r.y, r.x + r.w, r.y, r.x + r.w, r.y + r.h);
            renderer.addTriangle(white, r.x, r.y, r.x + r.w, r.y + r.h, r.x, r.y + r.h);
            break;
        }
    }
}

// Each taken rectangle is checked once in list order, so a later move can push r back onto an
// earlier one.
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
            // Strict comparison keeps the earlier move on a tie: r = {0, 0, 50, 20} against t =
            // {40, 10, 100, 100} ties left and up at 22, so r moves left to x = -22.
            if (std::abs(move.x) + std::abs(move.y) < std::abs(best.x) + std::abs(best.y)) {
                best = move;
            }
        }
        r.x += best.x;
        r.y += best.y;
    }
    return r;
}

// The box starts at (x + d, y + d) and is clamped into the inset view around the clamped camera
// centre; the right and bottom clamps run last, so they win for a box larger than the area, and
// the push that follows can leave the area.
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
    // Late only in the waves mode, from kLateMarkerWave on.
    bool late = mode->type() == GameModeWaves && static_cast<const WavesMode*>(mode)->waveIndex >= kLateMarkerWave;
    // The tutorial's own trinket panel takes the marker's place while it is up.
    bool panelUp = false;
    if (gAppState != Paused && !mode->isGameOver() && !mode->isComplete()) {
        const TutorialHint* hint = hints.find(HintCollect);
        // The panel counts as up while the collect hint is shown and not done, or done for less
        // than 5 seconds of its timer.
        panelUp = hint != nullptr && hint->shown && (!hint->done || hint->timer < kCollectPanelHoldTime);
    }
    bool diamondMarked = false;
    for (Trinket* trinket : trinkets) {
        if (trinket->spawnDelay > 0.0f) {
            continue;
        }
        bool marked = false;
        // Required trinkets are always marked; otherwise, before the late waves, every Cube while
        // Cube markers are left and only the first Diamond in the list while Diamond markers are
        // left; these counters are read but not changed here.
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
