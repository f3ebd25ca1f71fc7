// The Tadpole: its set-up, the phase machine, dart targets and speeds, the splits and who inherits the
// trinkets, the scatter of its neighbours, its dart trails and burst debris, and its body.
#include "game/enemies/tadpole.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/palette.h"
#include "game/trinket.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// EnemyType::Tadpole converted to int, so it can be compared with the int that typeId() returns.
constexpr int kTadpoleType = int(EnemyType::Tadpole);

// The fixture seeds the generator with 77 so that draws that are not scripted repeat from run to
// run. It places the player at (1000, 400).
class TadpoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedRandom(77);
        game.player.position = {1000.0f, 400.0f};
    }

    // An active tadpole in the game's list.
    Tadpole* addTadpole(float x, float y, int generation = 2) {
        // The constructor uses random draws for its portal and timers. spawnTimer is zeroed so the
        // tadpole is active at once, with no arrival portal.
        Tadpole* tadpole = new Tadpole(&game, 3, x, y);
        tadpole->spawnTimer = 0.0f;
        tadpole->generation = generation;
        game.enemies.push_back(tadpole);
        return tadpole;
    }

    // The next draws are exactly these, whatever was scripted before.
    static void script(const std::vector<int>& values) {
        seedRandom(77);
        scriptRandomValues(values);
    }

    // Removes the dead as the game's enemy pass does; their children wait in the pending spawns.
    void settle() {
        // A step of dt 0 moves nothing. It only takes out the dead, whose removal queues their
        // children in pendingSpawns.
        updateEntities(game.enemies, 0.0f);
    }

    // One step of the enemy list as the game runs it: pending spawns join, then every enemy updates.
    void stepField(float dt) {
        // Pending spawns join before the update, so children queued last step move this step.
        // Clearing afterwards stops them from being added twice.
        game.enemies.insert(game.enemies.end(), game.pendingSpawns.begin(), game.pendingSpawns.end());
        game.pendingSpawns.clear();
        updateEntities(game.enemies, dt);
    }

    // Both lists are counted because children may still be waiting in pendingSpawns. The
    // static_cast relies on these tests only ever adding tadpoles.
    int countGeneration(int generation) const {
        int n = 0;
        for (const Enemy* enemy : game.enemies) {
            n += static_cast<const Tadpole*>(enemy)->generation == generation;
        }
        for (const Enemy* enemy : game.pendingSpawns) {
            n += static_cast<const Tadpole*>(enemy)->generation == generation;
        }
        return n;
    }

    Game game{new GameMode()};
};

// The fifth draw sets the split timer: 32767 gives 4.0 and, in the second run, 0 gives 2.5. The
// sixth draw, 16384, is about half the range, so the heading is about half of 2π, which is π.
TEST_F(TadpoleTest, ConstructionDrawsItsFieldsInOrder) {
    // Four draws for the portal, then the split timer and the heading.
    script({0, 0, 0, 0, 32767, 16384});
    // The tadpole is not in game.enemies, so the unique_ptr owns and deletes it.
    std::unique_ptr<Tadpole> tadpole(new Tadpole(&game, 9, 300.0f, 200.0f));
    EXPECT_FLOAT_EQ(tadpole->splitTimer, 4.0f);
    EXPECT_NEAR(tadpole->heading, kPi, 1e-3f);
    EXPECT_EQ(tadpole->generation, 2);
    EXPECT_EQ(tadpole->dartKind, TadpoleDart::Dart);
    EXPECT_EQ(tadpole->dartTimer, 0.0f);
    EXPECT_FLOAT_EQ(tadpole->dartTime, 0.1f);
    // The drop generation stays −1 until a trinket is added (see
    // TheDropGenerationIsDrawnAtEachGift).
    EXPECT_EQ(tadpole->dropGeneration, -1);
    EXPECT_EQ(tadpole->colour, kChartreuse);
    EXPECT_EQ(tadpole->size.x, 24.0f);
    EXPECT_EQ(tadpole->health, 1);
    EXPECT_EQ(tadpole->scheduleId, 9);
    EXPECT_EQ(tadpole->spawnTimer, 1.5f);

    // Only the split timer is checked here, so five draws are enough. Later draws come from the
    // seeded generator.
    script({0, 0, 0, 0, 0});
    std::unique_ptr<Tadpole> early(new Tadpole(&game, 9, 300.0f, 200.0f));
    EXPECT_FLOAT_EQ(early->splitTimer, 2.5f);
}

