// Player effects: which list each spawner fills and with how many effects of which kind, start times
// from the list's own clock, sample values under scripted random draws, and the order of the draws.
#include "game/effects/player_effects.h"

#include "app/sprite_sheets.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/effects/fx_classes.h"
#include "game/game_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

template <typename T>
std::vector<T*> effectsOf(const FxList& list) {
    std::vector<T*> found;
    for (FX* fx : list.items) {
        if (T* typed = dynamic_cast<T*>(fx)) {
            found.push_back(typed);
        }
    }
    return found;
}

float unit(int value) {
    // Turns a scripted draw into a fraction: 32767 gives 1, 16384 about 0.5, 8192 about 0.25, 0
    // gives 0.
    return float(value) / 32767.0f;
}

Vec2 dirOf(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

void expectNear(Vec2 actual, Vec2 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

void expectCorners(const FxMorphTriangle& fx, const Vec2 from[3], const Vec2 to[3], float tolerance) {
    for (int c = 0; c < 3; ++c) {
        expectNear(fx.from[c], from[c], tolerance, "from " + std::to_string(c));
        // A morph triangle's end corner is its start plus its delta, so both ends are checked from
        // the two fields.
        expectNear(fx.from[c] + fx.delta[c], to[c], tolerance, "to " + std::to_string(c));
    }
}

class PlayerEffectsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The player sits at (500, 300) for every test unless one moves it.
        player().position = {500.0f, 300.0f};
        // Each list on a clock of its own, so a start taken from the wrong list shows.
        game->fxLow.clock = 10.0f;
        game->fxGlow.clock = 20.0f;
        game->fxHigh.clock = 30.0f;
        game->fxLowUnscaled.clock = 40.0f;
        game->fxHud.clock = 50.0f;
    }
    Player& player() { return game->player; }
    // The effects every list holds, in field order.
    std::vector<std::size_t> listSizes() const {
        // Same order as the sizes in each SpawnCase.
        return {game->fxLow.items.size(), game->fxGlow.items.size(), game->fxHigh.items.size(),
                game->fxLowUnscaled.items.size(), game->fxHud.items.size()};
    }
    std::vector<FxList*> lists() {
        return {&game->fxLow, &game->fxGlow, &game->fxHigh, &game->fxLowUnscaled, &game->fxHud};
    }
};

struct SpawnCase {
    const char* name;
    std::function<void(Game&)> spawn;
    std::vector<std::size_t> sizes;   // fxLow, fxGlow, fxHigh, fxLowUnscaled, fxHud
    // A zero delay means every effect must start exactly on its list's clock, up to the test's
    // small tolerance.
    float longestDelay;               // starts lie between the list's clock and this much later
};

