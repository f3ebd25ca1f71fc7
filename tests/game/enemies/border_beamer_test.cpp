// BorderBeamers: the pair and its set-up, sliding and the walls, the charge and firing windows, the
// beam between the members, removal of one member, and drawing.
#include "game/enemies/border_beamer.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/game_test_support.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float kStep = 1.0f / 30.0f;
const Color kBodyColour = {53, 201, 242, 255};

class BorderBeamerTest : public ::testing::Test {
protected:
    void SetUp() override { seedRandom(11); }

    // An arrived pair, standing still, owned by the test.
    void buildArrivedPair() {
        // buildBorderBeamerPair hands back raw members. Resetting the fixture's unique_ptrs makes
        // the test delete them, and a repeat call destroys the previous pair; the removal test
        // shows that destroying a member also clears its partner's link.
        BorderBeamerPair pair = buildBorderBeamerPair(&game, 1);
        first.reset(pair.first);
        second.reset(pair.second);
        for (BorderBeamer* member : {pair.first, pair.second}) {
            // A spawnTimer of zero marks the member as arrived, and zero velocity pins it in
            // place, so beam and drawing geometry stays exact across steps.
            member->spawnTimer = 0.0f;
            member->velocity = {0.0f, 0.0f};
        }
    }

    // One step that ends with the member's cycle at t.
    static void stepTo(BorderBeamer& member, float t) {
        // Update is relied on to add dt to cycleTime, so starting one step short lands the cycle
        // on t after the step, with that time's charge and firing logic run; for t = 6.1 the cycle
        // starts near 6.0667.
        member.cycleTime = t - kStep;
        member.update(kStep);
    }

    Game game{new GameMode()};
    std::unique_ptr<BorderBeamer> first;
    std::unique_ptr<BorderBeamer> second;
};

TEST_F(BorderBeamerTest, EachSideHasItsPlaceAndSlidesAlongIt) {
    // Each case pairs a side and a direction with the spot and sliding velocity they yield. Top
    // and bottom sit at x 720, 32 in from their edge. Direction 1 on the top and -1 on the bottom
    // both give -160 in x, so both slide the same way on screen.
    const struct {
        int side;
        int direction;
        Vec2 position;
        Vec2 velocity;
    } cases[] = {
        {0, 1, {720.0f, 32.0f}, {-160.0f, 0.0f}},  {0, -1, {720.0f, 32.0f}, {160.0f, 0.0f}},
        {2, -1, {720.0f, 768.0f}, {-160.0f, 0.0f}}, {2, 1, {720.0f, 768.0f}, {160.0f, 0.0f}},
        {1, 1, {1408.0f, 400.0f}, {0.0f, -160.0f}}, {3, 1, {32.0f, 400.0f}, {0.0f, 160.0f}},
    };
    for (const auto& c : cases) {
        // The third argument marks the first member; only side 0 gets it here, and the look's
        // first flag must echo it.
        BorderBeamer member(&game, 2, c.side == 0, c.side, c.direction);
        EXPECT_EQ(member.position, c.position) << c.side;
        EXPECT_NEAR(member.velocity.x, c.velocity.x, 1e-3f) << c.side << " " << c.direction;
        EXPECT_NEAR(member.velocity.y, c.velocity.y, 1e-3f) << c.side << " " << c.direction;
        // The beam faces into the arena from the member's side.
        EXPECT_NEAR(member.beam.angle, float(c.side) * kHalfPi + kHalfPi, 1e-5f);
        // This is an exact float compare, so however the full length is worked out, it must come
        // to 1728.0001 bit for bit.
        EXPECT_EQ(member.beam.fullLength, 1728.0001f);
        EXPECT_EQ(member.beam.width, 48.0f);
        EXPECT_TRUE(member.beam.tapered);
        EXPECT_EQ(member.beam.color, (Color{255, 255, 0, 255}));
        EXPECT_EQ(member.colour, kBodyColour);
        EXPECT_EQ(member.size.x, 64.0f);
        EXPECT_EQ(member.health, 9999);
        EXPECT_FALSE(member.firing);
        EXPECT_EQ(member.cycleTime, 0.0f);
        EXPECT_EQ(member.look.first, c.side == 0);
        // 736 is also how far a first member's bars reach at full charge in the underlay test,
        // where half of it, 368, scales each growing bar.
        EXPECT_EQ(member.look.reach, 736.0f);
        EXPECT_EQ(member.look.charge, 0.0f);
    }
}

