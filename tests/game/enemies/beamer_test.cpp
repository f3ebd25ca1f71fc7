// The Beamer: its first wander by count, the bounded wander target, keeping its distance, the
// wander-aim-charge-recoil cycle and its one bullet, the charge streaks on the game clock, the recoil,
// the warning lines and its body.
#include "game/enemies/beamer.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/enemies/bullet_enemy.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/game_test_support.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kPortalDraws = 4;
constexpr float kStep = 1.0f / 16.0f;  // exact in binary, so 0.5 s is reached exactly

class BeamerTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedRandom(21);
        gGame = &game;
    }
    void TearDown() override { gGame = nullptr; }

    // An active Beamer in the game's list.
    Beamer* addBeamer(float x, float y) {
        auto* beamer = new Beamer(&game, 4, x, y);
        beamer->spawnTimer = 0.0f;
        game.enemies.push_back(beamer);
        return beamer;
    }

    Game game{new GameMode()};
};

float angleOf(const Vertex& v, float x, float y) { return std::atan2(v.y - y, v.x - x); }

TEST_F(BeamerTest, ConstructionSetsItsFieldsAndDrawsItsTarget) {
    std::vector<int> draws(kPortalDraws, 0);
    draws.push_back(0);  // wander direction: +x
    scriptRandomValues(draws);
    std::unique_ptr<Beamer> beamer(new Beamer(&game, 6, 500.0f, 300.0f));
    EXPECT_EQ(beamer->wanderTarget, (Vec2{700.0f, 300.0f}));
    EXPECT_EQ(beamer->state, BeamerState::Wander);
    EXPECT_EQ(beamer->maxSpeed, 90.0f);
    EXPECT_EQ(beamer->colour, kGold);
    EXPECT_EQ(beamer->size.x, 40.0f);
    EXPECT_EQ(beamer->health, 6);
    EXPECT_EQ(beamer->scheduleId, 6);
    EXPECT_EQ(beamer->spawnTimer, 1.5f);
    EXPECT_EQ(beamer->aimAngle, 0.0f);
    EXPECT_EQ(beamer->chargeProgress, 0.0f);
    EXPECT_EQ(beamer->animPhase, 0.0f);
    EXPECT_EQ(beamer->chargeTicker.period, 0.05f);
    EXPECT_TRUE(beamer->chargeTicker.useWorldClock);
    EXPECT_EQ(beamer->chargeTicker.lastIndex, -1);
}

TEST_F(BeamerTest, FixedTraits) {
    std::unique_ptr<Beamer> beamer(new Beamer(&game, 1, 500.0f, 300.0f));
    EXPECT_EQ(beamer->typeId(), int(EnemyType::Beamer));
    EXPECT_EQ(beamer->scoreValue(), 30);
    EXPECT_EQ(beamer->threatWeight(), 30);
    EXPECT_TRUE(beamer->isRequired());
    EXPECT_EQ(beamer->drawLayer(), 6);
    EXPECT_TRUE(beamer->hasUnderlay());
    EXPECT_FALSE(beamer->skipsSpawnPortal());
    EXPECT_FALSE(beamer->hasTriangleBody());
    EXPECT_FALSE(beamer->hasTriangleBeamShape());
    EXPECT_EQ(beamer->explosionSize(), int(ExplosionSize::Large));
    EXPECT_EQ(beamer->cameraWeight(), 8.0f);
    EXPECT_TRUE(beamer->canCarryTrinket());
    ASSERT_EQ(beamer->paletteSize(), 2);
    EXPECT_EQ(beamer->paletteColor(0), (Color{1, 48, 240, 255}));
    EXPECT_EQ(beamer->paletteColor(1), (Color{110, 36, 255, 255}));
}

