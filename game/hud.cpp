// The HUD's display state, which eases toward the Player's values; the bar's drawing is still to come.
#include "game/hud.h"

#include "game/effects/hud_effects.h"
#include "game/game.h"
#include "game/sound_cues.h"

#include <algorithm>

namespace {

constexpr float kMeterRiseGap = 0.05f;
constexpr float kProgressStepTime = 0.1f;
constexpr float kFullBarHoldTime = 0.3f;
constexpr float kLevelFlashTime = 1.5f;
constexpr float kWidgetGap = 40.0f;
constexpr float kHudLeft = 8.0f;

// The trinket value of one multiplier level, as the Player counts it.
int trinketsPerLevelAt(int multiplier) {
    float factor = multiplier <= 14 ? 0.18f : 0.25f;
    return std::min(int(float(multiplier) * factor + 5.0f), 12);
}

}  // namespace

// The widgets' drawing and measuring come with the HUD's drawing.
void drawHud(Renderer&, float) {}
float drawHudScore(Game*, float, Renderer*, int, float) { return 0.0f; }
float drawHudMultiplier(Game*, float, Renderer*, int, float) { return 0.0f; }
float drawHudSuperbeamMeter(Game*, float, Renderer*, int, float) { return 0.0f; }
float drawHudLives(Game*, float, Renderer*, int, float) { return 0.0f; }
float drawHudWaveOrZone(Game*, float, Renderer*, int, float) { return 0.0f; }
Color hudCycleColor(float) { return Color{255, 255, 255, 255}; }
void drawCellBar(Renderer&, const Color&, float, float, float, float, float) {}

void Game::hudLayout(HudSlot out[kHudSlotCount]) {
    using Widget = float (*)(Game*, float, Renderer*, int, float);
    const Widget widgets[kHudSlotCount] = {drawHudScore, drawHudMultiplier, drawHudSuperbeamMeter, drawHudLives,
                                           drawHudWaveOrZone};
    float x = kHudLeft;
    for (int i = 0; i < kHudSlotCount; ++i) {
        out[i].x = x;
        out[i].width = widgets[i](this, x, nullptr, HudPassShapes | HudPassText, 1.0f);
        x += out[i].width + kWidgetGap;
    }
}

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

    bool ahead = player.multiplier > multiplierShown ||
                 (player.multiplier == multiplierShown && player.multiplierProgress > progressShown);
    bool behind = player.multiplier < multiplierShown ||
                  (player.multiplier == multiplierShown && player.multiplierProgress < progressShown);
    if (ahead) {
        progressStepTime += dt;
        int need = trinketsPerLevelAt(multiplierShown);
        float period = progressShown == need ? kFullBarHoldTime : kProgressStepTime;
        if (progressStepTime > period) {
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
        if (progressShown > trinketsPerLevelAt(multiplierShown)) {
            progressShown -= trinketsPerLevelAt(multiplierShown);
            multiplierShown += 1;
        }
    } else {
        progressStepTime = 0.0f;
        if (behind) {
            multiplierShown = player.multiplier;
            progressShown = player.multiplierProgress;
            newSegments = 0;
            levelFlash = 0.0f;
        }
    }
    levelFlash -= dt;
    if (levelFlash <= 0.0f) {
        newSegments = 0;
        levelFlash = 0.0f;
    }
}