// Score and threat weight both double with each generation: 5, 10, 20 and 6, 12, 24.
TEST_F(TadpoleTest, TraitsByGeneration) {
    const struct {
        int generation;
        int score;
        int weight;
        Color colour;
    } cases[] = {{0, 5, 6, {59, 186, 51, 255}}, {1, 10, 12, {144, 208, 37, 255}}, {2, 20, 24, {205, 255, 9, 255}}};
    for (const auto& c : cases) {
        Tadpole* tadpole = addTadpole(300.0f, 300.0f, c.generation);
        EXPECT_EQ(tadpole->scoreValue(), c.score) << c.generation;
        EXPECT_EQ(tadpole->threatWeight(), c.weight) << c.generation;
        EXPECT_EQ(tadpole->generationColour(), c.colour) << c.generation;
        // The step paints it in its generation's colour.
        tadpole->colour = kWhite;
        // A rest with a full second left keeps the step in the same phase. The only visible change
        // is the repaint.
        tadpole->dartKind = TadpoleDart::Rest;
        tadpole->dartTimer = 1.0f;
        tadpole->update(0.01f);
        EXPECT_EQ(tadpole->colour, c.colour) << c.generation;
    }
    // These traits are checked once, on a generation-2 tadpole. The palette is a fixed three
    // colours.
    const Tadpole* tadpole = addTadpole(300.0f, 300.0f);
    EXPECT_EQ(tadpole->typeId(), kTadpoleType);
    EXPECT_EQ(tadpole->explosionSize(), int(ExplosionSize::Small));
    EXPECT_EQ(tadpole->drawLayer(), 5);
    EXPECT_TRUE(tadpole->isRequired());
    EXPECT_FALSE(tadpole->skipsSpawnPortal());
    EXPECT_FALSE(tadpole->hasTriangleBody());
    EXPECT_EQ(tadpole->cameraWeight(), 1.0f);
    ASSERT_EQ(tadpole->paletteSize(), 3);
    EXPECT_EQ(tadpole->paletteColor(0), (Color{196, 69, 204, 255}));
    EXPECT_EQ(tadpole->paletteColor(1), (Color{111, 47, 218, 255}));
    EXPECT_EQ(tadpole->paletteColor(2), (Color{50, 0, 246, 255}));
}

// Each case starts 0.01 before the end of its phase, and the 0.02 step ends it. The split timer is
// checked only when a dart ends. A dart becomes a swell if the timer has run out and the
// generation is at least 1; otherwise the next phase is a rest.
TEST_F(TadpoleTest, PhaseEndsLeadToTheNextPhase) {
    const struct {
        TadpoleDart from;
        int generation;
        float splitTimer;
        TadpoleDart to;
        float length;  // the full phase length (the draw is 1)
    } cases[] = {
        {TadpoleDart::Rest, 2, 1.0f, TadpoleDart::Dart, 0.8f},
        {TadpoleDart::Dart, 2, 1.0f, TadpoleDart::Rest, 0.2f},
        {TadpoleDart::Dart, 2, 0.01f, TadpoleDart::Swell, 0.2f},
        {TadpoleDart::Dart, 1, 0.01f, TadpoleDart::Swell, 0.2f},
        // Generation 0 never swells, however long its timer has run out.
        {TadpoleDart::Dart, 0, -5.0f, TadpoleDart::Rest, 0.2f},
        // A split timer running out mid-rest waits for the end of the next dart.
        {TadpoleDart::Rest, 2, 0.01f, TadpoleDart::Dart, 0.8f},
    };
    for (const auto& c : cases) {
        Tadpole* tadpole = addTadpole(400.0f, 400.0f, c.generation);
        tadpole->dartKind = c.from;
        tadpole->dartTimer = 0.01f;
        tadpole->splitTimer = c.splitTimer;
        // The first draw, 32767, picks the full phase length. The other two are there for the
        // target pick when a rest ends and a dart starts.
        script({32767, 0, 0});
        tadpole->update(0.02f);
        EXPECT_EQ(tadpole->dartKind, c.to) << int(c.from) << " " << c.generation;
        EXPECT_FLOAT_EQ(tadpole->dartTime, c.length) << int(c.from) << " " << c.generation;
        EXPECT_FLOAT_EQ(tadpole->dartTimer, c.length) << int(c.from) << " " << c.generation;
        EXPECT_TRUE(tadpole->alive);
    }

    // The shortest draw gives 0.7 of the length.
    Tadpole* quick = addTadpole(400.0f, 400.0f);
    quick->dartKind = TadpoleDart::Rest;
    quick->dartTimer = 0.01f;
    // A draw of 0 gives the shortest length: 0.7 × 0.8 = 0.56.
    script({0});
    quick->update(0.02f);
    EXPECT_FLOAT_EQ(quick->dartTime, 0.56f);
}

TEST_F(TadpoleTest, TheFirstStepAfterArrivingStartsARest) {
    // A fresh tadpole starts in a dart with dartTimer 0. Its first step therefore ends that dart
    // at once and begins a rest with zero velocity.
    Tadpole* tadpole = addTadpole(400.0f, 400.0f);
    tadpole->update(1.0f / 30.0f);
    EXPECT_EQ(tadpole->dartKind, TadpoleDart::Rest);
    EXPECT_EQ(tadpole->velocity, (Vec2{0.0f, 0.0f}));
}

