// Effects of enemies: which effects each spawner adds to which list, when they start on that list's
// clock, the values they carry and the order of their random draws; and an explosion on screen.
#include "game/effects/enemy_effects.h"

#include "app/sprite_sheets.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/texture.h"
#include "game/background_scene.h"
#include "game/effects/fx_classes.h"
#include "game/palette.h"
#include "game/game_test_support.h"
#include "support/gl_context.h"
#include "support/sprite_sheets_guard.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Scripted random values are read as fractions of kMax: 0 picks the low end of a range and kMax
// the high end.
constexpr int kMax = 32767;
constexpr int kHalf = 16384;   // 16384 / 32767: a hair over 0.5

// Three clearly different colours, so a test can tell which palette index a draw chose: draw 1
// gives kPaletteB and draw 2 gives kPaletteC.
const Color kPaletteA{200, 10, 10, 255};
const Color kPaletteB{10, 200, 10, 255};
const Color kPaletteC{10, 10, 200, 255};

// An enemy with three debris colours.
class PaletteEnemy : public TestEnemy {
public:
    // The size is stored as an int in the explosion field; the test cases below show the spawners'
    // output changing with it.
    PaletteEnemy(Game* game, float x, float y, ExplosionSize size) : TestEnemy(game, 0, x, y) {
        explosion = int(size);
    }
    int paletteSize() const override { return 3; }
    // Precondition: index is 0, 1 or 2, matching paletteSize(); no other value is checked.
    Color paletteColor(int index) const override {
        const Color colours[3] = {kPaletteA, kPaletteB, kPaletteC};
        return colours[index];
    }
};

// The kind of each effect in a list, as short names.
std::string kindOf(const FX* fx) {
    // The first matching cast wins, so an effect that is both an FxMorphTriangle and an FxTriangle
    // is reported as a shard, never as a triangle.
    if (dynamic_cast<const FxModel*>(fx)) return "model";
    if (dynamic_cast<const FxHollowPolygon*>(fx)) return "ring";
    if (dynamic_cast<const FxMorphTriangle*>(fx)) return "shard";
    if (dynamic_cast<const FxTriangle*>(fx)) return "triangle";
    if (dynamic_cast<const FxSprite*>(fx)) return "sprite";
    if (dynamic_cast<const FxSpawnPatrol*>(fx)) return "patrol";
    if (dynamic_cast<const FxMissileDisappear*>(fx)) return "missile";
    return "other";
}

// Names come back in list order, so comparing with a Kinds vector checks both the order and the
// count.
std::vector<std::string> kinds(const FxList& list) {
    std::vector<std::string> out;
    for (const FX* fx : list.items) {
        out.push_back(kindOf(fx));
    }
    return out;
}

using Kinds = std::vector<std::string>;

// Frees each effect and empties the list so a looped case starts from nothing; the list's clock is
// kept, so starts still come from 10 and 3.
void clearList(FxList& list) {
    for (FX* fx : list.items) {
        delete fx;
    }
    list.items.clear();
}

// Eleven draws of a triangle debris piece: start distance, spread, flight, push, rotation start and
// end, scale start and end, palette choice, duration, delay.
std::vector<int> triangleDraws(int palette) {
    // Traced in HitDebrisPieceValuesFollowTheirDraws, these draws give: rotation change 0.2 from
    // the end draw kMax, scale 2 growing to 7 from draws 0 and kMax, duration 1.25 from kMax, and
    // delay 0, which leaves the start on the list's clock.
    return {0, kHalf, 0, 0, 0, kMax, 0, kMax, palette, kMax, 0};
}

// This gives the offset of the sprite's region from frame frameIndex: 0 means exactly that frame
// and 1 the next one. fx must be an FxSprite, because the cast is unchecked.
float sprite(int frameIndex, const FX* fx) {
    return float(static_cast<const FxSprite*>(fx)->region - &gSpriteTable[frameIndex]);
}

class EnemyEffectsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The lists keep clocks of their own; starts must come from the list an effect joins.
        game->fxLow.clock = 10.0f;
        game->fxGlow.clock = 3.0f;
        // The lists must start empty so that item indices in the tests count only the effects each
        // test spawns.
        ASSERT_TRUE(game->fxLow.items.empty());
        ASSERT_TRUE(game->fxGlow.items.empty());
    }
    // Built before any scripted draws: the enemy's spawn portal draws values of its own.
    PaletteEnemy* enemyAt(float x, float y, ExplosionSize size) {
        // The enemy is added to game->enemies like a live enemy; the test keeps only the raw
        // pointer.
        auto* enemy = new PaletteEnemy(game, x, y, size);
        game->enemies.push_back(enemy);
        return enemy;
    }
};

} // namespace

