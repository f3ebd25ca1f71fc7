// Tracks the first wave's hints, when each comes up and when the player has done it, and draws
// their panels in the arena.
#include "game/tutorial_hints.h"

#include "app/app_state.h"
#include "app/menu_panels.h"
#include "app/settings.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/window.h"
#include "game/camera.h"
#include "game/controls.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/trinket.h"
#include "game/waves_mode.h"
#include "text/format.h"
#include "text/strings.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr Color kHintPanelColour = kDim;
constexpr Color kHintTextColour = kTextColor;
constexpr Color kHintDoneColour = kSpringGreen;
// Added below each text line's font height to give the line step; when the regular font has no
// stash, the step is this value alone.
constexpr float kHintLineExtra = 3.0f;
constexpr float kHintLineOverlap = 8.0f;        // the last line needs no gap below it
constexpr float kMoveAnchorAboveBottom = 8.0f;  // screen units above the screen's bottom edge
// The move panel's bottom edge sits this far above the anchor, and its arrow starts kMoveArrowLift
// above the panel's top edge.
constexpr float kMovePanelLift = 32.0f;
constexpr float kMoveArrowLift = 16.0f;
// The arrowhead is drawn at half of the panel's opacity.
constexpr float kArrowAlpha = 0.5f;
constexpr float kArrowLength = 16.0f;
constexpr float kArrowHalfWidth = 10.0f;
constexpr float kArrowNotch = 5.0f;             // how far the notch reaches into the arrowhead

// Clamps the factor to 0..1, then truncates the product toward zero; e.g. alpha 200 with factor
// 0.5 gives 100, with 1.7 gives 200, and with a negative factor gives 0.
std::uint8_t scaledAlpha(std::uint8_t alpha, float factor) {
    return std::uint8_t(int(float(alpha) * std::clamp(factor, 0.0f, 1.0f)));
}

// Keeps the colour's own channels and scales only its alpha.
Color withFactor(Color colour, float factor) {
    return withAlpha(colour, scaledAlpha(colour.a, factor));
}

// A rectangle of the virtual screen in arena units, through the view transform the panels are
// drawn with.
Rect screenRectToArena(const Game& game, const Rect& r) {
    // Divides by the zoom and shifts by the camera less half the view; y also moves up by the HUD
    // bar height, the same mapping drawMoveShootPanel uses for its anchor.
    const float zoom = game.effectiveZoom();
    const Vec2 camera = game.cameraPosition();
    const Vec2 view = viewSizeAtZoom(zoom);
    return {r.x / zoom + camera.x - view.x * 0.5f, r.y / zoom + camera.y - (view.y * 0.5f + kHudBarHeight), r.w / zoom,
            r.h / zoom};
}

// An empty list never overlaps, so the first placement tried is always kept on a clear field.
bool overlapsAny(const Rect& rect, const std::vector<Rect>& taken) {
    for (const Rect& other : taken) {
        if (rectsOverlap(rect, other)) {
            return true;
        }
    }
    return false;
}

Vec2 rounded(Vec2 p) {
    return {std::round(p.x), std::round(p.y)};
}

// A missing mode counts as not the first wave; the cast is made only after the type check confirms
// a Waves mode.
bool startsAtFirstWave(const Game* game) {
    const GameMode* mode = game->mode;
    return mode != nullptr && mode->type() == GameModeWaves && static_cast<const WavesMode*>(mode)->waveIndex == 0;
}

// True only while the meter is exactly full and the beam is not running, i.e. its timer is not
// positive.
bool superbeamWaiting(const Player& player) {
    return player.superbeamMeter == kSuperbeamMeterFull && !(player.superbeamTimer > 0.0f);
}

}  // namespace

// When inactive, hints stays empty, so update has nothing to show and draw returns at once.
TutorialHints::TutorialHints(Game* game) : game(game) {
    active = gSettings.showTutorial && startsAtFirstWave(game);
    if (!active) {
        return;
    }
    // One hint per id, in id order; find relies on each id appearing once.
    for (int id : {HintMove, HintShoot, HintCollect, HintSuperbeam}) {
        TutorialHint hint;
        hint.id = id;
        hints.push_back(hint);
    }
}

// Returns a pointer into hints, or nullptr when no hint has the id, as on an inactive tutorial.
TutorialHint* TutorialHints::find(int id) {
    for (TutorialHint& hint : hints) {
        if (hint.id == id) {
            return &hint;
        }
    }
    return nullptr;
}