TEST_F(BorderBeamerTest, LookIsDrawnAfterThePortalAndTheBeam) {
    seedRandom(7);
    // The same draws are replayed from seed 7 below: four for the spawn portal, then those of the
    // beam, then the look's.
    BorderBeamer member(&game, 1, true, 0, 1);

    seedRandom(7);
    for (int i = 0; i < 4; ++i) {
        randomValue();
    }
    // Built only to consume the same draws as the member's own beam, with the same arguments; its
    // value is never checked.
    Lightning sameBeam(Color{255, 255, 0, 255}, true, 720.0f, 32.0f, kHalfPi, 1728.0001f, 48.0f);
    const float base[6] = {16, 24, 32, 40, 24, 16};
    const float spread[6] = {6, 8, 16, 20, 8, 6};
    // All six lengths are drawn first, then each bar's offset and rate in turn, so reordering
    // these draws in the constructor breaks every match.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(member.look.lengths[i], base[i] + spread[i] * randomUnit()) << i;
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(member.look.offsets[i], 32.0f * randomUnit()) << i;
        EXPECT_FLOAT_EQ(member.look.rates[i], 0.5f + randomUnit()) << i;
    }
}

TEST_F(BorderBeamerTest, PairIsLinkedAcrossTheArena) {
    const struct {
        int draw;
        int direction;
    } cases[] = {{1, 1}, {4, -1}};
    for (const auto& c : cases) {
        // The scripted value is the pair builder's next draw; 1 yields direction 1 and 4 yields
        // -1, and in both cases the bottom member takes the opposite direction.
        scriptRandomValues({c.draw});
        BorderBeamerPair pair = buildBorderBeamerPair(&game, 9);
        std::unique_ptr<BorderBeamer> top(pair.first);
        std::unique_ptr<BorderBeamer> bottom(pair.second);
        EXPECT_TRUE(top->first);
        EXPECT_FALSE(bottom->first);
        EXPECT_EQ(top->side, 0);
        EXPECT_EQ(bottom->side, 2);
        EXPECT_EQ(top->direction, c.direction);
        EXPECT_EQ(bottom->direction, -c.direction);
        EXPECT_EQ(top->partner, bottom.get());
        EXPECT_EQ(bottom->partner, top.get());
        EXPECT_EQ(bottom->position.x, top->position.x);
        // Only the top member's scheduleId is checked against the value passed in.
        EXPECT_EQ(top->scheduleId, 9);
        // Both slide the same way on screen, so the beam stays straight.
        EXPECT_NEAR(top->velocity.x, bottom->velocity.x, 1e-3f);
    }
}

TEST_F(BorderBeamerTest, DelayedMemberArrivesOnItsBorder) {
    BorderBeamer member(&game, 1, true, 0, 1);
    member.spawnTimer = 2.5f;
    // Two 0.6 s updates take 1.2 s off the 2.5 s timer, leaving 1.3. The member stays at its
    // border spot despite its -160 x velocity, so it does not slide while arriving.
    member.update(0.6f);
    member.update(0.6f);
    EXPECT_FLOAT_EQ(member.spawnTimer, 1.3f);
    EXPECT_EQ(member.position, (Vec2{720.0f, 32.0f}));
}

