// Effects of the player: hit shards, the game-over burst, SUPERBEAM effects, sparks, pickups, scores.
#include "game/effects/player_effects.h"

#include "app/sprite_sheets.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "game/effects/enemy_effects.h"
#include "game/effects/fx_classes.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/lightning.h"
#include "game/player.h"
#include "game/trinket.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the player's effects from heap-allocated FX objects: each one gets a start value, a delta
// and an easing for its position, rotation/scale or colour track, then goes into an FxList with
// its start set relative to that list's clock. Most shapes are randomised per piece with
// randomUnit, so every call looks different. Hit shards, SUPERBEAM shards and start rings go to
// fxLowUnscaled, ready rings and pulses to fxLow, a quarter of the burst and the sparks to fxGlow,
// and scores to fxHigh. Ring and pulse effects keep a pointer to the player instead of a position.
constexpr Color kBurstBlue{0, 192, 255, 255};
constexpr Color kBurstMagenta{255, 0, 255, 255};
constexpr Color kSuperbeamPink{253, 11, 173, 255};
constexpr Color kSuperbeamBlue{0, 128, 255, 255};
constexpr int kHitShards = 64;
constexpr int kDeathBurstTriangles = 640;
constexpr int kShardsPerSet = 5;
constexpr int kStartShardSets = 20;

