// Sound cues played by name: the cue table, its loaded sounds, the two kept loops and the kill tier.
#include "game/sound_cues.h"

#include "app/settings.h"
#include "engine/openal_error.h"
#include "engine/random.h"
#include "game/enemies/enemy.h"
#include "game/game.h"

#include <AL/al.h>

#include <cstddef>
#include <utility>

// Maps each cue name to the layers it plays. buildCueTable fills it, loadCueSounds loads every
// file it names, and playCueLayers looks cues up in it by name.
std::map<std::string, std::vector<CueLayer>> gCueTable;
// Loaded sounds keyed by file name without the ".wav" extension, so several cues that name one
// file share one Sound.
std::map<std::string, Sound> gCueSounds;
// The shared fire-loop slot, the border beamer's beam-loop slot, their keep flags for the current
// step, and the highest kill tier noted in it.
CueLoopState gCueLoopState;

namespace {

// One value, a uniform pick between two, the default for none, 0 for more.
float pickFromRange(const std::vector<float>& values, float fallback) {
    if (values.empty()) {
        return fallback;
    }
    if (values.size() == 1) {
        return values[0];
    }
    if (values.size() == 2) {
        // The random unit scales the span between the two values; for example, 0.5 over {0.8, 1.2}
        // gives 1.0.
        const float u = randomUnit();
        return values[0] + u * (values[1] - values[0]);
    }
    return 0.0f;
}

// Pitches stay empty, so pickVolumePitch falls back to pitch 1. The single volume and delay come
// back from pickFromRange as they are.
CueLayer makeLayer(std::vector<std::string> files, float volume, float delay) {
    CueLayer layer;
    layer.files = std::move(files);
    layer.volumes = {volume};
    layer.delays = {delay};
    return layer;
}

void addCue(const std::string& name, std::vector<std::string> files, float volume, float delay = 0.0f) {
    // Assigning replaces any earlier cue of that name with this one layer.
    gCueTable[name] = {makeLayer(std::move(files), volume, delay)};
}

// Any size other than the three listed gives None, which killCueName turns into no sound.
KillCueTier killTierForSize(int explosionSize) {
    switch (explosionSize) {
    case int(ExplosionSize::Small): return KillCueTier::Low;
    case int(ExplosionSize::Medium): return KillCueTier::Normal;
    case int(ExplosionSize::Large): return KillCueTier::High;
    default: return KillCueTier::None;
    }
}

// A loop is alive only while a voice still plays or waits on its source.
bool loopVoiceAlive(unsigned int source) {
    if (source == 0) {
        return false;
    }
    for (const Voice& voice : gVoices) {
        // A stopped voice that kept the same source number does not count.
        if (voice.source == source && voice.state != VoiceStopped) {
            return true;
        }
    }
    return false;
}

void forgetFireLoop() {
    gCueLoopState.fireSource = 0;
    gCueLoopState.fireKind = FireLoopNone;
}

// Loops whose voice is gone are forgotten, so a keep starts a new one and no stop hits a reused name.
void forgetDeadLoops() {
    if (gCueLoopState.fireSource != 0 && !loopVoiceAlive(gCueLoopState.fireSource)) {
        forgetFireLoop();
    }
    if (gCueLoopState.beamSource != 0 && !loopVoiceAlive(gCueLoopState.beamSource)) {
        gCueLoopState.beamSource = 0;
    }
}

// OpenAL never hands out a live name twice: a new source equal to a remembered loop means that loop
// is already gone.
void forgetLoopsUsing(unsigned int source) {
    if (gCueLoopState.fireSource == source) {
        forgetFireLoop();
    }
    if (gCueLoopState.beamSource == source) {
        gCueLoopState.beamSource = 0;
    }
}

// Plays one layer; returns its source, 0 when its file was never loaded or no source was made.
unsigned int playLayer(const CueLayer& layer, bool loop) {
    const std::string file = layer.pickFile();
    const auto sound = gCueSounds.find(file);
    if (sound == gCueSounds.end()) {
        return 0;
    }
    const CueVolumePitch volumePitch = layer.pickVolumePitch();
    // Scales the layer's volume by the sound setting over 10; volume 0.4 at setting 5 gives gain
    // 0.2.
    const float gain = volumePitch.volume * (float(gSettings.soundVolume) / 10.0f);
    const float delay = layer.pickDelay();
    // With a positive delay the source is made but not started, and its voice is recorded as
    // Waiting with that delay.
    const bool startNow = delay <= 0.0f;
    const unsigned int source = playSound(sound->second, loop, SoundParams{gain, volumePitch.pitch}, startNow);
    if (source != 0) {
        // A new source that matches a remembered loop means that loop ended. Clearing the slot
        // first keeps a later stop or keep from acting on this unrelated sound.
        forgetLoopsUsing(source);
        addVoice(Voice{source, startNow ? VoicePlaying : VoiceWaiting, delay});
    }
    return source;
}

// Plays every layer of the cue, the first one looping when asked; returns the first layer's source.
unsigned int playCueLayers(const std::string& name, bool loopFirst) {
    const auto cue = gCueTable.find(name);
    if (cue == gCueTable.end()) {
        return 0;
    }
    unsigned int firstSource = 0;
    // Every layer plays, but only the first may loop. The result is the first layer's source,
    // which is 0 if that layer failed, even when later layers played.
    for (std::size_t i = 0; i < cue->second.size(); ++i) {
        const bool first = i == 0;
        const unsigned int source = playLayer(cue->second[i], first && loopFirst);
        if (first) {
            firstSource = source;
        }
    }
    return firstSource;
}

// The shared fire slot: keeps a loop of this kind, replacing a loop of the other kind at once.
void keepFireLoop(int kind, const char* cueName) {
    // Dead loops are cleared first, so a loop that already ended is restarted rather than merely
    // marked kept.
    forgetDeadLoops();
    if (gCueLoopState.fireSource != 0) {
        if (gCueLoopState.fireKind == kind) {
            gCueLoopState.fireKept = true;
            return;
        }
        stopCueLoop(gCueLoopState.fireSource);
        forgetFireLoop();
    }
    // If no source is made, the slot stays 0 while still marked kept, so the next keep call tries
    // again.
    const unsigned int source = startCueLoop(cueName);
    gCueLoopState.fireSource = source;
    gCueLoopState.fireKind = kind;
    gCueLoopState.fireKept = true;
}

} // namespace