// Not const because the collect case records its target; update calls this only while a hint is
// not yet shown, so the target is the position at the moment the hint came up and is not followed
// afterwards.
bool TutorialHints::shouldShow(int id) {
    switch (id) {
    case HintMove:
    case HintShoot:
        return true;
    case HintCollect:
        // The first required trinket in list order whose spawn delay has run out; delayed ones are
        // still off the field.
        for (const Trinket* trinket : game->trinkets) {
            if (trinket->required && trinket->spawnDelay <= 0.0f) {
                targetX = trinket->position.x;
                targetY = trinket->position.y;
                return true;
            }
        }
        return false;
    case HintSuperbeam:
        return superbeamWaiting(game->player);
    default:
        return false;
    }
}

// Move needs more than 300 units travelled in total and shoot more than 2 s of firing, both summed
// from the tutorial's start; collect also waits on required trinkets still delayed.
bool TutorialHints::isDone(int id) const {
    switch (id) {
    case HintMove:
        return movedDistance > 300.0f;
    case HintShoot:
        return fireTime > 2.0f;
    case HintCollect:
        for (const Trinket* trinket : game->trinkets) {
            if (trinket->required) {
                return false;
            }
        }
        return true;
    case HintSuperbeam:
        return !superbeamWaiting(game->player);
    default:
        return false;
    }
}

void TutorialHints::update(float dt) {
    for (TutorialHint& hint : hints) {
        // Shown is never cleared, so each hint comes up at most once.
        if (!hint.shown && shouldShow(hint.id)) {
            hint.shown = true;
        }
    }
    const Player& player = game->player;
    // Speed times the step, accumulated whether or not the move hint is shown yet.
    movedDistance += std::sqrt(dot(player.velocity, player.velocity)) * dt;
    if (player.firing) {
        fireTime += dt;
    }
    // Runs after the show pass, so a hint can become shown and done in the same step.
    for (TutorialHint& hint : hints) {
        if (hint.done) {
            hint.timer += dt;
        } else if (hint.shown && isDone(hint.id)) {
            hint.done = true;
            hint.timer = 0.0f;
            // Finishing the superbeam hint switches the tutorial option off and saves it, so the
            // next game's constructor leaves the hints inactive.
            if (hint.id == HintSuperbeam && gSettings.showTutorial) {
                gSettings.showTutorial = false;
                requestSave(SaveLevelTutorial);
            }
        }
    }
}

const TutorialHint* TutorialHints::find(int id) const {
    for (const TutorialHint& hint : hints) {
        if (hint.id == id) {
            return &hint;
        }
    }
    return nullptr;
}

// Seconds a done panel stays up: 3.5 for the superbeam, 5 for collect, 3 for move and shoot.
float hintVisibleTime(int id) {
    switch (id) {
    case HintSuperbeam:
        return 3.5f;
    case HintCollect:
        return 5.0f;
    default:
        return 3.0f;
    }
}

// Example: a done collect hint has visible time 5 and fade start 4.7; at timer 4.85 the fade is 1
// - 0.15 / 0.3 = 0.5, and from 5 on it is 0.
float hintFade(const TutorialHint& hint) {
    if (!hint.shown) {
        return 0.0f;
    }
    if (!hint.done) {
        return 1.0f;
    }
    const float fadeStart = hintVisibleTime(hint.id) - kHintFadeLength;
    if (hint.timer < fadeStart) {
        return 1.0f;
    }
    return std::max(1.0f - (hint.timer - fadeStart) / kHintFadeLength, 0.0f);
}

bool isHintVisible(const TutorialHint* hint) {
    return hint != nullptr && hint->shown && (!hint->done || hint->timer < hintVisibleTime(hint->id));
}

// The style must be applied before reading the vertical metrics, which follow the current size;
// the height is taken at atlas scale and divided back by the oversampling.
float hintLineStep() {
    const Font& font = gUiFonts[UiFontRegular];
    if (font.stash == nullptr) {
        return kHintLineExtra;
    }
    TextStyle style;
    style.size = kHintTextSize * kUiTextAtlasScale;
    style.align = FontAlignLeft | FontAlignTop;
    font.applyStyle(style);
    float height = 0.0f;
    font.stash->verticalMetrics(nullptr, nullptr, &height);
    return height / kUiTextOversampling + kHintLineExtra;
}

// Example: with a step of 20 and three lines the height is 60 - 8 + 32 = 84; an empty list gives a
// 32 by 24 box.
Vec2 hintPanelSize(const std::vector<std::string>& lines) {
    float widest = 0.0f;
    for (const std::string& line : lines) {
        widest = std::max(widest, measureText(line.c_str(), UiFontRegular, kHintTextSize));
    }
    return {widest + 2.0f * kHintPanelInset,
            hintLineStep() * float(lines.size()) - kHintLineOverlap + 2.0f * kHintPanelInset};
}

