// The HUD bar: score, multiplier with its progress, SUPERBEAM meter, lives and wave or zone, and the
// display state that eases toward the Player's values.
#include "game/hud.h"

#include "app/app_state.h"
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/window.h"
#include "game/effects/hud_effects.h"
#include "game/endless_mode.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/player.h"
#include "game/sound_cues.h"
#include "game/waves_mode.h"
#include "text/block_font.h"
#include "text/format.h"
#include "text/language.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Gaps above 0.05 ease in over several steps; smaller gaps snap straight to the Player's value.
constexpr float kMeterRiseGap = 0.05f;
// Progress fills one segment every 0.1 s, but a full bar is held 0.3 s before the level-up step.
constexpr float kProgressStepTime = 0.1f;
constexpr float kFullBarHoldTime = 0.3f;
constexpr float kLevelFlashTime = 1.5f;
// k stays at 1 until levelFlash drops below 0.75, then fades to 0, so new segments show the
// cycling colour and then settle to the text colour.
constexpr float kNewSegmentFlashTime = 0.75f;
constexpr float kWidgetGap = 40.0f;
constexpr float kHudLeft = 8.0f;
constexpr float kWidgetSpacing = 10.0f;

// Block-font numbers sit a little higher than the UI-font labels.
constexpr float kNumberTop = 7.0f;
constexpr float kLabelTop = 10.0f;
constexpr float kLabelSize = 2.0f;
constexpr float kScoreScale = 4.0f;
constexpr float kNumberScale = 3.0f;

// Progress segments: the bar fits 90 units, the last segment is the larger one.
constexpr float kProgressBarWidth = 90.0f;
constexpr float kSegmentBase = 28.0f;
constexpr int kSegmentWidest = 10;
constexpr int kSegmentNarrowest = 3;
constexpr float kSegmentGap = 2.0f;
constexpr float kSegmentHeight = 14.0f;
constexpr float kLastSegmentSize = 16.0f;

// The SUPERBEAM meter's seven cells.
constexpr int kCellCount = 7;
constexpr float kCellWidth = 16.0f;
constexpr float kCellPitch = 18.0f;
constexpr float kCellBarWidth = 142.0f;
constexpr float kCellBarBase = 28.0f;
constexpr float kMeterFull = 7.0f;
constexpr float kReadyBlinkCycle = 2.0f;
// Later cells sit lower and grow taller, so the meter rises toward its full end.
constexpr float kCellBarDrop[kCellCount] = {0, 0, 0, 3, 3, 3, 3};
constexpr float kCellBarHeights[kCellCount] = {14, 14, 19, 22, 24, 24, 27};

// Lives: one diamond per ship.
constexpr Vec2 kLifeIconPoints[4] = {{0, 0}, {10, -10}, {20, 0}, {10, 10}};
constexpr float kLifeIconTop = 18.0f;
constexpr float kLifeIconWidth = 20.0f;
constexpr float kLifeIconGap = 4.0f;

// Scales the existing alpha; e.g. alpha 0.5 on 255 gives 127 after truncation.
Color fadedBy(Color colour, float alpha) {
    colour.a = std::uint8_t(float(colour.a) * alpha);
    return colour;
}

float blockWidth(const std::string& text, float scale) {
    return measureBlockText(text.c_str(), scale).x;
}

float labelWidth(const std::string& text) {
    return measureText(text.c_str(), UiFontRegular, kLabelSize);
}

// A parallelogram leaning right: bottom edge from (x, bottom) over width, top edge height higher.
void addLeaningBox(Renderer& renderer, const Color& colour, float x, float bottom, float width, float height) {
    // The top edge is shifted right by the height, a 45-degree lean.
    renderer.addTriangle(colour, x, bottom, x + width, bottom, x + width + height, bottom - height);
    renderer.addTriangle(colour, x, bottom, x + width + height, bottom - height, x + height, bottom - height);
}

// A null renderer draws nothing, so each widget can be called only to measure its width.
bool drawsShapes(Renderer* renderer, int passes) {
    return renderer != nullptr && (passes & HudPassShapes) != 0;
}

bool drawsText(Renderer* renderer, int passes) {
    return renderer != nullptr && (passes & HudPassText) != 0;
}

// The widgets in bar order.
using HudWidget = float (*)(Game*, float, Renderer*, int, float);
// The same order fixes both the layout and the draw order; each widget returns its width whether
// or not it draws.
constexpr HudWidget kHudWidgets[kHudSlotCount] = {drawHudScore, drawHudMultiplier, drawHudSuperbeamMeter,
                                                  drawHudLives, drawHudWaveOrZone};

