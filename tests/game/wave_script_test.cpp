// Wave scripts: reading words, building schedules, their conditions and running a group's actions.
#include "game/wave_script.h"

#include "engine/random.h"
#include "game/enemies/enemy.h"
#include "game/enemies/patrol_station.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/trinket.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ScriptWords;
// A word with the tag bit that is none of the known tags, used to check that unknown tags still
// split instructions and are carried as actions.
constexpr int kUnknownTag = 0x10020;

// Enemy type numbers passed to the spawn words. kPatrol is a type that the spawn action does not
// build.
constexpr int kGrunt = 0;
constexpr int kDiver = 4;
constexpr int kPatrol = 8;

// ---- Reading words ---------------------------------------------------------------------------

TEST(ScriptReading, TagWordsAreThoseWithTheTagBit) {
    EXPECT_TRUE(isScriptTagWord(AT));
    EXPECT_TRUE(isScriptTagWord(kUnknownTag));
    EXPECT_TRUE(isScriptTagWord(-1));
    EXPECT_FALSE(isScriptTagWord(998));
    EXPECT_FALSE(isScriptTagWord(0xFFFF));
}

TEST(ScriptReading, InstructionsSplitAtTagWordsAndSkipLeadingWords) {
    // Words 5 and 6 come before any tag and are skipped. AT takes 1 and 2 and leaves the position
    // at the DT, DT takes nothing, and NG takes 9 and ends at 8, the script's length. The
    // arguments start as {42} to show they are replaced, not appended to.
    const WaveScript script = {5, 6, AT, 1, 2, DT, NG, 9};
    std::size_t position = 0;
    int tag = 0;
    std::vector<int> arguments = {42};
    struct Step {
        int tag;
        std::vector<int> arguments;
        std::size_t position;
    };
    const Step expected[] = {{AT, {1, 2}, 5}, {DT, {}, 6}, {NG, {9}, 8}};
    for (const Step& step : expected) {
        ASSERT_TRUE(nextScriptInstruction(script, tag, arguments, position));
        EXPECT_EQ(tag, step.tag);
        EXPECT_EQ(arguments, step.arguments);
        EXPECT_EQ(position, step.position);
    }
    EXPECT_FALSE(nextScriptInstruction(script, tag, arguments, position));
    std::size_t start = 0;
    // A script with no tag word at all yields no instruction.
    EXPECT_FALSE(nextScriptInstruction(WaveScript{1, 2, 3}, tag, arguments, start));
}

TEST(ScriptReading, ReadableInstructionsNeverNeedWordsTheyLack) {
    struct Case {
        int tag;
        std::vector<int> arguments;
        bool readable;
    };
    // AT needs one word, ME two, PP six and WT two, and WR, WK, AG, TQ, DT and PT need one each.
    // SP takes an even number of pair words, or the 998 marker followed by a delay and pairs, so
    // four words in all. CL takes exactly two. PL, NG and unknown tags take any number.
    const Case cases[] = {
        {AT, {}, false},           {AT, {3}, true},
        {ME, {50}, false},         {ME, {50, 50}, true},
        {PP, {1, 2, 3, 4, 5}, false}, {PP, {1, 2, 3, 4, 5, 6}, true},
        {WT, {0}, false},          {WT, {0, 8}, true},
        {WR, {}, false},           {WK, {}, false},
        {AG, {}, false},           {TQ, {}, false},
        {DT, {}, false},           {PT, {}, false},
        {SP, {}, false},           {SP, {3}, false},
        {SP, {3, 0}, true},        {SP, {3, 0, 1}, false},
        {SP, {998}, false},        {SP, {998, 2}, false},
        {SP, {998, 2, 2}, false},  {SP, {998, 2, 2, 5}, true},
        {CL, {}, false},           {CL, {12}, false},
        {CL, {12, 0}, true},       {CL, {1, 5, 8}, false},
        {PL, {}, true},            {PL, {3, 999}, true},
        {NG, {}, true},            {kUnknownTag, {}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isReadableInstruction(c.tag, c.arguments), c.readable)
            << "tag " << std::hex << c.tag << std::dec << " with " << c.arguments.size() << " words";
    }
}

