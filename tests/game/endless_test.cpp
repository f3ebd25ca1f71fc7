// The Endless mode: its start, zone timing with banners and fixtures, the pacing interval, group
// caps and the weighted pick, the live weight by zone distance, finished groups and retired zones,
// the trinket budget and its drops, the music switch window, and a bot game through several zones.
#include "game/endless_mode.h"

#include "app/music_tracks.h"
#include "engine/random.h"
#include "game/effects/fx_classes.h"
#include "game/enemies/beamer.h"
#include "game/enemies/grunt.h"
#include "game/enemies/missile_emitter.h"
#include "game/game.h"
#include "game/spawn_data.h"
#include "game/trinket.h"
#include "game_bot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kBotLives = 100000;

// Whether the HUD list holds a banner with the number, as the zone widget shows it ("02").
bool hasBanner(const Game& game, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    for (const FX* fx : game.fxHud.items) {
        const FxText* banner = dynamic_cast<const FxText*>(fx);
        if (banner != nullptr && banner->text == text) return true;
    }
    return false;
}

class EndlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameProcessState(2024);
        for (int i = 0; i < kMusicTrackCount; ++i) {
            gMusicTracks[i] = unsigned(100 + i);
        }
        gCurrentMusicTrack = 0;
        gMusicTrackTime = 0.0f;
        mode = new EndlessMode();
        game = new Game(mode);
        gGame = game;
        game->player.lives = kBotLives;
    }

    void TearDown() override {
        delete game;
        gGame = nullptr;
        for (unsigned int& track : gMusicTracks) track = 0;
        gCurrentMusicTrack = 0;
    }

    // Empties the field and the running groups, as if the game had just begun without its first group.
    void clearField() {
        for (Enemy* enemy : game->enemies) delete enemy;
        game->enemies.clear();
        for (ActiveGroup& group : mode->activeGroups) delete group.schedule;
        mode->activeGroups.clear();
    }

    // spawnTimer is zeroed so the Grunt counts as fully arrived at once; the tests that add many
    // Grunts give distinct x values so they don't share a point.
    Grunt* addGrunt(int scheduleId, float x = 300.0f, float y = 300.0f) {
        Grunt* grunt = new Grunt(game, scheduleId, x, y);
        grunt->spawnTimer = 0.0f;
        game->enemies.push_back(grunt);
        return grunt;
    }

    // A running group of the given zone whose schedule has launched everything; returns its id.
    int addGroupOfZone(int zone) {
        // The empty WaveScript gives a schedule with nothing left to launch, so the group stays
        // running only while enemies with its id remain. The zone pointer is taken from
        // gEndlessZones itself, because zones are matched by address, as in the test that expects
        // zoneOf to return &gEndlessZones[3].
        ActiveGroup group;
        group.schedule = new SpawnSchedule(game, WaveScript{});
        group.zone = &gEndlessZones[std::size_t(zone)];
        mode->activeGroups.push_back(group);
        return group.schedule->id;
    }

    EndlessMode* mode = nullptr;
    Game* game = nullptr;
};

TEST_F(EndlessTest, BeginUnlocksZoneZeroAndStartsOneOfItsGroupsAtOnce) {
    EXPECT_EQ(mode->type(), GameModeEndless);
    EXPECT_EQ(mode->initialLives(), 2);
    EXPECT_FALSE(mode->isComplete());
    EXPECT_EQ(mode->currentZoneIndex(), 0);
    ASSERT_EQ(mode->zoneState.size(), std::size_t(kEndlessZoneCount));
    EXPECT_EQ(mode->zoneState[0], kZoneUnlocked);
    EXPECT_EQ(std::count(mode->zoneState.begin(), mode->zoneState.end(), kZoneLocked), kEndlessZoneCount - 1);
    ASSERT_EQ(mode->activeGroups.size(), 1u);
    const ActiveGroup& group = mode->activeGroups[0];
    // Zone 0 starts with one of two groups: id 0 puts nine enemies of type 0 on the field, id 1
    // puts seven of type 4. Either is accepted, since the pick is random.
    ASSERT_TRUE(group.id == 0 || group.id == 1) << group.id;
    EXPECT_EQ(group.zone, &gEndlessZones[0]);
    EXPECT_TRUE(group.schedule->groups[0].launched);
    const int expectedCount = group.id == 0 ? 9 : 7;
    EXPECT_EQ(int(game->enemies.size()), expectedCount);
    for (const Enemy* enemy : game->enemies) {
        EXPECT_EQ(enemy->scheduleId, group.schedule->id);
        EXPECT_EQ(enemy->typeId(), group.id == 0 ? 0 : 4);
    }
    // Zone 0 asks for no asteroids and no patrol stations, so both fixture targets stay at zero.
    EXPECT_EQ(game->asteroidTarget, 0);
    EXPECT_EQ(game->patrolStationTarget, 0);
    EXPECT_FALSE(hasBanner(*game, 1)) << "no banner at the start";
    EXPECT_EQ(mode->zonesReached, 0);
    EXPECT_EQ(mode->trinketBudget, 0);
    EXPECT_EQ(mode->chosenTrack, gMusicTracks[4]);
}

