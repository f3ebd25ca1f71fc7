// The Endless mode: zones of enemy groups paced by the threat on the field, until the lives run out.
#include "game/endless_mode.h"

#include "app/music_tracks.h"
#include "engine/random.h"
#include "game/border_beamer_pair.h"
#include "game/effects/hud_effects.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/trinket.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Runs the Endless mode over the zones of gEndlessZones, each locked, unlocked or retired, with
// the highest unlocked one as the current zone. begin unlocks the first zone and starts a group;
// each update launches the ready script groups, drops finished ones, advances the zone once its
// duration has passed, retires older zones with nothing left running, paces new groups by the
// threat already on the field and spends a trinket budget earned from kills. The music follows the
// number of zones reached but changes only inside a track's switch windows.
constexpr int kEndlessLives = 2;
constexpr float kPacingPeriod = 0.5f;
constexpr float kTrinketCheckPeriod = 2.0f;
// After a zone change the next pacing check starts a group at once.
constexpr float kLongSinceGroup = 999.0f;
constexpr float kShortestInterval = 0.4f;
constexpr float kLongestIntervalFactor = 1.3f;
// Falling short of the target counts more than going over it.
constexpr float kShortfallFactor = 1.2f;
constexpr int kBudgetDrops = 3;
// Field and carried trinket value is counted in quarter cubes.
constexpr float kValueScale = 0.25f;
constexpr float kFullField = 3.0f;
constexpr float kFullFieldAndCarried = 4.0f;
constexpr float kCarrierShare = 0.35f;
// A cube whose life runs out counts less: lifetime x 0.125 below 0.875 counts from 0.5 to 1.
constexpr float kCubeLifeScale = 0.125f;
constexpr float kCubeFading = 0.875f;
// Zones up to this many reached play the first track, up to the second limit the second.
constexpr int kFirstTrackZones = 3;
constexpr int kSecondTrackZones = 8;
constexpr int kFirstEndlessTrack = 4;

// Enemies from the current zone count fully, those from zones one away half, two away a quarter,
// further away not at all.
float zoneDistanceFactor(int distance) {
    switch (std::abs(distance)) {
    case 0:
        return 1.0f;
    case 1:
        return 0.5f;
    case 2:
        return 0.25f;
    default:
        return 0.0f;
    }
}

// The zone must be an element of gEndlessZones, because its index comes from pointer subtraction.
int zoneIndex(const EndlessZone& zone) {
    return int(&zone - gEndlessZones.data());
}

// The first cap entry for the type, or 0 when the zone caps nothing for it.
int capFor(const EndlessZone& zone, int type) {
    for (const auto& cap : zone.weightCaps) {
        if (cap.first == type) {
            return cap.second;
        }
    }
    return 0;
}

float fieldTrinketValue(const Trinket& trinket) {
    if (trinket.kind == TrinketKind::Diamond) {
        return kValueScale;
    }
    const float c = trinket.lifetime * kCubeLifeScale;
    // For example a cube with lifetime 3.5 gives c = 0.4375 and counts 0.75; from lifetime 7 on it
    // counts 1, while a diamond always counts 0.25.
    return c < kCubeFading ? (c / kCubeFading) * 0.5f + 0.5f : 1.0f;
}

unsigned int wantedTrack(int zonesReached) {
    int offset = 2;
    if (zonesReached <= kFirstTrackZones) {
        offset = 0;
    } else if (zonesReached <= kSecondTrackZones) {
        offset = 1;
    }
    // zonesReached 0–3 picks gMusicTracks[4], 4–8 gMusicTracks[5], 9 and more gMusicTracks[6].
    return gMusicTracks[kFirstEndlessTrack + offset];
}

// The Endless record of the playing track, or null when something else plays.
const EndlessMusicTrack* playingEndlessTrack() {
    const EndlessMusicTrack* tracks = endlessMusicTracks();
    for (int i = 0; i < kEndlessTrackCount; ++i) {
        if (gMusicTracks[tracks[i].trackIndex] == gCurrentMusicTrack) {
            return &tracks[i];
        }
    }
    return nullptr;
}

bool inSwitchWindow(const EndlessMusicTrack& track, float trackTime) {
    // Wraps the play time into one loop: with trackTime 134.3 and period 120, t is 14.3, inside
    // the first window if kMusicSwitchWindow is at least 0.05.
    const float t = trackTime - std::floor(trackTime / track.loopPeriod) * track.loopPeriod;
    for (float s : track.switchTimes) {
        if (s <= t && t <= s + kMusicSwitchWindow) {
            return true;
        }
    }
    return false;
}

} // namespace