TEST_F(EnemyEffectsTest, ExplosionEffectsBySize) {
    // For each size, this lists the expected glow kinds, the shard count, the start wedge's outer
    // radius and the bounds of each shard's final reach. The medium and large bounds are 1.6 times
    // the small ones: 128 * 1.6 = 204.8 and 192 * 1.6 = 307.2.
    struct Case {
        ExplosionSize size;
        Kinds glow;
        int shards;
        float innerRadius;
        float outerMin;
        float outerMax;
    };
    const Case cases[] = {
        {ExplosionSize::Small, {}, 4, 48.0f, 128.0f, 192.0f},
        {ExplosionSize::Medium, {"model"}, 12, 24.0f, 204.8f, 307.2f},
        {ExplosionSize::Large, {"model", "ring", "ring", "ring"}, 12, 24.0f, 204.8f, 307.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.size));
        // Both lists are cleared per size, so each case sees only its own effects; the enemies
        // themselves pile up in game->enemies.
        clearList(game->fxLow);
        clearList(game->fxGlow);
        const Enemy* enemy = enemyAt(700.0f, 300.0f, c.size);
        // No draws are scripted here, so every expectation is a bound that holds for whatever the
        // seeded generator gives.
        spawnEnemyExplosion(*game, *enemy);
        EXPECT_EQ(kinds(game->fxGlow), c.glow);
        ASSERT_EQ(kinds(game->fxLow), Kinds(std::size_t(c.shards), "shard"));
        for (const FX* fx : game->fxLow.items) {
            const auto* shard = static_cast<const FxMorphTriangle*>(fx);
            // The start wedge reaches innerRadius out from the enemy; the shard flies out to rb.
            EXPECT_NEAR(std::hypot(shard->from[1].x - 700.0f, shard->from[1].y - 300.0f), c.innerRadius, 1e-3f);
            EXPECT_EQ(shard->from[0], (Vec2{700.0f, 300.0f}));
            const Vec2 end = shard->from[1] + shard->delta[1];
            const float reach = std::hypot(end.x - 700.0f, end.y - 300.0f);
            EXPECT_GE(reach, c.outerMin - 1e-3f);
            EXPECT_LE(reach, c.outerMax + 1e-3f);
            // Starts fall between the low list's clock of 10 and 10.1, so the delay is at most 0.1
            // s.
            EXPECT_GE(fx->start, 10.0f);
            EXPECT_LE(fx->start, 10.1f);
            // Each shard starts at alpha 192 and fades fully to 0.
            EXPECT_EQ(fx->color.a, 192);
            EXPECT_EQ(fx->dAlpha, -192);
            EXPECT_EQ(fx->flags, TweenColor);
        }
    }
}

TEST_F(EnemyEffectsTest, ExplosionFlashIsAGrowingFaintHexagonInTheArenaColour) {
    spawnExplosionFlash(*game, ExplosionSize::Medium, 1440.0f, 800.0f);
    ASSERT_EQ(kinds(game->fxGlow), Kinds{"model"});
    const auto* flash = static_cast<const FxModel*>(game->fxGlow.items[0]);
    // A start of 3 is the glow list's clock, which confirms the flash joined fxGlow.
    EXPECT_EQ(flash->start, 3.0f);
    EXPECT_EQ(flash->duration, 0.75f);
    EXPECT_EQ(flash->x, 1440.0f);
    EXPECT_EQ(flash->y, 800.0f);
    EXPECT_EQ(flash->flags, TweenRotationScale | TweenColor);
    // The flash grows from a scale of 400 to 600 over its 0.75 s.
    EXPECT_EQ(flash->scale, 400.0f);
    EXPECT_EQ(flash->dScale, 200.0f);
    EXPECT_EQ(flash->dRotation, 0.0f);
    EXPECT_EQ(flash->rotationScaleEasing, easeSineOut);
    // The flash is white at alpha 18, fading to 0, with no red shift.
    EXPECT_EQ(flash->color, (Color{255, 255, 255, 18}));
    EXPECT_EQ(flash->dAlpha, -18);
    EXPECT_EQ(flash->dRed, 0);
    // Six wedges from the centre to unit-circle corners k and k + 1 sixths of a turn apart form a
    // unit hexagon, which the scale then enlarges.
    ASSERT_EQ(flash->model->triangles.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        const Triangle& t = flash->model->triangles[k];
        EXPECT_EQ(t.p0, (Vec2{0.0f, 0.0f}));
        EXPECT_NEAR(std::hypot(t.p1.x, t.p1.y), 1.0f, 1e-5f);
        EXPECT_NEAR(t.p1.x, std::cos(float(k) * kTwoPi / 6.0f), 1e-5f);
        EXPECT_NEAR(t.p1.y, std::sin(float(k) * kTwoPi / 6.0f), 1e-5f);
        EXPECT_NEAR(t.p2.x, std::cos(float(k + 1) * kTwoPi / 6.0f), 1e-5f);
        // The far corner of the arena gives the far colour.
        EXPECT_EQ(flash->model->colours[k], (Color{252, 76, 207, 255}));
    }
    // A small explosion adds no flash, so the glow list still holds only the medium flash.
    spawnExplosionFlash(*game, ExplosionSize::Small, 10.0f, 10.0f);
    EXPECT_EQ(game->fxGlow.items.size(), 1u);
}