TEST_F(PlayerEffectsTest, EachSpawnerFillsItsListsWithStartsFromTheirOwnClocks) {
    TestEnemy hitter(game, 0, 400.0f, 300.0f);
    TestTrinket cube(game, TrinketKind::Cube, 560.0f, 320.0f);
    TestTrinket diamond(game, TrinketKind::Diamond, 560.0f, 320.0f);
    Lightning beam;
    beam.length = 300.0f;
    // The size columns show each spawner's target: death burst puts 160 triangles plus 12 rings,
    // 172, in fxGlow; the cube pickup adds 17 sparkles and the diamond 9.
    const SpawnCase cases[] = {
        {"hit shards", [&](Game& g) { spawnPlayerHitShards(g, g.player, hitter); }, {0, 0, 0, 64, 0}, 0.33f},
        // 160 triangles and four sets of three rings in fxGlow, 480 triangles in fxLowUnscaled.
        {"death burst", [&](Game& g) { spawnPlayerDeathBurst(g, g.player); }, {0, 172, 0, 480, 0}, 0.75f},
        {"ready rings", [&](Game& g) { spawnSuperBeamReadyRings(g, g.player); }, {6, 0, 0, 0, 0}, 0.75f},
        {"pulse", [&](Game& g) { spawnSuperBeamPulse(g, g.player); }, {1, 0, 0, 0, 0}, 0.0f},
        {"shards", [&](Game& g) { spawnSuperBeamShards(g, g.player, 0.25f, 1.0f); }, {0, 0, 0, 5, 0}, 0.25f},
        {"superbeam start", [&](Game& g) { spawnSuperBeamStart(g, g.player); }, {0, 0, 0, 104, 0}, 0.63f},
        {"sparkle", [&](Game& g) { spawnPlayerSparkle(g, beam); }, {0, 1, 0, 0, 0}, 0.0f},
        {"cube pickup", [&](Game& g) { spawnTrinketPickup(g.fxLow, g.player, cube); }, {17, 0, 0, 0, 0}, 0.5f},
        {"diamond pickup", [&](Game& g) { spawnTrinketPickup(g.fxLow, g.player, diamond); }, {9, 0, 0, 0, 0},
         0.5f},
        {"score", [&](Game& g) { spawnScorePopup(g, "150", 510.0f, 300.0f); }, {0, 0, 1, 0, 0}, 0.0f},
    };
    for (const SpawnCase& c : cases) {
        // Every list is emptied, deleting its effects, so each case counts only what its own
        // spawner added.
        for (FxList* list : lists()) {
            for (FX* fx : list->items) {
                delete fx;
            }
            list->items.clear();
        }
        // Only the death burst is expected to add a camera attractor; every other spawner must
        // leave the count unchanged.
        const std::size_t attractorsBefore = game->attractors.size();
        c.spawn(*game);
        EXPECT_EQ(listSizes(), c.sizes) << c.name;
        for (FxList* list : lists()) {
            for (const FX* fx : list->items) {
                EXPECT_GE(fx->start, list->clock) << c.name;
                // The 1e-4 margin absorbs float rounding when a delay lands exactly on the longest
                // value.
                EXPECT_LE(fx->start, list->clock + c.longestDelay + 1e-4f) << c.name;
                EXPECT_GT(fx->duration, 0.0f) << c.name;
            }
        }
        EXPECT_EQ(game->attractors.size(), attractorsBefore + (std::string(c.name) == "death burst" ? 1u : 0u))
            << c.name;
    }
}

