// The mix as the game plays it: each generated cue file's loudness plus its volume in the game's
// own cue table, kills heard over the beam that fires with them, warnings over beam and music,
// ambience and refusals kept down, the beam's hum off the music's bass and no cue over full scale.
#include "tools/audio_band_power.h"
#include "tools/audio_measure.h"
#include "tools/audio_music.h"
#include "tools/audio_sfx.h"

#include "app/settings.h"
#include "audio_test_support.h"
#include "game/sound_cues.h"
#include "support/pack_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kAudioDir = std::string(GLOAMRUSH_DATA_DIR) + "/audio/";
const char* const kGameplayTracks[] = {"track_01", "track_02", "track_03", "track_04", "track_05", "track_06"};

// Music at the default setting, as the game plays it under the fight.
float defaultMusicGain() { return float(Settings{}.musicVolume) / float(kSettingsMaxVolume); }

float powerDecibels(double meanSquare) { return float(10.0 * std::log10(std::max(meanSquare, 1e-30))); }

std::vector<std::uint8_t> generatedFileBytes(const std::string& name) {
    const std::string bytes = readFile(kAudioDir + name);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<float> readGeneratedCueFile(const std::string& file) {
    const DecodedWav wav = decodeWav(generatedFileBytes(file + ".wav"));
    EXPECT_TRUE(wav.ok) << file;
    return wavToFloat(wav);
}

bool fileLoops(const std::string& file) {
    for (const CueSoundRecipe& recipe : cueSoundRecipes()) {
        if (recipe.fileName == file) {
            return recipe.looped;
        }
    }
    ADD_FAILURE() << "no recipe makes " << file;
    return false;
}

const std::map<std::string, std::vector<CueLayer>>& cueTable() {
    if (gCueTable.empty()) {
        buildCueTable();
    }
    return gCueTable;
}

// The cue's only file with its volume, both from the game's cue table.
struct PlayedFile {
    std::string file;
    float volume = 1.0f;
};

PlayedFile onlyFileOf(const std::string& cue) {
    const CueLayer& layer = cueTable().at(cue).front();
    EXPECT_EQ(layer.files.size(), 1u) << cue;
    EXPECT_EQ(layer.volumes.size(), 1u) << cue;
    return {layer.files.front(), layer.volumes.front()};
}

float asPlayedLoudness(const PlayedFile& played) {
    const float fileLoudness = loudestMomentaryLoudness(readGeneratedCueFile(played.file), fileLoops(played.file));
    return fileLoudness + 20.0f * std::log10(played.volume);
}

float asPlayedLoudness(const std::string& cue) { return asPlayedLoudness(onlyFileOf(cue)); }

// Each cue at its loudest file and loudest volume.
std::map<std::string, float> everyCueAsPlayed() {
    std::map<std::string, float> loudness;
    for (const auto& [cue, layers] : cueTable()) {
        float loudest = -std::numeric_limits<float>::infinity();
        for (const CueLayer& layer : layers) {
            const float volume = *std::max_element(layer.volumes.begin(), layer.volumes.end());
            for (const std::string& file : layer.files) {
                loudest = std::max(loudest, asPlayedLoudness(PlayedFile{file, volume}));
            }
        }
        loudness[cue] = loudest;
    }
    return loudness;
}

struct GameplayTrack {
    std::string name;
    float loudness;         // integrated, as played
    double bassPower;       // mean square at 45-180 Hz per channel, as played
};

const std::vector<GameplayTrack>& gameplayTracks() {
    static const std::vector<GameplayTrack> tracks = [] {
        std::vector<GameplayTrack> measured;
        const float gain = defaultMusicGain();
        for (const char* name : kGameplayTracks) {
            const DecodedOgg music = decodeOgg(generatedFileBytes(std::string(name) + ".ogg"));
            EXPECT_TRUE(music.ok) << name;
            const PowerSpectrum spectrum = averageStereoPowerSpectrum(music.left, music.right);
            measured.push_back({name, musicLoudness({music.left, music.right}) + 20.0f * std::log10(gain),
                                bandPower(spectrum, 45.0, 180.0) * double(gain) * double(gain)});
        }
        return measured;
    }();
    return tracks;
}

TEST(CueBalance, KillsCarryOverTheirBeamAndSpawnsAndRefusalsStayUnderWhatTheyServe) {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    struct Relation {
        const char* cue;
        const char* reference;
        float lowestDb;  // cue minus reference, as played
        float highestDb;
    };
    const Relation relations[] = {
        {"enemy_kill_low", "player_fire", -6.0f, kNone},
        {"enemy_kill_normal", "player_fire", -6.0f, kNone},
        {"enemy_kill_high", "player_fire", -6.0f, kNone},
        {"superbeam_kill", "superbeam_fire", -6.0f, kNone},
        // The most frequent kill stays the quietest of the three.
        {"enemy_kill_low", "enemy_kill_normal", -kNone, 0.0f},
        {"enemy_kill_low", "enemy_kill_high", -kNone, 0.0f},
        {"enemy_spawn", "enemy_kill_normal", -kNone, -3.0f},
        {"superbeam_cant_use", "superbeam_begin", -kNone, -6.0f},
    };
    for (const Relation& relation : relations) {
        const float difference = asPlayedLoudness(relation.cue) - asPlayedLoudness(relation.reference);
        EXPECT_GE(difference, relation.lowestDb) << relation.cue << " against " << relation.reference;
        EXPECT_LE(difference, relation.highestDb) << relation.cue << " against " << relation.reference;
    }
}

TEST(CueBalance, WarningsAndTheCommonestKillAreHeardOverTheBeamAndTheMusic) {
    struct Floor {
        const char* cue;
        float lowestLufs; // as played
        bool overBeamAndMusic;
    };
    const Floor floors[] = {
        {"enemy_borderbeamer_charge", -16.0f, true},
        {"combo_up", -16.0f, true},
        {"enemy_kill_low", -18.5f, false},
    };
    // What plays under them: the beam and the loudest gameplay track at the default music setting.
    float loudestMusic = -std::numeric_limits<float>::infinity();
    for (const GameplayTrack& track : gameplayTracks()) {
        loudestMusic = std::max(loudestMusic, track.loudness);
    }
    const float bed = powerDecibels(std::pow(10.0, asPlayedLoudness("player_fire") / 10.0) +
                                    std::pow(10.0, loudestMusic / 10.0));
    for (const Floor& floor : floors) {
        const float loudness = asPlayedLoudness(floor.cue);
        EXPECT_GE(loudness, floor.lowestLufs) << floor.cue;
        if (floor.overBeamAndMusic) {
            // It lifts the whole mix by 2 dB or more: a change a player hears.
            const float lift = powerDecibels(std::pow(10.0, loudness / 10.0) + std::pow(10.0, bed / 10.0)) - bed;
            EXPECT_GE(lift, 2.0f) << floor.cue << " over beam and music at " << bed << " LUFS";
        }
    }
}

TEST(CueBalance, TheBeamHumKeepsItsLoudnessOffTheMusicsBass) {
    const PlayedFile beam = onlyFileOf("player_fire");
    const std::vector<float> samples = readGeneratedCueFile(beam.file);
    const PowerSpectrum spectrum = averagePowerSpectrum(samples, true);
    EXPECT_LE(powerShareBelow(spectrum, 150.0), 0.4);
    // The mix was balanced around the beam at about -17 LUFS.
    const float loudness = asPlayedLoudness(beam);
    EXPECT_GE(loudness, -18.0f);
    EXPECT_LE(loudness, -16.0f);
    const float beamBass = powerDecibels(bandPower(spectrum, 45.0, 180.0) * double(beam.volume) * beam.volume);
    for (const GameplayTrack& track : gameplayTracks()) {
        EXPECT_LE(beamBass, powerDecibels(track.bassPower) - 3.0f) << "45-180 Hz against " << track.name;
    }
}

TEST(CueBalance, NoCuePeaksOverMinusOneDbAsPlayedAndTheLoudOnesKeepTheirRank) {
    for (const auto& [cue, layers] : cueTable()) {
        for (const CueLayer& layer : layers) {
            const float volume = *std::max_element(layer.volumes.begin(), layer.volumes.end());
            for (const std::string& file : layer.files) {
                const SignalLevels levels = measureLevels(readGeneratedCueFile(file));
                EXPECT_LE(gainToDecibels(levels.peak * volume), -1.0f + 0.05f) << cue << ": " << file;
            }
        }
    }
    // Making room for their gain left the cues played above full volume where they stood.
    const std::map<std::string, float> loudness = everyCueAsPlayed();
    const auto louderCues = [&](const std::string& cue) {
        return std::count_if(loudness.begin(), loudness.end(),
                             [&](const auto& other) { return other.second > loudness.at(cue); });
    };
    EXPECT_EQ(louderCues("player_gameover_explode"), 0);
    EXPECT_EQ(louderCues("superbeam_ready"), 1);
    EXPECT_EQ(louderCues("wave_complete"), 4);
}

} // namespace