// The tables are function-local statics built on the first call; all three tracks loop every 120 s
// and share switch points 15 s apart, and their indices 4, 5, 6 are the ones wantedTrack picks
// from.
const EndlessMusicTrack* endlessMusicTracks() {
    static const std::vector<float> kSwitchTimes = {14.25f, 29.25f, 44.25f, 59.25f,
                                                    74.25f, 89.25f, 104.25f, 119.25f};
    static const EndlessMusicTrack kTracks[kEndlessTrackCount] = {
        {kFirstEndlessTrack, 120.0f, kSwitchTimes},
        {kFirstEndlessTrack + 1, 120.0f, kSwitchTimes},
        {kFirstEndlessTrack + 2, 120.0f, kSwitchTimes},
    };
    return kTracks;
}

float endlessGroupInterval(const EndlessZone& zone, int liveWeight) {
    const float target = float(zone.targetWeight);
    float d = float(liveWeight) - target;
    if (d < 0.0f) {
        d *= kShortfallFactor;
    }
    const float interval = zone.groupInterval * (1.0f + d / target);
    if (interval < kShortestInterval) {
        return kShortestInterval;
    }
    return std::min(interval, kLongestIntervalFactor * zone.groupInterval);
}

// Every zone starts locked and the chosen track is that for zero zones reached; the call builds
// the static track tables.
EndlessMode::EndlessMode() : zoneState(kEndlessZoneCount, kZoneLocked), chosenTrack(wantedTrack(0)) {
    endlessMusicTracks();
}

// Each active group owns its schedule through a raw pointer.
EndlessMode::~EndlessMode() {
    for (ActiveGroup& group : activeGroups) {
        delete group.schedule;
    }
    activeGroups.clear();
}

GameModeType EndlessMode::type() const { return GameModeEndless; }

// False until begin sets game.
bool EndlessMode::isGameOver() const { return game != nullptr && game->player.lives < 0; }

bool EndlessMode::isComplete() const { return false; }

int EndlessMode::initialLives() const { return kEndlessLives; }

// Retired zones are skipped; -1 means no zone has been unlocked.
int EndlessMode::currentZoneIndex() const {
    for (int i = int(zoneState.size()) - 1; i >= 0; --i) {
        if (zoneState[std::size_t(i)] == kZoneUnlocked) {
            return i;
        }
    }
    return -1;
}

// The targets are zeroed first, so they stay 0 if no zone can be unlocked.
void EndlessMode::begin(Game* owner) {
    game = owner;
    game->asteroidTarget = 0;
    game->patrolStationTarget = 0;
    unlockNextZone();
    const int current = currentZoneIndex();
    if (current >= 0) {
        startGroup(gEndlessZones[std::size_t(current)]);
    }
}

void EndlessMode::unlockNextZone() {
    // Zones unlock in order, so the first locked entry is the next zone; with none left nothing
    // changes, not even zoneTime or the targets.
    auto locked = std::find(zoneState.begin(), zoneState.end(), kZoneLocked);
    if (locked == zoneState.end()) {
        return;
    }
    *locked = kZoneUnlocked;
    const EndlessZone& zone = gEndlessZones[std::size_t(locked - zoneState.begin())];
    zoneTime = 0.0f;
    game->asteroidTarget = zone.asteroidTarget;
    game->patrolStationTarget = zone.patrolStationTarget;
    game->setEnemyCount(int(EnemyType::Asteroid), game->asteroidTarget);
    game->setEnemyCount(int(EnemyType::PatrolStation), game->patrolStationTarget);
    setBorderBeamers(zone.borderBeamerPair > 0);
}

void EndlessMode::setBorderBeamers(bool on) {
    if (on) {
        // kAnySchedule counts every border beamer, so a second pair is never added while one
        // exists.
        if (game->countEnemies(int(EnemyType::BorderBeamer), kAnySchedule) == 0) {
            appendBorderBeamerPair(*game, kNoSchedule, 0.0f);
        }
        return;
    }
    for (Enemy* enemy : game->enemies) {
        if (enemy->typeId() == int(EnemyType::BorderBeamer)) {
            game->killEnemy(enemy, false);
        }
    }
}

