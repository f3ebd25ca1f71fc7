// The Missile and its emitter: set-up, volleys and the field cap, the stock and where missiles go back
// to it, the trinkets they ferry, the emitter's finish and its debris, the homing course and the bodies.
#include "game/enemies/missile.h"
#include "game/enemies/missile_emitter.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/background_scene.h"
#include "game/effects/fx_classes.h"
#include "game/game.h"
#include "game/game_test_support.h"
#include "game/missile_recall.h"
#include "game/palette.h"
#include "game/trinket.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the missile emitter and its missiles inside a GameFixture. Helpers drop an arrived
// emitter and already-launched missiles straight into the game's enemy list, and scripted random
// draws pin whatever a constructor draws. Each test then drives update, hitEnemy, recallMissile or
// a whole game step, and checks the stock, the launch and removal counts, carried trinkets,
// spawned effects and drawn vertices. Stock leaves through volleys into pendingSpawns and comes
// back through expiry, recall or a body hit, except in endless mode. launchedCount and
// removedCount together decide when an empty emitter may finish. The last test draws the tunnel
// and a missile into a real GL context and samples its pixels.
constexpr int kMissileType = int(EnemyType::Missile);

// Its helpers skip the arrival and protection phases, so each test starts from a known emitter and
// missile state. Entities added here live in the game's lists; tests free them with
// deleteEntities, or kill them and sweep them with updateEntities.
class MissileTest : public GameFixture {
protected:
    // The next draws are exactly these, whatever was scripted before.
    static void script(const std::vector<int>& values) {
        seedRandom(3);
        // Scripted values are used in the order calls draw them, so a test scripts immediately
        // before the construction or update whose draws it means to pin.
        scriptRandomValues(values);
    }

    // An arrived emitter in the game's list that launches nothing unless the test lets it.
    MissileEmitter* addEmitter(float x = 720.0f, float y = 200.0f) {
        MissileEmitter* emitter = new MissileEmitter(game, 4, x, y);
        // A zero spawnTimer marks the emitter as arrived. ArrivingEmitterLaunchesNothing shows
        // that a positive one counts down and blocks every launch.
        emitter->spawnTimer = 0.0f;
        // Keeps the volley threshold out of reach. Tests that want one volley raise the timer to
        // about 0.5 just before the next update.
        emitter->launchTimer = -100.0f;
        game->enemies.push_back(emitter);
        return emitter;
    }

    // A launched missile of the emitter, already on the field and past its protection.
    Missile* addMissile(MissileEmitter* emitter, float x, float y) {
        Missile* missile = new Missile(game, 4, emitter, x, y);
        // Zero timers skip the portal and the 0.4 s shot protection that a freshly launched
        // missile carries.
        missile->spawnTimer = 0.0f;
        missile->hitTimer = 0.0f;
        // Counted by hand because this missile bypasses the volley. The emitter's finish compares
        // launches with removals, so without this a removal could outnumber launches.
        emitter->launchedCount += 1;
        game->enemies.push_back(missile);
        return missile;
    }

    // Only missile-typed entries count, because a volley places its new missiles in pendingSpawns
    // rather than in the enemy list.
    int pendingMissiles() const {
        return int(std::count_if(game->pendingSpawns.begin(), game->pendingSpawns.end(),
                                 [](const Enemy* e) { return e->typeId() == kMissileType; }));
    }
};

// The heading and the speed factor come from the fifth and sixth draws. The speed factor spans
// 0.75 at a zero draw to 1.25 at the top draw 32767.
TEST_F(MissileTest, MissileConstructionDrawsItsFieldsInOrder) {
    MissileEmitter* emitter = addEmitter();
    // Four draws for the portal, then the heading and the speed factor.
    script({0, 0, 0, 0, 16384, 32767});
    std::unique_ptr<Missile> missile(new Missile(game, 8, emitter, 100.0f, 50.0f));
    EXPECT_NEAR(missile->heading, kPi, 1e-3f);
    EXPECT_FLOAT_EQ(missile->speedFactor, 1.25f);
    EXPECT_EQ(missile->life, 6.0f);
    EXPECT_EQ(missile->hitTimer, 0.4f);
    // Only the starting speed is set here. HomingCourse shows it grows by 3.375 in 0.1 s, for
    // example 112.5 to 115.875, and CruiseSpeedAndLaunchPushAreCapped shows it stops at 213.75.
    EXPECT_EQ(missile->cruiseSpeed, 112.5f);
    EXPECT_EQ(missile->launchTime, 0.0f);
    EXPECT_EQ(missile->bodySize, 0.0f);
    EXPECT_EQ(missile->emitter, emitter);
    EXPECT_EQ(missile->colour, kRed);
    EXPECT_EQ(missile->size.x, 24.0f);
    EXPECT_EQ(missile->health, 1);
    EXPECT_EQ(missile->scheduleId, 8);
    EXPECT_EQ(missile->pulseTicker.period, 0.05f);
    EXPECT_TRUE(missile->pulseTicker.useWorldClock);
    EXPECT_EQ(missile->pulseTicker.lastIndex, -1);

    // All-zero draws give the bottom of the speed-factor range.
    script({0, 0, 0, 0, 0, 0});
    std::unique_ptr<Missile> slow(new Missile(game, 8, emitter, 100.0f, 50.0f));
    EXPECT_FLOAT_EQ(slow->speedFactor, 0.75f);
}