// Text alpha comes from 255 scaled by alpha, not from the colours' own alpha; doneBits 2, for
// instance, turns only the second line green.
void drawHintPanel(Renderer& renderer, const Rect& rect, float alpha, const std::vector<std::string>& lines,
                   unsigned doneBits) {
    const Color box = withFactor(kHintPanelColour, alpha);
    drawCutCornerBox(true, box, box, rect, renderer, kHintPanelInset);
    const float step = hintLineStep();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool done = (doneBits >> i) & 1u;
        const Color colour = withAlpha(done ? kHintDoneColour : kHintTextColour, scaledAlpha(255, alpha));
        drawText(renderer, lines[i].c_str(), kHintTextSize, UiFontRegular, colour, rect.x + kHintPanelInset,
                 rect.y + kHintPanelInset + float(i) * step);
    }
}

// Coinciding endpoints draw nothing, since no direction exists.
void drawHintArrow(Renderer& renderer, float alpha, float x0, float y0, float x1, float y1) {
    const Vec2 from{x0, y0};
    const Vec2 along{x1 - x0, y1 - y0};
    const float distance = std::sqrt(dot(along, along));
    if (distance <= 0.0f) {
        return;
    }
    const Vec2 dir = along * (1.0f / distance);
    const Vec2 side{-dir.y, dir.x};
    // The arrow's centre lies halfway along the distance less the gap, but never nearer than half
    // the gap; e.g. distance 100 with gap 24 puts it 38 from the start, and distance 30 puts it 12
    // from the start.
    const Vec2 centre = from + dir * (std::max(distance - kHintArrowGap, kHintArrowGap) * 0.5f);
    const Vec2 tip = centre + dir * (kArrowLength * 0.5f);
    const Vec2 back = centre - dir * (kArrowLength * 0.5f);
    const Vec2 left = back + side * kArrowHalfWidth;
    const Vec2 right = back - side * kArrowHalfWidth;
    // The notch point pulled 5 units in from the back, shared by both triangles, gives the
    // arrowhead its chevron shape.
    const Vec2 notch = back + dir * kArrowNotch;
    const Color white = withAlpha(kWhite, scaledAlpha(255, kArrowAlpha * alpha));
    renderer.addTriangle(white, tip.x, tip.y, left.x, left.y, notch.x, notch.y);
    renderer.addTriangle(white, tip.x, tip.y, notch.x, notch.y, right.x, right.y);
}

Rect TutorialHints::placeHintPanel(Renderer& renderer, float x, float y, float alpha, bool withArrow,
                                   const std::vector<std::string>& lines, unsigned doneBits,
                                   std::vector<Rect>& taken) const {
    const Vec2 size = hintPanelSize(lines);
    // Beside the target, first on the side facing the middle of the view, so that keeping the panel
    // inside the view never slides it over the target; the other sides when that one stays blocked.
    const float zoom = game->effectiveZoom();
    const Vec2 camera = game->cameraPosition();
    const Vec2 middle = clampViewCentre(zoom, camera.x, camera.y);
    const float toRight = kHintPanelOffset;
    const float toLeft = -kHintPanelOffset - size.x;
    const float below = kHintPanelOffset;
    const float above = -kHintPanelOffset - size.y;
    // A target left of (or level with) the view's middle takes the panel to its right, and one
    // above it takes the panel below.
    const bool leftHalf = x <= middle.x;
    const bool upperHalf = y <= middle.y;
    // The four tries: preferred corner, then the horizontal side flipped, then the vertical side
    // flipped, then both flipped.
    const Vec2 sides[4] = {{leftHalf ? toRight : toLeft, upperHalf ? below : above},
                           {leftHalf ? toLeft : toRight, upperHalf ? below : above},
                           {leftHalf ? toRight : toLeft, upperHalf ? above : below},
                           {leftHalf ? toLeft : toRight, upperHalf ? above : below}};
    // The offset is already added to the position, so no further offset is passed.
    Rect rect = game->placeScreenLabel(0.0f, size.x, size.y, taken, x + sides[0].x, y + sides[0].y);
    // Stops at the first clear alternative; if every try overlaps, the first placement is kept.
    for (int i = 1; i < 4 && overlapsAny(rect, taken); ++i) {
        const Rect other = game->placeScreenLabel(0.0f, size.x, size.y, taken, x + sides[i].x, y + sides[i].y);
        if (!overlapsAny(other, taken)) {
            rect = other;
        }
    }
    rect.x = std::round(rect.x);
    rect.y = std::round(rect.y);
    drawHintPanel(renderer, rect, alpha, lines, doneBits);
    if (withArrow) {
        // From the panel's point nearest the target, so a pushed panel still points straight at it.
        const float fromX = std::clamp(x, rect.x, rect.x + rect.w);
        const float fromY = std::clamp(y, rect.y, rect.y + rect.h);
        drawHintArrow(renderer, alpha, fromX, fromY, x, y);
    }
    // Recorded so panels placed later in the same draw avoid this one.
    taken.push_back(rect);
    return rect;
}