const SpawnGroupDef* EndlessMode::pickGroup(const EndlessZone& zone) const {
    // A group is left out when any of its types already holds as much live threat as its cap,
    // counted over the whole field, and ids without a definition are skipped. The rest are drawn
    // by weight: with weights 1 and 3 the total is 4, a draw below 1 picks the first group and
    // anything else the second. Null means no eligible group has a positive weight.
    std::vector<std::pair<const SpawnGroupDef*, float>> eligible;
    for (const auto& entry : zone.groups) {
        const SpawnGroupDef* group = findSpawnGroup(entry.first);
        if (group == nullptr) {
            continue;
        }
        bool capped = false;
        for (int type : group->types) {
            const int cap = capFor(zone, type);
            capped = capped || (cap > 0 && typeWeight(type) >= cap);
        }
        if (!capped) {
            eligible.emplace_back(group, entry.second);
        }
    }
    // The total is summed as the walk sums, so a draw equal to the total still finds a group.
    float total = 0.0f;
    const SpawnGroupDef* lastPositive = nullptr;
    for (const auto& candidate : eligible) {
        if (candidate.second > 0.0f) {
            total += candidate.second;
            lastPositive = candidate.first;
        }
    }
    if (lastPositive == nullptr) {
        return nullptr;
    }
    const float r = randomUnit() * total;
    float sum = 0.0f;
    for (const auto& candidate : eligible) {
        if (candidate.second <= 0.0f) {
            continue;
        }
        sum += candidate.second;
        if (sum > r) {
            return candidate.first;
        }
    }
    return lastPositive;
}

bool EndlessMode::startGroup(const EndlessZone& zone) {
    const SpawnGroupDef* def = pickGroup(zone);
    if (def == nullptr) {
        return false;
    }
    ActiveGroup group;
    group.id = def->id;
    group.types = def->types;
    group.script = def->script;
    group.schedule = new SpawnSchedule(game, group.script);
    group.zone = &zone;
    // The schedule pointer is taken before the move into the vector, so it stays usable whether or
    // not the vector reallocates.
    SpawnSchedule* schedule = group.schedule;
    activeGroups.push_back(std::move(group));
    // The script's first group runs at once and is marked launched; the later ones are launched by
    // launchReady in update.
    if (!schedule->groups.empty()) {
        game->runScriptGroup(schedule->groups[0], schedule->id, nullptr, nullptr);
        schedule->groups[0].launched = true;
    }
    return true;
}

// Null for enemies that no active group started.
const EndlessZone* EndlessMode::zoneOf(const Enemy* enemy) const {
    for (const ActiveGroup& group : activeGroups) {
        if (group.schedule->id == enemy->scheduleId) {
            return group.zone;
        }
    }
    return nullptr;
}

int EndlessMode::typeWeight(int type) const {
    int sum = 0;
    for (const Enemy* enemy : game->enemies) {
        if (enemy->typeId() == type) {
            sum += enemy->threatWeight();
        }
    }
    return sum;
}

// Enemies with no active group count as if they came from this zone. For example in zone 2, three
// enemies of weight 4 from zones 2, 1 and 5 give 4 + 2 + 0 = 6; the sum is truncated to int.
int EndlessMode::liveWeight(const EndlessZone& zone) const {
    const int z = zoneIndex(zone);
    float sum = 0.0f;
    for (const Enemy* enemy : game->enemies) {
        const EndlessZone* from = zoneOf(enemy);
        const int e = from != nullptr ? zoneIndex(*from) : z;
        sum += float(enemy->threatWeight()) * zoneDistanceFactor(e - z);
    }
    return int(sum);
}

// No drop while the SUPERBEAM runs, when the field holds 3 or more, when carried value reaches 3,
// or field plus carried reaches 4. Otherwise a drop needs fewer than 35% of possible carriers to
// carry: 1 of 4 gives 0.25 and drops. With no possible carrier the ratio is 1, so nothing drops.
bool EndlessMode::shouldDropTrinket() const {
    if (game->player.superbeamRunning()) {
        return false;
    }
    float field = 0.0f;
    for (const Trinket* trinket : game->trinkets) {
        field += fieldTrinketValue(*trinket);
    }
    if (field >= kFullField) {
        return false;
    }
    float carried = 0.0f;
    int carrying = 0;
    int possible = 0;
    for (const Enemy* enemy : game->enemies) {
        const int value = enemy->carriedValue();
        carried += float(value) * kValueScale;
        if (value > 0) {
            ++carrying;
        }
        if (value > 0 || enemy->canCarryTrinket()) {
            ++possible;
        }
    }
    const float ratio = possible > 0 ? float(carrying) / float(possible) : 1.0f;
    if (carried >= kFullField || carried + field >= kFullFieldAndCarried) {
        return false;
    }
    return ratio < kCarrierShare;
}

// Each kill adds its threat weight; spendTrinketBudget caps and spends it.
void EndlessMode::onEnemyKilled(Enemy* enemy) { trinketBudget += enemy->threatWeight(); }

