// The effects over the HUD: numbers popping out of their widgets, the lost life's icon and the delayed
// SUPERBEAM READY flash, all on the HUD list's own clock.
#include "game/effects/hud_effects.h"

#include "engine/model.h"
#include "engine/random.h"
#include "engine/window.h"
#include "game/effects/fx_classes.h"
#include "game/game_test_support.h"
#include "game/hud.h"
#include "game/palette.h"
#include "text/block_font.h"

#include <string>

namespace {

// The HUD list's clock for every test here; each pop asserts its start equals this value, so an
// effect timed from another list's clock or from zero fails.
constexpr float kClock = 2.5f;

class HudEffectsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Set after the base fixture's SetUp, so it overrides whatever clock GameFixture leaves on
        // the HUD list.
        game->fxHud.clock = kClock;
    }

    float slotX(int slot) {
        // Positions come from the game's own layout, so expectations follow the layout rather than
        // hard-coded x values.
        HudSlot layout[kHudSlotCount];
        game->hudLayout(layout);
        return layout[slot].x;
    }

    // The one effect the spawner added, of the expected kind.
    template <typename Kind>
    Kind* onlyEffect() {
        // EXPECT keeps the test running and the nullptr return lets the caller ASSERT, because
        // gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(game->fxHud.items.size(), 1u);
        if (game->fxHud.items.size() != 1u) {
            return nullptr;
        }
        Kind* fx = dynamic_cast<Kind*>(game->fxHud.items[0]);
        EXPECT_NE(fx, nullptr);
        return fx;
    }

    void clearEffects() {
        // The list holds raw pointers, so each effect is deleted before the vector is cleared; the
        // next case then starts empty and onlyEffect sees exactly one item.
        for (FX* fx : game->fxHud.items) {
            delete fx;
        }
        game->fxHud.items.clear();
    }
};

// Grows from (x, y) on a sine-out and fades out linearly in its colour.
void expectPop(const FX& fx, float duration, float endScale, Color colour, float x, float y, float dx, float dy) {
    EXPECT_FLOAT_EQ(fx.start, kClock);
    EXPECT_FLOAT_EQ(fx.duration, duration);
    EXPECT_EQ(fx.flags, TweenPosition | TweenRotationScale | TweenColor);
    EXPECT_FLOAT_EQ(fx.x, x);
    EXPECT_FLOAT_EQ(fx.y, y);
    EXPECT_FLOAT_EQ(fx.dx, dx);
    EXPECT_FLOAT_EQ(fx.dy, dy);
    EXPECT_FLOAT_EQ(fx.rotation, 0.0f);
    EXPECT_FLOAT_EQ(fx.dRotation, 0.0f);
    EXPECT_FLOAT_EQ(fx.scale, 1.0f);
    // dScale is the change, not the end value: an end scale of 8 gives 7.
    EXPECT_FLOAT_EQ(fx.dScale, endScale - 1.0f);
    EXPECT_EQ(fx.color, colour);
    EXPECT_EQ(fx.dRed, 0);
    // The alpha change cancels the starting alpha, so every pop ends fully transparent.
    EXPECT_EQ(fx.dAlpha, -int(colour.a));
    EXPECT_EQ(fx.positionEasing, easeSineOut);
    EXPECT_EQ(fx.rotationScaleEasing, easeSineOut);
    EXPECT_EQ(fx.colorEasing, easeLinear);
}

TEST_F(HudEffectsTest, MultiplierTextPopsOutOfItsWidgetRightAligned) {
    struct Case {
        int value;
        bool levelUp;
        const char* text;
        float duration;
        float drop;
        float endScale;
    };
    // A level-up pop is faster, drops further and grows more: 0.6 s, 96 down, scale 8, against 1.2
    // s, 64 and 4.
    const Case cases[] = {{12, true, "12x", 0.6f, 96.0f, 8.0f}, {3, false, "3x", 1.2f, 64.0f, 4.0f}};
    const Color colour = kGold;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        spawnMultiplierText(*game, c.value, c.levelUp, &colour);
        FxText* fx = onlyEffect<FxText>();
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->text, c.text);
        EXPECT_FLOAT_EQ(fx->cellScale, 3.0f);
        // Right alignment: the text starts where a "00x" at scale 3 would, moved right by however
        // much narrower it is, so "3x" starts further right than "12x".
        const float x0 = slotX(HudMultiplier) + measureBlockText("00x", 3.0f).x - measureBlockText(c.text, 3.0f).x;
        // The end size is measured at the grown cell scale, 3 × 8 = 24 for the level-up case.
        const Vec2 end = measureBlockText(c.text, 3.0f * c.endScale);
        // At its end the enlarged text is centred below the widget's number.
        expectPop(*fx, c.duration, c.endScale, colour, x0, 7.0f, -end.x * 0.5f, -end.y * 0.5f + c.drop);
        clearEffects();
    }
}

