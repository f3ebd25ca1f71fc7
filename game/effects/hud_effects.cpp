// Effects drawn over the HUD: multiplier and wave numbers, the lost life and the SUPERBEAM READY flash.
#include "game/effects/hud_effects.h"

#include "engine/model.h"
#include "engine/random.h"
#include "engine/window.h"
#include "game/effects/fx_classes.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game/player.h"
#include "text/block_font.h"
#include "text/format.h"
#include "text/ui_text.h"

#include <cstdio>
#include <string>

namespace {

// Every HUD effect starts on the bar's top line; the life icon on the icons' middle.
constexpr float kHudEffectTop = 7.0f;
// The life effect starts on the icon row, below the number effects.
constexpr float kLifeIconTop = 18.0f;
constexpr float kNumberScale = 3.0f;
constexpr float kWidgetSpacing = 10.0f;

// A level-up pops faster, drops further and grows larger than an ordinary multiplier change.
constexpr float kLevelUpDuration = 0.6f;
constexpr float kLevelUpDrop = 96.0f;
constexpr float kLevelUpScale = 8.0f;
constexpr float kMultiplierDuration = 1.2f;
constexpr float kMultiplierDrop = 64.0f;
constexpr float kMultiplierScale = 4.0f;

constexpr float kBannerDuration = 0.6f;
constexpr float kBannerDrop = 96.0f;
constexpr float kBannerScale = 8.0f;
constexpr float kBannerLabelScale = 2.0f;

constexpr float kLifeIconDuration = 1.2f;
constexpr float kLifeIconDrop = 96.0f;
constexpr float kLifeIconScale = 8.0f;
// Pitch is the distance between neighbouring life icons, and half is the diamond's half width.
constexpr float kLifeIconPitch = 24.0f;
constexpr float kLifeIconHalf = 10.0f;

// The ready flash starts half a second after it is spawned, on the HUD list's clock.
constexpr float kReadyDelay = 0.5f;
constexpr float kReadyDuration = 4.5f;

float hudSlotX(Game& game, int slot) {
    // The whole layout is rebuilt on each call just to read one slot's x.
    HudSlot layout[kHudSlotCount];
    game.hudLayout(layout);
    return layout[slot].x;
}

// Grows from the widget on a sine-out while it drops and fades: at its end the enlarged text or icon is
// centred on (x, y + drop).
void setupPop(FX& fx, FxList& list, float duration, float endScale, Color colour, float x, float y,
              float endX, float endY) {
    // Starts now on the list's clock. Rotation stays 0, scale grows from 1, and alpha falls
    // linearly to 0 while the colour holds.
    fx.setup(list.clock, duration, true, easeSineOut, true, 0.0f, 0.0f, 1.0f, endScale, easeSineOut, true, colour,
             withAlpha(colour, 0), easeLinear, x, y, endX, endY);
}

}  // namespace

void spawnMultiplierText(Game& game, int value, bool levelUp, const Color* color) {
    char text[16];
    std::snprintf(text, sizeof text, "%dx", value);
    // Right-aligned in a field as wide as "00x", like the widget's own number.
    float x0 = hudSlotX(game, HudMultiplier) + measureBlockText("00x", kNumberScale).x -
               measureBlockText(text, kNumberScale).x;
    float duration = levelUp ? kLevelUpDuration : kMultiplierDuration;
    float drop = levelUp ? kLevelUpDrop : kMultiplierDrop;
    float endScale = levelUp ? kLevelUpScale : kMultiplierScale;
    // Measured at the end scale, so the end point puts the enlarged text's centre at x0 and half
    // its height above the drop line.
    Vec2 size = measureBlockText(text, kNumberScale * endScale);
    // A null colour gives white.
    Color colour = color != nullptr ? *color : kWhite;
    FxText* fx = new FxText(text, kNumberScale);
    setupPop(*fx, game.fxHud, duration, endScale, colour, x0, kHudEffectTop, x0 - size.x * 0.5f,
             kHudEffectTop - size.y * 0.5f + drop);
    game.fxHud.items.push_back(fx);
}

void spawnMultiplierLevelUp(Game& game, int multiplier, bool superBeamRunning) {
    int value = multiplier;
    Color colour = kWhite;
    if (superBeamRunning) {
        value = 2 * multiplier;
        // While the SUPERBEAM runs, the shown value doubles and the colour comes from a random
        // point of the HUD cycle.
        colour = hudCycleColor(randomUnit() * float(gVirtualWidth));
    }
    spawnMultiplierText(game, value, true, &colour);
}

void spawnWaveBanner(Game& game, int number, const std::string& label) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    // The number sits just after the label, one widget spacing away.
    float x0 = hudSlotX(game, HudWaveOrZone) + measureBlockText(label.c_str(), kBannerLabelScale).x + kWidgetSpacing;
    Vec2 size = measureBlockText(text, kNumberScale * kBannerScale);
    FxText* fx = new FxText(text, kNumberScale);
    setupPop(*fx, game.fxHud, kBannerDuration, kBannerScale, kWhite, x0, kHudEffectTop, x0 - size.x * 0.5f,
             kHudEffectTop - size.y * 0.5f + kBannerDrop);
    game.fxHud.items.push_back(fx);
}

void spawnLifeLostIcon(Game& game, const Player& player) {
    int lives = player.lives;
    // With no lives left there is no icon to pop.
    if (lives <= 0) {
        return;
    }
    // The icon that is about to turn dim, measured as the widget measures its label.
    float labelWidth = measureText(getString(StrHudLives).c_str(), UiFontRegular, 2.0f);
    // Icon index `lives`, plus half an icon, is the centre of the icon that dims.
    float x = labelWidth + kWidgetSpacing + hudSlotX(game, HudLives) + float(lives) * kLifeIconPitch + kLifeIconHalf;
    TriangleModel* diamond = new TriangleModel();
    // The two triangles form a diamond 20 units wide and tall, centred on the origin.
    diamond->addTriangle({{-kLifeIconHalf, 0.0f}, {0.0f, -kLifeIconHalf}, {kLifeIconHalf, 0.0f}}, kWhite);
    diamond->addTriangle({{-kLifeIconHalf, 0.0f}, {kLifeIconHalf, 0.0f}, {0.0f, kLifeIconHalf}}, kWhite);
    FxModel* fx = new FxModel();
    fx->model = diamond;
    setupPop(*fx, game.fxHud, kLifeIconDuration, kLifeIconScale, kWhite, x, kLifeIconTop, x,
             kLifeIconTop + kLifeIconDrop);
    game.fxHud.items.push_back(fx);
}

void spawnSuperBeamReadyHud(Game& game) {
    FxSuperBeamReadyHUD* fx = new FxSuperBeamReadyHUD();
    // The effect is delayed, with no tracks set; its draw reads only t.
    fx->start = game.fxHud.clock + kReadyDelay;
    fx->duration = kReadyDuration;
    fx->flags = 0;
    fx->color = kWhite;
    game.fxHud.items.push_back(fx);
}
