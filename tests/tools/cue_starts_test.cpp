// Identical cues on the game's own mixer: swarms of kills, kills after a stall and Beamers aiming
// together, played through the game's cue path into OpenAL Soft's loopback device, which starts
// sounds on its 1,024-sample updates as it does on a sound card. No file starts twice within 30 ms
// of output, the stall's catch-up stays under full scale, and kills in a swarm still strike, a
// SUPERBEAM's under its ignition as play brings them and in a dense swarm after it.
#include "app/settings.h"
#include "audio_test_support.h"
#include "loopback_mixer.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "game/game.h"
#include "game/sound_cues.h"
#include "mixer_scene.h"
#include "support/loopback_audio.h"
#include "support/memory_resource.h"
#include "support/pack_fixture.h"
#include "tools/audio_measure.h"
#include "tools/audio_synth.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kAudioDir = std::string(GLOAMRUSH_DATA_DIR) + "/audio/";
const char* const kGameplayTracks[] = {"track_01", "track_02", "track_03", "track_04", "track_05", "track_06"};

constexpr double kRate = LoopbackAudio::kRate;
// OpenAL Soft mixes, and starts sounds, 1,024 samples at a time.
constexpr int kUpdateFrames = 1024;
constexpr long kSpacingFrames = long(0.030 * kRate);
constexpr double kStep = 1.0 / 60.0;
// Where in each track the scenes play: past the intro, in the thick of it.
constexpr double kMusicFromSeconds = 30.0;