TEST_F(HudEffectsTest, LevelUpDuringTheSuperbeamShowsTheDoubledValueInACycleColour) {
    // Width 1280 and the scripted draw 16384 put the cycle colour at 16384 / 32767 × 1280, about
    // 640.
    gVirtualWidth = 1280;
    scriptRandomValues({16384});
    // With the last argument true the shown value is doubled, 12 to "24x", and the scale change of
    // 7 gives the end scale of 8.
    spawnMultiplierLevelUp(*game, 12, true);
    FxText* fx = onlyEffect<FxText>();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->text, "24x");
    EXPECT_EQ(fx->color, hudCycleColor(16384.0f / 32767.0f * 1280.0f));
    EXPECT_FLOAT_EQ(fx->duration, 0.6f);
    EXPECT_FLOAT_EQ(fx->dScale, 7.0f);
    clearEffects();

    // With false the value is shown as is, in white.
    spawnMultiplierLevelUp(*game, 12, false);
    fx = onlyEffect<FxText>();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->text, "12x");
    EXPECT_EQ(fx->color, kWhite);
}

TEST_F(HudEffectsTest, WaveBannerPopsTheTwoDigitNumberAfterTheLabel) {
    struct Case {
        int number;
        const char* label;
        const char* text;
    };
    // Numbers are padded to two digits, so 5 shows as "05".
    const Case cases[] = {{5, "wave", "05"}, {12, "zone", "12"}, {30, "", "30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        spawnWaveBanner(*game, c.number, c.label);
        FxText* fx = onlyEffect<FxText>();
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->text, c.text);
        EXPECT_FLOAT_EQ(fx->cellScale, 3.0f);
        // The number starts after the label, measured at scale 2, plus a 10-unit gap.
        const float x0 = slotX(HudWaveOrZone) + measureBlockText(c.label, 2.0f).x + 10.0f;
        // 24 is the cell scale 3 times the end scale 8.
        const Vec2 end = measureBlockText(c.text, 24.0f);
        expectPop(*fx, 0.6f, 8.0f, kWhite, x0, 7.0f, -end.x * 0.5f, -end.y * 0.5f + 96.0f);
        clearEffects();
    }
}

TEST_F(HudEffectsTest, LostLifeIconDropsFromTheIconThatTurnsDim) {
    game->player.lives = 0;
    spawnLifeLostIcon(*game, game->player);
    EXPECT_TRUE(game->fxHud.items.empty()) << "the hit that ends the game drops no icon";

    float xs[2] = {0.0f, 0.0f};
    const int lives[2] = {1, 3};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(lives[i]);
        game->player.lives = lives[i];
        spawnLifeLostIcon(*game, game->player);
        FxModel* fx = onlyEffect<FxModel>();
        ASSERT_NE(fx, nullptr);
        ASSERT_NE(fx->model, nullptr);
        ASSERT_EQ(fx->model->triangles.size(), 2u);
        EXPECT_EQ(fx->model->colours[0], kWhite);
        EXPECT_EQ(fx->model->triangles[1].p2, (Vec2{0.0f, 10.0f}));
        // The x is passed back as the effect's own value because it is checked separately below,
        // against the life count.
        expectPop(*fx, 1.2f, 8.0f, kWhite, fx->x, 18.0f, 0.0f, 96.0f);
        xs[i] = fx->x;
        clearEffects();
    }
    // One life and three lives lie two steps apart, so each remaining life moves the icon 24 units
    // right.
    EXPECT_FLOAT_EQ(xs[1] - xs[0], 48.0f);
    EXPECT_GT(xs[0], slotX(HudLives));
}

TEST_F(HudEffectsTest, SuperbeamReadyFlashWaitsHalfASecondThenRunsFourAndAHalf) {
    spawnSuperBeamReadyHud(*game);
    FxSuperBeamReadyHUD* fx = onlyEffect<FxSuperBeamReadyHUD>();
    ASSERT_NE(fx, nullptr);
    // The flash is delayed 0.5 s past the clock, so it ends at 2.5 + 0.5 + 4.5 = 7.5.
    EXPECT_FLOAT_EQ(fx->start, kClock + 0.5f);
    EXPECT_FLOAT_EQ(fx->duration, 4.5f);
    EXPECT_EQ(fx->flags, 0);
    EXPECT_EQ(fx->color, kWhite);
    // Advancing 4.9 puts the list at 7.4, just inside 7.5; a further 0.2 reaches 7.6 and the
    // effect is removed.
    game->fxHud.update(4.9f);
    EXPECT_EQ(game->fxHud.items.size(), 1u) << "still within start + duration";
    game->fxHud.update(0.2f);
    EXPECT_TRUE(game->fxHud.items.empty());
}

}  // namespace