TEST_F(EnemyEffectsTest, LargeExplosionRingsStartTogetherInPaletteColourZero) {
    spawnEnemyExplosion(*game, *enemyAt(300.0f, 200.0f, ExplosionSize::Large));
    // The glow list holds the flash model first and then the three rings, which is why rings are
    // read from items 1 to 3.
    ASSERT_EQ(game->fxGlow.items.size(), 4u);
    const float thicknesses[3] = {64.0f, 128.0f, 192.0f};
    for (int i = 0; i < 3; ++i) {
        const auto* ring = static_cast<const FxHollowPolygon*>(game->fxGlow.items[std::size_t(i + 1)]);
        EXPECT_EQ(ring->sides, 7);
        EXPECT_EQ(ring->radius, 600.0f);
        EXPECT_EQ(ring->thickness, thicknesses[i]);
        // All three rings start together on the glow clock, in palette colour 0 at alpha 128
        // fading to 0.
        EXPECT_EQ(ring->start, 3.0f);
        EXPECT_EQ(ring->duration, 0.8f);
        EXPECT_EQ(ring->color, withAlpha(kPaletteA, 128));
        EXPECT_EQ(ring->dAlpha, -128);
        EXPECT_EQ(ring->rotation, 0.0f);
        EXPECT_FLOAT_EQ(ring->dRotation, kHalfPi);
        // Each ring scales from 0.4 to 1.0 while turning a quarter turn.
        EXPECT_FLOAT_EQ(ring->scale, 0.4f);
        EXPECT_FLOAT_EQ(ring->dScale, 0.6f);
        EXPECT_EQ(ring->x, 300.0f);
        EXPECT_EQ(ring->flags, TweenRotationScale | TweenColor);
    }
}

TEST_F(EnemyEffectsTest, HollowRingsHonourTheirListAndDelay) {
    FxList list;
    list.clock = 7.0f;
    // A start of 7.25 is the list's own clock of 7 plus the 0.25 delay, and the given alpha of 4
    // is replaced by 128.
    spawnHollowRings(list, 300.0f, 0.25f, 2.0f, Color{1, 2, 3, 4}, 5.0f, 6.0f);
    ASSERT_EQ(kinds(list), (Kinds{"ring", "ring", "ring"}));
    for (const FX* fx : list.items) {
        EXPECT_EQ(fx->start, 7.25f);
        EXPECT_EQ(fx->duration, 2.0f);
        EXPECT_EQ(fx->color, (Color{1, 2, 3, 128}));
    }
}