bool EndlessMode::scheduleHasEnemies(int scheduleId) const {
    for (const Enemy* enemy : game->enemies) {
        if (enemy->scheduleId == scheduleId) {
            return true;
        }
    }
    return false;
}

void EndlessMode::removeFinishedGroups() {
    // A group is finished when its schedule has launched everything and none of its enemies
    // remain. Removal swaps the last group into the slot without advancing i, so the moved group
    // is checked too and order is not kept.
    for (std::size_t i = 0; i < activeGroups.size();) {
        ActiveGroup& group = activeGroups[i];
        if (!group.schedule->allLaunched() || scheduleHasEnemies(group.schedule->id)) {
            ++i;
            continue;
        }
        delete group.schedule;
        if (i + 1 < activeGroups.size()) {
            group = std::move(activeGroups.back());
        }
        activeGroups.pop_back();
    }
}

// An unlocked zone other than the current one retires once no active group points at it.
void EndlessMode::retireIdleZones() {
    const int current = currentZoneIndex();
    for (int i = 0; i < int(zoneState.size()); ++i) {
        if (i == current || zoneState[std::size_t(i)] != kZoneUnlocked) {
            continue;
        }
        const EndlessZone* zone = &gEndlessZones[std::size_t(i)];
        const bool running = std::any_of(activeGroups.begin(), activeGroups.end(),
                                         [zone](const ActiveGroup& group) { return group.zone == zone; });
        if (!running) {
            zoneState[std::size_t(i)] = kZoneRetired;
        }
    }
}

void EndlessMode::advanceZone() {
    ++zonesReached;
    unlockNextZone();
    // The banner shows zonesReached + 1, so the first advance shows zone 2.
    spawnWaveBanner(*game, zonesReached + 1, getString(StrHudZone));
    game->runStats.zones = zonesReached;
    // A zero timer makes the next pace call check straight away.
    pacingTimer = 0.0f;
    sinceLastGroup = kLongSinceGroup;
}

// sinceLastGroup grows every call, but a start is only considered once per 0.5 s check.
void EndlessMode::pace(float dt, const EndlessZone& zone) {
    sinceLastGroup += dt;
    pacingTimer -= dt;
    if (pacingTimer > 0.0f) {
        return;
    }
    pacingTimer = kPacingPeriod;
    const float interval = endlessGroupInterval(zone, liveWeight(zone));
    // With every group held back by a cap nothing starts, and the next check tries again.
    if (sinceLastGroup >= interval && startGroup(zone)) {
        pacingTimer = kPacingPeriod;
        sinceLastGroup = 0.0f;
    }
}

void EndlessMode::spendTrinketBudget(float dt, const EndlessZone& zone) {
    // The budget is capped at three drops' worth before spending; adding the period keeps the
    // checks on a 2 s cadence, and each check drops at most one trinket.
    trinketBudget = std::min(trinketBudget, kBudgetDrops * zone.trinketCost);
    trinketTimer -= dt;
    if (trinketTimer > 0.0f) {
        return;
    }
    trinketTimer += kTrinketCheckPeriod;
    if (trinketBudget >= zone.trinketCost && shouldDropTrinket()) {
        trinketBudget -= zone.trinketCost;
        game->dropTrinkets(game->enemies, 1);
    }
}

void EndlessMode::update(float dt) {
    if (game == nullptr || currentZoneIndex() < 0) {
        return;
    }
    // Launching and removing come before the zone checks, so a group that finished this frame no
    // longer keeps its zone alive.
    for (ActiveGroup& group : activeGroups) {
        group.schedule->launchReady();
    }
    removeFinishedGroups();
    zoneTime += dt;
    retireIdleZones();
    const EndlessZone& zone = gEndlessZones[std::size_t(currentZoneIndex())];
    // A zone with duration 0 or less never advances.
    if (zone.duration > 0.0f && zoneTime >= zone.duration) {
        advanceZone();
    }
    // Read again because advanceZone may have changed the current zone.
    const EndlessZone& now = gEndlessZones[std::size_t(currentZoneIndex())];
    pace(dt, now);
    spendTrinketBudget(dt, now);
}

unsigned int EndlessMode::musicTrack() {
    const unsigned int wanted = wantedTrack(zonesReached);
    const EndlessMusicTrack* playing = playingEndlessTrack();
    // When the wanted track already plays or no Endless track is playing, the wanted one is taken
    // at once; otherwise the previous choice holds until the playhead enters a switch window.
    if (gCurrentMusicTrack == wanted || playing == nullptr) {
        chosenTrack = wanted;
        return chosenTrack;
    }
    if (inSwitchWindow(*playing, gMusicTrackTime)) {
        chosenTrack = wanted;
    }
    return chosenTrack;
}
