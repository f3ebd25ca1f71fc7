// The shipped wave scripts, spawn groups and zones: every word well formed, every reference resolved.
#include "game/spawn_data.h"

#include "game/wave_script.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace ScriptWords;

// Types a script may name: the kinds the factory and the tags build.
const std::set<int> kScriptableTypes = {0, 2, 3, 4, 5, 6, 11, 12, 13};
// Types a condition or a weight cap may count: every kind.
bool isEnemyType(int type) { return type >= 0 && type <= 14; }

// Every problem of one script, as readable lines; empty when the script is well formed.
std::vector<std::string> scriptProblems(const WaveScript& script) {
    // Problems are collected rather than stopping at the first, so one failed expectation lists
    // every bad instruction of the script.
    std::vector<std::string> problems;
    // The index given is where the instruction's tag word starts, not the offending argument's own
    // index, so every report of one instruction shares a prefix such as "word 5: ".
    auto report = [&](std::size_t at, const std::string& what) {
        problems.push_back("word " + std::to_string(at) + ": " + what);
    };
    // The empty check comes first, so script[0] is never read from an empty script.
    if (script.empty() || !isScriptTagWord(script[0])) report(0, "does not start with a tag");

    // The schedule's groups: one per NewGroup, plus the last when it has actions.
    int groupCount = 0;
    // Becomes true once a non-condition instruction follows the latest NG, so a trailing run of
    // conditions alone does not make a group.
    bool lastHasActions = false;
    // AfterGroup references are checked only after the loop, because one may name a group that is
    // counted later in the script.
    std::vector<std::pair<std::size_t, int>> groupReferences;

    std::size_t position = 0;
    std::size_t start = 0;
    int tag = 0;
    std::vector<int> arguments;
    // The comma expression records where each instruction starts before nextScriptInstruction
    // advances position, so reports point at the tag word; the loop ends when that reader returns
    // false.
    while (start = position, nextScriptInstruction(script, tag, arguments, position)) {
        // Tags outside AT..AG are skipped by the continue, so no other check runs on them and they
        // neither open nor fill a group.
        if (tag < AT || tag > AG) {
            report(start, "unknown tag " + std::to_string(tag));
            continue;
        }
        // A negative fixed count disables this check; a miscounted instruction skips the rest,
        // including the cases below that read arguments[0].
        const int fixed = fixedArgumentCount(tag);
        if (fixed >= 0 && int(arguments.size()) != fixed) {
            report(start, "tag " + std::to_string(tag) + " takes " + std::to_string(fixed) + " arguments, has " +
                              std::to_string(arguments.size()));
            continue;
        }
        // Unlike the two checks above, this one does not skip, so the tag-specific checks still
        // run on unreadable arguments.
        if (!isReadableInstruction(tag, arguments)) report(start, "unreadable arguments");

        std::vector<SpawnPair> pairs;
        float delay = 0.0f;
        switch (ScriptTag(tag)) {
        case ScriptTag::Spawn:
            // Only when the reader succeeds and the first argument is the delay marker must the
            // delay it produced be positive; a spawn without the marker may leave delay at 0.
            if (readSpawnArguments(arguments, delay, pairs) && delay <= 0.0f && arguments[0] == kSpawnDelayMarker) {
                report(start, "a spawn delay marker without a positive delay");
            }
            break;
        case ScriptTag::SpawnCluster:
            // The reader's result is ignored; whatever pairs it fills are still checked by the
            // loop below.
            readClusterArguments(arguments, pairs);
            break;
        case ScriptTag::PlaceTrinket:
            // Each argument is either the marker or a delay, and zero counts as not positive.
            for (int word : arguments) {
                if (word != kRequiredTrinketMarker && word <= 0) report(start, "a trinket delay that is not positive");
            }
            break;
        case ScriptTag::WhenTypeLeft:
            // Conditions use the wider 0..14 range, not kScriptableTypes, so a type the factory
            // cannot build may still be waited on.
            if (!isEnemyType(arguments[0])) report(start, "condition on an unknown type");
            break;
        case ScriptTag::AfterGroup:
            // The start position is kept so a bad reference is reported at its own instruction
            // once the group count is known.
            groupReferences.push_back({start, arguments[0]});
            break;
        case ScriptTag::MissileEmitterAt:
        case ScriptTag::PatrolStationPath:
            // At most the first four arguments are checked, each inclusive: 100 passes, 101 or -1
            // is reported.
            for (int i = 0; i < 4 && i < int(arguments.size()); ++i) {
                if (arguments[i] < 0 || arguments[i] > 100) report(start, "a position outside 0..100 percent");
            }
            break;
        default:
            break;
        }
        // pairs stays empty for every tag but Spawn and SpawnCluster, so this loop does nothing
        // for them.
        for (const SpawnPair& pair : pairs) {
            if (pair.count <= 0) report(start, "a pair that spawns nothing");
            // Type 1 is reported here even though isEnemyType accepts it, because only
            // kScriptableTypes counts for pairs.
            if (!kScriptableTypes.count(pair.type)) report(start, "a pair of type " + std::to_string(pair.type));
        }
        // NG closes the current group and counts it even when it had no actions; for actions X,
        // NG, Y this makes 1 here, and Y's actions bring the total to 2 after the loop.
        if (tag == NG) {
            ++groupCount;
            lastHasActions = false;
        } else if (!isConditionTag(tag)) {
            lastHasActions = true;
        }
    }
    // The final group has no closing NG, so it is counted only when it had actions.
    if (lastHasActions) ++groupCount;
    for (const auto& [at, group] : groupReferences) {
        // Group indices start at 0: with 3 groups, AfterGroup 2 passes and AfterGroup 3 or -1 is
        // reported.
        if (group < 0 || group >= groupCount) report(at, "AfterGroup " + std::to_string(group) + " of " +
                                                          std::to_string(groupCount) + " groups");
    }
    return problems;
}

