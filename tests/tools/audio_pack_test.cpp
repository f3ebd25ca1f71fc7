// Tests of the whole audio pack on disk: every file written, loadable by the game, the same
// bytes on every run whatever the number of threads, and music of exact length, matched loudness and
// safe peaks. The pack the build made is read where a test needs no new one: a whole pack takes half a
// minute of processor time.
#include "tools/audio_measure.h"
#include "tools/audio_music.h"
#include "tools/audio_pack.h"
#include "tools/audio_score.h"

#include "audio_test_support.h"
#include "support/openal_test_context.h"
#include "support/pack_fixture.h"

#include "engine/music.h"
#include "engine/resource_pack.h"
#include "engine/sound.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kBuiltAudioDir = std::string(GLOAMRUSH_DATA_DIR) + "/audio";

const char* const kCueFiles[] = {
    "trinket_spawn", "13", "12", "11", "10", "9", "8", "7", "6", "5", "4", "trinket_missed", "player_hit",
    "player_fire", "superbeam_ready_2", "superbeam_no", "superbeam_begin", "superbeam_offline", "superbeam_fire",
    "superbeam_kill", "enemy_spawn", "enemy_kill_med", "enemy_kill", "enemy_kill_high", "beamer_aim",
    "beamer_fire", "enemy_borderbeamer_aim", "enemy_borderbeamer_fire", "power_down", "combo_up",
    "wave_complete", "High_score", "game_over", "Player_destroyed", "menu_confirm", "UI_Hover", "end_level_warp",
    "end_level_warp_full", "end_flash", "end_powerup_3"};

const char* const kTracks[] = {"track_00", "track_01", "track_02", "track_03", "track_04", "track_05", "track_06"};

std::set<std::string> expectedFileNames() {
    std::set<std::string> names;
    for (const char* cue : kCueFiles) {
        names.insert(std::string(cue) + ".wav");
    }
    for (const char* track : kTracks) {
        names.insert(std::string(track) + ".ogg");
    }
    return names;
}

std::set<std::string> filesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    const std::string bytes = readFile(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

float decibels(float gain) { return 20.0f * std::log10(std::max(gain, 1e-9f)); }

// As many threads as the scripts run jobs: GLOAMRUSH_JOBS when it is set, else every core.
int jobsToUse() {
    const char* jobs = std::getenv("GLOAMRUSH_JOBS");
    const int count = jobs != nullptr ? std::atoi(jobs) : 0;
    return count >= 1 ? count : std::max(1, int(std::thread::hardware_concurrency()));
}

// The game's tracks cut to their first phrase of two bars: every style, kit and instrument, in seconds.
std::vector<TrackPlan> shortTracks() {
    std::vector<TrackPlan> tracks = musicTrackPlans();
    for (TrackPlan& track : tracks) {
        track.phrases.resize(1);
        track.barsPerPhrase = 2;
    }
    return tracks;
}

// Loads every file through the engine, as the game's start-up does; false at the first refusal.
void expectTheGameLoadsEveryFile(const std::string& directory) {
    OpenAlTestContext audio;
    ASSERT_TRUE(audio.ok());
    FileResourcePack pack(directory);
    for (const char* cue : kCueFiles) {
        Sound sound(&pack, std::string(cue) + ".wav");
        EXPECT_NE(sound.buffer, 0u) << cue;
        alDeleteBuffers(1, &sound.buffer);
    }
    for (const char* track : kTracks) {
        const unsigned int handle = loadMusic(std::string(track) + ".ogg", &pack);
        EXPECT_NE(handle, 0u) << track;
        if (handle != 0) {
            releaseMusic(handle);
        }
    }
    pack.close();
}

// The build's run of the tool wrote one pack; this run writes another, each on its own number of threads.
TEST(AudioPack, WritesEveryFileTheGameLoadsAndTheSameBytesOnEachRun) {
    ASSERT_EQ(filesIn(kBuiltAudioDir), expectedFileNames()) << "the pack the build made, in " << kBuiltAudioDir;
    ScratchDir pack;
    ASSERT_TRUE(writeAudioPack(pack.path, jobsToUse()));
    EXPECT_EQ(filesIn(pack.path), expectedFileNames());
    for (const std::string& name : expectedFileNames()) {
        const std::string bytes = readFile(pack.file(name));
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == readFile(kBuiltAudioDir + "/" + name)) << name << " differs between runs";
    }
    expectTheGameLoadsEveryFile(pack.path);
}

// One thread renders every track in turn; more take them as they come, fewer threads than tracks or
// more.
TEST(AudioPack, WritesTheSameBytesWhateverTheNumberOfThreads) {
    const std::vector<TrackPlan> tracks = shortTracks();
    ScratchDir alone;
    ASSERT_TRUE(writeAudioPack(alone.path, tracks, 1));
    ASSERT_EQ(filesIn(alone.path), expectedFileNames());
    for (const int jobs : {3, 16}) {
        SCOPED_TRACE(std::to_string(jobs) + " threads");
        ScratchDir shared;
        ASSERT_TRUE(writeAudioPack(shared.path, tracks, jobs));
        EXPECT_EQ(filesIn(shared.path), expectedFileNames());
        for (const std::string& name : expectedFileNames()) {
            EXPECT_TRUE(readFile(shared.file(name)) == readFile(alone.file(name))) << name;
        }
    }
}

TEST(AudioPack, ReportsFailureWhenTheFolderIsMissingOrAFileCannotBeWritten) {
    ScratchDir scratch;
    EXPECT_FALSE(writeAudioPack(scratch.file("missing/folder"), 1));
    // A folder where one cue file belongs: that file cannot be created, the rest still are.
    std::filesystem::create_directories(scratch.file("UI_Hover.wav"));
    EXPECT_FALSE(writeAudioPack(scratch.path, shortTracks(), jobsToUse()));
    for (const std::string& name : expectedFileNames()) {
        EXPECT_EQ(std::filesystem::is_regular_file(scratch.file(name)), name != "UI_Hover.wav") << name;
    }
}

TEST(AudioPack, MusicLoopsAreWholeBarsOfMatchedLoudnessUnderMinusOneDb) {
    std::vector<float> rmsDecibels;
    for (int track = 0; track < 7; ++track) {
        SCOPED_TRACE(kTracks[track]);
        const DecodedOgg music = decodeOgg(fileBytes(kBuiltAudioDir + "/" + kTracks[track] + ".ogg"));
        ASSERT_TRUE(music.ok);
        EXPECT_EQ(music.channels, 2);
        EXPECT_EQ(music.sampleRate, 44100);
        const std::size_t frames = music.left.size();
        const TrackPlan& plan = musicTrackPlans()[std::size_t(track)];
        EXPECT_EQ(frames, musicLoopSamples(trackBars(plan), plan.beatsPerMinute)); // whole bars
        if (track >= 4) {
            EXPECT_EQ(frames, 5292000u); // Endless: exactly 120 s
        } else if (track >= 1) {
            EXPECT_GE(frames, 60u * 44100u);
            EXPECT_LE(frames, 120u * 44100u);
        }
        const SignalLevels levels = measureStereoLevels(music.left, music.right);
        EXPECT_LT(decibels(levels.peak), -1.0f);
        EXPECT_LT(std::fabs(levels.dc), 0.001f);
        // Not a copy of one channel: the mix is stereo.
        EXPECT_NE(music.left, music.right);
        rmsDecibels.push_back(decibels(levels.rms));
    }
    const auto [quietest, loudest] = std::minmax_element(rmsDecibels.begin(), rmsDecibels.end());
    EXPECT_LE(*loudest - *quietest, 2.0f);
}

} // namespace