TEST_F(BeamerTest, FirstWanderIsShorterTheFewerBeamersLive) {
    const struct {
        int live;
        int dying;
        float stateTime;
    } cases[] = {{0, 0, 0.4f}, {1, 0, 0.35f}, {3, 0, 0.25f}, {7, 0, 0.05f},
                 {8, 0, 0.0f}, {12, 0, 0.0f}, {0, 5, 0.4f}};
    for (const auto& c : cases) {
        Game local(new GameMode());
        for (int i = 0; i < c.live + c.dying; ++i) {
            auto* other = new Beamer(&local, 1, 100.0f + 90.0f * float(i), 100.0f);
            other->dying = i >= c.live;
            local.enemies.push_back(other);
        }
        std::unique_ptr<Beamer> beamer(new Beamer(&local, 1, 700.0f, 500.0f));
        EXPECT_NEAR(beamer->stateTime, c.stateTime, 1e-6f) << c.live << " " << c.dying;
    }
}

TEST_F(BeamerTest, WanderTargetSkipsPointsOutsideOrNearAnotherBeamer) {
    Beamer* beamer = addBeamer(100.0f, 400.0f);
    // Half a turn would leave the box; the next draw, straight right, is taken.
    scriptRandomValues({16384, 0, 4242});
    EXPECT_EQ(beamer->pickWanderTarget(), (Vec2{300.0f, 400.0f}));
    EXPECT_EQ(randomValue(), 4242);

    Beamer* near = addBeamer(720.0f, 400.0f);
    addBeamer(920.0f, 430.0f);
    // Right is within 72 of the other Beamer; straight down is free.
    scriptRandomValues({0, 8192, 4242});
    const Vec2 target = near->pickWanderTarget();
    EXPECT_NEAR(target.x, 720.0f, 0.1f);
    EXPECT_NEAR(target.y, 600.0f, 0.1f);
    EXPECT_EQ(randomValue(), 4242);
}

TEST_F(BeamerTest, CrowdedBeamerGivesUpAfterFiftyCandidates) {
    Beamer* beamer = addBeamer(720.0f, 400.0f);
    // A ring of Beamers at the wander distance leaves no candidate spaced.
    for (int i = 0; i < 40; ++i) {
        const float a = float(i) * kTwoPi / 40.0f;
        addBeamer(720.0f + 200.0f * std::cos(a), 400.0f + 200.0f * std::sin(a));
    }
    std::vector<int> draws;
    for (int i = 0; i < 50; ++i) {
        draws.push_back(i * 600);
    }
    draws.push_back(4242);
    scriptRandomValues(draws);
    const Vec2 target = beamer->pickWanderTarget();
    const float last = float(49 * 600) / 32767.0f * kTwoPi;
    EXPECT_NEAR(target.x, 720.0f + 200.0f * std::cos(last), 1e-2f);
    EXPECT_NEAR(target.y, 400.0f + 200.0f * std::sin(last), 1e-2f);
    EXPECT_EQ(randomValue(), 4242);

    // And the crowded Beamer still steps.
    beamer->update(kStep);
    EXPECT_TRUE(beamer->alive);
}

TEST_F(BeamerTest, KeepsItsDistanceFromThePlayer) {
    const struct {
        float distance;
        float velocity;
    } cases[] = {
        {300.0f, -90.0f},  // factor -2, limited to 90: backs away
        {380.0f, -90.0f * 0.4f},
        {400.0f, 0.0f},  // stands still
        {420.0f, 36.0f},
        {450.0f, 90.0f},  // full speed from here on
        {600.0f, 90.0f},
    };
    for (const auto& c : cases) {
        Game local(new GameMode());
        auto* beamer = new Beamer(&local, 1, 720.0f, 400.0f);
        beamer->spawnTimer = 0.0f;
        beamer->stateTime = 0.0f;
        beamer->wanderTarget = {760.0f, 400.0f};  // a pull along the same line
        local.enemies.push_back(beamer);
        local.player.position = {720.0f + c.distance, 400.0f};
        beamer->update(kStep);
        EXPECT_NEAR(beamer->velocity.x, c.velocity, 1e-3f) << c.distance;
        EXPECT_NEAR(beamer->velocity.y, 0.0f, 1e-4f) << c.distance;
        EXPECT_NEAR(beamer->position.x, 720.0f + c.velocity * kStep, 1e-3f) << c.distance;
    }
}