TEST_F(EnemyEffectsTest, SmallExplosionDrawsInTheListedOrder) {
    // Palette choice, then the reach, then the shards' turn A, then per shard: tip, duration, delay.
    std::vector<int> draws = {2, kMax, 0};
    draws.insert(draws.end(), {kMax, 0, kMax});   // shard 0: tip 64, duration 0.75, delay 0.1
    draws.insert(draws.end(), {0, kMax, 0});      // shard 1: tip 0, duration 1.35, delay 0
    const Enemy* enemy = enemyAt(100.0f, 100.0f, ExplosionSize::Small);
    scriptRandomValues(draws);
    spawnEnemyExplosion(*game, *enemy);
    ASSERT_EQ(game->fxLow.items.size(), 4u);
    // halfWidth is 2 pi / 48, 7.5 degrees, half the angle of a wedge.
    const float halfWidth = kTwoPi / 48.0f;
    const auto* first = static_cast<const FxMorphTriangle*>(game->fxLow.items[0]);
    // The palette draw of 2 picks kPaletteC, at alpha 192.
    EXPECT_EQ(first->color, withAlpha(kPaletteC, 192));
    // Angle 0: the end triangle runs from 64 to 192 units along -7.5 degrees, its third corner at +7.5.
    const Vec2 tip = first->from[0] + first->delta[0];
    const Vec2 outer = first->from[1] + first->delta[1];
    const Vec2 outer2 = first->from[2] + first->delta[2];
    EXPECT_NEAR(tip.x, 100.0f + 64.0f * std::cos(halfWidth), 1e-3f);
    EXPECT_NEAR(tip.y, 100.0f - 64.0f * std::sin(halfWidth), 1e-3f);
    EXPECT_NEAR(outer.x, 100.0f + 192.0f * std::cos(halfWidth), 1e-3f);
    EXPECT_NEAR(outer2.y, 100.0f + 192.0f * std::sin(halfWidth), 1e-3f);
    EXPECT_FLOAT_EQ(first->duration, 0.75f);
    // The delay draw kMax adds 0.1 to the clock of 10.
    EXPECT_FLOAT_EQ(first->start, 10.1f);
    EXPECT_EQ(first->morphEasing, easeSineOut);
    // The next shard a quarter turn on.
    const auto* second = static_cast<const FxMorphTriangle*>(game->fxLow.items[1]);
    const Vec2 secondTip = second->from[0] + second->delta[0];
    EXPECT_NEAR(secondTip.x, 100.0f, 1e-3f);
    // Turned to 90 degrees, the start wedge's corner at -7.5 degrees lies 48 cos(7.5 degrees)
    // below the centre, and the tip draw of 0 leaves the tip on the centre line, x = 100.
    EXPECT_NEAR(second->from[1].y, 100.0f + 48.0f * std::cos(halfWidth), 1e-3f);
    EXPECT_FLOAT_EQ(second->duration, 1.35f);
    // The delay draw of 0 puts this shard's start on the clock itself.
    EXPECT_FLOAT_EQ(second->start, 10.0f);
}