TEST_F(BorderBeamerTest, FixedTraits) {
    BorderBeamer member(&game, 1, true, 0, 1);
    EXPECT_EQ(member.typeId(), int(EnemyType::BorderBeamer));
    EXPECT_EQ(member.scoreValue(), 0);
    EXPECT_EQ(member.threatWeight(), 15);
    EXPECT_FALSE(member.isRequired());
    EXPECT_EQ(member.drawLayer(), 3);
    EXPECT_TRUE(member.hasUnderlay());
    EXPECT_FALSE(member.skipsSpawnPortal());
    EXPECT_EQ(member.explosionSize(), int(ExplosionSize::Medium));
    EXPECT_EQ(member.cameraWeight(), 1.5f);
    EXPECT_FALSE(member.canCarryTrinket());
    ASSERT_EQ(member.paletteSize(), 4);
    EXPECT_EQ(member.paletteColor(0), (Color{242, 112, 11, 255}));
    EXPECT_EQ(member.paletteColor(3), (Color{232, 158, 6, 255}));
}

TEST_F(BorderBeamerTest, WallsReverseExactlyAtFullSpeed) {
    // Each case is one 0.1 s step. Passing 32 from the near edges or 1408 and 768 on the far ones
    // puts the member one unit back inside and negates the velocity at full speed. For example, x
    // 40 at -160 would reach 24, so it ends at 33 moving +160, while x 700 at +160 simply reaches
    // 716.
    const struct {
        Vec2 start;
        Vec2 velocity;
        Vec2 end;
        Vec2 velocityAfter;
    } cases[] = {
        {{40.0f, 32.0f}, {-160.0f, 0.0f}, {33.0f, 32.0f}, {160.0f, 0.0f}},
        {{1400.0f, 32.0f}, {160.0f, 0.0f}, {1407.0f, 32.0f}, {-160.0f, 0.0f}},
        {{700.0f, 32.0f}, {160.0f, 0.0f}, {716.0f, 32.0f}, {160.0f, 0.0f}},
        {{700.0f, 20.0f}, {0.0f, -10.0f}, {700.0f, 33.0f}, {0.0f, 10.0f}},
        {{700.0f, 770.0f}, {0.0f, 10.0f}, {700.0f, 767.0f}, {0.0f, -10.0f}},
    };
    for (const auto& c : cases) {
        BorderBeamer member(&game, 1, true, 0, 1);
        member.spawnTimer = 0.0f;
        member.position = c.start;
        member.velocity = c.velocity;
        member.update(0.1f);
        EXPECT_NEAR(member.position.x, c.end.x, 1e-3f) << c.start.x << ", " << c.start.y;
        EXPECT_NEAR(member.position.y, c.end.y, 1e-3f) << c.start.x << ", " << c.start.y;
        EXPECT_EQ(member.velocity, c.velocityAfter) << c.start.x << ", " << c.start.y;
        // The hit timer only counts down by the step here, ending at 0.9.
        EXPECT_EQ(member.hitTimer, 0.9f);
    }
}

// Where in its 8-s cycle a member is: idle, charging (the 2 s before firing) or firing (the last 2 s).
TEST_F(BorderBeamerTest, ChargesThenFiresInTheLastQuarterOfEveryCycle) {
    // Charge is (t - 4) / 2 between 4 and 6 s, so 4.5 gives 0.25 and 5.9 gives 0.95. While firing,
    // from 6 to 8 s, it drops to 0. Times past 8 wrap, so 12.5 acts as 4.5 and 16.1 as 0.1.
    const struct {
        float cycleTime;
        bool firing;
        float charge;
    } cases[] = {
        {0.1f, false, 0.0f},  {3.9f, false, 0.0f}, {4.5f, false, 0.25f}, {5.9f, false, 0.95f},
        {6.1f, true, 0.0f},   {7.9f, true, 0.0f},  {8.1f, false, 0.0f},  {12.5f, false, 0.25f},
        {14.1f, true, 0.0f},  {16.1f, false, 0.0f},
    };
    buildArrivedPair();
    for (const auto& c : cases) {
        // stepTo sets cycleTime outright, so each case lands on its own time whatever the previous
        // case left.
        stepTo(*first, c.cycleTime);
        EXPECT_EQ(first->firing, c.firing) << c.cycleTime;
        EXPECT_NEAR(first->look.charge, c.charge, 1e-3f) << c.cycleTime;
        // The second member charges alike but never fires.
        stepTo(*second, c.cycleTime);
        EXPECT_FALSE(second->firing) << c.cycleTime;
        EXPECT_NEAR(second->look.charge, c.charge, 1e-3f) << c.cycleTime;
    }
}