Vec2 dir(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

// The colour is taken by value, so only the returned copy has the new alpha.
Color withAlpha(Color c, std::uint8_t alpha) {
    c.a = alpha;
    return c;
}

// Appends the effect to the list, starting delay seconds from the list's clock.
void append(FxList& list, FX* fx, float delay, float duration) {
    // The start is absolute on the list's clock, so a delay of 0 starts the effect on the list's
    // current time.
    fx->start = list.clock + delay;
    fx->duration = duration;
    list.items.push_back(fx);
}

// The track stores the start and the difference to the end, not the end itself; the flag is what
// makes the track run.
void setPositionTrack(FX& fx, Vec2 from, Vec2 to, EasingFn easing) {
    fx.flags |= TweenPosition;
    fx.x = from.x;
    fx.y = from.y;
    fx.dx = to.x - from.x;
    fx.dy = to.y - from.y;
    fx.positionEasing = easing;
}

void setRotationScaleTrack(FX& fx, float rotation0, float rotation1, float scale0, float scale1, EasingFn easing) {
    fx.flags |= TweenRotationScale;
    fx.rotation = rotation0;
    fx.dRotation = rotation1 - rotation0;
    fx.scale = scale0;
    fx.dScale = scale1 - scale0;
    fx.rotationScaleEasing = easing;
}

// Differences are taken in int, so a channel that falls, such as alpha 255 to 0, gives -255
// instead of wrapping as an unsigned byte would.
void setColorTrack(FX& fx, Color from, Color to, EasingFn easing) {
    fx.flags |= TweenColor;
    fx.color = from;
    fx.dRed = int(to.r) - int(from.r);
    fx.dGreen = int(to.g) - int(from.g);
    fx.dBlue = int(to.b) - int(from.b);
    fx.dAlpha = int(to.a) - int(from.a);
    fx.colorEasing = easing;
}

void setFadeOut(FX& fx, Color colour) {
    setColorTrack(fx, colour, withAlpha(colour, 0), easeLinear);
}

// One dark shard of the hit fan; m runs from -1 to 1 across the fan.
void spawnHitShard(FxList& list, Vec2 p, float fanAngle, int i) {
    // i * 0.015625 * 2 - 1 is i / 32 - 1, so over 64 shards m goes from -1 to 0.96875 before the
    // ±0.1 jitter, and the fan spans a quarter turn on each side of fanAngle. w is near 1 in the
    // middle and near 0 at the edges: middle shards reach up to 768 and start at once, edge shards
    // reach about 384 and start up to 0.3 s late. Each shard grows from a short sliver near the
    // player into a long triangle, fading in to alpha 140 black.
    const float jitter = 0.2f * randomUnit() - 0.1f;
    const float m = jitter + (float(i) * 0.015625f * 2.0f - 1.0f);
    const float a = fanAngle + kHalfPi * m;
    const float w = 1.0f - std::fabs(m);
    const float q = 16.0f + 24.0f * randomUnit();
    const float farDistance = (256.0f + 256.0f * randomUnit() * w) * 1.5f;
    const float halfWidth = (0.2f + 0.2f * randomUnit()) * 0.5f;
    const float nearDistance = 32.0f + 32.0f * randomUnit();
    const float delay = (1.0f - w) * 0.3f;
    const float mid = 32.0f + 64.0f * randomUnit() + nearDistance;
    const float q2 = 2.0f * q + nearDistance;
    const float duration = (0.3f + 0.3f * randomUnit()) * 2.5f;

    const Triangle from{p + dir(a) * nearDistance, p + dir(a - halfWidth) * q2, p + dir(a + halfWidth) * q2};
    const Triangle to{p + dir(a) * mid, p + dir(a - halfWidth) * farDistance, p + dir(a + halfWidth) * farDistance};
    FxMorphTriangle* shard = new FxMorphTriangle(easeFlashHoldFade, from, to);
    setColorTrack(*shard, Color{0, 0, 0, 0}, Color{0, 0, 0, 140}, easeFlashHoldFade);
    append(list, shard, delay, duration);
}

// One triangle of the game-over burst, flung from near the player out to far.
void spawnBurstTriangle(Game& game, Vec2 p, int i) {
    // farDistance rises with the index: i = 0 lands at 600, i = 639 near 1199, so later triangles
    // fly further. The end rotation is the start plus a random turn minus pi, giving a spin of up
    // to half a turn either way, and the scale grows from 2–3 by up to 10.
    const float nearDistance = 32.0f + 32.0f * randomUnit();
    const float farDistance = (float(i) / float(kDeathBurstTriangles) * 0.5f + 0.5f) * 1200.0f;
    const float a = randomUnit() * kTwoPi;
    const float rotation0 = randomUnit() * kTwoPi;
    const float rotation1 = randomUnit() * kTwoPi + rotation0 - kPi;
    const float scale0 = 2.0f + randomUnit();
    const float scale1 = 10.0f * randomUnit() + scale0;
    const float delay = randomUnit() * 0.75f;
    const float duration = 0.5f + 0.5f * randomUnit();
    const Color colour = lerpColor(kBurstBlue, randomUnit(), kBurstMagenta);

    FxTriangle* triangle = new FxTriangle();
    setPositionTrack(*triangle, p + dir(a) * nearDistance, p + dir(a) * farDistance, easeSineOut);
    setRotationScaleTrack(*triangle, rotation0, rotation1, scale0, scale1, easeLinear);
    setFadeOut(*triangle, withAlpha(colour, 255));
    // Every fourth triangle, 160 of the 640, goes to the glow list; the rest go to fxLowUnscaled.
    append(i % 4 == 0 ? game.fxGlow : game.fxLowUnscaled, triangle, delay, duration);
}

// A hexagon ring of the SUPERBEAM around the player, scaled from baseFactor by factorChange.
void spawnSuperBeamRing(FxList& list, const Player& player, float radius, float baseFactor, float factorChange,
                        Color colour, float delay, float duration) {
    // The ring keeps a pointer to the player rather than a copy of its position.
    FxSuperBeamPolygon* ring = new FxSuperBeamPolygon();
    ring->sides = 6;
    ring->radius = radius;
    ring->player = &player;
    ring->baseFactor = baseFactor;
    ring->factorChange = factorChange;
    ring->color = colour;
    append(list, ring, delay, duration);
}

} // namespace

void spawnPlayerHitShards(Game& game, const Player& player, const Enemy& hitter) {
    const Vec2 p = player.position;
    // The angle points from the hitter to the player, so the fan opens on the side away from the
    // hitter.
    const float fanAngle = std::atan2(p.y - hitter.position.y, p.x - hitter.position.x);
    for (int i = 0; i < kHitShards; ++i) {
        spawnHitShard(game.fxLowUnscaled, p, fanAngle, i);
    }
}