std::string multiplierText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%dx", value);
    return text;
}

}  // namespace

// u advances with elapsed time and screen x, and s = sin(frac(u) * pi) runs 0 to 1 to 0. The
// colour therefore goes pink, azure, pink once per unit of u, sweeping across the screen.
Color hudCycleColor(float x) {
    float u = x / float(gVirtualWidth) + gElapsedTime;
    float s = std::sin((u - float(int(u))) * kPi);
    return lerpColor(kHotPink, s, kAzure);
}

// Each cell covers one unit of the range from..from + amount, and partly covered cells are drawn
// partly filled. E.g. from 2.5 with amount 1 fills the right half of cell 2 and the left half of
// cell 3. Flash blends toward the cycling colour while keeping the given alpha.
void drawCellBar(Renderer& renderer, const Color& colour, float from, float amount, float flash, float x, float y) {
    for (int i = 0; i < kCellCount; ++i) {
        float c0 = from - float(i);
        float c1 = from + amount - float(i);
        if ((c0 <= 0.0f && c1 <= 0.0f) || (c0 >= 1.0f && c1 >= 1.0f)) {
            continue;
        }
        float s0 = std::max(c0, 0.0f);
        float s1 = std::min(c1, 1.0f);
        if (s1 <= s0) {
            continue;
        }
        // Moving a cell left by its drop while lowering it by the same amount keeps it on the
        // 45-degree lean line of the cells above.
        float left = x + kCellPitch * float(i) - kCellBarDrop[i] + kCellWidth * s0;
        Color cell = lerpColor(colour, flash, hudCycleColor(left));
        cell.a = colour.a;
        addLeaningBox(renderer, cell, left, y + kCellBarDrop[i], kCellWidth * (s1 - s0), kCellBarHeights[i]);
    }
}

// The score is padded on the left with the template's leading characters, drawn dim. E.g. "12,345"
// against the nine-character "0,000,000" gives the pad "0,0" and shows 0,012,345.
float drawHudScore(Game* game, float x, Renderer* renderer, int passes, float alpha) {
    const std::string& sep = gThousandsSeparator;
    std::string templateText = "0" + sep + "000" + sep + "000";
    std::string score = formatNumber(game->player.score, true);
    std::string pad;
    if (templateText.size() > score.size()) {
        pad = templateText.substr(0, templateText.size() - score.size());
    }
    float paddedWidth = blockWidth(pad + score, kScoreScale);
    if (drawsShapes(renderer, passes)) {
        drawBlockText(*renderer, pad.c_str(), kScoreScale, fadedBy(kHudDimColor, alpha), x, kNumberTop);
        // The bright score is right-aligned within the padded width, so it sits flush with the end
        // of the pad.
        float scoreX = x + paddedWidth - blockWidth(score, kScoreScale);
        drawBlockText(*renderer, score.c_str(), kScoreScale, fadedBy(kHudColor, alpha), scoreX, kNumberTop);
    }
    // The width never drops below the template's, and it grows for scores longer than the
    // template.
    return std::max(blockWidth(templateText, kScoreScale), paddedWidth);
}

float drawHudMultiplier(Game* game, float x, Renderer* renderer, int passes, float alpha) {
    bool superbeam = game->player.superbeamRunning();
    float boxWidth = blockWidth("00x", kNumberScale);
    if (drawsShapes(renderer, passes)) {
        // During a superbeam the shown multiplier is doubled and drawn in the cycling colour.
        std::string text = multiplierText(superbeam ? 2 * game->multiplierShown : game->multiplierShown);
        float tx = x + boxWidth - blockWidth(text, kNumberScale);
        Color colour = superbeam ? hudCycleColor(tx) : kTextColor;
        drawBlockText(*renderer, text.c_str(), kNumberScale, fadedBy(colour, alpha), tx, kNumberTop);

        int n = Player::trinketsPerLevelAt(game->multiplierShown);
        // Segments narrow until all n fit in 90 units. E.g. n = 8: w = 10 needs 100 and w = 9
        // needs 93, so w = 8 is used, needing 86. Below 3 no further narrowing happens, even if
        // the bar overflows.
        int w = kSegmentWidest;
        while ((float(w) + kSegmentGap) * float(n - 1) + kLastSegmentSize > kProgressBarWidth &&
               w > kSegmentNarrowest) {
            --w;
        }
        float k = std::min(game->levelFlash / kNewSegmentFlashTime, 1.0f);
        float sx = x + boxWidth + kWidgetSpacing;
        for (int i = 0; i < n; ++i) {
            bool last = i == n - 1;
            float sw = last ? kLastSegmentSize : float(w);
            float hh = last ? kLastSegmentSize : kSegmentHeight;
            Color segment = kHudColor;
            // Segments past progressShown are dim; the last newSegments filled ones flash.
            if (i >= game->progressShown) {
                segment = kHudDimColor;
            } else if (i >= game->progressShown - game->newSegments) {
                segment = lerpColor(kTextColor, k, hudCycleColor(sx));
            }
            addLeaningBox(*renderer, fadedBy(segment, alpha), sx, kSegmentBase, sw, hh);
            sx += sw + kSegmentGap;
        }
    }
    return boxWidth + kWidgetSpacing + kProgressBarWidth;
}

