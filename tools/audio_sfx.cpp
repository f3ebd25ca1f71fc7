// The sound-cue files of the audio pack: each file name with the recipe that makes it.
#include "tools/audio_sfx.h"

#include "tools/audio_cleanup.h"
#include "tools/audio_sfx_beams.h"
#include "tools/audio_sfx_combat.h"
#include "tools/audio_sfx_signals.h"

#include <algorithm>

namespace {

// The peak as loud as the game's volume allows, before the headroom.
float volumeCeilingDecibels(const CueSoundRecipe& recipe) {
    return kEffectPeakDecibels - gainToDecibels(std::max(recipe.loudestVolume, 1.0f));
}

std::vector<CueSoundRecipe> buildRecipes() {
    // Headroom where the mix needs it: the beam hums well under the music, the SUPERBEAM's roar
    // about level with it, and kills and spawns, ten or twenty a second, leave the music standing
    // without pushing the mix past full scale. The Beamer's aim is heard by where it speaks, not by
    // its level: it stays under the border beamer's charge. A trinket's sparkle and the level-up
    // chime, dense and bright, land on a SUPERBEAM start as a fight brings them: they leave it
    // room under full scale.
    std::vector<CueSoundRecipe> recipes = {
        {"player_fire", true, renderPlayerFireLoop, 1.0f, 6.0f},
        {"superbeam_fire", true, renderSuperbeamFireLoop, 1.0f, 15.0f},
        {"enemy_borderbeamer_fire", true, renderBorderBeamerFireLoop},
        {"trinket_spawn", false, renderTrinketSpawn, 1.0f, 4.0f},
        {"trinket_missed", false, renderTrinketMissed},
        {"player_hit", false, renderPlayerHit},
        {"superbeam_ready_2", false, renderSuperbeamReady, 1.5f, 5.7f},
        {"superbeam_no", false, renderSuperbeamNo},
        {"superbeam_begin", false, renderSuperbeamBegin, 1.0f, 10.0f},
        {"superbeam_offline", false, renderSuperbeamOffline},
        {"superbeam_kill", false, renderSuperbeamKill, 1.0f, 9.0f},
        {"enemy_spawn", false, renderEnemySpawn, 1.0f, 5.5f},
        {"enemy_kill_med", false, renderEnemyKillSmall},
        {"enemy_kill", false, renderEnemyKill, 1.0f, 7.0f},
        {"enemy_kill_high", false, renderEnemyKillLarge, 1.0f, 2.5f},
        {"beamer_aim", false, renderBeamerAim, 1.0f, 8.5f},
        {"beamer_fire", false, renderBeamerFire},
        {"enemy_borderbeamer_aim", false, renderBorderBeamerAim},
        {"power_down", false, renderPowerDown},
        {"combo_up", false, renderComboUp, 1.0f, 2.0f},
        {"wave_complete", false, renderWaveComplete, 1.5f, 2.17f},
        {"High_score", false, renderHighScore},
        {"game_over", false, renderGameOver},
        {"Player_destroyed", false, renderPlayerDestroyed, 1.5f},
        {"menu_confirm", false, renderMenuConfirm},
        {"UI_Hover", false, renderUiHover},
        {"end_level_warp", false, renderEndLevelWarp},
        {"end_level_warp_full", false, renderEndLevelWarpFull, 1.0f, 1.93f},
        {"end_flash", false, renderEndFlash},
        {"end_powerup_3", false, renderEndPowerup},
    };
    // The pickup chimes are named by the trinket values they once stood for: "4" lowest to "13".
    // They strike at once over the music, so they keep some room under full scale.
    for (int step = 0; step < kPickupChimeCount; ++step) {
        recipes.push_back({std::to_string(4 + step), false, [step] { return renderPickupChime(step); }, 1.0f, 3.5f});
    }
    return recipes;
}

} // namespace

const std::vector<CueSoundRecipe>& cueSoundRecipes() {
    static const std::vector<CueSoundRecipe> recipes = buildRecipes();
    return recipes;
}

float cuePeakDecibels(const CueSoundRecipe& recipe) {
    return volumeCeilingDecibels(recipe) - recipe.headroomDecibels;
}

AudioBuffer renderCueSound(const CueSoundRecipe& recipe) {
    AudioBuffer samples = recipe.render();
    if (recipe.looped) {
        finishLoop(samples);
    } else {
        finishOneShot(samples, volumeCeilingDecibels(recipe));
    }
    if (recipe.headroomDecibels > 0.0f) {
        normalizePeak(samples, decibelsToGain(cuePeakDecibels(recipe)));
    }
    return samples;
}