TEST_F(BorderBeamerTest, NothingHappensWithoutAnArrivedPartner) {
    // In both cases the first member neither charges nor fires at times that would give a charge
    // of 0.25 or fall in the firing window, and no beam reaches the game.
    const struct {
        const char* name;
        bool partnerArriving;
        bool unlinked;
    } cases[] = {{"partner arriving", true, false}, {"partner removed", false, true}};
    for (const auto& c : cases) {
        buildArrivedPair();
        if (c.partnerArriving) {
            // stepTo updates only the first member, so the partner's timer stays at 0.5
            // throughout.
            second->spawnTimer = 0.5f;
        }
        if (c.unlinked) {
            // onRemoved on the partner clears the links of both members.
            second->onRemoved();
        }
        for (float t : {4.5f, 6.1f, 7.9f}) {
            stepTo(*first, t);
            EXPECT_FALSE(first->firing) << c.name << " " << t;
            EXPECT_EQ(first->look.charge, 0.0f) << c.name << " " << t;
        }
        // enemyBeams belongs to the fixture's game and persists across cases, so this also shows
        // the first case left nothing behind.
        EXPECT_TRUE(game.enemyBeams.empty()) << c.name;
    }
}

TEST_F(BorderBeamerTest, BeamRunsFromEdgeToEdgeOfThePair) {
    // The beam starts 32 along the line toward the partner and stops 32 short of it. With the
    // partner at (800, 432), the offset is (300, 400), the distance 500 and the unit (0.6, 0.8).
    // The origin is (500 + 32 * 0.6, 32 + 32 * 0.8) = (519.2, 57.6) and the length 500 - 64 = 436.
    const struct {
        Vec2 partner;
        float angle;
        Vec2 origin;
        float length;
    } cases[] = {
        {{500.0f, 700.0f}, kHalfPi, {500.0f, 64.0f}, 604.0f},
        {{800.0f, 432.0f}, std::atan2(400.0f, 300.0f), {519.2f, 57.6f}, 436.0f},
    };
    for (const auto& c : cases) {
        buildArrivedPair();
        // Cleared so the size check below counts only this case's registration.
        game.enemyBeams.clear();
        first->position = {500.0f, 32.0f};
        second->position = c.partner;
        stepTo(*first, 6.5f);
        ASSERT_TRUE(first->firing);
        EXPECT_NEAR(first->beam.angle, c.angle, 1e-5f);
        EXPECT_NEAR(first->beam.x, c.origin.x, 1e-3f);
        EXPECT_NEAR(first->beam.y, c.origin.y, 1e-3f);
        EXPECT_NEAR(first->beam.length, c.length, 1e-3f);
        // While firing, fullLength follows the measured length instead of the 1728.0001 set at
        // construction.
        EXPECT_NEAR(first->beam.fullLength, c.length, 1e-3f);
        // The game holds a pointer to the member's own beam along with its owner.
        ASSERT_EQ(game.enemyBeams.size(), 1u);
        EXPECT_EQ(game.enemyBeams[0].beam, &first->beam);
        EXPECT_EQ(game.enemyBeams[0].owner, first.get());
    }
}