TEST_F(PlayerEffectsTest, HitShardsFanOutAwayFromTheHitterInTheirDrawnOrder) {
    // Player at (500, 300), hitter 100 above, so the fan points along +y.
    TestEnemy hitter(game, 0, 500.0f, 200.0f);   // straight above: the fan points down, theta = pi/2
    // The first shard's seven draws: jitter, q, far, half width, near, mid, duration.
    const int v[7] = {32767, 0, 16384, 8192, 24576, 4096, 32767};
    // Only the first shard's draws are scripted; the other 63 shards take whatever follows.
    scriptRandomValues({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    spawnPlayerHitShards(*game, player(), hitter);
    const std::vector<FxMorphTriangle*> shards = effectsOf<FxMorphTriangle>(game->fxLowUnscaled);
    ASSERT_EQ(shards.size(), std::size_t(64));

    // The jitter draw 32767 gives 0.1, so m is -0.9: a = π/2 × 0.1 ≈ 0.157 and w = 0.1, a shard
    // near the fan's edge.
    const float m = (0.2f * unit(v[0]) - 0.1f) - 1.0f;   // i = 0: the left edge of the fan
    const float a = kHalfPi + kHalfPi * m;
    const float w = 1.0f - std::fabs(m);
    // q = 16 with the draw 0; far = (256 + 256 × 0.5 × 0.1) × 1.5 ≈ 403.2, so edge shards fly less
    // far than middle ones.
    const float q = 16.0f + 24.0f * unit(v[1]);
    const float far = (256.0f + 256.0f * unit(v[2]) * w) * 1.5f;
    // h = (0.2 + 0.05) × 0.5 = 0.125 radians each side of the tip; near = 32 + 24 = 56; mid = 32 +
    // 8 + 56 = 96.
    const float h = (0.2f + 0.2f * unit(v[3])) * 0.5f;
    const float near = 32.0f + 32.0f * unit(v[4]);
    const float mid = 32.0f + 64.0f * unit(v[5]) + near;
    // q2 = 2 × 16 + 56 = 88: the base corners start further out than the tip.
    const float q2 = 2.0f * q + near;
    const Vec2 p = player().position;
    const Vec2 from[3] = {p + dirOf(a) * near, p + dirOf(a - h) * q2, p + dirOf(a + h) * q2};
    const Vec2 to[3] = {p + dirOf(a) * mid, p + dirOf(a - h) * far, p + dirOf(a + h) * far};
    const FxMorphTriangle& first = *shards[0];
    expectCorners(first, from, to, 1e-3f);
    EXPECT_EQ(first.morphEasing, easeFlashHoldFade);
    // Start delay (1 − w) × 0.3 = 0.27 after fxLowUnscaled's clock of 40, so edge shards start
    // later than middle ones.
    EXPECT_NEAR(first.start, 40.0f + (1.0f - w) * 0.3f, 1e-4f);
    // The duration draw 32767 gives (0.3 + 0.3) × 2.5 = 1.5 s.
    EXPECT_NEAR(first.duration, (0.3f + 0.3f * unit(v[6])) * 2.5f, 1e-5f);
    EXPECT_EQ(first.flags, int(TweenColor));
    // Starts transparent black and fades in to alpha 140 with no change of hue.
    EXPECT_EQ(first.color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(first.dAlpha, 140);
    EXPECT_EQ(first.dRed + first.dGreen + first.dBlue, 0);
    EXPECT_EQ(first.colorEasing, easeFlashHoldFade);

    // The fan spans a half circle centred on the direction away from the hitter; the middle shards
    // start at once, the edges later.
    float lowest = 10.0f;
    for (const FxMorphTriangle* shard : shards) {
        const Vec2 tip = shard->from[0] - p;
        // atan2(−x, y) is 0 for a tip straight below the player and grows either way.
        const float offDown = std::atan2(-tip.x, tip.y);   // angle from straight down
        // The jitter can push |m| to 1.1, hence the 10 % slack over a quarter turn each side.
        EXPECT_LE(std::fabs(offDown), kHalfPi * 1.1f + 1e-3f);
        lowest = std::min(lowest, shard->start - 40.0f);
    }
    // Some shard near the middle has w close to 1 and so a delay close to 0.
    EXPECT_LT(lowest, 0.035f);
}

TEST_F(PlayerEffectsTest, DeathBurstSplitsItsTrianglesAndPullsTheCamera) {
    // Nine draws per triangle (near, angle, two rotations, two scales, delay, duration, colour), then one
    // for the attractor: the rings draw nothing.
    std::vector<int> values(640 * 9 + 1, 0);
    const int first[9] = {16384, 8192, 0, 32767, 16384, 32767, 32767, 0, 16384};
    for (int k = 0; k < 9; ++k) {
        values[std::size_t(k)] = first[k];
    }
    // 8192 / 32767 × 2π is about π/2, pointing along +y, which the pull test places at p.y + 160.
    values.back() = 8192;   // a quarter turn: the pull lies 160 units below the player
    scriptRandomValues(values);
    spawnPlayerDeathBurst(*game, player());

    const std::vector<FxTriangle*> glow = effectsOf<FxTriangle>(game->fxGlow);
    const std::vector<FxTriangle*> low = effectsOf<FxTriangle>(game->fxLowUnscaled);
    ASSERT_EQ(glow.size(), std::size_t(160));
    ASSERT_EQ(low.size(), std::size_t(480));
    const Vec2 p = player().position;

    // Triangle 0 goes to fxGlow.
    const FxTriangle& t0 = *glow[0];
    // near = 32 + 16 = 48 and a ≈ π/2 for the first triangle.
    const float near = 32.0f + 32.0f * unit(first[0]);
    const float a = unit(first[1]) * kTwoPi;
    EXPECT_EQ(t0.flags, TweenPosition | TweenRotationScale | TweenColor);
    expectNear({t0.x, t0.y}, p + dirOf(a) * near, 1e-3f, "start");
    expectNear({t0.x + t0.dx, t0.y + t0.dy}, p + dirOf(a) * 600.0f, 1e-2f, "end");
    EXPECT_EQ(t0.positionEasing, easeSineOut);
    const float rho = 0.0f;
    EXPECT_NEAR(t0.rotation, rho, 1e-5f);
    // Rotation draws 0 and 32767 give a start of 0 and a change of π.
    EXPECT_NEAR(t0.dRotation, kTwoPi - kPi, 1e-4f);
    // Scale draw 16384 gives about 2.5; the delay draw 32767 gives the longest delay, 0.75, and
    // the duration draw 0 the shortest, 0.5.
    EXPECT_NEAR(t0.scale, 2.0f + unit(first[4]), 1e-5f);
    EXPECT_NEAR(t0.dScale, 10.0f, 1e-4f);
    EXPECT_EQ(t0.rotationScaleEasing, easeLinear);
    EXPECT_NEAR(t0.start, 20.0f + 0.75f, 1e-4f);
    EXPECT_NEAR(t0.duration, 0.5f, 1e-5f);
    // Colour mixed (a hair past) half way from (0, 192, 255) toward (255, 0, 255), fading out.
    EXPECT_EQ(t0.color, (Color{127, 95, 255, 255}));
    EXPECT_EQ(t0.dAlpha, -255);
    EXPECT_EQ(t0.dRed, 0);
    EXPECT_EQ(t0.colorEasing, easeLinear);

    // The last triangle flies nearly 1200 units.
    const FxTriangle& last = *low.back();
    // The last triangle takes all-zero draws, and its end lies 1199.0625 from the player, about
    // twice the first triangle's 600.
    EXPECT_NEAR(std::hypot(last.x + last.dx - p.x, last.y + last.dy - p.y), 1199.0625f, 0.01f);

    // Four sets of three rings, 720 units, their delays and colours by set.
    const std::vector<FxHollowPolygon*> rings = effectsOf<FxHollowPolygon>(game->fxGlow);
    ASSERT_EQ(rings.size(), std::size_t(12));
    // Each set's colour steps red up by 85 and green down by 64 from the first to the last.
    const float delays[4] = {0.0f, 0.25f, 0.4f, 0.6f};
    const Color colours[4] = {{0, 192, 255, 128}, {85, 128, 255, 128}, {170, 64, 255, 128}, {255, 0, 255, 128}};
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 3; ++j) {
            const FxHollowPolygon& ring = *rings[std::size_t(k * 3 + j)];
            EXPECT_EQ(ring.radius, 720.0f);
            EXPECT_NEAR(ring.start, 20.0f + delays[k], 1e-4f) << k;
            EXPECT_NEAR(ring.duration, 0.6f, 1e-6f);
            EXPECT_EQ(ring.color, colours[k]) << k;
            expectNear({ring.x, ring.y}, p, 1e-4f, "ring centre");
        }
    }

    ASSERT_EQ(game->attractors.size(), std::size_t(1));
    const CameraAttractor& pull = game->attractors[0];
    EXPECT_NEAR(pull.x, p.x, 0.05f);
    EXPECT_NEAR(pull.y, p.y + 160.0f, 0.05f);
    EXPECT_EQ(pull.strength, 100.0f);
    // The pull starts a quarter second into its 0.75 s life.
    EXPECT_EQ(pull.elapsed, 0.25f);
    EXPECT_EQ(pull.duration, 0.75f);
}

TEST_F(PlayerEffectsTest, ReadyRingsCloseInFromFullSizeOneAfterAnother) {
    spawnSuperBeamReadyRings(*game, player());
    const std::vector<FxSuperBeamPolygon*> rings = effectsOf<FxSuperBeamPolygon>(game->fxLow);
    ASSERT_EQ(rings.size(), std::size_t(6));
    // Each ring's red falls by about 42 and blue rises by about 13.6, at alpha 220.
    const Color colours[6] = {{253, 11, 173, 220}, {210, 30, 186, 220}, {168, 50, 200, 220},
                              {126, 69, 214, 220}, {84, 89, 227, 220},  {42, 108, 241, 220}};
    for (int k = 0; k < 6; ++k) {
        const FxSuperBeamPolygon& ring = *rings[std::size_t(k)];
        EXPECT_EQ(ring.sides, 6);
        EXPECT_EQ(ring.radius, 480.0f);
        EXPECT_EQ(ring.player, &player());
        EXPECT_EQ(ring.baseFactor, 1.0f);
        // A base factor of 1 falling by 1 takes each ring from full size down to nothing.
        EXPECT_EQ(ring.factorChange, -1.0f);
        EXPECT_EQ(ring.flags, 0);
        EXPECT_EQ(ring.color, colours[k]) << k;
        // Rings start 0.15 s apart from fxLow's clock of 10: 10, 10.15 up to 10.75.
        EXPECT_NEAR(ring.start, 10.0f + 0.15f * float(k), 1e-4f) << k;
        EXPECT_NEAR(ring.duration, 0.8f, 1e-6f);
    }
}

TEST_F(PlayerEffectsTest, PulseTurnsWithTheShipsClock) {
    // A ship clock of 2.5 gives a ring rotation of 3.75, 1.5 times the clock, and a colour phase
    // equal to it.
    player().ship.clock = 2.5f;
    spawnSuperBeamPulse(*game, player());
    const std::vector<FxSuperBeamPulse*> pulses = effectsOf<FxSuperBeamPulse>(game->fxLow);
    ASSERT_EQ(pulses.size(), std::size_t(1));
    EXPECT_EQ(pulses[0]->player, &player());
    EXPECT_EQ(pulses[0]->ringRotation, 3.75f);
    EXPECT_EQ(pulses[0]->colorPhase, 2.5f);
    EXPECT_EQ(pulses[0]->start, 10.0f);
    EXPECT_EQ(pulses[0]->duration, 1.5f);
    EXPECT_EQ(pulses[0]->flags, 0);
}

TEST_F(PlayerEffectsTest, SuperbeamShardsCollapseIntoThePlayer) {
    // Six draws per shard: radius, inner cut, first angle, width, duration, colour.
    const int v[6] = {16384, 32767, 8192, 0, 32767, 16384};
    scriptRandomValues({v[0], v[1], v[2], v[3], v[4], v[5]});
    spawnSuperBeamShards(*game, player(), 0.3f, 0.5f);
    const std::vector<FxMorphTriangle*> shards = effectsOf<FxMorphTriangle>(game->fxLowUnscaled);
    ASSERT_EQ(shards.size(), std::size_t(5));
    // R = 256 + 128 ≈ 384; R2 = R − 256 ≈ 128; the angle draw gives a1 ≈ π/2 and the width draw 0
    // gives a gap of 0.1.
    const float R = 256.0f + 256.0f * unit(v[0]);
    const float R2 = R - 256.0f;
    const float a1 = unit(v[2]) * kTwoPi;
    const float a2 = a1 + 0.1f;
    const Vec2 p = player().position;
    const Vec2 from[3] = {p + dirOf((a1 + a2) / 2.0f) * R2, p + dirOf(a1) * R, p + dirOf(a2) * R};
    // All three corners end on the player, so each shard collapses to a point.
    const Vec2 to[3] = {p, p, p};
    expectCorners(*shards[0], from, to, 1e-3f);
    EXPECT_EQ(shards[0]->morphEasing, easeSineOut);
    // Start is the clock 40 plus the 0.3 delay argument; duration is the longest, 0.8, times the
    // 0.5 scale argument.
    EXPECT_NEAR(shards[0]->start, 40.3f, 1e-4f);
    EXPECT_NEAR(shards[0]->duration, 0.8f * 0.5f, 1e-5f);
    // All four channels mixed by one draw, then fading out.
    EXPECT_EQ(shards[0]->color, (Color{126, 69, 214, 255}));
    EXPECT_EQ(shards[0]->dAlpha, -255);
    EXPECT_EQ(shards[0]->flags, int(TweenColor));
    // All five shards share the start, though only the first one's draws are scripted.
    for (const FxMorphTriangle* shard : shards) {
        EXPECT_NEAR(shard->start, 40.3f, 1e-4f);
    }
}

TEST_F(PlayerEffectsTest, SuperbeamStartSendsTwentyShardSetsThenFourGrowingRings) {
    spawnSuperBeamStart(*game, player());
    const std::vector<FxMorphTriangle*> shards = effectsOf<FxMorphTriangle>(game->fxLowUnscaled);
    // 20 sets of 5 shards; with the 4 rings this makes the 104 in the spawn table.
    ASSERT_EQ(shards.size(), std::size_t(100));
    for (int j = 0; j < 20; ++j) {
        // Set j starts 0.6 × j / 20 after the clock and its durations scale by 0.1 + 0.9 × j / 20:
        // set 10 starts at 40.3, factor 0.55, duration 0.22 to 0.44.
        const float share = float(j) / 20.0f;
        for (int s = 0; s < 5; ++s) {
            const FxMorphTriangle& shard = *shards[std::size_t(j * 5 + s)];
            EXPECT_NEAR(shard.start, 40.0f + share * 0.6f, 1e-4f) << j;
            // Later sets run slower: at most (0.4 + 0.4) x their factor.
            EXPECT_GE(shard.duration, 0.4f * (share * 0.9f + 0.1f) - 1e-5f) << j;
            EXPECT_LE(shard.duration, 0.8f * (share * 0.9f + 0.1f) + 1e-5f) << j;
        }
    }
    const std::vector<FxSuperBeamPolygon*> rings = effectsOf<FxSuperBeamPolygon>(game->fxLowUnscaled);
    ASSERT_EQ(rings.size(), std::size_t(4));
    // Rings 0.09 s apart from 0.36; a base factor of 0 growing by 1 takes them from nothing to
    // full size.
    const float delays[4] = {0.36f, 0.45f, 0.54f, 0.63f};
    const Color colours[4] = {{253, 11, 173, 255}, {189, 40, 193, 255}, {126, 69, 214, 255}, {63, 98, 234, 255}};
    for (int k = 0; k < 4; ++k) {
        const FxSuperBeamPolygon& ring = *rings[std::size_t(k)];
        EXPECT_EQ(ring.sides, 6);
        EXPECT_EQ(ring.radius, 640.0f);
        EXPECT_EQ(ring.baseFactor, 0.0f);
        EXPECT_EQ(ring.factorChange, 1.0f);
        EXPECT_EQ(ring.player, &player());
        EXPECT_EQ(ring.color, colours[k]) << k;
        EXPECT_NEAR(ring.start, 40.0f + delays[k], 1e-4f) << k;
        EXPECT_NEAR(ring.duration, 0.6f, 1e-6f);
    }
}

TEST_F(PlayerEffectsTest, SparkleRunsAlongTheBeamAndSpinsOnlyTheFirstThreeFrames) {
    Lightning beam;
    beam.x = 100.0f;
    beam.y = 200.0f;
    beam.angle = 0.5f;
    beam.length = 400.0f;
    beam.color = Color{0, 220, 220, 255};
    struct Case {
        int frameDraw;
        bool spins;
    };
    // frameDraw % 6 picks the sprite: 2 and 8 give frame 2, which spins; 3 and 11 give frames 3
    // and 5, which do not.
    for (const Case& c : {Case{2, true}, Case{3, false}, Case{8, true}, Case{11, false}}) {
        // duration, d1, d2, bend, scale, frame, and for a spinning frame two rotations.
        const int v[5] = {16384, 8192, 32767, 0, 32767};
        // Non-spinning frames draw nothing more, so only spinning cases add the two rotation
        // draws.
        std::vector<int> script = {v[0], v[1], v[2], v[3], v[4], c.frameDraw};
        if (c.spins) {
            script.push_back(16384);
            script.push_back(8192);
        }
        scriptRandomValues(script);
        const std::size_t before = game->fxGlow.items.size();
        spawnPlayerSparkle(*game, beam);
        ASSERT_EQ(game->fxGlow.items.size(), before + 1);
        const FxSprite* spark = dynamic_cast<FxSprite*>(game->fxGlow.items.back());
        ASSERT_NE(spark, nullptr);

        // d1 = 400 × 0.25 × 0.5 ≈ 50 along the beam; d2 = 200 + 50 = 250 further; the bend draw 0
        // turns the run by −0.2 radians.
        const float d1 = 400.0f * unit(v[1]) * 0.5f;
        const float d2 = 400.0f * unit(v[2]) * 0.5f + d1;
        const Vec2 s = Vec2{100.0f, 200.0f} + dirOf(0.5f) * d1;
        const Vec2 end = s + dirOf(0.5f - 0.2f) * d2;
        EXPECT_EQ(spark->region, &gSpriteTable[24 + c.frameDraw % 6]);
        expectNear({spark->x, spark->y}, s, 1e-3f, "start");
        expectNear({spark->x + spark->dx, spark->y + spark->dy}, end, 1e-3f, "end");
        EXPECT_NEAR(spark->duration, 0.3f + 0.3f * unit(v[0]), 1e-5f);
        EXPECT_EQ(spark->start, 20.0f);
        EXPECT_EQ(spark->scale, 3.0f);
        // The scale draw 32767 takes the scale from 3 to 9.
        EXPECT_NEAR(spark->dScale, 6.0f, 1e-4f);
        EXPECT_EQ(spark->positionEasing, easeSineOut);
        EXPECT_EQ(spark->rotationScaleEasing, easeSineOut);
        if (c.spins) {
            const float rho = unit(16384) * kTwoPi;
            EXPECT_NEAR(spark->rotation, rho, 1e-4f);
            EXPECT_NEAR(spark->dRotation, unit(8192) * kTwoPi, 1e-4f);
        } else {
            // A frame that does not spin keeps the beam's angle and never turns.
            EXPECT_EQ(spark->rotation, 0.5f);
            EXPECT_EQ(spark->dRotation, 0.0f);
        }
        // The beam's colour at alpha 96, fading to nothing.
        EXPECT_EQ(spark->color, (Color{0, 220, 220, 96}));
        EXPECT_EQ(spark->dAlpha, -96);
        EXPECT_EQ(spark->colorEasing, easeLinear);
    }
}

TEST_F(PlayerEffectsTest, PickupSparklesLeaveInTwoWaves) {
    struct Case {
        TrinketKind kind;
        int count;
        int quick;   // sparkles with the short delay
    };
    // The cube sends 8 of 17 sparkles early, the diamond 4 of 9.
    for (const Case& c : {Case{TrinketKind::Cube, 17, 8}, Case{TrinketKind::Diamond, 9, 4}}) {
        TestTrinket trinket(game, c.kind, 560.0f, 320.0f);
        FxList list;
        list.clock = 7.0f;
        // Each sparkle draws its four values, then its delay (here the longest, r = 1).
        std::vector<int> script;
        for (int i = 0; i < c.count; ++i) {
            // With the delay draw at its maximum, the early sparkles start 0.2 s after the clock
            // and the rest 0.5 s after.
            script.insert(script.end(), {0, 0, 0, 0, 32767});
        }
        scriptRandomValues(script);
        spawnTrinketPickup(list, player(), trinket);
        const std::vector<FxTrinket*> sparkles = effectsOf<FxTrinket>(list);
        ASSERT_EQ(int(sparkles.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            const FxTrinket& sparkle = *sparkles[std::size_t(i)];
            EXPECT_NEAR(sparkle.start, 7.0f + (i < c.quick ? 0.2f : 0.5f), 1e-5f) << i;
            EXPECT_EQ(sparkle.duration, 1.5f);
            EXPECT_EQ(sparkle.originX, 560.0f);
            EXPECT_EQ(sparkle.originY, 320.0f);
            EXPECT_EQ(sparkle.player, &player());
            EXPECT_EQ(sparkle.spread, 3.0f);   // its own draws came first
        }
        // Sparkles go only to the list passed in, never to the game's fxLow.
        EXPECT_TRUE(game->fxLow.items.empty());
    }
}

TEST_F(PlayerEffectsTest, ScorePopupIsThrownFurtherTheCloserItIsAndStaysInside) {
    player().position = {720.0f, 400.0f};
    struct Case {
        Vec2 at;
        Vec2 end;
    };
    // With the angle draw at its middle the throw goes straight away from the player.
    const Case cases[] = {
        {{720.0f, 400.0f}, {1104.0f, 400.0f}},   // on the player: atan2(0, 0) = 0, thrown 384
        {{820.0f, 400.0f}, {1144.0f, 400.0f}},   // 100 away: 324
        {{500.0f, 400.0f}, {248.0f, 400.0f}},    // 220 away: 252
        {{1320.0f, 400.0f}, {1376.0f, 400.0f}},  // 600 away: 76.8 out, pulled back inside
        {{720.0f, 30.0f}, {720.0f, 64.0f}},      // thrown upward past the margin
        {{720.0f, 600.0f}, {720.0f, 736.0f}},    // and downward
    };
    for (const Case& c : cases) {
        game->fxHigh.items.clear();
        // 16384 puts the angle at the middle, no turn, and 3 becomes the colour index.
        scriptRandomValues({16384, 3});
        spawnScorePopup(*game, "1200", c.at.x, c.at.y);
        ASSERT_EQ(game->fxHigh.items.size(), std::size_t(1));
        FxScore* score = dynamic_cast<FxScore*>(game->fxHigh.items[0]);
        ASSERT_NE(score, nullptr);
        const std::string where = std::to_string(c.at.x) + "," + std::to_string(c.at.y);
        expectNear({score->x, score->y}, c.at, 1e-4f, where);
        const Vec2 end{score->x + score->dx, score->y + score->dy};
        expectNear(end, c.end, 0.05f, where);
        EXPECT_EQ(score->text, "1200");
        EXPECT_EQ(score->colorIndex, 3);
        EXPECT_EQ(score->start, 30.0f);
        EXPECT_EQ(score->duration, 1.25f);
        EXPECT_EQ(score->flags, TweenPosition | TweenRotationScale | TweenColor);
        EXPECT_EQ(score->scale, 1.0f);
        EXPECT_EQ(score->dScale, 3.0f);
        EXPECT_EQ(score->rotation, 0.0f);
        EXPECT_EQ(score->dRotation, 0.0f);
        EXPECT_EQ(score->color, (Color{255, 255, 255, 0}));
        // Starts invisible and fades in to alpha 192 after a hold.
        EXPECT_EQ(score->dAlpha, 192);
        EXPECT_EQ(score->positionEasing, easeSineOut);
        EXPECT_EQ(score->rotationScaleEasing, easeSineOut);
        EXPECT_EQ(score->colorEasing, easeHoldThenFade);
        // Deleted here, while the list is cleared at the top of the next pass, so the list never
        // holds a freed pointer past one iteration.
        delete score;
    }
    game->fxHigh.items.clear();
}

TEST_F(PlayerEffectsTest, ScorePopupAngleSpreadsThreeTenthsOfPiEitherWay) {
    player().position = {720.0f, 400.0f};
    for (int value : {0, 32767}) {
        scriptRandomValues({value, 0});
        spawnScorePopup(*game, "5", 820.0f, 400.0f);
        const FX& score = *game->fxHigh.items.back();
        const float angle = std::atan2(score.dy, score.dx);
        // 0.9424779 is 0.3π: the draw 0 turns the throw −0.3π, 32767 turns it +0.3π, about the
        // direction away from the player.
        EXPECT_NEAR(angle, value == 0 ? -0.9424779f : 0.9424779f, 1e-4f);
        // 100 units away: (412 × 0.8 + 102.4) × 0.75 = 324.
        EXPECT_NEAR(std::hypot(score.dx, score.dy), ((512.0f - 100.0f) * 0.8f + 102.4f) * 0.75f, 1e-3f);
    }
}

// Everything spawned at once, run through its whole life and drawn: nothing degenerate turns into NaN.
TEST_F(PlayerEffectsTest, EveryEffectDrawsFiniteVerticesThroughItsLife) {
    TestEnemy hitter(game, 0, 500.0f, 300.0f);   // on the player: no direction to fan away from
    TestTrinket cube(game, TrinketKind::Cube, 500.0f, 300.0f);
    Lightning beam;
    // A zero-length beam is the degenerate case for the sparkle's runs along it.
    beam.length = 0.0f;
    spawnPlayerHitShards(*game, player(), hitter);
    spawnPlayerDeathBurst(*game, player());
    spawnSuperBeamReadyRings(*game, player());
    spawnSuperBeamPulse(*game, player());
    spawnSuperBeamStart(*game, player());
    spawnPlayerSparkle(*game, beam);
    spawnTrinketPickup(game->fxLow, player(), cube);
    spawnScorePopup(*game, "50", 500.0f, 300.0f);
    Renderer renderer(200000);
    // 75 steps of 1/30 s cover 2.5 s, after which every list is expected to be empty.
    for (int frame = 0; frame < 75; ++frame) {
        for (FxList* list : lists()) {
            // Each list is drawn before it is advanced, so the first frame's vertices are checked
            // too.
            list->draw(renderer);
            list->update(1.0f / 30.0f);
        }
        for (const Vertex& v : renderer.vertices) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << frame;
        }
        renderer.vertices.clear();
    }
    for (FxList* list : lists()) {
        EXPECT_TRUE(list->items.empty());
    }
}

} // namespace