TEST(ScriptReading, SpawnArgumentsTakeAnOptionalDelayThenPairs) {
    float delay = -1.0f;
    std::vector<SpawnPair> pairs;
    // The leading 998 marks the next word, 2, as the delay, and the rest is read as count and type
    // pairs.
    ASSERT_TRUE(readSpawnArguments({998, 2, 2, 5}, delay, pairs));
    EXPECT_EQ(delay, 2.0f);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].count, 2);
    EXPECT_EQ(pairs[0].type, 5);

    // Without the marker the delay is reset to 0, and the six words become three pairs, {1,11},
    // {1,5} and {16,4}, replacing the earlier pair rather than adding to it.
    ASSERT_TRUE(readSpawnArguments({1, 11, 1, 5, 16, 4}, delay, pairs));
    EXPECT_EQ(delay, 0.0f);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2].count, 16);
    EXPECT_EQ(pairs[2].type, 4);

    // 998 followed by 3 gives a delay, but only one word is left, which cannot form a pair, so the
    // words are refused.
    EXPECT_FALSE(readSpawnArguments({998, 3, 3}, delay, pairs));
}

TEST(ScriptReading, PlaceTrinketTakesRequiredMarkerAndTheLastDelay) {
    struct Case {
        std::vector<int> arguments;
        float delay;
        bool required;
    };
    // A 999 anywhere marks the cube as required. The delay is the last word that is not 999, and 0
    // when there is none, so {2, 5} gives 5.
    const Case cases[] = {
        {{3, 999}, 3.0f, true}, {{999}, 0.0f, true}, {{3}, 3.0f, false},
        {{}, 0.0f, false},      {{2, 5}, 5.0f, false}, {{999, 4}, 4.0f, true},
    };
    for (const Case& c : cases) {
        float delay = -1.0f;
        // Both outputs start at the opposite of what is expected, so each case proves that both
        // are written.
        bool required = !c.required;
        readPlaceTrinketArguments(c.arguments, delay, required);
        EXPECT_EQ(delay, c.delay) << c.arguments.size();
        EXPECT_EQ(required, c.required) << c.arguments.size();
    }
}

// ---- Building schedules ----------------------------------------------------------------------

TEST(ScheduleBuilding, NewGroupFirstGivesAnEmptyGroupZero) {
    // An NG as the first word starts group 1 after an empty group 0, and a freshly built group is
    // not launched.
    SpawnSchedule schedule(nullptr, {NG, 1, SP, 3, 0});
    ASSERT_EQ(schedule.groups.size(), 2u);
    EXPECT_TRUE(schedule.groups[0].actions.empty());
    EXPECT_TRUE(schedule.groups[0].conditions.empty());
    EXPECT_EQ(schedule.groups[1].actions, (std::vector<int>{SP, 3, 0}));
    EXPECT_FALSE(schedule.groups[1].launched);
}

TEST(ScheduleBuilding, ConditionsAndActionsKeepScriptOrderAndConditionOnlyTailIsDropped) {
    // The leading 7 is skipped. Group 0 has only actions. In group 1 the WT and AG words go to the
    // conditions, while PL and the unknown tag go to the actions, each list in script order. The
    // final NG 2 group holds only a WK condition and no action, so it is not kept.
    SpawnSchedule schedule(nullptr, {7, TQ, 0, CL, 12, 0, NG, 1, WT, 0, 8, PL, 999, AG, 0, kUnknownTag, 4,
                                     NG, 2, WK, 0});
    ASSERT_EQ(schedule.groups.size(), 2u);
    EXPECT_EQ(schedule.groups[0].actions, (std::vector<int>{TQ, 0, CL, 12, 0}));
    EXPECT_EQ(schedule.groups[1].conditions, (std::vector<int>{WT, 0, 8, AG, 0}));
    EXPECT_EQ(schedule.groups[1].actions, (std::vector<int>{PL, 999, kUnknownTag, 4}));
}

TEST(ScheduleBuilding, EmptyGroupsBetweenSeparatorsAreKept) {
    // NG 1 directly followed by NG 2 still yields an empty group 1. A script with no words has no
    // groups, so allLaunched is true at once.
    SpawnSchedule schedule(nullptr, {AT, 1, NG, 1, NG, 2, DT, 1});
    ASSERT_EQ(schedule.groups.size(), 3u);
    EXPECT_TRUE(schedule.groups[1].actions.empty());
    EXPECT_TRUE(SpawnSchedule(nullptr, {}).allLaunched());
}