TEST_F(BorderBeamerTest, RemovingEitherMemberUnlinksBoth) {
    buildArrivedPair();
    first->onRemoved();
    EXPECT_EQ(first->partner, nullptr);
    EXPECT_EQ(second->partner, nullptr);

    buildArrivedPair();
    BorderBeamer* survivor = first.get();
    // Destroying the second member through its unique_ptr also clears the survivor's link, and the
    // survivor stays idle in its firing window.
    second.reset();
    EXPECT_EQ(survivor->partner, nullptr);
    stepTo(*survivor, 6.5f);
    EXPECT_FALSE(survivor->firing);
}

} // namespace

// A pair in a running game.

namespace {

class BorderBeamerGameTest : public GameFixture {
protected:
    void addPair() {
        // The members go into game->enemies, which the running game updates, while the fixture
        // keeps raw pointers to watch them.
        BorderBeamerPair pair = buildBorderBeamerPair(game, -1);
        first = pair.first;
        second = pair.second;
        game->enemies.push_back(second);
        game->enemies.push_back(first);
    }

    BorderBeamer* first = nullptr;
    BorderBeamer* second = nullptr;
};

TEST_F(BorderBeamerGameTest, FirstMemberFiresSixSecondsAfterArrivingForTwoSeconds) {
    addPair();
    // Steps of the firing windows and of the arrival, counted from construction.
    std::vector<int> firingSteps;
    int arrivedStep = 0;
    int secondMemberBeams = 0;
    // 18 s of steps covers arrival near 1.5 s and two full 8 s cycles after it.
    for (int i = 1; i <= 30 * 18; ++i) {
        // The sweeping beam must not slow the game with hit-stops.
        game->player.hitTimer = 100.0f;
        step(kStep);
        // Arrival is the first step at which both timers have run out, since charging also waits
        // on the partner.
        if (arrivedStep == 0 && first->spawnTimer <= 0.0f && second->spawnTimer <= 0.0f) {
            arrivedStep = i;
        }
        // At most one beam is ever registered, and only while the first member fires.
        ASSERT_LE(game->enemyBeams.size(), 1u);
        if (first->firing) {
            firingSteps.push_back(i);
            ASSERT_EQ(game->enemyBeams.size(), 1u);
            EXPECT_EQ(game->enemyBeams[0].owner, first);
        }
        secondMemberBeams += second->firing ? 1 : 0;
    }
    ASSERT_FALSE(firingSteps.empty());
    EXPECT_NEAR(float(arrivedStep) * kStep, 1.5f, 1.5f * kStep);
    // The first firing step comes 6 s (180 steps) after arrival. With a 2 s window every 8 s, the
    // last firing step falls 16 s after arrival.
    EXPECT_NEAR(firingSteps.front() - arrivedStep, 6 * 30, 1);
    // Two windows of 2 s each, 8 s apart.
    EXPECT_NEAR(float(firingSteps.size()), 2.0f * 60.0f, 2.0f);
    EXPECT_NEAR(firingSteps.back() - arrivedStep, 16 * 30, 1);
    EXPECT_EQ(secondMemberBeams, 0);
}

// The far half of the diamond hurts too: the ship stands past the beam's middle, clear of its near half.
TEST_F(BorderBeamerGameTest, TheBeamTakesALifeBeyondItsMiddle) {
    addPair();
    // Both are arrived and pinned; members on sides 0 and 2 share x at y 32 and 768, so the beam
    // runs vertically with its middle near y 400, and the player below at y 600 is past it.
    for (BorderBeamer* member : {first, second}) {
        member->spawnTimer = 0.0f;
        member->velocity = {0.0f, 0.0f};
    }
    // One step short of 6.5 s, so the single step below lands inside the firing window.
    first->cycleTime = 6.5f - kStep;
    game->player.position = {720.0f, 600.0f};
    step(kStep);
    ASSERT_TRUE(first->firing);
    Triangle halves[2];
    // Since the ship is asserted to miss halves[0], the life it loses can only come from
    // halves[1].
    first->beam.hitTriangles(halves);
    const Circle ship{game->player.position, kPlayerSize * 0.5f};
    ASSERT_FALSE(ship.overlapsTriangle(halves[0]));
    EXPECT_EQ(game->player.lives, 2);
}

TEST_F(BorderBeamerGameTest, KilledPartnerLeavesTheOtherIdleAndSafe) {
    addPair();
    // Plenty of lives, so the sweeping beam cannot end the game before the checks.
    game->player.lives = 1000;
    // 240 steps is 8 s: arrival near 1.5 s plus 6 s puts the first member inside its first firing
    // window.
    for (int i = 0; i < 30 * 8; ++i) {
        step(kStep);
    }
    ASSERT_TRUE(first->firing);
    // The partner is killed mid-beam; the following 9 s run is longer than a full 8 s cycle, so
    // every phase is covered.
    game->killEnemy(second, false);
    for (int i = 0; i < 30 * 9; ++i) {
        step(kStep);
        EXPECT_FALSE(first->firing);
        EXPECT_EQ(first->look.charge, 0.0f);
    }
    EXPECT_EQ(first->partner, nullptr);
    EXPECT_TRUE(game->enemyBeams.empty());

    // And the other way round: the firing member goes, the beam with it.
    addPair();
    for (int i = 0; i < 30 * 8; ++i) {
        step(kStep);
    }
    ASSERT_TRUE(first->firing);
    // Killing the firing member clears its partner's link and empties enemyBeams within one step.
    game->killEnemy(first, false);
    step(kStep);
    EXPECT_EQ(second->partner, nullptr);
    EXPECT_TRUE(game->enemyBeams.empty());
}

} // namespace