// The player is 200 away, so the box side is 0.8 × 200 = 160, centred on (600, 400): x runs from
// 520 to 680 and y from 320 to 480. The vertical draw 32767 picks the bottom edge, y 480, and the
// horizontal draw 0 picks the left edge, x 520. The heading is then atan2(480 − 400, 520 − 400).
TEST_F(TadpoleTest, ARestTurnsTowardATargetNearThePlayer) {
    Tadpole* tadpole = addTadpole(400.0f, 400.0f);
    game.player.position = {600.0f, 400.0f};
    tadpole->dartKind = TadpoleDart::Rest;
    // The phase length, then the vertical draw before the horizontal one.
    script({0, 32767, 0});
    tadpole->startDart();
    // A box of 0.8 of the distance (200) round the player.
    EXPECT_FLOAT_EQ(tadpole->targetBox.x, 520.0f);
    EXPECT_FLOAT_EQ(tadpole->targetBox.y, 320.0f);
    EXPECT_FLOAT_EQ(tadpole->targetBox.w, 160.0f);
    EXPECT_FLOAT_EQ(tadpole->targetBox.h, 160.0f);
    EXPECT_FLOAT_EQ(tadpole->target.x, 520.0f);
    EXPECT_FLOAT_EQ(tadpole->target.y, 480.0f);
    EXPECT_NEAR(tadpole->heading, std::atan2(80.0f, 120.0f), 1e-5f);

    // A dart keeps its heading and picks no target.
    tadpole->dartKind = TadpoleDart::Dart;
    // startDart is called from a dart, so the target stays as the previous call left it.
    script({32767, 0, 0});
    tadpole->startDart();
    EXPECT_FLOAT_EQ(tadpole->target.x, 520.0f);
    EXPECT_NEAR(tadpole->heading, std::atan2(80.0f, 120.0f), 1e-5f);
}

// Full speed drops by 10 per generation from 320. Speed is scaled by sin(π/2 × dartTimer /
// dartTime). For example, 0.4 / 0.8 gives sin(π/4), so generation 2 moves at about 212. A heading
// of π/2 puts all of the speed on +y.
TEST_F(TadpoleTest, DartSpeedByGenerationAndPhase) {
    const struct {
        int generation;
        float timerAfter;  // dartTimer once the step has taken its share
        float speed;
    } cases[] = {
        {0, 0.8f, 320.0f}, {1, 0.8f, 310.0f}, {2, 0.8f, 300.0f},
        {0, 0.4f, 320.0f * std::sin(kPi / 4.0f)}, {2, 0.4f, 300.0f * std::sin(kPi / 4.0f)},
    };
    for (const auto& c : cases) {
        Tadpole* tadpole = addTadpole(400.0f, 400.0f, c.generation);
        // A split timer of 100 keeps a swell from interrupting these checks.
        tadpole->splitTimer = 100.0f;
        tadpole->dartKind = TadpoleDart::Dart;
        tadpole->dartTime = 0.8f;
        tadpole->dartTimer = c.timerAfter + 0.01f;
        tadpole->heading = kHalfPi;
        tadpole->update(0.01f);
        EXPECT_NEAR(tadpole->velocity.y, c.speed, 1e-2f) << c.generation << " " << c.timerAfter;
        EXPECT_NEAR(tadpole->velocity.x, 0.0f, 1e-3f);
        // The position moves by the velocity set in this same step: 400 + speed × 0.01.
        EXPECT_NEAR(tadpole->position.y, 400.0f + c.speed * 0.01f, 1e-3f);
    }

    // Resting stands still; swelling keeps whatever it had.
    Tadpole* resting = addTadpole(400.0f, 400.0f);
    resting->dartKind = TadpoleDart::Rest;
    resting->dartTimer = 1.0f;
    resting->velocity = {50.0f, 50.0f};
    resting->update(0.01f);
    EXPECT_EQ(resting->velocity, (Vec2{0.0f, 0.0f}));
    Tadpole* swelling = addTadpole(400.0f, 400.0f);
    swelling->dartKind = TadpoleDart::Swell;
    swelling->dartTimer = 1.0f;
    swelling->velocity = {50.0f, 0.0f};
    swelling->update(0.01f);
    EXPECT_EQ(swelling->velocity, (Vec2{50.0f, 0.0f}));
}

TEST_F(TadpoleTest, BouncesOffTheWallsWithoutTurning) {
    // At full speed, 300, heading left, the tadpole would reach 14 − 3 = 11 without the wall.
    // Instead it ends at 13, moving right at 240. Only the velocity flips; the heading stays π.
    Tadpole* tadpole = addTadpole(14.0f, 400.0f);
    tadpole->splitTimer = 100.0f;
    tadpole->dartKind = TadpoleDart::Dart;
    tadpole->dartTime = 0.8f;
    tadpole->dartTimer = 0.81f;
    tadpole->heading = kPi;
    tadpole->update(0.01f);
    EXPECT_FLOAT_EQ(tadpole->position.x, 13.0f);
    EXPECT_NEAR(tadpole->velocity.x, 240.0f, 1e-2f);
    EXPECT_FLOAT_EQ(tadpole->heading, kPi);
}

