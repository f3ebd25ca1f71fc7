// Effects of enemies: the death explosion, hit debris and the signature effects of four kinds.
#include "game/effects/enemy_effects.h"

#include "app/sprite_sheets.h"
#include "engine/geometry.h"
#include "engine/model.h"
#include "engine/random.h"
#include "game/background_scene.h"
#include "game/effects/fx_classes.h"
#include "game/enemies/beamer.h"
#include "game/enemies/enemy.h"
#include "game/enemies/missile.h"
#include "game/enemies/patrol.h"
#include "game/enemies/tadpole.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/player.h"

#include <cmath>

namespace {

// spawnDebrisPiece picks its sprite as this frame plus randomInt(3).
constexpr int kDebrisFrame = 16;       // three debris frames follow it
constexpr int kStreakFrame = 28;       // two streak frames follow it
// The alpha of 0 is the start of each streak; spawnBeamerChargeStreaksAt eases it with
// easeSineBump toward a peak alpha and back, so a streak fades in and out again.
constexpr Color kStreakColor{252, 67, 16, 0};
// Seconds that spawnExplosionFlash's white hexagon takes to grow from scale 400 to 600 while its
// alpha falls from 18 to 0.
constexpr float kExplosionFlashTime = 0.75f;

// A unit vector at the given angle; callers scale it to place points along or across a heading.
Vec2 dir(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

// Fixed at p with no rotation or scale track; the colour fades out linearly.
void setupFading(FX& fx, FxList& list, float delay, float duration, Color colour, Vec2 p) {
    // The colour runs from colour to the same colour with alpha 0, starting delay seconds after
    // the list's clock.
    fx.setup(list.clock + delay, duration, false, easeLinear, false, 0.0f, 0.0f, 1.0f, 1.0f, easeLinear, true,
             colour, withAlpha(colour, 0), easeLinear, p.x, p.y, p.x, p.y);
}

void append(FxList& list, FX* fx) {
    list.items.push_back(fx);
}

// Six triangles fanned around the origin form a hexagon of radius 1, so the FX scale track alone
// sets its size on screen.
TriangleModel* buildFlashHexagon(Color colour) {
    auto* model = new TriangleModel();
    for (int k = 0; k < 6; ++k) {
        const Vec2 a = dir(float(k) * kTwoPi / 6.0f);
        const Vec2 b = dir(float(k + 1) * kTwoPi / 6.0f);
        model->addTriangle(Triangle{{0.0f, 0.0f}, a, b}, colour);
    }
    return model;
}

// One piece of hit debris: a triangle, or a sprite that spins further.
void spawnDebrisPiece(Game& game, int i, int count, int triangleCount, Vec2 enemyPosition, Vec2 away,
                      const Enemy& enemy) {
    // Pieces are spread evenly around the enemy: with count 5, piece 2 leaves at 2/5 of a full
    // turn.
    const float theta = float(i) / float(count) * kTwoPi;
    const float startDistance = 4.0f + 12.0f * randomUnit();
    const Vec2 start = enemyPosition + dir(theta) * startDistance;
    // The 0.6 range, shifted by 0.3, tilts each ray by up to 0.3 radians either way when
    // randomUnit lies between 0 and 1.
    const float spreadAngle = 0.6f * randomUnit() - 0.3f;
    const float flight = 96.0f + 96.0f * randomUnit();
    const float push = 32.0f + 32.0f * randomUnit();
    // Each piece flies 96 to 192 units along its tilted ray, plus 32 to 64 along away, so debris
    // drifts off the side the player shot from.
    const Vec2 end = start + dir(theta + spreadAngle) * flight + away * push;
    const float rotation0 = randomUnit() * kTwoPi;
    // Triangles keep this small turn of up to 0.2 radians; sprite pieces overwrite it below with a
    // full spin.
    float rotation1 = rotation0 + 0.4f * randomUnit() - 0.2f;
    const float scale0 = 2.0f + randomUnit();
    const float scale1 = scale0 + 5.0f * randomUnit();
    const int paletteIndex = randomInt(enemy.paletteSize());
    const Color colour = withAlpha(enemy.paletteColor(paletteIndex), 192);

    FX* piece = nullptr;
    // The first triangleCount indices become triangles and the rest sprites: 2 of 5 for small
    // enemies, 3 of 7 for the others.
    if (i < triangleCount) {
        piece = new FxTriangle();
    } else {
        const int frame = kDebrisFrame + randomInt(3);
        const float spinSign = randomValue() % 2 == 1 ? 1.0f : -1.0f;
        // A spin of pi/2 up to 3 pi radians, with the sign taken from the parity of randomValue.
        const float spin = randomUnit() * 2.5f * kPi + kHalfPi;
        rotation1 = rotation0 + spin * spinSign;
        piece = new FxSprite(&gSpriteTable[frame]);
    }
    const float duration = 0.75f + 0.5f * randomUnit();
    const float delay = randomUnit() * 0.1f;
    // Even pieces go to fxLow and odd ones to fxGlow, so the debris alternates between the two
    // layers.
    FxList& list = i % 2 == 0 ? game.fxLow : game.fxGlow;
    piece->setup(list.clock + delay, duration, true, easeSineOut, true, rotation0, rotation1, scale0, scale1,
                 easeLinear, true, colour, withAlpha(colour, 0), easeLinear, start.x, start.y, end.x, end.y);
    append(list, piece);
}

} // namespace

void spawnExplosionFlash(Game& game, ExplosionSize size, float x, float y) {
    // Small explosions get no flash; spawnEnemyExplosion still gives them shards.
    if (size == ExplosionSize::Small) {
        return;
    }
    auto* flash = new FxModel();
    flash->model = buildFlashHexagon(arenaDistanceColor(x, y));
    FxList& list = game.fxGlow;
    flash->setup(list.clock, kExplosionFlashTime, false, easeLinear, true, 0.0f, 0.0f, 400.0f, 600.0f, easeSineOut,
                 true, {255, 255, 255, 18}, {255, 255, 255, 0}, easeLinear, x, y, x, y);
    append(list, flash);
}

// Three heptagon rings of thickness 64, 128 and 192 share one timing; each scales from 0.4 to 1,
// turns a quarter turn and fades from alpha 128.
void spawnHollowRings(FxList& list, float radius, float delay, float duration, Color color, float x, float y) {
    const Color start = withAlpha(color, 128);
    const float thicknesses[3] = {64.0f, 128.0f, 192.0f};
    for (float thickness : thicknesses) {
        auto* ring = new FxHollowPolygon();
        ring->sides = 7;
        ring->radius = radius;
        ring->thickness = thickness;
        ring->setup(list.clock + delay, duration, false, easeLinear, true, 0.0f, kHalfPi, 0.4f, 1.0f, easeSineOut,
                    true, start, withAlpha(start, 0), easeLinear, x, y, x, y);
        append(list, ring);
    }
}

void spawnMorphShards(FxList& list, int count, float innerRadius, float outerRadius, Color color, float delay,
                      float x, float y) {
    const float turn = randomUnit() * kTwoPi;
    // Each shard spans a 24th of a turn, so its edges lie 7.5 degrees either side of its ray.
    const float halfWidth = kTwoPi / 24.0f * 0.5f;
    if (count < 1) {
        return;
    }
    const Vec2 centre = {x, y};
    for (int i = 0; i < count; ++i) {
        const float a = float(i) / float(count) * kTwoPi + turn;
        const Vec2 left = dir(a - halfWidth);
        const Vec2 right = dir(a + halfWidth);
        const float tipDistance = randomUnit() * 64.0f;
        // The wedge and shard corners already include the centre, which is why setupFading below
        // fixes the FX at the origin rather than at (x, y).
        const Triangle wedge{centre, centre + left * innerRadius, centre + right * innerRadius};
        // The morph moves a thin wedge near the centre out to a shard whose tip sits 0 to 64 units
        // from the centre and whose base lies on outerRadius.
        const Triangle shard{centre + left * tipDistance, centre + left * outerRadius, centre + right * outerRadius};
        auto* fx = new FxMorphTriangle(easeSineOut, wedge, shard);
        // Lifetimes of 0.75 to 1.35 seconds, plus a start delay of up to 0.1 seconds beyond delay.
        const float duration = (0.5f + 0.4f * randomUnit()) * 1.5f;
        const float startDelay = delay + randomUnit() * 0.1f;
        setupFading(*fx, list, startDelay, duration, color, {0.0f, 0.0f});
        append(list, fx);
    }
}

void spawnEnemyExplosion(Game& game, const Enemy& enemy) {
    const Vec2 p = enemy.position;
    // Small explosions get shards only; other sizes add the flash, and Large adds the hollow rings
    // as well.
    const auto size = ExplosionSize(enemy.explosionSize());
    spawnExplosionFlash(game, size, p.x, p.y);
    if (size == ExplosionSize::Large) {
        spawnHollowRings(game.fxGlow, 600.0f, 0.0f, 0.8f, enemy.paletteColor(0), p.x, p.y);
    }
    // One palette colour, drawn once, is shared by every shard of this explosion.
    const int paletteIndex = randomInt(enemy.paletteSize());
    const Color colour = withAlpha(enemy.paletteColor(paletteIndex), 192);
    const float reach = randomUnit();
    if (size == ExplosionSize::Small) {
        // Small explosions get 4 shards reaching 128 to 192 units; others get 12 shards reaching
        // 204.8 to 307.2 units from a tighter inner wedge.
        spawnMorphShards(game.fxLow, 4, 48.0f, 128.0f + 64.0f * reach, colour, 0.0f, p.x, p.y);
    } else {
        spawnMorphShards(game.fxLow, 12, 24.0f, 204.8f + 102.4f * reach, colour, 0.0f, p.x, p.y);
    }
}

void spawnHitDebris(Game& game, const Player& player, const Enemy& enemy) {
    const bool small = ExplosionSize(enemy.explosionSize()) == ExplosionSize::Small;
    const int count = small ? 5 : 7;
    const int triangleCount = small ? 2 : 3;
    // A unit vector from the player to the enemy; spawnDebrisPiece pushes each piece along it.
    const Vec2 away = normalized(enemy.position - player.position);
    for (int i = 0; i < count; ++i) {
        spawnDebrisPiece(game, i, count, triangleCount, enemy.position, away, enemy);
    }
}

// These four wrappers unpack an enemy's fields and pass them on to the matching function taking
// plain values.
void spawnPatrolLaunch(Game& game, const Patrol& patrol) {
    spawnPatrolLaunchAt(game, patrol.position, patrol.colour);
}

void spawnBeamerChargeStreaks(const Beamer& beamer) {
    spawnBeamerChargeStreaksAt(*beamer.game, beamer.position, beamer.aimAngle);
}

void spawnTadpoleDartTrail(const Tadpole& tadpole) {
    spawnTadpoleDartTrailAt(*tadpole.game, tadpole.position, tadpole.heading, tadpole.generationColour());
}

void spawnMissileDisappear(const Missile& missile, bool wasHitter) {
    spawnMissileDisappearAt(*missile.game, missile.position, missile.velocity, missile.life, missile.bodySize,
                            wasHitter);
}

void spawnPatrolLaunchAt(Game& game, Vec2 position, Color colour) {
    auto* mark = new FxSpawnPatrol();
    FxList& list = game.fxLow;
    const Color start = withAlpha(colour, 192);
    // The patrol mark stays in place for 1.5 seconds, turns a quarter turn and fades from alpha
    // 192.
    mark->setup(list.clock, 1.5f, false, easeLinear, true, 0.0f, kHalfPi, 1.0f, 1.0f, easeLinear, true, start,
                withAlpha(start, 0), easeLinear, position.x, position.y, position.x, position.y);
    append(list, mark);
}

void spawnBeamerChargeStreaksAt(Game& game, Vec2 position, float aimAngle) {
    const Vec2 along = dir(aimAngle);
    const Vec2 across = dir(aimAngle + kHalfPi);
    for (int i = 0; i < 3; ++i) {
        // Each streak starts up to 32 units to either side of the aim line and up to 620 units
        // along it, then slides 160 units further along.
        const float side = 64.0f * randomUnit() - 32.0f;
        const float reach = 620.0f * randomUnit();
        const Vec2 p0 = position + across * side + along * reach;
        const Vec2 p1 = p0 + along * 160.0f;
        const int frame = kStreakFrame + randomInt(2);
        const float scale = 2.0f + randomUnit();
        const float delay = randomUnit() * 0.1f;
        // Streaks last 0.25 to 0.35 seconds.
        const float duration = (1.25f + 0.5f * randomUnit()) / 5.0f;
        // The first streak glows; its peak is fainter.
        FxList& list = i == 0 ? game.fxGlow : game.fxLow;
        const std::uint8_t peak = i == 0 ? 80 : 150;
        auto* streak = new FxSprite(&gSpriteTable[frame]);
        streak->setup(list.clock + delay, duration, true, easeSineOut, false, aimAngle, aimAngle, scale, scale,
                      easeLinear, true, kStreakColor, withAlpha(kStreakColor, peak), easeSineBump, p0.x, p0.y, p1.x,
                      p1.y);
        append(list, streak);
    }
}

void spawnTadpoleDartTrailAt(Game& game, Vec2 position, float heading, Color generationColour) {
    const int frames[5] = {41, 42, 42, 41, 40};
    const Vec2 along = dir(heading);
    // Trail sprites start fully transparent; easeSineBump brings them to alpha 160 at mid-life and
    // back to 0.
    const Color start = withAlpha(generationColour, 0);
    FxList& list = game.fxLow;
    for (int i = 0; i < 5; ++i) {
        // Five sprites stand 24, 48, 72, 96 and 120 units ahead along the heading; each starts
        // 0.075 seconds after the one before, so the trail lights up in a wave.
        const Vec2 p0 = position + along * (24.0f + 24.0f * float(i));
        const Vec2 p1 = p0 + along * 32.0f;
        auto* sprite = new FxSprite(&gSpriteTable[frames[i]]);
        sprite->setup(list.clock + 0.075f * float(i), 0.4f, true, easeLinear, false, heading - kPi / 4.0f,
                      heading - kPi / 4.0f, 2.0f, 2.0f, easeLinear, true, start, withAlpha(start, 160), easeSineBump,
                      p0.x, p0.y, p1.x, p1.y);
        append(list, sprite);
    }
}

void spawnMissileDisappearAt(Game& game, Vec2 position, Vec2 velocity, float remainingLife, float bodySize,
                             bool wasHitter) {
    auto* fade = new FxMissileDisappear(remainingLife, bodySize);
    FxList& list = game.fxLow;
    const float heading = std::atan2(velocity.y, velocity.x);
    const Color white{255, 255, 255, 255};
    // A missile that hit fades over 0.9 seconds, any other over 0.4; position, heading and colour
    // stay fixed, and the remaining life and body size go to FxMissileDisappear.
    fade->setup(list.clock, wasHitter ? 0.9f : 0.4f, false, easeLinear, false, heading, heading, 1.0f, 1.0f,
                easeLinear, false, white, white, easeLinear, position.x, position.y, position.x, position.y);
    append(list, fade);
}
