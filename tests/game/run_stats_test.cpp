// Run statistics: the empty run and the check of runs read back from disk.
#include "game/run_stats.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

RunStats plausibleRun() {
    RunStats run;
    run.valid = true;
    run.startWave = 20;
    run.lastWave = 23;
    run.completed = true;
    run.zones = 4;
    run.maxMultiplier = 17;
    run.kills = 812;
    run.superbeamsUsed = 6;
    run.trinketsCollected = 240;
    run.trinketsSpawned = 311;
    return run;
}

} // namespace

TEST(RunStats, StartsEmptyWithMultiplierOne) {
    const RunStats run;
    EXPECT_FALSE(run.valid);
    EXPECT_EQ(run.startWave, 0);
    EXPECT_EQ(run.lastWave, 0);
    EXPECT_FALSE(run.completed);
    EXPECT_EQ(run.zones, 0);
    EXPECT_EQ(run.maxMultiplier, 1);
    EXPECT_EQ(run.kills, 0);
    EXPECT_EQ(run.superbeamsUsed, 0);
    EXPECT_EQ(run.trinketsCollected, 0);
    EXPECT_EQ(run.trinketsSpawned, 0);
}

TEST(RunStats, EqualityComparesEveryField) {
    const RunStats base = plausibleRun();
    EXPECT_EQ(base, plausibleRun());
    RunStats changed[10];
    for (RunStats& run : changed) {
        run = base;
    }
    changed[0].valid = false;
    changed[1].startWave = 10;
    changed[2].lastWave = 22;
    changed[3].completed = false;
    changed[4].zones = 5;
    changed[5].maxMultiplier = 16;
    changed[6].kills = 811;
    changed[7].superbeamsUsed = 7;
    changed[8].trinketsCollected = 241;
    changed[9].trinketsSpawned = 310;
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(changed[i], base) << "field " << i;
    }
}

TEST(RunStats, PlausibleRunsPassTheCheckUnchanged) {
    RunStats edges;
    edges.valid = true;
    edges.startWave = 10;
    edges.lastWave = 29;
    edges.zones = INT_MAX - 1;
    edges.kills = INT_MAX;
    edges.superbeamsUsed = INT_MAX;
    edges.trinketsCollected = INT_MAX;
    edges.trinketsSpawned = INT_MAX;
    edges.maxMultiplier = INT_MAX;
    const RunStats runs[] = {RunStats(), plausibleRun(), edges};
    for (const RunStats& run : runs) {
        EXPECT_EQ(sanitizedRunStats(run), run);
    }
}

TEST(RunStats, ImpossibleFieldsTakeTheirEmptyValueAlone) {
    struct Case {
        const char* name;
        void (*spoil)(RunStats&);
        void (*reset)(RunStats&);
    };
    const Case cases[] = {
        {"startWave off checkpoint", [](RunStats& r) { r.startWave = 5; }, [](RunStats& r) { r.startWave = 0; }},
        {"startWave past the last", [](RunStats& r) { r.startWave = 30; }, [](RunStats& r) { r.startWave = 0; }},
        {"startWave negative", [](RunStats& r) { r.startWave = -10; }, [](RunStats& r) { r.startWave = 0; }},
        {"lastWave 30", [](RunStats& r) { r.lastWave = 30; }, [](RunStats& r) { r.lastWave = 0; }},
        {"lastWave negative", [](RunStats& r) { r.lastWave = -1; }, [](RunStats& r) { r.lastWave = 0; }},
        {"lastWave INT_MAX", [](RunStats& r) { r.lastWave = INT_MAX; }, [](RunStats& r) { r.lastWave = 0; }},
        {"zones negative", [](RunStats& r) { r.zones = -1; }, [](RunStats& r) { r.zones = 0; }},
        {"zones INT_MAX", [](RunStats& r) { r.zones = INT_MAX; }, [](RunStats& r) { r.zones = 0; }},
        {"maxMultiplier 0", [](RunStats& r) { r.maxMultiplier = 0; }, [](RunStats& r) { r.maxMultiplier = 1; }},
        {"maxMultiplier INT_MIN", [](RunStats& r) { r.maxMultiplier = INT_MIN; }, [](RunStats& r) { r.maxMultiplier = 1; }},
        {"kills negative", [](RunStats& r) { r.kills = -5; }, [](RunStats& r) { r.kills = 0; }},
        {"superbeams negative", [](RunStats& r) { r.superbeamsUsed = -1; }, [](RunStats& r) { r.superbeamsUsed = 0; }},
        {"collected negative", [](RunStats& r) { r.trinketsCollected = INT_MIN; }, [](RunStats& r) { r.trinketsCollected = 0; }},
        {"spawned negative", [](RunStats& r) { r.trinketsSpawned = -4; }, [](RunStats& r) { r.trinketsSpawned = 0; }},
    };
    for (const Case& c : cases) {
        RunStats spoiled = plausibleRun();
        c.spoil(spoiled);
        RunStats expected = plausibleRun();
        c.reset(expected);
        EXPECT_EQ(sanitizedRunStats(spoiled), expected) << c.name;
    }
}