TEST(ScheduleBuilding, EachScheduleTakesTheNextIdFromOne) {
    // gLastScheduleId is shared across tests. Each constructed schedule raises it by one and takes
    // the new value.
    const int before = gLastScheduleId;
    EXPECT_GE(before, 0);
    SpawnSchedule first(nullptr, {AT, 1});
    SpawnSchedule second(nullptr, {AT, 1});
    EXPECT_EQ(first.id, before + 1);
    EXPECT_EQ(second.id, before + 2);
    EXPECT_GE(first.id, 1);
}

// Each case is a script with one malformed instruction and the words its groups keep when the
// instruction is left out (release builds); debug builds stop at the assert.
struct MalformedCase {
    const char* name;
    WaveScript script;
    std::vector<std::vector<int>> keptConditions;
    std::vector<std::vector<int>> keptActions;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// "group index past the end" drops AG 5 but keeps the valid WK 0 of the same group. "one past the
// last" shows that index 2 is already out of range when there are only groups 0 and 1. "condition
// missing its count" fails because WT gets a single word before the DT tag.
const MalformedCase kMalformedCases[] = {
    {"odd pairs", {AT, 1, SP, 3, 0, 5}, {{}}, {{AT, 1}}},
    {"spawn delay without pairs", {SP, 998, 2, AT, 1}, {{}}, {{AT, 1}}},
    {"cluster without type", {CL, 12, AT, 1}, {{}}, {{AT, 1}}},
    {"missing argument", {AT, DT, 1}, {{}}, {{DT, 1}}},
    {"condition missing its count", {AT, 1, NG, 1, WT, 0, DT, 1}, {{}, {}}, {{AT, 1}, {DT, 1}}},
    {"group index past the end", {AT, 1, NG, 1, AG, 5, WK, 0, DT, 1}, {{}, {WK, 0}}, {{AT, 1}, {DT, 1}}},
    {"group index one past the last", {AT, 1, NG, 1, AG, 2, DT, 1}, {{}, {}}, {{AT, 1}, {DT, 1}}},
};

class MalformedScript : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedScript, IsRefused) {
    const MalformedCase& c = GetParam();
#ifdef NDEBUG
    SpawnSchedule schedule(nullptr, c.script);
    ASSERT_EQ(schedule.groups.size(), c.keptActions.size());
    for (std::size_t g = 0; g < schedule.groups.size(); ++g) {
        EXPECT_EQ(schedule.groups[g].conditions, c.keptConditions[g]) << g;
        EXPECT_EQ(schedule.groups[g].actions, c.keptActions[g]) << g;
    }
#else
    // The pattern accepts either assertion message, since a bad group index and a short
    // instruction fail in different checks.
    EXPECT_DEATH({ SpawnSchedule schedule(nullptr, c.script); }, "malformed|AfterGroup");
#endif
}

INSTANTIATE_TEST_SUITE_P(ScheduleBuilding, MalformedScript, ::testing::ValuesIn(kMalformedCases), CaseNamed());

// ---- Schedules in a game ---------------------------------------------------------------------

// An enemy whose type and requiredness a test chooses.
class ProbeEnemy : public Enemy {
public:
    // Type and requiredness are fixed at construction, so conditions can be set up without
    // depending on real enemy kinds.
    ProbeEnemy(Game* game, int scheduleId, int type, bool required)
        : Enemy(game, scheduleId, 20, 1, 700.0f, 100.0f), type(type), required(required) {}
    int typeId() const override { return type; }
    int scoreValue() const override { return 0; }
    int threatWeight() const override { return 1; }
    bool isRequired() const override { return required; }

    int type;
    bool required;
};

class ScheduleInGame : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes random placements, such as trinket and cluster positions, repeat on
        // every run.
        seedRandom(1234);
        game = new Game(new GameMode());
        gGame = game;
    }
    void TearDown() override {
        gGame = nullptr;
        delete game;
    }

    // Goes straight into the enemy list, not pendingSpawns, so the enemy is visible to conditions
    // at once. The dying flag lets tests add enemies that conditions treat as dying.
    ProbeEnemy* addEnemy(int scheduleId, int type, bool required = true, bool dying = false) {
        ProbeEnemy* enemy = new ProbeEnemy(game, scheduleId, type, required);
        enemy->dying = dying;
        game->enemies.push_back(enemy);
        return enemy;
    }
    Trinket* addTrinket(float delay = 0.0f) {
        Trinket* trinket = new Trinket(game, TrinketKind::Cube);
        trinket->spawnDelay = delay;
        game->trinkets.push_back(trinket);
        return trinket;
    }
    int countSchedule(int id) const {
        int n = 0;
        for (const Enemy* enemy : game->enemies) n += enemy->scheduleId == id;
        return n;
    }

    Game* game = nullptr;
};