TEST_F(MissileTest, FixedTraits) {
    MissileEmitter* emitter = addEmitter();
    std::unique_ptr<Missile> missile(new Missile(game, 1, emitter, 100.0f, 50.0f));
    EXPECT_EQ(missile->typeId(), kMissileType);
    EXPECT_EQ(missile->scoreValue(), 2);
    EXPECT_EQ(missile->threatWeight(), 3);
    EXPECT_TRUE(missile->isRequired());
    EXPECT_EQ(missile->explosionSize(), int(ExplosionSize::Small));
    EXPECT_EQ(missile->drawLayer(), 5);
    EXPECT_TRUE(missile->hasTriangleBody());
    EXPECT_FALSE(missile->hasTriangleBeamShape());
    EXPECT_FALSE(missile->skipsSpawnPortal());
    EXPECT_EQ(missile->cameraWeight(), 0.2f);
    ASSERT_EQ(missile->paletteSize(), 2);
    EXPECT_EQ(missile->paletteColor(0), (Color{25, 255, 255, 255}));
    EXPECT_EQ(missile->paletteColor(1), (Color{0, 255, 144, 255}));

    // The emitter has zero size and 9999 health; EmitterHoldsItsHitTimerAndCannotBeHit shows that
    // a hit leaves that health unchanged.
    EXPECT_EQ(emitter->typeId(), int(EnemyType::MissileEmitter));
    EXPECT_EQ(emitter->scoreValue(), 30);
    EXPECT_TRUE(emitter->isRequired());
    EXPECT_EQ(emitter->explosionSize(), int(ExplosionSize::Large));
    EXPECT_EQ(emitter->drawLayer(), 0);
    EXPECT_TRUE(emitter->skipsSpawnPortal());
    EXPECT_FALSE(emitter->hasTriangleBody());
    EXPECT_EQ(emitter->cameraWeight(), 1.5f);
    EXPECT_EQ(emitter->size.x, 0.0f);
    EXPECT_EQ(emitter->health, 9999);
    EXPECT_EQ(emitter->colour, (Color{25, 202, 254, 255}));
    ASSERT_EQ(emitter->paletteSize(), 2);
    EXPECT_EQ(emitter->paletteColor(0), (Color{25, 202, 254, 255}));
    EXPECT_EQ(emitter->paletteColor(1), (Color{246, 24, 46, 255}));
}

// Stock is 64 outside endless and 88 in endless. The threat weight is three per stocked missile
// plus two, so 3 x 64 + 2 = 194.
TEST_F(MissileTest, EmitterStockAndWeightByMode) {
    const struct {
        GameModeType modeType;
        int stock;
    } cases[] = {{GameModeNone, 64}, {GameModeWaves, 64}, {GameModeEndless, 88}};
    for (const auto& c : cases) {
        mode->modeType = c.modeType;
        std::unique_ptr<MissileEmitter> emitter(new MissileEmitter(game, 1, 100.0f, 100.0f));
        EXPECT_EQ(emitter->stock, c.stock) << c.modeType;
        EXPECT_EQ(emitter->threatWeight(), 3 * c.stock + 2) << c.modeType;
        // Starting at -0.5 puts the first volley a full second after arrival, since the timer must
        // climb to 0.5; the volley timing test traces this.
        EXPECT_EQ(emitter->launchTimer, -0.5f);
        EXPECT_EQ(emitter->launchedCount, 0);
        EXPECT_EQ(emitter->removedCount, 0);
    }
}

// Two cubes and two diamonds total 10, which still allows carrying; two more diamonds push the
// total past the limit, and canCarryTrinket turns false.
TEST_F(MissileTest, EmitterCarriesTrinketsUpToAValueOfTwelve) {
    MissileEmitter* emitter = addEmitter();
    for (int i = 0; i < 2; ++i) {
        emitter->addTrinket(new Trinket(game, TrinketKind::Cube));
    }
    emitter->addTrinket(new Trinket(game, TrinketKind::Diamond));
    emitter->addTrinket(new Trinket(game, TrinketKind::Diamond));
    EXPECT_EQ(emitter->carriedValue(), 10);
    EXPECT_TRUE(emitter->canCarryTrinket());
    emitter->addTrinket(new Trinket(game, TrinketKind::Diamond));
    emitter->addTrinket(new Trinket(game, TrinketKind::Diamond));
    EXPECT_FALSE(emitter->canCarryTrinket());
}

