// Wave scripts: reading their words, splitting them into groups and running a group's actions.
#include "game/wave_script.h"

#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/patrol_station_spawn.h"
#include "game/trinket.h"

#include <cassert>

// Increased by each schedule built, so the first schedule gets id 1; enemies carry this id, which
// keeps counts per schedule.
int gLastScheduleId = 0;

namespace {

// Needs at least one word from first on and an even count; e.g. {1, 3, 2, 5} from 0 gives two
// pairs, and an empty or odd tail returns false with pairs left cleared.
bool readPairs(const std::vector<int>& arguments, std::size_t first, std::vector<SpawnPair>& pairs) {
    pairs.clear();
    if (arguments.size() <= first || (arguments.size() - first) % 2 != 0) return false;
    for (std::size_t i = first; i < arguments.size(); i += 2) pairs.push_back({arguments[i], arguments[i + 1]});
    return true;
}

// Appends one instruction, tag first, to a word list.
void appendInstruction(std::vector<int>& words, int tag, const std::vector<int>& arguments) {
    words.push_back(tag);
    words.insert(words.end(), arguments.begin(), arguments.end());
}

}  // namespace

// Words carrying kScriptTagBit start an instruction; all other words are its arguments.
bool isScriptTagWord(int word) { return (word & kScriptTagBit) != 0; }

// Relies on the condition tags being numbered consecutively from WhenRequiredLeft to AfterGroup.
bool isConditionTag(int tag) {
    return tag >= int(ScriptTag::WhenRequiredLeft) && tag <= int(ScriptTag::AfterGroup);
}

// Argument words before the first tag are skipped; e.g. for [T, 4, 5, U] the call returns T with
// {4, 5} and leaves position at U, ready for the next call.
bool nextScriptInstruction(const WaveScript& script, int& tag, std::vector<int>& arguments,
                           std::size_t& position) {
    while (position < script.size() && !isScriptTagWord(script[position])) ++position;
    if (position >= script.size()) return false;
    tag = script[position++];
    arguments.clear();
    while (position < script.size() && !isScriptTagWord(script[position])) arguments.push_back(script[position++]);
    return true;
}

// The minimum number of argument words; extra words are allowed, and -1 means no count is checked.
int fixedArgumentCount(int tag) {
    switch (ScriptTag(tag)) {
    case ScriptTag::AsteroidTarget:
    case ScriptTag::PatrolStationTarget:
    case ScriptTag::TrinketQuota:
    case ScriptTag::DropTrinkets:
    case ScriptTag::NewGroup:
    case ScriptTag::WhenRequiredLeft:
    case ScriptTag::WhenTrinketsLeft:
    case ScriptTag::AfterGroup:
        return 1;
    case ScriptTag::MissileEmitterAt:
    case ScriptTag::WhenTypeLeft:
        return 2;
    case ScriptTag::PatrolStationPath:
        return 6;
    default:
        return -1;
    }
}

// Spawn and cluster instructions need well-formed pairs; other tags only need their fixed count.
bool isReadableInstruction(int tag, const std::vector<int>& arguments) {
    std::vector<SpawnPair> pairs;
    float delay = 0.0f;
    switch (ScriptTag(tag)) {
    case ScriptTag::Spawn:
        return readSpawnArguments(arguments, delay, pairs);
    case ScriptTag::SpawnCluster:
        return readClusterArguments(arguments, pairs);
    case ScriptTag::NewGroup:
        return true;  // its label is never read
    default: {
        const int count = fixedArgumentCount(tag);
        return count < 0 || int(arguments.size()) >= count;
    }
    }
}

// An optional prefix of the delay marker and one delay word comes first; e.g. [marker, 3, a, b]
// gives delay 3 and one pair, while [marker] alone fails.
bool readSpawnArguments(const std::vector<int>& arguments, float& delay, std::vector<SpawnPair>& pairs) {
    delay = 0.0f;
    std::size_t first = 0;
    if (!arguments.empty() && arguments[0] == kSpawnDelayMarker) {
        if (arguments.size() < 2) return false;
        delay = float(arguments[1]);
        first = 2;
    }
    return readPairs(arguments, first, pairs);
}

bool readClusterArguments(const std::vector<int>& arguments, std::vector<SpawnPair>& pairs) {
    return readPairs(arguments, 0, pairs);
}