float drawHudSuperbeamMeter(Game* game, float x, Renderer* renderer, int passes, float alpha) {
    const Player& player = game->player;
    bool ready = player.superbeamReady();
    std::string superbeam = getString(StrHudSuperbeam);
    std::string readyText = getString(StrHudReady);
    float columnWidth = std::max(labelWidth(readyText), labelWidth(superbeam));
    if (drawsText(renderer, passes)) {
        float cycle = game->time / kReadyBlinkCycle;
        // While ready, the label alternates every second, showing READY in the second half of each
        // two-second cycle.
        bool showReady = ready && cycle - std::floor(cycle) >= 0.5f;
        const std::string& label = showReady ? readyText : superbeam;
        Color colour = ready ? hudCycleColor(x) : kTextColor;
        float lx = x + columnWidth * 0.5f - labelWidth(label) * 0.5f;
        drawText(*renderer, label.c_str(), kLabelSize, UiFontRegular, fadedBy(colour, alpha), lx, kLabelTop);
    }
    if (drawsShapes(renderer, passes)) {
        float bx = x + columnWidth + kWidgetSpacing;
        // A dim background of all seven cells is drawn first, then the filled amount over it,
        // flashing fully while the meter is ready.
        drawCellBar(*renderer, fadedBy(kHudDimColor, alpha), 0.0f, kMeterFull, 0.0f, bx, kCellBarBase);
        drawCellBar(*renderer, fadedBy(kHudColor, alpha), 0.0f, game->meterShown, ready ? 1.0f : 0.0f, bx,
                    kCellBarBase);
        if (game->meterRise > 0.0f && !ready) {
            // The part just gained flashes while the rise settles.
            drawCellBar(*renderer, fadedBy(kHudColor, alpha), game->meterRiseFrom,
                        game->meterShown - game->meterRiseFrom, std::min(2.0f * game->meterRise, 1.0f), bx,
                        kCellBarBase);
        }
    }
    return columnWidth + kCellBarWidth + kWidgetSpacing;
}

