// Recipes of signals and moments: pickups, interface ticks, fanfares and the end-of-run sequence.
#pragma once

#include "tools/audio_synth.h"

// Ten pickup chimes on a rising scale; step 0 is the lowest ("4"), step 9 the highest ("13").
constexpr int kPickupChimeCount = 10;
AudioBuffer renderPickupChime(int step);

AudioBuffer renderTrinketSpawn();
AudioBuffer renderTrinketMissed();
AudioBuffer renderSuperbeamReady();
AudioBuffer renderComboUp();
AudioBuffer renderWaveComplete();
AudioBuffer renderHighScore();
AudioBuffer renderGameOver();
AudioBuffer renderMenuConfirm();
AudioBuffer renderUiHover();
AudioBuffer renderEndLevelWarp();
AudioBuffer renderEndLevelWarpFull();
AudioBuffer renderEndFlash();
AudioBuffer renderEndPowerup();