TEST_F(EnemyEffectsTest, MorphShardsNeedAtLeastOne) {
    FxList list;
    // A count of 0 adds nothing, even with every other argument given.
    spawnMorphShards(list, 0, 10.0f, 20.0f, kWhite, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(list.items.empty());
}

TEST_F(EnemyEffectsTest, HitDebrisAlternatesListsAndTurnsToSprites) {
    struct Case {
        ExplosionSize size;
        Kinds low;
        Kinds glow;
    };
    const Case cases[] = {
        // Pieces 0, 2, 4, 6 go low and 1, 3, 5 glow; 0 to 2 are triangles.
        {ExplosionSize::Medium, {"triangle", "triangle", "sprite", "sprite"}, {"triangle", "sprite", "sprite"}},
        {ExplosionSize::Large, {"triangle", "triangle", "sprite", "sprite"}, {"triangle", "sprite", "sprite"}},
        // Five pieces: 0 and 1 are triangles.
        {ExplosionSize::Small, {"triangle", "sprite", "sprite"}, {"triangle", "sprite"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.size));
        clearList(game->fxLow);
        clearList(game->fxGlow);
        // No draws are scripted, so the loops below check ranges rather than exact values.
        spawnHitDebris(*game, game->player, *enemyAt(500.0f, 400.0f, c.size));
        EXPECT_EQ(kinds(game->fxLow), c.low);
        EXPECT_EQ(kinds(game->fxGlow), c.glow);
        for (const FxList* list : {&game->fxLow, &game->fxGlow}) {
            for (const FX* fx : list->items) {
                // Each piece's start is measured against the clock of the list it joined, not
                // against a shared clock.
                EXPECT_GE(fx->start, list->clock);
                EXPECT_LE(fx->start, list->clock + 0.1f);
                EXPECT_GE(fx->duration, 0.75f);
                EXPECT_LE(fx->duration, 1.25f);
                EXPECT_EQ(fx->flags, TweenPosition | TweenRotationScale | TweenColor);
                if (kindOf(fx) == "sprite") {
                    // Debris sprites use only frames 16 to 18.
                    const float frame = sprite(16, fx);
                    EXPECT_GE(frame, 0.0f);
                    EXPECT_LE(frame, 2.0f);
                }
            }
        }
    }
}

TEST_F(EnemyEffectsTest, HitDebrisPieceValuesFollowTheirDraws) {
    // The player left of the enemy: the push is along +x.
    game->player.position = {300.0f, 400.0f};
    std::vector<int> draws = triangleDraws(1);
    const Enemy* enemy = enemyAt(500.0f, 400.0f, ExplosionSize::Small);
    scriptRandomValues(draws);
    spawnHitDebris(*game, game->player, *enemy);
    const FX* piece = game->fxLow.items[0];
    // Start 4 out along angle 0; end 96 further plus the push of 32.
    EXPECT_FLOAT_EQ(piece->x, 504.0f);
    EXPECT_FLOAT_EQ(piece->y, 400.0f);
    EXPECT_NEAR(piece->dx, 128.0f, 1e-2f);
    EXPECT_NEAR(piece->dy, 0.0f, 1e-2f);
    EXPECT_EQ(piece->rotation, 0.0f);
    // The rotation end draw kMax gives a change of 0.2.
    EXPECT_FLOAT_EQ(piece->dRotation, 0.2f);
    // Scale draws of 0 and kMax give 2 growing by 5 to 7.
    EXPECT_EQ(piece->scale, 2.0f);
    EXPECT_EQ(piece->dScale, 5.0f);
    // The palette draw of 1 picks kPaletteB.
    EXPECT_EQ(piece->color, withAlpha(kPaletteB, 192));
    EXPECT_EQ(piece->dAlpha, -192);
    EXPECT_EQ(piece->duration, 1.25f);
    EXPECT_EQ(piece->start, 10.0f);
    EXPECT_EQ(piece->positionEasing, easeSineOut);
    EXPECT_EQ(piece->rotationScaleEasing, easeLinear);
    EXPECT_EQ(piece->colorEasing, easeLinear);
}

TEST_F(EnemyEffectsTest, DebrisSpritesSpinByTheirOwnDraws) {
    struct Case {
        int sign;
        int spin;
        float rotationChange;
    };
    const Case cases[] = {
        {3, 0, kHalfPi},                   // odd: +1; r = 0: a quarter turn
        {4, 0, -kHalfPi},                  // even: -1
        {1, kMax, 2.5f * kPi + kHalfPi},   // r = 1: three turns' worth of half turns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        clearList(game->fxLow);
        clearList(game->fxGlow);
        // Pieces 0 and 1 are triangles; piece 2 (low) a sprite: frame, sign and spin come after its
        // palette choice.
        std::vector<int> draws = triangleDraws(0);
        const std::vector<int> second = triangleDraws(0);
        draws.insert(draws.end(), second.begin(), second.end());
        // After the eight values shared with a triangle come: palette 2 (kPaletteC), frame 2, the
        // sign draw, the spin draw, then duration 0 (0.75 s) and delay kMax (0.1 s).
        draws.insert(draws.end(), {0, kHalf, 0, 0, 0, kMax, 0, kMax, 2, 2, c.sign, c.spin, 0, kMax});
        const Enemy* enemy = enemyAt(500.0f, 400.0f, ExplosionSize::Small);
        scriptRandomValues(draws);
        spawnHitDebris(*game, game->player, *enemy);
        // Pieces 0 and 2 go low, so piece 2 is the second item on the low list.
        ASSERT_EQ(kinds(game->fxLow)[1], "sprite");
        const FX* piece = game->fxLow.items[1];
        // The frame draw of 2 gives frame 18, the last of the debris frames 16 to 18.
        EXPECT_EQ(sprite(18, piece), 0.0f);
        EXPECT_NEAR(piece->dRotation, c.rotationChange, 1e-4f);
        EXPECT_EQ(piece->color, withAlpha(kPaletteC, 192));
        EXPECT_EQ(piece->duration, 0.75f);
        EXPECT_FLOAT_EQ(piece->start, 10.1f);
    }
}

TEST_F(EnemyEffectsTest, DebrisOfAnEnemyOnThePlayerGetsNoPush) {
    game->player.position = {500.0f, 400.0f};
    std::vector<int> draws = {0, kHalf, 0, kMax};   // the largest push, were there one
    // After the push draw come rotation start and end, scale start and end, palette 1, duration
    // kMax and delay 0.
    draws.insert(draws.end(), {0, kMax, 0, kMax, 1, kMax, 0});
    const Enemy* enemy = enemyAt(500.0f, 400.0f, ExplosionSize::Medium);
    scriptRandomValues(draws);
    spawnHitDebris(*game, game->player, *enemy);
    const FX* piece = game->fxLow.items[0];
    // With the enemy on the player there is no direction to push along, so the movement is only
    // the 96 from a flight draw of 0. Summing x and dx checks that the zero-length offset leaves
    // no NaN.
    EXPECT_NEAR(std::hypot(piece->dx, piece->dy), 96.0f, 1e-2f);
    EXPECT_FALSE(std::isnan(piece->x + piece->dx));
}

TEST_F(EnemyEffectsTest, PatrolLaunchMark) {
    // The launch mark goes at the given point with the given colour: start 10 on fxLow, 1.5 s
    // long, a quarter turn, and alpha 192 fading to 0.
    spawnPatrolLaunchAt(*game, {120.0f, 340.0f}, Color{9, 8, 7, 255});
    ASSERT_EQ(kinds(game->fxLow), Kinds{"patrol"});
    const FX* mark = game->fxLow.items[0];
    EXPECT_EQ(mark->start, 10.0f);
    EXPECT_EQ(mark->duration, 1.5f);
    EXPECT_EQ(mark->x, 120.0f);
    EXPECT_EQ(mark->y, 340.0f);
    EXPECT_EQ(mark->flags, TweenRotationScale | TweenColor);
    EXPECT_FLOAT_EQ(mark->dRotation, kHalfPi);
    EXPECT_EQ(mark->scale, 1.0f);
    EXPECT_EQ(mark->dScale, 0.0f);
    EXPECT_EQ(mark->color, (Color{9, 8, 7, 192}));
    EXPECT_EQ(mark->dAlpha, -192);
}

TEST_F(EnemyEffectsTest, BeamerStreaksRunAlongTheAim) {
    // Per streak: side, reach, frame, scale, delay, duration.
    std::vector<int> draws = {0, kHalf, 1, kMax, kMax, 0};
    draws.insert(draws.end(), {kMax, 0, 0, 0, 0, kMax});
    draws.insert(draws.end(), {kHalf, kMax, 2, 0, 0, 0});
    scriptRandomValues(draws);
    const float aim = kHalfPi;   // along +y; the side is along -x
    spawnBeamerChargeStreaksAt(*game, {100.0f, 100.0f}, aim);
    ASSERT_EQ(kinds(game->fxGlow), Kinds{"sprite"});
    ASSERT_EQ(kinds(game->fxLow), (Kinds{"sprite", "sprite"}));
    struct Expected {
        const FX* fx;
        float start;
        float x;
        float y;
        float frameOffset;
        float scale;
        float duration;
        int peak;
    };
    // First row: side 0 puts the streak 32 to +x at x = 132, reach kHalf puts it 620 * kHalf /
    // kMax further along y, scale kMax gives 3, delay kMax gives a start of 3.1 on the glow clock,
    // and duration 0 gives 0.25 s. Second row: side kMax gives 68, reach 0 leaves y at 100, scale
    // 0 gives 2, and duration kMax gives 0.35 s.
    const Expected expected[] = {
        {game->fxGlow.items[0], 3.1f, 132.0f, 100.0f + 620.0f * kHalf / kMax, 1, 3.0f, 0.25f, 80},
        {game->fxLow.items[0], 10.0f, 68.0f, 100.0f, 0, 2.0f, 0.35f, 150},
        {game->fxLow.items[1], 10.0f, 100.0f - 64.0f * kHalf / kMax + 32.0f, 720.0f, 0, 2.0f, 0.25f, 150},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.x);
        EXPECT_FLOAT_EQ(e.fx->start, e.start);
        EXPECT_NEAR(e.fx->x, e.x, 1e-3f);
        EXPECT_NEAR(e.fx->y, e.y, 1e-3f);
        EXPECT_NEAR(e.fx->dx, 0.0f, 1e-3f);
        EXPECT_NEAR(e.fx->dy, 160.0f, 1e-3f);
        EXPECT_EQ(e.fx->positionEasing, easeSineOut);
        EXPECT_EQ(sprite(28, e.fx), e.frameOffset);
        EXPECT_EQ(e.fx->rotation, aim);
        EXPECT_EQ(e.fx->scale, e.scale);
        // No rotation or scale tween is set, so each streak keeps the aim as its rotation and
        // keeps its drawn scale.
        EXPECT_EQ(e.fx->flags & TweenRotationScale, 0);
        EXPECT_FLOAT_EQ(e.fx->duration, e.duration);
        // Streaks start invisible and their alpha rises by the peak: 80 on the glow list and 150
        // on the low list.
        EXPECT_EQ(e.fx->color, (Color{252, 67, 16, 0}));
        EXPECT_EQ(e.fx->dAlpha, e.peak);
        EXPECT_EQ(e.fx->colorEasing, easeSineBump);
    }
}

