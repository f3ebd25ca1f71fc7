// Hits and kills: score with the multiplier, ignored hits, kill pulls and ripples, contact and beam shapes.
#include "game_test_support.h"

#include "game/background_scene.h"
#include "support/case_names.h"

namespace {

using GameHitsTest = GameFixture;

struct ScoreCase {
    const char* name;
    int multiplier;
    bool superbeam;
    int scoreValue;
    std::int64_t expectedPoints;
    int expectedKills;
};

class KillScoreTest : public GameFixture, public ::testing::WithParamInterface<ScoreCase> {};

// Each enemy has one health, so one hit kills it. In the "multiplied in the SUPERBEAM" row,
// multiplier 3 times value 10 gives 30, doubled to 60 because the superbeam timer is positive. The
// "worth nothing" row still expects the enemy dead, but no points and no kill counted.
TEST_P(KillScoreTest, KillScoresValueTimesMultiplierDoubledDuringSuperbeam) {
    const ScoreCase& c = GetParam();
    game->player.multiplier = c.multiplier;
    // A positive timer stands for an active superbeam and zero for none; the exact 3.0 is not
    // checked.
    game->player.superbeamTimer = c.superbeam ? 3.0f : 0.0f;
    TestEnemy* enemy = addEnemy(0, 300.0f, 300.0f, 1);
    enemy->score = c.scoreValue;
    game->hitEnemy(enemy, true);
    EXPECT_EQ(game->player.score, c.expectedPoints);
    EXPECT_EQ(game->runStats.kills, c.expectedKills);
    EXPECT_FALSE(enemy->alive);
}

INSTANTIATE_TEST_SUITE_P(Table, KillScoreTest,
                         ::testing::Values(ScoreCase{"plain", 1, false, 10, 10, 1},
                                           ScoreCase{"multiplied", 3, false, 10, 30, 1},
                                           ScoreCase{"multiplied in the SUPERBEAM", 3, true, 10, 60, 1},
                                           ScoreCase{"worth nothing", 5, true, 0, 0, 0},
                                           ScoreCase{"worth forty", 2, false, 40, 80, 1}),
                         CaseNamed());

// Three health means one hit only lowers it to 2. The test also expects no hit timer to be started
// and no camera attractor from a hit that does not kill.
TEST_F(GameHitsTest, HitWithoutKillTakesOneHealthAndScoresNothing) {
    TestEnemy* enemy = addEnemy(0, 300.0f, 300.0f, 3);
    game->hitEnemy(enemy, true);
    EXPECT_EQ(enemy->health, 2);
    EXPECT_TRUE(enemy->alive);
    EXPECT_EQ(game->player.score, 0);
    EXPECT_FLOAT_EQ(enemy->hitTimer, 0.0f);
    EXPECT_TRUE(game->attractors.empty());
}

// Each row must make hitEnemy do nothing: a positive spawn timer, a positive hit timer, or the
// Player's lives below zero.
struct IgnoredHitCase {
    const char* name;
    float spawnTimer;
    float hitTimer;
    int lives;
};

class IgnoredHitTest : public GameFixture, public ::testing::WithParamInterface<IgnoredHitCase> {};

// Health, life, score and all three effect layers must stay as they were, so the hit has to stop
// before it adds any effect.
TEST_P(IgnoredHitTest, HitChangesNothing) {
    const IgnoredHitCase& c = GetParam();
    TestEnemy* enemy = addEnemy(0, 300.0f, 300.0f, 1);
    enemy->spawnTimer = c.spawnTimer;
    enemy->hitTimer = c.hitTimer;
    game->player.lives = c.lives;
    game->hitEnemy(enemy, true);
    EXPECT_EQ(enemy->health, 1) << c.name;
    EXPECT_TRUE(enemy->alive) << c.name;
    EXPECT_EQ(game->player.score, 0) << c.name;
    EXPECT_TRUE(game->fxLow.items.empty() && game->fxGlow.items.empty() && game->fxHigh.items.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, IgnoredHitTest,
                         ::testing::Values(IgnoredHitCase{"arriving", 0.2f, 0.0f, 3},
                                           IgnoredHitCase{"protected", 0.0f, 0.1f, 3},
                                           IgnoredHitCase{"player out of lives", 0.0f, 0.0f, -1}),
                         CaseNamed());

// The expectAttractor, strength and duration fields describe the camera attractor expected at the
// dead enemy. The expectRipple and amplitude fields describe the background ripple.
struct KillPullCase {
    const char* name;
    int explosionSize;
    bool superbeam;
    bool byPlayer;
    bool expectAttractor;
    float strength;
    float duration;
    bool expectRipple;
    float amplitude;
};

class KillPullTest : public GameFixture, public ::testing::WithParamInterface<KillPullCase> {};

// The rows show the strength rising with explosion size, from 8 to 16 to 25, over 0.5, 0.65 and
// 0.75. The superbeam multiplies strength by 1.2, so 25 becomes 30 and 8 becomes 9.6, while
// duration stays the same. Ripples come only from kills by the Player. Explosion size 7 gives no
// attractor but still a ripple of amplitude 1.
TEST_P(KillPullTest, KillPullsTheCameraAndRipplesOnlyForThePlayer) {
    const KillPullCase& c = GetParam();
    game->player.superbeamTimer = c.superbeam ? 3.0f : 0.0f;
    TestEnemy* enemy = addEnemy(0, 300.0f, 250.0f, 1);
    enemy->explosion = c.explosionSize;
    game->killEnemy(enemy, c.byPlayer);
    EXPECT_FALSE(enemy->alive);
    // ASSERT rather than EXPECT, so attractors[0] is read only when exactly one attractor was
    // added.
    ASSERT_EQ(game->attractors.size(), c.expectAttractor ? 1u : 0u);
    if (c.expectAttractor) {
        const CameraAttractor& a = game->attractors[0];
        EXPECT_FLOAT_EQ(a.x, 300.0f);
        EXPECT_FLOAT_EQ(a.y, 250.0f);
        EXPECT_FLOAT_EQ(a.strength, c.strength);
        EXPECT_FLOAT_EQ(a.duration, c.duration);
        EXPECT_FLOAT_EQ(a.elapsed, 0.0f);
    }
    // Ripples are read from the global background scene, not through game->background.
    const std::vector<Ripple>& ripples = gBackgroundScene->heightMap.ripples;
    ASSERT_EQ(ripples.size(), c.expectRipple ? 1u : 0u);
    if (c.expectRipple) {
        EXPECT_FLOAT_EQ(ripples[0].x, 300.0f);
        EXPECT_FLOAT_EQ(ripples[0].y, 250.0f);
        // Every ripple row expects this same radius of 1024 and duration of 1; only the amplitude
        // changes with explosion size.
        EXPECT_FLOAT_EQ(ripples[0].radius, 1024.0f);
        EXPECT_FLOAT_EQ(ripples[0].amplitude, c.amplitude);
        EXPECT_FLOAT_EQ(ripples[0].time, 0.0f);
        EXPECT_FLOAT_EQ(ripples[0].duration, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KillPullTest,
                         ::testing::Values(
                             KillPullCase{"small by the player", 0, false, true, true, 8.0f, 0.5f, true, 0.75f},
                             KillPullCase{"medium by the player", 1, false, true, true, 16.0f, 0.65f, true, 1.0f},
                             KillPullCase{"large by the player", 2, false, true, true, 25.0f, 0.75f, true, 4.0f},
                             KillPullCase{"large in the SUPERBEAM", 2, true, true, true, 30.0f, 0.75f, true, 4.0f},
                             KillPullCase{"small by rule in the SUPERBEAM", 0, true, false, true, 9.6f, 0.5f, false,
                                          0.0f},
                             KillPullCase{"medium by rule", 1, false, false, true, 16.0f, 0.65f, false, 0.0f},
                             KillPullCase{"unknown explosion size", 7, false, true, false, 0.0f, 0.0f, true, 1.0f}),
                         CaseNamed());

// Five health shows that killEnemy ends the enemy whatever its health. With byPlayer false,
// neither the score nor the kill count changes.
TEST_F(GameHitsTest, KillByRuleStillExplodesButScoresNothing) {
    TestEnemy* enemy = addEnemy(0, 300.0f, 300.0f, 5);
    game->killEnemy(enemy, false);
    EXPECT_FALSE(enemy->alive);
    EXPECT_EQ(game->player.score, 0);
    EXPECT_EQ(game->runStats.kills, 0);
}

// With the background pointer null, a fatal hit must still kill and still award the default 10
// points seen in the "plain" score row.
TEST_F(GameHitsTest, KillWithoutABackgroundSceneStillWorks) {
    game->background = nullptr;
    TestEnemy* enemy = addEnemy(0, 300.0f, 300.0f, 1);
    game->hitEnemy(enemy, true);
    EXPECT_FALSE(enemy->alive);
    EXPECT_EQ(game->player.score, 10);
}

// The centres lie 26 and 28 units right of x 720, where the Player is taken to stand. At 26 the
// bodies overlap; 2 units further they no longer do.
TEST_F(GameHitsTest, CircleBodiesTouchByOverlap) {
    TestEnemy* touching = addEnemy(0, 720.0f + 11.0f + 15.0f, 400.0f);
    TestEnemy* apart = addEnemy(0, 720.0f + 11.0f + 17.0f, 400.0f);
    EXPECT_TRUE(game->touchesPlayer(game->player, touching));
    EXPECT_FALSE(game->touchesPlayer(game->player, apart));
}

TEST_F(GameHitsTest, TriangleBodyTouchesOnlyByItsTriangles) {
    // Its circle covers the Player but its one triangle lies away from it.
    TestEnemy* enemy = addEnemy(0, 730.0f, 400.0f);
    // With triangleBody set, touchesPlayer ignores the circle overlap that overlaps() reports. The
    // first triangle spans 20 to 40 units right of the enemy's centre at x 730, clear of the
    // Player. The second spans 20 units left of that centre and so reaches the Player.
    enemy->triangleBody = true;
    enemy->triangles = {Triangle{{20.0f, -5.0f}, {40.0f, -5.0f}, {30.0f, 10.0f}}};
    EXPECT_TRUE(game->player.overlaps(*enemy));
    EXPECT_FALSE(game->touchesPlayer(game->player, enemy));
    enemy->triangles.push_back(Triangle{{-20.0f, -5.0f}, {0.0f, -5.0f}, {-10.0f, 10.0f}});
    EXPECT_TRUE(game->touchesPlayer(game->player, enemy));
}

// Against triangles the Player's body is the circle of half its width (11 units): a triangle whose
// nearest edge lies just inside it touches, one just outside does not, on every side.
TEST_F(GameHitsTest, TrianglesMeetThePlayersBodyAtHalfItsWidth) {
    const Vec2 centre = game->player.position;
    // A width of 22 gives the 11-unit radius that the two edge distances below straddle.
    ASSERT_FLOAT_EQ(game->player.size.x, 22.0f);
    TestEnemy* enemy = addEnemy(0, centre.x, centre.y);
    enemy->triangleBody = true;
    struct Case {
        float edge;   // from the Player's centre to the triangle's nearest edge
        bool touches;
    };
    const Vec2 sides[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    // 10.5 and 11.5 sit half a unit inside and half a unit outside the 11-unit radius.
    for (const Case& c : {Case{10.5f, true}, Case{11.5f, false}}) {
        for (const Vec2& out : sides) {
            SCOPED_TRACE(testing::Message() << "edge " << c.edge << " toward " << out.x << ", " << out.y);
            // across is out turned a quarter turn. The first two vertices form an edge 10 long,
            // square to out at the given distance. The third vertex lies 20 further out, so that
            // edge is the triangle's nearest point to the centre.
            const Vec2 across{-out.y, out.x};
            enemy->triangles = {Triangle{out * c.edge + across * 5.0f, out * c.edge - across * 5.0f,
                                         out * (c.edge + 20.0f)}};
            EXPECT_EQ(game->touchesPlayer(game->player, enemy), c.touches);
        }
    }
}

TEST_F(GameHitsTest, BeamShapeByCircleOrByTriangles) {
    // Only length is changed after construction. With it at 300, the enemy at x 300 counts as hit
    // and the one at x 440 does not.
    Lightning beam(Color{0, 220, 220, 255}, false, 100.0f, 100.0f, 0.0f, 480.0f, 64.0f);
    beam.length = 300.0f;
    TestEnemy* onBeam = addEnemy(0, 300.0f, 100.0f);
    TestEnemy* beyond = addEnemy(0, 440.0f, 100.0f);
    EXPECT_TRUE(game->beamHitsEnemy(beam, onBeam));
    EXPECT_FALSE(game->beamHitsEnemy(beam, beyond));

    // Once triangleBeamShape is set, the enemy's circle no longer counts: with an empty triangle
    // list the beam never hits.
    onBeam->triangleBeamShape = true;
    EXPECT_FALSE(game->beamHitsEnemy(beam, onBeam)) << "no triangles, no hit";
    onBeam->triangles = {Triangle{{-10.0f, -10.0f}, {10.0f, -10.0f}, {0.0f, 10.0f}}};
    // A triangle around the enemy's own centre, which the round-shape check already put on the
    // beam, is hit.
    EXPECT_TRUE(game->beamHitsEnemy(beam, onBeam));
    // Up at the far end, only the beam's second triangle reaches it.
    onBeam->triangles = {Triangle{{70.0f, -20.0f}, {90.0f, -20.0f}, {80.0f, -10.0f}}};
    EXPECT_TRUE(game->beamHitsEnemy(beam, onBeam));
    // A triangle lying 60 to 80 units off the beam's line on y is missed, even though the enemy's
    // centre is on the beam.
    onBeam->triangles = {Triangle{{-10.0f, 60.0f}, {10.0f, 60.0f}, {0.0f, 80.0f}}};
    EXPECT_FALSE(game->beamHitsEnemy(beam, onBeam));
}

}  // namespace