TEST_F(TadpoleTest, ASwellEndsInABurstAndTwoChildren) {
    // A generation-1 tadpole whose swell ends dies in this step. Its two generation-0 children
    // appear only once settle() removes it, and they wait in pendingSpawns rather than in enemies.
    Tadpole* tadpole = addTadpole(400.0f, 400.0f, 1);
    tadpole->dartKind = TadpoleDart::Swell;
    tadpole->dartTimer = 0.01f;
    tadpole->update(0.02f);
    EXPECT_FALSE(tadpole->alive);
    settle();
    EXPECT_TRUE(game.enemies.empty());
    ASSERT_EQ(game.pendingSpawns.size(), 2u);
    EXPECT_EQ(countGeneration(0), 2);
}

TEST_F(TadpoleTest, RemovalSplitsIntoTwoOfTheNextGeneration) {
    const struct {
        int generation;
        int children;
    } cases[] = {{2, 2}, {1, 2}, {0, 0}};
    for (const auto& c : cases) {
        // Each case uses its own Game, so enemies, children and draws from earlier cases cannot
        // leak in.
        Game local(new GameMode());
        local.player.position = {400.0f, 100.0f};  // straight up from the tadpole
        Tadpole* tadpole = new Tadpole(&local, 6, 400.0f, 400.0f);
        tadpole->spawnTimer = 0.0f;
        tadpole->generation = c.generation;
        local.enemies.push_back(tadpole);
        // Passing true to hitEnemy kills a tadpole with health 1. The split itself happens later,
        // when updateEntities removes it.
        local.hitEnemy(tadpole, true);
        ASSERT_FALSE(tadpole->alive) << c.generation;
        // Two children (six draws each), then their headings at the edges of their quarter turns.
        script({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32767, 0});
        // Removal builds the children here, using the scripted draws. Generation 0 gets none.
        updateEntities(local.enemies, 0.0f);
        ASSERT_EQ(int(local.pendingSpawns.size()), c.children) << c.generation;
        const float toPlayer = -kHalfPi;
        for (int i = 0; i < c.children; ++i) {
            Tadpole* child = static_cast<Tadpole*>(local.pendingSpawns[std::size_t(i)]);
            EXPECT_EQ(child->generation, c.generation - 1);
            EXPECT_EQ(child->scheduleId, 6);
            EXPECT_EQ(child->position, (Vec2{400.0f, 400.0f}));
            EXPECT_EQ(child->spawnTimer, 0.0f);
            EXPECT_EQ(child->hitTimer, 0.25f);
            EXPECT_EQ(child->dartKind, TadpoleDart::Rest);
            EXPECT_FLOAT_EQ(child->dartTimer, 0.1f);
            EXPECT_EQ(child->colour, tadpoleColour(c.generation - 1));
        }
        if (c.children == 2) {
            const Tadpole* first = static_cast<Tadpole*>(local.pendingSpawns[0]);
            const Tadpole* second = static_cast<Tadpole*>(local.pendingSpawns[1]);
            // With toPlayer = −π/2, the headings come to π/4 for the first child (draw 32767) and
            // 3π/4 for the second (draw 0). That puts one child on each side of the line to the
            // player.
            EXPECT_NEAR(first->heading, toPlayer + kHalfPi + kPi / 4.0f, 1e-5f);
            EXPECT_NEAR(second->heading, toPlayer + kHalfPi + kPi - kPi / 4.0f, 1e-5f);
        }
    }
}

// Children skip the portal and are shown at full size at once, but they start with a hit timer of
// 0.25.
TEST_F(TadpoleTest, ChildrenCannotBeHitAtFirstAndShowAtFullSize) {
    Tadpole* tadpole = addTadpole(400.0f, 400.0f);
    game.hitEnemy(tadpole, true);
    settle();
    ASSERT_EQ(game.pendingSpawns.size(), 2u);
    Tadpole* child = static_cast<Tadpole*>(game.pendingSpawns[0]);
    const SpawnInLook look = child->spawnInLook();
    EXPECT_TRUE(look.showBody);
    EXPECT_FALSE(look.showPortal);
    EXPECT_EQ(look.scale, 1.0f);

    // After 0.1 the hit timer has not run out, so the hit leaves the child alive with health 1.
    // After 0.3 in total it has, so the next hit kills.
    stepField(0.1f);
    game.hitEnemy(child, true);
    EXPECT_TRUE(child->alive);
    EXPECT_EQ(child->health, 1);
    stepField(0.2f);
    game.hitEnemy(child, true);
    EXPECT_FALSE(child->alive);
}

