// The mix as the game plays it: each generated cue file's loudness plus its volume in the game's
// own cue table, kills heard over the beam that fires with them, warnings over beam and music,
// ambience and refusals kept down, the beam's hum off the music's bass and under the music, swarms
// of kills that leave the music standing, a SUPERBEAM's heard with it, Beamers aiming alone and
// together, and no cue over full scale, nor a SUPERBEAM start with its kills and what a fight
// brings into it.
#include "tools/audio_band_power.h"
#include "tools/audio_measure.h"
#include "tools/audio_music.h"
#include "tools/audio_music_analysis.h"
#include "tools/audio_sfx.h"

#include "app/settings.h"
#include "audio_test_support.h"
#include "loopback_mixer.h"
#include "mixer_scene.h"
#include "engine/random.h"
#include "game/game.h"
#include "game/sound_cues.h"
#include "support/pack_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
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

// The meter sums both channels' power: a mono cue centred at the mixer's gain g on each channel
// reads as the file at its volume plus 10 log10(2 g^2).
float centredLoudnessOffset() {
    const float gain = centredCueGain();
    return powerDecibels(2.0 * double(gain) * double(gain));
}

float asPlayedLoudness(const PlayedFile& played) {
    const float fileLoudness = loudestMomentaryLoudness(readGeneratedCueFile(played.file), fileLoops(played.file));
    return fileLoudness + 20.0f * std::log10(played.volume) + centredLoudnessOffset();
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
        for (const char* name : kGameplayTracks) {
            const DecodedOgg track = decodeOgg(generatedFileBytes(std::string(name) + ".ogg"));
            EXPECT_TRUE(track.ok) << name;
            const StereoBuffer music = musicAsPlayed(track, defaultMusicGain(), 0, track.left.size());
            const PowerSpectrum spectrum = averageStereoPowerSpectrum(music.left, music.right);
            measured.push_back({name, musicLoudness(music), bandPower(spectrum, 45.0, 180.0),
                                thirdOctaveBands(spectrum, kListeningLowestHz, kListeningHighestHz)});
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
    // Through the mixer a centred cue reads 1.5 dB under its file at its volume (see
    // centredLoudnessOffset): these floors stand where they stood for the same sounds.
    const Floor floors[] = {
        {"enemy_borderbeamer_charge", -17.5f, true},
        {"combo_up", -17.5f, true},
        // Ten a second, its swarm stands some 9 dB over one kill's loudest 400 ms: to rise no more
        // than 4 dB over the quietest music (about -15.5 LUFS at its loudest) it can be no louder
        // than about -23 LUFS.
        {"enemy_kill_low", -28.0f, false},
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
    const double beamGain = double(beam.volume) * centredCueGain();
    const float beamBass = powerDecibels(bandPower(spectrum, 45.0, 180.0) * beamGain * beamGain);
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
    // Its band power per channel, as played.
    std::vector<ThirdOctaveBand> bands =
        thirdOctaveBands(averagePowerSpectrum(loop, true), kListeningLowestHz, kListeningHighestHz);
    const double beamGain = double(beam.volume) * centredCueGain();
    for (ThirdOctaveBand& band : bands) {
        band.power *= beamGain * beamGain;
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

// Past full scale the mixer's output limiter ducks everything, and the music pumps.
constexpr double kMostPastFullScale = 0.001;
// Where the kills of a swarm land.
constexpr unsigned int kSwarmSeed = 2024;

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

// A swarm over the whole mix: one kill at most a step, as the game plays them, so that kills of
// neighbouring steps start on one mixer update now and then. Returns the frames they started on.
std::vector<std::size_t> addSwarm(StereoBuffer& mix, const std::vector<float>& kill, float volume, double perSecond) {
    const double seconds = double(mix.left.size()) / kAudioSampleRate;
    const std::vector<double> steps = swarmKillSteps(0.0, seconds, perSecond, kSwarmSeed);
    EXPECT_GT(startsSharingAFrame(steps), 0) << "no two kills of a swarm of " << perSecond << " a second on one update";
    return addCentredStarts(mix, kill, volume, steps);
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
        {"superbeam_kill", "superbeam_fire", 10.0, 8.0f},
        {"superbeam_kill", "superbeam_fire", kKillEveryStep, 8.0f},
    };
    for (const Swarm& swarm : swarms) {
        const PlayedFile kill = onlyFileOf(swarm.kill);
        const PlayedFile beam = onlyFileOf(swarm.beam);
        const std::vector<float> killSamples = readGeneratedCueFile(kill.file);
        const std::vector<float> beamSamples = readGeneratedCueFile(beam.file);
        for (const TrackStretch& stretch : gameplayStretches()) {
            StereoBuffer bed = stretch.music;
            addCentredLoop(bed, beamSamples, beam.volume);
            StereoBuffer scene = bed;
            addSwarm(scene, killSamples, kill.volume, swarm.perSecond);
            const SwarmRise rise = measureSwarmRise(bed, scene);
            EXPECT_LE(rise.riseDb, swarm.highestRiseDb) << swarm.kill << " over " << stretch.name;
            EXPECT_LE(rise.pastFullScale, kMostPastFullScale) << swarm.kill << " over " << stretch.name;
            if (stretch.name == "track_02") {
                // To look at: the kills read as separate strokes with the music standing between them.
                const std::string shot = std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/swarm_" + swarm.kill + "_" +
                                         std::to_string(int(swarm.perSecond)) + ".png";
                EXPECT_TRUE(writeSpectrogramPng(shot, scene)) << shot;
            }
        }
    }
}

// A fight as a player hears it: the music at its default, the beam firing and ten normal kills a
// second.
StereoBuffer fightOver(const TrackStretch& stretch) {
    const PlayedFile beam = onlyFileOf("player_fire");
    const PlayedFile kill = onlyFileOf("enemy_kill_normal");
    StereoBuffer fight = stretch.music;
    addCentredLoop(fight, readGeneratedCueFile(beam.file), beam.volume);
    addSwarm(fight, readGeneratedCueFile(kill.file), kill.volume, 10.0);
    return fight;
}

// The third octaves a warning may speak in to be heard over a fight.
constexpr int kWarningLowestHz = 100;
constexpr int kWarningHighestHz = 10000;
constexpr std::size_t kMomentSamples = std::size_t(0.4 * kAudioSampleRate);

// The cue's power per channel as played in each third octave, at its strongest 400 ms there: a
// sweep counts in each band as it passes through. A cue shorter than that is followed by silence.
std::vector<ThirdOctaveBand> strongestMomentBands(std::vector<float> samples, float volume) {
    samples.resize(std::max(samples.size(), kMomentSamples), 0.0f);
    const double gain = double(volume) * centredCueGain();
    const std::size_t hop = kMomentSamples / 8;
    const std::size_t last = samples.size() - kMomentSamples;
    std::vector<ThirdOctaveBand> strongest;
    for (std::size_t at = 0;; at = std::min(at + hop, last)) {
        const std::vector<float> moment(samples.begin() + long(at), samples.begin() + long(at + kMomentSamples));
        const std::vector<ThirdOctaveBand> bands =
            thirdOctaveBands(averagePowerSpectrum(moment, false), kWarningLowestHz, kWarningHighestHz);
        strongest.resize(bands.size(), ThirdOctaveBand{0, 0.0});
        for (std::size_t i = 0; i < bands.size(); ++i) {
            strongest[i].nominalHz = bands[i].nominalHz;
            strongest[i].power = std::max(strongest[i].power, bands[i].power * gain * gain);
        }
        if (at == last) {
            return strongest;
        }
    }
}

// Beamers taking aim together: in one step, or in neighbouring steps that the mixer may start on
// one update or on the next. The seconds between their requests.
const double kAimsApart[] = {0.0, kGameStepSeconds};

// Two aims asked for that far apart, as the mixer plays them by its rule for identical starts: one
// mono signal at the aim's volume.
std::vector<float> aimPair(double apartSeconds) {
    const PlayedFile aim = onlyFileOf("enemy_beamer_aim");
    const std::vector<float> samples = readGeneratedCueFile(aim.file);
    std::vector<float> pair(samples.size() + 4 * kMixerUpdateFrames, 0.0f);
    for (const PlayedStart& start : startsByTheRule({0.0, apartSeconds}, aim.volume)) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            pair[start.frame + i] += start.volume / aim.volume * samples[i];
        }
    }
    return pair;
}

struct StandOut {
    float decibels = -std::numeric_limits<float>::infinity();
    int nominalHz = 0;
};

// How far the cue stands over the rest of the mix in the third octave where it stands out most.
StandOut strongestStandOut(const std::vector<ThirdOctaveBand>& cue, const StereoBuffer& rest) {
    const std::vector<ThirdOctaveBand> restBands =
        thirdOctaveBands(averageStereoPowerSpectrum(rest.left, rest.right), kWarningLowestHz, kWarningHighestHz);
    StandOut strongest;
    for (std::size_t i = 0; i < cue.size() && i < restBands.size(); ++i) {
        const float decibels = powerDecibels(cue[i].power) - powerDecibels(restBands[i].power);
        if (decibels > strongest.decibels) {
            strongest = {decibels, cue[i].nominalHz};
        }
    }
    return strongest;
}

TEST(CueBalance, TheBeamersAimStandsOutOfEveryFightAsTheBorderBeamersChargeDoes) {
    // The warnings that tell a player to dodge are heard coming through a fight on every track: in
    // their strongest third octave they stand 8 dB or more over everything else; Beamers aiming
    // together too, as the mixer plays them.
    constexpr float kLeastStandOutDb = 8.0f;
    struct Warning {
        std::string name;
        std::vector<float> samples;
        float volume;
    };
    std::vector<Warning> warnings;
    for (const char* cue : {"enemy_beamer_aim", "enemy_borderbeamer_charge"}) {
        const PlayedFile played = onlyFileOf(cue);
        warnings.push_back({cue, readGeneratedCueFile(played.file), played.volume});
    }
    for (const double apart : kAimsApart) {
        warnings.push_back({"two aims asked " + std::to_string(apart) + " s apart", aimPair(apart),
                            onlyFileOf("enemy_beamer_aim").volume});
    }
    for (const Warning& warning : warnings) {
        const std::vector<ThirdOctaveBand> bands = strongestMomentBands(warning.samples, warning.volume);
        for (const TrackStretch& stretch : gameplayStretches()) {
            const StandOut standOut = strongestStandOut(bands, fightOver(stretch));
            EXPECT_GE(standOut.decibels, kLeastStandOutDb)
                << warning.name << " over a fight on " << stretch.name << ", at " << standOut.nominalHz << " Hz";
        }
    }
}

TEST(CueBalance, TheBeamersAimCutsThroughByWhereItSpeaksNotByItsLevel) {
    // One Beamer's aim is never the loudest sound of a fight: no louder than the border beamer's
    // charge, the other warning, and well under the SUPERBEAM's ignition. Two aiming together,
    // merged or held by the mixer's rule for identical starts, come out at most 1 LU over the
    // charge and 3 LU under the ignition, where a doubled file stood 5 LU over the charge.
    const float aim = asPlayedLoudness("enemy_beamer_aim");
    const float charge = asPlayedLoudness("enemy_borderbeamer_charge");
    const float ignition = asPlayedLoudness("superbeam_begin");
    EXPECT_LE(aim, charge);
    EXPECT_LE(aim, ignition - 6.0f);
    const float volume = onlyFileOf("enemy_beamer_aim").volume;
    for (const double apart : kAimsApart) {
        const float pair =
            loudestMomentaryLoudness(aimPair(apart), false) + gainToDecibels(volume) + centredLoudnessOffset();
        EXPECT_LE(pair, charge + 1.0f) << "two aims asked " << apart << " s apart";
        EXPECT_LE(pair, ignition - 3.0f) << "two aims asked " << apart << " s apart";
    }
    // To look at: the aim 3 s into a fight on track_02.
    for (const TrackStretch& stretch : gameplayStretches()) {
        if (stretch.name == "track_02") {
            StereoBuffer fight = fightOver(stretch);
            const PlayedFile played = onlyFileOf("enemy_beamer_aim");
            addCentredAt(fight, readGeneratedCueFile(played.file), played.volume, 3.0);
            const std::string shot = std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/beamer_aim_in_a_fight.png";
            EXPECT_TRUE(writeSpectrogramPng(shot, fight)) << shot;
        }
    }
}

// A SUPERBEAM start, the loudest moment of a game. The pickup that fills the meter plays with the
// ready call, above full volume; the player fires the SUPERBEAM in the next step or up to two
// seconds later, and its ignition and its roaring loop join them, then, once play moves again,
// kills as many a second as a swarm brings. Each pickup chime starts such a scene at another
// place against the mixer's updates, fired another 2/9 s later.
constexpr double kSuperbeamStartsApartSeconds = 0.4;
// Kills at the most a swarm brings, those of neighbouring steps now and then on one update.
constexpr double kSuperbeamKillsPerSecond = 20.0;
constexpr double kLatestFiringSeconds = 2.0;
// What counts of a start: from the pickup to two seconds after the ignition, the ignition itself
// sounding for 1.7 s.
constexpr double kCountedAfterIgnitionSeconds = 2.0;

struct SuperbeamStart {
    double pickedUp = 0.0;
    double ignition = 0.0;
    SampleSpan counted;
};

std::size_t pickupChimeCount() { return cueTable().at("trinket_pickup").front().files.size(); }

// The SUPERBEAM's own sounds of the start with that pickup chime (the ready call, the ignition,
// the loop and the kills, to the end of the mix) added to the mix; the chime itself is not.
SuperbeamStart addSuperbeamStart(StereoBuffer& mix, std::size_t chime) {
    SuperbeamStart start;
    start.pickedUp = double(chime) * kSuperbeamStartsApartSeconds;
    const double fired = double(chime) * kLatestFiringSeconds / double(pickupChimeCount() - 1);
    start.ignition = start.pickedUp + kGameStepSeconds + fired;
    start.counted = {mixerStartFrame(start.pickedUp),
                     mixerStartFrame(start.ignition) + std::size_t(kCountedAfterIgnitionSeconds * kAudioSampleRate)};
    const PlayedFile ready = onlyFileOf("superbeam_ready");
    const PlayedFile begin = onlyFileOf("superbeam_begin");
    const PlayedFile loop = onlyFileOf("superbeam_fire");
    const PlayedFile kill = onlyFileOf("superbeam_kill");
    addCentredStarts(mix, readGeneratedCueFile(ready.file), ready.volume, {start.pickedUp});
    addCentredStarts(mix, readGeneratedCueFile(begin.file), begin.volume, {start.ignition});
    addCentredLoop(mix, readGeneratedCueFile(loop.file), loop.volume,
                   double(mixerStartFrame(start.ignition)) / kAudioSampleRate);
    const double firstKill = start.ignition + double(kSuperbeamFreezeTime);
    const double killing = double(mix.left.size()) / kAudioSampleRate - firstKill;
    const std::vector<double> steps = swarmKillSteps(firstKill, killing, kSuperbeamKillsPerSecond, kSwarmSeed);
    EXPECT_GT(startsSharingAFrame(steps), 0) << "no two kills of neighbouring steps on one update";
    addCentredStarts(mix, readGeneratedCueFile(kill.file), kill.volume, steps);
    return start;
}

// What a fight brings into a SUPERBEAM start besides its own sounds: the wave's next group
// spawning, the multiplier levelling up, a Beamer taking aim and kills letting go of the trinkets
// they carried, each on steps drawn across the counted stretch.
struct BroughtCue {
    const char* cue;
    int times;
};
const BroughtCue kCuesAFightBrings[] = {
    {"enemy_spawn", 1}, {"combo_up", 1}, {"enemy_beamer_aim", 1}, {"trinket_spawn", 3}};

void addCuesAFightBrings(StereoBuffer& mix, const SuperbeamStart& start, unsigned int seed) {
    RandomStream draws{seed};
    const int steps = int((double(start.counted.end) / kAudioSampleRate - start.pickedUp) / kGameStepSeconds);
    for (const BroughtCue& brought : kCuesAFightBrings) {
        std::vector<double> asked;
        for (int i = 0; i < brought.times; ++i) {
            asked.push_back(start.pickedUp + double(randomInt(draws, steps)) * kGameStepSeconds);
        }
        const PlayedFile played = onlyFileOf(brought.cue);
        addCentredStarts(mix, readGeneratedCueFile(played.file), played.volume, asked);
    }
}

TEST(CueBalance, ASuperbeamStartPeaksUnderFullScaleOnEveryGameplayTrack) {
    // Over the music, a SUPERBEAM start with its kills peaks under -1 dBFS before the mixer's
    // output limiter, which never ducks the music then; with what a fight brings into it, at full
    // scale at most.
    constexpr float kHighestPeakDb = -1.0f;
    constexpr float kHighestPeakInAFightDb = 0.0f;
    const CueLayer& pickup = cueTable().at("trinket_pickup").front();
    unsigned int scene = 0;
    for (const TrackStretch& stretch : gameplayStretches()) {
        for (std::size_t chime = 0; chime < pickupChimeCount(); ++chime) {
            StereoBuffer mix = stretch.music;
            const SuperbeamStart start = addSuperbeamStart(mix, chime);
            addCentredStarts(mix, readGeneratedCueFile(pickup.files[chime]), pickup.volumes.front(), {start.pickedUp});
            ASSERT_LE(start.counted.end, mix.left.size());
            const std::string where = "pickup \"" + pickup.files[chime] + "\" over " + stretch.name + ", fired " +
                                      std::to_string(start.ignition - start.pickedUp) + " s later";
            EXPECT_LE(peakDecibels(stereoSpan(mix, start.counted)), kHighestPeakDb) << where;
            ++scene;
            addCuesAFightBrings(mix, start, kSwarmSeed + scene);
            EXPECT_LE(peakDecibels(stereoSpan(mix, start.counted)), kHighestPeakInAFightDb) << where << ", in a fight";
        }
    }
}

TEST(CueBalance, SuperbeamKillsStandWithTheMusicOnEveryGameplayTrack) {
    // A SUPERBEAM sweeping a swarm, ten or twenty kills a second as play brings them, leaves the
    // music standing and is heard with it: its kills alone stand within -4 and +2 LU of the music
    // on every gameplay track (the median of the 3-s windows).
    constexpr float kLeastLu = -4.0f;
    constexpr float kMostLu = 2.0f;
    const std::size_t length = std::size_t(kSwarmSceneSeconds * kAudioSampleRate);
    const PlayedFile kill = onlyFileOf("superbeam_kill");
    for (const double perSecond : {10.0, 20.0}) {
        StereoBuffer kills{AudioBuffer(length, 0.0f), AudioBuffer(length, 0.0f)};
        addSwarm(kills, readGeneratedCueFile(kill.file), kill.volume, perSecond);
        const std::vector<float> killWindows = threeSecondLoudness(kills);
        for (const TrackStretch& stretch : gameplayStretches()) {
            const std::vector<float> musicWindows = threeSecondLoudness(stretch.music);
            ASSERT_EQ(killWindows.size(), musicWindows.size());
            std::vector<float> standing;
            for (std::size_t i = 0; i < killWindows.size(); ++i) {
                standing.push_back(killWindows[i] - musicWindows[i]);
            }
            EXPECT_GE(medianOf(standing), kLeastLu) << perSecond << " a second over " << stretch.name;
            EXPECT_LE(medianOf(standing), kMostLu) << perSecond << " a second over " << stretch.name;
        }
    }
}

TEST(CueBalance, TheModelMixesCuesAndMusicAsTheGamesMixerDoes) {
    // Every figure above is of a mix modelled with the gains read off OpenAL Soft. Played through the
    // mixer itself, as the game plays them, a cue and the music come out as the model says, sample
    // for sample: a cue at its table volume (above full volume too) and a stretch of a track.
    constexpr float kMostResidualDb = -50.0f;
    const auto residualDb = [](const StereoBuffer& model, const StereoBuffer& played) {
        double error = 0.0;
        double power = 0.0;
        for (const auto& [modelled, heard] : {std::pair{&model.left, &played.left}, std::pair{&model.right, &played.right}}) {
            EXPECT_EQ(modelled->size(), heard->size());
            for (std::size_t i = 0; i < std::min(modelled->size(), heard->size()); ++i) {
                error += std::pow(double((*modelled)[i]) - (*heard)[i], 2.0);
                power += std::pow(double((*heard)[i]), 2.0);
            }
        }
        EXPECT_GT(power, 0.0) << "the mixer played nothing";
        return powerDecibels(error / std::max(power, 1e-30));
    };
    for (const char* cue : {"enemy_beamer_aim", "superbeam_ready", "enemy_kill_low"}) {
        const PlayedFile played = onlyFileOf(cue);
        const std::vector<float> samples = readGeneratedCueFile(played.file);
        StereoBuffer model{AudioBuffer(samples.size(), 0.0f), AudioBuffer(samples.size(), 0.0f)};
        addCentredAt(model, samples, played.volume, 0.0);
        EXPECT_LE(residualDb(model, renderCueThroughMixer(samples, played.volume, samples.size())), kMostResidualDb)
            << cue;
    }
    const DecodedOgg track = decodeOgg(generatedFileBytes("track_03.ogg"));
    ASSERT_TRUE(track.ok);
    const std::size_t length = std::size_t(2.0 * kAudioSampleRate);
    const StereoBuffer model = musicAsPlayed(track, defaultMusicGain(), 0, length);
    const StereoBuffer stretch{AudioBuffer(track.left.begin(), track.left.begin() + long(length)),
                               AudioBuffer(track.right.begin(), track.right.begin() + long(length))};
    EXPECT_LE(residualDb(model, renderMusicThroughMixer(stretch, defaultMusicGain(), length)), kMostResidualDb)
        << "track_03";
}

} // namespace