// The tier string names a cue in the table; None and any unlisted tier give nullptr, which
// updateCues skips.
const char* killCueName(KillCueTier tier) {
    switch (tier) {
    case KillCueTier::Low: return "enemy_kill_low";
    case KillCueTier::Normal: return "enemy_kill_normal";
    case KillCueTier::High: return "enemy_kill_high";
    case KillCueTier::Superbeam: return "superbeam_kill";
    default: return nullptr;
    }
}

std::string CueLayer::pickFile() const {
    if (files.empty()) {
        return std::string();
    }
    // Each play draws a random index, so a cue with several files, such as trinket_pickup with
    // ten, varies between plays.
    const int index = randomInt(int(files.size()));
    return files[std::size_t(index)];
}

CueVolumePitch CueLayer::pickVolumePitch() const {
    CueVolumePitch picked;
    picked.pitch = pickFromRange(pitches, 1.0f);
    picked.volume = pickFromRange(volumes, 1.0f);
    return picked;
}

float CueLayer::pickDelay() const {
    return pickFromRange(delays, 0.0f);
}

void buildCueTable() {
    // Clearing first means a rebuild drops cues removed since the last build.
    gCueTable.clear();
    addCue("trinket_spawn", {"trinket_spawn"}, 0.69f);
    addCue("trinket_pickup", {"13", "12", "11", "10", "9", "8", "7", "6", "5", "4"}, 1.0f);
    addCue("trinket_missed", {"trinket_missed"}, 0.55f);
    addCue("player_hit", {"player_hit"}, 0.65f);
    addCue("player_fire", {"player_fire"}, 0.4f);
    addCue("superbeam_ready", {"superbeam_ready_2"}, 1.5f);
    addCue("superbeam_cant_use", {"superbeam_no"}, 1.0f);
    addCue("superbeam_begin", {"superbeam_begin"}, 1.0f);
    addCue("superbeam_end", {"superbeam_offline"}, 1.0f);
    addCue("superbeam_fire", {"superbeam_fire"}, 0.5f);
    addCue("superbeam_kill", {"superbeam_kill"}, 0.6f);
    addCue("enemy_spawn", {"enemy_spawn"}, 0.5f);
    addCue("enemy_kill_low", {"enemy_kill_med"}, 0.3f);
    addCue("enemy_kill_normal", {"enemy_kill"}, 0.9f);
    addCue("enemy_kill_high", {"enemy_kill_high"}, 0.7f);
    addCue("enemy_beamer_aim", {"beamer_aim"}, 0.7f);
    addCue("enemy_beamer_fire", {"beamer_fire"}, 0.7f);
    addCue("enemy_borderbeamer_charge", {"enemy_borderbeamer_aim"}, 0.3f);
    addCue("enemy_borderbeamer_beam", {"enemy_borderbeamer_fire"}, 0.45f);
    addCue("enemy_borderbeamer_cancel", {"power_down"}, 0.9f);
    addCue("combo_up", {"combo_up"}, 0.6f);
    addCue("wave_complete", {"wave_complete"}, 1.5f);
    // The 2.0 argument is the layer delay, so this cue's voice waits before it sounds;
    // new_hiscore_win plays the same file without waiting.
    addCue("new_hiscore", {"High_score"}, 1.0f, 2.0f);
    addCue("new_hiscore_win", {"High_score"}, 1.0f);
    addCue("gameover", {"game_over"}, 1.0f);
    addCue("player_gameover_explode", {"Player_destroyed"}, 1.5f);
    addCue("menu_click", {"menu_confirm"}, 1.0f);
    addCue("menu_hover", {"UI_Hover"}, 0.7f);
    addCue("end_level_warp", {"end_level_warp"}, 1.0f);
    addCue("end_level_warp_full", {"end_level_warp_full"}, 1.0f);
    addCue("end_flash", {"end_flash"}, 1.0f);
    addCue("end_powerup", {"end_powerup_3"}, 1.0f, 2.5f);
}

