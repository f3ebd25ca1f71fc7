// The Snake: chains by size type, the ring round the head, regrowth, the head hand-over, the whole
// chain's death, the touch reversal, segments on top of the head and the web drawing.
#include "game/enemies/snake.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/background_scene.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;

// Euclidean length of a - b, taken through the dot product.
float distanceBetween(Vec2 a, Vec2 b) {
    Vec2 d = a - b;
    return std::sqrt(dot(d, d));
}

bool isFinite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Follows the behind links from the given segment until one is null, so the head comes first and
// the tail last.
std::vector<Snake*> chainFrom(Snake* head) {
    std::vector<Snake*> chain;
    for (Snake* s = head; s != nullptr; s = s->behind) {
        chain.push_back(s);
    }
    return chain;
}

class SnakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedRandom(42);
        game.player.position = {720.0f, 400.0f};
    }

    // A chain that has arrived: every segment's spawn-in is over.
    Snake* addChain(int sizeType, Vec2 at) {
        // The chain is built with scheduleId 3. Zeroing every spawnTimer lets each segment act
        // from its first update.
        Snake* head = spawnSnake(&game, 3, sizeType, at);
        for (Snake* s : chainFrom(head)) {
            s->spawnTimer = 0.0f;
        }
        return head;
    }

    // Every enemy of the list once, as the game's step does, deleting the dead ones.
    void stepEnemies(float dt = kStep) {
        // Queued spawns, such as regrown segments, are moved into the list before the update, just
        // as in the game's step.
        game.enemies.insert(game.enemies.end(), game.pendingSpawns.begin(), game.pendingSpawns.end());
        game.pendingSpawns.clear();
        updateEntities(game.enemies, dt);
    }

    Game game{new GameMode()};
};