// A volley is four missiles, or the remaining stock if fewer. None launch at zero stock or with 40
// missiles already on the field. Cases with 38 and 39 still get all four, so the cap tests the
// count before the volley, not the count plus four.
TEST_F(MissileTest, VolleysByStockAndField) {
    const struct {
        int stock;
        int onField;
        int launched;
    } cases[] = {{64, 0, 4}, {3, 0, 3}, {64, 38, 4}, {64, 39, 4}, {64, 40, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stock " << c.stock << ", on the field " << c.onField);
        // Clears the previous case's emitter and pending missiles so every count starts from zero.
        deleteEntities(game->enemies);
        deleteEntities(game->pendingSpawns);
        MissileEmitter* emitter = addEmitter();
        emitter->stock = c.stock;
        // 0.49 + 0.02 = 0.51 crosses the 0.5 threshold. A volley takes 0.5 off, leaving 0.01.
        emitter->launchTimer = 0.49f;
        for (int i = 0; i < c.onField; ++i) {
            // Placed 30 apart along y = 700 so each counts as a missile already on the field.
            addEnemy(kMissileType, 100.0f + 30.0f * float(i), 700.0f);
        }
        emitter->update(0.02f);
        EXPECT_EQ(pendingMissiles(), c.launched);
        EXPECT_EQ(emitter->stock, c.stock - c.launched);
        EXPECT_EQ(emitter->launchedCount, c.launched);
        // Without a volley the timer keeps growing, so the next comes at once when there is room.
        EXPECT_NEAR(emitter->launchTimer, c.launched > 0 ? 0.01f : 0.51f, 1e-5f);
        // Each new missile starts at the emitter's position with the emitter's schedule id and no
        // portal, but with its full 0.4 s protection.
        for (Enemy* enemy : game->pendingSpawns) {
            const Missile* missile = static_cast<const Missile*>(enemy);
            EXPECT_EQ(missile->emitter, emitter);
            EXPECT_EQ(missile->spawnTimer, 0.0f);
            EXPECT_EQ(missile->scheduleId, 4);
            EXPECT_EQ(missile->position, emitter->position);
            EXPECT_EQ(missile->hitTimer, 0.4f);
        }
    }
}

TEST_F(MissileTest, AVolleyOfFourEveryHalfSecondFromOneSecondAfterArrival) {
    MissileEmitter* emitter = addEmitter();
    emitter->launchTimer = -0.5f;
    // 1/32 is exact in binary, so i x dt equals the listed volley times exactly and EXPECT_EQ can
    // compare the floats.
    const float dt = 1.0f / 32.0f;
    std::vector<float> volleyTimes;
    int seen = 0;
    for (int i = 1; i <= 32 * 3; ++i) {
        emitter->update(dt);
        if (pendingMissiles() != seen) {
            EXPECT_EQ(pendingMissiles() - seen, 4);
            seen = pendingMissiles();
            volleyTimes.push_back(float(i) * dt);
        }
    }
    // The timer reaches 0.5 after 32 steps (1.0 s). Each volley then takes 0.5 off, giving 1.5,
    // 2.0, 2.5 and 3.0: five volleys of four, or 20 missiles out of 64.
    EXPECT_EQ(volleyTimes, (std::vector<float>{1.0f, 1.5f, 2.0f, 2.5f, 3.0f}));
    EXPECT_EQ(emitter->stock, 64 - 20);
}

// The launch timer of 5 is far past the threshold, yet the 1.5 s arrival still blocks the volley
// while it counts down by dt.
TEST_F(MissileTest, ArrivingEmitterLaunchesNothing) {
    MissileEmitter* emitter = addEmitter();
    emitter->spawnTimer = 1.5f;
    emitter->launchTimer = 5.0f;
    emitter->update(0.1f);
    EXPECT_EQ(pendingMissiles(), 0);
    EXPECT_FLOAT_EQ(emitter->spawnTimer, 1.4f);
}

TEST_F(MissileTest, EmitterHandsSomeOfItsTrinketsToItsMissiles) {
    MissileEmitter* emitter = addEmitter();
    Trinket* cube = new Trinket(game, TrinketKind::Cube);
    Trinket* diamond = new Trinket(game, TrinketKind::Diamond);
    emitter->addTrinket(cube);
    emitter->addTrinket(diamond);
    // With dt 0.01 this crosses 0.5 once, giving exactly one volley of four.
    emitter->launchTimer = 0.5f;
    // Each missile: six draws of its own, then the hand-over draw while the emitter still carries.
    script({0, 0, 0, 0, 0, 0, 9829,    // 0.29996: takes the last (the diamond)
            0, 0, 0, 0, 0, 0, 9831,    // 0.30003: takes nothing
            0, 0, 0, 0, 0, 0, 0,       // takes the cube
            0, 0, 0, 0, 0, 0});        // the emitter is empty: no draw
    emitter->update(0.01f);
    ASSERT_EQ(game->pendingSpawns.size(), 4u);
    const auto carried = [&](int i) { return game->pendingSpawns[std::size_t(i)]->carriedTrinkets; };
    // pendingSpawns holds the missiles in launch order, so index i is the i-th missile's
    // hand-over.
    EXPECT_EQ(carried(0), std::vector<Trinket*>{diamond});
    EXPECT_TRUE(carried(1).empty());
    EXPECT_EQ(carried(2), std::vector<Trinket*>{cube});
    EXPECT_TRUE(carried(3).empty());
    EXPECT_TRUE(emitter->carriedTrinkets.empty());
}

// A killing hit on the emitter changes neither its health nor its alive flag.
TEST_F(MissileTest, EmitterHoldsItsHitTimerAndCannotBeHit) {
    MissileEmitter* emitter = addEmitter();
    emitter->update(0.01f);
    EXPECT_FLOAT_EQ(emitter->hitTimer, 0.99f);
    game->hitEnemy(emitter, true);
    EXPECT_EQ(emitter->health, 9999);
    EXPECT_TRUE(emitter->alive);
}

// The emitter finishes only when its stock is empty and every launched missile has been removed,
// including the case of 0 launched and 0 removed. One missile still out (11 of 12) keeps
// finishTimer at 0.
TEST_F(MissileTest, EmptyEmitterBurstsWithoutScoreOnceItsMissilesAreGone) {
    const struct {
        int launched;
        int removed;
        bool finishes;
    } cases[] = {{12, 12, true}, {12, 11, false}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.launched << " launched, " << c.removed << " removed");
        MissileEmitter* emitter = addEmitter();
        emitter->stock = 0;
        emitter->launchedCount = c.launched;
        emitter->removedCount = c.removed;
        const std::int64_t score = game->player.score;
        const std::size_t ripples = game->background->heightMap.ripples.size();
        // Six steps of 0.125 add up to exactly 0.75, the point where a finishing emitter has its
        // timer full but is still alive.
        for (int i = 0; i < 6; ++i) {
            emitter->update(0.125f);
        }
        EXPECT_TRUE(emitter->alive);
        EXPECT_EQ(emitter->finishTimer, c.finishes ? 0.75f : 0.0f);
        emitter->update(0.125f);
        EXPECT_EQ(emitter->alive, !c.finishes);
        // The burst awards no score and adds no ripple to the background height map.
        EXPECT_EQ(game->player.score, score);
        EXPECT_EQ(game->background->heightMap.ripples.size(), ripples);
        // Kills and sweeps the emitter so that the next case starts with an empty enemy list.
        emitter->alive = false;
        updateEntities(game->enemies, 0.0f);
    }
}