TEST_F(EndlessTest, PacingIntervalFollowsTheWeightOnTheField) {
    struct Case {
        int zone;
        int weight;
        float interval;
    };
    // The cases fit interval = groupInterval x (1 + 1.2 x (weight - target) / target), with a
    // floor of 0.4 and a ceiling of 1.3 x groupInterval. Zone 0 has groupInterval 8 and target
    // 200: weight 100 gives 8 x 0.4 = 3.2, and weight 300 gives 12, which is held at 10.4. Zone 14
    // has groupInterval 3, and 450 is half its target.
    const Case cases[] = {
        {0, 0, 0.4f},        // nothing on the field: 8 x (1 - 1.2), raised to 0.4
        {0, 100, 3.2f},      // half the target, short by 100 x 1.2
        {0, 200, 8.0f},      // on target
        {0, 250, 10.0f},     // a quarter over
        {0, 300, 10.4f},     // held at 1.3 x 8
        {0, 100000, 10.4f},
        {14, 450, 1.2f},     // 3 x (1 - 0.6)
        {14, 0, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " weight " << c.weight);
        EXPECT_NEAR(endlessGroupInterval(gEndlessZones[std::size_t(c.zone)], c.weight), c.interval, 1e-4f);
    }
}

TEST_F(EndlessTest, PacingStartsAGroupOnceTheIntervalHasPassed) {
    clearField();
    // Zone 0 with an empty field: the interval is 0.4 s, checked every 0.5 s.
    mode->pacingTimer = 0.5f;
    mode->sinceLastGroup = 0.0f;
    int steps = 0;
    // The 60-step bound (2 s) ends a failing run instead of looping forever.
    while (mode->activeGroups.empty() && steps < 60) {
        mode->update(kStep);
        ++steps;
    }
    ASSERT_EQ(mode->activeGroups.size(), 1u);
    // 0.5 s is 15 steps of kStep. One step of tolerance covers the float sum of the steps crossing
    // 0.5 just before or after the fifteenth step.
    EXPECT_NEAR(float(steps) * kStep, 0.5f, kStep + 1e-4f);
    EXPECT_EQ(mode->sinceLastGroup, 0.0f);
    // A group start zeroes sinceLastGroup, and the check rearms pacingTimer at its 0.5-s period.
    EXPECT_FLOAT_EQ(mode->pacingTimer, 0.5f);
}

TEST_F(EndlessTest, GroupCapsHoldBackGroupsAndTheDrawWalksTheRest) {
    const EndlessZone& zone9 = gEndlessZones[9];   // groups 4: 1, 1: 1, 11: 10; cap on type 2 is 1
    struct Case {
        bool emitterOnField;
        int draw;
        int group;
    };
    // The draw maps to r = draw / 32767 x total weight. With weights 1, 1 and 10 the total is 12,
    // so 4096 gives r = 1.5, which falls past group 4's share of 1 and into group 1. With the
    // emitter present, group 11 is capped out and the total drops to 2: 20000 gives about 1.22 and
    // 32767 gives 2, and both land on group 1.
    const Case cases[] = {
        {false, 0, 4},
        {false, 4096, 1},                    // r = 1.5: past the first group's share
        {false, 32767, 11},                  // r equal to the total: the last one
        {true, 0, 4},
        {true, 32767, 1},                    // the emitter group is out; r equal to the total still picks
        {true, 20000, 1},
    };
    clearField();
    // One emitter is reused for every case. The vector is cleared before each case and before the
    // emitter is deleted, so the field never keeps a pointer to it.
    MissileEmitter* emitter = new MissileEmitter(game, -1, 720.0f, 400.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.emitterOnField << " " << c.draw);
        game->enemies.clear();
        if (c.emitterOnField) game->enemies.push_back(emitter);
        // scriptRandomValues queues the exact value that pickGroup's draw will return.
        scriptRandomValues({c.draw});
        const SpawnGroupDef* picked = mode->pickGroup(zone9);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->id, c.group);
    }
    game->enemies.clear();
    delete emitter;
}