// Never fails: words may come in any order, the marker sets required, and every other word sets
// the delay, so the last such word wins.
void readPlaceTrinketArguments(const std::vector<int>& arguments, float& delay, bool& required) {
    delay = 0.0f;
    required = false;
    for (int word : arguments) {
        if (word == kRequiredTrinketMarker) required = true;
        else delay = float(word);
    }
}

// An unreadable instruction stops debug builds at the assert and is skipped in release.
SpawnSchedule::SpawnSchedule(Game* game, const WaveScript& script) : game(game) {
    ScheduleGroup current;
    std::vector<int> arguments;
    std::size_t position = 0;
    int tag = 0;
    while (nextScriptInstruction(script, tag, arguments, position)) {
        // NewGroup closes the group even when it is empty, so a script starting with NewGroup gets
        // an empty group 0 that launches at once and does nothing.
        if (tag == int(ScriptTag::NewGroup)) {
            groups.push_back(current);
            current = ScheduleGroup();
            continue;
        }
        const bool readable = isReadableInstruction(tag, arguments);
        assert(readable && "malformed wave script instruction");
        if (!readable) continue;
        appendInstruction(isConditionTag(tag) ? current.conditions : current.actions, tag, arguments);
    }
    // A trailing group with conditions but no actions is dropped.
    if (!current.actions.empty()) groups.push_back(current);
    // Runs after every group exists, because AfterGroup may name a later group.
    dropBadGroupReferences();
    id = ++gLastScheduleId;
}

SpawnSchedule::~SpawnSchedule() = default;

// Rebuilds each condition list without AfterGroup entries naming an out-of-range group; the
// argument exists because only readable conditions were stored.
void SpawnSchedule::dropBadGroupReferences() {
    for (ScheduleGroup& group : groups) {
        std::vector<int> kept;
        std::vector<int> arguments;
        std::size_t position = 0;
        int tag = 0;
        while (nextScriptInstruction(group.conditions, tag, arguments, position)) {
            const bool valid = tag != int(ScriptTag::AfterGroup) || isGroupIndex(arguments[0]);
            assert(valid && "AfterGroup names a group the script does not have");
            if (valid) appendInstruction(kept, tag, arguments);
        }
        group.conditions = kept;
    }
}

bool SpawnSchedule::isGroupIndex(int index) const { return index >= 0 && index < int(groups.size()); }

// Readiness is decided for all groups before any is launched, so a group waiting on one launched
// in this call starts only on a later call.
void SpawnSchedule::launchReady() {
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!groups[i].launched && isGroupReady(groups[i])) ready.push_back(i);
    }
    for (std::size_t i : ready) {
        game->runScriptGroup(groups[i], id, nullptr, nullptr);
        groups[i].launched = true;
    }
}

// Every condition must hold, so a group with none is ready on the first call.
bool SpawnSchedule::isGroupReady(const ScheduleGroup& group) const {
    std::vector<int> arguments;
    std::size_t position = 0;
    int tag = 0;
    while (nextScriptInstruction(group.conditions, tag, arguments, position)) {
        if (!conditionHolds(tag, arguments)) return false;
    }
    return true;
}

bool SpawnSchedule::allLaunched() const {
    for (const ScheduleGroup& group : groups) {
        if (!group.launched) return false;
    }
    return true;
}

// Each count condition holds once the count drops to the given number or below; AfterGroup holds
// as soon as the named group has launched, not when it has finished.
bool SpawnSchedule::conditionHolds(int tag, const std::vector<int>& arguments) const {
    // A condition whose words are short is refused like a malformed action: it does not hold back.
    const bool readable = isReadableInstruction(tag, arguments);
    assert(readable && "malformed wave script condition");
    if (!readable) return true;
    switch (ScriptTag(tag)) {
    case ScriptTag::WhenRequiredLeft:
        return countRequiredLeft() <= arguments[0];
    case ScriptTag::WhenTypeLeft:
        return game->countEnemies(arguments[0], id) <= arguments[1];
    case ScriptTag::WhenTrinketsLeft:
        // Counts every trinket in the game, not just this schedule's.
        return int(game->trinkets.size()) <= arguments[0];
    case ScriptTag::AfterGroup: {
        const bool valid = isGroupIndex(arguments[0]);
        assert(valid && "AfterGroup names a group the script does not have");
        return !valid || groups[arguments[0]].launched;
    }
    default:
        return true;
    }
}