// The finishing burst.

// The kinds of a list's effects in order: T triangle, S sprite, M morphing shard, F flash, R ring.
std::string effectKinds(const FxList& list) {
    std::string kinds;
    for (const FX* fx : list.items) {
        if (dynamic_cast<const FxTriangle*>(fx) != nullptr) {
            kinds += 'T';
        } else if (dynamic_cast<const FxSprite*>(fx) != nullptr) {
            kinds += 'S';
        } else if (dynamic_cast<const FxMorphTriangle*>(fx) != nullptr) {
            kinds += 'M';
        } else if (dynamic_cast<const FxModel*>(fx) != nullptr) {
            kinds += 'F';
        } else if (dynamic_cast<const FxHollowPolygon*>(fx) != nullptr) {
            kinds += 'R';
        } else {
            kinds += '?';
        }
    }
    return kinds;
}

// During the 0.75 s finish no effect appears; the whole burst lands on the update that kills the
// emitter.
TEST_F(MissileTest, AFinishingEmitterThrowsThreeLotsOfDebrisThenExplodesLarge) {
    MissileEmitter* emitter = addEmitter();
    emitter->stock = 0;
    for (int i = 0; i < 6; ++i) {
        emitter->update(0.125f);
    }
    EXPECT_EQ(effectKinds(game->fxLow), "");
    EXPECT_EQ(effectKinds(game->fxGlow), "");
    emitter->update(0.125f);
    ASSERT_FALSE(emitter->alive);
    // Each lot of Large debris has seven pieces, the first three triangles, the even ones low and the odd
    // ones glowing; then the explosion: twelve shards low, the flash and three rings glowing.
    EXPECT_EQ(effectKinds(game->fxLow), "TTSS" "TTSS" "TTSS" + std::string(12, 'M'));
    EXPECT_EQ(effectKinds(game->fxGlow), "TSS" "TSS" "TSS" "F" "RRR");
}

// Expiring returns one missile to stock in every mode except endless. In both modes the missile's
// trinkets go back onto the emitter, not onto the field.
TEST_F(MissileTest, ExpiringReturnsToStockExceptInEndless) {
    const struct {
        GameModeType modeType;
        int stockGain;
    } cases[] = {{GameModeNone, 1}, {GameModeEndless, 0}};
    for (const auto& c : cases) {
        mode->modeType = c.modeType;
        MissileEmitter* emitter = addEmitter();
        emitter->stock = 10;
        Missile* missile = addMissile(emitter, 300.0f, 300.0f);
        Trinket* trinket = new Trinket(game, TrinketKind::Cube);
        missile->addTrinket(trinket);
        missile->expire();
        EXPECT_FALSE(missile->alive);
        EXPECT_EQ(emitter->stock, 10 + c.stockGain) << c.modeType;
        EXPECT_TRUE(missile->carriedTrinkets.empty());
        EXPECT_EQ(emitter->carriedTrinkets, std::vector<Trinket*>{trinket});
        // Sweeping the dead missile, not expire itself, is what raises removedCount.
        // game->trinkets staying empty shows nothing was dropped.
        updateEntities(game->enemies, 0.0f);
        EXPECT_EQ(emitter->removedCount, 1);
        EXPECT_TRUE(game->trinkets.empty());
        // Removes this case's emitter and frees the trinkets it carried before the next mode is
        // tried.
        emitter->alive = false;
        updateEntities(game->enemies, 0.0f);
        deleteEntities(game->trinkets);
    }
}

