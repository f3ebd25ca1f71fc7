// The sound-cue files of the audio pack: each file name with the recipe that makes it.
#include "tools/audio_sfx.h"

#include "tools/audio_cleanup.h"
#include "tools/audio_sfx_beams.h"
#include "tools/audio_sfx_combat.h"
#include "tools/audio_sfx_signals.h"

#include <algorithm>

namespace {

std::vector<CueSoundRecipe> buildRecipes() {
    std::vector<CueSoundRecipe> recipes = {
        {"player_fire", true, renderPlayerFireLoop},
        {"superbeam_fire", true, renderSuperbeamFireLoop},
        {"enemy_borderbeamer_fire", true, renderBorderBeamerFireLoop},
        {"trinket_spawn", false, renderTrinketSpawn},
        {"trinket_missed", false, renderTrinketMissed},
        {"player_hit", false, renderPlayerHit},
        {"superbeam_ready_2", false, renderSuperbeamReady, 1.5f},
        {"superbeam_no", false, renderSuperbeamNo},
        {"superbeam_begin", false, renderSuperbeamBegin},
        {"superbeam_offline", false, renderSuperbeamOffline},
        {"superbeam_kill", false, renderSuperbeamKill},
        {"enemy_spawn", false, renderEnemySpawn},
        {"enemy_kill_med", false, renderEnemyKillSmall},
        {"enemy_kill", false, renderEnemyKill},
        {"enemy_kill_high", false, renderEnemyKillLarge},
        {"beamer_aim", false, renderBeamerAim},
        {"beamer_fire", false, renderBeamerFire},
        {"enemy_borderbeamer_aim", false, renderBorderBeamerAim},
        {"power_down", false, renderPowerDown},
        {"combo_up", false, renderComboUp},
        {"wave_complete", false, renderWaveComplete, 1.5f},
        {"High_score", false, renderHighScore},
        {"game_over", false, renderGameOver},
        {"Player_destroyed", false, renderPlayerDestroyed, 1.5f},
        {"menu_confirm", false, renderMenuConfirm},
        {"UI_Hover", false, renderUiHover},
        {"end_level_warp", false, renderEndLevelWarp},
        {"end_level_warp_full", false, renderEndLevelWarpFull},
        {"end_flash", false, renderEndFlash},
        {"end_powerup_3", false, renderEndPowerup},
    };
    // The pickup chimes are named by the trinket values they once stood for: "4" lowest to "13".
    for (int step = 0; step < kPickupChimeCount; ++step) {
        recipes.push_back({std::to_string(4 + step), false, [step] { return renderPickupChime(step); }});
    }
    return recipes;
}

} // namespace

const std::vector<CueSoundRecipe>& cueSoundRecipes() {
    static const std::vector<CueSoundRecipe> recipes = buildRecipes();
    return recipes;
}

float cuePeakDecibels(const CueSoundRecipe& recipe) {
    return kEffectPeakDecibels - gainToDecibels(std::max(recipe.loudestVolume, 1.0f));
}

AudioBuffer renderCueSound(const CueSoundRecipe& recipe) {
    AudioBuffer samples = recipe.render();
    if (recipe.looped) {
        finishLoop(samples);
    } else {
        finishOneShot(samples, cuePeakDecibels(recipe));
    }
    return samples;
}