void TutorialHints::drawMoveShootPanel(Renderer& renderer, std::vector<Rect>& taken) const {
    const TutorialHint* move = find(HintMove);
    const TutorialHint* shoot = find(HintShoot);
    // Move and shoot share one panel, up while either hint is visible, at the stronger of their
    // two fades.
    if (!isHintVisible(move) && !isHintVisible(shoot)) {
        return;
    }
    const std::vector<std::string> lines = {getString(StrHintMove, moveHintText()),
                                            getString(StrHintShoot, fireHintText())};
    // Bit 0 colours the move line, bit 1 the shoot line.
    const unsigned doneBits = (move != nullptr && move->done ? 1u : 0u) | (shoot != nullptr && shoot->done ? 2u : 0u);
    const float alpha = std::max(move != nullptr ? hintFade(*move) : 0.0f, shoot != nullptr ? hintFade(*shoot) : 0.0f);
    // The bottom centre of the screen, taken back through the view transform into the arena.
    const float zoom = game->effectiveZoom();
    const Vec2 camera = game->cameraPosition();
    const Vec2 view = viewSizeAtZoom(zoom);
    const Vec2 anchor{float(gVirtualWidth) * 0.5f / zoom + camera.x - view.x * 0.5f,
                      (float(gVirtualHeight) - kMoveAnchorAboveBottom) / zoom + camera.y - (view.y * 0.5f + kHudBarHeight)};
    const Vec2 size = hintPanelSize(lines);
    // Centred horizontally on the anchor, with its bottom edge kMovePanelLift above it.
    const Rect rect{std::round(anchor.x - size.x * 0.5f), std::round(anchor.y - size.y - kMovePanelLift), size.x,
                    size.y};
    drawHintPanel(renderer, rect, alpha, lines, doneBits);
    const Vec2 ship = game->player.position;
    // The arrow runs from just above the panel's top centre up toward the ship.
    drawHintArrow(renderer, alpha, rect.x + rect.w * 0.5f, rect.y - kMoveArrowLift, ship.x, ship.y);
    taken.push_back(rect);
}

void TutorialHints::drawSuperbeamPanel(Renderer& renderer, std::vector<Rect>& taken) const {
    const TutorialHint* hint = find(HintSuperbeam);
    if (!isHintVisible(hint)) {
        return;
    }
    const std::vector<std::string> lines = {getString(StrHintSuperbeam, superbeamHintText())};
    const float alpha = hintFade(*hint);
    const Vec2 size = hintPanelSize(lines);
    const Vec2 ship = rounded(game->player.position);
    // Placed by placeScreenLabel at kHintPanelOffset from the rounded ship position; the arrow
    // then starts at the panel's top-left corner.
    const Rect rect = game->placeScreenLabel(kHintPanelOffset, size.x, size.y, taken, ship.x, ship.y);
    drawHintPanel(renderer, rect, alpha, lines, hint->done ? 1u : 0u);
    drawHintArrow(renderer, alpha, rect.x, rect.y, ship.x, ship.y);
    taken.push_back(rect);
}

void TutorialHints::drawCollectPanel(Renderer& renderer, std::vector<Rect>& taken) const {
    const TutorialHint* hint = find(HintCollect);
    if (!isHintVisible(hint)) {
        return;
    }
    const std::vector<std::string> lines = {getString(StrHintCollectTrinkets), getString(StrHintFillSuperbeam),
                                            getString(StrHintMultiplierMeters)};
    const Vec2 target = rounded({targetX, targetY});
    // All three lines turn green once done (bits 0 to 2), and the arrow is dropped at that point.
    placeHintPanel(renderer, target.x, target.y, hintFade(*hint), !hint->done, lines, hint->done ? 7u : 0u, taken);
}

// An inactive tutorial has no hints and returns here, as do paused, mode-less, lost and completed
// games.
void TutorialHints::draw(Renderer& renderer) {
    if (hints.empty() || gAppState == Paused || game->mode == nullptr || game->mode->isGameOver() ||
        game->mode->isComplete()) {
        return;
    }
    std::vector<Rect> taken;
    // The open game menu's frame is converted to arena units and reserved first, so the panels
    // keep clear of it.
    if (gShownGameMenuFrame) {
        taken.push_back(screenRectToArena(*game, *gShownGameMenuFrame));
    }
    // The order matters: the move panel sits at its fixed spot first, then the superbeam and
    // collect panels are placed around whatever is already taken.
    drawMoveShootPanel(renderer, taken);
    drawSuperbeamPanel(renderer, taken);
    drawCollectPanel(renderer, taken);
}
