// Recipes of the fight: spawns, kills by tier, hits, enemy charges and shots, power changes.
#pragma once

#include "tools/audio_synth.h"

AudioBuffer renderEnemySpawn();
AudioBuffer renderEnemyKillSmall();
AudioBuffer renderEnemyKill();
AudioBuffer renderEnemyKillLarge();
AudioBuffer renderSuperbeamKill();
AudioBuffer renderPlayerHit();
AudioBuffer renderPlayerDestroyed();
AudioBuffer renderBeamerAim();
AudioBuffer renderBeamerFire();
AudioBuffer renderBorderBeamerAim();
AudioBuffer renderPowerDown();
AudioBuffer renderSuperbeamBegin();
AudioBuffer renderSuperbeamOffline();
AudioBuffer renderSuperbeamNo();