// Each problem ends with a newline so a failure prints one per line; no problems gives "", which
// the tests expect.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

TEST(SpawnData, EveryWaveScriptIsWellFormed) {
    // An assert, not an expect, so a short table stops the test before the loop indexes past its
    // end.
    ASSERT_EQ(gWaveScripts.size(), std::size_t(kWaveScriptCount));
    for (int wave = 0; wave < kWaveScriptCount; ++wave) {
        EXPECT_EQ(joined(scriptProblems(gWaveScripts[wave])), "") << "wave index " << wave;
    }
    // The tutorial variant sits outside gWaveScripts and is checked on its own.
    EXPECT_EQ(joined(scriptProblems(gTutorialWaveScript)), "") << "tutorial wave";
}

TEST(SpawnData, EverySpawnGroupScriptIsWellFormedAndBringsItsTypes) {
    for (const SpawnGroupDef& group : gSpawnGroups) {
        EXPECT_EQ(joined(scriptProblems(group.script)), "") << "group " << group.id;
        // Every group must name at least one type it brings, each within the 0..14 range.
        EXPECT_FALSE(group.types.empty()) << "group " << group.id;
        for (int type : group.types) EXPECT_TRUE(isEnemyType(type)) << "group " << group.id;
    }
}

TEST(SpawnData, ScriptsBuildSchedulesWithoutRefusals) {
    // The schedule's own reader refuses (asserts on) anything malformed.
    for (int wave = 0; wave < kWaveScriptCount; ++wave) {
        // Each schedule is built with no game, from its script alone.
        SpawnSchedule schedule(nullptr, gWaveScripts[wave]);
        EXPECT_FALSE(schedule.groups.empty()) << "wave index " << wave;
        // A wave whose first group has no actions would open with nothing to do.
        EXPECT_FALSE(schedule.groups[0].actions.empty()) << "wave index " << wave << " starts with nothing to do";
    }
    for (const SpawnGroupDef& group : gSpawnGroups) {
        SpawnSchedule schedule(nullptr, group.script);
        EXPECT_FALSE(schedule.groups.empty()) << "group " << group.id;
    }
}

TEST(SpawnData, GroupIdsAreUniqueAndTwelveIsMissing) {
    ASSERT_EQ(gSpawnGroups.size(), std::size_t(kSpawnGroupCount));
    std::set<int> ids;
    // insert returns false as its second value on a repeated id, which flags the duplicate.
    for (const SpawnGroupDef& group : gSpawnGroups) EXPECT_TRUE(ids.insert(group.id).second) << group.id;
    // Every id from 0 to 17 must be found and match except 12, for which findSpawnGroup must
    // return nullptr.
    for (int id = 0; id <= 17; ++id) {
        const SpawnGroupDef* group = findSpawnGroup(id);
        if (id == 12) {
            EXPECT_EQ(group, nullptr);
        } else {
            ASSERT_NE(group, nullptr) << id;
            EXPECT_EQ(group->id, id);
        }
    }
    // Lookups just outside that range, below and above, find nothing.
    EXPECT_EQ(findSpawnGroup(-1), nullptr);
    EXPECT_EQ(findSpawnGroup(18), nullptr);
}