TEST_F(BeamerTest, WallsPushItBackInside) {
    Beamer* beamer = addBeamer(100.0f, 400.0f);
    beamer->stateTime = 0.0f;
    beamer->wanderTarget = {100.0f, 440.0f};
    game.player.position = {600.0f, 400.0f};
    beamer->update(kStep);
    // Toward the Player 500, the wall push 60 x 10, the target 40 x 10.
    const float length = std::sqrt(1100.0f * 1100.0f + 400.0f * 400.0f);
    EXPECT_NEAR(beamer->velocity.x, 90.0f * 1100.0f / length, 1e-3f);
    EXPECT_NEAR(beamer->velocity.y, 90.0f * 400.0f / length, 1e-3f);
}

TEST_F(BeamerTest, BouncesOffTheLeftWall) {
    Beamer* beamer = addBeamer(10.0f, 400.0f);
    beamer->state = BeamerState::Recoil;
    beamer->aimAngle = 0.0f;
    beamer->stateTime = 0.0f;
    beamer->update(kStep);
    EXPECT_FLOAT_EQ(beamer->position.x, 21.0f);
    EXPECT_FLOAT_EQ(beamer->velocity.x, 72.0f);
}

TEST_F(BeamerTest, CycleFiresOneBulletAtTheAngleTakenWhenTheChargeBegan) {
    Beamer* beamer = addBeamer(400.0f, 400.0f);
    beamer->stateTime = 0.0f;
    // At the distance it keeps, so it stands still until it recoils.
    const float aim = 0.3f;
    const Vec2 aimedAt = {400.0f + 400.0f * std::cos(aim), 400.0f + 400.0f * std::sin(aim)};
    game.player.position = aimedAt;
    const struct {
        int step;
        BeamerState state;
        std::size_t bullets;
    } expected[] = {
        {1, BeamerState::Wander, 0},  {7, BeamerState::Wander, 0},  {8, BeamerState::Aim, 0},
        {9, BeamerState::Charge, 0},  {16, BeamerState::Charge, 0}, {17, BeamerState::Recoil, 1},
        {24, BeamerState::Recoil, 1}, {25, BeamerState::Wander, 1}, {33, BeamerState::Aim, 1},
        {34, BeamerState::Charge, 1}, {42, BeamerState::Recoil, 2},
    };
    int step = 0;
    Vec2 firedFrom;
    for (const auto& e : expected) {
        while (step < e.step) {
            if (step == 10) {
                // The Player moves during the charge: the aim stays.
                game.player.position = {100.0f, 700.0f};
            }
            firedFrom = beamer->position;
            beamer->update(kStep);
            ++step;
        }
        EXPECT_EQ(beamer->state, e.state) << e.step;
        EXPECT_EQ(game.pendingSpawns.size(), e.bullets) << e.step;
        if (e.step == 17) {
            ASSERT_EQ(game.pendingSpawns.size(), 1u);
            auto* bullet = dynamic_cast<BulletEnemy*>(game.pendingSpawns[0]);
            ASSERT_NE(bullet, nullptr);
            EXPECT_NEAR(bullet->heading, aim, 1e-4f);
            EXPECT_NEAR(beamer->aimAngle, aim, 1e-4f);
            EXPECT_EQ(bullet->spawnTimer, 0.0f);
            EXPECT_EQ(bullet->scheduleId, 4);
            EXPECT_EQ(bullet->position, firedFrom);
            EXPECT_EQ(beamer->stateTime, 0.0f);
        }
    }
}

// Charge streaks.