void spawnPlayerDeathBurst(Game& game, const Player& player) {
    const Vec2 p = player.position;
    for (int i = 0; i < kDeathBurstTriangles; ++i) {
        spawnBurstTriangle(game, p, i);
    }
    // The four hollow rings start 0, 0.25, 0.4 and 0.6 s in, shaded at 0, 1/3, 2/3 and 1 of the
    // way from blue to magenta.
    const float ringDelays[4] = {0.0f, 0.25f, 0.4f, 0.6f};
    for (int k = 0; k < 4; ++k) {
        const Color colour = lerpColor(kBurstBlue, float(k) / 3.0f, kBurstMagenta);
        spawnHollowRings(game.fxGlow, 720.0f, ringDelays[k], 0.6f, colour, p.x, p.y);
    }
    // The attractor sits 160 units from the player in a random direction.
    const Vec2 pull = p + dir(randomUnit() * kTwoPi) * 160.0f;
    game.attractors.push_back(CameraAttractor{pull.x, pull.y, 100.0f, 0.25f, 0.75f});
}

void spawnSuperBeamReadyRings(Game& game, const Player& player) {
    for (int k = 0; k < 6; ++k) {
        // k / 6 stops at 5/6, so the last ring is not fully blue; starts are staggered by 0.15 s,
        // the sixth beginning at 0.75 s, and a base factor 1 with change -1 takes each ring from
        // full size to zero.
        const Color colour = withAlpha(lerpColor(kSuperbeamPink, float(k) / 6.0f, kSuperbeamBlue), 220);
        spawnSuperBeamRing(game.fxLow, player, 480.0f, 1.0f, -1.0f, colour, 0.15f * float(k), 0.8f);
    }
}

void spawnSuperBeamPulse(Game& game, const Player& player) {
    // The ship's clock: the game clock, carried on through the end-of-run transition.
    const float c = player.ship.clock;
    FxSuperBeamPulse* pulse = new FxSuperBeamPulse();
    pulse->player = &player;
    // Rotation and colour phase come from the ship clock rather than from randomUnit, so they
    // depend on when the pulse is spawned.
    pulse->ringRotation = 1.5f * c;
    pulse->colorPhase = c;
    append(game.fxLow, pulse, 0.0f, 1.5f);
}

void spawnSuperBeamShards(Game& game, const Player& player, float delay, float durationFactor) {
    const Vec2 p = player.position;
    for (int i = 0; i < kShardsPerSet; ++i) {
        // innerRadius is radius minus 128 to 256 with radius at least 256, so it never drops below
        // zero; each shard is a thin wedge of 0.1–0.2 rad whose tip points inward.
        const float radius = 256.0f + 256.0f * randomUnit();
        const float innerRadius = radius - (128.0f + 128.0f * randomUnit());
        const float a1 = randomUnit() * kTwoPi;
        const float a2 = a1 + 0.1f + 0.1f * randomUnit();
        const float duration = (0.4f + 0.4f * randomUnit()) * durationFactor;
        const Color colour = lerpColor(kSuperbeamPink, randomUnit(), kSuperbeamBlue);

        const Triangle from{p + dir((a1 + a2) / 2.0f) * innerRadius, p + dir(a1) * radius, p + dir(a2) * radius};
        // All three corners end on the player's position at spawn time, so the shard collapses to
        // that fixed point.
        const Triangle to{p, p, p};
        FxMorphTriangle* shard = new FxMorphTriangle(easeSineOut, from, to);
        setFadeOut(*shard, colour);
        append(game.fxLowUnscaled, shard, delay, duration);
    }
}

void spawnSuperBeamStart(Game& game, const Player& player) {
    for (int j = 0; j < kStartShardSets; ++j) {
        const float share = float(j) / float(kStartShardSets);
        // Twenty sets of five make a hundred shards: set j starts at j × 0.03 s, up to 0.57 s,
        // with a duration factor from 0.1 to 0.955.
        spawnSuperBeamShards(game, player, share * 0.6f, share * 0.9f + 0.1f);   // later sets run slower
    }
    for (int k = 0; k < 4; ++k) {
        const float share = 0.25f * float(k);
        const Color colour = lerpColor(kSuperbeamPink, share, kSuperbeamBlue);
        // For shares 0, 0.25, 0.5 and 0.75 this gives delays of 0.36, 0.45, 0.54 and 0.63 s; each
        // ring grows from factor 0 to 1.
        const float delay = (share * 0.6f + 0.6f) * 0.6f;
        spawnSuperBeamRing(game.fxLowUnscaled, player, 640.0f, 0.0f, 1.0f, colour, delay, 0.6f);
    }
}

