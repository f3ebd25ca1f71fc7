// Wave scripts: flat word lists of tags and arguments, and the schedule that runs one in groups.
#pragma once

#include <cstddef>
#include <vector>

class Game;

// A word with kScriptTagBit set is a tag; the words after it, up to the next tag, are its arguments.
using WaveScript = std::vector<int>;

constexpr int kScriptTagBit = 0x10000;

enum class ScriptTag : int {
    AsteroidTarget = 0x10001,       // n: the Game's asteroidTarget
    MissileEmitterAt = 0x10002,     // x, y in percent of the arena
    PatrolStationTarget = 0x10003,  // n: the Game's patrolStationTarget
    PatrolStationPath = 0x10004,    // x0, y0, x1, y1 (percent), side, t (percent)
    Spawn = 0x10005,                // optional 998, delay; then pairs count, type
    SpawnCluster = 0x10006,         // pairs count, type around one centre
    PlaceTrinket = 0x10007,         // any of: delay, 999 (required)
    TrinketQuota = 0x10008,         // n: trinkets the wave start drops
    DropTrinkets = 0x10009,         // n
    NewGroup = 0x1000A,             // label (unused): ends the current group
    WhenRequiredLeft = 0x1000B,     // n: at most n required enemies of this schedule remain
    WhenTypeLeft = 0x1000C,         // type, n: at most n live enemies of the type remain
    WhenTrinketsLeft = 0x1000D,     // n: at most n trinkets on the field
    AfterGroup = 0x1000E,           // g: group g of this schedule has been launched
};

// Two-letter tag words, for writing scripts as tables of numbers.
namespace ScriptWords {
constexpr int AT = int(ScriptTag::AsteroidTarget);
constexpr int ME = int(ScriptTag::MissileEmitterAt);
constexpr int PT = int(ScriptTag::PatrolStationTarget);
constexpr int PP = int(ScriptTag::PatrolStationPath);
constexpr int SP = int(ScriptTag::Spawn);
constexpr int CL = int(ScriptTag::SpawnCluster);
constexpr int PL = int(ScriptTag::PlaceTrinket);
constexpr int TQ = int(ScriptTag::TrinketQuota);
constexpr int DT = int(ScriptTag::DropTrinkets);
constexpr int NG = int(ScriptTag::NewGroup);
constexpr int WR = int(ScriptTag::WhenRequiredLeft);
constexpr int WT = int(ScriptTag::WhenTypeLeft);
constexpr int WK = int(ScriptTag::WhenTrinketsLeft);
constexpr int AG = int(ScriptTag::AfterGroup);
} // namespace ScriptWords

constexpr int kSpawnDelayMarker = 998;       // Spawn: the next word is the extra delay in seconds
constexpr int kRequiredTrinketMarker = 999;  // PlaceTrinket: the cube is required
constexpr int kDefaultTrinketQuota = 3;

bool isScriptTagWord(int word);
bool isConditionTag(int tag);

// From position, finds the next tag word, fills tag and its arguments (the words up to the
// following tag or the end) and moves position to that following tag; false when no tag remains.
bool nextScriptInstruction(const WaveScript& script, int& tag, std::vector<int>& arguments,
                           std::size_t& position);

// The fixed argument count of a tag, or -1 for the tags whose count varies (Spawn,
// SpawnCluster, PlaceTrinket) and for unknown tags.
int fixedArgumentCount(int tag);

// Whether an instruction can be read without running past its words: no missing argument,
// whole (count, type) pairs. Extra words after a fixed count are ignored by the readers.
bool isReadableInstruction(int tag, const std::vector<int>& arguments);

struct SpawnPair {
    int count = 0;
    int type = 0;
};

// Spawn: the extra delay (0 without the 998 marker) and the pairs; false when malformed.
bool readSpawnArguments(const std::vector<int>& arguments, float& delay, std::vector<SpawnPair>& pairs);
// SpawnCluster: the pairs; false when malformed.
bool readClusterArguments(const std::vector<int>& arguments, std::vector<SpawnPair>& pairs);
// PlaceTrinket: 999 makes it required, any other number is the delay (the last one counts).
void readPlaceTrinketArguments(const std::vector<int>& arguments, float& delay, bool& required);

// One group of a schedule: its conditions and actions, each kept as tags with their arguments.
struct ScheduleGroup {
    bool launched = false;
    std::vector<int> conditions;
    std::vector<int> actions;
};

// Counts up over the whole process; each new schedule takes the next id, the first being 1.
extern int gLastScheduleId;

// Splits one script into groups and launches each when its conditions hold; every enemy the
// schedule's actions spawn carries its id.
class SpawnSchedule {
public:
    // Malformed instructions (missing arguments, broken pairs, AfterGroup of a group that does
    // not exist) are refused: an assert in debug builds, left out in release builds.
    SpawnSchedule(Game* game, const WaveScript& script);
    ~SpawnSchedule();
    SpawnSchedule(const SpawnSchedule&) = delete;
    SpawnSchedule& operator=(const SpawnSchedule&) = delete;

    // Runs every group that is ready now, in group order; a group made ready by a launch in
    // this call waits for the next call.
    void launchReady();
    bool isGroupReady(const ScheduleGroup& group) const;
    bool allLaunched() const;

    Game* game = nullptr;  // not owned
    int id = 0;
    std::vector<ScheduleGroup> groups;

private:
    // Leaves out every AfterGroup whose group does not exist.
    void dropBadGroupReferences();
    bool isGroupIndex(int index) const;
    bool conditionHolds(int tag, const std::vector<int>& arguments) const;
    int countRequiredLeft() const;
};