TEST_F(BeamerTest, ChargeThrowsThreeStreaksAtEachTwentiethOfASecondOfGameTime) {
    Beamer* beamer = addBeamer(400.0f, 400.0f);
    game.player.position = {800.0f, 400.0f};
    beamer->state = BeamerState::Charge;
    beamer->stateTime = 0.0f;
    // Steps of 1/32 s from game time 0.01: the clock enters a new 0.05-s tick in these steps of the
    // 16-step charge (the 16th fires), and never in the recoil after it.
    const std::vector<int> tickSteps = {1, 2, 3, 5, 7, 8, 10, 11, 13, 15, 16};
    const float dt = 1.0f / 32.0f;
    game.time = 0.01f;
    for (int step = 1; step <= 24; ++step) {
        const std::size_t glow = game.fxGlow.items.size();
        const std::size_t low = game.fxLow.items.size();
        game.time += dt;
        beamer->update(dt);
        const bool ticks = std::find(tickSteps.begin(), tickSteps.end(), step) != tickSteps.end();
        EXPECT_EQ(game.fxGlow.items.size() - glow, ticks ? 1u : 0u) << "step " << step;
        EXPECT_EQ(game.fxLow.items.size() - low, ticks ? 2u : 0u) << "step " << step;
    }
    EXPECT_EQ(beamer->state, BeamerState::Recoil);
    EXPECT_EQ(game.pendingSpawns.size(), 1u);
}