TEST_F(MissileTest, WaysAMissileGoesHome) {
    // Each leaves it gone and its stock returned once.
    enum Way { LifeEnds, Wall, ProtectedPlayer, PlayerOutOfLives, ProtectedPlayerAtTheWall };
    for (Way way : {LifeEnds, Wall, ProtectedPlayer, PlayerOutOfLives, ProtectedPlayerAtTheWall}) {
        SCOPED_TRACE(testing::Message() << "way " << int(way));
        MissileEmitter* emitter = addEmitter();
        emitter->stock = 5;
        Missile* missile = addMissile(emitter, 700.0f, 400.0f);
        game->player.position = {200.0f, 600.0f};
        // The player starts unprotected; only the protected cases set a positive hit timer.
        game->player.hitTimer = 0.0f;
        switch (way) {
        case LifeEnds:
            missile->life = 0.05f;
            break;
        case Wall:
            // 13 units from x = 1440 with heading 0, at a tenth of its speed.
            missile->position = {1440.0f - 13.0f, 400.0f};
            missile->heading = 0.0f;
            missile->speedFactor = 0.1f;
            break;
        case ProtectedPlayer:
            // A protected player sends the touching missile home instead of losing a life.
            game->player.hitTimer = 2.0f;
            missile->position = game->player.position;
            break;
        case PlayerOutOfLives:
            game->player.lives = -1;
            missile->position = game->player.position;
            break;
        case ProtectedPlayerAtTheWall:
            game->player.hitTimer = 2.0f;
            // At the x = 13 side, with a protected player one unit away and the missile heading pi
            // (along -x).
            game->player.position = {14.0f, 400.0f};
            missile->position = {13.0f, 400.0f};
            missile->heading = kPi;
            break;
        }
        missile->update(0.1f);
        EXPECT_FALSE(missile->alive);
        EXPECT_EQ(emitter->stock, 6);
        // Restores the lives that PlayerOutOfLives set to -1, so the next case starts with a
        // normal player.
        game->player.lives = 1;
        deleteEntities(game->enemies);
    }
}

TEST_F(MissileTest, ABodyHitReturnsTheHitterTwiceAndTheOthersOnce) {
    game->player.hitTimer = 0.0f;
    MissileEmitter* emitter = addEmitter();
    emitter->stock = 10;
    // A slow missile right on the player, and another far off.
    Missile* hitter = addMissile(emitter, game->player.position.x, game->player.position.y);
    // A launchTime of 1.5 uses up the launch push, and a speed factor of 0.01 keeps the hitter on
    // the player for the whole step.
    hitter->launchTime = 1.5f;
    hitter->speedFactor = 0.01f;
    Missile* other = addMissile(emitter, 100.0f, 100.0f);
    Trinket* trinket = new Trinket(game, TrinketKind::Diamond);
    other->addTrinket(trinket);
    const int lives = game->player.lives;
    step(1.0f / 30.0f);
    EXPECT_EQ(game->player.lives, lives - 1);
    EXPECT_FALSE(hitter->alive);
    EXPECT_FALSE(other->alive);
    // Once by the player's hit for every missile, once more by the hitter's own contact.
    EXPECT_EQ(emitter->stock, 10 + 2 + 1);
    // The far missile's trinket goes back onto the emitter, just as on expiry.
    EXPECT_EQ(emitter->carriedTrinkets, std::vector<Trinket*>{trinket});
    // Both leave at the next step and count as removed.
    step(1.0f / 30.0f);
    // Removal is counted when the dead missiles are swept on the following step.
    EXPECT_EQ(emitter->removedCount, 2);
    EXPECT_TRUE(game->trinkets.empty());
}

TEST_F(MissileTest, InEndlessAHitReturnsNothingToStock) {
    mode->modeType = GameModeEndless;
    MissileEmitter* emitter = addEmitter();
    emitter->stock = 10;
    Missile* hitter = addMissile(emitter, 300.0f, 300.0f);
    Missile* other = addMissile(emitter, 500.0f, 300.0f);
    // What the player's hit and the hitter's contact do to the missiles.
    recallMissile(hitter, true);
    recallMissile(other, false);
    hitter->onHitPlayer(&game->player);
    EXPECT_FALSE(hitter->alive);
    EXPECT_FALSE(other->alive);
    EXPECT_EQ(emitter->stock, 10);
}

TEST_F(MissileTest, RecallFadesAMissileOutAndSendsItHomeOnce) {
    MissileEmitter* emitter = addEmitter();
    emitter->stock = 0;
    Missile* missile = addMissile(emitter, 300.0f, 300.0f);
    recallMissile(missile, false);
    EXPECT_FALSE(missile->alive);
    EXPECT_EQ(emitter->stock, 1);
    // Already gone: nothing more.
    recallMissile(missile, true);
    EXPECT_EQ(emitter->stock, 1);
    // Not a missile: untouched.
    TestEnemy* grunt = addEnemy(int(EnemyType::Grunt), 500.0f, 500.0f);
    recallMissile(grunt, false);
    EXPECT_TRUE(grunt->alive);
}

// A shot-down missile does not go back to stock (7 stays 7), yet it counts as removed. Its trinket
// lands in game->trinkets rather than on the emitter.
TEST_F(MissileTest, AShotDownMissileDropsItsTrinketsAndUsesUpTheStock) {
    MissileEmitter* emitter = addEmitter();
    emitter->stock = 7;
    Missile* missile = addMissile(emitter, 300.0f, 300.0f);
    missile->addTrinket(new Trinket(game, TrinketKind::Diamond));
    game->hitEnemy(missile, true);
    EXPECT_FALSE(missile->alive);
    updateEntities(game->enemies, 0.0f);
    EXPECT_EQ(emitter->stock, 7);
    EXPECT_EQ(emitter->removedCount, 1);
    EXPECT_EQ(game->trinkets.size(), 1u);
    EXPECT_TRUE(emitter->carriedTrinkets.empty());
}

