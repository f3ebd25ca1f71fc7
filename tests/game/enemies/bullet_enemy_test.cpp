// The Beamer's shot: its flight, the three ways it goes, the hit on the Player, its jagged model and
// how it is drawn.
#include "game/enemies/bullet_enemy.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kPortalDraws = 4;

class BulletEnemyTest : public ::testing::Test {
protected:
    // gGame points at the fixture's game for code that reads it, and TearDown clears it because
    // the game dies with the fixture.
    void SetUp() override {
        seedRandom(5);
        gGame = &game;
    }
    void TearDown() override { gGame = nullptr; }

    // Builds a shot with scheduleId 2 and an expired spawn timer, so update moves it at once.
    std::unique_ptr<BulletEnemy> shot(float x, float y, float heading) {
        std::unique_ptr<BulletEnemy> bullet(new BulletEnemy(&game, 2, x, y, heading));
        bullet->spawnTimer = 0.0f;
        return bullet;
    }

    Game game{new GameMode()};
};

TEST_F(BulletEnemyTest, ConstructionAndTraits) {
    // Speed is 640 along the heading, so π/2 gives (0, 640).
    std::unique_ptr<BulletEnemy> bullet = shot(300.0f, 200.0f, kHalfPi);
    EXPECT_NEAR(bullet->velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(bullet->velocity.y, 640.0f, 1e-3f);
    EXPECT_EQ(bullet->life, 3.0f);
    EXPECT_EQ(bullet->heading, kHalfPi);
    EXPECT_FALSE(bullet->dismissed);
    EXPECT_EQ(bullet->size.x, 48.0f);
    EXPECT_EQ(bullet->health, 9999);
    EXPECT_EQ(bullet->scheduleId, 2);
    EXPECT_EQ(bullet->colour, kWhite);
    // Twenty triangles: five for each of the four layers the model test checks.
    EXPECT_EQ(bullet->model.triangles.size(), 20u);
    EXPECT_EQ(bullet->rebuildTicker.period, 0.1f);
    EXPECT_TRUE(bullet->rebuildTicker.useWorldClock);

    EXPECT_EQ(bullet->typeId(), int(EnemyType::BulletEnemy));
    EXPECT_EQ(bullet->scoreValue(), 0);
    EXPECT_EQ(bullet->threatWeight(), 0);
    EXPECT_FALSE(bullet->isRequired());
    EXPECT_EQ(bullet->drawLayer(), 7);
    EXPECT_FALSE(bullet->hasUnderlay());
    EXPECT_FALSE(bullet->skipsSpawnPortal());
    EXPECT_EQ(bullet->explosionSize(), int(ExplosionSize::Medium));
    EXPECT_EQ(bullet->cameraWeight(), 0.0f);
    EXPECT_FALSE(bullet->canCarryTrinket());
    ASSERT_EQ(bullet->paletteSize(), 1);
    EXPECT_EQ(bullet->paletteColor(0), kBlack);
}

TEST_F(BulletEnemyTest, ModelIsFourNestedSpindles) {
    std::unique_ptr<BulletEnemy> bullet = shot(300.0f, 200.0f, 0.0f);
    // Every draw at the top: each offset is +W.
    scriptRandomValues(std::vector<int>(12, 32767));
    bullet->rebuildModel();
    const std::vector<Triangle>& t = bullet->model.triangles;
    ASSERT_EQ(t.size(), 20u);
    // Layer 0: s -36, e 49, W 60; A = (-14.75, 15), B = (27.75, 9), C = (49, 6).
    EXPECT_EQ(t[0].p0, (Vec2{-36.0f, 0.0f}));
    EXPECT_EQ(t[0].p1, (Vec2{-14.75f, -15.0f}));
    EXPECT_EQ(t[0].p2, (Vec2{-14.75f, 45.0f}));
    EXPECT_EQ(t[1].p1, (Vec2{27.75f, -6.0f}));
    EXPECT_EQ(t[2].p1, (Vec2{27.75f, 24.0f}));
    EXPECT_EQ(t[3].p1, (Vec2{49.0f, 6.0f}));
    EXPECT_EQ(t[3].p2, (Vec2{49.0f, 6.0f}));
    EXPECT_EQ(t[4].p2, (Vec2{27.75f, 24.0f}));

    // Each layer is 0.7 as wide as the one before (60, 42, 29.4, 20.58), and its ends stay centred
    // on 6.5. Colours alternate between two values at alpha 128.
    const struct {
        int layer;
        float start;
        float end;
        float width;
        Color colour;
    } layers[] = {
        {0, -36.0f, 49.0f, 60.0f, {252, 67, 16, 128}},
        {1, -28.65f, 41.65f, 42.0f, {249, 141, 8, 128}},
        {2, -22.4025f, 35.4025f, 29.4f, {252, 67, 16, 128}},
        {3, -17.092125f, 30.092125f, 20.58f, {249, 141, 8, 128}},
    };
    for (const auto& l : layers) {
        const std::size_t first = std::size_t(l.layer) * 5;
        EXPECT_NEAR(t[first].p0.x, l.start, 1e-3f) << l.layer;
        EXPECT_NEAR(t[first + 3].p1.x, l.end, 1e-3f) << l.layer;
        // The spindle's far tip sits at the layer's end, 0.1 W off the axis.
        EXPECT_NEAR(t[first + 3].p1.y, 0.1f * l.width, 1e-3f) << l.layer;
        // Widest at the first quarter: W/2 either side of 0.25 W.
        EXPECT_NEAR(t[first].p2.y - t[first].p1.y, l.width, 1e-3f) << l.layer;
        for (std::size_t i = first; i < first + 5; ++i) {
            EXPECT_EQ(bullet->model.colours[i], l.colour) << l.layer;
        }
    }

    // At the bottom, each offset is -W.
    scriptRandomValues(std::vector<int>(12, 0));
    bullet->rebuildModel();
    ASSERT_EQ(bullet->model.triangles.size(), 20u);
    // The same point now lies at -45 instead of -15.
    EXPECT_EQ(bullet->model.triangles[0].p1, (Vec2{-14.75f, -45.0f}));
}

TEST_F(BulletEnemyTest, GoesWhenOutOfLifeOutOfTheArenaOrDismissed) {
    // Each case is one 0.02 s step. Life 0.03 leaves 0.01 and lives; 0.02 reaches 0 and goes. The
    // 48-wide box stays while it still touches the arena: x -24 lives, -24.5 goes. Bounds are
    // judged before the move, so y 824 lives though it moves down 12.8. A dismissed shot goes once
    // dismissTime reaches 0.5, so 0.48 plus 0.02 ends it.
    const struct {
        Vec2 position;
        float life;
        bool dismissed;
        float dismissTime;
        bool alive;
    } cases[] = {
        {{720.0f, 400.0f}, 3.0f, false, 0.0f, true},
        {{720.0f, 400.0f}, 0.03f, false, 0.0f, true},
        {{720.0f, 400.0f}, 0.02f, false, 0.0f, false},   // no longer positive
        {{-24.0f, 400.0f}, 3.0f, false, 0.0f, true},     // its box still touches the arena
        {{-24.5f, 400.0f}, 3.0f, false, 0.0f, false},
        {{1464.0f, 400.0f}, 3.0f, false, 0.0f, true},
        {{1464.5f, 400.0f}, 3.0f, false, 0.0f, false},
        {{720.0f, -24.5f}, 3.0f, false, 0.0f, false},
        {{720.0f, 824.0f}, 3.0f, false, 0.0f, true},
        {{720.0f, 400.0f}, 3.0f, true, 0.47f, true},
        {{720.0f, 400.0f}, 3.0f, true, 0.48f, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<BulletEnemy> bullet = shot(c.position.x, c.position.y, kHalfPi);
        bullet->life = c.life;
        bullet->dismissed = c.dismissed;
        bullet->dismissTime = c.dismissTime;
        bullet->update(0.02f);
        EXPECT_EQ(bullet->alive, c.alive) << c.position.x << " " << c.position.y << " " << c.life;
        // The hit timer counts down by the step in every case, dead or alive.
        EXPECT_FLOAT_EQ(bullet->hitTimer, 0.98f);
        if (!c.alive) {
            EXPECT_EQ(bullet->life, 0.0f);
        }
    }
}

TEST_F(BulletEnemyTest, ShotAtANearWallGoesOnceItsBoxIsOut) {
    // Heading π sends it left at 640, which is 10 per step of 1/64 s.
    std::unique_ptr<BulletEnemy> bullet = shot(100.0f, 400.0f, kPi);
    float previous = bullet->position.x;
    float beforePrevious = previous;
    int steps = 0;
    // The 100-step cap stops the loop if the shot never goes.
    while (bullet->alive && steps < 100) {
        beforePrevious = previous;
        previous = bullet->position.x;
        bullet->update(1.0f / 64.0f);
        ++steps;
    }
    ASSERT_FALSE(bullet->alive);
    // Found out at the first step that began with its box wholly past the edge.
    EXPECT_LT(previous, -24.0f);
    EXPECT_GE(beforePrevious, -24.0f);
    EXPECT_GT(bullet->life, 0.0f - 1.0f);
}

TEST_F(BulletEnemyTest, LivesThreeSeconds) {
    std::unique_ptr<BulletEnemy> bullet = shot(720.0f, 400.0f, 0.0f);
    bullet->velocity = {0.0f, 0.0f};
    // 1/64 is exact in binary, so 192 steps sum to exactly 3 s: after 191 the shot lives, and the
    // 192nd takes its life to 0.
    for (int i = 0; i < 191; ++i) {
        bullet->update(1.0f / 64.0f);
    }
    EXPECT_TRUE(bullet->alive);
    bullet->update(1.0f / 64.0f);
    EXPECT_FALSE(bullet->alive);
}

TEST_F(BulletEnemyTest, HittingThePlayerDismissesIt) {
    std::unique_ptr<BulletEnemy> bullet = shot(720.0f, 400.0f, 0.0f);
    game.player.position = {720.0f, 400.0f};
    ASSERT_TRUE(game.player.overlaps(*bullet));
    // The hit dismisses the shot. Its box shrinks to zero so it can no longer touch the player,
    // and it turns back at a fifth of its speed, 640 becoming -128 in x.
    bullet->onHitPlayer(&game.player);
    EXPECT_TRUE(bullet->dismissed);
    EXPECT_EQ(bullet->dismissTime, 0.0f);
    EXPECT_EQ(bullet->size, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(bullet->shape, BoxShape);
    EXPECT_NEAR(bullet->velocity.x, -128.0f, 1e-3f);
    EXPECT_FALSE(game.player.overlaps(*bullet));

    // Drifting back a fifth as fast; gone half a second later.
    for (int i = 0; i < 31; ++i) {
        bullet->update(1.0f / 64.0f);
    }
    EXPECT_TRUE(bullet->alive);
    // 31 steps of 1/64 s at -128 move it back about 62 from 720.
    EXPECT_NEAR(bullet->position.x, 720.0f - 128.0f * 31.0f / 64.0f, 1e-2f);
    // The 32nd step brings dismissTime to 0.5 and the shot goes.
    bullet->update(1.0f / 64.0f);
    EXPECT_FALSE(bullet->alive);
}

TEST_F(BulletEnemyTest, ModelIsRebuiltEveryTenthOfASecondOfGameTime) {
    std::unique_ptr<BulletEnemy> bullet = shot(720.0f, 400.0f, 0.0f);
    bullet->velocity = {0.0f, 0.0f};
    // The model is redrawn when game.time enters a new 0.1 s slot, whatever the step's dt. The
    // first update redraws; 0.05 and 0.099 stay in that slot; 0.1 and 0.35 open new slots; 0.36
    // does not.
    const struct {
        float time;
        bool rebuilt;
    } cases[] = {{0.01f, true}, {0.05f, false}, {0.099f, false}, {0.1f, true}, {0.35f, true}, {0.36f, false}};
    for (const auto& c : cases) {
        game.time = c.time;
        // A copy taken before the step; three points are compared because a redraw takes new
        // random offsets.
        const std::vector<Triangle> before = bullet->model.triangles;
        bullet->update(0.001f);
        const bool changed = !(before[0].p1 == bullet->model.triangles[0].p1 &&
                               before[1].p1 == bullet->model.triangles[1].p1 &&
                               before[5].p1 == bullet->model.triangles[5].p1);
        EXPECT_EQ(changed, c.rebuilt) << c.time;
    }
}

TEST_F(BulletEnemyTest, DrawnHalfTurnedSoItsStartLeads) {
    // While dismissed, the shot shrinks and fades with dismissTime, from scale 1 and alpha 128:
    // 0.25 gives 0.875 and 64, and 0.5 gives 0.75 and 0.
    const struct {
        float heading;
        bool dismissed;
        float dismissTime;
        float scale;
        int alpha;
    } cases[] = {
        {0.0f, false, 0.0f, 1.0f, 128},
        {kHalfPi, false, 0.0f, 1.0f, 128},
        {0.0f, true, 0.25f, 0.875f, 64},
        {kPi, true, 0.5f, 0.75f, 0},  // the moment it goes: three-quarter size, no alpha
    };
    for (const auto& c : cases) {
        Renderer renderer(1000);
        std::unique_ptr<BulletEnemy> bullet = shot(720.0f, 400.0f, c.heading);
        bullet->dismissed = c.dismissed;
        bullet->dismissTime = c.dismissTime;
        bullet->drawBody(renderer, 100.0f, 100.0f, 1.0f, 1.0f);
        ASSERT_EQ(renderer.vertices.size(), 60u);
        // The model's first point (-36, 0) lies ahead along the heading.
        const Vertex& lead = renderer.vertices[0];
        // The model is turned by the heading plus a half turn, so its point at -36 ends up 36
        // ahead along the heading, times the scale.
        EXPECT_NEAR(lead.x, 100.0f + 36.0f * c.scale * std::cos(c.heading), 1e-3f) << c.heading;
        EXPECT_NEAR(lead.y, 100.0f + 36.0f * c.scale * std::sin(c.heading), 1e-3f) << c.heading;
        EXPECT_NEAR(int(lead.colour.a), c.alpha, 1) << c.heading;
    }
}

} // namespace