// The field a condition looks at: enemies by schedule, requiredness and state, and trinkets.
struct Field {
    int requiredLive = 0;
    int requiredDying = 0;
    int optionalLive = 0;
    int optionalDying = 0;
    int otherSchedule = 0;   // required enemies of another schedule
    int pendingRequired = 0; // not yet in the enemy list
    int trinkets = 0;        // waiting ones included
};

struct ConditionCase {
    const char* name;
    std::vector<int> condition;
    Field field;
    bool ready;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

// With WR 2, the first case passes because the three optional enemies and the five enemies of
// another schedule are not counted. WT here always names kDiver, the type every probe enemy gets.
// WT leaves dying enemies out but counts optional ones. WK counts trinkets still waiting on their
// delay as well.
const ConditionCase kConditionCases[] = {
    {"required left under the limit", {WR, 2}, {2, 0, 3, 0, 5, 0, 0}, true},
    {"required left over the limit", {WR, 2}, {3, 0, 0, 0, 0, 0, 0}, false},
    {"dying required enemies still count", {WR, 2}, {2, 1, 0, 0, 0, 0, 0}, false},
    // Dying optional enemies are in the total but not among the optional ones.
    {"dying optional enemies count as required", {WR, 0}, {0, 0, 2, 1, 0, 0, 0}, false},
    {"pending spawns do not count", {WR, 0}, {0, 0, 0, 0, 0, 4, 0}, true},
    {"no enemies left", {WR, 0}, {0, 0, 0, 0, 3, 0, 0}, true},
    {"type left at the limit", {WT, 4, 2}, {2, 0, 0, 0, 4, 0, 0}, true},
    {"type left over the limit", {WT, 4, 1}, {2, 0, 0, 0, 0, 0, 0}, false},
    {"type left ignores dying ones", {WT, 4, 1}, {1, 3, 0, 0, 0, 0, 0}, true},
    {"type left counts optional ones", {WT, 4, 1}, {1, 0, 1, 0, 0, 0, 0}, false},
    {"type left of another type", {WT, 0, 0}, {5, 0, 5, 0, 0, 0, 0}, true},
    {"trinkets at the limit", {WK, 2}, {0, 0, 0, 0, 0, 0, 2}, true},
    {"trinkets over the limit", {WK, 0}, {0, 0, 0, 0, 0, 0, 1}, false},
    {"every condition must hold", {WK, 5, WR, 0}, {1, 0, 0, 0, 0, 0, 0}, false},
};

class ConditionTable : public ScheduleInGame, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTable, DecidesWhetherTheGroupLaunches) {
    const ConditionCase& c = GetParam();
    // Group 0 only sets a quota and is marked launched by hand, so only group 1's condition
    // decides. AT 7 gives a visible sign of the launch through asteroidTarget.
    WaveScript script = {TQ, 3, NG, 1};
    script.insert(script.end(), c.condition.begin(), c.condition.end());
    script.insert(script.end(), {AT, 7});
    SpawnSchedule schedule(game, script);
    ASSERT_EQ(schedule.groups.size(), 2u);
    schedule.groups[0].launched = true;

    const Field& f = c.field;
    for (int i = 0; i < f.requiredLive; ++i) addEnemy(schedule.id, kDiver, true);
    for (int i = 0; i < f.requiredDying; ++i) addEnemy(schedule.id, kDiver, true, true);
    for (int i = 0; i < f.optionalLive; ++i) addEnemy(schedule.id, kDiver, false);
    for (int i = 0; i < f.optionalDying; ++i) addEnemy(schedule.id, kDiver, false, true);
    for (int i = 0; i < f.otherSchedule; ++i) addEnemy(kNoSchedule, kDiver, true);
    for (int i = 0; i < f.pendingRequired; ++i) game->pendingSpawns.push_back(new ProbeEnemy(game, schedule.id, kDiver, true));
    // Every other trinket gets a 5 s delay, so the WK cases include waiting trinkets.
    for (int i = 0; i < f.trinkets; ++i) addTrinket(i % 2 ? 5.0f : 0.0f);

