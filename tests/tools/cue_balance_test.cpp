// The mix as the game plays it: each generated cue file's loudness plus its volume in the game's
// own cue table, kills heard over the beam that fires with them, ambience and refusals kept down.
#include "tools/audio_measure.h"

#include "audio_test_support.h"
#include "game/sound_cues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

const std::string kAudioDir = std::string(GLOAMRUSH_DATA_DIR) + "/audio/";

std::vector<float> readGeneratedCueFile(const std::string& file) {
    std::ifstream in(kAudioDir + file + ".wav", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const DecodedWav wav = decodeWav(bytes);
    EXPECT_TRUE(wav.ok) << file;
    return wavToFloat(wav);
}

// The cue's file loudness plus its volume, both taken from the game's cue table.
float asPlayedLoudness(const std::string& cue, bool looping) {
    if (gCueTable.empty()) {
        buildCueTable();
    }
    const CueLayer& layer = gCueTable.at(cue).front();
    EXPECT_EQ(layer.files.size(), 1u) << cue;
    EXPECT_EQ(layer.volumes.size(), 1u) << cue;
    const float fileLoudness = loudestMomentaryLoudness(readGeneratedCueFile(layer.files.front()), looping);
    return fileLoudness + 20.0f * std::log10(layer.volumes.front());
}

TEST(CueBalance, KillsCarryOverTheirBeamAndSpawnsAndRefusalsStayUnderWhatTheyServe) {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    struct Relation {
        const char* cue;
        const char* reference;
        bool referenceLoops;
        float lowestDb;  // cue minus reference, as played
        float highestDb;
    };
    const Relation relations[] = {
        {"enemy_kill_low", "player_fire", true, -6.0f, kNone},
        {"enemy_kill_normal", "player_fire", true, -6.0f, kNone},
        {"enemy_kill_high", "player_fire", true, -6.0f, kNone},
        {"superbeam_kill", "superbeam_fire", true, -6.0f, kNone},
        {"enemy_spawn", "enemy_kill_normal", false, -kNone, -3.0f},
        {"superbeam_cant_use", "superbeam_begin", false, -kNone, -6.0f},
    };
    for (const Relation& relation : relations) {
        const float difference =
            asPlayedLoudness(relation.cue, false) - asPlayedLoudness(relation.reference, relation.referenceLoops);
        EXPECT_GE(difference, relation.lowestDb) << relation.cue << " against " << relation.reference;
        EXPECT_LE(difference, relation.highestDb) << relation.cue << " against " << relation.reference;
    }
}

} // namespace