TEST_F(EnemyEffectsTest, TadpoleTrailFollowsTheHeadingWithoutRandomDraws) {
    // Seeding twice and comparing the next value shows that the trail consumes no random draws.
    seedRandom(42);
    const int expectedNext = randomValue();
    seedRandom(42);
    spawnTadpoleDartTrailAt(*game, {200.0f, 200.0f}, kPi, Color{1, 250, 3, 255});
    EXPECT_EQ(randomValue(), expectedNext);
    ASSERT_EQ(kinds(game->fxLow), Kinds(5, "sprite"));
    // The expected frame of each of the five sprites, in list order.
    const int frames[5] = {41, 42, 42, 41, 40};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const FX* fx = game->fxLow.items[std::size_t(i)];
        EXPECT_EQ(sprite(frames[i], fx), 0.0f);
        // Sprite starts are staggered 0.075 s apart from the low clock.
        EXPECT_FLOAT_EQ(fx->start, 10.0f + 0.075f * float(i));
        EXPECT_EQ(fx->duration, 0.4f);
        // Heading pi runs the trail along -x: 24 beyond the point, then 24 apart, each drifting 32
        // back along the heading.
        EXPECT_NEAR(fx->x, 200.0f - 24.0f - 24.0f * float(i), 1e-3f);
        EXPECT_NEAR(fx->y, 200.0f, 1e-3f);
        EXPECT_NEAR(fx->dx, -32.0f, 1e-3f);
        EXPECT_EQ(fx->positionEasing, easeLinear);
        // Each sprite is rotated the heading minus pi / 4.
        EXPECT_FLOAT_EQ(fx->rotation, kPi - kPi / 4.0f);
        EXPECT_EQ(fx->scale, 2.0f);
        // Colour keeps the given RGB and starts at alpha 0, rising by 160.
        EXPECT_EQ(fx->color, (Color{1, 250, 3, 0}));
        EXPECT_EQ(fx->dAlpha, 160);
        EXPECT_EQ(fx->colorEasing, easeSineBump);
    }
}