float drawHudLives(Game* game, float x, Renderer* renderer, int passes, float alpha) {
    // One icon more than the starting lives. E.g. with initialLives 1 there are two icons, and at
    // lives 0 only the first is bright.
    int n = game->mode->initialLives() + 1;
    std::string label = getString(StrHudLives);
    float lw = labelWidth(label);
    if (drawsText(renderer, passes)) {
        drawText(*renderer, label.c_str(), kLabelSize, UiFontRegular, fadedBy(kTextColor, alpha), x, kLabelTop);
    }
    if (drawsShapes(renderer, passes)) {
        // The ship in play counts: every icon up to the life count is bright.
        float ix = x + lw + kWidgetSpacing;
        for (int i = 0; i < n; ++i) {
            Color colour = fadedBy(i <= game->player.lives ? kHudColor : kHudDimColor, alpha);
            float ox = ix + float(i) * (kLifeIconWidth + kLifeIconGap);
            Vec2 p[4];
            for (int k = 0; k < 4; ++k) {
                p[k] = {kLifeIconPoints[k].x + ox, kLifeIconPoints[k].y + kLifeIconTop};
            }
            renderer->addTriangle(colour, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            renderer->addTriangle(colour, p[0].x, p[0].y, p[2].x, p[2].y, p[3].x, p[3].y);
        }
    }
    return lw + kWidgetSpacing + kLifeIconWidth * float(n) + kLifeIconGap * float(n - 1);
}

float drawHudWaveOrZone(Game* game, float x, Renderer* renderer, int passes, float alpha) {
    std::string label;
    int number = 0;
    if (game->mode->type() == GameModeWaves) {
        label = getString(StrHudWave);
        // The cast relies on type() matching the object's class. For any other mode the label
        // stays empty and the number shows as "00".
        number = static_cast<const WavesMode*>(game->mode)->waveIndex + 1;
    } else if (game->mode->type() == GameModeEndless) {
        label = getString(StrHudZone);
        number = static_cast<const EndlessMode*>(game->mode)->zonesReached + 1;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    float lw = labelWidth(label);
    if (drawsText(renderer, passes)) {
        drawText(*renderer, label.c_str(), kLabelSize, UiFontRegular, fadedBy(kTextColor, alpha), x, kLabelTop);
    }
    if (drawsShapes(renderer, passes)) {
        drawBlockText(*renderer, text, kNumberScale, fadedBy(kTextColor, alpha), x + lw + kWidgetSpacing,
                      kNumberTop);
    }
    return lw + kWidgetSpacing + blockWidth(text, kNumberScale);
}

// The layout is rebuilt from gGame on every call, so widths follow the current texts.
void drawHud(Renderer& renderer, float alpha) {
    HudSlot layout[kHudSlotCount];
    gGame->hudLayout(layout);
    // Every widget's shapes first, then every widget's text: two runs of the batch, not ten.
    for (int pass : {int(HudPassShapes), int(HudPassText)}) {
        for (int i = 0; i < kHudSlotCount; ++i) {
            kHudWidgets[i](gGame, layout[i].x, &renderer, pass, alpha);
        }
    }
}

void Game::hudLayout(HudSlot out[kHudSlotCount]) {
    float x = kHudLeft;
    for (int i = 0; i < kHudSlotCount; ++i) {
        out[i].x = x;
        // With a null renderer each widget only measures. The next slot starts 40 units after this
        // one's width.
        out[i].width = kHudWidgets[i](this, x, nullptr, HudPassShapes | HudPassText, 1.0f);
        x += out[i].width + kWidgetGap;
    }
}

// The meter eases by gap * 5 * dt; e.g. a gap of 1 at 60 steps a second moves about 0.083.
// meterRiseFrom is captured only when a new rise starts. meterRise holds at 1 while rising, then
// decays by dt once caught up, so the flash (2 * meterRise, capped at 1) is full for 0.5 s and
// then fades. A drop clears it.
void Game::updateMultiplierMeter(float dt) {
    float gap = player.superbeamMeter - meterShown;
    if (gap > kMeterRiseGap) {
        if (meterRise == 0.0f) {
            meterRiseFrom = meterShown;
        }
        meterRise = 1.0f;
        meterShown += gap * 0.5f * dt * 10.0f;
    } else if (gap != 0.0f) {
        meterShown = player.superbeamMeter;
        if (gap < 0.0f) {
            meterRise = 0.0f;
        }
    } else {
        meterRise -= dt;
    }
    meterRise = std::max(meterRise, 0.0f);

    // Ahead and behind compare (multiplier, progress) in that order, so a higher level counts as
    // ahead whatever the progress.
    bool ahead = player.multiplier > multiplierShown ||
                 (player.multiplier == multiplierShown && player.multiplierProgress > progressShown);
    bool behind = player.multiplier < multiplierShown ||
                  (player.multiplier == multiplierShown && player.multiplierProgress < progressShown);
    if (ahead) {
        progressStepTime += dt;
        int need = Player::trinketsPerLevelAt(multiplierShown);
        // A bar shown as full waits 0.3 s before its next step, and that step is the level-up.
        float period = progressShown == need ? kFullBarHoldTime : kProgressStepTime;
        if (progressStepTime > period) {
            // Subtracting the period keeps the leftover time, so steps keep their pace across
            // frames.
            progressStepTime -= period;
            bool levelUp = progressShown == need;
            progressShown += 1;
            newSegments += 1;
            levelFlash = kLevelFlashTime;
            if (levelUp) {
                spawnMultiplierLevelUp(*this, multiplierShown + 1, player.superbeamRunning());
                playCue("combo_up");
            }
        }
        // The level-up step leaves progressShown at need + 1, which is caught here.
        if (progressShown > Player::trinketsPerLevelAt(multiplierShown)) {
            // The new level starts empty, as the Player's progress does; starting at one segment would
            // put the shown state ahead of the Player and the catch-up would wipe the level flash.
            progressShown = 0;
            multiplierShown += 1;
        }
    } else {
        progressStepTime = 0.0f;
        // Falling behind, such as a multiplier loss, snaps the display at once and cancels any
        // flash.
        if (behind) {
            multiplierShown = player.multiplier;
            progressShown = player.multiplierProgress;
            newSegments = 0;
            levelFlash = 0.0f;
        }
    }
    // The flash and the new-segment highlight both end when levelFlash runs out.
    levelFlash -= dt;
    if (levelFlash <= 0.0f) {
        newSegments = 0;
        levelFlash = 0.0f;
    }
}