TEST_F(EndlessTest, AZoneWhoseGroupsAreAllCappedStartsNothing) {
    clearField();
    EndlessZone capped = gEndlessZones[4];
    capped.groups = {{8, 1.0f}};          // One Beamer
    // The Beamer weighs 30 as type 5, which equals the cap of 30, so reaching the cap is enough to
    // hold the group back.
    capped.weightCaps = {{5, 30}};
    Beamer* beamer = new Beamer(game, -1, 400.0f, 400.0f);
    game->enemies.push_back(beamer);
    EXPECT_EQ(mode->typeWeight(5), 30);
    EXPECT_EQ(mode->pickGroup(capped), nullptr);
    // When no group can be picked, startGroup reports false and adds neither a group nor any
    // enemies.
    EXPECT_FALSE(mode->startGroup(capped));
    EXPECT_TRUE(mode->activeGroups.empty());
    EXPECT_EQ(game->enemies.size(), 1u);
    // Below the cap the group may start again; a cap of 0 caps nothing.
    capped.weightCaps = {{5, 31}};
    EXPECT_NE(mode->pickGroup(capped), nullptr);
    capped.weightCaps = {{5, 0}};
    EXPECT_NE(mode->pickGroup(capped), nullptr);
}

TEST_F(EndlessTest, LiveWeightCountsNearerZonesMore) {
    clearField();
    const int ids[4] = {addGroupOfZone(5), addGroupOfZone(4), addGroupOfZone(3), addGroupOfZone(2)};
    struct Case {
        int scheduleId;
        int weight;   // one Grunt (8) as zone 5 sees it
    };
    // The group ids come from zones 5, 4, 3 and 2. As zone 5 sees them, one Grunt counts 8, 4, 2
    // and then 0. An id of no running group (-1 or 9999) counts the full 8, as if it belonged to
    // the current zone.
    const Case cases[] = {{ids[0], 8}, {ids[1], 4}, {ids[2], 2}, {ids[3], 0}, {-1, 8}, {9999, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheduleId);
        game->enemies.clear();
        Grunt* grunt = addGrunt(c.scheduleId);
        EXPECT_EQ(mode->liveWeight(gEndlessZones[5]), c.weight);
        game->enemies.clear();
        delete grunt;
    }
    // The sum is truncated once, not per enemy: three Grunts two zones away give 6.
    for (int i = 0; i < 3; ++i) addGrunt(ids[2]);
    EXPECT_EQ(mode->liveWeight(gEndlessZones[5]), 6);
    EXPECT_EQ(mode->zoneOf(game->enemies[0]), &gEndlessZones[3]);
}

TEST_F(EndlessTest, FinishedGroupsLeaveAndOldZonesRetire) {
    ASSERT_EQ(mode->activeGroups.size(), 1u);
    // zoneTime is put half a step short of zone 0's duration so the next update crosses it. The
    // large pacingTimer keeps pacing from starting a group by itself, so the second group can only
    // come from the zone change.
    mode->zoneTime = gEndlessZones[0].duration - kStep * 0.5f;
    mode->pacingTimer = 100.0f;
    mode->update(kStep);
    // Zone 1 is current; zone 0 still has its group running.
    EXPECT_EQ(mode->currentZoneIndex(), 1);
    EXPECT_EQ(mode->zonesReached, 1);
    EXPECT_EQ(game->runStats.zones, 1);
    EXPECT_TRUE(hasBanner(*game, 2)) << "the zone banner";
    EXPECT_EQ(mode->zoneState[0], kZoneUnlocked);
    EXPECT_EQ(mode->activeGroups.size(), 2u) << "the new zone's first group starts in the same step";

    // Once every enemy of zone 0's group is gone, the group leaves and the zone retires.
    const int oldId = mode->activeGroups[0].schedule->id;
    for (Enemy* enemy : game->enemies) {
        // Only the old group's enemies are marked dead. The zero-length entity update processes
        // them without moving anything else, so the mode's next update finds that group empty.
        if (enemy->scheduleId == oldId) enemy->alive = false;
    }
    updateEntities(game->enemies, 0.0f);
    mode->update(kStep);
    ASSERT_EQ(mode->activeGroups.size(), 1u);
    EXPECT_NE(mode->activeGroups[0].schedule->id, oldId);
    EXPECT_EQ(mode->zoneState[0], kZoneRetired);
    EXPECT_EQ(mode->zoneState[1], kZoneUnlocked);
}