    // The readiness check and the launch must agree: a ready group is launched and runs its AT,
    // and a group that is not ready leaves the target at 0 and the schedule unfinished.
    EXPECT_EQ(schedule.isGroupReady(schedule.groups[1]), c.ready);
    schedule.launchReady();
    EXPECT_EQ(schedule.groups[1].launched, c.ready);
    EXPECT_EQ(game->asteroidTarget, c.ready ? 7 : 0);
    EXPECT_EQ(schedule.allLaunched(), c.ready);
}

INSTANTIATE_TEST_SUITE_P(ScheduleInGame, ConditionTable, ::testing::ValuesIn(kConditionCases), CaseNamed());

TEST_F(ScheduleInGame, GroupsWaitingOnAnotherLaunchTogetherOneCallAfterIt) {
    // Group 1 waits for no trinkets left, and groups 2 and 3 each wait on group 1 through AG 1.
    SpawnSchedule schedule(game, {AT, 1, NG, 1, WK, 0, AT, 2, NG, 2, AG, 1, PT, 3, NG, 3, AG, 1, DT, 0});
    ASSERT_EQ(schedule.groups.size(), 4u);
    schedule.groups[0].launched = true;
    Trinket* trinket = addTrinket();

    schedule.launchReady();
    EXPECT_FALSE(schedule.groups[1].launched);

    // The trinket leaves the list before it is deleted, so the game does not keep a dangling
    // pointer.
    game->trinkets.clear();
    delete trinket;
    schedule.launchReady();
    EXPECT_TRUE(schedule.groups[1].launched);
    EXPECT_FALSE(schedule.groups[2].launched);
    EXPECT_FALSE(schedule.groups[3].launched);
    EXPECT_EQ(game->asteroidTarget, 2);

    // Groups that wait on group 1 only see it as launched on the next call, and both then launch
    // in that same call.
    schedule.launchReady();
    EXPECT_TRUE(schedule.groups[2].launched);
    EXPECT_TRUE(schedule.groups[3].launched);
    EXPECT_EQ(game->patrolStationTarget, 3);
    EXPECT_TRUE(schedule.allLaunched());
}

TEST_F(ScheduleInGame, ALaunchedGroupNeverRunsAgain) {
    // NG 0 first gives an empty group 0, and group 1 holds the spawn. Neither has conditions, so
    // one call launches both and builds two enemies tagged with this schedule.
    SpawnSchedule schedule(game, {NG, 0, SP, 2, kGrunt});
    schedule.launchReady();
    const std::size_t spawned = game->enemies.size();
    EXPECT_EQ(countSchedule(schedule.id), 2);
    schedule.launchReady();
    EXPECT_EQ(game->enemies.size(), spawned);
}

TEST_F(ScheduleInGame, EnemiesOfTheGameOrAnotherScheduleNeverCount) {
    // Group 1 waits until no grunts of this schedule are left. Grunts spawned by the game itself
    // or tagged with another schedule id must not hold it back.
    SpawnSchedule schedule(game, {NG, 0, WT, kGrunt, 0, AT, 4});
    schedule.groups[0].launched = true;
    game->spawnEnemy(kGrunt, kNoSchedule, std::nullopt, 0.0f);
    game->setEnemyCount(kGrunt, 3);
    addEnemy(schedule.id + 1, kGrunt);
    ASSERT_GE(game->enemies.size(), 3u);
    for (const Enemy* enemy : game->enemies) EXPECT_NE(enemy->scheduleId, schedule.id);
    schedule.launchReady();
    EXPECT_TRUE(schedule.groups[1].launched);
}

// ---- Running a group's actions ---------------------------------------------------------------