// The children rest for 0.1. They are still resting at 0.05 and both darting at 0.11. With the
// player straight above, their horizontal speeds have opposite signs and are larger than the
// vertical ones.
TEST_F(TadpoleTest, ChildrenRestThenDartOffSideways) {
    Tadpole* tadpole = addTadpole(700.0f, 400.0f);
    game.player.position = {700.0f, 100.0f};
    game.hitEnemy(tadpole, true);
    settle();
    stepField(0.05f);
    for (const Enemy* enemy : game.enemies) {
        EXPECT_EQ(static_cast<const Tadpole*>(enemy)->dartKind, TadpoleDart::Rest);
    }
    stepField(0.06f);
    ASSERT_EQ(game.enemies.size(), 2u);
    const Tadpole* a = static_cast<const Tadpole*>(game.enemies[0]);
    const Tadpole* b = static_cast<const Tadpole*>(game.enemies[1]);
    EXPECT_EQ(a->dartKind, TadpoleDart::Dart);
    EXPECT_EQ(b->dartKind, TadpoleDart::Dart);
    // Across the line to the player, one to each side.
    EXPECT_LT(a->velocity.x * b->velocity.x, 0.0f);
    EXPECT_GT(std::fabs(a->velocity.x), std::fabs(a->velocity.y));
}

TEST_F(TadpoleTest, LeftAloneOneTadpoleBecomesAtMostFourOfGenerationZero) {
    // Each seed runs 600 steps of 1/30, which is 20 seconds. The positions must stay finite and
    // within 0 to 1440 in x.
    for (unsigned int seed : {1u, 2u, 3u, 4u}) {
        Game local(new GameMode());
        local.player.position = {720.0f, 400.0f};
        seedRandom(seed);
        Tadpole* tadpole = new Tadpole(&local, 1, 300.0f, 300.0f);
        tadpole->spawnTimer = 0.0f;
        const float splitTimer = tadpole->splitTimer;
        local.enemies.push_back(tadpole);

        const float dt = 1.0f / 30.0f;
        float firstBurst = -1.0f;
        int mostAlive = 0;
        for (int i = 1; i <= 30 * 20; ++i) {
            // The same joining order as stepField, done on the local game.
            local.enemies.insert(local.enemies.end(), local.pendingSpawns.begin(), local.pendingSpawns.end());
            local.pendingSpawns.clear();
            updateEntities(local.enemies, dt);
            // The first step that queues children marks the first burst.
            if (firstBurst < 0.0f && !local.pendingSpawns.empty()) {
                firstBurst = float(i) * dt;
            }
            // Alive tadpoles are counted together with pending ones. The peak of 4 shows that no
            // parent is still counted once its children exist.
            mostAlive = std::max(mostAlive, int(local.enemies.size() + local.pendingSpawns.size()));
            for (const Enemy* enemy : local.enemies) {
                ASSERT_FALSE(std::isnan(enemy->position.x));
                ASSERT_GE(enemy->position.x, 0.0f);
                ASSERT_LE(enemy->position.x, 1440.0f);
            }
        }
        // At the end of the dart running when the timer ran out, after its swell.
        EXPECT_GE(firstBurst, splitTimer) << seed;
        // The bound allows a full rest (0.8), a dart (0.2) and a swell (0.2) after the timer runs
        // out, plus two steps of slack for step rounding.
        EXPECT_LE(firstBurst, splitTimer + 0.2f + 0.8f + 0.2f + 2.0f * dt) << seed;
        local.enemies.insert(local.enemies.end(), local.pendingSpawns.begin(), local.pendingSpawns.end());
        local.pendingSpawns.clear();
        // Generation 2 splits into two of generation 1, which split into four of generation 0.
        // Generation 0 never swells, so the count stays at four.
        ASSERT_EQ(local.enemies.size(), 4u) << seed;
        EXPECT_EQ(mostAlive, 4) << seed;
        for (const Enemy* enemy : local.enemies) {
            EXPECT_EQ(static_cast<const Tadpole*>(enemy)->generation, 0) << seed;
        }
    }
}

// Each case pairs one draw with the drop generation it gives for a carrier of that generation.
TEST_F(TadpoleTest, TheDropGenerationIsDrawnAtEachGift) {
    const struct {
        int generation;
        int draw;
        int dropGeneration;
    } cases[] = {{2, 0, 0}, {2, 4, 1}, {2, 5, 2}, {1, 3, 1}, {1, 4, 0}, {0, 7, 0}};
    for (const auto& c : cases) {
        Tadpole* tadpole = addTadpole(400.0f, 400.0f, c.generation);
        Trinket* trinket = new Trinket(&game, TrinketKind::Diamond);
        script({c.draw});
        tadpole->addTrinket(trinket);
        EXPECT_EQ(tadpole->dropGeneration, c.dropGeneration) << c.generation << " " << c.draw;
        // The trinket is appended to carriedTrinkets.
        EXPECT_EQ(tadpole->carriedTrinkets.back(), trinket);
    }
}