TEST_F(EndlessTest, ZoneFixturesFollowTheUnlockedZone) {
    // Zones 1 to 4: asteroids 3, 3, 4, 3; stations 0, 0, 0, 1; BorderBeamers off, on, on, off.
    mode->unlockNextZone();
    EXPECT_EQ(game->asteroidTarget, 3);
    EXPECT_EQ(game->countEnemies(int(EnemyType::Asteroid), kAnySchedule), 3);
    EXPECT_EQ(game->countEnemies(int(EnemyType::BorderBeamer), kAnySchedule), 0);
    mode->unlockNextZone();
    ASSERT_EQ(game->countEnemies(int(EnemyType::BorderBeamer), kAnySchedule), 2);
    std::vector<Enemy*> pair;
    for (Enemy* enemy : game->enemies) {
        if (enemy->typeId() == int(EnemyType::BorderBeamer)) {
            pair.push_back(enemy);
            // The BorderBeamers belong to no schedule, so no group owns them and they never keep a
            // group running. They start with the full spawn time.
            EXPECT_EQ(enemy->scheduleId, kNoSchedule);
            EXPECT_EQ(enemy->spawnTimer, kEnemySpawnTime);
        }
    }
    mode->unlockNextZone();
    EXPECT_EQ(game->asteroidTarget, 4);
    EXPECT_EQ(game->countEnemies(int(EnemyType::Asteroid), kAnySchedule), 4);
    EXPECT_EQ(game->countEnemies(int(EnemyType::BorderBeamer), kAnySchedule), 2);
    // The same pointers collected in zone 2 are checked here, so a fresh pair that replaced the
    // old one would fail this test.
    for (Enemy* member : pair) {
        EXPECT_TRUE(member->alive) << "the pair stays from one flagged zone to the next";
    }
    mode->unlockNextZone();
    EXPECT_EQ(game->patrolStationTarget, 1);
    EXPECT_EQ(game->countEnemies(int(EnemyType::PatrolStation), kAnySchedule), 1);
    for (Enemy* member : pair) {
        EXPECT_FALSE(member->alive) << "killed when the next zone has none";
    }
    // One Asteroid of four starts its fade.
    EXPECT_EQ(game->countEnemies(int(EnemyType::Asteroid), kAnySchedule), 3);
    EXPECT_EQ(mode->currentZoneIndex(), 4);
}

TEST_F(EndlessTest, TheLastZoneNeverEndsAndNothingUnlocksAfterIt) {
    for (int i = 1; i < kEndlessZoneCount; ++i) mode->unlockNextZone();
    EXPECT_EQ(mode->currentZoneIndex(), kEndlessZoneCount - 1);
    // zonesReached is set to 14 by hand, since it was not advanced by the unlocks above. With a
    // huge zoneTime, one update would move it on if the last zone could end.
    mode->zonesReached = 14;
    mode->zoneTime = 100000.0f;
    mode->update(kStep);
    EXPECT_EQ(mode->zonesReached, 14);
    mode->unlockNextZone();
    EXPECT_EQ(mode->currentZoneIndex(), kEndlessZoneCount - 1);
}

TEST_F(EndlessTest, KillsByThePlayerFillTheBudget) {
    clearField();
    Grunt* byBeam = addGrunt(-1);
    byBeam->health = 1;
    // Health 1 makes a single hit kill. The second argument decides whether the kill feeds the
    // budget: the Grunt's weight of 8 is added only when it is true.
    game->hitEnemy(byBeam, true);
    EXPECT_EQ(mode->trinketBudget, 8);
    Grunt* byRule = addGrunt(-1);
    byRule->health = 1;
    game->hitEnemy(byRule, false);
    EXPECT_EQ(mode->trinketBudget, 8);
}