TEST(SpawnData, EveryZoneReferencesExistingGroupsAndKnownTypes) {
    ASSERT_EQ(gEndlessZones.size(), std::size_t(kEndlessZoneCount));
    for (std::size_t z = 0; z < gEndlessZones.size(); ++z) {
        const EndlessZone& zone = gEndlessZones[z];
        EXPECT_FALSE(zone.groups.empty()) << "zone " << z;
        // Every weighted group must exist and carry a weight strictly above zero.
        for (const auto& [id, weight] : zone.groups) {
            EXPECT_NE(findSpawnGroup(id), nullptr) << "zone " << z << " group " << id;
            EXPECT_GT(weight, 0.0f) << "zone " << z << " group " << id;
        }
        // Caps are keyed by enemy type; each type must be in 0..14 and each cap at least 1.
        for (const auto& [type, cap] : zone.weightCaps) {
            EXPECT_TRUE(isEnemyType(type)) << "zone " << z;
            EXPECT_GT(cap, 0) << "zone " << z;
        }
        EXPECT_GT(zone.targetWeight, 0) << "zone " << z;
        EXPECT_GT(zone.groupInterval, 0.0f) << "zone " << z;
        EXPECT_GT(zone.trinketCost, 0) << "zone " << z;
        // Only the last zone lasts for ever.
        if (z + 1 < gEndlessZones.size()) {
            EXPECT_GT(zone.duration, 0.0f) << "zone " << z;
        } else {
            EXPECT_EQ(zone.duration, 0.0f);
        }
    }
}

TEST(SpawnData, WaveScriptLookupPicksTheTutorialVariantOnlyForWaveZero) {
    // Addresses are compared, so waveScriptFor must return the stored table entries themselves;
    // the tutorial flag only changes wave 0, and indices 30 and -1 give an empty script.
    EXPECT_EQ(&waveScriptFor(0, false), &gWaveScripts[0]);
    EXPECT_EQ(&waveScriptFor(0, true), &gTutorialWaveScript);
    EXPECT_EQ(&waveScriptFor(5, true), &gWaveScripts[5]);
    EXPECT_TRUE(waveScriptFor(30, false).empty());
    EXPECT_TRUE(waveScriptFor(-1, false).empty());
}

TEST(SpawnData, WaveNineOnlySetsAsteroidsAndPlacesThreeTimedRequiredCubes) {
    // The whole word sequence of wave 9 is pinned exactly.
    EXPECT_EQ(gWaveScripts[9], (WaveScript{AT, 15, PL, 2, 999, PL, 6, 999, PL, 10, 999}));
}

TEST(SpawnData, TutorialWaveZeroWaitsForFewerGruntsAndDelaysItsCube) {
    // The two variants differ only in group 1: the WT condition's last word (8 against 4) and an
    // extra word 3 before 999 in its PL action; group 2 must match.
    SpawnSchedule normal(nullptr, gWaveScripts[0]);
    SpawnSchedule tutorial(nullptr, gTutorialWaveScript);
    ASSERT_EQ(normal.groups.size(), 3u);
    ASSERT_EQ(tutorial.groups.size(), 3u);
    EXPECT_EQ(normal.groups[1].conditions, (std::vector<int>{WT, 0, 8}));
    EXPECT_EQ(tutorial.groups[1].conditions, (std::vector<int>{WT, 0, 4}));
    EXPECT_EQ(normal.groups[1].actions, (std::vector<int>{PL, 999}));
    EXPECT_EQ(tutorial.groups[1].actions, (std::vector<int>{PL, 3, 999}));
    EXPECT_EQ(normal.groups[2].actions, tutorial.groups[2].actions);
}

TEST(SpawnData, WaveTwentyEightHasSixGroupsWhateverItsLabels) {
    // Only the schedule's group count is checked, not how the script labels its groups.
    SpawnSchedule schedule(nullptr, gWaveScripts[28]);
    EXPECT_EQ(schedule.groups.size(), 6u);
}