void spawnPlayerSparkle(Game& game, const Lightning& beam) {
    const float duration = 0.3f + 0.3f * randomUnit();
    // d1 lies in the first half of the beam and d2 adds up to another half length, so the spark
    // starts on the beam and drifts up to half its length further, within 0.2 rad of the beam's
    // direction.
    const float d1 = beam.length * randomUnit() * 0.5f;
    const float d2 = beam.length * randomUnit() * 0.5f + d1;
    const Vec2 from = Vec2{beam.x, beam.y} + dir(beam.angle) * d1;
    const Vec2 to = from + dir(beam.angle + 0.4f * randomUnit() - 0.2f) * d2;
    const float scale1 = 3.0f + 6.0f * randomUnit();
    const int frame = randomInt(6);
    float rotation0 = beam.angle;
    float rotation1 = beam.angle;
    // Frames below 3 get a random spin; the others keep the beam's angle throughout.
    if (frame < 3) {
        rotation0 = randomUnit() * kTwoPi;
        rotation1 = randomUnit() * kTwoPi + rotation0;
    }

    FxSprite* spark = new FxSprite(&gSpriteTable[24 + frame]);
    setPositionTrack(*spark, from, to, easeSineOut);
    setRotationScaleTrack(*spark, rotation0, rotation1, 3.0f, scale1, easeSineOut);
    setFadeOut(*spark, withAlpha(beam.color, 96));
    append(game.fxGlow, spark, 0.0f, duration);
}

void spawnTrinketPickup(FxList& list, const Player& player, const Trinket& trinket) {
    int n = 0;
    if (trinket.kind == TrinketKind::Cube) {
        n = 16;
    } else if (trinket.kind == TrinketKind::Diamond) {
        n = 8;
    }
    // The loop runs n + 1 times: 17 sparkles for a cube, 9 for a diamond and a single one for any
    // other kind, whose delay is then up to 0.5 s because i < 0 never holds.
    for (int i = 0; i <= n; ++i) {
        FxTrinket* sparkle = new FxTrinket(&player, trinket.position.x, trinket.position.y);
        // The first half leaves together, the rest trickles out over half a second.
        const float delay = randomUnit() * (i < n / 2 ? 0.2f : 0.5f);
        append(list, sparkle, delay, 1.5f);
    }
}

void spawnScorePopup(Game& game, const std::string& text, float x, float y) {
    const Vec2 p = game.player.position;
    const Vec2 offset{x - p.x, y - p.y};
    const float dist = std::sqrt(dot(offset, offset));
    // Nearer hits are thrown further: distance 0 gives (409.6 + 102.4) × 0.75 = 384, while 512 or
    // more gives 102.4 × 0.75 = 76.8.
    const float throwDistance = ((512.0f - std::min(dist, 512.0f)) * 0.8f + 102.4f) * 0.75f;
    // The direction points away from the player with a random spread of about ±0.94 rad.
    const float angle = std::atan2(offset.y, offset.x) + randomUnit() * 1.8849558f - 0.9424779f;
    Vec2 end = Vec2{x, y} + dir(angle) * throwDistance;
    // The end point is clamped to x 64–1376 and y 64–736.
    end.x = std::clamp(end.x, 64.0f, 1376.0f);
    end.y = std::clamp(end.y, 64.0f, 736.0f);

    FxScore* score = new FxScore(text);
    // The score is set up through its own setup call with fxHigh's clock and pushed directly, not
    // through append.
    score->setup(game.fxHigh.clock, 1.25f, true, easeSineOut, true, 0.0f, 0.0f, 1.0f, 4.0f, easeSineOut, true,
                 Color{255, 255, 255, 0}, Color{255, 255, 255, 192}, easeHoldThenFade, x, y, end.x, end.y);
    game.fxHigh.items.push_back(score);
}