TEST_F(EndlessTest, ShouldDropTrinketWeighsFieldAndCarriers) {
    struct Case {
        const char* name;
        int grunts;
        int carrying;        // grunts carrying one Cube each
        int cubesOnField;
        int diamondsOnField;
        bool superbeam;
        bool drop;
    };
    // The cases fit these rules. A drop needs a live Grunt and no SUPERBEAM running. A full-life
    // Cube on the field counts 1, a Diamond counts less, and a total of 3 blocks the drop (2 Cubes
    // and 8 Diamonds block, 2 and 3 don't). Carried Cubes also count: three block, and so do two
    // when there are only five carriers.
    const Case cases[] = {
        {"no carrier at all", 0, 0, 0, 0, false, false},
        {"free carriers", 10, 0, 0, 0, false, true},
        {"superbeam running", 10, 0, 0, 0, true, false},
        {"three fresh cubes on the field", 10, 0, 3, 0, false, false},
        {"two cubes and eight diamonds", 10, 0, 2, 8, false, false},
        {"two cubes and three diamonds", 10, 0, 2, 3, false, true},
        {"two of five carry", 5, 2, 0, 0, false, false},
        {"a fifth carry", 10, 2, 0, 0, false, true},
        {"three cubes carried", 20, 3, 0, 0, false, false},
        {"carried and field together reach four", 10, 2, 2, 0, false, false},
        {"carried and field below four", 10, 1, 1, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearField();
        // deleteEntities empties the trinket list between cases, so Cubes left over from one case
        // don't count in the next.
        deleteEntities(game->trinkets);
        for (int i = 0; i < c.grunts; ++i) {
            Grunt* grunt = addGrunt(-1, 100.0f + 50.0f * float(i), 300.0f);
            if (i < c.carrying) grunt->addTrinket(new Trinket(game, TrinketKind::Cube));
        }
        for (int i = 0; i < c.cubesOnField + c.diamondsOnField; ++i) {
            game->trinkets.push_back(new Trinket(game, i < c.cubesOnField ? TrinketKind::Cube : TrinketKind::Diamond));
        }
        game->player.superbeamTimer = c.superbeam ? 3.0f : 0.0f;
        EXPECT_EQ(mode->shouldDropTrinket(), c.drop);
    }
    game->player.superbeamTimer = 0.0f;
}

TEST_F(EndlessTest, ACubeNearTheEndOfItsLifeCountsLessOnTheField) {
    struct Case {
        float lifetime;
        int cubes;
        bool drop;
    };
    // Judging by the case comments, a Cube's field value falls with its remaining lifetime, from 1
    // at 8 s to 0.5 at 0, and a total of 3 or more blocks a drop. At 3.5 s each Cube counts 0.75,
    // so four give 3.0 and block, while three give 2.25 and allow one.
    const Case cases[] = {
        {8.0f, 3, false},   // 1 each
        {0.0f, 5, true},    // 0.5 each: 2.5
        {0.0f, 6, false},   // 3.0
        {3.5f, 4, false},   // 0.75 each: 3.0
        {3.5f, 3, true},    // 2.25
    };
    clearField();
    // The ten Grunts are added once, outside the loop, and carry nothing, so only the Cubes on the
    // field change from case to case.
    for (int i = 0; i < 10; ++i) addGrunt(-1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lifetime << " x " << c.cubes);
        deleteEntities(game->trinkets);
        for (int i = 0; i < c.cubes; ++i) {
            Trinket* cube = new Trinket(game, TrinketKind::Cube);
            cube->lifetime = c.lifetime;
            game->trinkets.push_back(cube);
        }
        EXPECT_EQ(mode->shouldDropTrinket(), c.drop);
    }
}