TEST_F(ScheduleInGame, SpawnTagsEnemiesAndAddsItsDelay) {
    ScheduleGroup group;
    // A negative count cannot be written: its word has the tag bit set.
    group.actions = {SP, 998, 2, 2, kGrunt, SP, 0, kGrunt, 1, kGrunt};
    game->runScriptGroup(group, 77, nullptr, nullptr);
    ASSERT_EQ(game->enemies.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game->enemies[i]->scheduleId, 77);
        EXPECT_EQ(game->enemies[i]->typeId(), kGrunt);
    }
    EXPECT_FLOAT_EQ(game->enemies[0]->spawnTimer, 3.5f);
    EXPECT_FLOAT_EQ(game->enemies[1]->spawnTimer, 3.5f);
    EXPECT_FLOAT_EQ(game->enemies[2]->spawnTimer, 1.5f);
}

TEST_F(ScheduleInGame, ClusterMembersGatherAroundOneCentre) {
    ScheduleGroup group;
    group.actions = {CL, 6, kGrunt};
    game->runScriptGroup(group, 5, nullptr, nullptr);
    ASSERT_EQ(game->enemies.size(), 6u);
    for (const Enemy* a : game->enemies) {
        EXPECT_FLOAT_EQ(a->spawnTimer, 1.5f);
        for (const Enemy* b : game->enemies) {
            const float dx = a->position.x - b->position.x;
            const float dy = a->position.y - b->position.y;
            // Each member is within 192 of a shared centre, so any two members are at most twice
            // that apart, plus a unit of tolerance.
            EXPECT_LE(std::sqrt(dx * dx + dy * dy), 2.0f * 192.0f + 1.0f);
        }
    }
}

struct TrinketCase {
    std::vector<int> arguments;
    float delay;
    bool required;
};

TEST_F(ScheduleInGame, PlaceTrinketPutsOneCubeWithItsDelayAndFlag) {
    // The same cases as the argument reader, now checked on the cube that is actually placed.
    const TrinketCase cases[] = {{{3, 999}, 3.0f, true}, {{999}, 0.0f, true}, {{3}, 3.0f, false}, {{}, 0.0f, false}};
    int placed = 0;
    int expectedSpawned = game->runStats.trinketsSpawned;
    for (const TrinketCase& c : cases) {
        ScheduleGroup group;
        group.actions = {PL};
        group.actions.insert(group.actions.end(), c.arguments.begin(), c.arguments.end());
        const std::size_t before = game->trinkets.size();
        game->runScriptGroup(group, 1, &placed, nullptr);
        ASSERT_EQ(game->trinkets.size(), before + 1);
        const Trinket* trinket = game->trinkets.back();
        EXPECT_EQ(trinket->kind, TrinketKind::Cube);
        EXPECT_EQ(trinket->spawnDelay, c.delay);
        EXPECT_EQ(trinket->required, c.required);
        EXPECT_GE(trinket->phase, 0.0f);
        EXPECT_LE(trinket->phase, 0.75f);
        // The x position stays 48 away from each edge of the 1440-wide arena.
        EXPECT_GE(trinket->position.x, 48.0f);
        EXPECT_LE(trinket->position.x, 1392.0f);
        // The test expects the run statistic to rise by 4 for each PL run, while the trinket list
        // grows by one.
        expectedSpawned += 4;
        EXPECT_EQ(game->runStats.trinketsSpawned, expectedSpawned);
    }
    // The placed counter passed in is raised once per PL across all four runs.
    EXPECT_EQ(placed, 4);
    EXPECT_TRUE(game->enemies.empty());
}

TEST_F(ScheduleInGame, QuotaDefaultsToThreeUnlessTheGroupSetsIt) {
    struct Case {
        std::vector<int> actions;
        int quota;
        int placed;
    };
    // A group without TQ leaves the quota at 3. TQ sets it, and the last TQ before the end wins,
    // so TQ 5 between two placements gives 5 with two placed. The quota starts at -7 to show it is
    // always written.
    const Case cases[] = {
        {{AT, 2}, 3, 0},
        {{TQ, 0, PL, 999}, 0, 1},
        {{PL, 2, TQ, 5, PL, 3}, 5, 2},
    };
    for (const Case& c : cases) {
        ScheduleGroup group;
        group.actions = c.actions;
        int placed = 0;
        int quota = -7;
        game->runScriptGroup(group, 1, &placed, &quota);
        EXPECT_EQ(quota, c.quota);
        EXPECT_EQ(placed, c.placed);
    }
}