std::vector<unsigned char> fileBytes(const std::string& name) {
    const std::string bytes = readFile(kAudioDir + name);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

const DecodedOgg& gameplayTrack(const std::string& name) {
    static std::map<std::string, DecodedOgg> tracks;
    if (tracks.count(name) == 0) {
        const std::vector<unsigned char> bytes = fileBytes(name + ".ogg");
        tracks[name] = decodeOgg(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    return tracks.at(name);
}

std::string fileOfCue(const std::string& cue) {
    return gCueTable.at(cue).front().files.front();
}

// Which beam the player fires in a step.
enum class Firing { None, Beam, Superbeam };

// One step of the game: when it runs (seconds of output time), how long it is, what it asks for.
struct SceneStep {
    double at = 0.0;
    double dt = kStep;
    KillCueTier kill = KillCueTier::None;
    int aims = 0;
    Firing firing = Firing::None;
    const char* cue = nullptr; // a cue of its own the step plays
};

// The game's cue path on the loopback mixer: the cue table with the generated files, the default
// settings, a gameplay track streaming under it when asked; every start the mixer makes is read
// back off its sources. Everything is put back as it was at the end.
class CueMixer {
public:
    CueMixer() : savedSettings(gSettings) {
        gSettings = Settings{};
        buildCueTable();
        for (const auto& [cue, layers] : gCueTable) {
            for (const std::string& file : layers.front().files) {
                if (gCueSounds.count(file) == 0) {
                    MemoryResource resource(fileBytes(file + ".wav"));
                    gCueSounds[file].load(&resource);
                    filesByBuffer[gCueSounds[file].buffer] = file;
                    tableGain[file] = layers.front().volumes.front() * float(gSettings.soundVolume) /
                                      float(kSettingsMaxVolume);
                }
            }
        }
    }

    ~CueMixer() {
        stopAllVoices();
        gVoices.clear();
        resetCueLoops();
        gCueLoopState = CueLoopState{};
        freeCueSounds();
        gCueTable.clear();
        if (music.source != 0) {
            stopMusicOnMixer(music);
        }
        gSettings = savedSettings;
    }

    bool ok() const { return loopback.ok() && filesByBuffer.count(0) == 0; }

    // The track at the music setting, from kMusicFromSeconds on, as the music streams.
    void playMusic(const DecodedOgg& track, double seconds) {
        const auto from = long(kMusicFromSeconds * kRate);
        const auto to = std::min(from + long(seconds * kRate), long(track.left.size()));
        const StereoBuffer stretch{AudioBuffer(track.left.begin() + from, track.left.begin() + to),
                                   AudioBuffer(track.right.begin() + from, track.right.begin() + to)};
        music = playMusicOnMixer(stretch, float(gSettings.musicVolume) / float(kSettingsMaxVolume));
    }

    void play(const std::vector<SceneStep>& steps) {
        for (const SceneStep& step : steps) {
            mixUntil(step.at);
            runStep(step);
        }
        // Let the last sounds start and ring out.
        mixUntil(steps.back().at + 1.0);
    }

    // Output frames of every start and of every request, by file.
    std::map<std::string, std::vector<long>> starts;
    std::map<std::string, std::vector<long>> requests;
    std::map<std::string, float> loudestGain;
    std::map<std::string, float> tableGain;   // the cue table's volume at the sound setting
    StereoBuffer output;

private:
    void askFor(const std::string& cue) {
        requests[fileOfCue(cue)].push_back(mixed);
    }

    void runStep(const SceneStep& step) {
        if (step.kill != KillCueTier::None) {
            noteKillCueTier(step.kill);
            askFor(killCueName(step.kill));
        }
        for (int aim = 0; aim < step.aims; ++aim) {
            playCue("enemy_beamer_aim");
            askFor("enemy_beamer_aim");
        }
        if (step.cue != nullptr) {
            playCue(step.cue);
            askFor(step.cue);
        }
        if (step.firing == Firing::Beam) {
            keepPlayerFireLoop();
        } else if (step.firing == Firing::Superbeam) {
            keepSuperbeamFireLoop();
        }
        updateCues();
        updateVoices(float(step.dt));
        forgetDeletedSources();
    }

    // The mixer runs ahead of the game: by the time a step runs at `seconds`, every update that
    // starts before it is mixed, and a sound asked for now starts on the next one.
    void mixUntil(double seconds) {
        while (double(mixed) < seconds * kRate) {
            const std::vector<float> mix = loopback.render(kUpdateFrames);
            for (std::size_t i = 0; i < mix.size(); i += 2) {
                output.left.push_back(mix[i]);
                output.right.push_back(mix[i + 1]);
            }
            mixed += kUpdateFrames;
            noteNewStarts();
        }
    }

    // A source that started in the update just mixed stands that far into its file.
    void noteNewStarts() {
        for (const Voice& voice : gVoices) {
            if (voice.state != VoicePlaying || seen.count(voice.source) != 0) {
                continue;
            }
            ALint offset = 0;
            ALint buffer = 0;
            ALfloat gain = 0.0f;
            alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
            alGetSourcei(voice.source, AL_BUFFER, &buffer);
            alGetSourcef(voice.source, AL_GAIN, &gain);
            const std::string& file = filesByBuffer.at(unsigned(buffer));
            starts[file].push_back(mixed - offset);
            loudestGain[file] = std::max(loudestGain[file], gain);
            seen.insert(voice.source);
        }
        forgetDeletedSources();
    }

    // A deleted source's name may come back for another sound, even in a step before the next
    // update.
    void forgetDeletedSources() {
        std::set<unsigned int> live;
        for (const Voice& voice : gVoices) {
            if (voice.state == VoicePlaying) {
                live.insert(voice.source);
            }
        }
        for (auto source = seen.begin(); source != seen.end();) {
            source = live.count(*source) == 0 ? seen.erase(source) : std::next(source);
        }
    }

    LoopbackAudio loopback;
    Settings savedSettings;
    std::map<unsigned int, std::string> filesByBuffer;
    std::set<unsigned int> seen;
    long mixed = 0;
    MusicOnMixer music;
};

double unitDraw(RandomStream& draws) { return double(randomValue(draws)) / kRandomMax; }

// Steps at 60 a second, each a little early or late as frames are, with `perSecond` kills of the
// tier at random steps under the firing beam.
std::vector<SceneStep> swarm(double perSecond, double seconds, KillCueTier tier, unsigned int seed) {
    RandomStream draws{seed};
    std::vector<SceneStep> steps;
    for (double at = 0.05; at < seconds; at += kStep) {
        SceneStep step;
        step.at = at + (unitDraw(draws) - 0.5) * 0.004;
        step.firing = Firing::Beam;
        if (unitDraw(draws) < perSecond * kStep) {
            step.kill = tier;
        }
        steps.push_back(step);
    }
    return steps;
}

// A fight with `perSecond` normal kills, a 0.5-s stall, the steps that catch it up all at once
// with a kill of the tier each, and the fight going on.
std::vector<SceneStep> stallWithKills(KillCueTier tier, double perSecond) {
    std::vector<SceneStep> steps = swarm(perSecond, 1.0, KillCueTier::Normal, 5);
    const double at = steps.back().at + 0.5;
    // The run loop eats the stall in steps of at most 1/30 s, microseconds apart.
    for (int catchUp = 0; catchUp < 15; ++catchUp) {
        steps.push_back({at + catchUp * 2e-6, 1.0 / 30.0, tier, 0, Firing::Beam});
    }
    for (SceneStep step : swarm(perSecond, 1.5, KillCueTier::Normal, 6)) {
        step.at += at;
        steps.push_back(step);
    }
    return steps;
}

// The given steps with the plain steps of a game running at 60 a second around them, each step as
// long as the time since the one before.
std::vector<SceneStep> amongPlainSteps(std::vector<SceneStep> steps) {
    const double end = steps.back().at;
    for (double at = 0.05; at < end; at += kStep) {
        steps.push_back({at, kStep, KillCueTier::None, 0});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const SceneStep& a, const SceneStep& b) { return a.at < b.at; });
    for (std::size_t i = 1; i < steps.size(); ++i) {
        steps[i].dt = steps[i].at - steps[i - 1].at;
    }
    return steps;
}

// Beamers taking aim: two to four in one step now and then, and pairs 0 to 30 ms apart at every
// place against the mixer's updates.
std::vector<SceneStep> beamersAiming() {
    std::vector<SceneStep> steps;
    for (int i = 0; i < 60; ++i) {
        const double at = 0.06 + 0.25 * i + 0.0037 * (i % 7);
        const double apart = 0.005 * (i % 7);
        if (i % 2 == 0) {
            steps.push_back({at, kStep, KillCueTier::None, 2 + i % 3});
        } else if (apart == 0.0) {
            steps.push_back({at, kStep, KillCueTier::None, 2});
        } else {
            steps.push_back({at, kStep, KillCueTier::None, 1});
            steps.push_back({at + apart, kStep, KillCueTier::None, 1});
        }
    }
    return amongPlainSteps(steps);
}

// How long the ignition sounds.
constexpr double kIgnitionSeconds = 1.7;

// A SUPERBEAM as play brings it: the ready call, the ignition `firedAfter` seconds and a step later
// with the SUPERBEAM's loop from then on, play standing still for its first 0.45 s, then a kill
// every `killEverySteps` steps for `killingSeconds`.
std::vector<SceneStep> superbeamAsPlayed(double firedAfter, int killEverySteps, double killingSeconds) {
    constexpr double kFirst = 0.05;
    const long ignition = 1 + std::lround(firedAfter / kStep);
    const long firstKill = ignition + std::lround(double(kSuperbeamFreezeTime) / kStep);
    const long last = firstKill + std::lround(killingSeconds / kStep);
    std::vector<SceneStep> steps;
    for (long index = 0; index < last; ++index) {
        SceneStep step;
        step.at = kFirst + double(index) * kStep;
        step.cue = index == 0 ? "superbeam_ready" : index == ignition ? "superbeam_begin" : nullptr;
        if (index >= ignition) {
            step.firing = Firing::Superbeam;
        }
        if (index >= firstKill && (index - firstKill) % killEverySteps == 0) {
            step.kill = KillCueTier::Superbeam;
        }
        steps.push_back(step);
    }
    return steps;
}

// The SUPERBEAM played that way on the game's mixer, with the output frames of its ignition and
// its kills.
struct PlayedSuperbeam {
    long ignition = 0;
    std::size_t killSteps = 0;
    std::vector<long> kills;
    StereoBuffer output;
};

PlayedSuperbeam playSuperbeam(double firedAfter, int killEverySteps, double killingSeconds) {
    const std::vector<SceneStep> steps = superbeamAsPlayed(firedAfter, killEverySteps, killingSeconds);
    CueMixer mixer;
    EXPECT_TRUE(mixer.ok());
    mixer.play(steps);
    const std::vector<long>& ignitions = mixer.starts[fileOfCue("superbeam_begin")];
    EXPECT_EQ(ignitions.size(), 1u);
    const auto killSteps = std::count_if(steps.begin(), steps.end(),
                                         [](const SceneStep& step) { return step.kill != KillCueTier::None; });
    return {ignitions.empty() ? 0 : ignitions.front(), std::size_t(killSteps), mixer.starts[fileOfCue("superbeam_kill")],
            mixer.output};
}

// How far the kills that start from `fromSeconds` to `toSeconds` after the ignition rise at their
// onsets over everything else sounding, median.
float medianKillRise(const PlayedSuperbeam& played, double fromSeconds, double toSeconds) {
    std::vector<std::size_t> counted;
    for (const long kill : played.kills) {
        const double after = double(kill - played.ignition) / kRate;
        if (after >= fromSeconds && after < toSeconds) {
            counted.push_back(std::size_t(kill));
        }
    }
    EXPECT_FALSE(counted.empty()) << "no kill from " << fromSeconds << " s to " << toSeconds << " s";
    return medianOf(onsetRises(played.output, counted));
}

struct Scene {
    const char* name;
    std::vector<SceneStep> steps;
};

std::vector<Scene> sceneTable() {
    return {
        {"swarm of 10 normal kills a second", swarm(10.0, 8.0, KillCueTier::Normal, 10)},
        {"swarm of 20 normal kills a second", swarm(20.0, 8.0, KillCueTier::Normal, 20)},
        {"swarm of 20 low kills a second", swarm(20.0, 8.0, KillCueTier::Low, 21)},
        {"swarm of 20 SUPERBEAM kills a second", swarm(20.0, 8.0, KillCueTier::Superbeam, 22)},
        {"stall in a swarm of normal kills", stallWithKills(KillCueTier::Normal, 20.0)},
        {"stall with high kills in a fight", stallWithKills(KillCueTier::High, 10.0)},
        {"Beamers aiming together and in pairs", beamersAiming()},
    };
}

TEST(CueStarts, NoFileStartsTwiceWithin30MsOfOutputNorLaterThan30MsAfterItWasAskedFor) {
    for (const Scene& scene : sceneTable()) {
        CueMixer mixer;
        ASSERT_TRUE(mixer.ok());
        mixer.playMusic(gameplayTrack("track_02"), scene.steps.back().at + 1.5);
        mixer.play(scene.steps);
        for (const auto& [file, asked] : mixer.requests) {
            std::vector<long> starts = mixer.starts[file];
            std::sort(starts.begin(), starts.end());
            ASSERT_FALSE(starts.empty()) << scene.name << ": " << file;
            for (std::size_t i = 1; i < starts.size(); ++i) {
                EXPECT_GE(starts[i] - starts[i - 1], kSpacingFrames)
                    << scene.name << ": " << file << " starts at " << starts[i - 1] << " and " << starts[i];
            }
            // Each start answers a request of its file at most 30 ms before it.
            for (long start : starts) {
                const auto before = std::upper_bound(asked.begin(), asked.end(), start);
                EXPECT_TRUE(before != asked.begin() && start - *std::prev(before) <= kSpacingFrames)
                    << scene.name << ": " << file << " starts at " << start << " with no request in the 30 ms before";
            }
            // A start merged into another raises it by +3 dB at most.
            EXPECT_LE(mixer.loudestGain[file], mixer.tableGain.at(file) * 1.4126f) << scene.name << ": " << file;
        }
    }
}

TEST(CueStarts, AStallsCatchUpWithAKillEachStepStaysUnderMinusOneDbfsOnEveryGameplayTrack) {
    // Before the limiter: the loopback mixer has it off.
    constexpr float kHighestPeakDbfs = -1.0f;
    for (const char* track : kGameplayTracks) {
        for (const KillCueTier tier : {KillCueTier::Low, KillCueTier::Normal, KillCueTier::High}) {
            const std::vector<SceneStep> steps = stallWithKills(tier, 10.0);
            CueMixer mixer;
            ASSERT_TRUE(mixer.ok());
            mixer.playMusic(gameplayTrack(track), steps.back().at + 1.5);
            mixer.play(steps);
            const SignalLevels levels = measureStereoLevels(mixer.output.left, mixer.output.right);
            EXPECT_LE(gainToDecibels(levels.peak), kHighestPeakDbfs) << killCueName(tier) << " over " << track;
        }
    }
}

TEST(CueStarts, NormalKillsInASwarmStillStrikeAtTheirOnsets) {
    // Among the effects (the kills and the beam firing under them) each kill is its own hit: the
    // median onset rises 4 dB or more.
    constexpr float kLeastMedianRiseDb = 4.0f;
    for (const double perSecond : {10.0, 20.0}) {
        CueMixer mixer;
        ASSERT_TRUE(mixer.ok());
        mixer.play(swarm(perSecond, 8.0, KillCueTier::Normal, unsigned(perSecond)));
        const std::vector<long>& onsets = mixer.starts[fileOfCue("enemy_kill_normal")];
        ASSERT_GE(onsets.size(), std::size_t(perSecond * 8.0 * 0.6)) << perSecond << " kills a second";
        EXPECT_GE(medianOf(onsetRises(mixer.output, std::vector<std::size_t>(onsets.begin(), onsets.end()))),
                  kLeastMedianRiseDb)
            << perSecond << " kills a second";
    }
}

TEST(CueStarts, SuperbeamKillsStrikeUnderTheIgnitionAsPlayBringsThemAndInADenseSwarmAfterIt) {
    // Among the SUPERBEAM's own sounds (the ready call, the ignition, the loop) each kill is a hit
    // of its own: the median kill rises 4 dB or more over the 20 ms before it. Under the ignition
    // the kills come as play brings them, 5 to 15 a second, each its own start; after it, a beam
    // sweeping a swarm kills in every step and the mixer starts one every other update.
    constexpr float kLeastMedianRiseDb = 4.0f;
    for (const double firedAfter : {0.0, 1.0}) {
        for (const int killEverySteps : {12, 6, 4}) {
            const PlayedSuperbeam played =
                playSuperbeam(firedAfter, killEverySteps, kIgnitionSeconds - double(kSuperbeamFreezeTime));
            const std::string where =
                "fired " + std::to_string(firedAfter) + " s later, " + std::to_string(60 / killEverySteps) + " kills a second";
            EXPECT_EQ(played.kills.size(), played.killSteps) << where << ": one start a kill";
            EXPECT_GE(medianKillRise(played, 0.0, kIgnitionSeconds), kLeastMedianRiseDb) << where;
        }
        const PlayedSuperbeam swarm = playSuperbeam(firedAfter, 1, 4.0);
        EXPECT_GE(medianKillRise(swarm, kIgnitionSeconds, std::numeric_limits<double>::infinity()), kLeastMedianRiseDb)
            << "fired " << firedAfter << " s later, a kill in every step";
    }
}

} // namespace