TEST_F(EndlessTest, TheBudgetBuysAtMostThreeDropsOneEveryTwoSeconds) {
    clearField();
    for (int i = 0; i < 30; ++i) addGrunt(-1, 50.0f + 45.0f * float(i), 200.0f);
    // The budget is far above what the cap allows, and the large pacingTimer keeps pacing from
    // starting a group during the 10 s. The only thing changing the budget is then the drops.
    mode->trinketBudget = 100000;
    mode->pacingTimer = 1000.0f;
    const int cost = gEndlessZones[0].trinketCost;
    std::vector<float> dropTimes;
    int lastBudget = -1;
    float t = 0.0f;
    for (int i = 0; i < int(10.0f / kStep); ++i) {
        mode->update(kStep);
        t += kStep;
        // The check runs on every step, including the first, so the cut to 3 x cost must happen
        // within the first update.
        ASSERT_LE(mode->trinketBudget, 3 * cost);
        if (lastBudget >= 0 && mode->trinketBudget < lastBudget) {
            // Each fall in the budget must equal exactly one trinketCost, so two drops in one step
            // would fail this check.
            EXPECT_EQ(lastBudget - mode->trinketBudget, cost);
            dropTimes.push_back(t);
        }
        lastBudget = mode->trinketBudget;
    }
    EXPECT_EQ(lastBudget, 0);
    // The budget was cut to three drops' worth at once; they come at 2, 4 and 6 s.
    ASSERT_EQ(dropTimes.size(), 3u);
    for (std::size_t i = 0; i < dropTimes.size(); ++i) {
        // The drops fall 2 s apart, at 2, 4 and 6 s. Two steps of tolerance allow for the step on
        // which each drop lands.
        EXPECT_NEAR(dropTimes[i], 2.0f * float(i + 1), 2.0f * kStep) << i;
    }
    int carried = 0;
    for (const Enemy* enemy : game->enemies) carried += enemy->carriedValue();
    // The dropped trinkets went to carriers, so the Grunts' carried value shows that the drops
    // really happened.
    EXPECT_GT(carried, 0);
}

TEST_F(EndlessTest, MusicChangesOnlyInTheWindowAfterASwitchPoint) {
    struct Case {
        int zonesReached;
        unsigned int playing;
        float trackTime;
        unsigned int answer;
    };
    // Track slots 4, 5 and 6 hold the Endless tracks. SetUp numbers each slot 100 + i, so a
    // playing value of 0 can only mean that nothing is playing.
    const unsigned int first = gMusicTracks[4];
    const unsigned int second = gMusicTracks[5];
    const unsigned int third = gMusicTracks[6];
    // The cases run in order on the same mode. Outside a switch window musicTrack repeats its last
    // answer, so reordering them changes what is expected. Zones 0 to 3 want slot 4, zones 4 to 8
    // want slot 5, and zone 9 wants slot 6.
    const Case cases[] = {
        {0, 0, 0.0f, first},            // nothing playing: the wanted track at once
        {4, gMusicTracks[0], 3.0f, second},  // menu music: at once
        {3, first, 10.0f, first},
        {4, first, 29.0f, first},       // before the switch point: keep the previous answer
        {4, first, 29.5f, second},      // inside 29.25 .. 29.65
        {4, first, 40.0f, second},      // the answer stays once given
        {9, second, 29.7f, second},     // just after the window: still the previous answer
        {9, second, 120.0f + 14.3f, third},  // the loop repeats every 120 s
        {9, third, 50.0f, third},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zonesReached << " " << c.trackTime);
        mode->zonesReached = c.zonesReached;
        gCurrentMusicTrack = c.playing;
        gMusicTrackTime = c.trackTime;
        EXPECT_EQ(mode->musicTrack(), c.answer);
    }
}