TEST_F(MissileTest, ANewMissileCannotBeHitForFourTenthsOfASecond) {
    MissileEmitter* emitter = addEmitter();
    Missile* missile = addMissile(emitter, 300.0f, 300.0f);
    missile->hitTimer = 0.4f;
    // Far from the missile, so contact with the player plays no part in the test.
    game->player.position = {1000.0f, 600.0f};
    // At 0.2 s the hit timer is still positive, and the killing hit is ignored.
    missile->update(0.2f);
    game->hitEnemy(missile, true);
    EXPECT_TRUE(missile->alive);
    // The second 0.2 s uses up the 0.4 s protection, so the same hit now kills.
    missile->update(0.2f);
    game->hitEnemy(missile, true);
    EXPECT_FALSE(missile->alive);
}

TEST_F(MissileTest, HomingCourse) {
    const struct {
        float hitTimer;
        float boost;
    } cases[] = {{0.0f, 1.0f}, {0.4f, 2.0f}, {0.2f, 1.5f}};
    for (const auto& c : cases) {
        MissileEmitter* emitter = addEmitter();
        Missile* missile = addMissile(emitter, 400.0f, 400.0f);
        missile->hitTimer = c.hitTimer;
        missile->heading = kHalfPi;  // launched straight down
        missile->speedFactor = 1.0f;
        game->player.position = {800.0f, 400.0f};
        missile->update(0.1f);
        EXPECT_FLOAT_EQ(missile->life, 5.9f);
        EXPECT_FLOAT_EQ(missile->launchTime, 0.1f);
        EXPECT_FLOAT_EQ(missile->cruiseSpeed, 115.875f);
        // The push along the launch direction, plus homing on (800, 600): half the player's distance
        // beyond him along the launch direction.
        const float push = (1.0f - 0.1f / 1.5f) * 150.0f;
        const float homing = 115.875f * c.boost;
        const float inv = 1.0f / std::sqrt(400.0f * 400.0f + 200.0f * 200.0f);
        // The target offset (400, 200) has length about 447.2. At boost 1 the x velocity is 400 /
        // 447.2 x 115.875, about 103.6.
        EXPECT_NEAR(missile->velocity.x, 400.0f * inv * homing, 1e-2f) << c.hitTimer;
        EXPECT_NEAR(missile->velocity.y, push + 200.0f * inv * homing, 1e-2f) << c.hitTimer;
        deleteEntities(game->enemies);
    }
}

TEST_F(MissileTest, CruiseSpeedAndLaunchPushAreCapped) {
    MissileEmitter* emitter = addEmitter();
    Missile* missile = addMissile(emitter, 700.0f, 400.0f);
    game->player.position = {700.0f, 100.0f};
    missile->heading = kHalfPi;
    missile->speedFactor = 1.0f;
    missile->cruiseSpeed = 213.0f;
    missile->launchTime = 1.45f;
    // 213 + 3.375 would be 216.375, but the speed is held at 213.75; launchTime 1.45 + 0.1 is held
    // at 1.5.
    missile->update(0.1f);
    EXPECT_EQ(missile->cruiseSpeed, 213.75f);
    EXPECT_EQ(missile->launchTime, 1.5f);
    // No push left; homing straight up on (700, 100 + 150).
    EXPECT_NEAR(missile->velocity.y, -213.75f, 1e-3f);
}

// The pulse ticker has a 0.05 s period on the world clock and draws a new pulse only when its tick
// index changes.
TEST_F(MissileTest, BodySizePulsesOnTheGameClock) {
    MissileEmitter* emitter = addEmitter();
    Missile* missile = addMissile(emitter, 700.0f, 400.0f);
    missile->hitTimer = 0.4f;
    game->time = 0.0f;
    script({32767});
    // At game time 0 the first tick draws 32767, which leaves the size unscaled.
    missile->update(0.1f);
    // Life 5.9 of 6, hit timer full: (0.59 + 0.4 + 0.5) x 48.
    EXPECT_NEAR(missile->bodySize, (5.9f / 6.0f * 0.6f + 0.4f + 0.5f) * 48.0f, 1e-3f);
    const float size = missile->bodySize;
    // The game time is still 0, so the tick index is unchanged: no draw, and the size holds even
    // though life shrank.
    missile->update(0.01f);
    EXPECT_EQ(missile->bodySize, size);
    game->time = 0.05f;
    // Taken before the update because the size uses the hit timer's value from before that
    // update's decrement.
    const float hitFraction = missile->hitTimer / 0.4f;
    script({0});
    missile->update(0.01f);
    // A new tick at 0.05 s draws 0, which scales the size by 0.6.
    EXPECT_NEAR(missile->bodySize, 0.6f * (missile->life / 6.0f * 0.6f + 0.4f + 0.5f * hitFraction) * 48.0f, 1e-3f);
}