// Drawing.

namespace {

TEST_F(BorderBeamerTest, BodyFacesTheArenaFromEitherBorder) {
    buildArrivedPair();
    // Drawn at (300, 100) with fade 0.5, which gives alpha 127. The top member's apex lies 50
    // above the centre and the bottom's 50 below. Bar 1 starts after 7 base triangles and bar 0's
    // 3, at vertex 30.
    const struct {
        BorderBeamer* member;
        float apexY;
    } cases[] = {{first.get(), 100.0f - 50.0f}, {second.get(), 100.0f + 50.0f}};
    for (const auto& c : cases) {
        Renderer renderer(10000);
        c.member->drawBody(renderer, 300.0f, 100.0f, 1.0f, 0.5f);
        // Seven base triangles, bars 0 and 5 with a tip, bars 1 to 4 with a tip and a cap.
        ASSERT_EQ(renderer.vertices.size(), std::size_t(3 * (7 + 2 * 3 + 4 * 4)));
        EXPECT_EQ(renderer.vertices[1].x, 300.0f);
        EXPECT_EQ(renderer.vertices[1].y, c.apexY);
        EXPECT_EQ(renderer.vertices[0].colour, (Color{53, 201, 242, 127}));
        // Bar 1 in the first fire colour.
        EXPECT_EQ(renderer.vertices[3 * (7 + 3)].colour, (Color{242, 112, 11, 127}));
    }
}

// The charge bars of the underlay: (charge, member) -> which bars show and how far they reach.
TEST_F(BorderBeamerTest, ChargeBarsGrowInTurnAndOnlyTheFirstSpansTheArena) {
    // Half the 736 reach. In the expected heights the charge is scaled by 1.2, so 0.6 becomes
    // 0.72. At that value bar 1 reaches sin((0.72 - 1/3) * π) * 368 ≈ 345 and bar 4 reaches
    // sin(0.22 * π) * 368 ≈ 235, while bars 2 and 3 do not show. At full charge only a first
    // member's bars 1 to 4 span 736.
    const float half = 368.0f;
    const struct {
        float charge;
        bool first;
        std::vector<std::pair<int, float>> bars;   // bar index, height
    } cases[] = {
        {0.0f, true, {}},
        {0.25f, true, {{2, std::sin(0.6f * kHalfPi) * half}, {3, std::sin((0.3f - 1.0f / 6.0f) * 2.0f * kHalfPi) * half}}},
        {0.6f, false, {{1, std::sin((0.72f - 2.0f / 6.0f) * 2.0f * kHalfPi) * half},
                       {4, std::sin((0.72f - 0.5f) * 2.0f * kHalfPi) * half}}},
        {1.0f, true, {{1, 736.0f}, {2, 736.0f}, {3, 736.0f}, {4, 736.0f}}},
        {1.0f, false, {}},
    };
    for (const auto& c : cases) {
        BorderBeamerLook look;
        look.charge = c.charge;
        look.first = c.first;
        Renderer renderer(10000);
        BorderBeamer::drawShape(renderer, look, 1.0f, BorderBeamerPass::Underlay);
        // Each shown bar takes 9 vertices (three triangles), in the listed order.
        ASSERT_EQ(renderer.vertices.size(), c.bars.size() * 9u) << c.charge << " " << c.first;
        for (std::size_t i = 0; i < c.bars.size(); ++i) {
            const Vertex* bar = &renderer.vertices[i * 9];
            // Bars stand 10 apart, bar k at x = -30 + 10k, and vertex 2 carries the bar's height.
            EXPECT_EQ(bar[0].x, -30.0f + 10.0f * float(c.bars[i].first)) << c.charge;
            EXPECT_NEAR(bar[2].y, c.bars[i].second, 1e-2f) << c.charge << " bar " << c.bars[i].first;
            EXPECT_EQ(bar[0].colour.a, 128) << c.charge;
        }
    }
}

TEST(BorderBeamerScreenTest, DrawsBothMembersFacingEachOther) {
    // Draws through a real 320 x 200 GL context and reads pixels back; it stops at once without a
    // display.
    GlTestContext gl(320, 200);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    Game game(new GameMode());
    seedRandom(12);
    BorderBeamerPair pair = buildBorderBeamerPair(&game, 1);
    std::unique_ptr<BorderBeamer> top(pair.first);
    std::unique_ptr<BorderBeamer> bottom(pair.second);
    for (BorderBeamer* member : {top.get(), bottom.get()}) {
        member->spawnTimer = 0.0f;
        // Charge 0.7 and a reach of 120 keep the bars inside the small window.
        member->look.charge = 0.7f;
        member->look.reach = 120.0f;
    }

    gl.beginFrame();
    // Two black triangles fill the window, so colour checks see only what the members add.
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 0.0f, 320.0f, 200.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 200.0f, 0.0f, 200.0f);
    for (BorderBeamer* member : {top.get(), bottom.get()}) {
        // The first member is drawn near the top and the other near the bottom, facing each other
        // across row 100.
        const float y = member->first ? 50.0f : 170.0f;
        member->drawUnderlay(renderer, 160.0f, y, 1.0f, 1.0f);
        member->drawBody(renderer, 160.0f, y, 1.0f, 1.0f);
    }
    renderer.flush();
    gl.saveScreenshot("border_beamer_screen.png");

    // The emitter bases point away from the arena, in the body colour.
    for (int y : {22, 198}) {
        const unsigned int p = gl.pixelAt(160, y);
        // pixelAt keeps red in the low byte and green in the next, matched against the body
        // colour's 53 and 201.
        EXPECT_NEAR(int(p & 0xFF), 53, 2) << y;
        EXPECT_NEAR(int((p >> 8) & 0xFF), 201, 2) << y;
    }
    // The charge bars reach toward the middle.
    const unsigned int middle = gl.pixelAt(155, 100);
    // Red above 60 in the middle comes from the charge bars over the black fill.
    EXPECT_GT((middle & 0xFF), 60u);
}

} // namespace