int SpawnSchedule::countRequiredLeft() const {
    // Dying enemies still count until they are removed; pending spawns do not.
    int total = 0;
    for (const Enemy* enemy : game->enemies) {
        if (enemy->scheduleId == id) ++total;
    }
    // Enemies of this schedule less those the game counts as optional.
    return total - game->countOptionalEnemies(id);
}

void Game::runScriptGroup(const ScheduleGroup& group, int scheduleId, int* placedCount, int* quota) {
    // spawnedThisStep is raised only by what actually builds an enemy (spawnEnemy and the path
    // stations below), so a group that only places trinkets stays silent.
    if (quota) *quota = kDefaultTrinketQuota;
    std::vector<int> arguments;
    std::vector<SpawnPair> pairs;
    std::size_t position = 0;
    int tag = 0;
    while (nextScriptInstruction(group.actions, tag, arguments, position)) {
        const bool readable = isReadableInstruction(tag, arguments);
        assert(readable && "malformed wave script instruction");
        if (!readable) continue;
        switch (ScriptTag(tag)) {
        case ScriptTag::AsteroidTarget:
            asteroidTarget = arguments[0];
            break;
        case ScriptTag::PatrolStationTarget:
            patrolStationTarget = arguments[0];
            break;
        case ScriptTag::MissileEmitterAt: {
            // Positions and boxes are given in percent of the arena.
            const Vec2 at{arguments[0] / 100.0f * kArenaWidth, arguments[1] / 100.0f * kArenaHeight};
            spawnEnemy(int(EnemyType::MissileEmitter), scheduleId, at, 0.0f);
            break;
        }
        case ScriptTag::PatrolStationPath: {
            // The four words are two opposite corners in percent, turned into a position and a
            // size.
            const Rect box{arguments[0] / 100.0f * kArenaWidth, arguments[1] / 100.0f * kArenaHeight,
                           (arguments[2] - arguments[0]) / 100.0f * kArenaWidth,
                           (arguments[3] - arguments[1]) / 100.0f * kArenaHeight};
            Enemy* station = buildPatrolStationOnPath(this, scheduleId, arguments[4], arguments[5] / 100.0f, box);
            if (station) {
                // Only a station that was actually built is added and flagged.
                enemies.push_back(station);
                spawnedThisStep = true;
            }
            break;
        }
        case ScriptTag::Spawn: {
            float delay = 0.0f;
            readSpawnArguments(arguments, delay, pairs);
            for (const SpawnPair& pair : pairs) {
                // Each pair adds its count of enemies with no set position, all sharing the
                // instruction's delay.
                for (int i = 0; i < pair.count; ++i) spawnEnemy(pair.type, scheduleId, std::nullopt, delay);
            }
            break;
        }
        case ScriptTag::SpawnCluster: {
            readClusterArguments(arguments, pairs);
            // One random centre serves every member of the cluster.
            const Vec2 centre = randomArenaPoint(true);
            for (const SpawnPair& pair : pairs) {
                for (int i = 0; i < pair.count; ++i) {
                    const Vec2 p = clusterMemberPosition(pair.type, centre.x, centre.y);
                    spawnEnemy(pair.type, scheduleId, p, 0.0f);
                }
            }
            break;
        }
        case ScriptTag::PlaceTrinket: {
            float delay = 0.0f;
            bool required = false;
            readPlaceTrinketArguments(arguments, delay, required);
            // The constructor draws the pulse phase and takes the game time as its spawn time.
            Trinket* trinket = new Trinket(this, TrinketKind::Cube);
            trinket->position = freeTrinketPosition();
            trinket->spawnDelay = delay;
            trinket->required = required;
            trinkets.push_back(trinket);
            // Statistics count the trinket's value, 4 per cube, not the number of trinkets.
            runStats.trinketsSpawned += trinketValue(TrinketKind::Cube);
            if (placedCount) ++*placedCount;
            break;
        }
        case ScriptTag::TrinketQuota:
            if (quota) *quota = arguments[0];
            break;
        case ScriptTag::DropTrinkets:
            dropTrinkets(enemies, arguments[0]);
            break;
        default:
            break;
        }
    }
}