TEST_F(TadpoleTest, TrinketsPassDownTheSplitsToTheirDropGeneration) {
    const struct {
        int dropGeneration;
        int droppedAtGeneration;
    } cases[] = {{2, 2}, {1, 1}, {0, 0}};
    // Each round kills whichever tadpole holds the trinket. The loop stops at the first round
    // whose removal puts a trinket into the game's list.
    for (const auto& c : cases) {
        Game local(new GameMode());
        local.player.position = {720.0f, 100.0f};
        Tadpole* first = new Tadpole(&local, 1, 720.0f, 400.0f);
        first->spawnTimer = 0.0f;
        local.enemies.push_back(first);
        first->addTrinket(new Trinket(&local, TrinketKind::Cube));
        first->dropGeneration = c.dropGeneration;

        int droppedAt = -1;
        for (int generation = 2; generation >= 0 && droppedAt < 0; --generation) {
            // The carrier of this generation dies; everyone else waits.
            Tadpole* carrier = nullptr;
            // This keeps the last tadpole found with trinkets. The generation check below confirms
            // the trinket moved to a child of the next generation at each split.
            for (Enemy* enemy : local.enemies) {
                Tadpole* tadpole = static_cast<Tadpole*>(enemy);
                if (!tadpole->carriedTrinkets.empty()) {
                    carrier = tadpole;
                }
            }
            ASSERT_NE(carrier, nullptr) << c.dropGeneration << " " << generation;
            EXPECT_EQ(carrier->generation, generation);
            carrier->alive = false;
            // dt 0 only removes the carrier. The trinket is either dropped here or passed to a
            // queued child.
            updateEntities(local.enemies, 0.0f);
            if (!local.trinkets.empty()) {
                droppedAt = generation;
            }
            // The children's spawnTimer is zeroed before they join, so they are active in the next
            // round.
            for (Enemy* child : local.pendingSpawns) {
                child->spawnTimer = 0.0f;
            }
            local.enemies.insert(local.enemies.end(), local.pendingSpawns.begin(), local.pendingSpawns.end());
            local.pendingSpawns.clear();
        }
        EXPECT_EQ(droppedAt, c.droppedAtGeneration) << c.dropGeneration;
        ASSERT_EQ(local.trinkets.size(), 1u);
        // The count is 4 in every case, whichever generation drops the trinket.
        EXPECT_EQ(local.runStats.trinketsSpawned, 4);
    }
}

// A neighbour scatters only when it is closer than 200 and the draw is odd. At exactly 200 it
// never scatters. Scattering switches it to a dart and zeroes its velocity.
TEST_F(TadpoleTest, ADeathNearOthersScattersAboutHalfOfThem) {
    const struct {
        float distance;
        int draw;
        bool scatters;
    } cases[] = {{100.0f, 1, true}, {100.0f, 2, false}, {199.0f, 3, true}, {200.0f, 5, false}, {300.0f, 1, false}};
    for (const auto& c : cases) {
        Game local(new GameMode());
        local.player.position = {1000.0f, 700.0f};
        Tadpole* dead = new Tadpole(&local, 1, 400.0f, 400.0f);
        // The dead tadpole is generation 0, so its removal makes no children and uses no child
        // draws.
        dead->generation = 0;
        dead->spawnTimer = 0.0f;
        Tadpole* other = new Tadpole(&local, 1, 400.0f + c.distance, 400.0f);
        other->spawnTimer = 0.0f;
        other->dartKind = TadpoleDart::Rest;
        other->velocity = {10.0f, 10.0f};
        local.enemies.push_back(dead);
        local.enemies.push_back(other);
        dead->alive = false;
        // The first draw decides the scatter. The other three feed the dart it starts.
        script({c.draw, 0, 0, 0});
        dead->onRemoved();
        EXPECT_EQ(other->dartKind == TadpoleDart::Dart, c.scatters) << c.distance << " " << c.draw;
        EXPECT_EQ(other->velocity == (Vec2{0.0f, 0.0f}), c.scatters) << c.distance << " " << c.draw;
    }
}

TEST_F(TadpoleTest, ScatterAimsBetweenThePlayerAndAPointAwayFromTheDead) {
    Tadpole* dead = addTadpole(400.0f, 400.0f);
    Tadpole* other = addTadpole(500.0f, 400.0f);
    game.player.position = {900.0f, 600.0f};
    // Phase length, then the vertical draw before the horizontal one.
    script({32767, 32767, 0});
    // The dead tadpole is 100 away, which gives the 140 in the existing comment.
    other->scatterFrom(dead);
    EXPECT_EQ(other->dartKind, TadpoleDart::Dart);
    // The draw 32767 picks the full dart length, 0.8.
    EXPECT_FLOAT_EQ(other->dartTime, 0.8f);
    // g = (200 - 100) x 0.6 + 80 = 140 beyond it: P = (640, 400); the midpoint with the player (770, 500).
    EXPECT_NEAR(other->targetBox.x, 722.0f, 1e-3f);
    EXPECT_NEAR(other->targetBox.y, 452.0f, 1e-3f);
    EXPECT_EQ(other->targetBox.w, 96.0f);
    EXPECT_EQ(other->targetBox.h, 96.0f);
    EXPECT_NEAR(other->target.x, 722.0f, 1e-3f);
    EXPECT_NEAR(other->target.y, 548.0f, 1e-3f);
    EXPECT_NEAR(other->heading, std::atan2(148.0f, 222.0f), 1e-5f);
    EXPECT_EQ(other->velocity, (Vec2{0.0f, 0.0f}));
}

