// The Waves mode: the thirty scripted waves played one after another, then the end of the run.
#pragma once

#include "game/game_mode.h"

class SpawnSchedule;

class WavesMode : public GameMode {
public:
    // Starts at wave index startWave (0, or a checkpoint's index).
    explicit WavesMode(int startWave);
    ~WavesMode() override;
    WavesMode(const WavesMode&) = delete;
    WavesMode& operator=(const WavesMode&) = delete;

    GameModeType type() const override;
    void begin(Game* game) override;
    void update(float dt) override;
    bool isGameOver() const override;
    bool isComplete() const override;
    int initialLives() const override;
    unsigned int musicTrack() override;

    // Builds the schedule of waveIndex and runs its group 0 at once.
    void startWave();
    // Every group launched, and no required enemy, pending spawn or trinket is left.
    bool isWaveDone() const;
    // Starts the 3-s wave-complete transition and clears the wave's fixtures.
    void beginWaveComplete();
    // The last wave is done: starts the finale once, then clears the field and plays its cues.
    void updateEndOfRun();

    Game* game = nullptr;              // not owned; set by begin
    SpawnSchedule* schedule = nullptr; // owned; the current wave's
    int waveIndex = 0;                 // 0..29; shown as waveIndex + 1
    bool waveEnded = false;            // this wave's end (wave complete or end of run) handled
    int nextEndCue = 0;                // next end-of-run cue to play, 0..9
};