// A bot game through the first six zones: zone timing with its banners, the fixtures of each
// zone, the pacing keeping groups coming, the budget cap, and finite positions throughout.
TEST_F(EndlessTest, BotGamePlaysThroughSeveralZones) {
    const int zonesToReach = 6;
    std::vector<float> changeTimes;
    std::vector<int> zonesSeen;
    int budgetBreaks = 0;
    int slowGroups = 0;
    int bannerMisses = 0;
    int fixtureMisses = 0;
    // previousSince holds last step's sinceLastGroup. A fall in it marks a group start, and the
    // value before the fall is how long the mode waited.
    float longestWait = 0.0f;
    float previousSince = 0.0f;
    bool finite = true;
    int steps = 0;
    // 300 s of game time bounds the loop in case the zones never advance.
    const int maxSteps = int(300.0f / kStep);
    while (mode->zonesReached < zonesToReach && steps < maxSteps) {
        const int before = mode->zonesReached;
        game->update(kStep, gameBotControls(*game));
        ++steps;
        const EndlessZone& zone = gEndlessZones[std::size_t(mode->currentZoneIndex())];
        const bool changed = mode->zonesReached != before;
        if (changed) {
            changeTimes.push_back(game->time);
            zonesSeen.push_back(mode->currentZoneIndex());
            // The banner shows the zone as counted from 1: after the first change zonesReached is
            // 1, and the banner reads "02".
            if (!hasBanner(*game, mode->zonesReached + 1)) ++bannerMisses;
            if (game->asteroidTarget != zone.asteroidTarget || game->patrolStationTarget != zone.patrolStationTarget ||
                game->runStats.zones != mode->zonesReached) {
                ++fixtureMisses;
            }
            const int beamers = game->countEnemies(int(EnemyType::BorderBeamer), kAnySchedule);
            // The pair is checked both ways: zones that want it must show exactly two
            // BorderBeamers, and zones that don't must not show two.
            if ((zone.borderBeamerPair > 0) != (beamers == 2)) ++fixtureMisses;
        }
        if (mode->trinketBudget > 3 * zone.trinketCost) ++budgetBreaks;
        // A group start resets the clock; between zone changes it never waits past the longest interval.
        if (!changed && mode->sinceLastGroup < previousSince && previousSince < 999.0f) {
            longestWait = std::max(longestWait, previousSince);
            // 1.3 x groupInterval is the longest pacing interval. The pacing check may add up to
            // its 0.5-s period, and frame rounding one more step.
            if (previousSince > 1.3f * zone.groupInterval + 0.5f + kStep) ++slowGroups;
        }
        previousSince = mode->sinceLastGroup;
        if (!gameHasFinitePositions(*game)) {
            finite = false;
            break;
        }
    }
    ASSERT_EQ(mode->zonesReached, zonesToReach) << "after " << steps << " steps";
    EXPECT_TRUE(finite);
    EXPECT_EQ(bannerMisses, 0);
    EXPECT_EQ(fixtureMisses, 0);
    EXPECT_EQ(budgetBreaks, 0);
    EXPECT_EQ(slowGroups, 0) << "longest wait " << longestWait;
    float expected = 0.0f;
    for (int i = 0; i < zonesToReach; ++i) {
        expected += gEndlessZones[std::size_t(i)].duration;
        EXPECT_EQ(zonesSeen[std::size_t(i)], i + 1);
        // Zone i + 1 begins once the durations of zones 0 to i have summed. The tolerance grows by
        // one step per zone, since each crossing can come up to a step late and the delays add up.
        EXPECT_NEAR(changeTimes[std::size_t(i)], expected, float(i + 1) * kStep + 1e-2f) << "zone " << i + 1;
    }
    EXPECT_GT(game->runStats.kills, 20);
    EXPECT_GT(game->runStats.trinketsSpawned, 0);
    // Only zones with a group still running stay unlocked behind the current one.
    for (int i = 0; i < mode->currentZoneIndex(); ++i) {
        const bool running = std::any_of(mode->activeGroups.begin(), mode->activeGroups.end(),
                                         [&](const ActiveGroup& g) { return g.zone == &gEndlessZones[std::size_t(i)]; });
        EXPECT_EQ(mode->zoneState[std::size_t(i)] == kZoneUnlocked, running) << "zone " << i;
    }
    EXPECT_FALSE(mode->isGameOver());
}

TEST_F(EndlessTest, AGameLeftToItselfRunsUntilItsLivesRunOut) {
    // Lives go back to the mode's own count of 2, in place of SetUp's large value, so an idle
    // player can lose them all within the 600 s bound.
    game->player.lives = game->mode->initialLives();
    const int maxSteps = int(600.0f / kStep);
    int steps = 0;
    while (!mode->isGameOver() && steps < maxSteps) {
        // A default PlayerControls gives no input, so the enemies are left to wear down the lives.
        game->update(kStep, PlayerControls());
        ++steps;
    }
    EXPECT_TRUE(mode->isGameOver()) << "still alive after " << steps << " steps";
    EXPECT_LT(game->player.lives, 0);
    EXPECT_FALSE(mode->isComplete());
}

} // namespace
