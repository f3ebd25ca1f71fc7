// The Waves mode: the thirty scripted waves played one after another, then the end of the run.
#include "game/waves_mode.h"

#include "app/music_tracks.h"
#include "app/settings.h"
#include "game/effects/hud_effects.h"
#include "game/end_of_run.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/run_stats.h"
#include "game/sound_cues.h"
#include "game/spawn_data.h"
#include "game/trinket.h"
#include "game/wave_script.h"
#include "text/format.h"

#include <algorithm>

namespace {

constexpr int kWavesLives = 3;
// Waves 0-9 play track 1, 10-19 track 2, 20-29 track 3.
constexpr int kFirstWavesTrack = 1;
// Caps the offset added to kFirstWavesTrack, so musicTrack never goes past track 3.
constexpr int kLastWavesTrackOffset = 2;
constexpr int kWavesPerTrack = 10;

}  // namespace

WavesMode::WavesMode(int startWave) : waveIndex(startWave) {}

WavesMode::~WavesMode() { delete schedule; }

GameModeType WavesMode::type() const { return GameModeWaves; }

void WavesMode::begin(Game* game) {
    this->game = game;
    game->runStats.startWave = waveIndex;
    startWave();
}

// Replaces the previous wave's schedule, raises the saved highest wave when this one is new, and
// clears both targets so only what group 0 sets counts. Group 0 runs here rather than in
// launchReady and reports the trinkets it placed and the quota; the shortfall is dropped at once.
// A quota of 3 with one placed drops 2; a group that places 3 or more drops none.
void WavesMode::startWave() {
    delete schedule;
    schedule = new SpawnSchedule(game, waveScriptFor(waveIndex, game->hints.active));
    if (waveIndex > gSettings.highestWave) {
        gSettings.highestWave = waveIndex;
        requestSave(SaveLevelSettings);
    }
    game->runStats.lastWave = waveIndex;
    waveEnded = false;
    game->asteroidTarget = 0;
    game->patrolStationTarget = 0;

    int placed = 0;
    int quota = kDefaultTrinketQuota;
    if (!schedule->groups.empty()) {
        game->runScriptGroup(schedule->groups[0], schedule->id, &placed, &quota);
        // Marked so launchReady never runs group 0 a second time.
        schedule->groups[0].launched = true;
    }
    const int drops = quota - placed;
    if (drops > 0) game->dropTrinkets(game->enemies, drops);

    // Group 0's targets take effect now in both directions; later ones only through the top-up.
    game->setEnemyCount(int(EnemyType::Asteroid), game->asteroidTarget);
    game->setEnemyCount(int(EnemyType::PatrolStation), game->patrolStationTarget);
}

bool WavesMode::isWaveDone() const {
    if (!schedule || !schedule->allLaunched()) return false;
    for (const Enemy* enemy : game->pendingSpawns) {
        if (enemy->isRequired()) return false;
    }
    const bool lastWave = waveIndex == kLastWaveIndex;
    // On the last wave every trinket holds it; on the others only required ones or those still
    // waiting to appear.
    if (lastWave && !game->trinkets.empty()) return false;
    for (const Trinket* trinket : game->trinkets) {
        if (trinket->required || trinket->spawnDelay > 0.0f) return false;
    }
    // Dying enemies still hold the wave until they are removed.
    for (const Enemy* enemy : game->enemies) {
        if (enemy->isRequired()) return false;
    }
    return true;
}

bool WavesMode::isComplete() const {
    // A lost game is never complete, even when the last wave's field is empty.
    return !isGameOver() && waveIndex == kLastWaveIndex && isWaveDone();
}

bool WavesMode::isGameOver() const { return game && game->player.lives < 0; }

int WavesMode::initialLives() const { return kWavesLives; }

void WavesMode::beginWaveComplete() {
    game->transition = TransitionKind::WaveComplete;
    game->transitionTime = 0.0f;
    waveEnded = true;
    for (Enemy* enemy : game->enemies) {
        const int type = enemy->typeId();
        if (type == int(EnemyType::PatrolStationPath) || type == int(EnemyType::BorderBeamer)) {
            game->killEnemy(enemy, false);
        }
    }
    playCue("wave_complete");
}

// Until the wave is done, only ready groups launch. Afterwards waveEnded lets beginWaveComplete
// run a single time, and the next wave starts only once the transition has returned to None.
void WavesMode::update(float) {
    if (!isWaveDone()) {
        if (schedule) schedule->launchReady();
        return;
    }
    if (isComplete()) {
        updateEndOfRun();
        return;
    }
    if (!waveEnded) beginWaveComplete();
    // There is no wave after the last: a lost game whose last wave is done stays on it.
    if (game->transition == TransitionKind::None && waveIndex < kLastWaveIndex) {
        ++waveIndex;
        // The banner shows the one-based number, so wave index 4 is announced as 5.
        spawnWaveBanner(*game, waveIndex + 1, getString(StrHudWave));
        startWave();
    }
}

void WavesMode::updateEndOfRun() {
    if (!waveEnded) {
        game->transition = TransitionKind::EndOfRun;
        game->transitionTime = 0.0f;
        waveEnded = true;
    }
    // Runs on every step of the finale, so anything that appears after its first step is removed
    // as well.
    for (Enemy* enemy : game->enemies) game->killEnemy(enemy, false);
    // At most one cue per step, in table order.
    if (nextEndCue < kEndSequenceCueCount && game->transitionTime >= kEndSequenceCues[nextEndCue].start) {
        playCue(kEndSequenceCues[nextEndCue].eventName);
        ++nextEndCue;
    }
}

unsigned int WavesMode::musicTrack() {
    if (isComplete()) return 0;
    // Wave index 14 gives 14 / 10 = 1 and plays gMusicTracks[2]; index 29 gives 2 and
    // gMusicTracks[3]. A completed run plays 0.
    return gMusicTracks[kFirstWavesTrack + std::min(waveIndex / kWavesPerTrack, kLastWavesTrackOffset)];
}