TEST_F(SnakeTest, EachSizeTypeBuildsItsWholeChain) {
    struct Case {
        int type;
        int segments;
        float size;
        float portal;
        int headWeight;
        int layer;
        float speed;
    };
    // Size types 11, 12 and 13 give chains of 12, 7 and 20. Type 13 alone is drawn on layer 1 and
    // moves at speed 12.
    const Case cases[] = {
        {11, 12, 48.0f, 128.0f, 60, 4, 50.0f},
        {12, 7, 32.0f, 80.0f, 80, 4, 50.0f},
        {13, 20, 64.0f, 256.0f, 70, 1, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        game.enemies.clear();
        // The last argument asks for a 5 s delay, yet every segment below still gets
        // kEnemySpawnTime.
        game.spawnEnemy(c.type, 7, Vec2{300.0f, 300.0f}, 5.0f);
        ASSERT_EQ(int(game.enemies.size()), c.segments);
        // The head comes first in the list, and each later entry follows the one before it in the
        // chain.
        Snake* head = static_cast<Snake*>(game.enemies.front());
        EXPECT_EQ(head->ahead, nullptr);
        EXPECT_EQ(head->chainLength(), c.segments);
        EXPECT_EQ(head->spawnPortal.size, c.portal);
        EXPECT_EQ(head->threatWeight(), c.headWeight);
        EXPECT_FALSE(head->skipsSpawnPortal());
        EXPECT_TRUE(head->canCarryTrinket());
        EXPECT_EQ(head->maxSpeed, c.speed);
        for (int i = 0; i < c.segments; ++i) {
            Snake* s = static_cast<Snake*>(game.enemies[std::size_t(i)]);
            // Every segment reports type 11, whichever size type built the chain.
            EXPECT_EQ(s->typeId(), 11);
            EXPECT_EQ(s->size.x, c.size);
            EXPECT_EQ(s->drawLayer(), c.layer);
            EXPECT_EQ(s->health, 3);
            EXPECT_EQ(s->scheduleId, 7);
            EXPECT_EQ(s->position, (Vec2{300.0f, 300.0f}));
            // The factory's extra delay does not hold a chain back.
            EXPECT_EQ(s->spawnTimer, kEnemySpawnTime);
            EXPECT_EQ(s->colour, kWhite);
            EXPECT_FLOAT_EQ(s->growth, 0.4f);
            if (i > 0) {
                EXPECT_EQ(s->ahead, game.enemies[std::size_t(i - 1)]);
                EXPECT_TRUE(s->skipsSpawnPortal());
                EXPECT_EQ(s->threatWeight(), 0);
                EXPECT_FALSE(s->canCarryTrinket());
            }
            // Linked segments score nothing and explode Small; debris is black.
            EXPECT_EQ(s->scoreValue(), 0);
            EXPECT_EQ(s->explosionSize(), int(ExplosionSize::Small));
            EXPECT_EQ(s->paletteColor(0), kBlack);
        }
        // The list is cleared right after, so the segments are deleted by hand here.
        for (Enemy* e : game.enemies) delete e;
        game.enemies.clear();
    }
}

TEST_F(SnakeTest, ALoneSegmentScoresFortyAndExplodesLarge) {
    Snake lone(&game, 1, 0, 100.0f, 100.0f);
    EXPECT_EQ(lone.scoreValue(), 40);
    EXPECT_EQ(lone.explosionSize(), int(ExplosionSize::Large));
    for (int i = 0; i < 20; ++i) {
        // A lone segment's debris colour is drawn again on each call. Twenty calls all land among
        // the three colours.
        const Color c = lone.paletteColor(0);
        EXPECT_TRUE(c == kCyan || c == kMagenta || c == kPureYellow);
    }
}

TEST_F(SnakeTest, ConstructionDrawsInItsOrder) {
    // Portal (4), turn sign, 12 shape integers, 24 jitters (length, angle), 24 phases (phase,
    // rate, sign), then the portal again (4).
    std::vector<int> values = {0, 0, 0, 0, 2};
    for (int i = 0; i < 12; ++i) values.push_back(100 + i);
    for (int i = 0; i < 24; ++i) {
        values.push_back(32767);  // jitter length 8
        values.push_back(0);      // along +x
    }
    for (int i = 0; i < 24; ++i) {
        values.push_back(16384);  // phase about 50
        values.push_back(32767);  // rate 2
        // The even i of rate 0 gives -2, and the odd i of rate 1 gives +2.
        values.push_back(i % 2);  // odd: +
    }
    values.insert(values.end(), {0, 0, 0, 0});
    scriptRandomValues(values);
    Snake s(&game, 1, 0, 10.0f, 20.0f);
    EXPECT_EQ(s.headState.turnSign, -1.0f);
    EXPECT_EQ(s.headState.shapeInts[0], 100);
    EXPECT_EQ(s.headState.shapeInts[11], 111);
    EXPECT_NEAR(s.headState.jitter[5].x, 8.0f, 1e-4f);
    EXPECT_NEAR(s.headState.jitter[5].y, 0.0f, 1e-4f);
    EXPECT_NEAR(s.headState.phases[3], 50.0f, 0.01f);
    EXPECT_FLOAT_EQ(s.headState.rates[0], -2.0f);
    EXPECT_FLOAT_EQ(s.headState.rates[1], 2.0f);
    EXPECT_EQ(s.spawnPortal.delay, 0.0f);
    EXPECT_EQ(s.spawnPortal.size, 128.0f);
}

TEST_F(SnakeTest, RingSegmentsSpreadEvenlyRoundTheHead) {
    Snake* head = addChain(0, {300.0f, 300.0f});
    // At time 0, ring segment k of n sits at angle 2πk / (n - 1) around the head. For 12 segments
    // that is 11 slots, about 0.571 radians apart.
    game.time = 0.0f;
    for (int i = 0; i < 3; ++i) stepEnemies();
    std::vector<Snake*> chain = chainFrom(head);
    const int n = int(chain.size());
    ASSERT_EQ(n, 12);
    for (int k = 1; k < n; ++k) {
        const Vec2 d = chain[std::size_t(k)]->position - head->position;
        float angle = std::atan2(d.y, d.x) - kTwoPi * float(k) / float(n - 1);
        // remainder folds the difference into -π..π, so an angle that went past a full turn still
        // compares near zero.
        angle = std::remainder(angle, kTwoPi);
        EXPECT_NEAR(angle, 0.0f, 1e-3f) << k;
        // Nearer to the player than the head bulges out, farther pulls in: within 0.5 .. 1.5 R0 x swell.
        const float r = std::sqrt(dot(d, d));
        EXPECT_GT(r, 0.0f);
        EXPECT_LE(r, 1.5f * 64.0f * 1.5f);
        // Ring segments are placed directly each step and keep zero velocity.
        EXPECT_EQ(chain[std::size_t(k)]->velocity, (Vec2{0.0f, 0.0f}));
    }
}

TEST_F(SnakeTest, ALostSegmentClosesUpAndRegrowsAtTheTailHalfASecondLater) {
    Snake* head = addChain(0, {300.0f, 300.0f});
    stepEnemies();
    std::vector<Snake*> chain = chainFrom(head);
    Snake* lost = chain[4];
    Snake* before = chain[3];
    Snake* after = chain[5];
    // Killing segment 4 leaves segments 3 and 5, which the next step must link to each other.
    game.killEnemy(lost, true);
    stepEnemies();
    EXPECT_EQ(before->behind, after);
    EXPECT_EQ(after->ahead, before);
    EXPECT_EQ(head->chainLength(), 11);
    // The ring's spacing follows the new length from the next step on.
    stepEnemies();
    chain = chainFrom(head);
    const Vec2 d1 = chain[1]->position - head->position;
    const Vec2 d2 = chain[2]->position - head->position;
    const float gap = std::remainder(std::atan2(d2.y, d2.x) - std::atan2(d1.y, d1.x), kTwoPi);
    // With 10 ring segments left, the gap between neighbours is 2π / 10.
    EXPECT_NEAR(gap, kTwoPi / 10.0f, 1e-3f);

    // Regrowth counts on the head's timer: 0.5 s to the new segment at the tail.
    int steps = 2;
    while (game.pendingSpawns.empty() && steps < 100) {
        stepEnemies();
        ++steps;
    }
    ASSERT_EQ(game.pendingSpawns.size(), 1u);
    EXPECT_GE(steps, 15);
    EXPECT_LE(steps, 17);
    Snake* grown = static_cast<Snake*>(game.pendingSpawns.front());
    Snake* tail = chainFrom(head).back();
    EXPECT_EQ(grown, tail);
    EXPECT_EQ(grown->ahead->behind, grown);
    // A ring tail stands still, so the new one starts exactly on it.
    EXPECT_EQ(grown->position, grown->ahead->position);
    EXPECT_EQ(grown->spawnTimer, 0.0f);
    EXPECT_EQ(grown->scheduleId, 3);
    EXPECT_EQ(grown->sizeType, 0);
    // The head's regrowth timer starts again from zero after each new segment.
    EXPECT_EQ(head->headState.regrowTimer, 0.0f);
    EXPECT_EQ(head->chainLength(), 12);

    // A full chain grows no more.
    for (int i = 0; i < 60; ++i) stepEnemies();
    EXPECT_TRUE(game.pendingSpawns.empty());
    EXPECT_EQ(head->chainLength(), 12);
}

TEST_F(SnakeTest, TheLargeChainRegrowsEveryEightSeconds) {
    Snake* head = addChain(2, {300.0f, 300.0f});
    // The player is put in the far corner, away from the chain.
    game.player.position = {1400.0f, 780.0f};
    stepEnemies();
    game.killEnemy(chainFrom(head).back(), true);
    stepEnemies();
    ASSERT_EQ(head->chainLength(), 19);
    // About 234 steps, 7.8 s, pass with nothing queued. The next 10 steps reach about 8.13 s, and
    // by then the tail has grown back.
    for (int i = 0; i < int(7.8f / kStep); ++i) stepEnemies();
    EXPECT_TRUE(game.pendingSpawns.empty());
    for (int i = 0; i < 10; ++i) stepEnemies();
    EXPECT_EQ(head->chainLength(), 20);
}

TEST_F(SnakeTest, KillingTheHeadHandsItsStateToTheNextSegment) {
    Snake* head = addChain(0, {300.0f, 300.0f});
    for (int i = 0; i < 30; ++i) stepEnemies();
    Snake* next = head->behind;
    // Thirty steps let the chain spread out before the head is killed.
    head->headState.speedRamp = 5.0f;
    head->headState.ringSwell = 0.6f;
    const Vec2 where = head->position;
    const SnakeHeadState look = head->headState;
    game.killEnemy(head, true);
    // A zero step hands the head's state over without moving anything, so the new head is found
    // exactly where the old one was.
    stepEnemies(0.0f);
    EXPECT_EQ(next->ahead, nullptr);
    EXPECT_EQ(next->position, where);
    // The handed-over state has lost one ring segment: speedRamp 5 - 1 = 4 and ringSwell 0.6 -
    // 0.25 = 0.35.
    EXPECT_FLOAT_EQ(next->headState.speedRamp, 4.0f);
    EXPECT_FLOAT_EQ(next->headState.ringSwell, 0.35f);
    EXPECT_EQ(next->headState.turnSign, look.turnSign);
    for (int i = 0; i < kSnakeShapeInts; ++i) EXPECT_EQ(next->headState.shapeInts[i], look.shapeInts[i]);
    EXPECT_FALSE(next->skipsSpawnPortal());
    // The new head takes on a head's threat weight, 60 for this size type, and its portal is no
    // longer skipped.
    EXPECT_EQ(next->threatWeight(), 60);
    EXPECT_EQ(next->chainLength(), 11);
}

TEST_F(SnakeTest, RemovingARingSegmentSlowsTheHeadButNotBelowOne) {
    struct Case {
        float ramp;
        float swell;
        float rampAfter;
        float swellAfter;
    };
    // Each loss takes 1 off speedRamp, but not below 1, and 0.25 off ringSwell, but not below 0. A
    // ramp already at -0.1 is left as it is.
    const Case cases[] = {{5.0f, 1.0f, 4.0f, 0.75f}, {1.1f, 0.1f, 1.0f, 0.0f}, {-0.1f, 0.5f, -0.1f, 0.25f}};
    for (const Case& c : cases) {
        Snake* head = addChain(0, {300.0f, 300.0f});
        head->headState.speedRamp = c.ramp;
        head->headState.ringSwell = c.swell;
        Snake* ring = head->behind->behind;
        // onRemoved is called directly on a dead ring segment, without a step.
        ring->alive = false;
        ring->onRemoved();
        EXPECT_FLOAT_EQ(head->headState.speedRamp, c.rampAfter);
        EXPECT_FLOAT_EQ(head->headState.ringSwell, c.swellAfter);
        delete ring;
        // ring is still in the list but has already been deleted, so it is skipped here.
        for (Enemy* e : game.enemies) {
            if (e != ring) delete e;
        }
        game.enemies.clear();
    }
}

TEST_F(SnakeTest, KillChainExplodesEverySegmentSmallButTheLast) {
    Snake* head = addChain(1, {300.0f, 300.0f});
    const std::vector<Snake*> chain = chainFrom(head);
    head->killChain();
    // One attractor for each exploding segment, in chain order.
    ASSERT_EQ(game.attractors.size(), chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_FALSE(chain[i]->alive) << i;
        EXPECT_EQ(chain[i]->ahead, nullptr) << i;
        EXPECT_EQ(chain[i]->behind, nullptr) << i;
        const bool last = i + 1 == chain.size();
        // The Small explosions pull with 8 and the last one, which is Large, with 25.
        EXPECT_EQ(game.attractors[i].strength, last ? 25.0f : 8.0f) << i;
    }
    // The chain dies with no score and no counted kills.
    EXPECT_EQ(game.player.score, 0);
    EXPECT_EQ(game.runStats.kills, 0);
}

TEST_F(SnakeTest, AChainDownToThreeDiesWholeAtTheHeadsNextStep) {
    Snake* head = addChain(1, {300.0f, 300.0f});
    std::vector<Snake*> chain = chainFrom(head);
    // Segments 3 to 6 of the 7 are killed, leaving the head and two ring segments.
    for (std::size_t i = 3; i < chain.size(); ++i) {
        game.killEnemy(chain[i], true);
    }
    stepEnemies();
    // The removals went in this step, after the head had seen the whole chain: three are left.
    ASSERT_EQ(game.enemies.size(), 3u);
    EXPECT_TRUE(head->alive);
    EXPECT_EQ(head->chainLength(), 3);
    const std::size_t pulls = game.attractors.size();
    // The head's next update kills the rest: two Small explosions and the last Large.
    stepEnemies();
    EXPECT_TRUE(game.enemies.empty());
    EXPECT_TRUE(game.pendingSpawns.empty());
    ASSERT_EQ(game.attractors.size(), pulls + 3);
    EXPECT_EQ(game.attractors[pulls].strength, 8.0f);
    EXPECT_EQ(game.attractors[pulls + 1].strength, 8.0f);
    EXPECT_EQ(game.attractors[pulls + 2].strength, 25.0f);
}

// Only a segment with no neighbours scores. A ring segment or a head shot from a linked chain
// scores nothing.
TEST_F(SnakeTest, OnlyASegmentWithoutNeighboursScores) {
    struct Case {
        const char* name;
        int killIndex;     // which segment of a three-segment piece is shot
        long long points;
    };
    const Case cases[] = {{"ring", 1, 0}, {"head", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Snake* head = addChain(0, {300.0f, 300.0f});
        std::vector<Snake*> chain = chainFrom(head);
        // Health 1 makes the single hit kill.
        chain[std::size_t(c.killIndex)]->health = 1;
        game.player.score = 0;
        game.hitEnemy(chain[std::size_t(c.killIndex)], true);
        EXPECT_EQ(game.player.score, c.points);
        for (Enemy* e : game.enemies) delete e;
        game.enemies.clear();
    }
    Snake* lone = new Snake(&game, 1, 0, 100.0f, 100.0f);
    lone->spawnTimer = 0.0f;
    lone->health = 1;
    game.enemies.push_back(lone);
    game.hitEnemy(lone, true);
    EXPECT_EQ(game.player.score, 40);
}

TEST_F(SnakeTest, TouchingThePlayerMakesTheHeadBackOffBriefly) {
    Snake* head = addChain(0, {500.0f, 400.0f});
    for (int i = 0; i < 5; ++i) stepEnemies();
    Snake* ring = head->behind;
    game.player.position = ring->position;
    // A ring segment touching the player sets the head's speedRamp to -0.1.
    ring->update(kStep);
    EXPECT_FLOAT_EQ(head->headState.speedRamp, -0.1f);

    game.player.position = {1400.0f, 400.0f};  // ahead of the head, to its right
    head->update(kStep);
    // The ramp climbs by 2 per second: -0.1 + 2/30 ≈ -0.033, so maxSpeed is about -1.67.
    const float ramp = -0.1f + 2.0f * kStep;
    EXPECT_FLOAT_EQ(head->headState.speedRamp, ramp);
    EXPECT_FLOAT_EQ(head->maxSpeed, 50.0f * ramp);
    // The negative limit leaves the head all but stopped for the moment.
    EXPECT_NEAR(std::sqrt(dot(head->velocity, head->velocity)), std::fabs(50.0f * ramp), 1e-3f);

    // Back above zero after 0.05 s.
    head->update(kStep);
    EXPECT_GT(head->headState.speedRamp, 0.0f);
}

TEST_F(SnakeTest, TheHeadSizesItselfByItsNearestRingSegment) {
    Snake* head = addChain(0, {300.0f, 300.0f});
    for (int i = 0; i < 10; ++i) stepEnemies();
    float nearest = 1e9f;
    for (Snake* s = head->behind; s != nullptr; s = s->behind) {
        nearest = std::min(nearest, distanceBetween(head->position, s->position));
    }
    head->update(0.0f);
    // The head's size is twice the distance to its nearest ring segment, while the ring segments
    // keep 48.
    EXPECT_NEAR(head->size.x, 2.0f * nearest, 1e-3f);
    EXPECT_EQ(head->behind->size.x, 48.0f);
}

TEST_F(SnakeTest, HeadsKeepApartFromOtherHeadsOnly) {
    Snake* a = addChain(1, {300.0f, 300.0f});
    Snake* b = addChain(1, {330.0f, 300.0f});
    // Both chains are new, so b's ring segments sit at x 330 too. The result is still just a - b =
    // (-30, 0), so only heads push each other.
    EXPECT_EQ(a->headSeparation(80.0f), (Vec2{-30.0f, 0.0f}));
    EXPECT_EQ(b->headSeparation(80.0f), (Vec2{30.0f, 0.0f}));
    // At radius 30 the heads lie exactly on the edge and nothing is added.
    EXPECT_EQ(a->headSeparation(30.0f), (Vec2{0.0f, 0.0f}));
}

TEST_F(SnakeTest, SegmentsOnTopOfTheHeadAreNotPushed) {
    // A newly built chain has every segment on the head: no direction to push them in.
    Snake* head = addChain(0, {300.0f, 300.0f});
    std::vector<Triangle> triangles;
    head->collisionTriangles(triangles);
    // Eleven ring segments give eleven triangles, each collapsed onto the head.
    ASSERT_EQ(triangles.size(), 11u);
    for (const Triangle& t : triangles) {
        EXPECT_EQ(t.p0, head->position);
        EXPECT_EQ(t.p1, head->position);
        EXPECT_EQ(t.p2, head->position);
    }
    // One segment on the head among others farther out stays where it is; the others are pushed.
    Snake* onHead = head->behind;
    Snake* out = onHead->behind;
    out->position = head->position + Vec2{40.0f, 0.0f};
    const std::vector<Vec2> points = head->ringPoints();
    EXPECT_EQ(points[0], head->position);
    // A segment 40 from the head is pushed out by half its size, 24, to 364. The segment still on
    // the head has no direction to go in and stays where it is.
    EXPECT_NEAR(points[1].x, 300.0f + 40.0f + 24.0f, 1e-4f);

    // The head's own step and its drawing stay finite, with the player on it too.
    game.player.position = head->position;
    for (Snake* s : chainFrom(head)) s->update(kStep);
    for (Snake* s : chainFrom(head)) EXPECT_TRUE(isFinite(s->position) && isFinite(s->velocity));
    Renderer renderer(20000);
    head->drawBody(renderer, 0.0f, 0.0f, 1.0f, 1.0f);
    for (const Vertex& v : renderer.vertices) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
}

TEST_F(SnakeTest, TrianglesAreTheHeadFannedToEachPairOfRingPoints) {
    Snake* head = addChain(1, {300.0f, 300.0f});
    for (int i = 0; i < 10; ++i) stepEnemies();
    const std::vector<Vec2> points = head->ringPoints();
    // Size type 1 has 7 segments, so there are 6 ring points and 6 triangles.
    ASSERT_EQ(points.size(), 6u);
    std::vector<Triangle> fromRing;
    // A ring segment gives the same fan as its head: the head, then point i, then point i + 1,
    // wrapping round.
    head->behind->behind->collisionTriangles(fromRing);
    ASSERT_EQ(fromRing.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(fromRing[i].p0, head->position);
        EXPECT_EQ(fromRing[i].p1, points[i]);
        EXPECT_EQ(fromRing[i].p2, points[(i + 1) % 6]);
        const Snake* s = chainFrom(head)[i + 1];
        // Pushed outward by half a segment (16 for the small type).
        EXPECT_NEAR(distanceBetween(points[i], head->position),
                    distanceBetween(s->position, head->position) + 16.0f, 1e-3f);
    }
}

TEST_F(SnakeTest, WebWithTwoRingPointsDrawsTwoWhiteTrianglesAndEightColouredOnes) {
    // A three-segment chain built by hand. With size 48, the two ring points are pushed out by 24,
    // to (424, 300) and (300, 424).
    Snake* head = new Snake(&game, 1, 0, 300.0f, 300.0f);
    Snake* a = new Snake(&game, 1, 0, 400.0f, 300.0f);
    Snake* b = new Snake(&game, 1, 0, 300.0f, 400.0f);
    head->behind = a;
    a->ahead = head;
    a->behind = b;
    b->ahead = a;
    for (Snake* s : {head, a, b}) {
        s->spawnTimer = 0.0f;
        game.enemies.push_back(s);
    }
    head->headState.shapeInts[0] = 1;  // (1 + 0) mod 2 = 1: third corner is P1
    head->headState.shapeInts[1] = 4;  // (4 + 1) mod 2 = 1: third corner is P1
    for (int i = 0; i < kSnakeWebCorners; ++i) {
        head->headState.phases[i] = 0.5f;
        head->headState.jitter[i] = {0.0f, 0.0f};
    }
    Renderer renderer(20000);
    // Ring segments draw nothing themselves.
    a->drawBody(renderer, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(renderer.vertices.empty());
    head->drawBody(renderer, 0.0f, 0.0f, 1.0f, 1.0f);
    // Two white triangles followed by eight coloured ones.
    ASSERT_EQ(renderer.vertices.size(), std::size_t(3 * (2 + 8)));
    const Vec2 p0{424.0f, 300.0f};
    const Vec2 p1{300.0f, 424.0f};
    const Vec2 expectedWhite[2][3] = {{p0, p1, p1}, {p1, p0, p1}};
    for (int t = 0; t < 2; ++t) {
        for (int c = 0; c < 3; ++c) {
            const Vertex& v = renderer.vertices[std::size_t(3 * t + c)];
            EXPECT_NEAR(v.x, expectedWhite[t][c].x, 1e-3f);
            EXPECT_NEAR(v.y, expectedWhite[t][c].y, 1e-3f);
            EXPECT_EQ(v.colour, (Color{255, 255, 255, 140}));
        }
    }
    // The coloured triangles cycle through these three colours at alpha 128.
    const Color colours[3] = {{0, 255, 255, 128}, {255, 0, 255, 128}, {255, 255, 0, 128}};
    for (int t = 0; t < 8; ++t) {
        const Vertex& v = renderer.vertices[std::size_t(6 + 3 * t)];
        EXPECT_EQ(v.colour, colours[t % 3]);
        // Phase 0.5: halfway from P0 to P1.
        EXPECT_NEAR(v.x, 362.0f, 1e-3f);
        EXPECT_NEAR(v.y, 362.0f, 1e-3f);
    }
    // An arriving head draws nothing.
    renderer.vertices.clear();
    head->spawnTimer = 0.2f;
    head->drawBody(renderer, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(renderer.vertices.empty());
}

TEST_F(SnakeTest, PhasesWrapBelowZeroAndTheShapeRerollsOnItsTicker) {
    Snake* head = addChain(0, {300.0f, 300.0f});
    head->headState.phases[0] = 0.01f;
    head->headState.rates[0] = -2.0f;
    head->headState.phases[1] = 99.99f;
    head->headState.rates[1] = 2.0f;
    // gGame points at this game only for this test and is cleared at the end.
    gGame = &game;
    game.time = 0.0f;
    head->update(0.1f);
    // A phase that goes below zero wraps up by 100: 0.01 - 0.2 + 100 = 99.81. One that goes above
    // 100 is not wrapped: 99.99 + 0.2 = 100.19.
    EXPECT_NEAR(head->headState.phases[0], 99.81f, 1e-3f);
    EXPECT_NEAR(head->headState.phases[1], 100.19f, 1e-3f);
    const int before = head->headState.shapeInts[0];
    head->update(0.01f);  // same tick index: no new shape
    EXPECT_EQ(head->headState.shapeInts[0], before);
    game.time = 0.31f;
    // Only the first new shape integer is scripted.
    scriptRandomValues({before + 1});
    head->update(0.01f);
    // A new tick draws new shape integers and keeps the phases running.
    EXPECT_EQ(head->headState.shapeInts[0], before + 1);
    // The phases keep running on the new tick: 100.19 + 2 * 0.02 = 100.23.
    EXPECT_NEAR(head->headState.phases[1], 100.23f, 1e-3f);
    gGame = nullptr;
}

} // namespace

namespace {

TEST(SnakeScreenTest, DrawsTheWebRoundTheHead) {
    GlTestContext gl(480, 480);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    seedRandom(11);
    Game game(new GameMode());
    gGame = &game;
    game.player.position = {440.0f, 240.0f};
    Snake* head = spawnSnake(&game, 1, 0, {240.0f, 240.0f});
    for (Enemy* e : game.enemies) e->spawnTimer = 0.0f;
    // Sixty steps, 2 s, let the ring spread out round the head.
    for (int i = 0; i < 60; ++i) {
        game.time += kStep;
        updateEntities(game.enemies, kStep);
    }
    gl.beginFrame();
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 480.0f, 0.0f, 480.0f, 480.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 480.0f, 480.0f, 0.0f, 480.0f);
    renderer.pushTransform();
    // The view is shifted so that the head sits at the middle of the 480 by 480 view.
    renderer.translate(240.0f - head->position.x, 240.0f - head->position.y);
    head->drawBody(renderer, 0.0f, 0.0f, 1.0f, 1.0f);
    renderer.popTransform();
    renderer.flush();
    EXPECT_TRUE(gl.saveScreenshot(std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/snake_web.png"));
    // The web covers the head's surroundings, and nothing is drawn far outside the ring.
    int lit = 0;
    const std::vector<unsigned char> pixels = gl.readPixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // A pixel counts as lit when its first three bytes add up to more than 60.
        if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 60) ++lit;
    }
    EXPECT_GT(lit, 2000);
    // A corner pixel far from the ring must stay black in its low 24 bits.
    EXPECT_EQ(gl.pixelAt(5, 5) & 0xFFFFFFu, 0u);
    gGame = nullptr;
}

} // namespace