TEST_F(EnemyEffectsTest, MissileFadeOutIsSlowerForTheHitter) {
    struct Case {
        bool wasHitter;
        float duration;
    };
    for (const Case& c : {Case{true, 0.9f}, Case{false, 0.4f}}) {
        SCOPED_TRACE(c.wasHitter);
        clearList(game->fxLow);
        // Velocity (0, -3) points up. The remaining life of 4 gives a phase of 3 * (6 - 4) = 6,
        // the rule the FxMissileDisappear shape cases follow, and 30 is taken as the full size.
        spawnMissileDisappearAt(*game, {50.0f, 60.0f}, {0.0f, -3.0f}, 4.0f, 30.0f, c.wasHitter);
        ASSERT_EQ(kinds(game->fxLow), Kinds{"missile"});
        const auto* fx = static_cast<const FxMissileDisappear*>(game->fxLow.items[0]);
        EXPECT_EQ(fx->duration, c.duration);
        EXPECT_EQ(fx->start, 10.0f);
        EXPECT_EQ(fx->x, 50.0f);
        EXPECT_EQ(fx->y, 60.0f);
        EXPECT_FLOAT_EQ(fx->rotation, -kHalfPi);   // heading up
        EXPECT_EQ(fx->scale, 1.0f);
        // Flags of 0 mean no tracks are tweened.
        EXPECT_EQ(fx->flags, 0);
        EXPECT_FLOAT_EQ(fx->shapePhase, 6.0f);
        EXPECT_EQ(fx->shapeSize, 30.0f);
    }
}