TEST_F(BeamerTest, StandsStillWhileAimingAndCharging) {
    Beamer* beamer = addBeamer(400.0f, 400.0f);
    beamer->state = BeamerState::Aim;
    beamer->velocity = {50.0f, 50.0f};
    beamer->update(kStep);
    EXPECT_EQ(beamer->velocity, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(beamer->position, (Vec2{400.0f, 400.0f}));
    beamer->update(kStep);
    EXPECT_EQ(beamer->state, BeamerState::Charge);
    EXPECT_EQ(beamer->position, (Vec2{400.0f, 400.0f}));
}

TEST_F(BeamerTest, RecoilPushesBackAndEasesOff) {
    const struct {
        float stateTimeBefore;
        float speed;
    } cases[] = {
        {0.0f, 90.0f},                 // 208, limited to 90
        {0.25f - kStep, 64.0f},        // (1 - 0.75) x 256
        {0.3125f - kStep, 16.0f},
        {0.375f - kStep, 0.0f},        // a third of a second on it no longer moves
    };
    for (const auto& c : cases) {
        Game local(new GameMode());
        auto* beamer = new Beamer(&local, 1, 720.0f, 400.0f);
        beamer->spawnTimer = 0.0f;
        local.enemies.push_back(beamer);
        beamer->state = BeamerState::Recoil;
        beamer->aimAngle = kHalfPi;
        beamer->stateTime = c.stateTimeBefore;
        beamer->update(kStep);
        EXPECT_NEAR(beamer->velocity.x, 0.0f, 1e-3f) << c.stateTimeBefore;
        EXPECT_NEAR(beamer->velocity.y, -c.speed, 1e-3f) << c.stateTimeBefore;
        EXPECT_NEAR(beamer->position.y, 400.0f - c.speed * kStep, 1e-3f) << c.stateTimeBefore;
    }
}

TEST_F(BeamerTest, AnimationRateFollowsTheState) {
    const struct {
        BeamerState state;
        float stateTimeBefore;
        float rate;
    } cases[] = {
        {BeamerState::Wander, 0.0f, 0.8125f},
        {BeamerState::Aim, 0.0f, 0.75f},
        {BeamerState::Charge, 0.125f, 0.1875f * 12.0f + 1.25f},
        {BeamerState::Recoil, 0.0f, 7.25f},
    };
    for (const auto& c : cases) {
        Beamer* beamer = addBeamer(720.0f, 400.0f);
        beamer->wanderTarget = {760.0f, 400.0f};
        beamer->state = c.state;
        beamer->stateTime = c.stateTimeBefore;
        beamer->animPhase = 0.95f;
        beamer->update(kStep);
        float expected = 0.95f + c.rate * kStep;
        while (expected > 1.0f) {
            expected -= 1.0f;
        }
        EXPECT_NEAR(beamer->animPhase, expected, 1e-5f) << int(c.state);
    }
}

TEST_F(BeamerTest, WarningLinesOnlyWhileCharging) {
    for (BeamerState state : {BeamerState::Wander, BeamerState::Aim, BeamerState::Recoil}) {
        Renderer renderer(20000);
        Beamer* beamer = addBeamer(300.0f, 300.0f);
        beamer->state = state;
        beamer->drawUnderlay(renderer, 300.0f, 300.0f, 1.0f, 1.0f);
        EXPECT_TRUE(renderer.vertices.empty()) << int(state);
    }
}

TEST_F(BeamerTest, WarningLinesCloseOntoTheAim) {
    const struct {
        float stateTime;
        float aim;
        float spread;  // each line's angle off the aim
    } cases[] = {
        {0.0f, 0.0f, kPi / 8.0f},
        {0.0f, kHalfPi, kPi / 8.0f},
        {0.125f, 0.0f, (1.0f - std::sin(0.375f * kHalfPi)) * kPi / 8.0f},
        {1.0f / 3.0f, 0.0f, 0.0f},
        {0.45f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        Renderer renderer(20000);
        Beamer* beamer = addBeamer(300.0f, 300.0f);
        beamer->state = BeamerState::Charge;
        beamer->stateTime = c.stateTime;
        beamer->aimAngle = c.aim;
        beamer->drawUnderlay(renderer, 300.0f, 300.0f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(beamer->chargeProgress, 2.0f * c.stateTime);
        const std::size_t n = renderer.vertices.size();
        ASSERT_GT(n, 12u);
        ASSERT_EQ(n % 2, 0u);
        // The second vertex of a dash lies on its line; take one well out from the Beamer.
        const Vertex& first = renderer.vertices[6 * 20 + 1];
        const Vertex& second = renderer.vertices[n / 2 + 6 * 20 + 1];
        EXPECT_NEAR(angleOf(first, 300.0f, 300.0f), c.aim - c.spread, 1e-3f) << c.stateTime;
        EXPECT_NEAR(angleOf(second, 300.0f, 300.0f), c.aim + c.spread, 1e-3f) << c.stateTime;
    }
}

TEST(BeamerDashesTest, DashesRunToSevenHundredAndFadeAtBothEnds) {
    const struct {
        float scroll;
        float side;
    } cases[] = {{0.0f, 1.0f}, {0.3f, 1.0f}, {1.0f, 1.0f}, {0.5f, -1.0f}};
    for (const auto& c : cases) {
        Renderer renderer(20000);
        drawAimDashes(renderer, c.scroll, c.side);
        const std::vector<Vertex>& v = renderer.vertices;
        ASSERT_EQ(v.size() % 6, 0u);
        ASSERT_GT(v.size(), 6u * 20u);
        // The first dash starts at or before 0, within one short step.
        const float firstStart = v[2].x;
        EXPECT_LE(firstStart, 0.0f) << c.scroll;
        EXPECT_GT(firstStart, -6.6f) << c.scroll;
        // The last one starts before 700 and reaches it.
        const Vertex* last = &v[v.size() - 6];
        EXPECT_LT(last[2].x, 700.0f) << c.scroll;
        EXPECT_GE(last[1].x, 700.0f) << c.scroll;
        int brightest = 0;
        for (std::size_t i = 0; i < v.size(); i += 6) {
            brightest = std::max(brightest, int(v[i].colour.a));
            EXPECT_EQ(v[i].colour.r, 252);
            EXPECT_EQ(v[i].colour.g, 67);
            EXPECT_EQ(v[i].colour.b, 16);
            // The slant leans to the side: the dash's far corners lie off the line.
            const float h = v[i + 2].y;
            EXPECT_EQ(h < 0.0f, c.side > 0.0f) << c.scroll;
            EXPECT_NEAR(v[i + 1].y, 0.0f, 1e-5f);
        }
        EXPECT_EQ(brightest, 255) << c.scroll;
        EXPECT_EQ(int(v[0].colour.a), 0) << c.scroll;
        EXPECT_LT(int(last[0].colour.a), 60) << c.scroll;
    }
}

TEST(BeamerDashesTest, FirstDashAtScrollZero) {
    Renderer renderer(20000);
    drawAimDashes(renderer, 0.0f, 1.0f);
    const std::vector<Vertex>& v = renderer.vertices;
    // At 0 the step is 6.4 and the dash 2.56 long, leaning 6.4 to the left of the line.
    EXPECT_NEAR(v[0].x, 6.4f - 2.56f, 1e-4f);
    EXPECT_NEAR(v[1].x, 6.4f, 1e-4f);
    EXPECT_NEAR(v[2].x, 0.0f, 1e-4f);
    EXPECT_NEAR(v[2].y, -6.4f, 1e-4f);
    EXPECT_NEAR(v[5].x, 2.56f, 1e-4f);
    EXPECT_NEAR(v[5].y, -6.4f, 1e-4f);
    EXPECT_NEAR(v[6 + 2].x, 6.4f, 1e-4f);
}

TEST_F(BeamerTest, BodyFansItsTipsAroundTheFacing) {
    const struct {
        BeamerState state;
        float stateTime;
        float aim;
        float time;
        float facing;
        float spread;
    } cases[] = {
        {BeamerState::Wander, 0.1f, 2.0f, 0.0f, 0.0f, 1.0f},       // faces the Player
        {BeamerState::Wander, 0.1f, 2.0f, 0.5f, 0.0f, 1.05f},      // breathing at its widest
        {BeamerState::Charge, 0.2f, kHalfPi, 0.0f, kHalfPi, 1.0f}, // faces its aim
        {BeamerState::Recoil, 0.0f, kHalfPi, 0.0f, kHalfPi, 1.2f}, // swells at the shot
        {BeamerState::Recoil, 0.25f, kPi, 0.0f, kPi, 1.0f + 0.2f * std::sin(kHalfPi * 0.5f)},
    };
    for (const auto& c : cases) {
        Renderer renderer(1000);
        Beamer* beamer = addBeamer(300.0f, 300.0f);
        game.player.position = {600.0f, 300.0f};
        game.time = c.time;
        beamer->state = c.state;
        beamer->stateTime = c.stateTime;
        beamer->aimAngle = c.aim;
        beamer->animPhase = 0.5f;
        beamer->drawBody(renderer, 100.0f, 100.0f, 1.0f, 0.5f);
        ASSERT_EQ(renderer.vertices.size(), 36u);
        const float r = 24.0f * c.spread;
        // Triangle 4 is the middle tip, in the hot colour (orange-red at phase 0.5).
        const Vertex& middle = renderer.vertices[4 * 3];
        EXPECT_NEAR(middle.x, 100.0f + r * std::cos(c.facing), 1e-3f) << int(c.state);
        EXPECT_NEAR(middle.y, 100.0f + r * std::sin(c.facing), 1e-3f) << int(c.state);
        EXPECT_EQ(middle.colour, (Color{252, 67, 16, 90})) << int(c.state);
        // Triangle 0 is the outer tip of the first side, a quarter turn times the spread away.
        const Vertex& outer = renderer.vertices[0];
        const float a = c.facing + kHalfPi * c.spread;
        EXPECT_NEAR(outer.x, 100.0f + r * std::cos(a), 1e-3f) << int(c.state);
        EXPECT_NEAR(outer.y, 100.0f + r * std::sin(a), 1e-3f) << int(c.state);
        EXPECT_EQ(outer.colour, (Color{254, 207, 15, 90})) << int(c.state);
        // Triangle 1 closes the back: its first corner lies behind, at the body radius.
        const Vertex& back = renderer.vertices[3];
        EXPECT_NEAR(back.x, 100.0f - 24.0f * std::cos(c.facing), 1e-3f) << int(c.state);
        EXPECT_NEAR(back.y, 100.0f - 24.0f * std::sin(c.facing), 1e-3f) << int(c.state);
    }
}

// In a running game the shot joins the enemies at the next step, hits the Player once and goes.

class BeamerInGameTest : public GameFixture {};

TEST_F(BeamerInGameTest, ShotJoinsNextStepHitsOnceAndGoes) {
    auto* beamer = new Beamer(game, 2, 400.0f, 400.0f);
    beamer->spawnTimer = 0.0f;
    beamer->state = BeamerState::Charge;
    beamer->stateTime = 0.49f;
    beamer->aimAngle = 0.0f;
    game->enemies.push_back(beamer);
    const int lives = game->player.lives;

    step(1.0f / 60.0f);
    ASSERT_EQ(game->pendingSpawns.size(), 1u);
    EXPECT_EQ(game->enemies.size(), 1u);
    step(1.0f / 60.0f);
    EXPECT_TRUE(game->pendingSpawns.empty());
    BulletEnemy* bullet = nullptr;
    for (Enemy* enemy : game->enemies) {
        bullet = bullet != nullptr ? bullet : dynamic_cast<BulletEnemy*>(enemy);
    }
    ASSERT_NE(bullet, nullptr);
    EXPECT_GT(bullet->position.x, 400.0f);
    // One shot is enough here: the Beamer goes before it could fire again.
    beamer->alive = false;

    int steps = 0;
    while (!bullet->dismissed && steps < 120) {
        step(1.0f / 60.0f);
        ++steps;
    }
    ASSERT_TRUE(bullet->dismissed);
    EXPECT_EQ(game->player.lives, lives - 1);
    EXPECT_LT(bullet->velocity.x, 0.0f);
    // It no longer collides: the protection ends long before it is gone, and no second hit comes.
    game->player.hitTimer = 0.0f;
    bool gone = false;
    for (int i = 0; i < 600 && !gone; ++i) {
        game->player.hitTimer = 0.0f;
        step(1.0f / 60.0f);
        gone = true;
        for (Enemy* enemy : game->enemies) {
            gone = gone && enemy->typeId() != int(EnemyType::BulletEnemy);
        }
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(game->player.lives, lives - 1);
}

// Drawn for real: a charging Beamer with its warning lines, and a shot.

TEST(BeamerScreenTest, DrawsTheChargeLinesTheBodyAndAShot) {
    GlTestContext gl(480, 200);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    Game game(new GameMode());
    seedRandom(3);
    Beamer beamer(&game, 1, 60.0f, 60.0f);
    beamer.spawnTimer = 0.0f;
    beamer.state = BeamerState::Charge;
    beamer.stateTime = 0.1f;
    beamer.aimAngle = 0.0f;
    beamer.animPhase = 0.0f;  // the middle tip in plain gold too
    BulletEnemy shot(&game, 1, 300.0f, 150.0f, 0.0f);
    shot.spawnTimer = 0.0f;

    gl.beginFrame();
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 480.0f, 0.0f, 480.0f, 200.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 480.0f, 200.0f, 0.0f, 200.0f);
    beamer.drawUnderlayArriving(renderer);
    beamer.drawArriving(renderer);
    shot.drawArriving(renderer);
    renderer.flush();
    gl.saveScreenshot("beamer_screen.png");

    // The body in gold around its centre.
    const unsigned int body = gl.pixelAt(60 - 8, 60);
    EXPECT_GT(body & 0xFF, 150u);
    EXPECT_GT((body >> 8) & 0xFF, 100u);
    // Warning dashes in orange-red along the two lines, spread above and below the aim.
    int redAbove = 0;
    int redBelow = 0;
    for (int x = 200; x < 420; ++x) {
        for (int y = 0; y < 200; ++y) {
            const unsigned int p = gl.pixelAt(x, y);
            const bool red = (p & 0xFF) > 120 && ((p >> 8) & 0xFF) < 80 && ((p >> 16) & 0xFF) < 60;
            redAbove += red && y < 60;
            redBelow += red && y > 60 && y < 130;
        }
    }
    EXPECT_GT(redAbove, 20);
    EXPECT_GT(redBelow, 20);
    // The shot is an orange blot on its centre.
    const unsigned int shotCentre = gl.pixelAt(300, 150);
    EXPECT_GT(shotCentre & 0xFF, 100u);
}

} // namespace