// Dart trails and the burst.

// Whether the first sprite of the five-sprite trail at index first leads off along the tadpole's heading.
::testing::AssertionResult trailLeadsOff(const FxList& list, std::size_t first, const Tadpole& tadpole) {
    // The lead sprite must sit 24 ahead of the tadpole along its heading and carry the
    // generation's green channel. Any failure reports where it actually is.
    const FX* lead = list.items[first];
    const Vec2 expected = tadpole.position + Vec2{std::cos(tadpole.heading), std::sin(tadpole.heading)} * 24.0f;
    if (std::fabs(lead->x - expected.x) > 1e-3f || std::fabs(lead->y - expected.y) > 1e-3f) {
        return ::testing::AssertionFailure() << "trail at (" << lead->x << ", " << lead->y << "), heading points to ("
                                             << expected.x << ", " << expected.y << ")";
    }
    if (lead->color.g != tadpole.generationColour().g) {
        return ::testing::AssertionFailure() << "not in the generation colour";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(TadpoleTest, EachRestLeavesOneTrailOfFiveAlongTheNewHeadingAndDartsLeaveNone) {
    // Generation 0 never splits, so 90 steps (3 seconds) are pure rests and darts.
    Tadpole* tadpole = addTadpole(400.0f, 400.0f, 0);
    int rests = 0;
    for (int step = 0; step < 90; ++step) {
        const TadpoleDart before = tadpole->dartKind;
        const std::size_t low = game.fxLow.items.size();
        tadpole->update(1.0f / 30.0f);
        const bool restStarts = tadpole->dartKind == TadpoleDart::Rest && before != TadpoleDart::Rest;
        // Each step that enters a rest adds exactly five low sprites. Every other step adds none.
        ASSERT_EQ(game.fxLow.items.size() - low, restStarts ? 5u : 0u) << "step " << step;
        if (restStarts) {
            ++rests;
            EXPECT_TRUE(trailLeadsOff(game.fxLow, low, *tadpole)) << "step " << step;
        }
    }
    // Trails never use the glow list.
    EXPECT_TRUE(game.fxGlow.items.empty());
    EXPECT_GE(rests, 3) << "three seconds hold several darts";
}

TEST_F(TadpoleTest, ABurstThrowsFiveDebrisPiecesAndEachChildLeavesATrail) {
    Tadpole* tadpole = addTadpole(400.0f, 400.0f, 1);
    tadpole->dartKind = TadpoleDart::Swell;
    tadpole->dartTimer = 0.01f;
    tadpole->update(0.02f);
    // Small debris of five: pieces 0, 2 and 4 low, 1 and 3 glowing; the swell's end starts no trail.
    EXPECT_EQ(game.fxLow.items.size(), 3u);
    EXPECT_EQ(game.fxGlow.items.size(), 2u);
    settle();
    ASSERT_EQ(game.pendingSpawns.size(), 2u);
    // Settling queues the two children, and each adds its own five-sprite trail in order. Child
    // i's trail starts at index 3 + 5 × i.
    ASSERT_EQ(game.fxLow.items.size(), 3u + 2u * 5u);
    EXPECT_EQ(game.fxGlow.items.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Tadpole* child = static_cast<const Tadpole*>(game.pendingSpawns[i]);
        EXPECT_TRUE(trailLeadsOff(game.fxLow, 3 + 5 * i, *child)) << "child " << i;
    }
}

TEST_F(TadpoleTest, AScatteredNeighbourLeavesOneTrail) {
    Tadpole* dead = addTadpole(400.0f, 400.0f, 0);
    Tadpole* other = addTadpole(500.0f, 400.0f, 0);
    other->dartKind = TadpoleDart::Rest;
    other->dartTimer = 0.1f;
    dead->alive = false;
    // This draw is odd and the neighbour is within 200.
    script({1, 0, 0, 0});   // odd: it scatters
    dead->onRemoved();
    ASSERT_EQ(other->dartKind, TadpoleDart::Dart);
    // Only the scattered neighbour's trail is added. The dead tadpole is generation 0 and leaves
    // none.
    ASSERT_EQ(game.fxLow.items.size(), 5u);
    EXPECT_TRUE(trailLeadsOff(game.fxLow, 0, *other));
    EXPECT_TRUE(game.fxGlow.items.empty());
}

TEST_F(TadpoleTest, TrinketsDroppedOnlyAtTheirGeneration) {
    // A generation-0 tadpole whose trinket belongs to it drops it; a split one at a lower drop
    // generation hands it to a child instead.
    Tadpole* last = addTadpole(400.0f, 400.0f, 0);
    // Adding a trinket to a generation-0 tadpole gives it drop generation 0, so its removal drops
    // the trinket.
    last->addTrinket(new Trinket(&game, TrinketKind::Diamond));
    EXPECT_EQ(last->dropGeneration, 0);
    last->alive = false;
    settle();
    EXPECT_EQ(game.trinkets.size(), 1u);

    Tadpole* parent = addTadpole(400.0f, 400.0f, 2);
    parent->addTrinket(new Trinket(&game, TrinketKind::Diamond));
    // Drop generation 0 on a generation-2 parent: its removal hands the trinket to one child
    // instead of dropping it.
    parent->dropGeneration = 0;
    parent->alive = false;
    settle();
    EXPECT_EQ(game.trinkets.size(), 1u);
    ASSERT_EQ(game.pendingSpawns.size(), 2u);
    // Exactly one of the two children holds the trinket.
    const int carried = int(game.pendingSpawns[0]->carriedTrinkets.size() + game.pendingSpawns[1]->carriedTrinkets.size());
    EXPECT_EQ(carried, 1);
}

TEST_F(TadpoleTest, BodyIsAnArrowWithAStretchingTailAndAShade) {
    Renderer renderer(1000);
    Tadpole* tadpole = addTadpole(400.0f, 400.0f, 1);
    tadpole->colour = tadpoleColour(1);
    tadpole->heading = 0.0f;
    tadpole->dartKind = TadpoleDart::Rest;
    tadpole->velocity = {0.0f, 0.0f};
    // The alpha argument of 0.5 gives 255 × 0.5 = 127.5, stored as 127. At rest, the nose, side
    // point and tail are each 18 from the centre.
    tadpole->drawBody(renderer, 100.0f, 50.0f, 1.0f, 0.5f);
    ASSERT_EQ(renderer.vertices.size(), 9u);
    const Vertex* v = renderer.vertices.data();
    EXPECT_NEAR(v[0].x, 118.0f, 1e-4f);  // nose
    EXPECT_NEAR(v[1].y, 68.0f, 1e-4f);   // left of the heading is +y
    EXPECT_NEAR(v[2].x, 82.0f, 1e-4f);   // tail, at rest 18 behind
    EXPECT_EQ(v[0].colour, (Color{144, 208, 37, 127}));
    // Vertex 6 is the black shade, placed 0.8 × 18 ahead of the centre.
    EXPECT_NEAR(v[6].x, 100.0f + 18.0f * 0.8f, 1e-4f);
    EXPECT_EQ(v[6].colour, (Color{0, 0, 0, 64}));

    // At 280 units/s the tail is three times as long; swelling halfway draws it at 1.5 times the size.
    renderer.vertices.clear();
    tadpole->velocity = {280.0f, 0.0f};
    tadpole->dartKind = TadpoleDart::Swell;
    tadpole->dartTime = 0.2f;
    tadpole->dartTimer = 0.1f;
    // dartTimer 0.1 of dartTime 0.2 is halfway through the swell, so the size scales by 1.5: the
    // nose is 18 × 1.5 = 27 ahead. At 280 units/s the tail is 27 × 3 = 81 behind.
    tadpole->drawBody(renderer, 100.0f, 50.0f, 1.0f, 1.0f);
    EXPECT_NEAR(renderer.vertices[0].x, 100.0f + 27.0f, 1e-4f);
    EXPECT_NEAR(renderer.vertices[2].x, 100.0f - 27.0f * 3.0f, 1e-3f);
}

} // namespace

// Drawn for real: tadpoles of the three generations, one swelling.

namespace {

TEST(TadpoleScreenTest, DrawsTheThreeGenerations) {
    // These checks need a real GL context of 240 by 80 pixels.
    GlTestContext gl(240, 80);
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    Game game(new GameMode());
    gl.beginFrame();
    // Two triangles paint the whole frame black, so the pixel checks compare against a known
    // background.
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 240.0f, 0.0f, 240.0f, 80.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 240.0f, 80.0f, 0.0f, 80.0f);
    for (int g = 0; g < 3; ++g) {
        Tadpole tadpole(&game, 1, 0.0f, 0.0f);
        tadpole.spawnTimer = 0.0f;
        tadpole.generation = g;
        tadpole.colour = tadpole.generationColour();
        // Heading −π/2 points the nose up, so the tail lies below the centre at x 40, 120 and 200.
        tadpole.heading = -kHalfPi;
        tadpole.dartKind = TadpoleDart::Rest;
        tadpole.drawBody(renderer, 40.0f + 80.0f * float(g), 40.0f, 1.0f, 1.0f);
    }
    renderer.flush();
    // The screenshot is saved so a failure can be inspected by eye.
    gl.saveScreenshot("tadpole_screen.png");
    for (int g = 0; g < 3; ++g) {
        // The tail, just below the shaded middle, shows the generation's colour.
        const unsigned int p = gl.pixelAt(40 + 80 * g, 40 + 12);
        const Color expected = tadpoleColour(g);
        EXPECT_NEAR(int(p & 0xFF), expected.r, 2) << g;
        EXPECT_NEAR(int((p >> 8) & 0xFF), expected.g, 2) << g;
        EXPECT_NEAR(int((p >> 16) & 0xFF), expected.b, 2) << g;
    }
}

} // namespace
