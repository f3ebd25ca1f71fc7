// The four kind effects read their enemy's own fields: a Patrol's launch mark, a Beamer's charge
// streaks, a Tadpole's dart trail and a Missile's fade-out land where and how the kind is.
#include "engine/random.h"
#include "game/effects/enemy_effects.h"
#include "game/effects/fx.h"
#include "game/enemies/beamer.h"
#include "game/enemies/missile.h"
#include "game/enemies/missile_emitter.h"
#include "game/enemies/patrol.h"
#include "game/enemies/patrol_station.h"
#include "game/enemies/tadpole.h"
#include "game/game.h"
#include "game/game_mode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class EnemyEffectWrappersTest : public ::testing::Test {
protected:
    void SetUp() override { seedRandom(8); }

    // gtest builds a new fixture object for each TEST_F, so every test gets a fresh Game and
    // effects from one test never reach the next.
    Game game{new GameMode()};
};

TEST_F(EnemyEffectWrappersTest, PatrolLaunchMarksThePatrolInItsColour) {
    PatrolStation station(&game, -1, 0);
    Patrol patrol(&game, -1, &station, 200.0f, 150.0f);
    // The wrapper takes the place and colour from the Patrol itself; the alpha check shows the
    // mark's alpha is fixed at 192 rather than copied from the patrol's colour.
    spawnPatrolLaunch(game, patrol);
    ASSERT_EQ(game.fxLow.items.size(), 1u);
    const FX* mark = game.fxLow.items[0];
    EXPECT_EQ(mark->x, 200.0f);
    EXPECT_EQ(mark->y, 150.0f);
    EXPECT_EQ(mark->color.r, patrol.colour.r);
    EXPECT_EQ(mark->color.g, patrol.colour.g);
    EXPECT_EQ(mark->color.a, 192);
}

TEST_F(EnemyEffectWrappersTest, BeamerStreaksRunAlongItsAim) {
    Beamer beamer(&game, -1, 300.0f, 300.0f);
    // With the aim along +y, the streaks must move straight down at 160 per second, stay within 32
    // of the beamer across the aim, and never start above it.
    beamer.aimAngle = kHalfPi;   // straight down
    spawnBeamerChargeStreaks(beamer);
    ASSERT_EQ(game.fxGlow.items.size(), 1u);
    ASSERT_EQ(game.fxLow.items.size(), 2u);
    // One streak lands on the glow list and two on the low list, and all three are held to the
    // same rules.
    for (const FX* streak : {game.fxGlow.items[0], game.fxLow.items[0], game.fxLow.items[1]}) {
        EXPECT_NEAR(streak->x, 300.0f, 32.0f + 1e-3f);
        EXPECT_GE(streak->y, 300.0f);
        EXPECT_NEAR(streak->dx, 0.0f, 1e-3f);
        EXPECT_NEAR(streak->dy, 160.0f, 1e-3f);
        EXPECT_FLOAT_EQ(streak->rotation, kHalfPi);
    }
}

TEST_F(EnemyEffectWrappersTest, TadpoleTrailFollowsItsHeadingInItsGenerationColour) {
    Tadpole tadpole(&game, -1, 400.0f, 400.0f);
    // Heading 0 lays the trail along +x: sprite i sits at 424 + 24 i, so the first is 24 out and
    // each next one 24 further.
    tadpole.heading = 0.0f;
    spawnTadpoleDartTrail(tadpole);
    ASSERT_EQ(game.fxLow.items.size(), 5u);
    // The trail's colour comes from generationColour(), not from a fixed colour.
    const Color colour = tadpole.generationColour();
    for (std::size_t i = 0; i < 5; ++i) {
        const FX* sprite = game.fxLow.items[i];
        EXPECT_NEAR(sprite->x, 400.0f + 24.0f + 24.0f * float(i), 1e-3f);
        EXPECT_NEAR(sprite->y, 400.0f, 1e-3f);
        EXPECT_EQ(sprite->color.r, colour.r);
        EXPECT_EQ(sprite->color.b, colour.b);
    }
}

TEST_F(EnemyEffectWrappersTest, MissileFadeStartsAtTheMissileAlongItsFlight) {
    MissileEmitter emitter(&game, -1, 720.0f, 400.0f);
    Missile missile(&game, -1, &emitter, 500.0f, 250.0f);
    // A velocity of (0, -100) points straight up, so the hitter's rotation is -pi/2.
    missile.velocity = {0.0f, -100.0f};
    // The same missile is faded twice: as the hitter it lasts 0.9 s, otherwise 0.4 s, and the two
    // effects join the list in call order.
    spawnMissileDisappear(missile, true);
    spawnMissileDisappear(missile, false);
    ASSERT_EQ(game.fxLow.items.size(), 2u);
    const FX* hitter = game.fxLow.items[0];
    EXPECT_EQ(hitter->x, 500.0f);
    EXPECT_EQ(hitter->y, 250.0f);
    EXPECT_FLOAT_EQ(hitter->rotation, -kHalfPi);
    EXPECT_FLOAT_EQ(hitter->duration, 0.9f);
    EXPECT_FLOAT_EQ(game.fxLow.items[1]->duration, 0.4f);
    missile.emitter = nullptr;
}

} // namespace