// The wedge points along the velocity: nose 18.2 ahead of the centre, back corners 2.2 behind and
// 10.2 to each side. Turning the velocity to (0, -50) turns the same wedge to point up.
TEST_F(MissileTest, WedgePointsWhereItMoves) {
    MissileEmitter* emitter = addEmitter();
    Missile* missile = addMissile(emitter, 100.0f, 100.0f);
    const struct {
        Vec2 velocity;
        Triangle wedge;
    } cases[] = {
        {{50.0f, 0.0f}, {{118.2f, 100.0f}, {97.8f, 89.8f}, {97.8f, 110.2f}}},
        {{0.0f, -50.0f}, {{100.0f, 81.8f}, {89.8f, 102.2f}, {110.2f, 102.2f}}},
    };
    for (const auto& c : cases) {
        missile->velocity = c.velocity;
        std::vector<Triangle> out;
        missile->collisionTriangles(out);
        ASSERT_EQ(out.size(), 1u);
        const Vec2 got[3] = {out[0].p0, out[0].p1, out[0].p2};
        const Vec2 want[3] = {c.wedge.p0, c.wedge.p1, c.wedge.p2};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << i;
        }
    }
}

TEST_F(MissileTest, MissilesOutliveTheirEmitterSafely) {
    // The end of a run kills everything in one step; the emitter may go first.
    MissileEmitter* emitter = addEmitter();
    emitter->stock = 20;
    Missile* flying = addMissile(emitter, 300.0f, 300.0f);
    Missile* pending = new Missile(game, 4, emitter, 720.0f, 200.0f);
    pending->spawnTimer = 0.0f;
    game->pendingSpawns.push_back(pending);
    Trinket* trinket = new Trinket(game, TrinketKind::Cube);
    pending->addTrinket(trinket);
    // Both are killed in the same step. The emitter sits first in the list, so it is removed
    // before the missile.
    game->killEnemy(emitter, false);
    game->killEnemy(flying, false);
    // The emitter is first in the list and leaves first.
    updateEntities(game->enemies, 0.0f);
    EXPECT_TRUE(game->enemies.empty());
    // After the emitter goes, the pending missile's emitter pointer is null rather than left
    // pointing at the removed emitter.
    EXPECT_EQ(pending->emitter, nullptr);
    // Without an emitter a missile that goes home keeps its trinkets and drops them on the field.
    step(1.0f / 30.0f);
    pending->expire();
    EXPECT_EQ(pending->carriedTrinkets, std::vector<Trinket*>{trinket});
    // The trinket the orphaned missile still carries is dropped into game->trinkets on the next
    // step.
    step(1.0f / 30.0f);
    EXPECT_EQ(game->trinkets.size(), 1u);
}

// Twelve seconds at 30 steps per second. Outside endless every missile that goes home restores
// stock, so the stock plus the missiles in flight stays at 8 while launches keep going past 8. In
// endless, returns add nothing, so the stock runs out and the emitter finishes.
TEST_F(MissileTest, OutsideEndlessExpiringMissilesNeverEmptyTheEmitter) {
    const struct {
        GameModeType modeType;
        bool emitterSurvives;
    } cases[] = {{GameModeNone, true}, {GameModeEndless, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.modeType);
        mode->modeType = c.modeType;
        deleteEntities(game->enemies);
        // The player is protected throughout, so missiles only go home.
        game->player.hitTimer = 1000.0f;
        game->player.lives = 3;
        MissileEmitter* emitter = new MissileEmitter(game, 4, 720.0f, 200.0f);
        emitter->spawnTimer = 0.0f;
        emitter->stock = 8;
        game->enemies.push_back(emitter);
        bool gone = false;
        for (int i = 0; i < 30 * 12 && !gone; ++i) {
            step(1.0f / 30.0f);
            gone = std::find(game->enemies.begin(), game->enemies.end(), emitter) == game->enemies.end();
        }
        EXPECT_EQ(!gone, c.emitterSurvives);
        if (!gone) {
            const int flying = game->countEnemies(kMissileType, kAnySchedule) + pendingMissiles();
            EXPECT_EQ(emitter->stock + flying, 8);
            EXPECT_GT(emitter->launchedCount, 8);
        }
    }
}

TEST_F(MissileTest, MissileDrawsNothingWhileArrivingAndGrowsOverItsFirstHalfSecond) {
    Renderer renderer(2000);
    MissileEmitter* emitter = addEmitter();
    Missile* missile = addMissile(emitter, 300.0f, 300.0f);
    // With the nose up, the lowest vertex's y offset below the centre is the tail's reach.
    missile->velocity = {0.0f, -10.0f};  // nose up: the local frame is the world's
    missile->bodySize = 40.0f;

    missile->spawnTimer = 0.5f;
    // A positive spawnTimer draws no vertices at all.
    missile->drawBody(renderer, 300.0f, 300.0f, 1.0f, 1.0f);
    EXPECT_TRUE(renderer.vertices.empty());
    missile->spawnTimer = 0.0f;

    const struct {
        float life;
        std::size_t vertices;
        float tailReach;  // how far the tail's apex lies behind the centre
    } cases[] = {{6.0f, 12u, 20.0f}, {5.75f, 24u, 20.0f}, {5.0f, 24u, 40.0f}};
    for (const auto& c : cases) {
        renderer.vertices.clear();
        missile->life = c.life;
        missile->drawBody(renderer, 300.0f, 300.0f, 1.0f, 1.0f);
        ASSERT_EQ(renderer.vertices.size(), c.vertices) << c.life;
        // Starts at 0 so that only reach below the centre counts.
        float lowest = 0.0f;
        for (const Vertex& v : renderer.vertices) {
            lowest = std::max(lowest, v.y - 300.0f);
        }
        // At launch only the head shows (its base reaches 6 units below the centre).
        EXPECT_NEAR(lowest, c.vertices == 12u ? 6.0f : c.tailReach, 1e-3f) << c.life;
    }
}