void loadCueSounds(ResourcePack* audioPack) {
    // Earlier sounds are freed first, which also stops every voice.
    freeCueSounds();
    for (const auto& cue : gCueTable) {
        for (const CueLayer& layer : cue.second) {
            for (const std::string& file : layer.files) {
                // Each file is loaded once; High_score, named by two cues, gets a single Sound.
                if (gCueSounds.count(file) == 0) {
                    gCueSounds.emplace(file, Sound(audioPack, file + ".wav"));
                }
            }
        }
    }
}

void freeCueSounds() {
    // A buffer a source still holds cannot be deleted, and would never be freed.
    stopAllVoices();
    for (auto& entry : gCueSounds) {
        if (entry.second.buffer != 0) {
            // Clearing any pending error first makes the report below refer only to this delete.
            clearOpenAlError();
            const ALuint buffer = entry.second.buffer;
            alDeleteBuffers(1, &buffer);
            reportOpenAlError("Failed to delete OpenAL buffer");
        }
    }
    gCueSounds.clear();
}

void playCue(const std::string& name) {
    playCueLayers(name, false);
}

unsigned int startCueLoop(const std::string& name) {
    return playCueLayers(name, true);
}

void stopCueLoop(unsigned int source) {
    if (source == 0) {
        return;
    }
    // Only the first live voice on this source is stopped: its source is deleted and the voice
    // marked Stopped, so loopVoiceAlive then sees it as gone.
    for (Voice& voice : gVoices) {
        if (voice.source == source && voice.state != VoiceStopped) {
            deleteSource(voice.source);
            voice.state = VoiceStopped;
            return;
        }
    }
}

void noteKillCue(Game& game, const Enemy& enemy, bool byPlayer) {
    // A kill counts as a SUPERBEAM kill only when the player caused it while the SUPERBEAM timer
    // runs; otherwise the enemy's explosion size picks the tier.
    const bool superbeamKill = game.player.superbeamTimer > 0.0f && byPlayer;
    const KillCueTier candidate = superbeamKill ? KillCueTier::Superbeam : killTierForSize(enemy.explosionSize());
    noteKillCueTier(candidate);
}

void noteKillCueTier(KillCueTier tier) {
    // The tier only rises within a step, so several kills in one step play a single cue of the
    // highest tier by integer value.
    if (int(tier) > int(gCueLoopState.killTier)) {
        gCueLoopState.killTier = tier;
    }
}

void keepPlayerFireLoop() {
    keepFireLoop(FireLoopPlayer, "player_fire");
}

void keepSuperbeamFireLoop() {
    keepFireLoop(FireLoopSuperbeam, "superbeam_fire");
}

void keepBorderBeamerBeamLoop() {
    // Unlike the fire slot, there is one beam kind, so the loop starts only when none is
    // remembered.
    forgetDeadLoops();
    if (gCueLoopState.beamSource == 0) {
        gCueLoopState.beamSource = startCueLoop("enemy_borderbeamer_beam");
    }
    gCueLoopState.beamKept = true;
}

// Keep calls made during a step mark their loops. This then plays at most one kill cue and stops
// every loop that was not kept since the previous call.
void updateCues() {
    const char* killCue = killCueName(gCueLoopState.killTier);
    if (killCue != nullptr) {
        playCue(killCue);
    }
    gCueLoopState.killTier = KillCueTier::None;

    forgetDeadLoops();
    if (!gCueLoopState.fireKept && gCueLoopState.fireSource != 0) {
        stopCueLoop(gCueLoopState.fireSource);
        forgetFireLoop();
    }
    // Clearing the flag means a loop must be kept again before the next call, or it stops then.
    gCueLoopState.fireKept = false;
    if (!gCueLoopState.beamKept && gCueLoopState.beamSource != 0) {
        stopCueLoop(gCueLoopState.beamSource);
        gCueLoopState.beamSource = 0;
    }
    gCueLoopState.beamKept = false;
}

// Forgets both loops without stopping their sources and leaves the noted kill tier as it is.
void resetCueLoops() {
    gCueLoopState.fireSource = 0;
    gCueLoopState.fireKind = FireLoopNone;
    gCueLoopState.beamSource = 0;
    gCueLoopState.fireKept = false;
    gCueLoopState.beamKept = false;
}