// An explosion with its hit debris, 0.3 s on, drawn as the game draws the lists: the low band, then
// the additive glow, over a dark arena, with the generated sprite sheet.
TEST(EnemyExplosionScreen, ExplosionMidWayShowsFlashShardsAndDebris) {
    SpriteSheetsGuard sheets;
    GlTestContext gl{1280, 720};
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    // The deleter closes the pack and then deletes it, so the pack is closed on every exit,
    // including a failed assertion.
    struct PackCloser {
        void operator()(ResourcePack* pack) const {
            pack->close();
            delete pack;
        }
    };
    std::unique_ptr<ResourcePack, PackCloser> gfx(
        openResourcePack(std::string(GLOAMRUSH_DATA_DIR) + "/..", "data/gfx"));
    ASSERT_NE(gfx, nullptr);
    Renderer renderer(6000);
    gGameTexture = loadTexture(gfx.get(), false, "game.png");
    ASSERT_NE(gGameTexture.glTexture, 0u);
    // Frames are cut from a 16 by 16 grid starting at (4, 76), eight per row: frame 18 is at
    // column 2, row 2, which is (36, 108).
    for (int i = 0; i < kSpriteTableFrames; ++i) {
        gSpriteTable[i] = cutRegion(gGameTexture, float(4 + 16 * (i % 8)), float(76 + 16 * (i / 8)), 16, 16);
    }
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gGameTexture, 40, 4, 16, 16)));

    // A fixed seed makes the scene, and so the pixel counts, the same on each run.
    seedRandom(3);
    Game game(new TestMode());
    auto* large = new PaletteEnemy(&game, 640.0f, 360.0f, ExplosionSize::Large);
    auto* grunt = new TestEnemy(&game, 0, 900.0f, 300.0f);
    grunt->colour = invertedColor(kSpringGreen);   // its debris comes in the inverse: spring green
    game.enemies.push_back(large);
    game.enemies.push_back(grunt);
    game.player.position = {400.0f, 500.0f};
    // Debris of the large enemy, then its explosion, then the grunt's debris, with all the pieces
    // landing on both lists.
    spawnHitDebris(game, game.player, *large);
    spawnEnemyExplosion(game, *large);
    spawnHitDebris(game, game.player, *grunt);
    // Both lists advance by 0.3 s, so each effect is drawn mid-way.
    for (FxList* list : {&game.fxLow, &game.fxGlow}) {
        list->update(0.3f);
    }

    // A lambda with no captures cannot reach a local variable, so the counter is static and is
    // reset before each run.
    static int batches;
    batches = 0;
    gFlushObserver = [](const BatchSubmit&) { ++batches; };
    gl.beginFrame();
    const Color night{8, 10, 32, 255};
    // Two triangles cover the whole 1280 by 720 screen with the dark backdrop before any effect is
    // drawn.
    renderer.addTriangle(night, 0, 0, 1280, 0, 1280, 720);
    renderer.addTriangle(night, 0, 0, 1280, 720, 0, 720);
    game.fxLow.draw(renderer);
    // The glow list is drawn additively over the low band, and alpha blending is restored before
    // the final flush.
    renderer.setBlendMode(AdditiveBlend);
    game.fxGlow.draw(renderer);
    renderer.setBlendMode(AlphaBlend);
    renderer.flush();
    // The observer is cleared after the flush, so later flushes are not counted.
    gFlushObserver = nullptr;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Shapes and sprites share the sheet's batches: a few draw calls, not one per effect.
    EXPECT_LE(batches, 6);
    gl.saveScreenshot(std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/enemy_explosion_midway.png");

    // Shards in the enemy's palette around the centre, the faint flash lifting the backdrop nearby,
    // and the green debris of the second enemy beside it.
    int paletteInk = 0;
    int greenInk = 0;
    // Every second pixel is sampled in a window around both enemies.
    for (int y = 60; y < 660; y += 2) {
        for (int x = 340; x < 1000; x += 2) {
            const unsigned int p = gl.pixelAt(x, y);
            // Each pixel is packed red in the low byte, then green, then blue.
            const int r = int(p & 0xFF), g = int((p >> 8) & 0xFF), b = int((p >> 16) & 0xFF);
            // This counts pixels strongly red, blue or green, matching palette A, C or B.
            paletteInk += (r > 100 && g < 90 && b < 90) || (b > 100 && r < 90 && g < 90) || (g > 100 && r < 90);
            // Green only counts right of x = 800, the grunt's side at 900.
            greenInk += (x > 800 && g > 120 && r < 150);
        }
    }
    EXPECT_GT(paletteInk, 200);
    EXPECT_GT(greenInk, 10);
    // The red channel of a point 150 right and 150 below the explosion centre must exceed that of
    // the top-left corner, where only the backdrop is drawn.
    const unsigned int nearFlash = gl.pixelAt(640 + 150, 360 + 150);
    const unsigned int farCorner = gl.pixelAt(5, 5);
    EXPECT_GT(int(nearFlash & 0xFF), int(farCorner & 0xFF));
}