TEST_F(ScheduleInGame, TargetTagsSetTargetsWithoutSpawning) {
    ScheduleGroup group;
    // The unknown tag and its two words are passed over without effect, and target tags never
    // count as a spawn.
    group.actions = {AT, 15, PT, 2, kUnknownTag, 1, 2};
    game->runScriptGroup(group, 1, nullptr, nullptr);
    EXPECT_EQ(game->asteroidTarget, 15);
    EXPECT_EQ(game->patrolStationTarget, 2);
    EXPECT_TRUE(game->enemies.empty());
    EXPECT_FALSE(game->spawnedThisStep);
}

TEST_F(ScheduleInGame, DropTrinketsWithoutCarriersPutsThemOnTheField) {
    ScheduleGroup group;
    group.actions = {DT, 2};
    game->runScriptGroup(group, 1, nullptr, nullptr);
    // DT 2 with no carriers is expected to give between 2 and 8 trinkets on the field.
    EXPECT_GE(game->trinkets.size(), 2u);
    EXPECT_LE(game->trinkets.size(), 8u);
}

// The spawn sound plays only for a step in which an enemy was actually built.
TEST_F(ScheduleInGame, OnlyAnActualSpawnRaisesTheSpawnSound) {
    struct Case {
        const char* name;
        std::vector<int> actions;
        bool spawned;
    };
    // A zero count, or a type the spawn action does not build, must leave the flag clear even
    // though a spawn word ran.
    const Case cases[] = {
        {"trinkets only", {PL, 999, PL, 3, TQ, 0}, false},
        {"targets only", {AT, 3, PT, 1}, false},
        {"zero count", {SP, 0, kGrunt, CL, 0, kGrunt}, false},
        {"a kind the factory does not build", {SP, 2, kPatrol}, false},
        {"a station on a path", {PP, 25, 25, 75, 75, 2, 100}, true},
        {"a grunt", {PL, 999, SP, 1, kGrunt}, true},
        {"a cluster", {CL, 2, kGrunt}, true},
    };
    for (const Case& c : cases) {
        game->spawnedThisStep = false;
        ScheduleGroup group;
        group.actions = c.actions;
        game->runScriptGroup(group, 1, nullptr, nullptr);
        EXPECT_EQ(game->spawnedThisStep, c.spawned) << c.name;
    }
}

TEST_F(ScheduleInGame, MalformedActionsAreRefusedWhenRun) {
    ScheduleGroup group;
    // SP with a single word is malformed. Release builds skip it and still run the AT 4 that
    // follows, so no enemy appears but the target is set.
    group.actions = {SP, 3, AT, 4};
#ifdef NDEBUG
    game->runScriptGroup(group, 1, nullptr, nullptr);
    EXPECT_TRUE(game->enemies.empty());
    EXPECT_EQ(game->asteroidTarget, 4);
#else
    EXPECT_DEATH(game->runScriptGroup(group, 1, nullptr, nullptr), "malformed");
#endif
}

