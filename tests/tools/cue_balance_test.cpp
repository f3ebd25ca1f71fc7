// The mix as the game plays it: each generated cue file's loudness plus its volume in the game's
// own cue table, kills heard over the beam that fires with them, warnings over beam and music,
// ambience and refusals kept down, the beam's hum off the music's bass and under the music, swarms
// of kills that leave the music standing, and no cue over full scale.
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

// The third octaves a player listens to the music in, over the beam.
constexpr int kListeningLowestHz = 200;
constexpr int kListeningHighestHz = 6300;

struct GameplayTrack {
    std::string name;
    float loudness;         // integrated, as played
    double bassPower;       // mean square at 45-180 Hz per channel, as played
    std::vector<ThirdOctaveBand> bands; // from 200 Hz to 6.3 kHz, per channel, as played
};

const std::vector<GameplayTrack>& gameplayTracks() {
    static const std::vector<GameplayTrack> tracks = [] {
        std::vector<GameplayTrack> measured;
        const float gain = defaultMusicGain();
        for (const char* name : kGameplayTracks) {
            const DecodedOgg music = decodeOgg(generatedFileBytes(std::string(name) + ".ogg"));
            EXPECT_TRUE(music.ok) << name;
            const PowerSpectrum spectrum = averageStereoPowerSpectrum(music.left, music.right);
            std::vector<ThirdOctaveBand> bands = thirdOctaveBands(spectrum, kListeningLowestHz, kListeningHighestHz);
            for (ThirdOctaveBand& band : bands) {
                band.power *= double(gain) * double(gain);
            }
            measured.push_back({name, musicLoudness({music.left, music.right}) + 20.0f * std::log10(gain),
                                bandPower(spectrum, 45.0, 180.0) * double(gain) * double(gain), std::move(bands)});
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
        // A single kill of weight is heard over the beam that made it.
        {"enemy_kill_normal", "player_fire", 0.0f, kNone},
        {"enemy_kill_high", "player_fire", 0.0f, kNone},
        {"superbeam_kill", "superbeam_fire", -6.0f, kNone},
        // The most frequent kill stays the quietest of the three, the tiers rising in weight.
        {"enemy_kill_low", "enemy_kill_normal", -kNone, 0.0f},
        {"enemy_kill_low", "enemy_kill_high", -kNone, 0.0f},
        {"enemy_kill_normal", "enemy_kill_high", -kNone, 0.0f},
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
        // Ten a second, its swarm stands some 9 dB over one kill's loudest 400 ms: to rise no more
        // than 4 dB over the quietest music (about -15.5 LUFS at its loudest) it can be no louder
        // than about -23 LUFS.
        {"enemy_kill_low", -26.5f, false},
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
    const float beamBass = powerDecibels(bandPower(spectrum, 45.0, 180.0) * double(beam.volume) * beam.volume);
    for (const GameplayTrack& track : gameplayTracks()) {
        EXPECT_LE(beamBass, powerDecibels(track.bassPower) - 3.0f) << "45-180 Hz against " << track.name;
    }
}

TEST(CueBalance, TheBeamSitsWellUnderEveryGameplayTrackAndUnderItInEveryBandAPlayerListensIn) {
    const PlayedFile beam = onlyFileOf("player_fire");
    const std::vector<float> loop = readGeneratedCueFile(beam.file);
    // Integrated like the music: a few turns of the loop, centred.
    StereoBuffer played{std::vector<float>(loop.size() * 4, 0.0f), std::vector<float>(loop.size() * 4, 0.0f)};
    addCentredLoop(played, loop, beam.volume);
    const float loudness = musicLoudness(played);
    // Its band power per channel, as played: a centred cue puts half its power on each.
    std::vector<ThirdOctaveBand> bands =
        thirdOctaveBands(averagePowerSpectrum(loop, true), kListeningLowestHz, kListeningHighestHz);
    for (ThirdOctaveBand& band : bands) {
        band.power *= 0.5 * double(beam.volume) * beam.volume;
    }
    for (const GameplayTrack& track : gameplayTracks()) {
        // Feedback under the music, not a second soundtrack, yet still heard.
        EXPECT_GE(track.loudness - loudness, 6.0f) << track.name;
        EXPECT_LE(track.loudness - loudness, 16.0f) << track.name;
        ASSERT_EQ(bands.size(), track.bands.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_LE(powerDecibels(bands[i].power), powerDecibels(track.bands[i].power))
                << bands[i].nominalHz << " Hz against " << track.name;
        }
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

// The stretch of every gameplay track a swarm scene plays over, at the default music setting.
struct TrackStretch {
    std::string name;
    StereoBuffer music;
};

const std::vector<TrackStretch>& gameplayStretches() {
    static const std::vector<TrackStretch> stretches = [] {
        std::vector<TrackStretch> cut;
        for (const char* name : kGameplayTracks) {
            const DecodedOgg music = decodeOgg(generatedFileBytes(std::string(name) + ".ogg"));
            EXPECT_TRUE(music.ok) << name;
            cut.push_back({name, swarmSceneMusic(music, defaultMusicGain())});
            EXPECT_FALSE(cut.back().music.left.empty()) << name << " is shorter than a swarm scene";
        }
        return cut;
    }();
    return stretches;
}

TEST(CueBalance, SwarmsOfKillsLeaveEveryGameplayTrackStanding) {
    struct Swarm {
        const char* kill;
        const char* beam; // the loop firing under them
        double perSecond;
        float highestRiseDb;
    };
    const Swarm swarms[] = {
        {"enemy_kill_low", "player_fire", 10.0, 4.0f},
        {"enemy_kill_normal", "player_fire", 10.0, 6.0f},
        {"superbeam_kill", "superbeam_fire", 20.0, 8.0f},
    };
    // Past full scale the mixer's output limiter ducks everything, and the music pumps.
    constexpr double kMostPastFullScale = 0.001;
    constexpr unsigned int kSeed = 2024;
    for (const Swarm& swarm : swarms) {
        const PlayedFile kill = onlyFileOf(swarm.kill);
        const PlayedFile beam = onlyFileOf(swarm.beam);
        const std::vector<float> killSamples = readGeneratedCueFile(kill.file);
        const std::vector<float> beamSamples = readGeneratedCueFile(beam.file);
        for (const TrackStretch& stretch : gameplayStretches()) {
            StereoBuffer bed = stretch.music;
            addCentredLoop(bed, beamSamples, beam.volume);
            StereoBuffer scene = bed;
            addCentredAtRandomTimes(scene, killSamples, kill.volume, swarm.perSecond, kSeed);
            const SwarmRise rise = measureSwarmRise(bed, scene);
            EXPECT_LE(rise.riseDb, swarm.highestRiseDb) << swarm.kill << " over " << stretch.name;
            EXPECT_LE(rise.pastFullScale, kMostPastFullScale) << swarm.kill << " over " << stretch.name;
            if (stretch.name == "track_02") {
                // To look at: the kills read as separate strokes with the music standing between them.
                const std::string shot = std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/swarm_" + swarm.kill + ".png";
                EXPECT_TRUE(writeSpectrogramPng(shot, scene)) << shot;
            }
        }
    }
}

} // namespace
