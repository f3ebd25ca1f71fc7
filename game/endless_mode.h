// The Endless mode: zones of enemy groups paced by the threat on the field, until the lives run out.
#pragma once

#include "game/game_mode.h"
#include "game/spawn_data.h"
#include "game/wave_script.h"

#include <vector>

class Enemy;

// A spawn group running its own schedule; the schedule is owned, the zone is not.
struct ActiveGroup {
    int id = 0;
    std::vector<int> types;
    WaveScript script;
    SpawnSchedule* schedule = nullptr;
    const EndlessZone* zone = nullptr;
};

// One Endless music track: tracks change only shortly after one of its switch points.
struct EndlessMusicTrack {
    int trackIndex = 0;        // into gMusicTracks
    float loopPeriod = 0.0f;   // seconds
    std::vector<float> switchTimes;
};

constexpr int kEndlessTrackCount = 3;
// Seconds after a switch point during which the track may change.
constexpr float kMusicSwitchWindow = 0.4f;
// Zone states.
constexpr int kZoneLocked = 0;
constexpr int kZoneUnlocked = 1;
constexpr int kZoneRetired = 2;

// The three Endless tracks, built on first use.
const EndlessMusicTrack* endlessMusicTracks();

// Seconds between group starts in the zone at the given live weight: shorter below the target
// weight, longer above it, kept within 0.4 s and 1.3 x the zone's interval.
float endlessGroupInterval(const EndlessZone& zone, int liveWeight);

class EndlessMode : public GameMode {
public:
    EndlessMode();
    ~EndlessMode() override;
    EndlessMode(const EndlessMode&) = delete;
    EndlessMode& operator=(const EndlessMode&) = delete;

    GameModeType type() const override;
    void begin(Game* game) override;
    void update(float dt) override;
    bool isGameOver() const override;
    bool isComplete() const override;
    int initialLives() const override;
    unsigned int musicTrack() override;

    // The next locked zone becomes the current one with its fixtures; nothing when none is left.
    void unlockNextZone();
    // Builds a BorderBeamer pair when on and none is live; kills every BorderBeamer when off.
    void setBorderBeamers(bool on);
    // A weighted pick among the zone's groups not held back by a cap; null when none is eligible.
    const SpawnGroupDef* pickGroup(const EndlessZone& zone) const;
    // Starts a picked group with its group 0 run at once; false when no group was eligible.
    bool startGroup(const EndlessZone& zone);
    // The threat weight on the field as the zone (an entry of gEndlessZones) sees it: groups of
    // nearby zones count less.
    int liveWeight(const EndlessZone& zone) const;
    // Whether a bought trinket should drop now, by what the field and the carriers hold.
    bool shouldDropTrinket() const;
    // A kill by the Player fills the trinket budget with the enemy's threat weight.
    void onEnemyKilled(Enemy* enemy);
    // The zone of the active group that made the enemy, or null.
    const EndlessZone* zoneOf(const Enemy* enemy) const;
    // Threat weight of every enemy of the type in the list, dying ones included.
    int typeWeight(int type) const;
    // The highest unlocked zone's index, or -1 before begin.
    int currentZoneIndex() const;

    Game* game = nullptr;                 // not owned; set by begin
    std::vector<ActiveGroup> activeGroups;
    float pacingTimer = 0.5f;             // countdown to the next pacing check
    float sinceLastGroup = 0.0f;
    std::vector<int> zoneState;           // per zone: locked, unlocked or retired
    int zonesReached = 0;                 // the HUD shows zonesReached + 1
    float zoneTime = 0.0f;                // seconds in the current zone
    int trinketBudget = 0;
    float trinketTimer = 2.0f;            // countdown to the next drop check
    unsigned int chosenTrack = 0;         // the last music track answered

private:
    void removeFinishedGroups();
    void retireIdleZones();
    void advanceZone();
    void pace(float dt, const EndlessZone& zone);
    void spendTrinketBudget(float dt, const EndlessZone& zone);
    bool scheduleHasEnemies(int scheduleId) const;
};