// Positions are percent of the 1440 x 800 arena; each tag builds exactly one emitter of the schedule.
TEST_F(ScheduleInGame, MissileEmitterTagBuildsOneEmitterAtItsPercentPoint) {
    struct Case {
        int x;
        int y;
        Vec2 at;
    };
    // For example, 30 % of 1440 is 432 and 30 % of 800 is 240. The emitter always gets the normal
    // spawn timer.
    const Case cases[] = {
        {30, 30, {432.0f, 240.0f}},
        {70, 70, {1008.0f, 560.0f}},
        {70, 30, {1008.0f, 240.0f}},
        {50, 50, {720.0f, 400.0f}},
        {20, 20, {288.0f, 160.0f}},
        {80, 30, {1152.0f, 240.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ME " << c.x << " " << c.y);
        // Enemies from the previous case are deleted and the list and flag are cleared, so each
        // case sees only its own single emitter.
        for (Enemy* enemy : game->enemies) delete enemy;
        game->enemies.clear();
        game->spawnedThisStep = false;
        ScheduleGroup group;
        group.actions = {ME, c.x, c.y};
        game->runScriptGroup(group, 12, nullptr, nullptr);
        ASSERT_EQ(game->enemies.size(), 1u);
        const Enemy* emitter = game->enemies[0];
        EXPECT_EQ(emitter->typeId(), int(EnemyType::MissileEmitter));
        EXPECT_EQ(emitter->scheduleId, 12);
        EXPECT_FLOAT_EQ(emitter->position.x, c.at.x);
        EXPECT_FLOAT_EQ(emitter->position.y, c.at.y);
        EXPECT_FLOAT_EQ(emitter->spawnTimer, kEnemySpawnTime);
        EXPECT_TRUE(game->spawnedThisStep);
    }
}

// A path station's box comes from its two percent corners; the station stands on the named side
// (0 top, 1 right, 2 bottom, 3 left, larger numbers wrap round) at t percent along it.
TEST_F(ScheduleInGame, PathStationStandsOnItsSideOfThePercentBox) {
    struct Case {
        std::vector<int> words;   // x0, y0, x1, y1, side, t
        Rect box;
        int side;
        Vec2 at;
    };
    // The box is x0 % of 1440 and y0 % of 800, with width and height from the percent differences:
    // 25,25,75,75 gives 360, 200, 720, 400. t runs from the box's left end on the top and bottom
    // sides and from its top end on the left and right sides: bottom at 100 % gives x 360 + 720 =
    // 1080, and side 5 wraps to 1, giving x 144 + 720 = 864 and y 160 + 200 = 360.
    const Case cases[] = {
        {{25, 25, 75, 75, 2, 100}, {360.0f, 200.0f, 720.0f, 400.0f}, 2, {1080.0f, 600.0f}},
        {{50, 10, 90, 50, 3, 50}, {720.0f, 80.0f, 576.0f, 320.0f}, 3, {720.0f, 240.0f}},
        {{10, 50, 50, 90, 1, 50}, {144.0f, 400.0f, 576.0f, 320.0f}, 1, {720.0f, 560.0f}},
        {{40, 5, 60, 95, 1, 33}, {576.0f, 40.0f, 288.0f, 720.0f}, 1, {864.0f, 277.6f}},
        {{3, 35, 97, 65, 0, 25}, {43.2f, 280.0f, 1353.6f, 240.0f}, 0, {381.6f, 280.0f}},
        {{3, 35, 97, 65, 2, 75}, {43.2f, 280.0f, 1353.6f, 240.0f}, 2, {1058.4f, 520.0f}},
        {{10, 20, 60, 70, 0, 0}, {144.0f, 160.0f, 720.0f, 400.0f}, 0, {144.0f, 160.0f}},
        {{10, 20, 60, 70, 5, 50}, {144.0f, 160.0f, 720.0f, 400.0f}, 1, {864.0f, 360.0f}},
        {{10, 20, 60, 70, 6, 50}, {144.0f, 160.0f, 720.0f, 400.0f}, 2, {504.0f, 560.0f}},
        {{10, 20, 60, 70, 7, 25}, {144.0f, 160.0f, 720.0f, 400.0f}, 3, {144.0f, 260.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PP " << c.words[0] << " " << c.words[1] << " " << c.words[2] << " "
                                        << c.words[3] << " " << c.words[4] << " " << c.words[5]);
        // Earlier stations are deleted, so enemies[0] is always the station built by this case.
        for (Enemy* enemy : game->enemies) delete enemy;
        game->enemies.clear();
        game->spawnedThisStep = false;
        ScheduleGroup group;
        group.actions = {PP};
        group.actions.insert(group.actions.end(), c.words.begin(), c.words.end());
        game->runScriptGroup(group, 9, nullptr, nullptr);
        ASSERT_EQ(game->enemies.size(), 1u);
        const auto* station = dynamic_cast<const PatrolStation*>(game->enemies[0]);
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->typeId(), int(EnemyType::PatrolStationPath));
        EXPECT_EQ(station->scheduleId, 9);
        EXPECT_EQ(station->side, c.side);
        EXPECT_NEAR(station->box.x, c.box.x, 1e-3f);
        EXPECT_NEAR(station->box.y, c.box.y, 1e-3f);
        EXPECT_NEAR(station->box.w, c.box.w, 1e-3f);
        EXPECT_NEAR(station->box.h, c.box.h, 1e-3f);
        EXPECT_NEAR(station->position.x, c.at.x, 1e-3f);
        EXPECT_NEAR(station->position.y, c.at.y, 1e-3f);
        EXPECT_TRUE(game->spawnedThisStep);
    }
}

}  // namespace