TEST_F(MissileTest, EmitterTunnelBands) {
    Renderer renderer(2000);
    drawMissileEmitterShape(renderer, 0.0f, Vec2{0.5f, 0.0f}, 1.0f, 1.0f);
    // 6 bands x 8 segments x 2 triangles x 3 vertices = 288.
    ASSERT_EQ(renderer.vertices.size(), std::size_t(6 * 8 * 2 * 3));
    // Band 0 starts at depth 0: radius 32, leaning 160 x 0.5 away from the screen centre; unseen.
    EXPECT_NEAR(renderer.vertices[0].x, -80.0f + 32.0f, 1e-3f);
    EXPECT_NEAR(renderer.vertices[0].y, 0.0f, 1e-3f);
    EXPECT_EQ(renderer.vertices[0].colour.a, 0);
    // Band 3 at depth 0.5: a quarter of the way from red to blue, the second colour 10% darker.
    const std::size_t band3 = 3 * 8 * 6;
    EXPECT_EQ(renderer.vertices[band3].colour, (Color{190, 68, 98, 165}));
    EXPECT_EQ(renderer.vertices[band3 + 3].colour, (Color{171, 61, 88, 165}));
}

TEST_F(MissileTest, EmitterGrowsInAndShrinksOut) {
    Renderer renderer(2000);
    MissileEmitter* emitter = addEmitter(720.0f, 400.0f);
    game->time = 0.0f;
    // The band at depth 0.5 (band 3) shows the size and the fade: radius s x 56.
    const auto band3Alpha = [&]() { return int(renderer.vertices[3 * 8 * 6].colour.a); };
    const struct {
        float spawnTimer;
        float finishTimer;
        int alpha;
    } cases[] = {{0.0f, 0.0f, 165}, {1.2f, 0.0f, int(0.65f * 0.85f * 255.0f)}, {0.0f, 0.4f, int(0.65f * 0.5f * 255.0f)}};
    for (const auto& c : cases) {
        renderer.vertices.clear();
        emitter->spawnTimer = c.spawnTimer;
        emitter->finishTimer = c.finishTimer;
        emitter->drawBody(renderer, 720.0f, 400.0f, 1.0f, 1.0f);
        ASSERT_EQ(renderer.vertices.size(), std::size_t(288));
        EXPECT_NEAR(band3Alpha(), c.alpha, 1) << c.spawnTimer << " " << c.finishTimer;
    }
}

} // namespace

// Drawn for real: the emitter's tunnel and a missile.

namespace {

TEST(MissileScreenTest, DrawsTheTunnelAndAMissile) {
    GlTestContext gl(320, 160);
    // With no display the test fails here rather than skipping.
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    Renderer renderer(6000);
    Game game(new GameMode());
    MissileEmitter emitter(&game, 1, 80.0f, 80.0f);
    Missile missile(&game, 1, &emitter, 240.0f, 80.0f);
    missile.spawnTimer = 0.0f;
    missile.life = 5.0f;
    missile.bodySize = 40.0f;
    missile.velocity = {0.0f, -1.0f};

    gl.beginFrame();
    // Two triangles paint the whole 320 x 160 frame black, so unlit pixels read near zero.
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 0.0f, 320.0f, 160.0f);
    renderer.addTriangle(Color{0, 0, 0, 255}, 0.0f, 0.0f, 320.0f, 160.0f, 0.0f, 160.0f);
    renderer.pushTransform();
    renderer.translate(80.0f, 80.0f);
    drawMissileEmitterShape(renderer, 0.3f, Vec2{0.0f, 0.0f}, 0.8f, 1.0f);
    renderer.popTransform();
    missile.drawBody(renderer, 240.0f, 80.0f, 1.0f, 1.0f);
    // Flushes the queued triangles before the screenshot and the pixel reads.
    renderer.flush();
    gl.saveScreenshot("missile_screen.png");

    // The missile's red head ahead of its centre, its blue tail behind.
    const unsigned int head = gl.pixelAt(240, 80 - 12);
    EXPECT_GT(int(head & 0xFF), 120);
    EXPECT_LT(int((head >> 8) & 0xFF), 40);
    int blue = 0;
    for (int y = 85; y < 120; ++y) {
        const unsigned int p = gl.pixelAt(240, y);
        // Counts rows below the centre that read strongly blue with little red, to catch the tail.
        blue += ((p >> 16) & 0xFF) > 150 && (p & 0xFF) < 60;
    }
    EXPECT_GT(blue, 5);
    // The tunnel covers its ring with colour.
    int lit = 0;
    // Scans row 80 across the tunnel drawn at x = 80, counting pixels whose red plus blue exceeds
    // 60.
    for (int x = 20; x < 140; ++x) {
        const unsigned int p = gl.pixelAt(x, 80);
        lit += ((p & 0xFF) + ((p >> 16) & 0xFF)) > 60;
    }
    EXPECT_GT(lit, 30);
}

} // namespace
